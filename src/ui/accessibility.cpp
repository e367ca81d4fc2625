#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "ui/fittinglabel.h"
#include "ui/reportview.h"

namespace trawl {
namespace {

// A text that can be read and not changed: no caret, no selection. Its
// characters share the widget's box evenly, since what is drawn may be
// narrowed or cut; enough for a reader to place it on its line.
class ReadOnlyText : public QAccessibleTextInterface {
 public:
  virtual QString wholeText() const = 0;
  virtual QRect screenRect() const = 0;
  virtual bool wholeTextSelected() const { return false; }

  QString text(int startOffset, int endOffset) const override {
    return wholeText().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(wholeText().size()); }
  QRect characterRect(int offset) const override {
    const QRect box = screenRect();
    const int count = std::max(characterCount(), 1);
    const int left = box.left() + box.width() * offset / count;
    const int right = box.left() + box.width() * (offset + 1) / count;
    return {left, box.top(), std::max(right - left, 1), box.height()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QRect box = screenRect();
    if (!box.contains(point) || box.width() <= 0) return -1;
    return std::min((point.x() - box.left()) * characterCount() / box.width(), characterCount() - 1);
  }
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }
  void selection(int index, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = index == 0 && wholeTextSelected() ? characterCount() : 0;
  }
  int selectionCount() const override { return wholeTextSelected() && characterCount() > 0 ? 1 : 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void scrollToSubstring(int, int) override {}
};

// Its text is the chosen entry, wholly selected as a closed drop-down list
// shows it. A change of the entry is sent as a change of that text, for a
// reader speaks an inserted text that is the selection; Qt's own change
// event for a combo box is a name change, which readers skip when the name
// stays. From Qt 6.5 on it also offers the chosen entry as its selection,
// which Orca 48 asks for on that change, where Orca 43 reads the text.
class NamedComboBox : public QAccessibleWidget,
                      public ReadOnlyText
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    ,
                      public QAccessibleSelectionInterface
#endif
{
 public:
  explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->currentText();
    const QString own = QAccessibleWidget::text(t);
    return t == QAccessible::Name && own.isEmpty() ? box()->currentText() : own;
  }
  using ReadOnlyText::text;
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (type == QAccessible::SelectionInterface) return static_cast<QAccessibleSelectionInterface*>(this);
#endif
    return QAccessibleWidget::interface_cast(type);
  }
  QString wholeText() const override { return box()->currentText(); }
  bool wholeTextSelected() const override { return true; }

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  // The chosen entry, as the item of the list it drops down; chosen with
  // the keys, never through the reader.
  int selectedItemCount() const override { return chosenItem() ? 1 : 0; }
  QList<QAccessibleInterface*> selectedItems() const override {
    QAccessibleInterface* item = chosenItem();
    return item ? QList<QAccessibleInterface*>{item} : QList<QAccessibleInterface*>{};
  }
  bool select(QAccessibleInterface*) override { return false; }
  bool unselect(QAccessibleInterface*) override { return false; }
  bool selectAll() override { return false; }
  bool clear() override { return false; }
#endif
  QRect screenRect() const override { return rect(); }

  // The list it drops down, as Qt's own interface offers it.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == box()->view() ? 0 : -1;
  }

  QStringList actionNames() const override { return QStringList{showMenuAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction())
      box()->showPopup();
    else
      QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
  QAccessibleInterface* chosenItem() const {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box()->view());
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    if (!table || box()->currentIndex() < 0) return nullptr;
    return table->cellAt(box()->currentIndex(), box()->modelColumn());
  }
};

// The name stays the label's fixed accessible name; the value is its text.
class ValueLabel : public QAccessibleWidget, public ReadOnlyText {
 public:
  explicit ValueLabel(FittingLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? label()->wholeText() : QAccessibleWidget::text(t);
  }
  using ReadOnlyText::text;
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString wholeText() const override { return label()->wholeText(); }
  QRect screenRect() const override { return rect(); }

 private:
  const FittingLabel* label() const { return static_cast<const FittingLabel*>(widget()); }
};

// The report as a screen reader reads it: Qt's own interface for the box
// hands out the document's characters, whose line breaks inside a paragraph
// are line separators (U+2028), and frame marks as the document shows them.
// This one gives the report's characters with "\n" line ends, one for each
// position of the document, so offsets are the box's own.
class ReportText : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
 public:
  explicit ReportText(ReportView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.editable = !view()->isReadOnly();
    state.readOnly = view()->isReadOnly();
    return state;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? view()->lineFeedText() : QAccessibleWidget::text(t);
  }

  // QAccessibleTextInterface
  QString text(int startOffset, int endOffset) const override {
    return view()->lineFeedText().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return std::max(view()->document()->characterCount() - 1, 0); }
  void selection(int index, int* startOffset, int* endOffset) const override {
    const QTextCursor cursor = view()->textCursor();
    const bool selected = index == 0 && cursor.hasSelection();
    *startOffset = selected ? cursor.selectionStart() : 0;
    *endOffset = selected ? cursor.selectionEnd() : 0;
  }
  int selectionCount() const override { return view()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int index) override {
    if (index != 0) return;
    QTextCursor cursor = view()->textCursor();
    cursor.clearSelection();
    view()->setTextCursor(cursor);
  }
  void setSelection(int index, int startOffset, int endOffset) override {
    if (index != 0) return;
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
  }
  int cursorPosition() const override { return view()->textCursor().position(); }
  void setCursorPosition(int position) override { view()->setTextCursor(cursorAt(position)); }
  QRect characterRect(int offset) const override {
    const QRect caret = view()->cursorRect(cursorAt(offset));
    const QString c = text(offset, offset + 1);
    const int width = c.isEmpty() || c == u'\n' ? 1 : view()->fontMetrics().horizontalAdvance(c);
    return {view()->viewport()->mapToGlobal(caret.topLeft()), QSize(std::max(width, 1), caret.height())};
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint inside = view()->viewport()->mapFromGlobal(point);
    if (!view()->viewport()->rect().contains(inside)) return -1;
    return view()->cursorForPosition(inside).position();
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = std::max(characterCount(), offset);
    return {};
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // Shown from its end to its start, the caret left where it was.
    const QTextCursor caret = view()->textCursor();
    const int scrolled = view()->verticalScrollBar()->value();
    view()->setTextCursor(cursorAt(endIndex));
    view()->ensureCursorVisible();
    view()->setTextCursor(cursorAt(startIndex));
    view()->ensureCursorVisible();
    const int shown = view()->verticalScrollBar()->value();
    view()->setTextCursor(caret);
    if (shown != scrolled) view()->verticalScrollBar()->setValue(shown);
  }

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (view()->isReadOnly()) return;
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
    cursor.insertText(text);
  }

 private:
  ReportView* view() const { return static_cast<ReportView*>(widget()); }
  int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
  QTextCursor cursorAt(int offset) const {
    QTextCursor cursor(view()->document());
    cursor.setPosition(clamped(offset));
    return cursor;
  }
};

// Interfaces are made per class from the object's own class up, asking the
// factories installed last first, before Qt's own for the same class; a
// plain QWidget is asked about last, after every class of Qt's own.
QAccessibleInterface* programInterfaces(const QString& className, QObject* object) {
  if (className == QLatin1String("QComboBox")) {
    auto* box = qobject_cast<QComboBox*>(object);
    if (!box || box->isEditable()) return nullptr;
    // Made once per box: the interface is kept while the box lives.
    // Made once per box: the interface is kept while the box lives. The new
    // text goes in before the old one goes out, since a reader says
    // "Selection deleted" when the whole selected text is removed.
    QObject::connect(box, &QComboBox::currentTextChanged, box,
                     [box, shown = box->currentText()](const QString& text) mutable {
                       QAccessibleTextInsertEvent inserted(box, 0, text);
                       QAccessible::updateAccessibility(&inserted);
                       if (!shown.isEmpty()) {
                         QAccessibleTextRemoveEvent removed(box, static_cast<int>(text.size()), shown);
                         QAccessible::updateAccessibility(&removed);
                       }
                       shown = text;
                     });
    return new NamedComboBox(box);
  }
  if (className == QLatin1String(FittingLabel::staticMetaObject.className())) {
    auto* label = qobject_cast<FittingLabel*>(object);
    return label && label->value() != FittingLabel::Value::Caption ? new ValueLabel(label) : nullptr;
  }
  if (className == QLatin1String(ReportView::staticMetaObject.className())) {
    auto* view = qobject_cast<ReportView*>(object);
    return view ? new ReportText(view) : nullptr;
  }
  // Asked by the window's own class, before any factory can answer for one
  // of its bases with the role of a client area.
  if (object && className == QLatin1String(object->metaObject()->className())) {
    auto* widget = qobject_cast<QWidget*>(object);
    const bool window = widget && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Tool);
    return window ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
  }
  return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
  static const bool installed = (QAccessible::installFactory(programInterfaces), true);
  (void)installed;
}

}  // namespace trawl
