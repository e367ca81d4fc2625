// The window layer's wiring: the stay-on-top hint on real widgets, and the
// two placements going by the outer size and the whole screen. The arithmetic
// itself is tested with the rest of util.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <ostream>
#include <string>

#include "ui/windowplacement.h"

namespace trawl {
namespace {

struct TwipsCase {
  const char* name;
  double twips;
  int pixels;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes when a case fails.
void PrintTo(const TwipsCase& row, std::ostream* out) { *out << row.name; }

class TwipsToPixelsTest : public testing::TestWithParam<TwipsCase> {};

TEST_P(TwipsToPixelsTest, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(twipsToPixels(GetParam().twips), GetParam().pixels);
}

// At 15 twips to the pixel, 1850 is 123.33 and gives 123, 22 is 1.47 and gives 1, 23 is 1.53 and
// gives 2. Exact halves go outward on both sides of zero: 7.5 is 0.5 and gives 1, -7.5 gives -1.
INSTANTIATE_TEST_SUITE_P(
    Values, TwipsToPixelsTest,
    testing::Values(TwipsCase{"Zero", 0, 0}, TwipsCase{"OnePixel", 15, 1}, TwipsCase{"ThirdDown", 1850, 123},
                    TwipsCase{"BelowHalf", 22, 1}, TwipsCase{"AboveHalf", 23, 2}, TwipsCase{"HalfUp", 7.5, 1},
                    TwipsCase{"HalfTwipStaysUnder", 5.5, 0}, TwipsCase{"NegativeHalfDown", -7.5, -1},
                    TwipsCase{"Negative", -320, -21}),
    [](const auto& info) { return std::string(info.param.name); });

// The full geometry, panels included. Its origin need not be 0,0, so the tests subtract it before
// they measure an offset.
QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }

// Twice the offset from centre: at most one pixel off either way.
int offCentre(int at, int size, int room) { return 2 * at - (room - size); }

// On a screen 1920 wide a frame of 301 would belong at 809.5. offCentre gives -1 for 809 and 1 for
// 810, so either rounding passes and two pixels off does not.
TEST(WindowPlacement, CenterFormCentresByTheOuterSizeOnTheWholeScreen) {
  QWidget window;
  window.resize(301, 201);
  CenterForm(window);
  EXPECT_LE(std::abs(offCentre(window.frameGeometry().x() - screen().x(), window.frameGeometry().width(), screen().width())), 1);
  EXPECT_LE(std::abs(offCentre(window.frameGeometry().y() - screen().y(), window.frameGeometry().height(), screen().height())), 1);
  EXPECT_EQ(window.size(), QSize(301, 201));
}

TEST(WindowPlacement, PlaceTopCenterPutsTheTopEdgeAtTheTop) {
  QWidget window;
  window.move(40, 300);
  window.resize(401, 152);
  PlaceTopCenter(window);
  EXPECT_EQ(window.frameGeometry().y(), screen().y());
  EXPECT_LE(std::abs(offCentre(window.frameGeometry().x() - screen().x(), window.frameGeometry().width(), screen().width())), 1);
  EXPECT_EQ(window.size(), QSize(401, 152));
}

// Qt hides a shown widget when its window flags are set anew, so the hint alone is not enough: the
// window must be visible again and must not have moved.
TEST(WindowPlacement, MakeTopmostKeepsAShownWindowShownWhereItIs) {
  QWidget window;
  window.setGeometry(30, 40, 200, 100);
  window.show();
  const QRect before = window.geometry();
  MakeTopmost(window);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), before);
}

TEST(WindowPlacement, MakeTopmostHintsAWindowNotYetShownAndLeavesAChildAlone) {
  QWidget window;
  window.winId();  // a native window made but not yet mapped
  QWidget child(&window);
  MakeTopmost(window);
  MakeTopmost(child);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(child.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(child.isWindow());
  window.show();
  // The widget's flags and those of its native window are separate; the hint has to reach the
  // native one too.
  EXPECT_TRUE(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

}  // namespace
}  // namespace trawl
