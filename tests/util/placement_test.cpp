/*
 * Checks the arithmetic that places a window on a screen. Both positions are half of the screen
 * size minus the window size; centered gives whole numbers with ties going to the even one, while
 * topCenterLeft keeps the half. The rounding is tested first by itself, then through centered,
 * where negative differences and sizes beyond 16 bits are added.
 */
#include "util/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace trawl::placement {
namespace {

// A double and the whole number it must round to; the name labels the test.
struct RoundCase {
  const char* name;
  double value;
  std::int64_t expected;
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class RoundHalfEvenTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, GoesToNearestAndTiesToEven) {
  EXPECT_EQ(roundHalfEven(GetParam().value), GetParam().expected);
}

// The ends of the result's range. Values beyond them stop here, since converting such a double to
// an integer is undefined in C++.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Values, RoundHalfEvenTest,
    testing::Values(RoundCase{"TieUpToEven", 5.5, 6}, RoundCase{"TieDownToEven", 4.5, 4},
                    RoundCase{"TieSixAndAHalf", 6.5, 6}, RoundCase{"NegativeTieToZero", -0.5, 0},
                    RoundCase{"NegativeTieDown", -1.5, -2}, RoundCase{"NegativeTieUp", -2.5, -2},
                    RoundCase{"BelowHalf", 2.4, 2}, RoundCase{"AboveHalf", 2.6, 3},
                    RoundCase{"NegativeAboveHalf", -2.6, -3}, RoundCase{"Whole", -7.0, -7},
                    // floor(x + 0.5) gets these two wrong.
                    RoundCase{"JustBelowHalf", 0.49999999999999994, 0},
                    RoundCase{"OddBeyondFractions", 4503599627370497.0, 4503599627370497},
                    RoundCase{"LargeTie", 1125899906842624.5, 1125899906842624},
                    RoundCase{"TooLarge", 1e300, kMax}, RoundCase{"TooSmall", -1e300, kMin},
                    RoundCase{"Infinite", std::numeric_limits<double>::infinity(), kMax},
                    RoundCase{"NotANumber", std::nan(""), 0}),
    [](const testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

// Window width and height, then screen width and height, then the expected corner.
struct CenterCase {
  const char* name;
  float w, h, sw, sh;
  std::int64_t left, top;
};
void PrintTo(const CenterCase& c, std::ostream* os) { *os << c.name; }

class CenteredTest : public testing::TestWithParam<CenterCase> {};

TEST_P(CenteredTest, Position) {
  const CenterCase& c = GetParam();
  const Position p = centered(c.w, c.h, c.sw, c.sh);
  EXPECT_EQ(p.left, c.left);
  EXPECT_EQ(p.top, c.top);
}

// Sizes in twips; each row names the screen-minus-window differences.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CenteredTest,
    testing::Values(CenterCase{"Diff11And13", 4800, 3600, 4811, 3613, 6, 6},
                    CenterCase{"Diff9And15", 4800, 3600, 4809, 3615, 4, 8},
                    CenterCase{"Diff10AndNone", 4800, 3600, 4810, 3600, 5, 0},
                    CenterCase{"WindowWiderBy640", 10240, 7840, 9600, 7200, -320, -320},
                    CenterCase{"NegativeTies", 5000, 5000, 4359, 4357, -320, -322},
                    CenterCase{"FractionalSizes", 1000.25f, 1000.5f, 1011.75f, 1000.0f, 6, 0},
                    CenterCase{"Edge16Bits", 6000, 6000, 71534, 71535, 32767, 32768},
                    CenterCase{"ScreenBeyond16Bits", 6000, 4000, 200000, 150000, 97000, 73000},
                    CenterCase{"WindowBeyond16Bits", 100000, 90000, 9600, 7200, -45200, -41400}),
    [](const testing::TestParamInfo<CenterCase>& info) { return std::string(info.param.name); });

// Here the expected position is a float, as the result is not rounded.
struct TopCenterCase {
  const char* name;
  float w, sw, left;
};
void PrintTo(const TopCenterCase& c, std::ostream* os) { *os << c.name; }

class TopCenterLeftTest : public testing::TestWithParam<TopCenterCase> {};

TEST_P(TopCenterLeftTest, KeepsHalfTwips) {
  // Exact comparison works because halves of this size fit a float: (200000 - 6001) / 2 = 96999.5
  // needs far fewer than its 24 bits.
  EXPECT_EQ(topCenterLeft(GetParam().w, GetParam().sw), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TopCenterLeftTest,
    testing::Values(TopCenterCase{"ScreenWiderBy11", 4800, 4811, 5.5f},
                    TopCenterCase{"BothOdd", 4801, 19201, 7200.0f},
                    TopCenterCase{"Equal", 9600, 9600, 0.0f},
                    TopCenterCase{"WindowWiderBy1", 9601, 9600, -0.5f},
                    TopCenterCase{"WindowWiderBy640", 10240, 9600, -320.0f},
                    TopCenterCase{"ScreenBeyond16Bits", 6001, 200000, 96999.5f}),
    [](const testing::TestParamInfo<TopCenterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trawl::placement
