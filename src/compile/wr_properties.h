#pragma once
// The stored properties of a compiled object, described once: each entry names a
// tag and the member that holds its value, in the order the tags are written. One
// description serves writing (every entry in order) and reading (the entry of the
// tag found reads the value into its member), so a tag can no longer be written
// and forgotten when read.
//
// Value forms are those of TWRWriter and TWRReader (wr_reader_writer.h). What is
// not a plain value (a list, a conditional block, an older tag read but no longer
// written) is a Custom entry with its own few lines of writing and reading.
#include "compile/wr_reader_writer.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <type_traits>
#include <vector>

namespace wm {

class TWRProperties {
public:
    using TSaver = std::function<void(TWRWriter &writer)>;
    using TLoader = std::function<void(TWRReader &reader)>;

    struct TEntry {
        TWRFlag Tag;
        TSaver Save; // empty for a tag that is only read
        TLoader Load;
    };

    TWRProperties &Boolean(TWRFlag tag, bool &field);
    // An integer, an unsigned or an enumeration, stored as an integer. An
    // enumeration is read through its underlying type, so a stored number the
    // type cannot hold is cut down to it as the stream always did.
    template <typename T>
    TWRProperties &Integer(TWRFlag tag, T &field)
    {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
        return Custom(
            tag, [&field, tag](TWRWriter &writer) { writer.SaveInteger(tag, qint32(field)); },
            [&field](TWRReader &reader) { field = fromInteger<T>(reader.ReadInteger()); });
    }
    TWRProperties &Color(TWRFlag tag, TColor &field);
    TWRProperties &Float(TWRFlag tag, double &field);
    TWRProperties &String(TWRFlag tag, QString &field);
    // One raw byte.
    TWRProperties &Byte(TWRFlag tag, quint8 &field);
    TWRProperties &BrushStyle(TWRFlag tag, TBrushStyle &field);
    TWRProperties &Pen(TWRFlag tag, TldPen &field);
    TWRProperties &Rect(TWRFlag tag, TRect &field);
    TWRProperties &Pattern(TWRFlag tag, Pattern_Rec &field);
    // Under wrFont.
    TWRProperties &Font(TCanvasFont &field);
    // A font under a tag of its own, followed by its wrFont byte.
    TWRProperties &TaggedFont(TWRFlag tag, TCanvasFont &field);
    // A block of records, written only when it holds any.
    TWRProperties &Records(TWRFlag tag, QByteArray &field);
    // Under wrHorzGrid, wrVertGrid and wrCurveLegend.
    TWRProperties &Grid(THorzGrid &grid);
    TWRProperties &Grid(TVertGrid &grid);
    TWRProperties &Legend(TCurveLegend &legend);
    // Any other form: save writes the tag and its value (or nothing), load reads
    // the value after the tag. A tag with no save is read and never written.
    TWRProperties &Custom(TWRFlag tag, TSaver save, TLoader load);

    // Every entry in the order described.
    void SaveAll(TWRWriter &writer) const;
    // Reads the value of the entry described last under the tag, so an object's
    // own entry hides one of the same tag described by its parent. False when no
    // entry has the tag.
    bool Load(quint8 tag, TWRReader &reader) const;

private:
    template <typename T>
    static T fromInteger(qint32 value)
    {
        if constexpr (std::is_enum_v<T>)
            return T(std::underlying_type_t<T>(value));
        else
            return T(value);
    }

    TWRProperties &add(TEntry entry);

    std::vector<TEntry> fEntries;
};

} // namespace wm
