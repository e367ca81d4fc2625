#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include "ui/application.h"
#include "search/logqueue.h"
#include "ui/console.h"
#include "ui/folderpath.h"
#include "ui/mainwindow.h"
#include "ui/messages.h"
#include "ui/translations.h"
#include "util/utf8locale.h"

namespace {

QtMessageHandler qtMessageHandler = nullptr;

// While the platform starts, a fatal message from Qt (no display it can
// open, no plugin) ends the program with status 1 instead of abort()'s core
// dump; Qt's own words are printed first.
void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  qtMessageHandler(type, context, message);
  if (type == QtFatalMsg) {
    std::fflush(stderr);
    std::_Exit(1);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  using trawl::CommandLine;
  using trawl::PlatformChoice;

  // Before anything of Qt: its warning about a character type that is not
  // UTF-8 would come before the program's own lines.
  trawl::chooseUtf8CharacterType();
  trawl::setApplicationNames();
  QCoreApplication::setApplicationVersion(QStringLiteral(TRAWL_VERSION));

  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  const CommandLine line = trawl::readCommandLine(parser, arguments);
  if (line.action != CommandLine::Action::Start) {
    trawl::useParentConsole();
    const QCoreApplication core(argc, argv);  // for the usage line; opens no display
    // Read again with the translations installed, which need the application.
    trawl::installTranslations(QLocale::system().uiLanguages());
    QCommandLineParser translated;
    const CommandLine told = trawl::readCommandLine(translated, arguments);
    // Printed here, not by the parser, which on Windows shows a message box instead.
    if (told.action == CommandLine::Action::Help) return std::fputs(qPrintable(translated.helpText()), stdout) < 0;
    if (told.action == CommandLine::Action::Version)
      return std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                         qPrintable(QCoreApplication::applicationVersion())) < 0;
    std::fprintf(stderr, "%s\n\n%s", qPrintable(told.error), qPrintable(translated.helpText()));
    return 2;
  }

  const PlatformChoice choice =
      trawl::choosePlatform(trawl::processPlatformEnvironment(), line.platform.toStdString(),
                            line.display.toStdString());
  if (choice.kind == PlatformChoice::Kind::NoDisplay) {
    std::fputs("trawlmark: no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY is set\n", stderr);
    return 1;
  }
  if (choice.kind == PlatformChoice::Kind::Wayland)
    std::fputs("trawlmark: no X display (DISPLAY is not set): running on Wayland, where window "
               "placement is left to the compositor\n",
               stderr);
  if (!choice.platform.empty()) qputenv("QT_QPA_PLATFORM", choice.platform.c_str());

  qtMessageHandler = qInstallMessageHandler(startupMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(qtMessageHandler);
  trawl::setUpApplication(app);
  trawl::installTranslations(QLocale::system().uiLanguages());

  // Closing the window saves the settings and abandons any run; nothing
  // after exec() may wait for a worker still blocked in a read. A log entry
  // still pending is finished or cut back within a bounded time.
  // The folder's own bytes, also where they are not valid in the locale.
  QByteArray folder = QFile::encodeName(line.folder);
  for (int i = 1; i < argc && !folder.isEmpty(); ++i)
    if (arguments.at(i) == line.folder) folder = argv[i];
  if (!folder.isEmpty() && !trawl::isAbsoluteFolder(folder))
    folder = trawl::subfolderPath(QFile::encodeName(QDir::currentPath()), folder);
  trawl::RunOptions options;
  options.log = std::make_shared<trawl::LogQueue>();
  trawl::MainWindow form(options);
  trawl::closeOnTerminationSignals(form);
  if (const QString problem = form.load(folder); !problem.isEmpty())
    std::fprintf(stderr, "trawlmark: %s\n", qPrintable(problem));
  form.show();
  const int status = QApplication::exec();
  for (const auto& entry : options.log->settle(trawl::LogQueue::kFinishAtExit, trawl::LogQueue::kGiveUpAtExit)) {
    const QString line = trawl::messages::logEntryAtExit(entry->fate(), QString::fromUtf8(entry->path().c_str()),
                                                         entry->error());
    std::fprintf(stderr, "trawlmark: %s\n", qPrintable(line));
  }
  return status;
}
