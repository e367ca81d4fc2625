// The report's time of day: the locale's own long format, less its time-zone
// field and what belongs to that field alone. QLocale carries its own CLDR
// data, so no locale needs to be installed.

#include <gtest/gtest.h>

#include <QLocale>
#include <QTime>
#include <ostream>
#include <string>

#include "search/report.h"

namespace trawl {
namespace {

struct LocaleCase {
  const char* name;
  const char* locale;
  QTime time;
  const char* shown;
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

// Which space parts two fields is the CLDR release's choice (a narrow no-break
// one before the day period since CLDR 42, Qt 6.8's): the rows are about
// which fields and separators stay, so any space of a locale reads as ' '.
std::string withPlainSpaces(std::string text) {
  for (const std::string space : {"\u00a0", "\u202f"})
    for (auto at = text.find(space); at != std::string::npos; at = text.find(space, at + 1))
      text.replace(at, space.size(), " ");
  return text;
}

class TimeOfDayTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(TimeOfDayTest, KeepsTheLocalesFormatLessItsZone) {
  const LocaleCase& c = GetParam();
  EXPECT_EQ(withPlainSpaces(timeOfDayText(QLocale(QString::fromLatin1(c.locale)), c.time)), c.shown)
      << "format " << QLocale(QString::fromLatin1(c.locale)).timeFormat(QLocale::LongFormat).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TimeOfDayTest,
    testing::Values(
        // The zone in brackets, and CLDR's day period before the hour.
        LocaleCase{"ChineseTaiwanDayPeriodAndBracketedZone", "zh_TW", QTime(0, 38, 59), "\u4e0a\u534812:38:59"},
        LocaleCase{"CantoneseBracketedZone", "yue_HK", QTime(13, 5, 0), "\u4e0b\u53481:05:00"},
        LocaleCase{"PersianZoneInParentheses", "fa_IR", QTime(0, 39, 0), "\u06f0:\u06f3\u06f9:\u06f0\u06f0"},
        LocaleCase{"CatalanZoneInParentheses", "ca_ES", QTime(0, 39, 2), "0:39:02"},
        LocaleCase{"BasqueZoneInParentheses", "eu_ES", QTime(0, 39, 2), "00:39:02"},
        LocaleCase{"LowGermanQuotedWordAndZoneInParentheses", "nds_DE", QTime(0, 39, 2), "klock 0.39:02"},
        LocaleCase{"BelarusianZoneAfterAComma", "be_BY", QTime(0, 39, 3), "00:39:03"},
        LocaleCase{"AlbanianDayPeriodThenZoneAfterAComma", "sq_AL", QTime(0, 39, 4), "12:39:04 e paradites"},
        LocaleCase{"BritishEnglishZoneAfterASpace", "en_GB", QTime(15, 4, 5), "15:04:05"},
        LocaleCase{"ChineseZoneFirst", "zh_CN", QTime(15, 4, 5), "15:04:05"},
        LocaleCase{"FrenchCanadaQuotedUnits", "fr_CA", QTime(15, 4, 5), "15 h 04 min 05 s"},
        LocaleCase{"BulgarianQuotedAbbreviation", "bg_BG", QTime(15, 4, 5), "15:04:05 \u0447."}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

// Formats as written, for what each step takes out and what it keeps.
TEST(TimeFormatTest, TakesOutTheZoneFieldAndWhatBelongsToItAlone) {
  const struct {
    const char* format;
    const char* kept;
  } rows[] = {
      {"HH:mm:ss t", "HH:mm:ss"},         {"HH:mm:ss (t)", "HH:mm:ss"},
      {"HH:mm:ss [tttt]", "HH:mm:ss"},     {"HH:mm:ss, t", "HH:mm:ss"},
      {"t HH:mm:ss", "HH:mm:ss"},         {"(t) HH:mm:ss", "HH:mm:ss"},
      {"h:mm:ss\u202fAP t", "h:mm:ss\u202fAP"},
      {"HH:mm:ss (t UTC)", "HH:mm:ss ( UTC)"},  // brackets that hold more than the zone stay
      {"HH 'h' mm 't' ss t", "HH 'h' mm 't' ss"},  // a quoted t is text
      {"Bh:mm:ss", "APh:mm:ss"},           {"'B' HH:mm:ss", "'B' HH:mm:ss"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(timeFormatWithoutZone(QString::fromUtf8(row.format)).toStdString(), row.kept) << row.format;
}

}  // namespace
}  // namespace trawl
