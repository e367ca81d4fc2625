#include "ui/fittinglabel.h"

#include <QFontMetrics>
#include <algorithm>

namespace trawl {
namespace {

// Below this, characters stop being easy to tell apart at 96 dots per inch.
constexpr double kSmallestPoints = 7.5;
constexpr double kPointStep = 0.25;
// Boxes of the layout touch or overlap by a pixel ("Bytes Read:" 0 "of" 0):
// a text that fills its box would run into the next one.
constexpr int kGap = 2;

int advance(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

}  // namespace

FittedText fitText(const QFont& font, const QString& text, int width, const FitRule& rule) {
  const int full = advance(font, text);
  if (full <= width) return {font, text, false};

  // Width scales with the stretch: start just above the estimate and step
  // down, since rounded advances do not scale exactly.
  QFont narrow = font;
  const int estimate = static_cast<int>(100LL * std::max(width, 0) / full);
  for (int stretch = std::min(99, estimate + 2); stretch >= rule.narrowestStretch; --stretch) {
    narrow.setStretch(stretch);
    if (advance(narrow, text) <= width) return {narrow, text, false};
  }

  narrow.setStretch(rule.narrowestStretch);
  if (font.pointSizeF() > kSmallestPoints) {
    for (double points = font.pointSizeF() - kPointStep; points >= kSmallestPoints; points -= kPointStep) {
      narrow.setPointSizeF(points);
      if (advance(narrow, text) <= width) return {narrow, text, false};
    }
    narrow.setPointSizeF(kSmallestPoints);
  }
  return {narrow, QFontMetrics(narrow).elidedText(text, rule.cut, width), true};
}

FittingLabel::FittingLabel(const QString& text, const QFont& font, Value value, QWidget* parent)
    : QLabel(parent), base_(font), value_(value) {
  setTextFormat(Qt::PlainText);  // file names are never markup
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setText(text);
}

void FittingLabel::setText(const QString& text) {
  whole_ = text;
  if (value_ != Value::Caption) {
    setToolTip(text);
    setAccessibleDescription(text);
  }
  fit();
}

void FittingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void FittingLabel::fit() {
  const FittedText fitted =
      fitText(base_, whole_, contentsRect().width() - kGap, value_ == Value::Name ? kNameFit : kNumberFit);
  cut_ = fitted.cut;
  if (font() != fitted.font) setFont(fitted.font);
  QLabel::setText(fitted.text);
}

}  // namespace trawl
