/*
 * Answers questions about kinds and sections from constant tables, and converts coordinates
 * between pixels and design units. Kind names come from the records in the kind table, section
 * names from a small table here that is indexed by the section's ordinal. An unknown value yields
 * a fallback text or an empty string, never an error. The unit conversions ask for the screen's
 * resolution on each call, so a result holds only for the resolution it was made with.
 */
#include "design/ld_types.h"

#include "design/ld_kinds.h"
#include "foundation/dn_math.h"
#include "platform/screen_metrics.h"

namespace wm {

namespace {

struct TSectionRow {
    const char *ClipboardName;
    const char *Element;
    const char *Text;
};

// The rows are found by ordinal, so their order must follow that of TLocId, and a new section
// needs its row at the matching place.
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
    // The unsigned comparison covers both ends at once, since a negative ordinal turns into a very
    // large number.
    return unsigned(section) < unsigned(LocIdCount) ? &SectionRows[unsigned(section)] : nullptr;
}

} // namespace

QString DesignTypeName(DesignType kind)
{
    const TDesignKind *record = DesignKindOf(kind);
    return QString::fromLatin1(record ? record->Name : "Unknown");
}

QString DesignTypePrefix(DesignType kind)
{
    const TDesignKind *record = DesignKindOf(kind);
    return record ? QString::fromLatin1(record->Prefix) : QString();
}

QString DesignTypeElement(DesignType kind)
{
    const TDesignKind *record = DesignKindOf(kind);
    // A kind can have a record and still no element name, so both pointers are tested.
    return record && record->Element ? QString::fromLatin1(record->Element) : QString();
}

bool DesignTypeOfElement(const QString &element, DesignType &kind)
{
    // The first matching record wins, and kind is left unchanged when there is none, so callers
    // must look at the result before using it.
    for (const TDesignKind &record : DesignKinds()) {
        if (record.Element && element.compare(QLatin1String(record.Element), Qt::CaseInsensitive) == 0) {
            kind = record.Id;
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
    // A range entered backwards is turned round: with MinX 10 and MaxX 5, the values 5 to 10 are
    // inside.
    if (MinX <= MaxX)
        return MinX <= v && v <= MaxX;
    return MaxX <= v && v <= MinX;
}

int ScreenPPI() { return ScreenMetrics().PixelsPerInch; }

TRect PixelRectToMils(const TRect &r)
{
    // At 96 pixels per inch, 48 pixels become 1000 * 48 / 96 = 500 mils.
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
    // The reverse of PixelRectToMils: 500 mils at 96 pixels per inch are 48 pixels again. Values
    // that do not divide evenly are brought to whole pixels, so going there and back may not
    // restore them exactly.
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
    // Undoes ScaleRect exactly for the same k, but not the other way round: 7 divided by 2 gives
    // 3, which scales back to 6.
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
    // The test looks at dest as it grows, so repeats within source are added once too: merging
    // "Sand" and "SAND" into an empty list without regard to case leaves just "Sand". Duplicates
    // already in dest stay.
    for (const QString &s : source) {
        if (!dest.contains(s, destSensitivity))
            dest.append(s);
    }
}

} // namespace wm
