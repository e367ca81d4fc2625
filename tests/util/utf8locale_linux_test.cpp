/*
 * Checks that chooseUtf8CharacterType makes the environment load with UTF-8 characters while the
 * message language stays as it was. Each table row sets the locale variables, makes the choice,
 * and then loads the locale from the environment as a program does at start-up. The process must
 * be in the "C" locale when a row begins, so every row goes back to it.
 */
#include "util/utf8locale.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <optional>
#include <string>

#include "support/scopedenv.h"

namespace trawl {
namespace {

using test::ScopedEnv;

// One row: the variables before the choice, with nullptr for one that is not set, and the results
// expected after it.
struct Environment {
  const char* name;
  const char* lang;
  const char* all;
  const char* ctype;
  const char* messages;
  const char* chosen;         // LC_CTYPE made; "" when the environment is left alone
  const char* messagesAfter;  // what LC_MESSAGES then loads as
};

class Utf8CharacterType : public testing::TestWithParam<Environment> {};

// After the choice, what Qt does at start-up (setlocale(LC_ALL, "")) works and
// gives UTF-8 characters, and the other categories are what they were.
TEST_P(Utf8CharacterType, QtFindsAUtf8CharacterTypeAndTheOtherCategoriesStay) {
  const Environment& e = GetParam();
  // The remaining categories are cleared as well, so the settings of whoever runs the tests cannot
  // decide a row.
  const ScopedEnv lang("LANG", e.lang), all("LC_ALL", e.all), ctype("LC_CTYPE", e.ctype),
      messages("LC_MESSAGES", e.messages), numeric("LC_NUMERIC", nullptr), time("LC_TIME", nullptr),
      collate("LC_COLLATE", nullptr), monetary("LC_MONETARY", nullptr), paper("LC_PAPER", nullptr),
      name("LC_NAME", nullptr), address("LC_ADDRESS", nullptr), telephone("LC_TELEPHONE", nullptr),
      measurement("LC_MEASUREMENT", nullptr), identification("LC_IDENTIFICATION", nullptr);

  EXPECT_EQ(chooseUtf8CharacterType(), e.chosen);
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << "the process's own locale is left as it starts";
  if (!*e.chosen) {
    EXPECT_EQ(std::getenv("LC_CTYPE") ? std::string(std::getenv("LC_CTYPE")) : "", e.ctype ? e.ctype : "");
    EXPECT_EQ(std::getenv("LC_ALL") ? std::string(std::getenv("LC_ALL")) : "", e.all ? e.all : "");
  }
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "a category names a locale that is not installed";
  const std::string codeset = nl_langinfo(CODESET);
  // Copied into a string at once, because a later setlocale may overwrite the text it returned.
  const std::string messagesNow = std::setlocale(LC_MESSAGES, nullptr);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(codeset, "UTF-8");
  // With LC_ALL=C over LANG=C.UTF-8 the messages were C and must stay so. LC_ALL outranks
  // LC_CTYPE, but merely dropping it would let LANG turn the messages to C.UTF-8.
  EXPECT_EQ(messagesNow, e.messagesAfter);
}

// C.UTF-8 is built into the C library, so every row holds on any machine.
INSTANTIATE_TEST_SUITE_P(
    Environments, Utf8CharacterType,
    testing::Values(
        Environment{"Unset", nullptr, nullptr, nullptr, nullptr, "C.UTF-8", "C"},
        Environment{"LangC", "C", nullptr, nullptr, nullptr, "C.UTF-8", "C"},
        Environment{"LangPosix", "POSIX", nullptr, nullptr, nullptr, "C.UTF-8", "C"},
        Environment{"LcAllCOverUtf8Lang", "C.UTF-8", "C", nullptr, nullptr, "C.UTF-8", "C"},
        Environment{"LcCtypeCWithUtf8Messages", nullptr, nullptr, "C", "C.UTF-8", "C.UTF-8", "C.UTF-8"},
        Environment{"NotInstalled", "xx_YY.UTF-8", nullptr, nullptr, nullptr, "C.UTF-8", "C"},
        Environment{"MessagesNotInstalled", "C.UTF-8", nullptr, nullptr, "xx_YY.UTF-8", "C.UTF-8", "C"},
        Environment{"AlreadyUtf8", "C.UTF-8", nullptr, nullptr, nullptr, "", "C.UTF-8"},
        Environment{"AlreadyUtf8ByLcAll", "C", "C.UTF-8", nullptr, nullptr, "", "C.UTF-8"}),
    [](const testing::TestParamInfo<Environment>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trawl
