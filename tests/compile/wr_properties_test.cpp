/*
 * Checks that one list of property descriptions can both write a set of variables as tagged values
 * and read them back. A test chains calls on a TWRProperties to bind tags to variables, saved()
 * turns the list into bytes closed by wrEnd, and loaded() replays bytes through a list bound to
 * the variables to be filled. The entries work on the variables they were given, so these must
 * outlive the list. loaded() hands back a tag that no entry took, so an empty result means the
 * stream was understood up to wrEnd.
 */
#include "compile/wr_properties.h"
#include "design/ld_types.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace wm {
namespace {

// One member of every value form a description holds.
struct TAllForms {
    bool Flag = false;
    int Number = 0;
    TColorStyle Style = csSingle;
    TColor Colour = 0;
    double Real = 0.0;
    QString Text;
    quint8 Small = 0;
    TBrushStyle Brush = bsSolid;
    TldPen Pen;
    TRect Box;
    Pattern_Rec Fill{};
    TCanvasFont Font;
    TCanvasFont Caption;
    QByteArray Table;
    THorzGrid Across;
    TVertGrid Down;
    TCurveLegend Legend;

    // The order of these calls is the order of the tags in the stream; the test on byte 0 relies
    // on wrVisible coming first.
    void Describe(TWRProperties &p)
    {
        p.Boolean(TWRFlag::wrVisible, Flag)
            .Integer(TWRFlag::wrWidth, Number)
            .Integer(TWRFlag::wrColorStyle, Style)
            .Color(TWRFlag::wrColor, Colour)
            .Float(TWRFlag::wrMin, Real)
            .String(TWRFlag::wrTitle, Text)
            .Byte(TWRFlag::wrWrap, Small)
            .BrushStyle(TWRFlag::wrBrushStyle, Brush)
            .Pen(TWRFlag::wrPen, Pen)
            .Rect(TWRFlag::wrRect, Box)
            .Pattern(TWRFlag::wrPattern, Fill)
            .Font(Font)
            .TaggedFont(TWRFlag::wrFont1, Caption)
            .Records(TWRFlag::wrColorTable, Table)
            .Grid(Across)
            .Grid(Down)
            .Legend(Legend);
    }
};

QByteArray saved(const TWRProperties &p)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // SaveAll leaves out the closing tag, so it is added below. The inner block frees the
        // writer before buffer.data() is read, because bytes may sit in the writer's own buffer
        // until then.
        TWRWriter writer(buffer);
        p.SaveAll(writer);
        writer.SaveFlag(TWRFlag::wrEnd);
    }
    return buffer.data();
}

// Reads tag after tag up to wrEnd; the tags no entry took, in order.
QList<quint8> loaded(const TWRProperties &p, QByteArray bytes)
{
    // QBuffer works on an array through a pointer, which is why bytes is taken by value: the copy
    // lives as long as the reader needs it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWRReader reader(buffer);
    QList<quint8> unknown;
    for (quint8 tag = reader.ReadFlag(); tag != quint8(TWRFlag::wrEnd); tag = reader.ReadFlag()) {
        if (!p.Load(tag, reader)) {
            unknown.append(tag);
            break; // its value cannot be skipped
        }
    }
    return unknown;
}

TEST(WRProperties, EveryFormReadsBackWhatItWroteInTheOrderDescribed)
{
    TAllForms source;
    source.Flag = true;
    // Below -32768, so a 16-bit integer could not hold it.
    source.Number = -70000;
    source.Style = csTable;
    source.Colour = 0x00123456;
    source.Real = 2.5;
    source.Text = QStringLiteral("Gr\u00e4vel");
    source.Small = 200;
    source.Brush = bsCross;
    source.Pen = TldPen{psDash, 0x0000FF, 3, 0.0};
    source.Box = TRect{1, 2, 300, 400};
    source.Fill.Number = 7;
    source.Font.Name = QStringLiteral("Liberation Serif");
    source.Caption.Style = 2; // italic
    source.Table = QByteArray(24, '\x05');
    source.Across.min = 4;
    source.Down.maj = 10.0;
    source.Legend.labels = 3;
    TWRProperties described;
    source.Describe(described);
    const QByteArray bytes = saved(described);

    TAllForms copy;
    TWRProperties again;
    copy.Describe(again);
    EXPECT_TRUE(loaded(again, bytes).isEmpty());
    // Saving the copy again also compares the stored fields that have no check of their own below,
    // such as the real number, the brush and the grids.
    EXPECT_EQ(saved(again).toHex(' '), bytes.toHex(' '));
    EXPECT_TRUE(copy.Flag);
    EXPECT_EQ(copy.Number, -70000);
    EXPECT_EQ(copy.Style, csTable);
    EXPECT_EQ(copy.Text, source.Text);
    EXPECT_EQ(copy.Small, 200);
    EXPECT_EQ(copy.Pen.Width, 3);
    EXPECT_EQ(copy.Box.Bottom, 400);
    EXPECT_EQ(copy.Table, source.Table);
    EXPECT_EQ(copy.Legend.labels, 3);

    // The tags stand in the file in the order described, beginning with the first.
    EXPECT_EQ(quint8(bytes.at(0)), quint8(TWRFlag::wrVisible));
}

TEST(WRProperties, ALaterEntryHidesAnEarlierOneAndOddEntriesWriteOnlyWhatTheySay)
{
    // A parent's pen and a child's pen under the same tag: both are written, in
    // order, and both land in the child's.
    TldPen parentPen{psSolid, 0x000001, 1, 0.0};
    TldPen childPen{psDot, 0x000002, 2, 0.0};
    QByteArray noRecords;
    bool older = false;
    TWRProperties p;
    // The null first callback gives SaveAll nothing to write for wrValColor, while the second one
    // lets Load consume the boolean behind that tag.
    p.Pen(TWRFlag::wrPen, parentPen)
        .Records(TWRFlag::wrData, noRecords)
        .Pen(TWRFlag::wrPen, childPen)
        .Custom(TWRFlag::wrValColor, nullptr, [&older](TWRReader &reader) { older = reader.ReadBoolean(); });
    const QByteArray bytes = saved(p);

    // Starting from psClear shows which variable was read into: parentRead must keep it, since
    // both stored pens go to the later entry.
    TldPen parentRead{psClear, 0, 0, 0.0};
    TldPen childRead{psClear, 0, 0, 0.0};
    TWRProperties reading;
    reading.Pen(TWRFlag::wrPen, parentRead)
        .Records(TWRFlag::wrData, noRecords)
        .Pen(TWRFlag::wrPen, childRead)
        .Custom(TWRFlag::wrValColor, nullptr, [&older](TWRReader &reader) { older = reader.ReadBoolean(); });
    EXPECT_TRUE(loaded(reading, bytes).isEmpty());
    EXPECT_EQ(parentRead.Style, psClear);
    EXPECT_EQ(childRead.Color, 0x000002);
    EXPECT_EQ(childRead.Width, 2);

    // An empty block of records and a tag that is only read write nothing; the
    // older tag is still read, and a tag nobody described is left to the caller.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWRWriter writer(buffer);
        writer.SavePen(TWRFlag::wrPen, parentPen);
        writer.SavePen(TWRFlag::wrPen, childPen);
        writer.SaveFlag(TWRFlag::wrEnd);
    }
    EXPECT_EQ(bytes, buffer.data());
    QByteArray more;
    {
        QBuffer extra(&more);
        extra.open(QIODevice::WriteOnly);
        TWRWriter writer(extra);
        writer.SaveBoolean(TWRFlag::wrValColor, true);
        // The undescribed tag comes after the known one because loaded() stops at it; its boolean
        // and wrEnd stay unread.
        writer.SaveBoolean(TWRFlag::wrFillBG, true);
        writer.SaveFlag(TWRFlag::wrEnd);
    }
    EXPECT_EQ(loaded(reading, more), QList<quint8>{quint8(TWRFlag::wrFillBG)});
    EXPECT_TRUE(older);
}

} // namespace
} // namespace wm
