#include "ui/modalbox.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "ui/x11.h"

namespace trawl {
namespace {

struct Running {
  QDialog* box;
  QPointer<QWidget> window;
  bool closeAsked = false;
};

// Innermost last.
std::vector<Running*>& running() {
  static std::vector<Running*> boxes;
  return boxes;
}

}  // namespace

int execModal(QDialog& box, QWidget* window) {
  if (running().empty()) x11::setCloseRequestHandler(closeAskedWhileBoxed);
  Running self{&box, window};
  running().push_back(&self);
  const int result = box.exec();
  running().erase(std::find(running().begin(), running().end(), &self));
  if (running().empty()) x11::setCloseRequestHandler({});
  if (self.closeAsked && self.window) self.window->close();
  return result;
}

bool closeAskedWhileBoxed(WId window) {
  bool found = false;
  for (Running* r : running()) {
    if (r->box->internalWinId() == window) return false;  // the box's own close: Qt's to handle
    if (!r->window || r->window->internalWinId() != window) continue;
    found = true;
    r->closeAsked = true;
    r->box->reject();
  }
  if (found || running().empty()) return found;
  // Another window that the boxes block, such as the results: it closes as
  // it would without them, and they stay for the user to answer.
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other->internalWinId() != window || !other->isVisible()) continue;
    other->close();
    return true;
  }
  return false;
}

}  // namespace trawl
