#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>

// NativeFormat is an INI file on this platform; the store is written here
// with the lock and file name that QSettings itself uses.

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

bool failWrite(QString* error, const QString& file) {
  return fail(error, QStringLiteral("the settings file %1 could not be written (is the disk full?); it keeps its "
                                    "previous content")
                         .arg(shown(file)));
}

QVariantMap contentOf(QSettings& settings) {
  QVariantMap content;
  for (const QString& key : settings.allKeys()) content.insert(key, settings.value(key));
  return content;
}

// QSettings::sync() waits without a limit for this lock; taking it here with
// a short wait keeps a foreign lock from hanging the caller.
bool lockStore(QLockFile& lock, const QString& file, QString* error) {
  const QString folder = QFileInfo(file).absolutePath();
  if (!QDir().mkpath(folder))
    return fail(error, QStringLiteral("cannot create the settings folder %1").arg(shown(folder)));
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

// The store's bytes with `values` applied, made by QSettings in `work`.
// QSettings does not notice a short write (a full disk): it renames the
// truncated file into place and reports success. So the draft is read back
// under a name that QSettings has never seen (it caches files by name) and
// must hold exactly what was meant.
bool makeDraft(const QString& application, const QString& section, const SettingValues& values,
               const QTemporaryDir& work, QByteArray* bytes) {
  const QString draftName = work.filePath(QStringLiteral("draft.conf"));
  QVariantMap expected;
  {
    Store current(application);
    QSettings draft(draftName, QSettings::IniFormat);
    for (const QString& key : current->allKeys()) draft.setValue(key, current->value(key));
    for (const auto& [key, text] : values) draft.setValue(settingKey(section, key), text);
    draft.sync();
    if (draft.status() != QSettings::NoError) return false;
    expected = contentOf(draft);
  }
  const QString checkedName = work.filePath(QStringLiteral("checked.conf"));
  if (!QFile::rename(draftName, checkedName)) return false;
  QSettings checked(checkedName, QSettings::IniFormat);
  if (checked.status() != QSettings::NoError || contentOf(checked) != expected) return false;

  QFile file(checkedName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  *bytes = file.readAll();
  return file.error() == QFileDevice::NoError;
}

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
  const QString file = Store(application)->fileName();
  QLockFile lock(file + QStringLiteral(".lock"));
  if (!lockStore(lock, file, error)) return false;

  const QTemporaryDir work(file + QStringLiteral(".new-XXXXXX"));
  if (!work.isValid())
    return fail(error, QStringLiteral("cannot write in the settings folder %1: %2")
                           .arg(shown(QFileInfo(file).absolutePath()), work.errorString()));
  QByteArray bytes;
  if (!makeDraft(application, section, values, work, &bytes)) return failWrite(error, file);

  const QFileInfo target(file);
  if (target.exists() && !target.isWritable())
    return fail(error, QStringLiteral("the settings file %1 is read-only").arg(shown(file)));
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return failWrite(error, file);
  // Like QSettings: a new store is for its user's eyes only.
  if (!target.exists()) out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (out.write(bytes) != bytes.size() || !out.flush() || !out.commit()) return failWrite(error, file);
  return true;
}

int keepLogState(const QString& stored) { return stored == u'0' ? 0 : 1; }

}  // namespace trawl
