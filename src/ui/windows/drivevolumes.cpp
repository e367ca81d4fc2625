#include "ui/drivevolumes.h"

#include <windows.h>

#include <QFile>
#include <QRegularExpression>

#include "ui/drivelist.h"

namespace trawl {

QByteArray resolvedFolder(const QByteArray& path) {
  const std::wstring name = QFile::decodeName(path).toStdWString();
  wchar_t full[32768];
  const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  if (n == 0 || n >= std::size(full)) return path;
  return QFile::encodeName(QString::fromWCharArray(full, static_cast<int>(n)));
}

// A drive is named by its letter in lower case and a colon ("c:"); any
// spelling of the letter, with or without the root's backslash, names it
// again.
QString driveText(const QString& rootPath) { return rootPath.left(2).toLower(); }

QString volumeNamedBy(const QString& text, const QString&) {
  static const QRegularExpression kDrive(QStringLiteral("^([A-Za-z]):[\\\\/]?$"));
  const QRegularExpressionMatch drive = kDrive.match(text);
  return drive.hasMatch() ? drive.captured(1).toUpper() + QStringLiteral(":\\") : text;
}

// A drive's root holds every path on its letter, in either case and with
// either separator.
std::string volumeHoldingFolder(const std::vector<std::string>& roots, const QByteArray& folder) {
  if (folder.size() < 2 || folder[1] != ':') return {};
  for (const std::string& root : roots)
    if (root.size() >= 2 && QChar::toUpper(static_cast<char16_t>(root[0])) == QChar::toUpper(static_cast<char16_t>(folder[0])))
      return root;
  return {};
}

// The drive letters there are, as "C:\" roots: fixed, removable, network,
// optical and RAM drives, and letters with no volume behind them. A drive
// whose root cannot be read (a card reader or an optical drive without a
// medium, a letter whose volume is gone) is offered but not ready. Nothing
// here reads a network drive, which may not answer.
QList<DriveList::Volume> DriveList::mountedVolumes() {
  QList<Volume> volumes;
  const DWORD drives = GetLogicalDrives();
  const UINT quiet = SetErrorMode(SEM_FAILCRITICALERRORS);  // no "insert a disk" box
  for (int letter = 0; letter < 26; ++letter) {
    if (!(drives & (1u << letter))) continue;
    const QString root = QChar(u'A' + letter) + QStringLiteral(":\\");
    const std::wstring name = root.toStdWString();
    const UINT type = GetDriveTypeW(name.c_str());
    if (type == DRIVE_UNKNOWN) continue;
    const bool ready = type == DRIVE_REMOTE || GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    volumes.append({root, ready});
  }
  SetErrorMode(quiet);
  return volumes;
}

}  // namespace trawl
