#pragma once
#include <string>
#include <vector>

namespace trawl {

// The report of a completed run: the title line quoting the string, an empty
// line, one line per matching path (or the not-found line), an empty line and
// the time line; CR LF between lines and none after the last.
std::string buildReport(const std::string& searchString, const std::vector<std::string>& matches,
                        const std::string& timeOfDay);

// The time of day in the user's locale format, with seconds and without a
// time zone, lowercased (so AM/PM come out as am/pm).
std::string timeOfDayText();

// What a logged run appends: the report, a line feed, the separator line.
// AppendToFile adds the final line feed.
std::string logRecord(const std::string& report);

}  // namespace trawl
