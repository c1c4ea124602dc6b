#pragma once
// What the text report viewer decides without a window: the save-changes
// question, the bracket layout of Ctrl+J and the save dialog's filter.
#include <QString>
#include <QStringList>

namespace wm {

enum TSaveOption : unsigned {
    soSkipUntitled = 1u << 0,  // do not ask for an untitled text
    soShowAllOpt = 1u << 1,    // offer No to All
    soShowReminders = 1u << 2, // ask for named texts too
};
using TSaveOpts = unsigned;

// Asks through Messages() whether to save a changed text and returns the modal
// result: Yes, No or Cancel. An untitled text (its name contains "untitled") is
// asked about unless soSkipUntitled is set; a named one only with
// soShowReminders. No to All answers No and from then on asks about nothing
// untitled and no reminders.
int SaveChangesDlg(const QString &fileName, const QString &descriptor, int helpContext, TSaveOpts &opts);

// A one-line structure laid out on lines, nested by "]]": a comma before a letter
// opens a level, "]]" closes one, "]," ends a line; every level indents by two blanks.
QString IndentBrackets(const QString &text);

// The save dialog's default extension and filter (Qt's form) for a text named fileName.
struct TSaveFilter {
    QString DefaultExt;
    QString Filter;
};
TSaveFilter SaveFilterFor(const QString &fileName);

// The bytes the viewer saves: UTF-8 with a byte-order mark, lines ending CR LF.
QByteArray TextFileBytes(const QStringList &lines);

} // namespace wm
