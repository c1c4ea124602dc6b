/*
 * Keeps a borehole's tables in one ordered list where a place holds either a table object or, with
 * a null pointer there, a reference to a curve lying in a shared bundle. The list of tables and
 * the list of bundle places run in step once anything is bundled, so code that adds, moves or
 * removes a place must do so in both. Reads of kind, name, group and rows answer straight from the
 * bundle, while handing out a table pointer first turns the curve into an object. Lookups by exact
 * kind and name walk the list, or use a hash of positions while a TDataListIndex lives, which
 * changes to the list then keep current. Curves filled by row go through OpenBundle, AddOpenCurve,
 * AppendToOpenCurve and CloseBundle, with TrimPacked at the end.
 */
#include "data/data_module.h"

#include "data/curve_bundle.h"
#include "data/packed_points.h"
#include "data/packed_texts.h"
#include "data/point_data.h"

#include "data/header_texts.h"
#include "foundation/compare_az.h"
#include "foundation/dn_text.h"
#include "foundation/geometry.h"
#include "platform/clock.h"

#include <algorithm>

namespace wm {

// The widening is one step and one way. wrPointText gives {wrPointText, wrPoint} but not the
// wrOrientation that wrPoint itself would bring, and asking for wrPoint does not accept
// wrPointText.
TWRDataSet CompatibleKinds(TWRData kind)
{
    TWRDataSet set{kind};
    switch (kind) {
    case wrPoint:
        set.Include(wrOrientation);
        break;
    case wrPointText:
        set.Include(wrPoint);
        break;
    case wrIntervalText:
        set = set + TWRDataSet{wrInterval, wrTmInterval, wrOrientation};
        break;
    case wrFracture:
        set.Include(wrTadpole);
        break;
    case wrSymbol:
        set.Include(wrPtSymbol);
        break;
    case wrVerticalText:
        set.Include(wrInterval);
        break;
    default:
        break;
    }
    return set;
}

// ---- Data set --------------------------------------------------------------------

TWRDataModule::TWRDataModule() : LastModified(DateToDaySerial(NowLocal().date())) {}

TWRDataModule::~TWRDataModule() { ClearLists(); }

// Const, yet it may change how the place is stored: a bundled curve becomes an object on first
// access. Callers that only need the kind, name, group or row count use the At methods to keep it
// bundled.
TBaseDataList *TWRDataModule::Items(int index) const
{
    // The check comes first because IsBundled indexes its vector without one.
    if (index < 0 || index >= Count())
        ListIndexError(index);
    TBaseDataList *table = fTables[size_t(index)].get();
    return table || !IsBundled(index) ? table : unbundle(index);
}

// Call only where IsBundled holds. The place, kind and name stay the same, so a live index needs
// no update. The curve's entry remains in the bundle, where no place refers to it any more.
TBaseDataList *TWRDataModule::unbundle(int index) const
{
    TBundled &place = fBundled[size_t(index)];
    fTables[size_t(index)] = fBundles[place.Bundle]->MakeTable(int(place.Entry));
    // Cleared only after the table is made, since MakeTable needs the bundle number and the entry
    // from this same place.
    place.Bundle = kNone;
    return fTables[size_t(index)].get();
}

TWRData TWRDataModule::KindAt(int index) const
{
    // Bundles hold point curves alone, so the kind is known without asking the bundle.
    return IsBundled(index) ? wrPoint : Items(index)->TableType();
}

QString TWRDataModule::NameAt(int index) const
{
    if (IsBundled(index)) {
        const TBundled &place = fBundled[size_t(index)];
        return fBundles[place.Bundle]->Name(int(place.Entry));
    }
    return Items(index)->TableName;
}

// Branches by itself instead of calling NameAt, whose returned copy would be gone before the view
// could be used.
QStringView TWRDataModule::NameViewAt(int index) const
{
    if (IsBundled(index)) {
        const TBundled &place = fBundled[size_t(index)];
        return fBundles[place.Bundle]->NameView(int(place.Entry));
    }
    return Items(index)->TableName;
}

std::unique_ptr<TPackedPoints> TWRDataModule::BundledPoints(int index) const
{
    if (!IsBundled(index))
        return nullptr;
    const TBundled &place = fBundled[size_t(index)];
    return fBundles[place.Bundle]->MakePoints(int(place.Entry));
}

QString TWRDataModule::GroupAt(int index) const
{
    return IsBundled(index) ? fBundles[fBundled[size_t(index)].Bundle]->Group() : Items(index)->GroupName;
}

int TWRDataModule::RowsAt(int index) const
{
    if (IsBundled(index)) {
        const TBundled &place = fBundled[size_t(index)];
        return fBundles[place.Bundle]->Rows(int(place.Entry));
    }
    return Items(index)->Count();
}

// Unlike Items, this leaves a bundled curve bundled. A pass over every table therefore has at most
// one temporary table alive at a time.
void TWRDataModule::ReadTable(int index, const std::function<void(TBaseDataList &)> &fn) const
{
    if (!IsBundled(index)) {
        fn(*Items(index));
        return;
    }
    const TBundled &place = fBundled[size_t(index)];
    const std::unique_ptr<TPointDataList> made = fBundles[place.Bundle]->MakeTable(int(place.Entry));
    fn(*made);
}

// Leaves the table as it is, without an error, when the index is out of range, the place is
// already bundled, or the table is not a curve a bundle takes.
void TWRDataModule::Bundle(int index)
{
    if (index < 0 || index >= Count() || !fTables[size_t(index)])
        return;
    const auto *curve = dynamic_cast<const TPointDataList *>(fTables[size_t(index)].get());
    if (!curve || !TCurveBundle::Takes(*curve))
        return;
    // The first bundling gives every existing table a place marked kNone, which brings the two
    // lists to the same length.
    if (fBundled.empty())
        fBundled.resize(fTables.size());
    // Only the place just before is tried, so a run of like curves shares one bundle. If 3 is
    // bundled and fits, 4 joins it; if 3 is a table of its own, 4 starts a new bundle.
    quint32 bundle = index > 0 ? fBundled[size_t(index - 1)].Bundle : kNone;
    if (bundle == kNone || bundle < fSealedBundles || !fBundles[bundle]->Fits(*curve)) {
        fBundles.push_back(std::make_unique<TCurveBundle>(curve->GroupName, curve->Columns));
        bundle = quint32(fBundles.size() - 1);
    }
    // The curve must be added before its table is freed on the next line, as curve points into
    // that table.
    fBundled[size_t(index)] = TBundled{bundle, quint32(fBundles[bundle]->Add(*curve))};
    fTables[size_t(index)].reset();
}

void TWRDataModule::UnbundleAll()
{
    // All curves are made into tables before the bundles are cleared, because each is read out of
    // its bundle.
    for (int i = 0; i < int(fBundled.size()); ++i) {
        if (IsBundled(i))
            unbundle(i);
    }
    fBundled.clear();
    fBundles.clear();
}

int TWRDataModule::OpenBundle(const QString &group, const QList<qint32> &columns,
                              std::shared_ptr<const std::vector<double>> depths, int rows, int curves)
{
    fBundles.push_back(std::make_unique<TCurveBundle>(group, columns));
    fBundles.back()->Open(std::move(depths), rows);
    // Grown a doubling at a time, the places would hold their old and new room at once.
    if (fBundled.empty())
        fBundled.resize(fTables.size());
    // One more for the header texts that keep the curves' units.
    fTables.reserve(fTables.size() + size_t(std::max(curves, 0)) + 1);
    // Both lists get the same room. With 10 tables and 500 curves announced, at least 511 places
    // are reserved, so adding those curves moves neither list.
    fBundled.reserve(fTables.capacity());
    return int(fBundles.size() - 1);
}

int TWRDataModule::AddOpenCurve(int bundle, QStringView name)
{
    // Must come before the new table place is added. With 3 tables this makes 3 places and the two
    // appends below make 4 of each; done afterwards, it would count the new curve twice.
    if (fBundled.empty())
        fBundled.resize(fTables.size());
    const int entry = fBundles[size_t(bundle)]->AddOpen(name);
    fTables.emplace_back();
    fBundled.push_back(TBundled{quint32(bundle), quint32(entry)});
    // Indexed only once both lists have the new place, since the kind and name are read through
    // it.
    if (fIndexUsers > 0)
        indexTable(Count() - 1);
    return Count() - 1;
}

bool TWRDataModule::AppendToOpenCurve(int index, qint32 position, double value)
{
    if (index < 0 || index >= Count() || !IsBundled(index))
        return false;
    const TBundled &place = fBundled[size_t(index)];
    return fBundles[place.Bundle]->AppendOpen(int(place.Entry), position, value);
}

bool TWRDataModule::ReplaceWithOpenCurve(int index, int bundle)
{
    if (index < 0 || index >= Count() || !IsBundled(index) || bundle < 0 || size_t(bundle) >= fBundles.size())
        return false;
    if (!fBundles[size_t(bundle)]->IsOpen())
        return false;
    const TBundled was = fBundled[size_t(index)];
    // These references stay good when fBundles grows below: the vector holds pointers, so the
    // bundles themselves do not move.
    const TCurveBundle &from = *fBundles[was.Bundle];
    const TCurveBundle &open = *fBundles[size_t(bundle)];
    // The curve keeps its group and widths, in the open bundle or one beside it.
    size_t into = size_t(bundle);
    // Starts with the open bundle itself, so a curve of its group and widths goes there at once.
    // The depths are compared as shared pointers: an equal column held separately does not match.
    while (into < fBundles.size()) {
        const TCurveBundle &candidate = *fBundles[into];
        if (candidate.IsOpen() && candidate.OpenDepths() == open.OpenDepths()
            && candidate.OpenRows() == open.OpenRows() && candidate.Group() == from.Group()
            && candidate.Columns() == from.Columns())
            break;
        ++into;
    }
    if (into == fBundles.size()) {
        fBundles.push_back(std::make_unique<TCurveBundle>(from.Group(), from.Columns()));
        fBundles.back()->Open(open.OpenDepths(), open.OpenRows());
    }
    // A copy: the name lies in the bundle it is read from, which may have grown.
    const QString name = fBundles[was.Bundle]->Name(int(was.Entry));
    // Only the place is redirected. Position, kind and name stay as they were, so a live index
    // remains right.
    fBundled[size_t(index)] = TBundled{quint32(into), quint32(fBundles[into]->AddOpen(name))};
    return true;
}

// Works in three steps: mark the bundles in use, close the gaps, then rewrite the numbers in the
// places. Numbers below from never change, which lets a change in progress rely on the ones it
// noted.
void TWRDataModule::dropUnusedBundles(size_t from)
{
    if (from >= fBundles.size())
        return;
    std::vector<char> used(fBundles.size() - from, 0);
    for (const TBundled &place : fBundled) {
        if (place.Bundle != kNone && place.Bundle >= from)
            used[place.Bundle - from] = 1;
    }
    // An open bundle is still being filled, whether or not a curve is in it yet.
    for (size_t b = 0; b < used.size(); ++b) {
        if (fBundles[from + b]->IsOpen())
            used[b] = 1;
    }
    // With nothing to drop, every number stays as it is.
    if (std::all_of(used.begin(), used.end(), [](char u) { return u != 0; }))
        return;
    // Maps old numbers to new ones. With from 2 and bundles 2, 3 and 4 of which 3 is unused, the
    // map is {2, kNone, 4 becomes 3}, and two bundles from 2 on are kept.
    std::vector<quint32> number(used.size(), kNone);
    size_t kept = from;
    for (size_t b = 0; b < used.size(); ++b) {
        if (!used[b])
            continue;
        number[b] = quint32(kept);
        // Before the first gap this moves a pointer onto itself, which a unique_ptr survives with
        // its value kept.
        fBundles[kept++] = std::move(fBundles[from + b]);
    }
    fBundles.resize(kept);
    for (TBundled &place : fBundled) {
        // A place that gets here had its bundle marked as used, so the number looked up is never
        // kNone.
        if (place.Bundle != kNone && place.Bundle >= from)
            place.Bundle = number[place.Bundle - from];
    }
}

void TWRDataModule::CloseBundle(int bundle)
{
    if (bundle < 0 || size_t(bundle) >= fBundles.size() || !fBundles[size_t(bundle)]->IsOpen())
        return;
    // The shared pointer is copied first, so the comparison does not depend on what Close leaves
    // in the bundle.
    const std::shared_ptr<const std::vector<double>> depths = fBundles[size_t(bundle)]->OpenDepths();
    // Bundles opened beside this one were appended after it, so the search need not go back.
    for (size_t b = size_t(bundle); b < fBundles.size(); ++b) {
        if (fBundles[b]->IsOpen() && fBundles[b]->OpenDepths() == depths)
            fBundles[b]->Close();
    }
}

void TWRDataModule::TrimPacked()
{
    // Done first, so no trimming is spent on bundles about to go. Sealed bundles are left out
    // because an open change still refers to them by number.
    dropUnusedBundles(fSealedBundles);
    for (const auto &bundle : fBundles)
        bundle->Trim();
    fTables.shrink_to_fit();
    fBundled.shrink_to_fit();
    for (const auto &table : fTables) {
        // A bundled place has a null pointer here; dynamic_cast gives null for it and the place is
        // skipped.
        if (auto *texts = dynamic_cast<TEditList *>(table.get()); texts && texts->PackedTexts())
            texts->PackedTexts()->Trim();
    }
}

int TWRDataModule::Add(std::unique_ptr<TBaseDataList> table)
{
    // Decided before the move below, after which table is null.
    const bool indexed = fIndexUsers > 0 && table;
    fTables.push_back(std::move(table));
    if (!fBundled.empty())
        fBundled.push_back(TBundled());
    if (indexed)
        indexTable(Count() - 1);
    return Count() - 1;
}

std::unique_ptr<TBaseDataList> TWRDataModule::Extract(int index)
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    // Called for its effect: a bundled curve is made an object, so that the pointer moved out next
    // is not null.
    Items(index);
    std::unique_ptr<TBaseDataList> table = std::move(fTables[size_t(index)]);
    fTables.erase(fTables.begin() + index);
    if (!fBundled.empty())
        fBundled.erase(fBundled.begin() + index);
    // Every later place moves up one; a later table of the same kind and name
    // may become the first one.
    if (fIndexUsers > 0)
        rebuildIndex();
    return table;
}

std::unique_ptr<TBaseDataList> TWRDataModule::Extract(const TBaseDataList *table)
{
    for (int i = 0; i < Count(); ++i) {
        // Compares the stored pointers directly, so the search turns no bundled curve into a
        // table.
        if (fTables[size_t(i)].get() == table)
            return Extract(i);
    }
    return nullptr;
}

void TWRDataModule::DeleteLists(std::vector<int> indices)
{
    // Sorted and without duplicates, the places can be followed with one cursor in the pass below,
    // and checking the first and last covers the whole range before anything is changed.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    if (indices.empty())
        return;
    if (indices.front() < 0)
        ListIndexError(indices.front());
    if (indices.back() >= Count())
        ListIndexError(indices.back());
    const bool bundled = !fBundled.empty();
    size_t next = 0;
    size_t kept = 0;
    // Kept tables slide down over the gaps. For A to E with places {3, 1, 3}, the list becomes {1,
    // 3}: A stays at 0, C moves to 1, E to 2, and three places remain.
    for (size_t i = 0; i < fTables.size(); ++i) {
        if (next < indices.size() && size_t(indices[next]) == i) {
            ++next;
            fTables[i].reset();
            continue;
        }
        if (kept != i) {
            fTables[kept] = std::move(fTables[i]);
            if (bundled)
                fBundled[kept] = fBundled[i];
        }
        ++kept;
    }
    fTables.resize(kept);
    if (bundled) {
        fBundled.resize(kept);
        dropUnusedBundles(fSealedBundles);
    }
    // Every later place moved up; a later table of the same kind and name may
    // have become the first one.
    if (fIndexUsers > 0)
        rebuildIndex();
}

void TWRDataModule::ClearLists()
{
    // Popped one by one to fix the order, since clearing a vector promises none.
    while (!fTables.empty())
        fTables.pop_back();
    fBundled.clear();
    fBundles.clear();
    // Rebuilt even though the list is empty, so that no old position stays in the hash.
    if (fIndexUsers > 0)
        rebuildIndex();
    Comments.clear();
}

TBaseDataList *TWRDataModule::AddNewList(const QString &tableName, const QString &groupName,
                                         TWRData dataType)
{
    if (TBaseDataList *existing = findExact(tableName, dataType))
        return existing;
    return AddList(tableName, groupName, dataType);
}

TBaseDataList *TWRDataModule::AddList(const QString &tableName, const QString &groupName, TWRData dataType)
{
    std::unique_ptr<TBaseDataList> table = NewDataList(dataType, tableName, groupName);
    // Thrown before Add, so an unknown kind leaves the data set as it was.
    if (!table)
        throw Exception(QStringLiteral("Unknown Data Type"));
    // Taken before the move, which leaves table null.
    TBaseDataList *result = table.get();
    Add(std::move(table));
    return result;
}

std::vector<TBaseDataList *> TWRDataModule::FindDataLists(TWRDataSet listType) const
{
    std::vector<TBaseDataList *> found;
    for (int i = 0; i < Count(); ++i) {
        // The kind is tested first, so only matching curves are taken out of their bundles. A set
        // holding wrPoint makes every bundled curve an object.
        if (listType.Contains(KindAt(i)))
            found.push_back(Items(i));
    }
    return found;
}

TBaseDataList *TWRDataModule::FindDataList(const QString &listName, TWRDataSet listType) const
{
    for (int i = 0; i < Count(); ++i) {
        if (listType.Contains(KindAt(i)) && SameTextAZ(NameAt(i), listName))
            return Items(i);
    }
    return nullptr;
}

int TWRDataModule::findExactIndex(const QString &tableName, TWRData kind) const
{
    // Without an index this walks the list by name views, which copies no names.
    if (fIndexUsers == 0) {
        for (int i = 0; i < Count(); ++i) {
            if (KindAt(i) == kind && SameTextAZ(NameViewAt(i), tableName))
                return i;
        }
        return -1;
    }
    const quint32 hash = TFoldedNameIndex::Hash(tableName, quint32(kind));
    bool renamed = false;
    // Different names can share a hash, so each candidate is confirmed by its real kind and name.
    // A candidate whose present name no longer gives this hash was renamed after it was indexed.
    const int at = fIndex.Find(hash, [&](int table) {
        if (KindAt(table) != kind)
            return false;
        const QStringView name = NameViewAt(table);
        if (SameTextAZ(name, tableName))
            return true;
        renamed = renamed || TFoldedNameIndex::Hash(name, quint32(kind)) != hash;
        return false;
    });
    // A table renamed behind the index's back would be found under its old name,
    // and missed under its new one.
    if (at < 0 && renamed) {
        const_cast<TWRDataModule *>(this)->rebuildIndex();
        // The rebuild stores the hash of every present name, so the repeated search meets no stale
        // entry and ends. A rename is noticed here only when a search meets the old entry, hence
        // the need for Rebuild after one.
        return findExactIndex(tableName, kind);
    }
    return at;
}

TBaseDataList *TWRDataModule::findExact(const QString &tableName, TWRData kind) const
{
    const int at = findExactIndex(tableName, kind);
    return at >= 0 ? Items(at) : nullptr;
}

void TWRDataModule::indexTable(int index)
{
    const TWRData kind = KindAt(index);
    const QStringView name = NameViewAt(index);
    // An earlier table of the name stays the first.
    fIndex.Insert(TFoldedNameIndex::Hash(name, quint32(kind)), index, [&](int table) {
        return KindAt(table) == kind && SameTextAZ(NameViewAt(table), name);
    });
}

void TWRDataModule::rebuildIndex()
{
    fIndex.Reset(size_t(Count()));
    // Goes upwards because the first one entered wins: with GR at 2 and gr at 7, both of one kind,
    // the index keeps 2.
    for (int i = 0; i < Count(); ++i)
        indexTable(i);
}

TBaseDataList *TWRDataModule::FindDataList(const QString &listName, TWRData listType) const
{
    // Position decides, not closeness of kind: asked for wrPointText, it returns a wrPoint table
    // of that name at 1 before a wrPointText table at 5.
    return FindDataList(listName, CompatibleKinds(listType));
}

std::vector<int> TWRDataModule::FindGroupIndices(const QString &group) const
{
    std::vector<int> indices;
    for (int i = 0; i < Count(); ++i) {
        // Collects positions instead of pointers, so bundled curves stay bundled.
        if (SameTextAZ(GroupAt(i), group))
            indices.push_back(i);
    }
    return indices;
}

void TWRDataModule::GetGroupNames(TWRData tableType, QStringList &groupNames) const
{
    if (!(EditKinds + GroupedKinds).Contains(tableType))
        return;
    for (int t = 0; t < Count(); ++t) {
        if (KindAt(t) != tableType)
            continue;
        if (IsBundled(t)) {
            if (const QString group = GroupAt(t); !group.isEmpty())
                groupNames.append(group);
            continue;
        }
        const TBaseDataList *table = Items(t);
        if (const auto *edit = dynamic_cast<const TEditList *>(table)) {
            // Header text rows give their group even when it is empty, unlike the GroupName of a
            // table; only missing rows are skipped.
            for (int i = 0; i < edit->Count(); ++i) {
                if (const TEditData *row = edit->GetData(i))
                    groupNames.append(row->Group);
            }
        } else if (!table->GroupName.isEmpty()) {
            groupNames.append(table->GroupName);
        }
    }
}

void TWRDataModule::GetTableNames(TWRData tableType, QStringList &tableNames) const
{
    for (int t = 0; t < Count(); ++t) {
        if (KindAt(t) != tableType)
            continue;
        if (IsBundled(t)) {
            tableNames.append(NameAt(t));
            continue;
        }
        const TBaseDataList *table = Items(t);
        // Only wrText is listed by its rows. Other header text kinds give their table name like
        // any other table.
        if (tableType == wrText) {
            if (const auto *edit = dynamic_cast<const TEditList *>(table)) {
                for (int i = 0; i < edit->Count(); ++i) {
                    if (const TEditData *row = edit->GetData(i))
                        tableNames.append(row->FieldName);
                }
            }
        } else {
            tableNames.append(table->TableName);
        }
    }
}

void TWRDataModule::UpdateMinMaxDepth()
{
    InitMinMax(fMinDepth, fMaxDepth);
    for (int i = 0; i < Count(); ++i) {
        ReadTable(i, [this](TBaseDataList &table) {
            // Set anew for each table, so one table's range does not carry over into the next.
            // Both results are then offered to both bounds.
            double tableMin = MinSearchStart;
            double tableMax = MaxSearchStart;
            table.GetMinMaxDepth(tableMin, tableMax);
            UpdateMinMax(fMinDepth, fMaxDepth, tableMin);
            UpdateMinMax(fMinDepth, fMaxDepth, tableMax);
        });
    }
}

// ---- Table index -------------------------------------------------------------------

TDataListIndex::TDataListIndex(TWRDataModule &data) : fData(data)
{
    // The first user builds the hash and later ones share it, so nested indexes cost nothing more.
    if (fData.fIndexUsers++ == 0)
        fData.rebuildIndex();
}

// Reaches into the data set, which must therefore outlive this object. Only the last user to go
// clears the hash.
TDataListIndex::~TDataListIndex()
{
    if (--fData.fIndexUsers == 0)
        fData.fIndex.Clear();
}

void TDataListIndex::Rebuild() { fData.rebuildIndex(); }

TBaseDataList *TDataListIndex::Find(const QString &tableName, TWRData kind) const
{
    // A bundled curve found here becomes a table object, as a pointer is handed out.
    return fData.findExact(tableName, kind);
}

int TDataListIndex::FindIndex(const QString &tableName, TWRData kind) const
{
    return fData.findExactIndex(tableName, kind);
}

TBaseDataList *TDataListIndex::AddNewList(const QString &tableName, const QString &groupName, TWRData kind)
{
    // A new table enters the hash through Add, so the next search for that name finds it.
    return fData.AddNewList(tableName, groupName, kind);
}

} // namespace wm
