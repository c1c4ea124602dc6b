#pragma once
// The loaders: the one road between the data tables of a borehole and the grid
// pages of the data editor. A loader is made for one call through the class table
// (NewLoader), does one job and is freed:
// - FillDataSheet shows a table on a grid page;
// - FillListDataSheet builds the table(s) of a page in a data set, with or without
//   the rows;
// - InitializeGrid lays out the columns of a fresh page;
// - EnsureColumnWidths keeps a table's column width list long enough;
// - TemplateFromDesign adds the empty table a design column reads to a template
//   data set, with the widths its page starts with.
//
// Grouped kinds (point, interval, time interval, interval text, point text and
// vertical text) show every table of a group on one page: fixed key columns and
// one value column per table, titled with the table's name, the rows merged by
// their keys. The entity kinds (Edit Text, Edit Note) show one page per group of
// named entries, one entry a row.
#include "data/data_defs.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace wm {

class TBaseData;
class TBaseDataList;
class TBaseGridModel;
class TCellForms;
class TPackedPoints;
class TPackedRoom;
class TPageDepths;
class TPageRows;
class TldBase;
class TldBaseList;
class TWRDataModule;

class IJobFeedback;

// While a whole data set loads into the editor or is saved from it, the job
// moves one table at a time; a curve of 100,000 samples is one table, so the
// loaders also report the rows they have done within it (Report), which moves
// the gauge within the table's share and stops the job there at a Cancel
// ("Operation aborted"). Without a job in progress Report costs a test.
class TTableRowProgress {
public:
    TTableRowProgress(IJobFeedback &feedback, int table, int tables);
    ~TTableRowProgress();
    TTableRowProgress(const TTableRowProgress &) = delete;
    TTableRowProgress &operator=(const TTableRowProgress &) = delete;

    // done of total rows of the current table; acts every few thousand rows.
    static void Report(qint64 done, qint64 total);
    // Asks for Cancel between the larger steps of a table's load (its rows
    // sorted, its grid sized, a column given room for every row), each of which
    // takes a good part of a second on millions of rows; raises EZaruroAbort.
    static void Ask();

private:
    IJobFeedback &fFeedback;
    int fTable;
    int fTables;
    TTableRowProgress *fOuter;
};

// The texts of a row's key cells (Depth; Top, Base; Top, Base, Sample Date).
using TKeyTexts = std::array<QString, 3>;

// The page of that name and kind, made when missing (isNew is then set).
using TGetSheet = std::function<TBaseGridModel *(const QString &name, TWRData kind, bool &isNew)>;

class TLoadBase {
public:
    virtual ~TLoadBase();
    TLoadBase(const TLoadBase &) = delete;
    TLoadBase &operator=(const TLoadBase &) = delete;

    TWRData Kind() const { return fType; }

    // Appends the width 80 to the table's widths until it holds count entries.
    static void EnsureColumnWidths(TBaseDataList &table, int count);
    // Shows the table on the grid; ends with the grid not modified.
    virtual void FillDataSheet(TBaseDataList &table, TBaseGridModel &grid) = 0;
    // Finds or makes the page's table(s) in the data set (the caption, the page's
    // name, is their group) and writes the column widths; the rows only with
    // copyData.
    virtual void FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                                   bool copyData) = 0;
    // A fresh page: default column width 80, the columns of the kind's row class
    // with their titles in row 0 and their types.
    virtual void InitializeGrid(TBaseGridModel &grid);
    // Finds or makes the kind's table of that name in the data set, so design
    // columns of one name share it, and gives it the kind's starting widths. The
    // group is kept by the grouped kinds only; value is the design's text of an
    // entity entry.
    virtual void TemplateFromDesign(const QString &name, const QString &group, const QString &value,
                                    TWRDataModule &dataSet);

protected:
    explicit TLoadBase(TWRData kind) : fType(kind) {}

    // The kind's table of that name and group in the data set, with at least the
    // kind's template widths and its preset entry; null when none came back.
    TBaseDataList *templateTable(const QString &name, const QString &group, TWRDataModule &dataSet) const;

    TWRData fType;
};

// ---- Entity kinds ----

class TLoadText : public TLoadBase {
public:
    TLoadText() : TLoadText(wrText) {}

    void FillDataSheet(TBaseDataList &table, TBaseGridModel &grid) override;
    void FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                           bool copyData) override;
    // Three columns 100 wide (the text column 400), the third titled "Order", the
    // existing data rows named "Item 1", "Item 2" ..., the Edit Text row colour.
    void InitializeGrid(TBaseGridModel &grid) override;
    // The kind's one table, with an entry (group, field name = name, text = value,
    // order 0) unless an entry of that field name already stands in any group.
    void TemplateFromDesign(const QString &name, const QString &group, const QString &value,
                            TWRDataModule &dataSet) override;

    // The pages of the groups; FillDataSheet takes them from here, not from its grid
    // argument. Throws Exception when it is missing.
    TGetSheet Sheet;
    // Without copyData, the design items whose texts the entries take (not owned;
    // may be null).
    const TldBaseList *DesignList = nullptr;

protected:
    explicit TLoadText(TWRData kind) : TLoadBase(kind) {}
};

class TLoadNote : public TLoadText {
public:
    TLoadNote() : TLoadText(wrNote) {}
    // As Edit Text, with formatted text in column 1 and the Edit Note row colour.
    void InitializeGrid(TBaseGridModel &grid) override;
};

// ---- Grouped kinds ----

// The cell texts of the depths that packed curves share (the curves of one import,
// or of one page of a data file), each made once while a data set is loaded: a
// page of n such curves would otherwise write every depth n times. Holds one
// depth column at a time; the texts of a column one curve alone reads are not
// kept.
class TDepthTexts {
public:
    // The text of the depth at that position of the curve's depth column, as
    // its Depth cell shows it.
    void Text(const TPackedPoints &curve, size_t position, double depth, QString &text);

private:
    std::shared_ptr<const std::vector<double>> fColumn;
    std::shared_ptr<const TCellForms> fForms;
    std::vector<quint32> fStart;  // where a position's text starts in fChars, plus 1; 0 until made
    std::vector<quint8> fLength;
    std::vector<char> fChars;     // a byte a character (a text beyond Latin-1 is made each time)
};

// What the grouped kinds share: the page set-up, the merge of a table into the
// page and the tables built back from it. A kind gives its key columns, its cell
// texts and its rows.
class TLoadGrouped : public TLoadBase {
public:
    void FillDataSheet(TBaseDataList &table, TBaseGridModel &grid) override;
    void FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                           bool copyData) override;

    // The key columns before the value columns: 1 for the point kinds, 2 for the
    // interval kinds, 3 for time intervals (Top, Base, Sample Date).
    virtual int FixedColumns() const = 0;
    // The texts a table row writes into its key cells and its value cell; false
    // for a row of another class, which is not shown.
    virtual bool RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const = 0;
    // The row grid row r gives for the value column c; null when the kind makes
    // none for it. Asked only where the row is one of the column's table (or, for
    // a kind that makes one for every grid row, at every row); the kind's own
    // test (keep) then decides whether it stays.
    virtual std::unique_ptr<TBaseData> RowFromCells(const TBaseGridModel &grid, int r, int c) const = 0;

    // Where a load keeps the depth texts of packed curves; none: each is made anew.
    TDepthTexts *DepthTexts = nullptr;

protected:
    using TLoadBase::TLoadBase;

    // The title of cell (0, 0) that marks a page already set up.
    QString keyTitle() const;
    // The kind's row is worth keeping.
    virtual bool keep(const TBaseData &row) const;
    // Every row made from a grid row, a row of the column's table or not.
    virtual bool rowForEveryGridRow() const { return false; }
    // Writes the rows of value column c into the empty curve list as packed rows
    // over the page's depths, their values in the column's part of the page's
    // room, each cell with the form that gives back the cell its row would hold;
    // false, and the list left as it was, when the list is no empty curve.
    bool fillPacked(const TBaseGridModel &grid, int c, const TPageDepths &depths, const TPageRows &rows,
                    const std::shared_ptr<TPackedRoom> &room, TBaseDataList &list) const;
};

class TLoadPoint : public TLoadGrouped {
public:
    TLoadPoint() : TLoadGrouped(wrPoint) {}
    // The base layout with the Point row colour.
    void InitializeGrid(TBaseGridModel &grid) override;
    int FixedColumns() const override { return 1; }
    bool RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const override;
    std::unique_ptr<TBaseData> RowFromCells(const TBaseGridModel &grid, int r, int c) const override;
};

class TLoadPointText : public TLoadGrouped {
public:
    TLoadPointText() : TLoadGrouped(wrPointText) {}
    int FixedColumns() const override { return 1; }
    bool RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const override;
    std::unique_ptr<TBaseData> RowFromCells(const TBaseGridModel &grid, int r, int c) const override;
};

class TLoadInterval : public TLoadGrouped {
public:
    TLoadInterval() : TLoadGrouped(wrInterval) {}
    int FixedColumns() const override { return 2; }
    bool RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const override;
    std::unique_ptr<TBaseData> RowFromCells(const TBaseGridModel &grid, int r, int c) const override;
};

class TLoadTmInterval : public TLoadGrouped {
public:
    TLoadTmInterval() : TLoadGrouped(wrTmInterval) {}
    int FixedColumns() const override { return 3; }
    bool RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const override;
    std::unique_ptr<TBaseData> RowFromCells(const TBaseGridModel &grid, int r, int c) const override;
};

class TLoadIntervalText : public TLoadGrouped {
public:
    TLoadIntervalText() : TLoadIntervalText(wrIntervalText) {}
    int FixedColumns() const override { return 2; }
    bool RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const override;
    std::unique_ptr<TBaseData> RowFromCells(const TBaseGridModel &grid, int r, int c) const override;

    // The text of the kind's value column in a row of the kind.
    virtual void SetTextValue(const QString &text, TBaseData &row) const;
    virtual QString GetTextValue(const TBaseData &row) const;

protected:
    explicit TLoadIntervalText(TWRData kind) : TLoadGrouped(kind) {}
    bool keep(const TBaseData &row) const override;
};

class TLoadVertText : public TLoadIntervalText {
public:
    TLoadVertText() : TLoadIntervalText(wrVerticalText) {}

protected:
    bool rowForEveryGridRow() const override { return true; }
};

// Fill Bar: one table per page, shown through the interval text merge with the
// row's fill keyword as the value; saved as one table named after the value
// column's title, with no group, every grid row a row.
class TLoadFill : public TLoadIntervalText {
public:
    TLoadFill() : TLoadIntervalText(wrFill) {}
    void FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                           bool copyData) override;
    void SetTextValue(const QString &text, TBaseData &row) const override;
    QString GetTextValue(const TBaseData &row) const override;
};

// ---- Single-table kinds ----

// How a single-table kind lays out its page: the width entries read when filling
// and written when saving (the written ones beyond the grid's columns take the
// grid's default width) and the empty rows kept below the data.
struct TSingleLayout {
    int FillWidths = 0;
    int SaveWidths = 0;
    int SpareRows = 5;
};

// The single-table kinds with fixed columns: one page per table, one grid row per
// table row, each cell the text form of its row field as the kind's row class
// declares it.
class TLoadSingle : public TLoadBase {
public:
    explicit TLoadSingle(TWRData kind);

    void FillDataSheet(TBaseDataList &table, TBaseGridModel &grid) override;
    void FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                           bool copyData) override;

    const TSingleLayout &Layout() const { return fLayout; }

protected:
    // The row of grid row r (its fields read from the cells); null when none.
    virtual std::unique_ptr<TBaseData> rowFromCells(const TBaseGridModel &grid, int r) const;
    // Writes table row into grid row r.
    virtual void rowToCells(const TBaseData &row, TBaseGridModel &grid, int r) const;

    TSingleLayout fLayout;
};

// Interbed: the lithology is kept trimmed. A row of a top and a base alone is
// kept, as every interval kind keeps one typed before its value.
class TLoadInterbed : public TLoadSingle {
public:
    TLoadInterbed() : TLoadSingle(wrInterbed) {}

protected:
    std::unique_ptr<TBaseData> rowFromCells(const TBaseGridModel &grid, int r) const override;
};

// Percent: Top, Base and one number column per named percentage of the table. A
// row with fewer values than the table has names shows them under the first
// names and leaves the rest empty.
class TLoadPercentage : public TLoadSingle {
public:
    TLoadPercentage() : TLoadSingle(wrPercentage) {}
    void FillDataSheet(TBaseDataList &table, TBaseGridModel &grid) override;
    void FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                           bool copyData) override;
    // A table without percentage names gets the five rock names a new column
    // starts with; one that has names keeps them.
    void TemplateFromDesign(const QString &name, const QString &group, const QString &value,
                            TWRDataModule &dataSet) override;
};

// The text an Edit Text item (its header text) or Edit Note item (its formatted
// note) gives the entry of its name; empty for every other item.
QString DesignEntityText(const TldBase &item);

// ---- The class table ----

// The loader of a kind; null for wrBase (no table of it can exist) and an ordinal
// beyond the kinds.
std::unique_ptr<TLoadBase> NewLoader(TWRData kind);
// True when NewLoader gives a loader for the kind.
bool HasLoader(TWRData kind);

} // namespace wm
