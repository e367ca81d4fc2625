#include "ui/filemanager.h"

#include <windows.h>
#include <shellapi.h>

#include <QCoreApplication>
#include <QDir>

namespace trawl {
namespace {

QString noProgram() {
  return QCoreApplication::translate("trawl::ReportView", "no program to open it was found");
}

}  // namespace

// The program Windows associates with the file's type (ShellExecute's "open").
void openWithDesktop(const QString& path, const std::function<void(QString)>& failed) {
  const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) failed(noProgram());
}

// Explorer opens the file's folder with the file selected.
void showWithFileManager(const QString& path, const std::function<void(QString)>& failed) {
  const std::wstring arguments = L"/select,\"" + QDir::toNativeSeparators(path).toStdWString() + L"\"";
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"explorer.exe", arguments.c_str(), nullptr, SW_SHOWNORMAL));
  if (result <= 32) failed(noProgram());
}

}  // namespace trawl
