#include "design/ld_types.h"

#include "foundation/dn_math.h"
#include "platform/screen_metrics.h"

namespace wm {

namespace {

struct TKindRow {
    const char *Element; // nullptr: the kind has no class
    const char *Name;
    const char *Prefix;
};

// Indexed by the DesignType ordinal.
constexpr TKindRow KindRows[DesignTypeCount] = {
    {"HEADER_STATIC_TEXT", "Static-Text", "Static Text"},
    {"HEADER_EDIT_TEXT", "Edit-Text", "Edit Text - "},
    {"HEADER_LINE", "Header Line", "Header Line"},
    {"HEADER_RECTANGLE", "Header Rectangle", "Header Rectangle"},
    {"HEADER_PICTURE", "Header Picture", "Header Picture"},
    {"LITHOLOGY", "Lithology Pattern", "Lithology - "},
    {"DESCRIPTION", "Lithology Description", "Lithology Description - "},
    {"SCALEBAR", "Scale Bar", "ScaleBar"},
    {"CURVE", "Curve", "Curve - "},
    {"HISTOGRAM", "Bar Graph", "Bar Graph - "},
    {"FILL", "Fill Bar", "Fill Column - "},
    {"TEXT", "Text-Column", "Text Column - "},
    {"PATTERN", "Pattern Percent", "Pattern Percent"},
    {"SYMBOL", "Symbol-Column", "Symbol Column - "},
    {"VERTLINE", "Vertical Line", "Body Line"},
    {"RASTER", "Bitmap-Column", "BMP Column - "},
    {"WELL", "Well-Column", "Well Construction - "},
    {nullptr, "Multi-Curve", ""},
    {nullptr, "Interval Data", ""},
    {"HEADER_SYMBOL", "Header Symbol", "Header Symbol"},
    {"HEADER_PATTERN", "Header Pattern", "Header Pattern"},
    {nullptr, "None", ""},
    {"HISTOGRAMVALUE", "Bar Graph Values", "Bar Graph Values - "},
    {"VERTTEXT", "Vertical Text", "Vertical Text - "},
    {"CROSSPLOT", "Cross Plot", "Cross Plot"},
    {nullptr, "Filtered Curve", ""},
    {"HORZLINE", "Horizontal Line", "Horizontal Line - "},
    {nullptr, "Unknown", ""},
    {"HEADER_EDIT_NOTE", "Header Note", "Edit Note - "},
    {"HEADER_STATIC_NOTE", "Header Static Note", "Static Note"},
    {nullptr, "Unknown", ""},
    {"HEADER_LEGEND", "Header Legend", "Header Legend - "},
    {"TADPOLE", "Tadpole", "Tadpole - "},
    {"INTERVALTEXT", "Interval Text", "Interval Text - "},
    {nullptr, "User Scale Table", ""},
    {nullptr, "Unknown", ""},
    {"HEADER_PAT_LEGEND", "Pattern Legend", "Pattern Legend"},
    {"HEADER_SYM_LEGEND", "Symbol Legend", "Symbol Legend"},
    {nullptr, "Unknown", ""},
    {"AQUIFER", "Water Level", "Aquifer - "},
    {"FRACTURE", "Fracture", "Fracture - "},
    {nullptr, "Unknown", ""},
    {nullptr, "Unknown", "Text Panel"},
    {nullptr, "Unknown", "Edit Text Panel"},
    {"OUTLINE", "Outline", "Outline"},
    {"HEADER_COL_LEGEND", "Column Legend", "Column Legend"},
};

const TKindRow *RowOf(DesignType kind)
{
    return unsigned(kind) < unsigned(DesignTypeCount) ? &KindRows[unsigned(kind)] : nullptr;
}

struct TSectionRow {
    const char *ClipboardName;
    const char *Element;
    const char *Text;
};

constexpr TSectionRow SectionRows[LocIdCount] = {
    {"BODY", "BODY", "Log Body"},
    {"HEADER1", "HEADER_1", "Header 1"},
    {"HEADER2", "HEADER_2", "Header 2"},
    {"FOOTER1", "FOOTER_1", "Footer 1"},
    {"FOOTER2", "FOOTER_2", "Footer 2"},
    {"REPORT", "REPORT", "Report"},
};

const TSectionRow *RowOf(TLocId section)
{
    return unsigned(section) < unsigned(LocIdCount) ? &SectionRows[unsigned(section)] : nullptr;
}

} // namespace

QString DesignTypeName(DesignType kind)
{
    const TKindRow *row = RowOf(kind);
    return QString::fromLatin1(row ? row->Name : "Unknown");
}

QString DesignTypePrefix(DesignType kind)
{
    const TKindRow *row = RowOf(kind);
    return row ? QString::fromLatin1(row->Prefix) : QString();
}

QString DesignTypeElement(DesignType kind)
{
    const TKindRow *row = RowOf(kind);
    return row && row->Element ? QString::fromLatin1(row->Element) : QString();
}

bool DesignTypeOfElement(const QString &element, DesignType &kind)
{
    for (int i = 0; i < DesignTypeCount; ++i) {
        if (KindRows[i].Element && element.compare(QLatin1String(KindRows[i].Element), Qt::CaseInsensitive) == 0) {
            kind = DesignType(i);
            return true;
        }
    }
    return false;
}

QString LocIdNames(TLocId section)
{
    const TSectionRow *row = RowOf(section);
    return row ? QString::fromLatin1(row->ClipboardName) : QString();
}

QString LocIdElement(TLocId section)
{
    const TSectionRow *row = RowOf(section);
    return row ? QString::fromLatin1(row->Element) : QString();
}

QString LocIdText(TLocId section)
{
    const TSectionRow *row = RowOf(section);
    return row ? QString::fromLatin1(row->Text) : QString();
}

bool TValuecolor::ValueInside(int v) const
{
    if (MinX <= MaxX)
        return MinX <= v && v <= MaxX;
    return MaxX <= v && v <= MinX;
}

int ScreenPPI() { return ScreenMetrics().PixelsPerInch; }

TRect PixelRectToMils(const TRect &r)
{
    const int ppi = ScreenPPI();
    return TRect{MulDiv(1000, r.Left, ppi), MulDiv(1000, r.Top, ppi), MulDiv(1000, r.Right, ppi),
                 MulDiv(1000, r.Bottom, ppi)};
}

QPoint PixelPointToMils(const QPoint &p)
{
    const int ppi = ScreenPPI();
    return QPoint(MulDiv(1000, p.x(), ppi), MulDiv(1000, p.y(), ppi));
}

TRect MilRectToPixels(const TRect &r)
{
    const int ppi = ScreenPPI();
    return TRect{MulDiv(r.Left, ppi, 1000), MulDiv(r.Top, ppi, 1000), MulDiv(r.Right, ppi, 1000),
                 MulDiv(r.Bottom, ppi, 1000)};
}

QPoint MilPointToPixels(const QPoint &p)
{
    const int ppi = ScreenPPI();
    return QPoint(MulDiv(p.x(), ppi, 1000), MulDiv(p.y(), ppi, 1000));
}

TRect ScaleRect(const TRect &r, int k) { return TRect{r.Left * k, r.Top * k, r.Right * k, r.Bottom * k}; }

QPoint ScalePoint(const QPoint &p, int k) { return QPoint(p.x() * k, p.y() * k); }

// A factor of 0 has no inverse; the coordinates are then left as they are rather
// than divided by zero.
TRect UnscaleRect(const TRect &r, int k)
{
    if (k == 0)
        return r;
    return TRect{r.Left / k, r.Top / k, r.Right / k, r.Bottom / k};
}

QPoint UnscalePoint(const QPoint &p, int k)
{
    if (k == 0)
        return p;
    return QPoint(p.x() / k, p.y() / k);
}

void MergeStrings(const QStringList &source, QStringList &dest, Qt::CaseSensitivity destSensitivity)
{
    for (const QString &s : source) {
        if (!dest.contains(s, destSensitivity))
            dest.append(s);
    }
}

} // namespace wm
