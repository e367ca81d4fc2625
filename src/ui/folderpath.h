#pragma once
// The folder list's paths: how a folder's path is cleaned, which entries lead
// to it from the root, and how a subfolder's path is made.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace trawl {

// `path` made absolute against `base` and lexically clean: no ".", "..",
// doubled or trailing separator.
QByteArray normalizedFolder(const QByteArray& base, const QByteArray& path);

// The entries that lead to `folder`: the root first, then one per component,
// each with the text shown and its path.
QList<std::pair<QString, QByteArray>> folderChain(const QByteArray& folder);

// Whether `path` names its folder from the root (on Windows, from a drive).
bool isAbsoluteFolder(const QByteArray& path);

// The path of `folder`'s subfolder `name`.
QByteArray subfolderPath(const QByteArray& folder, const QByteArray& name);

// The folder opened when neither the one asked for nor the home folder opens.
QByteArray rootFolder();

}  // namespace trawl
