#include "ui/application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

namespace trawl {

void setUpApplication(QApplication& app) {
  QApplication::setOrganizationName(QStringLiteral("Marlowfen"));
  // Also the display name (the Pause box's title). Set as a display name of
  // its own, Qt would append it to every window's caption.
  QApplication::setApplicationName(QStringLiteral("Trawlmark"));
  // The installed desktop entry, so that every window system finds its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.marlowfen.Trawlmark"));
  app.setWindowIcon(applicationIcon());

  // Metric-compatible first, then whatever sans-serif the system has.
  const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                            QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
  QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
}

QIcon applicationIcon() { return QIcon(QStringLiteral(":/icons/trawlmark.png")); }

}  // namespace trawl
