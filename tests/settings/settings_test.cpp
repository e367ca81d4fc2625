#include "settings/settings.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QLockFile>
#include <QSettings>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/nodes.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

QString q(const std::string& s) { return QString::fromStdString(s); }

using test::ScopedEnv;

bool writeOne(const char* key, const QString& text, QString* error) {
  return WriteSettings(kApplication, kSection, {{key, text}}, error);
}

// Every test has its own store in a temporary folder; the user's real
// settings are never touched.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(settingsFileName(kApplication), q(confFile())); }

  std::string confFile() const { return home_.file("Marlowfen/Marlowfen.conf"); }
  std::string lockFile() const { return confFile() + ".lock"; }

  static QString read(const char* key, const QVariant& defaultValue) {
    return ReadSetting(kApplication, kSection, key, defaultValue);
  }

  // Reads a copy of the store in a folder that no QSettings of this process
  // has seen, so the value comes from the bytes on disk, not from a cache.
  QString readFromDisk(const char* key, const QVariant& defaultValue) const {
    test::TempDir other;
    other.mkdir("Marlowfen");
    other.write("Marlowfen/Marlowfen.conf", test::readFile(confFile()));
    const ScopedEnv config("XDG_CONFIG_HOME", other.path().c_str());
    return read(key, defaultValue);
  }

  // The names in the store's folder, sorted.
  std::vector<std::string> namesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void writeInitialStore() const {
    QString error;
    ASSERT_TRUE(WriteSettings(kApplication, kSection, {{kKeepLogKey, "1"}, {kDriveKey, "/"}, {kPathKey, "/srv/old"}},
                              &error))
        << error.toStdString();
  }

  test::TempDir home_;
  const ScopedEnv config_{"XDG_CONFIG_HOME", home_.path().c_str()};
};

TEST_F(SettingsTest, NothingStoredGivesTheDefaults) {
  EXPECT_EQ(read(kKeepLogKey, 1), "1");
  EXPECT_EQ(read(kDriveKey, "C:"), "C:");
  EXPECT_EQ(read(kPathKey, ""), "");
  EXPECT_FALSE(fs::exists(confFile())) << "reading must not create the store";
}

// Texts that an INI file must escape or quote.
struct TextCase {
  const char* name;
  const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class RoundTripTest : public SettingsTest, public testing::WithParamInterface<TextCase> {};

TEST_P(RoundTripTest, PathComesBackUnchangedFromDisk) {
  const QString path = QString::fromUtf8(GetParam().text);
  QString error;
  ASSERT_TRUE(writeOne(kPathKey, path, &error)) << error.toStdString();
  EXPECT_EQ(read(kPathKey, "unset"), path);
  EXPECT_EQ(readFromDisk(kPathKey, "unset"), path);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RoundTripTest,
    testing::Values(TextCase{"Spaces", "/home/ann/My Documents/old notes"}, TextCase{"Semicolon", "/srv/a;b"},
                    TextCase{"EqualsSign", "/srv/x=y"}, TextCase{"Comma", "/srv/a, b"},
                    TextCase{"LineFeed", "/srv/line1\nline2"},
                    TextCase{"Accents", "/srv/caf\xc3\xa9 \xc3\xa9t\xc3\xa9"},
                    TextCase{"LeadingHash", "#leading hash"}, TextCase{"LeadingSemicolon", "; leading semicolon"},
                    TextCase{"SectionHeader", "[Trawlmark]"}, TextCase{"Quotes", "\"quoted\""},
                    TextCase{"Backslash", "back\\slash"}, TextCase{"VariantMarker", "@Variant(garbage)"},
                    TextCase{"PaddedWithSpaces", "  padded  "}, TextCase{"Tab", "tab\there"}, TextCase{"Empty", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, WritesAllThreeAndRewritesThemAlike) {
  const SettingValues values{{kKeepLogKey, "0"}, {kDriveKey, "/media/usb"}, {kPathKey, "/media/usb/logs"}};
  QString error;
  ASSERT_TRUE(WriteSettings(kApplication, kSection, values, &error)) << error.toStdString();
  EXPECT_EQ(readFromDisk(kKeepLogKey, 1), "0");
  EXPECT_EQ(readFromDisk(kDriveKey, "C:"), "/media/usb");
  EXPECT_EQ(readFromDisk(kPathKey, ""), "/media/usb/logs");
  EXPECT_EQ(fs::status(confFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  const std::string first = test::readFile(confFile());
  ASSERT_TRUE(WriteSettings(kApplication, kSection, values, &error)) << error.toStdString();
  EXPECT_EQ(test::readFile(confFile()), first);

  // One key replaced; the others stay.
  ASSERT_TRUE(writeOne(kKeepLogKey, "1", &error)) << error.toStdString();
  EXPECT_EQ(readFromDisk(kKeepLogKey, 1), "1");
  EXPECT_EQ(readFromDisk(kDriveKey, "C:"), "/media/usb");
  EXPECT_EQ(readFromDisk(kPathKey, ""), "/media/usb/logs");
  EXPECT_FALSE(fs::exists(lockFile()));
}

TEST_F(SettingsTest, DamagedStoreIsReplacedWithAReadableOne) {
  home_.mkdir("Marlowfen");
  home_.write("Marlowfen/Marlowfen.conf", "[Trawlmark\nDrive=/mnt\nbanana\n");
  QString error;
  ASSERT_TRUE(writeOne(kPathKey, "/mnt/new", &error)) << error.toStdString();
  EXPECT_EQ(readFromDisk(kPathKey, ""), "/mnt/new");
  EXPECT_EQ(test::readFile(confFile()).find("banana"), std::string::npos);
}

// A value of another program (or section) that QSettings reads, in a store
// beside a valid section of ours: the store is written all the same, and
// whatever cannot be carried over does not keep it from being written.
struct DamagedValueCase {
  const char* name;
  std::string bytes;
  const char* key;  // the damaged value's; nullptr: its name is damaged too
  bool carried;     // over into the new store, else left out
  std::string texts = {};  // when carried: its texts, joined by "|"
};
void PrintTo(const DamagedValueCase& c, std::ostream* os) { *os << c.name; }

class DamagedValueTest : public SettingsTest, public testing::WithParamInterface<DamagedValueCase> {
 protected:
  // A value of any section, from a copy of the store on disk.
  QVariant otherValue(const QString& key) const {
    test::TempDir other;
    const QString copy = q(other.write("copy.conf", test::readFile(confFile())));
    return QSettings(copy, QSettings::IniFormat).value(key);
  }
};

TEST_P(DamagedValueTest, SavesTheThreeKeysAndMendsTheStore) {
  const DamagedValueCase& c = GetParam();
  home_.mkdir("Marlowfen");
  home_.write("Marlowfen/Marlowfen.conf", c.bytes);
  const SettingValues values{{kKeepLogKey, "1"}, {kDriveKey, "/media/usb"}, {kPathKey, "/media/usb/logs"}};
  QString error;
  ASSERT_TRUE(WriteSettings(kApplication, kSection, values, &error)) << error.toStdString();
  for (const auto& [key, text] : values) EXPECT_EQ(readFromDisk(qPrintable(key), "unset"), text) << qPrintable(key);
  if (c.key) {
    const QVariant value = otherValue(c.key);
    EXPECT_EQ(value.isValid(), c.carried) << test::readFile(confFile());
    if (c.carried) {
      EXPECT_EQ(value.toStringList().join(u'|'), QString::fromStdString(c.texts));
    }
  }
  if (c.bytes.find("name=kept") != std::string::npos) {
    EXPECT_EQ(otherValue("Other/name"), "kept");
  }
  EXPECT_EQ(namesIn(home_.file("Marlowfen")), std::vector<std::string>{"Marlowfen.conf"});

  const std::string mended = test::readFile(confFile());
  ASSERT_TRUE(WriteSettings(kApplication, kSection, values, &error)) << error.toStdString();
  EXPECT_EQ(test::readFile(confFile()), mended);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedValueTest,
    testing::Values(
        // As the fuzzer left it: a list of a NUL, in the general section.
        DamagedValueCase{"FuzzReduced", "\xb1=\0,"s, nullptr, true},
        DamagedValueCase{"ListOfANul",
                         "[Other]\nname=kept\nrecent=\0,\n[Trawlmark]\nKeepLog=0\nPath=/old\n"s,
                         "Other/recent", true, "\0|"s},
        DamagedValueCase{"TornTailOfNulsAfterAList",
                         "[Trawlmark]\nKeepLog=0\n[Other]\nname=kept\nlist=a, b" + std::string(8, '\0'), "Other/list", true,
                         "a|b" + std::string(8, '\0')},
        // Written by an older version: a double, which is written back as its text.
        DamagedValueCase{"DoubleOfAnOlderVersion",
                         "[Other]\nname=kept\nratio=@Variant(\\0\\0\\0\\x6\\x3f\\xf8\\0\\0\\0\\0\\0\\0)\n",
                         "Other/ratio", true, "1.5"},
        // A list whose stream is cut short: it reads as an empty list and is
        // written back as no value at all.
        DamagedValueCase{"CutStreamOfAList",
                         "[Other]\nname=kept\nlist=@Variant(\\0\\0\\0\\xb\\0\\0\\0\\x1)\n"
                         "[Trawlmark]\nKeepLog=0\n",
                         "Other/list", false}),
    [](const testing::TestParamInfo<DamagedValueCase>& info) { return std::string(info.param.name); });

// One line of a whole store replaced: quotes and backslashes that run a line
// on into the next, stray brackets, headers inside values. Whatever the
// damage, no line that held a setting of its own is lost when the store is
// written: a line that ran on is mended, its untouched copy kept beside it.
struct MutationCase {
  const char* name;
  const char* line;        // of kWholeStore
  std::string damagedLine;  // in its place
  bool runsOn;              // settingsDamage names it
};
void PrintTo(const MutationCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kWholeStore =
    "[Recent]\nrecent=/home/user/a.txt\ntheme=dark\n\n"
    "[OtherApp]\ncolour=blue\nsize=12\n\n"
    "[Trawlmark]\nKeepLog=0\nDrive=/\nPath=/srv/old\n\n"
    "[Last]\nname=kept\n";

class StoreMutationTest : public SettingsTest, public testing::WithParamInterface<MutationCase> {
 protected:
  // Section/key -> text, as a store of these bytes alone reads.
  static std::vector<std::pair<QString, QString>> valuesOf(const std::string& bytes) {
    test::TempDir other;
    QSettings settings(q(other.write("copy.conf", bytes)), QSettings::IniFormat);
    std::vector<std::pair<QString, QString>> values;
    for (const QString& key : settings.allKeys()) values.emplace_back(key, settings.value(key).toString());
    return values;
  }
};

TEST_P(StoreMutationTest, WritingLosesNoLineThatHeldASetting) {
  const MutationCase& c = GetParam();
  std::string bytes = kWholeStore;
  const std::size_t at = bytes.find(c.line);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, std::strlen(c.line), c.damagedLine);
  home_.mkdir("Marlowfen");
  home_.write("Marlowfen/Marlowfen.conf", bytes);

  const QString damage = settingsDamage(kApplication);
  EXPECT_EQ(!damage.isEmpty(), c.runsOn) << damage.toStdString();
  const std::string copy = confFile() + ".damaged";
  if (c.runsOn) {
    EXPECT_TRUE(damage.startsWith("the settings file " + q(confFile()) + " is damaged: lines ")) << damage.toStdString();
    EXPECT_TRUE(damage.endsWith("; its untouched copy is kept as " + q(copy))) << damage.toStdString();
  }

  const SettingValues values{{kKeepLogKey, "1"}, {kDriveKey, "/media/usb"}, {kPathKey, "/media/usb/logs"}};
  QString error;
  ASSERT_TRUE(WriteSettings(kApplication, kSection, values, &error)) << error.toStdString();
  for (const auto& [key, text] : values) EXPECT_EQ(readFromDisk(qPrintable(key), "unset"), text) << qPrintable(key);
  const std::string written = test::readFile(confFile());
  // A damaged header renames its section: its keys are looked for by name.
  const QString line = QString::fromLatin1(c.line);
  const bool header = line.startsWith(u'[');
  const QString damaged = header ? line.mid(1).chopped(1) + u'/' : line.section(u'=', 0, 0);
  const auto found = valuesOf(written);
  for (const auto& [key, text] : valuesOf(kWholeStore)) {
    if (key.startsWith(u"Trawlmark/") || (!header && key.endsWith(u'/' + damaged))) continue;
    const QString name = key.section(u'/', 1);
    const bool kept = std::any_of(found.begin(), found.end(), [&](const auto& value) {
      return value.second == text && (header && key.startsWith(damaged) ? value.first.endsWith(u'/' + name)
                                                                        : value.first == key);
    });
    EXPECT_TRUE(kept) << qPrintable(key) << " lost from\n" << written;
  }
  EXPECT_TRUE(settingsDamage(kApplication).isEmpty()) << "written back damaged:\n" << written;
  if (c.runsOn) {
    EXPECT_EQ(test::readFile(copy), bytes);
  } else {
    EXPECT_FALSE(fs::exists(copy));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mutations, StoreMutationTest,
    testing::Values(
        MutationCase{"QuoteLostInTheFirstSection", "recent=/home/user/a.txt", "recent=\"/home/user/a.txt", true},
        MutationCase{"QuoteLostBeforeTheOwnSection", "size=12", "size=\"12", true},
        MutationCase{"QuoteLostInTheOwnSection", "Drive=/", "Drive=\"/", true},
        MutationCase{"QuoteLostWithCarriageReturns", "recent=/home/user/a.txt", "recent=\"/a.txt\r", true},
        MutationCase{"QuoteClosedOnALaterLine", "theme=dark", "theme=\"dark\nnote=b\"", true},
        MutationCase{"QuoteInAKey", "colour=blue", "col\"our=blue", true},
        MutationCase{"QuoteInAHeader", "[OtherApp]", "[Other\"App]", true},
        MutationCase{"BackslashAtTheLinesEnd", "recent=/home/user/a.txt", "recent=/home/user/a.txt\\", true},
        MutationCase{"QuoteAndBackslash", "recent=/home/user/a.txt", "recent=\"/home/user/a.txt\\", true},
        MutationCase{"QuoteBeforeOnlyAnEmptyLine", "name=kept", "name=\"kept", false},
        MutationCase{"QuotedHeaderInsideAValue", "theme=dark", "theme=\"[Trawlmark]\"", false},
        MutationCase{"HeaderInsideAValue", "theme=dark", "theme=[Trawlmark]", false},
        MutationCase{"QuoteInAComment", "theme=dark", "theme=dark\n; a \"note", false},
        MutationCase{"HeaderWithoutItsBracket", "[OtherApp]", "[OtherApp", false},
        MutationCase{"StrayClosingBracket", "theme=dark", "theme=dark\n]", false},
        MutationCase{"DoubledBrackets", "[Last]", "[[Last]]", false}),
    [](const testing::TestParamInfo<MutationCase>& info) { return std::string(info.param.name); });

// Reading and rewriting a store of 100 MB takes the closing window 5 s to
// half a minute; a store that large is one that cannot be read.
struct SizeCase {
  const char* name;
  std::int64_t size;
  bool readable;
  bool written;  // the values fit within the limit too
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class StoreSizeTest : public SettingsTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(StoreSizeTest, OverTheLimitIsNeitherReadNorReplaced) {
  const SizeCase& c = GetParam();
  home_.mkdir("Marlowfen");
  const std::string head = "[Trawlmark]\nDrive=/mnt\n[Other]\nblob=";
  home_.write("Marlowfen/Marlowfen.conf", head + std::string(static_cast<std::size_t>(c.size) - head.size() - 1, 'a') + '\n');
  const auto writtenAt = fs::last_write_time(confFile());

  QString problem;
  EXPECT_EQ(settingsReadable(kApplication, &problem), c.readable);
  EXPECT_EQ(read(kDriveKey, "C:"), c.readable ? "/mnt" : "C:");
  const auto start = std::chrono::steady_clock::now();
  QString error;
  const bool written = WriteSettings(kApplication, kSection, {{kKeepLogKey, "0"}, {kPathKey, "/new"}}, &error);
  std::printf("%s after %lld ms: %s\n", written ? "written" : "refused",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count()),
              qPrintable(error));
  EXPECT_EQ(written, c.written) << error.toStdString();
  if (c.written) {
    EXPECT_EQ(readFromDisk(kPathKey, ""), "/new");
    return;
  }
  EXPECT_EQ(fs::file_size(confFile()), static_cast<std::uintmax_t>(c.size));
  EXPECT_EQ(fs::last_write_time(confFile()), writtenAt);
  EXPECT_EQ(namesIn(home_.file("Marlowfen")), std::vector<std::string>{"Marlowfen.conf"});
  if (c.readable) {
    EXPECT_TRUE(error.endsWith("could not be written (File too large); it keeps its previous content"))
        << error.toStdString();
    return;
  }
  const QString tooLarge = q(confFile()) + " is too large (" + QString::number(c.size) + " bytes, more than 262144)";
  EXPECT_TRUE(problem.contains(tooLarge)) << problem.toStdString();
  EXPECT_TRUE(error.contains(tooLarge) && error.endsWith("; it was left as it was")) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoreSizeTest,
                         testing::Values(SizeCase{"RoomForTheValues", 255 * 1024, true, true},
                                         // Written, it could not be read again.
                                         SizeCase{"AtTheLimit", 256 * 1024, true, false},
                                         SizeCase{"OneByteOver", 256 * 1024 + 1, false, false},
                                         SizeCase{"HundredMegabytes", 100 * 1000 * 1000, false, false}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// The store's path is a link (or a chain of them) that leads into
// dotfiles/. A link is the user's own arrangement: it stays, and the file it
// leads to is replaced, created when missing.
struct LinkCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> links;  // name, target; in the order made
  const char* target;    // what the chain leads to, made beforehand when `content` is set
  const char* content;   // nullptr: the target does not exist
  const char* reason;    // nullptr: written; else the write fails with this reason
  bool readable = true;  // before the write: a missing target is no problem
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkedStoreTest : public SettingsTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedStoreTest, IsWrittenWhereTheLinkLeadsAndStaysALink) {
  const LinkCase& c = GetParam();
  home_.mkdir("Marlowfen");
  home_.mkdir("dotfiles");
  const std::string target = home_.file(c.target);
  if (c.content) {
    home_.write(c.target, c.content);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
  std::vector<std::string> linksBefore;
  for (const auto& [name, to] : c.links) {
    std::string text = to;
    if (const std::size_t at = text.find("@HOME@"); at != std::string::npos) text.replace(at, 6, home_.path());
    home_.symlink(text, name);
    linksBefore.push_back(test::describeNode(home_.file(name)));
  }

  EXPECT_EQ(settingsReadable(kApplication), c.readable);
  EXPECT_EQ(read(kDriveKey, "C:"), c.content ? "/mnt" : "C:");
  QString error;
  const bool written = writeOne(kPathKey, "/mnt/docs", &error);
  std::printf("%s\n", written ? "written" : qPrintable(error));
  for (std::size_t i = 0; i < c.links.size(); ++i)
    EXPECT_EQ(test::describeNode(home_.file(c.links[i].first)), linksBefore[i]);
  for (const std::string& name : namesIn(home_.file("dotfiles")))
    EXPECT_EQ(name.find(".new-"), std::string::npos) << "a draft was left beside the target: " << name;
  if (c.reason) {
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(c.reason) && error.contains(q(confFile()))) << error.toStdString();
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(target)), c.content != nullptr);
    return;
  }
  ASSERT_TRUE(written) << error.toStdString();
  EXPECT_TRUE(settingsReadable(kApplication));
  EXPECT_EQ(readFromDisk(kPathKey, ""), "/mnt/docs");
  if (c.content) {
    EXPECT_EQ(test::readFile(target), "[Trawlmark]\nDrive=/mnt\nPath=/mnt/docs\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  } else {
    EXPECT_EQ(test::readFile(target), "[Trawlmark]\nPath=/mnt/docs\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  }
}

const char* const kOld = "[Trawlmark]\nDrive=/mnt\n";
INSTANTIATE_TEST_SUITE_P(
    Links, LinkedStoreTest,
    testing::Values(
        LinkCase{"RelativeLink", {{"Marlowfen/Marlowfen.conf", "../dotfiles/trawl.ini"}}, "dotfiles/trawl.ini", kOld, nullptr},
        LinkCase{"AbsoluteLink", {{"Marlowfen/Marlowfen.conf", "@HOME@/dotfiles/trawl.ini"}}, "dotfiles/trawl.ini", kOld,
                 nullptr},
        LinkCase{"ChainOfLinks",
                 {{"dotfiles/current", "trawl.ini"}, {"Marlowfen/Marlowfen.conf", "../dotfiles/current"}},
                 "dotfiles/trawl.ini", kOld, nullptr},
        // Replaces nothing: created through the link, as the user laid it out.
        LinkCase{"DanglingLink", {{"Marlowfen/Marlowfen.conf", "../dotfiles/trawl.ini"}}, "dotfiles/trawl.ini", nullptr,
                 nullptr},
        LinkCase{"DanglingLinkIntoAMissingFolder", {{"Marlowfen/Marlowfen.conf", "../dotfiles/gone/trawl.ini"}},
                 "dotfiles/gone/trawl.ini", nullptr, "No such file or directory"},
        LinkCase{"LinkLoop",
                 {{"dotfiles/a", "b"}, {"dotfiles/b", "a"}, {"Marlowfen/Marlowfen.conf", "../dotfiles/a"}},
                 "dotfiles/a", nullptr, "Too many levels of symbolic links", false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

struct KeepLogCase {
  const char* name;
  const char* stored;
  bool ticked;
};
void PrintTo(const KeepLogCase& c, std::ostream* os) { *os << c.name; }

class KeepLogStateTest : public testing::TestWithParam<KeepLogCase> {};

TEST_P(KeepLogStateTest, OnlyZeroClears) { EXPECT_EQ(keepLogState(GetParam().stored), GetParam().ticked); }

INSTANTIATE_TEST_SUITE_P(
    Texts, KeepLogStateTest,
    testing::Values(KeepLogCase{"Zero", "0", false}, KeepLogCase{"One", "1", true}, KeepLogCase{"PaddedZero", " 0 ", true},
                    KeepLogCase{"DoubleZero", "00", true}, KeepLogCase{"Word", "banana", true}, KeepLogCase{"Two", "2", true},
                    KeepLogCase{"MinusOne", "-1", true}, KeepLogCase{"Empty", "", true}, KeepLogCase{"HexZero", "0x0", true}),
    [](const testing::TestParamInfo<KeepLogCase>& info) { return std::string(info.param.name); });

struct LockAgeCase {
  const char* name;
  bool old;  // the lock file's time is an hour ago
};
void PrintTo(const LockAgeCase& c, std::ostream* os) { *os << c.name; }

class LiveLockTest : public SettingsTest, public testing::WithParamInterface<LockAgeCase> {};

TEST_P(LiveLockTest, GivesUpAndLeavesTheStoreAsItWas) {
  const bool oldLock = GetParam().old;
  ASSERT_NO_FATAL_FAILURE(writeInitialStore());
  const std::string before = test::readFile(confFile());

  const QString lockPath = q(lockFile());
  std::optional<QLockFile> lock;  // the child's copy
  test::HeldByChild holder(
      [&] {
        lock.emplace(lockPath);
        return lock->lock();
      },
      [&] { lock.reset(); });
  // A live owner is respected whatever the age of its lock file.
  if (oldLock) fs::last_write_time(lockFile(), fs::file_time_type::clock::now() - std::chrono::hours(1));

  const auto start = std::chrono::steady_clock::now();
  QString error;
  EXPECT_FALSE(WriteSettings(kApplication, kSection, {{kKeepLogKey, "0"}, {kDriveKey, "/x"}, {kPathKey, "/x/y"}},
                             &error));
  std::printf("gave up after %lld ms: %s\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count()),
              qPrintable(error));
  EXPECT_TRUE(error.contains("locked by another program")) << error.toStdString();
  EXPECT_TRUE(error.contains(q(confFile()))) << error.toStdString();
  EXPECT_EQ(test::readFile(confFile()), before);
  EXPECT_TRUE(fs::exists(lockFile())) << "the live owner's lock was removed";

  EXPECT_EQ(holder.release(), 0);
  ASSERT_TRUE(writeOne(kKeepLogKey, "0", &error)) << error.toStdString();
  EXPECT_EQ(readFromDisk(kKeepLogKey, 1), "0");
}

INSTANTIATE_TEST_SUITE_P(Ages, LiveLockTest,
                         testing::Values(LockAgeCase{"FreshLockFile", false}, LockAgeCase{"OldLockFile", true}),
                         [](const testing::TestParamInfo<LockAgeCase>& info) { return std::string(info.param.name); });
TEST_F(SettingsTest, LockOfADeadProcessIsTakenOver) {
  ASSERT_NO_FATAL_FAILURE(writeInitialStore());
  const QString lockPath = q(lockFile());
  // The child ends without unlocking, as a crashed program would.
  ASSERT_EQ(test::runInChild([&] { return (new QLockFile(lockPath))->lock() ? 0 : 1; }), 0);
  ASSERT_TRUE(fs::exists(lockFile()));

  QString error;
  ASSERT_TRUE(writeOne(kPathKey, "/after/crash", &error)) << error.toStdString();
  EXPECT_EQ(readFromDisk(kPathKey, ""), "/after/crash");
  EXPECT_FALSE(fs::exists(lockFile()));
}

TEST_F(SettingsTest, OldLockFileWithGarbageIsTakenOver) {
  ASSERT_NO_FATAL_FAILURE(writeInitialStore());
  home_.write("Marlowfen/Marlowfen.conf.lock", std::string("banana\n\x01\xff", 9));
  fs::last_write_time(lockFile(), fs::file_time_type::clock::now() - std::chrono::minutes(1));

  QString error;
  ASSERT_TRUE(writeOne(kPathKey, "/after/garbage", &error)) << error.toStdString();
  EXPECT_EQ(readFromDisk(kPathKey, ""), "/after/garbage");
  EXPECT_FALSE(fs::exists(lockFile()));
}

struct UnwritableCase {
  const char* name;
  const char* content;  // of the store before the write; nullptr: written by WriteSettings
  fs::perms folder;
  fs::perms file;
  const char* reason;
};
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class UnwritableTest : public SettingsTest, public testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTest, FailsWithAReasonAndKeepsTheStore) {
  const UnwritableCase& c = GetParam();
  if (c.content) {
    home_.mkdir("Marlowfen");
    home_.write("Marlowfen/Marlowfen.conf", c.content);
  } else {
    ASSERT_NO_FATAL_FAILURE(writeInitialStore());
  }
  const std::string before = test::readFile(confFile());
  using fs::perms;
  fs::permissions(home_.path(), perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                    perms::others_exec);
  fs::permissions(home_.file("Marlowfen"), c.folder);
  fs::permissions(confFile(), c.file);

  const int result = test::runUnprivileged([&] {
    QString error;
    if (WriteSettings(kApplication, kSection, {{kKeepLogKey, "0"}, {kPathKey, "/new"}}, &error)) return 1;
    std::fprintf(stderr, "refused: %s\n", qPrintable(error));
    return error.contains(c.reason) && error.contains("Marlowfen") ? 0 : 2;
  });
  if (result == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result, 0) << "1: reported success; 2: the reason is missing or wrong";
  // Readable again for the check: an ordinary user cannot read a write-only file either.
  fs::permissions(confFile(), fs::perms::owner_read, fs::perm_options::add);
  EXPECT_EQ(test::readFile(confFile()), before);
}

constexpr auto kAll = fs::perms::all;
constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr auto kReadOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr auto kWriteOnlyFile = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableTest,
    testing::Values(UnwritableCase{"ReadOnlyFolder", nullptr, kReadOnly, kReadOnlyFile,
                                   "no permission to write in the settings folder"},
                    UnwritableCase{"ReadOnlyFile", nullptr, kAll, kReadOnlyFile, "is read-only"},
                    // Unreadable lines in the old store do not turn a refused write into success.
                    UnwritableCase{"DamagedReadOnlyFile", "[Trawlmark\nDrive=/mnt\n", kAll, kReadOnlyFile,
                                   "is read-only"},
                    // Replacing it would lose the values that could not be read.
                    UnwritableCase{"WriteOnlyFile", nullptr, kAll, kWriteOnlyFile, "cannot be read (Permission denied)"}),
    [](const testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, FullDiskKeepsTheStoreWhole) {
  ASSERT_NO_FATAL_FAILURE(writeInitialStore());
  const std::string before = test::readFile(confFile());
  // A file size limit fails the write part-way, as a full disk does. QSettings
  // alone renames the truncated file into place here and reports success.
  const int result = test::runInChild([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    QString error;
    if (writeOne(kPathKey, QString(20000, u'x'), &error)) return 1;
    std::fprintf(stderr, "refused: %s\n", qPrintable(error));
    return error.contains("could not be written (File too large)") ? 0 : 2;
  });
  EXPECT_EQ(result, 0) << "1: reported success; 2: the reason is missing or wrong";
  EXPECT_EQ(test::readFile(confFile()), before);
  EXPECT_EQ(namesIn(home_.file("Marlowfen")), std::vector<std::string>{"Marlowfen.conf"})
      << "a temporary or lock file was left behind";
}

// Not even the lock file can be written: QLockFile gives no reason, so the
// refusal finds one of its own.
TEST_F(SettingsTest, NoRoomForTheLockFileIsTheReasonGiven) {
  ASSERT_NO_FATAL_FAILURE(writeInitialStore());
  const std::string before = test::readFile(confFile());
  const int result = test::runInChild([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    QString error;
    if (writeOne(kPathKey, "/new", &error)) return 1;
    std::fprintf(stderr, "refused: %s\n", qPrintable(error));
    return error.contains("cannot lock the settings file") && error.contains("(File too large)") ? 0 : 2;
  });
  EXPECT_EQ(result, 0) << "1: reported success; 2: the reason is missing or wrong";
  EXPECT_EQ(test::readFile(confFile()), before);
  EXPECT_EQ(namesIn(home_.file("Marlowfen")), std::vector<std::string>{"Marlowfen.conf"});
}

TEST_F(SettingsTest, RelativeOrEmptyConfigHomeIsIgnored) {
  test::TempDir work;
  const std::string before = fs::current_path().string();
  fs::current_path(work.path());
  const ScopedEnv home("HOME", home_.path().c_str());
  const std::string expected = home_.file(".config/Marlowfen/Marlowfen.conf");
  for (const char* value : {"relative/config", "config", "", "./"}) {
    const ScopedEnv config("XDG_CONFIG_HOME", value);
    EXPECT_EQ(settingsFileName(kApplication), q(expected)) << '"' << value << '"';
  }
  const ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
  QString error;
  EXPECT_TRUE(writeOne(kPathKey, "/srv", &error)) << error.toStdString();
  EXPECT_EQ(read(kPathKey, ""), "/srv");
  EXPECT_TRUE(fs::is_regular_file(expected));
  EXPECT_TRUE(fs::is_empty(work.path())) << "the store was put under the current folder";
  fs::current_path(before);
}

// What stands where the store should be, made in the store's folder: a
// node, or a link to one beside it.
struct ForeignCase {
  const char* name;
  test::NodeKind kind;
  const char* node;  // nullptr: the node is at the store's path; else its name beside the store, linked to
  bool absoluteLink = false;
};
void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class ForeignStoreTest : public SettingsTest, public testing::WithParamInterface<ForeignCase> {};

// Replacing such a store through QSaveFile would put a regular file in place
// of the device (or FIFO), and reading a FIFO blocks without end.
TEST_P(ForeignStoreTest, IsNeitherReadNorReplaced) {
  const ForeignCase& c = GetParam();
  const std::string folder = home_.mkdir("Marlowfen");
  if (test::isDevice(c.kind) && !test::canMakeDevices(folder))
    GTEST_SKIP() << "making a device node needs root with CAP_MKNOD";
  const std::string node = c.node ? home_.file(std::string("Marlowfen/") + c.node) : confFile();
  test::makeNode(node, c.kind);
  if (c.node) home_.symlink(c.absoluteLink ? node : c.node, "Marlowfen/Marlowfen.conf");
  const std::string storeBefore = test::describeNode(confFile());
  const std::string nodeBefore = test::describeNode(node);

  QString problem;
  EXPECT_FALSE(settingsReadable(kApplication, &problem));
  EXPECT_EQ(read(kDriveKey, "C:"), "C:");
  QString error;
  EXPECT_FALSE(WriteSettings(kApplication, kSection, {{kKeepLogKey, "0"}, {kPathKey, "/new"}}, &error));
  for (const QString& text : {problem, error}) {
    EXPECT_TRUE(text.contains(q(confFile()))) << text.toStdString();
    if (c.node) {
      EXPECT_TRUE(text.contains("is a link to " + q(node))) << text.toStdString();
    }
    EXPECT_TRUE(text.contains(QString::fromLatin1(test::nameOf(c.kind)) + ", not a regular file")) << text.toStdString();
  }
  EXPECT_TRUE(error.endsWith("; it was left as it was")) << error.toStdString();
  std::printf("%s\n", qPrintable(error));
  EXPECT_EQ(test::describeNode(confFile()), storeBefore);
  EXPECT_EQ(test::describeNode(node), nodeBefore);
  std::vector<std::string> names{"Marlowfen.conf"};
  if (c.node) names.insert(names.begin(), c.node);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(namesIn(folder), names) << "a draft or lock was left behind";
}

using test::NodeKind;
INSTANTIATE_TEST_SUITE_P(
    Kinds, ForeignStoreTest,
    testing::Values(ForeignCase{"Folder", NodeKind::Folder, nullptr},
                    ForeignCase{"Fifo", NodeKind::Fifo, nullptr},
                    ForeignCase{"Socket", NodeKind::Socket, nullptr},
                    ForeignCase{"NullDevice", NodeKind::NullDevice, nullptr},
                    ForeignCase{"LinkToFolder", NodeKind::Folder, "elsewhere"},
                    ForeignCase{"LinkToFifo", NodeKind::Fifo, "pipe"},
                    ForeignCase{"LinkToSocket", NodeKind::Socket, "socket"},
                    // Absolute, as a link to the system's /dev/null would be.
                    ForeignCase{"AbsoluteLinkToNullDevice", NodeKind::NullDevice, "null", true},
                    // Reading it never ends.
                    ForeignCase{"LinkToZeroDevice", NodeKind::ZeroDevice, "zero"}),
    [](const testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

// Every step of a write needs a file descriptor or two; at each limit the
// write either succeeds or says so, with the reason it met (not a guess at
// a full disk), and the store stays whole.
TEST_F(SettingsTest, TooManyOpenFilesIsTheReasonGiven) {
  ASSERT_NO_FATAL_FAILURE(writeInitialStore());
  const std::string before = test::readFile(confFile());
  for (int spare = -2; spare <= 8; ++spare) {
    SCOPED_TRACE("descriptors to spare: " + std::to_string(spare));
    const int result = test::runInChild([&] {
      int open = 0;
      for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++open;
      const rlimit limit{static_cast<rlim_t>(open - 1 + spare), static_cast<rlim_t>(open - 1 + spare)};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 3;
      QString error;
      if (WriteSettings(kApplication, kSection, {{kKeepLogKey, "0"}, {kPathKey, "/new"}}, &error)) return 0;
      std::fprintf(stderr, "refused: %s\n", qPrintable(error));
      return error.contains("(Too many open files)") ? 1 : 2;
    });
    EXPECT_TRUE(result == 0 || result == 1) << "2: the reason is missing or wrong";
    if (spare <= 0) {
      EXPECT_EQ(result, 1);
    }
    const std::string after = test::readFile(confFile());
    if (result == 0) {
      EXPECT_EQ(readFromDisk(kPathKey, ""), "/new");
      home_.write("Marlowfen/Marlowfen.conf", before);
    } else {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(namesIn(home_.file("Marlowfen")), std::vector<std::string>{"Marlowfen.conf"});
  }
}

// A draft folder as a writer makes it; the child holds its flock until
// released, or ends at once like a killed writer.
class DraftOfAChild {
 public:
  DraftOfAChild(const std::string& folder, bool live) {
    const auto make = [folder] {
      std::string name = folder + "/Marlowfen.conf.new-" + std::to_string(::getpid()) + "-AbC123";
      if (::mkdir(name.c_str(), 0700) != 0) return -1;
      std::FILE* draft = std::fopen((name + "/draft.conf").c_str(), "w");
      if (!draft || std::fputs("[Trawlmark]\n", draft) < 0 || std::fclose(draft) != 0) return -1;
      const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY);
      return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : -1;
    };
    if (live)
      holder_.emplace([make] { return make() == 0; });
    else if (test::runInChild(make) != 0)
      throw std::runtime_error("the child could not make its draft");
  }
  int release() { return holder_ ? holder_->release() : 0; }

 private:
  std::optional<test::HeldByChild> holder_;
};

struct LockNodeCase {
  const char* name;
  test::NodeKind kind;
  bool linked;  // the lock file's name is a link to the node
};
void PrintTo(const LockNodeCase& c, std::ostream* os) { *os << c.name; }

class ForeignLockTest : public SettingsTest, public testing::WithParamInterface<LockNodeCase> {};

// QLockFile reads such a lock file to learn its owner, and waits forever.
TEST_P(ForeignLockTest, IsReportedWithoutAWait) {
  const LockNodeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(writeInitialStore());
  const std::string before = test::readFile(confFile());
  if (test::isDevice(c.kind) && !test::canMakeDevices(home_.path()))
    GTEST_SKIP() << "making a device node needs root with CAP_MKNOD";
  const std::string node = c.linked ? home_.file("node") : lockFile();
  test::makeNode(node, c.kind);
  if (c.linked) home_.symlink(node, "Marlowfen/Marlowfen.conf.lock");
  const std::string nodeBefore = test::describeNode(node);

  QString error;
  EXPECT_FALSE(writeOne(kPathKey, "/new", &error));
  EXPECT_TRUE(error.contains("the settings lock file " + q(lockFile()) + " is " + test::nameOf(c.kind)))
      << error.toStdString();
  EXPECT_EQ(test::readFile(confFile()), before);
  EXPECT_EQ(test::describeNode(node), nodeBefore);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForeignLockTest,
                         testing::Values(LockNodeCase{"Fifo", test::NodeKind::Fifo, false},
                                         LockNodeCase{"Folder", test::NodeKind::Folder, false},
                                         LockNodeCase{"LinkToZeroDevice", test::NodeKind::ZeroDevice, true}),
                         [](const testing::TestParamInfo<LockNodeCase>& info) { return std::string(info.param.name); });

// The store links into dotfiles/; its drafts are made, and cleaned up,
// beside the file that the link leads to.
TEST_F(SettingsTest, DraftsBesideALinksTargetAreRemovedToo) {
  home_.mkdir("Marlowfen");
  home_.mkdir("dotfiles");
  home_.write("dotfiles/trawl.ini", "[Trawlmark]\nDrive=/mnt\n");
  home_.symlink("../dotfiles/trawl.ini", "Marlowfen/Marlowfen.conf");
  home_.mkdir("dotfiles/trawl.ini.new-Xy9zQ1");
  home_.write("dotfiles/trawl.ini.new-Xy9zQ1/draft.conf", "[Trawlmark]\n");
  QString error;
  ASSERT_TRUE(writeOne(kPathKey, "/after", &error)) << error.toStdString();
  EXPECT_EQ(namesIn(home_.file("dotfiles")), std::vector<std::string>{"trawl.ini"});
}

TEST_F(SettingsTest, DraftsOfKilledWritersAreRemovedAndLiveOnesKept) {
  ASSERT_NO_FATAL_FAILURE(writeInitialStore());
  const std::string folder = home_.file("Marlowfen");
  // As the earlier version left them: no pid, no lock.
  home_.mkdir("Marlowfen/Marlowfen.conf.new-Xy9zQ1");
  home_.write("Marlowfen/Marlowfen.conf.new-Xy9zQ1/draft.conf", "[Trawlmark]\n");
  DraftOfAChild killed(folder, false);
  DraftOfAChild live(folder, true);
  // Not drafts: kept whatever their names.
  home_.mkdir("Marlowfen/Marlowfen.conf.new-notes");
  home_.write("Marlowfen/Marlowfen.conf.new-Fi1eQ1", "mine");
  home_.mkdir("elsewhere");
  home_.write("elsewhere/keep.txt", "x");
  home_.symlink("../elsewhere", "Marlowfen/Marlowfen.conf.new-L1nkQ1");
  const auto drafts = [&] {
    std::vector<std::string> names = namesIn(folder);
    names.erase(std::remove(names.begin(), names.end(), "Marlowfen.conf"), names.end());
    for (std::string& name : names)  // the pids vary
      if (const std::size_t dash = name.rfind('-'); name.find('-') != dash) name.erase(name.find('-') + 1, dash - name.find('-'));
    return names;
  };
  ASSERT_EQ(drafts().size(), 6u);

  QString error;
  ASSERT_TRUE(writeOne(kPathKey, "/after", &error)) << error.toStdString();
  const std::vector<std::string> notDrafts{"Marlowfen.conf.new-Fi1eQ1", "Marlowfen.conf.new-L1nkQ1",
                                           "Marlowfen.conf.new-notes"};
  std::vector<std::string> expected = notDrafts;
  expected.insert(expected.begin(), "Marlowfen.conf.new-AbC123");  // the live writer's
  EXPECT_EQ(drafts(), expected);
  EXPECT_TRUE(fs::exists(home_.file("elsewhere/keep.txt")));

  EXPECT_EQ(live.release(), 0);
  ASSERT_TRUE(writeOne(kPathKey, "/later", &error)) << error.toStdString();
  EXPECT_EQ(drafts(), notDrafts);
  EXPECT_EQ(readFromDisk(kPathKey, ""), "/later");
}

}  // namespace
}  // namespace trawl
