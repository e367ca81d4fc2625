#include "search/report.h"

#include <QLocale>
#include <QTime>

namespace trawl {

namespace {

// NEL is C2 85; LINE and PARAGRAPH SEPARATOR are E2 80 A8 and E2 80 A9.
std::size_t lineBreakAt(std::string_view text, std::size_t i) {
  if (text.compare(i, 2, "\xC2\x85") == 0) return 2;
  if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) return 3;
  return 0;
}

void appendVisible(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      // U+2400 + c, or U+2421 for DEL: E2 90 80 to E2 90 A1 in UTF-8.
      out += "\xE2\x90";
      out += static_cast<char>(0x80 + (c == 0x7f ? 0x21 : c));
      ++i;
    } else if (const std::size_t n = lineBreakAt(text, i)) {
      out += "\xE2\x90\xA4";
      i += n;
    } else {
      // The run up to the next byte that may need showing, in one piece.
      std::size_t j = i + 1;
      while (j < text.size()) {
        const auto d = static_cast<unsigned char>(text[j]);
        if (d < 0x20 || d == 0x7f || d == 0xC2 || d == 0xE2) break;
        ++j;
      }
      out.append(text, i, j - i);
      i = j;
    }
  }
}

}  // namespace

std::string visibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendVisible(out, text);
  return out;
}

std::string buildReport(const std::string& searchString, const std::vector<std::string>& matches,
                        const std::string& timeOfDay) {
  std::size_t size = searchString.size() + timeOfDay.size() + 96;
  for (const std::string& path : matches) size += path.size() + 2;
  std::string report;
  report.reserve(size);
  report += "Trawlmark Results for \"";
  appendVisible(report, searchString);
  report += "\":\r\n\r\n";
  if (matches.empty()) {
    report += "Search string was not found in these files.\r\n";
  } else {
    for (const std::string& path : matches) {
      appendVisible(report, path);
      report += "\r\n";
    }
  }
  report += "\r\nGenerated at " + timeOfDay;
  return report;
}

namespace {

// Around a time-zone field and nothing else: "(t)" in Catalan, "[t]" in
// Chinese.
bool enclosesAlone(QChar open, QChar close) {
  return (open == u'(' && close == u')') || (open == u'[' && close == u']') ||
         (open == u'\uff08' && close == u'\uff09');
}

// What separates a field from the one before it: spaces (no-break ones too)
// and commas.
bool isSeparator(QChar c) {
  return c == u' ' || c == u',' || c == u'\u00a0' || c == u'\u202f' || c == u'\u060c' || c == u'\uff0c';
}

}  // namespace

QString timeFormatWithoutZone(const QString& format) {
  // Unquoted letters are fields; a quoted text is kept as it is. QLocale
  // passes CLDR's flexible day period ("B": morning, noon, ...) through as
  // a literal letter; the locale's AM/PM text stands in for it.
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == u'\'') quoted = !quoted;
    if (quoted || (c != u't' && c != u'B' && c != u'b')) {
      out += c;
      continue;
    }
    qsizetype end = i;
    while (end + 1 < format.size() && format.at(end + 1) == c) ++end;
    if (c != u't') {
      out += QStringLiteral("AP");
      i = end;
      continue;
    }
    // The zone field goes with its brackets and the separator before it,
    // or after it when it comes first.
    qsizetype after = end + 1;
    if (!out.isEmpty() && after < format.size() && enclosesAlone(out.back(), format.at(after))) {
      out.chop(1);
      ++after;
    }
    while (!out.isEmpty() && isSeparator(out.back())) out.chop(1);
    if (out.isEmpty())
      while (after < format.size() && isSeparator(format.at(after))) ++after;
    i = after - 1;
  }
  return out.trimmed();
}

std::string timeOfDayText(const QLocale& locale, const QTime& time) {
  return locale.toString(time, timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat))).toLower().toStdString();
}

std::string timeOfDayText() { return timeOfDayText(QLocale::system(), QTime::currentTime()); }

std::string logEntry(std::string report) {
  // buildReport leaves room for this, so the report is not moved to add it.
  report += "\n------------------------------------\n";
  return report;
}

}  // namespace trawl
