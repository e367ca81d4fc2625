#pragma once
// A label whose text is never cut without a sign. The layout's label boxes
// were drawn for a narrower font than the stand-ins, and a number of many
// digits or a long file name needs more room than its box has; rather than
// losing characters at the edge, the text is drawn narrower, then smaller,
// down to a form that stays legible, and only past that cut with "…".

#include <QFont>
#include <QLabel>
#include <QString>

namespace trawl {

struct FittedText {
  QFont font;
  QString text;  // the whole text, or the text cut with "…"
  bool cut = false;
};

// How far a text may be narrowed and where it is cut past that.
struct FitRule {
  int narrowestStretch;  // percent of the font's width
  Qt::TextElideMode cut;
};
// A number keeps its leading digits; its digits stay apart down to half width.
inline constexpr FitRule kNumberFit{50, Qt::ElideRight};
// A file name keeps its start and its end ("report_2999…_server.txt"): the
// names of one folder often differ only near one end. Letters need more
// width than digits to be read.
inline constexpr FitRule kNameFit{80, Qt::ElideMiddle};

// The widest, largest form of `text` that fits `width` pixels: `font` as it
// is; else condensed down to the rule's narrowest stretch; else also
// smaller, down to 7.5 points; else cut with "…" where the rule says, at
// that smallest form.
FittedText fitText(const QFont& font, const QString& text, int width, const FitRule& rule = kNumberFit);

class FittingLabel : public QLabel {
  Q_OBJECT

 public:
  enum class Value {
    Caption,  // a fixed caption
    Number,   // shows a number: the tooltip and the accessible description hold it whole
    Name,     // shows a file name: likewise, and it is cut in the middle
  };
  // `font` is the one the text is drawn in when it fits.
  FittingLabel(const QString& text, const QFont& font, Value value, QWidget* parent);

  // Fits the text to the label's width; text() is then what is drawn. It
  // hides QLabel::setText, so that every caller through this type fits.
  void setText(const QString& text);
  const QString& wholeText() const { return whole_; }
  bool isCut() const { return cut_; }
  Value value() const { return value_; }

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
