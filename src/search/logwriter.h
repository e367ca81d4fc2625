#pragma once
// Appends a completed run's entry to the log on a thread of its own, so that
// a log on a stalled disk cannot freeze the window.

#include <chrono>
#include <string>
#include <system_error>

namespace trawl {

struct LogWrite {
  bool answered = true;  // false: still under way when the patience ran out
  std::error_code error;  // when answered
};

// Makes the log's folder when it is missing and appends `record` there
// (AppendToFile), waiting at most `patience` for it. An append that is not
// answered in time goes on alone and may still land, whole or not at all.
LogWrite appendLogEntry(std::string record, std::string logPath, std::chrono::milliseconds patience);

}  // namespace trawl
