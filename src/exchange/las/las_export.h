#pragma once
// Writes one borehole data set as a LAS 2.0 file: the commented header, the
// version, well, curve, parameter and other blocks, and a data block with one
// line per step of a regular depth grid, onto which every exported table is
// resampled.
#include "data/data_defs.h"
#include "platform/file_saver.h"

#include <QString>

#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace wm {

class IJobFeedback;
class TWRDataModule;

// One column of the data block.
struct TDataRec {
    TWRData WRData = wrBase;
    // Point and interval tables: the table name; percentage: the field name;
    // tadpole and fracture: table name + "_" + field; "Depth", "Azimuth", "Dip"
    // for the columns the export adds.
    QString Name;
    // Point and interval: the group name; percentage and orientation: the table
    // name; tadpole and fracture: the table name + "_".
    QString Group;
    bool Enabled = true;
    // Characters per column including the separating blank; -1: not fixed.
    qint32 ColWidth = -1;
};

// One line of a header block.
class TMNEMRec {
public:
    // section: its first character, upper-cased, names the block ("W", "C", "P").
    TMNEMRec(const QString &section, const QString &mnemonic, const QString &units, const QString &data,
             const QString &description);

    // Upper case, reduced to an identifier; "_" alone when nothing of one was left
    // (the writer then numbers it by its place in its block).
    QString Mnemonic;
    QString Units;
    QString Data;
    QString Description;
    QChar Section;

    QString LASFormat() const;
};

// The columns of the data block, the depth column first, and the lines of the
// ~Curve block, asked for a column at a time: an export of 100,000 curves holds
// neither a record nor a header line for each beside the data set.
class TLASColumns {
public:
    virtual ~TLASColumns() = default;
    virtual int Count() const = 0;
    virtual TDataRec Column(int column) const = 0;
    // The ~Curve block's lines the columns make themselves, written after the
    // header items of that block: none, or one a column.
    virtual int CurveLineCount() const { return 0; }
    virtual TMNEMRec CurveLine(int line) const;
};

// Columns held as records (the ~Curve lines among the header items).
class TLASColumnList final : public TLASColumns {
public:
    explicit TLASColumnList(const std::vector<TDataRec> &curves) : fCurves(curves) {}
    int Count() const override { return int(fCurves.size()); }
    TDataRec Column(int column) const override { return fCurves[size_t(column)]; }

private:
    const std::vector<TDataRec> &fCurves;
};

// A mnemonic as the file holds it: upper case, letters, digits and underscores
// from the first letter or underscore on; "_" when nothing of that is left.
QString LASMnemonic(const QString &text);
// One header line: MNEM.UNITS DATA : DESCRIPTION, the data from column 13 and the
// colon in column 42 while the parts before them are short. Units keep "%", "/"
// and "." but lose blanks and colons, which would end them early for a reader;
// line breaks and tabs become blanks, and a colon of the description a blank, so
// that the line stays one line whose last colon starts the description.
QString FormatLASLine(const QString &mnemonic, const QString &units, const QString &data,
                      const QString &description);
// Formatted text as one line of plain text: "<br>" a blank, the other tags left
// out, entities decoded.
QString LASPlainText(const QString &formatted);

// Steps of the depth grid from start to stop (both ends given as typed): the last
// one lies at or above the stop.
qint64 LASStepCount(double start, double stop, double step);
// A depth as the data block writes it: fixed decimals, negative unless positive.
QString LASDepthText(double depth, int decimals, bool positive);
// The step with the depth decimals, or with more where it needs them to read back
// as the same number; negative unless positive.
QString LASStepText(double step, int decimals, bool positive);

// Whether a value written with the data decimals reads back as the null value
// (within the tolerance LAS readers allow), so that the file would show it missing.
bool LASWritesAsNull(double value, double null, int decimals);

// What the readings of a column that have a value cover: whether there are any,
// the shallowest and the deepest depth they reach (an interval with its top and
// base), and whether one lies from the start to the stop of the export.
struct TLASCurveCover {
    bool Any = false;
    double Top = 0;
    double Base = 0;
    bool InRange = false;
};
// One cover per column, found by the rules the data block's columns are filled by
// (the depth column and the orientation columns cover nothing). InRange: the
// column gets a value at some step of the grid from start to stop.
std::vector<TLASCurveCover> LASCurveCovers(const TWRDataModule &data, const TLASColumns &curves, double start,
                                           double stop, double step, bool closest);
inline std::vector<TLASCurveCover> LASCurveCovers(const TWRDataModule &data, const std::vector<TDataRec> &curves,
                                                  double start, double stop, double step, bool closest)
{
    return LASCurveCovers(data, TLASColumnList(curves), start, stop, step, closest);
}

// The largest number of depth steps one export takes.
inline constexpr qint64 MaxLASSteps = 50'000'000;

class TLASExport {
public:
    TLASExport(const QString &fileName, int depthDecimals, int dataDecimals);

    // The depth grid and the format of the data block. Throws Exception when the
    // grid would hold more than MaxLASSteps steps.
    void InitData(double startDepth, double stopDepth, double incr, const QString &nullText, bool positiveDepth,
                  bool windowsEol, const QString &units, int cols);
    // Resamples the tables of curves (the depth column first) onto the grid and
    // writes the file through an atomic save: a failure or a cancel leaves an
    // earlier file of that name as it was (the result says which; Abandoned for a
    // cancel). A column no rule can fill, and a value that would be written as the
    // null text (and so read back as missing), throw Exception and leave it so too.
    // The lines are made and written a block at a time, so the export holds the
    // readings of its columns and one block, never the whole grid; an export of
    // one block (a few lines, however many columns) holds one column's readings
    // at a time.
    TSaveResult ExportLas(const TWRDataModule &data, const TLASColumns &curves, const std::vector<TMNEMRec> &info,
                          bool closest, IJobFeedback &feedback);
    TSaveResult ExportLas(const TWRDataModule &data, const std::vector<TDataRec> &curves,
                          const std::vector<TMNEMRec> &info, bool closest, IJobFeedback &feedback)
    {
        return ExportLas(data, TLASColumnList(curves), info, closest, feedback);
    }

    double Start = 0;
    double Stop = 0;
    double Interval = 0;
    int ColCnt = 0;
    qint64 OutRowCnt = 0;
    int DepthDecs = 4;
    int DataDecs = 4;
    QString LASFilename;
    QString EOL = QStringLiteral("\r\n");
    QString NULLSTR;
    bool DOSEol = true;
    bool PosD = true;
    bool InputPos = true;
    QString Units;

    // The depth of a step as the grid holds it: negative, -(|Start| + step x Interval).
    double StepDepth(qint64 step) const { return -(std::fabs(Start) + double(step) * Interval); }

    // The resamplings of one column over the whole grid, MissingValue where it
    // has no value (the export makes the same values a block at a time). Points
    // never bridge a hole: where two neighbouring readings lie two usual spacings
    // apart or more (the median step between neighbouring depths), a step one
    // spacing or more from both has no value, with either method. (A packed
    // curve's gaps make holes too, in ExportLas and DataBlock.)
    std::vector<double> ResamplePoints(const std::vector<std::pair<double, double>> &readings, bool closest) const;
    std::vector<double> ResampleIntervals(const std::vector<std::array<double, 3>> &intervals) const;
    // The azimuth column and the dip column.
    std::array<std::vector<double>, 2> ResampleOrientation(const std::vector<std::array<double, 3>> &readings) const;
    // Every column of the data block, the depths first (as StepDepth gives them),
    // as ExportLas writes them; all of them held at once, for a look at a small
    // export.
    std::vector<std::vector<double>> DataBlock(const TWRDataModule &data, const TLASColumns &curves,
                                               bool closest) const;
    std::vector<std::vector<double>> DataBlock(const TWRDataModule &data, const std::vector<TDataRec> &curves,
                                               bool closest) const
    {
        return DataBlock(data, TLASColumnList(curves), closest);
    }

private:
    // The header, through write a piece at a time (a block of lines encoded as
    // the file holds them): the header of 100,000 curves is never held whole.
    // False as soon as write fails.
    bool writeHeader(const TWRDataModule &data, const TLASColumns &curves,
                     const std::vector<TMNEMRec> &info, const std::function<bool(const QByteArray &)> &write) const;
};

} // namespace wm
