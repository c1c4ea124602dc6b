/*
 * Packs many short curves into a few shared arrays and builds a single curve back on request. An
 * entry keeps offsets into the names, values and skipped positions, and the index of a depth
 * column it may share with its neighbours. Curves arrive whole through Add, or row by row through
 * Open, AddOpen, AppendOpen and Close, in that order. A reading's place in the depth column is not
 * stored: only the positions passed over are, and MakePoints counts rows and skips together to
 * find it again.
 */
#include "data/curve_bundle.h"

#include "data/packed_points.h"
#include "data/point_data.h"

#include <algorithm>
#include <cstring>

namespace wm {

namespace {

// Alike number for number, NaNs of any payload alike: a depth column read again
// for each curve of a section is the same column.
bool sameNumbers(const std::vector<double> &a, const std::vector<double> &b)
{
    // The bytes are compared, so a NaN matches one of the same bits, which == on doubles would
    // refuse. Columns that come out different are merely stored apart.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// No forms and plain forms both mean that every cell is imported, so a null pointer equals a plain
// object; the full comparison runs only when both hold codes or odd cells.
bool sameForms(const TCellForms *a, const TCellForms *b)
{
    const bool plainA = !a || a->Plain();
    const bool plainB = !b || b->Plain();
    if (plainA || plainB)
        return plainA == plainB;
    return *a == *b;
}

} // namespace

TCurveBundle::TCurveBundle(const QString &group, const QList<qint32> &columns) : fGroup(group), fColumns(columns) {}

TCurveBundle::~TCurveBundle() = default;

bool TCurveBundle::Takes(const TPointDataList &curve)
{
    return curve.TableType() == wrPoint && curve.IsPacked() && curve.Count() <= MaxRows;
}

bool TCurveBundle::Fits(const TPointDataList &curve) const
{
    return curve.GroupName == fGroup && curve.Columns == fColumns && curve.ColCount == 0;
}

int TCurveBundle::Add(const TPointDataList &curve)
{
    const TPackedPoints &points = *curve.Packed();
    TEntry entry;
    const auto *name = reinterpret_cast<const char16_t *>(curve.TableName.utf16());
    entry.NameAt = quint32(fNames.AppendRun(name, size_t(curve.TableName.size())));
    entry.NameSize = quint32(curve.TableName.size());

    const std::shared_ptr<const std::vector<double>> &depths = points.Depths();
    const TCellForms *depthForms = points.DepthForms();
    // Only the last column is looked at, which keeps Add cheap: curves over A, A, B, A store three
    // columns, not two. The pointer test spares comparing the numbers when the column is already
    // shared. Both vectors grow together, since entry.Column indexes both.
    if (fDepths.empty()
        || !(fDepths.back() == depths
             || (sameNumbers(*fDepths.back(), *depths) && sameForms(fDepthForms.back().get(), depthForms)))) {
        fDepths.push_back(depths);
        fDepthForms.push_back(points.SharedDepthForms());
    }
    entry.Column = quint32(fDepths.size() - 1);

    // Taken before the entry is pushed, so it is the index the entry will get; the odd cells below
    // are filed under it.
    const int index = Count();
    const TCellForms *valueForms = points.ValueForms();
    entry.ValuesAt = quint32(fValues.size());
    entry.SkippedAt = quint32(fSkipped.size());
    const bool codes = valueForms && !valueForms->Plain();
    if (codes) {
        entry.Flags |= HasCodes;
        // Codes lie at the same places as their values. Curves without codes add none, so the gap
        // they left is filled first: after 12 plain values and no codes, 12 Imported codes go in
        // and this curve's first code lands at 12.
        fCodes.resize(fValues.size(), TCellForms::Imported);
    }
    size_t expected = 0;
    points.ForEachRowAt([&](size_t row, size_t position, double, double value) {
        // Rows at positions 0, 1 and 4 record 2 and 3 as skipped. Positions after the last row are
        // not recorded; the row count ends the curve.
        for (; expected < position; ++expected)
            fSkipped.push_back(qint32(expected));
        ++expected;
        fValues.push_back(value);
        if (!codes)
            return;
        const quint8 code = valueForms->Code(row);
        fCodes.push_back(code);
        if (code == TCellForms::Odd) {
            entry.Flags |= HasOdd;
            fOdd.push_back({quint32(index), quint32(row), valueForms->OddCell(row)});
        }
    });
    entry.Rows = quint32(fValues.size() - entry.ValuesAt);
    entry.Skipped = quint32(fSkipped.size() - entry.SkippedAt);
    fEntries.push_back(entry);
    return index;
}

void TCurveBundle::Trim()
{
    fNames.Trim();
    fValues.Trim();
    fCodes.Trim();
    fSkipped.shrink_to_fit();
    fOdd.shrink_to_fit();
    fDepths.shrink_to_fit();
    fDepthForms.shrink_to_fit();
    fEntries.Trim();
}

void TCurveBundle::Open(std::shared_ptr<const std::vector<double>> depths, int rows)
{
    Q_ASSERT(fEntries.empty());
    fDepths.push_back(std::move(depths));
    fDepthForms.push_back(nullptr);
    fOpenColumn = quint32(fDepths.size() - 1);
    // At least 1, because a room of zero would read as a closed bundle in IsOpen.
    fOpenRows = quint32(std::clamp(rows, 1, MaxRows));
    fOpenFirst = quint32(Count());
}

int TCurveBundle::AddOpen(QStringView name)
{
    TEntry entry;
    entry.NameAt = quint32(fNames.AppendRun(reinterpret_cast<const char16_t *>(name.utf16()), size_t(name.size())));
    entry.NameSize = quint32(name.size());
    entry.Column = fOpenColumn;
    entry.ValuesAt = quint32(fValues.size());
    entry.SkippedAt = quint32(fSkipped.size());
    // The whole room is taken at once, so curves can be filled in turns without moving one
    // another's values. With 4 rows each, the second curve starts at 4.
    fValues.resize(fValues.size() + fOpenRows, 0.0);
    fEntries.push_back(entry);
    return Count() - 1;
}

bool TCurveBundle::AppendOpen(int index, qint32 position, double value)
{
    TEntry &entry = fEntries[size_t(index)];
    // Rows taken plus positions skipped give the next free position. With 2 rows and no skip it is
    // 2; a reading at 4 then skips 2 and 3, and the next expected is 5.
    const qint64 expected = qint64(entry.Rows) + entry.Skipped;
    if (!IsOpen() || quint32(index) < fOpenFirst || entry.Rows >= fOpenRows || position < expected
        || size_t(position) >= fDepths[entry.Column]->size())
        return false;
    if (position > expected) {
        // Kept per curve because curves may be filled in turns, while fSkipped needs each curve's
        // positions in one unbroken run.
        std::vector<qint32> &skipped = fOpenSkipped[quint32(index)];
        for (qint64 p = expected; p < position; ++p)
            skipped.push_back(qint32(p));
        entry.Skipped += quint32(position - expected);
    }
    fValues[entry.ValuesAt + entry.Rows++] = value;
    return true;
}

void TCurveBundle::Close()
{
    if (!IsOpen())
        return;
    // The readings side by side without the room the curves did not fill; the
    // bundle held no other curve when it was opened. Each curve moves down, never
    // up (its room held at least its rows), so they close up where they lie: a
    // second array would add its size to the import's peak.
    size_t at = 0;
    for (size_t i = 0; i < fEntries.size(); ++i) {
        TEntry &entry = fEntries[i];
        if (at != entry.ValuesAt) {
            for (quint32 row = 0; row < entry.Rows; ++row)
                fValues[at + row] = fValues[entry.ValuesAt + row];
        }
        entry.ValuesAt = quint32(at);
        at += entry.Rows;
        // Walking the entries in order gives each its final run in fSkipped. Until here a curve's
        // SkippedAt does not point at its positions.
        entry.SkippedAt = quint32(fSkipped.size());
        if (const auto skipped = fOpenSkipped.find(quint32(i)); skipped != fOpenSkipped.end())
            fSkipped.insert(fSkipped.end(), skipped->second.begin(), skipped->second.end());
    }
    fValues.Truncate(at);
    fOpenSkipped.clear();
    // Ends the open state, so MakePoints now reads skipped positions from fSkipped.
    fOpenRows = 0;
}

QString TCurveBundle::Name(int index) const
{
    const TEntry &entry = fEntries[size_t(index)];
    return QString(reinterpret_cast<const QChar *>(fNames.Run(entry.NameAt)), qsizetype(entry.NameSize));
}

std::unique_ptr<TPackedPoints> TCurveBundle::MakePoints(int index) const
{
    const TEntry &entry = fEntries[size_t(index)];
    auto points = std::make_unique<TPackedPoints>(fDepths[entry.Column]);
    points->Reserve(int(entry.Rows));
    TCellForms forms;
    forms.Reserve(entry.Rows);
    // The cells kept whole of the curve, in row order (they were added so).
    auto odd = std::lower_bound(fOdd.begin(), fOdd.end(), quint32(index),
                                [](const TOdd &cell, quint32 entryIndex) { return cell.Entry < entryIndex; });
    // A curve still open keeps its skipped positions apart.
    const qint32 *skipped = entry.Skipped > 0 ? fSkipped.data() + entry.SkippedAt : nullptr;
    if (IsOpen() && quint32(index) >= fOpenFirst) {
        const auto open = fOpenSkipped.find(quint32(index));
        skipped = open != fOpenSkipped.end() ? open->second.data() : nullptr;
    }
    size_t position = 0;
    size_t skip = 0;
    const size_t skipEnd = entry.Skipped;
    for (quint32 row = 0; row < entry.Rows; ++row, ++position) {
        // Steps over each run of skipped positions before placing the row: skips 2 and 3 put three
        // rows at 0, 1 and 4.
        while (skip < skipEnd && size_t(skipped[skip]) == position) {
            ++skip;
            ++position;
        }
        points->Append(qint32(position), fValues[entry.ValuesAt + row]);
        // The flag must be tested first: fCodes may be shorter than fValues when later curves have
        // no codes.
        const quint8 code = (entry.Flags & HasCodes) ? fCodes[entry.ValuesAt + row] : TCellForms::Imported;
        if (code == TCellForms::Odd && odd != fOdd.end() && odd->Entry == quint32(index) && odd->Row == row) {
            forms.AppendOdd(odd->Cell);
            ++odd;
        } else {
            // Append does not take Odd, so an odd code with no matching cell becomes an imported
            // one.
            forms.Append(code == TCellForms::Odd ? TCellForms::Imported : code);
        }
    }
    points->SetForms(fDepthForms[entry.Column], std::move(forms));
    return points;
}

std::unique_ptr<TPointDataList> TCurveBundle::MakeTable(int index) const
{
    auto table = std::make_unique<TPointDataList>(Name(index), fGroup);
    table->Columns = fColumns;
    table->TakePacked(MakePoints(index));
    return table;
}

} // namespace wm
