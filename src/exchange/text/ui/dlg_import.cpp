/*
 * Runs a two-page wizard that reads a dBase, Excel or text source through one reader and copies
 * its rows into the editor's active grid page. SetReader picks the reader and has to come before a
 * file is named; naming one leads through readSource to a list of source fields, which the user
 * maps to grid columns. The last button hands the reader's current block and that mapping to the
 * free ImportToGrid. fLoaded is the gate between these steps: it is cleared before each read and
 * set again once the read succeeds, and the wizard neither moves on nor imports without it.
 */
#include "exchange/text/ui/dlg_import.h"

#include "dataeditor/base_grid_model.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/editor_commands.h"
#include "exchange/text/column_block_readers.h"
#include "exchange/text/import_to_grid.h"
#include "exchange/dbase/ui/dlg_dbf_view.h"
#include "exchange/common/ui/dn_wizard_header.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_help.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exception_message.h"
#include "foundation/logger_inf.h"
#include "foundation/message_service.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/edit_text_dialog.h"
#include "foundation/ui/font_crud.h"
#include "foundation/zaruro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace wm {

namespace {

// First entry of the destination list. MapField treats it like an empty title, so this text never
// lands in the mapping column of grdCurve.
const QString kNone = QStringLiteral(" none");
const QString kSkipHint =
    QStringLiteral("The first line is assumed to be column titles. This is additional lines to skip.");

// Returns the widget it names, so that creating, naming and assigning fit in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QPushButton(caption, parent), name);
}

QTableWidget *grid(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *g = named(new QTableWidget(1, int(titles.size()), parent), name);
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    // The height follows the font: 9 points ask for 2 * 9 + 2 = 20 pixels, unless the font's own
    // height plus 4 is more. A font sized in pixels reports a point size of -1, which gives 0 here
    // and leaves the choice to the font metrics.
    const int rowHeight = 2 * g->font().pointSize() + 2;
    g->verticalHeader()->setDefaultSectionSize(std::max(rowHeight, g->fontMetrics().height() + 4));
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// A QTableWidget cell has no item until one is set, and clearContents deletes the items again, so
// the item is made on demand. Its flags leave out editing; later calls change just the text.
void setCell(QTableWidget *g, int row, int col, const QString &text)
{
    auto *item = g->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(row, col, item);
    }
    item->setText(text);
}

// A cell without an item reads as empty text, so a row that was never mapped counts as unmapped.
QString cell(const QTableWidget *g, int row, int col)
{
    const auto *item = g->item(row, col);
    return item ? item->text() : QString();
}

QSpinBox *skipLines(QWidget *parent, const char *name)
{
    auto *spin = named(new QSpinBox(parent), name);
    spin->setRange(0, 10000);
    spin->setToolTip(kSkipHint);
    return spin;
}

} // namespace

TdlgImport::TdlgImport(TDataEditorFrm *editor, QWidget *parent) : QDialog(parent), PC(editor)
{
    setObjectName(QStringLiteral("dlgImport"));
    setWindowTitle(QStringLiteral("Import"));
    resize(620, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    WizardHeader = named(new TDnWizardHeader(this), "WizardHeader");
    QFont captionFont = font();
    captionFont.setPointSizeF(font().pointSizeF() + 2);
    captionFont.setBold(true);
    WizardHeader->SetCaptionFont(captionFont);
    WizardHeader->SetCommentFont(font());
    WizardHeader->SetCaptions({QStringLiteral("File Selection"), QStringLiteral("Field Selection")});
    WizardHeader->SetComments({QStringLiteral("Select the file to import and destination datasheet"),
                               QStringLiteral("Select which fields to import")});
    layout->addWidget(WizardHeader);

    pcWizard = named(new QStackedWidget(this), "pcWizard");
    tsFile = makeFilePage();
    tsFields = makeFieldsPage();
    pcWizard->addWidget(tsFile);
    pcWizard->addWidget(tsFields);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(pcWizard);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    btnBack = button(this, "btnBack", QStringLiteral("&Back"));
    btnNext = button(this, "btnNext", QStringLiteral("&Next"));
    btnFinish = button(this, "btnFinish", QStringLiteral("&Finish"));
    btnCancel = button(this, "btnCancel", QStringLiteral("Cancel"));
    btnHelp = button(this, "btnHelp", QStringLiteral("&Help"));
    buttons->addStretch();
    for (QPushButton *b : {btnBack, btnNext, btnFinish, btnCancel, btnHelp})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btnBack, &QPushButton::clicked, this, &TdlgImport::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TdlgImport::btnNextClick);
    // Finish shares the slot of Next: btnNextClick tells the two apart by the page shown, and
    // UpdateCtrls keeps one of them visible at a time.
    connect(btnFinish, &QPushButton::clicked, this, &TdlgImport::btnNextClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(Help_Page); });

    ApplyFormStyle(this);
    Help_Page = QStringLiteral("data_editor_import");

    const QString folder = DNA ? DNA->ProjectFolder : QString();
    edtFilename->SetInitialDir(folder);
    fLogFile = folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("ImportError.log"));
    fErrors = std::make_unique<TErrorObjHolder>(StatusWindow() ? StatusWindow()->Error_File_Path : QString(),
                                                fLogFile);
    TErrorObj &errors = fErrors->Reporter();
    errors.ShowDisableMsgCbx = true;
    errors.SetMode(elmScreenAndFile);
    errors.SetSuppressDlg(DNA && !DNA->ShowDataWarnings);
    // Without a project folder there is no path for ImportError.log, so the reporter's own file
    // name is kept; done() needs it to open the log.
    if (fLogFile.isEmpty())
        fLogFile = errors.ErrFilename();
    // Comes last because it reads the pages, the header and the buttons created above.
    UpdateCtrls();
}

TdlgImport::~TdlgImport() = default;

QWidget *TdlgImport::makeFilePage()
{
    auto *page = named(new QWidget, "tsFile");
    auto *v = new QVBoxLayout(page);

    auto *fileGroup = new QGroupBox(QStringLiteral("&File Name"), page);
    auto *fileLayout = new QHBoxLayout(fileGroup);
    edtFilename = named(new TDNFileEdit(fileGroup), "edtFilename");
    edtFilename->SetTitle(QStringLiteral("Select a file to open"));
    edtFilename->SetDefaultExt(QStringLiteral("dbf"));
    edtFilename->SetFilter(QStringLiteral("Database (*.dbf)"));
    // Told once the user has named a file: typed and confirmed, or chosen.
    edtFilename->OnChange = [this](TDNFileEdit *) { edtFileNameChange(); };
    edtFilename->OnTextChanged = [this](TDNFileEdit *) { UpdateCtrls(); };
    fileLayout->addWidget(edtFilename);
    v->addWidget(fileGroup);

    auto *target = new QGroupBox(QStringLiteral("&Import to"), page);
    auto *t = new QHBoxLayout(target);
    t->addWidget(new QLabel(QStringLiteral("Page"), target));
    BackBtn = named(new QToolButton(target), "BackBtn");
    BackBtn->setArrowType(Qt::LeftArrow);
    BackBtn->setToolTip(QStringLiteral("Back"));
    pnlPage = named(new QLabel(target), "pnlPage");
    pnlPage->setToolTip(QStringLiteral("Page Name"));
    pnlPage->setFrameShape(QFrame::Panel);
    pnlPage->setFrameShadow(QFrame::Sunken);
    pnlPage->setAlignment(Qt::AlignCenter);
    pnlPage->setMinimumWidth(160);
    NextBtn = named(new QToolButton(target), "NextBtn");
    NextBtn->setArrowType(Qt::RightArrow);
    NextBtn->setToolTip(QStringLiteral("Next"));
    t->addWidget(BackBtn);
    t->addWidget(pnlPage);
    t->addWidget(NextBtn);
    t->addSpacing(16);
    t->addWidget(new QLabel(QStringLiteral("Starting At Row"), target));
    edtStartRow = named(new QSpinBox(target), "edtStartRow");
    // Row 0 of the grid holds the titles, so data starts at 1. The upper bound is only a rough
    // one: the real limit depends on the column count and is checked by the free ImportToGrid.
    edtStartRow->setRange(1, TBaseGridModel::MaxCells);
    edtStartRow->setValue(1);
    t->addWidget(edtStartRow);
    t->addStretch();
    v->addWidget(target);
    connect(BackBtn, &QToolButton::clicked, this, [this] { BackBtnClick(false); });
    connect(NextBtn, &QToolButton::clicked, this, [this] { BackBtnClick(true); });

    pcImportType = named(new QStackedWidget(page), "pcImportType");
    // Text
    tsText = named(new QWidget, "tsText");
    {
        auto *l = new QVBoxLayout(tsText);
        cbColTitlesTxt = named(new QCheckBox(QStringLiteral("File contains column titles."), tsText), "cbColTitlesTxt");
        l->addWidget(cbColTitlesTxt);
        auto *row = new QHBoxLayout;
        auto *skip = new QGroupBox(QStringLiteral("&Skip Lines"), tsText);
        edtSkipLinesTxt = skipLines(skip, "edtSkipLinesTxt");
        (new QHBoxLayout(skip))->addWidget(edtSkipLinesTxt);
        auto *delim = new QGroupBox(QStringLiteral("&Delimiter"), tsText);
        cbxDelimiter = named(new QComboBox(delim), "cbxDelimiter");
        (new QHBoxLayout(delim))->addWidget(cbxDelimiter);
        row->addWidget(skip);
        row->addWidget(delim);
        row->addStretch();
        l->addLayout(row);
        btnViewText = button(tsText, "btnViewText", QStringLiteral("View File"));
        l->addWidget(btnViewText, 0, Qt::AlignLeft);
        l->addStretch();
        connect(cbColTitlesTxt, &QCheckBox::toggled, this, &TdlgImport::edtFileNameChange);
        // The activated signal comes from a choice by the user, not from setCurrentIndex. That
        // lets readSource and applyDelimiter move the list without starting another read from
        // inside the current one; the worksheet list below relies on the same thing.
        connect(cbxDelimiter, &QComboBox::activated, this, &TdlgImport::cbxDelimiterChange);
        connect(btnViewText, &QPushButton::clicked, this, &TdlgImport::btnViewClick);
    }
    // dBase
    tsDBF = named(new QWidget, "tsDBF");
    {
        auto *l = new QVBoxLayout(tsDBF);
        l->addWidget(new QLabel(QStringLiteral("Database Structure"), tsDBF));
        grdDBFStruct = grid(tsDBF, "grdDBFStruct",
                            {QStringLiteral("Field"), QStringLiteral("Type"), QStringLiteral("Size"),
                             QStringLiteral("Decimals")});
        grdDBFStruct->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->addWidget(grdDBFStruct, 1);
        btnViewDBF = button(tsDBF, "btnViewDBF", QStringLiteral("View File"));
        l->addWidget(btnViewDBF, 0, Qt::AlignLeft);
        connect(btnViewDBF, &QPushButton::clicked, this, &TdlgImport::btnViewClick);
    }
    // Excel
    tsExcel = named(new QWidget, "tsExcel");
    {
        auto *l = new QVBoxLayout(tsExcel);
        cbColTitlesXls = named(new QCheckBox(QStringLiteral("File contains column titles."), tsExcel), "cbColTitlesXls");
        l->addWidget(cbColTitlesXls);
        auto *row = new QHBoxLayout;
        auto *skip = new QGroupBox(QStringLiteral("&Skip Lines"), tsExcel);
        edtSkipLinesXls = skipLines(skip, "edtSkipLinesXls");
        (new QHBoxLayout(skip))->addWidget(edtSkipLinesXls);
        auto *sheet = new QGroupBox(QStringLiteral("Worksheet"), tsExcel);
        cbxWorksheet = named(new QComboBox(sheet), "cbxWorksheet");
        cbxWorksheet->setMinimumWidth(160);
        (new QHBoxLayout(sheet))->addWidget(cbxWorksheet);
        row->addWidget(skip);
        row->addWidget(sheet);
        row->addStretch();
        l->addLayout(row);
        btnViewExcel = button(tsExcel, "btnViewExcel", QStringLiteral("View File"));
        l->addWidget(btnViewExcel, 0, Qt::AlignLeft);
        l->addStretch();
        connect(cbColTitlesXls, &QCheckBox::toggled, this, &TdlgImport::edtFileNameChange);
        connect(cbxWorksheet, &QComboBox::activated, this, &TdlgImport::cbxWorksheetChange);
        connect(btnViewExcel, &QPushButton::clicked, this, &TdlgImport::btnViewClick);
    }
    pcImportType->addWidget(tsText);
    pcImportType->addWidget(tsDBF);
    pcImportType->addWidget(tsExcel);
    pcImportType->setCurrentWidget(tsDBF);
    v->addWidget(pcImportType, 1);
    return page;
}

QWidget *TdlgImport::makeFieldsPage()
{
    auto *page = named(new QWidget, "tsFields");
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Select the Fields to Import"), page));
    grdCurve = grid(page, "grdCurve", {QStringLiteral("Field"), QStringLiteral("WR Column")});
    grdCurve->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCurve->setColumnWidth(0, 200);
    v->addWidget(grdCurve, 1);
    // The list is a child of the viewport, not of the table, so the rectangle from visualItemRect
    // can be used as its geometry without converting coordinates.
    cbxCurFields = named(new QComboBox(grdCurve->viewport()), "cbxCurFields");
    cbxCurFields->hide();
    connect(grdCurve, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { placeFieldList(); });
    // Clicking the cell that is already current raises no currentCellChanged, so the click is
    // heard too; otherwise a hidden list could not be brought back on the same cell.
    connect(grdCurve, &QTableWidget::cellClicked, this, [this](int, int) { placeFieldList(); });
    connect(cbxCurFields, &QComboBox::activated, this,
            [this](int index) { MapField(grdCurve->currentRow(), index <= 0 ? QString() : cbxCurFields->itemText(index)); });
    return page;
}

// One combo box serves all rows: it is laid over the mapping cell of the current row and set to
// that cell's title. With no current row, or with the field name column current, it is hidden. A
// text that is not in the list selects entry 0, the one for no mapping.
void TdlgImport::placeFieldList()
{
    const int row = grdCurve->currentRow();
    if (row < 0 || grdCurve->currentColumn() != 1) {
        cbxCurFields->hide();
        return;
    }
    // visualItemRect needs an item to measure, and an untouched or cleared cell has none.
    if (!grdCurve->item(row, 1))
        setCell(grdCurve, row, 1, QString());
    const QRect rect = grdCurve->visualItemRect(grdCurve->item(row, 1));
    cbxCurFields->setGeometry(rect);
    const int index = cbxCurFields->findText(cell(grdCurve, row, 1));
    cbxCurFields->setCurrentIndex(index < 0 ? 0 : index);
    cbxCurFields->show();
    cbxCurFields->raise();
}

// Keeps each grid column fed by one source field at most: if row 0 holds "Depth" and row 2 is then
// given "Depth", row 0 becomes empty. A row outside the table is ignored, and an empty title or
// kNone clears the row's mapping.
void TdlgImport::MapField(int row, const QString &title)
{
    if (row < 0 || row >= grdCurve->rowCount())
        return;
    if (title.isEmpty() || title == kNone) {
        setCell(grdCurve, row, 1, QString());
        return;
    }
    for (int r = 0; r < grdCurve->rowCount(); ++r) {
        if (r != row && cell(grdCurve, r, 1) == title)
            setCell(grdCurve, r, 1, QString());
    }
    setCell(grdCurve, row, 1, title);
}

// Replaces the reader and sets the file filter, option page and help topic that go with it. The
// type is matched ignoring case; an unknown one leaves no reader and TKind::None, and readSource
// then returns without reading.
void TdlgImport::SetReader(const QString &readerType)
{
    fReader.reset();
    fKind = TKind::None;
    const QString type = readerType.toLower();
    if (type == QLatin1String("dbf")) {
        edtFilename->SetDefaultExt(QStringLiteral("dbf"));
        edtFilename->SetFilter(QStringLiteral("dBase Files (*.dbf);;All Files (*)"));
        edtFilename->SetFilterIndex(0);
        pcImportType->setCurrentWidget(tsDBF);
        fReader = std::make_unique<TDBFReadr>();
        fKind = TKind::Dbf;
        Help_Page = QStringLiteral("data_editor_import_dbf");
    } else if (type == QLatin1String("excel")) {
        edtFilename->SetDefaultExt(QStringLiteral("xlsx"));
        edtFilename->SetFilter(QStringLiteral("Excel Files (*.xls *.xlsx);;All Files (*)"));
        pcImportType->setCurrentWidget(tsExcel);
        fReader = std::make_unique<TExcelReader>();
        fKind = TKind::Excel;
        Help_Page = QStringLiteral("data_editor_import_excel_single");
    } else if (type == QLatin1String("text")) {
        edtFilename->SetFilter(QStringLiteral("Tab Files (*.tab);;Comma Separated Files (*.csv);;"
                                              "Space Delimited (*.txt);;All Files (*)"));
        chooseTextFilter(1);
        pcImportType->setCurrentWidget(tsText);
        // The entries must stay in the order of the text filters above, because filter n stands
        // for entry n - 1: the comma filter is number 2 and its entry is 1. readSource and
        // cbxDelimiterChange convert between the two by that offset.
        cbxDelimiter->clear();
        cbxDelimiter->addItem(QStringLiteral("Tab"), QVariant(QChar(9)));
        cbxDelimiter->addItem(QStringLiteral("Comma"), QVariant(QChar(44)));
        cbxDelimiter->addItem(QStringLiteral("Space"), QVariant(QChar(32)));
        cbxDelimiter->setCurrentIndex(0);
        Help_Page = QStringLiteral("data_editor_import_text");
        fReader = std::make_unique<TASCIIReader>();
        fKind = TKind::Text;
        const QString ext = QFileInfo(edtFilename->Filename()).suffix().toLower();
        if (ext == QLatin1String("tab"))
            cbxDelimiter->setCurrentIndex(0);
        else if (ext == QLatin1String("csv"))
            cbxDelimiter->setCurrentIndex(1);
        else if (ext == QLatin1String("txt"))
            cbxDelimiter->setCurrentIndex(2);
    }
    UpdateCtrls();
}

void TdlgImport::chooseTextFilter(int index)
{
    // A typed name is completed with the chosen kind's extension; "All Files"
    // completes none.
    static const char *const extensions[] = {"", "tab", "csv", "txt"};
    // The index counts the text filters from 1, so 2 sets "csv" and 4, "All Files", sets nothing.
    // The range test also keeps the array access within its four entries.
    edtFilename->SetFilterIndex(index);
    edtFilename->SetDefaultExt(index >= 1 && index <= 3 ? QLatin1String(extensions[index]) : QString());
}

bool TdlgImport::fileExists() const { return QFileInfo(edtFilename->Filename()).isFile(); }

void TdlgImport::showError(const QString &message)
{
    ErrorBox(QString(), message);
}

void TdlgImport::edtFileNameChange() { readSource(edtFilename->Filename()); }

// Lets the reader judge the tried delimiter against the source. If tab is tried and TestDelimiter
// answers false with a comma in found, the reader gets the comma and the list moves to "Comma"; a
// found character that is not listed leaves the list where it was. The cast requires the text
// reader, so callers must have checked for TKind::Text.
void TdlgImport::applyDelimiter(QChar tried)
{
    auto *reader = static_cast<TASCIIReader *>(fReader.get());
    QChar found = tried;
    if (reader->TestDelimiter(found)) {
        reader->Delim = tried;
    } else {
        reader->Delim = found;
        const int index = cbxDelimiter->findData(QVariant(found));
        if (index >= 0)
            cbxDelimiter->setCurrentIndex(index);
    }
}

void TdlgImport::dropSource()
{
    // A source that failed to load is not half loaded: no block, no fields.
    fLoaded = false;
    if (fReader) {
        fReader->Current()->Clear();
        fReader->CloseFile();
        // readSource skips a file whose name the reader already holds, so emptying the name is
        // what allows the same file to be tried again after a failure.
        fReader->SetFilename(QString());
    }
    grdCurve->clearContents();
    grdCurve->setRowCount(1);
    grdDBFStruct->clearContents();
    grdDBFStruct->setRowCount(1);
    cbxCurFields->hide();
}

namespace {

// Whether the user pressed Cancel during the read: a reader that heard it may have
// answered "no more rows" for a source cut short, which is no end of the source.
void throwIfReadCancelled()
{
    if (Logger && Logger->GetAborted())
        throw EZaruroAbort(OperationAbortedText());
}

} // namespace

// The frame shared by all reads: the callable does the work, any exception it throws ends in
// readFailed, and the status window and buttons are brought up to date on both paths. Callers
// clear fLoaded beforehand and set it inside the callable, so a read that throws early leaves it
// false.
template <typename TRead>
void TdlgImport::runRead(TRead &&read)
{
    // Reading a large file takes a while: a job the user waits for, whose
    // window hears Cancel between the lines.
    const TStatusOperation job;
    try {
        read();
        throwIfReadCancelled();
    } catch (...) {
        // Has to be called from within the handler, because readFailed throws the current
        // exception again to sort it.
        readFailed();
    }
    if (Logger)
        Logger->Hides();
    UpdateCtrls();
}

void TdlgImport::readSource(const QString &fileName)
{
    // Nothing is read for a missing file, without a reader, or for the name the reader already
    // holds. The buttons are still refreshed, as the text in the file field may have changed.
    if (!QFileInfo(fileName).isFile() || !fReader || fileName.compare(fReader->Filename(), Qt::CaseInsensitive) == 0) {
        UpdateCtrls();
        return;
    }
    fLoaded = false;
    runRead([&] {
        bool read = true;
        StatusMessage(QStringLiteral("Reading \"%1\" ...").arg(ExtractFileName(fileName)));
        // The old source is closed while the reader still holds its name; only then is the new
        // name set.
        fReader->CloseFile();
        fReader->SetFilename(fileName);
        fReader->FirstBlock();
        throwIfReadCancelled();
        switch (fKind) {
        case TKind::Excel: {
            // Must be set before LoadFieldList reads the sheet. Clearing the block keeps this
            // flag, so the clearing done by MoveNext does not undo it.
            fReader->Current()->hasColTitles = cbColTitlesXls->isChecked();
            fReader->GetAvailableBlocks();
            cbxWorksheet->clear();
            cbxWorksheet->addItems(fReader->AvailableBlocks);
            if (!fReader->AvailableBlocks.isEmpty()) {
                cbxWorksheet->setCurrentIndex(0);
                const QString name = fReader->AvailableBlocks.at(0);
                // The line has the form title=name, so a sheet "Data" gives "Data=Data" and the
                // block is titled with its own name.
                fReader->ExpectedBlocks = {name + QLatin1Char('=') + name};
            }
            read = LoadFieldList();
            break;
        }
        case TKind::Text: {
            fReader->Current()->hasColTitles = cbColTitlesTxt->isChecked();
            // The delimiter comes from the dialog's filter; "All Files" tries a tab.
            const int filter = edtFilename->FilterIndex();
            // Filter 2 gives entry 1, the comma, while filter 4 falls back to entry 0, the tab.
            // The delimiter has to be settled before LoadFieldList, since the reader cuts the
            // lines with it.
            const int item = filter >= 1 && filter <= 3 ? filter - 1 : 0;
            cbxDelimiter->setCurrentIndex(item);
            applyDelimiter(cbxDelimiter->itemData(item).toChar());
            fReader->GetAvailableBlocks();
            read = LoadFieldList();
            break;
        }
        case TKind::Dbf: {
            auto *reader = static_cast<TDBFReadr *>(fReader.get());
            const std::vector<TDbfField> &fields = reader->DbfReader().Fields();
            // The names come from the table's own field descriptions, so LoadFieldList is not used
            // here. At least one row is kept, so a table without fields shows a blank line instead
            // of an empty grid.
            const int rows = std::max(int(fields.size()), 1);
            grdCurve->clearContents();
            grdCurve->setRowCount(rows);
            grdDBFStruct->clearContents();
            grdDBFStruct->setRowCount(rows);
            for (int i = 0; i < int(fields.size()); ++i) {
                const TDbfField &f = fields[size_t(i)];
                setCell(grdCurve, i, 0, f.Name());
                setCell(grdCurve, i, 1, QString());
                setCell(grdDBFStruct, i, 0, f.Name());
                setCell(grdDBFStruct, i, 1, f.FieldTypeDesc());
                setCell(grdDBFStruct, i, 2, QString::number(f.FieldLen));
                setCell(grdDBFStruct, i, 3, QString::number(f.FieldDec));
            }
            read = fReader->MoveNext();
            break;
        }
        case TKind::None: break;
        }
        // A reader says "no more blocks" at a Cancel too: the Cancel is told as one.
        throwIfReadCancelled();
        // A provisional answer for two of the kinds: worksheetRead replaces it with the outcome
        // for Excel, and a failed dBase read throws below, after which dropSource clears it. For
        // text a false answer from MoveNext is accepted, as a block may be complete although the
        // file ended inside it.
        fLoaded = fKind != TKind::None;
        if (fKind == TKind::Excel)
            worksheetRead(read);
        else if (!read && fKind == TKind::Dbf)
            throw Exception(QStringLiteral("\"%1\" holds no table that could be read.").arg(fileName));
    });
}

// Sorts the exception now being handled into a cancelled read or a failure, drops the source and
// tells the user once. It may only be called while an exception is being handled, since a bare
// throw without one ends the program.
void TdlgImport::readFailed()
{
    QString message;
    bool cancelled = false;
    // Copied before dropSource empties the reader's name; the message about a cancelled read still
    // needs it.
    const QString fileName = fReader ? fReader->Filename() : QString();
    try {
        throw;
    } catch (const EZaruroAbort &) {
        cancelled = true;
    } catch (...) {
        // An EAbort was reported where it was met.
        message = CaughtExceptionMessage(NoMemoryToReadText(edtFilename->Filename()));
    }
    dropSource();
    edtFilename->Unread();
    if (cancelled)
        ShowCancelledMessage(QStringLiteral("Reading \"%1\" was cancelled; nothing of it was imported.")
                                 .arg(ExtractFileName(fileName.isEmpty() ? edtFilename->Filename() : fileName)));
    else if (!message.isEmpty())
        showError(message);
}

// Takes over the outcome of reading one worksheet. On failure only the block and the field list
// are emptied; unlike dropSource this keeps the workbook's name and leaves it open, so the user
// can pick another sheet.
void TdlgImport::worksheetRead(bool read)
{
    fLoaded = read;
    if (read)
        return;
    // The reader's warning box says why, unless data warnings are off: a worksheet
    // that fails to load is said whatever they are set to.
    const QString &why = static_cast<TExcelReader *>(fReader.get())->SheetError();
    if (!why.isEmpty() && (!ErrorObj() || ErrorObj()->SuppressDlg()))
        showError(why);
    fReader->Current()->Clear();
    grdCurve->clearContents();
    grdCurve->setRowCount(1);
    cbxCurFields->hide();
}

void TdlgImport::cbxDelimiterChange()
{
    if (fKind != TKind::Text)
        return;
    // Taken before the read, because applyDelimiter may move the list to another entry.
    const QChar chosen = cbxDelimiter->currentData().toChar();
    // With no source open there is nothing to cut again, so the choice only sets the matching file
    // filter and extension: entry 1, the comma, becomes filter 2.
    if (!fileExists() || !fReader->isFileOpen) {
        chooseTextFilter(cbxDelimiter->currentIndex() + 1);
        return;
    }
    fLoaded = false;
    runRead([&] {
        applyDelimiter(chosen);
        // A tagged block the file ends inside is read whole though MoveNext says
        // false; only a Cancel makes that answer an end cut short.
        LoadFieldList();
        throwIfReadCancelled();
        fLoaded = true;
    });
}

void TdlgImport::cbxWorksheetChange()
{
    if (fKind != TKind::Excel || !fReader)
        return;
    const QString name = cbxWorksheet->currentText();
    fLoaded = false;
    runRead([&] {
        // Sends the reader to the chosen sheet before MoveNext reads it. Whether that worked is
        // judged by the answer of LoadFieldList, not by the one given here.
        fReader->FindBlock(name);
        fReader->ExpectedBlocks = {name + QLatin1Char('=') + name};
        const bool read = LoadFieldList();
        throwIfReadCancelled();
        worksheetRead(read);
    });
}

// Reads the next block and lists its columns, dropping the former mapping because its rows
// belonged to the previous block. The answer of MoveNext is passed on unjudged: the worksheet
// callers take false as a failure, the text callers do not.
bool TdlgImport::LoadFieldList()
{
    const bool read = fReader->MoveNext();
    const TInputBlock &block = *fReader->Current();
    grdCurve->clearContents();
    grdCurve->setRowCount(std::max(block.ColCount, 1));
    for (int i = 0; i < block.ColCount; ++i) {
        // A block of three columns without titles is listed as "Field 1" to "Field 3". With fewer
        // titles than columns, value(i) gives empty text for the rest instead of reading past the
        // list.
        setCell(grdCurve, i, 0,
                !block.ColTitles.isEmpty() ? block.ColTitles.value(i) : QStringLiteral("Field %1").arg(i + 1));
        setCell(grdCurve, i, 1, QString());
    }
    cbxCurFields->hide();
    return read;
}

// Offers the titles in row 0 of the active grid, after the entry for no mapping, so grid column c
// stands at index c + 1. It has to run again whenever another page becomes active, as BackBtnClick
// and showEvent do; without a grid only the first entry remains.
void TdlgImport::fillDestinationList()
{
    cbxCurFields->clear();
    cbxCurFields->addItem(kNone);
    TWRData kind;
    if (TBaseGrid *page = PC ? PC->GetActiveGrid(kind) : nullptr) {
        const TBaseGridModel &model = page->Model();
        for (int c = 0; c < model.ColCount(); ++c)
            cbxCurFields->addItem(model.Cells(c, 0));
    }
}

void TdlgImport::BackBtnClick(bool forward)
{
    QTabWidget *tabs = PC ? PC->pcEdit : nullptr;
    if (!tabs || tabs->count() == 0)
        return;
    const int count = tabs->count();
    // The tabs as the user sees them; the header page is never a destination.
    int index = tabs->currentIndex();
    for (int step = 0; step < count; ++step) {
        // Going back adds count - 1 instead of subtracting 1, so the remainder never turns
        // negative: from tab 0 of 4, (0 + 3) % 4 is 3. The loop takes count steps at most and so
        // ends even when the header page is the only tab.
        index = (index + (forward ? 1 : count - 1)) % count;
        if (tabs->widget(index) != PC->tsBhInfo)
            break;
    }
    tabs->setCurrentIndex(index);
    fillDestinationList();
    UpdateCtrls();
}

// Derives the page header, the destination name and the button states from the wizard page, the
// file name and fLoaded. It stores nothing itself, so it can be called after any change, and must
// be, or the buttons keep their old state.
void TdlgImport::UpdateCtrls()
{
    const int page = pcWizard->currentIndex();
    WizardHeader->SetPageNo(page);
    QTabWidget *tabs = PC ? PC->pcEdit : nullptr;
    pnlPage->setText(tabs && tabs->currentIndex() >= 0 ? tabs->tabText(tabs->currentIndex()) : QString());
    const bool last = page == pcWizard->count() - 1;
    btnNext->setVisible(!last);
    btnFinish->setVisible(last);
    // A typed name that is still pending enables Next before anything is loaded, because
    // btnNextClick confirms the name first and so starts the read.
    btnNext->setEnabled((fileExists() && fLoaded) || edtFilename->NamePending());
    btnFinish->setEnabled(fLoaded);
    btnBack->setEnabled(page > 0);
}

void TdlgImport::btnBackClick()
{
    if (pcWizard->currentIndex() > 0)
        pcWizard->setCurrentIndex(pcWizard->currentIndex() - 1);
    UpdateCtrls();
}

// Before the last page this moves on only when the file exists and is loaded. On the last page it
// imports and closes the dialog on success alone, so after a refusal the mapping is still there to
// be corrected.
void TdlgImport::btnNextClick()
{
    // A name typed and not yet confirmed is read before the wizard goes on.
    edtFilename->Confirm();
    if (pcWizard->currentIndex() < pcWizard->count() - 1) {
        if (fileExists() && fLoaded)
            pcWizard->setCurrentIndex(pcWizard->currentIndex() + 1);
        UpdateCtrls();
        return;
    }
    TWRData kind;
    TBaseGrid *page = PC ? PC->GetActiveGrid(kind) : nullptr;
    bool imported = false;
    try {
        imported = page && ImportToGrid(page->Model());
    } catch (...) {
        // Exceptions stop here because this is a Qt slot, and they must not travel through the
        // event loop.
        const QString message = CaughtExceptionMessage(
            QStringLiteral("There is not enough memory to import \"%1\".").arg(edtFilename->Filename()));
        if (!message.isEmpty())
            showError(message);
    }
    if (imported)
        accept();
}

bool TdlgImport::ImportToGrid(TBaseGridModel &grid)
{
    if (!fReader || !fLoaded)
        return false;
    // The position carries the meaning: row r of the field list stands for column r of the block,
    // so unmapped rows go in as empty text rather than being left out.
    QStringList targets;
    for (int r = 0; r < grdCurve->rowCount(); ++r)
        targets << cell(grdCurve, r, 1);
    const int skip = fKind == TKind::Text ? edtSkipLinesTxt->value()
                     : fKind == TKind::Excel ? edtSkipLinesXls->value()
                                             : 0;
    QString problem;
    // The wm:: prefix is needed: inside the class the plain name finds this method, not the free
    // function.
    if (!wm::ImportToGrid(*fReader->Current(), targets, skip, edtStartRow->value(), grid, problem)) {
        AskUser(TMsgDlgType::mtWarning, QString(), problem, mbOK);
        return false;
    }
    // The editor counts as modified only once rows have been written; a refused import leaves its
    // state alone.
    if (PC)
        PC->SetModified(true);
    return true;
}

void TdlgImport::btnViewClick()
{
    // The view works on the named file and not on the reader, so a file that failed to load can
    // still be looked at.
    const QString fileName = edtFilename->Filename();
    if (!QFileInfo(fileName).isFile())
        return;
    try {
        switch (fKind) {
        case TKind::Text: ShowTextFile(fileName); break;
        case TKind::Excel: ShellOpen(fileName); break;
        case TKind::Dbf: {
            TdlgDBFView view(this);
            view.SetFilename(fileName);
            view.exec();
            break;
        }
        case TKind::None: break;
        }
    } catch (...) {
        const QString message = CaughtExceptionMessage(NoMemoryToReadText(fileName));
        if (!message.isEmpty())
            showError(message);
    }
}

void TdlgImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog receives this event again each time it is shown. Without the guard it would move
    // down another 250 pixels and return to the first page.
    if (fShown)
        return;
    fShown = true;
    move(pos() + QPoint(0, 250));
    pcWizard->setCurrentIndex(0);
    // The header page cannot receive rows, so when it is the active one the dialog steps forward
    // to the next page, provided there is another.
    if (QTabWidget *tabs = PC ? PC->pcEdit : nullptr;
        tabs && tabs->currentWidget() == PC->tsBhInfo && tabs->count() > 1)
        BackBtnClick(true);
    fillDestinationList();
    UpdateCtrls();
}

// Accepting, cancelling and closing the window all end here, so the offer to open the log does not
// depend on how the dialog was left.
void TdlgImport::done(int result)
{
    if (fErrors && fErrors->Reporter().ErrorCount > 0) {
        // The log is closed before it is opened for viewing, so that what was written to it is in
        // the file.
        fErrors->Reporter().CloseErrFile();
        if (YesNoBox(QString(), QStringLiteral("Do you wish to review the log file?")))
            ShellOpen(fLogFile);
        // Asked once: the reporter starts counting afresh.
        fErrors->Reporter().ErrorCount = 0;
    }
    QDialog::done(result);
}

// SetReader comes before exec, as the dialog has no reader until then. The dialog is modal and
// local, so its reader and error reporter are gone when this returns.
void RunTableImport(TDataEditorFrm &editor, const QString &readerType)
{
    TdlgImport dialog(&editor, editor.window());
    dialog.SetReader(readerType);
    dialog.exec();
}

void RegisterTableImportEntries()
{
    // The last argument is handed to RunTableImport and on to SetReader, so it must be one of the
    // three types known there; any other would open a dialog that reads nothing.
    const auto reg = [](int position, const char *name, const char *caption, const char *reader) {
        RegisterExchangeEntry({TExchangeMenu::Import, position, QString::fromLatin1(name), QString::fromLatin1(caption),
                               TExchangeStep::IntoActivePage, QString::fromLatin1(reader), RunTableImport});
    };
    reg(20, "miDBFImport", "DBF ...", "dbf");
    reg(30, "miExcelImport", "Excel ...", "excel");
    reg(40, "miTextImport", "Text ...", "text");
}

} // namespace wm
