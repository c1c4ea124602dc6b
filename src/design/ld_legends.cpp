/*
 * Paints and stores the legends of the title page, headers and footers. A scale or column legend
 * looks its body column up by name at each paint, so it holds no pointer to it, and a linked one
 * may move its own box to the column's edges before drawing. The table legends share one layout
 * routine, which asks the concrete kind for its row count, captions, boxes and entry drawing, and
 * leaves behind the extent that automatic sizing later applies. Their saving and loading run
 * through one description of the settings, with the rows handled separately as repeated children.
 */
#include "design/ld_legends.h"

#include "design/ld_body.h" // TColumnChildren
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "design/ld_kinds.h"
#include "design/ld_registry.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "foundation/hsv_color_conversion.h"
#include "resources/drawing_tools.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"

#include <QFontMetrics>

#include <algorithm>
#include <utility>

namespace wm {

namespace {

// The columns a scale legend explains.
constexpr TDesignTypes ScaleColumnTypes{ldCurve, ldHistogram, ldCrossFill};

// The yellow a new legend offers as its fill colour.
constexpr TColor LegendFillColor = 0x00FFFF;

// The body column a legend names; nullptr without a designer or when none has
// that name.
TldBase *NamedColumn(const TldBase &legend, const TDesignTypes &kinds)
{
    // A design read without a designer has no controller, so the legend then draws as if its
    // column did not exist.
    if (!legend.Controller)
        return nullptr;
    // The search is limited to the body section and to the given kinds, so an item of another kind
    // with the same name is not picked up.
    return legend.Controller->ItemByNameAndType(legend.EntName, legend.Controller->Body, kinds);
}

// A linked legend painting on its own surface takes the column's left and right
// edges (both surfaces share the page's horizontal coordinates) and keeps its top
// and bottom; Location follows. Returns the inner bounds to draw in.
TRect FollowColumn(TldBase &legend, const TldBase &column)
{
    const TRect edges = column.GetScreenBounds();
    const TRect own = legend.GetScreenBounds();
    // The bounds change before SetLocation, because Location is brought up to date from them, and
    // the local bounds are read last so that they have the new width. Painting a linked legend
    // therefore alters the item itself, not just the picture.
    legend.ResetBounds(TRect{edges.Left, own.Top, edges.Right, own.Bottom});
    legend.SetLocation();
    return legend.GetLocalBounds();
}

// A linked legend's column, and R moved to it when the legend paints on its own
// surface.
TldBase *LinkColumn(TldBase &legend, bool linked, bool ownCanvas, const TDesignTypes &kinds, TRect &R)
{
    // The column is returned even when the legend is not linked: linking decides the box's edges,
    // while the scale and sample still need the column. On a canvas that is not the legend's own,
    // R stays as the caller gave it.
    TldBase *column = NamedColumn(legend, kinds);
    if (column && linked && ownCanvas)
        R = FollowColumn(legend, *column);
    return column;
}

// The left and right values of the scale a legend explains; false for a column
// without a scale.
bool ScaleEnds(const TldBase &column, const QString &name, double &left, double &right)
{
    // Turns a minimum and maximum into left and right by the side the minimum lies on. With minVal
    // 0, maxVal 150 and minLeft false, left becomes 150 and right 0.
    auto ends = [&left, &right](bool minLeft, double minVal, double maxVal) {
        left = minLeft ? minVal : maxVal;
        right = minLeft ? maxVal : minVal;
        return true;
    };
    if (const auto *curve = dynamic_cast<const TldCurve *>(&column))
        return ends(curve->MinLeft, curve->MinVal, curve->MaxVal);
    if (const auto *bars = dynamic_cast<const TldHistogram *>(&column))
        return ends(bars->minLeft, bars->minVal, bars->maxVal);
    // A cross plot has two scales, and the legend's name chooses between them without regard to
    // case. A name that does not match the first curve takes the second, without a further
    // comparison.
    if (const auto *cross = dynamic_cast<const TldCrossFill *>(&column)) {
        const TldCrossCurve &c =
            name.compare(cross->Curve1.EntName, Qt::CaseInsensitive) == 0 ? cross->Curve1 : cross->Curve2;
        return ends(c.MinLeft, c.MinVal, c.MaxVal);
    }
    // left and right are not written here, so the caller must not use them after a false result.
    return false;
}

// The sample bar of a bar graph across band.
void DrawBarSample(TCanvas &canvas, const TldHistogram &bars, const TRect &band)
{
    canvas.Pen = TCanvasPen{ToQColor(bars.ldPen.Color), 1, psSolid};
    canvas.SetClearBrush();
    switch (bars.ColorStyle) {
    case csVariable: {
        // The ramp is built for the band's width in pixels and told which side the minimum colour
        // belongs on, so the sample runs the same way as the column's scale.
        TDrawHSV ramp(canvas, bars.minColor, bars.maxColor, band.Right - band.Left, bars.minLeft);
        ramp.DrawRect(TRect{band.Left, band.Top, band.Right - 1, band.Bottom});
        // The ramp has drawn on the same canvas, so brush and pen are set again before the
        // outline; a solid brush here would cover the ramp.
        canvas.SetClearBrush();
        canvas.Pen = TCanvasPen{ToQColor(bars.ldPen.Color), 1, psSolid};
        canvas.Rectangle(band);
        break;
    }
    case csSingle:
        // A clear brush is shown as a white bar, not as a see-through one.
        if (bars.ldBrush.Style == bsClear) {
            canvas.SetSolidBrush(Qt::white);
        } else {
            // A hatched brush shows on white, whatever lies below the legend.
            canvas.SetSolidBrush(Qt::white);
            canvas.FillRect(band);
            canvas.Brush.Style = bars.ldBrush.Style;
            canvas.Brush.Color = ToQColor(bars.ldBrush.Color);
        }
        canvas.Pen = TCanvasPen{ToQColor(bars.ldPen.Color), 0, psSolid};
        canvas.Rectangle(band);
        break;
    case csTable: {
        // A colour table is only known when compiling; five cells stand for it.
        static constexpr TColor cells[] = {0x0000FF, 0x00FFFF, 0x008000, 0xFF0000, 0x800080};
        // Whole pixels only: a band 103 wide gives cells of 20, and the last 3 pixels at the right
        // stay unpainted.
        const int w = (band.Right - band.Left) / 5;
        for (int k = 0; k < 5; ++k) {
            canvas.SetSolidBrush(ToQColor(cells[k]));
            canvas.FillRect(band.Left + k * w, band.Top, band.Left + (k + 1) * w, band.Bottom);
        }
        break;
    }
    }
    // Every style ends with a clear brush, so that later drawing does not fill by accident.
    canvas.SetClearBrush();
}

// The sample line and markers of a curve or of one curve of a cross plot at y.
void DrawCurveSample(TCanvas &canvas, const TldBase &column, const QString &name, const TRect &R, int x1, int x2,
                     int y)
{
    TldPen pen;
    // These starting values are what a cross plot keeps: a line without markers. Only a curve
    // replaces them.
    bool line = true;
    bool markers = false;
    int size = 0;
    TCurveSymbol shape = csSqSolid;
    TColor markerColor = clBlack;
    if (const auto *curve = dynamic_cast<const TldCurve *>(&column)) {
        pen = curve->ldPen;
        const int style = curve->Style;
        // Styles 0, 3 and 4 show a line alone, 2 shows markers alone, and 1 and 5 show both. A
        // value outside 0 to 5 draws nothing.
        line = style == 0 || style == 1 || style == 3 || style == 4 || style == 5;
        markers = style == 1 || style == 2 || style == 5;
        size = curve->Symbol_size;
        shape = curve->Symbol_num;
        markerColor = curve->Symbol_color;
    } else if (const auto *cross = dynamic_cast<const TldCrossFill *>(&column)) {
        // The same choice as in ScaleEnds, so the sample line and the printed values belong to the
        // same curve.
        pen = name.compare(cross->Curve1.EntName, Qt::CaseInsensitive) == 0 ? cross->Curve1.Pen : cross->Curve2.Pen;
    } else {
        return;
    }
    if (line) {
        // A level line is never cut at the bottom edge.
        int phase = 0;
        DrawStyledLine(x1, y, x2, y, R.Bottom, phase, canvas, pen.Style, pen.Color, pen.Width);
    }
    if (!markers)
        return;
    canvas.Pen.Width = 0;
    // A box narrower than three pixels still steps forward.
    const int step = std::max(1, (R.Right - R.Left) / 3);
    // Half the marker size is raised to an even number, so the box is centred on the line: size 10
    // gives 5, then 6, and a box 12 wide; size 8 gives 4 and a box 8 wide.
    int half = size / 2;
    if (half % 2 != 0)
        ++half;
    // Markers sit in the middle of each third of the box: from 0 to 300 the step is 100 and they
    // fall at 50, 150 and 250. In narrow boxes the rounded step can give more than three; width 10
    // gives step 3 and markers at 1, 4, 7 and 10.
    for (int x = R.Left + step / 2; x <= R.Right; x += step)
        DrawCurveSymbol(canvas, markerColor, TRect{x - half, y - half, x + half, y + half}, shape, false);
}

} // namespace

// ---- TldLegend -------------------------------------------------------------------------------------

TldLegend::TldLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    // The item's own font is separate from these three, which is why ChangeFonts has to treat
    // both.
    for (TCanvasFont *font : {&Font1, &Font2, &FontMM})
        TakeLastUsedFont(*font);
    Background = LegendFillColor;
}

QString TldLegend::BuildHint() { return QStringLiteral("Legend") + TldBase::BuildHint(); }

// Lays the box out in equal rows from the top: first title, then the second title between the two
// values, then the sample if Graphic is set. The steps share y, so their order matters.
void TldLegend::Draw(TCanvas &ACanvas, const TRect &Rect)
{
    TRect R = Rect;
    // This comes before any measuring, because it may replace R with the column's width.
    const TldBase *column = LinkColumn(*this, Linked, PaintsOwnCanvas(), ScaleColumnTypes, R);

    // The inner margin is a twenty-fourth of an inch, 4 pixels at 96 per inch.
    const int c = MulDiv(1, ScreenPPI(), 24);
    const int xm = (R.Left + R.Right) / 2;
    // Without a sample the height is shared by two rows instead of three. A box 98 high with a
    // margin of 4 gives rows of 30 with the sample and 45 without.
    const int row = (R.Bottom - R.Top - 2 * c) / (Graphic ? 3 : 2);

    if (FillBG) {
        ACanvas.SetSolidBrush(ToQColor(Background));
        ACanvas.FillRect(R);
    }
    ACanvas.SetClearBrush();
    if (Border)
        DrawStyledRect(R, ACanvas, psSolid, clBlack, 1, false, clBlack);
    ACanvas.SetClearBrush();

    ACanvas.TextAlign = taCenter | taTop;
    int y = R.Top + c;
    if (!Title1.isEmpty()) {
        ACanvas.Font = PreviewFont(Font1);
        ACanvas.TextOut(xm, y, Title1);
    }
    if (!Title2.isEmpty()) {
        ACanvas.Font = PreviewFont(Font2);
        // The second title drops by at least its own text height, so in a low box it can sit below
        // the row of the values instead of running up into the first title.
        ACanvas.TextOut(xm, y + std::max(row, ACanvas.TextHeight(Title2)), Title2);
    }
    y += row;
    // With no column there is no scale and no sample, but fill, border and titles have been drawn,
    // so an unassigned legend remains visible.
    if (!column)
        return;

    double left = 0.0;
    double right = 0.0;
    // The values are anchored to opposite edges and grow inwards, so a long number does not leave
    // the box on its own side.
    if (ScaleEnds(*column, EntName, left, right)) {
        ACanvas.Font = PreviewFont(FontMM);
        ACanvas.TextAlign = taRight | taTop;
        ACanvas.TextOut(R.Right - c, y, FloatToStrDec(right, Decimals));
        ACanvas.TextAlign = taLeft | taTop;
        ACanvas.TextOut(R.Left + c, y, FloatToStrDec(left, Decimals));
    }

    if (!Graphic)
        return;
    y += row;
    int x1 = R.Left + c;
    int x2 = R.Right - c;
    // A box narrower than two margins turns the ends round: from 0 to 6 with a margin of 4, x1 is
    // 4 and x2 is 2. Swapping keeps the sample's rectangle in order.
    if (x1 > x2)
        std::swap(x1, x2);
    if (const auto *bars = dynamic_cast<const TldHistogram *>(column)) {
        int top = y + c;
        int bottom = y + row - c;
        // The same happens vertically when a row is lower than two margins.
        if (top > bottom)
            std::swap(top, bottom);
        DrawBarSample(ACanvas, *bars, TRect{x1, top, x2, bottom});
    } else {
        // EntName goes along because a cross plot needs it to choose the curve.
        DrawCurveSample(ACanvas, *column, EntName, R, x1, x2, y + 2 * c);
    }
}

void TldLegend::DescribeChildren(TColumnChildren &children)
{
    // The names are those of the stored design, including the mixed case of "Border", so changing
    // one cuts existing designs off from that setting.
    children.Text("ENTNAME", EntName)
        .Font("FONT_1", Font1)
        .Font("FONT_2", Font2)
        .Font("FONT_MM", FontMM)
        .Bool("Border", Border)
        .Text("TEXT_1", Title1)
        .Text("TEXT_2", Title2)
        .Int("DECIMALS", Decimals)
        .Bool("GRAPHIC", Graphic)
        .Bool("FILLBG", FillBG)
        .Color("BACKGROUND", Background)
        .Bool("LINK", Linked);
}

void TldLegend::ChangeFonts(const QString &AName, int ASize, TColor AColor, TFontStyles AStyle)
{
    // The base call changes the item's own font; the loop then gives the three legend fonts the
    // same choice.
    TldBase::ChangeFonts(AName, ASize, AColor, AStyle);
    for (TCanvasFont *font : {&Font1, &Font2, &FontMM})
        SetChosenFont(*font, AName, ASize, AColor, AStyle);
}

// ---- TldTableLegend --------------------------------------------------------------------------------

TldTableLegend::TldTableLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID, const QString &title)
    : TldBase(AParent, Cntrlr, ALocID)
    , Title(title)
{
    // The font is taken before it is copied; in the other order the title would keep the font from
    // before the settings were applied.
    TakeLastUsedFont();
    TitleFont = Font;
}

void TldTableLegend::Draw(TCanvas &ACanvas, const TRect &Rect)
{
    TRect R = Rect;
    // A fill without a frame still goes through the rectangle, with a clear pen in place of the
    // outline.
    if (Frame || FillBG)
        DrawStyledRect(R, ACanvas, Frame ? psSolid : psClear, Foreground, 0, FillBG, Background);

    const int count = RowCount();
    const int columns = LayoutColumns();
    // Rounds up so that a partly filled last row counts: 7 entries in 3 columns make 3 rows. An
    // empty table makes none, and the loops below do not run.
    const int rows = columns == 1 ? count : count / columns + (count % columns != 0 ? 1 : 0);

    const int ppi = ScreenPPI();
    // Design units are thousandths of an inch, so a row height of 250 is 24 pixels at 96 per inch.
    const auto px = [ppi](int units) { return MulDiv(units, ppi, 1000); };
    const int g = px(ColumnMargin);
    const int rowGap = px(RowMargin);
    const int h = px(RowHeight);

    ACanvas.SetClearBrush();
    int y = R.Top + px(Margins.Top);
    if (!Title.isEmpty()) {
        ACanvas.Font = PreviewFont(TitleFont);
        ACanvas.TextAlign = taCenter | taTop;
        ACanvas.TextOut((R.Left + R.Right) / 2, y, Title);
        y += ACanvas.TextHeight(Title) + rowGap;
    }
    // The margins are taken off after the title is drawn, so the title is centred on the whole box
    // and the rows start below it.
    R.Top = y;
    R.Left += px(Margins.Left);
    R.Right -= px(Margins.Right);
    R.Bottom -= px(Margins.Bottom);

    const TCanvasFont captionFont = PreviewFont(Font);
    ACanvas.Font = captionFont;
    // The caption with the most characters, the first on a tie, sets the column width. If all
    // captions are empty, longest stays -1 and both text measures are zero.
    int longest = -1;
    for (int i = 0; i < count; ++i)
        if (Caption(i).size() > (longest < 0 ? 0 : Caption(longest).size()))
            longest = i;
    const int cw = longest < 0 ? 0 : ACanvas.TextWidth(Caption(longest));
    const int ch = longest < 0 ? 0 : ACanvas.TextHeight(Caption(longest));
    // Centres the caption on its box: row height 24 and text height 16 start the text 4 pixels
    // down.
    const int dy = (h - ch) / 2;
    const int b = MulDiv(h, 3, 2);
    // One entry takes its box, a gap, the caption's width and another gap: 36 + 80 + 2 * 10 = 136
    // pixels to the next box.
    const int advance = b + cw + 2 * g;

    // Must run before the first DrawEntry: the symbol legend gets its library here.
    BeginEntries();
    int i = 0;
    // The extent is found anew at each paint, so it can shrink after rows are removed.
    LegendWidth = 0;
    LegendHeight = 0;
    for (int r = 0; r < rows; ++r) {
        // The first entry of the row gives the box for the whole row; the others reuse its size,
        // shifted by advance. Since rows is rounded up from count, i is a valid index here.
        TRect box = EntryBox(R.Left, y, b, h, i);
        // Entries fill across before down, and the check on count ends a short last row.
        for (int k = 0; k < columns && i < count; ++k) {
            DrawEntry(ACanvas, box, i);
            // Drawing an entry may change brush, font and alignment, so the caption sets all three
            // for itself each time.
            ACanvas.SetClearBrush();
            ACanvas.Font = captionFont;
            ACanvas.TextAlign = taLeft | taTop;
            const QString caption = Caption(i);
            ACanvas.TextOut(box.Right + g, box.Top + dy, caption);
            // Measured from the real caption and in canvas coordinates, so the left margin is
            // already in it; the right and bottom margins are added once after the loops. With no
            // rows the extent is those two margins alone.
            LegendWidth = std::max(LegendWidth, box.Right + g + ACanvas.TextWidth(caption));
            ++i;
            box.Left += advance;
            box.Right += advance;
        }
        y += h + rowGap;
        LegendHeight = std::max(LegendHeight, box.Bottom);
    }
    LegendWidth += px(Margins.Right);
    LegendHeight += px(Margins.Bottom);
}

void TldTableLegend::DescribeChildren(TColumnChildren &children)
{
    children.Color("BACKGROUND", Background)
        .Bool("FILLBG", FillBG)
        .Color("FOREGROUND", Foreground)
        .Bool("FRAME", Frame)
        .Rect("MARGINS", Margins, LocID, WR8)
        .Font("FONT", Font)
        .Text("TITLE", Title)
        .Font("FONTTITLE", TitleFont)
        .Int("COLUMNS", Columns)
        .Int("COLUMN_MARGIN", ColumnMargin)
        .Int("ROW_HEIGHT", RowHeight)
        .Int("ROW_MARGIN", RowMargin);
    // The concrete kind adds its settings last, so one description covers shared and special ones
    // for both saving and loading.
    DescribeKindChildren(children);
}

bool TldTableLegend::SaveToXML(TXmlNode Node)
{
    // The settings are written first and then one "ITEM" per row in table order, which is the
    // order loading appends them in.
    return SaveItemElement(Node, [this](TXmlNode element) {
        TColumnChildren children;
        DescribeChildren(children);
        children.SaveAll(element);
        for (int row = 0; row < RowCount(); ++row)
            SaveRow(row, XmlAddChild(element, "ITEM"));
    });
}

bool TldTableLegend::LoadFromXML(const TXmlNode &Node)
{
    TColumnChildren children;
    DescribeChildren(children);
    // The saving half is empty because SaveToXML writes the rows itself; this entry exists so that
    // loading passes each "ITEM" to LoadRow.
    children.Custom(
        "ITEM", [](TXmlNode) {}, [this](const TXmlNode &child) { LoadRow(child); });
    // Undo and paste load into an item that may hold rows already.
    ClearRows();
    // LoadLocation is supplied separately because the item's location is not part of the
    // description. The rows must have been cleared by now, since LoadRow appends.
    return children.LoadAll(Node, [this](const TXmlNode &child) { return LoadLocation(child); });
}

bool TldTableLegend::ModifyProperties() { return ExecutePropertyDialog(*this); }

void TldTableLegend::ChangeFonts(const QString &AName, int ASize, TColor AColor, TFontStyles AStyle)
{
    TldBase::ChangeFonts(AName, ASize, AColor, AStyle);
    SetChosenFont(TitleFont, AName, ASize, AColor, AStyle);
}

void TldTableLegend::AutomaticSize()
{
    Invalidate();
    // Keeps the top left corner and applies the extent of the last Draw. Before any Draw that
    // extent is zero by zero.
    SetBounds(Left(), Top(), LegendWidth, LegendHeight);
}

// ---- TldPatternLegend ------------------------------------------------------------------------------

TldPatternLegend::TldPatternLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID, QStringLiteral("Pattern Legend"))
{
}

QString TldPatternLegend::BuildHint() { return QStringLiteral("Pattern Legend") + TldBase::BuildHint(); }

TRect TldPatternLegend::EntryBox(int x, int y, int b, int h, int first) const
{
    // Percent scales the standard box: 50 turns a width of 36 into 18. It reads the table, so
    // first must be a valid row.
    const int w = UseWidth ? MulDiv(b, Table[std::size_t(first)].Percent, 100) : b;
    return TRect{x, y, x + w, y + h};
}

void TldPatternLegend::DrawEntry(TCanvas &canvas, const TRect &box, int row)
{
    const TPatLegend &entry = Table[std::size_t(row)];
    DrawPatternRect(canvas, entry.PatRec, box.Left, box.Top, box.Right, box.Bottom, entry.Border, true);
}

void TldPatternLegend::DescribeKindChildren(TColumnChildren &children) { children.Bool("USEPATWIDTH", UseWidth); }

void TldPatternLegend::SaveRow(int row, TXmlNode element) const
{
    SavePatLegendToXML(Table[std::size_t(row)], element);
}

void TldPatternLegend::LoadRow(const TXmlNode &element) { Table.push_back(LoadPatLegendFromXML(element)); }

// ---- TldSymbolLegend -------------------------------------------------------------------------------

TldSymbolLegend::TldSymbolLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID, QStringLiteral("Symbol Legend"))
{
}

QString TldSymbolLegend::BuildHint() { return QStringLiteral("Symbol Legend") + TldBase::BuildHint(); }

TRect TldSymbolLegend::EntryBox(int x, int y, int b, int h, int first) const
{
    Q_UNUSED(first);
    // The extra fifth goes to the left, so the right edge and the caption stay where a plain box
    // would have them: x 100 and b 35 give a box from 93 to 135.
    return TRect{x - MulDiv(b, 1, 5), y, x + b, y + h};
}

void TldSymbolLegend::BeginEntries()
{
    // One library for every row: a legend of many rows must not read the file
    // once a row.
    try {
        fLibrary = KeptSymbolLibrary(DNA ? DNA->GetWrSymbols() : QString());
    } catch (const Exception &) {
        // A symbol file that cannot be read shows as rows without symbols; the
        // designer's painting must go on.
        fLibrary = std::make_shared<TSymbolList>();
    }
}

void TldSymbolLegend::DrawEntry(TCanvas &canvas, const TRect &box, int row)
{
    // BeginEntries normally leaves a library, even an empty one, so this covers an entry drawn
    // before it has run.
    if (!fLibrary)
        return;
    fLibrary->DrawSymbol(canvas, box, SymbolRecToStr(Table[std::size_t(row)].Sym, QLatin1Char('/')), false, true,
                         ScreenPPI());
}

void TldSymbolLegend::SaveRow(int row, TXmlNode element) const
{
    SaveSymLegendToXML(Table[std::size_t(row)], element);
}

void TldSymbolLegend::LoadRow(const TXmlNode &element) { Table.push_back(LoadSymLegendFromXML(element)); }

// ---- TldColumnLegend -------------------------------------------------------------------------------

TldColumnLegend::TldColumnLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    // Set but not shown until FillBG is turned on.
    Background = LegendFillColor;
    Font.Color = Qt::black;
}

QString TldColumnLegend::BuildHint() { return QStringLiteral("Column Legend") + TldBase::BuildHint(); }

// Places one, two or three lines about the centre of the box. The last title that is not empty
// decides the layout, and each layout has its own offsets for level and turned text.
void TldColumnLegend::Draw(TCanvas &ACanvas, const TRect &Rect)
{
    TRect R = Rect;
    // The result is not needed: the texts are the legend's own, and the column matters for its
    // edges alone. A missing column leaves the box as it is.
    LinkColumn(*this, Linked, PaintsOwnCanvas(), DataColumnTypes, R);
    if (FillBG) {
        ACanvas.SetSolidBrush(ToQColor(Background));
        ACanvas.FillRect(R);
    }
    ACanvas.SetClearBrush();
    if (Border)
        DrawStyledRect(R, ACanvas, ldPen.Style, ldPen.Color, ldPen.Width, false, clBlack);
    ACanvas.SetClearBrush();

    int px = (R.Left + R.Right) / 2;
    int py = (R.Top + R.Bottom) / 2;
    const TCanvasFont font = PreviewFont(Font);
    ACanvas.Font = font;

    // The turned titles are spaced by the font's em height and its internal
    // leading at the font's own size; the zoom the preview is drawn at multiplies
    // them.
    const int zoom = PaintsOwnCanvas() ? ZoomFactor() : 1;
    const QFontMetrics metrics(MakeQFont(Font));
    const int e = FontPixelSize(Font.Name, Font.Height, Font.Style); // the cell less its internal leading
    // What remains of the cell's height after the em height is the internal leading, which the
    // two-line layout uses to even out turned text.
    const int internalLeading = metrics.ascent() + metrics.descent() - e;

    const bool vertical = Orientation == 1 || Orientation == 2;
    const bool down = Orientation == 1;
    if (vertical) {
        TCanvasFont turned = font;
        // Font orientation counts tenths of a degree anticlockwise, so -900 reads downwards and
        // 900 upwards.
        turned.Orientation = down ? -900 : 900;
        ACanvas.Font = turned;
    }

    // A third title selects this layout even if the second is empty, which leaves a blank line in
    // the middle.
    if (!Title3.isEmpty()) {
        ACanvas.TextAlign = taCenter | taTop;
        if (!vertical) {
            const int t = ACanvas.TextHeight(Title);
            // Three lines of height t are centred by starting one and a half lines above the
            // middle: t 16 and py 100 give tops at 76, 92 and 108.
            const int y = py - MulDiv(t, 3, 2);
            ACanvas.TextOut(px, y, Title);
            ACanvas.TextOut(px, y + t, Title2);
            ACanvas.TextOut(px, y + 2 * t, Title3);
        } else {
            // Turned lines are one and a half em apart along x. Text reading downwards has its top
            // to the right, so its lines advance leftwards and n is negative; reading upwards, n
            // is positive. An em of 12 at zoom 1 gives -17 and 18.
            const int n = down ? int(Round(-3.0 * zoom * e / 2)) + 1 : int(Round(3.0 * zoom * e / 2));
            // Starts one and a half steps before the centre: with n 18 the lines lie at px - 27,
            // px - 9 and px + 9.
            const int x = px - MulDiv(n, 3, 2);
            ACanvas.TextOut(x, py, Title);
            ACanvas.TextOut(x + n, py, Title2);
            ACanvas.TextOut(x + 2 * n, py, Title3);
        }
    } else if (!Title2.isEmpty()) {
        if (vertical)
            px += int(Round(zoom * internalLeading / 2.0)) - 1;
        ACanvas.TextAlign = taCenter | taBottom;
        // The two lines meet at the centre, the first hanging above it by its bottom edge and the
        // second below it by its top.
        ACanvas.TextOut(px, py, Title);
        ACanvas.TextAlign = taCenter | taTop;
        ACanvas.TextOut(px, py, Title2);
    } else {
        ACanvas.TextAlign = taCenter | taTop;
        if (!vertical)
            py -= ACanvas.TextHeight(Title) / 2;
        else if (down)
            px += int(Round(e * zoom / 2.0)) + 1;
        else
            px -= int(Round(e * zoom / 2.0));
        ACanvas.TextOut(px, py, Title);
    }
    // Puts the level font back, so that the turned one does not stay on the canvas.
    ACanvas.Font = font;
}

void TldColumnLegend::DescribeChildren(TColumnChildren &children)
{
    // The three titles are stored separately and empty ones count, because Draw picks its layout
    // from which of them are empty.
    children.Text("ENTNAME", EntName)
        .Text("TITLE", Title)
        .Text("TITLE2", Title2)
        .Text("TITLE3", Title3)
        .Font("FONT", Font)
        .Bool("FILLBG", FillBG)
        .Color("BACKGROUND", Background)
        .Bool("LINK", Linked)
        .Int("ORIENTATION", Orientation)
        .Bool("Border", Border)
        .Pen("PEN", ldPen);
}

// ---- Registration ----------------------------------------------------------------------------------

} // namespace wm
