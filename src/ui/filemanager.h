#pragma once
// Opening a found file, and showing it in the file manager: the desktop's
// part of the report's menu. `failed` gets a lower-case reason.

#include <QString>

#include <functional>

namespace trawl {

// Opens the file in the program the desktop associates with it.
void openWithDesktop(const QString& path, const std::function<void(QString)>& failed);

// Shows the file selected in the file manager.
void showWithFileManager(const QString& path, const std::function<void(QString)>& failed);

}  // namespace trawl
