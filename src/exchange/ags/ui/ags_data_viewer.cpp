/*
 * Shows one imported block in a grid, with its headings across the top or down the left side.
 * SetBlock or SetBlockVert fills the grid and keeps a pointer to the block, which the buttons read
 * later, so the block must live as long as the window is used. Columns are fitted when the window
 * is shown, and those marked as hidden are closed again afterwards. One button opens a second
 * viewer that explains the headings from the dictionary dmAGS; the other appends the first line of
 * the block to the project notes.
 */
#include "exchange/ags/ui/ags_data_viewer.h"

#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_reader.h"
#include "foundation/color_names.h"
#include "foundation/message_service.h"
#include "foundation/rtf_document.h"
#include "foundation/ui/font_crud.h"
#include "foundation/ui/form_helpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace wm {

namespace {

// Also the measure for wider columns: SetBlockVert sets its first value column to 5 * 74 = 370.
constexpr int DefaultColWidth = 74;

// The grid takes ownership of the item and deletes the one it replaces. A fixed cell is enabled
// but not selectable and has the button colour, so it looks and acts like a heading.
void setCell(QTableWidget *grid, int row, int col, const QString &text, bool fixed)
{
    auto *item = new QTableWidgetItem(text);
    if (fixed) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(grid->palette().button());
    }
    grid->setItem(row, col, item);
}

} // namespace

TfrmAGSDataViewer::TfrmAGSDataViewer(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAGSDataViewer"));
    setWindowTitle(QStringLiteral("View Data"));
    resize(640, 360);
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid's own headers are hidden because ordinary fixed cells in its first rows or columns
    // take their place.
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
    // Lets a column be narrower than the minimum of the style.
    Grid->horizontalHeader()->setMinimumSectionSize(0);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setGridStyle(Qt::SolidLine);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    btnClose = new QPushButton(QStringLiteral("Close"), Panel1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setToolTip(QStringLiteral("Close the Dialog"));
    btnStruct = new QPushButton(QStringLiteral("View Structure"), Panel1);
    btnStruct->setObjectName(QStringLiteral("btnStruct"));
    btnStruct->setToolTip(QStringLiteral("View the structure of this data, describing what the fields are used for."));
    btnSaveNotes = new QPushButton(QStringLiteral("Add to Project Notes"), Panel1);
    btnSaveNotes->setObjectName(QStringLiteral("btnSaveNotes"));
    btnSaveNotes->setToolTip(QStringLiteral("Add this data to the end of the Project Notes"));
    buttons->addWidget(btnClose);
    buttons->addWidget(btnStruct);
    buttons->addWidget(btnSaveNotes);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid, 1);
    layout->addWidget(Panel1);

    // Closing only hides the window: its owner frees it.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnStruct, &QPushButton::clicked, this, [this] { btnStructClick(); });
    connect(btnSaveNotes, &QPushButton::clicked, this, [this] { btnSaveNotesClick(); });
    ApplyFormStyle(this);
}

// Block must be set before this is called, as its name goes into the caption. The " - " matters
// too: btnSaveNotesClick cuts the note's title from the caption after it.
void TfrmAGSDataViewer::setCaption(const QString &title)
{
    const QString name = Block ? Block->Name : QString();
    setWindowTitle(title.isEmpty() ? QStringLiteral("View Data - %1").arg(name)
                                   : QStringLiteral("View Data - %1 (%2)").arg(title, name));
}

void TfrmAGSDataViewer::hideColumn(int col)
{
    // The column is remembered because the fitting in showEvent would open it again.
    if (!fZeroColumns.contains(col))
        fZeroColumns << col;
    Grid->setColumnWidth(col, 0);
}

void TfrmAGSDataViewer::SetBlock(const QString &title, TInputBlockAgs *importBlock)
{
    Block = importBlock;
    // The same window can be filled again, and columns hidden for the last block must not stay
    // closed for this one.
    fZeroColumns.clear();
    Grid->clear();
    // Titles take row 0 and units row 1, so line r of the block stands in grid row r + 2.
    Grid->setRowCount(importBlock->LineCount() + 2);
    Grid->setColumnCount(importBlock->ColCount);
    for (int c = 0; c < importBlock->ColCount; ++c) {
        setCell(Grid, 0, c, importBlock->ColTitles.value(c).trimmed(), true);
        // A column beyond the end of the unit list shows "no units", while a unit that is present
        // but empty stays blank.
        const QString unit = c < importBlock->ColUnits.size() ? importBlock->ColUnits.at(c).trimmed()
                                                               : QStringLiteral("no units");
        setCell(Grid, 1, c, unit, true);
        for (int r = 0; r < importBlock->LineCount(); ++r)
            setCell(Grid, r + 2, c, importBlock->Cell(r, c).trimmed(), false);
    }
    setCaption(title);
    btnStruct->setVisible(true);
    btnSaveNotes->setVisible(false);
}

void TfrmAGSDataViewer::SetBlockVert(const QString &title, TInputBlockAgs *importBlock)
{
    Block = importBlock;
    fZeroColumns.clear();
    Grid->clear();
    // The block is turned: its columns become rows below one heading row, and line r stands in
    // grid column r + 2. Ten columns and three lines give 11 rows and 5 columns.
    Grid->setRowCount(importBlock->ColCount + 1);
    Grid->setColumnCount(importBlock->LineCount() + 2);
    setCell(Grid, 0, 0, QStringLiteral("Fieldname"), true);
    setCell(Grid, 0, 1, QStringLiteral("Unit"), true);
    setCell(Grid, 0, 2, QStringLiteral("Value"), true);
    for (int c = 3; c < Grid->columnCount(); ++c)
        setCell(Grid, 0, c, QString(), true);
    Grid->setColumnWidth(2, 5 * DefaultColWidth);
    bool anyUnit = false;
    for (int i = 0; i < importBlock->ColCount; ++i) {
        const QString unit = importBlock->ColUnits.value(i);
        anyUnit = anyUnit || !unit.isEmpty();
        setCell(Grid, i + 1, 0, importBlock->ColTitles.value(i), true);
        setCell(Grid, i + 1, 1, unit, true);
        for (int r = 0; r < importBlock->LineCount(); ++r)
            setCell(Grid, i + 1, r + 2, importBlock->Cell(r, i), false);
    }
    // The unit column is closed only when no column has a unit; one unit is enough to keep it.
    if (!anyUnit)
        hideColumn(1);
    setCaption(title);
    btnStruct->setVisible(true);
    btnSaveNotes->setVisible(true);
}

void TfrmAGSDataViewer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (fAutoSize) {
        AutoSizeStringGrid(Grid);
        // The cells' own margins come on top of the text.
        for (int c = 0; c < Grid->columnCount(); ++c) {
            // resizeColumnToContents overwrites the width, so the earlier one is kept first and
            // the larger wins: 60 and then 72 gives 72.
            const int fitted = Grid->columnWidth(c);
            Grid->resizeColumnToContents(c);
            Grid->setColumnWidth(c, std::max(fitted, Grid->columnWidth(c)));
        }
    }
    // Has to come after the fitting, which gives these columns a width again.
    for (int col : fZeroColumns)
        Grid->setColumnWidth(col, 0);
}

void TfrmAGSDataViewer::btnStructClick()
{
    if (!Block || !dmAGS)
        return;
    // The second viewer lives on the stack and exec at the end blocks until it is closed, so it is
    // gone before this window can be freed.
    TfrmAGSDataViewer structure(this);
    structure.setObjectName(QStringLiteral("frmAGSStructure"));
    structure.resize(800, structure.height());
    // The structure keeps its set column widths.
    structure.fAutoSize = false;
    // The grid is filled by hand below and not by SetBlock, so the buttons that work on a block
    // are hidden.
    structure.btnStruct->setVisible(false);
    structure.btnSaveNotes->setVisible(false);
    QTableWidget *grid = structure.Grid;
    grid->setColumnCount(6);
    grid->setRowCount(Block->ColCount + 1);
    // The order fixes the column numbers used below, from 0 for Status to 5 for Example.
    const char *titles[] = {"Status", "Fieldname", "Unit", "Type", "Description", "Example"};
    for (int c = 0; c < 6; ++c)
        setCell(grid, 0, c, QLatin1String(titles[c]), true);
    grid->setColumnWidth(1, 80);
    // Version 3 shows no Type column. It is closed through hideColumn, so showEvent closes it too.
    if (dmAGS->AgsVersion == 3)
        structure.hideColumn(3);
    else
        grid->setColumnWidth(3, 140);
    grid->setColumnWidth(4, 350);
    grid->setColumnWidth(5, 150);
    bool found = false;
    // Chooses the group whose headings FindField searches, so it must come before the loop. When
    // found stays false, FindField is not asked at all.
    dmAGS->SetFieldTable(Block->Name, found);
    const TAgsGroup *group = dmAGS->FindGroup(Block->Name);
    structure.setWindowTitle(
        QStringLiteral("Structure for %1 - %2").arg(Block->Name, group ? group->Desc : QString()));
    for (int i = 0; i < Block->ColCount; ++i) {
        const QString title = Block->ColTitles.value(i);
        // Written before the lookup, so a heading the dictionary does not know still gets a row
        // with its name.
        setCell(grid, i + 1, 1, title, false);
        const TAgsHeading *heading = found ? dmAGS->FindField(title) : nullptr;
        if (!heading)
            continue;
        setCell(grid, i + 1, 0, heading->Status, false);
        // An id below 0 means that the heading has no unit, and the cell stays empty; the type
        // below works the same way.
        setCell(grid, i + 1, 2, heading->UnitId >= 0 ? dmAGS->UnitText(heading->UnitId) : QString(), false);
        setCell(grid, i + 1, 3, heading->TypeId >= 0 ? dmAGS->TypeText(heading->TypeId) : QString(), false);
        setCell(grid, i + 1, 4, heading->Desc, false);
        setCell(grid, i + 1, 5, heading->Example, false);
    }
    if (!found) {
        // The dictionary lacks the group: say so as the library would, the titles stay.
        ErrorBox(QString(), QStringLiteral("The group \"%1\" was not found").arg(Block->Name));
    }
    structure.exec();
}

void TfrmAGSDataViewer::btnSaveNotesClick()
{
    if (!Block)
        return;
    // The notes are loaded whole, extended at the end and written back whole, so the earlier text
    // and its formatting pass through the conversion both ways.
    QTextDocument notes;
    const QString before = NoteText();
    RtfToTextDocument(before, notes);
    QTextCursor cursor(&notes);
    cursor.movePosition(QTextCursor::End);

    const QString caption = windowTitle();
    // From "View Data - Samples (SAMP)" this takes "Samples (SAMP)", skipping the three characters
    // of the separator and keeping at most 99. Without a separator the title is empty and no title
    // line is written.
    const qsizetype dash = caption.indexOf(QLatin1String(" - "));
    const QString title = dash >= 0 ? caption.mid(dash + 3).left(99) : QString();
    QTextCharFormat regular;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    if (!title.isEmpty()) {
        // A new block is started only after existing notes, so the first entry does not begin with
        // an empty line.
        if (!notes.isEmpty())
            cursor.insertBlock();
        cursor.insertText(title, bold);
        // The formats are given explicitly so that the bold of the title does not run on into the
        // lines below.
        cursor.insertBlock(QTextBlockFormat(), regular);
    }
    // Stays false without a dictionary, and the lines then use the headings themselves.
    bool known = false;
    if (dmAGS)
        dmAGS->SetFieldTable(Block->Name, known);
    for (int c = 0; c < Block->ColCount; ++c) {
        const QString value = Block->Cell(0, c);
        if (value.isEmpty())
            continue;
        const QString heading = Block->ColTitles.value(c);
        const TAgsHeading *entry = known ? dmAGS->FindField(heading) : nullptr;
        // The description is preferred; a heading that is unknown or has none appears under its
        // own name. A line reads " Description: value", with the label in italics.
        const QString desc = entry && !entry->Desc.isEmpty() ? entry->Desc : heading;
        cursor.insertText(QStringLiteral(" ") + desc, italic);
        cursor.insertText(QStringLiteral(": ") + value, regular);
        cursor.insertBlock(QTextBlockFormat(), regular);
    }
    SetNoteText(TextDocumentToRtf(notes, clWindowText));
    AskUser(TMsgDlgType::mtInformation, QString(), QStringLiteral("\"%1\" was added to Project Notes.").arg(title),
            mbOK);
}

} // namespace wm
