// Windows paths: a drive's root "C:\" and backslashes; a path Qt gives with
// forward slashes ("C:/Users/me") is the same path.

#include "ui/folderpath.h"

namespace trawl {
namespace {

QByteArray withBackslashes(QByteArray path) { return path.replace('/', '\\'); }

bool hasDrive(const QByteArray& path) {
  return path.size() >= 2 && path[1] == ':' && QChar::isLetter(static_cast<unsigned char>(path[0]));
}

// "C:" for any spelling of the drive letter.
QByteArray driveOf(const QByteArray& path) { return path.left(2).toUpper(); }

}  // namespace

// Resolves by text alone: a path without a drive is appended to `base`, which must then begin with
// one. From "C:\a", "../b/." gives "C:\b".
QByteArray normalizedFolder(const QByteArray& base, const QByteArray& path) {
  const QByteArray given = withBackslashes(path);
  const QByteArray whole = hasDrive(given) ? given : withBackslashes(base) + '\\' + given;
  QByteArrayList parts;
  for (const QByteArray& part : whole.mid(2).split('\\')) {
    if (part.isEmpty() || part == ".") continue;
    if (part == "..") {
      // At the root nothing is left to drop, so a further ".." stays there.
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts.append(part);
  }
  return driveOf(whole) + '\\' + parts.join('\\');
}

// Pairs each label with its full path, root first: "c:\a\b" gives "C:\", "C:\a" and "C:\a\b",
// labelled "C:\", "a" and "b". Splits on backslashes only.
QList<std::pair<QString, QByteArray>> folderChain(const QByteArray& folder) {
  QByteArray ancestor = driveOf(folder) + '\\';
  QList<std::pair<QString, QByteArray>> chain{{QString::fromUtf8(ancestor), ancestor}};
  for (const QByteArray& part : folder.mid(3).split('\\')) {
    if (part.isEmpty()) continue;
    ancestor += (ancestor.endsWith('\\') ? "" : "\\") + part;
    chain.append({QString::fromUtf8(part), ancestor});
  }
  return chain;
}

// "C:" and "C:a" both fail, since a separator must follow the colon.
bool isAbsoluteFolder(const QByteArray& path) { return hasDrive(path) && path.size() > 2 && (path[2] == '\\' || path[2] == '/'); }

// A root already ends in a backslash, so "C:\" and "a" give "C:\a".
QByteArray subfolderPath(const QByteArray& folder, const QByteArray& name) {
  const QByteArray base = withBackslashes(folder);
  return (base.endsWith('\\') ? base : base + '\\') + name;
}

QByteArray rootFolder() { return "C:\\"; }

}  // namespace trawl
