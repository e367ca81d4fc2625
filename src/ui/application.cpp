#include "ui/application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

namespace trawl {

void setUpApplication(QApplication& app) {
  QApplication::setOrganizationName(QStringLiteral("Marlowfen"));
  QApplication::setApplicationName(QStringLiteral("Trawlmark"));
  QApplication::setApplicationDisplayName(QStringLiteral("Trawlmark"));
  QGuiApplication::setDesktopFileName(QStringLiteral("trawlmark"));
  app.setWindowIcon(applicationIcon());

  // Metric-compatible first, then whatever sans-serif the system has.
  const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                            QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
  QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
}

QIcon applicationIcon() { return QIcon(QStringLiteral(":/icons/trawlmark.xpm")); }

}  // namespace trawl
