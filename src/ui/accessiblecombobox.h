#pragma once
// On Linux Qt reads a combo box's value as its name too, leaving the name to
// a label beside it; a combo box with no such label is then announced by its
// value alone ("/"). Installed once, this makes every non-editable combo box
// read its accessible name as its name (its value when it has none) and its
// current text as its value.

namespace trawl {

void nameComboBoxesByTheirAccessibleName();

}  // namespace trawl
