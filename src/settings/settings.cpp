#include "settings/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

#include "util/fileio.h"
#include "util/fileerror.h"
#include "util/paths.h"
#include "util/replacefile.h"

// The store is an INI file written with the lock file name that QSettings
// itself uses, so a QSettings of another program never writes at the same time.

namespace trawl {
namespace {

using namespace std::chrono_literals;

// Closing the window writes the store and must not wait long on a lock that
// another program holds. One wait covers all the keys of one write.
constexpr auto kLockWait = 1000ms;

// QSettings holds its lock only for the milliseconds it takes to write the
// file, so a lock file whose owner cannot be checked (unreadable content,
// another host) and that is older than this was left behind. A lock of a dead
// local process is removed at once whatever its age, and a live local owner
// is safe at any age: it holds an flock on the file, and QLockFile removes no
// lock file that it cannot flock.
constexpr auto kStaleLockAge = 5s;

// The largest store that is read or written. Its own values take a few
// hundred bytes. A write reads the store, writes it and reads it back, which
// for a store of this size, however many its keys, takes a fraction of the
// lock's second; at 100 MB it takes the closing window 5 s to half a minute.
constexpr qint64 kLargestStore = 256 * 1024;

std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString pathOf(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
QString shown(const std::string& path) { return QDir::toNativeSeparators(pathOf(path)); }
QString reasonOf(std::error_code error) { return QString::fromLocal8Bit(error.message()); }

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

// What is at the store's path, links followed. Nothing here can hang on a
// FIFO or set a device going.
struct StoreTarget {
  std::string store;  // the store's own path
  std::string file;   // where its bytes are: `store`, or the end of its links
  bool exists = false;
  mode_t mode = 0;
  qint64 size = 0;
  QString problem;  // not empty: neither read nor written, and why
  QString damage;   // not empty: lines that do not read as themselves (mendRunOnLines)
  std::string mended;  // when damaged: the bytes with each line read as itself

  bool linked() const { return file != store; }
  // "the settings file X", and where its link leads.
  QString named() const {
    const QString own = QStringLiteral("the settings file %1").arg(shown(store));
    return linked() ? own + QStringLiteral(" (a link to %1)").arg(shown(file)) : own;
  }
};

QString cannotRead(const StoreTarget& target, std::error_code error) {
  return QStringLiteral("%1 cannot be read (%2)").arg(target.named(), reasonOf(error));
}

// The store's bytes, read without blocking; empty when they cannot be read
// (the other checks say why).
std::string bytesOfStore(const std::string& file) {
  std::string bytes;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargestStore) {
    bytes.resize(static_cast<std::size_t>(kLargestStore) + 1);
    std::size_t size = 0;
    for (ssize_t n; size < bytes.size() && (n = ::read(fd, bytes.data() + size, bytes.size() - size)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        size = 0;
        break;
      }
      size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
  }
  ::close(fd);
  return bytes;
}

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// A line that QSettings reads as a section header or a key of its own.
bool holdsASetting(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && (line[start] == '[' || line.find('=') != std::string_view::npos);
}

// Lines that the store's reader takes as one, as QSettings' INI reader does:
// a quote runs on over line breaks until it is closed, and a backslash
// carries the line break after it. When a header or a key is thus taken
// into the line before it, its section would be lost, or written back folded
// into one value. Each such line is mended in `bytes` so that it ends where
// its text does (its quote closed, its last backslash kept as a character),
// and the first one is described in `damage`.
void mendRunOnLines(std::string& bytes, QString* damage) {
  std::size_t at = bytes.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
  int line = 1;
  while (at < bytes.size()) {
    if (isLineBreak(bytes[at]) || bytes[at] == ' ' || bytes[at] == '\t') {
      if (bytes[at] == '\n') ++line;
      ++at;
      continue;
    }
    // One logical line from `at`; `firstBreak` is where its first physical
    // line ends when the logical line runs on over it.
    bool inQuotes = false;
    bool comment = bytes[at] == ';';
    bool quoteOpenAtBreak = false, escapedBreak = false;
    std::size_t firstBreak = std::string::npos;
    std::size_t i = at;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (comment) {
        if (isLineBreak(c)) break;
      } else if (c == '"') {
        inQuotes = !inQuotes;
      } else if (c == '\\' && i + 1 < bytes.size()) {
        ++i;
        if (isLineBreak(bytes[i]) && firstBreak == std::string::npos) {
          firstBreak = i;
          escapedBreak = true;
          quoteOpenAtBreak = inQuotes;
        }
        if (i + 1 < bytes.size() && isLineBreak(bytes[i]) && isLineBreak(bytes[i + 1]) && bytes[i] != bytes[i + 1]) ++i;
      } else if (c == ';' && !inQuotes) {
        break;
      } else if (isLineBreak(c)) {
        if (!inQuotes) break;
        if (firstBreak == std::string::npos) {
          firstBreak = i;
          quoteOpenAtBreak = true;
        }
      }
    }
    if (firstBreak != std::string::npos) {
      // The lines taken in, and whether one of them holds a setting.
      const std::string_view runOn = std::string_view(bytes).substr(firstBreak, i - firstBreak);
      bool swallowsASetting = false;
      for (std::size_t from = 0; from < runOn.size() && !swallowsASetting;) {
        const std::size_t start = from + 1;  // the line after the break at `from`
        const std::size_t end = std::min(runOn.find_first_of("\r\n", start), runOn.size());
        swallowsASetting = holdsASetting(runOn.substr(start, end - start));
        from = end;
      }
      if (swallowsASetting) {
        if (damage && damage->isEmpty()) {
          const std::string_view taken = runOn.substr(0, runOn.find_last_not_of(" \t\r\n") + 1);
          const int last = line + static_cast<int>(std::count(taken.begin(), taken.end(), '\n'));
          *damage = QStringLiteral("lines %1 to %2 read as one, since line %1 %3")
                        .arg(line)
                        .arg(last)
                        .arg(escapedBreak ? QStringLiteral("ends in a backslash")
                                          : QStringLiteral("opens a quote that it does not close"));
        }
        // The backslash before the break becomes a character of its own.
        std::string end = escapedBreak ? "\\" : "";
        if (quoteOpenAtBreak) end += '"';
        bytes.insert(firstBreak, end);
        at = firstBreak + end.size();
        continue;
      }
    }
    line += static_cast<int>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(i), '\n'));
    at = i;
  }
}

StoreTarget inspect(const QString& storeFile) {
  StoreTarget target;
  target.store = bytesOf(storeFile);
  struct stat st;
  if (const std::error_code error = followLinks(target.store, target.file, st)) {
    // Nothing there, or a link to nothing: the first write creates it.
    if (error != std::errc::no_such_file_or_directory) target.problem = cannotRead(target, error);
    return target;
  }
  if (!S_ISREG(st.st_mode)) {
    const QString kind = QString::fromLatin1(kindOf(st.st_mode));
    target.problem = target.linked()
                         ? QStringLiteral("the settings file %1 is a link to %2, which is %3, not a regular file")
                               .arg(shown(target.store), shown(target.file), kind)
                         : QStringLiteral("the settings file %1 is %2, not a regular file").arg(shown(target.store), kind);
    return target;
  }
  // The file must also open for reading, or a write would lose what it holds.
  if (const std::error_code error = whyNotReadable(target.file)) {
    target.problem = cannotRead(target, error);
    return target;
  }
  if (st.st_size > kLargestStore) {
    target.problem = QStringLiteral("%1 is too large (%2 bytes, more than %3)")
                         .arg(target.named())
                         .arg(static_cast<qint64>(st.st_size))
                         .arg(kLargestStore);
    return target;
  }
  target.exists = true;
  target.mode = st.st_mode;
  target.size = st.st_size;
  std::string bytes = bytesOfStore(target.file);
  QString damage;
  mendRunOnLines(bytes, &damage);
  if (!damage.isEmpty()) {
    target.damage = QStringLiteral("%1 is damaged: %2").arg(target.named(), damage);
    target.mended = std::move(bytes);
  }
  return target;
}

// Keeps the store's bytes as they are now beside it, as "<file>.damaged"
// (or "-2", "-3", ... when that holds other bytes), before a mended store
// replaces them; a copy of the same bytes is kept once. Written under a name
// of its own and linked into place, so a copy is whole or not there.
std::error_code keepUntouchedCopy(const StoreTarget& target, std::string* copy) {
  const std::string bytes = bytesOfStore(target.file);
  if (bytes.empty()) return std::make_error_code(std::errc::io_error);
  const std::string part = target.file + ".damaged.part-" + std::to_string(::getpid());
  for (int n = 1; n <= 100; ++n) {
    *copy = target.file + ".damaged";
    if (n > 1) copy->append(1, '-').append(std::to_string(n));
    if (::access(copy->c_str(), F_OK) == 0) {
      if (bytesOfStore(*copy) == bytes) return {};
      continue;
    }
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return {errno, std::generic_category()};
    std::error_code error = writeAll(fd, bytes.data(), bytes.size());
    if (!error && ::fsync(fd) != 0) error = {errno, std::generic_category()};
    ::close(fd);
    if (!error && ::link(part.c_str(), copy->c_str()) != 0 && errno != EEXIST) error = {errno, std::generic_category()};
    ::unlink(part.c_str());
    if (error) return error;
    if (bytesOfStore(*copy) == bytes) return {};
  }
  return std::make_error_code(std::errc::file_exists);
}

bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

bool failWrite(QString* error, const StoreTarget& target, const QString& reason) {
  return fail(error,
              QStringLiteral("%1 could not be written (%2); it keeps its previous content").arg(target.named(), reason));
}
bool failWrite(QString* error, const StoreTarget& target, std::error_code reason) {
  return failWrite(error, target, reasonOf(reason));
}

QString settingKey(const QString& section, const QString& key) { return section + u'/' + key; }

// The values of a store, lists as QVariantList: QSettings reads a list as a
// QStringList but the same list, written back, as a QVariantList. A line
// without a key carries no value.
QVariantMap contentOf(QSettings& settings) {
  QVariantMap content;
  for (const QString& key : settings.allKeys()) {
    if (key.isEmpty()) continue;
    const QVariant value = settings.value(key);
    content.insert(key, value.typeId() == QMetaType::QStringList ? QVariant(value.toList()) : value);
  }
  return content;
}

// More than QLockFile writes into its lock file: a pid, a program name and a
// host name.
constexpr qint64 kLockFileSize = 4096;

// QSettings::sync() waits without a limit for this lock; taking it here with
// a short wait keeps a foreign lock from hanging the caller.
bool lockStore(QLockFile& lock, const std::string& file, QString* error) {
  // QLockFile opens a lock file it finds without O_NONBLOCK, to read its
  // owner: a FIFO or device there would hang it.
  const std::string lockFile = file + ".lock";
  if (struct stat st; ::stat(lockFile.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail(error, QStringLiteral("the settings lock file %1 is %2, not a regular file")
                           .arg(shown(lockFile), QString::fromLatin1(kindOf(st.st_mode))));
  lock.setStaleLockTime(kStaleLockAge);
  if (lock.tryLock(kLockWait)) return true;
  const std::string folder = folderOf(file);
  switch (lock.error()) {
    case QLockFile::LockFailedError:
      return fail(error, QStringLiteral("the settings file %1 is locked by another program").arg(shown(file)));
    case QLockFile::PermissionError:
      return fail(error, QStringLiteral("no permission to write in the settings folder %1").arg(shown(folder)));
    default: {
      // QLockFile keeps the reason to itself; a small file made beside the
      // store meets the same limits (open files, room, file size) as its own
      // lock file did. Made without the lock, the probe may be taken for a
      // stale draft by the writer that holds it: a wrong reason at worst.
      const FileDraft probe(file);
      const std::error_code why = probe.error() ? probe.error() : probe.whyNoRoom(kLockFileSize, 1);
      const QString reason = why ? QStringLiteral(" (%1)").arg(reasonOf(why)) : QString();
      return fail(error, QStringLiteral("cannot lock the settings file %1%2").arg(shown(file), reason));
    }
  }
}

// More than QSettings writes for `values` over the current store: every
// byte of a key or text at its longest escape.
qint64 draftSizeAtMost(const StoreTarget& target, const QString& section, const SettingValues& values) {
  qint64 size = target.size + 64 + section.toUtf8().size();
  for (const auto& [key, text] : values) size += 6 * (key.toUtf8().size() + text.toUtf8().size()) + 8;
  return size;
}

// QSettings holds a few files open at once when it writes.
constexpr int kFilesOfAWrite = 4;

// Writes `wanted` to a draft file named after `attempt` and reads it back
// under a name that QSettings has never seen (it caches files by name),
// which goes to `checked`. False when QSettings could not write the file or
// read it back at all; else `differing` gets the keys that came back
// otherwise or not at all, or that came back without being meant. `error`
// gets the system's reason when a step of this code's own fails.
bool writeAndReadBack(const QVariantMap& wanted, const FileDraft& draft, int attempt, std::string* checked,
                      QStringList* differing, std::error_code* error) {
  const std::string draftName = draft.file("draft-" + std::to_string(attempt) + ".conf");
  QVariantMap expected;
  {
    QSettings out(pathOf(draftName), QSettings::IniFormat);
    for (auto it = wanted.begin(); it != wanted.end(); ++it) out.setValue(it.key(), it.value());
    out.sync();
    if (out.status() != QSettings::NoError) return false;
    expected = contentOf(out);
  }
  *checked = "checked-" + std::to_string(attempt) + ".conf";
  if (::rename(draftName.c_str(), draft.file(*checked).c_str()) != 0) {
    *error = {errno, std::generic_category()};
    return false;
  }
  QSettings back(pathOf(draft.file(*checked)), QSettings::IniFormat);
  if (back.status() != QSettings::NoError) return false;
  QVariantMap found = contentOf(back);
  for (auto it = expected.begin(); it != expected.end(); ++it)
    if (!found.contains(it.key()) || found.take(it.key()) != it.value()) differing->append(it.key());
  differing->append(found.keys());
  return true;
}

// Makes the store's new content, the current store's values with `values`
// applied, as a file in the draft folder, and gives its name there.
// QSettings does not notice a short write (a full disk): it renames the
// truncated file into place and reports success. So the draft is read back
// and must hold exactly what was meant. A value of the current store that
// does not come back as it was read, with room on the disk, is one that
// cannot be carried over (a damaged line): it is left out and the draft made
// again, so that a damaged value never keeps the store from being written.
std::error_code makeDraft(const StoreTarget& target, const QString& section, const SettingValues& values,
                          const FileDraft& draft, std::string* made) {
  QVariantMap wanted;
  if (target.exists) {
    // A damaged store is carried over as mended, each of its lines as itself.
    std::string source = target.file;
    if (!target.damage.isEmpty()) {
      source = draft.file("mended.conf");
      if (const std::error_code error = replaceFile(source, target.mended)) return error;
    }
    QSettings current(pathOf(source), QSettings::IniFormat);
    if (current.status() == QSettings::AccessError) {
      const std::error_code error = whyNotReadable(target.file);
      return error ? error : std::make_error_code(std::errc::io_error);
    }
    wanted = contentOf(current);
  }
  QStringList ours;
  for (const auto& [key, text] : values) {
    ours.append(settingKey(section, key));
    wanted.insert(ours.back(), text);
  }
  for (int attempt = 0;; ++attempt) {
    QStringList differing;
    std::error_code error;
    const bool written = writeAndReadBack(wanted, draft, attempt, made, &differing, &error);
    if (error) return error;
    if (written && differing.isEmpty()) return {};
    if (const std::error_code noRoom = draft.whyNoRoom(draftSizeAtMost(target, section, values), kFilesOfAWrite))
      return noRoom;
    const bool oursDiffer =
        std::any_of(ours.begin(), ours.end(), [&](const QString& key) { return differing.contains(key); });
    if (!written || oursDiffer || attempt > 0) return make_error_code(FileError::ReadBackDiffers);
    for (const QString& key : differing) wanted.remove(key);
  }
}

}  // namespace

QString settingsFileName(const QString& application) {
  const std::string config = xdgFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return {};
  return QDir::cleanPath(pathOf(config) + u'/' + application + u'/' + application + QStringLiteral(".conf"));
}

bool settingsReadable(const QString& application, QString* problem) {
  const QString file = settingsFileName(application);
  if (file.isEmpty()) return true;  // nothing stored: the defaults
  const StoreTarget target = inspect(file);
  return target.problem.isEmpty() || fail(problem, target.problem);
}

QString settingsDamage(const QString& application) {
  const QString file = settingsFileName(application);
  if (file.isEmpty()) return {};
  const StoreTarget target = inspect(file);
  if (target.damage.isEmpty()) return {};
  std::string copy;
  if (const std::error_code reason = keepUntouchedCopy(target, &copy))
    return QStringLiteral("%1; no copy of it could be kept (%2)").arg(target.damage, reasonOf(reason));
  return QStringLiteral("%1; its untouched copy is kept as %2").arg(target.damage, shown(copy));
}

QString ReadSetting(const QString& application, const QString& section, const QString& key,
                    const QVariant& defaultValue) {
  const QString file = settingsFileName(application);
  if (file.isEmpty()) return defaultValue.toString();
  const StoreTarget target = inspect(file);
  if (!target.exists || !target.problem.isEmpty()) return defaultValue.toString();
  QSettings store(pathOf(target.file), QSettings::IniFormat);
  const QString name = settingKey(section, key);
  return store.contains(name) ? store.value(name).toString() : defaultValue.toString();
}

bool WriteSettings(const QString& application, const QString& section, const SettingValues& values,
                   QString* error) {
  if (values.isEmpty()) return true;
  ignoreFileSizeSignal();
  const QString file = settingsFileName(application);
  if (file.isEmpty()) return fail(error, QStringLiteral("there is no home folder to keep the settings in"));
  const std::string store = bytesOf(file);
  if (const std::error_code folderError = ensureParentFolder(store))
    return fail(error, QStringLiteral("cannot create the settings folder %1 (%2)")
                           .arg(shown(folderOf(store)), reasonOf(folderError)));
  QLockFile lock(pathOf(store + ".lock"));
  if (!lockStore(lock, store, error)) return false;

  removeStaleDrafts(store);
  const StoreTarget target = inspect(file);
  if (!target.problem.isEmpty()) return fail(error, target.problem + QStringLiteral("; it was left as it was"));
  if (target.linked()) removeStaleDrafts(target.file);
  if (!target.damage.isEmpty()) {
    std::string copy;
    if (const std::error_code reason = keepUntouchedCopy(target, &copy))
      return fail(error, QStringLiteral("%1; it was left as it was, for no copy of it could be kept (%2)")
                             .arg(target.damage, reasonOf(reason)));
  }
  if (const std::error_code reason = target.exists ? whyNotWritable(target.file) : std::error_code()) {
    if (reason == FileError::ReadOnly) return fail(error, target.named() + QStringLiteral(" is read-only"));
    return failWrite(error, target, reason);
  }

  const FileDraft draft(target.file);
  if (draft.error() && target.linked()) return failWrite(error, target, draft.error());
  if (draft.error())
    return fail(error, QStringLiteral("cannot write in the settings folder %1 (%2)")
                           .arg(shown(folderOf(target.file)), reasonOf(draft.error())));
  std::string made;
  if (const std::error_code reason = makeDraft(target, section, values, draft, &made))
    return failWrite(error, target, reason);
  // Or the next start could not read it.
  if (struct stat st; ::stat(draft.file(made).c_str(), &st) == 0 && st.st_size > kLargestStore)
    return failWrite(error, target, std::make_error_code(std::errc::file_too_large));

  // The last look before the rename, which would replace whatever is there.
  const StoreTarget now = inspect(file);
  if (!now.problem.isEmpty()) return fail(error, now.problem + QStringLiteral("; it was left as it was"));
  if (now.file != target.file) return failWrite(error, target, QStringLiteral("its link changed while it was written"));
  // A new store is for its user's eyes only.
  if (const std::error_code reason = draft.replaceTarget(made, target.exists ? target.mode & 07777 : S_IRUSR | S_IWUSR))
    return failWrite(error, target, reason);
  return true;
}

}  // namespace trawl
