#pragma once
// What the builders of the compiler share: the registry that leads each design
// kind to its builder (following the header-pass and body-pass tables), the steps
// every body column builder takes, the check of a depth interval with its two
// questions, the labels those questions name, the rounding of automatic value
// scales and the moving-average smoothing of curves.
//
// The builders of the item kinds live with their compiled classes and register
// themselves through RegisterBuilder at start-up; a kind without a builder
// compiles to nothing.
#include "data/design_types.h"
#include "design/ld_base.h"
#include "design/ld_kinds.h" // TCompilePass
#include "foundation/color_names.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace wm {

class TBaseData;
class TBaseDataList;
class TldBase;
class TLineData;
class TWRBodyRect;
class TWRCompiler;
struct TFloatValue;
struct TldBrush;
struct TldPen;

// A depth or value the data do not give, as compiled records store it.
inline constexpr double CompiledMissingValue = -1e27;

// An answer to an interval question: a modal result (1 OK, 6 Yes, 7 No, 13 No to
// All, 14 Yes to All).
using TModalAnswer = quint16;

// ---- Builder registry ----------------------------------------------------------------

// The tables the body pass found for a column; both null for header items and
// for kinds that look up nothing. Interbeds is only looked up for lithology.
struct TBuilderTables {
    TBaseDataList *Data = nullptr;
    TBaseDataList *Interbeds = nullptr;
};

// Compiles one design item: appends exactly one object to the compiler's log.
// It may read the tables and the compiler's data set, date filter and presets.
using TWRBuilder = std::function<void(TWRCompiler &compiler, TldBase &item, const TBuilderTables &tables)>;

// Registers (or replaces) the builder of a kind; an empty function removes it.
// Kinds that neither pass compiles may be registered but are never called.
void RegisterBuilder(DesignType kind, TWRBuilder builder);

// Registers the builder of a kind whose design class is Item. An item of another
// class under the kind still gives its column, with the settings a new design
// column of Item has (its place and name kept). The item is handed over as it is,
// so a save that brings it up to date first (a text's anchor) may change it.
template <class Item, class Save>
void RegisterItemBuilder(DesignType kind, Save save)
{
    RegisterBuilder(kind, [save](TWRCompiler &compiler, TldBase &item, const TBuilderTables &tables) {
        if (auto *design = dynamic_cast<Item *>(&item)) {
            save(compiler, *design, tables);
            return;
        }
        Item defaults(nullptr, nullptr, item.LocID);
        defaults.Location = item.Location;
        defaults.EntName = item.EntName;
        save(compiler, defaults, tables);
    });
}
// Registers the builder of a kind whose design class is Item and which reads the
// one table the body pass found for it (or null).
template <class Item>
void RegisterTableBuilder(DesignType kind, void (*save)(TWRCompiler &, const Item &, TBaseDataList *))
{
    RegisterItemBuilder<Item>(kind, [save](TWRCompiler &compiler, const Item &item, const TBuilderTables &tables) {
        save(compiler, item, tables.Data);
    });
}
// Registers the builder of a kind whose design class is Item and which looks up
// no table.
template <class Item, class Save>
void RegisterUntabledBuilder(DesignType kind, Save save)
{
    RegisterItemBuilder<Item>(kind, [save](TWRCompiler &compiler, Item &item, const TBuilderTables &) {
        save(compiler, item);
    });
}
// The builder of a kind; an empty function when none is registered.
TWRBuilder FindBuilder(DesignType kind);
// Removes every registration (tests).
void ClearBuilders();

// The pass that compiles items of the kind; cpNone for kinds that compile to
// nothing. The pass also needs the item to lie in one of its sections.
TCompilePass CompilePassOf(DesignType kind);
// The name of the compiled class a kind becomes; empty for kinds of neither pass.
QString CompiledClassName(DesignType kind);
// Whether the body pass looks up a data table under the item's name before its
// builder runs (the kinds without a lookup get none; the cross plot looks up its
// two curve tables itself).
bool LooksUpData(DesignType kind);

// ---- Interval labels -------------------------------------------------------------------

// The data an interval question names after the column's entity name.
enum class TIntervalLabel {
    ilWaterLevel,
    ilBitmap,
    ilFillBar,
    ilIntervalData,
    ilTimeData,
    ilIntervalText,
    ilLithology,
    ilLithologyPattern,
    ilConstruction,
    ilPercent,
    ilVerticalText,
    ilSymbol,
};

// " (Water Level)", " (Bitmap)", ... with its leading blank.
QString IntervalSuffix(TIntervalLabel kind);
// The entity name followed by the suffix.
QString IntervalLabel(const QString &entName, TIntervalLabel kind);

// ---- Shared routines ------------------------------------------------------------------

// Decides whether a depth interval is plotted. An inverted interval (top below
// its base) is swapped or dropped as the swap answer says, asking first unless the
// answer is already No to All or Yes to All; an interval of zero thickness is
// kept when allowZero, otherwise dropped after a message unless the zero answer is
// Yes to All. The answers given replace the two answers. A box closed without a
// button counts as Yes.
bool CheckInterval(const QString &label, bool allowZero, double &top, double &base, TModalAnswer &swapAnswer,
                   TModalAnswer &zeroAnswer);

// Rounds the data range to a scale: decades for a logarithmic scale (left as it is
// when no value is positive), for a linear one a power of ten tightened by
// halving or doubling up to twice at each end.
void CalcAutoScale(double &min, double &max, bool linear);

// Replaces every value of the {depth, value} records (two little-endian doubles
// each) by the mean of the values within width records on either side, missing
// values left out and left alone. Means use the values before smoothing. A
// negative width changes nothing; bytes after the last whole record stay.
void SmoothData(int width, QByteArray &data);

// Appends one text line of a compiled column (its DText, or another list of its
// lines) with the line's breaks (CR and LF) left out. The text lines of a column
// are stored one after the other, each ended by a line break; a break inside a
// line would shift every later line onto the wrong record once the log is read
// back. The formatted-text renderer ignores line breaks, so leaving them out
// changes nothing that is drawn. Every line a builder writes goes through here.
void AddTextLine(QStringList &lines, const QString &line);

// The cell's number when it is real; CompiledMissingValue otherwise.
double CellValue(const TFloatValue &cell);

// The text a row of a text table (TextRow, its Text) or of a value table
// (ValueRow, its Value in the user's notation) gives; false for a row of
// another kind.
template <class TextRow, class ValueRow>
bool RowText(const TBaseData &row, QString &text)
{
    if (const auto *written = dynamic_cast<const TextRow *>(&row)) {
        text = written->Text;
        return true;
    }
    if (const auto *value = dynamic_cast<const ValueRow *>(&row)) {
        text = value->Value.AsText();
        return true;
    }
    return false;
}

// Style, colour and width of the item's pen; the target keeps its wave.
void AssignPen(TldPen &target, const TldPen &source);

// The style and colour of the item's brush as the target's BrushStyle and
// BrushColor.
template <class Target>
void AssignBrush(Target &target, const TldBrush &brush)
{
    target.BrushStyle = brush.Style;
    target.BrushColor = brush.Color;
}

// The value-axis and the depth grid a value column takes from its design.
template <class Column, class Item>
void CopyGrids(Column &column, const Item &design)
{
    column.HorzGrid.CopyFrom(design.HorzGrid);
    column.VertGrid.CopyFrom(design.VertGrid);
}

// The message of a column that draws its colours from a colour table the data set
// does not have; what names the column ("curve column", "legend").
QString MissingColorTableText(const QString &what, const QString &entName, const QString &tableName);

// The top and base of a row when both are numbers.
bool RealInterval(const TLineData &row, double &top, double &base);

// ---- Steps of a body column builder ---------------------------------------------------

// A column being filled: its records and lines, its depth range, and the two
// interval answers, which start from the compiler's presets for each column so
// that an answer "to All" holds to the end of this column only.
class TColumnWriter {
public:
    TColumnWriter(TWRCompiler &compiler, TWRBodyRect &column, QString label);

    TWRCompiler &Compiler() const { return fCompiler; }
    TWRBodyRect &Column() const { return fColumn; }
    template <class Column>
    Column &ColumnAs() const
    {
        return static_cast<Column &>(fColumn);
    }
    const QString &Label() const { return fLabel; }

    // CheckInterval with the column's label and answers.
    bool CheckInterval(double &top, double &base, bool allowZero = false);
    // Whether the compiler's date filter takes the sample date (all dates without
    // a filter).
    bool DateAccepted(double sampleDate) const;
    // Widens the column's depth range (missing values never do).
    void WidenRange(double depth);

    // Record fields, appended little-endian to the column's data.
    void WriteDouble(double value);
    void WriteInt32(qint32 value);
    void WriteColor(TColor value) { WriteInt32(qint32(value)); }
    void WriteBytes(const QByteArray &bytes);
    // A text line of the column (AddTextLine on its DText).
    void AddLine(const QString &line);

    TModalAnswer SwapAnswer;
    TModalAnswer ZeroAnswer;

private:
    TWRCompiler &fCompiler;
    TWRBodyRect &fColumn;
    QString fLabel;
};

// What one kind of body column does within the shared steps.
struct TColumnSteps {
    // Names the column in interval questions (IntervalLabel).
    QString Label;
    // Sort the rows by depth (the data model's depth ordering) before reading them.
    bool SortRows = false;
    // Copies the properties the column keeps from the item; the location and the
    // section are already copied.
    std::function<void(TWRBodyRect &column, const TldBase &item)> CopyProperties;
    // Reads one row in table order; a row it skips writes nothing.
    std::function<void(TColumnWriter &writer, TBaseData &row)> ReadRow;
};

// The property step of a kind whose compiled class is Column and whose design
// class is Item: copy(column, design). The copies of the kinds look alike line for
// line but each names its own fields: design and compiled classes differ per kind
// in names, types and what the compiled column keeps, so they stay one per kind.
// A group several kinds hold under the same names (pen, brush, grids) is copied
// by its routine above.
template <class Column, class Item, class Copy>
std::function<void(TWRBodyRect &, const TldBase &)> CopyPropertiesAs(Copy copy)
{
    return [copy](TWRBodyRect &body, const TldBase &from) {
        copy(static_cast<Column &>(body), static_cast<const Item &>(from));
    };
}

// The steps of every body column builder: takes the column, copies the item's
// location (design units) into its bound rectangle and its section, lets the kind
// copy its properties, starts the depth range (which stays 1e27 and -1e27 when
// nothing widens it), reads the table's rows when there is a table, and appends the
// column to the compiler's log. Answers the column, which the log owns by then.
TWRBodyRect &BuildBodyColumn(TWRCompiler &compiler, const TldBase &item, TBaseDataList *table,
                             std::unique_ptr<TWRBodyRect> column, const TColumnSteps &steps);

template <class Column>
Column &BuildBodyColumn(TWRCompiler &compiler, const TldBase &item, TBaseDataList *table,
                        const TColumnSteps &steps)
{
    return static_cast<Column &>(BuildBodyColumn(compiler, item, table, std::make_unique<Column>(), steps));
}

} // namespace wm
