#include "ui/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "util/placement.h"

namespace trawl {
namespace {

float toTwips(int pixels) { return static_cast<float>(pixels) * kTwipsPerPixel; }

QRect screenOf(const QWidget& form) {
  const QScreen* screen = form.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect();
}

QMargins frameOf(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// Only a shown window has a frame from the window manager; without one
// (no window manager) the frame is empty and never becomes known.
bool frameKnown(const QWidget& window) { return window.isVisible() && !frameOf(window).isNull(); }

QMargins expectedFrame(const QWidget& form) {
  if (frameKnown(form)) return frameOf(form);
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != &form && frameKnown(*other)) return frameOf(*other);
  return {};
}

// Moves the window's outer top-left corner to `outer`. A window that exists
// natively but is not framed yet takes a move as one of its client area, so
// the frame expected for it is added.
void moveOuterTo(QWidget& form, QPoint outer) {
  if (form.testAttribute(Qt::WA_WState_Created) && !frameKnown(form)) {
    const QMargins frame = expectedFrame(form);
    form.move(outer + QPoint(frame.left(), frame.top()));
  } else {
    form.move(outer);
  }
}

// A window placed before it first showed went by an estimate of its frame.
// Once the window manager has framed it, a wrong estimate is mended by
// placing the window again, once; a later move (the user's) is left alone.
class PlaceAgainWhenFramed : public QObject {
 public:
  static constexpr const char* kName = "trawl-place-again-when-framed";

  PlaceAgainWhenFramed(QWidget& form, void (*place)(QWidget&), QRect intended)
      : QObject(&form), form_(form), place_(place), intended_(intended) {
    setObjectName(QLatin1String(kName));
    form.installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
        if (frameKnown(form_)) {
          form_.removeEventFilter(this);
          if (form_.frameGeometry() != intended_) place_(form_);
          deleteLater();
        }
        break;
      case QEvent::Hide:
        form_.removeEventFilter(this);
        deleteLater();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget& form_;
  void (*place_)(QWidget&);
  QRect intended_;
};

void placeAgainWhenFramed(QWidget& form, void (*place)(QWidget&), QRect intended) {
  if (form.isVisible()) return;
  // Without a meta-object of its own it is found by name, not by type.
  const QString name = QLatin1String(PlaceAgainWhenFramed::kName);
  for (QObject* earlier : form.findChildren<QObject*>(name, Qt::FindDirectChildrenOnly)) delete earlier;
  new PlaceAgainWhenFramed(form, place, intended);
}

}  // namespace

int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

QRect twipsRect(int left, int top, int width, int height) {
  return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QSize outerSize(const QWidget& form) {
  if (frameKnown(form)) return form.frameGeometry().size();
  return form.size().grownBy(expectedFrame(form));
}

void CenterForm(QWidget& form) {
  const QSize outer = outerSize(form);
  const QRect screen = screenOf(form);
  const placement::Position at = placement::centered(toTwips(outer.width()), toTwips(outer.height()),
                                                     toTwips(screen.width()), toTwips(screen.height()));
  const QPoint corner(screen.left() + twipsToPixels(static_cast<double>(at.left)),
                      screen.top() + twipsToPixels(static_cast<double>(at.top)));
  moveOuterTo(form, corner);
  placeAgainWhenFramed(form, CenterForm, QRect(corner, outer));
}

void PlaceTopCenter(QWidget& form) {
  const QRect screen = screenOf(form);
  moveOuterTo(form, QPoint(form.frameGeometry().left(), screen.top()));
  const QSize outer = outerSize(form);
  const float left = placement::topCenterLeft(toTwips(outer.width()), toTwips(screen.width()));
  const QPoint corner(screen.left() + twipsToPixels(left), screen.top());
  moveOuterTo(form, corner);
  placeAgainWhenFramed(form, PlaceTopCenter, QRect(corner, outer));
}

void MakeTopmost(QWidget& form) {
  if (!form.isWindow()) return;
  const Qt::WindowFlags flags = form.windowFlags() | Qt::WindowStaysOnTopHint;
  if (flags == form.windowFlags()) return;
  QWindow* window = form.windowHandle();
  if (window && form.isVisible()) {
    // QWidget::setWindowFlags would re-create the native window and hide a
    // shown one; the native window takes the new hint in place.
    form.overrideWindowFlags(flags);
    window->setFlags(flags);
  } else {
    // An unmapped native window that changes its stacking hint is made anew
    // when it is shown, losing whatever was set on it meanwhile (on X11: the
    // task-bar hint). Released now, it is made with the hint when next needed.
    if (window) window->destroy();
    form.setWindowFlags(flags);
  }
}

}  // namespace trawl
