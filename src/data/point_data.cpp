/*
 * Gives point rows their reset, emptiness and column rules, and point tables their sorting, depth
 * range and packed storage. Each ResetValues runs its base class's version first and then clears
 * the cells its own class adds, so a new cell has to be cleared by the class that declares it. A
 * curve may hold packed rows, put in place by BeginPacked or TakePacked and extended by
 * AppendPacked. Sorting by depth and GetMinMaxDepth read those directly when they are present and
 * walk the row objects otherwise.
 */
#include "data/point_data.h"

#include "data/packed_points.h"

#include <cmath>

#include <algorithm>
#include <vector>

namespace wm {

namespace {

// True when two of the numbers are exactly equal. Two text cells (+infinity) are
// equal; empty cells (NaN) never are. Sorting a copy keeps this n log n.
bool anyEqualNumbers(std::vector<double> numbers)
{
    // Plain < is no valid sort order once a NaN is among the numbers, so the comparison goes
    // through SortLess.
    std::sort(numbers.begin(), numbers.end(), SortLess);
    // Equal numbers are neighbours after the sort, so one pass finds them: 3, 1, 3 becomes 1, 3, 3
    // and matches at i = 2.
    for (size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i] == numbers[i - 1])
            return true;
    }
    return false;
}

// True when each number is below the next: the rows are in the one order a sort
// could give them, and no sort is needed (a log's readings usually arrive so).
bool strictlyIncreasing(const std::vector<double> &numbers)
{
    for (size_t i = 1; i < numbers.size(); ++i) {
        // Negated rather than written as >=, because a comparison with NaN is false: 1, NaN, 2
        // must count as not increasing.
        if (!(numbers[i - 1] < numbers[i]))
            return false;
    }
    return true;
}

} // namespace

// ---- Rows ------------------------------------------------------------------------

void TPointBaseData::ResetValues()
{
    TBaseData::ResetValues();
    Depth = EmptyFloatValue();
}

void TPointBaseData::ConvertDepth(double conversionFactor)
{
    // Only a real number is scaled; a depth cell of another kind keeps its content.
    if (Depth.FloatKind == fkReal)
        Depth.Value *= conversionFactor;
}

TDataField TPointBaseData::DepthField() { return Field<&TPointBaseData::Depth>("Depth", "depth", ctNumber); }

void TPointData::ResetValues()
{
    TPointBaseData::ResetValues();
    Value = EmptyFloatValue();
}

// Depth alone decides: a row with a value but no depth counts as empty.
void TPointData::Validate(bool &isEmpty) const { isEmpty = Depth.IsEmpty(); }

const TDataFields &TPointData::Fields() const
{
    return RowFields<TPointData>({
        DepthField(),
        Field<&TPointData::Value>("Value", nullptr, ctNumber).Grouped(),
    });
}

void TPointTextData::ResetValues()
{
    TPointBaseData::ResetValues();
    Text.clear();
}

// Unlike TPointData, a text without a depth keeps the row from being empty.
void TPointTextData::Validate(bool &isEmpty) const { isEmpty = Depth.IsEmpty() && Text.isEmpty(); }

const TDataFields &TPointTextData::Fields() const
{
    return RowFields<TPointTextData>({
        DepthField(),
        Field<&TPointTextData::Text>("Value", "value", ctFmtString).Grouped(),
    });
}

void TPtSymbolData::ResetValues()
{
    TPointTextData::ResetValues();
    Symbol = TSymbolRec();
}

const TDataFields &TPtSymbolData::Fields() const
{
    return RowFields<TPtSymbolData>({
        DepthField(),
        Field<&TPtSymbolData::Symbol>("Symbol", "symbol", ctVectorSymbol),
        Field<&TPtSymbolData::Text>("Description", "description", ctString),
    });
}

void TOrientationData::ResetValues()
{
    TPointData::ResetValues();
    Dip = EmptyFloatValue();
    Azimuth = EmptyFloatValue();
}

void TOrientationData::Validate(bool &isEmpty) const
{
    // The inherited Value is no column of this row kind and so is not asked; TTadpoleData, which
    // shows it, adds it to the test.
    isEmpty = Depth.IsEmpty() && Azimuth.IsEmpty() && Dip.IsEmpty();
}

const TDataFields &TOrientationData::Fields() const
{
    return RowFields<TOrientationData>({
        DepthField(),
        Field<&TOrientationData::Azimuth>("Azimuth", nullptr, ctNumber),
        Field<&TOrientationData::Dip>("Dip", nullptr, ctNumber),
    });
}

// Changes a real dip in place; the target must be 0, 90 or 180, as each case tests for one target
// and takes the other for granted. One plane reads -30 in convention 0, 60 in 90 and 30 in 180:
// from 0 to 90 is -30 + 90 = 60, from 90 to 180 is 90 - 60 = 30, and from 180 to 0 is -30 again.
// An unknown current convention leaves the dip alone.
void TOrientationData::ConvertDip(int current, int target)
{
    if (current == target || Dip.FloatKind != fkReal)
        return;
    const double d = Dip.Value;
    switch (current) {
    case 0:
        Dip.Value = target == 90 ? d + 90 : -d;
        break;
    case 90:
        Dip.Value = target == 0 ? d - 90 : 90 - d;
        break;
    case 180:
        Dip.Value = target == 0 ? -d : 90 - d;
        break;
    default:
        break;
    }
}

void TTadpoleData::ResetValues()
{
    TOrientationData::ResetValues();
    Color = 0;
}

void TTadpoleData::Validate(bool &isEmpty) const
{
    isEmpty = Depth.IsEmpty() && Azimuth.IsEmpty() && Dip.IsEmpty() && Value.IsEmpty();
}

const TDataFields &TTadpoleData::Fields() const
{
    return RowFields<TTadpoleData>({
        DepthField(),
        Field<&TTadpoleData::Azimuth>("Azimuth", "azimuth", ctNumber),
        Field<&TTadpoleData::Dip>("Dip", "dip", ctNumber),
        Field<&TTadpoleData::Color>("Color", "color", ctColor),
        Field<&TTadpoleData::Value>("Value", "value", ctNumber),
    });
}

// Serves both the member initializer and ResetValues, so a new row and a reset one start with the
// same radius: a number, not an empty cell.
TFloatValue TFractureData::DefaultRadius()
{
    TFloatValue radius;  // the number 0 with 0 decimals
    return radius;
}

void TFractureData::ResetValues()
{
    TTadpoleData::ResetValues();
    Radius = DefaultRadius();
}

const TDataFields &TFractureData::Fields() const
{
    return RowFields<TFractureData>({
        // Azimuth is the dip direction; the aperture is the Value cell.
        DepthField(),
        Field<&TFractureData::Azimuth>("Dip Direction", "azimuth", ctNumber),
        Field<&TFractureData::Dip>("Dip Angle", "dip", ctNumber),
        Field<&TFractureData::Color>("Color", "color", ctColor),
        Field<&TFractureData::Value>("Aperture", "aperture", ctNumber),
        Field<&TFractureData::Radius>("Radius", "radius", ctNumber),
    });
}

// ---- Tables ------------------------------------------------------------------------

TPointDataList::TPointDataList(const QString &tableName, const QString &groupName)
    : TBaseDataList(tableName, groupName)
{
    // DoSort and TakePacked test for this type, so a derived table needs a type of its own to stay
    // out of the curve rules.
    fTableType = wrPoint;
}

TPointData *TPointDataList::GetData(int index) const { return RowAs<TPointData>(*this, index); }

void TPointDataList::DoSort(TSortField sortKind)
{
    const bool guarded = TableType() == wrPoint;
    if (sortKind == sfDepth) {
        if (guarded) {
            // Read without unpacking: an imported curve in depth order stays packed,
            // and one whose depths rise is seen so without a copy of them.
            if (const TPackedPoints *packed = Packed(); packed && Count() > 1) {
                // One pass compares each depth with the one before it. A repeated or NaN depth
                // makes rising false, and the guard below then decides with a copy.
                bool rising = true;
                bool first = true;
                double last = 0;
                packed->ForEach([&](double depth, double) {
                    rising = rising && (first || last < depth);
                    first = false;
                    last = depth;
                });
                if (rising)
                    return;
            }
            std::vector<double> depths;
            depths.reserve(size_t(Count()));
            if (const TPackedPoints *packed = Packed()) {
                packed->ForEach([&depths](double depth, double) { depths.push_back(depth); });
            } else {
                // Rows of another class are left out, which makes depths shorter than Count(); the
                // size test below keeps such a list from passing as already sorted.
                for (const auto &row : Rows()) {
                    if (const auto *point = dynamic_cast<const TPointBaseData *>(row.get()))
                        depths.push_back(point->Depth.Value);
                }
            }
            // The tests run left to right, so depths is moved from only after strictlyIncreasing
            // has read it. Depths 5, 3, 4 go on to the sort; 5, 3, 5 stay as drawn because 5
            // repeats.
            if (Count() <= 1 || (depths.size() == size_t(Count()) && strictlyIncreasing(depths))
                || anyEqualNumbers(std::move(depths)))
                return;
        }
        SortRowsAs<TPointBaseData>([](const TPointBaseData &a, const TPointBaseData &b) {
            return SortLess(a.Depth.Value, b.Depth.Value);
        });
        return;
    }
    if (sortKind == sfValue) {
        // Returns without asking the base class, so a value sort leaves the other point tables
        // untouched.
        if (!guarded)
            return;
        // The same guard as for depths, on the value cells: two rows with equal values leave the
        // whole curve in its present order.
        std::vector<double> values;
        values.reserve(size_t(Count()));
        for (const auto &row : Rows()) {
            if (const auto *point = dynamic_cast<const TPointData *>(row.get()))
                values.push_back(point->Value.Value);
        }
        if (Count() <= 1 || (values.size() == size_t(Count()) && strictlyIncreasing(values))
            || anyEqualNumbers(std::move(values)))
            return;
        SortRowsAs<TPointData>([](const TPointData &a, const TPointData &b) {
            return SortLess(a.Value.Value, b.Value.Value);
        });
        return;
    }
    TBaseDataList::DoSort(sortKind);
}

void TPointDataList::GetMinMaxDepth(double &minDepth, double &maxDepth) const
{
    // The base class runs first; the loops below only widen the range it leaves in the two
    // references.
    TBaseDataList::GetMinMaxDepth(minDepth, maxDepth);
    if (const TPackedPoints *packed = Packed()) {
        // A NaN depth is an empty cell, which widens nothing.
        packed->ForEach([&](double depth, double) {
            if (!std::isnan(depth))
                WidenRange(depth, minDepth, maxDepth);
        });
        return;
    }
    for (const auto &row : Rows()) {
        const auto *point = dynamic_cast<const TPointBaseData *>(row.get());
        // A depth cell that is empty or holds text has no place in a range, so only real numbers
        // count.
        if (point && point->Depth.FloatKind == fkReal)
            WidenRange(point->Depth.Value, minDepth, maxDepth);
    }
}

bool TPointDataList::BeginPacked(std::shared_ptr<const std::vector<double>> depths, std::shared_ptr<TPackedRoom> room,
                                 int part)
{
    // Checked before the packed rows are built over the column. Whether this table may take them
    // is left to TakePacked.
    if (!depths)
        return false;
    auto packed = std::make_unique<TPackedPoints>(std::move(depths));
    if (room)
        packed->UseRoom(std::move(room), part);
    return TakePacked(std::move(packed));
}

bool TPointDataList::TakePacked(std::unique_ptr<TPackedPoints> packed)
{
    // The rows arrive by value, so a refusal still consumes them: they are freed when the call
    // ends and the caller cannot offer them elsewhere.
    if (TableType() != wrPoint || Count() > 0 || Packed() || !packed)
        return false;
    SetPacked(std::move(packed));
    return true;
}

bool TPointDataList::AppendPacked(qint32 position, double value)
{
    // Null when the table holds no packed rows, and the && then answers false without touching
    // them.
    TPackedPoints *packed = PackedRows();
    return packed && packed->Append(position, value);
}

bool TPointDataList::SetPackedForms(std::shared_ptr<const TCellForms> depthForms, TCellForms valueForms)
{
    TPackedPoints *packed = PackedRows();
    return packed && packed->SetForms(std::move(depthForms), std::move(valueForms));
}

void TPointDataList::TrimPacked()
{
    if (TPackedPoints *packed = PackedRows())
        packed->Trim();
}

void TOrientationDataList::ConvertDips(int current, int target)
{
    // Not repeatable: the conversion relies on the current convention passed in, so running 0 to
    // 90 twice takes -30 to 60 and then to 150. Rows of another class are passed over.
    for (const auto &row : Rows()) {
        if (auto *orientation = dynamic_cast<TOrientationData *>(row.get()))
            orientation->ConvertDip(current, target);
    }
}

} // namespace wm
