/*
 * Edits a legend's table of samples and captions together with its title, fonts, edges and
 * colours. A shared base builds the controls and reaches the rows through virtual hooks; two
 * derived dialogs draw, pick and add the samples. Row edits go straight into the legend's table
 * and FillGrid rebuilds the grid from it, while typed captions stay in the cells until
 * CommitCaptions stores them. The remaining settings reach the legend in Apply. Because the hooks
 * are virtual, each derived constructor calls Build and then LoadData itself.
 */
#include "designer/ui/table_legend_dlgs.h"

#include "design/ld_legends.h"
#include "design/ui/fonts_frm.h"
#include "design/ui/number_edit.h"
#include "designer/item_dialog_math.h"
#include "designer/ui/dialog_parts.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/key_select_form.h"
#include "resources/ui/pat_picker_form.h"
#include "resources/ui/symbol_entry.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace wm {

namespace {

// Column 0 of the legend grids: the row's sample drawn by the dialog.
class TSampleDelegate : public QStyledItemDelegate {
public:
    // The dialog is also the delegate's parent, and so its owner: a view does not take ownership
    // of a delegate set for a column.
    explicit TSampleDelegate(TTableLegendDlg *dialog) : QStyledItemDelegate(dialog), fDialog(dialog) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        // The white fill replaces the style's own background, so a selected row shows no highlight
        // behind its sample.
        painter->fillRect(option.rect, Qt::white);
        // A missing library leaves the cell blank: a paint must not throw.
        try {
            fDialog->DrawSample(*painter, option.rect, index.row());
        } catch (const std::exception &) {
        }
        // Reached after a caught exception too, which keeps save and restore paired for the cells
        // painted next.
        painter->restore();
    }

private:
    TTableLegendDlg *fDialog;
};

// Ends an event loop when the watched window closes or hides.
class TCloseWatch : public QObject {
public:
    // Holds the loop by reference, so the loop has to outlive the watch.
    explicit TCloseWatch(QEventLoop &loop) : fLoop(loop) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close || event->type() == QEvent::Hide)
            fLoop.quit();
        // The event is only observed: the base answers false and the window still handles its own
        // close or hide. A close that also hides the window quits the loop twice, which does no
        // harm.
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop &fLoop;
};

// Shared by the row height, row margin and column margin edits. LoadData and Apply still treat
// their values as lengths, through ShowLength and LengthOf.
TNumberEdit *TwoDecimals(QWidget *parent, const char *name)
{
    auto *e = new TNumberEdit(0, 1e9, 2, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

// Only the grid is made here, since the row hooks are pure virtual and cannot be called before the
// derived object exists. The single row is a placeholder until FillGrid sets the real number.
TTableLegendDlg::TTableLegendDlg(TldTableLegend &legend, const QString &caption, const QString &helpTopic,
                                 const char *gridName, const QString &itemsTitle, QWidget *owner)
    : TPropertyDlg(legend, caption, helpTopic, owner), fFont(legend.Font), fTitleFont(legend.TitleFont)
{
    Grid = new QTableWidget(1, 2, this);
    Grid->setObjectName(QLatin1String(gridName));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setItemDelegateForColumn(0, new TSampleDelegate(this));
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setMinimumSize(260, 160);
    // Parked on the grid until Build creates the group box that shows it.
    Grid->setProperty("itemsTitle", itemsTitle);
}

// The downcast is unchecked; it relies on the constructor accepting nothing but a TldTableLegend.
TldTableLegend &TTableLegendDlg::Legend() const { return static_cast<TldTableLegend &>(Item()); }

// Creates every control before connecting any signal, because the handlers use the actions, the
// grid and the colour buttons without null checks. Call it once, before LoadData, which writes
// into these controls.
void TTableLegendDlg::Build(QWidget *extra)
{
    LeftIe = MakeLengthEdit("LeftIe");
    TopIe = MakeLengthEdit("TopIe");
    RightIe = MakeLengthEdit("RightIe");
    BottomIe = MakeLengthEdit("BottomIe");
    LeftMrgnEd = MakeLengthEdit("LeftMrgnEd");
    TopMrgnEd = MakeLengthEdit("TopMrgnEd");
    RightMrgnEd = MakeLengthEdit("RightMrgnEd");
    BottomMrgnEd = MakeLengthEdit("BottomMrgnEd");
    auto *position = EdgeGroup(this, "PositionGrp", QStringLiteral("&Position"), {LeftIe, TopIe, RightIe, BottomIe});
    auto *margin =
        EdgeGroup(this, "MarginGrp", QStringLiteral("&Margin"), {LeftMrgnEd, TopMrgnEd, RightMrgnEd, BottomMrgnEd});

    const auto action = [this](const char *name, const QString &text, const QString &hint) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        return a;
    };
    Add_Action = action("Add_Action", QStringLiteral("Add"), QStringLiteral("Add"));
    Delete_Action = action("Delete_Action", QStringLiteral("Delete"), QStringLiteral("Delete"));
    Move_Up_Action = action("Move_Up_Action", QStringLiteral("Move Up"), QStringLiteral("Move Up"));
    Move_Down_Action = action("Move_Down_Action", QStringLiteral("Move Down"), QStringLiteral("Move Down"));
    Size_Action = action("Size_Action", QStringLiteral("Size"), QStringLiteral("Size the legend to fit."));
    auto *sizeBtn = new QToolButton(this);
    sizeBtn->setObjectName(QStringLiteral("SizeBtn"));
    sizeBtn->setDefaultAction(Size_Action);
    // Needs EdgeGroup to lay its group out with a QGridLayout; with another layout the cast would
    // give null. The button spans four columns of row 2.
    qobject_cast<QGridLayout *>(position->layout())->addWidget(sizeBtn, 2, 0, 1, 4);

    TitleEd = new QLineEdit(this);
    TitleEd->setObjectName(QStringLiteral("TitleEd"));
    TitleFontBtn = NamedButton(this, "TitleFontBtn", QStringLiteral("Font"));
    TitleFontColorBtn = MakeColorButton("TitleFontColorBtn", QString());
    auto *titleLayout = new QHBoxLayout;
    titleLayout->addWidget(TitleEd);
    titleLayout->addWidget(TitleFontBtn);
    titleLayout->addWidget(TitleFontColorBtn);
    auto *title = new QGroupBox(QStringLiteral("Title"), this);
    title->setObjectName(QStringLiteral("TitleGrp"));
    title->setLayout(titleLayout);

    ColumnEd = new QSpinBox(this);
    ColumnEd->setObjectName(QStringLiteral("ColumnEd"));
    // The spin box clamps what LoadData gives it: a legend with 25 columns shows 20, and the next
    // Apply stores 20.
    ColumnEd->setRange(1, 20);
    RowHeightEd = TwoDecimals(this, "RowHeightEd");
    RowMarginEd = TwoDecimals(this, "RowMarginEd");
    ColumnMarginEd = TwoDecimals(this, "ColumnMarginEd");
    FontBtn = NamedButton(this, "FontBtn", QStringLiteral("Font"));
    FontColorBtn = MakeColorButton("FontColorBtn", QString());
    auto *appLayout = new QFormLayout;
    appLayout->addRow(QStringLiteral("Columns: "), ColumnEd);
    appLayout->addRow(QStringLiteral("Row Height: "), RowHeightEd);
    appLayout->addRow(QStringLiteral("Row Margin: "), RowMarginEd);
    appLayout->addRow(QStringLiteral("Column Margin: "), ColumnMarginEd);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(FontBtn);
    fontRow->addWidget(FontColorBtn);
    appLayout->addRow(fontRow);
    if (extra)
        appLayout->addRow(extra);
    auto *appearance = new QGroupBox(QStringLiteral("Appearance"), this);
    appearance->setObjectName(QStringLiteral("AppearanceGrp"));
    appearance->setLayout(appLayout);

    OutlineCb = NamedCheck(this, "OutlineCb", QStringLiteral("&Outline"));
    OutlineColorBtn = MakeColorButton("OutlineColorBtn", QString());
    FillCb = NamedCheck(this, "FillCb", QStringLiteral("&Fill"));
    FillColorBtn = MakeColorButton("FillColorBtn", QString());
    auto *borderLayout = new QGridLayout;
    borderLayout->addWidget(OutlineCb, 0, 0);
    borderLayout->addWidget(OutlineColorBtn, 0, 1);
    borderLayout->addWidget(FillCb, 1, 0);
    borderLayout->addWidget(FillColorBtn, 1, 1);
    auto *border = new QGroupBox(QStringLiteral("&Border"), this);
    border->setObjectName(QStringLiteral("BorderGrp"));
    border->setLayout(borderLayout);

    auto *tools = new QHBoxLayout;
    for (QAction *a : {Add_Action, Delete_Action, Move_Up_Action, Move_Down_Action}) {
        auto *b = new QToolButton(this);
        b->setObjectName(a->objectName() + QStringLiteral("Btn"));
        // A default action gives the button its text, hint and enabled state, so UpdateActions has
        // to switch only the actions.
        b->setDefaultAction(a);
        tools->addWidget(b);
    }
    tools->addStretch(1);
    auto *itemsLayout = new QVBoxLayout;
    itemsLayout->addWidget(Grid);
    itemsLayout->addLayout(tools);
    auto *items = new QGroupBox(Grid->property("itemsTitle").toString(), this);
    items->setObjectName(QStringLiteral("ItemsGrp"));
    items->setLayout(itemsLayout);

    auto *left = new QVBoxLayout;
    left->addWidget(position);
    left->addWidget(margin);
    left->addWidget(title);
    left->addWidget(border);
    auto *right = new QVBoxLayout;
    right->addWidget(appearance);
    right->addWidget(items);
    auto *content = new QHBoxLayout;
    content->addLayout(left);
    content->addLayout(right);
    SetContent(content);

    connect(Add_Action, &QAction::triggered, this, [this] { Add_ActionExecute(); });
    connect(Delete_Action, &QAction::triggered, this, [this] { Delete_ActionExecute(); });
    connect(Move_Up_Action, &QAction::triggered, this, [this] { Move_Up_ActionExecute(); });
    connect(Move_Down_Action, &QAction::triggered, this, [this] { Move_Down_ActionExecute(); });
    connect(Size_Action, &QAction::triggered, this, [this] { Size_Action_Execute(); });
    // Moving to another row changes which moves are possible. The signal can also fire while
    // FillGrid resizes the grid, so UpdateActions relies on nothing but the row count and the
    // current row.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { UpdateActions(); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { GridDblClick(row, column); });
    // The font buttons edit the dialog's own copies, fFont and fTitleFont; the legend gets them in
    // Apply.
    connect(FontBtn, &QPushButton::clicked, this, [this] { ChooseFont(fFont, FontColorBtn); });
    connect(TitleFontBtn, &QPushButton::clicked, this, [this] { ChooseFont(fTitleFont, TitleFontColorBtn); });
    KeepFontColor(FontColorBtn, fFont);
    KeepFontColor(TitleFontColorBtn, fTitleFont);
}

// Runs at construction and again after auto-sizing, so it must refresh everything the dialog
// holds, the two font copies included. Values not yet applied are overwritten.
void TTableLegendDlg::LoadData()
{
    TldTableLegend &legend = Legend();
    TitleEd->setText(legend.Title);
    ColumnEd->setValue(legend.Columns);
    ShowLength(ColumnMarginEd, legend.ColumnMargin);
    ShowLength(RowHeightEd, legend.RowHeight);
    ShowLength(RowMarginEd, legend.RowMargin);
    // Called before Location is read, so that the edges shown are the ones it leaves there.
    legend.SetLocation();
    ShowRect(legend.Location, LeftIe, TopIe, RightIe, BottomIe);
    ShowRect(legend.Margins, LeftMrgnEd, TopMrgnEd, RightMrgnEd, BottomMrgnEd);
    fFont = legend.Font;
    fTitleFont = legend.TitleFont;
    // The font colour buttons show their fonts' colours from the start.
    FontColorBtn->SetColor(FromQColor(fFont.Color));
    TitleFontColorBtn->SetColor(FromQColor(fTitleFont.Color));
    OutlineCb->setChecked(legend.Frame);
    OutlineColorBtn->SetColor(legend.Foreground);
    FillCb->setChecked(legend.FillBG);
    FillColorBtn->SetColor(legend.Background);
    // The kind's own controls must exist by now, which is why a derived constructor creates them
    // before it calls LoadData.
    LoadKind();
    FillGrid();
}

void TTableLegendDlg::Shown()
{
    // Waits for the dialog to be shown, when the viewport has its real width. The caption column
    // takes what the sample column leaves, but at least 40: with a viewport of 260 and a sample
    // column of 100 it gets 160.
    Grid->setColumnWidth(1, std::max(40, Grid->viewport()->width() - Grid->columnWidth(0)));
}

// Replaces every cell, so caption text not yet committed is lost; a caller that wants to keep it
// runs CommitCaptions first.
void TTableLegendDlg::FillGrid()
{
    const int count = RowCount();
    // An empty table still shows one blank row. Row 0 of the grid therefore may have no entry
    // behind it, and code that takes a grid row has to compare it with RowCount.
    Grid->setRowCount(std::max(count, 1));
    for (int i = 0; i < Grid->rowCount(); ++i) {
        auto *sample = new QTableWidgetItem;
        // Leaving out the editable flag keeps a double click on a sample from opening a text
        // editor, so it can open the picker instead.
        sample->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        Grid->setItem(i, 0, sample);
        // The grid owns its items and deletes the one replaced. RowCaption is asked only for real
        // rows, as it indexes the table without a check.
        Grid->setItem(i, 1, new QTableWidgetItem(i < count ? RowCaption(i) : QString()));
    }
    Grid->viewport()->update();
    UpdateActions();
}

// With three rows, row 0 can only move down and row 2 only up. For an empty table everything but
// Add is disabled, even when the blank row is current.
void TTableLegendDlg::UpdateActions()
{
    const int count = RowCount();
    const int row = Grid->currentRow();
    Delete_Action->setEnabled(count > 0);
    Size_Action->setEnabled(count > 0);
    Move_Up_Action->setEnabled(count >= 2 && row > 0);
    Move_Down_Action->setEnabled(row >= 0 && row + 1 < count);
}

void TTableLegendDlg::CommitCaptions()
{
    const int count = RowCount();
    // Cells and entries are matched by index, so this has to run while the grid still has the
    // table's order. The blank row of an empty table is skipped because count is 0, and equal text
    // leaves TableChanged alone.
    for (int i = 0; i < count && i < Grid->rowCount(); ++i)
        if (QTableWidgetItem *cell = Grid->item(i, 1); cell && cell->text() != RowCaption(i)) {
            SetRowCaption(i, cell->text());
            TableChanged = true;
        }
}

void TTableLegendDlg::Add_ActionExecute()
{
    // A cancelled choice can end here, with the table and the grid untouched.
    if (!AddRow())
        return;
    TableChanged = true;
    FillGrid();
    const int last = RowCount() - 1;
    Grid->setCurrentCell(last, 1);
    UpdateActions();
    Legend().Invalidate();
}

void TTableLegendDlg::Delete_ActionExecute()
{
    const int row = Grid->currentRow();
    if (RowCount() == 0 || row < 0 || row >= RowCount())
        return;
    // Must come before the deletion: afterwards each later cell would be one index away from its
    // entry, and FillGrid would discard the typed text.
    CommitCaptions();
    DeleteRow(row);
    TableChanged = true;
    FillGrid();
    // Keeps the same row number where possible. Deleting row 2 of three leaves two rows, so row 1
    // becomes current; deleting the only entry selects the blank row 0.
    Grid->setCurrentCell(std::min(row, Grid->rowCount() - 1), 1);
    // Called explicitly because setting a cell that is already current emits no signal.
    UpdateActions();
    Legend().Invalidate();
}

void TTableLegendDlg::Move_Up_ActionExecute()
{
    const int row = Grid->currentRow();
    if (row <= 0 || row >= RowCount())
        return;
    CommitCaptions();
    // With A, B, C and row 2 current, the table becomes A, C, B. The captions were committed
    // first, so each travels with its entry.
    SwapRows(row, row - 1);
    TableChanged = true;
    FillGrid();
    // The current row stays where it was.
    Grid->setCurrentCell(row, Grid->currentColumn() < 0 ? 1 : Grid->currentColumn());
    UpdateActions();
    Legend().Invalidate();
}

void TTableLegendDlg::Move_Down_ActionExecute()
{
    const int row = Grid->currentRow();
    if (row < 0 || row + 1 >= RowCount())
        return;
    CommitCaptions();
    SwapRows(row, row + 1);
    TableChanged = true;
    FillGrid();
    // The row number is kept here as well, so the entry that moved up into it is now current.
    // Column 1 is used when the grid had no current column.
    Grid->setCurrentCell(row, Grid->currentColumn() < 0 ? 1 : Grid->currentColumn());
    UpdateActions();
    Legend().Invalidate();
}

void TTableLegendDlg::Size_Action_Execute()
{
    if (!YesNoBox(QString(), QStringLiteral("Auto-sizing will apply your settings.\r\nDo you want to continue?")))
        return;
    // The order matters: AutomaticSize works on the legend and not on the controls, so the
    // settings must be stored first, and LoadData then shows the resulting values.
    ApplyClick();
    Legend().AutomaticSize();
    LoadData();
}

void TTableLegendDlg::GridDblClick(int row, int column)
{
    // The single empty row of an empty table has no entry to pick for.
    if (column != 0 || row < 0 || row >= RowCount())
        return;
    if (PickSample(row)) {
        TableChanged = true;
        Legend().Invalidate();
    }
    Grid->setCurrentCell(row, 1);
    // The delegate draws from the table and not from the cell's item, so a changed sample appears
    // only after a repaint.
    Grid->viewport()->update();
}

bool TTableLegendDlg::Apply()
{
    TldTableLegend &legend = Legend();
    legend.Title = TitleEd->text();
    legend.Columns = ColumnEd->value();
    legend.ColumnMargin = LengthOf(ColumnMarginEd);
    legend.RowHeight = LengthOf(RowHeightEd);
    legend.RowMargin = LengthOf(RowMarginEd);
    legend.Location = RectOf(LeftIe, TopIe, RightIe, BottomIe);
    // Location is in inches; the bounds are reset from its pixel equivalent so that both describe
    // the same rectangle.
    legend.ResetBounds(legend.InchsToPixels(legend.Location));
    legend.Margins = RectOf(LeftMrgnEd, TopMrgnEd, RightMrgnEd, BottomMrgnEd);
    // The colour button has the last word: its colour replaces the one inside the font copy before
    // the font is stored or remembered.
    fFont.Color = ToQColor(FontColorBtn->Color());
    legend.Font = fFont;
    // Only the rows' font is remembered as last used, not the title's.
    KeepAsLastUsedFont(fFont);
    fTitleFont.Color = ToQColor(TitleFontColorBtn->Color());
    legend.TitleFont = fTitleFont;
    SaveKind();
    // Rows added, deleted or moved are in the table already; only caption text typed since the
    // last commit remains to be stored.
    CommitCaptions();
    legend.Frame = OutlineCb->isChecked();
    legend.Foreground = OutlineColorBtn->Color();
    legend.FillBG = FillCb->isChecked();
    legend.Background = FillColorBtn->Color();
    return true;
}

// ---- Pattern legend ----

TPatLegendFrm::TPatLegendFrm(TldPatternLegend &legend, QWidget *owner)
    : TLegendRowsDlg(legend, QStringLiteral("Pattern Legend"), QStringLiteral("log_designer_header_footer_patlegends"),
                     "PatTableGrd", QStringLiteral("Pattern Items"), owner)
{
    setObjectName(QStringLiteral("PatLegendFrm"));
    // Has to exist before Build, which places it in the appearance group, and before LoadData,
    // whose LoadKind call sets it.
    UsePatWidthCb = NamedCheck(this, "UsePatWidthCb", QStringLiteral("Use Patttern Width"));
    Build(UsePatWidthCb);
    // DrawSample reads the check box and not Leg.UseWidth, so a toggle previews the new width at
    // once while the legend keeps its value until Apply.
    connect(UsePatWidthCb, &QCheckBox::toggled, Grid->viewport(), qOverload<>(&QWidget::update));
    LoadData();
}

void TPatLegendFrm::LoadKind() { UsePatWidthCb->setChecked(Leg.UseWidth); }
void TPatLegendFrm::SaveKind() { Leg.UseWidth = UsePatWidthCb->isChecked(); }

void TPatLegendFrm::DrawSample(QPainter &painter, const QRect &cell, int row)
{
    if (row < 0 || row >= RowCount())
        return;
    const TPatLegend &entry = Leg.Table[std::size_t(row)];
    // QRect's right and bottom name the last pixel inside, while the rectangle here takes the edge
    // after it: a cell at left 0 with width 100 has right() 99 and passes 100.
    const TRect r = PatternSampleRect(TRect{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1},
                                      UsePatWidthCb->isChecked(), entry.Percent);
    TCanvas canvas(painter);
    DrawPatternRect(canvas, entry.PatRec, r.Left, r.Top, r.Right, r.Bottom, entry.Border, true);
}

bool TPatLegendFrm::PickSample(int row)
{
    // Picks into a copy, so a cancelled picker leaves the entry as it was. The row must be valid,
    // which GridDblClick checks beforehand.
    Pattern_Rec chosen = Leg.Table[std::size_t(row)].PatRec;
    if (!SelectPatternRec(chosen))
        return false;
    Leg.Table[std::size_t(row)].PatRec = chosen;
    return true;
}

// Shows the selector as a modal window and waits in a local event loop until it closes. A row is
// appended only if OnSelect saw a current keyword; closing the window in any other way returns
// false.
bool TPatLegendFrm::AddRow()
{
    // The keyword selector of this dialog: choosing a keyword closes it with OK.
    TfrmKeySelect selector(this);
    selector.setObjectName(QStringLiteral("KeySelect"));
    selector.setWindowModality(Qt::ApplicationModal);
    bool chosen = false;
    QEventLoop loop;
    // Declared after the selector and the loop, so it is destroyed before both of them.
    TCloseWatch watch(loop);
    selector.OnSelect = [&](const QString &) {
        // A selection signal without a current item is ignored and the window stays open.
        // Otherwise chosen is set before close, whose events end the loop.
        if (selector.lbKeywords->currentItem()) {
            chosen = true;
            selector.close();
        }
    };
    if (!selector.LoadPkrKeys(DNA ? DNA->GetWrKeyWords() : QString()))
        return false;
    selector.installEventFilter(&watch);
    selector.show();
    // If the window is already hidden, its close event has passed and nothing would end the loop,
    // as a quit before exec has no effect.
    if (selector.isVisible())
        loop.exec();
    if (!chosen)
        return false;
    // The closed selector is still a live local object, so its current pattern can be read here.
    Leg.Table.push_back(selector.CurrentPattern());
    return true;
}

// ---- Symbol legend ----

TSymbolLegendFrm::TSymbolLegendFrm(TldSymbolLegend &legend, QWidget *owner)
    : TLegendRowsDlg(legend, QStringLiteral("Symbol Legend"), QStringLiteral("log_designer_header_footer_symlegends"),
                     "SymTableGrd", QStringLiteral("Symbol Items"), owner)
{
    setObjectName(QStringLiteral("SymbolLegendFrm"));
    // This kind has no setting of its own, so it adds no extra control and keeps the empty
    // LoadKind and SaveKind.
    Build(nullptr);
    LoadData();
}


void TSymbolLegendFrm::DrawSample(QPainter &painter, const QRect &cell, int row)
{
    // Needed for the blank row of an empty table, which the delegate paints like any other row.
    if (row < 0 || row >= RowCount())
        return;
    TCanvas canvas(painter);
    DrawSymbolText(DNA ? DNA->GetWrSymbols() : QString(), canvas,
                   TRect{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1}, false,
                   SymbolRecToStr(Leg.Table[std::size_t(row)].Sym, QLatin1Char('/')), true);
}

bool TSymbolLegendFrm::PickSample(int row)
{
    TSymLegend &entry = Leg.Table[std::size_t(row)];
    const QString before = SymbolRecToStr(entry.Sym, QLatin1Char('/'));
    entry.Sym = PickSymbol(entry.Sym);
    // The picker's result is stored in either case and the change is judged by comparing both
    // symbols as text. Picking the same symbol again answers false and does not mark the table as
    // changed.
    return SymbolRecToStr(entry.Sym, QLatin1Char('/')) != before;
}

bool TSymbolLegendFrm::AddRow()
{
    // A cancelled picker still adds the default symbol.
    TSymLegend entry;
    entry.Sym = PickSymbol(DefaultSymbolRec());
    entry.Caption = QStringLiteral("default");
    Leg.Table.push_back(entry);
    return true;
}

// ---- Entries ----

namespace {

// An item of another class is refused with false before a dialog is created. Item and Dialog must
// belong together, since the dialog's constructor takes the cast legend.
template <typename Item, typename Dialog>
bool RunLegend(TldBase &item)
{
    auto *legend = dynamic_cast<Item *>(&item);
    if (!legend)
        return false;
    Dialog dialog(*legend, PropertyDialogOwner());
    const bool applied = dialog.Execute();
    // Table edits act on the item at once: they count as a change too.
    return applied || dialog.TableChanged;
}

} // namespace

bool ExecutePatternLegendDlg(TldBase &item) { return RunLegend<TldPatternLegend, TPatLegendFrm>(item); }
bool ExecuteSymbolLegendDlg(TldBase &item) { return RunLegend<TldSymbolLegend, TSymbolLegendFrm>(item); }

} // namespace wm
