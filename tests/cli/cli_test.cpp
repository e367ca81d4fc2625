/*
 * Checks two decisions taken from a program's start-up input: which display platform to use, and
 * what the command line asks for. Both are table-driven: a row holds the input and the expected
 * result, and one parameterized body per table makes a single call and compares the fields. The
 * two tables are independent, though the platform and display values that the second reads from
 * arguments are the kind of input the first takes as plain strings. Neither body sets an
 * environment variable or creates a Qt application object.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <QCommandLineParser>
#include <QStringList>

#include "ui/application.h"

namespace trawl {
namespace {

using Action = CommandLine::Action;
using Kind = PlatformChoice::Kind;

// Rows fill this by position, so reordering the fields silently changes what a row means: most of
// them are strings and would still compile.
struct PlatformCase {
  const char* name;
  // In the rows' inner braces: the platform asked for, the X display, the Wayland socket, the
  // session type. An empty string stands for one that is not given.
  PlatformEnvironment environment;
  std::string platformArgument;
  std::string displayArgument;
  Kind kind;
  // Empty when there is no display, and also when the user's choice stands in the environment
  // alone; an argument's choice is repeated here.
  std::string platform;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }

class ChoosePlatformTest : public testing::TestWithParam<PlatformCase> {};

TEST_P(ChoosePlatformTest, Choice) {
  const PlatformCase& c = GetParam();
  const PlatformChoice choice = choosePlatform(c.environment, c.platformArgument, c.displayArgument);
  EXPECT_EQ(choice.kind, c.kind);
  EXPECT_EQ(choice.platform, c.platform);
}

// The rows fix an order of precedence: argument, environment, X display, Wayland, nothing. With
// "offscreen" in the environment, display ":0" and the argument "xcb", the result is UsersOwn with
// "xcb". A session type of "wayland" is enough without a socket, while "tty" alone gives
// NoDisplay. Row names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Sessions, ChoosePlatformTest,
    testing::Values(
        PlatformCase{"XSession", {"", ":0", "", "x11"}, "", "", Kind::X11, "xcb"},
        PlatformCase{"XDisplayWithoutSessionType", {"", ":0", "", ""}, "", "", Kind::X11, "xcb"},
        // Qt alone would take its Wayland plugin here and lose placement.
        PlatformCase{"WaylandWithXWayland", {"", ":0", "wayland-0", "wayland"}, "", "", Kind::X11, "xcb"},
        PlatformCase{"WaylandWithoutX", {"", "", "wayland-0", "wayland"}, "", "", Kind::Wayland, "wayland"},
        PlatformCase{"WaylandSocketOnly", {"", "", "wayland-1", ""}, "", "", Kind::Wayland, "wayland"},
        PlatformCase{"WaylandSessionDefaultSocket", {"", "", "", "wayland"}, "", "", Kind::Wayland, "wayland"},
        PlatformCase{"NothingAtAll", {"", "", "", ""}, "", "", Kind::NoDisplay, ""},
        PlatformCase{"TextConsole", {"", "", "", "tty"}, "", "", Kind::NoDisplay, ""},
        // Qt's own -display names the X display as DISPLAY would.
        PlatformCase{"DisplayArgument", {"", "", "", ""}, "", ":1", Kind::X11, "xcb"},
        PlatformCase{"DisplayArgumentInAWaylandSession", {"", "", "wayland-0", "wayland"}, "", ":1",
                     Kind::X11, "xcb"},
        // The user's choice always wins, also over a reachable X display.
        PlatformCase{"EnvironmentChoosesWayland", {"wayland", ":0", "wayland-0", "wayland"}, "", "",
                     Kind::UsersOwn, ""},
        PlatformCase{"EnvironmentNeedsNoDisplay", {"offscreen", "", "", ""}, "", "", Kind::UsersOwn, ""},
        PlatformCase{"ArgumentNeedsNoDisplay", {"", "", "", ""}, "offscreen", "", Kind::UsersOwn, "offscreen"},
        PlatformCase{"ArgumentOverEnvironment", {"offscreen", ":0", "", ""}, "xcb", "", Kind::UsersOwn, "xcb"},
        PlatformCase{"ArgumentWaylandOverXDisplay", {"", ":0", "wayland-0", "wayland"}, "wayland", "",
                     Kind::UsersOwn, "wayland"}),
    [](const testing::TestParamInfo<PlatformCase>& info) { return std::string(info.param.name); });

struct CommandLineCase {
  const char* name;
  std::vector<const char*> arguments;  // after the program's name
  Action action;
  // Compared as a whole with a std::string, so it must be "" and not null when no error is
  // expected; the same holds for the fields below.
  const char* error;
  const char* platform;
  const char* display;
  // Last and defaulted, so that rows without a folder can leave it out.
  const char* folder = "";
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class ReadCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ReadCommandLineTest, Reading) {
  const CommandLineCase& c = GetParam();
  // QCommandLineParser takes the first element for the program's name; without it a row's first
  // argument would be swallowed.
  QStringList arguments = {QStringLiteral("trawlmark")};
  for (const char* argument : c.arguments) arguments << QString::fromUtf8(argument);
  // New for each row, so that no option or parsed value carries over from another.
  QCommandLineParser parser;
  const CommandLine line = readCommandLine(parser, arguments);
  // All five fields are compared whatever the action: a row ending in Help or Error still states
  // the platform or folder read along the way, as "notes" is in TwoFolders.
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.error.toStdString(), c.error);
  EXPECT_EQ(line.platform.toStdString(), c.platform);
  EXPECT_EQ(line.display.toStdString(), c.display);
  EXPECT_EQ(line.folder.toStdString(), c.folder);
}

// Help wins over Version in either order, since "-v" "-h" gives Help. A single dash starts a whole
// name, so "-hv" is the unknown option 'hv'. An option's separate value is not a folder: in
// "-style" "fusion" "/srv/notes" only the last is. After "--" even "-notes" is one.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReadCommandLineTest,
    testing::Values(
        CommandLineCase{"Nothing", {}, Action::Start, "", "", ""},
        CommandLineCase{"Help", {"--help"}, Action::Help, "", "", ""},
        CommandLineCase{"HelpShort", {"-h"}, Action::Help, "", "", ""},
        CommandLineCase{"Version", {"--version"}, Action::Version, "", "", ""},
        CommandLineCase{"VersionShort", {"-v"}, Action::Version, "", "", ""},
        CommandLineCase{"HelpBeforeVersion", {"-v", "-h"}, Action::Help, "", "", ""},
        CommandLineCase{"Unknown", {"--bogus"}, Action::Error, "Unknown option 'bogus'.", "", ""},
        // Read as letters -h -v, these would ask for help.
        CommandLineCase{"LettersTogether", {"-hv"}, Action::Error, "Unknown option 'hv'.", "", ""},
        // One folder is the program's; a second is a mistake, whatever it names.
        CommandLineCase{"Folder", {"notes"}, Action::Start, "", "", "", "notes"},
        CommandLineCase{"FolderAmongQtOptions", {"-style", "fusion", "/srv/notes", "-reverse"}, Action::Start, "",
                        "", "", "/srv/notes"},
        CommandLineCase{"FolderAfterDoubleDash", {"--", "-notes"}, Action::Start, "", "", "", "-notes"},
        CommandLineCase{"TwoFolders", {"notes", "old"}, Action::Error, "Unexpected argument 'old'.", "", "", "notes"},
        CommandLineCase{"FolderAndHelp", {"notes", "--help"}, Action::Help, "", "", "", "notes"},
        CommandLineCase{"QtStyle", {"-style", "fusion"}, Action::Start, "", "", ""},
        CommandLineCase{"QtStyleEqualsForm", {"-style=fusion"}, Action::Start, "", "", ""},
        CommandLineCase{"QtFlags", {"-reverse", "-widgetcount"}, Action::Start, "", "", ""},
        CommandLineCase{"QtStyleMissingValue", {"-style"}, Action::Error, "Missing value after '-style'.", "", ""},
        CommandLineCase{"Platform", {"-platform", "offscreen"}, Action::Start, "", "offscreen", ""},
        CommandLineCase{"PlatformDoubleDash", {"--platform", "xcb"}, Action::Start, "", "xcb", ""},
        CommandLineCase{"PlatformEqualsForm", {"-platform=xcb"}, Action::Start, "", "xcb", ""},
        CommandLineCase{"PlatformAndHelp", {"-platform", "xcb", "--help"}, Action::Help, "", "xcb", ""},
        CommandLineCase{"Display", {"-display", ":1"}, Action::Start, "", "", ":1"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trawl
