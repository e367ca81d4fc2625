#include "ui/application.h"

#include <cstdlib>

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <cstdio>


namespace trawl {

void setApplicationNames() {
  QCoreApplication::setOrganizationName(QStringLiteral("Marlowfen"));
  // Also the display name (the Pause box's title). Set as a display name of
  // its own, Qt would append it to every window's caption.
  QCoreApplication::setApplicationName(QStringLiteral("Trawlmark"));
}

void setUpApplication(QApplication& app) {
  setApplicationNames();
  // The installed desktop entry, so that every window system finds its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.marlowfen.Trawlmark"));
  app.setWindowIcon(applicationIcon());

  // Metric-compatible first, then whatever sans-serif the system has.
  const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                            QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
  QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
}

QIcon applicationIcon() { return QIcon(QStringLiteral(":/icons/trawlmark.png")); }

namespace {

// The options every Qt program takes (QGuiApplication, QApplication and the
// X11 platform read them), so that the parser lets them through.
void addQtOptions(QCommandLineParser& parser) {
  const char* const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                   "qwindowgeometry", "geometry", "qwindowicon", "icon",
                                   "qwindowtitle", "title", "session", "display", "name",
                                   "visual", "style", "stylesheet", "qmljsdebugger"};
  const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
  for (const char* name : withValue) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : flags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

}  // namespace

CommandLine readCommandLine(QCommandLineParser& parser, const QStringList& arguments) {
  parser.setApplicationDescription(
      QCoreApplication::translate("trawl::CommandLine", "Searches every .txt file of a folder for a string."));
  // Qt's options are single-dash words: -style, not -s -t -y -l -e.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QCoreApplication::translate("trawl::CommandLine",
                                                            "Displays help on commandline options."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("folder"),
                               QCoreApplication::translate("trawl::CommandLine",
                                                           "The folder to open in place of the last one."),
                               QStringLiteral("[FOLDER]"));
  addQtOptions(parser);

  CommandLine line;
  if (!parser.parse(arguments)) {
    line.action = CommandLine::Action::Error;
    line.error = parser.errorText();
  } else if (parser.positionalArguments().size() > 1) {
    line.action = CommandLine::Action::Error;
    line.error = QCoreApplication::translate("trawl::CommandLine", "Unexpected argument '%1'.")
                     .arg(parser.positionalArguments().at(1));
  } else if (parser.isSet(help)) {
    line.action = CommandLine::Action::Help;
  } else if (parser.isSet(version)) {
    line.action = CommandLine::Action::Version;
  }
  if (!parser.positionalArguments().isEmpty()) line.folder = parser.positionalArguments().first();
  line.platform = parser.value(QStringLiteral("platform"));
  line.display = parser.value(QStringLiteral("display"));
  return line;
}

PlatformChoice choosePlatform(const PlatformEnvironment& environment, const std::string& platformArgument,
                              const std::string& displayArgument) {
  using Kind = PlatformChoice::Kind;
  // Qt reads "-platform NAME" but not "-platform=NAME"; the environment
  // carries either form to it.
  if (!platformArgument.empty()) return {Kind::UsersOwn, platformArgument};
  if (!environment.qpaPlatform.empty()) return {Kind::UsersOwn, {}};
  if (!environment.display.empty() || !displayArgument.empty()) return {Kind::X11, "xcb"};
  // Qt's Wayland plugin finds the default socket without WAYLAND_DISPLAY.
  if (!environment.waylandDisplay.empty() || environment.sessionType == "wayland")
    return {Kind::Wayland, "wayland"};
  return {Kind::NoDisplay, {}};
}

}  // namespace trawl
