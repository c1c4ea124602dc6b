/*
 * Builds the table of tags through which an object's fields are saved and loaded. Each builder
 * call wraps a field in a pair of closures over the writer and the reader and appends them through
 * add, which returns the table so that calls can be chained. SaveAll runs the savers in order, and
 * each writes its own tag; Load expects the tag byte to be consumed already and runs the matching
 * loader. The closures refer to the fields themselves, so the described object must stay at its
 * address while the table is in use.
 */
#include "compile/wr_properties.h"

#include "compile/wr_records.h"

#include <utility>

namespace wm {

namespace {

// The writer's and the reader's routines of one plain value form.
template <typename T, typename Saved, typename Read>
TWRProperties::TEntry valueEntry(TWRFlag tag, T &field, void (TWRWriter::*save)(TWRFlag, Saved),
                                 Read (TWRReader::*read)())
{
    // The field is captured by reference, so the saver writes what it holds when SaveAll runs, not
    // what it held when it was described. The cast covers a reader whose return type is not the
    // field's own.
    return {tag, [&field, tag, save](TWRWriter &writer) { (writer.*save)(tag, field); },
            [&field, read](TWRReader &reader) { field = T((reader.*read)()); }};
}

// The same for a form the reader fills in place.
template <typename T>
TWRProperties::TEntry valueEntry(TWRFlag tag, T &field, void (TWRWriter::*save)(TWRFlag, const T &),
                                 void (TWRReader::*read)(T &))
{
    // Chosen when the reader method takes the field by reference and returns nothing. A read that
    // throws halfway may leave such a field partly filled.
    return {tag, [&field, tag, save](TWRWriter &writer) { (writer.*save)(tag, field); },
            [&field, read](TWRReader &reader) { (reader.*read)(field); }};
}

} // namespace

TWRProperties &TWRProperties::Boolean(TWRFlag tag, bool &field)
{
    return add(valueEntry(tag, field, &TWRWriter::SaveBoolean, &TWRReader::ReadBoolean));
}

TWRProperties &TWRProperties::Color(TWRFlag tag, TColor &field)
{
    return add(valueEntry(tag, field, &TWRWriter::SaveColor, &TWRReader::ReadInteger));
}

TWRProperties &TWRProperties::Float(TWRFlag tag, double &field)
{
    return add(valueEntry(tag, field, &TWRWriter::SaveFloat, &TWRReader::ReadFloat));
}

TWRProperties &TWRProperties::String(TWRFlag tag, QString &field)
{
    return add(valueEntry(tag, field, &TWRWriter::SaveString, &TWRReader::ReadString));
}

TWRProperties &TWRProperties::Byte(TWRFlag tag, quint8 &field)
{
    return add(valueEntry(tag, field, &TWRWriter::SaveByte, &TWRReader::ReadByte));
}

TWRProperties &TWRProperties::BrushStyle(TWRFlag tag, TBrushStyle &field)
{
    return add(valueEntry(tag, field, &TWRWriter::SaveBrushStyle, &TWRReader::ReadBrushStyle));
}

TWRProperties &TWRProperties::Pen(TWRFlag tag, TldPen &field)
{
    return add(valueEntry(tag, field, &TWRWriter::SavePen, &TWRReader::ReadPen));
}

TWRProperties &TWRProperties::Rect(TWRFlag tag, TRect &field)
{
    return add(valueEntry(tag, field, &TWRWriter::SaveRect, &TWRReader::ReadRect));
}

TWRProperties &TWRProperties::Pattern(TWRFlag tag, Pattern_Rec &field)
{
    return add(valueEntry(tag, field, &TWRWriter::SavePattern, &TWRReader::ReadPattern));
}

TWRProperties &TWRProperties::Font(TCanvasFont &field)
{
    return Custom(
        TWRFlag::wrFont, [&field](TWRWriter &writer) { writer.SaveFont(field); },
        [&field](TWRReader &reader) { reader.ReadFont(field); });
}

TWRProperties &TWRProperties::TaggedFont(TWRFlag tag, TCanvasFont &field)
{
    return Custom(
        tag,
        [&field, tag](TWRWriter &writer) {
            // SaveFont writes wrFont itself, so the stream holds the tag, then wrFont, then the
            // font's value. Only the first of the two is consumed when the loader starts.
            writer.SaveFlag(tag);
            writer.SaveFont(field);
        },
        [&field](TWRReader &reader) {
            reader.ReadFlag(); // the font's own wrFont
            reader.ReadFont(field);
        });
}

TWRProperties &TWRProperties::Records(TWRFlag tag, QByteArray &field)
{
    return Custom(
        tag,
        [&field, tag](TWRWriter &writer) {
            // An empty array leaves no trace in the stream, so on reading the loader is not called
            // for it and the field keeps the value it had.
            if (!field.isEmpty())
                SaveRecordBlock(writer, tag, field);
        },
        [&field](TWRReader &reader) { field = LoadRecordBlock(reader); });
}

TWRProperties &TWRProperties::Grid(THorzGrid &grid)
{
    return Custom(
        TWRFlag::wrHorzGrid, [&grid](TWRWriter &writer) { writer.SaveHorzGrid(grid); },
        [&grid](TWRReader &reader) { reader.ReadHorzGrid(grid); });
}

TWRProperties &TWRProperties::Grid(TVertGrid &grid)
{
    return Custom(
        TWRFlag::wrVertGrid, [&grid](TWRWriter &writer) { writer.SaveVertGrid(grid); },
        [&grid](TWRReader &reader) { reader.ReadVertGrid(grid); });
}

TWRProperties &TWRProperties::Legend(TCurveLegend &legend)
{
    return Custom(
        TWRFlag::wrCurveLegend, [&legend](TWRWriter &writer) { writer.SaveCurveLegend(legend); },
        [&legend](TWRReader &reader) { reader.ReadCurveLegend(legend); });
}

TWRProperties &TWRProperties::Custom(TWRFlag tag, TSaver save, TLoader load)
{
    return add(TEntry{tag, std::move(save), std::move(load)});
}

TWRProperties &TWRProperties::add(TEntry entry)
{
    fEntries.push_back(std::move(entry));
    return *this;
}

void TWRProperties::SaveAll(TWRWriter &writer) const
{
    // Hiding by tag works only in Load: two entries with savers under the same tag are both
    // written here.
    for (const TEntry &entry : fEntries)
        if (entry.Save)
            entry.Save(writer);
}

bool TWRProperties::Load(quint8 tag, TWRReader &reader) const
{
    for (auto it = fEntries.rbegin(); it != fEntries.rend(); ++it) {
        if (quint8(it->Tag) == tag) {
            it->Load(reader);
            return true;
        }
    }
    // Nothing has been read yet, so the reader still stands at the start of the unknown tag's
    // value.
    return false;
}

} // namespace wm
