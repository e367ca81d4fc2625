#pragma once
// What the program settles before its first window: the command line, the
// window-system platform, the application's names, icon and fonts.

#include <chrono>
#include <string>

#include <QString>
#include <QStringList>

class QApplication;
class QCommandLineParser;
class QIcon;
class QWidget;

namespace trawl {

// The organisation's and the program's names. Needs no application object.
void setApplicationNames();

// Names (for the Pause box's title and the desktop), the icon, and stand-ins
// for the window fonts the layout was drawn with.
void setUpApplication(QApplication& app);

QIcon applicationIcon();

// SIGTERM, SIGINT and SIGHUP close `window` the way the user closing it
// does (the settings saved, the run abandoned, the event loop left). A
// second signal, or a close still under way after a few seconds (a box
// waiting for a user who is not there), leaves the event loop at once.
// Says on the standard error when the signals cannot be caught.
void closeOnTerminationSignals(QWidget& window);
inline constexpr std::chrono::milliseconds kCloseOnSignalWithin{5000};

// The command line, read before any application object exists, so that
// help, the version and a mistake need no display.
struct CommandLine {
  enum class Action { Start, Help, Version, Error };
  Action action = Action::Start;
  QString error;     // Error: what is wrong, in Qt's words
  QString folder;    // the folder to open, as given; empty when not given
  QString platform;  // the value of -platform; empty when not given
  QString display;   // the value of -display (an X display); empty when not given
};

// Gives `parser` the program's options and Qt's own (hidden from the help;
// Qt reads them itself when the application starts), then reads
// `arguments`, the program's name first. Besides options it takes at most
// one argument, a folder.
CommandLine readCommandLine(QCommandLineParser& parser, const QStringList& arguments);

// What the platform choice depends on; an unset variable reads as empty,
// as it does to Qt.
struct PlatformEnvironment {
  std::string qpaPlatform;     // QT_QPA_PLATFORM
  std::string display;         // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string sessionType;     // XDG_SESSION_TYPE
};

PlatformEnvironment processPlatformEnvironment();

struct PlatformChoice {
  enum class Kind {
    UsersOwn,   // QT_QPA_PLATFORM or -platform
    X11,        // an X display is reachable, also in a Wayland session
    Wayland,    // no X display: the compositor places the windows
    NoDisplay,  // nothing to open a window on
  };
  Kind kind = Kind::UsersOwn;
  std::string platform;  // for QT_QPA_PLATFORM before the application starts; empty: leave it
};

// The windows are placed and kept on top only on X11, so an X display wins
// over Wayland unless the user chose otherwise. The arguments are the values
// of -platform and -display, empty when not given.
PlatformChoice choosePlatform(const PlatformEnvironment& environment, const std::string& platformArgument,
                              const std::string& displayArgument);

}  // namespace trawl
