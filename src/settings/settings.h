#pragma once
// The per-user settings store: text values addressed by application,
// section and key.

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace trawl {

inline constexpr const char* kApplication = "Marlowfen";
inline constexpr const char* kSection = "Trawlmark";

inline constexpr const char* kKeepLogKey = "KeepLog";
inline constexpr const char* kDriveKey = "Drive";
inline constexpr const char* kPathKey = "Path";

// The stored text, or `defaultValue` as text when the key is missing.
QString ReadSetting(const QString& application, const QString& section, const QString& key,
                    const QVariant& defaultValue);

// Creates or replaces the value. Returns false, with a reason in `error`,
// when the store could not be written (or its lock not taken within about a
// second); the previous store is then left as it was.
bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& text, QString* error = nullptr);

// Key and text pairs, in the order they are written.
using SettingValues = QList<std::pair<QString, QString>>;

// WriteSetting for several keys at once: one wait for the lock (about a
// second at most in all), one atomic replace of the store. Either every value
// is stored or, on false, none is, and the store keeps its previous content.
// `error` gets a lower-case phrase naming the file or folder, to be put into a
// sentence, e.g. "the settings file /home/a/.config/Marlowfen/Marlowfen.conf
// is locked by another program".
bool WriteSettings(const QString& application, const QString& section, const SettingValues& values,
                   QString* error = nullptr);

// The Keep Log state for a stored text: "0" clear, "1" ticked, anything else
// (" 0" and "00" too) the default, ticked.
int keepLogState(const QString& stored);

}  // namespace trawl
