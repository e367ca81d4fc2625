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

// The file that holds an application's store, an INI file:
// <application>/<application>.conf in $XDG_CONFIG_HOME (by default, and when
// that is relative, ~/.config). Empty when the user has no home folder.
QString settingsFileName(const QString& application);

// False, with a lower-case phrase naming the file in `problem`, when the
// store is there but cannot be read: something other than a regular file in
// its place (a folder, FIFO, device or socket, also at the end of a link), a
// regular file that cannot be opened, or one larger than 256 KiB, which
// could take seconds to read and rewrite. ReadSetting then gives the defaults
// and WriteSettings leaves it alone. A missing store, and a link to a file
// that does not exist yet, are no problem. Never blocks on a FIFO or device.
bool settingsReadable(const QString& application, QString* problem = nullptr);

// Not empty when the store's lines do not read back as the lines it holds: a
// quote left open or a backslash at a line's end takes the headers and keys
// after it into one value. Then a lower-case phrase naming the file, where the
// damage is and where its untouched copy is kept beside it (made here when
// missing). ReadSetting gives what can still be read; WriteSettings keeps that
// copy and writes the store mended, each of its lines read as itself.
QString settingsDamage(const QString& application);

// The stored text, or `defaultValue` as text when the key is missing or the
// store cannot be read.
QString ReadSetting(const QString& application, const QString& section, const QString& key,
                    const QVariant& defaultValue);

// Key and text pairs, in the order they are written.
using SettingValues = QList<std::pair<QString, QString>>;

// Creates or replaces the values of several keys at once: one wait for the
// lock (about a second at most in all), one atomic replace of the store.
// Either every value is stored or, on false, none is, and the store keeps its
// previous content. The store's other values are carried over, except one
// that cannot be written back as it was read (a damaged line): that one is
// left out, and never keeps these values from being stored. A store whose
// lines run on (settingsDamage) is written mended, after its untouched copy
// is kept; when no copy can be kept it is left as it was. A store that
// would grow past 256 KiB is not written (File too large).
// A store that is a link to a regular file is replaced where the link leads
// and stays a link; one that is not readable (settingsReadable) is never
// replaced or written.
// `error` gets a lower-case phrase naming the file or folder and the reason,
// to be put into a sentence, e.g. "the settings file
// /home/a/.config/Marlowfen/Marlowfen.conf is locked by another program".
//
// Drafts are made in a folder "<file>.new-<pid>-XXXXXX" beside the file that
// is replaced; the writer holds an flock on that folder while it lives. A
// writer removes the drafts that no live process holds so (those of writers
// that were killed), never one that is held.
bool WriteSettings(const QString& application, const QString& section, const SettingValues& values,
                   QString* error = nullptr);

// The Keep Log state for a stored text: "0" clear (false), "1" ticked, anything else
// (" 0" and "00" too) the default, ticked.
bool keepLogState(const QString& stored);

}  // namespace trawl
