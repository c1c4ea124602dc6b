#pragma once
// Stores what the LAS reader parsed into a borehole data set: header variables as
// Edit Text rows, a data section as one table per curve (the depth-series kinds) or
// one table for the whole section (every other kind).
#include "data/data_defs.h"
#include "data/data_module.h"
#include "exchange/las/las_reader.h"
#include "exchange/common/record_savers.h"

#include <algorithm>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace wm {

class IJobFeedback;
class TBaseDataList;
class TDataSetChange;
class TPointDataList;
class TWRDataModule;

// What an import does with a curve or section table whose name and kind exist in
// the data set already (the reader's ReplaceOpt).
enum TLASReplaceOpt { lroReplace = 0, lroAppend = 1, lroRename = 2 };

// The depth-series kinds: one table per curve.
bool IsLASCurveKind(TWRData kind);
// Among them the kinds whose rows have a top and a base as their two key columns.
bool IsLASIntervalKind(TWRData kind);
// Every kind whose rows begin with a top and a base.
bool HasTopAndBase(TWRData kind);

// The column definition of a data section: the one its association names, else
// the one of its own title; null when the file has none.
TLASSection *LASColumnDefinition(const TLASReader &reader, const TLASSection *data);

// The depth factors of the import's two conversions.
inline constexpr double kLASFeetToMeters = 0.3048;
inline constexpr double kLASMetersToFeet = 3.2808399;

// The borehole's top and base from the file's STRT and STOP (after the import's
// depth conversion): the smaller depth is the top and the larger the base,
// whichever way the file's depths run.
void SetLASBoreholeDepths(TWRDataModule &data, const TLASReader &reader);

// The orientation table the LAS import writes; every import replaces its rows.
inline constexpr const char *LASOrientationTable = "Log Orientation";

// One writer serves one import. Every row is assembled as name=value lines and
// handed to the saver of the target kind, in the US number format.
//
// Decisions the import applies to the rows it adds (never to rows a table held):
// - ConvertDepths: each new row's depth columns are multiplied by DepthConversion;
//   the depth window compares the depths as the file gives them.
// - ReplaceOpt: the first time the import writes into a table that exists
//   already, "replace" empties it, "append" adds after its rows and "rename" makes
//   a new table named with the reader's CurveSuffix (or its first free "%s (%d)").
// A point curve filled on an empty table is packed: its rows share the depth column
// of the section's other curves. Each curve's unit goes into the data set's "Curve
// Units" header texts (las_curve_units.h); the readings a curve loses as nulls are
// counted and named, per curve, in the run's log at the end of the section.
// Tables are found through an index made once per writer, so an import of many
// curves never walks the data set's tables per curve.
class TLASWriter {
public:
    // Loads the keyword list the savers extend from the program's keyword file.
    TLASWriter(TLASReader &reader, TWRDataModule &theList);
    TLASWriter(TLASReader &reader, TWRDataModule &theList, IJobFeedback &feedback);
    ~TLASWriter();
    TLASWriter(const TLASWriter &) = delete;
    TLASWriter &operator=(const TLASWriter &) = delete;

    // Included header variables into Edit Text rows of the group title. A row takes
    // the entry's FieldName, or the variable's name when that is empty; a name the
    // list holds already is replaced in its row (checkExisting) or made unique as
    // "%s (%d)", and the variable and the entry take the new name. An Edit Text list
    // made for them and left without rows is taken out again.
    void ImportDataParams(const QString &title, TLasColList &params, bool checkExisting);
    // The rows of the data section the reader was prepared for with dataCols. An
    // error ends the section and leaves here as an Exception "Error saving <section>"
    // with the reason on the next line; the rows saved before it stay in the tables
    // (the caller gives them back through its TDataSetChange). A Cancel ends the
    // section quietly and is told by Cancelled().
    void ImportDataSection(TWRData kind, const TLasColList &dataCols);
    // The depth column and the two named columns of a data section into the table
    // "Log Orientation", whose earlier rows are replaced; decimate (1 = every row)
    // applies for this call only. Other orientation tables stay as they are.
    void ImportOrientation(TLASSection *section, const QString &azimuth, const QString &inclination,
                           int decimate);
    // Puts the short curves the import added side by side (TWRDataModule::Bundle):
    // no table object of theirs may be held after it. Call once at the end of an
    // import that arrived.
    void Finish();
    // The keyword list as the savers extended it, for the caller to write
    // (WriteImportKeywords) once the import's data is the user's; empty when they
    // added none.
    TKeyFileSave TakeKeywordSave() { return fKeys.TakeSave(); }

    // When set, a table the import replaces is emptied through the change, so that
    // the caller can give the data set back whole.
    TDataSetChange *Change = nullptr;
    // Whether the user pressed Cancel while a section was saved.
    bool Cancelled() const { return fCancelled; }

    // Point curves of plain numbers go into packed tables (data/packed_points.h)
    // with the rows their records would give; false sends every row through its
    // record, to check the one against the other.
    bool PackCurves = true;
    // New curves of a section of at most TCurveBundle::MaxRows rows go straight
    // into a bundle of short curves, with no table object made for them; false
    // makes their tables and bundles them at Finish, to check the one against the
    // other.
    bool BundleShortCurves = true;

    // The null readings each curve table of this import left out, in import order.
    struct TDroppedNulls {
        QString Table;
        int Count = 0;
    };
    const std::vector<TDroppedNulls> &DroppedNulls() const { return fDropped; }

    TLASReader &Reader() const { return fReader; }
    TWRDataModule &TheList() const { return fList; }

private:
    void ImportCurves(TSaveCustom &saver, TWRData kind, const TLasColList &dataCols);
    void ImportRecords(TSaveCustom &saver, TWRData kind, const TLasColList &dataCols);
    // False when the row is dropped (an orientation row the decimation skips).
    bool BuildRecord(QStringList &record, TBaseDataList *&table, TWRData kind, const TLasColList &dataCols);
    // The place in the data set of the table the import writes rows of that name
    // and kind into. A table it makes is a curve of the open bundle given, where
    // one is (>= 0), else a table object.
    int TargetSlot(const QString &name, const QString &group, TWRData kind, int openBundle = -1);
    TBaseDataList *TargetTable(const QString &name, const QString &group, TWRData kind)
    {
        return fList.Items(TargetSlot(name, group, kind));
    }
    // Places in the data set, a bit each: a section of 100,000 curves marks as
    // many, where a hash set costs some 20 bytes a place.
    class TSlotMarks {
    public:
        bool contains(int slot) const { return slot >= 0 && size_t(slot) < fBits.size() && fBits[size_t(slot)]; }
        void insert(int slot)
        {
            if (slot < 0)
                return;
            if (size_t(slot) >= fBits.size())
                fBits.resize(std::max(size_t(slot) + 1, 2 * fBits.size()));
            fBits[size_t(slot)] = true;
        }
        void reserve(size_t places) { fBits.reserve(places); }

    private:
        std::vector<bool> fBits;
    };
    // The place of one curve of a section; a curve whose name an earlier curve of
    // the section (in taken) holds gets a table of its own.
    int CurveSlot(const QString &name, TWRData kind, TSlotMarks &taken, int openBundle);
    // Reports every so many rows; false once the user cancelled.
    bool KeepGoing(int row, int total);
    // Empties a table the import replaces.
    void EmptyTable(TBaseDataList &table);
    // The rows the section really holds, for reserving.
    int SectionRows();
    void AddedRow(TBaseDataList &table) const;
    // One curve of a section and its table: a table object, or a curve of the
    // section's open bundle (Table null) until a reading it cannot take there.
    struct TCurveTable {
        TBaseDataList *Table;
        TPointDataList *Packed = nullptr; // the curve's table while it is packed
        quint32 Column;
        int Slot = -1;                    // its place in the data set
        int Dropped = 0;                  // null readings left out
    };
    // The units of the curves just imported, and of their depth column.
    void KeepUnits(const TLasColList &dataCols, const std::vector<TCurveTable> &curves);

    TLASReader &fReader;
    TWRDataModule &fList;
    // The tables from this place on are the import's own.
    int fFirstNew = 0;
    TDataListIndex fIndex;
    IJobFeedback &fFeedback;
    TImportKeyListHolder fKeys;
    // The places of the tables this import has written into (places do not move
    // while it runs).
    TSlotMarks fWritten;
    std::vector<TDroppedNulls> fDropped;
    bool fCancelled = false;
};

} // namespace wm
