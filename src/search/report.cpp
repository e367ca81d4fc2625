#include "search/report.h"

#include <QLocale>
#include <QTime>

namespace trawl {

std::string buildReport(const std::string& searchString, const std::vector<std::string>& matches,
                        const std::string& timeOfDay) {
  std::string report = "Trawlmark Results for \"" + searchString + "\":\r\n\r\n";
  if (matches.empty()) {
    report += "Search string was not found in these files.\r\n";
  } else {
    for (const std::string& path : matches) report += path + "\r\n";
  }
  report += "\r\nGenerated at " + timeOfDay;
  return report;
}

namespace {

// The locale's long time format always has seconds; drop its time-zone
// field ('t' outside quotes) and the spacing it leaves.
QString timeFormatWithoutZone() {
  const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    out += c;
  }
  return out.trimmed();
}

}  // namespace

std::string timeOfDayText() {
  const QString text = QLocale::system().toString(QTime::currentTime(), timeFormatWithoutZone());
  return text.toLower().toStdString();
}

std::string logRecord(const std::string& report) {
  return report + "\n" + std::string(36, '-');
}

}  // namespace trawl
