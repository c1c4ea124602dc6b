/*
 * Pins down the stored form and the text layout of the two lithology columns. The format tests
 * fill a column in memory, write it as a single object or as a whole log, and compare the bytes
 * with hand-written hex or with a second save after loading. The layout tests run BuildLayout,
 * which turns records and text lines into items, and AdjustLayout, which shifts those items until
 * their texts fit; they check numbers and read no pixels. Depths, text heights and pixels meet in
 * one fixed scale, 96 pixels and 10 depth units to the inch, so changing either number changes the
 * expected values.
 */
#include "compile/wr_lithology.h"

#include "compile/compile_test_support.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_registry.h"
#include "resources/xml_props.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <memory>

namespace wm {
namespace {

// Spaces are removed before decoding, so the expected bytes can be grouped by field. Adjacent
// literals are joined by the compiler first, which lets one call span several commented lines.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A text canvas for the description layout: 96 DPI, 10 depth units per inch.
class MeasureCanvas {
public:
    MeasureCanvas() : image(400, 400, QImage::Format_RGB32), painter(&image), canvas(painter)
    {
        draw.SetCanvas(&canvas);
        draw.SetDPI(96);
        draw.FYScale = 10.0;
        // Elevations are counted down from this value: with 100, depth 10 shows as 90.0 and depth
        // 20.5 as 79.5.
        draw.fKB = 100.0;
        draw.Continuous = true;
        TCanvasFont font;
        font.Height = -13;
        draw.SetFont(font, false);
    }
    // The declaration order matters: the painter needs the image and the canvas needs the painter
    // when they are built, and destruction in reverse order ends the painter before its image goes
    // away.
    QImage image;
    QPainter painter;
    TCanvas canvas;
    TWRDraw draw;
};

class WRLithologyTest : public ::testing::Test {
protected:
    // A log stores its objects under their class names, so the classes have to be registered
    // before a test loads one.
    void SetUp() override { registerCompiledClasses(); }
    test::ScopedScriptedMessages messages_;
};

TEST_F(WRLithologyTest, RecordIsThirtyTwoLittleEndianBytesWithZeroReserve)
{
    QByteArray data;
    AppendLith(data, TLith{1.0, -1e27, 0.0, 0x00336699});
    AppendLith(data, TLith{2.5, 10.0, 0.0, -1});
    ASSERT_EQ(data.size(), 2 * TLithSize);
    EXPECT_EQ(data.left(32).toHex(' '),
              hex("000000000000F03F  02 84 FE E4 71 D9 89 C5  0000000000000000  99663300 00000000").toHex(' '));
    // Offset 56 is the second record's start, 32, plus three doubles of 8 bytes. There lies the
    // 32-bit colour, -1 as FFFFFFFF, followed by four zero bytes that fill the record up to 32.
    EXPECT_EQ(data.mid(56, 8).toHex(' '), hex("FFFFFFFF 00000000").toHex(' '));

    data.append(QByteArray(31, '\x11')); // a torn record is no record
    // The buffer now has 64 + 31 = 95 bytes, one short of a third record, and the count rounds
    // down to 2.
    ASSERT_EQ(LithCount(data), 2);
    const TLith second = ReadLith(data, 1);
    EXPECT_EQ(second.Top, 2.5);
    EXPECT_EQ(second.Base, 10.0);
    EXPECT_EQ(second.Munsell, -1);
    EXPECT_EQ(ReadLith(data, 0).Base, -1e27);
}

TEST_F(WRLithologyTest, PatternColumnWritesEveryTagInItsOrder)
{
    TWRLithologyPattern column;
    column.SetBoundRect(TRect{1000, 0, 2000, 500});
    // The column writes the tags of a body rectangle before its own. A plain body rectangle with
    // the same bounds supplies that prefix, so this test does not depend on how the shared tags
    // look.
    TWRBodyRect body;
    body.SetBoundRect(column.BoundRect());
    const QByteArray bodyTags = test::ObjectBytes(body);

    column.Profile = true;
    AppendProfilePoint(column.ProfileStream, 0.0, 1.0);
    column.ProfileName = QStringLiteral("cur");
    column.ProfileLeftVal = 0.0;
    column.ProfileRightVal = 1.0;
    column.Contacts = {QStringLiteral("0/1/255/0"), QString()};
    column.UseMunsell = true;
    // Each value follows its tag with a type byte in front. The profile point is two raw doubles,
    // hence the count 10, which is 16. Left and right value are 80-bit floats: 1.0 has the
    // mantissa 80 00.. and the exponent 3FFF, both stored low byte first. The contacts are joined
    // into one string with a line break after each entry, the empty one included: 9 characters + 2
    // + 2 = 13, or 0D.
    const QByteArray own = hex("19 09"                                           // wrProfile
                               "AD 02 10 0000000000000000 000000000000F03F"       // wrMemory, 16 bytes
                               "1A 06 03 637572"                                  // wrItem
                               "1B 05 00000000000000000000"                       // wrLeftValue
                               "1C 05 0000000000000080FF3F"                       // wrRightValue
                               "1D 08"                                            // wrLeft2Right
                               "B6 06 0D 302F312F3235352F300D0A0D0A"              // wrContacts
                               "D1 08 E4 09");                                    // wrForceBase, wrUseMunsell
    EXPECT_EQ(test::ObjectBytes(column).toHex(' '), (bodyTags + own).toHex(' '));

    // An empty profile is still written, with the count 0.
    TWRLithologyPattern plain;
    plain.SetBoundRect(column.BoundRect());
    // Directly after the body tags come the profile flag, false, then the memory tag with an int8
    // zero and no data, and at once the next tag, 1A.
    EXPECT_TRUE(test::ObjectBytes(plain).mid(bodyTags.size()).startsWith(hex("19 08 AD 02 00 1A")));
}

TEST_F(WRLithologyTest, BothColumnsSaveLoadAndSaveAgainIdentically)
{
    TWRBaseList log;
    log.Header->EmbedSysFiles = true; // no settings files to take the libraries from
    auto *pattern = log.AddNew<TWRLithologyPattern>();
    pattern->SetBoundRect(TRect{500, 0, 1500, 10000});
    pattern->Border = true;
    AppendLith(pattern->Data, TLith{0, 10, 0, 0x123456});
    AppendLith(pattern->Data, TLith{10, 20, 0, 0xFFFFFF});
    // The pattern column has one text line per record. The description column below needs two,
    // keyword then description, so its two records take four lines.
    pattern->DText = {QStringLiteral("SAND"), QStringLiteral("CLAY")};
    pattern->Contacts = {QString(), QStringLiteral("DASH/2/255/1.5")};
    pattern->Profile = true;
    pattern->ProfileName = QStringLiteral("GR");
    AppendProfilePoint(pattern->ProfileStream, 0, 40);
    AppendProfilePoint(pattern->ProfileStream, 20, 60);
    pattern->ProfileLeftVal = 0;
    pattern->ProfileRightVal = 150;
    pattern->ProfileLeft2Right = true;
    pattern->ForceBaseline = true;

    auto *desc = log.AddNew<TWRLithologyDescription>();
    desc->SetBoundRect(TRect{1500, 0, 4000, 10000});
    AppendLith(desc->Data, TLith{0, 10, 0, 0});
    // A base of -1e27 marks a point note at the top depth instead of an interval.
    AppendLith(desc->Data, TLith{12, -1e27, 0, 0});
    desc->DText = {QStringLiteral("SAND"), QStringLiteral("fine <b>grained</b>"), QStringLiteral("?"),
                   QStringLiteral("note")};
    desc->Contacts = {QStringLiteral("WAVY"), QString()};
    desc->Font.Name = QStringLiteral("Times New Roman");
    desc->Font.Height = -16;
    desc->Alignment = 1;
    desc->Margin = 0.125;
    desc->AutoOffset = desc->MoveUp = desc->PlotKeyword = desc->PlotKeywordColon = true;
    desc->PlotDescription = desc->DrawLines = desc->PlotParens = desc->Elevation = true;
    desc->Thickness = desc->UseThickPrefix = desc->TrailingZeros = desc->NewLine = true;
    desc->IntTop = desc->IntBase = desc->IntThousands = true;
    desc->IntPrefix = QStringLiteral("(");
    desc->IntSeparator = QStringLiteral(" - ");
    desc->IntPostfix = QStringLiteral(")");
    desc->ThickPrefix = QStringLiteral("th.");
    desc->IntDecimals = 2;
    desc->KeyFontStyle = fsBold | fsUnderline;
    desc->ForceBaseline = desc->ExtendLine = desc->ShowDepth = true;
    desc->DepthMacro = QStringLiteral("TD # m");

    const QByteArray first = test::LogBytes(log);
    TWRBaseList again;
    // QBuffer needs a pointer to a byte array it may modify, while the first save stays const for
    // the final comparison.
    QByteArray bytes = first;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(again.LoadFromStream(buffer));
    ASSERT_EQ(again.Count(), 2);
    auto *p = dynamic_cast<TWRLithologyPattern *>(again.Items(0));
    auto *d = dynamic_cast<TWRLithologyDescription *>(again.Items(1));
    // Both casts must succeed before the checks below use the pointers; the order of the objects
    // in the log is kept by loading.
    ASSERT_TRUE(p && d);
    EXPECT_EQ(p->GType(), TWRGType::gLithPat);
    EXPECT_EQ(d->GType(), TWRGType::gLithDesc);
    EXPECT_EQ(p->Data, pattern->Data);
    EXPECT_EQ(p->ProfileStream, pattern->ProfileStream);
    EXPECT_EQ(p->Contacts, pattern->Contacts);
    EXPECT_EQ(p->ProfileRightVal, 150);
    EXPECT_TRUE(p->ProfileLeft2Right && p->ForceBaseline && p->Profile);
    EXPECT_EQ(d->DText, desc->DText);
    EXPECT_EQ(d->Contacts, desc->Contacts);
    EXPECT_EQ(d->KeyFontStyle, TFontStyles(fsBold | fsUnderline));
    EXPECT_EQ(d->DepthMacro, desc->DepthMacro);
    EXPECT_EQ(d->Font.Name, desc->Font.Name);
    EXPECT_EQ(d->IntDecimals, 2);
    EXPECT_TRUE(d->ShowDepth && d->ExtendLine && d->IntThousands);
    // Comparing the two saves also covers fields without a check of their own, such as the margin,
    // the alignment and the interval prefixes: a stored value that loading lost or altered would
    // change the second save.
    EXPECT_EQ(test::LogBytes(again).toHex(' '), first.toHex(' '));
}

TEST_F(WRLithologyTest, ProfileByteCountBeyondTheStreamFailsTheObjectWithoutAllocating)
{
    TWRLithologyPattern column;
    column.SetBoundRect(TRect{1000, 0, 2000, 500});
    AppendProfilePoint(column.ProfileStream, 1.0, 2.0);
    const QByteArray good = test::ObjectBytes(column);
    const QByteArray countAt = hex("AD 02 10");
    // The three bytes searched for are the memory tag, the int8 type and the count 16. Adding 1 to
    // the position skips the tag, so only type and count are exchanged below.
    const qsizetype at = good.indexOf(countAt);
    ASSERT_GE(at, 0);

    struct Case {
        const char *what;
        // The replacements may be longer than the two bytes they stand in for, because each
        // carries its own type byte. 13 introduces a 64-bit integer, here 2 to the power 40; 04 a
        // 32-bit one, 256, with far fewer bytes left in the object; 02 F0 is the int8 value -16.
        QByteArray count; // replaces "02 10"
    } cases[] = {
        {"a terabyte", hex("13 0000000000010000")},
        {"more than the stream holds", hex("04 00010000")},
        {"negative", hex("02 F0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = good;
        damaged.replace(at + 1, 2, c.count);
        TWRLithologyPattern loaded;
        // ObjectBytes leaves out the end tag, 0E, so it is added here to give the loader a
        // finished object. The undamaged bytes get the same ending further down, which shows that
        // the count alone causes the failure.
        EXPECT_FALSE(test::LoadObject(loaded, damaged + hex("0E")));
        EXPECT_EQ(loaded.LoadError(), QString::fromLatin1(SReadError));
        EXPECT_TRUE(loaded.ProfileStream.isEmpty());
    }
    TWRLithologyPattern loaded;
    ASSERT_TRUE(test::LoadObject(loaded, good + hex("0E")));
    EXPECT_EQ(loaded.ProfileStream, column.ProfileStream);

    // In a compiled log the column is refused and nothing of it is kept.
    TWRBaseList log;
    log.Header->EmbedSysFiles = true;
    auto *rectangle = log.AddNew<TWRRectangle>();
    rectangle->SetBoundRect(TRect{0, 0, 100, 100});
    auto *saved = log.AddNew<TWRLithologyPattern>();
    saved->SetBoundRect(column.BoundRect());
    saved->ProfileStream = column.ProfileStream;
    QByteArray file = test::LogBytes(log);
    // The column is the last object in the log, so searching from the end finds its count and not
    // an equal byte sequence in the header or the rectangle.
    const qsizetype count = file.lastIndexOf(countAt);
    ASSERT_GT(count, 0);
    file.replace(count + 1, 2, hex("13 0000000000010000"));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TWRBaseList damaged;
    // Two outcomes count as a refusal: the loader finishes and lists the column among the dropped
    // objects, or it throws because reading lost its place. In the first case the class name is
    // checked too, so that dropping some other object does not pass.
    bool refused = false;
    try {
        damaged.LoadFromStream(buffer);
        refused = !damaged.DroppedObjects().isEmpty()
                  && damaged.DroppedObjects().front().ClassName == QStringLiteral("TWRLithologyPattern");
    } catch (const Exception &) {
        refused = true; // what follows the damage cannot be read either
    }
    EXPECT_TRUE(refused);
    // Whichever way the load ended, no half-read column may be left in the list.
    for (TWRBase *object : damaged)
        EXPECT_EQ(dynamic_cast<TWRLithologyPattern *>(object), nullptr);
}

// ---- Description layout ----

struct ComposeCase {
    const char *what;
    // Applied to a freshly made description, so a case shows only the parts it switches on and
    // inherits nothing from the case before.
    std::function<void(TWRLithologyDescription &)> set;
    TLith record;
    QString keyword;
    QString description;
    QString text; // empty: no text
};

TEST_F(WRLithologyTest, DescriptionTextIsComposedFromDepthsKeywordAndDescription)
{
    // The switches shared by the depth cases; each of them then adds or overrides only what it is
    // about, as the elevation case does with IntDecimals.
    const auto parts = [](TWRLithologyDescription &d) {
        d.IntTop = d.IntBase = d.PlotParens = true;
        d.IntPrefix = QStringLiteral("(");
        d.IntSeparator = QStringLiteral("-");
        d.IntPostfix = QStringLiteral(")");
        d.IntDecimals = 2;
    };
    // The cases fix the joints between the parts. The colon needs a description after it; without
    // one a space follows the keyword. A keyword of "?" is left out. Trimming the depths removes
    // zeros but keeps one decimal, so with two decimals 10 becomes 10.0 and 20.5 stays 20.5, while
    // TrailingZeros gives 10.00 and 20.50. A non-empty text ends with one break, and the NewLine
    // case shows that no second one is added.
    const ComposeCase cases[] = {
        {"keyword, colon and description", [](auto &d) { d.PlotKeyword = d.PlotKeywordColon = d.PlotDescription = true; },
         {10, 20}, "SAND", "fine", "SAND: fine<br>"},
        {"no colon without a description", [](auto &d) { d.PlotKeyword = d.PlotKeywordColon = d.PlotDescription = true; },
         {10, 20}, "SAND", "", "SAND <br>"},
        {"question mark keyword", [](auto &d) { d.PlotKeyword = d.PlotDescription = true; }, {10, 20}, "?",
         "fine", "fine<br>"},
        {"bold keyword", [](auto &d) { d.PlotKeyword = true; d.KeyFontStyle = fsBold; }, {10, 20}, "SAND", "",
         "<b>SAND</b> <br>"},
        {"depths trimmed", [&](auto &d) { parts(d); }, {10, 20.5}, "SAND", "", "(10.0-20.5) <br>"},
        {"depths with zeros and a break", [&](auto &d) { parts(d); d.TrailingZeros = d.NewLine = true; },
         {10, 20.5}, "SAND", "", "(10.00-20.50)<br>"}, // already ends with a break
        {"elevations, thickness with prefix",
         [&](auto &d) {
             // With 100 as the reference, 10 and 20.5 become 90.0 and 79.5. The thickness is still
             // the difference of the depths, 20.5 - 10 = 10.5, and its prefix stands between the
             // two numbers inside the parentheses.
             parts(d);
             d.TrailingZeros = d.Elevation = d.Thickness = d.UseThickPrefix = true;
             d.ThickPrefix = QStringLiteral("th");
             d.IntDecimals = 1;
         },
         {10, 20.5}, "SAND", "", "(90.0-79.5 th 10.5) <br>"},
        {"base only, no parentheses", [](auto &d) { d.IntBase = true; d.IntDecimals = 1; d.TrailingZeros = true; },
         {10, 20}, "SAND", "", "20.0 <br>"},
        {"nothing to show", [](auto &) {}, {10, 20}, "SAND", "fine", ""},
        {"point note", [](auto &d) { d.PlotKeyword = d.PlotKeywordColon = d.PlotDescription = true; },
         {12, -1e27}, "PT", "note", "PT: note<br>"},
        {"point note question mark", [](auto &d) { d.PlotKeyword = d.PlotDescription = true; }, {12, -1e27}, "?",
         "note", "note<br>"},
    };
    for (const ComposeCase &c : cases) {
        SCOPED_TRACE(c.what);
        MeasureCanvas m;
        TWRLithologyDescription d;
        c.set(d);
        AppendLith(d.Data, c.record);
        d.DText = {c.keyword, c.description};
        const TLithLayout layout = d.BuildLayout(m.draw, 10, 300);
        // The limit lies above -1e27, so the marker is recognised without testing doubles for
        // equality. It selects the list in which the single item must turn up.
        const bool note = c.record.Base < -1e26;
        const std::vector<TLithItem> &list = note ? layout.Comments : layout.LithList;
        ASSERT_EQ(list.size(), 1u);
        const TLithItem &item = list.front();
        EXPECT_EQ(item.Comment, note);
        // An interval with nothing to show still yields an item, with empty text and no height,
        // not even the gap. A note without text is treated differently, as the next test shows.
        if (c.text.isEmpty()) {
            EXPECT_TRUE(item.Text.isEmpty());
            EXPECT_EQ(item.TextHt, 0);
            continue;
        }
        EXPECT_EQ(item.Text, c.text);
        // One line of 13-pixel text and the 0.05 in gap (5 pixels).
        EXPECT_GT(item.TextHt, 5 + 10);
        // Pixels divided by 96 are inches, and an inch is 10 depth units: a height of 18 pixels,
        // for example, would be 1.875 units.
        EXPECT_DOUBLE_EQ(item.DTextHt, item.TextHt / 96.0 * 10.0);
        if (note) {
            // A note has no base of its own, so its text height decides where it ends.
            EXPECT_DOUBLE_EQ(item.AdjBase, item.Top + item.DTextHt);
        }
    }
}

TEST_F(WRLithologyTest, IncompleteRecordsAndMissingContactsAreLeftOutOrEmpty)
{
    MeasureCanvas m;
    TWRLithologyDescription d;
    d.PlotDescription = true;
    // Four records would need eight text lines but get five. The first two records are complete,
    // the third lacks its description and the fourth has neither line, so two items remain. The
    // contact list is shorter still, and the second item gets an empty contact instead of being
    // left out.
    for (int i = 0; i < 4; ++i)
        AppendLith(d.Data, TLith{i * 10.0, i * 10.0 + 10, 0, 0});
    // The third record has its keyword but no description line.
    d.DText = {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("C")};
    d.Contacts = {QStringLiteral("DASH/1/0/0")};
    const TLithLayout layout = d.BuildLayout(m.draw, 10, 300);
    ASSERT_EQ(layout.LithList.size(), 2u);
    EXPECT_EQ(layout.LithList[0].Contact, QStringLiteral("DASH/1/0/0"));
    EXPECT_TRUE(layout.LithList[1].Contact.isEmpty());

    // A note without text is dropped.
    TWRLithologyDescription notes;
    notes.PlotKeyword = notes.PlotDescription = true;
    AppendLith(notes.Data, TLith{5, -1e27, 0, 0});
    notes.DText = {QString(), QString()};
    const TLithLayout noteLayout = notes.BuildLayout(m.draw, 10, 300);
    EXPECT_TRUE(noteLayout.Comments.empty());
    // The dropped note must not reappear as an interval either.
    EXPECT_TRUE(noteLayout.LithList.empty());
}

// Items with set text heights (depth units), laid out by hand.
TLithItem item(double top, double base, double textHt)
{
    TLithItem i(top, base);
    // Only the height in depth units is set, which spares these layouts the font metrics and makes
    // the expected positions exact.
    i.DTextHt = textHt;
    return i;
}

TEST_F(WRLithologyTest, AdjustmentSpreadsTextsAndPlacesNotesTheSameOnEveryDraw)
{
    MeasureCanvas m;
    const double D2 = 2 * 5 / 96.0 * 10.0; // twice the 0.05 in gap at 96 DPI

    // Without MoveUp a text that does not fit pushes the next one down.
    TWRLithologyDescription down;
    down.AutoOffset = true;
    TLithLayout pushed;
    pushed.LithList = {item(0, 10, 4), item(10, 11, 3), item(11, 20, 2), item(20, 30, 1)};
    down.AdjustLayout(m.draw, pushed);
    // The second text needs 3 units but its interval has 1, so it ends at 10 + 3 = 13. The third
    // starts there; 13 + 2 = 15 still fits above its base of 20, so the push ends and the fourth
    // stays at 20.
    EXPECT_DOUBLE_EQ(pushed.LithList[1].AdjBase, 13);
    EXPECT_DOUBLE_EQ(pushed.LithList[2].AdjTop, 13);
    EXPECT_DOUBLE_EQ(pushed.LithList[2].AdjBase, 20);
    EXPECT_DOUBLE_EQ(pushed.LithList[3].AdjTop, 20);

    // With MoveUp it moves into the free space above, never above that text.
    TWRLithologyDescription up;
    up.AutoOffset = up.MoveUp = true;
    TLithLayout moved;
    moved.LithList = pushed.LithList;
    // The text now needs 8 units ending at 11, which would start it at 3. The text above ends at
    // 4, so it starts there and ends at 12, and the unit that is still missing pushes the next
    // interval from 11 to 12. The copied items carry their shifted places from the first layout.
    moved.LithList[1].DTextHt = 8;
    up.AdjustLayout(m.draw, moved);
    EXPECT_DOUBLE_EQ(moved.LithList[0].AdjBase, 4); // shortened to its text
    EXPECT_DOUBLE_EQ(moved.LithList[1].AdjTop, 4);
    EXPECT_DOUBLE_EQ(moved.LithList[1].AdjBase, 12);
    EXPECT_DOUBLE_EQ(moved.LithList[2].AdjTop, 12);

    // A note inside an interval whose text reaches below it goes under that text
    // and pushes the following intervals down by the overflow.
    TWRLithologyDescription notes;
    notes.AutoOffset = true;
    TLithLayout placed;
    placed.LithList = {item(0, 10, 6), item(10, 20, 9), item(20, 30, 1)};
    TLithItem note = item(5, -1e27, 6);
    // Set by hand as top plus text height, since the marker -1e27 is no usable end of the note.
    note.Base = note.AdjBase = 5 + 6;
    placed.Comments = {note};
    notes.AdjustLayout(m.draw, placed);
    const TLithItem &c = placed.Comments[0];
    // The first text runs from 0 to 6 and so covers the note's depth of 5. The note moves below it
    // with the gap D2, about 1.04, and ends 6 units later.
    EXPECT_DOUBLE_EQ(c.AdjTop, 6 + D2);
    EXPECT_DOUBLE_EQ(c.AdjBase, 12 + D2);
    EXPECT_DOUBLE_EQ(placed.LithList[0].AdjBase, 12 + D2);
    EXPECT_DOUBLE_EQ(placed.LithList[1].AdjTop, 12 + D2);
    // The note ends 2 + D2 below the old base of 10. The second interval now starts at 12 + D2,
    // about 13.04, which leaves 6.96 units above 20 for 9 units of text. Its base therefore moves
    // by the same overflow, to 20 + 2 + D2, and not just to the end of its text at 21 + D2.
    EXPECT_DOUBLE_EQ(placed.LithList[1].AdjBase, 22 + D2); // 9 of text no longer fit
    EXPECT_DOUBLE_EQ(placed.LithList[2].AdjTop, 22 + D2);
    EXPECT_DOUBLE_EQ(placed.LithList[2].AdjBase, 30); // room enough: the push stops

    // The next draw gives the same places.
    const std::vector<TLithItem> before = placed.LithList;
    // The second call receives the output of the first. If the push were added to places already
    // pushed, the intervals would sink further with each redraw.
    notes.AdjustLayout(m.draw, placed);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_DOUBLE_EQ(placed.LithList[i].AdjTop, before[i].AdjTop) << i;
        EXPECT_DOUBLE_EQ(placed.LithList[i].AdjBase, before[i].AdjBase) << i;
    }
    EXPECT_DOUBLE_EQ(placed.Comments[0].AdjTop, 6 + D2);
}

} // namespace
} // namespace wm
