#include "designer/designer_tools.h"

#include "foundation/dn_math.h"

#include <QColor>

#include <algorithm>

namespace wm {

namespace {

// In the order of TDesignTool, from dtStatText.
constexpr TToolInfo Tools[] = {
    {dtStatText, "Header_Static_Text_Action", "Static Text", "Add a fixed text item", false, ldStatText, "", bkBox},
    {dtEdText, "Header_Edit_Text_Action", "Edit Text", "Add a linked text item", false, ldEdText, "EditText", bkBox},
    {dtHeadLine, "Header_Line_Action", "Line", "Draw a line", false, ldHeadLine, "", bkFreeLine},
    {dtHeadRect, "Header_Rectangle_Action", "Rectangle", "Draw a rectangle", false, ldHeadRect, "", bkBox},
    {dtHeadPict, "Header_Picture_Action", "Picture", "Insert a raster image", false, ldHeadPict, "", bkBox},
    {dtHdrSym, "Header_Symbol_Action", "Symbol", "Insert a symbol", false, ldHdrSym, "", bkBox},
    {dtHdrPat, "Header_Pattern_Action", "Pattern", "Insert a pattern", false, ldHdrPat, "", bkBox},
    {dtHdrNote, "Header_Edit_Note_Action", "Edit Note", "Add a linked note", false, ldNote, "Note", bkBox},
    {dtHdrStNote, "Header_Static_Note_Action", "Static Note", "Add a fixed note", false, ldStaticNote, "", bkBox},
    {dtHLegend, "Header_Legend_Action", "Legend", "Add a curve or bar graph legend", false, ldHLegend, "", bkBox},
    {dtHPatLegend, "Header_Pattern_Legend_Action", "Pattern Legend", "", false, ldPatLegend, "", bkBox},
    {dtHSymLegend, "Header_Symbol_Legend_Action", "Symbol Legend", "", false, ldSymLegend, "", bkBox},
    {dtLith, "Body_Pattern_Action", "Pattern",
     "Insert a lithology/stratigraphy pattern column (Lithology Data)", true, ldLith, "Lithology", bkColumnFree},
    {dtLithDesc, "Body_Description_Column", "Description",
     "Insert a lithology/stratigraphy description column (Lithology Data)", true, ldLithDesc, "Lithology",
     bkColumnFree},
    {dtScaleBar, "Body_Scale_Bar_Action", "Scale Bar", "Insert a scale bar", true, ldScaleBar, "ScaleBar",
     bkVertLine},
    {dtCurve, "Body_Curve_Action", "Curve", "Insert a curve column (Point Data)", true, ldCurve, "Curve",
     bkColumnFree},
    {dtHistogram, "Body_Bar_Graph_Action", "Bar Graph", "Insert a bar graph column (Interval Data)", true,
     ldHistogram, "Bargraph", bkColumnFree},
    {dtTextCol, "Body_Text_Action", "Text", "Insert a text column (Point Text or Data)", true, ldTextCol, "TextCol",
     bkColumn},
    {dtPatPerc, "Body_Percent_Action", "Percent", "Insert a pattern perccent column (Percent Data)", true, ldPatPerc,
     "PatPerc", bkColumn},
    {dtSymCol, "Body_Symbol_Action", "Symbol", "Insert a symbol column (Symbol Data)", true, ldSymCol, "SymbolCol",
     bkColumn},
    {dtFillCol, "Body_Fill_Bar_Action", "Fill Bar", "Insert a fill bar column (Fill Bar Data)", true, ldFillCol,
     "FillCol", bkColumn},
    {dtBodyLine, "Body_Vertical_Line_Action", "Vertical Line", "Insert a vertical body line", true, ldBodyLine, "",
     bkVertLine},
    {dtBMPCol, "Body_Pictures_Action", "Bitmaps", "Insert a bitmap images column", true, ldBMPCol, "BitmapCol",
     bkColumn},
    {dtCrossFill, "Body_Cross_Plot_Action", "Cross Plot", "Insert cross plot curves column (Point Data)", true,
     ldCrossFill, "CrossPlot", bkColumn},
    {dtVertText, "Body_Vertical_Text_Action", "Vertical Text",
     "Insert a vertical text column (Vertical Text, Interval Text  or Data)", true, ldVertText, "VertText", bkColumn},
    {dtHorzLine, "Body_Horizontal_Line_Action", "Horizontal Line",
     "Insert a horizontal line (Horizontal Line Data)", true, ldHorzLine, "HorzLine", bkHorzLine},
    {dtHistValue, "Body_Bar_Graph_Values_Action", "Bar Graph Values",
     "Insert a bar graph values column (Interval Data)", true, ldHistValues, "Bargraph", bkColumn},
    {dtWellCol, "Body_Construction_Action", "Construction", "Insert a construction column", true, ldWellCol,
     "WellCol", bkColumn},
    {dtTadpole, "Body_Tadpole_Action", "Tadpoles", "Insert a tadpoles column (Tadpole Data)", true, ldTadpole,
     "Tadpole", bkColumn},
    {dtIntText, "Body_Interval_Text_Action", "Interval Text",
     "Insert an interval based text column (Interval Text or Data)", true, ldIntervalText, "IntText", bkColumn},
    {dtAquifer, "Body_Aquifer_Action", "Water Level", "", true, ldAquifer, "Water Levels", bkColumn},
    {dtFracture, "Body_Fracture_Action", "Fracture", "Insert a fractures column (Fracture Data)", true, ldFracture,
     "Fracture", bkColumn},
    {dtOutline, "Body_Outline_Action", "Column Outline", "Add an outline.", true, ldOutline, "Outline", bkColumn},
    {dtColLegend, "Header_Column_Legend_Action", "Column Legend", "", false, ldColLegend, "", bkBox},
};

static_assert(sizeof(Tools) / sizeof(Tools[0]) == dtColLegend, "one row per insert tool");

int snapped(const TSnapFn &snap, int c) { return snap ? snap(c) : c; }

} // namespace

const TToolInfo *ToolInfo(TDesignTool tool)
{
    if (tool == dtSelect || tool > dtColLegend)
        return nullptr;
    return &Tools[tool - 1];
}

bool IsBodyTool(TDesignTool tool) { return tool >= dtLith && tool <= dtOutline; }

bool IsFreeHeightTool(TDesignTool tool) { return (tool >= dtStatText && tool <= dtHistogram) || tool == dtColLegend; }

TRect PressBand(TDesignTool tool, QPoint p, bool bodyActive, const TSnapFn &snap)
{
    const int x = snapped(snap, p.x());
    const int y = IsFreeHeightTool(tool) ? snapped(snap, p.y()) : p.y();
    TRect r{x, y, x, y};
    const TToolInfo *info = ToolInfo(tool);
    const TBandKind band = info ? info->Band : bkBox;
    if (band == bkVertLine) {
        r.Top = BodyBandTop;
        r.Bottom = BodyBandBottom;
    } else if (band == bkHorzLine) {
        r.Top = r.Bottom = HorzLineY;
    } else if (band != bkFreeLine && bodyActive) {
        r.Top = BodyBandTop;
        r.Bottom = BodyBandBottom;
    }
    return r;
}

TRect DragBand(TDesignTool tool, const TRect &band, QPoint p, const TSnapFn &snap)
{
    const bool free = IsFreeHeightTool(tool);
    const int x = snapped(snap, p.x());
    const int y = free ? snapped(snap, p.y()) : p.y();
    TRect r = band;
    const TToolInfo *info = ToolInfo(tool);
    switch (info ? info->Band : bkBox) {
    case bkFreeLine:
        r.Right = x;
        r.Bottom = y;
        break;
    case bkVertLine:
        r.Left = r.Right = x;
        break;
    case bkHorzLine:
        r.Right = x;
        break;
    default:
        r.Right = x;
        if (free) {
            r.Bottom = y;
        } else {
            r.Top = BodyBandTop;
            r.Bottom = BodyBandBottom;
        }
        break;
    }
    return r;
}

TRect ReleaseBand(TDesignTool tool, TRect r, bool click, int pixelsPerInch, const TSnapFn &snap)
{
    const int p = pixelsPerInch;
    // A body band already spans its column at the press, so a click is told by
    // the pointer, not by the band.
    if (click) {
        r.Right = r.Left + 2 * p;
        r.Bottom = r.Top + p;
    }
    if (snap) {
        r.Right = snap(r.Right);
        if (IsFreeHeightTool(tool))
            r.Bottom = snap(r.Bottom);
    }
    const TToolInfo *info = ToolInfo(tool);
    const TBandKind band = info ? info->Band : bkBox;
    if (band == bkHorzLine) {
        r.Top = r.Bottom = HorzLineY;
    } else if (IsBodyTool(tool)) {
        r.Top = BodyBandTop;
        r.Bottom = BodyBandBottom;
    }
    if (band != bkFreeLine) {
        if (r.Right < r.Left)
            std::swap(r.Left, r.Right);
        if (r.Bottom < r.Top)
            std::swap(r.Top, r.Bottom);
    }
    if (band != bkFreeLine && band != bkVertLine && tool != dtScaleBar && r.Left == r.Right)
        r.Right = r.Left + p;
    return r;
}

QStringList DefaultEntityNames(TDesignTool tool, int number)
{
    const TToolInfo *info = ToolInfo(tool);
    if (!info || !*info->Prefix)
        return {};
    const QString name = QString::fromLatin1(info->Prefix) + QString::number(number);
    if (tool == dtCrossFill)
        return {name, name + QStringLiteral("_1"), name + QStringLiteral("_2")};
    return {name};
}

int DotGridSpacing(int gridSize, int zoom, int pixelsPerInch) { return MulDiv(gridSize * zoom, pixelsPerInch, 1000); }

void BuildDotGrid(QImage &tile, int w, int h, int gridSize, int zoom, int pixelsPerInch)
{
    w = std::max(w, 1);
    const int c = DotGridSpacing(gridSize, zoom, pixelsPerInch);
    // Doubling stops once h passes c; a height of 0 would never get there.
    if (c >= 2)
        while (h > 0 && h <= c)
            h *= 2;
    h = std::max(h, 1);
    if (tile.size() != QSize(w, h) || tile.format() != QImage::Format_RGB32)
        tile = QImage(w, h, QImage::Format_RGB32);
    tile.fill(Qt::white);
    if (c < 2)
        return;
    const QRgb red = qRgb(255, 0, 0);
    for (int y = c; y < h; y += c)
        for (int x = c; x < w; x += c) {
            tile.setPixel(x, y, red);
            tile.setPixel(x - 1, y, red);
            tile.setPixel(x, y - 1, red);
        }
}

std::optional<QPoint> NudgeOffset(TNudgeKey key, bool ctrl, int snapGridSize, int pixelsPerInch, int zoom,
                                  bool bodyActive)
{
    if (bodyActive && (key == nkUp || key == nkDown))
        return std::nullopt;
    const int step = (ctrl ? MulDiv(snapGridSize, pixelsPerInch, 1000) : 1) * zoom;
    switch (key) {
    case nkLeft: return QPoint(-step, 0);
    case nkUp: return QPoint(0, -step);
    case nkRight: return QPoint(step, 0);
    default: return QPoint(0, step);
    }
}

std::vector<int> EditItemKeeps(int selectedCount)
{
    std::vector<int> keep;
    for (int i = std::max(0, selectedCount - 2); i < selectedCount; ++i)
        keep.push_back(i);
    return keep;
}

std::optional<TAlignMove> AlignEdges(TAlignEdge edge, const TArrangeBox &reference, const TArrangeBox &item,
                                     int pixelsPerInch)
{
    const TRect &R = reference.Bounds;
    const TRect &I = item.Bounds;
    if (!item.Text) {
        QPoint to(I.Left, I.Top);
        switch (edge) {
        case aeLeft: to.setX(R.Left); break;
        case aeTop: to.setY(R.Top); break;
        case aeRight: to.setX(R.Right - (I.Right - I.Left)); break;
        case aeBottom: to.setY(R.Bottom - (I.Bottom - I.Top)); break;
        }
        return TAlignMove{false, to};
    }
    if (reference.Text) {
        QPoint to = item.Anchor;
        switch (edge) {
        case aeLeft: to.setX(reference.Anchor.x()); break;
        case aeTop: to.setY(reference.Anchor.y()); break;
        default: return std::nullopt;
        }
        return TAlignMove{true, to};
    }
    QPoint units(item.Location.Left, item.Location.Top);
    switch (edge) {
    case aeLeft: units.setX(reference.Location.Left); break;
    case aeTop: units.setY(reference.Location.Top); break;
    case aeRight: units.setX(reference.Location.Right); break;
    case aeBottom: units.setY(reference.Location.Bottom); break;
    }
    return TAlignMove{true, QPoint(MulDiv(units.x(), pixelsPerInch, 1000), MulDiv(units.y(), pixelsPerInch, 1000))};
}

std::vector<int> ArrangeOrder(const std::vector<int> &edges)
{
    std::vector<int> order(edges.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return edges[std::size_t(a)] < edges[std::size_t(b)]; });
    return order;
}

std::vector<int> EvenSpacingTargets(int c, int d, int n)
{
    std::vector<int> targets;
    for (int k = 1; k <= n - 2; ++k)
        targets.push_back(c + int(Round(double(d - c) / (n - 1) * k)));
    return targets;
}

int SnapSideGap(int snapMargin, int pixelsPerInch, int grabSize)
{
    return MulDiv(snapMargin, pixelsPerInch, 1000) - 2 * grabSize;
}

std::vector<int> SnapSideTargets(const std::vector<int> &starts, const std::vector<int> &extents, int gap)
{
    std::vector<int> targets;
    if (starts.empty())
        return targets;
    int c = starts[0] + extents[0] + gap;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        targets.push_back(c);
        c += extents[i] + gap;
    }
    return targets;
}

} // namespace wm
