/*
 * Defines the lookup tables of a project, from the catalogue of kinds and their columns down to
 * the rows held in memory and stored in the project database. A table is made by kind,
 * LoadTableDefinition then chooses a loader and builds the data set, and Open fills it, so the
 * calls have to come in that order. Readers walk the rows through a sort order that is rebuilt
 * when it is next needed. An edit lives in a pending row until Post passes it through the table's
 * checks and the loader's store hooks into memory. The table maker at the end creates table
 * objects by kind and lists, renames and deletes stored tables by name.
 */
#include "projectdb/lookup_tables.h"

#include "foundation/dn_records.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "projectdb/lookup_table_files.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <numeric>

namespace wm {

namespace {

using T = TColumnType;

// Column makers in the kind table's shorthand: title, field, display width.
TLookupColumn col(const char *title, const char *field, T type, int width, int size, bool indexed, bool shown)
{
    TLookupColumn c;
    c.Title = QString::fromUtf8(title);
    // A null or empty field name falls back to the title, so C("Color", "", 60) makes a field
    // called "Color". Changing such a title therefore also changes the database column it is bound
    // to.
    c.FieldName = QString::fromUtf8(field && *field ? field : title);
    c.Type = type;
    c.ColWidth = width;
    c.FieldWidth = size;
    c.Indexed = indexed;
    c.Shown = shown;
    return c;
}
TLookupColumn F(const char *t, const char *f, int w, bool idx = false, bool shown = true)
{
    return col(t, f, T::ctFloat, w, 8, idx, shown);
}
TLookupColumn I(const char *t, const char *f, int w, bool idx = false, bool shown = true)
{
    return col(t, f, T::ctInteger, w, 4, idx, shown);
}
// The fourth argument is shown, not idx as in F and I: C("Color", "", 60, false) makes a hidden
// column, while F("Minimum", "", 70, true) makes an indexed one.
TLookupColumn C(const char *t, const char *f, int w, bool shown = true) { return col(t, f, T::ctColor, w, 4, false, shown); }
TLookupColumn L(const char *t, const char *f, int w) { return col(t, f, T::ctLine, w, 4, false, true); }
TLookupColumn P(const char *t, const char *f, int w) { return col(t, f, T::ctPattern, w, 4, false, true); }
TLookupColumn S(const char *t, const char *f, int w) { return col(t, f, T::ctSymbol, w, 4, false, true); }
// Unlike the other makers this one takes the field size before the display width: Txt("Label", "",
// 60, 120) is 60 long and 120 wide.
TLookupColumn Txt(const char *t, const char *f, int size, int w, bool idx = false)
{
    return col(t, f, T::ctString, w, size, idx, true);
}

// The title changes just the heading of the style column. The three field names are fixed because
// SetLine and GetLine look them up by name, and width and colour stay hidden since they belong to
// the line shown in the first column.
QList<TLookupColumn> lineColumns(const char *title)
{
    return {L(title, "LineStyle", 80), I("Width", "LineWidth", 80, false, false), C("Color", "LineColor", 60, false)};
}
// As with lines, one visible column stands for the whole pattern and four hidden ones carry the
// rest. SetPattern and GetPattern depend on these five field names.
QList<TLookupColumn> patternColumns(const char *title)
{
    return {P(title, "PatternTypeId", 60), F("Pattern Size", "PatternSize", 0, false, false),
            I("Pattern Thickness", "PatternThick", 0, false, false), I("Background Color", "Background", 0, false, false),
            I("Foreground Color", "Foreground", 0, false, false)};
}
// Shared by the XY pair, fault and profile kinds, so a change here alters the columns of all
// three; the profile kind adds "Swath" behind them.
QList<TLookupColumn> pairColumns()
{
    return {F("X1 (Easting)", "X1", 80), F("Y1 (Northing)", "Y1", 80), F("X2 (Easting)", "X2", 80),
            F("Y2 (Northing)", "Y2", 80)};
}

TMTableKind kind(TMTableType type, const char *name, const char *caption, const char *help, const char *cls,
                 const char *base, QList<TLookupColumn> columns)
{
    return {type,
            QString::fromLatin1(name),
            QString::fromLatin1(caption),
            QString::fromLatin1(help),
            QString::fromLatin1(cls),
            QString::fromLatin1(base),
            std::move(columns)};
}

// The entries must stand in the numeric order of TMTableType, because TableKind picks them by
// position and does not compare the type stored in the entry. A missing entry would still compile:
// the array would be filled up with an empty kind at its end and the kinds behind the gap would
// move up by one. The order of the columns matters too, since the indexed ones form the sort key
// from left to right.
std::array<TMTableKind, kMTableTypeCount> makeKinds()
{
    using M = TMTableType;
    const char *misc = "TMiscTable";
    const char *custom = "TCustomMiscTable";
    return {{
        kind(M::mttUnknown, "Unknown", "Unknown", "Undefined.htm", "", "", {}),
        kind(M::mttMinMaxColor, "MinMaxColor", "Color Fill Table", "table_colorfill.htm", "TMinMaxColor", misc,
             {F("Minimum", "MinValue", 80, true), F("Maximum", "MaxValue", 80), C("Color", "", 60),
              col("Show Label", "ShowLabel", T::ctBoolean, 0, 4, false, true)}),
        kind(M::mttContour, "Contour", "Contour Table", "table_contour.htm", "TContour", misc,
             QList<TLookupColumn>{F("Level", "", 80, true)} + lineColumns("Style") +
                 QList<TLookupColumn>{Txt("Label", "", 60, 120)}),
        kind(M::mttPointmapRange, "PointMapRange", "Point Map Range Table", "table_range.htm", "TPointMapRange", misc,
             {F("Minimum", "", 70, true), F("Maximum", "", 70, true), S("Symbol", "SymbolTypeId", 50),
              C("Color", "", 60, false), F("Size", "DisplaySize", 40)}),
        kind(M::mttPointmap3DRange, "3DPointMapRange", "3D Point Map Range Table", "table_range_3dsymbol.htm",
             "T3DPointMapRange", misc,
             {F("Minimum", "", 70, true), F("Maximum", "", 70, true), F("Size", "DisplaySize", 40), C("Color", "", 60)}),
        kind(M::mttXy, "XYCoordinate", "XY Coordinate Table", "table_xypoints.htm", "TXYCoordinate", misc,
             {F("X (Easting)", "X", 80), F("Y (Northing)", "Y", 80)}),
        kind(M::mttXyPair, "XYPair", "XY Pair Table", "table_xypairs.htm", "TXYPair", misc, pairColumns()),
        kind(M::mttXyz, "XYZ", "XYZ Table", "table_xyz.htm", "TXYZText", misc,
             {F("X", "", 80), F("Y", "", 80), F("Z", "", 80), Txt("Comment", "", 150, 150)}),
        kind(M::mttFaults, "Faults", "Fault Table", "table_fault.htm", "TFaults", "TXYPair", pairColumns()),
        kind(M::mttProfile, "Profile", "Profile Table", "table_profile.htm", "TProfile", misc,
             pairColumns() + QList<TLookupColumn>{F("Swath", "", 40)}),
        kind(M::mttPolygon, "Polygon", "Polygon Table", "table_polygon.htm", "TPolygon", misc,
             {F("X (Easting)", "X", 80), F("Y (Northing)", "Y", 80)}),
        kind(M::mttPolygons, "Polygons", "Polygon List Table", "table_polygon.htm", "TPolygons", misc,
             QList<TLookupColumn>{Txt("Polygon Name", "Caption", 60, 120)} + lineColumns("Border Style") +
                 patternColumns("Fill")),
        kind(M::mttBargraphScale, "BargraphScale", "Bargraph Scale Table", "table_bargraph_scale.htm",
             "TBargraphScale", misc,
             {F("Minimum", "MinValue", 80, true), F("Maximum", "MaxValue", 80), F("Size", "DisplaySize", 60)}),
        kind(M::mttIdwtbSector, "IDWSolidModelingSec", "3D IDW Sector Table", "table_idw.htm",
             "TIDWSolidModelingSector", misc,
             {F("Min.Inc.", "MinInclination", 70, true), F("Max.Inc.", "MaxInclination", 70, true),
              F("Min.Azi.", "MinAzimuth", 70, true), F("Max.Azi.", "MaxAzimuth", 70), F("Max.Dist", "MaxDistance", 70)}),
        kind(M::mttDw2DtbSector, "DWGriddingSector", "2D DW Sector Table", "table_idw_2d.htm", "TDWGriddingSector",
             misc, {I("Min.Angle", "MinAngle", 70, true), I("Max.Angle", "MaxAngle", 70, true), F("Exponent", "", 70)}),
        kind(M::mttSynonym, "Synonym", "Synonym Table", "table_synonym.htm", "TSynonym", misc,
             {Txt("Target", "", 255, 150, true), Txt("Replacement", "", 255, 150)}),
        kind(M::mttColorIndex, "ColorIndex", "Color Index Table", "table_colorindex.htm", "TColorIndex", misc,
             {C("Color", "", 60), Txt("Caption", "", 60, 150)}),
        kind(M::mttLineStyleIndex, "LineStyleIndex", "Line Style Index Table", "table_lineindex.htm", "TLineStyle",
             misc, lineColumns("Style") + QList<TLookupColumn>{Txt("Caption", "", 60, 120)}),
        kind(M::mttPatternIndex, "PatternIndex", "Pattern Index Table", "table_patindex.htm", "TPatternIndex", misc,
             patternColumns("Pattern") + QList<TLookupColumn>{Txt("Caption", "", 150, 150)}),
        kind(M::mttSymbolIndex, "SymbolIndex", "Symbol Index Table", "table_symbolindex.htm", "TSymbolIndex", misc,
             {S("Symbol", "SymbolTypeId", 50), C("Color", "", 70, false), Txt("Caption", "", 150, 150)}),
        kind(M::mttColorName, "ColorNames", "Color Names", "table_colornames.htm", "TColorName", custom,
             {Txt("Caption", "", 60, 140, true), C("Color", "", 60), I("Color System", "ColorSystem", 75)}),
        kind(M::mttDensity, "RockDensity", "Rock Densities", "table_density.htm", "TRockDensities", custom,
             {Txt("Rock Type", "RockType", 255, 200, true), F("Grams/Cubic-Centimeter", "GPerCuCm", 140)}),
        kind(M::mttDlgAttribute, "DlgAttributes", "DLG Attributes", "table_dlg.htm", "TDLGAttribute", custom,
             QList<TLookupColumn>{I("Major", "", 70, true), I("Minor/Min", "MinorMin", 75, true),
                                  I("Minor/Max", "MinorMax", 75)} +
                 lineColumns("Line Style") + QList<TLookupColumn>{Txt("Description", "", 255, 300)}),
        kind(M::mttLandGrid, "LandGrid", "Land Grid", "table_landgrid.htm", "TLandGrid", custom,
             {col("Meridian", "", T::ctMeridian, 50, 4, true, true), Txt("Range", "", 10, 40, true),
              Txt("Township", "", 10, 55, true), I("Section", "", 45, true), F("SW Lon", "SWLongitude", 75),
              F("SW Lat", "SWLatitude", 65), F("NW Lon", "NWLongitude", 75), F("NW Lat", "NWLatitude", 65),
              F("NE Lon", "NELongitude", 75), F("NE Lat", "NELatitude", 65), F("SE Lon", "SELongitude", 75),
              F("SE Lat", "SELatitude", 65), I("Range", "Range_num", 40, false, false),
              I("Township", "Township_num", 40, false, false), F("Acreage", "", 50), I("Points", "", 40),
              col("Point Stream", "PointStream", T::ctMemo, 75, 16, false, true)}),
        kind(M::mttWellStatus, "WellStatus", "Well Status", "table_wellstatus.htm", "TWellStatusSymbol", custom,
             {Txt("Term", "", 60, 60, true), S("Symbol", "SymbolTypeId", 50), C("Color", "", 60, false),
              Txt("Comment(s)", "Comments", 255, 200)}),
    }};
}

// Parallel to the enum as well: TableTypeEnumName indexes it by number, so a new kind needs its
// name at the same place here as in makeKinds.
const char *const kEnumNames[kMTableTypeCount] = {
    "mttUnknown",      "mttMinMaxColor",    "mttContour",       "mttPointmapRange", "mttPointmap3DRange",
    "mttXy",           "mttXyPair",         "mttXyz",           "mttFaults",        "mttProfile",
    "mttPolygon",      "mttPolygons",       "mttBargraphScale", "mttIdwtbSector",   "mttDw2DtbSector",
    "mttSynonym",      "mttColorIndex",     "mttLineStyleIndex", "mttPatternIndex", "mttSymbolIndex",
    "mttColorName",    "mttDensity",        "mttDlgAttribute",  "mttLandGrid",      "mttWellStatus",
};

// These two names must equal the literals that TMiscTable::DefineFields gives its added columns,
// or new rows would get no owner id and no order number.
const QString kSortOrder = QStringLiteral("SortOrder");
const QString kProjectTablesId = QStringLiteral("ProjectTablesId");

// The value as the column's role holds it: NULL stays NULL, numbers become numbers.
QVariant typedValue(TColumnType type, const QVariant &value)
{
    // The result is an invalid QVariant whatever type the null had, which is what lets
    // compareValues and isEmptyValue test for NULL with isValid alone.
    if (value.isNull() || !value.isValid())
        return {};
    // A number column the database holds text in (SQLite keeps what it cannot
    // read as a number) keeps the text: made 0 it would be lost without a word,
    // and written back it would overwrite the text.
    const bool text = value.typeId() == QMetaType::QString;
    // Starts true for a value that is no text, so only texts are parsed. In a float column "12.5"
    // becomes the number 12.5, while "n/a" fails the parse and is returned as it came.
    bool number = !text;
    switch (type) {
    case T::ctFloat:
        if (text)
            value.toString().trimmed().toDouble(&number);
        return number ? QVariant(value.toDouble()) : value;
    case T::ctBoolean:
        // A boolean column does not keep unreadable text the way number columns do; whatever text
        // it holds is reduced to true or false.
        if (value.typeId() == QMetaType::QString)
            return IsTrueText(value.toString());
        return value.toBool();
    case T::ctDate:
        return DbDateTime(value);
    case T::ctFile:
    case T::ctImageFile:
    case T::ctMemo:
    case T::ctString:
        return value.toString();
    default:
        // Besides integers this branch takes keys, colours, symbols, lines, patterns and
        // meridians, which are all held as whole numbers. A text such as "12.5" is no whole number
        // and so stays text.
        if (text)
            value.toString().trimmed().toLongLong(&number);
        return number ? QVariant(value.toLongLong()) : value;
    }
}

// Order of index fields: NULL first, numbers by value, texts ignoring case.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Cells hold NULL as an invalid value (typedValue), which is cheaper to test.
    const bool na = !a.isValid();
    // Two NULLs compare equal and so leave the decision to the next index field; a single NULL
    // sorts ahead of whatever it is compared with.
    const bool nb = !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return static_cast<const QString *>(a.constData())
            ->compare(*static_cast<const QString *>(b.constData()), Qt::CaseInsensitive);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    // Neither side is a text here, so 9 sorts before 10, where a comparison of texts would put
    // "10" first.
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

// An empty text counts as no value, but the number 0 and a text of blanks do not. DoBeforePost
// relies on this to tell a blank new row from one in which a zero was entered.
bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isEmpty());
}

} // namespace

TFieldRole FieldRoleOf(TColumnType type)
{
    switch (type) {
    case T::ctColor:
        return TFieldRole::Color;
    case T::ctSymbol:
        return TFieldRole::Symbol;
    case T::ctLine:
        return TFieldRole::Line;
    case T::ctMeridian:
        return TFieldRole::Meridian;
    case T::ctPattern:
        return TFieldRole::Pattern;
    case T::ctFile:
        return TFieldRole::File;
    case T::ctImageFile:
        return TFieldRole::BitmapFile;
    default:
        return TFieldRole::Plain;
    }
}

bool IsTextColumn(TColumnType type)
{
    return type == T::ctString || type == T::ctFile || type == T::ctImageFile || type == T::ctMemo;
}

// Defined by exclusion, in step with the default branch of typedValue: keys, colours, symbols,
// lines, patterns and meridians count as integers. A type added to the enum counts as one too
// until it is excluded here.
bool IsIntegerColumn(TColumnType type)
{
    return !IsTextColumn(type) && type != T::ctFloat && type != T::ctBoolean && type != T::ctDate;
}

// The catalogue is built on the first call and lives until the program ends, so callers may keep
// the reference. A number outside the enum, such as -1, gets entry 0, the unknown kind with no
// columns, instead of an error.
const TMTableKind &TableKind(TMTableType type)
{
    static const std::array<TMTableKind, kMTableTypeCount> kinds = makeKinds();
    const int i = int(type);
    return kinds.at(i >= 0 && i < kMTableTypeCount ? i : 0);
}

// Tests a span of the enum, so the order of its members carries meaning. Kinds from the colour
// fill table to the symbol index belong to a project table and get the ProjectTablesId and
// SortOrder columns; colour names, densities, DLG attributes, land grid and well status lie behind
// the span and do not.
bool IsStoredKind(TMTableType type)
{
    return type >= TMTableType::mttMinMaxColor && type <= TMTableType::mttSymbolIndex;
}

QString TableTypeEnumName(TMTableType type)
{
    const int i = int(type);
    return QString::fromLatin1(kEnumNames[i >= 0 && i < kMTableTypeCount ? i : 0]);
}

// The search starts at 1, so the name "Unknown" finds no entry of its own and ends in the same
// result as a name that matches nothing.
TMTableType TableTypeOfName(const QString &typeName)
{
    for (int i = 1; i < kMTableTypeCount; ++i)
        if (TableKind(TMTableType(i)).TypeName.compare(typeName, Qt::CaseInsensitive) == 0)
            return TMTableType(i);
    return TMTableType::mttUnknown;
}

void RefuseReadOnly(TDbConnection &conn, const QString &what)
{
    // Throws instead of returning a flag, so callers put it ahead of their first write and have no
    // result to check.
    if (conn.ReadOnly())
        throw EDbError(QStringLiteral("The project database is open for reading only: %1 cannot be changed.").arg(what));
}

// ---- TLookupDataSet -----------------------------------------------------------

void TLookupDataSet::AddField(const TLookupField &field)
{
    // Rows already present get an empty cell, because sorting reads cells by field number without
    // testing the length of a row. The pending row is not widened, so add fields outside an edit.
    fFields.append(field);
    for (QVariantList &row : fRows)
        row.append(QVariant());
}

int TLookupDataSet::FieldIndex(const QString &name) const
{
    for (int i = 0; i < fFields.size(); ++i)
        if (fFields.at(i).FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // Reading calls may pass -1 on, since Value and ValueAt answer it with an invalid value.
    // SetValue by name goes through fieldOrThrow instead, so that a write to a misspelt field is
    // reported.
    return -1;
}

int TLookupDataSet::fieldOrThrow(const QString &name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw Exception(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

void TLookupDataSet::SetIndexFieldNames(const QString &names)
{
    // Names are separated by ";" and nothing is sorted yet: the order is rebuilt at the next call
    // that needs it. The current record stays the same row, though its position may change.
    fIndexFieldNames = names;
    fOrderDirty = true;
}

void TLookupDataSet::SetActive(bool active)
{
    // Either direction drops an unposted row without storing it. Closing leaves the rows in
    // memory; ClearRows is what removes them.
    fState = active ? TDataSetState::dsBrowse : TDataSetState::dsInactive;
    fPending.clear();
    if (active)
        First();
}

// Rows stay where they were added and two index lists describe the order: fOrder gives the row at
// a position, fPosOf the position of a row. Keys 30, 10, 20 give fOrder 1, 2, 0 and fPosOf 2, 0,
// 1. Since fCurrent holds a row number and not a position, a new sort does not lose the current
// record.
void TLookupDataSet::ensureOrder() const
{
    if (!fOrderDirty && fOrder.size() == fRows.size())
        return;
    fOrder.resize(fRows.size());
    // Begins with the order in which the rows were added, which is also the final order when no
    // index field is found.
    std::iota(fOrder.begin(), fOrder.end(), 0);
    QList<int> keys;
    for (const QString &name : fIndexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int i = FieldIndex(name.trimmed());
        // A name that matches no field is skipped, so an index list that is partly wrong still
        // sorts by the names that exist.
        if (i >= 0)
            keys.append(i);
    }
    if (!keys.isEmpty()) {
        // The sort has to be stable: rows equal in all index fields, for instance two with the
        // same order number, then keep the sequence in which they were added instead of changing
        // places between rebuilds.
        std::stable_sort(fOrder.begin(), fOrder.end(), [&](int a, int b) {
            for (int k : keys) {
                const int c = compareValues(fRows[a].at(k), fRows[b].at(k));
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }
    fPosOf.assign(fRows.size(), 0);
    for (int p = 0; p < int(fOrder.size()); ++p)
        fPosOf[fOrder[p]] = p;
    fOrderDirty = false;
}

// The position counts in sorted order, not in order of loading. The call neither moves the current
// record nor sees the values of an unposted edit, so the lookups can scan the table while a user
// is on some row.
QVariant TLookupDataSet::ValueAt(int position, int field) const
{
    ensureOrder();
    if (position < 0 || position >= int(fOrder.size()) || field < 0 || field >= fFields.size())
        return {};
    return fRows[fOrder[position]].at(field);
}

QVariant TLookupDataSet::ValueAt(int position, const QString &field) const
{
    return ValueAt(position, FieldIndex(field));
}

// For rows that already exist in the store: the insert, check and store hooks are not run and the
// current record does not move. A short row is filled up with empty cells to the number of fields.
void TLookupDataSet::AppendLoaded(QVariantList row)
{
    while (row.size() < fFields.size())
        row.append(QVariant());
    fRows.push_back(std::move(row));
    fOrderDirty = true;
}

// Empties memory only; StoreDelete is not called, so the stored rows remain. Fields, hooks and
// index names are kept for the next filling.
void TLookupDataSet::ClearRows()
{
    fRows.clear();
    fOrder.clear();
    fPosOf.clear();
    fCurrent = -1;
    fOrderDirty = true;
    if (fState != TDataSetState::dsInactive)
        fState = TDataSetState::dsBrowse;
    fPending.clear();
}

void TLookupDataSet::First()
{
    ensureOrder();
    fCurrent = fOrder.empty() ? -1 : fOrder.front();
}

void TLookupDataSet::Next()
{
    // Once past the last row there is no current record, and further calls change nothing until
    // First or SetRecNo sets one.
    if (fCurrent < 0)
        return;
    ensureOrder();
    // The step is taken from where the row stands now. If rows 1, 2, 3 are walked and the first is
    // posted with its key changed to 5, it has become the last, and Next ends the walk. Loops
    // should therefore not change index fields on the way.
    const int p = fPosOf[fCurrent] + 1;
    fCurrent = p < int(fOrder.size()) ? fOrder[p] : -1;
}

// An empty table and one walked past its end look alike: in both there is no current row.
bool TLookupDataSet::Eof() const { return fCurrent < 0; }

int TLookupDataSet::RecNo() const
{
    if (fCurrent < 0)
        return -1;
    ensureOrder();
    return fPosOf[fCurrent];
}

void TLookupDataSet::SetRecNo(int position)
{
    ensureOrder();
    // A position outside the table leaves no current record instead of failing; Delete uses this
    // with -1 when the last remaining row has gone.
    fCurrent = position >= 0 && position < int(fOrder.size()) ? fOrder[position] : -1;
}

// During an insert or edit the pending row is returned, so the hooks and GetLine see values not
// yet posted. The pointer goes stale as soon as rows are added or removed or the pending row is
// replaced, so use it at once and do not keep it.
const QVariantList *TLookupDataSet::currentRow() const
{
    if (fState == TDataSetState::dsInsert || fState == TDataSetState::dsEdit)
        return &fPending;
    if (fCurrent < 0 || fCurrent >= int(fRows.size()))
        return nullptr;
    return &fRows[fCurrent];
}

QVariant TLookupDataSet::Value(int field) const
{
    const QVariantList *row = currentRow();
    if (!row || field < 0 || field >= row->size())
        return {};
    return row->at(field);
}

QVariant TLookupDataSet::Value(const QString &field) const { return Value(FieldIndex(field)); }

void TLookupDataSet::SetValue(int field, const QVariant &value)
{
    if (fState != TDataSetState::dsInsert && fState != TDataSetState::dsEdit)
        throw Exception(QStringLiteral("Dataset not in edit or insert mode"));
    if (field < 0 || field >= fFields.size())
        throw Exception(QStringLiteral("Field index %1 out of range").arg(field));
    // The conversion keeps cells in the form that loading gives them, which compareValues counts
    // on. ReadOnly is not tested here; DoAfterInsert looks at that flag itself before it numbers
    // the key.
    fPending[field] = typedValue(fFields.at(field).Type, value);
}

void TLookupDataSet::SetValue(const QString &field, const QVariant &value) { SetValue(fieldOrThrow(field), value); }

void TLookupDataSet::Insert()
{
    if (fState == TDataSetState::dsInactive)
        throw Exception(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // An open insert or edit is finished first. If its checks refuse the row, Post discards it and
    // the new insert still goes ahead.
    if (fState != TDataSetState::dsBrowse)
        Post();
    fPending = QVariantList(fFields.size());
    // The state has to change before the hook runs, because the hook fills in defaults through
    // SetValue, which throws outside insert or edit.
    fState = TDataSetState::dsInsert;
    // The hook may cancel the insert, as DoAfterInsert does for a second profile row. Insert then
    // returns in browse state, and a SetValue that follows it throws.
    if (AfterInsert)
        AfterInsert();
}

void TLookupDataSet::Edit()
{
    // Repeating the call is harmless to the values entered so far. SetLine and SetPattern depend
    // on this, as they call Edit whether the row is new, already being edited or just current.
    if (fState == TDataSetState::dsInsert || fState == TDataSetState::dsEdit)
        return;
    if (fCurrent < 0)
        throw Exception(QStringLiteral("No current record to edit"));
    // Works on a copy; the row itself is untouched until Post, which is why Cancel has nothing to
    // restore.
    fPending = fRows[fCurrent];
    fState = TDataSetState::dsEdit;
}

// Runs the check, then the store hook, then the change in memory. A store hook that throws leaves
// the pending row and the state as they were, so memory does not run ahead of the database and the
// caller can post again or cancel. False means that nothing was open or that the check refused the
// row, which is then dropped.
bool TLookupDataSet::Post()
{
    if (fState != TDataSetState::dsInsert && fState != TDataSetState::dsEdit)
        return false;
    if (BeforePost && !BeforePost()) {
        Cancel();
        return false;
    }
    if (fState == TDataSetState::dsInsert) {
        if (StoreInsert) {
            // The key given by the store goes into cell 0, because later updates and deletes find
            // the row by that cell. An invalid or null key leaves the cell as it was.
            const QVariant key = StoreInsert(fPending);
            if (key.isValid() && !key.isNull() && !fPending.isEmpty())
                fPending[0] = key.toLongLong();
        }
        fRows.push_back(std::move(fPending));
        fCurrent = int(fRows.size()) - 1;
    } else {
        if (StoreUpdate)
            StoreUpdate(fPending);
        // fCurrent is valid here, since Edit refuses to start without a current record.
        fRows[fCurrent] = std::move(fPending);
    }
    // The row was moved out above, which leaves the list in an unspecified state until it is
    // cleared.
    fPending.clear();
    fOrderDirty = true;
    fState = TDataSetState::dsBrowse;
    if (AfterPost)
        AfterPost();
    return true;
}

// The current record was not moved by Insert or Edit, so after a cancelled insert the table is
// back on the row it was on before.
void TLookupDataSet::Cancel()
{
    if (fState == TDataSetState::dsInsert || fState == TDataSetState::dsEdit)
        fState = TDataSetState::dsBrowse;
    fPending.clear();
}

void TLookupDataSet::Delete()
{
    // A new row is not stored yet, so deleting it just drops the pending values and does not touch
    // the current record behind it.
    if (fState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (fCurrent < 0)
        return;
    // The store comes first, so that a delete refused there with an exception leaves the row in
    // memory too.
    if (StoreDelete)
        StoreDelete(fRows[fCurrent]);
    ensureOrder();
    // Taken before the erase, which shifts the numbers of the rows behind and makes both index
    // lists stale.
    const int position = fPosOf[fCurrent];
    fRows.erase(fRows.begin() + fCurrent);
    fOrderDirty = true;
    fState = TDataSetState::dsBrowse;
    // The same position now holds the row that followed. With three rows, deleting position 2
    // gives min(2, 1) = 1, the new last row; deleting the sole row gives min(0, -1) = -1, no
    // current record.
    SetRecNo(std::min(position, int(fRows.size()) - 1));
}

// ---- TCustomMiscTable ---------------------------------------------------------

TCustomMiscTable::TCustomMiscTable(TMTableType type) : HelpLink(TableKind(type).HelpLink), fTableType(type) {}

TCustomMiscTable::~TCustomMiscTable() = default;

void TCustomMiscTable::DefineFields(const TVisitFieldProc &doField) const
{
    // The key has to stay field 0: Post writes the new key there, the update and delete statements
    // read it from there, and DoAfterInsert numbers it there.
    doField(col("Id", "id", T::ctKey, 4, 4, false, false));
    for (const TLookupColumn &column : TableKind(fTableType).Columns)
        doField(column);
}

// Slips the owner id and the order number in behind the key, ahead of the columns of the kind. As
// both are indexed they also lead the sort key: a colour fill table is ordered by
// "ProjectTablesId;SortOrder;MinValue", so a range's order number counts before its minimum.
void TMiscTable::DefineFields(const TVisitFieldProc &doField) const
{
    bool first = true;
    TCustomMiscTable::DefineFields([&](const TLookupColumn &column) {
        doField(column);
        if (first) {
            first = false;
            doField(col("ProjectTablesId", "ProjectTablesId", T::ctFKey, 0, 4, true, false));
            doField(col("Order", "SortOrder", T::ctFloat, 40, 8, true, true));
        }
    });
}

// Starts from a new data set, so rows and hooks of an earlier one are gone. The remembered value
// fields and sort field are reset with it, because they are field numbers of the old set.
void TCustomMiscTable::buildDataSet(bool fileTable)
{
    fDataSet = std::make_unique<TLookupDataSet>();
    fValueFields.clear();
    fSortField = -1;
    QStringList index;
    DefineFields([&](const TLookupColumn &column) {
        TLookupField field;
        field.FieldName = column.FieldName;
        field.Title = column.Title;
        field.Type = column.Type;
        field.DisplayWidth = column.ColWidth;
        // Only texts of limited length carry a size; memos and columns that hold no text get 0.
        field.Size = IsTextColumn(column.Type) && column.Type != T::ctMemo ? column.FieldWidth : 0;
        field.Visible = column.Shown;
        // The database hands out the key, so it is locked there. A file table has nobody to do
        // that, and the open key tells DoAfterInsert to number the row itself.
        field.ReadOnly = column.Type == T::ctKey && !fileTable;
        fDataSet->AddField(field);
        if (column.Indexed)
            index.append(column.FieldName);
    });
    fDataSet->SetIndexFieldNames(index.join(QLatin1Char(';')));
    // The hooks hold the address of this table, which owns the data set, so the table object must
    // stay in place while the data set is in use.
    fDataSet->AfterInsert = [this] { DoAfterInsert(); };
    fDataSet->BeforePost = [this] { return DoBeforePost(); };
    fDataSet->AfterPost = [this] { DoAfterPost(); };
}

void TCustomMiscTable::LoadTableDefinition(const QString &name, TDbConnection *conn)
{
    // The presence of a connection decides between database and file. The pointer is not owned,
    // and the hooks use it again with later posts and deletes, so the connection has to outlive
    // the work on the table.
    fConnection = conn;
    if (conn)
        fTableLoader = std::make_unique<TDbDataLoader>(*this);
    else
        fTableLoader = std::make_unique<TFileDataLoader>(*this);
    fTableLoader->LoadTableDefinition(name);
}

void TCustomMiscTable::Open()
{
    // The loader alone is not enough: when the database loader cannot register or find the name it
    // shows a message and returns without a data set, and that failure surfaces here as an
    // exception.
    if (!fTableLoader || !fDataSet)
        throw Exception(QStringLiteral("The lookup table \"%1\" (type \"%2\") could not be loaded and cannot be opened.")
                            .arg(fSourceTableName, TableTypeName()));
    fTableLoader->OpenTable();
}

void TCustomMiscTable::Save()
{
    // A table that was not loaded is passed over in silence, in contrast to Open and SaveAsTable,
    // which throw.
    if (fTableLoader && fDataSet)
        fTableLoader->SaveTable();
}

bool TCustomMiscTable::SaveAsTab(const QString &fileName, QChar delimiter)
{
    return fTableLoader ? fTableLoader->SaveAsTab(fileName, delimiter) : false;
}

void TCustomMiscTable::SaveAsTable(const QString &newName, TDbConnection *conn)
{
    if (!fTableLoader)
        throw Exception(QStringLiteral("The lookup table \"%1\" has no definition.").arg(fSourceTableName));
    fTableLoader->SaveAsTable(newName, conn);
}

QString TCustomMiscTable::IndexFieldNames() const { return fDataSet ? fDataSet->IndexFieldNames() : QString(); }

void TCustomMiscTable::SetIndexFieldNames(const QString &names)
{
    if (fDataSet)
        fDataSet->SetIndexFieldNames(names);
}

TLookupDataSet &TCustomMiscTable::dataSet() const
{
    if (!fDataSet)
        throw Exception(QStringLiteral("The lookup table \"%1\" (type \"%2\") has no data set.")
                            .arg(fSourceTableName, TableTypeName()));
    return *fDataSet;
}

void TCustomMiscTable::DoAfterInsert()
{
    TLookupDataSet &ds = dataSet();
    // The new row is still pending and not counted, so with three rows present it gets the number
    // 4.
    const int count = ds.RecordCount();
    if (fTableType == TMTableType::mttProfile && count > 0) {
        // A profile is one line: a second row has no meaning.
        ds.Cancel();
        return;
    }
    fInsertingRecord = true;
    // True for file tables only, where the key field is left writable; in a database table the key
    // is filled after the insert.
    if (ds.FieldCount() > 0 && !ds.Field(0).ReadOnly && ds.Field(0).Type == T::ctKey)
        ds.SetValue(0, count + 1);
    if (ds.HasField(kProjectTablesId))
        ds.SetValue(kProjectTablesId, fProjectTablesId);
    if (ds.HasField(kSortOrder))
        ds.SetValue(kSortOrder, count + 1);
    // New colour ranges show their label unless told otherwise. Boolean fields do not count as
    // values in DoBeforePost, so this default does not make a blank row look filled.
    if (ds.HasField(QStringLiteral("ShowLabel")))
        ds.SetValue(QStringLiteral("ShowLabel"), true);
}

// Decides whether Post may go on. Edits of existing rows pass unchecked; a new row in which
// nothing but defaults was set is refused, and Post then drops it without a message, so a blank
// row left behind at the end of a grid does not reach the table.
bool TCustomMiscTable::DoBeforePost()
{
    TLookupDataSet &ds = dataSet();
    if (ds.State() != TDataSetState::dsInsert) {
        fInsertingRecord = false;
        return true;
    }
    // The fields that count as values, found once per set of fields.
    if (int(fValueFields.size()) != ds.FieldCount()) {
        fValueFields.clear();
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TLookupField &f = ds.Field(i);
            // These are the fields that DoAfterInsert fills by itself. Were they counted, each new
            // row would seem to hold a value and blank rows would be stored.
            fValueFields.push_back(!(f.FieldName.compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0 ||
                                     f.FieldName.compare(kProjectTablesId, Qt::CaseInsensitive) == 0 ||
                                     f.FieldName.compare(kSortOrder, Qt::CaseInsensitive) == 0 ||
                                     f.Type == T::ctBoolean));
        }
    }
    bool any = false;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        if (!fValueFields[i])
            continue;
        if (!isEmptyValue(ds.Value(i))) {
            any = true;
            break;
        }
    }
    if (!any)
        return false;
    // Stays -1 for kinds without an order column, which skips the check below.
    if (fSortField < 0)
        fSortField = ds.FieldIndex(kSortOrder);
    // Reached when the user has cleared the number set on insert. The refusal makes Post cancel
    // the whole new row, not just the one field.
    if (fSortField >= 0 && isEmptyValue(ds.Value(fSortField))) {
        ShowWarningMessage(QStringLiteral("The Index field cannot be empty."), 0);
        return false;
    }
    return true;
}

void TCustomMiscTable::DoAfterPost()
{
    // The key of an inserted row is taken from the insert itself (StoreInsert), so
    // no refresh of the whole table is needed here.
}

namespace {

int fieldOf(const TLookupDataSet &ds, const char *name, TMTableType type)
{
    // Turns a missing column into an error that names the kind, so asking a colour table for a
    // line fails clearly instead of reading zeros.
    const int i = ds.FieldIndex(QLatin1String(name));
    if (i < 0)
        throw Exception(QStringLiteral("A table of type \"%1\" has no column \"%2\".")
                            .arg(TableKind(type).TypeName, QLatin1String(name)));
    return i;
}

} // namespace

void TCustomMiscTable::SetLine(const LType &line)
{
    TLookupDataSet &ds = dataSet();
    const int style = fieldOf(ds, "LineStyle", fTableType);
    const int width = fieldOf(ds, "LineWidth", fTableType);
    const int color = fieldOf(ds, "LineColor", fTableType);
    // The columns were looked up beforehand, so a kind without line columns throws while the row
    // is still unchanged and no edit is open. The edit is left open on return: the caller has to
    // post it, or save the table.
    ds.Edit();
    ds.SetValue(style, int(line.Style));
    ds.SetValue(width, line.Width);
    ds.SetValue(color, qint64(line.Color));
}

// Reads the pending values while a row is being edited. With no current record, or with empty
// cells, style, width and colour come out as 0.
LType TCustomMiscTable::GetLine() const
{
    TLookupDataSet &ds = dataSet();
    LType line;
    line.Style = TPenStyle(ds.Value(fieldOf(ds, "LineStyle", fTableType)).toInt());
    line.Width = ds.Value(fieldOf(ds, "LineWidth", fTableType)).toInt();
    line.Color = TColor(ds.Value(fieldOf(ds, "LineColor", fTableType)).toLongLong());
    return line;
}

void TCustomMiscTable::SetPattern(const Pattern_Rec &pattern)
{
    TLookupDataSet &ds = dataSet();
    const int number = fieldOf(ds, "PatternTypeId", fTableType);
    const int size = fieldOf(ds, "PatternSize", fTableType);
    const int thick = fieldOf(ds, "PatternThick", fTableType);
    const int back = fieldOf(ds, "Background", fTableType);
    const int fore = fieldOf(ds, "Foreground", fTableType);
    // Follows SetLine: all five columns are found first, then the edit is opened and left for the
    // caller to post.
    ds.Edit();
    ds.SetValue(number, pattern.Number);
    ds.SetValue(size, pattern.Size);
    ds.SetValue(thick, pattern.Thickness);
    ds.SetValue(back, qint64(pattern.Background));
    ds.SetValue(fore, qint64(pattern.Foreground));
}

// Counterpart of SetPattern, under the rules of GetLine: pending values are seen and empty cells
// read as 0.
Pattern_Rec TCustomMiscTable::GetPattern() const
{
    TLookupDataSet &ds = dataSet();
    Pattern_Rec pattern;
    pattern.Number = ds.Value(fieldOf(ds, "PatternTypeId", fTableType)).toInt();
    pattern.Size = ds.Value(fieldOf(ds, "PatternSize", fTableType)).toDouble();
    pattern.Thickness = ds.Value(fieldOf(ds, "PatternThick", fTableType)).toInt();
    pattern.Background = TColor(ds.Value(fieldOf(ds, "Background", fTableType)).toLongLong());
    pattern.Foreground = TColor(ds.Value(fieldOf(ds, "Foreground", fTableType)).toLongLong());
    return pattern;
}

// ---- Lookups ------------------------------------------------------------------

namespace {

bool inRange(const TLookupDataSet &ds, int position, int minField, int maxField, double value)
{
    const QVariant lo = ds.ValueAt(position, minField);
    const QVariant hi = ds.ValueAt(position, maxField);
    // A bound nobody set holds no range.
    if (isEmptyValue(lo) || isEmptyValue(hi))
        return false;
    // Both bounds belong to the range, so with 0 to 10 and 10 to 20 the value 10 lies in both
    // rows. Which of them counts is settled by the direction in which the caller searches.
    return lo.toDouble() <= value && value <= hi.toDouble();
}

} // namespace

// Opens the table on first use and searches from the last row to the first, so where ranges
// overlap the later one wins: with 0 to 10 and then 10 to 20, the value 10 takes the colour of the
// second. Without a match the result is white, and only the flag tells this apart from a white
// range.
TColor TMinMaxColor::Color(double value, bool &defined)
{
    defined = false;
    TLookupDataSet &ds = dataSet();
    if (!ds.Active())
        Open();
    const int lo = ds.FieldIndex(QStringLiteral("MinValue"));
    const int hi = ds.FieldIndex(QStringLiteral("MaxValue"));
    const int color = ds.FieldIndex(QStringLiteral("Color"));
    for (int p = ds.RecordCount() - 1; p >= 0; --p) {
        if (inRange(ds, p, lo, hi, value)) {
            defined = true;
            return TColor(ds.ValueAt(p, color).toLongLong());
        }
    }
    return TColor(0xFFFFFF);
}

// Searches from the first row, the reverse of the colour lookup: with 0 to 10 and then 10 to 20,
// the value 10 takes the size of the first. The result 0 means that no range matched or that the
// matching row holds no other size.
double TBargraphScale::Size(double value)
{
    TLookupDataSet &ds = dataSet();
    if (!ds.Active())
        Open();
    const int lo = ds.FieldIndex(QStringLiteral("MinValue"));
    const int hi = ds.FieldIndex(QStringLiteral("MaxValue"));
    const int size = ds.FieldIndex(QStringLiteral("DisplaySize"));
    for (int p = 0; p < ds.RecordCount(); ++p)
        if (inRange(ds, p, lo, hi, value))
            return ds.ValueAt(p, size).toDouble();
    return 0;
}

// ---- TDbDataLoader ------------------------------------------------------------

int TDbDataLoader::AddTable(TDbConnection &conn, TMTableType type, const QString &name)
{
    // Finds the id under which a table is registered, or registers it. A name with one of these
    // three characters gives -1, as does a missing table on a read-only connection; callers must
    // test for that before they use the id.
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('&')))
        return -1;
    const QString typeName = TableKind(type).TypeName;
    const QVariantMap params{{QStringLiteral("tblName"), name}, {QStringLiteral("tblType"), typeName}};
    // Name and type together identify a table, so a contour table and a polygon table may bear the
    // same name.
    const TDbRows rows = conn.Select(QStringLiteral("SELECT {id ProjectTablesId} FROM {id ProjectTables} WHERE "
                                                    "{id TableName} = :tblName AND {id TableType} = :tblType"),
                                     params);
    qlonglong id = 0;
    if (rows.Rows.isEmpty()) {
        if (conn.ReadOnly())
            return -1;
        const QString insert =
            QStringLiteral("INSERT INTO {id ProjectTables} ({id TableName}, {id TableType}) VALUES (:tblName, :tblType)");
        // Joins a transaction that the caller already has open, so the new entry stands or falls
        // with the caller's work; otherwise it gets a transaction of its own.
        if (conn.InTransaction()) {
            id = conn.InsertReturningKey(insert, params).toLongLong();
        } else {
            TDbTransaction transaction(conn);
            id = conn.InsertReturningKey(insert, params).toLongLong();
            transaction.Commit();
        }
    } else {
        id = rows.Rows.first().value(0).toLongLong();
    }
    // A key that is missing or is no number reads as 0 and is caught here, before rows could be
    // stored under an id that belongs to no table.
    if (id <= 0)
        throw Exception(QStringLiteral("Assert Error: ProjectTablesId is ") + QString::number(id));
    return int(id);
}

// All tables of a kind share one database table, named "t" and the type name cut to 20 characters,
// such as tMinMaxColor. LoadTableDefinition builds the same name when it asks for the columns, and
// the two must stay alike.
QString TDbDataLoader::tableSql() const
{
    return QStringLiteral("{id t") + fOwner.TableTypeName().left(20) + QLatin1Char('}');
}

void TDbDataLoader::LoadTableDefinition(const QString &name)
{
    if (name.trimmed().isEmpty())
        throw EDbError(QStringLiteral("No table specified to load."));
    fOwner.fSourceTableName = name;
    // The old data set and id go first, so that a failure below leaves the table without data
    // instead of showing the rows of the table loaded before.
    fOwner.fDataSet.reset();
    fOwner.fProjectTablesId = -1;
    TDbConnection &conn = *fOwner.fConnection;
    // This registers a name that does not exist yet, so loading a definition can write to the
    // database and a mistyped name yields a new empty table.
    const int id = AddTable(conn, fOwner.fTableType, name);
    if (id < 0) {
        ErrorBox(QString(), QStringLiteral("Could not load table \"%1\" (type \"%2\")").arg(name, fOwner.TableTypeName()));
        return;
    }
    fOwner.fProjectTablesId = id;
    fOwner.buildDataSet(false);
    TLookupDataSet &ds = *fOwner.fDataSet;

    QStringList actual;
    for (const TDbColumn &column : conn.Columns(QStringLiteral("t") + fOwner.TableTypeName().left(20)))
        actual.append(column.Name);
    const auto has = [&](const QString &n) { return actual.contains(n, Qt::CaseInsensitive); };
    // The order column is adapted only for kinds that have one, and only when the column list
    // could be read; an empty list says nothing about which columns the table has.
    if (IsStoredKind(fOwner.fTableType) && !actual.isEmpty()) {
        const int sort = ds.FieldIndex(kSortOrder);
        if (has(QStringLiteral("Index"))) {
            // Older tables order their rows by "Index".
            ds.Field(sort).Calculated = true;
            TLookupField index;
            index.FieldName = QStringLiteral("Index");
            index.Title = QStringLiteral("Index");
            index.Type = T::ctFloat;
            index.DisplayWidth = 40;
            ds.AddField(index);
            // The index name is replaced in its place, so "ProjectTablesId;SortOrder;MinValue"
            // becomes "ProjectTablesId;Index;MinValue" and the sort reads the stored column.
            QStringList names = ds.IndexFieldNames().split(QLatin1Char(';'));
            for (QString &n : names)
                if (n.compare(kSortOrder, Qt::CaseInsensitive) == 0)
                    n = QStringLiteral("Index");
            ds.SetIndexFieldNames(names.join(QLatin1Char(';')));
        } else if (!has(kSortOrder)) {
            // With neither column in the table, the order number is made up while reading. It
            // leaves the sort key, so the remaining index fields decide, and rows equal in them
            // keep the order of reading.
            ds.Field(sort).Calculated = true;
            QStringList names = ds.IndexFieldNames().split(QLatin1Char(';'));
            names.removeAll(kSortOrder);
            ds.SetIndexFieldNames(names.join(QLatin1Char(';')));
        }
    }
    fStoredColumns.clear();
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (!ds.Field(i).Calculated)
            fStoredColumns.append(ds.Field(i).FieldName);
}

void TDbDataLoader::OpenTable()
{
    TLookupDataSet &ds = *fOwner.fDataSet;
    TDbConnection &conn = *fOwner.fConnection;
    // Opening again is a full re-read: unposted values and the rows in memory are dropped. The
    // data set stays closed until the last line, so an exception on the way does not leave it
    // looking open.
    ds.SetActive(false);
    ds.ClearRows();
    TDbCursor cursor(conn, QStringLiteral("SELECT * FROM ") + tableSql() + QStringLiteral(" WHERE {id ProjectTablesId} = :id"),
                     {{QStringLiteral("id"), fOwner.fProjectTablesId}});
    // Where each field's value comes from; a declared column the table lacks is an
    // error of the table, said before any row is read.
    QList<int> source;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TLookupField &f = ds.Field(i);
        // The value -1 marks a calculated field, which has no source column and starts out empty
        // in each row.
        const int c = f.Calculated ? -1 : cursor.IndexOf(f.FieldName);
        if (!f.Calculated && c < 0)
            throw EDbError(QStringLiteral("Field \"%1\" not found in the table \"t%2\".")
                               .arg(f.FieldName, fOwner.TableTypeName()));
        source.append(c);
    }
    const int sort = ds.FieldIndex(kSortOrder);
    const bool calculatedSort = sort >= 0 && ds.Field(sort).Calculated;
    const int index = calculatedSort ? ds.FieldIndex(QStringLiteral("Index")) : -1;
    int recNo = 0;
    while (cursor.Next()) {
        ++recNo;
        QVariantList row;
        row.reserve(ds.FieldCount());
        for (int i = 0; i < ds.FieldCount(); ++i)
            row.append(source[i] >= 0 ? typedValue(ds.Field(i).Type, cursor.Value(source[i])) : QVariant());
        if (calculatedSort) {
            const QVariant legacy = index >= 0 ? row.at(index) : QVariant();
            // A row takes its stored "Index" as order number, or its place in the reading if that
            // is empty or the column does not exist: the third row read without one gets 3.
            row[sort] = isEmptyValue(legacy) ? QVariant(double(recNo)) : legacy;
        }
        ds.AppendLoaded(std::move(row));
    }
    cursor.Finish();

    // Rows are written as they are posted: a prepared insert whose key is the new
    // row's id, an update and a delete by id.
    QStringList stored;
    QList<int> storedFields;
    // Starts at 1 to leave out the key, which the database assigns. The two lists run in parallel:
    // name k belongs to the marker :pk and takes its value from field storedFields[k].
    for (int i = 1; i < ds.FieldCount(); ++i)
        if (!ds.Field(i).Calculated) {
            // Quoting is required for names such as "Index", which is a word of the SQL language
            // itself.
            stored.append(conn.Quote(ds.Field(i).FieldName));
            storedFields.append(i);
        }
    // The hooks outlive this call, so they hold the table by reference and take copies of the
    // names and field numbers. They reach the connection through the table when they run.
    TCustomMiscTable &owner = fOwner;
    const QString table = tableSql();
    // One insert prepared for every row posted while the table is open.
    auto insert = std::make_shared<std::unique_ptr<TDbCommand>>();
    ds.StoreInsert = [&owner, table, stored, storedFields, insert](const QVariantList &row) {
        TDbConnection &c = *owner.fConnection;
        // Prepared at the first insert, so a table that is merely read prepares nothing and a
        // read-only project is refused at the first new row. The shared holder is needed because a
        // closure that owned the command directly could not be copied.
        if (!*insert) {
            RefuseReadOnly(c, QStringLiteral("a row"));
            QStringList marks;
            for (int k = 0; k < storedFields.size(); ++k)
                marks.append(QStringLiteral(":p%1").arg(k));
            *insert = std::make_unique<TDbCommand>(
                c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, stored.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        }
        for (int k = 0; k < storedFields.size(); ++k)
            (*insert)->Bind(QStringLiteral("p%1").arg(k), row.at(storedFields[k]));
        // Post puts this key into the first cell of the row, where the update and delete below
        // look for it.
        return (*insert)->ExecuteInsert();
    };
    // Writes all stored columns of the row, not just the changed ones, so a change made to the
    // same row elsewhere since it was loaded is overwritten.
    ds.StoreUpdate = [&owner, table, stored, storedFields](const QVariantList &row) {
        TDbConnection &c = *owner.fConnection;
        RefuseReadOnly(c, QStringLiteral("a row"));
        QStringList sets;
        QVariantMap params{{QStringLiteral("key"), row.value(0)}};
        for (int k = 0; k < storedFields.size(); ++k) {
            sets.append(stored[k] + QStringLiteral(" = :p%1").arg(k));
            params.insert(QStringLiteral("p%1").arg(k), row.at(storedFields[k]));
        }
        c.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE {id id} = :key").arg(table, sets.join(QStringLiteral(", "))),
                  params);
    };
    ds.StoreDelete = [&owner, table](const QVariantList &row) {
        TDbConnection &c = *owner.fConnection;
        RefuseReadOnly(c, QStringLiteral("a row"));
        c.Execute(QStringLiteral("DELETE FROM %1 WHERE {id id} = :key").arg(table), {{QStringLiteral("key"), row.value(0)}});
    };
    // Comes last, when rows and hooks are in place, and moves to the first row in sorted order.
    ds.SetActive(true);
}

// Posted rows are in the database already, so what remains is a row still being entered. If the
// checks refuse it, it is dropped and saving reports nothing.
void TDbDataLoader::SaveTable()
{
    TLookupDataSet &ds = *fOwner.fDataSet;
    if (ds.State() == TDataSetState::dsInsert || ds.State() == TDataSetState::dsEdit)
        ds.Post();
}

// ---- TMTableMaker -------------------------------------------------------------

TDbConnection &TMTableMaker::conn() const
{
    if (!tmConnection)
        throw EDbError(QStringLiteral("No database connected."));
    return *tmConnection;
}

std::unique_ptr<TCustomMiscTable> TMTableMaker::CreateTable(TMTableType type)
{
    // The two kinds with a lookup by value have classes of their own. Other stored kinds share the
    // class that adds owner id and order number, and the rest get the plain one. The object has no
    // data set until its definition is loaded.
    switch (type) {
    case TMTableType::mttUnknown:
        throw Exception(QStringLiteral("Table request is for unknown type. "));
    case TMTableType::mttMinMaxColor:
        return std::make_unique<TMinMaxColor>();
    case TMTableType::mttBargraphScale:
        return std::make_unique<TBargraphScale>();
    default:
        if (IsStoredKind(type))
            return std::make_unique<TMiscTable>(type);
        if (int(type) > 0 && int(type) < kMTableTypeCount)
            return std::make_unique<TCustomMiscTable>(type);
        throw Exception(QStringLiteral("Table request is for unknown type. "));
    }
}

std::unique_ptr<TMiscTable> TMTableMaker::CreateMiscTable(TMTableType type)
{
    if (type == TMTableType::mttUnknown)
        throw Exception(QStringLiteral("Table request is for unknown type."));
    // Only kinds inside the stored span can be returned as a TMiscTable, so the others are refused
    // with their enum name in the message.
    if (!IsStoredKind(type))
        throw Exception(QStringLiteral("Table requested is not in the Project Db [%1]. ").arg(TableTypeEnumName(type)));
    switch (type) {
    case TMTableType::mttMinMaxColor:
        return std::make_unique<TMinMaxColor>();
    case TMTableType::mttBargraphScale:
        return std::make_unique<TBargraphScale>();
    default:
        return std::make_unique<TMiscTable>(type);
    }
}

void TMTableMaker::GetTableList(TMTableType type, QStringList &list)
{
    try {
        const TDbRows rows = conn().Select(
            QStringLiteral("SELECT {id TableName} FROM {id ProjectTables} WHERE {id TableType} = :tblType"),
            {{QStringLiteral("tblType"), TableKind(type).TypeName}});
        // Cleared after the query has succeeded, so a failed one leaves the caller's list as it
        // was and shows the message.
        list.clear();
        for (const QStringList &row : rows.Rows)
            list.append(row.value(0));
    } catch (const std::exception &) {
        ShowErrorMessage(
            QStringLiteral("There is no list of project tables in this database. Run 'Check Database Integrity'."), 0);
    }
}

void TMTableMaker::GetTableList(const QString &caption, QStringList &list)
{
    // The caption must match exactly, including case. For one that no kind has, the list is left
    // untouched, not emptied, so the caller may still see older names.
    for (int i = 1; i < kMTableTypeCount; ++i)
        if (TableKind(TMTableType(i)).Caption == caption) {
            GetTableList(TMTableType(i), list);
            return;
        }
}

void TMTableMaker::GetTableList(QList<TLookupTableItem> &list)
{
    const TDbRows rows = conn().Select(QStringLiteral("SELECT {id TableType}, {id TableName} FROM {id ProjectTables} "
                                                      "ORDER BY {id TableType}, {id TableName} "));
    list.clear();
    TMTableType last = TMTableType::mttUnknown;
    for (const QStringList &row : rows.Rows) {
        // A type the program does not know keeps the kind of the row before.
        const TMTableType type = TableTypeOfName(row.value(0));
        if (type != TMTableType::mttUnknown)
            last = type;
        list.append({row.value(1), last});
    }
}

void TMTableMaker::GetStoredTableTypeList(QList<TLookupTableItem> &list)
{
    list.clear();
    // Runs over the same span as IsStoredKind, and the two must change together. The items hold
    // the captions of kinds, not the names of tables.
    for (int i = int(TMTableType::mttMinMaxColor); i <= int(TMTableType::mttSymbolIndex); ++i)
        list.append({TableKind(TMTableType(i)).Caption, TMTableType(i)});
}

void TMTableMaker::DeleteTable(const QString &typeName, const QString &tableName)
{
    // The type name is the one from the catalogue: "Contour" leads to the database table
    // "tContour". A pair of type and name that is not registered ends without an error.
    TDbConnection &c = conn();
    RefuseReadOnly(c, QStringLiteral("the table \"%1\"").arg(tableName));
    const QVariantMap params{{QStringLiteral("tblName"), tableName}, {QStringLiteral("tblType"), typeName}};
    const TDbRows rows = c.Select(QStringLiteral("SELECT {id ProjectTablesId} FROM {id ProjectTables} WHERE "
                                                 "{id TableName} = :tblName AND {id TableType} = :tblType"),
                                  params);
    if (rows.Rows.isEmpty())
        return;
    // The id has to be read before anything is deleted, as it is the sole link from the entry in
    // ProjectTables to the rows.
    const qlonglong id = rows.Rows.first().value(0).toLongLong();
    // Both deletes share one transaction, so no rows are left behind without an entry and no entry
    // without its rows if the second statement fails.
    TDbTransaction transaction(c);
    c.Execute(QStringLiteral("DELETE FROM %1 WHERE {id ProjectTablesId} = :id").arg(c.Quote(QStringLiteral("t") + typeName)),
              {{QStringLiteral("id"), id}});
    c.Execute(QStringLiteral("DELETE FROM {id ProjectTables} WHERE {id ProjectTablesId} = :id"),
              {{QStringLiteral("id"), id}});
    transaction.Commit();
}

void TMTableMaker::RenameTable(const QString &typeName, const QString &oldName, const QString &newName)
{
    TDbConnection &c = conn();
    RefuseReadOnly(c, QStringLiteral("the table \"%1\"").arg(oldName));
    TDbTransaction transaction(c);
    // Only the entry in ProjectTables changes; the rows refer to it by id and need no update. If
    // the old name does not exist, no row matches and the call ends without an error.
    c.Execute(QStringLiteral("UPDATE {id ProjectTables} SET {id TableName} = :newName WHERE {id TableName} = :tblName "
                             "AND {id TableType} = :tblType"),
              {{QStringLiteral("newName"), newName},
               {QStringLiteral("tblName"), oldName},
               {QStringLiteral("tblType"), typeName}});
    transaction.Commit();
}

} // namespace wm
