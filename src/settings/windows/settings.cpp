#include "settings/settings.h"

#include <QSettings>

namespace trawl {
namespace {

// HKEY_CURRENT_USER\Software\<application>: the user's own part of the
// registry, which a standard user may always write.
QString registryKey(const QString& application) {
  return QStringLiteral("HKEY_CURRENT_USER\\Software\\") + application;
}

QString settingKey(const QString& section, const QString& key) { return section + u'/' + key; }

}  // namespace

// The registry is the store: its "file name" is the key that holds the values.
QString settingsFileName(const QString& application) { return registryKey(application); }

// The registry takes no other kind of thing in a key's place: it is always readable.
bool settingsReadable(const QString&, QString*) { return true; }

// Registry values have no lines to run on: the store is never damaged so.
QString settingsDamage(const QString&) { return {}; }

QString ReadSetting(const QString& application, const QString& section, const QString& key,
                    const QVariant& defaultValue) {
  const QSettings store(registryKey(application), QSettings::NativeFormat);
  const QString name = settingKey(section, key);
  return store.contains(name) ? store.value(name).toString() : defaultValue.toString();
}

// Each value is its own registry value; a failure to write them is told for
// the key. The registry has no replace of several values at once, so one
// that fails part-way keeps the values written before it.
bool WriteSettings(const QString& application, const QString& section, const SettingValues& values,
                   QString* error) {
  if (values.isEmpty()) return true;
  QSettings store(registryKey(application), QSettings::NativeFormat);
  for (const auto& [key, value] : values) store.setValue(settingKey(section, key), value);
  store.sync();
  if (store.status() == QSettings::NoError) return true;
  if (error)
    *error = QStringLiteral("the registry key %1\\%2 cannot be written (access denied)").arg(registryKey(application), section);
  return false;
}

}  // namespace trawl
