/*
 * Turns keys, mouse events and picker answers into changes of a TBaseGridModel and shows that
 * model in a QTableView. Callers count rows with the titles included and Qt counts without them,
 * so each crossing between the two adds or subtracts kFixed. The model holds the grid mode:
 * selection mode allows blocks, edit mode one cell, and applyGridMode brings the view in line when
 * the mode changes. EditCell chooses a picker or the in-place editor by column type, and the
 * pickers' answers go back into the model. fEditor is set by editorOpened while edit() runs and is
 * cleared in closeEditor and applySizes.
 */
#include "dataeditor/ui/base_grid.h"

#include "dataeditor/cell_text.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/grid_cell_delegate.h"
#include "dataeditor/ui/raster_calibrator_hook.h"
#include "foundation/dn_format.h"
#include "foundation/dn_records.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "foundation/munsell_colors.h"
#include "foundation/ui/date_dialog.h"
#include "foundation/ui/munsell_dialog.h"
#include "foundation/ui/rich_text_entry.h"
#include "platform/clock.h"
#include "platform/format_settings.h"
#include "platform/known_folders.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/key_select_form.h"
#include "resources/ui/line_type_entry.h"
#include "resources/ui/symbol_entry.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace wm {

namespace {

constexpr int kFixed = TBaseGridModel::FixedRows;

// Shift and the keypad flag do not count, so capitals and keypad digits still pass as typed text.
bool withCommandModifier(const QKeyEvent &event)
{
    return event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// The one character a key typed, or a null character.
QChar typedChar(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.size() != 1 || withCommandModifier(event))
        return {};
    const QChar c = text.at(0);
    // Backspace lies below the blank but is let through because keyPressEvent treats it as an
    // edit; Tab, Return and Escape come out as the null character.
    return c >= u' ' || c == u'\b' ? c : QChar();
}

// The keys that open the in-place editor from the selection mode, holding what
// they type: F2, the digits of the top row and of the keypad, A to Z, and every
// other printable character but a letter, a digit or a blank, so that the sign,
// the point or the slash a number begins with is never lost. A letter without a
// key of its own opens the cell's picker instead; a blank toggles booleans.
bool opensEditor(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == Qt::Key_F2 || (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return true;
    const QChar typed = typedChar(event);
    return !typed.isNull() && typed.isPrint() && !typed.isLetterOrNumber() && !typed.isSpace();
}

} // namespace

TBaseGrid::TBaseGrid(QWidget *parent) : TBaseGrid(nullptr, parent) {}

// A model made here becomes a child of the grid; a model passed in keeps its own parent. The
// destructor tells the two apart by that parent.
TBaseGrid::TBaseGrid(TBaseGridModel *model, QWidget *parent)
    : QTableView(parent), fModel(model ? model : new TBaseGridModel(this)), fDelegate(new TGridCellDelegate(*this))
{
    InitDataEditorResources();
    setModel(fModel);
    setItemDelegate(fDelegate);
    // Qt opens no editor by itself, so the grid decides when one appears. ShowEditor gets past
    // this by asking with AllEditTriggers, which forces the editing.
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectItems);
    setSelectionMode(ExtendedSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    OnEditButtonClick = [this] { EditCell(); };
    // Measured at call time, so a later font change counts. The function holds this grid, which is
    // why the destructor may have to clear it.
    fModel->TextWidth = [this](const QString &text) { return fontMetrics().horizontalAdvance(text); };

    connect(fModel, &TBaseGridModel::GridModeChanged, this, &TBaseGrid::applyGridMode);
    connect(fModel, &QAbstractItemModel::modelReset, this, &TBaseGrid::applySizes);
    // fSyncingWidths marks a width that comes from the model, so the sectionResized handler below
    // does not send it back there.
    connect(fModel, &TBaseGridModel::ColWidthChanged, this, [this](int col) {
        fSyncingWidths = true;
        horizontalHeader()->resizeSection(col, fModel->ColWidths(col));
        fSyncingWidths = false;
    });
    connect(fModel, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex &, int first, int last) {
        fSyncingWidths = true;
        for (int col = first; col <= last; ++col)
            horizontalHeader()->resizeSection(col, fModel->ColWidths(col));
        fSyncingWidths = false;
    });
    connect(fModel, &TBaseGridModel::RowHeightChanged, this, [this](int row) {
        if (row >= kFixed)
            setRowHeight(row - kFixed, fModel->RowHeights(row));
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        if (!fSyncingWidths)
            fModel->SetColWidths(col, width);
    });
    applySizes();
}

TBaseGrid::~TBaseGrid()
{
    // A model kept by someone else must not measure with a view that is gone.
    if (fModel->parent() != this)
        fModel->TextWidth = nullptr;
}

QColor TBaseGrid::BaseColor() const { return palette().color(QPalette::Base); }

int TBaseGrid::Col() const
{
    const QModelIndex at = currentIndex();
    return at.isValid() ? at.column() : -1;
}

int TBaseGrid::Row() const
{
    const QModelIndex at = currentIndex();
    return at.isValid() ? at.row() + kFixed : -1;
}

void TBaseGrid::SetCurrentCell(int col, int row)
{
    // A title row gives a negative Qt row. Where the model returns no valid index, the current
    // cell stays as it is.
    const QModelIndex at = fModel->index(row - kFixed, col);
    if (at.isValid())
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
}

void TBaseGrid::SetDropdownRowCount(int value)
{
    fDropdownRowCount = value;
    if (fEditor)
        fEditor->DropdownRowCount = value;
}

void TBaseGrid::OptimizeCol(int col) { fModel->OptimizeCol(col); }

// ---- Sizes and modes ----

void TBaseGrid::applySizes()
{
    // A reset drops every editor without closing it through the view.
    fEditor = nullptr;
    QHeaderView *rows = verticalHeader();
    // The default goes first, so that it cannot overwrite the raised heights set after it.
    if (rows->defaultSectionSize() != fModel->DefaultRowHeight())
        rows->setDefaultSectionSize(fModel->DefaultRowHeight());
    for (const auto &[row, height] : fModel->RaisedRowHeights()) {
        if (row >= kFixed)
            setRowHeight(row - kFixed, height);
    }
    // The header places every section again after each resize while its updates
    // are on, so a page of 100,000 columns would take minutes: they are off while
    // the widths are set, and the header is drawn once afterwards.
    QHeaderView *cols = horizontalHeader();
    const bool updates = cols->updatesEnabled();
    cols->setUpdatesEnabled(false);
    // sectionResized is sent even with the updates off, so the guard is needed here too.
    fSyncingWidths = true;
    for (int col = 0; col < fModel->ColCount(); ++col)
        cols->resizeSection(col, fModel->ColWidths(col));
    fSyncingWidths = false;
    cols->setUpdatesEnabled(updates);
}

void TBaseGrid::applyGridMode()
{
    if (GridMode() == rgmSelection) {
        if (fEditor) {
            // Held in a local because closeEditor clears fEditor. The commit has to come first:
            // closing with NoHint does not store the text.
            QWidget *editor = fEditor;
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        setSelectionMode(ExtendedSelection);
        return;
    }
    setSelectionMode(SingleSelection);
    const QModelIndex at = currentIndex();
    if (at.isValid())
        selectionModel()->select(at, QItemSelectionModel::ClearAndSelect);
}

void TBaseGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class commits and closes an editor left on the previous cell, so its text is stored
    // before the model hears of the new cell.
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        fModel->SelectCell(current.column(), current.row() + kFixed);
}

void TBaseGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == fEditor)
        fEditor = nullptr;
    // Tab in the editor moves on and leaves the next cell in selection mode, with
    // no editor open on it.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
    // With the original hint Qt would open an editor on the next cell; NoHint just closes this
    // one, and the move is made by hand below.
    QTableView::closeEditor(editor, next || previous ? QAbstractItemDelegate::NoHint : hint);
    if (next || previous) {
        const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
        if (to.isValid())
            selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
    }
}

// ShowEditor counts on this having run by the time edit() returns, as nothing else sets fEditor to
// an open editor.
void TBaseGrid::editorOpened(TGridCellEditor *editor)
{
    fEditor = editor;
    editor->DropdownRowCount = fDropdownRowCount;
    // The member is looked up at each click, so a handler replaced while the editor is open takes
    // effect.
    editor->OnEditButtonClick = [this] {
        if (OnEditButtonClick)
            OnEditButtonClick();
    };
    // Copied now, so the pick list asks for the cell the editor was opened on even if another cell
    // becomes current.
    const int col = Col();
    const int row = Row();
    editor->OnGetPickListItems = [this, col, row](QStringList &items) {
        if (OnGetPickListItems)
            OnGetPickListItems(col, row, items);
    };
}

bool TBaseGrid::ShowEditor(const QString *text)
{
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return false;
    if (!fEditor) {
        // edit() may report success without an editor registered through editorOpened, so both are
        // tested.
        if (!edit(at, AllEditTriggers, nullptr) || !fEditor)
            return false;
        // The caret after the text, nothing selected: typing goes on from there.
        fEditor->deselect();
        fEditor->end(false);
    }
    // Replaces the whole text: typing 5 on a cell holding "12.4" leaves "5" with the caret behind
    // it.
    if (text)
        fEditor->setText(*text);
    return true;
}

TEditStyle TBaseGrid::GetEditStyle(int col, int) const
{
    switch (GetColTypes(col)) {
    case ctDate:
    case ctKeyword:
    case ctFmtString:
    case ctFile:
    case ctColor:
    case ctLine:
    case ctPattern:
    case ctSymbol:
    case ctVectorSymbol:
        return esEllipsis;
    default:
        return esSimple;
    }
}

// ---- Selection ----

bool TBaseGrid::oneCellSelected() const
{
    const QItemSelection selection = selectionModel()->selection();
    // With an empty selection the current cell alone counts as the one cell.
    if (selection.isEmpty())
        return currentIndex().isValid();
    // Two cells picked one by one are two ranges, a dragged block is one wider or higher range;
    // both answer false.
    return selection.size() == 1 && selection.first().width() == 1 && selection.first().height() == 1;
}

void TBaseGrid::toggleCell(int col, int row)
{
    fModel->SetEditText(col, row, fModel->CellRef(col, row) == QLatin1String("1") ? QStringLiteral("0")
                                                                                    : QStringLiteral("1"));
}

bool TBaseGrid::toggleSelectedBooleans()
{
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return false;
    const int col = at.column();
    const QItemSelection selection = selectionModel()->selection();
    // Each range has to be one column wide and lie in the current column. The checks come before
    // the first toggle, so a refused selection is left unchanged.
    for (const QItemSelectionRange &range : selection) {
        if (range.left() != range.right() || range.left() != col)
            return false;
    }
    if (GetColTypes(col) != ctBoolean)
        return false;
    if (selection.isEmpty()) {
        toggleCell(col, at.row() + kFixed);
        return true;
    }
    // Every cell flips by its own value: 1, 0 and blank become 0, 1 and 1.
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            toggleCell(col, row + kFixed);
    }
    return true;
}

// ---- Keyboard and mouse ----

bool TBaseGrid::event(QEvent *event)
{
    // Tab moves between the cells and never out of the grid.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Calling keyPressEvent directly and returning true keeps Qt from using Tab to move the
        // focus. Ctrl+Tab and the like take the usual way.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !withCommandModifier(*key)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

void TBaseGrid::keyPressEvent(QKeyEvent *event)
{
    const bool editing = fEditor != nullptr;
    // The key as such.
    if (!withCommandModifier(*event) && opensEditor(*event) && oneCellSelected() && GridMode() == rgmSelection) {
        // Just the mode changes here; the editor opens further down in the same call. Pressing 5
        // on one selected cell switches to edit mode, then reaches ShowEditor with "5".
        SetGridMode(rgmEdit);
    } else if (event->key() == Qt::Key_Delete) {
        if (OnBlockDelete)
            OnBlockDelete();
        event->accept();
        return;
    }
    // F2 pressed on one cell in selection mode arrives here too, as the mode has just been
    // switched, and opens the cell's present text. Enter in selection mode falls through to the
    // base class.
    if (!editing && GridMode() == rgmEdit && !withCommandModifier(*event)
        && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        ShowEditor();
        event->accept();
        return;
    }
    // The character it types.
    const QChar typed = typedChar(*event);
    if (!editing && !typed.isNull()) {
        const QString text(typed);
        if (GridMode() == rgmEdit) {
            // Backspace opens the editor on the cell's text and takes its last character.
            if (typed == u'\b') {
                // A cell holding "12.5" opens as "12.".
                if (ShowEditor())
                    fEditor->backspace();
            } else {
                ShowEditor(&text);
            }
        } else if (typed.isLetterOrNumber() && oneCellSelected()) {
            // A letter without a key of its own, such as "é": the cell's picker.
            EditCell();
            // If EditCell ended in the in-place editor, the typed letter replaces the cell's text
            // in it.
            if (fEditor)
                fEditor->setText(text);
        } else if (typed == u' ') {
            toggleSelectedBooleans();
        }
        // Characters never search the cells.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        event->accept();
}

void TBaseGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging out of the edited cell selects a block.
    if (GridMode() == rgmEdit && (event->buttons() & Qt::LeftButton)) {
        const QModelIndex over = indexAt(event->position().toPoint());
        if (over.isValid() && !selectionModel()->isSelected(over)) {
            // The mode goes first: applyGridMode stores the open editor's text and permits several
            // cells, and then the cell under the mouse joins the selection.
            SetGridMode(rgmSelection);
            selectionModel()->select(over, QItemSelectionModel::Select);
        }
    }
    QTableView::mouseMoveEvent(event);
}

void TBaseGrid::mousePressEvent(QMouseEvent *event)
{
    // A persistent index follows its cell if rows are inserted or removed before the release.
    // Other buttons clear it, so their release toggles nothing.
    fPressedCell = event->button() == Qt::LeftButton ? QPersistentModelIndex(indexAt(event->position().toPoint()))
                                                     : QPersistentModelIndex();
    QTableView::mousePressEvent(event);
}

void TBaseGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // A click on a boolean cell toggles it; a drag that ends there selected a block.
    if (event->button() == Qt::LeftButton) {
        const QModelIndex over = indexAt(event->position().toPoint());
        if (over.isValid() && over == fPressedCell && GetColTypes(over.column()) == ctBoolean)
            toggleCell(over.column(), over.row() + kFixed);
    }
    fPressedCell = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
}

void TBaseGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click: its release toggles a boolean cell again.
    const QModelIndex over = indexAt(event->position().toPoint());
    fPressedCell = event->button() == Qt::LeftButton ? QPersistentModelIndex(over) : QPersistentModelIndex();
    if (event->button() == Qt::LeftButton && over.isValid())
        EditCell();
    event->accept();
}

// ---- Cell editors ----

void TBaseGrid::writePicked(const QString &value)
{
    fModel->SetEditText(Col(), Row(), value);
    // An editor left with the old text would write it back over the picked value when it is
    // committed.
    if (fEditor)
        fEditor->setText(value);
}

void TBaseGrid::EditCell()
{
    const int col = Col();
    const int row = Row();
    if (col < 0 || row < kFixed)
        return;
    SetGridMode(rgmEdit);
    fOriginalValue = fModel->Cells(col, row);
    switch (GetColTypes(col)) {
    case ctDate:
        editDate();
        break;
    case ctKeyword:
        editKeyword();
        break;
    case ctMunsell:
        editMunsell();
        break;
    case ctFmtString:
        editFormatted();
        break;
    case ctFile:
        editPicture();
        break;
    case ctColor:
        editColor();
        break;
    case ctLine:
        editLine();
        break;
    case ctSymbol:
        editSymbol(true);
        break;
    case ctVectorSymbol:
        editSymbol(false);
        break;
    default:
        ShowEditor();
        break;
    }
}

void TBaseGrid::editDate()
{
    const QString text = fModel->Cells(Col(), Row());
    QDateTime value = StrToDateTimeDefLocal(text, QDateTime());
    // A blank or unreadable date starts the dialog at today, midnight.
    if (!value.isValid())
        value = QDateTime(NowLocal().date(), QTime(0, 0));
    const QRect cell = visualRect(currentIndex());
    if (SelectDate(value, viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1))))
        writePicked(DateTimeToStr(value, LocalFormatSettings));
}

void TBaseGrid::editKeyword()
{
    TfrmKeySelect *selector = KeySelector();
    // The selector may report its choice after this method has returned; the QPointer turns the
    // call into nothing once the grid is gone.
    QPointer<TBaseGrid> grid(this);
    selector->OnSelect = [grid](const QString &keyword) {
        if (grid)
            grid->keywordSelected(keyword);
    };
    selector->Display(fModel->Cells(Col(), Row()));
}

void TBaseGrid::keywordSelected(const QString &keyword)
{
    // The current cell may have moved since the selector opened. The keyword goes to the cell
    // current now, provided its column holds keywords.
    if (Col() < 0 || GetColTypes(Col()) != ctKeyword)
        return;
    writePicked(keyword);
    if (fEditor) {
        QWidget *editor = fEditor;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TBaseGrid::editMunsell()
{
    QString notation;
    TColor colour = -1;
    // The cell keeps notation and colour in one text, taken apart for the dialog and joined again
    // by MunsellToStr.
    SplitMunsellCell(fModel->Cells(Col(), Row()), notation, colour);
    if (SelectMunsell(notation, colour))
        writePicked(TMunsell::MunsellToStr(notation, colour));
}

void TBaseGrid::editColor()
{
    TColor color = StrToIntDefClean(fModel->Cells(Col(), Row()), 0);
    if (SelectColor(color))
        writePicked(QString::number(color));
}

void TBaseGrid::editLine()
{
    LType line = StrToLType(fModel->Cells(Col(), Row()));
    if (SelectLineType(line, true).IsNoDialog()) {
        ShowEditor();
        return;
    }
    // Also a cancelled dialog leaves the cell in the line's own text form.
    writePicked(LTypeToStr(line));
}

void TBaseGrid::editSymbol(bool raster)
{
    QString file = DNA ? DNA->GetWrSymbols() : QString();
    QString symbol = fModel->Cells(Col(), Row());
    TSymbolDialogOptions options;
    options.ShowColor = true;
    options.CloseOnly = true;
    options.ShowRaster = raster;
    const TDialogAnswer answer = SelectSymbol(file, symbol, options);
    if (answer.IsNoDialog()) {
        ShowEditor();
        return;
    }
    if (!answer.IsAccepted())
        return;
    if (DNA)
        DNA->SetWrSymbols(file);
    writePicked(symbol);
}

void TBaseGrid::editFormatted()
{
    QString text = fModel->Cells(Col(), Row());
    const TDialogAnswer answer = EditFormattedCellText(text, columnWidth(Col()));
    if (answer.IsNoDialog())
        ShowEditor();
    else if (answer.IsAccepted())
        writePicked(text);
}

void TBaseGrid::editPicture()
{
    const int row = Row();
    const QString folder = IncludeTrailingPathDelimiter(fModel->DefaultDir);
    TFileDialogRequest request;
    request.Title = QStringLiteral("Open");
    request.Filter = QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.png *.tif)");
    request.InitialFolder = folder;
    request.FileName = fModel->Cells(Col(), row);
    request.MustExist = true;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    const QFileInfo picked(answer.Path);
    // A picture in the default folder is stored by its bare name, others with the full path. With
    // the default folder "/logs", "/logs/core.png" becomes "core.png" while "/maps/core.png" stays
    // whole. Both sides get the closing delimiter first, so "/logs" and "/logs/" compare equal.
    const bool inDefaultDir =
        IncludeTrailingPathDelimiter(picked.absolutePath()).compare(folder, Qt::CaseInsensitive) == 0;
    const QString value = inDefaultDir ? picked.fileName() : answer.Path;
    // Stored before the calibration runs, so the picture stays in the cell even if the calibration
    // is given up.
    fModel->SetCells(Col(), row, value);
    if (fEditor)
        fEditor->setText(value);

    TRasterCalibration calibration;
    calibration.FileName = picked.absoluteFilePath();
    const auto depth = [this, row](int col) {
        double value = 0;
        return ReadCellNumber(fModel->CellRef(col, row), value) ? value : 0.0;
    };
    // Columns 0 to 3 hold top depth, base depth, header pixels and footer pixels; unreadable
    // values count as 0.
    calibration.Top = depth(0);
    calibration.Base = depth(1);
    calibration.HeaderPixels = StrToIntDefClean(fModel->Cells(2, row), 0);
    calibration.FooterPixels = StrToIntDefClean(fModel->Cells(3, row), 0);
    if (RunRasterCalibrator(calibration) && fModel->ColCount() >= 4) {
        fModel->SetCells(0, row, FormatLocal(QStringLiteral("%g"), {calibration.Top}));
        fModel->SetCells(1, row, FormatLocal(QStringLiteral("%g"), {calibration.Base}));
        fModel->SetCells(2, row, QString::number(calibration.HeaderPixels));
        fModel->SetCells(3, row, QString::number(calibration.FooterPixels));
    }
    fModel->SetModified(true);
}

} // namespace wm
