/*
 * Compiles body columns that hold one record per table row: water levels, pictures, fills, well
 * construction, percentages, symbols, interval and vertical text, and horizontal lines. Each Save
 * function fills a TColumnSteps with a label, a step that copies design settings to the compiled
 * column and a step that reads one row, then hands it to BuildBodyColumn with the table. The row
 * steps filter rows by type and by the cells they need, then send binary records and, for several
 * kinds, text lines to the TColumnWriter. Some row steps read what the copy step put in the
 * column, so copying has to come first. RegisterIntervalBuilders ties the design kinds to these
 * functions.
 */
#include "compile/compile_interval_columns.h"

#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/wr_aquifer.h"
#include "compile/wr_bitmap_column.h"
#include "compile/wr_cross_fill.h"
#include "compile/wr_fill_column.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_percent.h"
#include "compile/wr_symbol_column.h"
#include "compile/wr_well_column.h"
#include "data/base_data_list.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "platform/known_folders.h"
#include "resources/en_raster_tools.h"

#include <QFileInfo>

#include <memory>

namespace wm {

namespace {

// Both depths of an accepted interval widen the column's range.
void widenInterval(TColumnWriter &writer, double top, double base)
{
    writer.WidenRange(top);
    writer.WidenRange(base);
}

// Whether the row gives both depths and its interval passes the check; an
// accepted interval widens the column's range.
bool acceptedInterval(TColumnWriter &writer, const TLineData &row, double &top, double &base, bool allowZero = false)
{
    // RealInterval comes first because it fills top and base, which CheckInterval then needs. When
    // the result is false the caller has to drop the row and not use the two depths.
    if (!RealInterval(row, top, base) || !writer.CheckInterval(top, base, allowZero))
        return false;
    // Widening waits until both tests have passed, so a refused row leaves the column's depth
    // range as it was.
    widenInterval(writer, top, base);
    return true;
}

// Writes the record alone and leaves the column's range untouched, so callers widen it themselves,
// either through acceptedInterval or with their own WidenRange calls.
void writeInterval(TColumnWriter &writer, double top, double base)
{
    writer.WriteBytes(RecordBytes(TIntervalRecord{top, base}));
}

// The row's interval with its text line, when the interval is accepted.
void writeTextInterval(TColumnWriter &writer, const TLineData &row, const QString &line)
{
    // A refused row leaves before either write, so it adds neither a record nor a line. That keeps
    // the two in step: the third record belongs to the third line.
    double top = 0, base = 0;
    if (!acceptedInterval(writer, row, top, base))
        return;
    writeInterval(writer, top, base);
    writer.AddLine(line);
}

// The value a number cell gives, 0 when it gives none.
double valueOrZero(const TFloatValue &cell) { return cell.IsReal() ? cell.Value : 0.0; }

// ---- Pictures ----

bool hasFolder(const QString &fileName) { return fileName.contains(u'/') || fileName.contains(u'\\'); }

// The name a picture is looked up and read by: Windows folder separators read
// as ours.
QString pictureFile(const QString &fileName)
{
    QString name = fileName;
    // Works on a copy, so the caller's name keeps its own separators. For example, photos\core.bmp
    // is looked up as photos/core.bmp.
    name.replace(u'\\', u'/');
    return name;
}

bool pictureExists(const QString &fileName)
{
    // The isFile test turns away a folder, which exists too. That matters for a row with an empty
    // name, because completing it with the project folder leaves just the folder's path.
    const QFileInfo info(fileName);
    return info.exists() && info.isFile();
}

// Whether the picture drawn from its file has the pixels of the picture drawn from
// the BMP stream the compiled log stores for it.
bool drawsAsStream(const TDibGraphic &graphic, QBuffer &stream)
{
    // Reads the stream back and compares the result with the picture in memory. A stream that
    // raises a standard exception or gives no picture counts as different, which makes keepPicture
    // store the stream instead of the file's bytes.
    std::unique_ptr<TDibGraphic> back;
    try {
        back = LoadGraphicFromStream(stream);
    } catch (const std::exception &) {
        return false;
    }
    if (!back)
        return false;
    const QImage &a = graphic.Image, &b = back->Image;
    // QImage's == holds images of different formats to be unequal even when they look alike. Equal
    // formats are therefore compared directly, and others only after both are converted to ARGB32.
    if (a.format() == b.format())
        return a == b;
    // The size test comes first, so pictures of different dimensions are told apart without
    // converting either one.
    return a.size() == b.size()
           && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// The picture to embed, placed at the end of the column's embedded pictures: the
// bytes of its file where they draw as the BMP stream the compiled log stores for
// it, else that stream. False when it cannot be read or written (the reader has
// told the user why).
bool keepPicture(const QString &fileName, const TWRBitmapColumn &column, TKeptPicture &kept)
{
    // The loader hands back the file's raw bytes along with the decoded picture, so the file need
    // not be opened again if those bytes turn out to be the ones to keep.
    QByteArray fileBytes;
    const std::unique_ptr<TDibGraphic> graphic = LoadGraphicFromFile(fileName, &fileBytes);
    if (!graphic || graphic->Empty())
        return false;
    const std::unique_ptr<QBuffer> stream = GraphicToBmpStream(*graphic);
    if (!stream || stream->data().isEmpty())
        return false;
    // The offset is the embedded size before this picture is added. The caller has to append kept
    // to the column before asking for the next picture, or two pictures would get the same offset.
    kept.Offset = column.EmbeddedSize();
    // StreamSize is the length of the BMP stream even when FileBytes ends up holding the original
    // file. The two lengths can differ, so one can't stand in for the other.
    kept.StreamSize = stream->data().size();
    if (drawsAsStream(*graphic, *stream)) {
        kept.FileBytes = fileBytes;
        // Kind has to describe the bytes in FileBytes. The original file's bytes take their kind
        // from the extension, while the fallback below is marked as BMP whatever the extension
        // says.
        kept.Kind = quint8(ImageKindFromExtension(fileName));
    } else {
        kept.FileBytes = stream->data();
        kept.Kind = quint8(TImageKind::ikBmp);
    }
    return true;
}

// Shows how far the pictures have come and lets the user cancel: the status
// window's Cancel raises EZaruroAbort here. Without a status window nothing is
// shown and nothing cancels.
void reportPicture(int done, int total)
{
    if (!StatusWindow())
        return;
    // Percent lets the window repaint and its Cancel be clicked while the
    // pictures load.
    StatusPercent(done, total);
    // The window is asked for again instead of relying on the test above, because StatusPercent
    // lets clicks be handled in between.
    if (const TZaruro *status = StatusWindow())
        status->TestAborted();
}

} // namespace

// Gives the part of the text before its first <br>, in upper or lower case, or the whole text when
// there is none. Sand<BR>fine has its break at position 4 and gives Sand; a text that starts with
// the break gives an empty line.
QString FirstTextLine(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1String("<br>"), 0, Qt::CaseInsensitive);
    // The cut is made on the raw text and the escaping follows, so the position found by the
    // search still fits the text being cut.
    return EscapeUnknownTags(at < 0 ? text : text.left(at));
}

// ---- Water level ----

void SaveWaterLevel(TWRCompiler &compiler, const TldAquifer &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilWaterLevel);
    steps.CopyProperties = CopyPropertiesAs<TwrAquifer, TldAquifer>([](auto &column, const auto &design) {
        column.Border = design.Border;
        column.SymbolColor = design.Foreground;
        column.FillSymbol = design.FillSymbol;
        column.LineToBase = design.LineToBase;
        AssignPen(column.Pen, design.Pen);
        column.FillType = design.Fill;
        column.BrushColor = design.Background;
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        const auto *level = dynamic_cast<const TWaterLevelData *>(&row);
        // A level needs an accepted sample date and a real top. The base is optional and is dealt
        // with below.
        if (!level || !writer.DateAccepted(level->SampleDate) || !level->Top.IsReal())
            return;
        double top = level->Top.Value;
        // Stays at the missing-value mark unless the row gives a base, so a reader of the record
        // can tell a bare level from an interval.
        double base = CompiledMissingValue;
        // A level without the base of its interval is a level only: nothing to check.
        if (level->Base.IsReal()) {
            base = level->Base.Value;
            if (!writer.CheckInterval(top, base))
                return;
        }
        // Two doubles are written whether or not the base is known, which keeps the records the
        // same length. The row's key follows as its text line.
        writer.WriteDouble(top);
        writer.WriteDouble(base);
        writer.AddLine(level->Key);
    };
    BuildBodyColumn<TwrAquifer>(compiler, item, table, steps);
}

// ---- Bitmap ----

void SaveBitmapColumn(TWRCompiler &compiler, const TldRasterColumn &item, TBaseDataList *table)
{
    const QString projectFolder = IncludeTrailingPathDelimiter(DNA ? DNA->ProjectFolder : QString());
    // Used just as the total for the progress display. A null table counts as 0 rows.
    const int rows = table ? table->Count() : 0;
    // Starts at -1 because the row step raises it before doing anything else, so the first row is
    // 0. Skipped rows count too, which keeps the progress in line with the table's row count.
    int rowIndex = -1;
    // Numbers the embedded pictures. Unlike rowIndex it moves on only for a picture that was kept.
    qint64 embedded = 0;

    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilBitmap);
    steps.CopyProperties = CopyPropertiesAs<TWRBitmapColumn, TldRasterColumn>([](auto &column, const auto &design) {
        column.Pen.Color = design.Foreground;
        column.Border = design.Border;
        column.Stretch = design.Stretch;
        column.Frame = design.Frame;
        column.Imbed = design.Imbed;
        column.ClipWidth = design.ClipWidth;
    });
    // Captures the locals above by reference, so this step may run only while SaveBitmapColumn is
    // still active, that is, during the BuildBodyColumn call below.
    steps.ReadRow = [&](TColumnWriter &writer, TBaseData &row) {
        ++rowIndex;
        auto *picture = dynamic_cast<TBitmapData *>(&row);
        if (!picture)
            return;
        // The data row keeps the completed name.
        if (!hasFolder(picture->Filename))
            picture->Filename = projectFolder + picture->Filename;
        // Only this local name has its separators changed. With the project folder wells/a/, a row
        // naming core.jpg now holds wells/a/core.jpg; as that has a folder, a later compilation
        // doesn't prefix it again.
        const QString fileName = pictureFile(picture->Filename);
        double top = 0, base = 0;
        // The file test stands before CheckInterval, so a row whose picture is missing never gets
        // as far as having its depths checked.
        if (!RealInterval(*picture, top, base) || !pictureExists(fileName) || !writer.CheckInterval(top, base))
            return;

        auto &column = writer.ColumnAs<TWRBitmapColumn>();
        TBitmapRecord record;
        record.Top = top;
        record.Base = base;
        record.HeaderPixels = picture->HeaderPixels;
        record.FooterPixels = picture->FooterPixels;
        // Imbed was set on the column by the copy step. It decides what the record's Index means:
        // a picture number when embedding, a text line number when only the file name is stored.
        if (column.Imbed) {
            // Called before the picture is loaded, so a cancel leaves through the exception before
            // any work is spent on this row or anything is written for it.
            reportPicture(rowIndex, rows);
            TKeptPicture kept;
            // A picture that can't be kept leaves before the counter, the range and the record are
            // touched, so there is no gap in the numbering and no record without a picture.
            if (!keepPicture(fileName, column, kept))
                return;
            record.Index = embedded++;
            record.Offset = kept.Offset;
            // The record carries the BMP stream's size, not the length of the kept bytes, to match
            // the stream the compiled log stores.
            record.Size = kept.StreamSize;
            // Moving avoids copying the picture's bytes. It comes last because kept must not be
            // read afterwards.
            column.KeptPictures.push_back(std::move(kept));
        } else {
            // Taken before AddLine, so it is the position the file name is about to get: with
            // three lines already in DText the index is 3.
            record.Index = column.DText.size();
            writer.AddLine(fileName);
        }
        // Delayed until the picture is settled. Widening right after the interval check would let
        // a picture that failed to load stretch the column.
        widenInterval(writer, top, base);
        writer.WriteBytes(RecordBytes(record));
    };
    BuildBodyColumn<TWRBitmapColumn>(compiler, item, table, steps);
}

// ---- Fill ----

void SaveFillColumn(TWRCompiler &compiler, const TldFillColumn &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilFillBar);
    steps.CopyProperties = CopyPropertiesAs<TWRFillColumn, TldFillColumn>([](auto &column, const auto &design) {
        column.Border = design.Border;
        AssignBrush(column, design.ldBrush);
        column.Pen.Color = design.Foreground;
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        // Rows of another type are passed over. The key is stored as the line that goes with the
        // interval.
        if (const auto *fill = dynamic_cast<const TFillData *>(&row))
            writeTextInterval(writer, *fill, fill->Key);
    };
    BuildBodyColumn<TWRFillColumn>(compiler, item, table, steps);
}

// ---- Well construction ----

void SaveWellColumn(TWRCompiler &compiler, const TldWellColumn &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilConstruction);
    steps.CopyProperties = CopyPropertiesAs<TWRWellColumn, TldWellColumn>([](auto &column, const auto &design) {
        column.Border = design.Border;
        column.Font = design.Labels;
        AssignPen(column.Pen, design.Leaders);
        column.Diameter = design.Diameter;
        column.Margin = design.Margin;
        column.PlotText = design.PlotText;
        column.Split = design.Split;
        column.PlotLeaders = design.PlotLeaders;
        column.Arrows = design.Arrows;
        column.ForceBaseLine = design.ForceBaseLine;
        column.MoveUp = design.MoveUp;
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        const auto *well = dynamic_cast<const TWellConstructionData *>(&row);
        // Both diameters are required, and they are tested before the interval so that a row
        // without them can't widen the range. The offset is optional and becomes 0 when missing.
        if (!well || !well->InnerDiam.IsReal() || !well->OuterDiam.IsReal())
            return;
        double top = 0, base = 0;
        // A seal or a plug may be given at one depth: it is drawn, not questioned.
        if (!acceptedInterval(writer, *well, top, base, true))
            return;
        writer.WriteBytes(RecordBytes(
            TWellRecord{top, base, well->InnerDiam.Value, well->OuterDiam.Value, valueOrZero(well->Offset)}));
        writer.AddLine(well->Key);
        writer.AddLine(EscapeUnknownTags(well->Description));
    };
    BuildBodyColumn<TWRWellColumn>(compiler, item, table, steps);
}

// ---- Pattern percent ----

void SavePercent(TWRCompiler &compiler, const TldPatternPercent &item, TBaseDataList *table)
{
    // Null when there is no table or it is of another type. The copy step then sets no names, and
    // the row step drops rows as long as the column has none.
    const auto *percentages = dynamic_cast<const TPercentDataList *>(table);
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilPercent);
    steps.CopyProperties = [percentages](TWRBodyRect &body, const TldBase &from) {
        auto &column = static_cast<TWRPercent &>(body);
        column.Border = static_cast<const TldPatternPercent &>(from).Border;
        if (percentages)
            column.Names = percentages->Fields;
    };
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        // The names come from the column, where the copy step put them, and their number fixes how
        // many percentages each record gets.
        const auto &names = writer.ColumnAs<TWRPercent>().Names;
        const auto *percent = dynamic_cast<const TPercentData *>(&row);
        double top = 0, base = 0;
        // The interval test stands last because it widens the range, which a row dropped for
        // another reason must not do.
        if (names.isEmpty() || !percent || !acceptedInterval(writer, *percent, top, base))
            return;
        TPercentRecord record{top, base, {}};
        // The loop runs over the names, not the cells, so surplus cells are ignored. With three
        // names and the cells 60 and blank, the record gets 60, 0 and 0.
        const std::vector<TFloatValue> &cells = percent->Values.Values;
        // A row shorter than the table's columns gives 0 for the ones it lacks.
        for (qsizetype i = 0; i < names.size(); ++i)
            record.Percent.push_back(std::size_t(i) < cells.size() ? valueOrZero(cells[std::size_t(i)]) : 0.0);
        writer.WriteBytes(PercentRecordBytes(record));
    };
    BuildBodyColumn<TWRPercent>(compiler, item, table, steps);
}

// ---- Symbols ----

void SaveSymbolColumn(TWRCompiler &compiler, const TldSymbolColumn &item, TBaseDataList *table)
{
    // Read once, before the rows, and copied into the row step. The compiler's WRList and its
    // Header must already exist here.
    const double unitScalar = compiler.WRList->Header->UnitScalar;
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilSymbol);
    steps.CopyProperties = [](TWRBodyRect &body, const TldBase &from) {
        body.Border = static_cast<const TldSymbolColumn &>(from).Border;
    };
    steps.ReadRow = [unitScalar](TColumnWriter &writer, TBaseData &row) {
        // A point symbol has one depth and no size of its own, so base and size are both written
        // as missing. Without a real depth the row is left out.
        if (const auto *point = dynamic_cast<const TPtSymbolData *>(&row)) {
            if (!point->Depth.IsReal())
                return;
            writer.WidenRange(point->Depth.Value);
            writer.WriteBytes(SymbolRecordBytes(TSymbolRecord{point->Depth.Value, CompiledMissingValue, point->Symbol,
                                                              CompiledMissingValue}));
            return;
        }
        const auto *symbol = dynamic_cast<const TSymbolData *>(&row);
        if (!symbol || !symbol->Top.IsReal())
            return;
        double top = symbol->Top.Value;
        double base = CompiledMissingValue;
        if (symbol->Base.IsReal()) {
            base = symbol->Base.Value;
            if (!writer.CheckInterval(top, base))
                return;
            // Reached only when the check has passed, so a refused interval affects neither the
            // range nor the records.
            widenInterval(writer, top, base);
        } else {
            // A symbol at one depth: nothing to check.
            writer.WidenRange(top);
        }
        // The size is given in the data's length unit (centimetres or inches).
        const double size = symbol->Size.IsReal() ? symbol->Size.Value * unitScalar : CompiledMissingValue;
        // A size of 2 with a UnitScalar of 0.5 is written as 1. A row without a size carries the
        // missing-value mark, not 0, so it stays distinct from a size that was given.
        writer.WriteBytes(SymbolRecordBytes(TSymbolRecord{top, base, symbol->Symbol, size}));
    };
    BuildBodyColumn<TWRSymbolColumn>(compiler, item, table, steps);
}

// ---- Interval text ----

void SaveIntervalText(TWRCompiler &compiler, const TldIntervalText &item, TBaseDataList *table)
{
    // Affects the label alone; a missing table gets the text label. The row step looks at the type
    // of each row instead.
    const bool values = table && table->TableType() == wrInterval;
    TColumnSteps steps;
    steps.Label =
        IntervalLabel(item.EntName, values ? TIntervalLabel::ilIntervalData : TIntervalLabel::ilIntervalText);
    steps.CopyProperties = CopyPropertiesAs<TWRIntervaltext, TldIntervalText>([](auto &column, const auto &design) {
        column.Border = design.Border;
        column.ForceBaseline = design.ForceBaseline;
        column.Font = design.Font;
        column.VAlign = design.VAlign;
        column.HAlign = design.HAlign;
        column.SampleBox = design.SampleBox;
        column.Margin = design.Margin;
        column.AutoOffset = design.AutoOffset;
        column.IncludeDepth = design.IncludeDepthLabel;
        column.IncludeElev = design.IncludeElevLabel;
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        // Text rows pass their text on as it stands, while data values are turned into text and
        // have unknown tags escaped first. Both then take the same route, so a refused interval
        // adds nothing.
        if (const auto *text = dynamic_cast<const TIntervalTextData *>(&row))
            writeTextInterval(writer, *text, text->Text);
        else if (const auto *value = dynamic_cast<const TIntervalData *>(&row))
            writeTextInterval(writer, *value, EscapeUnknownTags(value->Value.AsText()));
    };
    BuildBodyColumn<TWRIntervaltext>(compiler, item, table, steps);
}

// ---- Vertical text ----

void SaveVerticalText(TWRCompiler &compiler, const TldVerticalText &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilVerticalText);
    steps.CopyProperties = CopyPropertiesAs<TWRVerticalText, TldVerticalText>([](auto &column, const auto &design) {
        column.Border = design.Border;
        column.ItemBorder = design.ItemBorder;
        column.Font = design.Font;
        column.Down = design.Down;
        column.Justify = design.Justify;
        column.Arrows = design.Arrows;
        column.ArrowStyle = design.ArrowStyle;
        column.PlotToEdge = design.PlotToEdge;
        column.BrushColor = design.Background;
        column.Transparent = design.Transparent;
        column.ForceLarger = design.ForceLarger;
        // A fixed choice, not copied from the design, which supplies just the background colour
        // and the transparency.
        column.FillType = TWRFillType::ftStock;
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        QString text;
        if (!RowText<TIntervalTextData, TIntervalData>(row, text))
            return;
        // The cast is unchecked and relies on RowText having returned true only for the two row
        // types named above, both of which are TLineData.
        const auto &interval = static_cast<const TLineData &>(row);
        double top = 0, base = 0;
        if (!RealInterval(interval, top, base))
            return;
        // The top counts toward the range before the interval is checked, the base only once it is
        // accepted. This is why the step does not use acceptedInterval, which would add both or
        // neither.
        writer.WidenRange(top);
        if (!writer.CheckInterval(top, base))
            return;
        writer.WidenRange(base);
        writeInterval(writer, top, base);
        writer.AddLine(FirstTextLine(text));
    };
    BuildBodyColumn<TWRVerticalText>(compiler, item, table, steps);
}

// ---- Horizontal lines ----

void SaveHorzLine(TWRCompiler &compiler, const TldHorzLine &item, TBaseDataList *table)
{
    TColumnSteps steps;
    // The item's own name serves as the label, without the IntervalLabel call the other columns
    // make.
    steps.Label = item.EntName;
    steps.CopyProperties = CopyPropertiesAs<TWRHorzLIne, TldHorzLine>([](auto &column, const auto &design) {
        AssignPen(column.Pen, design.ldPen);
        column.LineAmp = design.ldPen.WaveAmp;
        column.AutoInterval = design.AutoInterval;
        column.Interval = design.Interval;
        column.UseDepth = design.UseDepth;
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        const auto *line = dynamic_cast<const THorizLineData *>(&row);
        if (!line || !line->Top.IsReal())
            return;
        const double top = line->Top.Value;
        writer.WidenRange(top);
        // A line at one depth becomes an interval of no thickness: a top of 12.5 without a base is
        // written as 12.5 and 12.5. No interval check is made, so equal depths are not refused.
        double base = top;
        if (line->Base.IsReal()) {
            base = line->Base.Value;
            writer.WidenRange(base);
        }
        writer.AddLine(line->Line);
        writeInterval(writer, top, base);
    };
    BuildBodyColumn<TWRHorzLIne>(compiler, item, table, steps);
}

// ---- Registration ----

void RegisterIntervalBuilders()
{
    // In each call the template argument has to be the design class that the Save function takes,
    // and the enumerator has to be the kind of that class. A new column kind of this sort needs
    // its own line here.
    RegisterTableBuilder<TldAquifer>(ldAquifer, SaveWaterLevel);
    RegisterTableBuilder<TldRasterColumn>(ldBMPCol, SaveBitmapColumn);
    RegisterTableBuilder<TldFillColumn>(ldFillCol, SaveFillColumn);
    RegisterTableBuilder<TldWellColumn>(ldWellCol, SaveWellColumn);
    RegisterTableBuilder<TldPatternPercent>(ldPatPerc, SavePercent);
    RegisterTableBuilder<TldSymbolColumn>(ldSymCol, SaveSymbolColumn);
    RegisterTableBuilder<TldIntervalText>(ldIntervalText, SaveIntervalText);
    RegisterTableBuilder<TldVerticalText>(ldVertText, SaveVerticalText);
    RegisterTableBuilder<TldHorzLine>(ldHorzLine, SaveHorzLine);
}

} // namespace wm
