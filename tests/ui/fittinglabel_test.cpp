// The value labels in their small boxes: a number or a file name is drawn
// whole while it can be drawn legibly, cut with an ellipsis past that (a
// name in the middle), never cut silently, and its tooltip and accessible
// description always hold it whole.

#include <QAccessible>
#include <QFontMetrics>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>

#include "ui/fittinglabel.h"
#include "uitest.h"

namespace trawl::test {
namespace {

const QString kEllipsis = QStringLiteral("\u2026");

struct NumberCase {
  const char* name;
  const char* label;
  std::int64_t value;
  bool whole;  // must be drawn whole (else: cut, visibly)
};
void PrintTo(const NumberCase& row, std::ostream* out) { *out << row.name; }

// How each number reaches its label: the run's progress calls, and the file
// count as the folder handlers set it.
void show(MainWindow& form, const NumberCase& row) {
  const std::string label = row.label;
  if (label == MainWindow::ObjectName::positionLabel)
    form.setPosition(row.value);
  else if (label == MainWindow::ObjectName::lengthLabel)
    form.setLength(row.value);
  else
    control<FittingLabel>(form, row.label)->setText(QString::number(row.value));
}

class NumberLabelTest : public WindowTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(NumberLabelTest, IsDrawnWholeOrVisiblyCutAndDescribedWhole) {
  const NumberCase& row = GetParam();
  const auto form = open();
  const FittingLabel* label = control<FittingLabel>(*form, row.label);
  ASSERT_NE(label, nullptr);
  const QRect box = label->geometry();
  const QString whole = QString::number(row.value);

  show(*form, row);

  const QString drawn = label->text();
  // A plain QLabel draws "15728" of 15728640 in the bytes-read label's box and says nothing.
  EXPECT_LE(label->fontMetrics().horizontalAdvance(drawn), label->contentsRect().width()) << drawn.toStdString();
  if (row.whole) {
    EXPECT_EQ(drawn, whole);
    EXPECT_FALSE(label->isCut());
  } else {
    EXPECT_TRUE(label->isCut());
    ASSERT_TRUE(drawn.endsWith(kEllipsis)) << drawn.toStdString();
    EXPECT_TRUE(whole.startsWith(drawn.chopped(1))) << drawn.toStdString();
  }
  EXPECT_EQ(label->geometry(), box);
  EXPECT_EQ(label->toolTip(), whole);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<FittingLabel*>(label))->text(QAccessible::Description),
            whole);
}

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Rows, NumberLabelTest,
    testing::Values(NumberCase{"CountZero", MainWindow::ObjectName::fileCountLabel, 0, true},
                    NumberCase{"CountFiveDigits", MainWindow::ObjectName::fileCountLabel, 99'999, true},
                    NumberCase{"CountTenDigits", MainWindow::ObjectName::fileCountLabel, 9'999'999'999, false},
                    NumberCase{"CountLargest", MainWindow::ObjectName::fileCountLabel, kLargest, false},
                    NumberCase{"PositionZero", MainWindow::ObjectName::positionLabel, 0, true},
                    NumberCase{"PositionFiveDigits", MainWindow::ObjectName::positionLabel, 99'999, true},
                    NumberCase{"PositionTenDigits", MainWindow::ObjectName::positionLabel, 9'999'999'999, true},
                    NumberCase{"PositionLargest", MainWindow::ObjectName::positionLabel, kLargest, false},
                    NumberCase{"LengthZero", MainWindow::ObjectName::lengthLabel, 0, true},
                    NumberCase{"LengthFiveDigits", MainWindow::ObjectName::lengthLabel, 99'999, true},
                    NumberCase{"LengthTenDigits", MainWindow::ObjectName::lengthLabel, 9'999'999'999, true},
                    NumberCase{"LengthLargest", MainWindow::ObjectName::lengthLabel, kLargest, false}),
    [](const auto& info) { return std::string(info.param.name); });

using FittingLabelTest = WindowTest;

// A smaller number after a cut one is drawn whole again, at the full font.
TEST_F(FittingLabelTest, ANumberShrunkOrCutReturnsToTheFullFontWhenItFitsAgain) {
  const auto form = open();
  const FittingLabel* label = control<FittingLabel>(*form, MainWindow::ObjectName::lengthLabel);
  const QFont full = label->font();
  form->setLength(kLargest);
  ASSERT_TRUE(label->isCut());
  form->setLength(12);
  EXPECT_EQ(label->text(), "12");
  EXPECT_FALSE(label->isCut());
  EXPECT_EQ(label->font(), full);
}

struct NameCase {
  const char* name;
  const char* file;
};
void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

class FittingLabelNameTest : public WindowTest, public testing::WithParamInterface<NameCase> {};

// A long file name in the current-file label keeps its start and its end
// around "…" (the names of a 30 000-file folder differ at the end, which a
// cut at the end hides), drawn at a readable size: a number's rule would
// condense it to half width first. The tooltip and the accessible value
// hold it whole.
TEST_P(FittingLabelNameTest, ALongFileNameIsCutInTheMiddleAtAReadableSizeAndDescribedWhole) {
  const auto form = open();
  const FittingLabel* label = control<FittingLabel>(*form, MainWindow::ObjectName::currentFileLabel);
  const QString name = QString::fromUtf8(GetParam().file);
  form->setCurrentFile(GetParam().file);

  const QString drawn = label->text();
  EXPECT_TRUE(label->isCut());
  EXPECT_LE(label->fontMetrics().horizontalAdvance(drawn), label->contentsRect().width());
  const qsizetype cut = drawn.indexOf(kEllipsis);
  ASSERT_GT(cut, 0) << drawn.toStdString();
  ASSERT_LT(cut, drawn.size() - 1) << drawn.toStdString();
  EXPECT_TRUE(name.startsWith(drawn.left(cut))) << drawn.toStdString();
  EXPECT_TRUE(name.endsWith(drawn.mid(cut + 1))) << drawn.toStdString();
  EXPECT_GE(label->font().pointSizeF(), 7.5);
  EXPECT_GE(label->font().stretch() == QFont::AnyStretch ? 100 : label->font().stretch(), 80);
  EXPECT_EQ(label->toolTip(), name);
  EXPECT_EQ(label->accessibleDescription(), name);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<FittingLabel*>(label));
  EXPECT_EQ(face->text(QAccessible::Value), name);
  ASSERT_NE(face->textInterface(), nullptr);
  EXPECT_EQ(face->textInterface()->text(0, face->textInterface()->characterCount()), name);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FittingLabelNameTest,
    testing::Values(NameCase{"FarTooLong", "a file name far too long for the label beside Current File.txt"},
                    NameCase{"ThirtyThousandthReport", "report_29999_of_the_nightly_trawl_of_the_archive.txt"},
                    NameCase{"OneLongWord", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.txt"},
                    NameCase{"Accented", "résumé de la réunion du comité d'entreprise, version définitive.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A short name after a cut one is drawn whole again, at the full font.
TEST_F(FittingLabelTest, AShortFileNameAfterALongOneIsDrawnWholeAtTheFullFont) {
  const auto form = open();
  const FittingLabel* label = control<FittingLabel>(*form, MainWindow::ObjectName::currentFileLabel);
  const QFont full = label->font();
  form->setCurrentFile("report_29999_of_the_nightly_trawl_of_the_archive.txt");
  ASSERT_TRUE(label->isCut());
  form->setCurrentFile("a.txt");
  EXPECT_EQ(label->text(), "a.txt");
  EXPECT_FALSE(label->isCut());
  EXPECT_EQ(label->font(), full);
}

struct FitCase {
  const char* name;
  const char* text;
  int width;
  bool cut;
};
void PrintTo(const FitCase& row, std::ostream* out) { *out << row.name; }

class FitTextTest : public testing::TestWithParam<FitCase> {};

// The rule on its own: never wider than the room, the font only narrowed or
// made smaller, and the largest form that fits (one stretch step wider
// would not fit) whenever the text is not cut.
TEST_P(FitTextTest, FitsTheRoomWithTheWidestFormThatDoes) {
  const FitCase& row = GetParam();
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(8.25);
  const FittedText fitted = fitText(font, QString::fromUtf8(row.text), row.width);
  EXPECT_EQ(fitted.cut, row.cut);
  EXPECT_LE(QFontMetrics(fitted.font).horizontalAdvance(fitted.text), row.width);
  EXPECT_LE(fitted.font.pointSizeF(), font.pointSizeF());
  EXPECT_GE(fitted.font.pointSizeF(), 7.5);
  if (fitted.cut) {
    EXPECT_TRUE(fitted.text.endsWith(kEllipsis));
  } else if (fitted.font.pointSizeF() == font.pointSizeF() && fitted.font != font) {
    QFont wider = fitted.font;
    wider.setStretch(fitted.font.stretch() + 1);
    EXPECT_GT(QFontMetrics(wider).horizontalAdvance(fitted.text), row.width);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FitTextTest,
                         testing::Values(FitCase{"FitsAsItIs", "0", 25, false},
                                         FitCase{"NeedsNarrowing", "1234567", 33, false},
                                         FitCase{"NeedsNarrowingAndSmaller", "12345678901", 33, false},
                                         FitCase{"TooLongEvenSmallest", "9223372036854775807", 33, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The names' rule on its own, in rooms of a share of the name's full width:
// condensed only down to 80 %, then smaller down to 7.5 points, then cut in
// the middle.
TEST(FitTextNameTest, CondensesANameOnlySoFarThenCutsItInTheMiddle) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(8.25);
  const QString name = QStringLiteral("report_29999_of_the_nightly_trawl.txt");
  const int full = QFontMetrics(font).horizontalAdvance(name);
  for (const int percent : {100, 90, 60, 30}) {
    SCOPED_TRACE(percent);
    const int width = full * percent / 100;
    const FittedText fitted = fitText(font, name, width, kNameFit);
    EXPECT_LE(QFontMetrics(fitted.font).horizontalAdvance(fitted.text), width);
    EXPECT_GE(fitted.font.stretch() == QFont::AnyStretch ? 100 : fitted.font.stretch(), 80);
    EXPECT_GE(fitted.font.pointSizeF(), 7.5);
    if (percent >= 90) {
      EXPECT_FALSE(fitted.cut);
      EXPECT_EQ(fitted.text, name);
    } else {
      // 60 % would fit a number's half width whole; a name is cut instead.
      EXPECT_TRUE(fitted.cut);
      const qsizetype cut = fitted.text.indexOf(kEllipsis);
      EXPECT_GT(cut, 0) << fitted.text.toStdString();
      EXPECT_LT(cut, fitted.text.size() - 1) << fitted.text.toStdString();
    }
  }
}

}  // namespace
}  // namespace trawl::test
