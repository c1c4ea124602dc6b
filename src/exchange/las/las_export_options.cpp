/*
 * Turns a data set and the user's choices into a LAS export: it proposes the option values, checks
 * them and hands columns and header items to the writer. ReadLASSettings belongs before
 * LoadCurves, which works from the stored null text and decimals and may override them and the
 * depth units from the data. Curve rows hold a table index and a field index, and TLASCurveTexts
 * turns these into names, groups and units on demand. CheckLASFinish judges the typed texts,
 * BuildLASExport makes a job that reads the rows in place, and RunLASExport writes it. The options
 * and their data set must therefore outlive the job.
 */
#include "exchange/las/las_export_options.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/packed_points.h"
#include "data/point_data.h"
#include "exchange/las/las_curve_units.h"
#include "foundation/compare_az.h"
#include "foundation/dn_text.h"
#include "foundation/us_ini_file.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace wm {

namespace {

const QString kSection = QStringLiteral("LAS");
// Depth ranges and steps no larger than this count as zero, both in the check before the export
// and when the STOP row is worked out.
constexpr double kTiny = 0.0000001;

// Searches from the end, so gaps between filled rows do not matter: with rows 0 and 4 filled the
// result is 4. With none filled it is -1, which lets callers use the result plus one as the next
// place to write.
int lastFilled(const std::vector<TLASHeaderRow> &rows)
{
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (!rows[size_t(i)].IsEmpty())
            return i;
    return -1;
}

// The first match wins, whatever its case or outer blanks. A blank mnemonic matches nothing;
// otherwise it would hit the first row without a mnemonic and a caller would overwrite that row.
int findMnemonic(const std::vector<TLASHeaderRow> &rows, const QString &mnemonic)
{
    const QString wanted = mnemonic.trimmed();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!wanted.isEmpty() && rows[i].Mnemonic.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The first empty row from start on, the grid growing by one at its end.
int nextEmptyRow(std::vector<TLASHeaderRow> &rows, int start)
{
    // A start of -1 or less is taken as row 0. A start beyond the end is allowed too: with 3 rows
    // and a start of 5 the grid grows to 6 rows and 5 is returned.
    int row = std::max(start, 0);
    while (row < int(rows.size()) && !rows[size_t(row)].IsEmpty())
        ++row;
    if (row >= int(rows.size()))
        rows.resize(size_t(row) + 1);
    return row;
}

// A whole number of at least 1, else 0.
int columnWidthOf(const QString &text)
{
    // Text that is no whole number, such as "12.5" or an empty cell, gives 0, which
    // TLASExportJob::Column reads as "use the common width".
    bool ok = false;
    const int width = text.trimmed().toInt(&ok);
    return ok && width >= 1 ? width : 0;
}

// The null text must read as one number in the file's own form, or every empty
// cell would shift or split the values of its line.
bool fileNumber(const QString &text, double &value)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c.isSpace())
            return false;
    // from_chars knows nothing of the user's locale and takes a point as the decimal sign. It has
    // to consume the whole text: "-999,25" stops at the comma and is refused, as are a leading
    // plus sign and "inf". The value means something only when the result is true.
    const QByteArray bytes = text.toUtf8();
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    return result.ec == std::errc() && result.ptr == bytes.constData() + bytes.size() && std::isfinite(value);
}

bool isFileNumber(const QString &text)
{
    double value = 0;
    return fileNumber(text, value);
}

// Every number of the tables the export can write from, for the null proposal.
void forEachReading(const TWRDataModule &data, const std::function<bool(double)> &visit)
{
    // True means "go on". Cells without a finite real value are passed over without asking visit,
    // so they cannot clash with a null text.
    const auto number = [&visit](const TFloatValue &cell) {
        return !(cell.FloatKind == fkReal && std::isfinite(cell.Value)) || visit(cell.Value);
    };
    for (int t = 0; t < data.Count(); ++t) {
        // Header texts hold no reading (and their packed rows stay so).
        if (EditKinds.Contains(data.KindAt(t)))
            continue;
        // A packed curve's numbers, without a row made for each; a bundled curve's
        // made for the call alone.
        const std::unique_ptr<TPackedPoints> made = data.BundledPoints(t);
        // Items is asked only when no bundled points were made. The pointer may lead into made,
        // which therefore has to live until the walk below is over.
        if (const TPackedPoints *packed = made ? made.get() : data.Items(t)->Packed()) {
            bool more = true;
            // The callback has no way to end this walk, so once visit has answered false the flag
            // keeps it from being called for the remaining points, and the return below then ends
            // the whole search.
            packed->ForEachReal([&](double, double value) {
                if (more && std::isfinite(value))
                    more = visit(value);
            });
            if (!more)
                return;
            continue;
        }
        for (const auto &row : data.Items(t)->Rows()) {
            bool more = true;
            if (const auto *point = dynamic_cast<const TPointData *>(row.get()))
                more = number(point->Value);
            else if (const auto *interval = dynamic_cast<const TIntervalData *>(row.get()))
                more = number(interval->Value);
            else if (const auto *percent = dynamic_cast<const TPercentData *>(row.get()))
                for (const TFloatValue &cell : percent->Values.Values)
                    more = more && number(cell);
            if (!more)
                return;
        }
    }
}

// The null text the export proposes: the one of the settings unless a reading of
// the data set would be written as it, else the first of -9999.25, -99999.25 ...
// that none is.
QString freeNullText(const TWRDataModule &data, const QString &wanted, int decimals)
{
    // The order is the order of preference. Each further candidate has one more nine, so if the
    // settings hold -999.25 and a reading equals it, -9999.25 is tried next.
    QStringList candidates{wanted};
    for (int nines = 4; nines <= 12; ++nines)
        candidates << QLatin1Char('-') + QString(nines, QLatin1Char('9')) + QStringLiteral(".25");
    for (const QString &candidate : candidates) {
        double null = 0;
        // A wanted text that is no number is handed back unchanged rather than replaced, so that
        // CheckLASFinish can report it to the user.
        if (!fileNumber(candidate, null))
            return candidate;
        bool clash = false;
        // The comparison is made on the value as written, so the decimals matter: with 2 decimals
        // a reading of -999.2501 is written as -999.25 and clashes. Returning false at the first
        // clash ends the search through the data.
        forEachReading(data, [&](double value) {
            clash = LASWritesAsNull(value, null, decimals);
            return !clash;
        });
        if (!clash)
            return candidate;
    }
    // Reached when every candidate clashes; the export itself then throws on a value that would be
    // written as the null text.
    return wanted;
}

// The columns of a tadpole or fracture table, each a curve of its own.
const QStringList &orientedFields(TWRData kind)
{
    static const QStringList tadpole{"Azimuth", "Dip", "Color", "Value"};
    static const QStringList fracture{"Azimuth", "Dip", "Color", "Radius", "Aperture"};
    return kind == wrTadpole ? tadpole : fracture;
}

} // namespace

// The edits are copied, not shared, so a change to one row never shows in the other. A row without
// edits stays without them after the copy.
TLASCurveRow &TLASCurveRow::operator=(const TLASCurveRow &other)
{
    if (this == &other)
        return *this;
    fTable = other.fTable;
    fField = other.fField;
    fEnabled = other.fEnabled;
    fEdits = other.fEdits ? std::make_unique<TLASCurveEdits>(*other.fEdits) : nullptr;
    return *this;
}

// Makes the edits the first time something is typed. Rows nobody has touched carry just a null
// pointer, which counts with 100,000 curves in the list.
TLASCurveEdits &TLASCurveRow::edits()
{
    if (!fEdits)
        fEdits = std::make_unique<TLASCurveEdits>();
    return *fEdits;
}

// Gives the edits back once nothing is left in them, so setting a text to empty returns the row to
// its untouched state. Units count as an edit when set at all, even to an empty text.
void TLASCurveRow::trim()
{
    if (fEdits && !fEdits->Units && fEdits->API.isEmpty() && fEdits->Description.isEmpty()
        && fEdits->FixedWidth.isEmpty())
        fEdits.reset();
}

void TLASCurveRow::SetAPI(const QString &text)
{
    edits().API = text;
    trim();
}

void TLASCurveRow::SetDescription(const QString &text)
{
    edits().Description = text;
    trim();
}

void TLASCurveRow::SetFixedWidth(const QString &text)
{
    edits().FixedWidth = text;
    trim();
}

// No trim is needed here, as units that are set keep the edits alive. An empty text is kept as a
// typed unit and means "no unit"; going back to the proposed one takes ResetUnits.
void TLASCurveRow::SetUnits(const QString &units) { edits().Units = units; }

void TLASCurveRow::ResetUnits()
{
    if (fEdits)
        fEdits->Units.reset();
    trim();
}

// The units of the whole data set are gathered once here, so that asking for one curve's unit is a
// lookup. Without a data set there is no table of units, and ProposedUnits gives an empty text.
TLASCurveTexts::TLASCurveTexts(const TWRDataModule *data)
    : fData(data), fUnits(data ? std::make_unique<TCurveUnits>(*data) : nullptr)
{
}

// The guard for Name and Group: without a data set, or with a table index out of range, the kind
// is wrBase, and both then return an empty text without touching the data.
TWRData TLASCurveTexts::Kind(const TLASCurveRow &row) const
{
    return fData && row.Table() >= 0 && row.Table() < fData->Count() ? fData->KindAt(row.Table()) : wrBase;
}

// Builds the name in the form TDataRec asks for. Point and interval curves have the table's own
// name, a percentage curve its field's name, and an oriented one both: field 1 of a tadpole table
// "TP" is "TP_Dip".
QString TLASCurveTexts::Name(const TLASCurveRow &row) const
{
    switch (Kind(row)) {
    case wrPoint:
    case wrInterval:
        return fData->NameAt(row.Table());
    case wrPercentage:
        if (const auto *percent = dynamic_cast<const TPercentDataList *>(fData->Items(row.Table()));
            percent && row.Field() < int(percent->Fields.size()))
            return percent->Fields[row.Field()];
        return QString();
    case wrTadpole:
    case wrFracture: {
        const QStringList &fields = orientedFields(Kind(row));
        return fData->NameAt(row.Table()) + QLatin1Char('_')
               + (row.Field() < int(fields.size()) ? fields[row.Field()] : QString());
    }
    default:
        return QString();
    }
}

// For percentage tables the table name moves from the name to the group, since the name is already
// the field. For oriented tables the group is the name's prefix: "TP_" for "TP_Dip".
QString TLASCurveTexts::Group(const TLASCurveRow &row) const
{
    switch (Kind(row)) {
    case wrPoint:
    case wrInterval:
        return fData->GroupAt(row.Table());
    case wrPercentage:
        return fData->NameAt(row.Table());
    case wrTadpole:
    case wrFracture:
        return fData->NameAt(row.Table()) + QLatin1Char('_');
    default:
        return QString();
    }
}

QString TLASCurveTexts::ProposedUnits(const TLASCurveRow &row) const
{
    // The lookup goes by name alone, so two curves of the same name in different groups are
    // proposed the same unit.
    return fUnits ? fUnits->value(Name(row)) : QString();
}

QString TLASCurveTexts::Units(const TLASCurveRow &row) const
{
    // The pointer tells "typed" from "not typed": a typed empty text is returned as it is and does
    // not fall back to the proposal.
    if (const QString *typed = row.TypedUnits())
        return *typed;
    return ProposedUnits(row);
}

TDataRec TLASCurveTexts::Rec(const TLASCurveRow &row) const
{
    // The column width stays at its default of -1 here; TLASExportJob::Column sets it, as it
    // depends on the common width of the export.
    TDataRec rec;
    rec.WRData = Kind(row);
    rec.Name = Name(row);
    rec.Group = Group(row);
    rec.Enabled = row.Enabled();
    return rec;
}

std::vector<TLASHeaderRow> PresetWellRows()
{
    // The first four have to stay first and in this order, because setWellDepths fills them by
    // position and not by mnemonic.
    static const char *const presets[][2] = {
        {"STRT", "Start Depth"},   {"STOP", "Stop Depth"},       {"STEP", "Step"},
        {"NULL", "NULL Value"},    {"COMP", "Company Name"},     {"WELL", "Well Name"},
        {"FLD", "Field Name"},     {"LOC", "Location / Lease"},  {"CNTY", "County"},
        {"STAT", "State Name"},    {"CTRY", "Country Name"},     {"SRVC", "Service Company"},
        {"DATE", "Service Date"},  {"UWI", "Unique Well Id"},    {"API", "API Serial Number"}};
    std::vector<TLASHeaderRow> rows;
    for (const auto &preset : presets)
        rows.push_back({QLatin1String(preset[0]), QString(), QString(), QLatin1String(preset[1])});
    // The 15 presets are followed by 5 empty rows for the user's own items.
    rows.resize(20);
    return rows;
}

void ReadLASSettings(TLASExportOptions &options, const TUSIniFile &ini)
{
    options.DepthUnits = ini.ReadBool(kSection, QStringLiteral("Feet"), true) ? TLASDepthUnits::Feet
                                                                                : TLASDepthUnits::Meters;
    options.Windows = ini.ReadBool(kSection, QStringLiteral("Windows"), true);
    options.ClosestPt = ini.ReadBool(kSection, QStringLiteral("ClosestPt"), true);
    options.PositiveDepth = ini.ReadBool(kSection, QStringLiteral("PositiveDepth"), true);
    // A negative step in the settings is taken by its size; the sign in the file comes from
    // PositiveDepth. The text is in the user's number format, as the option is what the user
    // edits.
    options.StepText = LocalNumberText(std::fabs(ini.ReadFloat(kSection, QStringLiteral("Step"), 1.0)));
    options.FixedColumnWidth = ini.ReadBool(kSection, QStringLiteral("FixedColumnWidth"), true);
    options.ColumnWidth = std::clamp(ini.ReadInteger(kSection, QStringLiteral("ColumnWidth"), 10), 1, 999999);
    options.NullText = ini.ReadString(kSection, QStringLiteral("ExportNull"), QStringLiteral("-999.25"));
    // Values outside the range are pulled to the nearest bound, so a stored 12 becomes 9.
    options.DepthDec = std::clamp(ini.ReadInteger(kSection, QStringLiteral("DepthDec"), 4), 0, 9);
    options.DataDec = std::clamp(ini.ReadInteger(kSection, QStringLiteral("Decimals"), 4), 0, 9);
}

void WriteLASSettings(const TLASExportOptions &options, TUSIniFile &ini)
{
    double step = 1.0;
    ReadLocalNumber(options.StepText, step);
    ini.WriteBool(kSection, QStringLiteral("Feet"), options.DepthUnits == TLASDepthUnits::Feet);
    ini.WriteBool(kSection, QStringLiteral("Windows"), options.Windows);
    ini.WriteBool(kSection, QStringLiteral("ClosestPt"), options.ClosestPt);
    ini.WriteBool(kSection, QStringLiteral("PositiveDepth"), options.PositiveDepth);
    ini.WriteFloat(kSection, QStringLiteral("Step"), std::fabs(step));
    ini.WriteBool(kSection, QStringLiteral("FixedColumnWidth"), options.FixedColumnWidth);
    ini.WriteInteger(kSection, QStringLiteral("ColumnWidth"), options.ColumnWidth);
    ini.WriteString(kSection, QStringLiteral("ExportNull"), options.NullText);
    ini.WriteInteger(kSection, QStringLiteral("DepthDec"), options.DepthDec);
    ini.WriteInteger(kSection, QStringLiteral("Decimals"), options.DataDec);
}

// Tries the user's number format first, without its group separators, then the plain form with a
// decimal point and without commas. Where the decimal sign is a comma and groups are parted by
// blanks, "1234.5" fails the first try and is read by the second. Infinite and not-a-number values
// are refused. The value is written on failure too.
bool ReadLocalNumber(const QString &text, double &value)
{
    QString trimmed = text.trimmed();
    const QLocale locale;
    trimmed.remove(locale.groupSeparator());
    bool ok = false;
    value = locale.toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed().remove(QLatin1Char(',')), &ok);
    return ok && std::isfinite(value);
}

// The counterpart of ReadLocalNumber: nine decimals in the user's format, less the trailing zeros
// and then a decimal sign left bare, so 1000 gives "1000" and 0.150 gives "0.15". Group separators
// are left out.
QString LocalNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', 9);
    const QString point = locale.decimalPoint();
    // Zeros may go only behind a decimal sign; without this test a text such as "100" would shrink
    // to "1".
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// Fills the options from a data set. The curve list and the orientation tables are made anew,
// while well and parameter rows already there are kept and added to.
void LoadCurves(TLASExportOptions &options, const TWRDataModule &data)
{
    // The grid runs down from the start: a data set whose top lies below its base
    // (from a file whose depths go up) still gives a range the export takes.
    options.StartText = LocalNumberText(std::min(data.TopDepth, data.BaseDepth));
    options.StopText = LocalNumberText(std::max(data.TopDepth, data.BaseDepth));
    const TCurveUnits units(data);
    // Units given by the data set win over those of the settings. A text that is neither metres
    // nor feet is kept as typed in the data, with its own case, under Other.
    if (const QString depth = units.value(QString::fromLatin1(LASDepthUnitName)); !depth.isEmpty()) {
        const QString unit = depth.toUpper();
        if (unit == QLatin1String("M") || unit.startsWith(QLatin1String("METRE")) || unit.startsWith(QLatin1String("METER"))) {
            options.DepthUnits = TLASDepthUnits::Meters;
        } else if (unit == QLatin1String("F") || unit == QLatin1String("FT") || unit == QLatin1String("FEET")) {
            options.DepthUnits = TLASDepthUnits::Feet;
        } else {
            options.DepthUnits = TLASDepthUnits::Other;
            options.OtherUnits = depth;
        }
    }
    if (options.WellInfo.empty())
        options.WellInfo = PresetWellRows();
    if (options.Parameters.size() < size_t(LASSpareRows))
        options.Parameters.resize(LASSpareRows);
    // The options keep a pointer to the data set and the curve rows keep table indices into it, so
    // the data set must stay alive, with its tables in the same order, while these options are in
    // use.
    options.Source = &data;
    options.Curves.clear();
    // A row a table, mostly: a data set of 100,000 curves would leave the list
    // grown by half again as much.
    options.Curves.reserve(size_t(data.Count()));
    options.OrientationTables.clear();
    int lastParameter = lastFilled(options.Parameters);

    for (int t = 0; t < data.Count(); ++t) {
        const auto add = [&](int field) { options.Curves.emplace_back(t, field); };
        // A bundled curve is read where it lies, its table not made.
        if (data.IsBundled(t)) {
            add(0);
            continue;
        }
        const TBaseDataList &table = *data.Items(t);
        switch (table.TableType()) {
        case wrNote:
        case wrText:
            // Read as they lie: packed unit rows stay packed.
            table.ForEachRow([&](const TBaseData &row) {
                const auto *entry = dynamic_cast<const TEditData *>(&row);
                // The curves' units go with the curves, not into the header.
                if (!entry || IsCurveUnitRow(*entry))
                    return;
                const QString key = LASMnemonic(entry->FieldName);
                const QString text = LASPlainText(entry->Text);
                // A text whose name is already a mnemonic of the well block fills that row, even
                // with an empty text. Others become parameters when they have a text, after the
                // last filled parameter row; a name that occurs twice gives two rows here.
                if (const int well = findMnemonic(options.WellInfo, key); well >= 0) {
                    options.WellInfo[size_t(well)].Data = text;
                } else if (!text.isEmpty()) {
                    lastParameter = nextEmptyRow(options.Parameters, lastParameter + 1);
                    options.Parameters[size_t(lastParameter)] = {key, QString(), text, ProperCase(entry->FieldName)};
                }
            });
            break;
        case wrPoint:
        case wrInterval:
            add(0);
            break;
        case wrPercentage:
            if (const auto *percent = dynamic_cast<const TPercentDataList *>(&table))
                for (int field = 0; field < int(percent->Fields.size()); ++field)
                    add(field);
            break;
        case wrOrientation:
            options.OrientationTables << table.TableName;
            break;
        case wrTadpole:
        case wrFracture:
            for (int field = 0; field < int(orientedFields(table.TableType()).size()); ++field)
                add(field);
            break;
        default:
            break;
        }
    }
    KeepSpareRows(options.Parameters);
    // Uses the null text and the decimals already in the options, so both have to be set before
    // this call. If the decimals change later, the proposal is not made again here.
    options.NullText = freeNullText(data, options.NullText, options.DataDec);
    // The first orientation table found is the one proposed; its azimuth and dip become the last
    // two columns of the export.
    options.OrientationEnabled = !options.OrientationTables.isEmpty();
    options.IncludeOrientation = options.OrientationEnabled;
    options.OrientationTable = options.OrientationEnabled ? options.OrientationTables.first() : QString();
}

QString LASDepthUnitsText(const TLASExportOptions &options)
{
    switch (options.DepthUnits) {
    case TLASDepthUnits::Feet: return QStringLiteral("FT");
    case TLASDepthUnits::Meters: return QStringLiteral("M");
    case TLASDepthUnits::Other: break;
    }
    return options.OtherUnits.trimmed();
}

namespace {

// The STRT, STOP, STEP and NULL rows of well from the depth page of options.
void setWellDepths(const TLASExportOptions &options, std::vector<TLASHeaderRow> &well)
{
    // A list too short to hold the depth rows is replaced by the whole preset list, since the
    // lines below write to rows 0 to 3 by index.
    if (well.size() < size_t(LASDepthRows))
        well = PresetWellRows();
    const QString units = LASDepthUnitsText(options);
    // STRT, STOP and STEP carry the depth unit; the NULL row has none.
    for (int r = 0; r < 3; ++r)
        well[size_t(r)].Units = units;
    double start = 0;
    double stop = 0;
    double step = 0;
    const bool haveStart = ReadLocalNumber(options.StartText, start);
    const bool haveStop = ReadLocalNumber(options.StopText, stop);
    const bool haveStep = ReadLocalNumber(options.StepText, step);
    // STOP names the depth the data block ends at, which the step decides.
    double last = stop;
    if (haveStart && haveStop && haveStep && std::fabs(step) > kTiny) {
        const qint64 steps = LASStepCount(start, stop, step);
        // The first step lies at the start itself, hence one less than the count. From 100 to 101
        // by 0.3 there are 4 steps and the last is 100 + 3 x 0.3 = 100.9, so STOP says 100.9 and
        // not 101. For a grid too large to export the typed stop is kept.
        if (steps <= MaxLASSteps)
            last = std::fabs(start) + double(steps - 1) * std::fabs(step);
    }
    // A depth text that cannot be read leaves its row empty rather than showing a zero the user
    // did not type.
    well[0].Data = haveStart ? LASDepthText(start, options.DepthDec, options.PositiveDepth) : QString();
    well[1].Data = haveStop ? LASDepthText(last, options.DepthDec, options.PositiveDepth) : QString();
    well[2].Data = haveStep ? LASStepText(step, options.DepthDec, options.PositiveDepth) : QString();
    well[3].Data = options.NullText;
}

} // namespace

void UpdateWellDepths(TLASExportOptions &options)
{
    setWellDepths(options, options.WellInfo);
    double step = 0;
    // The header rows are made first, then the step on the depth page is shown by its size: "-0.5"
    // becomes "0.5". A text that is no number stays for the user to correct.
    if (ReadLocalNumber(options.StepText, step))
        options.StepText = LocalNumberText(std::fabs(step));
}

void AddLASFields(std::vector<TLASHeaderRow> &rows, TLASFieldSet set)
{
    static const char *const canada[][2] = {{"PROV", "Province"}, {"LIC", "License Number"}};
    static const char *const latLong[][2] = {{"LATI", "Latitude"}, {"LONG", "Longitude"}, {"GDAT", "Geodetic Datum"}};
    static const char *const xy[][2] = {{"X", "X or East-West coordinate"},
                                        {"Y", "Y or North South coordinate"},
                                        {"GDAT", "Geodetic Datum"},
                                        {"HZCS", "Horizontal Co-ordinate System"}};
    // New rows go after the last filled one, and fields already in the list are skipped with their
    // data untouched. So adding LatLong and then XY gives one GDAT row, not two.
    const auto append = [&rows](const auto &fields) {
        int row = lastFilled(rows);
        for (const auto &field : fields) {
            if (findMnemonic(rows, QLatin1String(field[0])) >= 0)
                continue;
            row = nextEmptyRow(rows, row + 1);
            rows[size_t(row)] = {QLatin1String(field[0]), QString(), QString(), QLatin1String(field[1]).trimmed()};
        }
        KeepSpareRows(rows, row);
    };
    switch (set) {
    case TLASFieldSet::Canada: append(canada); break;
    case TLASFieldSet::LatLong: append(latLong); break;
    case TLASFieldSet::XY: append(xy); break;
    }
}

void KeepSpareRows(std::vector<TLASHeaderRow> &rows, int lastWritten)
{
    // Sets the length both ways: surplus empty rows at the end are cut off and missing ones added.
    // With row 6 the last in use, the list gets 7 rows plus LASSpareRows. The row last written
    // counts even if it is empty.
    const int last = std::max(lastFilled(rows), lastWritten);
    rows.resize(size_t(last + 1 + LASSpareRows));
}

// Merges lines into the grid by mnemonic: a known one has its other three cells replaced, a new
// one goes to the first empty row from firstRow on. Rows added here are searched as well, so the
// second of two lines with the same mnemonic overwrites the first. Lines with a blank mnemonic are
// never matched and are appended.
void MergeMnemonicRows(std::vector<TLASHeaderRow> &rows, const std::vector<TLASHeaderRow> &lines, int firstRow)
{
    int appended = firstRow - 1;
    int lastWritten = -1;
    for (const TLASHeaderRow &line : lines) {
        int row = findMnemonic(rows, line.Mnemonic);
        if (row >= 0) {
            rows[size_t(row)].Units = line.Units;
            rows[size_t(row)].Data = line.Data;
            rows[size_t(row)].Description = line.Description;
        } else {
            row = appended = nextEmptyRow(rows, appended + 1);
            rows[size_t(row)] = line;
        }
        lastWritten = std::max(lastWritten, row);
    }
    KeepSpareRows(rows, lastWritten);
}

TLASCheckResult CheckLASFinish(const TLASExportOptions &options)
{
    TLASCheckResult result;
    // Fills in the first failure found, with the page that holds the field to correct. The numbers
    // read so far stay in the result.
    const auto fail = [&result](TLASCheck check, const char *message, int page) {
        result.Check = check;
        result.Message = QLatin1String(message);
        result.Page = page;
        return result;
    };
    if (!ReadLocalNumber(options.StartText, result.Start) || !ReadLocalNumber(options.StopText, result.Stop)
        || !ReadLocalNumber(options.StepText, result.Step))
        return fail(TLASCheck::InvalidDepth, "Invalid Start or Stop depth.", 1);
    if (options.FileName.trimmed().isEmpty())
        return fail(TLASCheck::NoFileName, "Enter a name for your LAS file.", 0);
    if (options.DepthUnits == TLASDepthUnits::Other && options.OtherUnits.trimmed().isEmpty())
        return fail(TLASCheck::NoUnits, "Enter your depth units.", 1);
    // The grid runs down from a start at or below the surface; a range it cannot
    // hold in one file counts as no valid step either.
    if (std::fabs(result.Start - result.Stop) <= kTiny || std::fabs(result.Step) <= kTiny || result.Start < 0
        || result.Start > result.Stop || LASStepCount(result.Start, result.Stop, result.Step) > MaxLASSteps)
        return fail(TLASCheck::InvalidRange, "Enter a valid starting and stopping depth and step interval.", 1);
    if (!isFileNumber(options.NullText))
        return fail(TLASCheck::InvalidNull, "Enter a number for the null value.", 1);
    return result;
}

namespace {

// The ticked curve rows as columns, each made when it is asked for.
class TTickedColumns final : public TLASColumns {
public:
    TTickedColumns(const TLASExportOptions &options, const TLASCurveTexts &texts) : fOptions(options), fTexts(texts)
    {
        for (size_t r = 0; r < options.Curves.size(); ++r)
            if (options.Curves[r].Enabled())
                fTicked.push_back(int(r));
    }
    int Count() const override { return int(fTicked.size()); }
    TDataRec Column(int column) const override { return fTexts.Rec(row(column)); }
    const TLASCurveRow &row(int column) const { return fOptions.Curves[size_t(fTicked[size_t(column)])]; }

private:
    const TLASExportOptions &fOptions;
    const TLASCurveTexts &fTexts;
    std::vector<int> fTicked;
};

} // namespace

QString LASEmptyCurvesQuestion(const TLASExportOptions &options, const TWRDataModule &data, double start,
                               double stop, double step)
{
    // The row indices belong to the data set the options were loaded from, so that one gives the
    // names; the passed one stands in when none is set.
    const TLASCurveTexts texts(options.Source ? options.Source : &data);
    const TTickedColumns ticked(options, texts);
    const std::vector<TLASCurveCover> covers = LASCurveCovers(data, ticked, start, stop, step, options.ClosestPt);
    // A data set of many curves names the first of them and counts the rest.
    constexpr int kNamed = 20;
    QStringList lines;
    int empty = 0;
    for (int c = 0; c < ticked.Count(); ++c) {
        const TLASCurveCover &cover = covers[size_t(c)];
        // A curve with a value in the range is passed over before the count goes up. Every empty
        // one is counted but only the first 20 get a line: with 23 of them the text ends in "and 3
        // more".
        if (cover.InRange || ++empty > kNamed)
            continue;
        lines << QStringLiteral("  ") + texts.Name(ticked.row(c)) + QStringLiteral(": ")
                     + (cover.Any ? QStringLiteral("readings from %1 to %2")
                                        .arg(LocalNumberText(cover.Top), LocalNumberText(cover.Base))
                                  : QStringLiteral("no readings"));
    }
    // An empty text tells the caller that there is nothing to ask.
    if (empty == 0)
        return QString();
    if (empty > kNamed)
        lines << QStringLiteral("  and %1 more").arg(empty - kNamed);
    return QStringLiteral("These curves have no value at any depth between the starting depth %1 and the ending "
                          "depth %2, so the file would give them as null at every depth:\r\n")
               .arg(LocalNumberText(start), LocalNumberText(stop))
           + lines.join(QStringLiteral("\r\n"))
           + QStringLiteral("\r\n\r\nDo you want to write the file as it is? Choose No to go back to the depth page.");
}

// Column 0 is the depth, then come the ticked curves, then azimuth and dip if a table is chosen.
// With 3 ticked curves and orientation there are 6 columns: curves in 1 to 3, azimuth in 4 and dip
// in 5.
int TLASExportJob::Count() const { return 1 + int(fTicked.size()) + (fOrientation.isEmpty() ? 0 : 2); }

// Null stands for a column that is no curve row: the depth, the orientation columns or an index
// out of range. The depth column takes up index 0, hence the minus one.
const TLASCurveRow *TLASExportJob::row(int column) const
{
    return column >= 1 && column <= int(fTicked.size()) ? &(*fRows)[size_t(fTicked[size_t(column - 1)])] : nullptr;
}

TDataRec TLASExportJob::Column(int column) const
{
    TDataRec rec;
    if (const TLASCurveRow *curve = row(column)) {
        rec = fTexts.Rec(*curve);
        const int width = columnWidthOf(curve->FixedWidth());
        // Without a common width no column has a fixed one, whatever its row says. With a common
        // width of 10, a row with "12" gets 12, and one with "0", "abc" or nothing gets 10.
        rec.ColWidth = fWidth < 0 ? -1 : width >= 1 ? width : fWidth;
        return rec;
    }
    rec.ColWidth = fWidth;
    if (column == 0) {
        rec.Name = QStringLiteral("Depth");
    } else {
        rec.WRData = wrOrientation;
        rec.Name = column == Count() - 2 ? QStringLiteral("Azimuth") : QStringLiteral("Dip");
        rec.Group = fOrientation;
    }
    return rec;
}

TMNEMRec TLASExportJob::CurveLine(int line) const
{
    if (const TLASCurveRow *curve = row(line)) {
        const QString name = fTexts.Name(*curve);
        const QString typed = curve->Description();
        // A curve without a typed description is described by its name, so the part after the
        // colon is not left blank for it.
        const QString description = typed.trimmed().isEmpty() ? name : typed;
        return TMNEMRec(QStringLiteral("C"), name.trimmed(), fTexts.Units(*curve).trimmed(), curve->API().trimmed(),
                        description.trimmed());
    }
    if (line == 0)
        return TMNEMRec(QStringLiteral("C"), QStringLiteral("Depth"), fDepthUnits, QString(), QStringLiteral("Depth"));
    const QString name = Column(line).Name;
    return TMNEMRec(QStringLiteral("C"), name, QString(), QString(), name);
}

TLASExportJob BuildLASExport(const TLASExportOptions &options)
{
    TLASExportJob job;
    // The job points at the caller's curve rows instead of copying them, so the options must
    // neither go away nor have their curve list changed while the job is used.
    job.fRows = &options.Curves;
    job.fTexts = TLASCurveTexts(options.Source);
    job.fDepthUnits = LASDepthUnitsText(options);
    for (size_t r = 0; r < options.Curves.size(); ++r)
        if (options.Curves[r].Enabled())
            job.fTicked.push_back(int(r));
    if (options.IncludeOrientation && options.OrientationEnabled && !options.OrientationTable.isEmpty())
        job.fOrientation = options.OrientationTable;
    job.fWidth = options.FixedColumnWidth ? options.ColumnWidth : -1;

    // The depth rows follow the depth page even when the last page was reached
    // without passing the well page.
    std::vector<TLASHeaderRow> well = options.WellInfo;
    // Works on a copy, as the options are const here; the rows the user sees are brought up to
    // date by UpdateWellDepths.
    setWellDepths(options, well);
    std::vector<TMNEMRec> items;
    const auto addItems = [&items](const std::vector<TLASHeaderRow> &rows, const QString &section) {
        for (const TLASHeaderRow &row : rows)
            if (!row.IsEmpty())
                items.emplace_back(section, row.Mnemonic.trimmed(), row.Units.trimmed(), row.Data.trimmed(),
                                   row.Description.trimmed());
    };
    // Well items come before parameters, so when both blocks have the same mnemonic the well item
    // is the one kept below.
    addItems(well, QStringLiteral("W"));
    if (options.IncludeParameters)
        addItems(options.Parameters, QStringLiteral("P"));
    // An item is written once, and not where a column's line has its mnemonic:
    // the columns' mnemonics are made here one at a time, not held.
    std::vector<char> known(items.size(), 0);
    for (int c = 0; c < job.Count(); ++c) {
        const TLASCurveRow *curve = job.row(c);
        // Has to take the name as CurveLine does, or an item could repeat the mnemonic of a
        // column's line. The reduced form is compared, since different names can end in the same
        // mnemonic: a parameter "gr" gives way to a curve "GR".
        const QString mnemonic = LASMnemonic(curve ? job.fTexts.Name(*curve).trimmed() : job.Column(c).Name);
        for (size_t i = 0; i < items.size(); ++i)
            known[i] = known[i] || items[i].Mnemonic.compare(mnemonic, Qt::CaseInsensitive) == 0;
    }
    job.Info.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        bool seen = known[i];
        for (const TMNEMRec &other : job.Info)
            seen = seen || other.Mnemonic.compare(items[i].Mnemonic, Qt::CaseInsensitive) == 0;
        // Moving is allowed because items[i] is not read again: later items are compared with
        // those already in job.Info.
        if (!seen)
            job.Info.push_back(std::move(items[i]));
    }
    return job;
}

TSaveResult RunLASExport(const TLASExportOptions &options, const TWRDataModule &data, IJobFeedback &feedback)
{
    // Gives the depths as numbers, read from the texts by the same rules as in the check the user
    // sees.
    const TLASCheckResult check = CheckLASFinish(options);
    const TLASExportJob job = BuildLASExport(options);
    TLASExport writer(options.FileName, options.DepthDec, options.DataDec);
    // The grid and the number of columns have to be set before ExportLas, and the count must come
    // from the same job that then supplies the columns.
    writer.InitData(check.Start, check.Stop, check.Step, options.NullText, options.PositiveDepth, options.Windows,
                    LASDepthUnitsText(options), job.Count());
    return writer.ExportLas(data, job, job.Info, options.ClosestPt, feedback);
}

} // namespace wm
