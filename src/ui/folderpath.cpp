/*
 * Works on path bytes alone and never asks the file system, so symbolic links are not resolved and
 * a folder need not exist.
 */
#include "ui/folderpath.h"

namespace trawl {

QByteArray normalizedFolder(const QByteArray& base, const QByteArray& path) {
  const QByteArray whole = path.startsWith('/') ? path : base + '/' + path;
  QByteArrayList parts;
  for (const QByteArray& part : whole.split('/')) {
    if (part.isEmpty() || part == ".") continue;
    // At the root ".." has nothing to remove and is dropped: "/a/../../b" gives "/b".
    if (part == "..") {
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts.append(part);
  }
  return '/' + parts.join('/');
}

QList<std::pair<QString, QByteArray>> folderChain(const QByteArray& folder) {
  QList<std::pair<QString, QByteArray>> chain{{QStringLiteral("/"), "/"}};
  QByteArray ancestor;
  for (const QByteArray& part : folder.split('/')) {
    // Splitting "/usr/lib" gives an empty first part, skipped here; the chain is "/", "/usr",
    // "/usr/lib".
    if (part.isEmpty()) continue;
    ancestor += '/' + part;
    chain.append({QString::fromUtf8(part), ancestor});
  }
  return chain;
}

bool isAbsoluteFolder(const QByteArray& path) { return path.startsWith('/'); }

QByteArray subfolderPath(const QByteArray& folder, const QByteArray& name) {
  return (folder == "/" ? QByteArray("/") : folder + '/') + name;
}

QByteArray rootFolder() { return "/"; }

}  // namespace trawl
