#pragma once
// What Qt 6.4 leaves a screen reader short of, mended in the accessible
// interfaces of the program's own controls and windows:
// - a non-editable combo box reads its accessible name as its name (its
//   value when it has none; Qt on Linux reads the value as the name) and
//   offers its current text as its value and through a read-only text
//   interface, where Orca looks for a combo box's value;
// - a label that shows a value (FittingLabel::Value other than Caption)
//   keeps its fixed accessible name and offers the whole value as its text,
//   which flat review reads beside the caption that labels it;
// - the results window's report reads as the report, with "\n" line ends
//   where the text box keeps line separators, offsets as the box's own;
// - a top-level window (not a dialog, popup or tooltip) is a window, not a
//   "filler".
// Installed once, before the first control is made: an accessible
// interface is made at first use and then kept.

namespace trawl {

void installAccessibleInterfaces();

}  // namespace trawl
