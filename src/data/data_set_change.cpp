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
    fTables.resize(size_t(data.Count()));
    fPlace.reserve(fTables.size());
    for (size_t i = 0; i < fTables.size(); ++i) {
        TKept &kept = fTables[i];
        if (data.IsBundled(int(i))) {
            kept.Bundle = data.fBundled[i].Bundle;
            kept.Entry = data.fBundled[i].Entry;
            continue;
        }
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
        fPlace.emplace(kept.Table, i);
    }
}

TDataSetChange::~TDataSetChange() { Rollback(); }

void TDataSetChange::ClearRows(TBaseDataList &table)
{
    const auto at = fOpen ? fPlace.find(&table) : fPlace.end();
    if (at == fPlace.end()) {
        table.ClearRows();
        return;
    }
    TKept &kept = fTables[at->second];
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
        for (const TKept &kept : fTables) {
            if (kept.Table)
                kept.Table->KeepPackedWhenUnpacked(false);
        }
        fData.fSealedBundles = fSealedBefore;
        // A curve the job replaced left its bundle behind it.
        fData.dropUnusedBundles(fSealedBefore);
    }
    fOpen = false;
    fTables.clear();
    fPlace.clear();
}

void TDataSetChange::Rollback()
{
    if (!fOpen)
        return;
    fOpen = false;
    // The tables held when the change began, in their order; the others go. One
    // pass, whatever the number of tables added.
    std::vector<std::unique_ptr<TBaseDataList>> held(fTables.size());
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
    fData.fTables.reserve(held.size());
    // The bundles held when the change began took no curve since; those added
    // since go, with the curves in them.
    fData.fBundles.resize(fBundles);
    fData.fSealedBundles = fSealedBefore;
    // Places only where a curve was bundled when the change began.
    const bool anyBundled =
        std::any_of(fTables.begin(), fTables.end(), [](const TKept &kept) { return !kept.Table; });
    std::vector<TWRDataModule::TBundled> places;
    if (anyBundled)
        places.reserve(held.size());
    for (size_t i = 0; i < held.size(); ++i) {
        TKept &kept = fTables[i];
        if (!kept.Table) {
            fData.fTables.emplace_back();
            places.push_back({kept.Bundle, kept.Entry});
            continue;
        }
        if (!held[i])
            continue;
        if (anyBundled)
            places.emplace_back();
        if (kept.Aside || kept.Copied)
            held[i]->PutRows(std::move(kept.Rows));
        else if (std::unique_ptr<TPackedRows> packed = held[i]->TakeKeptPacked()) {
            TTableRows rows;
            rows.Packed = std::move(packed);
            held[i]->PutRows(std::move(rows));
        }
        held[i]->KeepPackedWhenUnpacked(false);
        held[i]->TruncateRows(kept.Count);
        held[i]->TableName = kept.TableName;
        held[i]->GroupName = kept.GroupName;
        held[i]->Columns = kept.Columns;
        held[i]->ColCount = kept.ColCount;
        fData.fTables.push_back(std::move(held[i]));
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
    fTables.clear();
    fPlace.clear();
    // The tables added go last first, as the data set frees its own.
    while (!added.empty())
        added.pop_back();
}

} // namespace wm
