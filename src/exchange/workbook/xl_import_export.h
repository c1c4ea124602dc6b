#pragma once
// The program's workbook layout for data pages: a "SETUPGRD" sheet with each
// borehole's header values and one sheet per data page, named by its kind's code
// and caption. TXLExport writes the pages of one or more editors into a new
// workbook; TXLImport reads such a workbook, exported or filled in by hand, back
// into one data set per borehole.
#include "data/data_defs.h"
#include "platform/file_saver.h"
#include "platform/xlsx_reader.h"
#include "platform/xlsx_writer.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace wm {

class IJobFeedback;
class TBaseGridModel;
class TDataEditorModel;
class TWRDataModule;

// The three-letter code of each kind, by ordinal, that starts its sheet names.
extern const std::array<const char *, WRDataCount> SheetCodes;

// One exported borehole.
class TBore {
public:
    // The header values of the editor.
    void PopulateBore(const TDataEditorModel &editor);

    QString Name;
    double Easting = 0;
    double Northing = 0;
    double Elevation = 0;
    double Collar = 0;
    double TopDepth = 0;
    double BaseDepth = 0;
    // The data set's header comment, kept in the setup sheet's last column.
    QString Comments;
    // The editor the borehole comes from; it outlives the export.
    const TDataEditorModel *Index = nullptr;
};

class TBoreListComparer {
public:
    // Both names upper-cased in the user's locale, then compared by character code.
    int Compare(const TBore &left, const TBore &right) const;
};

// The boreholes of one export; owns them.
class TBoreList {
public:
    TBore &Add(std::unique_ptr<TBore> bore);
    int Count() const { return int(fItems.size()); }
    TBore &Items(int index) const { return *fItems.at(size_t(index)); }
    // The first borehole of that name (letters A to Z folded); -1 when none.
    int IndexOfName(const QString &value) const;
    // By name through the comparer; boreholes of equal names keep their order.
    void Sort();

private:
    std::vector<std::unique_ptr<TBore>> fItems;
    TBoreListComparer fComparer;
};

// A borehole name for a data file not yet in the list: the file's name before its
// first ".", else that name followed by 00, 01 ... 98. Throws Exception "Could not
// generate an unique name for borehole: " and the name when all are taken.
QString UniqueBoreName(const QString &fileName, const TBoreList &list);

// Writes one workbook. Calling order: AddSETUP once with the sorted list, then
// AddSheet for every data page of every borehole in list order, then Save. Nothing
// reaches the disk before Save, so an export that ends with an error leaves no
// file that could pass for a whole one.
class TXLExport {
public:
    TXLExport(bool templateOnly, bool multipleLogs, bool depthOut);

    void AddSETUP(const TBoreList &boreList);
    // One page: its grid, kind and caption, the borehole's name and the elevation
    // depths are turned into in elevation mode. A page whose sheet name the user
    // declined to trim is skipped.
    void AddSheet(const TBaseGridModel &grid, TWRData kind, const QString &gridName, const QString &bore,
                  double kb);
    // Every page of the borehole's editor in page order, one progress step a page
    // (done counts them, of total). Throws EZaruroAbort when the feedback was
    // cancelled.
    void AddEditor(const TBore &bore, IJobFeedback &feedback, int &done, int total);
    TSaveResult Save(const QString &fileName) const { return fWorkbook.Save(fileName); }
    const TXlsxWriter &Workbook() const { return fWorkbook; }

    const bool Template;
    const bool MultiLogs;
    const bool xDepth;
    const int ColOffset;

private:
    // One data sheet: the pages it takes (kind and cleaned caption), its headings
    // (without "Bore") and the next free row.
    struct TSheetState {
        int Sheet = -1;
        TWRData Kind = wrBase;
        QString Caption;
        QStringList Headings;
        int NextRow = 2;
    };

    QString SheetName(TWRData kind, const QString &caption) const;
    bool ValidSheetName(QString &name) const;
    // The sheet state of the page; null when the page is not exported.
    TSheetState *PrepareSheet(TWRData kind, const QString &caption, const TBaseGridModel &grid);
    void FormatTextColumn(TSheetState &state, int headingIndex, int gridColumns);

    TXlsxWriter fWorkbook;
    // By sheet name, letter case ignored (the key is upper-cased).
    std::map<QString, TSheetState> WsNames;
};

// One data sheet of an imported workbook.
struct TWsData {
    int WsIndx = 0; // 1-based position among the worksheets
    TWRData DatType = wrBase;
    QString EdGroup; // the page name decoded from the sheet name
};

// Reads a workbook into one data set per borehole.
class TXLImport {
public:
    // Opens the workbook; a refusal sets Error and leaves ImportSheets nothing to do.
    explicit TXLImport(const QString &fileName);
    ~TXLImport();

    // False when the workbook did not open. Throws Exception for a workbook that
    // does not fit the layout and EZaruroAbort when the user aborts; the data sets
    // are then not handed over. One progress step per sheet read per borehole.
    bool ImportSheets(IJobFeedback &feedback);
    bool ImportSheets();
    // The data sets made, in the order of the borehole names; the caller owns them.
    std::vector<std::unique_ptr<TWRDataModule>> TakeDataSets();

    bool MultiBore = false;
    QString Error;
    std::vector<std::unique_ptr<TWRDataModule>> list;

    // The kind of a sheet by its name; the name becomes the page name ("BH Info"
    // for the setup sheet). A name without a known code is reported and skip set.
    static TWRData SheetDataType(QString &name, bool &skip);

private:
    struct TSheetRows;
    void SortSheet(TSheetRows &sheet, int keys, bool descending) const;
    TXlsxRow ReadSheetHeaders(const TSheetRows &sheet) const;
    // The borehole's rows, and in numbers the sheet's row number of each.
    QList<TXlsxRow> ReadBoreRows(const TSheetRows &sheet, const QString &name,
                                 std::vector<int> *numbers = nullptr) const;

    TXlsxReader fReader;
};

} // namespace wm
