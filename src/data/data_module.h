#pragma once
#include "data/base_data_list.h"
#include "foundation/folded_name_index.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace wm {

class TCurveBundle;
class TPackedPoints;

// The kind asked for plus the kinds whose tables can stand in for it.
TWRDataSet CompatibleKinds(TWRData kind);

// One borehole: its header and the ordered tables of its data. The data set owns
// its tables and frees them with itself. It never reads or writes files.
// Names of tables and groups compare with only the letters A to Z folded.
class TWRDataModule {
public:
    // No tables, empty texts, zero numbers, LastModified today at 00:00.
    TWRDataModule();
    ~TWRDataModule();
    TWRDataModule(const TWRDataModule &) = delete;
    TWRDataModule &operator=(const TWRDataModule &) = delete;

    // ---- The list of tables
    int Count() const { return int(fTables.size()); }
    // The table at index; throws EListError outside 0..Count()-1.
    TBaseDataList *Items(int index) const;
    TBaseDataList *operator[](int index) const { return Items(index); }
    // Appends a table, which the data set owns from then on; returns its index.
    int Add(std::unique_ptr<TBaseDataList> table);
    // Takes the table at index out of the data set and hands it to the caller, who
    // owns it from then on; throws EListError outside 0..Count()-1.
    std::unique_ptr<TBaseDataList> Extract(int index);
    // The same for a table of this data set given by address; null when the table
    // is not one of its own.
    std::unique_ptr<TBaseDataList> Extract(const TBaseDataList *table);

    // Takes the tables at those places (any order, a place named twice counts
    // once) out of the data set and frees them, in one pass and with one rebuild
    // of a live index, so dropping most of 100,000 tables stays linear; the others
    // keep their order. Throws EListError, with nothing taken out, for a place
    // outside 0..Count()-1. A bundled curve taken out is never made a table: its
    // readings stay unreachable in its bundle until the bundle goes, which is at
    // once when none of its curves is left and no change holds it (the closed
    // bundles left are numbered anew: not while an import holds the number of
    // one).
    void DeleteLists(std::vector<int> indices);

    // Frees every table, last first, and clears Comments; the other header fields stay.
    void ClearLists();

    // The table of exactly that kind with that name, or a new one appended to the
    // data set (its group name is taken only then). Throws Exception "Unknown Data
    // Type" for wrBase or an ordinal beyond the kinds.
    TBaseDataList *AddNewList(const QString &tableName, const QString &groupName, TWRData dataType);
    // A new table of that kind appended, whatever tables of that name exist; the
    // same exception for a kind without tables.
    TBaseDataList *AddList(const QString &tableName, const QString &groupName, TWRData dataType);

    // The tables whose kind is in listType, in data-set order. The caller owns the
    // list; the data set keeps the tables.
    std::vector<TBaseDataList *> FindDataLists(TWRDataSet listType) const;
    // The first table whose kind is in listType and whose name matches; null when
    // none. Pass a set as TWRDataSet{...}: a braced single kind picks the overload
    // below, which widens to the compatible kinds.
    TBaseDataList *FindDataList(const QString &listName, TWRDataSet listType) const;
    // The same over the kind and its compatible kinds.
    TBaseDataList *FindDataList(const QString &listName, TWRData listType) const;
    // The indices of the tables in that group; the caller owns the list.
    std::vector<int> FindGroupIndices(const QString &group) const;

    // Appends the group names of the tables of that kind (header text kinds and the
    // grouped kinds only): the Group of every row of a header text table, the
    // non-empty GroupName of any other table. Duplicates are appended as found.
    void GetGroupNames(TWRData tableType, QStringList &groupNames) const;
    // Appends the names of the tables of that kind; for Edit Text the field names of
    // their rows instead.
    void GetTableNames(TWRData tableType, QStringList &tableNames) const;

    // ---- Short curves held side by side (data/curve_bundle.h)
    // A table may be held in a bundle of short curves instead of as a table object
    // of its own. Items (and every call that hands out a table) makes its object
    // there and then, the same table it was, held as its own from then on; the
    // reads below answer without making it.
    bool IsBundled(int index) const { return !fBundled.empty() && fBundled[size_t(index)].Bundle != kNone; }
    TWRData KindAt(int index) const;
    QString NameAt(int index) const;
    // The name where it lies: valid while the data set's tables are not changed.
    QStringView NameViewAt(int index) const;
    QString GroupAt(int index) const;
    // The table's rows.
    int RowsAt(int index) const;
    // The packed rows of a bundled curve, made for the caller; null for a table
    // of its own (whose rows its Packed gives).
    std::unique_ptr<TPackedPoints> BundledPoints(int index) const;
    // fn(table) with the table at index; a bundled curve comes as a table made for
    // the call alone, which fn must neither keep nor change.
    void ReadTable(int index, const std::function<void(TBaseDataList &)> &fn) const;
    // Moves the table at index into a bundle where it is a short curve held packed
    // (TCurveBundle::Takes): into the bundle of the table before it where that
    // holds its group and widths, else into a new one. The table object is freed:
    // only for a table nobody holds.
    void Bundle(int index);
    void BundleLast() { Bundle(Count() - 1); }
    // Makes every bundled table a table of its own, and lets the bundles go.
    void UnbundleAll();
    // Short curves filled a row at a time (a LAS section of many curves of a few
    // readings), with no table object made for them (TCurveBundle::Open).
    // A new bundle for curves of that group and widths over the depth column
    // (every cell imported), each of at most rows rows; its number, for the calls
    // below until CloseBundle.
    int OpenBundle(const QString &group, const QList<qint32> &columns,
                   std::shared_ptr<const std::vector<double>> depths, int rows, int curves);
    // Appends a curve of that name, with no rows yet, to the open bundle; its index.
    int AddOpenCurve(int bundle, QStringView name);
    // Appends a reading to the curve at index while it lies in its open bundle;
    // false where it does not or the bundle cannot take it: then the caller makes
    // the curve a table of its own (Items) and goes on with that.
    bool AppendToOpenCurve(int index, qint32 position, double value);
    // Puts a curve of the open bundle, of the same name and no rows yet, in the
    // place of the bundled curve at index: a short curve an import replaces
    // stays side by side with the others. A curve of another group or widths
    // than the open bundle's goes into a bundle opened beside it over the same
    // depths, for them. False, and nothing changes, for a table of its own. The
    // curve replaced stays in its bundle (for a change that gives the data set
    // back) until no place lies in that bundle.
    bool ReplaceWithOpenCurve(int index, int bundle);
    // Closes the bundle and those opened beside it.
    void CloseBundle(int bundle);
    // Frees the room the bundles and the packed header texts took and did not
    // fill, and the bundles no curve lies in any more: a job that made them calls
    // it at its end.
    void TrimPacked();

    // Recomputes MinDepth and MaxDepth from every table; 1e27 and -1e27 when no
    // table holds a depth.
    void UpdateMinMaxDepth();
    double MinDepth() const { return fMinDepth; }
    double MaxDepth() const { return fMaxDepth; }

    QString Name;
    double Elevation = 0;
    double Northing = 0;
    double Collar = 0;
    double Easting = 0;
    double BaseDepth = 0;
    double TopDepth = 0;
    QString Comments;
    double LastModified = 0;  // days since 30 December 1899

private:
    friend class TDataListIndex;
    friend class TDataSetChange;
    static constexpr quint32 kNone = ~0u;
    struct TBundled {
        quint32 Bundle = kNone;
        quint32 Entry = 0;
    };
    // The table at index, bundled, made a table of its own.
    TBaseDataList *unbundle(int index) const;
    // The place of the first table of that kind and name, through the index while
    // one is kept (TDataListIndex), else by a walk; -1 when none.
    int findExactIndex(const QString &tableName, TWRData kind) const;
    TBaseDataList *findExact(const QString &tableName, TWRData kind) const;
    void rebuildIndex();
    // Lets go of the closed bundles from that one on that no place lies in,
    // numbering the others anew.
    void dropUnusedBundles(size_t from);
    // Puts the table at index into the index unless an earlier table of its kind
    // and name is there.
    void indexTable(int index);

    // Null where the table is bundled.
    mutable std::vector<std::unique_ptr<TBaseDataList>> fTables;
    // Empty while no table was bundled; else where each table is bundled.
    mutable std::vector<TBundled> fBundled;
    std::vector<std::unique_ptr<TCurveBundle>> fBundles;
    // The bundles before this one take no more curves (Bundle): a change that
    // gives the data set back keeps them as they were.
    size_t fSealedBundles = 0;
    // The place of the first table of each kind and name, while a TDataListIndex lives.
    TFoldedNameIndex fIndex;
    int fIndexUsers = 0;
    double fMaxDepth = 0;
    double fMinDepth = 0;
};

// While it lives, the data set finds its tables by kind and name through a hash:
// AddNewList, and Find here, cost a probe each instead of a walk over every table,
// so a job that looks up or adds a table per column (the editor's save, an
// import, a template) stays linear in the tables. Tables added, extracted or
// cleared meanwhile are kept in the hash by the data set itself; no table may be
// renamed while it lives (Rebuild after one). Several may live at once.
class TDataListIndex {
public:
    explicit TDataListIndex(TWRDataModule &data);
    ~TDataListIndex();
    TDataListIndex(const TDataListIndex &) = delete;
    TDataListIndex &operator=(const TDataListIndex &) = delete;

    // The table of exactly that kind with that name; null when none.
    TBaseDataList *Find(const QString &tableName, TWRData kind) const;
    // Its place in the data set; -1 when none. A bundled curve stays bundled.
    int FindIndex(const QString &tableName, TWRData kind) const;
    // As TWRDataModule::AddNewList.
    TBaseDataList *AddNewList(const QString &tableName, const QString &groupName, TWRData kind);
    void Rebuild();

private:
    TWRDataModule &fData;
};

} // namespace wm
