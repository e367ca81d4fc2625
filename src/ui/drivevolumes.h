#pragma once
// What the drive list asks of the system: the volumes there are, and the
// real path of a folder.

#include <QByteArray>

#include <string>
#include <vector>

namespace trawl {

// The real path, links resolved, so that a folder reached through a link is
// put on the volume that holds it; the path as given when that fails. Only
// for folders that have just been listed, so the lookup does not stall.
QByteArray resolvedFolder(const QByteArray& path);

// The root of the longest of `roots` that holds `folder`, by the path's text;
// empty when none does.
std::string volumeHoldingFolder(const std::vector<std::string>& roots, const QByteArray& folder);

}  // namespace trawl
