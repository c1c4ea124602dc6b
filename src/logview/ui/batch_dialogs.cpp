/*
 * Lets the user keep a list of log compile jobs in a grid, edit one job at a time in a second
 * dialog, and run them all. The grid is only a view: each change goes to the entry list first and
 * the affected rows are then drawn again from it. Rows and entries share their index, except that
 * an empty list still shows one blank row, which the handlers recognise by comparing the two
 * counts. An entry is copied into the editor's controls and back out only after its checks pass,
 * so a cancelled edit changes nothing. File names pass through two helpers that turn
 * folder-relative names into full ones and back.
 */
#include "logview/ui/batch_dialogs.h"

#include "logview/ui/form_controls.h"
#include "logview/ui/option_panels.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_format.h"
#include "foundation/dn_help.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/job_feedback.h"
#include "foundation/message_service.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/zaruro.h"
#include "logview/btc8_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace wm {

namespace {

const QString kHelpTopic = QStringLiteral("compile_batch");
// The "All Files" choice lets a batch file with another extension be picked.
const QString kBatchFilter = QStringLiteral("Welmora 8 Batch File (*.btc8);;All Files (*)");
const QString kBatchExt = QStringLiteral("btc8");

QString flagText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
QString numberText(double value) { return FormatLocal(QStringLiteral("%g"), {value}); }

// Takes autoDefault off because a dialog otherwise turns whichever button has the focus into the
// default one. With it off, Enter stays with the one button marked by setDefault, also while Load
// or Delete has the focus.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// The batch file dialogs of the grid's Load and Save As.
TFileDialogAnswer askBatchFile(bool save)
{
    // One flag sets up both dialogs: opening requires an existing file, while saving allows a new
    // name and a new folder and asks before replacing a file.
    TFileDialogRequest request;
    request.Title = save ? QStringLiteral("Save As") : QStringLiteral("Open");
    request.Filter = kBatchFilter;
    request.DefaultExt = kBatchExt;
    request.MustExist = !save;
    request.SaveDialog = save;
    request.OverwritePrompt = save;
    request.AllowNewFolder = save;
    return Messages().ShowFileDialog(request);
}

} // namespace

// ---- Batch Compile --------------------------------------------------------------------------

const QStringList &TBatchFrm::ColumnTitles()
{
    // The order here is the column order of the grid. ShowBatchRow fills its cells by position, so
    // a title added, removed or moved here needs the same change there; the constructor takes its
    // column count from this list.
    static const QStringList titles = {QStringLiteral("Data File"),  QStringLiteral("Top"),
                                       QStringLiteral("Bottom"),     QStringLiteral("LogDesign File"),
                                       QStringLiteral("Scale"),      QStringLiteral("Continuous"),
                                       QStringLiteral("Title Page"), QStringLiteral("Print"),
                                       QStringLiteral("Save"),       QStringLiteral("Log Name"),
                                       QStringLiteral("Pdf"),        QStringLiteral("Pfd File"),
                                       QStringLiteral("Dpi"),        QStringLiteral("Pdf Display")};
    return titles;
}

// Builds the window with one blank row and no entries drawn. FillGrid has to be called to show the
// list, as ShowBatchCompile does before it runs the dialog.
TBatchFrm::TBatchFrm(TBtc8List &list, QWidget *owner) : QDialog(owner), BatList(list)
{
    setObjectName(QStringLiteral("BatchFrm"));
    setWindowTitle(QStringLiteral("Batch Compile"));
    resize(760, 320);

    BatchGrd = new QTableWidget(1, int(ColumnTitles().size()), this);
    BatchGrd->setObjectName(QStringLiteral("BatchGrd"));
    BatchGrd->setToolTip(QStringLiteral("Double click or press Edit to modify"));
    BatchGrd->setHorizontalHeaderLabels(ColumnTitles());
    BatchGrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    BatchGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are display only: they hold shortened file names and formatted numbers that are never
    // read back, so text typed into them would be lost. Changes go through the Batch Editor.
    BatchGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BatchGrd->verticalHeader()->hide();
    // Titles stay in the plain font they were measured in when a row is selected.
    BatchGrd->horizontalHeader()->setHighlightSections(false);
    BatchGrd->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last column takes the width the others leave.
    BatchGrd->horizontalHeader()->setStretchLastSection(true);
    // Start widths come from the header's own font, so each title fits with 8 pixels to spare;
    // setCell later widens a column when its content needs more.
    const QFontMetrics metrics(BatchGrd->horizontalHeader()->font());
    for (int c = 0; c < BatchGrd->columnCount(); ++c)
        BatchGrd->setColumnWidth(c, metrics.horizontalAdvance(ColumnTitles()[c]) + 8);
    // A double click also works while the Edit button is disabled, which is how the blank row of
    // an empty list reaches EditBtnClick and starts a new entry.
    connect(BatchGrd, &QTableWidget::cellDoubleClicked, this, [this] { EditBtnClick(); });

    LoadBtn = button(this, "LoadBtn", QStringLiteral("&Load"), QStringLiteral("Load a saved batch file."));
    SaveBtn = button(this, "SaveBtn", QStringLiteral("&Save"), QStringLiteral("Save the current settings to a file."));
    SaveAsBtn = button(this, "SaveAsBtn", QStringLiteral("Save As"));
    AddBtn = button(this, "AddBtn", QStringLiteral("&Add"), QStringLiteral("Add a new batch action."));
    EditBtn = button(this, "EditBtn", QStringLiteral("&Edit"), QStringLiteral("Edit the selected batch operation."));
    DeleteBtn =
        button(this, "DeleteBtn", QStringLiteral("&Delete"), QStringLiteral("Delete the selected batch operation."));
    OKBtn = button(this, "OKBtn", QStringLiteral("Compile Logs"), QStringLiteral("Run the batch operations."));
    // Enter in the dialog starts the compile run, as the buttons made by the helper have
    // autoDefault off.
    OKBtn->setDefault(true);
    CancelBtn = button(this, "CancelBtn", QStringLiteral("Close"));
    HelpBtn = button(this, "HelpBtn", QStringLiteral("&Help"));

    connect(LoadBtn, &QPushButton::clicked, this, &TBatchFrm::LoadBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TBatchFrm::SaveBtnClick);
    connect(SaveAsBtn, &QPushButton::clicked, this, &TBatchFrm::SaveAsBtnClick);
    connect(AddBtn, &QPushButton::clicked, this, &TBatchFrm::AddBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TBatchFrm::EditBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TBatchFrm::DeleteBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TBatchFrm::OKBtnClick);
    // Close goes through this class's reject, so it meets the same question about unsaved changes
    // as the Escape key.
    connect(CancelBtn, &QPushButton::clicked, this, &TBatchFrm::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });

    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {LoadBtn, SaveBtn, SaveAsBtn, AddBtn, EditBtn, DeleteBtn})
        tools->addWidget(b);
    tools->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(BatchGrd, 1);
    layout->addLayout(bottom);
}

// Runs when the dialog is opened, after FillGrid and SetBatchCaption in ShowBatchCompile, and
// brings the Edit button in line with the number of entries.
void TBatchFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Not when the window comes back from being minimised.
    if (event->spontaneous())
        return;
    // With no current file, Save acts as Save As until a load or a Save As has set a name.
    FileName.clear();
    updateButtons();
}

void TBatchFrm::SetBatchCaption(const QString &name)
{
    setWindowTitle(name.isEmpty() ? QStringLiteral("Batch Compile") : QStringLiteral("Batch Compile - ") + name);
}

// False in just the blank-row state of an empty list: FillGrid keeps at least one row, so 0
// entries stand against 1 row. Add, Delete and FillGrid must keep the counts equal otherwise,
// since Edit and Delete depend on this test.
bool TBatchFrm::rowsMatchEntries() const { return BatchGrd->rowCount() == BatList.GetCount(); }

void TBatchFrm::updateButtons() { EditBtn->setEnabled(BatList.GetCount() > 0); }

void TBatchFrm::setCell(int row, int column, const QString &text)
{
    // A cell has no item until its first text, and again after clearContents, so one is made on
    // demand. The table owns the item once setItem has taken it.
    auto *item = BatchGrd->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        BatchGrd->setItem(row, column, item);
    }
    item->setText(text);
    // Columns only grow. A text measuring 120 pixels asks for 128; a column already 150 wide stays
    // as it is, so widths set by the user are not reduced.
    const int width = BatchGrd->fontMetrics().horizontalAdvance(text) + 8;
    if (width > BatchGrd->columnWidth(column))
        BatchGrd->setColumnWidth(column, width);
}

void TBatchFrm::FillGrid()
{
    BatchGrd->clearContents();
    // Rows left from a longer list are cut off here. An empty list gives max(0, 1) = 1 row, the
    // blank one that rowsMatchEntries detects.
    BatchGrd->setRowCount(std::max(BatList.GetCount(), 1));
    for (int i = 0; i < BatList.GetCount(); ++i)
        ShowBatchRow(i);
}

// Redraws one row from its entry. The row must already exist in the grid, so callers set the row
// count first, and index must be valid in both the list and the grid.
void TBatchFrm::ShowBatchRow(int index)
{
    const TBtc8Rec &e = BatList.Items(index);
    // The position in this list is the column number, matching ColumnTitles. File names lose their
    // folders here for width only; the entry keeps them.
    const QStringList cells = {ExtractFileName(e.DataName),
                               numberText(e.StartDepth),
                               numberText(e.TotalDepth),
                               ExtractFileName(e.DesignName),
                               numberText(e.Scale),
                               flagText(e.PageStyle == psContinuous),
                               flagText(e.Report),
                               flagText(HasBatchAction(e.Actions, baPrint)),
                               flagText(HasBatchAction(e.Actions, baSave)),
                               ExtractFileName(e.LogName),
                               flagText(HasBatchAction(e.Actions, baPdf)),
                               ExtractFileName(e.PdfName),
                               QString::number(e.DpiOut),
                               flagText(e.PdfDisplay)};
    for (int c = 0; c < cells.size(); ++c)
        setCell(index, c, cells[c]);
    // The row just drawn becomes the selected one, so an added or edited entry is ready for the
    // next command. FillGrid draws from the top down and therefore ends with the last row
    // selected.
    BatchGrd->selectRow(index);
}

// Reads into a separate list and swaps the entries over only after success. A cancelled dialog or
// a failed read leaves the list, the grid, the caption and the current file as they were.
void TBatchFrm::LoadBtnClick()
{
    const TFileDialogAnswer answer = askBatchFile(false);
    if (!answer.Accepted)
        return;
    // A file that fails part-way must not leave its first entries in the list,
    // where the next Save would write them over the file that was open.
    TBtc8List loaded;
    if (!loaded.LoadFromFile(answer.Path))
        return;
    BatList.Clear();
    // Taking index 0 each time keeps the file's order, as the remaining entries move up. The
    // entries themselves change lists, so loaded is empty at the end.
    while (loaded.GetCount() > 0)
        BatList.Add(loaded.Extract(0));
    BatList.Filename = loaded.Filename;
    FillGrid();
    SetBatchCaption(answer.Path);
    FileName = answer.Path;
    updateButtons();
    Modified = false;
}

// A failed save leaves Modified set, so closing the window still asks about the changes.
void TBatchFrm::saveTo(const QString &fileName) { Modified = !BatList.SaveToFile(fileName); }

// Without a current file this becomes Save As; with one it writes straight to it without a dialog.
void TBatchFrm::SaveBtnClick()
{
    if (FileName.isEmpty()) {
        SaveAsBtnClick();
        return;
    }
    saveTo(FileName);
}

void TBatchFrm::SaveAsBtnClick()
{
    const TFileDialogAnswer answer = askBatchFile(true);
    if (!answer.Accepted)
        return;
    saveTo(answer.Path);
    FileName = answer.Path;
}

void TBatchFrm::AddBtnClick()
{
    // The new entry lives outside the list while it is edited. On Cancel it is simply destroyed,
    // and neither the list nor the grid has seen it.
    auto entry = std::make_unique<TBtc8Rec>();
    if (!ExecuteBatchEdit(*entry, this))
        return;
    BatList.Add(std::move(entry));
    const int index = BatList.GetCount() - 1;
    // The first entry takes over the blank row: index 0 with 1 row needs no growth. With 3 entries
    // already shown, the new index is 3 and the grid grows from 3 rows to 4.
    if (BatchGrd->rowCount() <= index)
        BatchGrd->setRowCount(index + 1);
    ShowBatchRow(index);
    updateButtons();
    Modified = true;
}

void TBatchFrm::EditBtnClick()
{
    // On an empty list the row shown stands for no entry, so editing it means adding one.
    if (!rowsMatchEntries()) {
        AddBtnClick();
        return;
    }
    // The current row is -1 when nothing is current, and Items must not be asked for that.
    const int row = BatchGrd->currentRow();
    if (row < 0 || row >= BatList.GetCount())
        return;
    // The editor writes into the listed entry itself, and only when it is accepted, so Cancel
    // needs no undo here.
    if (!ExecuteBatchEdit(BatList.Items(row), this))
        return;
    ShowBatchRow(row);
    Modified = true;
}

void TBatchFrm::DeleteBtnClick()
{
    if (!rowsMatchEntries()) {
        AskUser(TMsgDlgType::mtWarning, QString(), QStringLiteral("Nothing to delete."), mbOK);
        return;
    }
    const int row = BatchGrd->currentRow();
    if (row < 0 || row >= BatList.GetCount())
        return;
    // Only an explicit Yes deletes; any other way out of the question keeps the entry.
    if (AskUser(TMsgDlgType::mtConfirmation, QString(),
                QStringLiteral("Are you sure you want to delete the selected row?"), mbYesNo) != mrYes)
        return;
    Modified = true;
    // List and grid are shortened at the same index, the list first. Everything after this line
    // works with the new count.
    BatList.Delete(row);
    updateButtons();
    if (BatList.GetCount() == 0) {
        // One empty row stays; it stands for no entry.
        BatchGrd->clearContents();
        return;
    }
    BatchGrd->removeRow(row);
    // Selects the row that moved up into the gap, or the new last one. With 3 entries, deleting
    // row 0 selects min(0, 1) = 0 and deleting row 2 selects min(2, 1) = 1.
    BatchGrd->selectRow(std::min(row, BatList.GetCount() - 1));
}

// Compiles the entries in list order from memory, so unsaved changes take part in the run and
// nothing has to be written to a batch file first.
void TBatchFrm::OKBtnClick()
{
    const int count = BatList.GetCount();
    if (count == 0) {
        ShowWarningMessage(QStringLiteral("There are no batch items to compile."), 0);
        return;
    }
    // A Cancel in the status window ends the run after the entry it came in.
    // The whole run is one job (so one left from an earlier job cannot end
    // it): the status window stays while it runs and goes with its end,
    // whatever the last entry left in it.
    const TStatusOperation job;
    IJobFeedback &feedback = StatusWindowFeedback();
    for (int i = 0; i < count; ++i) {
        try {
            // A Cancel found between two entries is thrown as the same exception that an abort
            // inside Compile raises, so both end in the one handler below. It is tested before the
            // step text, so no further entry is announced.
            if (feedback.Cancelled())
                throw EZaruroAbort(OperationAbortedText());
            feedback.Step(QStringLiteral("Batch entry %1 of %2").arg(i + 1).arg(count));
            // A failed entry is reported by the entry itself; the others still run.
            BatList.Items(i).Compile(false);
        } catch (const EZaruroAbort &) {
            // Here i is the number of entries passed before the one where the run stopped: a
            // Cancel seen at the start of the third entry of 5 gives 2 and 5. The break then skips
            // the rest.
            ShowCancelledMessage(BatchCancelledText(i, count));
            break;
        }
    }
}

// Without changes the window closes at once. With changes, only No goes on to close it from here;
// Cancel returns to the grid with everything kept.
void TBatchFrm::reject()
{
    if (Modified) {
        const int answer =
            AskUser(TMsgDlgType::mtConfirmation, QString(),
                    QStringLiteral("Do you want to save changes to the current batch settings?"), mbYesNoCancel);
        if (answer == mrYes)
            SaveBtnClick();
        if (answer != mrNo)
            return;
    }
    QDialog::reject();
}

void ShowBatchCompile(TBtc8List &list)
{
    // The active window becomes the parent, which keeps the dialog in front of it; without an
    // active window the dialog stands alone. exec blocks until the dialog is closed, so the form
    // can live on the stack.
    TBatchFrm form(list, QApplication::activeWindow());
    form.FillGrid();
    form.SetBatchCaption(list.Filename);
    form.exec();
}

// ---- Batch Editor ---------------------------------------------------------------------------

namespace {

TDNFileEdit *fileEdit(QWidget *parent, const char *name, TDlgStyle style, const QString &filter, const QString &ext)
{
    auto *edit = new TDNFileEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetDlgStyle(style);
    // The option is added to those the control already has. An output may be new but must not be
    // replaced unasked; an input has to exist.
    edit->SetOptions(edit->Options() | (style == TDlgStyle::dsSave ? ofOverwritePrompt : ofFileMustExist));
    edit->SetFilter(filter);
    edit->SetDefaultExt(ext);
    // Names come from the file dialog or from code, not from typing, so FileEdChange need not cope
    // with half-typed names.
    edit->SetAllowTyping(false);
    return edit;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QString &hint = QString())
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
}

// The default lower limit leaves room for negative depths, such as a start above the reference
// level. ScaleRE passes 0 instead, and since 0 itself can still be entered, accept tests for it.
QDoubleSpinBox *numberBox(QWidget *parent, const char *name, double minimum = -1e12)
{
    QDoubleSpinBox *edit = NumberEdit(parent, 4, minimum);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Refuses OK: the warning, then the control focused with its text selected.
void refuse(QWidget *control, const QString &text)
{
    ShowWarningMessage(text, 0);
    control->setFocus();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        spin->selectAll();
}

// A folder of that name does not count, nor does an empty name. A relative name is looked up in
// the program's current folder, so callers pass the result of resolvedName.
bool fileExists(const QString &name) { return !name.isEmpty() && QFileInfo(name).isFile(); }

// The file an edit names, a relative name taken inside the entry's batch folder.
QString resolvedName(const TDNFileEdit *edit)
{
    const QString name = edit->Filename();
    // The folder and the name are joined without a separator, so the initial folder must end in
    // one: "D:/jobs/" and "w1.ldat8" give "D:/jobs/w1.ldat8". An absolute or an empty name comes
    // back unchanged.
    return !name.isEmpty() && QDir::isRelativePath(name) ? edit->InitialDir() + name : name;
}

// The name an entry keeps: relative to its batch file's folder when inside it, as
// the file gave it, so the batch folder can move with its files.
QString storedName(const TDNFileEdit *edit)
{
    const QString name = resolvedName(edit);
    const QString folder = edit->InitialDir();
    // Undoes resolvedName: with the folder "D:/jobs/", "D:/jobs/logs/w1.pdf" is kept as
    // "logs/w1.pdf", while "E:/w1.pdf" keeps its full path. The comparison is by exact text,
    // including case. With no folder set, the name stays as it is.
    return !folder.isEmpty() && name.startsWith(folder) ? name.mid(folder.size()) : name;
}

} // namespace

TBatEditFrm::TBatEditFrm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("BatEditFrm"));
    setWindowTitle(QStringLiteral("Batch Editor"));

    DataEd =
        fileEdit(this, "DataEd", TDlgStyle::dsOpen, QStringLiteral("Data Files (*.ldat8)"), QStringLiteral("ldat8"));
    LdfxEd = fileEdit(this, "LdfxEd", TDlgStyle::dsOpen,
                      QStringLiteral("Log Design (*.ldfx8);;Log Design 7 (*.ldfx);;Older Log Designs (*.ldf)"),
                      QStringLiteral("LDFX8"));
    WrtEd = fileEdit(this, "WrtEd", TDlgStyle::dsSave, QStringLiteral("Logs (*.Wrt8);;All Files (*)"),
                     QStringLiteral("WRT8"));
    PdfEd = fileEdit(this, "PdfEd", TDlgStyle::dsSave, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    // All four edits share one handler, which tells them apart by the sender.
    for (TDNFileEdit *edit : {DataEd, LdfxEd, WrtEd, PdfEd})
        edit->OnChange = [this](TDNFileEdit *sender) { FileEdChange(sender); };

    TopDepthRE = numberBox(this, "TopDepthRE");
    BottomDepthRe = numberBox(this, "BottomDepthRe");
    ScaleRE = numberBox(this, "ScaleRE", 0.0);
    ScaleRE->setToolTip(QStringLiteral("Depth units per output units"));
    ContinuousCb = checkBox(this, "ContinuousCb", QStringLiteral("&Continuous"));
    ReportCb = checkBox(this, "ReportCb", QStringLiteral("&Title Page"));

    SectionsPnl = new TPageSectionsPanel(this, TPageSectionsPanel::Columns);
    // Ties each page group of the panel to the object names of its two boxes and to the wording of
    // their hints, so the loop below can treat the three groups alike.
    const struct {
        TPageSectionsPanel::TPage page;
        const char *header, *footer, *which;
    } sectionNames[] = {{TPageSectionsPanel::First, "HdrP1Cmb", "FtrP1Cmb", "page 1"},
                        {TPageSectionsPanel::Middle, "HdrP2Cmb", "FtrP2Cmb", "middle pages"},
                        {TPageSectionsPanel::Last, "HdrLastCmb", "FtrLastCMb", "last page"}};
    for (const auto &n : sectionNames) {
        SectionsPnl->Header(n.page)->setObjectName(QLatin1String(n.header));
        SectionsPnl->Header(n.page)->setToolTip(QStringLiteral("Header to display on ") + QLatin1String(n.which));
        SectionsPnl->Footer(n.page)->setObjectName(QLatin1String(n.footer));
        SectionsPnl->Footer(n.page)->setToolTip(QStringLiteral("Footer to display on ") + QLatin1String(n.which));
    }

    PrintCb = checkBox(this, "PrintCb", QStringLiteral("Print"),
                       QStringLiteral("Print the compiled log to the default printer."));
    OutputCb = checkBox(this, "OutputCb", QStringLiteral("Save as Log file (WRT8)"),
                        QStringLiteral("Save compiled file as a Log file ( wrt8) for later viewing."));
    PdfCb = checkBox(this, "PdfCb", QStringLiteral("Export PDF"), QStringLiteral("Export the log to Adobe PDF"));
    PdfDpiCmb =
        ChoiceCombo(this, {QStringLiteral("96"), QStringLiteral("120"), QStringLiteral("300"), QStringLiteral("600")});
    PdfDpiCmb->setObjectName(QStringLiteral("PdfDpiCmb"));
    // Editable, so a resolution outside the list can be typed; GetData turns the text into a
    // number.
    PdfDpiCmb->setEditable(true);
    PdfDpiCmb->setToolTip(QStringLiteral("PDF Output resolution (dots per inch)"));
    PdfDpiCmb->setCurrentText(QStringLiteral("300"));
    PdfDisplayCb = checkBox(this, "PdfDisplayCb", QStringLiteral("Display"),
                            QStringLiteral("Display the Pdf in the defalt viewer"));
    connect(PdfCb, &QCheckBox::toggled, this, &TBatEditFrm::PdfCbClick);
    connect(OutputCb, &QCheckBox::toggled, this, &TBatEditFrm::OutputCbClick);

    auto *files = new QFormLayout;
    files->addRow(QStringLiteral("Data File"), DataEd);
    auto *depths = new QHBoxLayout;
    depths->addWidget(new QLabel(QStringLiteral("Top Depth"), this));
    depths->addWidget(TopDepthRE);
    depths->addWidget(new QLabel(QStringLiteral("Bottom Depth"), this));
    depths->addWidget(BottomDepthRe);
    files->addRow(depths);
    files->addRow(QStringLiteral("Log Design File"), LdfxEd);
    auto *scale = new QHBoxLayout;
    scale->addWidget(ScaleRE);
    scale->addWidget(ContinuousCb);
    scale->addWidget(ReportCb);
    scale->addStretch(1);
    files->addRow(QStringLiteral("Scale"), scale);

    auto *outputs = new QGroupBox(QStringLiteral("Output"), this);
    auto *out = new QFormLayout(outputs);
    out->addRow(PrintCb);
    out->addRow(OutputCb, WrtEd);
    out->addRow(PdfCb, PdfEd);
    auto *pdf = new QHBoxLayout;
    pdf->addWidget(new QLabel(QStringLiteral("Output Resolution (DPI):"), this));
    pdf->addWidget(PdfDpiCmb);
    pdf->addWidget(PdfDisplayCb);
    pdf->addStretch(1);
    out->addRow(pdf);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OKBtn = buttons->button(QDialogButtonBox::Ok);
    OKBtn->setText(QStringLiteral("&OK"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpBtn"));
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    connect(buttons, &QDialogButtonBox::accepted, this, &TBatEditFrm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TBatEditFrm::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(SectionsPnl);
    layout->addWidget(outputs);
    layout->addWidget(buttons);
    // The boxes start unticked and toggled is sent only on a change, so the controls that depend
    // on them must be disabled by direct calls.
    PdfCbClick();
    OutputCbClick();
    resize(620, sizeHint().height());
}

void TBatEditFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DataEd->setFocus();
}

void TBatEditFrm::PdfCbClick()
{
    const bool on = PdfCb->isChecked();
    PdfEd->setEnabled(on);
    PdfDpiCmb->setEnabled(on);
    PdfDisplayCb->setEnabled(on);
}

void TBatEditFrm::OutputCbClick() { WrtEd->setEnabled(OutputCb->isChecked()); }

// Gives feedback on the chosen name and, for a data file that exists, proposes the output names
// beside it.
void TBatEditFrm::FileEdChange(TDNFileEdit *edit)
{
    const QString name = resolvedName(edit);
    // Only the two inputs are coloured, dark blue when found and red when not. An output that does
    // not exist yet is normal.
    if (edit == DataEd || edit == LdfxEd) {
        QPalette palette = edit->Edit->palette();
        const QColor color = fileExists(name) ? QColor(0, 0, 128) : QColor(Qt::red);
        // The box takes no typing and is drawn as disabled.
        palette.setColor(QPalette::Active, QPalette::Text, color);
        palette.setColor(QPalette::Inactive, QPalette::Text, color);
        palette.setColor(QPalette::Disabled, QPalette::Text, color);
        edit->Edit->setPalette(palette);
    }
    edit->setToolTip(edit->Edit->text());
    if (edit == DataEd && fileExists(name)) {
        // Choosing "D:/jobs/w1.ldat8" proposes "D:/jobs/w1.pdf" and "D:/jobs/w1.WRT8", replacing
        // names chosen earlier. Should these calls bring the handler back for the output edits, it
        // only sets their hints, so it cannot loop. The log output gets ticked; the PDF one is
        // left to the user.
        PdfEd->SetFilename(ChangeFileExtKeepingSpelling(name, QStringLiteral(".pdf")));
        WrtEd->SetFilename(ChangeFileExtKeepingSpelling(name, QStringLiteral(".WRT8")));
        OutputCb->setChecked(true);
    }
}

// Fills the controls from the entry. The folders come first because FileEdChange resolves relative
// names against them; set later, an existing file could be shown in red.
void TBatEditFrm::SetData(const TBtc8Rec &entry)
{
    // Names in the entry are relative to its batch file's folder.
    for (TDNFileEdit *edit : {DataEd, LdfxEd, WrtEd, PdfEd})
        edit->SetInitialDir(entry.BaseFolder);
    // The data file goes in before the outputs: its change handler may propose output names and
    // tick the log box, and the later lines then put the entry's own values in their place.
    DataEd->SetFilename(entry.DataName);
    TopDepthRE->setValue(entry.StartDepth);
    BottomDepthRe->setValue(entry.TotalDepth);
    LdfxEd->SetFilename(entry.DesignName);
    ScaleRE->setValue(entry.Scale);
    ContinuousCb->setChecked(entry.PageStyle == psContinuous);
    ReportCb->setChecked(entry.Report);
    SectionsPnl->SetChoice(TPageSectionsPanel::First, entry.P1Hdr, entry.P1Ftr);
    SectionsPnl->SetChoice(TPageSectionsPanel::Middle, entry.P2Hdr, entry.P2Ftr);
    SectionsPnl->SetChoice(TPageSectionsPanel::Last, entry.PNHdr, entry.PNFtr);
    PrintCb->setChecked(HasBatchAction(entry.Actions, baPrint));
    OutputCb->setChecked(!entry.LogName.isEmpty());
    WrtEd->SetFilename(entry.LogName);
    // Called directly because setChecked sends no signal when the box already has that state;
    // PdfCbClick further down is called for the same reason.
    OutputCbClick();
    PdfEd->SetFilename(entry.PdfName);
    // Looked up first, so filling the same editor again does not add the item twice.
    if (PdfDpiCmb->findText(QStringLiteral("1200")) < 0)
        PdfDpiCmb->addItem(QStringLiteral("1200"));
    const int dpi = PdfDpiCmb->findText(QString::number(entry.DpiOut));
    if (dpi >= 0)
        PdfDpiCmb->setCurrentIndex(dpi);
    PdfCb->setChecked(HasBatchAction(entry.Actions, baPdf));
    PdfCbClick();
    PdfDisplayCb->setChecked(entry.PdfDisplay);
}

// Copies the controls into the entry without checking them. ExecuteBatchEdit calls it only after
// accept has let the values through.
void TBatEditFrm::GetData(TBtc8Rec &entry) const
{
    entry.DataName = storedName(DataEd);
    entry.StartDepth = TopDepthRE->value();
    entry.TotalDepth = BottomDepthRe->value();
    entry.DesignName = storedName(LdfxEd);
    entry.Scale = ScaleRE->value();
    entry.PageStyle = ContinuousCb->isChecked() ? psContinuous : psPaged;
    entry.Report = ReportCb->isChecked();
    SectionsPnl->GetChoice(TPageSectionsPanel::First, entry.P1Hdr, entry.P1Ftr);
    SectionsPnl->GetChoice(TPageSectionsPanel::Middle, entry.P2Hdr, entry.P2Ftr);
    SectionsPnl->GetChoice(TPageSectionsPanel::Last, entry.PNHdr, entry.PNFtr);
    // Changes one action bit and leaves the others in Actions alone, so actions this dialog has no
    // box for survive an edit.
    const auto setAction = [&entry](TBatchAction action, bool on) {
        if (on)
            entry.Actions |= BatchActionBit(action);
        else
            entry.Actions &= TBatchActions(~BatchActionBit(action));
    };
    setAction(baPrint, PrintCb->isChecked());
    setAction(baSave, OutputCb->isChecked());
    setAction(baPdf, PdfCb->isChecked());
    entry.LogName = storedName(WrtEd);
    entry.PdfName = storedName(PdfEd);
    // The box takes free text; 300 is the value handed over for text that gives no number.
    entry.DpiOut = StrToIntDefClean(PdfDpiCmb->currentText(), 300);
    // The resolution is also kept in the program's settings object, so accepting an entry has an
    // effect beyond it. The test covers the case that no settings object exists.
    if (DNA)
        DNA->PdfDpi = entry.DpiOut;
    entry.PdfDisplay = PdfDisplayCb->isChecked();
}

// Checks one rule at a time and stops at the first broken one, so the user gets a single warning
// with the focus on the control to correct. The dialog closes only when every check has passed.
void TBatEditFrm::accept()
{
    if (ScaleRE->value() <= 0) {
        refuse(ScaleRE, QStringLiteral("The scale must be greater than 0."));
        return;
    }
    if (!fileExists(resolvedName(DataEd))) {
        refuse(DataEd, QStringLiteral("The data file [") + resolvedName(DataEd) + QStringLiteral("] does not exist."));
        return;
    }
    if (!fileExists(resolvedName(LdfxEd))) {
        refuse(LdfxEd,
               QStringLiteral("The format file [") + resolvedName(LdfxEd) + QStringLiteral("] does not exist."));
        return;
    }
    // Equal depths are refused too: 100 to 100 would be an empty interval, while -5 to 100 is
    // accepted.
    if (TopDepthRE->value() >= BottomDepthRe->value()) {
        refuse(TopDepthRE, QStringLiteral("The end depth must be greater than the start depth."));
        return;
    }
    if (!PrintCb->isChecked() && !OutputCb->isChecked() && !PdfCb->isChecked()) {
        refuse(PrintCb, QStringLiteral("No output has been selected. Nothing will be printed or saved."));
        return;
    }
    // A ticked output without a file would make nothing, and the run would not say so.
    if (OutputCb->isChecked() && WrtEd->Filename().isEmpty()) {
        refuse(WrtEd, QStringLiteral("\"Save as Log file (WRT8)\" is ticked but no log file is named."));
        return;
    }
    if (PdfCb->isChecked() && PdfEd->Filename().isEmpty()) {
        refuse(PdfEd, QStringLiteral("\"Export PDF\" is ticked but no PDF file is named."));
        return;
    }
    QDialog::accept();
}

bool ExecuteBatchEdit(TBtc8Rec &entry, QWidget *owner)
{
    // Without an owner the active window serves as parent. The editor lives only for this call and
    // works on its own controls, so entry stays untouched until GetData.
    TBatEditFrm editor(owner ? owner : QApplication::activeWindow());
    editor.SetData(entry);
    if (editor.exec() != QDialog::Accepted)
        return false;
    editor.GetData(entry);
    return true;
}

} // namespace wm
