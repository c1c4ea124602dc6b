/*
 * Lets the user pick a vector symbol from a grid or an interval symbol from a second page, and
 * maintains the vector library file. The grid's model supplies nothing but its size; the delegate
 * and the preview draw straight from the form's symbol list. Clicks on a symbol and resizes end in
 * updateSelection, which brings highlight, number and preview into line with CurrVectorSym. Moves
 * and imports change the list in memory and set Unsaved until a save or reload. The runner at the
 * end sets path and options, loads the file, creates the interval frame and then sets the symbol,
 * in that order.
 */
#include "resources/ui/symbol_dialog.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/page_form.h"
#include "platform/canvas.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/interval_symbol_selector_frame.h"
#include "resources/ui/named_controls.h"
#include "resources/ui/pat_index_form.h"
#include "resources/ui/symbol_editor_form.h"
#include "resources/ui/symbol_entry.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

// Takes 20 pixels off the page before dividing, then drops one column if the cells plus 10 pixels
// are wider than the form. If a cell were 40 wide, a page of 420 would give 400 / 40 = 10 columns;
// in a form of 405, 10 x 40 + 10 = 410 does not fit, so 9 remain.
int SymbolGridColumns(int pageWidth, int formWidth)
{
    int columns = (pageWidth - 20) / kSymbolCellSize;
    if (columns * kSymbolCellSize + 10 > formWidth)
        --columns;
    // A window narrower than one cell still shows one column.
    return std::max(1, columns);
}

// Checks the whole range before the first assignment, so a refused copy leaves the target
// untouched and puts its reason in error. Symbol numbers serve directly as list indexes.
bool CopySymbolRange(const TSymbolList &source, TSymbolList &target, int from, int to, int dest, QString &error)
{
    // Both ends count, so 3 to 5 is three symbols. A reversed range such as 5 to 4 gives 0 and
    // succeeds without copying, and this is decided before the bounds are looked at.
    const int count = to - from + 1;
    if (count <= 0)
        return true;
    // The last index written is dest + count - 1, which must stay below the target's count. With
    // 100 entries, three symbols fit at 97 (97 to 99) but not at 98, where 98 + 3 = 101 exceeds
    // 100.
    if (from < 0 || dest < 0 || to >= source.Count() || dest + count > target.Count()) {
        error = QStringLiteral("The symbols %1 to %2 cannot be copied to %3 to %4: the range reaches past the end of "
                               "the library.")
                    .arg(from)
                    .arg(to)
                    .arg(dest)
                    .arg(dest + count - 1);
        return false;
    }
    for (int k = 0; k < count; ++k)
        target.Items(dest + k) = source.Items(from + k);
    return true;
}

// The cells of the vector page: symbol r x columns + c + 1 in column c of row r.
class TVectorSymbolModel : public QAbstractTableModel {
public:
    explicit TVectorSymbolModel(QObject *parent) : QAbstractTableModel(parent) {}
    // A table has no child rows, so a valid parent gets 0 here and in columnCount, as Qt expects
    // of a flat model.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : fRows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : fColumns; }
    // No role carries data: the delegate works out the symbol from the cell's position and paints
    // it itself.
    QVariant data(const QModelIndex &, int) const override { return {}; }
    // The reset makes the view drop its selection and current cell, so the caller must select
    // again afterwards, as UpdateGridLayout does through updateSelection.
    void Lay(int columns)
    {
        beginResetModel();
        fColumns = columns;
        fRows = SymbolGridRows(columns);
        endResetModel();
    }

private:
    int fColumns = 1;
    // Starts with the rows that belong to one column, so that the two sizes agree before the first
    // Lay.
    int fRows = SymbolGridRows(1);
};

namespace {

// Paints a cell from the form's live state: its column count, symbol list and colour. A change to
// any of these therefore needs a viewport update but no model signal. The grid owns the delegate
// and the form owns the grid, so the reference stays valid while cells are painted.
class TVectorSymbolDelegate : public QStyledItemDelegate {
public:
    TVectorSymbolDelegate(const TSymbolDialog &form, QObject *parent) : QStyledItemDelegate(parent), fForm(form) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect cell = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        // The view uses one painter for all its cells, so whatever the canvas changes on it must
        // be undone before the next one.
        painter->save();
        // The highlight fills the whole cell and the white area below covers all but 2 pixels on
        // each side, so selection shows as a thin frame and the symbol keeps its white ground.
        painter->fillRect(cell, selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
        const int number = fForm.SymbolAt(index.column(), index.row());
        // The last row can reach past the symbols on offer; those cells keep their background and
        // get no symbol.
        if (number > 0 && number <= kSymbolsOffered) {
            const QRect inner = cell.adjusted(2, 2, -2, -2);
            painter->fillRect(inner, Qt::white);
            TCanvas canvas(*painter);
            // QRect's right and bottom are the last pixels inside, while the canvas rectangle is
            // given the edge after them. A 50 pixel cell at 0 has an inner rectangle from 2 to 47,
            // passed as 2 to 48, which is 46 wide.
            fForm.Sym->DrawSymbol(canvas, MakeRect(inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1),
                                  number, fForm.btnSymColor->Color(), 0, false, true, 96);
        }
        painter->restore();
    }

private:
    const TSymbolDialog &fForm;
};

} // namespace

// Builds the controls first, connects them next and lays out the grid last, because the slots and
// UpdateGridLayout reach into controls made all along the way. The symbol list is created in the
// initializer list, so it exists, still unloaded, when the first preview is drawn.
TSymbolDialog::TSymbolDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      Sym(std::make_unique<TSymbolList>())
{
    setObjectName(QStringLiteral("SymbolDialog"));
    setWindowTitle(QStringLiteral("Select Symbol"));

    pcSymbols = new QTabWidget(this);
    pcSymbols->setObjectName(QStringLiteral("pcSymbols"));
    tsVecSym = new QWidget;
    tsVecSym->setObjectName(QStringLiteral("tsVecSym"));
    tsBmpSym = new QWidget;
    tsBmpSym->setObjectName(QStringLiteral("tsBmpSym"));
    pcSymbols->addTab(tsVecSym, QStringLiteral("Vector Symbols"));
    pcSymbols->addTab(tsBmpSym, QStringLiteral("Interval Symbols"));

    grdVectorSym = new QTableView(tsVecSym);
    grdVectorSym->setObjectName(QStringLiteral("grdVectorSym"));
    fModel = new TVectorSymbolModel(grdVectorSym);
    grdVectorSym->setModel(fModel);
    grdVectorSym->setItemDelegate(new TVectorSymbolDelegate(*this, grdVectorSym));
    grdVectorSym->horizontalHeader()->hide();
    grdVectorSym->verticalHeader()->hide();
    // Lets sections be as small as a cell needs; the style's own minimum could otherwise override
    // the cell size and upset the column calculation.
    grdVectorSym->horizontalHeader()->setMinimumSectionSize(1);
    grdVectorSym->verticalHeader()->setMinimumSectionSize(1);
    grdVectorSym->horizontalHeader()->setDefaultSectionSize(kSymbolCellSize);
    grdVectorSym->verticalHeader()->setDefaultSectionSize(kSymbolCellSize);
    grdVectorSym->setSelectionMode(QAbstractItemView::SingleSelection);
    grdVectorSym->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, Qt sends move events only while a button is held, and the number under the
    // cursor would not follow the mouse. The filter sits on the viewport because a scroll area's
    // mouse events arrive there.
    grdVectorSym->setMouseTracking(true);
    grdVectorSym->viewport()->installEventFilter(this);
    auto *vecLayout = new QVBoxLayout(tsVecSym);
    vecLayout->setContentsMargins(4, 4, 4, 4);
    vecLayout->addWidget(grdVectorSym);
    // The layout installs itself on the page and stays empty until CreateIntervalFrame adds the
    // frame to it.
    new QVBoxLayout(tsBmpSym);

    const auto button = [this](const QString &caption, const QString &hint, const char *name) {
        return NamedButton(this, caption, hint, name);
    };
    btnFile = button(QStringLiteral("&File"), QStringLiteral("File Menu"), "btnFile");
    btnMove = button(QStringLiteral("&Move"),
                     QStringLiteral("Click here to move a group of symbols within the symbol table."), "btnMove");
    btnEdit = button(QStringLiteral("&Edit"), QStringLiteral("Edit currently highlighted symbol."), "btnEdit");
    pnlColor = new QGroupBox(QStringLiteral("Color"), this);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    btnSymColor = new TdnColorButton(pnlColor);
    btnSymColor->setObjectName(QStringLiteral("btnSymColor"));
    btnSymColor->setToolTip(QStringLiteral("Click here to change the symbol color."));
    btnSymColor->SetColor(clBlack);
    auto *colorLayout = new QVBoxLayout(pnlColor);
    colorLayout->addWidget(btnSymColor);
    imgVectorPreview = new QLabel(this);
    imgVectorPreview->setObjectName(QStringLiteral("imgVectorPreview"));
    imgVectorPreview->setFixedSize(64, 64);
    imgVectorPreview->setFrameShape(QFrame::Box);
    imgVectorPreview->setToolTip(
        QStringLiteral("This is a slightly enlarged depiction of the currently selected symbol."));
    pnlSymbolNumber = new QLabel(this);
    pnlSymbolNumber->setObjectName(QStringLiteral("pnlSymbolNumber"));
    pnlSymbolNumber->setAlignment(Qt::AlignCenter);
    pnlSymbolNumber->setFrameShape(QFrame::Panel);
    pnlSymbolNumber->setToolTip(QStringLiteral("Currently selected symbol."));
    pnlDefaultSymbol = new QLabel(this);
    pnlDefaultSymbol->setObjectName(QStringLiteral("pnlDefaultSymbol"));
    pnlDefaultSymbol->setAlignment(Qt::AlignCenter);
    pnlDefaultSymbol->setFrameShape(QFrame::Panel);
    pnlDefaultSymbol->setToolTip(QStringLiteral("Symbol under cursor."));
    btnPrintIndex = button(QStringLiteral("Create &Printable Index"), QString(), "btnPrintIndex");
    HelpBtn = button(QStringLiteral("&Help"), QString(), "HelpBtn");
    btnOK = button(QStringLiteral("OK"), QString(), "btnOK");
    btnOK->setDefault(true);
    btnCancel = button(QStringLiteral("Cancel"), QString(), "btnCancel");

    FileMenu = new QMenu(this);
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    const auto item = [this](const QString &caption, const char *name) { return NamedAction(FileMenu, caption, name); };
    miOpen = item(QStringLiteral("&Open"), "miOpen");
    miSave = item(QStringLiteral("&Save"), "miSave");
    miSaveAs = item(QStringLiteral("Save &As"), "miSaveAs");
    FileMenu->addSeparator();
    miImport = item(QStringLiteral("Import Symbols..."), "miImport");
    FileMenu->addSeparator();
    miExit = item(QStringLiteral("E&xit"), "miExit");

    auto *side = new QVBoxLayout;
    side->addWidget(btnFile);
    side->addWidget(btnMove);
    side->addWidget(btnEdit);
    side->addWidget(pnlColor);
    side->addWidget(imgVectorPreview, 0, Qt::AlignHCenter);
    side->addWidget(pnlSymbolNumber);
    side->addWidget(pnlDefaultSymbol);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(pcSymbols, 1);
    body->addLayout(side);
    QHBoxLayout *buttons = ClosingButtonRow({HelpBtn, btnOK, btnCancel});
    buttons->insertWidget(0, btnPrintIndex);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(560, 460);

    connect(grdVectorSym, &QTableView::clicked, this,
            [this](const QModelIndex &index) { SelectCell(index.column(), index.row()); });
    // The first click of a double click has already gone through SelectCell, so CurrVectorSym is
    // up to date when the dialog is accepted.
    connect(grdVectorSym, &QTableView::doubleClicked, this, [this] { accept(); });
    // The colour applies to the drawn symbols, so both the grid and the enlarged preview have to
    // be painted again.
    btnSymColor->OnChange = [this](TdnColorButton *) {
        grdVectorSym->viewport()->update();
        updateSelection();
    };
    // Connected after the pages were added, because adding the first tab already emits
    // currentChanged and pageChanged needs controls that did not exist then.
    connect(pcSymbols, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    connect(btnFile, &QPushButton::clicked, this,
            [this] { FileMenu->popup(btnFile->mapToGlobal(QPoint(0, btnFile->height()))); });
    connect(btnMove, &QPushButton::clicked, this, [this] { btnMoveClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnPrintIndex, &QPushButton::clicked, this, [this] { btnPrintIndexClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("table_symbol_select.htm")); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(miOpen, &QAction::triggered, this, [this] { miOpenClick(); });
    connect(miSave, &QAction::triggered, this, [this] { miSaveClick(); });
    connect(miSaveAs, &QAction::triggered, this, [this] { miSaveAsClick(); });
    connect(miImport, &QAction::triggered, this, [this] { miImportClick(); });
    // Exit accepts, as OK does, so the runner hands the current choice back to its caller.
    connect(miExit, &QAction::triggered, this, &QDialog::accept);
    UpdateGridLayout();
}

TSymbolDialog::~TSymbolDialog() = default;

// Replaces the list with the contents of SymFile, which must be set beforehand. A missing file or
// a failed load is reported and the dialog carries on, with SymFile still naming that file.
void TSymbolDialog::LoadSymbolFile()
{
    // Cleared before the existence check, so that symbols of the previous file do not stay on show
    // under a new name.
    Sym->Clear();
    if (!QFileInfo::exists(SymFile)) {
        ShowErrorMessage(QStringLiteral("Dunmarch symbol file [%1] doesn't exist.").arg(SymFile), 0);
    } else {
        try {
            Sym->LoadFromFile(SymFile);
        } catch (const Exception &e) {
            ShowErrorMessage(e.Message(), 0);
        }
    }
    // Whatever the outcome, the earlier moves and imports are gone from the list, so nothing is
    // left to be saved.
    Unsaved = false;
    updateCaption();
    grdVectorSym->viewport()->update();
    updateSelection();
}

// Creates the interval page's content on first call; later calls do nothing. It must run before
// SetSymbol if an interval symbol is to be shown.
void TSymbolDialog::CreateIntervalFrame()
{
    if (Interval_Symbols)
        return;
    Interval_Symbols = new TInterval_Symbol_Selector_Frame(tsBmpSym);
    Interval_Symbols->setObjectName(QStringLiteral("Interval_Symbols"));
    tsBmpSym->layout()->addWidget(Interval_Symbols);
}

// The visible page decides which kind is returned. The interval frame's record is marked Bitmapped
// here, so the result does not depend on the frame setting it.
TSymbolRec TSymbolDialog::GetSymbol() const
{
    if (Interval_Symbols && pcSymbols->currentWidget() == tsBmpSym) {
        TSymbolRec rec = Interval_Symbols->GetSymbol();
        rec.Bitmapped = true;
        return rec;
    }
    TSymbolRec rec;
    rec.Bitmapped = false;
    rec.Index = CurrVectorSym;
    rec.Foreground = btnSymColor->Color();
    return rec;
}

// An interval symbol is shown on its own page if the frame exists; otherwise the record's index
// and foreground are used on the vector page. The index is stored unchecked, and updateSelection
// copes with one that lies outside the grid.
void TSymbolDialog::SetSymbol(const TSymbolRec &symbolRec)
{
    if (symbolRec.Bitmapped && Interval_Symbols) {
        pcSymbols->setCurrentWidget(tsBmpSym);
        Interval_Symbols->SetSymbol(symbolRec);
        return;
    }
    pcSymbols->setCurrentWidget(tsVecSym);
    CurrVectorSym = symbolRec.Index;
    btnSymColor->SetColor(symbolRec.Foreground);
    UpdateGridLayout();
}

void TSymbolDialog::SetShowColor(bool show) { pnlColor->setVisible(show); }

void TSymbolDialog::SetCloseOnly()
{
    btnCancel->hide();
    btnOK->setText(QStringLiteral("Close"));
}

// Turns a cell into a symbol number counted from 1, row by row, with 0 for a cell outside the
// grid. With 10 columns, column 3 of row 2 is 2 x 10 + 3 + 1 = 24. The result can exceed
// kSymbolsOffered in the last row, which SelectCell and the delegate check for themselves.
int TSymbolDialog::SymbolAt(int column, int row) const
{
    if (column < 0 || column >= fColumns || row < 0 || row >= Rows())
        return 0;
    return row * fColumns + column + 1;
}

void TSymbolDialog::UpdateGridLayout()
{
    // A tab page that is not current is not kept at its proper size, so the tab widget's width
    // stands in for it.
    const int pageWidth = pcSymbols->currentWidget() == tsVecSym ? tsVecSym->width() : pcSymbols->width();
    const int columns = SymbolGridColumns(pageWidth, width());
    // The model is reset only when the column count really changes, or when the model has not yet
    // been given the form's count. Plain resizes thus keep the view's state.
    if (columns != fColumns || fModel->columnCount() != columns) {
        fColumns = columns;
        fModel->Lay(columns);
    }
    updateSelection();
}

// A cell without an offered symbol gives false and leaves the current symbol as it was.
bool TSymbolDialog::SelectCell(int column, int row)
{
    const int number = SymbolAt(column, row);
    if (number < 1 || number > kSymbolsOffered)
        return false;
    CurrVectorSym = number;
    updateSelection();
    return true;
}

// Brings the grid, the number and the preview into line with CurrVectorSym. Setting the current
// index from code does not emit clicked, so this does not loop back into SelectCell.
void TSymbolDialog::updateSelection()
{
    // The inverse of SymbolAt: with 10 columns symbol 24 gives 23 / 10 = row 2 and 23 % 10 =
    // column 3. A number outside the grid skips the highlight, but its number and preview are
    // still refreshed.
    if (CurrVectorSym >= 1 && CurrVectorSym <= Rows() * fColumns) {
        const QModelIndex at = fModel->index((CurrVectorSym - 1) / fColumns, (CurrVectorSym - 1) % fColumns);
        grdVectorSym->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        grdVectorSym->scrollTo(at);
    }
    pnlSymbolNumber->setText(QString::number(CurrVectorSym));
    QImage preview(imgVectorPreview->size(), QImage::Format_RGB32);
    preview.fill(Qt::white);
    {
        // The inner block ends the canvas and then the painter, so that painting is finished
        // before the image is converted to a pixmap.
        QPainter painter(&preview);
        TCanvas canvas(painter);
        Sym->DrawSymbol(canvas, MakeRect(0, 0, preview.width(), preview.height()), CurrVectorSym, btnSymColor->Color(),
                        0, false, true, 96);
    }
    imgVectorPreview->setPixmap(QPixmap::fromImage(preview));
    grdVectorSym->viewport()->update();
}

// The caption has room for the bare file name only; the full path goes into the tooltip.
void TSymbolDialog::updateCaption()
{
    const bool vector = pcSymbols->currentWidget() != tsBmpSym;
    const QString file = vector ? SymFile : RsfFile;
    setWindowTitle(QStringLiteral("Select Symbol - ") + QFileInfo(file).fileName());
    setToolTip(file);
}

// The selected number, the number under the cursor and the printable index belong to the vector
// page and are hidden on the other.
void TSymbolDialog::pageChanged()
{
    const bool vector = pcSymbols->currentWidget() == tsVecSym;
    pnlSymbolNumber->setVisible(vector);
    pnlDefaultSymbol->setVisible(vector);
    btnPrintIndex->setVisible(vector);
    updateCaption();
    // While the interval page was showing, columns were worked out from the tab widget's width, so
    // they are recalculated from the page itself.
    if (vector)
        UpdateGridLayout();
    else if (Interval_Symbols)
        Interval_Symbols->Redraw();
}

// Applies ShowRaster here because callers set it after construction. With the tab bar hidden the
// user could not leave the interval page, so the vector page is forced.
void TSymbolDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    pcSymbols->tabBar()->setVisible(ShowRaster);
    if (!ShowRaster)
        pcSymbols->setCurrentWidget(tsVecSym);
    // Called directly, since setCurrentWidget emits nothing when that page is already current, and
    // caption and visibility must still be set.
    pageChanged();
}

void TSymbolDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    UpdateGridLayout();
}

// Shows the number under the mouse and blanks the label where there is no cell. The event is
// passed on rather than consumed, so the grid still handles it.
bool TSymbolDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdVectorSym->viewport() && event->type() == QEvent::MouseMove) {
        const QModelIndex at = grdVectorSym->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        const int number = at.isValid() ? SymbolAt(at.column(), at.row()) : 0;
        pnlDefaultSymbol->setText(number > 0 ? QString::number(number) : QString());
    }
    return QDialog::eventFilter(watched, event);
}

// Shared by move, where the source is the dialog's own list, and import, where it is a list loaded
// from another file. A refused range shows its reason and leaves Unsaved as it was.
void TSymbolDialog::copyRange(const TSymbolList &source, int from, int to, int dest)
{
    QString error;
    if (!CopySymbolRange(source, *Sym, from, to, dest, error)) {
        ShowWarningMessage(error, 0);
        return;
    }
    Unsaved = true;
    grdVectorSym->viewport()->update();
    updateSelection();
}

void TSymbolDialog::btnEditClick()
{
    // The editor writes the library file and the table is read again afterwards:
    // moves and imports not yet saved would be lost without a word.
    if (Unsaved) {
        const int answer =
            AskUser(TMsgDlgType::mtConfirmation, QString(),
                    QStringLiteral("The symbol table holds moved or imported symbols that are not saved.\r\n"
                                   "Save them before editing the symbol?"),
                    mbYesNoCancel);
        // Cancel leaves before the editor opens, with the list and Unsaved unchanged. No goes on,
        // and the reload below then drops the unsaved symbols.
        if (answer == mrCancel)
            return;
        if (answer == mrYes)
            miSaveClick();
    }
    // The editor is given the file path and not the list, so its result reaches the grid only
    // through the reload that follows.
    EditVectorSymbol(CurrVectorSym, SymFile);
    LoadSymbolFile();
}

// Offers the selected symbol as a range of one. Nothing clears the source positions, so a move in
// fact copies the range to its destination. The path in file is a local copy, as the range dialog
// overwrites it.
void TSymbolDialog::btnMoveClick()
{
    QString file = SymFile;
    int from = CurrVectorSym, to = CurrVectorSym, dest = 2;
    if (ExecuteMoveRangeDlg(false, file, from, to, dest))
        copyRange(*Sym, from, to, dest);
}

void TSymbolDialog::miImportClick()
{
    QString file = SymFile;
    int from = 1, to = 1, dest = 2;
    if (!ExecuteMoveRangeDlg(true, file, from, to, dest))
        return;
    // Loaded into a list of its own, so a missing or unreadable file leaves the dialog's symbols
    // untouched.
    TSymbolList source;
    try {
        // A false return is reported as a missing file, while other failures arrive as exceptions
        // with their own message.
        if (!source.LoadFromFile(file)) {
            ShowErrorMessage(QStringLiteral("Dunmarch symbol file [%1] doesn't exist.").arg(file), 0);
            return;
        }
    } catch (const Exception &e) {
        ShowErrorMessage(e.Message(), 0);
        return;
    }
    copyRange(source, from, to, dest);
}

// Starts the file dialog in the current symbol file's folder with its name filled in; save
// switches between the open and the save form.
TFileDialogAnswer TSymbolDialog::askSymbolFile(const QString &title, bool save) const
{
    TFileDialogRequest request;
    request.Title = title;
    request.Filter = QStringLiteral("Symbol File (*.sym)");
    request.DefaultExt = QStringLiteral("sym");
    request.FileName = SymFile;
    request.InitialFolder = FileFolderPart(SymFile);
    request.SaveDialog = save;
    return Messages().ShowFileDialog(request);
}

void TSymbolDialog::miOpenClick()
{
    const TFileDialogAnswer answer = askSymbolFile(QStringLiteral("Open a Vector Symbol File"), false);
    if (!answer.Accepted)
        return;
    // Set before loading, because LoadSymbolFile takes its path, and updateCaption its title, from
    // SymFile.
    SymFile = answer.Path;
    LoadSymbolFile();
}

void TSymbolDialog::miSaveClick()
{
    try {
        // Unsaved is cleared only once SaveToFile has returned; an exception skips that line, so
        // the changes still count as unsaved.
        Sym->SaveToFile(SymFile);
        Unsaved = false;
    } catch (const Exception &e) {
        ShowErrorMessage(e.Message(), 0);
    }
}

void TSymbolDialog::miSaveAsClick()
{
    const TFileDialogAnswer answer = askSymbolFile(QStringLiteral("Save Vector Symbol File"), true);
    if (!answer.Accepted)
        return;
    // Copies the current file on disk to the new path first; miSaveClick then saves the list to
    // that same path. SymFile has to be switched in between, since miSaveClick writes to whatever
    // it names.
    if (QFileInfo::exists(SymFile))
        CopyFileReport(SymFile, answer.Path);
    SymFile = answer.Path;
    miSaveClick();
    updateCaption();
    grdVectorSym->viewport()->update();
}

void TSymbolDialog::btnPrintIndexClick()
{
    if (AskUser(TMsgDlgType::mtConfirmation, QString(),
                QStringLiteral("The preview function will save changes and make the current file the system symbol "
                               "file.\r\nDo you want to continue?"),
                mbOKCancel) != mrOk)
        return;
    // The index sheet gets the path and not the list, so moved or imported symbols have to be in
    // the file before it opens.
    miSaveClick();
    DNA->SetWrSymbols(SymFile);
    ShowIndexSheet(SymFile, true);
}

// ---- TMoveRangeFrm -------------------------------------------------------------

TMoveRangeFrm::TMoveRangeFrm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("MoveRangeFrm"));
    setWindowTitle(QStringLiteral("Move"));
    // The wide range from 0 to 1000000 is no library limit; CopySymbolRange compares the numbers
    // with the real counts after OK.
    const auto number = [this](const char *name) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setRange(0, 1000000);
        box->setValue(1);
        return box;
    };
    auto *source = new QGroupBox(QStringLiteral("&Source"), this);
    edtFromStart = number("edtFromStart");
    edtFromEnd = number("edtFromEnd");
    edtSrcName = new TDNFileEdit(source);
    edtSrcName->setObjectName(QStringLiteral("edtSrcName"));
    edtSrcName->SetTitle(QStringLiteral("Browse"));
    edtSrcName->SetFilter(QStringLiteral("All files (*)"));
    auto *sourceLayout = new QFormLayout(source);
    sourceLayout->addRow(QStringLiteral("Start:"), edtFromStart);
    sourceLayout->addRow(QStringLiteral("End:"), edtFromEnd);
    sourceLayout->addRow(edtSrcName);
    auto *destination = new QGroupBox(QStringLiteral("&Destination"), this);
    edtToStart = number("edtToStart");
    auto *destinationLayout = new QFormLayout(destination);
    destinationLayout->addRow(QStringLiteral("Starting At:"), edtToStart);
    btnOK = NamedButton(this, QStringLiteral("OK"), QString(), "btnOK");
    btnOK->setDefault(true);
    btnCancel = NamedButton(this, QStringLiteral("Cancel"), QString(), "btnCancel");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addWidget(destination);
    layout->addLayout(ClosingButtonRow({btnOK, btnCancel}));
    // Ties the window to its layout's size, so it closes up when ExecuteMoveRangeDlg hides the
    // file box, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtSrcName->OnTextChanged = [](TDNFileEdit *box) { box->setToolTip(box->Text()); };
    // Puts the cursor at the end, so that a long path shows its file name rather than its first
    // folders.
    edtSrcName->OnDialogExecute = [](TDNFileEdit *box) { box->Edit->setCursorPosition(int(box->Edit->text().size())); };
}

// The parameters supply the starting values and are written back on OK only. The order of start
// and end is not checked here; CopySymbolRange treats a reversed range as empty.
bool ExecuteMoveRangeDlg(bool import, QString &srcFile, int &fromStart, int &fromEnd, int &toStart)
{
    TMoveRangeFrm form(Wr8MainWindow() ? Wr8MainWindow() : QApplication::activeWindow());
    form.CurrentSymFile = srcFile;
    form.edtSrcName->SetInitialDir(FileFolderPart(srcFile));
    if (import) {
        form.setWindowTitle(QStringLiteral("Import Symbols"));
        form.edtSrcName->SetFilter(QStringLiteral("Symbol File (*.sym);;All Files (*)"));
        form.edtSrcName->SetDefaultExt(QStringLiteral("sym"));
        // An import starts with no file name, though browsing begins in the current file's folder.
        form.edtSrcName->SetText(QString());
    } else {
        form.setWindowTitle(QStringLiteral("Move Symbols"));
        form.edtSrcName->hide();
    }
    form.edtFromStart->setValue(fromStart);
    form.edtFromEnd->setValue(fromEnd);
    form.edtToStart->setValue(toStart);
    if (form.exec() != QDialog::Accepted)
        return false;
    fromStart = form.edtFromStart->value();
    fromEnd = form.edtFromEnd->value();
    toStart = form.edtToStart->value();
    // Takes the box's text in both modes, even when the box was hidden for a move, so callers
    // should pass a copy of their path.
    srcFile = form.edtSrcName->Text();
    return true;
}

// ---- The entries ---------------------------------------------------------------

namespace {

// Holds no state: each run builds a new dialog, and the caller's variables are written only after
// it is accepted.
class TSymbolDialogRunner final : public ISymbolDialogRunner {
public:
    bool HasDialog() const override { return true; }

    bool RunSymbolDialog(QString &symbolFile, QString &symbolText, const TSymbolDialogOptions &options) override
    {
        TSymbolDialog dialog(QApplication::activeWindow());
        dialog.SymFile = symbolFile;
        dialog.ShowRaster = options.ShowRaster;
        dialog.SetShowColor(options.ShowColor);
        if (options.CloseOnly)
            dialog.SetCloseOnly();
        dialog.LoadSymbolFile();
        if (options.ShowRaster)
            dialog.CreateIntervalFrame();
        // The text is parsed with '/' as its separator and the result is written with the same
        // one. SetSymbol comes after the load and the frame, as an interval symbol needs the frame
        // to be there.
        TSymbolRec rec;
        rec.SetSymbol(symbolText, QLatin1Char('/'));
        dialog.SetSymbol(rec);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        symbolFile = dialog.SymFile;
        symbolText = dialog.GetSymbol().AsString(QLatin1Char('/'));
        return true;
    }

    // Passes number and colour directly instead of text. No interval frame is created, so
    // SetSymbol takes the vector page whatever Bitmapped holds.
    bool RunVectorSymbolDialog(QString &symbolFile, int &index, TColor &color, bool showColor) override
    {
        TSymbolDialog dialog(QApplication::activeWindow());
        dialog.SymFile = symbolFile;
        dialog.SetShowColor(showColor);
        dialog.LoadSymbolFile();
        TSymbolRec rec;
        rec.Index = index;
        rec.Foreground = color;
        dialog.SetSymbol(rec);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The path may differ from the one passed in, because Open and Save As in the dialog
        // change SymFile.
        symbolFile = dialog.SymFile;
        index = dialog.CurrVectorSym;
        color = dialog.btnSymColor->Color();
        return true;
    }

    bool RunSymbolTable(QString &symbolFile, bool closeOnly) override
    {
        // The dialog needs a starting symbol, but the one chosen is dropped with this local; the
        // caller gets back just the file and whether the dialog was accepted.
        QString text = QStringLiteral("1/0");
        // The options are filled by position, so they depend on the order of the fields in
        // TSymbolDialogOptions.
        return RunSymbolDialog(symbolFile, text, {false, closeOnly, true});
    }
};

} // namespace

void InstallSymbolDialog() { SetSymbolDialogRunner(std::make_shared<TSymbolDialogRunner>()); }

} // namespace wm
