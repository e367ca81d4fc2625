// The windows in every language that ships: the language chosen from the
// user's list, every text of both windows taken from the translation and
// shown whole in its control, the accessible names in the language while the
// object names stay; and the layout mirrored right to left.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTranslator>
#include <ostream>
#include <string>

#include "ui/fittinglabel.h"
#include "ui/mainwindow.h"
#include "ui/reportview.h"
#include "ui/resultswindow.h"
#include "ui/translations.h"
#include "uitest.h"

namespace trawl::test {
namespace {

struct ChoiceCase {
  const char* name;
  QStringList uiLanguages;
  const char* chosen;
};
void PrintTo(const ChoiceCase& row, std::ostream* out) { *out << row.name; }

class ChooseTranslationTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseTranslationTest, TakesTheFirstLanguageThatShips) {
  EXPECT_EQ(chooseTranslation(GetParam().uiLanguages), QLatin1String(GetParam().chosen));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChooseTranslationTest,
    testing::Values(
        // A territory the translation does not name still finds its language.
        ChoiceCase{"TerritoryFallsBackToLanguage", {"de-AT"}, "de"},
        ChoiceCase{"BareLanguage", {"fr"}, "fr"},
        // English is the source: first in the list, it wins over a later German.
        ChoiceCase{"EnglishFirstWins", {"en-GB", "de-DE"}, ""},
        ChoiceCase{"CLocaleIsEnglish", {"C", "de"}, ""},
        ChoiceCase{"UnshippedLanguageIsPassedOver", {"sv-SE", "nl-NL"}, "nl"},
        ChoiceCase{"NothingShippedIsEnglish", {"sv-SE", "fi"}, ""},
        // Brazilian Portuguese is for Brazil (and bare "pt"), not Portugal.
        ChoiceCase{"BrazilianPortuguese", {"pt-BR"}, "pt_BR"},
        ChoiceCase{"BarePortugueseIsBrazilian", {"pt"}, "pt_BR"},
        ChoiceCase{"PortugalIsNotBrazil", {"pt-PT"}, ""},
        // Simplified Chinese by script or by territory; Taiwan's is not it.
        ChoiceCase{"SimplifiedByScript", {"zh-Hans-CN"}, "zh_CN"},
        ChoiceCase{"SimplifiedByTerritory", {"zh-CN"}, "zh_CN"},
        ChoiceCase{"TraditionalIsNotSimplified", {"zh-TW"}, ""},
        ChoiceCase{"EmptyList", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Every language the build embeds, so that a language added later is
// checked without a change here.
QStringList shippedLanguages() {
  QStringList languages;
  for (const QString& file : QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("trawlmark_*.qm")}))
    languages << file.mid(10, file.size() - 13);
  return languages;
}

TEST(ShippedLanguages, AreTheTwelve) {
  EXPECT_EQ(shippedLanguages().join(QLatin1Char(' ')), "cs de es fr it ja nl pl pt_BR ru tr zh_CN");
}

// The program's translator and Qt's for one language, gone again at the end.
class Language {
 public:
  explicit Language(const QString& language) {
    const QObjectList before = QCoreApplication::instance()->children();
    chosen_ = installTranslations({language});
    for (QObject* child : QCoreApplication::instance()->children())
      if (auto* translator = qobject_cast<QTranslator*>(child); translator && !before.contains(child))
        installed_ << translator;
  }
  ~Language() {
    for (QTranslator* translator : installed_) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
  const QString& chosen() const { return chosen_; }
  int translators() const { return static_cast<int>(installed_.size()); }

 private:
  QString chosen_;
  QList<QTranslator*> installed_;
};

// The room a button's or check box's text has: its contents less the
// indicator and the spacing beside it, as the style draws it.
int textRoom(const QAbstractButton& button, QStyle::SubElement contents) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.rect = button.rect();
  return button.style()->subElementRect(contents, &option, &button).width();
}

// Why a control's text is not shown whole, or empty when it is.
std::string notWhole(const QWidget& control) {
  const std::string name = control.objectName().toStdString();
  if (const auto* label = qobject_cast<const FittingLabel*>(&control)) {
    if (label->isCut() || label->text() != label->wholeText())
      return name + ": \"" + label->wholeText().toStdString() + "\" shown as \"" + label->text().toStdString() + "\"";
    const int width = label->fontMetrics().horizontalAdvance(label->text());
    if (width > label->contentsRect().width())
      return name + ": \"" + label->text().toStdString() + "\" is " + std::to_string(width) + " px in " +
             std::to_string(label->contentsRect().width());
    return {};
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    const bool check = qobject_cast<const QCheckBox*>(&control) != nullptr;
    const int room = textRoom(*button, check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents);
    const int width = button->fontMetrics().horizontalAdvance(button->text());
    if (width > room)
      return name + ": \"" + button->text().toStdString() + "\" is " + std::to_string(width) + " px in " +
             std::to_string(room);
  }
  return {};
}

// CJK text needs a font that has it; without one every glyph is a box and
// no width says anything.
bool hasFontFor(const QString& language) {
  if (language == QLatin1String("ja")) return !QFontDatabase::families(QFontDatabase::Japanese).isEmpty();
  if (language == QLatin1String("zh_CN"))
    return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
  return true;
}

class EveryLanguageTest : public WindowTest, public testing::WithParamInterface<QString> {};

// Run again at QT_SCALE_FACTOR=2 and with DejaVu Sans alone (tests/e2e).
TEST_P(EveryLanguageTest, BothWindowsShowEveryTextWholeInTheLanguage) {
  const QString language = GetParam();
  if (!hasFontFor(language)) GTEST_SKIP() << "no font for " << language.toStdString() << " is installed";
  const Language installed(language);
  ASSERT_EQ(installed.chosen(), language);
  // Ours, and Qt's own for the edit menu and the file dialog.
  EXPECT_EQ(installed.translators(), 2);

  const auto form = open();
  const auto translated = [](const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
  };
  // Spot checks that the window takes its texts from the translation at all;
  // the fit below is then checked on translated texts.
  ASSERT_NE(translated("trawl::MainWindow", "Files in Folder:"), "Files in Folder:");
  EXPECT_EQ(control<FittingLabel>(*form, MainWindow::ObjectName::fileCountCaption)->wholeText(),
            translated("trawl::MainWindow", "Files in Folder:"));
  EXPECT_EQ(control<QCheckBox>(*form, MainWindow::ObjectName::keepLogBox)->text(),
            translated("trawl::MainWindow", "Keep Log"));

  int checked = 0;
  for (const QWidget* widget : form->findChildren<QWidget*>()) {
    if (!qobject_cast<const FittingLabel*>(widget) && !qobject_cast<const QAbstractButton*>(widget)) continue;
    ++checked;
    EXPECT_EQ(notWhole(*widget), "") << language.toStdString();
  }
  EXPECT_EQ(checked, 14);  // nine labels, four buttons and the check box

  // A screen reader hears the language; tools still find the object names.
  const auto* searchBox = control<QWidget>(*form, MainWindow::ObjectName::searchBox);
  ASSERT_NE(searchBox, nullptr);
  EXPECT_EQ(searchBox->accessibleName(), translated("trawl::MainWindow", "Find"));
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(
      control<QWidget>(*form, MainWindow::ObjectName::fileCountLabel));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->text(QAccessible::Name), translated("trawl::MainWindow", "Files in folder"));

  form->showReport("report");
  ResultsWindow* results = form->resultsWindow();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->windowTitle(), translated("trawl::ResultsWindow", "Text Search Results"));
  EXPECT_NE(results->windowTitle(), "Text Search Results");
  EXPECT_EQ(results->reportView()->accessibleName(), translated("trawl::ResultsWindow", "Report"));
  EXPECT_EQ(results->objectName(), "Form2");

  // The report's menu: Qt's own actions from Qt's translation, beside ours.
  QMenu* menu = results->reportView()->menuForLine(results->reportView()->textCursor());
  QStringList actions;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) actions << action->text().section(QLatin1Char('\t'), 0, 0);  // less the shortcut
  delete menu;
  const QString copy = translated("QWidgetTextControl", "&Copy");
  EXPECT_NE(copy, "&Copy");
  EXPECT_TRUE(actions.contains(copy)) << actions.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(actions.contains(translated("trawl::ReportView", "Save Report As…")))
      << actions.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(actions.contains("Save Report As…")) << actions.join(QLatin1Char('|')).toStdString();
  results->close();
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLanguageTest, testing::ValuesIn(shippedLanguages()),
                         [](const auto& info) { return info.param.toStdString(); });

class RightToLeftTest : public WindowTest {
 protected:
  void TearDown() override {
    QApplication::setLayoutDirection(Qt::LeftToRight);
    WindowTest::TearDown();
  }
};

// With the English texts: no right-to-left translation ships yet.
TEST_F(RightToLeftTest, BothWindowsMirrorTheirLayout) {
  QApplication::setLayoutDirection(Qt::LeftToRight);
  const auto leftToRight = open(false);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  const auto rightToLeft = open(false);
  ASSERT_EQ(rightToLeft->layoutDirection(), Qt::RightToLeft);
  const int width = rightToLeft->width();
  int mirrored = 0;
  for (const QWidget* widget : leftToRight->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (widget->objectName().isEmpty()) continue;
    const auto* twin = control<QWidget>(*rightToLeft, widget->objectName().toLatin1().constData());
    ASSERT_NE(twin, nullptr) << widget->objectName().toStdString();
    const QRect left = widget->geometry();
    EXPECT_EQ(twin->geometry(), QRect(width - left.x() - left.width(), left.y(), left.width(), left.height()))
        << widget->objectName().toStdString();
    EXPECT_EQ(twin->layoutDirection(), Qt::RightToLeft);
    ++mirrored;
  }
  EXPECT_EQ(mirrored, 18);
  // The Find caption stands at the right of the search box, not at its left.
  EXPECT_GT(control<QWidget>(*rightToLeft, MainWindow::ObjectName::findCaption)->x(),
            control<QWidget>(*rightToLeft, MainWindow::ObjectName::searchBox)->x());

  rightToLeft->showReport("report");
  ResultsWindow* results = rightToLeft->resultsWindow();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->layoutDirection(), Qt::RightToLeft);
  const QRect view = results->reportView()->geometry();
  EXPECT_EQ(view.right(), results->width() - 1);
  EXPECT_GT(view.x(), 0);
  results->close();
}

}  // namespace
}  // namespace trawl::test
