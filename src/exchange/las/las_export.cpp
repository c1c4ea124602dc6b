#include "exchange/las/las_export.h"

#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/ordered_run.h"
#include "platform/clock.h"
#include "platform/format_settings.h"
#include "platform/text_encoding.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numeric>
#include <queue>

namespace wm {

namespace {

const QString kSeparator = QLatin1Char('#') + QString(81, QLatin1Char('-'));
const QString kDashes = QStringLiteral("#----------     ------------              ------------------------------");
constexpr double kSameDepth = 0.0000001;
// The part of a step by which two depths may miss a whole number of steps and
// still count as that number.
constexpr double kStepTolerance = 1e-6;
// How close to the null value a number reads as null (as the LAS reader takes it).
constexpr double kNullTolerance = 1e-4;
// Data lines between two progress steps, and bytes gathered before a write.
constexpr qint64 kLinesPerStep = 65536;
// A progress step of the data block is written as this many pieces, each
// formatted on a worker of its own.
constexpr qint64 kPiecesPerStep = 4;
// Room for any finite double in fixed notation with up to 9 decimals.
constexpr int kNumberRoom = 400;

const QRegularExpression &breakTag()
{
    static const QRegularExpression re(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Line breaks and tabs as blanks, so a header item stays on its line.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return text;
}

QString lasUnits(const QString &units)
{
    QString result;
    for (QChar c : units)
        if (!c.isSpace() && c != QLatin1Char(':'))
            result += c;
    return result;
}

// Appends value in fixed notation with decimals, right-aligned in width (left-
// aligned in -width when width is negative).
void appendField(QByteArray &out, const char *text, int length, int width)
{
    const int pad = std::abs(width) - length;
    if (width > 0 && pad > 0)
        out.append(pad, ' ');
    out.append(text, length);
    if (width < 0 && pad > 0)
        out.append(pad, ' ');
}

int fixedText(char *buffer, double value, int decimals)
{
    const auto result = std::to_chars(buffer, buffer + kNumberRoom, value, std::chars_format::fixed, decimals);
    return int(result.ptr - buffer);
}

bool isReal(const TFloatValue &cell) { return cell.FloatKind == fkReal && std::isfinite(cell.Value); }
double valueOf(const TFloatValue &cell) { return isReal(cell) ? cell.Value : MissingValue; }

// Indices of the rows ordered by key, stably; the identity when they already are.
template <typename Key>
std::vector<size_t> stableOrder(size_t count, Key key)
{
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    bool sorted = true;
    for (size_t i = 1; i < count && sorted; ++i)
        sorted = !(key(i) < key(i - 1));
    if (!sorted)
        std::stable_sort(order.begin(), order.end(), [&key](size_t a, size_t b) { return key(a) < key(b); });
    return order;
}

enum class TTadpoleField { Depth, Azimuth, Dip, Color, Value, Radius, Aperture, Invalid };

TTadpoleField tadpoleField(const QString &name)
{
    static const std::pair<const char *, TTadpoleField> fields[] = {
        {"Depth", TTadpoleField::Depth}, {"Azimuth", TTadpoleField::Azimuth}, {"Dip", TTadpoleField::Dip},
        {"Color", TTadpoleField::Color}, {"Value", TTadpoleField::Value},     {"Radius", TTadpoleField::Radius},
        {"Aperture", TTadpoleField::Aperture}};
    for (const auto &[text, field] : fields)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return field;
    return TTadpoleField::Invalid;
}

double tadpoleValue(const TTadpoleData &row, TTadpoleField field)
{
    const auto *fracture = dynamic_cast<const TFractureData *>(&row);
    switch (field) {
    case TTadpoleField::Depth: return valueOf(row.Depth);
    case TTadpoleField::Azimuth: return valueOf(row.Azimuth);
    case TTadpoleField::Dip: return valueOf(row.Dip);
    case TTadpoleField::Color: return double(row.Color);
    case TTadpoleField::Radius: return fracture ? valueOf(fracture->Radius) : valueOf(row.Value);
    case TTadpoleField::Value:
    case TTadpoleField::Aperture:
    case TTadpoleField::Invalid: break;
    }
    return valueOf(row.Value);
}

} // namespace

// ---- Header lines -----------------------------------------------------------------

QString LASMnemonic(const QString &text)
{
    const QString upper = QLocale().toUpper(text);
    // MakeValidIdent makes up random letters where nothing of an identifier is left
    // (no letter or digit, and no character after a first underscore); the writer
    // numbers such a mnemonic instead, so one data set always gives one file.
    const auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    const auto identChar = [&letter](QChar c) { return letter(c) || (c >= u'0' && c <= u'9') || c == u'_'; };
    const qsizetype first = std::find_if(upper.begin(), upper.end(), [&](QChar c) { return letter(c) || c == u'_'; })
                            - upper.begin();
    bool bare = true;
    if (first == upper.size())
        bare = std::none_of(upper.begin(), upper.end(), identChar);
    else if (upper[first] == u'_')
        bare = std::none_of(upper.begin() + first + 1, upper.end(), identChar);
    else
        bare = false;
    return bare ? QStringLiteral("_") : MakeValidIdent(upper);
}

TMNEMRec::TMNEMRec(const QString &section, const QString &mnemonic, const QString &units, const QString &data,
                   const QString &description)
    : Mnemonic(LASMnemonic(mnemonic)), Units(units), Data(data), Description(description),
      Section(section.isEmpty() ? QChar() : section.at(0).toUpper())
{
}

QString TMNEMRec::LASFormat() const { return FormatLASLine(Mnemonic, Units, Data, Description); }

QString FormatLASLine(const QString &mnemonic, const QString &units, const QString &data,
                      const QString &description)
{
    const QString unitText = lasUnits(units);
    QString line = PadStr(mnemonic, 4, false, QLatin1Char(' ')) + QLatin1Char('.');
    line += unitText.isEmpty() ? QStringLiteral("  ") : unitText;
    line += QLatin1Char(' ');
    line = PadStr(line, 12, false, QLatin1Char(' ')) + oneLine(data).trimmed();
    line = PadStr(line, 41, false, QLatin1Char(' ')) + QLatin1Char(':');
    QString desc = oneLine(description);
    desc.replace(QLatin1Char(':'), QLatin1Char(' '));
    return line + desc.trimmed();
}

QString LASPlainText(const QString &formatted)
{
    QString text = formatted;
    text.replace(breakTag(), QStringLiteral(" "));
    return HtmlToPlainText(text);
}

// ---- Depth grid ----------------------------------------------------------------------

qint64 LASStepCount(double start, double stop, double step)
{
    // Whole steps that reach no further than the stop: a row past it would give a
    // depth, and readings resampled there, that the range does not hold. A stop
    // that misses a whole number of steps only by the rounding of its decimals
    // still gets its row.
    const double steps = std::floor(std::fabs(stop - start) / std::fabs(step) + kStepTolerance) + 1;
    if (!std::isfinite(steps) || steps > double(MaxLASSteps))
        return MaxLASSteps + 1;
    return qint64(steps);
}

QString LASDepthText(double depth, int decimals, bool positive)
{
    char buffer[kNumberRoom];
    const double value = positive ? std::fabs(depth) : -std::fabs(depth);
    return QString::fromLatin1(buffer, fixedText(buffer, value, decimals));
}

QString LASStepText(double step, int decimals, bool positive)
{
    char buffer[kNumberRoom];
    const double value = positive ? std::fabs(step) : -std::fabs(step);
    int length = 0;
    for (int d = std::max(decimals, 0); d <= 15; ++d) {
        length = fixedText(buffer, value, d);
        double back = 0;
        std::from_chars(buffer, buffer + length, back);
        if (back == value || std::fabs(back - value) <= std::fabs(value) * 1e-12)
            break;
    }
    return QString::fromLatin1(buffer, length);
}

bool LASWritesAsNull(double value, double null, int decimals)
{
    if (!(std::fabs(value - null) < 1))
        return false;
    char buffer[kNumberRoom];
    const int length = fixedText(buffer, value, decimals);
    double back = 0;
    std::from_chars(buffer, buffer + length, back);
    return std::fabs(back - null) <= kNullTolerance;
}

// ---- The writer --------------------------------------------------------------------

TLASExport::TLASExport(const QString &fileName, int depthDecimals, int dataDecimals)
    : DepthDecs(depthDecimals), DataDecs(dataDecimals), LASFilename(fileName)
{
}

void TLASExport::InitData(double startDepth, double stopDepth, double incr, const QString &nullText,
                          bool positiveDepth, bool windowsEol, const QString &units, int cols)
{
    Start = startDepth;
    Stop = stopDepth;
    Interval = std::fabs(incr);
    InputPos = stopDepth > startDepth;
    NULLSTR = nullText;
    PosD = positiveDepth;
    DOSEol = windowsEol;
    EOL = windowsEol ? QStringLiteral("\r\n") : QStringLiteral("\n");
    Units = units;
    OutRowCnt = LASStepCount(startDepth, stopDepth, Interval);
    if (OutRowCnt > MaxLASSteps)
        throw Exception(QStringLiteral("The depth range and step give more than %1 data lines for the LAS file.")
                            .arg(MaxLASSteps));
    ColCnt = cols;
    Output.assign(size_t(std::max(cols, 0)), std::vector<double>(size_t(OutRowCnt), MissingValue));
    if (!Output.empty()) {
        const double first = std::fabs(Start);
        for (qint64 i = 0; i < OutRowCnt; ++i)
            Output[0][size_t(i)] = -(first + double(i) * Interval);
    }
}

void TLASExport::ResamplePoints(const std::vector<std::pair<double, double>> &rows, int column, bool closest)
{
    if (rows.empty())
        return;
    // Readings compare with the negative depths of the grid: "at or below" a step is
    // a key at or under the step's. Walked in that order (deepest last), the first
    // reading at or below a step only moves on as the steps go down.
    const auto key = [&](size_t i) { return InputPos ? -rows[i].first : rows[i].first; };
    const std::vector<size_t> order = stableOrder(rows.size(), [&](size_t i) { return -key(i); });
    const std::vector<double> &depths = Output[0];
    std::vector<double> &out = Output[size_t(column)];
    const size_t n = order.size();
    // The usual spacing of the readings: the median step between neighbours.
    std::vector<double> steps;
    steps.reserve(n);
    for (size_t i = 1; i < n; ++i)
        if (const double d = key(order[i - 1]) - key(order[i]); d > kSameDepth)
            steps.push_back(d);
    double spacing = 0;
    if (!steps.empty()) {
        const auto middle = steps.begin() + std::ptrdiff_t(steps.size() / 2);
        std::nth_element(steps.begin(), middle, steps.end());
        spacing = *middle;
    }
    // Depths written in decimals miss a multiple of the spacing by a rounding error,
    // and the grid's depths, sums of binary fractions, miss a multiple of the step:
    // a reading one whole step from a step lies "less than one step" away only by
    // such an error, so the ends allow a small part of the step.
    const double slack = std::max(kSameDepth, spacing * 1e-9);
    const double reach = Interval * (1 - kStepTolerance);
    size_t below = 0;
    for (size_t step = 0; step < depths.size(); ++step) {
        const double x = depths[step];
        while (below < n && key(order[below]) > x)
            ++below;
        double value = MissingValue;
        if (below < n && std::fabs(key(order[below]) - x) < kSameDepth) {
            value = rows[order[below]].second;
        } else if (below == 0) {
            if (x - key(order[0]) < reach)
                value = rows[order[0]].second;
        } else if (below == n) {
            if (key(order[n - 1]) - x < reach)
                value = rows[order[n - 1]].second;
        } else {
            const auto &above = rows[order[below - 1]];
            const auto &under = rows[order[below]];
            const double a = key(order[below - 1]) - x;
            const double b = x - key(order[below]);
            if (spacing > 0 && a + b >= 2 * spacing - slack) {
                // A hole in the data: only a step within one usual spacing of a
                // reading takes its value, as at the ends of a curve.
                if (a < spacing - slack)
                    value = above.second;
                else if (b < spacing - slack)
                    value = under.second;
            } else if (closest) {
                value = a < b ? above.second : under.second;
            } else if (above.second != MissingValue && under.second != MissingValue) {
                value = above.second * (1 - a / (a + b)) + under.second * (1 - b / (a + b));
            }
        }
        out[step] = value;
    }
}

void TLASExport::ResampleIntervals(const std::vector<std::array<double, 3>> &rows, int column)
{
    // Steps go down; the intervals that have begun wait in a heap by row order, the
    // first row being the answer once those that ended above the step are dropped.
    std::vector<size_t> byTop(rows.size());
    std::iota(byTop.begin(), byTop.end(), size_t(0));
    std::stable_sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) { return rows[a][0] < rows[b][0]; });
    std::priority_queue<size_t, std::vector<size_t>, std::greater<>> open;
    const std::vector<double> &depths = Output[0];
    std::vector<double> &out = Output[size_t(column)];
    size_t next = 0;
    for (size_t step = 0; step < depths.size(); ++step) {
        const double depth = -depths[step];
        while (next < byTop.size() && rows[byTop[next]][0] <= depth)
            open.push(byTop[next++]);
        while (!open.empty() && rows[open.top()][1] < depth)
            open.pop();
        out[step] = open.empty() ? MissingValue : rows[open.top()][2];
    }
}

void TLASExport::ResampleOrientation(const std::vector<std::array<double, 3>> &rows, int column)
{
    if (rows.empty() || column + 1 >= ColCnt)
        return;
    // The pair at a step is the last reading at or above its depth (the first
    // reading's before any), however many readings lie between two steps.
    const std::vector<size_t> order = stableOrder(rows.size(), [&](size_t i) { return std::fabs(rows[i][0]); });
    const std::vector<double> &depths = Output[0];
    std::vector<double> &azimuth = Output[size_t(column)];
    std::vector<double> &dip = Output[size_t(column) + 1];
    size_t current = 0;
    size_t next = 0;
    for (size_t step = 0; step < depths.size(); ++step) {
        const double depth = std::fabs(depths[step]);
        while (next < order.size() && std::fabs(rows[order[next]][0]) <= depth)
            current = next++;
        azimuth[step] = rows[order[current]][1];
        dip[step] = rows[order[current]][2];
    }
}

namespace {

// The readings of one column of the data block, as its table gives them.
struct TCurveRows {
    enum class TKind { None, Point, Interval, Orientation } Kind = TKind::None;
    std::vector<std::pair<double, double>> Points;  // depth, value
    std::vector<std::array<double, 3>> Rows;        // top, base, value; or depth, azimuth, dip
};

QString foldedKey(TWRData kind, const QString &name)
{
    return QString::number(int(kind)) + QLatin1Char(':') + name.toCaseFolded();
}

} // namespace

// The tables by kind and name, in list order, so that finding a column's table
// does not walk every table for every column.
class TLASTableIndex {
public:
    explicit TLASTableIndex(const TWRDataModule &data) : fData(data)
    {
        for (int t = 0; t < data.Count(); ++t)
            fByName[foldedKey(data.Items(t)->TableType(), data.Items(t)->TableName)].push_back(t);
    }
    const std::vector<int> &Named(TWRData kind, const QString &name) const
    {
        static const std::vector<int> none;
        const auto it = fByName.constFind(foldedKey(kind, name));
        return it == fByName.cend() ? none : *it;
    }
    const TWRDataModule &Data() const { return fData; }

private:
    const TWRDataModule &fData;
    QHash<QString, std::vector<int>> fByName;
};

namespace {

// The readings of the first table, in list order, that the column's rules match.
TCurveRows curveRows(const TLASTableIndex &index, const TDataRec &curve)
{
    const TWRDataModule &data = index.Data();
    TCurveRows result;
    switch (curve.WRData) {
    case wrPoint:
        for (const int t : index.Named(wrPoint, curve.Name)) {
            const TBaseDataList &table = *data.Items(t);
            if (table.GroupName.compare(curve.Group, Qt::CaseInsensitive) != 0)
                continue;
            result.Kind = TCurveRows::TKind::Point;
            result.Points.reserve(size_t(table.Count()));
            for (const auto &row : table.Rows())
                if (const auto *point = dynamic_cast<const TPointData *>(row.get()); point && isReal(point->Depth))
                    result.Points.emplace_back(point->Depth.Value, valueOf(point->Value));
            return result;
        }
        return result;
    case wrInterval:
    case wrTmInterval:
        for (const int t : index.Named(curve.WRData, curve.Name)) {
            const TBaseDataList &table = *data.Items(t);
            if (table.GroupName.compare(curve.Group, Qt::CaseInsensitive) != 0)
                continue;
            result.Kind = TCurveRows::TKind::Interval;
            result.Rows.reserve(size_t(table.Count()));
            for (const auto &row : table.Rows())
                if (const auto *iv = dynamic_cast<const TIntervalData *>(row.get());
                    iv && isReal(iv->Top) && isReal(iv->Base))
                    result.Rows.push_back({iv->Top.Value, iv->Base.Value, valueOf(iv->Value)});
            return result;
        }
        return result;
    case wrPercentage:
        for (const int t : index.Named(wrPercentage, curve.Group)) {
            const auto *percent = dynamic_cast<const TPercentDataList *>(data.Items(t));
            if (!percent)
                continue;
            qsizetype field = -1;
            for (qsizetype f = 0; f < percent->Fields.size() && field < 0; ++f)
                if (percent->Fields[f].compare(curve.Name, Qt::CaseInsensitive) == 0)
                    field = f;
            if (field < 0)
                continue;
            result.Kind = TCurveRows::TKind::Interval;
            result.Rows.reserve(size_t(percent->Count()));
            for (const auto &row : percent->Rows()) {
                const auto *pc = dynamic_cast<const TPercentData *>(row.get());
                if (!pc || !isReal(pc->Top) || !isReal(pc->Base))
                    continue;
                const double value = size_t(field) < pc->Values.Values.size()
                                         ? valueOf(pc->Values.Values[size_t(field)])
                                         : MissingValue;
                result.Rows.push_back({pc->Top.Value, pc->Base.Value, value});
            }
            return result;
        }
        return result;
    case wrTadpole:
    case wrFracture: {
        // The table whose name and "_" begin the column's name: the first in list
        // order of those the name's underscores could end.
        int first = -1;
        for (qsizetype cut = curve.Name.indexOf(QLatin1Char('_')); cut >= 0;
             cut = curve.Name.indexOf(QLatin1Char('_'), cut + 1)) {
            const std::vector<int> &named = index.Named(curve.WRData, curve.Name.left(cut));
            if (!named.empty() && (first < 0 || named.front() < first))
                first = named.front();
        }
        if (first < 0)
            return result;
        const TBaseDataList &table = *data.Items(first);
        const QString fieldName = curve.Name.mid(table.TableName.size() + 1, 99);
        const TTadpoleField field = tadpoleField(fieldName);
        if (field == TTadpoleField::Invalid)
            throw Exception(QStringLiteral("Invalid curve \"%1\".").arg(curve.Name));
        result.Kind = TCurveRows::TKind::Point;
        result.Points.reserve(size_t(table.Count()));
        for (const auto &row : table.Rows())
            if (const auto *tp = dynamic_cast<const TTadpoleData *>(row.get()); tp && isReal(tp->Depth))
                result.Points.emplace_back(tp->Depth.Value, tadpoleValue(*tp, field));
        return result;
    }
    case wrOrientation:
        for (const int t : index.Named(wrOrientation, curve.Group)) {
            const TBaseDataList &table = *data.Items(t);
            result.Kind = TCurveRows::TKind::Orientation;
            result.Rows.reserve(size_t(table.Count()));
            for (const auto &row : table.Rows())
                if (const auto *o = dynamic_cast<const TOrientationData *>(row.get()); o && isReal(o->Depth))
                    result.Rows.push_back({o->Depth.Value, valueOf(o->Azimuth), valueOf(o->Dip)});
            return result;
        }
        return result;
    default:
        break;
    }
    // A kind no rule reads fails only where the data set holds such a table.
    for (int t = 0; t < data.Count(); ++t)
        if (data.Items(t)->TableType() == curve.WRData)
            throw Exception(QStringLiteral("Invalid data type ") + QLatin1String(WRDataNames[curve.WRData]));
    return result;
}

} // namespace

void TLASExport::fillColumn(const TLASTableIndex &index, const TDataRec &curve, int column, bool closest)
{
    const TCurveRows rows = curveRows(index, curve);
    switch (rows.Kind) {
    case TCurveRows::TKind::Point: ResamplePoints(rows.Points, column, closest); break;
    case TCurveRows::TKind::Interval: ResampleIntervals(rows.Rows, column); break;
    case TCurveRows::TKind::Orientation: ResampleOrientation(rows.Rows, column); break;
    case TCurveRows::TKind::None: break;
    }
}

std::vector<TLASCurveCover> LASCurveCovers(const TWRDataModule &data, const std::vector<TDataRec> &curves,
                                           double start, double stop, double step, bool closest)
{
    const TLASTableIndex index(data);
    // A curve is in the range when the export's own resampling gives it a value
    // at some step: a reading just outside the range, or two readings around it,
    // may fill steps where the range holds none of its readings.
    TLASExport grid(QString(), 4, 4);
    grid.InitData(start, stop, step, QStringLiteral("0"), true, true, QString(), 2);
    std::vector<double> &column = grid.Output[1];
    const auto filled = [&column] {
        const bool any = std::any_of(column.begin(), column.end(), [](double v) { return v != MissingValue; });
        std::fill(column.begin(), column.end(), MissingValue);
        return any;
    };
    std::vector<TLASCurveCover> covers(curves.size());
    for (size_t c = 0; c < curves.size(); ++c) {
        TLASCurveCover &cover = covers[c];
        const auto reach = [&cover](double from, double to) {
            cover.Top = cover.Any ? std::min(cover.Top, from) : from;
            cover.Base = cover.Any ? std::max(cover.Base, to) : to;
            cover.Any = true;
        };
        const TCurveRows rows = curveRows(index, curves[c]);
        for (const auto &[depth, value] : rows.Points)
            if (value != MissingValue)
                reach(depth, depth);
        if (rows.Kind == TCurveRows::TKind::Point) {
            grid.ResamplePoints(rows.Points, 1, closest);
            cover.InRange = filled();
        } else if (rows.Kind == TCurveRows::TKind::Interval) {
            for (const auto &[from, to, value] : rows.Rows)
                if (value != MissingValue)
                    reach(std::min(from, to), std::max(from, to));
            grid.ResampleIntervals(rows.Rows, 1);
            cover.InRange = filled();
        }
    }
    return covers;
}

void TLASExport::checkNullClash(const std::vector<TDataRec> &curves, int columns) const
{
    const QByteArray nullText = NULLSTR.trimmed().toUtf8();
    double null = 0;
    const auto parsed = std::from_chars(nullText.constData(), nullText.constData() + nullText.size(), null);
    if (parsed.ec != std::errc() || parsed.ptr != nullText.constData() + nullText.size())
        return;
    for (int c = 1; c < columns; ++c) {
        const std::vector<double> &column = Output[size_t(c)];
        for (size_t r = 0; r < column.size(); ++r) {
            if (column[r] == MissingValue || !LASWritesAsNull(column[r], null, DataDecs))
                continue;
            throw Exception(QStringLiteral("The null value %1 is also a reading of %2 (at the depth %3), which the "
                                           "file would show as missing. Enter another null value.")
                                .arg(NULLSTR.trimmed(), curves[size_t(c)].Name,
                                     LASDepthText(Output[0][r], DepthDecs, true)));
        }
    }
}

QByteArray TLASExport::headerText(const TWRDataModule &data, const std::vector<TDataRec> &curves,
                                  const std::vector<TMNEMRec> &info) const
{
    QString text;
    const auto line = [&](const QString &content) { text += content + EOL; };
    line(kSeparator);
    line(QStringLiteral("#  Created by : ") + (DNA ? DNA->AppTitle : QString()) + QStringLiteral(" - Dunmarch, Inc."));
    line(QStringLiteral("#  Created on : ") + DateTimeToStr(NowLocal(), LocalFormatSettings));
    line(kSeparator);
    line(QStringLiteral("~Version Information"));
    line(FormatLASLine(QStringLiteral("VERS"), QString(), QStringLiteral("2.0"),
                       QStringLiteral("CWLS Log ASCII Standard (LAS) - Version 2.0")));
    line(FormatLASLine(QStringLiteral("WRAP"), QString(), QStringLiteral("NO"),
                       QStringLiteral("One line per depth step")));

    // Mnemonics with nothing of an identifier are numbered by their place in the
    // block, so that one data set always gives the same file.
    const auto block = [&](QChar section, const QString &title, const QString &heading, bool always) {
        std::vector<const TMNEMRec *> items;
        for (const TMNEMRec &item : info)
            if (item.Section == section && !item.Mnemonic.isEmpty())
                items.push_back(&item);
        if (items.empty() && !always)
            return;
        line(kSeparator);
        line(title);
        line(heading);
        line(kDashes);
        for (size_t i = 0; i < items.size(); ++i) {
            const TMNEMRec &item = *items[i];
            const QString mnemonic =
                item.Mnemonic == QLatin1String("_") ? QStringLiteral("_%1").arg(i + 1) : item.Mnemonic;
            line(FormatLASLine(mnemonic, item.Units, item.Data, item.Description));
        }
    };
    block(QLatin1Char('W'), QStringLiteral("~Well Information Block"),
          QStringLiteral("#MNEM.UNIT        DATA TYPE               Information"), true);
    block(QLatin1Char('C'), QStringLiteral("~Curve Information Block"),
          QStringLiteral("#MNEM.UNIT         API Code               Curve Description"), false);
    block(QLatin1Char('P'), QStringLiteral("~Parameter Information Block"),
          QStringLiteral("#MNEM.UNIT            Value               Description"), false);

    QString comments = data.Comments;
    comments.replace(breakTag(), QStringLiteral("\n"));
    comments = HtmlToPlainText(comments.trimmed()).trimmed();
    if (comments.size() > 4) {
        line(kSeparator);
        line(QStringLiteral("~Other Information Block"));
        QStringList lines;
        QString current;
        qsizetype lastBlank = -1;
        for (qsizetype i = 0; i < comments.size(); ++i) {
            const QChar c = comments[i];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // A comment's own line break ends the line, in the file's line end.
                if (c == QLatin1Char('\r') && i + 1 < comments.size() && comments[i + 1] == QLatin1Char('\n'))
                    ++i;
                lines << current;
                current.clear();
                lastBlank = -1;
                continue;
            }
            if (current.size() >= 78) {
                if (lastBlank >= 0) {
                    lines << current.left(lastBlank);
                    current = current.mid(lastBlank + 1);
                } else {
                    lines << current;
                    current.clear();
                }
                lastBlank = -1;
            }
            if (c == QLatin1Char(' '))
                lastBlank = current.size();
            current += c;
        }
        lines << current;
        for (QString &text : lines) {
            // A line opening with "~" would start a section for every reader.
            const qsizetype first = std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); })
                                    - text.begin();
            if (first < text.size() && text[first] == QLatin1Char('~'))
                text[first] = QLatin1Char('-');
            line(text);
        }
        line(kSeparator);
    }

    QString names = QStringLiteral("#");
    QString dashes = QStringLiteral("# ");
    for (size_t i = 0; i < curves.size(); ++i) {
        const int width = curves[i].ColWidth - 1;
        if (i > 0) {
            names += QLatin1Char(' ');
            dashes += QLatin1Char(' ');
        }
        names += PadStr(curves[i].Name, width, true, QLatin1Char(' '));
        dashes += QString(std::max(0, i == 0 ? width - 1 : width), QLatin1Char('-'));
    }
    line(names);
    line(dashes);
    line(kSeparator);
    line(QStringLiteral("~ASCII Data Block"));
    return EncodeSystemText(text);
}

TSaveResult TLASExport::ExportLas(const TWRDataModule &data, const std::vector<TDataRec> &curves,
                                  const std::vector<TMNEMRec> &info, bool closest, IJobFeedback &feedback)
{
    const int columns = std::min(int(curves.size()), ColCnt);
    const qint64 lineSteps = (OutRowCnt + kLinesPerStep - 1) / kLinesPerStep;
    const int total = int(columns - 1 + lineSteps);
    int done = 0;
    TFileSaver saver(LASFilename);
    const auto cancelled = [&] {
        if (!feedback.Cancelled())
            return false;
        saver.Abandon();
        return true;
    };

    // Opened first, so that a target that cannot be written stops the export before
    // the long resampling; a failure later removes the temporary file again.
    if (!saver.Open())
        return saver.Result();
    const TLASTableIndex index(data);
    for (int c = 1; c < columns; ++c) {
        if (cancelled())
            return saver.Result();
        feedback.Progress(done++, total);
        const TDataRec &curve = curves[size_t(c)];
        fillColumn(index, curve, c, closest);
        // The orientation table fills its azimuth and dip columns at once.
        if (curve.WRData == wrOrientation)
            break;
    }

    checkNullClash(curves, columns);
    if (!saver.Write(headerText(data, curves, info)))
        return saver.Result();

    std::vector<int> widths(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        widths[size_t(c)] = curves[size_t(c)].ColWidth - 1;
    const QByteArray eol = EOL.toLatin1();
    const QByteArray null = EncodeSystemText(NULLSTR);
    // Formatting the numbers is the export's hot path: pieces of the data block
    // are formatted on worker threads and written in file order, so the file is
    // the same whatever the number of workers.
    const qint64 pieceLines = kLinesPerStep / kPiecesPerStep;
    const int pieces = int((OutRowCnt + pieceLines - 1) / pieceLines);
    const std::function<QByteArray(int)> format = [&](int piece) {
        const qint64 first = piece * pieceLines;
        const qint64 last = std::min(OutRowCnt, first + pieceLines);
        QByteArray block;
        block.reserve(qsizetype((last - first) * (columns * 12 + 2)));
        char number[kNumberRoom];
        for (qint64 row = first; row < last; ++row) {
            const size_t r = size_t(row);
            block.append(' ');
            const double depth = Output[0][r];
            appendField(block, number, fixedText(number, PosD ? -depth : depth, DepthDecs), widths[0]);
            for (int c = 1; c < columns; ++c) {
                block.append(' ');
                const double value = Output[size_t(c)][r];
                if (value == MissingValue)
                    appendField(block, null.constData(), int(null.size()), widths[size_t(c)]);
                else
                    appendField(block, number, fixedText(number, value, DataDecs), widths[size_t(c)]);
            }
            block.append(eol);
        }
        return block;
    };
    const std::function<bool(int, QByteArray &&)> write = [&](int piece, QByteArray &&block) {
        if (piece % kPiecesPerStep == 0)
            feedback.Progress(done++, total);
        return saver.Write(block);
    };
    switch (RunOrdered<QByteArray>(pieces, RenderThreads(), format, write, feedback)) {
    case TOrderedEnd::Cancelled:
        saver.Abandon();
        return saver.Result();
    case TOrderedEnd::Stopped:
        return saver.Result();
    case TOrderedEnd::Done:
        break;
    }
    saver.Commit();
    return saver.Result();
}

} // namespace wm
