#pragma once
// The data editor's page, column and entity commands: new, renamed and deleted
// data pages, the named columns of grouped pages, the entries of Edit Note and
// Edit Text pages, the Choices dialog over a kind's groups and the pattern
// percentage editor of a Percent page. RegisterPageCommands enables them on every
// data editor page.
#include "data/data_defs.h"
#include "foundation/message_service.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace wm {

class TDataEditorFrm;

// An entry of "New Data Page ...": a new page of the kind, or a column or entry
// added to a page of the kind.
void NewDataItemClick(TDataEditorFrm &editor, TWRData kind);
void cmdEditPageNameExecute(TDataEditorFrm &editor);
void cmdDeleteDataPageExecute(TDataEditorFrm &editor);
void cmdAddColumnExecute(TDataEditorFrm &editor);
void cmdRenameColumnExecute(TDataEditorFrm &editor);
void cmdDeleteColumnExecute(TDataEditorFrm &editor);
// The Edit Note and Edit Text entry commands; the page's kind decides.
void cmdAddEditNoteExecute(TDataEditorFrm &editor);
void cmdRenameEditTextExecute(TDataEditorFrm &editor);
void cmdDeleteEditTextExecute(TDataEditorFrm &editor);
// "Edit Columns ..." (the percentage editor on a Percent page) and "Edit Entities ...".
void cmdEditColumnsExecute(TDataEditorFrm &editor);
void cmdEditTextNamesExecute(TDataEditorFrm &editor);
// The pattern percentage editor over the active Percent page.
void EditPercentColumns(TDataEditorFrm &editor);

// On an Edit Note or Edit Text page: the dialog owner, the entry word ("Edit Note",
// "Edit Text"), its article form (" an Edit Note"), the kind and the entry names
// of every page of the kind. False on any other page.
bool CollectEntityNames(TDataEditorFrm &editor, QWidget *&owner, QString &word, QString &article, TWRData &kind,
                        QStringList &names);

// Registers the handlers of the commands above with the editor's command table.
void RegisterPageCommands();

// ---- Shared by the commands and their dialogs ----

// The model index of the active page and its kind; -1 and wrBase on "BH Info".
int ActivePageIndex(TDataEditorFrm &editor, TWRData &kind);
// Makes a model page the current tab.
void ShowDataPage(TDataEditorFrm &editor, int page);
// A warning with an OK button.
inline void WarnUser(const QString &title, const QString &text) { AskUser(TMsgDlgType::mtWarning, title, text, mbOK); }

} // namespace wm
