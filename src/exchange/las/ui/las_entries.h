#pragma once
// The LAS items of the data editor's Import and Export menus.
#include <QString>

namespace wm {

class TDataEditorFrm;

// Registers "LAS ..." in the Import and in the Export menu.
void RegisterLASEntries();

// The LAS import of a data editor page: the wizard over the page's data set; a new
// data set goes to a new editor page. The page is marked modified unless the
// wizard was cancelled.
void RunLASImport(TDataEditorFrm &editor, const QString &argument);

} // namespace wm
