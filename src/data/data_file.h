#pragma once
// The borehole data file (*.ldat8) and data template (*.ldat8x): one XML document
// per data set, read into a new TWRDataModule and written from one.
#include "data/data_module.h"
#include "foundation/dn_records.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "platform/file_saver.h"
#include "platform/input_bounds.h"
#include "platform/xml_tree.h"

#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <memory>

namespace wm {

// The element name of each kind, indexed by its ordinal.
inline constexpr std::array<const char *, WRDataCount> WRDataElementNames = {
    "header",       "note",          "text",           "point",       "interval",
    "timeinterval", "lithology",     "waterLevel",     "wellConstruction", "intervalText",
    "symbol",       "pointSymbol",   "percentage",     "orientation", "scaleTable",
    "tadpole",      "fracture",       "fill",           "horizontalLine", "bitmap",
    "pointText",    "interbed",      "verticalText",   "colorTable"};

// Reads the file into a new data set (true; the caller owns it) or shows why it
// cannot (false, no data set). A bare file name is taken in the project folder.
// A file past the reader's bounds (a row line or a value longer than those of
// platform/input_bounds.h, more elements or tables than any data set holds) or
// one there is not enough memory for is refused with a message naming it (and
// the line, where one is at fault). Conversion errors pass to the caller; once
// the file was found the status window is hidden in every outcome.
bool LoadDataFile(const QString &fileName, std::unique_ptr<TWRDataModule> &dataSet);
// Lowers the tags and tables a data file may hold, so that a test needs no file of
// millions; 0 puts back the bound.
void SetDataFileCountBoundsForTesting(qint64 tags, qint64 tables);
// The bytes a file is read through (a few megabytes), so that a test can cross
// their edges with small files; 0 puts back the usual.
void SetDataFileWindowForTesting(qsizetype bytes);
// Whether every file is parsed whole, as a file whose elements the windows
// cannot tell apart is, so that a test can hold the two reads side by side.
void SetDataFileReadWholeForTesting(bool whole);
// Called between two reads of a data file's bytes (where its read asks for
// Cancel), so that a test can change the file while it is read; empty for none.
void SetDataFileBetweenReadsForTesting(std::function<void()> hook);

// A data file saved as new only (TSaveMode::NewOnly) found a file under its name,
// there before the save or come while it was written; that file is as it was.
class EDataFileTaken : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// Writes the data set through a temporary file in the same folder that replaces
// the target only when complete, backing the old file up just before. The
// document goes to the file as it is made (WriteDataFile), never held whole;
// feedback hears of the bytes written and is asked for Cancel every megabyte.
// Without a data set only a message is shown. Throws EInOutError when the file
// cannot be written and EZaruroAbort at a Cancel; the old file is then left as
// it was, without a backup. With TSaveMode::NewOnly a file under the name is
// never replaced: the save throws EDataFileTaken.
void SaveDataFile(const QString &fileName, const TWRDataModule *dataSet, IJobFeedback &feedback = NoJobFeedback(),
                  TSaveMode mode = TSaveMode::Replace);
// The data set's document in the readable layout, written to out piece by piece:
// each table's element is built and written in turn, and the rows of the kinds
// kept as row lines go from the table to out a line at a time.
void WriteDataFile(const TWRDataModule &dataSet, TXmlOut &out);
// The data file of a data set an import makes from a value of its file (a well or
// borehole name): that name made safe (SafeFileName) with the data file's
// extension, in the project folder (alone when the folder is empty), so a value
// with dots ("BH1.5") keeps them all. The data set keeps the value as its Name.
QString ImportedDataSource(const QString &projectFolder, const QString &value);

// The document a data set is written as, built whole, and its bytes in the
// readable layout: what WriteDataFile writes, for small data sets and for
// checking it.
void BuildDataDocument(const TWRDataModule &dataSet, TXmlDocument &doc);
QByteArray DataFileBytes(const TWRDataModule &dataSet);

// A Bitmap row's file name as stored: a name whose folder is the project folder
// (compared without case, either separator) is reduced to its bare name.
QString ReduceToProjectFolder(const QString &fileName);

// Days since 30 December 1899 (fraction: time of day) and back, in local time.
// A serial beyond any date (more than 1e11 days either way) gives an invalid
// date-time.
QDateTime DaySerialToDateTime(double serial);
double DateTimeToDaySerial(const QDateTime &value);

// Reads one table element into a data set and writes one table as an element.
// One object serves one element or one table. NewDataReader makes the descendant
// of a kind; most kinds share the ones that read and write a row through the
// fields of its row class (data/data_fields.h).
class TReadCustom {
public:
    virtual ~TReadCustom() = default;

    virtual void ReadItem(TBaseDataList &list, const TXmlNode &item) = 0;
    virtual void ReadItems(const TXmlNode &node, TBaseDataList &list);
    virtual void WriteItem(TXmlNode node, const TBaseData &row) = 0;
    virtual void WriteItems(TXmlNode node, TBaseDataList &list);
    virtual void ReadNames(const TXmlNode &node, QString &name, QString &group);
    virtual bool ReadData(const TXmlNode &node, TWRDataModule &list);
    // Whether the items are read one item element at a time (ReadItems as it
    // stands): a large element's items can then come a batch at a time.
    virtual bool ReadsItemsApart() const { return false; }
    // The text of the row block of the element read next, where it was found in
    // the file's bytes apart from the element's tree (whose rowData then holds
    // none): the rows are read from there.
    void SetRowText(QByteArrayView text)
    {
        fRowText = text;
        fRowTextApart = true;
    }
    // ReadData of an element whose children other than its items are in shell and
    // whose items nextItems gives a batch at a time (the children of each node it
    // gives; null past the last), so that no large element is held as one tree.
    bool ReadDataInBatches(const TXmlNode &shell, const std::function<TXmlNode()> &nextItems, TWRDataModule &list);
    virtual void WriteData(TXmlNode node, TBaseDataList &list);
    // Writes the table's element(s) to out at the first level below the root: as
    // WriteData builds them in scratch (emptied first), save for the elements
    // WriteOwnElement writes itself.
    void StreamData(TXmlOut &out, TBaseDataList &list, TXmlDocument &scratch);

    void ReadColumnWidths(const TXmlNode &node, TBaseDataList &list, int count);
    void WriteColumnWidths(TXmlNode node, const TBaseDataList &list, int count);

    // A text marked as escaped (data/stored_text.h) comes back unescaped.
    static QString ReadString(const char *name, const TXmlNode &node, const QString &def = QString());
    // Adds the child with the text, escaped and marked where XML cannot hold it.
    static void WriteString(TXmlNode node, const char *name, const QString &text);
    static double ReadFloat(const char *name, const TXmlNode &node, double def);
    // Throws EConvertError for text that is not a whole number.
    static qint32 ReadInteger(const char *name, const TXmlNode &node, qint32 def);
    // Throws EConvertError for text that is not a date-time.
    static double ReadDate(const char *name, const TXmlNode &node, double def);
    static TSymbolRec ReadSymbol(const char *name, const TXmlNode &node);
    // The child's text as a cell (empty when missing).
    static TFloatValue ReadCell(const char *name, const TXmlNode &node);
    // An element's text as a cell: marked as escaped, always a text cell.
    static TFloatValue CellOf(const TXmlNode &element);
    // A cell's text as the file holds it, which ReadCell turns back into the same cell.
    static QString CellText(const TFloatValue &cell);
    // Adds the child holding the cell: CellText, or a text cell that would not read
    // back as itself escaped and marked.
    static void WriteCell(TXmlNode node, const char *name, const TFloatValue &cell);
    // The text as a text cell, even where it reads as a number; empty text an
    // empty cell.
    static TFloatValue TextCell(const QString &text);
    // Whether the text, standing as it is, reads back as a text cell holding it.
    static bool TextCellReadsBack(const QString &text);
    static bool IsEscaped(const TXmlNode &element);

    TWRData fType = wrBase;
    qint32 fColCnt = 0;

protected:
    const char *ElementName() const { return WRDataElementNames[size_t(fType)]; }
    // While StreamData writes: an element WriteData built that this writer
    // writes to out itself, from the table (the items' mark, a row block); false
    // for the others.
    virtual bool WriteOwnElement(TXmlOut &out, const TXmlNode &element, int depth, const TBaseDataList &list);
    // Writes the rows from..to-1 of the list to out as items at depth, one at a
    // time (WriteItem), so that no more than one item is held as a document.
    void WriteItemsOf(TXmlOut &out, int depth, const TBaseDataList &list, int from, int to);

    // Set while StreamData builds the element, so that WriteData may leave out
    // what WriteOwnElement will write.
    bool fStreaming = false;
    // While StreamData writes: where the items of the table go (WriteItems).
    TXmlNode fItemsMark;
    // The table read before this one, when this one was added last (ReadData).
    const TBaseDataList *fPrevious = nullptr;
    // The row block's text given apart (SetRowText).
    QByteArrayView fRowText;
    bool fRowTextApart = false;
};

// A row line or a value of a data file past the bounds of platform/input_bounds.h,
// an element nested deeper than a data file's, or an element inside a row block
// (which holds rows only: read, its rows would be lost or misplaced), thrown by
// a reader and told by LoadDataFile as the file's refusal: At points into the
// file's bytes where the line, value or element begins (or at the element that
// holds it).
class EDataFileBound : public std::exception {
public:
    enum class TKind { Line, Value, Depth, InRows };
    EDataFileBound(TKind kind, const char *at, qsizetype most = kMaxValueChars) : Kind(kind), At(at), Most(most) {}
    const char *what() const noexcept override { return "a line or value of a data file past its bound"; }
    TKind Kind;
    const char *At;
    // The bound of a value: characters it may hold.
    qsizetype Most;
};

// The reader-writer of a kind; null for an ordinal beyond the kinds.
std::unique_ptr<TReadCustom> NewDataReader(TWRData kind);

} // namespace wm
