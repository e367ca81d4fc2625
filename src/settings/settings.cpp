#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <chrono>

#if !defined(Q_OS_WIN) && !defined(Q_OS_DARWIN)
#define TRAWL_SETTINGS_IN_INI_FILE 1
#include <sys/stat.h>
#endif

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

// Per user only: no organisation-wide or system-wide fallback files.
class Store {
 public:
  explicit Store(const QString& application)
      : settings_(QSettings::NativeFormat, QSettings::UserScope, application, application) {
    settings_.setFallbacksEnabled(false);
  }
  QSettings& operator*() { return settings_; }
  QSettings* operator->() { return &settings_; }

 private:
  QSettings settings_;
};

QString settingKey(const QString& section, const QString& key) { return section + u'/' + key; }

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

#ifdef TRAWL_SETTINGS_IN_INI_FILE
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// QSettings replaces the file by renaming a new one over it, so a write took
// effect exactly when the identity changed.
FileIdentity identityOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

// QSettings::sync() waits without a limit for this lock; taking it here
// first, briefly, keeps a foreign lock from hanging the caller. Released
// before sync() because QLockFile is not re-entrant.
bool probeLock(const QString& file, QString* error) {
  const QString folder = QFileInfo(file).absolutePath();
  if (!QDir().mkpath(folder))
    return fail(error, QStringLiteral("cannot create the settings folder %1").arg(shown(folder)));
  QLockFile lock(file + QStringLiteral(".lock"));
  lock.setStaleLockTime(kStaleLockAge);
  if (lock.tryLock(kLockWait)) return true;
  switch (lock.error()) {
    case QLockFile::LockFailedError:
      return fail(error, QStringLiteral("the settings file %1 is locked by another program").arg(shown(file)));
    case QLockFile::PermissionError:
      return fail(error, QStringLiteral("no permission to write in the settings folder %1").arg(shown(folder)));
    default:
      return fail(error, QStringLiteral("cannot lock the settings file %1").arg(shown(file)));
  }
}
#endif

}  // namespace

QString ReadSetting(const QString& application, const QString& section, const QString& key,
                    const QVariant& defaultValue) {
  Store store(application);
  const QString name = settingKey(section, key);
  return store->contains(name) ? store->value(name).toString() : defaultValue.toString();
}

bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& text, QString* error) {
  return WriteSettings(application, section, {{key, text}}, error);
}

bool WriteSettings(const QString& application, const QString& section, const SettingValues& values,
                   QString* error) {
  if (values.isEmpty()) return true;
  Store store(application);
  const QString file = store->fileName();
#ifdef TRAWL_SETTINGS_IN_INI_FILE
  if (!probeLock(file, error)) return false;
  const FileIdentity before = identityOf(file);
#endif
  for (const auto& [key, text] : values) store->setValue(settingKey(section, key), text);
  store->sync();

  switch (store->status()) {
    case QSettings::NoError:
      return true;
    case QSettings::FormatError:
      // The old file had lines QSettings could not read. It still writes the
      // new file (without them), but the first error sticks in status(), so
      // whether that write failed is told by the file alone.
#ifdef TRAWL_SETTINGS_IN_INI_FILE
      if (identityOf(file) != before) return true;
#endif
      break;
    case QSettings::AccessError:
      break;
  }
  const QFileInfo info(file);
  if (info.exists() && !info.isWritable())
    return fail(error, QStringLiteral("the settings file %1 is read-only").arg(shown(file)));
  return fail(error,
              QStringLiteral("the settings file %1 could not be written (is the disk full?); it keeps "
                             "its previous content")
                  .arg(shown(file)));
}

int keepLogState(const QString& stored) {
  const QString text = stored.trimmed();
  if (text == u'0') return 0;
  return 1;
}

}  // namespace trawl
