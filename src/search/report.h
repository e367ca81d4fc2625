#pragma once
#include <QString>
#include <string>
#include <string_view>
#include <vector>

class QLocale;
class QTime;

namespace trawl {

// The report of a completed run: the title line quoting the string, an empty
// line, one line per matching path (or the not-found line), an empty line and
// the time line; CR LF between lines and none after the last. Control
// characters of the string and the paths are shown as visibleText does.
std::string buildReport(const std::string& searchString, const std::vector<std::string>& matches,
                        const std::string& timeOfDay);

// `text` (UTF-8, or any bytes) with each control character shown as a
// symbol, so that a name cannot break a line or fake one: C0 controls and
// DEL as their Control Pictures (U+2400 to U+2421: a line feed is "␊",
// NUL "␀"), and the Unicode line breaks NEL, LINE SEPARATOR and
// PARAGRAPH SEPARATOR as "␤". Every other byte stays as it is.
std::string visibleText(std::string_view text);

// The time of day in the user's locale format, with seconds and without a
// time zone, lowercased (so AM/PM come out as am/pm).
std::string timeOfDayText();
// The same for `locale` at `time`.
std::string timeOfDayText(const QLocale& locale, const QTime& time);
// A QLocale time format without its time-zone field and what belongs to it
// alone: the brackets around it, the separator before it (after it, when it
// comes first). A day period that QLocale cannot show becomes its AM/PM.
QString timeFormatWithoutZone(const QString& format);

// What a logged run appends, whole: the report, a line feed, the separator
// line (36 hyphens) and a line feed. Takes the report to add to it in place,
// so that a report moved in is not copied.
std::string logEntry(std::string report);

}  // namespace trawl
