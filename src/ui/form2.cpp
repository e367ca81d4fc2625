#include "ui/form2.h"

#include <QPixmap>
#include <QPlainTextEdit>

#include "ui/windowplacement.h"
#include "ui/x11.h"

namespace trawl {

Form2::Form2() : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form2"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Text Search Results"));
  // Without an icon of its own a window bears the application's.
  QPixmap none(16, 16);
  none.fill(Qt::transparent);
  setWindowIcon(QIcon(none));
  setFixedSize(twipsRect(0, 0, 4230, 2790).size());
  // A tool window alone does not keep every task bar from showing a button.
  x11::skipTaskbar(*this);

  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setAccessibleName(QStringLiteral("Report"));
  Text1->setGeometry(twipsRect(0, 0, 4215, 2775));
  Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  Text1->setFont(font);
}

void Form2::Form_Load() {
  MakeTopmost(*this);
  CenterForm(*this);
}

}  // namespace trawl
