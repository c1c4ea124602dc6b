// Bar graph and bar graph values columns: their elements (order, value forms, the bar
// graph's own scale normalisation, the colour style of older files), their previews
// drawn into an image, their property dialog step and their registration.
#include "design_column_fixture.h"

#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_histogram.h"
#include "design/ld_host.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/hsv_color_conversion.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace wm;

namespace {

// Both builders below put this in front of the children they are given, so a test case spells out
// only the children it is about.
const QByteArray Location = "<LOCATION LEFT='1000' TOP='0' RIGHT='3000' BOTTOM='100' LOCID='0'/>";

QByteArray Histogram(const QByteArray &children) { return "<HISTOGRAM>" + Location + children + "</HISTOGRAM>"; }
QByteArray Values(const QByteArray &children)
{
    return "<HISTOGRAMVALUE>" + Location + children + "</HISTOGRAMVALUE>";
}

// Names its two element kinds to the shared column fixture and adds two helpers that look for a
// colour in a drawn preview. Both compare colours exactly, so a blended pixel at the edge of a
// glyph does not count as a match.
class HistogramColumnTest : public test::TDesignColumnTest {
protected:
    HistogramColumnTest() : TDesignColumnTest({QStringLiteral("HISTOGRAM"), QStringLiteral("HISTOGRAMVALUE")}) {}

    // The leftmost and rightmost x of a colour in one row; -1 when absent.
    static std::pair<int, int> Span(const QImage &image, int y, const QColor &color)
    {
        // The first match fixes the left end and every match moves the right end, so gaps inside
        // the span do not show: matches at 6, 7 and 40 give 6 and 40. A row without the colour
        // leaves both at -1.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }

    // The bottom row is exclusive: 60 and 80 search rows 60 to 79, which is the fourth of the
    // eight rows in a preview 160 pixels high.
    static bool RowsHold(const QImage &image, int top, int bottom, const QColor &color)
    {
        return test::CountColour(image, color.rgb(), QRect(0, top, image.width(), bottom - top)) > 0;
    }
};

// ---- Bar graph element --------------------------------------------------------------------

TEST_F(HistogramColumnTest, BarGraphWritesItsChildrenAndNamesTheColourTableAfterItsData)
{
    TldHistogram bars(nullptr, nullptr, liBody);
    bars.Location = TRect{1000, 0, 2000, 10000};
    bars.EntName = QStringLiteral("Moisture");
    EXPECT_EQ(ChildNames(bars),
              (QStringList{"LOCATION", "ENTNAME", "GROUP", "FOREGROUND", "Border", "FILLBG", "BACKGROUND", "LEFTMIN",
                           "MIN", "MAX", "LINEAR", "ONTOP", "BRUSH", "PEN", "HORZGRID", "VERTGRID", "COLORSTYLE",
                           "TABLE", "MINCOLOR", "MAXCOLOR", "ONECOLOR", "SCALE", "TRUNCATE"}));
    // The test has not set a table name up to here, so the name must have been filled in on the
    // item itself while ChildNames listed its children.
    EXPECT_EQ(bars.TableName, QStringLiteral("Moisture"));
    // Emptied again, so that the save below has to derive the name anew instead of finding the one
    // left by the first pass.
    bars.TableName = QString();
    TXmlDocument doc;
    bars.SaveToXML(doc.append_child("BODY"));
    // The first step down reaches BODY, the second the element the item wrote into it.
    const TXmlNode element = doc.first_child().first_child();
    EXPECT_EQ(XmlChildText(element, "TABLE"), QStringLiteral("Moisture"));
    EXPECT_EQ(XmlChildText(element, "MAX"), QStringLiteral("100.0"));
    EXPECT_EQ(XmlChildText(element, "TRUNCATE"), QStringLiteral("true"));
    EXPECT_EQ(bars.ldID, ldHistogram);

    // A table of its own is kept.
    bars.TableName = QStringLiteral("Moisture Colors");
    // A second document is needed because the lookup takes the first element under BODY; in the
    // old document that would still be the earlier save.
    TXmlDocument again;
    bars.SaveToXML(again.append_child("BODY"));
    EXPECT_EQ(XmlChildText(again.first_child().first_child(), "TABLE"), QStringLiteral("Moisture Colors"));
}

// Reading puts the ends in ascending order only when the smaller value belongs on the left. With
// LEFTMIN true the pair 100, 0 becomes 0, 100; with LEFTMIN false it stays 100, 0, because there a
// descending pair is how the direction is expressed.
TEST_F(HistogramColumnTest, BarGraphOrdersReversedEndsButKeepsItsDirection)
{
    struct Case {
        const char *children;
        double min, max;
        bool minLeft;
    } cases[] = {
        {"<LEFTMIN>true</LEFTMIN><MIN>100</MIN><MAX>0</MAX>", 0, 100, true},
        {"<LEFTMIN>false</LEFTMIN><MIN>100</MIN><MAX>0</MAX>", 100, 0, false},
        {"<MAX>0</MAX><MIN>100</MIN>", 0, 100, true}, // the default direction, children in any order
        {"<LEFTMIN>1</LEFTMIN><MIN>5</MIN><MAX>50</MAX>", 5, 50, true},
    };
    for (const Case &k : cases) {
        // Each case reads a new item, so neither the ends nor the direction can carry over from
        // the case before.
        auto bars = Read<TldHistogram>(Histogram(k.children));
        EXPECT_DOUBLE_EQ(bars->minVal, k.min) << k.children;
        EXPECT_DOUBLE_EQ(bars->maxVal, k.max) << k.children;
        EXPECT_EQ(bars->minLeft, k.minLeft) << k.children;
    }
}

TEST_F(HistogramColumnTest, ColourStyleAndScaleOfOlderAndCurrentFiles)
{
    // SCALE: 1 is automatic, every other integer manual.
    const struct {
        const char *text;
        TScaleStyle style;
    } scales[] = {{"0", ssManual}, {"1", ssAutomatic}, {"2", ssManual}, {"7", ssManual}};
    for (const auto &k : scales) {
        auto bars = Read<TldHistogram>(Histogram(QByteArray("<SCALE>") + k.text + "</SCALE>"));
        EXPECT_EQ(bars->ScaleStyle, k.style) << k.text;
    }
    // Text that is not an integer raises an error; it does not fall under the rule that other
    // values mean manual.
    EXPECT_THROW(Read<TldHistogram>(Histogram("<SCALE>auto</SCALE>")), EConvertError);

    // VALUECOLOR of older files: a Boolean; with COLORSTYLE too, the later child wins.
    struct Case {
        // The last case matters because its later value is 0: it must still override the earlier
        // VALUECOLOR and give csSingle, so a zero may not be taken for an absent child.
        const char *children;
        TColorStyle style;
    } cases[] = {
        {"<VALUECOLOR>true</VALUECOLOR>", csVariable},
        {"<VALUECOLOR>FALSE</VALUECOLOR>", csSingle},
        {"<COLORSTYLE>2</COLORSTYLE>", csTable},
        {"<COLORSTYLE>2</COLORSTYLE><VALUECOLOR>true</VALUECOLOR>", csVariable},
        {"<VALUECOLOR>true</VALUECOLOR><COLORSTYLE>2</COLORSTYLE>", csTable},
        {"<VALUECOLOR>true</VALUECOLOR><COLORSTYLE>0</COLORSTYLE>", csSingle},
    };
    // Each case is read twice, once as each element kind, because both must follow the same rule
    // for old and new colour children.
    for (const Case &k : cases) {
        EXPECT_EQ(Read<TldHistogram>(Histogram(k.children))->ColorStyle, k.style) << "HISTOGRAM " << k.children;
        EXPECT_EQ(Read<TldHistText>(Values(k.children))->ColorStyle, k.style) << "HISTOGRAMVALUE " << k.children;
    }
    // None of these falls back to a default: a word that is no Boolean, an alignment given as a
    // word and a colour given by name all raise the conversion error.
    EXPECT_THROW(Read<TldHistText>(Values("<VALUECOLOR>maybe</VALUECOLOR>")), EConvertError);
    EXPECT_THROW(Read<TldHistText>(Values("<ALIGN>right</ALIGN>")), EConvertError);
    EXPECT_THROW(Read<TldHistText>(Values("<BACKGROUND>clWhite</BACKGROUND>")), EConvertError);

    // The older child is read only: a loaded item writes COLORSTYLE alone.
    auto values = Read<TldHistText>(Values("<VALUECOLOR>true</VALUECOLOR>"));
    EXPECT_FALSE(ChildNames(*values).contains(QStringLiteral("VALUECOLOR")));
    auto bars = Read<TldHistogram>(Histogram("<VALUECOLOR>true</VALUECOLOR>"));
    EXPECT_FALSE(ChildNames(*bars).contains(QStringLiteral("VALUECOLOR")));
}

// Settings are moved to distinctive values before the round trip, because one that is lost in
// writing or reading comes back as its default and changes the bytes of the second save.
TEST_F(HistogramColumnTest, BothElementsWithEverySettingChangedReloadToTheSameBytes)
{
    TldHistogram bars(nullptr, nullptr, liBody);
    bars.Location = TRect{1000, 0, 2250, 10000};
    bars.EntName = QStringLiteral("Moisture");
    bars.Group = QStringLiteral("Lab");
    bars.Foreground = 0x102030;
    bars.Border = false;
    bars.FillBG = true;
    bars.Background = 0x405060;
    // The false direction is what lets the descending pair 1250.125 and -3.5 survive the reload.
    // With true the reader would put the ends in ascending order and the second save would differ.
    bars.minLeft = false;
    bars.minVal = 1250.125;
    bars.maxVal = -3.5;
    bars.linear = false;
    bars.Grid_On_Top = true;
    bars.ldBrush = TldBrush{bsDiagCross, 0x00AA00};
    bars.ldPen.MakePen(psDash, 0x0000AA, 3, 0.0);
    bars.HorzGrid.plotted = true;
    bars.HorzGrid.maj = 4;
    bars.VertGrid.plotted = true;
    bars.VertGrid.maj = 25.0;
    bars.ColorStyle = csTable;
    // Deliberately different from the entity name, since an empty table name is replaced by that
    // name and a lost one would then go unnoticed.
    bars.TableName = QStringLiteral("Moisture Bands");
    bars.minColor = 0x112233;
    bars.maxColor = 0x445566;
    bars.OneColor = true;
    bars.ScaleStyle = ssAutomatic;
    bars.Truncate = false;
    ExpectSameBytesAfterReload(bars);

    TldHistText values(nullptr, nullptr, liBody);
    values.Location = TRect{2250, 0, 2750, 10000};
    values.EntName = QStringLiteral("Moisture");
    values.Group = QStringLiteral("Lab");
    values.Border = false;
    values.Font.Name = QStringLiteral("Liberation Serif");
    SetFontPointSize(values.Font, 14);
    values.Font.Color = QColor(0x20, 0x40, 0x60);
    values.Font.Style = fsBold | fsItalic;
    values.Decimals = 3;
    values.OpaqueBG = false;
    values.Background = 0x00C0FF;
    values.Align = 6;
    values.ColorStyle = csVariable;
    values.AutoSize = true;
    values.MinColor = 0x010203;
    values.MaxColor = 0x0A0B0C;
    values.MinVal = -12.5;
    // Large enough to be written with thousands separators, as the check at the end of the test
    // shows, so the reload also proves that the reader accepts them.
    values.MaxVal = 1000000.0;
    EXPECT_EQ(ChildNames(values), (QStringList{"LOCATION", "ENTNAME", "GROUP", "Border", "FONT", "DECIMALS", "Opaque",
                                               "BACKGROUND", "ALIGN", "COLORSTYLE", "AUTO", "MINCOLOR", "MAXCOLOR",
                                               "MIN", "MAX"}));
    ExpectSameBytesAfterReload(values);

    // Colours of the values column are plain numbers.
    TXmlDocument doc;
    values.SaveToXML(doc.append_child("BODY"));
    const TXmlNode element = doc.first_child().first_child();
    // 0x00C0FF has to appear as the decimal text 49407, not in hexadecimal and not as a colour
    // name.
    EXPECT_EQ(XmlChildText(element, "BACKGROUND"), QString::number(0x00C0FF));
    EXPECT_EQ(XmlChildText(element, "MAX"), QStringLiteral("1,000,000.0"));
}

TEST_F(HistogramColumnTest, DesignLoaderBuildsBothKindsAndDialogsKeepTheGroup)
{
    const QByteArray design = "<LDFX><LDFX_HEADER><ID>8.0</ID></LDFX_HEADER><BODY>"
                              + Histogram("<ENTNAME>Moisture</ENTNAME>") + Values("<ENTNAME>Moisture</ENTNAME>")
                              + "</BODY></LDFX>";
    TXmlDocument doc;
    XmlLoadFromBytes(doc, design, QStringLiteral("inline"));
    TldBaseList list;
    // Asserted rather than expected, as is the count after it, because the checks that follow
    // index into the list.
    ASSERT_TRUE(list.LoadFromXml(doc, nullptr));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->ldID, ldHistogram);
    EXPECT_EQ(list.Items(1)->ldID, ldHistValues);
    EXPECT_TRUE(messages->Windows.isEmpty());

    // Placed items belong to the fixture's controller, and its GroupList is where an accepted
    // dialog leaves the item's group.
    TldHistogram *bars = Place<TldHistogram>(1000, 2000);
    bars->Group = QStringLiteral("Lab");
    TldHistText *values = Place<TldHistText>(2000, 2500);
    values->Group = QStringLiteral("Field");
    // Without the designer's dialogs nothing is applied.
    EXPECT_FALSE(bars->ModifyProperties());
    EXPECT_FALSE(values->ModifyProperties());
    EXPECT_TRUE(c->GroupList.isEmpty());

    QList<TldBase *> opened;
    // The dialog captures this by reference, so the one registered function first plays a dialog
    // that is dismissed and later one that is accepted.
    bool apply = false;
    auto dialog = [&](TldBase &item) {
        opened << &item;
        return apply;
    };
    RegisterPropertyDialog(ldHistogram, dialog);
    RegisterPropertyDialog(ldHistValues, dialog);
    EXPECT_FALSE(bars->ModifyProperties());
    EXPECT_TRUE(c->GroupList.isEmpty());
    apply = true;
    EXPECT_TRUE(bars->ModifyProperties());
    EXPECT_TRUE(values->ModifyProperties());
    // The bar graph is listed twice because the dismissed dialog was opened too; only the accepted
    // calls added a group.
    EXPECT_EQ(opened, (QList<TldBase *>{bars, bars, values}));
    EXPECT_EQ(c->GroupList, (QStringList{"Lab", "Field"}));
}

// ---- Previews ------------------------------------------------------------------------------

TEST_F(HistogramColumnTest, BarGraphPreviewShowsEightBarsThatAreNeverSeeThrough)
{
    // W 192: q 32; H 160: rows of 20. Bars 0 to 5 are 32 to 192 long, 6 and 7 112 and 80.
    const TRect R{0, 0, 192, 160};
    const QColor yellow(Qt::yellow), white(Qt::white), red(Qt::red), navy(0, 0, 0x80);
    struct TProbe {
        int x, y;
        QColor color;
    };
    // A row is 20 pixels high, so y 10 probes bar 0, y 110 bar 5, y 130 bar 6 and y 150 bar 7. Bar
    // 6 is 112 long: x 111 is its outline and x 120 the column behind it. The clear brush must
    // give white inside a bar although the column is yellow.
    struct Case {
        const char *name;
        TldBrush brush;
        std::vector<TProbe> probes;
    } cases[] = {
        {"clear brush: white bars in the pen colour",
         {bsClear, 0x00FF00},
         {{10, 10, white}, {31, 10, red}, {40, 10, yellow}, {191, 110, red}, {100, 110, white}, {111, 130, red},
          {120, 130, yellow}, {100, 130, white}, {40, 159, red}, {79, 150, red}, {85, 150, yellow}}},
        {"solid brush", {bsSolid, clNavy}, {{10, 10, navy}, {31, 10, red}, {40, 10, yellow}, {150, 90, navy}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TldHistogram bars(nullptr, nullptr, liBody);
        bars.FillBG = true; // yellow behind the bars
        bars.ldBrush = k.brush;
        bars.ldPen.Color = clRed;
        const QImage image = Preview(bars, R);
        for (const TProbe &p : k.probes)
            EXPECT_EQ(image.pixelColor(p.x, p.y), p.color) << p.x << ", " << p.y;
        EXPECT_EQ(image.pixelColor(0, 159), red); // bars begin at the left edge
        // Bar 7 ends at x 79, so only the frame is left in this corner. At 191, 110 the full-width
        // bar 5 reaches the edge, and there the probe expects its red outline over the frame.
        EXPECT_EQ(image.pixelColor(191, 159), QColor(Qt::black)); // the frame in the foreground colour
    }

    // A hatched brush lies on white, not on the column's background.
    TldHistogram hatched(nullptr, nullptr, liBody);
    hatched.FillBG = true;
    hatched.ldBrush = TldBrush{bsHorizontal, clNavy};
    const QImage image = Preview(hatched, R);
    bool sawNavy = false, sawWhite = false;
    // Rows 101 to 118 and columns 1 to 189 lie inside bar 5, clear of its outline, so a pixel can
    // only be hatch or the white beneath it. The assertion stops at the first stray pixel instead
    // of reporting thousands.
    for (int y = 101; y < 119; ++y)
        for (int x = 1; x < 190; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            sawNavy |= pixel == navy;
            sawWhite |= pixel == white;
            ASSERT_TRUE(pixel == navy || pixel == white) << x << ", " << y;
        }
    EXPECT_TRUE(sawNavy && sawWhite);
}

TEST_F(HistogramColumnTest, BarGraphPreviewWithARamp)
{
    const TRect R{0, 0, 192, 160};
    // One pixel is enough: the image exists only to give the ramp a canvas, and the test asks the
    // ramp for colours without drawing with it.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    TCanvas canvas(painter);
    // The ramp spans 192 units, the width of the preview, so GetColor(x) is the colour expected at
    // pixel x.
    const TDrawHSV ramp(canvas, clRed, clBlue, 192, true);
    for (const bool oneColor : {false, true}) {
        SCOPED_TRACE(oneColor ? "one colour per bar" : "ramp along the bar");
        TldHistogram bars(nullptr, nullptr, liBody);
        bars.ColorStyle = csVariable;
        bars.minColor = clRed;
        bars.maxColor = clBlue;
        bars.OneColor = oneColor;
        bars.ldPen.Color = clLime;
        const QImage image = Preview(bars, R);
        // Bar 1 is 64 pixels long, bar 5 the whole width.
        EXPECT_EQ(image.pixelColor(10, 30), ToQColor(ramp.GetColor(oneColor ? 64 : 10)));
        // With one colour per bar the whole bar takes the ramp's colour at its length, so x 10 and
        // x 40 must both show the colour for 64. Without it each pixel follows its own x.
        EXPECT_EQ(image.pixelColor(40, 30), ToQColor(ramp.GetColor(oneColor ? 64 : 40)));
        EXPECT_EQ(image.pixelColor(150, 110), ToQColor(ramp.GetColor(oneColor ? 192 : 150)));
        // clLime and Qt's green are the same full green, 0, 255, 0. Bar 1 covers x 0 to 63, so
        // this is its right outline and x 80 is already outside.
        EXPECT_EQ(image.pixelColor(63, 30), QColor(Qt::green)); // outlined in the pen colour
        EXPECT_EQ(image.pixelColor(80, 30), QColor(Qt::white));
    }
}

TEST_F(HistogramColumnTest, ValuesPreviewPlacesItsNumbersASixteenthOfAnInchFromTheEdge)
{
    // At 96 pixels per inch a sixteenth is 6 pixels. The opaque background shows
    // where each number's text box lies.
    const TRect R{0, 0, 192, 160};
    // Only the middle byte is set, so this matches the background 0x00C000 whichever end of the
    // number holds red.
    const QColor green(0, 0xC0, 0);
    struct Case {
        int align;
        // The right-hand box ends at 185 because 192 less a margin of 6 leaves 186 pixels,
        // numbered 0 to 185. Alignment 6 has no fixed ends here; it is checked as centred.
        int left, right; // of the box in the first row; -1: only checked by symmetry
    } cases[] = {{0, 6, -1}, {2, -1, 185}, {6, -1, -1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.align);
        TldHistText values(nullptr, nullptr, liBody);
        values.Font.Name = QStringLiteral("Liberation Sans");
        values.Font.Height = -16;
        values.Background = 0x00C000;
        values.Align = k.align;
        values.Decimals = 2;
        const QImage image = Preview(values, R);
        for (int row = 0; row < 8; ++row) {
            // The top of the box, above the digits.
            const auto [left, right] = Span(image, row * 20 + 1, green);
            // A left end of -1 means the row has no box at all, and the comparisons after it would
            // then have nothing to measure.
            ASSERT_GE(left, 0) << "row " << row;
            if (k.left >= 0) {
                EXPECT_EQ(left, k.left) << "row " << row;
            }
            if (k.right >= 0) {
                EXPECT_EQ(right, k.right) << "row " << row;
            }
            if (k.align == 6) {
                // Equal margins mean that left equals 191 - right, so the sum with 1 added is 192:
                // a box from 70 to 121 gives exactly that. A box of odd width cannot be centred in
                // 192 pixels and may be one off.
                EXPECT_LE(std::abs(left + right + 1 - 192), 1) << "row " << row;
            }
        }
        EXPECT_EQ(image.pixelColor(191, 80), QColor(Qt::black)); // the frame
    }

    // Without the opaque background nothing of it shows; the zoom scales the font.
    TldHistText clear(nullptr, nullptr, liBody);
    clear.OpaqueBG = false;
    clear.Background = 0x00C000;
    EXPECT_FALSE(RowsHold(Preview(clear, R), 0, 160, green));

    // Counts the pixel rows of the first number's box. It looks at the first 20 rows only, so the
    // font must be small enough for the doubled box to be counted within them.
    auto boxHeight = [&](TldHistText &values) {
        const QImage image = Preview(values, R);
        int rows = 0;
        for (int y = 0; y < 20; ++y)
            rows += Span(image, y, green).first >= 0;
        return rows;
    };
    TldHistText *zoomed = Place<TldHistText>(1000, 3000);
    zoomed->Font.Height = -8;
    zoomed->Background = 0x00C000;
    const int atOne = boxHeight(*zoomed);
    // The rectangle passed to the preview is the same at both zooms, so a taller box can only come
    // from the font.
    c->SetZoom(2);
    const int atTwo = boxHeight(*zoomed);
    // Two pixels are allowed for rounding in the font metrics: a box of 9 rows must grow to at
    // least 16. The second check is needed for very small counts, where the first would pass
    // without growth; at 2 rows it asks for only 2.
    EXPECT_GE(atTwo, 2 * atOne - 2);
    EXPECT_GT(atTwo, atOne + 4);
}

TEST_F(HistogramColumnTest, ValuesPreviewColoursNumbersFromTheRamp)
{
    const TRect R{0, 0, 192, 160};
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    TCanvas canvas(painter);
    const TDrawHSV ramp(canvas, clRed, clBlue, 65, true);

    TldHistText values(nullptr, nullptr, liBody);
    values.Font.Name = QStringLiteral("Liberation Sans");
    // Large digits have strokes with pixels of the pure colour, which the exact match needs. Box
    // and frame are switched off below so that the digits alone can supply it.
    values.Font.Height = -24;
    values.OpaqueBG = false;
    values.Border = false;
    values.ColorStyle = csVariable;
    values.MinColor = clRed;
    values.MaxColor = clBlue;
    const QImage image = Preview(values, R);
    // The fourth number is 128.0 and the fifth 160.0: beyond the 65 units the ramp
    // goes on.
    EXPECT_TRUE(RowsHold(image, 60, 80, ToQColor(ramp.GetColor(128))));
    EXPECT_TRUE(RowsHold(image, 80, 100, ToQColor(ramp.GetColor(160))));
    // The fifth number's colour must be absent from the fourth row, otherwise drawing all numbers
    // in several colours at once would pass the two checks above.
    EXPECT_FALSE(RowsHold(image, 60, 80, ToQColor(ramp.GetColor(160))));

    // MinColor and MaxColor stay set, which shows that the single style ignores them and uses the
    // font's own colour.
    values.ColorStyle = csSingle;
    values.Font.Color = QColor(0x80, 0, 0x80);
    EXPECT_TRUE(RowsHold(Preview(values, R), 60, 80, QColor(0x80, 0, 0x80)));
}

} // namespace
