#pragma once
// The exchange windows' part of the program's start-up.

namespace wm {

// Registers the data editor's import and export entries of every format this layer
// serves (AGS, the table import of dBase, workbook and text tables, workbooks,
// LAS). Called by the program's start-up and by the tests.
void RegisterExchangeDialogs();

} // namespace wm
