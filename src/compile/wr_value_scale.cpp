#include "compile/wr_value_scale.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_records.h"

namespace wm {

void SaveValueRange(TWRWriter &writer, const TWRValueScaleRefs &scale)
{
    writer.SaveBoolean(TWRFlag::wrLeftMin, scale.LeftMin);
    writer.SaveFloat(TWRFlag::wrMin, scale.Min);
    writer.SaveFloat(TWRFlag::wrMax, scale.Max);
    writer.SaveFloat(TWRFlag::wrDataMin, scale.DataMin);
    writer.SaveFloat(TWRFlag::wrDataMax, scale.DataMax);
    writer.SaveBoolean(TWRFlag::wrLinear, scale.Linear);
}

void SaveScaleTablesAndGrids(TWRWriter &writer, const TWRValueScaleRefs &scale)
{
    if (!scale.UserScale.isEmpty())
        SaveRecordBlock(writer, TWRFlag::wrScale, scale.UserScale);
    // Without it a reopened log would lose every table fill of its columns.
    if (!scale.ColorTable.isEmpty())
        SaveRecordBlock(writer, TWRFlag::wrColorTable, scale.ColorTable);
    writer.SaveHorzGrid(scale.HorzGrid);
    writer.SaveVertGrid(scale.VertGrid);
}

bool LoadValueScaleProperty(quint8 tag, TWRReader &reader, const TWRValueScaleRefs &scale)
{
    switch (TWRFlag(tag)) {
    case TWRFlag::wrLeftMin: scale.LeftMin = reader.ReadBoolean(); break;
    case TWRFlag::wrMin: scale.Min = reader.ReadFloat(); break;
    case TWRFlag::wrMax: scale.Max = reader.ReadFloat(); break;
    case TWRFlag::wrDataMin: scale.DataMin = reader.ReadFloat(); break;
    case TWRFlag::wrDataMax: scale.DataMax = reader.ReadFloat(); break;
    case TWRFlag::wrLinear: scale.Linear = reader.ReadBoolean(); break;
    case TWRFlag::wrGridOnTop: scale.GridOnTop = reader.ReadBoolean(); break;
    case TWRFlag::wrColorStyle: scale.ColorStyle = TColorStyle(quint8(reader.ReadInteger())); break;
    case TWRFlag::wrMinColor: scale.MinColor = reader.ReadInteger(); break;
    case TWRFlag::wrMaxColor: scale.MaxColor = reader.ReadInteger(); break;
    case TWRFlag::wrScaleStyle: scale.ScaleStyle = TScaleStyle(quint8(reader.ReadInteger())); break;
    case TWRFlag::wrScale: scale.UserScale = LoadRecordBlock(reader); break;
    case TWRFlag::wrColorTable: scale.ColorTable = LoadRecordBlock(reader); break;
    case TWRFlag::wrHorzGrid: reader.ReadHorzGrid(scale.HorzGrid); break;
    case TWRFlag::wrVertGrid: reader.ReadVertGrid(scale.VertGrid); break;
    // Older files: a ramp or a single colour.
    case TWRFlag::wrValColor: scale.ColorStyle = reader.ReadBoolean() ? csVariable : csSingle; break;
    default: return false;
    }
    return true;
}

} // namespace wm
