#include "ui/resultswindow.h"

#include <QPixmap>
#include <QStyle>

#include "ui/accessibility.h"
#include "ui/reportview.h"
#include "ui/windowplacement.h"
#include "ui/x11.h"

namespace trawl {

ResultsWindow::ResultsWindow() : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  installAccessibleInterfaces();  // as in the main window: before its name
  setObjectName(QLatin1String(ObjectName::window));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Text Search Results"));
  // Without an icon of its own a window bears the application's.
  QPixmap none(16, 16);
  none.fill(Qt::transparent);
  setWindowIcon(QIcon(none));
  setFixedSize(twipsRect(0, 0, 4230, 2790).size());
  // A tool window alone does not keep every task bar from showing a button.
  x11::skipTaskbar(*this);

  reportView_ = new ReportView(this);
  reportView_->setObjectName(QLatin1String(ObjectName::reportView));
  reportView_->setAccessibleName(tr("Report"));
  reportView_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), twipsRect(0, 0, 4215, 2775)));
  reportView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  reportView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  reportView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  reportView_->setFont(font);
}

void ResultsWindow::load() {
  MakeTopmost(*this);
  CenterForm(*this);
}

}  // namespace trawl
