#pragma once
// What the "LAS Export" wizard collects, as a plain record, and the wizard's steps
// that need no window: the proposals from the data set, the depth rows of the well
// grid, the grid helpers, the Finish checks, the settings and the export itself.
// The form only maps its controls to this record.
#include "exchange/las/las_curve_units.h"
#include "exchange/las/las_export.h"
#include "exchange/las/las_mnemonic_csv.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace wm {

class IJobFeedback;
class TUSIniFile;
class TWRDataModule;

enum class TLASDepthUnits { Feet, Meters, Other };

// What the user typed into a curve row. A row holds none of it while it shows
// what was proposed, as nearly every row of a data set of many curves does.
struct TLASCurveEdits {
    // The units typed (empty ones too); unset: the data set's.
    std::optional<QString> Units;
    QString API;
    QString Description;
    QString FixedWidth;
};

// One row of the curve grid: a column of the data set the proposals were made
// from, by its table (and field), and what the user typed for it. Its name, group
// and unit are the data set's own, read where they lie (TLASCurveTexts), so the
// proposals for 100,000 curves hold 16 bytes a curve, not a row of texts each.
class TLASCurveRow {
public:
    TLASCurveRow() = default;
    // field: the percentage table's field, or the tadpole or fracture field.
    TLASCurveRow(int table, int field) : fTable(table), fField(quint32(field)) {}
    TLASCurveRow(const TLASCurveRow &other) { *this = other; }
    TLASCurveRow(TLASCurveRow &&) noexcept = default;
    TLASCurveRow &operator=(const TLASCurveRow &other);
    TLASCurveRow &operator=(TLASCurveRow &&) noexcept = default;

    int Table() const { return fTable; }
    int Field() const { return int(fField); }
    bool Enabled() const { return fEnabled != 0; }
    void SetEnabled(bool enabled) { fEnabled = enabled ? 1 : 0; }

    // The texts typed; empty when none was.
    QString API() const { return fEdits ? fEdits->API : QString(); }
    QString Description() const { return fEdits ? fEdits->Description : QString(); }
    QString FixedWidth() const { return fEdits ? fEdits->FixedWidth : QString(); }
    // Null while the row keeps the data set's unit.
    const QString *TypedUnits() const { return fEdits && fEdits->Units ? &*fEdits->Units : nullptr; }
    void SetAPI(const QString &text);
    void SetDescription(const QString &text);
    void SetFixedWidth(const QString &text);
    void SetUnits(const QString &units);
    // Back to the data set's unit.
    void ResetUnits();

private:
    TLASCurveEdits &edits();
    // Drops the edits once they hold nothing.
    void trim();

    qint32 fTable = -1;
    quint32 fField : 31 = 0;
    quint32 fEnabled : 1 = 1;
    std::unique_ptr<TLASCurveEdits> fEdits;
};

struct TLASExportOptions {
    QString FileName;
    bool Windows = true;
    TLASDepthUnits DepthUnits = TLASDepthUnits::Feet;
    QString OtherUnits;
    // The depths as typed, in the user's locale.
    QString StartText;
    QString StopText;
    QString StepText;
    bool ClosestPt = true;
    bool IncludeOrientation = false;
    bool OrientationEnabled = false;
    QStringList OrientationTables;
    QString OrientationTable;
    bool PositiveDepth = true;
    QString NullText = QStringLiteral("-999.25");
    int DepthDec = 4;
    int DataDec = 4;
    bool FixedColumnWidth = true;
    int ColumnWidth = 10;
    // The data set the curve rows were proposed from (not owned), where they read
    // their names and units: valid while it is, unchanged.
    const TWRDataModule *Source = nullptr;
    std::vector<TLASCurveRow> Curves;
    // The data rows of the well and parameter grids, in grid order.
    std::vector<TLASHeaderRow> WellInfo;
    bool IncludeParameters = true;
    std::vector<TLASHeaderRow> Parameters;
};

// The texts of curve rows as the grid shows them and the export writes them: the
// data set's name, group and unit of each, or the unit the user typed. It holds
// an index of the data set's unit rows (12 bytes a row) while it lives; make one
// for a grid or an export, not one a row.
class TLASCurveTexts {
public:
    TLASCurveTexts() = default;
    explicit TLASCurveTexts(const TWRDataModule *data);

    TWRData Kind(const TLASCurveRow &row) const;
    QString Name(const TLASCurveRow &row) const;
    QString Group(const TLASCurveRow &row) const;
    // The unit typed, else the data set's.
    QString Units(const TLASCurveRow &row) const;
    QString ProposedUnits(const TLASCurveRow &row) const;
    // The column of the data block the row stands for.
    TDataRec Rec(const TLASCurveRow &row) const;

private:
    const TWRDataModule *fData = nullptr;
    std::unique_ptr<TCurveUnits> fUnits;
};

// The depth rows that head the well grid and cannot be edited there.
inline constexpr int LASDepthRows = 4;
// Empty rows a header grid keeps below its last filled row.
inline constexpr int LASSpareRows = 5;

// The well grid's preset rows (STRT ... API) and empty rows up to 20.
std::vector<TLASHeaderRow> PresetWellRows();
// The ten keys of the LAS section of the settings file.
void ReadLASSettings(TLASExportOptions &options, const TUSIniFile &ini);
void WriteLASSettings(const TLASExportOptions &options, TUSIniFile &ini);

// A number as the user typed it: their locale (thousands separators removed),
// then the US form.
bool ReadLocalNumber(const QString &text, double &value);
// A number for the user's eyes, without thousands separators.
QString LocalNumberText(double value);

// Proposals from the data set: depth range (from the smaller of top and base to the
// larger), header texts into the well grid or as parameters, one curve per point,
// interval and percentage column and per tadpole and fracture field with its unit
// and the depth unit from the "Curve Units" texts, the orientation tables, and a
// null text no reading of the data set would be written as.
void LoadCurves(TLASExportOptions &options, const TWRDataModule &data);
// "FT", "M" or the other units typed.
QString LASDepthUnitsText(const TLASExportOptions &options);
// Fills the units and data of the STRT, STOP, STEP and NULL rows from the depth
// page; STOP is the depth of the last data line the grid gives.
void UpdateWellDepths(TLASExportOptions &options);

// The "Add Fields" menu's rows, appended when their mnemonic is not in the grid.
enum class TLASFieldSet { Canada, LatLong, XY };
void AddLASFields(std::vector<TLASHeaderRow> &rows, TLASFieldSet set);
// Grows or shrinks the grid to LASSpareRows empty rows below the larger of its last
// filled row and lastWritten.
void KeepSpareRows(std::vector<TLASHeaderRow> &rows, int lastWritten = -1);
// Lines of a mnemonic file into a grid: a known mnemonic's row takes the other
// three fields, a new one the next empty row.
void MergeMnemonicRows(std::vector<TLASHeaderRow> &rows, const std::vector<TLASHeaderRow> &lines,
                       int firstRow = 0);

// The Finish checks, in order; Ok when the export can run.
enum class TLASCheck { Ok, InvalidDepth, NoFileName, NoUnits, InvalidRange, InvalidNull };
struct TLASCheckResult {
    TLASCheck Check = TLASCheck::Ok;
    QString Message;
    // The wizard page to go back to (0 the file page, 1 the depth page).
    int Page = 0;
    double Start = 0;
    double Stop = 0;
    double Step = 0;
};
TLASCheckResult CheckLASFinish(const TLASExportOptions &options);

// The question Finish asks before anything is written when ticked curves would
// get no value at any step from start to stop (the file would give them as null
// at every depth): it names them with the depths their readings cover. Empty
// when every ticked curve gets a value there.
QString LASEmptyCurvesQuestion(const TLASExportOptions &options, const TWRDataModule &data, double start,
                               double stop, double step);

// Everything the writer takes, so that every Finish exports the columns the user
// sees: the depth column, the ticked curve rows and the orientation columns,
// each column and its ~Curve line made from its row when the writer asks for it
// (a job of 100,000 curves holds a number a column, not a copy of its row). It
// reads the options it was built from: valid while they are, unchanged.
class TLASExportJob final : public TLASColumns {
public:
    int Count() const override;
    TDataRec Column(int column) const override;
    int CurveLineCount() const override { return Count(); }
    TMNEMRec CurveLine(int line) const override;

    // The well and parameter items.
    std::vector<TMNEMRec> Info;

private:
    friend TLASExportJob BuildLASExport(const TLASExportOptions &options);
    // The curve row of a column, null for the depth and orientation columns.
    const TLASCurveRow *row(int column) const;

    const std::vector<TLASCurveRow> *fRows = nullptr;
    TLASCurveTexts fTexts;
    std::vector<int> fTicked;
    QString fDepthUnits;
    // The table whose azimuth and dip columns close the data block; empty: none.
    QString fOrientation;
    // The width of a column without one of its own; -1: columns are not fixed.
    int fWidth = -1;
};
TLASExportJob BuildLASExport(const TLASExportOptions &options);

// The export of options that passed CheckLASFinish, through the writer.
TSaveResult RunLASExport(const TLASExportOptions &options, const TWRDataModule &data, IJobFeedback &feedback);

} // namespace wm
