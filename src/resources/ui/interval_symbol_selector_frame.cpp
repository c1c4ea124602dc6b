/*
 * Shows the interval symbols in a table whose cells are painted on demand, with controls for
 * colours and border and a preview of the chosen symbol. The model holds only a shape, and a
 * cell's symbol number is computed from its row and column, so a change of width gives the symbols
 * new cells. Active_Symbol is the state that survives this: FrameResize changes the shape and
 * Redraw then finds the symbol's cell again. Clicks and keys arrive through the selection model's
 * currentChanged, colour and border changes through Attribute_Changed, and resizes, mouse moves
 * and hints through the event filter.
 */
#include "resources/ui/interval_symbol_selector_frame.h"

#include "foundation/dn_math.h"
#include "platform/canvas.h"
#include "resources/interval_symbols.h"
#include "resources/ui/dn_color_button.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

namespace {

constexpr int kCellSize = 52;
// The grid line drawn beside every cell, outside its 52 pixels.
constexpr int kCellPitch = kCellSize + 1;
// Width kept free for the vertical scroll bar when the columns are counted.
constexpr int kScrollBarAllowance = 20;
constexpr int kInitialCount = 10;

} // namespace

// A grid of empty cells: the frame paints them. Cells past the last symbol can be
// neither selected nor focused.
class TSymbolGridModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A table has no child rows, so a valid parent must report zero here and in columnCount.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // With 10 columns, row 3 column 6 is number 37 and stays selectable, while column 7 gives
        // 38 and gets no flags.
        if (!index.isValid() || Number(index.column(), index.row()) > kIntervalSymbolCount)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // Counts from 1, left to right and then down. The result depends on cols_, so a number worked
    // out before SetShape may not fit the same cell afterwards.
    int Number(int col, int row) const { return row * cols_ + col + 1; }

    void SetShape(int rows, int cols)
    {
        // A reset makes the view forget its current cell, so an unchanged shape must not cause
        // one.
        if (rows == rows_ && cols == cols_)
            return;
        beginResetModel();
        rows_ = rows;
        cols_ = cols;
        endResetModel();
    }

    int rows_ = kInitialCount;
    int cols_ = kInitialCount;
};

namespace {

class TSymbolCellDelegate final : public QStyledItemDelegate {
public:
    TSymbolCellDelegate(TInterval_Symbol_Selector_Frame *frame) : QStyledItemDelegate(frame), frame_(frame) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view goes on using this painter for other cells, so the pen, brush and other state
        // set while drawing must not leak out.
        painter->save();
        frame_->GridDrawCell(*painter, index.column(), index.row(), option.rect,
                             option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(kCellSize, kCellSize);
    }

private:
    TInterval_Symbol_Selector_Frame *frame_;
};

} // namespace

TInterval_Symbol_Selector_Frame::TInterval_Symbol_Selector_Frame(QWidget *owner) : QWidget(owner)
{
    // Built without a parent; adding it to the left layout below gives it one, and the splitter
    // then owns the whole left side.
    Central_Panel = new QWidget;
    model_ = new TSymbolGridModel(this);
    Grid = new QTableView(Central_Panel);
    Grid->setModel(model_);
    // The view does not take ownership of a delegate, so the frame is its parent and deletes it.
    Grid->setItemDelegate(new TSymbolCellDelegate(this));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    for (QHeaderView *header : {Grid->horizontalHeader(), Grid->verticalHeader()}) {
        // Keeps a style's own minimum section size from overriding the fixed pitch.
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(kCellPitch);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, the viewport would report moves only while a button is held, and the hint
    // would not follow the pointer.
    Grid->viewport()->setMouseTracking(true);
    Grid->viewport()->installEventFilter(this);
    auto *centralLayout = new QVBoxLayout(Central_Panel);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->addWidget(Grid);
    Central_Panel->installEventFilter(this);

    Options_Panel = new QWidget;
    Status_Label = new QLabel(Options_Panel);
    Foreground = new TdnColorButton(Options_Panel);
    Foreground->SetColor(clBlue);
    Background = new TdnColorButton(Options_Panel);
    Background->SetColor(clWhite);
    Border = new QCheckBox(QStringLiteral("Border"), Options_Panel);
    Border->setChecked(true);
    // The colour buttons keep their full width: the splitter and a dialog's page
    // may give the frame less room than a row of both buttons needs, so each colour
    // has a row of its own.
    for (TdnColorButton *colour : {Foreground, Background})
        colour->setMinimumWidth(colour->sizeHint().width());
    auto *options = new QGridLayout(Options_Panel);
    options->addWidget(Status_Label, 0, 0, 1, 3);
    options->addWidget(new QLabel(QStringLiteral("Foreground:"), Options_Panel), 1, 0);
    options->addWidget(Foreground, 1, 1);
    options->addWidget(Border, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("Background:"), Options_Panel), 2, 0);
    options->addWidget(Background, 2, 1);
    // Column 3 holds no widget; it takes the spare width so that the controls stay together at the
    // left.
    options->setColumnStretch(3, 1);

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(Central_Panel, 1);
    leftLayout->addWidget(Options_Panel);

    Vertical_Group = new QGroupBox(QStringLiteral("Preview"));
    Preview_Image = new QLabel(Vertical_Group);
    // The preview follows the space it is given instead of claiming its picture's size.
    Preview_Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Preview_Image->setMinimumSize(1, 1);
    Preview_Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Preview_Image->installEventFilter(this);
    Aspect_Panel = new QWidget(Vertical_Group);
    Aspect_Slider = new QSlider(Qt::Horizontal, Aspect_Panel);
    Aspect_Slider->setRange(-100, 100);
    Aspect_Slider->setValue(0);
    auto *aspect = new QHBoxLayout(Aspect_Panel);
    aspect->setContentsMargins(0, 0, 0, 0);
    aspect->addWidget(new QLabel(QStringLiteral("Aspect"), Aspect_Panel));
    aspect->addWidget(Aspect_Slider, 1);
    auto *group = new QVBoxLayout(Vertical_Group);
    group->addWidget(Preview_Image, 1);
    group->addWidget(Aspect_Panel);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->addWidget(left);
    Splitter1->addWidget(Vertical_Group);
    // Extra width goes to the grid side, since the preview side keeps a stretch of 0.
    Splitter1->setStretchFactor(0, 1);
    auto *frameLayout = new QHBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(Splitter1);

    // The handlers are attached after the starting colours, border and slider value are set, so
    // building the frame does not run them.
    Foreground->OnChange = [this](TdnColorButton *) { Attribute_Changed(); };
    Background->OnChange = [this](TdnColorButton *) { Attribute_Changed(); };
    connect(Border, &QCheckBox::toggled, this, [this] { Attribute_Changed(); });
    connect(Aspect_Slider, &QSlider::valueChanged, this, [this] { Preview_Symbol(); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Preview_Symbol(); });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    GridSelectCell(current.column(), current.row());
            });
}

int TInterval_Symbol_Selector_Frame::ColCount() const { return model_->cols_; }

int TInterval_Symbol_Selector_Frame::RowCount() const { return model_->rows_; }

int TInterval_Symbol_Selector_Frame::SymbolAt(int ACol, int ARow) const { return model_->Number(ACol, ARow); }

// Called by the event filter when Central_Panel is resized, so the shape follows the panel and not
// the whole frame.
void TInterval_Symbol_Selector_Frame::FrameResize()
{
    // A narrow panel still gets one column, and the rows grow so that every
    // symbol keeps a cell.
    const int cols = std::max(1, (Central_Panel->width() - kScrollBarAllowance) / kCellSize);
    // The division rounds up. A width of 176 gives (176 - 20) / 52 = 3 columns and (37 + 2) / 3 =
    // 13 rows; at 10 columns only 4 rows are needed, and the minimum of 10 applies.
    const int rows = std::max(kInitialCount, (kIntervalSymbolCount + cols - 1) / cols);
    model_->SetShape(rows, cols);
    for (int c = 0; c < cols; ++c)
        Grid->setColumnWidth(c, kCellPitch);
    for (int r = 0; r < rows; ++r)
        Grid->setRowHeight(r, kCellPitch);
    // A new shape moves every symbol to another cell.
    Redraw();
}

void TInterval_Symbol_Selector_Frame::Redraw()
{
    // The inverse of Number: with 5 columns, symbol 14 lies at row 13 / 5 = 2, column 13 % 5 = 3,
    // and 2 * 5 + 3 + 1 is 14 again. A number outside the range leaves the current cell alone.
    if (Active_Symbol >= 1 && Active_Symbol <= kIntervalSymbolCount) {
        const int cols = ColCount();
        Grid->setCurrentIndex(model_->index((Active_Symbol - 1) / cols, (Active_Symbol - 1) % cols));
    }
    // Needed even after setCurrentIndex, which repaints nothing when the cell was already current.
    Grid->viewport()->update();
}

void TInterval_Symbol_Selector_Frame::GridDrawCell(QPainter &painter, int ACol, int ARow, const QRect &Rect,
                                                   bool selected)
{
    // Filled before the number is tested, so cells past the last symbol are still cleared to the
    // background.
    painter.fillRect(Rect, palette().color(selected ? QPalette::Highlight : QPalette::Base));
    const int number = SymbolAt(ACol, ARow);
    if (number > kIntervalSymbolCount)
        return;
    TCanvas canvas(painter);
    // The edges come from x plus width because QRect::right() is one pixel less. A 52 pixel cell
    // with a Margin of 3 leaves 46 pixels for the symbol.
    const TRect inner{Rect.x() + Margin, Rect.y() + Margin, Rect.x() + Rect.width() - Margin,
                      Rect.y() + Rect.height() - Margin};
    DrawIntervalSymbol(canvas, inner, number, Background->Color(), Foreground->Color(), Border->isChecked());
}

void TInterval_Symbol_Selector_Frame::GridMouseMove(const QPoint &pos)
{
    const QModelIndex index = Grid->indexAt(pos);
    // A point outside the cells counts as one past the last symbol, so it takes the same path as
    // an empty cell and clears the hint.
    const int number = index.isValid() ? SymbolAt(index.column(), index.row()) : kIntervalSymbolCount + 1;
    Grid->setToolTip(number <= kIntervalSymbolCount ? QStringLiteral("Symbol %1").arg(number) : QString());
}

// Reached from the mouse, the keyboard and Redraw alike, as all three change the current cell.
// After Redraw the number is the one already active, so only the preview is drawn again.
void TInterval_Symbol_Selector_Frame::GridSelectCell(int ACol, int ARow)
{
    const int number = SymbolAt(ACol, ARow);
    if (number > kIntervalSymbolCount)
        return;
    Active_Symbol = number;
    Preview_Symbol();
}

// The cells are drawn with the same colours and border as the preview, so the whole grid has to be
// repainted, not just the active cell.
void TInterval_Symbol_Selector_Frame::Attribute_Changed()
{
    Grid->viewport()->update();
    Preview_Symbol();
}

void TInterval_Symbol_Selector_Frame::Preview_Symbol()
{
    Status_Label->setText(QStringLiteral("Interval Symbol #%1").arg(Active_Symbol));
    const QSize size = Preview_Image->size();
    // Before the first layout the label may have no area, and a painter cannot work on an empty
    // image. The resize event calls this again later.
    if (size.isEmpty())
        return;
    if (previewBitmap_.size() != size)
        previewBitmap_ = QImage(size, QImage::Format_RGB32);
    previewBitmap_.fill(Qt::white);

    const int w = size.width();
    const int h = size.height();
    const int cx = w / 2;
    const int cy = h / 2;
    // Half the side of the largest square that fits with Margin left free: a 206 by 306 label
    // gives 103 - 3 = 100.
    const int half = std::min(w, h) / 2 - Margin;
    const int p = Aspect_Slider->value();
    double fx = 1.0;
    double fy = 1.0;
    if (w <= h) {
        // At slider value 0 both factors stay 1 and the box is square. With half at 100, a value
        // of -51 gives fx = 50 / 100 = 0.5, so dx is 50 and dy stays 100. The offset of 101 keeps
        // fx at 0.01 or more, even at -100.
        if (p < 0)
            fx = (p + 101) / 100.0;
        else if (p > 0)
            fy = 100.0 / (p + 101);
    } else {
        if (p < 0)
            fx = (101 - p) / 100.0;
        else if (p > 0)
            fy = (p + 101) / 100.0;
    }
    // A preview smaller than its margins has no room for a symbol.
    if (half > 0) {
        const int dx = int(Round(half * fx));
        const int dy = int(Round(half * fy));
        // Painter and canvas end with this block, so drawing is finished before the image is
        // turned into a pixmap.
        QPainter painter(&previewBitmap_);
        TCanvas canvas(painter);
        DrawIntervalSymbol(canvas, TRect{cx - dx, cy - dy, cx + dx, cy + dy}, Active_Symbol, Background->Color(),
                           Foreground->Color(), Border->isChecked());
    }
    Preview_Image->setPixmap(QPixmap::fromImage(previewBitmap_));
}

// Moves no grid cell by itself; Redraw selects the cell of the new Active_Symbol.
void TInterval_Symbol_Selector_Frame::SetSymbol(const TSymbolRec &Sym)
{
    Active_Symbol = Sym.Index;
    Foreground->SetColor(Sym.Foreground);
    Background->SetColor(Sym.Background);
    Border->setChecked(Sym.Border);
}

TSymbolRec TInterval_Symbol_Selector_Frame::GetSymbol() const
{
    TSymbolRec symbol;
    symbol.Index = Active_Symbol;
    symbol.Foreground = Foreground->Color();
    symbol.Background = Background->Color();
    symbol.Border = Border->isChecked();
    return symbol;
}

bool TInterval_Symbol_Selector_Frame::eventFilter(QObject *watched, QEvent *event)
{
    // The panel already has its new size when this event arrives, so FrameResize can read the
    // width. The event is passed on, because the panel must still handle it.
    if (watched == Central_Panel && event->type() == QEvent::Resize) {
        FrameResize();
    } else if (watched == Preview_Image && event->type() == QEvent::Resize) {
        Preview_Symbol();
    } else if (watched == Grid->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            GridMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
        } else if (event->type() == QEvent::ToolTip) {
            // The hint belongs to the grid, not to the cells of the view.
            auto *help = static_cast<QHelpEvent *>(event);
            if (Grid->toolTip().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), Grid->toolTip(), Grid->viewport());
            // Ends the event here; otherwise the view would ask the model for a cell hint, which
            // is always empty.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace wm
