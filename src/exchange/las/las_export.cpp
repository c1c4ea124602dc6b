#include "exchange/las/las_export.h"

#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/packed_points.h"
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

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <queue>
#include <span>
#include <tuple>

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
// Data lines between two progress steps at most: a block of the data block.
constexpr qint64 kLinesPerStep = 65536;
// Values a block holds at most (8 MB): a block of a wide export has fewer lines.
constexpr qint64 kBlockValues = qint64(1) << 20;
// A block is written as at least this many pieces, each formatted on a worker of
// its own.
constexpr qint64 kPiecesPerStep = 4;
// Values a piece formats at most, whole lines or not: the texts of the pieces
// under way stay near a megabyte or two however wide a line is (a line of 100,000
// columns took 1.2 MB a piece).
constexpr qint64 kPieceValues = qint64(1) << 13;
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

// Puts text at out right-aligned in width (left-aligned in -width when width is
// negative); returns the end of what it put.
char *putField(char *out, const char *text, int length, int width)
{
    const int pad = std::abs(width) - length;
    if (width > 0 && pad > 0) {
        std::memset(out, ' ', size_t(pad));
        out += pad;
    }
    std::memcpy(out, text, size_t(length));
    out += length;
    if (width < 0 && pad > 0) {
        std::memset(out, ' ', size_t(pad));
        out += pad;
    }
    return out;
}

constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Value in fixed notation with decimals into buffer (room for kNumberRoom), as
// std::to_chars writes it: the exact binary value rounded, half to even.
int fixedText(char *buffer, double value, int decimals)
{
    // The common case without the general formatter: below 2^43 the scaled
    // product lies within 2^-10 of the exact one, so unless it lies that near a
    // half its rounding is the exact value's.
    if (decimals >= 0 && decimals < int(std::size(kPowers))) {
        const double scaled = std::fabs(value) * kPowers[decimals];
        if (scaled < 8796093022208.0) {
            const double whole = std::floor(scaled);
            const double part = scaled - whole;
            if (std::fabs(part - 0.5) > 1.0 / 256) {
                quint64 rounded = quint64(whole) + (part > 0.5 ? 1 : 0);
                char digits[24];
                int count = 0;
                for (; rounded != 0 || count <= decimals; rounded /= 10)
                    digits[count++] = char('0' + rounded % 10);
                int n = 0;
                if (std::signbit(value))
                    buffer[n++] = '-';
                for (int i = count - 1; i >= decimals; --i)
                    buffer[n++] = digits[i];
                if (decimals > 0) {
                    buffer[n++] = '.';
                    for (int i = decimals - 1; i >= 0; --i)
                        buffer[n++] = digits[i];
                }
                return n;
            }
        }
    }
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
    // The usual name is a mnemonic already: kept as it is, without a text made
    // for each of 100,000 curves.
    const auto upperLetter = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    if (!text.isEmpty() && upperLetter(text.front())
        && std::all_of(text.begin(), text.end(),
                       [&](QChar c) { return upperLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; }))
        return text;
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
}

// ---- Resampling --------------------------------------------------------------------

namespace {

// Fills one column of the data block (two for orientation) a block of steps at a
// time; the blocks come in grid order, each after the one before.
class TColumnFill {
public:
    virtual ~TColumnFill() = default;
    // The values at count steps of the depths given (negative, as the grid holds
    // them) into out (and second, for the dip of an orientation table).
    virtual void Fill(const double *depths, size_t count, double *out, double *second) = 0;
    // Back to the grid's first step.
    virtual void Restart() = 0;
    // Whether the fill gives two columns.
    virtual bool Pair() const { return false; }
};

// Point readings as (key, value), ordered by key from the shallowest, taken one
// at a time: keys compare with the negative depths of the grid, so "at or below"
// a step is a key at or under the step's. A packed curve whose rows already run
// in that order is read where it lies; other readings are held, keyed and sorted.
class TPointReadings {
public:
    TPointReadings(std::vector<std::pair<double, double>> rows, const TPackedPoints *packed, bool inputPos)
        : fRows(std::move(rows)), fPacked(packed), fInputPos(inputPos)
    {
        if (fPacked) {
            bool ordered = true;
            double before = 0;
            size_t count = 0;
            double depth = 0;
            double value = 0;
            TPackedPoints::TCursor cursor(*fPacked);
            while (cursor.NextReal(depth, value)) {
                if (!std::isfinite(depth))
                    continue;
                const double key = fInputPos ? -depth : depth;
                ordered = ordered && (count == 0 || !(key > before));
                before = key;
                ++count;
            }
            if (ordered) {
                fCount = count;
                return;
            }
            fRows.reserve(count);
            fPacked->ForEachReal([this](double d, double v) {
                if (std::isfinite(d))
                    fRows.emplace_back(d, std::isfinite(v) ? v : MissingValue);
            });
            fPacked = nullptr;
        }
        if (fInputPos)
            for (auto &row : fRows)
                row.first = -row.first;
        const auto deeper = [](const std::pair<double, double> &a, const std::pair<double, double> &b) {
            return a.first > b.first;
        };
        if (!std::is_sorted(fRows.begin(), fRows.end(), deeper))
            std::stable_sort(fRows.begin(), fRows.end(), deeper);
        fCount = fRows.size();
    }

    size_t Count() const { return fCount; }
    void Restart()
    {
        fAt = 0;
        if (fPacked)
            fCursor.emplace(*fPacked);
    }
    bool Next(std::pair<double, double> &reading)
    {
        if (!fPacked) {
            if (fAt >= fRows.size())
                return false;
            reading = fRows[fAt++];
            return true;
        }
        double depth = 0;
        double value = 0;
        while (fCursor->NextReal(depth, value)) {
            if (!std::isfinite(depth))
                continue;
            reading = {fInputPos ? -depth : depth, std::isfinite(value) ? value : MissingValue};
            return true;
        }
        return false;
    }

private:
    std::vector<std::pair<double, double>> fRows;
    const TPackedPoints *fPacked;
    bool fInputPos;
    size_t fCount = 0;
    size_t fAt = 0;
    std::optional<TPackedPoints::TCursor> fCursor;
};

// Walked in key order (deepest last), the first reading at or below a step only
// moves on as the steps go down.
class TPointFill final : public TColumnFill {
public:
    // owned: packed, where it was made for the fill.
    TPointFill(std::vector<std::pair<double, double>> readings, const TPackedPoints *packed, bool inputPos,
               double interval, bool closest, std::shared_ptr<const TPackedPoints> owned = {})
        : fOwned(std::move(owned)), fReadings(std::move(readings), packed, inputPos), fCount(fReadings.Count()),
          fClosest(closest)
    {
        // The usual spacing of the readings: the median step between neighbours.
        std::vector<double> steps;
        steps.reserve(fCount);
        fReadings.Restart();
        std::pair<double, double> reading;
        for (size_t i = 0; fReadings.Next(reading); ++i) {
            if (i == 0)
                fFirst = reading;
            else if (const double d = fLast.first - reading.first; d > kSameDepth)
                steps.push_back(d);
            fLast = reading;
        }
        if (!steps.empty()) {
            const auto middle = steps.begin() + std::ptrdiff_t(steps.size() / 2);
            std::nth_element(steps.begin(), middle, steps.end());
            fSpacing = *middle;
        }
        // Depths written in decimals miss a multiple of the spacing by a rounding
        // error, and the grid's depths, sums of binary fractions, miss a multiple of
        // the step: a reading one whole step from a step lies "less than one step"
        // away only by such an error, so the ends allow a small part of the step.
        fSlack = std::max(kSameDepth, fSpacing * 1e-9);
        fReach = interval * (1 - kStepTolerance);
        Restart();
    }

    void Fill(const double *depths, size_t count, double *out, double *) override
    {
        const size_t n = fCount;
        if (n == 0) {
            std::fill(out, out + count, MissingValue);
            return;
        }
        for (size_t step = 0; step < count; ++step) {
            const double x = depths[step];
            while (fBelow < n && fAt.first > x) {
                fAbove = fAt;
                if (++fBelow < n)
                    fReadings.Next(fAt);
            }
            double value = MissingValue;
            if (fBelow < n && std::fabs(fAt.first - x) < kSameDepth) {
                value = fAt.second;
            } else if (fBelow == 0) {
                if (x - fFirst.first < fReach)
                    value = fFirst.second;
            } else if (fBelow == n) {
                if (fLast.first - x < fReach)
                    value = fLast.second;
            } else {
                const double a = fAbove.first - x;
                const double b = x - fAt.first;
                if (fSpacing > 0 && a + b >= 2 * fSpacing - fSlack) {
                    // A hole in the data: only a step within one usual spacing of a
                    // reading takes its value, as at the ends of a curve.
                    if (a < fSpacing - fSlack)
                        value = fAbove.second;
                    else if (b < fSpacing - fSlack)
                        value = fAt.second;
                } else if (fClosest) {
                    value = a < b ? fAbove.second : fAt.second;
                } else if (fAbove.second != MissingValue && fAt.second != MissingValue) {
                    value = fAbove.second * (1 - a / (a + b)) + fAt.second * (1 - b / (a + b));
                }
            }
            out[step] = value;
        }
    }
    void Restart() override
    {
        fReadings.Restart();
        fBelow = 0;
        if (fCount > 0)
            fReadings.Next(fAt);
    }

private:
    std::shared_ptr<const TPackedPoints> fOwned;
    TPointReadings fReadings;
    size_t fCount;
    bool fClosest;
    std::pair<double, double> fFirst;
    std::pair<double, double> fLast;
    double fSpacing = 0;
    double fSlack = kSameDepth;
    double fReach = 0;
    // The first reading at or below the last step, its index and the one before.
    size_t fBelow = 0;
    std::pair<double, double> fAt;
    std::pair<double, double> fAbove;
};

// Steps go down; the intervals that have begun wait in a heap by row order, the
// first row being the answer once those that ended above the step are dropped.
class TIntervalFill final : public TColumnFill {
public:
    explicit TIntervalFill(std::vector<std::array<double, 3>> rows) : fRows(std::move(rows)), fByTop(fRows.size())
    {
        std::iota(fByTop.begin(), fByTop.end(), size_t(0));
        std::stable_sort(fByTop.begin(), fByTop.end(), [&](size_t a, size_t b) { return fRows[a][0] < fRows[b][0]; });
    }
    void Fill(const double *depths, size_t count, double *out, double *) override
    {
        for (size_t step = 0; step < count; ++step) {
            const double depth = -depths[step];
            while (fNext < fByTop.size() && fRows[fByTop[fNext]][0] <= depth)
                fOpen.push(fByTop[fNext++]);
            while (!fOpen.empty() && fRows[fOpen.top()][1] < depth)
                fOpen.pop();
            out[step] = fOpen.empty() ? MissingValue : fRows[fOpen.top()][2];
        }
    }
    void Restart() override
    {
        fNext = 0;
        fOpen = {};
    }

private:
    std::vector<std::array<double, 3>> fRows;
    std::vector<size_t> fByTop;
    std::priority_queue<size_t, std::vector<size_t>, std::greater<>> fOpen;
    size_t fNext = 0;
};

// The pair at a step is the last reading at or above its depth (the first
// reading's before any), however many readings lie between two steps.
class TOrientationFill final : public TColumnFill {
public:
    explicit TOrientationFill(std::vector<std::array<double, 3>> rows)
        : fRows(std::move(rows)), fOrder(stableOrder(fRows.size(), [this](size_t i) { return std::fabs(fRows[i][0]); }))
    {
    }
    void Fill(const double *depths, size_t count, double *azimuth, double *dip) override
    {
        if (fRows.empty()) {
            std::fill(azimuth, azimuth + count, MissingValue);
            std::fill(dip, dip + count, MissingValue);
            return;
        }
        for (size_t step = 0; step < count; ++step) {
            const double depth = std::fabs(depths[step]);
            while (fNext < fOrder.size() && std::fabs(fRows[fOrder[fNext]][0]) <= depth)
                fCurrent = fNext++;
            azimuth[step] = fRows[fOrder[fCurrent]][1];
            dip[step] = fRows[fOrder[fCurrent]][2];
        }
    }
    void Restart() override { fCurrent = fNext = 0; }
    bool Pair() const override { return true; }

private:
    std::vector<std::array<double, 3>> fRows;
    std::vector<size_t> fOrder;
    size_t fCurrent = 0;
    size_t fNext = 0;
};

// A column whose table is not there, or whose rule gives it nothing.
class TMissingFill final : public TColumnFill {
public:
    void Fill(const double *, size_t count, double *out, double *) override
    {
        std::fill(out, out + count, MissingValue);
    }
    void Restart() override {}
};

// The readings of one column of the data block, as its table gives them.
struct TCurveRows {
    enum class TKind { None, Point, Interval, Orientation } Kind = TKind::None;
    std::vector<std::pair<double, double>> Points;  // depth, value
    const TPackedPoints *Packed = nullptr;           // a packed curve's readings, read in place of Points
    std::shared_ptr<const TPackedPoints> Owned;      // Packed, where made for the export (a bundled curve)
    std::vector<std::array<double, 3>> Rows;        // top, base, value; or depth, azimuth, dip
};

// The tables by kind and name, in list order, so that finding a column's table
// does not walk every table for every column. The tables' places are sorted by
// kind and name (letter case ignored), so that an export of 100,000 curves holds
// a number a table, not a key and a list of its own.
class TLASTableIndex {
public:
    explicit TLASTableIndex(const TWRDataModule &data) : fData(data), fOrder(size_t(data.Count()))
    {
        std::iota(fOrder.begin(), fOrder.end(), 0);
        // Names are read where they lie: a bundled curve is not made a table here.
        std::stable_sort(fOrder.begin(), fOrder.end(), [this](int a, int b) {
            return compare(a, fData.KindAt(b), fData.NameViewAt(b)) < 0;
        });
    }
    // The places of the tables of that kind and name, ascending.
    std::span<const int> Named(TWRData kind, QStringView name) const
    {
        const auto first = std::lower_bound(fOrder.begin(), fOrder.end(), 0, [&](int t, int) {
            return compare(t, kind, name) < 0;
        });
        const auto last = std::upper_bound(first, fOrder.end(), 0, [&](int, int t) {
            return compare(t, kind, name) > 0;
        });
        return {fOrder.data() + (first - fOrder.begin()), size_t(last - first)};
    }
    const TWRDataModule &Data() const { return fData; }

private:
    // The table at t against a kind and a name: kinds by ordinal, then names.
    int compare(int t, TWRData kind, QStringView name) const
    {
        const TWRData own = fData.KindAt(t);
        if (own != kind)
            return int(own) < int(kind) ? -1 : 1;
        return fData.NameViewAt(t).compare(name, Qt::CaseInsensitive);
    }

    const TWRDataModule &fData;
    std::vector<int> fOrder;
};

// The readings of a curve: a packed curve's are read from its numbers where they
// lie, so that an export makes no row of it and holds no copy.
void curvePoints(const TBaseDataList &table, TCurveRows &rows)
{
    if (const TPackedPoints *packed = table.Packed()) {
        rows.Packed = packed;
        return;
    }
    std::vector<std::pair<double, double>> &points = rows.Points;
    points.reserve(size_t(table.Count()));
    for (const auto &row : table.Rows())
        if (const auto *point = dynamic_cast<const TPointData *>(row.get()); point && isReal(point->Depth))
            points.emplace_back(point->Depth.Value, valueOf(point->Value));
}

// The readings of the first table, in list order, that the column's rules match.
TCurveRows curveRows(const TLASTableIndex &index, const TDataRec &curve)
{
    const TWRDataModule &data = index.Data();
    TCurveRows result;
    switch (curve.WRData) {
    case wrPoint:
        for (const int t : index.Named(wrPoint, curve.Name)) {
            if (data.GroupAt(t).compare(curve.Group, Qt::CaseInsensitive) != 0)
                continue;
            result.Kind = TCurveRows::TKind::Point;
            // A bundled curve's readings are made for the export, as long as its fill lives.
            if (std::unique_ptr<TPackedPoints> made = data.BundledPoints(t)) {
                result.Owned = std::move(made);
                result.Packed = result.Owned.get();
                return result;
            }
            curvePoints(*data.Items(t), result);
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
            const std::span<const int> named = index.Named(curve.WRData, curve.Name.left(cut));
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
        if (data.KindAt(t) == curve.WRData)
            throw Exception(QStringLiteral("Invalid data type ") + QLatin1String(WRDataNames[curve.WRData]));
    return result;
}


std::unique_ptr<TColumnFill> columnFill(TCurveRows rows, bool inputPos, double interval, bool closest)
{
    switch (rows.Kind) {
    case TCurveRows::TKind::Point:
        return std::make_unique<TPointFill>(std::move(rows.Points), rows.Packed, inputPos, interval, closest,
                                            std::move(rows.Owned));
    case TCurveRows::TKind::Interval: return std::make_unique<TIntervalFill>(std::move(rows.Rows));
    case TCurveRows::TKind::Orientation: return std::make_unique<TOrientationFill>(std::move(rows.Rows));
    case TCurveRows::TKind::None: break;
    }
    return std::make_unique<TMissingFill>();
}

// The values of a block's lines, a column after another in one array: the
// depths first, every column of the export, and a spare one for the dip of an
// orientation table in the last column. A column no fill writes stays missing.
class TBlockValues {
public:
    TBlockValues(int columns, size_t lines)
        : fLines(lines), fValues((size_t(std::max(columns, 1)) + 1) * lines, MissingValue)
    {
    }
    double *Column(size_t column) { return fValues.data() + column * fLines; }
    const double *Column(size_t column) const { return fValues.data() + column * fLines; }

private:
    size_t fLines;
    std::vector<double> fValues;
};

// The fill of the column at c; a fill of two columns where the grid has room for
// both, else none.
std::unique_ptr<TColumnFill> makeColumnFill(const TLASExport &grid, const TLASTableIndex &index,
                                            const TDataRec &curve, int c, bool closest)
{
    std::unique_ptr<TColumnFill> fill = columnFill(curveRows(index, curve), grid.InputPos, grid.Interval, closest);
    if (fill->Pair() && c + 1 >= grid.ColCnt)
        fill = std::make_unique<TMissingFill>();
    return fill;
}

void writeDepths(const TLASExport &grid, qint64 first, size_t count, double *depths)
{
    for (size_t i = 0; i < count; ++i)
        depths[i] = grid.StepDepth(first + qint64(i));
}

// What the fills write at count steps of the grid from first into values (a fill
// of two columns writes the next one too).
void fillBlock(const TLASExport &grid, std::vector<std::unique_ptr<TColumnFill>> &fills, qint64 first,
               size_t count, TBlockValues &values)
{
    double *depths = values.Column(0);
    writeDepths(grid, first, count, depths);
    for (size_t c = 1; c < fills.size(); ++c) {
        if (!fills[c])
            continue;
        double *second = fills[c]->Pair() ? values.Column(c + 1) : nullptr;
        fills[c]->Fill(depths, count, values.Column(c), second);
    }
}

} // namespace

std::vector<double> TLASExport::ResamplePoints(const std::vector<std::pair<double, double>> &readings,
                                               bool closest) const
{
    std::vector<double> depths(size_t(std::max<qint64>(OutRowCnt, 0)));
    for (size_t i = 0; i < depths.size(); ++i)
        depths[i] = StepDepth(qint64(i));
    std::vector<double> out(depths.size(), MissingValue);
    TPointFill(readings, nullptr, InputPos, Interval, closest).Fill(depths.data(), depths.size(), out.data(), nullptr);
    return out;
}

std::vector<double> TLASExport::ResampleIntervals(const std::vector<std::array<double, 3>> &intervals) const
{
    std::vector<double> depths(size_t(std::max<qint64>(OutRowCnt, 0)));
    for (size_t i = 0; i < depths.size(); ++i)
        depths[i] = StepDepth(qint64(i));
    std::vector<double> out(depths.size(), MissingValue);
    TIntervalFill(intervals).Fill(depths.data(), depths.size(), out.data(), nullptr);
    return out;
}

std::array<std::vector<double>, 2> TLASExport::ResampleOrientation(const std::vector<std::array<double, 3>> &readings) const
{
    std::vector<double> depths(size_t(std::max<qint64>(OutRowCnt, 0)));
    for (size_t i = 0; i < depths.size(); ++i)
        depths[i] = StepDepth(qint64(i));
    std::array<std::vector<double>, 2> out{std::vector<double>(depths.size(), MissingValue),
                                           std::vector<double>(depths.size(), MissingValue)};
    TOrientationFill(readings).Fill(depths.data(), depths.size(), out[0].data(), out[1].data());
    return out;
}

namespace {

// The fill of every column of the data block that one is made for: from 1 on, in
// column order, an orientation table filling its azimuth and dip columns at once
// and the columns after it left empty, as are columns past ColCnt. progress(),
// asked before each column, stops the gathering when it answers false (the fills
// made so far are returned).
std::vector<std::unique_ptr<TColumnFill>> columnFills(const TLASExport &grid, const TWRDataModule &data,
                                                      const TLASColumns &curves, int columns, bool closest,
                                                      const std::function<bool()> &progress)
{
    std::vector<std::unique_ptr<TColumnFill>> fills(size_t(std::max(columns, 1)));
    const TLASTableIndex index(data);
    for (int c = 1; c < columns; ++c) {
        if (!progress())
            break;
        const TDataRec curve = curves.Column(c);
        fills[size_t(c)] = makeColumnFill(grid, index, curve, c, closest);
        if (curve.WRData == wrOrientation)
            break;
    }
    return fills;
}

// The first count steps of the grid, every column filled by the rules
// columnFills makes its fills by; each fill is made for its column, run over it
// and let go, so that the fills of 100,000 short curves are never held at once.
// progress() as for columnFills.
void fillColumnsOnce(const TLASExport &grid, const TWRDataModule &data, const TLASColumns &curves, int columns,
                     bool closest, size_t count, TBlockValues &values, const std::function<bool()> &progress)
{
    double *depths = values.Column(0);
    writeDepths(grid, 0, count, depths);
    const TLASTableIndex index(data);
    for (int c = 1; c < columns; ++c) {
        if (!progress())
            break;
        const TDataRec curve = curves.Column(c);
        const std::unique_ptr<TColumnFill> fill = makeColumnFill(grid, index, curve, c, closest);
        fill->Fill(depths, count, values.Column(size_t(c)), fill->Pair() ? values.Column(size_t(c) + 1) : nullptr);
        if (curve.WRData == wrOrientation)
            break;
    }
}

// The first value of the block's columns, taken column by column, that would be
// written as the null text: the column and line, or -1 and -1 when none would.
std::pair<int, qint64> blockNullClash(const TBlockValues &values, int columns, size_t count, double null,
                                      int decimals)
{
    for (int c = 1; c < columns; ++c) {
        const double *column = values.Column(size_t(c));
        for (size_t r = 0; r < count; ++r)
            if (column[r] != MissingValue && LASWritesAsNull(column[r], null, decimals))
                return {c, qint64(r)};
    }
    return {-1, -1};
}

} // namespace

std::vector<std::vector<double>> TLASExport::DataBlock(const TWRDataModule &data, const TLASColumns &curves,
                                                       bool closest) const
{
    const int columns = std::min(curves.Count(), ColCnt);
    const size_t lines = size_t(std::max<qint64>(OutRowCnt, 0));
    TBlockValues values(columns, lines);
    fillColumnsOnce(*this, data, curves, columns, closest, lines, values, [] { return true; });
    std::vector<std::vector<double>> result;
    for (int c = 0; c < std::max(columns, 1); ++c)
        result.emplace_back(values.Column(size_t(c)), values.Column(size_t(c)) + lines);
    return result;
}

std::vector<TLASCurveCover> LASCurveCovers(const TWRDataModule &data, const TLASColumns &curves, double start,
                                           double stop, double step, bool closest)
{
    const TLASTableIndex index(data);
    // A curve is in the range when the export's own resampling gives it a value
    // at some step: a reading just outside the range, or two readings around it,
    // may fill steps where the range holds none of its readings. The steps are
    // walked a block at a time, as the export walks them.
    TLASExport grid(QString(), 4, 4);
    grid.InitData(start, stop, step, QStringLiteral("0"), true, true, QString(), 2);
    const size_t blockLines = size_t(std::min<qint64>(grid.OutRowCnt, kLinesPerStep));
    std::vector<double> depths(blockLines);
    std::vector<double> values(blockLines);
    const auto anyValue = [&](TColumnFill &fill) {
        for (qint64 first = 0; first < grid.OutRowCnt; first += qint64(blockLines)) {
            const size_t count = size_t(std::min<qint64>(grid.OutRowCnt - first, qint64(blockLines)));
            for (size_t i = 0; i < count; ++i)
                depths[i] = grid.StepDepth(first + qint64(i));
            fill.Fill(depths.data(), count, values.data(), nullptr);
            if (std::any_of(values.begin(), values.begin() + std::ptrdiff_t(count),
                            [](double v) { return v != MissingValue; }))
                return true;
        }
        return false;
    };
    std::vector<TLASCurveCover> covers(size_t(curves.Count()));
    for (int c = 0; c < curves.Count(); ++c) {
        TLASCurveCover &cover = covers[size_t(c)];
        const auto reach = [&cover](double from, double to) {
            cover.Top = cover.Any ? std::min(cover.Top, from) : from;
            cover.Base = cover.Any ? std::max(cover.Base, to) : to;
            cover.Any = true;
        };
        TCurveRows rows = curveRows(index, curves.Column(c));
        for (const auto &[depth, value] : rows.Points)
            if (value != MissingValue)
                reach(depth, depth);
        if (rows.Packed)
            rows.Packed->ForEachReal([&reach](double depth, double value) {
                if (std::isfinite(depth) && std::isfinite(value))
                    reach(depth, depth);
            });
        if (rows.Kind == TCurveRows::TKind::Point) {
            TPointFill fill(std::move(rows.Points), rows.Packed, grid.InputPos, grid.Interval, closest);
            cover.InRange = anyValue(fill);
        } else if (rows.Kind == TCurveRows::TKind::Interval) {
            for (const auto &[from, to, value] : rows.Rows)
                if (value != MissingValue)
                    reach(std::min(from, to), std::max(from, to));
            TIntervalFill fill(std::move(rows.Rows));
            cover.InRange = anyValue(fill);
        }
    }
    return covers;
}

TMNEMRec TLASColumns::CurveLine(int) const
{
    return TMNEMRec(QStringLiteral("C"), QString(), QString(), QString(), QString());
}

bool TLASExport::writeHeader(const TWRDataModule &data, const TLASColumns &curves,
                             const std::vector<TMNEMRec> &info,
                             const std::function<bool(const QByteArray &)> &write) const
{
    // Pieces of 64 KB, each one write to the file: the text keeps its first room
    // while the header of 100,000 curves goes through it.
    constexpr qsizetype kPieceChars = 1 << 15;
    QString text;
    text.reserve(kPieceChars + 1024);
    bool written = true;
    const auto flush = [&] {
        if (written && !text.isEmpty())
            written = write(EncodeSystemText(text));
        text.resize(0);
    };
    // A line of 100,000 column names goes out a piece at a time too.
    const auto append = [&](const QString &content) {
        text += content;
        if (text.size() >= kPieceChars)
            flush();
    };
    const auto line = [&](const QString &content) {
        text += content;
        append(EOL);
    };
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
    // block, so that one data set always gives the same file. The columns' own
    // ~Curve lines follow the block's items, each made as it is written.
    const auto block = [&](QChar section, const QString &title, const QString &heading, bool always, int own) {
        std::vector<const TMNEMRec *> items;
        for (const TMNEMRec &item : info)
            if (item.Section == section && !item.Mnemonic.isEmpty())
                items.push_back(&item);
        if (items.empty() && own == 0 && !always)
            return;
        line(kSeparator);
        line(title);
        line(heading);
        line(kDashes);
        size_t place = 0;
        const auto put = [&](const TMNEMRec &item) {
            if (item.Mnemonic.isEmpty())
                return;
            ++place;
            const QString mnemonic =
                item.Mnemonic == QLatin1String("_") ? QStringLiteral("_%1").arg(place) : item.Mnemonic;
            line(FormatLASLine(mnemonic, item.Units, item.Data, item.Description));
        };
        for (const TMNEMRec *item : items)
            put(*item);
        for (int i = 0; i < own; ++i)
            put(curves.CurveLine(i));
    };
    block(QLatin1Char('W'), QStringLiteral("~Well Information Block"),
          QStringLiteral("#MNEM.UNIT        DATA TYPE               Information"), true, 0);
    block(QLatin1Char('C'), QStringLiteral("~Curve Information Block"),
          QStringLiteral("#MNEM.UNIT         API Code               Curve Description"), false,
          curves.CurveLineCount());
    block(QLatin1Char('P'), QStringLiteral("~Parameter Information Block"),
          QStringLiteral("#MNEM.UNIT            Value               Description"), false, 0);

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

    append(QStringLiteral("#"));
    for (int i = 0; i < curves.Count(); ++i) {
        const TDataRec curve = curves.Column(i);
        if (i > 0)
            text += QLatin1Char(' ');
        append(PadStr(curve.Name, curve.ColWidth - 1, true, QLatin1Char(' ')));
    }
    line(QString());
    append(QStringLiteral("# "));
    for (int i = 0; i < curves.Count(); ++i) {
        const int width = curves.Column(i).ColWidth - 1;
        if (i > 0)
            text += QLatin1Char(' ');
        append(QString(std::max(0, i == 0 ? width - 1 : width), QLatin1Char('-')));
    }
    line(QString());
    line(kSeparator);
    line(QStringLiteral("~ASCII Data Block"));
    flush();
    return written;
}


namespace {

// Where the first reading of the columns, taken column by column, would be written
// as the null text: the column and step, or -1 and -1 when none would.
std::pair<int, qint64> firstNullClash(const TLASExport &grid, std::vector<std::unique_ptr<TColumnFill>> &fills,
                                      double null, int columns)
{
    const size_t blockLines = size_t(std::min<qint64>(std::max<qint64>(grid.OutRowCnt, 1), kLinesPerStep));
    std::vector<double> depths(blockLines);
    std::vector<double> values(blockLines);
    std::vector<double> second(blockLines);
    std::vector<std::pair<int, qint64>> found(size_t(columns) + 1, {-1, -1});
    for (int c = 1; c < columns; ++c) {
        TColumnFill *fill = fills[size_t(c)].get();
        if (!fill)
            continue;
        fill->Restart();
        for (qint64 first = 0; first < grid.OutRowCnt; first += qint64(blockLines)) {
            const size_t count = size_t(std::min<qint64>(grid.OutRowCnt - first, qint64(blockLines)));
            for (size_t i = 0; i < count; ++i)
                depths[i] = grid.StepDepth(first + qint64(i));
            fill->Fill(depths.data(), count, values.data(), second.data());
            const auto clash = [&](const std::vector<double> &column, int at) {
                if (at >= columns || found[size_t(at)].first >= 0)
                    return;
                for (size_t r = 0; r < count; ++r)
                    if (column[r] != MissingValue && LASWritesAsNull(column[r], null, grid.DataDecs)) {
                        found[size_t(at)] = {at, first + qint64(r)};
                        return;
                    }
            };
            clash(values, c);
            if (fill->Pair())
                clash(second, c + 1);
        }
    }
    for (const auto &at : found)
        if (at.first >= 0)
            return at;
    return {-1, -1};
}

} // namespace

TSaveResult TLASExport::ExportLas(const TWRDataModule &data, const TLASColumns &curves,
                                  const std::vector<TMNEMRec> &info, bool closest, IJobFeedback &feedback)
{
    const int columns = std::min(curves.Count(), ColCnt);
    // A block holds the values of its lines for every column: as many lines as
    // keep it to a few megabytes, and no more than a progress step's.
    const qint64 blockLines =
        std::clamp<qint64>(kBlockValues / std::max<qint64>(columns + 1, 1), 1, kLinesPerStep);
    const qint64 blocks = (OutRowCnt + blockLines - 1) / blockLines;
    const int total = int(columns - 1 + blocks);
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
    bool stopped = false;
    const auto progress = [&] {
        if (cancelled()) {
            stopped = true;
            return false;
        }
        feedback.Progress(done++, total);
        return true;
    };
    // One array for the block, sized to the lines it writes. An export of one
    // block (any export of a few lines, however many columns it has) fills it
    // column by column now, a fill at a time; a longer one keeps every column's
    // fill from one block to the next and takes the block's room after them.
    const size_t lines = size_t(std::min(blockLines, std::max<qint64>(OutRowCnt, 1)));
    TBlockValues values(0, 0);
    std::vector<std::unique_ptr<TColumnFill>> fills;
    if (blocks <= 1) {
        values = TBlockValues(columns, lines);
        fillColumnsOnce(*this, data, curves, columns, closest, size_t(std::max<qint64>(OutRowCnt, 0)), values,
                        progress);
    } else {
        fills = columnFills(*this, data, curves, columns, closest, progress);
    }
    if (stopped)
        return saver.Result();

    // A reading written as the null text would read back as missing: the export
    // stops before it is committed, naming the first such reading column by column.
    const QByteArray nullText = NULLSTR.trimmed().toUtf8();
    double null = 0;
    const auto parsed = std::from_chars(nullText.constData(), nullText.constData() + nullText.size(), null);
    const bool nullIsNumber = parsed.ec == std::errc() && parsed.ptr == nullText.constData() + nullText.size();
    const auto nullClash = [&](size_t count) {
        if (!nullIsNumber)
            return;
        auto [column, step] = blockNullClash(values, columns, count, null, DataDecs);
        if (column < 0)
            return;
        // A block of a longer export may not hold the first of them.
        if (blocks > 1)
            std::tie(column, step) = firstNullClash(*this, fills, null, columns);
        throw Exception(QStringLiteral("The null value %1 is also a reading of %2 (at the depth %3), which the "
                                       "file would show as missing. Enter another null value.")
                            .arg(NULLSTR.trimmed(), curves.Column(std::max(column, 0)).Name,
                                 LASDepthText(StepDepth(std::max<qint64>(step, 0)), DepthDecs, true)));
    };

    if (!writeHeader(data, curves, info, [&saver](const QByteArray &bytes) { return saver.Write(bytes); }))
        return saver.Result();
    if (blocks > 1)
        values = TBlockValues(columns, lines);

    std::vector<int> widths(static_cast<size_t>(std::max(columns, 1)));
    for (int c = 0; c < columns; ++c)
        widths[size_t(c)] = curves.Column(c).ColWidth - 1;
    const QByteArray eol = EOL.toLatin1();
    const QByteArray nullBytes = EncodeSystemText(NULLSTR);
    // Formatting the numbers is the export's hot path: pieces of each block are
    // formatted on worker threads and written in file order, so the file is the
    // same whatever the number of workers.
    const int threads = RenderThreads();
    const qint64 pieces = std::max<qint64>(kPiecesPerStep, threads);
    for (qint64 block = 0; block < blocks; ++block) {
        if (cancelled())
            return saver.Result();
        const qint64 first = block * blockLines;
        const qint64 count = std::min(blockLines, OutRowCnt - first);
        if (blocks > 1)
            fillBlock(*this, fills, first, size_t(count), values);
        nullClash(size_t(count));
        feedback.Progress(done++, total);
        // The block's values line by line, the depth first in each: a piece is a run
        // of them, which may begin and end within a line.
        const int lineValues = std::max(columns, 1);
        const qint64 blockValues = count * lineValues;
        const qint64 pieceValues = std::clamp<qint64>((blockValues + pieces - 1) / pieces, 1, kPieceValues);
        const int blockPieces = int((blockValues + pieceValues - 1) / pieceValues);
        const std::function<QByteArray(int)> format = [&](int piece) {
            const qint64 from = piece * pieceValues;
            const qint64 to = std::min(blockValues, from + pieceValues);
            QByteArray text(qsizetype((to - from) * 12 + 2 * eol.size()), Qt::Uninitialized);
            qsizetype used = 0;
            // A blank and the field, with room after it for the line end.
            const auto put = [&](const char *field, int length, int width) {
                const qsizetype need = 1 + std::max(std::abs(width), length) + eol.size();
                if (text.size() - used < need)
                    text.resize(std::max(text.size() * 2, used + need));
                char *out = text.data() + used;
                *out++ = ' ';
                used = putField(out, field, length, width) - text.data();
            };
            char number[kNumberRoom];
            size_t r = size_t(from / lineValues);
            int c = int(from % lineValues);
            for (qint64 at = from; at < to; ++at) {
                if (c == 0) {
                    const double depth = values.Column(0)[r];
                    put(number, fixedText(number, PosD ? -depth : depth, DepthDecs), widths[0]);
                } else if (const double value = values.Column(size_t(c))[r]; value == MissingValue) {
                    put(nullBytes.constData(), int(nullBytes.size()), widths[size_t(c)]);
                } else {
                    put(number, fixedText(number, value, DataDecs), widths[size_t(c)]);
                }
                if (++c == lineValues) {
                    std::memcpy(text.data() + used, eol.constData(), size_t(eol.size()));
                    used += eol.size();
                    c = 0;
                    ++r;
                }
            }
            text.truncate(used);
            return text;
        };
        const std::function<bool(int, QByteArray &&)> write = [&](int, QByteArray &&text) { return saver.Write(text); };
        switch (RunOrdered<QByteArray>(blockPieces, threads, format, write, feedback)) {
        case TOrderedEnd::Cancelled:
            saver.Abandon();
            return saver.Result();
        case TOrderedEnd::Stopped:
            return saver.Result();
        case TOrderedEnd::Done:
            break;
        }
    }
    saver.Commit();
    return saver.Result();
}

} // namespace wm
