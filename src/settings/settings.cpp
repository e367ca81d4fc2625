#include "settings/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "util/appendfile.h"
#include "util/paths.h"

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

// As many links as the kernel follows before it gives ELOOP.
constexpr int kMaxLinks = 40;

std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString pathOf(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
QString shown(const std::string& path) { return QDir::toNativeSeparators(pathOf(path)); }
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

// What is at the store's path, links followed. Found with lstat, readlink
// and, for a regular file only, an open without blocking: nothing here can
// hang on a FIFO or set a device going.
struct StoreTarget {
  std::string store;  // the store's own path
  std::string file;   // where its bytes are: `store`, or the end of its links
  bool exists = false;
  mode_t mode = 0;
  qint64 size = 0;
  QString problem;  // not empty: neither read nor written, and why

  bool linked() const { return file != store; }
  // "the settings file X", and where its link leads.
  QString named() const {
    const QString own = QStringLiteral("the settings file %1").arg(shown(store));
    return linked() ? own + QStringLiteral(" (a link to %1)").arg(shown(file)) : own;
  }
};

// 0 when `file` opens for reading, links not followed; else why it does not.
int whyNotReadable(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

QString cannotRead(const StoreTarget& target, int error) {
  return QStringLiteral("%1 cannot be read (%2)").arg(target.named(), systemReason(error));
}

StoreTarget inspect(const QString& storeFile) {
  StoreTarget target;
  target.store = target.file = bytesOf(storeFile);
  struct stat st;
  for (int links = 0;; ++links) {
    if (::lstat(target.file.c_str(), &st) != 0) {
      // Nothing there, or a link to nothing: the first write creates it.
      if (errno != ENOENT) target.problem = cannotRead(target, errno);
      return target;
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (links == kMaxLinks) {
      target.problem = cannotRead(target, ELOOP);
      return target;
    }
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.file.c_str(), to.data(), to.size());
    if (n < 0 || static_cast<std::size_t>(n) == to.size()) {
      target.problem = cannotRead(target, n < 0 ? errno : ENAMETOOLONG);
      return target;
    }
    to.resize(static_cast<std::size_t>(n));
    target.file = !to.empty() && to[0] == '/' ? to : fullPath(folderOf(target.file), to);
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
  if (const int error = whyNotReadable(target.file)) {
    target.problem = cannotRead(target, error);
    return target;
  }
  target.exists = true;
  target.mode = st.st_mode;
  target.size = st.st_size;
  return target;
}

bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

// `reason` is empty when the system did not say.
bool failWrite(QString* error, const StoreTarget& target, const QString& reason) {
  const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
  return fail(error, QStringLiteral("%1 could not be written%2; it keeps its previous content").arg(target.named(), why));
}

QString settingKey(const QString& section, const QString& key) { return section + u'/' + key; }

QVariantMap contentOf(QSettings& settings) {
  QVariantMap content;
  for (const QString& key : settings.allKeys()) content.insert(key, settings.value(key));
  return content;
}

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
      // QLockFile keeps the reason to itself; an open of the folder meets
      // the same limits (open files, memory) as its own open did.
      QString why;
      if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd < 0)
        why = QStringLiteral(" (%1)").arg(systemReason(errno));
      else
        ::close(fd);
      return fail(error, QStringLiteral("cannot lock the settings file %1%2").arg(shown(file), why));
    }
  }
}

bool removeFolder(const std::string& path) { return QDir(pathOf(path)).removeRecursively(); }

// A writer's work folder beside the file it replaces, named
// "<file>.new-<pid>-XXXXXX". The writer holds an flock on the folder for as
// long as it lives, so that a draft of a killed writer (no lock held) is told
// from a live one whatever its pid has become since.
class Draft {
 public:
  explicit Draft(const std::string& target) {
    std::string name = target + ".new-" + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(name.data())) {
      error_ = errno;
      return;
    }
    path_ = name;
    // Taking the flock races with no cleaner: cleaners hold the store's lock,
    // as this writer does. Where the file system has no flock the draft is
    // made all the same; it is then never taken for a killed writer's.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
      error_ = errno;
    else
      (void)::flock(fd_, LOCK_EX | LOCK_NB);
  }
  ~Draft() {
    if (!path_.empty()) removeFolder(path_);
    if (fd_ >= 0) ::close(fd_);
  }
  Draft(const Draft&) = delete;
  Draft& operator=(const Draft&) = delete;

  int error() const { return error_; }
  QString file(const char* name) const { return pathOf(fullPath(path_, name)); }

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

// Removes the drafts for `target` in its folder that no live writer holds,
// those of this program's earlier versions too ("<file>.new-XXXXXX"). A
// draft whose flock cannot be tried (no flock on that file system) is kept.
void removeStaleDrafts(const std::string& target) {
  const std::string folder = folderOf(target);
  const QRegularExpression draftName(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(pathOf(std::string(nameOf(target)))) +
      QStringLiteral(R"(\.new-(\d+-)?[A-Za-z0-9]{6})")));
  const QStringList names =
      QDir(pathOf(folder)).entryList({}, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    if (!draftName.match(name).hasMatch()) continue;
    const std::string path = fullPath(folder, bytesOf(name));
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) removeFolder(path);
    ::close(fd);
  }
}

// A file of our own, closed when it goes.
class OwnFile {
 public:
  explicit OwnFile(const QString& name)
      : fd_(::open(bytesOf(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR)),
        error_(fd_ < 0 ? errno : 0) {}
  ~OwnFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }  // of the open

 private:
  int fd_;
  int error_;
};

QString reasonOf(std::error_code error) { return QString::fromStdString(error.message()); }

// Why a file of about `size` bytes cannot be made in the draft folder, found
// by making one, since QSettings does not tell. It holds a few files open at
// once when it writes, so the check does as well. Empty when all went well.
QString whyNoRoom(const Draft& draft, qint64 size) {
  std::vector<std::unique_ptr<OwnFile>> probes;
  for (const char* name : {"probe-0", "probe-1", "probe-2", "probe-3"}) {
    probes.push_back(std::make_unique<OwnFile>(draft.file(name)));
    if (probes.back()->error()) return systemReason(probes.back()->error());
  }
  const int fd = probes.front()->fd();
  const std::string block(64 * 1024, '\0');
  for (qint64 left = size; left > 0; left -= static_cast<qint64>(block.size())) {
    const auto n = static_cast<std::size_t>(std::min<qint64>(left, static_cast<qint64>(block.size())));
    if (const std::error_code error = writeAll(fd, block.data(), n)) return reasonOf(error);
  }
  if (::fsync(fd) != 0) return systemReason(errno);
  return {};
}

// More than QSettings writes for `values` over the current store: every
// byte of a key or text at its longest escape.
qint64 draftSizeAtMost(const StoreTarget& target, const QString& section, const SettingValues& values) {
  qint64 size = target.size + 64 + section.toUtf8().size();
  for (const auto& [key, text] : values) size += 6 * (key.toUtf8().size() + text.toUtf8().size()) + 8;
  return size;
}

// The store's bytes with `values` applied, made by QSettings in the draft
// folder. QSettings does not notice a short write (a full disk): it renames
// the truncated file into place and reports success. So the draft is read
// back under a name that QSettings has never seen (it caches files by name)
// and must hold exactly what was meant. On false, `reason` says why, or is
// empty when the system did not say.
bool makeDraft(const StoreTarget& target, const QString& section, const SettingValues& values, const Draft& draft,
               QByteArray* bytes, QString* reason) {
  const QString draftName = draft.file("draft.conf");
  QVariantMap expected;
  bool written = false;
  {
    QSettings out(draftName, QSettings::IniFormat);
    if (target.exists) {
      // Damaged lines are dropped; a store that cannot be opened is not replaced.
      QSettings current(pathOf(target.file), QSettings::IniFormat);
      if (current.status() == QSettings::AccessError) {
        if (const int error = whyNotReadable(target.file)) *reason = systemReason(error);
        return false;
      }
      for (const QString& key : current.allKeys()) out.setValue(key, current.value(key));
    }
    for (const auto& [key, text] : values) out.setValue(settingKey(section, key), text);
    out.sync();
    written = out.status() == QSettings::NoError;
    if (written) expected = contentOf(out);
  }
  const QString checkedName = draft.file("checked.conf");
  if (!written || !QFile::rename(draftName, checkedName)) {
    *reason = whyNoRoom(draft, draftSizeAtMost(target, section, values));
    return false;
  }
  QSettings checked(checkedName, QSettings::IniFormat);
  if (checked.status() != QSettings::NoError || contentOf(checked) != expected) {
    *reason = whyNoRoom(draft, draftSizeAtMost(target, section, values));
    return false;
  }
  QFile file(checkedName);
  if (!file.open(QIODevice::ReadOnly)) {
    *reason = file.errorString();
    return false;
  }
  *bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) *reason = file.errorString();
  return file.error() == QFileDevice::NoError;
}

// Writes `bytes` to a file in the draft folder, whole and on disk, with the
// store's permissions (a new store is for its user's eyes only). On failure
// the reason.
QString writeFinal(const StoreTarget& target, const QString& name, const QByteArray& bytes) {
  const OwnFile out(name);
  if (out.error()) return systemReason(out.error());
  if (::fchmod(out.fd(), target.exists ? target.mode & 07777 : S_IRUSR | S_IWUSR) != 0) return systemReason(errno);
  if (const std::error_code error = writeAll(out.fd(), bytes.constData(), static_cast<std::size_t>(bytes.size())))
    return reasonOf(error);
  if (::fsync(out.fd()) != 0) return systemReason(errno);
  return {};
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

bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& text, QString* error) {
  return WriteSettings(application, section, {{key, text}}, error);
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
                           .arg(shown(folderOf(store)), systemReason(folderError.value())));
  QLockFile lock(pathOf(store + ".lock"));
  if (!lockStore(lock, store, error)) return false;

  removeStaleDrafts(store);
  const StoreTarget target = inspect(file);
  if (!target.problem.isEmpty()) return fail(error, target.problem + QStringLiteral("; it was left as it was"));
  if (target.linked()) removeStaleDrafts(target.file);
  if (target.exists && ::access(target.file.c_str(), W_OK) != 0) {
    if (errno == EACCES) return fail(error, target.named() + QStringLiteral(" is read-only"));
    return failWrite(error, target, systemReason(errno));
  }

  const Draft draft(target.file);
  if (draft.error() && target.linked()) return failWrite(error, target, systemReason(draft.error()));
  if (draft.error())
    return fail(error, QStringLiteral("cannot write in the settings folder %1 (%2)")
                           .arg(shown(folderOf(target.file)), systemReason(draft.error())));
  QByteArray bytes;
  QString reason;
  if (!makeDraft(target, section, values, draft, &bytes, &reason)) return failWrite(error, target, reason);
  const QString finalName = draft.file("final.conf");
  if (reason = writeFinal(target, finalName, bytes); !reason.isEmpty()) return failWrite(error, target, reason);

  // The last look before the rename, which would replace whatever is there.
  const StoreTarget now = inspect(file);
  if (!now.problem.isEmpty()) return fail(error, now.problem + QStringLiteral("; it was left as it was"));
  if (now.file != target.file) return failWrite(error, target, QStringLiteral("its link changed while it was written"));
  if (::rename(bytesOf(finalName).c_str(), target.file.c_str()) != 0) return failWrite(error, target, systemReason(errno));
  return true;
}

int keepLogState(const QString& stored) { return stored == u'0' ? 0 : 1; }

}  // namespace trawl
