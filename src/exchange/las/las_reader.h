#pragma once
#include "exchange/las/dn_custom_reader.h"
#include "platform/paged_text_lines.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace wm {

enum TLASVersion { lasv12, lasv20, lasv21, lasv30 };
enum TLASSectionType { lasUnknown, lasVersion, lasWellInfo, lasParameter, lasColumnDef, lasColumnData, lasOther };
enum TLASFormat { lasUnkn, lasFloat, lasInt, lasExpon, lasString, lasDate, lasDMS };
enum TUnits { tuFeet, tuMeters, tuUnknown };

class TLASReader;

// A reference from a data section or a variable to another section, NAME[n].
struct TLASAssoc {
    QString Name;
    unsigned Index = 0;
    QString AssocName() const;
};

// One channel of an array variable: its spacing and unit text.
struct TLASChannel {
    int Spacing = 0;
    QString Units;
};

// One header line: MNEM.UNIT VALUE : DESCRIPTION {FORMAT} | ASSOCIATIONS.
// A file of 100,000 curves has as many of them, so a line's texts are not kept
// as texts: where the line is plain ASCII a part is read from the reader's copy
// of the line's bytes when asked for, and only what the file cannot give so (a text
// changed afterwards, a line of other characters, several values, associations,
// channels) is kept beside it, behind one pointer.
class TLASVar {
public:
    TLASVar();
    ~TLASVar();
    TLASVar(TLASVar &&other) noexcept;
    TLASVar &operator=(TLASVar &&other) noexcept;
    TLASVar(const TLASVar &) = delete;
    TLASVar &operator=(const TLASVar &) = delete;

    QString Name() const { return Part(pName); }
    QString Units() const { return Part(pUnits); }
    QString Desc() const { return Part(pDesc); }
    QString Format() const { return Part(pFormat); }
    // The value's parts; at least one once parsed.
    QStringList Value() const;
    // The first part; empty when there is none.
    QString FirstValue() const;
    const QList<TLASAssoc> &Assoc() const;
    const QList<TLASChannel> &Channel() const;

    void SetName(const QString &text) { SetPart(pName, text); }
    void SetUnits(const QString &text) { SetPart(pUnits, text); }
    void SetDesc(const QString &text) { SetPart(pDesc, text); }
    void SetFormat(const QString &text) { SetPart(pFormat, text); }
    void SetValue(const QStringList &parts);
    void SetFirstValue(const QString &text);
    void AddAssoc(const TLASAssoc &assoc);
    void AddChannel(const TLASChannel &channel);

    // Whether the name is that one, letter case ignored.
    bool NameIs(QStringView name) const;
    bool NameIs(QLatin1StringView name) const;

    unsigned Index = 0;
    TLASFormat FormatType = lasUnkn;

    // All elements of Value joined with the separator.
    QString Values(QChar separator) const;
    QString VarName() const;

private:
    friend class TLASReader;
    enum TPart : quint8 { pName, pUnits, pValue, pDesc, pFormat, kParts };
    // A part as characters start to start + length of the line, whose text is
    // the ASCII bytes at ascii or, for a line of other characters, the copy at
    // wide: kept as a place in them where it reads back as the same text, else
    // as a text of its own.
    void SetPart(TPart part, const QString &line, qsizetype start, qsizetype length, const char *ascii,
                 const QChar *wide);
    void SetPart(TPart part, const QString &text);
    QString Part(TPart part) const;
    bool Own(TPart part) const { return fOwn & (1u << part); }
    struct TRare;
    TRare &Rare();

    struct TSpan {
        quint16 Start = 0;
        quint16 Length = 0;
    };
    // The line the spans lie in, owned by the reader: a copy of its bytes, or
    // its text for a line of other characters than ASCII (fWide).
    const void *fLine = nullptr;
    TSpan fSpans[kParts];
    quint8 fOwn = 0;         // a bit for each part kept as a text in fRare
    bool fValueSpan = false; // the value is one part, its span
    bool fWide = false;
    std::unique_ptr<TRare> fRare;
};

// One section of the file and the variables it owns.
class TLASSection {
public:
    QString Title;
    unsigned Index = 0;
    TLASSectionType SectionType = lasUnknown;
    // The definition a data section names after its bar; none otherwise.
    std::unique_ptr<TLASAssoc> Assoc;
    // Index of the section's title line in the file.
    unsigned FilePtr = 0;

    int Count() const { return int(fVars.size()); }
    TLASVar *Items(int index) const { return const_cast<TLASVar *>(&fVars.at(size_t(index))); }
    TLASVar *operator[](int index) const { return Items(index); }
    void Add(TLASVar &&var) { fVars.push_back(std::move(var)); }
    // The first variable of that name (letter case ignored) and index.
    bool FindVar(const QString &name, unsigned index, TLASVar *&var) const;
    QString SectionName() const;

private:
    // Held in place: the wizard's lists point at them.
    std::deque<TLASVar> fVars;
};

// The smallest and largest value of one column.
struct TLASMinMax {
    double Min = 1e300;
    double Max = -1e300;
    void UpdateMinMax(double value);
    // A bound as the user reads it for a column of that item type.
    QString MinAsString(TLASFormat itemType) const;
    QString MaxAsString(TLASFormat itemType) const;
};

// The user's choice for one variable.
struct TLasCol {
    bool Include = false;
    QString FieldName;
    TLASVar *LVar = nullptr; // not owned
};
using TLasColList = std::vector<TLasCol>;

class TLASDataLine;

// One value of the current data row: its place in the reader's DataLine. The
// item's kind (TLASFormat) decides how a text is read into it and how it is
// shown:
// - lasFloat, lasExpon: a number in the US form; text that is no number gives
//   the reader's NullVal. Shown in the shortest form, US.
// - lasDate: a day serial, read as a number or a US date-time; shown as a date
//   and time of the user's locale.
// - lasDMS: decimal degrees read from degrees, minutes and seconds.
// - lasString: the text, trimmed.
// - lasInt: a whole number; other text raises the conversion error.
// Used as DataLine[i]->AsString(), like a pointer to an item of its own.
class TLASDataItem {
public:
    TLASDataItem(TLASDataLine &line, int index) : Indx(index), fLine(&line) {}
    const TLASDataItem *operator->() const { return this; }

    TLASFormat ItemType() const;
    QString AsString() const;
    void SetAsString(const QString &text) const;
    // Throws "Cannot access data item as type Variant" for a kind without a value.
    QVariant Value() const;
    // Always throws "Cannot access data item as type Variant".
    void SetValueVariant(const QVariant &value) const;

    // The row scanner's way in: the trimmed UTF-8 text of one value, as SetAsString
    // takes it, without making a string of it. False when the text is no value of the
    // item's kind (a number column given a word, or two numbers run together); the
    // item then holds its null.
    bool StoreText(const char *begin, const char *end) const;
    // A value the row did not give.
    void StoreNull() const;
    // The value as a number for the numeric kinds; false for text.
    bool NumericValue(double &value) const;
    // Whether the item holds a floating number (float, exponent, date, degrees).
    bool IsFloat() const;
    double AsFloat() const;
    // Stores x, first rounded to the reader's DecimalPlcs when that is 0 or more.
    void SetValue(double x) const;

    // The item's position in DataLine.
    int Indx = 0;

private:
    bool StoreOtherText(TLASFormat kind, const char *begin, const char *end) const;

    TLASDataLine *fLine;
};

// The values of the data row being read, one per column of the prepared section,
// side by side: a number and a kind each (a text column's number is the place of
// its text), not an object per column, which a section of 100,000 curves feels.
class TLASDataLine {
public:
    explicit TLASDataLine(TLASReader *reader) : fReader(reader) {}

    size_t size() const { return fKinds.size(); }
    bool empty() const { return fKinds.empty(); }
    void clear();
    void reserve(size_t count);
    // A column of that kind (a float column for a kind without one), holding 0.
    void Add(TLASFormat kind);
    // A number column read into a text field (a lithology code): a word in it is
    // kept as its text instead of read as a missing number; a number stays one.
    void KeepWords(size_t index);

    TLASDataItem operator[](size_t index) { return TLASDataItem(*this, int(index)); }

    class TIterator {
    public:
        TIterator(TLASDataLine *line, size_t index) : fLine(line), fIndex(index) {}
        TLASDataItem operator*() const { return (*fLine)[fIndex]; }
        TIterator &operator++()
        {
            ++fIndex;
            return *this;
        }
        bool operator!=(const TIterator &other) const { return fIndex != other.fIndex; }

    private:
        TLASDataLine *fLine;
        size_t fIndex;
    };
    TIterator begin() { return TIterator(this, 0); }
    TIterator end() { return TIterator(this, size()); }

private:
    friend class TLASDataItem;
    TLASReader *fReader; // not owned
    std::vector<double> fNumbers;
    std::vector<quint8> fKinds;  // TLASFormat
    std::vector<QString> fTexts; // the values of the text columns
    // Per column, the place in fTexts of the word a KeepWords column holds in
    // this row (-1: a number); empty while no column keeps words.
    std::vector<int> fWordAt;
    std::vector<int> fWordSlot; // per column, its place in fTexts (-1: keeps none)
};

// Reads one LAS well-log file (versions 1.2 to 3.0) into its sections and header
// variables, then hands out the rows of one data section at a time in DataLine.
// The file is read as UTF-8 lines from a window of it (TPagedTextLines); data rows
// are scanned on those bytes every time a section is read. The texts the header's
// variables keep are copied out of the window as their lines are parsed.
class TLASReader final : public TdnCustomReader {
public:
    // windowBytes: the bytes of the file held at a time (small in tests).
    explicit TLASReader(qsizetype windowBytes = TPagedTextLines::kDefaultWindowBytes);
    ~TLASReader() override;

    // Separates data values and parameter values: a blank, comma or tab (data rows
    // are scanned as bytes, so only an ASCII character separates them).
    QChar Delimiter() const { return fDelimiter; }
    void SetDelimiter(QChar value) { fDelimiter = value; }
    TLASVersion Version() const { return fVersion; }
    bool Wrap() const { return fWrap; }
    void SetWrap(bool value) { fWrap = value; }
    // Index of the line read last. Writing it rewinds the rows (the decimation starts
    // again with the next row read).
    int FileCntr() const { return fFileCntr; }
    void SetFileCntr(int value);
    // Number of lines the file holds.
    int FileLineCount() const { return fLines.Count(); }

    // Loads and parses the file; true when it holds more than two sections. Every
    // refusal is shown with the file's name and the reason, and the line (counted
    // from 1) where one is to blame. The lines parsed move the Logger's gauge, and
    // a Cancel it reports raises EZaruroAbort for the caller to say.
    bool ParseFile(const QString &fileName);
    bool FindSection(const QString &sectionName, unsigned index, TLASSectionType sectType,
                     TLASSection *&section) const;
    // Prepares a data section through its own definition (the min/max scan).
    void PrepToExtractData(TLASSection *dataSection, const QString &title);
    // Prepares a data section for the import with the user's columns.
    void PrepToExtractData(TLASSection *dataSection, const TLasColList &cols, bool isTrackTable);

    QString BlockTitle() override { return SectionTitle; }
    int LineCount() override;
    bool NextLine() override;

    // One bound pair per column of the section; leaves the reader at the section's end.
    void GetMinMaxVals(TLASSection *section, bool ignoreNulls, std::vector<TLASMinMax> &minMaxVals);
    bool CheckFilter(double depth) const;
    bool CheckDecimation() const;
    // False when the value is to be dropped; may replace a null value.
    bool CheckForNull(double &value) const;

    // Format codes: {F10.4}, {E0.00E+00}, {mm/dd/yyyy} ...
    static TLASFormat ParseFormatCode(const QString &code);
    // x rounded to DecimalPlcs decimals (as written in the US form and read back);
    // x itself when DecimalPlcs is below 0 or x is no finite number.
    double Rounded(double x) const;
    // A date item of the row being read was given a number no calendar day has
    // (it reads as null): the section's warning counts it.
    void NoteDateBeyondCalendar(int item);

    QString SectionTitle;
    QString WellName;
    QString Filename;
    double StartVal = 0;
    double StopVal = 0;
    double StepVal = 0;
    double NullVal = -999.25;
    double FilterMax = 0;
    double FilterMin = 0;
    double NullConversion = 0;
    double DepthConversion = 1.0;
    int DecimateInterval = 1;
    int DecimalPlcs = -1;
    bool FilterDepths = false;
    bool ConvertDepths = false;
    bool ConvertNullVals = false;
    int ReplaceOpt = 0;
    // Appended to the name of a curve or section table that exists already.
    QString CurveSuffix;
    TUnits DepthUnit = tuFeet;
    TLASDataLine DataLine{this};
    std::vector<std::unique_ptr<TLASSection>> Sections;
    // The lines of the ~Other sections (and of sections no LAS file defines, title
    // included), each at most kMaxValueChars characters: a longer one refuses the file.
    // Together at most kMaxTextChars: the lines from the one that would pass it on
    // are left out, with a data warning naming that line.
    QStringList Other;
    // The warnings of this file that tell of values changed or left out (text read
    // as null, rows read short, curves without rows), as the run log has them but
    // without the file's name, in the order given; each once.
    QStringList DataWarnings;
    // A warning of values changed or left out: logged, and kept in DataWarnings.
    // The text goes on after the file's name (", section ...: ...").
    void WarnOfData(const QString &text);

private:
    struct TTitle {
        TLASSectionType Type = lasUnknown;
        QString Title;
        unsigned Index = 0;
        std::unique_ptr<TLASAssoc> Assoc;
    };
    void ResetForFile();
    void LoadFile(const QString &fileName);
    bool ReadRawBytes(const char *&begin, const char *&end);
    QString LineText(const char *begin, const char *end) const;
    bool ReadDataText(const char *&begin, const char *&end);
    bool ReadDataLine(bool countOnly);
    bool ReadDataRow(bool countOnly);
    // "<file>", line <n>: as a row error begins, for a zero-based line index.
    QString RowPlace(int line) const;
    void EndOfSection();
    // Forgets the last preparation; false unless dataSection holds column data,
    // else the rows are read from its start.
    bool Prepare(TLASSection *dataSection);
    int CountRows();

    TTitle ParseSectionTitle(const QString &line) const;
    // Where the texts of a header line's variable are read from: the line's bytes
    // when they are its text in plain ASCII, else a copy of its text.
    struct TLineText {
        const char *Ascii = nullptr;
        const QChar *Wide = nullptr;
    };
    TLineText HeaderLineText(const QString &line, const char *begin, const char *end);
    TLASVar ParseHeaderLine(const QString &line, TLASSectionType sectType, TLineText text) const;
    void ParseChannels(const QString &text, TLASVar &var) const;
    void ParseVersionLine(const QString &line, TLineText text);
    void ParseVarLine(TLASSection *section, const QString &line, TLineText text);
    // A curve line without a mnemonic: named after its column ("Curve 5"), so
    // the wizard can show it and the import name its table, and said.
    void nameUnnamedCurve(const TLASSection &section, TLASVar &var);
    TLASSection *WellSection() const;
    void SwapWellValues();
    void ReadWellInfo();
    // A data section with no rows for every definition that has none.
    void AddEmptyDataSections();
    // Why the sections read are too few for a LAS file.
    QString MissingSectionsText() const;
    // Whether the well lines give their values after the colon, as 1.2 files do.
    bool WellLinesAreLas12() const;
    void Warn(const QString &text) const;
    // A row whose values cannot be told apart: from the first that is no value of
    // its column on, the row reads as missing.
    void DropUnattributed(int firstBad);
    // Ends a row of an unwrapped section that gave given values: a short row's
    // missing values become null; valueOpen says a value ran on after the last.
    void EndUnwrappedRow(int given, int firstBad, bool valueOpen);
    // A row that gave one value per curve, some of them no number of its column
    // (firstBad the first): they read as null, and the section's warning counts them.
    void NoteNotNumbers(int firstBad);
    // A row whose depth (its first value) is no number, which no table can place:
    // it is left out, and the section's warning names its line.
    void NoteNoDepth(int line);
    // The odd rows counted since a section was prepared or rewound.
    void ClearRowCounts();

    QChar fDelimiter = QLatin1Char(' ');
    TLASVersion fVersion = lasv20;
    bool fWrap = false;
    TPagedTextLines fLines;            // the file as UTF-8
    // Copies side by side in blocks that never move, so that what points into
    // them (a variable into its line) lasts while the store does.
    template <typename T, qsizetype BlockSize>
    class TStableCopies {
    public:
        const T *Copy(const T *begin, const T *end)
        {
            const qsizetype size = end - begin;
            if (fBlocks.empty() || fFree < size) {
                const qsizetype room = std::max(BlockSize, size);
                fBlocks.push_back(std::make_unique_for_overwrite<T[]>(size_t(room)));
                fNext = fBlocks.back().get();
                fFree = room;
            }
            T *copy = std::copy(begin, end, fNext) - size;
            fNext += size;
            fFree -= size;
            return copy;
        }
        void Clear() { *this = {}; }

    private:
        std::vector<std::unique_ptr<T[]>> fBlocks;
        T *fNext = nullptr;  // the free end of the last block
        qsizetype fFree = 0; // elements left there
    };
    // The header lines the variables read their texts from: the bytes of a plain
    // ASCII line (the window it lay in moves on), the text of any other.
    TStableCopies<char, qsizetype(1) << 16> fAsciiLines;
    TStableCopies<QChar, qsizetype(1) << 15> fWideLines;
    int fFileCntr = -1;
    int fLineCntr = 0;

    TLASSection *fPrepared = nullptr; // the data section DataLine belongs to
    // The rows of a data section, once counted. A wrapped row takes as many values
    // as DataLine has items, so the count holds for one section read that wide.
    TLASSection *fCounted = nullptr;
    size_t fCountedWidth = 0;
    int fRowCount = -1;
    std::string fTokenCopy;            // a value of the row scanner that is no one run of the line
    int fShortRows = 0;
    int fLongRows = 0;
    int fUnattributedRows = 0;
    int fNotNumberRows = 0;
    QString fFirstNotNumber;           // where the first of them stands: "value n on line m"
    int fNoDepthRows = 0;              // rows left out for a depth that is no number
    QList<int> fNoDepthLines;          // the lines of the first few of them
    bool fDepthIsNumber = false;       // whether the row read last gave a number as its depth
    int fBeyondCalendar = 0;           // date values that are no calendar day
    QString fFirstBeyondCalendar;
    bool fVersionSeen = false;         // the file has a VERS line
    bool fLooksUtf16 = false;          // every second byte of the start is zero
    QSet<unsigned> fReported;          // data sections whose odd rows were reported
};

// The calls the import makes for every value, inline.
inline TLASFormat TLASDataItem::ItemType() const
{
    // A word a number column keeps is the row's text of that column.
    if (!fLine->fWordAt.empty() && fLine->fWordAt[size_t(Indx)] >= 0)
        return lasString;
    return TLASFormat(fLine->fKinds[size_t(Indx)]);
}

inline bool TLASDataItem::IsFloat() const
{
    const TLASFormat kind = ItemType();
    return kind != lasString && kind != lasInt;
}

inline double TLASDataItem::AsFloat() const { return IsFloat() ? fLine->fNumbers[size_t(Indx)] : 0; }

inline void TLASDataItem::SetValue(double x) const
{
    if (fLine->fReader->DecimalPlcs >= 0)
        x = fLine->fReader->Rounded(x);
    fLine->fNumbers[size_t(Indx)] = x;
}

} // namespace wm
