#pragma once
// A label whose text is never cut without a sign. The layout's label boxes
// were drawn for a narrower font than the stand-ins, and a number of many
// digits needs more room than its box has; rather than losing characters at
// the edge, the text is drawn narrower, then smaller, down to a size that
// stays legible, and only past that cut with an ellipsis.

#include <QFont>
#include <QLabel>
#include <QString>

namespace trawl {

struct FittedText {
  QFont font;
  QString text;  // the whole text, or its start and "…"
  bool cut = false;
};

// The widest, largest form of `text` that fits `width` pixels: `font` as it
// is; else condensed down to half its width; else also smaller, down to
// 7.5 points; else cut with an ellipsis at that smallest form.
FittedText fitText(const QFont& font, const QString& text, int width);

class FittingLabel : public QLabel {
  Q_OBJECT

 public:
  enum class Value {
    Caption,  // a fixed caption
    Shown,    // shows a value: the tooltip and the accessible description hold it whole
  };
  // `font` is the one the text is drawn in when it fits.
  FittingLabel(const QString& text, const QFont& font, Value value, QWidget* parent);

  // Fits the text to the label's width; text() is then what is drawn. It
  // hides QLabel::setText, so that every caller through this type fits.
  void setText(const QString& text);
  const QString& wholeText() const { return whole_; }
  bool isCut() const { return cut_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  QFont base_;
  Value value_;
  QString whole_;
  bool cut_ = false;
};

}  // namespace trawl
