#pragma once
// A change to a data set that is kept whole or not at all. A job that writes into a
// data set the user has open (an import) makes one first; unless the job ends with
// Commit, the data set is given back exactly as it was: its header fields, its
// tables in their order and each table's rows.
//
// It notes little: the header fields, each table's names, column widths and row
// count, and a copy of the header texts (Edit Text, Edit Note), packed where they
// are (the units of 100,000 curves). A short curve held in a bundle stays there:
// the bundles held when the change began take no more curves while it lives, so a
// curve the job makes a table of its own (TWRDataModule::Items) is put back in
// its place in the bundle, as it was. So, while it lives, the job may
// - change the header fields, and the names and column widths of any table;
// - add tables, and free tables it added;
// - append rows to any table;
// - change rows in place in the header text tables only;
// - empty a table the data set held through ClearRows here, which sets the rows
//   aside instead of freeing them (the table takes new rows as after ClearRows).
// It must not free, extract or reorder a table the data set held, nor delete or
// change that table's rows in any other way.
#include "data/base_data_list.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace wm {

class TWRDataModule;

class TDataSetChange {
    static constexpr quint32 kTable = ~0u;
    struct TBundledPlace {
        quint32 Bundle = kTable, Entry = 0;
    };

public:
    explicit TDataSetChange(TWRDataModule &data);
    // Gives the data set back unless the change was committed.
    ~TDataSetChange();
    TDataSetChange(const TDataSetChange &) = delete;
    TDataSetChange &operator=(const TDataSetChange &) = delete;

    // Empties a table of the data set: the rows it held when the change began are
    // set aside; rows the job gave it are freed.
    void ClearRows(TBaseDataList &table);
    // The job's work is kept: what was set aside is freed, then what the job left
    // for its commit (WhenCommitted) is done, in order.
    void Commit();
    // Something the job writes of the user's beside the data set (the keywords an
    // import met) that becomes the user's with it: done at Commit, dropped at a
    // rollback.
    void WhenCommitted(std::function<void()> action);
    // The data set as it was when the change began; the change is over either way.
    void Rollback();

private:
    // What is noted of a table held as one (not bundled).
    struct TKept {
        TBaseDataList *Table = nullptr;
        QString TableName, GroupName;
        QList<qint32> Columns;
        qint32 ColCount = 0;
        int Count = 0;
        bool Aside = false;
        TTableRows Rows;  // the rows set aside, or a copy of the header texts
        bool Copied = false;
    };

    void releaseNotes();

    TWRDataModule &fData;
    bool fOpen = true;
    // A place a table, in the data set's order: a bundled curve's place in its
    // bundle, or (Bundle kTable) the index of its notes in fKept. A note each of
    // 100,000 bundled curves would cost more than the curves.
    std::vector<TBundledPlace> fPlaces;
    std::vector<TKept> fKept;
    std::unordered_map<const TBaseDataList *, size_t> fPlace;  // into fKept
    size_t fBundles = 0;
    size_t fSealedBefore = 0;
    // The header fields.
    QString fName;
    double fElevation = 0, fNorthing = 0, fCollar = 0, fEasting = 0;
    double fBaseDepth = 0, fTopDepth = 0, fLastModified = 0;
    double fMinDepth = 0, fMaxDepth = 0;
    QString fComments;
    std::vector<std::function<void()>> fOnCommit;
};

} // namespace wm
