#pragma once
// What the drive list asks of the system: the volumes there are, the text
// that names each, and the real path of a folder.

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace trawl {

// The real path, links resolved, so that a folder reached through a link is
// put on the volume that holds it; the path as given when that fails. Only
// for folders that have just been listed, so the lookup does not stall.
QByteArray resolvedFolder(const QByteArray& path);

// The text the drive list shows, reports and stores for the volume at
// `rootPath`.
QString driveText(const QString& rootPath);

// The root path of the volume that a selection text names: a text that
// driveText() gave, or a drive letter ("C:" or "c:"); `homeVolume` is the
// root of the volume that holds the home folder. The root need not be one
// that is offered.
QString volumeNamedBy(const QString& text, const QString& homeVolume);

// The root of the longest of `roots` that holds `folder`, by the path's text;
// empty when none does.
std::string volumeHoldingFolder(const std::vector<std::string>& roots, const QByteArray& folder);

}  // namespace trawl
