#include "data/data_set_change.h"

#include "data/curve_bundle.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/packed_points.h"
#include "data/packed_texts.h"

#include <algorithm>
#include <utility>

namespace wm {

namespace {

// A copy of the rows of a header text table; false when a row is of another
// class, which could not be copied.
bool copyHeaderTexts(const TBaseDataList &table, TTableRows &copy)
{
    const auto *texts = dynamic_cast<const TEditList *>(&table);
    if (!texts)
        return false;
    // Packed rows are copied packed: a row object each would cost the units of
    // many curves many times what they hold, and unpack the table besides.
    if (const TPackedTexts *packed = texts->PackedTexts()) {
        copy.Packed = packed->Copy();
        return true;
    }
    copy.Rows.reserve(size_t(table.Count()));
    for (const auto &row : table.Rows()) {
        const auto *text = dynamic_cast<const TEditData *>(row.get());
        if (!text) {
            copy.Rows.clear();
            return false;
        }
        copy.Rows.push_back(std::make_unique<TEditData>(*text));
    }
    return true;
}

} // namespace

TDataSetChange::TDataSetChange(TWRDataModule &data)
    : fData(data), fName(data.Name), fElevation(data.Elevation), fNorthing(data.Northing), fCollar(data.Collar),
      fEasting(data.Easting), fBaseDepth(data.BaseDepth), fTopDepth(data.TopDepth),
      fLastModified(data.LastModified), fMinDepth(data.fMinDepth), fMaxDepth(data.fMaxDepth),
      fComments(data.Comments)
{
    fBundles = data.fBundles.size();
    fSealedBefore = std::exchange(data.fSealedBundles, fBundles);
    const size_t count = size_t(data.Count());
    fPlaces.resize(count);
    size_t tables = 0;
    for (size_t i = 0; i < count; ++i)
        tables += data.IsBundled(int(i)) ? 0 : 1;
    fKept.resize(tables);
    fPlace.reserve(tables);
    for (size_t i = 0, k = 0; i < count; ++i) {
        if (data.IsBundled(int(i))) {
            fPlaces[i] = {data.fBundled[i].Bundle, data.fBundled[i].Entry};
            continue;
        }
        fPlaces[i] = {kTable, quint32(k)};
        TKept &kept = fKept[k++];
        kept.Table = data.fTables[i].get();
        kept.TableName = kept.Table->TableName;
        kept.GroupName = kept.Table->GroupName;
        kept.Columns = kept.Table->Columns;
        kept.ColCount = kept.Table->ColCount;
        kept.Count = kept.Table->Count();
        kept.Copied = copyHeaderTexts(*kept.Table, kept.Rows);
        // Rows appended to a packed curve make row objects of it first: the packed
        // rows are kept, to be given back as they were.
        kept.Table->KeepPackedWhenUnpacked(kept.Table->IsPacked());
        fPlace.emplace(kept.Table, k - 1);
    }
}

TDataSetChange::~TDataSetChange() { Rollback(); }

void TDataSetChange::releaseNotes()
{
    std::vector<TBundledPlace>().swap(fPlaces);
    std::vector<TKept>().swap(fKept);
    std::unordered_map<const TBaseDataList *, size_t>().swap(fPlace);
}

void TDataSetChange::ClearRows(TBaseDataList &table)
{
    const auto at = fOpen ? fPlace.find(&table) : fPlace.end();
    if (at == fPlace.end()) {
        table.ClearRows();
        return;
    }
    TKept &kept = fKept[at->second];
    if (kept.Aside || kept.Copied) {
        // What it held is aside or copied already.
        table.ClearRows();
        return;
    }
    if (std::unique_ptr<TPackedRows> packed = table.TakeKeptPacked()) {
        table.ClearRows();
        kept.Rows.Packed = std::move(packed);
    } else {
        kept.Rows = table.TakeRows();
    }
    kept.Aside = true;
}

void TDataSetChange::Commit()
{
    if (fOpen) {
        for (const TKept &kept : fKept)
            kept.Table->KeepPackedWhenUnpacked(false);
        fData.fSealedBundles = fSealedBefore;
        // A curve the job replaced left its bundle behind it.
        fData.dropUnusedBundles(fSealedBefore);
    }
    fOpen = false;
    releaseNotes();
    for (const std::function<void()> &action : std::exchange(fOnCommit, {}))
        action();
}

void TDataSetChange::WhenCommitted(std::function<void()> action)
{
    if (fOpen)
        fOnCommit.push_back(std::move(action));
}

void TDataSetChange::Rollback()
{
    if (!fOpen)
        return;
    fOpen = false;
    fOnCommit.clear();
    // The tables held when the change began, in their order; the others go. One
    // pass, whatever the number of tables added.
    std::vector<std::unique_ptr<TBaseDataList>> held(fKept.size());
    std::vector<std::unique_ptr<TBaseDataList>> added;
    for (auto &table : fData.fTables) {
        if (!table)
            continue;
        // A bundled curve the job made a table of its own goes too: its bundle
        // holds it as it was.
        const auto at = fPlace.find(table.get());
        if (at != fPlace.end() && !held[at->second])
            held[at->second] = std::move(table);
        else
            added.push_back(std::move(table));
    }
    fData.fTables.clear();
    fData.fTables.reserve(fPlaces.size());
    // The bundles held when the change began took no curve since; those added
    // since go, with the curves in them.
    fData.fBundles.resize(fBundles);
    fData.fSealedBundles = fSealedBefore;
    // Places only where a curve was bundled when the change began.
    const bool anyBundled = fKept.size() < fPlaces.size();
    std::vector<TWRDataModule::TBundled> places;
    if (anyBundled)
        places.reserve(fPlaces.size());
    for (const TBundledPlace &place : fPlaces) {
        if (place.Bundle != kTable) {
            fData.fTables.emplace_back();
            places.push_back({place.Bundle, place.Entry});
            continue;
        }
        TKept &kept = fKept[place.Entry];
        std::unique_ptr<TBaseDataList> &table = held[place.Entry];
        if (!table)
            continue;
        if (anyBundled)
            places.emplace_back();
        if (kept.Aside || kept.Copied)
            table->PutRows(std::move(kept.Rows));
        else if (std::unique_ptr<TPackedRows> packed = table->TakeKeptPacked()) {
            TTableRows rows;
            rows.Packed = std::move(packed);
            table->PutRows(std::move(rows));
        }
        table->KeepPackedWhenUnpacked(false);
        table->TruncateRows(kept.Count);
        table->TableName = kept.TableName;
        table->GroupName = kept.GroupName;
        table->Columns = kept.Columns;
        table->ColCount = kept.ColCount;
        fData.fTables.push_back(std::move(table));
    }
    fData.fBundled = std::move(places);
    if (fData.fIndexUsers > 0)
        fData.rebuildIndex();
    fData.Name = fName;
    fData.Elevation = fElevation;
    fData.Northing = fNorthing;
    fData.Collar = fCollar;
    fData.Easting = fEasting;
    fData.BaseDepth = fBaseDepth;
    fData.TopDepth = fTopDepth;
    fData.LastModified = fLastModified;
    fData.fMinDepth = fMinDepth;
    fData.fMaxDepth = fMaxDepth;
    fData.Comments = fComments;
    releaseNotes();
    // The tables added go last first, as the data set frees its own.
    while (!added.empty())
        added.pop_back();
}

} // namespace wm
