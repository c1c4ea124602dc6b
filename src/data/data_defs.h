#pragma once
#include "foundation/exceptions.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <initializer_list>
#include <vector>

namespace wm {

// ---- Data kinds ---------------------------------------------------------------

// The kind of a data table. The ordinals are stored in data files: never reorder.
enum TWRData : quint8 {
    wrBase,
    wrNote,
    wrText,
    wrPoint,
    wrInterval,
    wrTmInterval,
    wrLithology,
    wrWaterLevel,
    wrWellConstruction,
    wrIntervalText,
    wrSymbol,
    wrPtSymbol,
    wrPercentage,
    wrOrientation,
    wrScales,
    wrTadpole,
    wrFracture,
    wrFill,
    wrHorzLine,
    wrBitmap,
    wrPointText,
    wrInterbed,
    wrVerticalText,
    wrColorTable
};

inline constexpr int WRDataCount = 24;

// What the user is shown for each kind, indexed by its ordinal.
inline constexpr std::array<const char *, WRDataCount> WRDataNames = {
    "Header",       "Edit Note",      "Edit Text",   "Point Data",    "Interval Data",
    "Time Data",    "Lithology",      "Water Levels", "Construction", "Interval Text",
    "Symbol",       "Point Symbol",   "Percent",     "Orientation",   "Scale Table",
    "Tadpole",      "Fracture",       "Fill Bar",    "Horizontal Line", "Bitmap",
    "Point Text",   "Interbed",       "Vertical Text", "Color Table"};

// The display name of a kind; empty for an ordinal outside the kinds.
QString WRDataName(TWRData kind);

// A set of kinds as a 32-bit mask, bit n standing for ordinal n.
struct TWRDataSet {
    quint32 Mask = 0;

    constexpr TWRDataSet() = default;
    constexpr TWRDataSet(std::initializer_list<TWRData> kinds)
    {
        for (TWRData kind : kinds)
            Mask |= Bit(kind);
    }
    static constexpr TWRDataSet FromMask(quint32 mask)
    {
        TWRDataSet set;
        set.Mask = mask;
        return set;
    }

    constexpr bool Contains(TWRData kind) const { return (Mask & Bit(kind)) != 0; }
    constexpr void Include(TWRData kind) { Mask |= Bit(kind); }
    constexpr void Exclude(TWRData kind) { Mask &= ~Bit(kind); }
    constexpr bool IsEmpty() const { return Mask == 0; }

    constexpr TWRDataSet operator+(TWRDataSet other) const { return FromMask(Mask | other.Mask); }
    constexpr TWRDataSet operator*(TWRDataSet other) const { return FromMask(Mask & other.Mask); }
    constexpr TWRDataSet operator-(TWRDataSet other) const { return FromMask(Mask & ~other.Mask); }
    constexpr bool operator==(const TWRDataSet &) const = default;

private:
    static constexpr quint32 Bit(TWRData kind)
    {
        return unsigned(kind) < 32u ? (quint32(1) << unsigned(kind)) : 0u;
    }
};

// The kinds whose tables carry a group name.
inline constexpr TWRDataSet GroupedKinds = {wrPoint,        wrInterval,  wrTmInterval,
                                            wrIntervalText, wrPointText, wrVerticalText};
inline constexpr TWRDataSet PointGroupedKinds = {wrPoint, wrPointText};
inline constexpr TWRDataSet IntervalGroupedKinds = {wrInterval, wrTmInterval, wrIntervalText,
                                                    wrVerticalText};
// The header text kinds.
inline constexpr TWRDataSet EditKinds = {wrNote, wrText};

// The kinds in the order the data editor offers new pages of them, wrBase (0)
// standing for a separator between families of kinds. Every kind but wrBase
// appears once.
inline constexpr std::array<TWRData, 27> DataKindMenuOrder = {
    wrNote,    wrText,      wrIntervalText, wrPointText, wrVerticalText, wrBase,         wrInterval,
    wrPoint,   wrTmInterval, wrBase,        wrLithology, wrPercentage,   wrInterbed,     wrBase,
    wrBitmap,  wrFill,      wrFracture,     wrPtSymbol,  wrSymbol,       wrTadpole,      wrWaterLevel,
    wrWellConstruction, wrBase, wrHorzLine, wrOrientation, wrScales,     wrColorTable};

// The orders a table can be sorted into.
enum TSortField : quint8 { sfIndex, sfDepth, sfValue, sfDate };

// The state of one cell.
enum TFloatKind : quint8 { fkReal, fkString, fkEmpty, fkBelowDetection };

// The type of a column; the data editor's grid builds its editors from it.
enum TColType : quint8 {
    ctString,
    ctNumber,
    ctInteger,
    ctBoolean,
    ctDate,
    ctKeyword,
    ctFmtString,
    ctFile,
    ctColor,
    ctLine,
    ctPattern,
    ctSymbol,
    ctVectorSymbol,
    ctMunsell
};

// A list index outside the list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// Throws EListError "List index out of bounds (index)".
[[noreturn]] void ListIndexError(qint64 index);

// ---- Cells -----------------------------------------------------------------------

// One numeric cell: a number, a text that is not a number, nothing, or a number
// below the detection limit, with the decimals it was typed with.
struct TFloatValue {
    TFloatKind FloatKind = fkReal;
    qint32 Decimals = 0;  // -1: shortest form
    double Value = 0;     // +infinity for text, NaN when empty
    QString Text;

    // In the user's locale, for display.
    QString AsText() const;
    // The same into text, reusing its room: a loop over millions of cells then
    // takes no memory for most of them.
    void AsText(QString &text) const;
    // In US notation, as data files hold it.
    QString AsUSText() const;
    // The text AsText gives a real number in its shortest form (Decimals -1), into
    // out without a QString: its length, or 0 where only AsText can tell (more
    // than 15 digits, say). A loop over millions of cells needs no text made.
    static constexpr int ShortestRoom = 48;
    static int ShortestChars(double v, char16_t (&out)[ShortestRoom]);
    // The same in US notation (AsUSText).
    static int ShortestUSChars(double v, char16_t (&out)[ShortestRoom]);

    void SetValue(double v, TFloatKind kind);
    // Text typed by the user: the locale's notation first, then US notation.
    void SetValue(const QString &v);
    // The number SetValue reads from text, without a cell made: the locale's
    // notation with its thousands separators, else US notation with commas
    // ("1,000.25" in either). usNotation, when given, tells which read it. The
    // one reading of a typed or shown number: every road that turns a cell's text
    // into a number reads it so.
    static bool ReadNumber(QStringView text, double &value, bool *usNotation = nullptr);
    // Text in US notation (thousands separators allowed).
    void USSetValue(const QString &v);
    // Text in US notation, parsed as it stands: a "," makes it text.
    void SetAsText(const QString &v);
    // USSetValue, then a number is multiplied by depthFactor.
    void SetDepthValue(const QString &v, double depthFactor);

    bool IsEmpty() const { return FloatKind == fkEmpty; }
    bool IsReal() const { return FloatKind == fkReal; }
    // An empty cell: fkEmpty, NaN, shortest form, no text.
    void Clear();

    // Characters of s after the first dc; -1 when dc does not occur.
    static qint32 DecimalCount(const QString &s, const QString &dc);
};

// The empty cell (fkEmpty, NaN, Decimals -1, no text).
TFloatValue EmptyFloatValue();

// ---- Columns and rows ------------------------------------------------------------

class TDataFields;

// The definition of one column of a row class.
struct TDataDef {
    bool GrpField = false;  // the column carrying the table's own value
    QString Title;
    TColType ColType = ctString;
};

// A growable row of cells; the cells of a percentage row.
class TRow {
public:
    TRow() = default;
    // count cells, each the number 0 with 0 decimals and no text.
    explicit TRow(int count);

    std::vector<TFloatValue> Values;
};

// One row of a data table. Rows are created empty; the row's constructor sets the
// state ResetValues restores (virtual calls do not reach a subclass from a base
// constructor, so each class initialises its own fields).
class TBaseData {
public:
    TBaseData() = default;
    // As the default, then xID := anId when anId is 0 or more.
    explicit TBaseData(qint64 anId);
    virtual ~TBaseData() = default;
    TBaseData(const TBaseData &) = default;
    TBaseData &operator=(const TBaseData &) = default;

    virtual void ResetValues();
    // The fields of the row class (data/data_fields.h); none for this base.
    virtual const TDataFields &Fields() const;
    // Sets isEmpty when the row holds nothing worth keeping. Most classes overwrite
    // isEmpty; the interval-text rows and-combine it with their own test.
    virtual void Validate(bool &isEmpty) const = 0;
    // The column of the field at index; throws EListError for an index outside
    // 0..FDefCnt()-1.
    virtual TDataDef FDef(int index) const;
    virtual int FDefCnt() const;
    virtual void ConvertDepth(double conversionFactor) = 0;

    // Convenience over Validate with isEmpty passed in as true.
    bool IsEmptyRow() const
    {
        bool empty = true;
        Validate(empty);
        return empty;
    }

    qint64 xID = -1;  // row identifier; -1 until added to a table
};

} // namespace wm
