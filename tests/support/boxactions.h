#pragma once
// What the user may do while one of a run's boxes is open, for the tables
// that hold a box to each. The run is held through a pointer so that the
// window's closing can destroy it there, as closing the real window does.

#include <memory>

#include "search/searchrun.h"

namespace trawl::test {

struct BoxAction {
  enum class Kind { Dismiss, Stop, Pause, CloseWindow };
  const char* name;
  Kind kind;
  void (*inBox)(std::unique_ptr<SearchRun>& run);
};

inline const BoxAction kBoxActions[] = {
    {"the box is dismissed", BoxAction::Kind::Dismiss, [](std::unique_ptr<SearchRun>&) {}},
    {"Stop inside the box", BoxAction::Kind::Stop, [](std::unique_ptr<SearchRun>& run) { run->stop(); }},
    {"Pause inside the box", BoxAction::Kind::Pause, [](std::unique_ptr<SearchRun>& run) { run->pause(); }},
    {"the window closes inside the box", BoxAction::Kind::CloseWindow,
     [](std::unique_ptr<SearchRun>& run) { run.reset(); }},
};

}  // namespace trawl::test
