#pragma once
// The exchange windows' part of the program's start-up.
#include <QString>

namespace wm {

class TDataEditorFrm;

// Registers the data editor's import and export commands this layer serves (the
// LAS import and export wizards, the workbook export and import, the AGS import,
// the table import). Called by the program's start-up and by the tests.
void RegisterExchangeDialogs();

// The LAS import of a data editor page: the wizard over the page's data set; a new
// data set goes to a new editor page. The page is marked modified unless the
// wizard was cancelled.
void RunLASImport(TDataEditorFrm &editor, const QString &argument);

} // namespace wm
