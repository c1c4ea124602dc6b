#pragma once
// What the "LAS Export" wizard collects, as a plain record, and the wizard's steps
// that need no window: the proposals from the data set, the depth rows of the well
// grid, the grid helpers, the Finish checks, the settings and the export itself.
// The form only maps its controls to this record.
#include "exchange/las/las_export.h"
#include "exchange/las/las_mnemonic_csv.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace wm {

class IJobFeedback;
class TUSIniFile;
class TWRDataModule;

enum class TLASDepthUnits { Feet, Meters, Other };

// A text of a curve row that is nearly always left empty (the API code, the
// description, the fixed width): a pointer where a QString takes three, so the
// proposals for 100,000 curves hold 4.8 MB less. Reads and writes as a QString.
class TLASRowText {
public:
    TLASRowText() = default;
    TLASRowText(const QString &text) { *this = text; }
    TLASRowText(const TLASRowText &other) { *this = other.Text(); }
    TLASRowText(TLASRowText &&) noexcept = default;
    TLASRowText &operator=(const TLASRowText &other) { return *this = other.Text(); }
    TLASRowText &operator=(TLASRowText &&) noexcept = default;
    TLASRowText &operator=(const QString &text)
    {
        if (text.isEmpty())
            fText.reset();
        else
            fText = std::make_unique<QString>(text);
        return *this;
    }

    QString Text() const { return fText ? *fText : QString(); }
    operator QString() const { return Text(); }
    bool isEmpty() const { return !fText; }
    QString trimmed() const { return Text().trimmed(); }

private:
    std::unique_ptr<QString> fText;
};

// One row of the curve grid: the column and what the user typed for it.
struct TLASCurveRow {
    TDataRec Rec;
    QString Units;  // equal units of the proposals share one text
    TLASRowText API;
    TLASRowText Description;
    TLASRowText FixedWidth;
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
    std::vector<TLASCurveRow> Curves;
    // The data rows of the well and parameter grids, in grid order.
    std::vector<TLASHeaderRow> WellInfo;
    bool IncludeParameters = true;
    std::vector<TLASHeaderRow> Parameters;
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
