/*
 * Paints the typed grid's cells and carries their text to and from the in-place editor. For each
 * cell paint picks the background, then draws a sample, a check box or text by the column's type,
 * falling back to plain text when a drawing step throws. Formatted text is measured through a
 * store kept in the delegate, and painting it may raise the row's height in the grid's model. View
 * rows start below the fixed rows while the grid counts those too, so each row taken from an index
 * is shifted by FixedRows before the grid is asked.
 */
#include "dataeditor/ui/grid_cell_delegate.h"

#include "dataeditor/ui/base_grid.h"
#include "foundation/color_names.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_records.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/munsell_colors.h"
#include "platform/canvas.h"
#include "platform/screen_metrics.h"
#include "resources/line_samples.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace wm {

namespace {

// Kept formatted-text measures; past this many the store starts anew.
constexpr int kMeasureCacheLimit = 4096;
// The height formatted text is measured in.
constexpr int kMeasureRoom = 100000;

// QRect::right() is the last pixel inside, while TRect's Right lies one past it. A QRect at left
// 10, 20 wide, has right() 29 and gives Right 30; toQRect gets the width back as 30 - 10 = 20.
TRect toTRect(const QRect &r) { return TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
QRect toQRect(const TRect &r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

TRect shrunk(TRect r, int by)
{
    r.Left += by;
    r.Top += by;
    r.Right -= by;
    r.Bottom -= by;
    return r;
}

// The size comes from QFontInfo because QFont::pixelSize() is -1 for a font set in points. The
// negative Height means character height, and the lower limit of 1 keeps it from being 0.
TCanvasFont canvasFont(const QFont &font, const QColor &color)
{
    TCanvasFont f;
    f.Name = font.family();
    f.Height = -std::max(1, QFontInfo(font).pixelSize());
    f.Color = color;
    f.Style = (font.bold() ? TFontStyles(fsBold) : 0u) | (font.italic() ? TFontStyles(fsItalic) : 0u)
              | (font.underline() ? TFontStyles(fsUnderline) : 0u) | (font.strikeOut() ? TFontStyles(fsStrikeOut) : 0u);
    return f;
}

// True when the text ends its last line with a line break of its own, so that the
// last line is measured; otherwise one is added for drawing.
bool endsWithBreak(const QString &text)
{
    const qsizetype first = text.indexOf(QStringLiteral("<br>"), 0, Qt::CaseInsensitive);
    return first >= 0 && text.size() - (first + 4) < 2;
}

// The table's colour of a notation; -1 when it lacks it or cannot be read.
int findMunsellColor(const QString &notation)
{
    try {
        return GetMunsell().FindColor(notation);
    } catch (const std::exception &) {
        return -1;
    }
}

// Gives an empty path while DNA is null.
QString symbolFile() { return DNA ? DNA->GetWrSymbols() : QString(); }

void drawPlainText(QPainter &painter, const QRect &cell, const QString &text, const QColor &color)
{
    painter.setPen(color);
    painter.drawText(cell.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace

// The two defaults hold for text that is neither parsed nor split. If the Munsell table throws,
// the text is cut at its first colon: "5YR 4/4:1234" gives the notation "5YR 4/4" and the colour
// 1234, and text without a colon stays whole with -1.
void SplitMunsellCell(const QString &text, QString &notation, int &color)
{
    color = -1;
    notation = text;
    try {
        GetMunsell().StrToMunsell(text, notation, color);
    } catch (const std::exception &) {
        const qsizetype colon = text.indexOf(u':');
        if (colon >= 0) {
            notation = text.left(colon);
            color = StrToIntDefClean(text.mid(colon + 1), 0);
        }
    }
}

TGridCellDelegate::TGridCellDelegate(TBaseGrid &grid) : QStyledItemDelegate(&grid), fGrid(grid) {}

QImage TGridCellDelegate::CheckBoxImage(bool checked, bool highlighted, int side)
{
    static QHash<int, QImage> kept;
    if (side <= 0)
        return {};
    // The two low bits hold the state and the rest the size: side 16, checked and highlighted,
    // gives 64 + 1 + 2 = 67. The remainder by 4, here 3, picks the resource name, so the order of
    // names must match these bits.
    const int key = side * 4 + (checked ? 1 : 0) + (highlighted ? 2 : 0);
    const auto found = kept.constFind(key);
    if (found != kept.constEnd())
        return *found;
    static const char *const names[] = {"UNCHECKED", "CHECKED", "UNCHECKED_HIGHLIGHTED", "CHECKED_HIGHLIGHTED"};
    QImageReader reader(QStringLiteral(":/grid/") + QLatin1String(names[key % 4]), "svg");
    // Set before reading, so the SVG is rendered at the wanted size and not scaled afterwards.
    reader.setScaledSize(QSize(side, side));
    QImage image = reader.read();
    // A store grown past 64 pictures is emptied, which bounds it while rows change height. A
    // picture that could not be read is kept as a null image and not tried again until then.
    if (kept.size() > 64)
        kept.clear();
    kept.insert(key, image);
    return image;
}

void TGridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TBaseGridModel &model = fGrid.Model();
    const int col = index.column();
    const int row = index.row() + TBaseGridModel::FixedRows;
    const QString &text = model.CellRef(col, row);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor base = fGrid.BaseColor();
    QColor brush = base;
    // Selection wins over the stripe. An EvenColor equal to the base colour means no stripes.
    if (selected)
        brush = option.palette.color(QPalette::Highlight);
    else if (row % 2 == 0 && model.EvenColor != base)
        brush = model.EvenColor;
    const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    // The clip keeps samples and long text out of neighbouring cells. The matching restore stands
    // after the try block, so it also runs when drawing threw and the text was drawn instead.
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    TCanvas canvas(*painter);
    const TRect cell = toTRect(option.rect);
    canvas.SetSolidBrush(brush);
    canvas.FillRect(cell);
    canvas.Font = canvasFont(option.font, ink);
    try {
        switch (model.GetColTypes(col)) {
        case ctColor: {
            // When selected, the sample gives up one pixel on each side to let the highlight show
            // around it. The colour patch is inset by one more: a 100 by 20 cell shows 98 by 18,
            // or 96 by 16 when selected.
            const TRect r = selected ? shrunk(cell, 1) : cell;
            if (text.isEmpty())
                break;
            // Negative numbers become 0.
            const TColor color = std::max(0, StrToIntDefClean(text, 0));
            canvas.FillRect(r);
            canvas.SetSolidBrush(ToQColor(color));
            canvas.FillRect(shrunk(r, 1));
            break;
        }
        case ctLine: {
            const TRect r = selected ? shrunk(cell, 1) : cell;
            if (!text.isEmpty())
                DrawLineTypeSample(canvas, StrToLType(text), r.Left, r.Top, r.Right, r.Bottom, false, true);
            break;
        }
        // Unlike the colour and line columns, an empty text is drawn too: StrToPatternRec receives
        // it as it is.
        case ctPattern: {
            const TRect r = selected ? shrunk(cell, 1) : cell;
            canvas.FillRect(r);
            DrawPatternRect(canvas, StrToPatternRec(text), r.Left, r.Top, r.Right, r.Bottom, true, true);
            break;
        }
        case ctSymbol:
            if (!text.isEmpty())
                KeptSymbolLibrary(symbolFile())
                    ->DrawSymbol(canvas, cell, text, false, true, ScreenMetrics().PixelsPerInch);
            break;
        // The text is a record split at slashes, from which the symbol's number and colour are
        // taken; a ctSymbol cell hands its whole text to the library.
        case ctVectorSymbol:
            if (!text.isEmpty()) {
                const TSymbolRec symbol = StrToSymbolRec(text, QLatin1Char('/'));
                KeptSymbolLibrary(symbolFile())
                    ->DrawSymbol(canvas, cell, symbol.Number(), symbol.Color(), 0, false, true,
                                 ScreenMetrics().PixelsPerInch);
            }
            break;
        case ctBoolean: {
            const QRect r = option.rect;
            const int side = std::min(r.width(), r.height());
            // The largest square that fits, centred: in a 100 by 20 cell the side is 20 and the
            // square starts 40 pixels in.
            const QRect square(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
            // Any text but "0" shows as checked, an empty one included.
            painter->drawImage(square, CheckBoxImage(text != QLatin1String("0"), selected, side));
            break;
        }
        case ctFmtString:
            drawFormatted(canvas, text, cell, row);
            break;
        case ctMunsell: {
            const TRect r = selected ? shrunk(cell, 1) : cell;
            if (text.isEmpty())
                break;
            QString notation;
            int color = -1;
            SplitMunsellCell(text, notation, color);
            // A colour carried by the cell wins; the table is searched only without one. If that
            // fails too, the notation appears in red on white.
            if (color < 0)
                color = findMunsellColor(notation);
            const QColor face = color < 0 ? QColor(Qt::white) : ToQColor(color);
            const QColor letters = color < 0 ? QColor(Qt::red) : ToQColor(ContrastColor(color));
            canvas.SetSolidBrush(face);
            canvas.FillRect(r);
            painter->setPen(letters);
            painter->drawText(toQRect(r).adjusted(12, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              notation);
            break;
        }
        default:
            drawPlainText(*painter, option.rect, text, ink);
            break;
        }
    } catch (const std::exception &) {
        // A library that cannot be read leaves the cell as its text.
        drawPlainText(*painter, option.rect, text, ink);
    }
    painter->restore();
}

// Lines wrap by width, so the width is part of the key and a resized column is measured afresh.
// With the top at 20, a measured bottom of 50 and a descent of 4, the height is 50 - 20 + 4 + 1 =
// 35; a bottom of 0 or less gives 0.
int TGridCellDelegate::measureFormatted(TCanvas &canvas, const QString &text, const TRect &rect) const
{
    const QPair<QString, int> key(text, rect.Right - rect.Left);
    const auto found = fMeasured.constFind(key);
    if (found != fMeasured.constEnd())
        return *found;
    // Measured in a rectangle with room below, as the lines below the cell count.
    TRect room = rect;
    room.Bottom = rect.Top + kMeasureRoom;
    const int bottom = DrawHtmlText(canvas, text, room, false, nullptr, 0, true);
    // The measure is the last line's baseline: its descent belongs to the text too.
    const int height = bottom > 0 ? bottom - rect.Top + QFontMetrics(MakeQFont(canvas.Font)).descent() + 1 : 0;
    // Emptied before the insert, so the store never exceeds the limit.
    if (fMeasured.size() >= kMeasureCacheLimit)
        fMeasured.clear();
    fMeasured.insert(key, height);
    return height;
}

// Measures first, then draws. In a 20 pixel cell at top 0 the text area runs from 1 to 19; a
// height of 35 ends at 36, so the row is asked to grow to 35. This pass is still clipped to the
// old cell, so the added lines show only when the row is painted again.
void TGridCellDelegate::drawFormatted(TCanvas &canvas, const QString &cellText, const TRect &cell, int row) const
{
    const QString text = endsWithBreak(cellText) ? cellText : cellText + QStringLiteral("<br>");
    TRect r{cell.Left + 2, cell.Top + 1, cell.Right - 2, cell.Bottom - 1};
    const int height = measureFormatted(canvas, text, r);
    TBaseGridModel &model = fGrid.Model();
    if (r.Top + height > r.Bottom)
        model.RaiseRowHeight(row, height);
    // The measure ends below the text's last line, so a raised row holds the text
    // from the cell's top; it is drawn from there, not moved up.
    DrawHtmlText(canvas, text, r, false, nullptr, 0, false);
}

// The parent widget owns the editor. The grid is told of it before the view receives it and loads
// the cell's text through setEditorData.
QWidget *TGridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new TGridCellEditor(fGrid.GetEditStyle(index.column(), index.row() + TBaseGridModel::FixedRows),
                                       parent);
    fGrid.editorOpened(editor);
    return editor;
}

void TGridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<TGridCellEditor *>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

// The text goes to the model unchecked by the delegate; an editor of another class is ignored.
void TGridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<TGridCellEditor *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

void TGridCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    // The editor covers the whole cell, and its own resizeEvent then places the button.
    editor->setGeometry(option.rect);
}

} // namespace wm
