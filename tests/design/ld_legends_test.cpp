// The legends of the title page, page headers and footers: their elements in the
// design file, their previews and layouts, the link of a legend to its body column,
// the symbol library a symbol legend reads, hints, fonts and property dialogs.
#include "design/ld_base_list.h"
#include "design/ld_curve.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design_column_fixture.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "image_probes.h"
#include "resources/symbol_list.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <vector>

using namespace wm;

namespace {

// Comparing the four edges as one string in the order left, top, right, bottom makes a failed
// check print both boxes in full, such as "1000 125 2500 625" against "250 125 750 625".
QString Edges(const TRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// Text drawn as a legend draws it: transparent, in font, aligned, at (x, y).
void Text(QImage &image, const TCanvasFont &font, unsigned align, int x, int y, const QString &text)
{
    // The canvas draws through the painter, so the painter is declared first and destroyed last,
    // and it has ended by the time the caller reads the image. Expected pictures go through
    // TCanvas as well, because pixel-exact comparison needs the same text drawing on both sides.
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.SetClearBrush();
    canvas.Font = font;
    canvas.TextAlign = align;
    canvas.TextOut(x, y, text);
}

// QImage leaves the pixels of a new image undefined, so the fill is needed before ink is counted
// or two images are compared.
QImage White(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The ink of an image within a band of rows, or null.
QRect InkIn(const QImage &image, int top, int bottom)
{
    // The copied band starts at row 0, so the box found in it is moved down by top to give
    // coordinates of the whole image. The row bottom is not part of the band. A null box stays
    // null when moved, so callers can test isNull().
    return test::InkBox(image.copy(0, top, image.width(), bottom - top)).translated(0, top);
}

// Pattern 0 of the fixture library is empty: a box shows its yellow ground and
// black border only.
TPatLegend PatternRow(const char *caption, int percent = 100, int number = 0)
{
    // The caption goes through fromLatin1, so it must be Latin-1 text. The box is bordered, which
    // is why the tests below count yellow over its inside, two pixels less each way.
    TPatLegend row;
    row.Border = true;
    row.PatRec = MakePatternRec(number, 3.0, 0x00FFFF, 0x000000, 1);
    row.Percent = percent;
    row.Caption = QString::fromLatin1(caption);
    return row;
}

// Measuring needs a canvas, and a canvas needs a painter on some device. Nothing is drawn, so one
// pixel will do. The width comes from TCanvas, as it does for the expected layouts, and not from
// QFontMetrics directly.
int TextWidthOf(const TCanvasFont &font, const QString &text)
{
    QImage probe = White(1, 1);
    QPainter painter(&probe);
    TCanvas canvas(painter);
    canvas.Font = font;
    return canvas.TextWidth(text);
}

// The same yellow as 0x00FFFF in PatternRow. A TColor has red in its low byte and a QRgb has it in
// the high one, so colours set on items and colours read from pixels are written in opposite order
// throughout these tests. Values such as 0x00C000 read alike both ways.
constexpr QRgb Yellow = 0xFFFF00;

// The table legends' layout at 96 pixels an inch: margins and gaps of 0.1 in are
// 10 pixels, rows of 0.25 in 24, row gaps of 0.05 in 5, boxes 36 wide.
namespace layout {
// Stored sizes are thousandths of an inch: the default margin of 100 is 9.6 pixels at 96 an inch,
// rounded to 10.
constexpr int margin = 10;
constexpr int gap = 10;
constexpr int h = 24;
// From the top of one row to the top of the next: the row height of 250 is exactly 24 pixels, and
// the row margin of 50 is 4.8, rounded to 5. Entry rows therefore start at 10, 39 and 68 when
// there is no title.
constexpr int rowStep = 24 + 5;
constexpr int b = 36;
} // namespace layout

// Two forms of Place are used in the tests: with a left and right edge it puts a column on the
// body, and with an area and a box it puts a legend on a header or footer. Legends find their
// columns by name, so a test that needs values or linking has to place both.
class LegendsTest : public test::THeaderItemTest {
protected:
    // A curve column of the body named name, 0 to 150 with low values right.
    TldCurve *Curve(const char *name, int left, int right)
    {
        // Low values on the right is the less obvious direction, so a legend that ignored MinLeft
        // would show its two ends swapped and fail.
        TldCurve *curve = TDesignColumnTest::Place<TldCurve>(left, right);
        curve->EntName = QString::fromLatin1(name);
        curve->MinVal = 0;
        curve->MaxVal = 150;
        curve->MinLeft = false;
        return curve;
    }

    // The whole control of an item painted on its own surface.
    static QImage Painted(TldBase &item)
    {
        // The size is at least one pixel each way because a painter cannot begin on an empty
        // QImage. It is taken before Paint, so a linked legend that changes its width while
        // painting is still drawn on an image of its old size.
        QImage image = White(std::max(1, item.Width()), std::max(1, item.Height()));
        QPainter painter(&image);
        TCanvas canvas(painter);
        item.Paint(canvas);
        return image;
    }

};

// ---- Kinds, defaults and elements ----------------------------------------------------------------

TEST_F(LegendsTest, RegisteredKindsStartWithTheirDefaults)
{
    // The element names come in lower, upper and mixed case on purpose: the lookup of a kind must
    // ignore case, as must the comparison with ElementName() below.
    struct Case {
        const char *element;
        DesignType kind;
        TColor background;
    } cases[] = {{"header_legend", ldHLegend, 0x00FFFF},
                 {"HEADER_PAT_LEGEND", ldPatLegend, 0xFFFFFF},
                 {"Header_Sym_Legend", ldSymLegend, 0xFFFFFF},
                 {"HEADER_COL_LEGEND", ldColLegend, 0x00FFFF}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.element);
        const TldItemFactory factory = FindDesignKind(QString::fromLatin1(k.element));
        ASSERT_TRUE(bool(factory));
        const std::unique_ptr<TldBase> item = factory(nullptr, nullptr, liHeader1);
        EXPECT_EQ(item->ldID, k.kind);
        EXPECT_EQ(item->ElementName().toUpper(), QString::fromLatin1(k.element).toUpper());
        EXPECT_EQ(item->Background, k.background);
        EXPECT_FALSE(item->FillBG);
    }

    // The settings' last used font, as the text items take it.
    DNA->gLastFont = QStringLiteral("Courier New");
    // These settings must be in place before the items below are built, since the constructors
    // read them.
    DNA->gLastSize = 11;
    DNA->gLastColor = 0x800000;
    // The expected font is taken from a freshly built text item instead of being spelled out, so
    // the conversion from point size to font height is not repeated here. The font is copied out
    // before the temporary item is destroyed.
    const TCanvasFont lastUsed = TldStaticText(nullptr, nullptr, liHeader1).Font;
    const auto isLastUsed = [&lastUsed](const TCanvasFont &font) {
        return font.Name == lastUsed.Name && font.Height == lastUsed.Height && font.Color == lastUsed.Color
               && font.Style == lastUsed.Style;
    };
    // Built without an owner or a controller, like the other items of this test, so what is
    // checked comes from the constructor and the settings alone.
    TldLegend legend(nullptr, nullptr, liHeader1);
    EXPECT_TRUE(legend.Border && legend.Graphic && legend.Linked);
    EXPECT_EQ(legend.Decimals, 1);
    EXPECT_TRUE(legend.Title1.isEmpty() && legend.Title2.isEmpty());
    for (const TCanvasFont *font : {&legend.Font1, &legend.Font2, &legend.FontMM})
        EXPECT_TRUE(isLastUsed(*font));

    TldPatternLegend patterns(nullptr, nullptr, liHeader1);
    TldSymbolLegend symbols(nullptr, nullptr, liHeader1);
    EXPECT_EQ(patterns.Title, QStringLiteral("Pattern Legend"));
    EXPECT_EQ(symbols.Title, QStringLiteral("Symbol Legend"));
    const TldTableLegend *tables[] = {&patterns, &symbols};
    for (const TldTableLegend *table : tables) {
        EXPECT_TRUE(isLastUsed(table->Font) && isLastUsed(table->TitleFont));
        EXPECT_TRUE(table->Frame);
        EXPECT_EQ(table->Columns, 1);
        // Distances in thousandths of an inch. Together with the row height of 250 and the row
        // margin of 50, these defaults give the pixel constants of the layout namespace, so
        // changing one means changing the other.
        EXPECT_EQ(table->ColumnMargin, 100);
        EXPECT_EQ(table->RowHeight, 250);
        EXPECT_EQ(table->RowMargin, 50);
        EXPECT_EQ(Edges(table->Margins), QStringLiteral("100 100 100 100"));
    }
    EXPECT_FALSE(patterns.UseWidth);
    EXPECT_TRUE(patterns.Table.empty() && symbols.Table.empty());

    TldColumnLegend column(nullptr, nullptr, liHeader1);
    EXPECT_TRUE(column.Linked && column.Border);
    EXPECT_EQ(column.Orientation, 0);
    // The last used colour was set to 0x800000 above, so black here shows that a column legend
    // does not take over that colour, unlike the other three kinds.
    EXPECT_EQ(column.Font.Color, QColor(Qt::black));
    EXPECT_TRUE(column.ldPen.Style == psSolid && column.ldPen.Color == 0 && column.ldPen.Width == 0);
}

TEST_F(LegendsTest, ElementsHoldTheirChildrenInOrder)
{
    TldLegend legend(nullptr, nullptr, liHeader1);
    const auto saved = Save(legend);
    EXPECT_EQ(XmlName(saved->element), QStringLiteral("HEADER_LEGEND"));
    // The comparison is exact in order and in case. Border stands in mixed case among capitals,
    // and a writer that changed its spelling or moved a child would change the files it saves.
    EXPECT_EQ(ChildNames(legend), (QStringList{"LOCATION", "ENTNAME", "FONT_1", "FONT_2", "FONT_MM", "Border",
                                               "TEXT_1", "TEXT_2", "DECIMALS", "GRAPHIC", "FILLBG", "BACKGROUND",
                                               "LINK"}));
    // A new legend's titles are there, empty, and it has one decimal.
    for (const char *title : {"TEXT_1", "TEXT_2"}) {
        // The child is looked for before its text is read, because a missing title and an empty
        // one would both give empty text, and only the empty one is right.
        const TXmlNode child = XmlFindChild(saved->element, title);
        ASSERT_TRUE(child) << title;
        EXPECT_TRUE(XmlText(child).isEmpty()) << title;
    }
    EXPECT_EQ(XmlChildText(saved->element, "DECIMALS"), QStringLiteral("1"));
    EXPECT_EQ(XmlChildText(saved->element, "Border"), QStringLiteral("true"));

    TldPatternLegend patterns(nullptr, nullptr, liHeader1);
    // Two rows must give two ITEM children at the end of the list. The pattern legend also writes
    // USEPATWIDTH before them, which the symbol legend below does not have.
    patterns.Table = {PatternRow("Sand"), PatternRow("Clay")};
    EXPECT_EQ(ChildNames(patterns),
              (QStringList{"LOCATION", "BACKGROUND", "FILLBG", "FOREGROUND", "FRAME", "MARGINS", "FONT", "TITLE",
                           "FONTTITLE", "COLUMNS", "COLUMN_MARGIN", "ROW_HEIGHT", "ROW_MARGIN", "USEPATWIDTH", "ITEM",
                           "ITEM"}));

    TldSymbolLegend symbols(nullptr, nullptr, liHeader1);
    symbols.Table.resize(1);
    EXPECT_EQ(ChildNames(symbols),
              (QStringList{"LOCATION", "BACKGROUND", "FILLBG", "FOREGROUND", "FRAME", "MARGINS", "FONT", "TITLE",
                           "FONTTITLE", "COLUMNS", "COLUMN_MARGIN", "ROW_HEIGHT", "ROW_MARGIN", "ITEM"}));

    TldColumnLegend column(nullptr, nullptr, liHeader1);
    EXPECT_EQ(ChildNames(column), (QStringList{"LOCATION", "ENTNAME", "TITLE", "TITLE2", "TITLE3", "FONT", "FILLBG",
                                               "BACKGROUND", "LINK", "ORIENTATION", "Border", "PEN"}));
}

// Loading replaces the rows of a table and does not add to them. Both tables start with more rows
// than the file holds, so a loader that wrote over the first rows and kept the rest would give the
// wrong size.
TEST_F(LegendsTest, TableIsReadFromEmptyOneRowAnItemInFileOrder)
{
    // The items test three things at once: INDEX 1 comes twice and both rows must stay, the
    // indexes are out of order and must not sort the rows, and the second item's name is in lower
    // case.
    const QByteArray xml = "<HEADER_PAT_LEGEND><LOCATION LEFT='0' TOP='0' RIGHT='2000' BOTTOM='1000' LOCID='1'/>"
                           "<ITEM INDEX='1'>Sand</ITEM><item INDEX='2'>Silt</item><ITEM INDEX='1'>Clay</ITEM>"
                           "</HEADER_PAT_LEGEND>";
    // Into an item that holds rows already, as undo and paste load.
    TldPatternLegend target(nullptr, nullptr, liHeader1);
    target.Table = {PatternRow("Old 1"), PatternRow("Old 2"), PatternRow("Old 3"), PatternRow("Old 4")};
    TXmlDocument doc;
    XmlLoadFromBytes(doc, xml, QStringLiteral("inline"));
    EXPECT_TRUE(target.LoadFromXML(doc.first_child()));
    // An assertion and not an expectation, since the lines below index the rows and would read
    // past the end of a shorter table.
    ASSERT_EQ(target.Table.size(), 3u);
    EXPECT_EQ(target.Table[0].Caption, QStringLiteral("Sand"));
    EXPECT_EQ(target.Table[1].Caption, QStringLiteral("Silt"));
    EXPECT_EQ(target.Table[1].PatRec.Number, 2);
    EXPECT_EQ(target.Table[2].Caption, QStringLiteral("Clay"));

    // Undo copies through the element: the copy holds the source's rows only.
    TldPatternLegend copy(nullptr, nullptr, liHeader1);
    copy.Table = {PatternRow("Stale")};
    // Assign has to drop the stale row first: three rows from the source, not four.
    copy.Assign(target);
    ASSERT_EQ(copy.Table.size(), 3u);
    EXPECT_EQ(copy.Table[2].Caption, QStringLiteral("Clay"));

    TldSymbolLegend symbols(nullptr, nullptr, liHeader1);
    symbols.Table.resize(5);
    XmlLoadFromBytes(doc,
                     "<HEADER_SYM_LEGEND><ITEM INDEX='2' FOREGROUND='255'>Well</ITEM>"
                     "<ITEM Bitmap='true' INDEX='7'>Gravel</ITEM></HEADER_SYM_LEGEND>",
                     QStringLiteral("inline"));
    // False reports that no LOCATION was found, but the items after it are still read, as the size
    // of two shows. The return value therefore does not say whether the table was filled.
    EXPECT_FALSE(symbols.LoadFromXML(doc.first_child())); // no location
    ASSERT_EQ(symbols.Table.size(), 2u);
    EXPECT_EQ(symbols.Table[0].Sym.Number(), 2);
    EXPECT_TRUE(symbols.Table[1].Sym.Bitmapped);
    EXPECT_EQ(symbols.Table[1].Caption, QStringLiteral("Gravel"));

    // A count that is no number ends the load.
    EXPECT_THROW(ReadIn<TldSymbolLegend>("<HEADER_SYM_LEGEND><COLUMNS>two</COLUMNS></HEADER_SYM_LEGEND>"),
                 EConvertError);
    EXPECT_THROW(ReadIn<TldColumnLegend>("<HEADER_COL_LEGEND><Border>maybe</Border></HEADER_COL_LEGEND>"),
                 EConvertError);
}

// A setting that is written but not read back would return to its default on loading and so change
// the second file. That works just for settings whose value here differs from the default, so a
// new setting needs a non-default value in this test too.
TEST_F(LegendsTest, EverySettingSurvivesSaveLoadSaveByteForByte)
{
    test::ScopedLocale german(QStringLiteral("de_DE")); // numbers in files never follow the user
    TCanvasFont odd;
    odd.Name = QStringLiteral("Courier New");
    // A negative height gives the size of the letters in pixels: 14 points at 96 pixels an inch
    // are 18.67, rounded to 19.
    odd.Height = -MulDiv(14, 96, 72);
    odd.Color = QColor(0x80, 0x00, 0x80);
    odd.Style = fsBold | fsItalic;

    // The four legends go to four different areas, so both headers and both footers have to be
    // written and read back with their contents.
    auto *legend = Place<TldLegend>(*c, liHeader1, TRect{250, 125, 2750, 875});
    legend->EntName = QStringLiteral("GR");
    legend->Border = false;
    // The angle brackets, the ampersand and the quotes have a meaning in XML and must be escaped
    // on writing and restored on reading.
    legend->Title1 = QStringLiteral("Gamma <ray> & \"more\"");
    legend->Title2 = QStringLiteral("API");
    legend->Decimals = 3;
    legend->Font1 = odd;
    legend->Font2 = odd;
    legend->Font2.Height = -20;
    legend->FontMM = odd;
    legend->FontMM.Style = fsUnderline;
    legend->Graphic = false;
    legend->FillBG = true;
    legend->Background = 0x123456;
    legend->Linked = false;

    auto *patterns = Place<TldPatternLegend>(*c, liHeader2, TRect{500, 0, 4000, 2000});
    patterns->Background = 0x00FF00;
    patterns->FillBG = true;
    patterns->Foreground = 0x0000FF;
    patterns->Frame = false;
    patterns->Margins = TRect{10, 20, 30, 40};
    patterns->Font = odd;
    patterns->Title = QStringLiteral("Soils");
    patterns->TitleFont = odd;
    patterns->TitleFont.Height = -24;
    patterns->Columns = 3;
    patterns->ColumnMargin = 75;
    patterns->RowHeight = 300;
    patterns->RowMargin = 25;
    patterns->UseWidth = true;
    patterns->Table = {PatternRow("Sand", 50), PatternRow("Clay", 120)};
    patterns->Table[1].Border = false;
    // The fraction 1.25, like the 0.5 in the pen of the column legend below, would be written with
    // a comma if the German locale set above reached the file.
    patterns->Table[1].PatRec = MakePatternRec(2, 1.25, 0x808080, 0x0000FF, 2);

    auto *symbols = Place<TldSymbolLegend>(*c, liFooter1, TRect{0, 0, 3000, 1500});
    // An empty title must come back empty. The constructor sets "Symbol Legend", so a writer that
    // left out the empty element would bring that default back on loading.
    symbols->Title.clear();
    symbols->Columns = 2;
    symbols->Table.resize(2);
    symbols->Table[0].Sym.Number() = 2;
    symbols->Table[0].Sym.Color() = 0x0000FF;
    symbols->Table[0].Caption = QStringLiteral("Well");
    // The two rows cover both forms of a symbol: the first uses a number and a colour, the second
    // is bitmapped and uses an index, two colours and a border.
    symbols->Table[1].Sym.Bitmapped = true;
    symbols->Table[1].Sym.Index = 4;
    symbols->Table[1].Sym.Foreground = 0x00FF00;
    symbols->Table[1].Sym.Background = 0xFF0000;
    symbols->Table[1].Sym.Border = true;
    symbols->Table[1].Caption = QStringLiteral("Gravel");

    auto *column = Place<TldColumnLegend>(*c, liFooter2, TRect{1000, 0, 2000, 1000});
    column->EntName = QStringLiteral("Soil:Pattern");
    column->Title = QStringLiteral("Depth");
    column->Title2 = QStringLiteral("(m)");
    column->Title3 = QStringLiteral("below ground");
    column->Font = odd;
    column->FillBG = true;
    column->Background = 0x00C000;
    column->Linked = false;
    column->Orientation = 2;
    column->Border = false;
    column->ldPen.MakePen(psDash, 0xFF0000, 2, 0.5);

    const QString first = path("first.ldfx8");
    ASSERT_TRUE(c->SaveFile(first));
    TXmlDocument doc;
    XmlLoadFromFile(doc, first);
    // Each area has its own element below the root, so finding the legend under FOOTER_2 also
    // shows that it was saved in the area it was placed in.
    const TXmlNode element = XmlFindChild(XmlFindChild(doc.first_child(), "FOOTER_2"), "HEADER_COL_LEGEND");
    ASSERT_TRUE(element);
    EXPECT_EQ(XmlChildText(element, "ORIENTATION"), QStringLiteral("2"));

    // A second controller starts with no items, so the second file can hold nothing that was not
    // read from the first.
    auto reopened = TldController::Create();
    TXmlDocument again;
    XmlLoadFromFile(again, first);
    ASSERT_TRUE(reopened->OList->LoadFromXml(again, reopened.get()));
    ASSERT_EQ(reopened->OList->Count(), 4);
    const QString second = path("second.ldfx8");
    ASSERT_TRUE(reopened->SaveFile(second));
    EXPECT_EQ(test::ReadBytes(second), test::ReadBytes(first));

    // And once more without a designer, as the compiler reads it.
    TldBaseList headless;
    ASSERT_TRUE(headless.LoadFromXMLFile(first));
    ASSERT_EQ(headless.Count(), 4);
    for (TldBase *item : headless) {
        SCOPED_TRACE(item->ElementName().toStdString());
        // Items are paired by kind and not by position. This works because the design holds
        // exactly one item of each of the four kinds; with two of a kind, the last one found would
        // be compared with both.
        TldBase *original = nullptr;
        for (TldBase *o : *c->OList)
            if (o->ldID == item->ldID)
                original = o;
        ASSERT_TRUE(original);
        // Both items are written into documents that start with the same element name, so a
        // difference in the text can come only from what the items write.
        TXmlDocument a, b;
        item->SaveToXML(a.append_child("S"));
        original->SaveToXML(b.append_child("S"));
        EXPECT_EQ(XmlWriteReadable(a), XmlWriteReadable(b));
    }
}

// ---- The legend's preview ------------------------------------------------------------------------

TEST_F(LegendsTest, LegendRowsAreAThirdOrAHalfOfTheBoxLessTheInset)
{
    // An inner height of 120 at 96 pixels an inch: inset 4, rows of 37 with the
    // sample, 56 without.
    const TRect R{20, 10, 220, 130};
    // The inner height of 120 less an inset of 4 above and below leaves 112. Divided by three this
    // is 37, by two 56, the fractions dropped. The second title therefore starts at row 10 + 4 +
    // 37 = 51 with the sample and at 70 without.
    struct Case {
        bool graphic;
        int row;
    } cases[] = {{true, 37}, {false, 56}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.graphic ? "with the sample" : "without");
        TldLegend legend(nullptr, nullptr, liHeader1);
        legend.Border = false;
        legend.Graphic = k.graphic;
        legend.Title1 = QStringLiteral("Gamma");
        legend.Title2 = QStringLiteral("API units");
        // The extra ten pixels to the right and below stay white in the expected picture, so ink
        // that spills over those edges of R counts as a difference.
        QImage expected = White(R.Right + 10, R.Bottom + 10);
        Text(expected, legend.Font1, taCenter | taTop, 120, 10 + 4, legend.Title1);
        Text(expected, legend.Font2, taCenter | taTop, 120, 10 + 4 + k.row, legend.Title2);
        EXPECT_EQ(test::ImageDifferences(Preview(legend, R), expected), "");
    }

    // A secondary title taller than a row keeps clear of the first.
    TldLegend tall(nullptr, nullptr, liHeader1);
    tall.Border = false;
    tall.Title1 = QStringLiteral("Gamma");
    tall.Title2 = QStringLiteral("API");
    // Much taller than a row of 37, so the second title cannot start at 14 + 37. It is placed one
    // height of its own font below the first title's top, which makes the step the larger of the
    // row and that height.
    tall.Font2.Height = -60;
    const int th = QFontMetrics(MakeQFont(tall.Font2)).height();
    ASSERT_GT(th, 37);
    QImage expected = White(R.Right + 10, R.Bottom + 10);
    Text(expected, tall.Font1, taCenter | taTop, 120, 14, tall.Title1);
    Text(expected, tall.Font2, taCenter | taTop, 120, 14 + th, tall.Title2);
    EXPECT_EQ(test::ImageDifferences(Preview(tall, R), expected), "");

    // The border is a one-pixel black frame of R; the fill covers R.
    tall.Title1.clear();
    // With both titles gone, the frame and the fill are the only ink left, and the ink box below
    // measures them alone.
    tall.Title2.clear();
    tall.Border = true;
    tall.FillBG = true;
    const QImage framed = Preview(tall, R);
    EXPECT_EQ(test::RgbAt(framed, 20, 60), 0x000000u);
    EXPECT_EQ(test::RgbAt(framed, 220, 60), 0x000000u);
    EXPECT_EQ(test::RgbAt(framed, 100, 130), 0x000000u);
    EXPECT_EQ(test::RgbAt(framed, 100, 60), Yellow);
    EXPECT_EQ(test::RgbAt(framed, 219, 129), Yellow);
    // A QRect built from two points includes both, so the frame is 201 by 121 pixels and its right
    // and bottom lines lie on columns 220 and rows 130 themselves, not one pixel before them.
    EXPECT_EQ(test::InkBox(framed), QRect(QPoint(20, 10), QPoint(220, 130)));
}

TEST_F(LegendsTest, LegendShowsItsCurvesEndsWhereTheCurveHasThem)
{
    const TRect R{20, 10, 220, 130};
    Curve("GR", 1000, 2500);
    auto *legend = Place<TldLegend>(*c, liHeader1, TRect{0, 0, 2000, 1250});
    // The curve is named "GR" and the legend asks for "gr", so the lookup must ignore case.
    legend->EntName = QStringLiteral("gr");
    legend->Border = false;
    legend->Graphic = false;
    legend->Title1 = QStringLiteral("Gamma");
    // Low values on the right: 150 at the left, 0 at the right, one decimal each,
    // on the row below the first title.
    QImage expected = White(R.Right + 10, R.Bottom + 10);
    Text(expected, legend->Font1, taCenter | taTop, 120, 14, legend->Title1);
    Text(expected, legend->FontMM, taRight | taTop, 220 - 4, 14 + 56, QStringLiteral("0.0"));
    Text(expected, legend->FontMM, taLeft | taTop, 20 + 4, 14 + 56, QStringLiteral("150.0"));
    EXPECT_EQ(test::ImageDifferences(Preview(*legend, R), expected), "");

    // A legend whose column is missing draws its titles only.
    legend->EntName = QStringLiteral("Nothing");
    QImage titleOnly = White(R.Right + 10, R.Bottom + 10);
    Text(titleOnly, legend->Font1, taCenter | taTop, 120, 14, legend->Title1);
    EXPECT_EQ(test::ImageDifferences(Preview(*legend, R), titleOnly), "");
}

// The names a legend looks for include those of the two curves inside a cross plot, not just the
// names of the columns. The curves differ in ends and in pen, so taking the wrong one shows in the
// numbers and in the colour.
TEST_F(LegendsTest, LegendOfACrossPlotCurveTakesThatCurvesEndsAndPen)
{
    const TRect R{20, 10, 220, 130};
    // The first curve keeps its default MinLeft, and the ends expected for it below, 0.0 on the
    // left and 100.0 on the right, rely on low values being on the left by default.
    TldCrossFill *cross = Place<TldCrossFill>(1000, 3000);
    cross->Curve1.EntName = QStringLiteral("PHI");
    cross->Curve1.MinVal = 0;
    cross->Curve1.MaxVal = 100;
    cross->Curve1.Pen.MakePen(psSolid, 0xFF0000, 1, 0); // blue
    cross->Curve2.EntName = QStringLiteral("RHOB");
    cross->Curve2.MinLeft = true;
    cross->Curve2.MinVal = 10;
    cross->Curve2.MaxVal = 500;
    cross->Curve2.Pen.MakePen(psSolid, 0x00C000, 1, 0); // green

    auto *legend = Place<TldLegend>(*c, liHeader1, TRect{0, 0, 2000, 1250});
    legend->Border = false;
    struct Case {
        const char *name;
        const char *left;
        const char *right;
        QRgb pen;
        QRgb other;
    } cases[] = {{"rhob", "10.0", "500.0", 0x00C000, 0x0000FF}, {"PHI", "0.0", "100.0", 0x0000FF, 0x00C000}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        legend->EntName = QString::fromLatin1(k.name);
        const QImage image = Preview(*legend, R);
        // The ends on the second row.
        QImage ends = White(R.Right + 10, R.Bottom + 10);
        Text(ends, legend->FontMM, taRight | taTop, 216, 14 + 37, QString::fromLatin1(k.right));
        Text(ends, legend->FontMM, taLeft | taTop, 24, 14 + 37, QString::fromLatin1(k.left));
        // Only the second row, 51 to 87, is compared with text. The sample line lies in the third
        // row and is not part of the expected picture.
        const QRect band(0, 14 + 37, image.width(), 37);
        EXPECT_EQ(test::ImageDifferences(image.copy(band), ends.copy(band)), "");
        // The sample line in the curve's pen, two insets into the third row, from
        // one inset inside the left edge to one inside the right.
        const int y = 14 + 2 * 37 + 8;
        // The line runs from column 24 to 215 in row 96, 192 pixels. The same count over the whole
        // image shows that it is one pixel thick and that nothing else is drawn in its colour.
        EXPECT_EQ(test::CountColour(image, k.pen, QRect(24, y, 192, 1)), 192);
        EXPECT_EQ(test::CountColour(image, k.pen), 192);
        EXPECT_EQ(test::CountColour(image, k.other), 0);
    }
}

TEST_F(LegendsTest, CurveMarkersTakeHalfTheirSizeRoundedUpToEven)
{
    const TRect R{20, 10, 220, 130};
    TldCurve *curve = Curve("GR", 1000, 2500);
    curve->Style = 2; // markers only
    // A solid square makes the measurements exact: its ink is a full square of twice the half
    // size, with no slanted or smoothed edges to allow for.
    curve->Symbol_num = csSqSolid;
    curve->Symbol_color = 0x0000FF; // red
    auto *legend = Place<TldLegend>(*c, liHeader1, TRect{0, 0, 2000, 1250});
    legend->EntName = QStringLiteral("GR");
    legend->Border = false;
    // Markers every third of the width, the first half a step in: x = 53, 119, 185;
    // on the sample row's line y = 10 + 4 + 2 * 37 + 8.
    const int y = 96;
    // The size 6 halves to 3 and goes up to 4, 8 gives 4 directly, and 10 halves to 5 and goes up
    // to 6. Sizes 6 and 8 therefore look the same in a legend.
    struct Case {
        int size;
        int half;
    } cases[] = {{6, 4}, {8, 4}, {10, 6}, {3, 2}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.size);
        curve->Symbol_size = std::uint8_t(k.size);
        const QImage image = Preview(*legend, R);
        // Ten rows on either side of the line hold the largest marker tested, which reaches six
        // pixels from its centre.
        const QRect ink = InkIn(image, y - 10, y + 10);
        // The width of 200 in whole thirds is a step of 66, so the centres are 20 + 33 = 53, 119
        // and 185. A marker covers half pixels before its centre and half minus one after it; for
        // the size 6 the ink runs from column 49 to 188.
        EXPECT_EQ(ink, QRect(QPoint(53 - k.half, y - k.half), QPoint(185 + k.half - 1, y + k.half - 1)));
        EXPECT_EQ(test::CountColour(image, 0xFF0000), 3 * (2 * k.half) * (2 * k.half));
    }
    // Line and markers: both, the line in the curve's pen.
    curve->Style = 1;
    curve->Symbol_size = 6;
    curve->ldPen.MakePen(psSolid, 0x00C000, 1, 0);
    const QImage both = Preview(*legend, R);
    // The three markers are 8 pixels wide and hide 24 of the line's 192 pixels, which leaves 168,
    // so the limit of 150 has some slack. The full red count below shows that the markers are
    // drawn over the line and not under it.
    EXPECT_GT(test::CountColour(both, 0x00C000, QRect(24, y, 192, 1)), 150);
    EXPECT_EQ(test::CountColour(both, 0xFF0000), 3 * 64);
}

TEST_F(LegendsTest, BarGraphSampleShowsTheColumnsFill)
{
    const TRect R{20, 10, 220, 130};
    TldHistogram *bars = Place<TldHistogram>(1000, 2500);
    bars->EntName = QStringLiteral("Strength");
    bars->ldPen.MakePen(psSolid, 0x000000, 1, 0);
    auto *legend = Place<TldLegend>(*c, liHeader1, TRect{0, 0, 2000, 1250});
    legend->EntName = QStringLiteral("Strength");
    legend->Border = false;
    // The band: one inset inside the sample row, x 24 .. 216.
    const int top = 14 + 2 * 37 + 4;
    // The band runs from row 92 to 121, and the colours are read at row 106, well away from an
    // outline at either edge.
    const int bottom = 14 + 3 * 37 - 4;
    const int mid = (top + bottom) / 2;

    bars->ColorStyle = csTable;
    const QImage table = Preview(*legend, R);
    // The five cells as pixels show them, each read at its middle: cell k starts at 24 + 38 k and
    // is read 19 pixels in, at columns 43, 81, 119, 157 and 195.
    const QRgb cells[] = {0xFF0000, 0xFFFF00, 0x008000, 0x0000FF, 0x800080};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(test::RgbAt(table, 24 + k * 38 + 19, mid), cells[k]) << k;
    EXPECT_EQ(test::RgbAt(table, 24 + 5 * 38 + 1, mid), test::kProbeWhite); // 192 div 5 cells of 38

    bars->ColorStyle = csSingle;
    bars->ldBrush = TldBrush{bsSolid, 0x00C000};
    const QImage single = Preview(*legend, R);
    EXPECT_EQ(test::RgbAt(single, 120, mid), 0x00C000u);
    EXPECT_EQ(test::RgbAt(single, 24, mid), 0x000000u); // outlined in the pen
    // With a clear brush the inside stays white, so the colour of the brush must not be used once
    // its style is clear.
    bars->ldBrush.Style = bsClear;
    EXPECT_EQ(test::RgbAt(Preview(*legend, R), 120, mid), test::kProbeWhite);

    // A ramp runs from the low colour at the low end.
    bars->ColorStyle = csVariable;
    bars->minColor = 0xFF0000; // blue
    bars->maxColor = 0x0000FF; // red
    bars->minLeft = true;
    const QImage ramp = Preview(*legend, R);
    // Read a few pixels inside each end, past the outline. The colour has moved slightly along the
    // ramp there, so the test asks for more than 200 and not for the full 255.
    EXPECT_GT(qBlue(ramp.pixel(27, mid)), 200);
    EXPECT_GT(qRed(ramp.pixel(212, mid)), 200);
    // Turning minLeft round must swap the ends of the ramp, as the low colour belongs to the low
    // value and not to the left side.
    bars->minLeft = false;
    const QImage reversed = Preview(*legend, R);
    EXPECT_GT(qRed(reversed.pixel(27, mid)), 200);
    EXPECT_GT(qBlue(reversed.pixel(212, mid)), 200);
}

// ---- Pattern and symbol legends ------------------------------------------------------------------

TEST_F(LegendsTest, RowsFillTheEntryColumnsLeftToRight)
{
    TldPatternLegend legend(nullptr, nullptr, liHeader1);
    legend.Frame = false;
    legend.Title.clear();
    legend.Columns = 2;
    legend.Table = {PatternRow("A"), PatternRow("B"), PatternRow("C"), PatternRow("D"), PatternRow("E")};
    const TRect R{0, 0, 400, 300};
    const QImage image = Preview(legend, R);
    // The step between entry columns depends on one caption, picked by its number of letters and
    // not by its width in pixels. All five have one letter here, so the tie goes to "A".
    const int cw = TextWidthOf(legend.Font, QStringLiteral("A")); // the first of the longest captions
    const int advance = layout::b + cw + 2 * layout::gap;
    // Entries 0 and 1, 2 and 3, then 4 alone: three rows.
    for (int i = 0; i < 6; ++i) {
        const int x = layout::margin + (i % 2) * advance;
        const int y = layout::margin + (i / 2) * layout::rowStep;
        EXPECT_EQ(test::CountColour(image, Yellow, QRect(x, y, layout::b, layout::h)),
                  i < 5 ? (layout::b - 2) * (layout::h - 2) : 0)
            << "entry " << i;
    }
    EXPECT_EQ(InkIn(image, 0, R.Bottom).bottom(), layout::margin + 2 * layout::rowStep + layout::h - 1);
    // Drawing sets LegendHeight and LegendWidth, so they are read after Preview. Three rows with
    // two margins make 10 + 58 + 24 + 10 = 102.
    EXPECT_EQ(legend.LegendHeight, layout::margin + 2 * layout::rowStep + layout::h + layout::margin);
    // The widest caption of the second entry column ends the extent.
    const int widest =
        std::max(TextWidthOf(legend.Font, QStringLiteral("B")), TextWidthOf(legend.Font, QStringLiteral("D")));
    // The second entry column starts one step in, which rests on the width of "A", but the extent
    // ends at the wider of "B" and "D". The two widths must not be mixed up when the layout is
    // changed.
    EXPECT_EQ(legend.LegendWidth, layout::margin + advance + layout::b + layout::gap + widest + layout::margin);
}

TEST_F(LegendsTest, BoxWidthByPercentNarrowsTheBoxButNotTheStep)
{
    TldPatternLegend legend(nullptr, nullptr, liHeader1);
    legend.Frame = false;
    legend.Title.clear();
    legend.Columns = 2;
    legend.Table = {PatternRow("A", 50), PatternRow("B", 100)};
    const TRect R{0, 0, 400, 100};
    const QImage full = Preview(legend, R);
    legend.UseWidth = true;
    const QImage narrow = Preview(legend, R);
    const int y = layout::margin + 12;
    const int left = layout::margin;
    // The whole row takes its first entry's width: 18 pixels of 36, for both.
    EXPECT_EQ(test::CountColour(full, Yellow, QRect(0, y, 400, 1)), 2 * (layout::b - 2));
    // Half of 36 is 18, less the border 16 yellow pixels, and the two boxes together show 32. The
    // second entry's own 100 percent is not used, since it stands in the same row.
    EXPECT_EQ(test::CountColour(narrow, Yellow, QRect(0, y, 400, 1)), 2 * (18 - 2));
    EXPECT_EQ(test::RgbAt(narrow, left + 17, y), 0x000000u); // the narrower box's frame
    // The caption follows the narrower box; the next entry stands where it did.
    const int caption = layout::gap + TextWidthOf(legend.Font, QStringLiteral("A"));
    // Each crop begins at the right edge of its own box, column 46 or 28, so equal ink boxes mean
    // that the caption keeps its distance from the box.
    const QRect captionFull = InkIn(full.copy(left + layout::b, 0, caption, 60), 0, 60);
    const QRect captionNarrow = InkIn(narrow.copy(left + 18, 0, caption, 60), 0, 60);
    // Two empty crops would compare as equal, so the test first makes sure that there is a caption
    // to compare.
    EXPECT_FALSE(captionFull.isNull());
    EXPECT_EQ(captionNarrow, captionFull);
    int fullSecond = -1, narrowSecond = -1;
    // The search starts past the full-width first box, so the first yellow found in either picture
    // belongs to the second entry.
    for (int x = left + layout::b + 1; x < 400; ++x) {
        if (fullSecond < 0 && test::RgbAt(full, x, y) == Yellow)
            fullSecond = x;
        if (narrowSecond < 0 && test::RgbAt(narrow, x, y) == Yellow)
            narrowSecond = x;
    }
    EXPECT_GT(fullSecond, 0);
    EXPECT_EQ(narrowSecond, fullSecond);
}

// A column count below one is used as one when laying out, since entries cannot be spread over
// none, but the stored number stays as it was. Opening and saving a design thus does not change
// it.
TEST_F(LegendsTest, FewerThanOneColumnFromAFileLaysOutOneAndIsKept)
{
    for (const char *columns : {"0", "-3"}) {
        SCOPED_TRACE(columns);
        // The background 65535 is 0x00FFFF, yellow as a TColor. With no frame and an empty title,
        // the first row starts right at the top margin.
        const QByteArray xml = QStringLiteral("<HEADER_PAT_LEGEND><LOCATION LEFT='0' TOP='0' RIGHT='3000' "
                                              "BOTTOM='2000' LOCID='1'/><FRAME>false</FRAME><TITLE/>"
                                              "<COLUMNS>%1</COLUMNS><ITEM BACKGROUND='65535'>A</ITEM>"
                                              "<ITEM BACKGROUND='65535'>B</ITEM>"
                                              "<ITEM BACKGROUND='65535'>C</ITEM></HEADER_PAT_LEGEND>")
                                   .arg(QString::fromLatin1(columns))
                                   .toUtf8();
        bool located = false;
        auto legend = ReadIn<TldPatternLegend>(xml, nullptr, &located);
        EXPECT_TRUE(located);
        EXPECT_EQ(legend->Columns, QString::fromLatin1(columns).toInt());
        EXPECT_EQ(legend->LayoutColumns(), 1);
        const QImage image = Preview(*legend, TRect{0, 0, 300, 200});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(test::CountColour(image, Yellow,
                                        QRect(layout::margin, layout::margin + i * layout::rowStep, layout::b,
                                              layout::h)),
                      (layout::b - 2) * (layout::h - 2))
                << i;
        // Three rows in a single column: 20 for the margins, 58 for two steps and 24 for the last
        // row, 102 in all.
        EXPECT_EQ(legend->LegendHeight, 2 * layout::margin + 2 * layout::rowStep + layout::h);
        EXPECT_EQ(XmlChildText(Save(*legend)->element, "COLUMNS"), QString::fromLatin1(columns));
    }
}

TEST_F(LegendsTest, TitleStandsAboveTheRowsAndAFrameRoundTheBox)
{
    TldSymbolLegend legend(nullptr, nullptr, liHeader1);
    legend.Foreground = 0x0000FF; // a red frame
    legend.Table.resize(1);
    legend.Table[0].Caption = QStringLiteral("Well");
    const TRect R{0, 0, 300, 200};
    const QImage image = Preview(legend, R);
    EXPECT_EQ(test::RgbAt(image, 0, 100), 0xFF0000u);
    EXPECT_EQ(test::RgbAt(image, 300, 100), 0xFF0000u);
    // The title, centred, one margin down; the rows below it by its height and a row gap.
    const int th = QFontMetrics(MakeQFont(legend.TitleFont)).height();
    QImage title = White(R.Right + 10, R.Bottom + 10);
    Text(title, legend.TitleFont, taCenter | taTop, 150, layout::margin, legend.Title);
    // The band leaves out column 0 and row 0, where the red frame lies, and ends at the last row
    // of the title, th + 9, before the rows begin.
    const QRect titleBand(1, 1, 298, layout::margin + th - 1);
    EXPECT_EQ(test::ImageDifferences(image.copy(titleBand), title.copy(titleBand)), "");
    const int rowsTop = layout::margin + th + 5;
    EXPECT_EQ(legend.LegendHeight, rowsTop + layout::h + layout::margin);
}

// The counter of file reads is a running total for the whole program, so the test compares
// differences and not absolute numbers. The picture is checked along with it, since a legend that
// drew no symbols would also read little.
TEST_F(LegendsTest, SymbolLegendReadsTheSymbolFileOnceForAllRows)
{
    // A copy of the library is used because the file is extended further down, and the shared one
    // must stay as it is.
    const QString symbolFile = path("symbols.sym");
    ASSERT_TRUE(QFile::copy(DNA->GetWrSymbols(), symbolFile));
    DNA->SetWrSymbols(symbolFile);

    TldSymbolLegend legend(nullptr, nullptr, liHeader1);
    legend.Frame = false;
    legend.Columns = 4;
    // In four columns these make 50 rows of 29 pixels, 1450 in all, which with the title and
    // margins need an image as tall as the 1700 used here. The band from row 1400 on then holds
    // the last rows.
    legend.Table.resize(200);
    for (TSymLegend &row : legend.Table) {
        row.Sym.Number() = 1;
        row.Sym.Color() = 0x0000FF;
        row.Caption = QStringLiteral("x");
    }
    const TRect R{0, 0, 600, 1700};
    const quint64 before = SymbolFileReads();
    const QImage image = Preview(legend, R);
    EXPECT_LE(SymbolFileReads() - before, 1u);
    EXPECT_GT(test::CountColour(image, 0xFF0000), 200); // every row has its symbol
    EXPECT_GT(test::CountColour(image, 0xFF0000, QRect(0, 1400, 600, 300)), 0);

    // An unchanged file is not read again; a changed one is.
    const quint64 first = SymbolFileReads();
    // The picture is dropped; this drawing is made for its effect on the counter.
    Preview(legend, R);
    EXPECT_EQ(SymbolFileReads(), first);
    {
        // The file is closed at the end of this block, which writes out the added bytes before the
        // next drawing looks at it. The symbols already there keep their places, so the picture
        // must not change although the file is read once more.
        QFile file(symbolFile);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(202, '\0')); // one more, empty symbol
    }
    EXPECT_EQ(test::ImageDifferences(Preview(legend, R), image), "");
    EXPECT_EQ(SymbolFileReads(), first + 1);

    // A missing file draws the rows without symbols.
    DNA->SetWrSymbols(path("missing.sym"));
    EXPECT_EQ(test::CountColour(Preview(legend, R), 0xFF0000), 0);
}

TEST_F(LegendsTest, AutomaticSizeGivesTheControlTheLastDrawingsExtent)
{
    auto *legend = Place<TldPatternLegend>(*c, liHeader1, TRect{500, 500, 4500, 3500});
    legend->Table = {PatternRow("Sand"), PatternRow("Silty clay"), PatternRow("Gravel")};
    legend->Columns = 2;
    // AutomaticSize uses the extent of the last drawing, so the legend has to be painted first.
    // The two assertions make sure that there is an extent to use.
    Painted(*legend);
    ASSERT_GT(legend->LegendWidth, 0);
    ASSERT_GT(legend->LegendHeight, 0);
    const int left = legend->Left();
    const int top = legend->Top();
    legend->AutomaticSize();
    EXPECT_EQ(legend->Width(), legend->LegendWidth);
    EXPECT_EQ(legend->Height(), legend->LegendHeight);
    EXPECT_EQ(legend->Left(), left);
    EXPECT_EQ(legend->Top(), top);
}

// ---- The column legend's preview ------------------------------------------------------------------

TEST_F(LegendsTest, ColumnLegendCentresOneToThreeLines)
{
    const TRect R{10, 10, 210, 190}; // centre (110, 100)
    TldColumnLegend legend(nullptr, nullptr, liHeader1);
    legend.Border = false;
    legend.Title = QStringLiteral("Gamma");
    const int t = QFontMetrics(MakeQFont(legend.Font)).height();

    // A single line is centred by its height t: its top is half of t above row 100.
    QImage one = White(R.Right + 10, R.Bottom + 10);
    Text(one, legend.Font, taCenter | taTop, 110, 100 - t / 2, legend.Title);
    EXPECT_EQ(test::ImageDifferences(Preview(legend, R), one), "");

    legend.Title2 = QStringLiteral("API");
    QImage two = White(R.Right + 10, R.Bottom + 10);
    // Two lines meet at the centre, the first standing on row 100 and the second hanging from it,
    // so no line height is needed here.
    Text(two, legend.Font, taCenter | taBottom, 110, 100, legend.Title);
    Text(two, legend.Font, taCenter | taTop, 110, 100, legend.Title2);
    EXPECT_EQ(test::ImageDifferences(Preview(legend, R), two), "");

    // A third line with the second empty: three lines, the middle one empty.
    legend.Title2.clear();
    legend.Title3 = QStringLiteral("Gamma");
    // The block of three lines starts one and a half line heights above the centre; with t = 16
    // the lines start at rows 76, 92 and 108.
    const QImage three = Preview(legend, R);
    const int y = 100 - MulDiv(t, 3, 2);
    EXPECT_FALSE(InkIn(three, y, y + t).isNull());
    EXPECT_TRUE(InkIn(three, y + t, y + 2 * t).isNull());
    EXPECT_FALSE(InkIn(three, y + 2 * t, y + 3 * t).isNull());
    // The first and third lines have the same text, so their ink must match exactly once the third
    // is moved up by two line heights.
    EXPECT_EQ(InkIn(three, y + 2 * t, y + 3 * t).translated(0, -2 * t), InkIn(three, y, y + t));
}

TEST_F(LegendsTest, TurnedColumnLegendReadsDownOrUpAboutTheCentre)
{
    const TRect R{10, 10, 110, 290}; // centre (60, 150)
    TldColumnLegend legend(nullptr, nullptr, liHeader1);
    legend.Border = false;
    legend.Title = QStringLiteral("Gamma ray");
    // The size of the letters in pixels, not the line height. Turned text is centred across the
    // box by this value, while level text uses the line height.
    const int e = FontPixelSize(legend.Font.Name, legend.Font.Height, legend.Font.Style);
    for (int orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        legend.Orientation = orientation;
        TCanvasFont turned = legend.Font;
        // Font orientation is counted in tenths of a degree, anticlockwise, so -900 reads
        // downwards and 900 upwards.
        turned.Orientation = orientation == 1 ? -900 : 900;
        // The text hangs from its top side, which faces right when it reads down and left when it
        // reads up. The starting point therefore lies half an em to that side of the centre: with
        // e = 16, at column 69 or 52.
        const int x = orientation == 1 ? 60 + int(Round(e / 2.0)) + 1 : 60 - int(Round(e / 2.0));
        QImage expected = White(R.Right + 10, R.Bottom + 10);
        Text(expected, turned, taCenter | taTop, x, 150, legend.Title);
        const QImage image = Preview(legend, R);
        EXPECT_EQ(test::ImageDifferences(image, expected), "");
        const QRect ink = test::InkBox(image);
        EXPECT_GT(ink.height(), 2 * ink.width());
        EXPECT_NEAR(ink.center().y(), 150, 3);
        EXPECT_NEAR(ink.center().x(), 60, e / 2 + 1);
    }
    // Any other value is level.
    legend.Orientation = 7;
    const QRect level = test::InkBox(Preview(legend, R));
    EXPECT_GT(level.width(), level.height());

    // Three turned lines stand side by side, one and a half ems apart.
    legend.Orientation = 1;
    // A single letter in each line gives one unbroken run of inked pixel columns, with white
    // between the lines.
    legend.Title = QStringLiteral("I");
    legend.Title2 = QStringLiteral("I");
    legend.Title3 = QStringLiteral("I");
    const QImage three = Preview(legend, R);
    int lines = 0;
    // A line is counted where an inked pixel column follows a blank one. Starting at 1 keeps x - 1
    // inside the image.
    for (int x = 1; x < three.width(); ++x)
        if (test::CountInk(three, QRect(x, 0, 1, three.height())) > 0
            && test::CountInk(three, QRect(x - 1, 0, 1, three.height())) == 0)
            ++lines;
    EXPECT_EQ(lines, 3);
}

// ---- Linking ------------------------------------------------------------------------------------------

TEST_F(LegendsTest, LinkedLegendsFollowTheirColumnOnTheirSurfaceOnly)
{
    // A linked legend takes its left and right edges from its column and keeps its own top and
    // bottom. The move happens when its own surface paints it, not when it is drawn elsewhere, so
    // a preview or a compiled page cannot shift the design.
    Curve("GR", 1000, 2500);
    TldLithology *soil = TDesignColumnTest::Place<TldLithology>(3000, 4000);
    soil->EntName = QStringLiteral("Soil");
    TldDescription *notes = TDesignColumnTest::Place<TldDescription>(4500, 6000);
    // Two columns share the name "Soil", so a legend needs the ending in "Soil:Pattern" to say
    // which of them it means.
    notes->EntName = QStringLiteral("Soil");

    auto *column = Place<TldColumnLegend>(*c, liHeader1, TRect{250, 125, 750, 625});
    column->EntName = QStringLiteral("gr");
    auto *legend = Place<TldLegend>(*c, liFooter1, TRect{0, 0, 500, 1000});
    legend->EntName = QStringLiteral("GR");
    auto *pattern = Place<TldColumnLegend>(*c, liHeader2, TRect{0, 0, 500, 500});
    pattern->EntName = QStringLiteral("Soil:Pattern");
    auto *loose = Place<TldColumnLegend>(*c, liHeader1, TRect{5000, 125, 5500, 625});
    loose->EntName = QStringLiteral("GR");
    // Same name as the linked legends, but with linking off. Its box must stay although the curve
    // exists.
    loose->Linked = false;
    auto *orphan = Place<TldLegend>(*c, liHeader1, TRect{6000, 125, 6500, 625});
    orphan->EntName = QStringLiteral("Missing");

    const QString stored = path("stored.ldfx8");
    // Saved before anything is painted, so this file holds the original boxes for the check
    // without a designer further down.
    ASSERT_TRUE(c->SaveFile(stored));

    // Drawn anywhere but on its own surface, a legend keeps its box.
    Preview(*column, column->GetLocalBounds());
    EXPECT_EQ(Edges(column->Location), QStringLiteral("250 125 750 625"));

    for (TldBase *item : std::vector<TldBase *>{column, legend, pattern, loose, orphan})
        Painted(*item);
    // The width comes from the curve, 1000 to 2500, in place of 250 to 750, while 125 and 625 are
    // the legend's own.
    EXPECT_EQ(Edges(column->Location), QStringLiteral("1000 125 2500 625"));
    // The control has moved with the stored box: 1000, 125, 2500 and 625 thousandths at 96 pixels
    // an inch are 96, 12, 240 and 60.
    EXPECT_EQ(Edges(column->GetScreenBounds()), QStringLiteral("96 12 240 60"));
    EXPECT_EQ(Edges(legend->Location), QStringLiteral("1000 0 2500 1000"));
    EXPECT_EQ(Edges(pattern->Location), QStringLiteral("3000 0 4000 500")); // the lithology, not the description
    EXPECT_EQ(Edges(loose->Location), QStringLiteral("5000 125 5500 625"));
    EXPECT_EQ(Edges(orphan->Location), QStringLiteral("6000 125 6500 625"));

    // The same design read without a designer keeps the stored boxes, whatever is drawn.
    TldBaseList headless;
    ASSERT_TRUE(headless.LoadFromXMLFile(stored));
    std::vector<QString> boxes;
    for (TldBase *item : headless)
        if (item->ldID == ldColLegend || item->ldID == ldHLegend) {
            QImage image = White(800, 800);
            QPainter painter(&image);
            TCanvas canvas(painter);
            item->Draw(canvas, item->InchsToPixels(item->Location));
            boxes.push_back(Edges(item->Location));
        }
    // Sorted as text, so the order of the areas in the list does not matter. The expected boxes
    // stand in text order too, where "0 0 500 1000" comes before "0 0 500 500".
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes, (std::vector<QString>{"0 0 500 1000", "0 0 500 500", "250 125 750 625", "5000 125 5500 625",
                                           "6000 125 6500 625"}));

    // Saved after painting, the linked boxes are the columns'.
    const QString painted = path("painted.ldfx8");
    ASSERT_TRUE(c->SaveFile(painted));
    TldBaseList again;
    ASSERT_TRUE(again.LoadFromXMLFile(painted));
    bool seen = false;
    // The name is compared with case here, and that picks out the linked legend: the unlinked
    // column legend is called "GR", this one "gr".
    for (TldBase *item : again)
        if (item->ldID == ldColLegend && item->EntName == QStringLiteral("gr")) {
            EXPECT_EQ(Edges(item->Location), QStringLiteral("1000 125 2500 625"));
            seen = true;
        }
    // Without this check the test would pass even if the loop had found no such legend.
    EXPECT_TRUE(seen);
}

TEST_F(LegendsTest, PaintingAColumnRepaintsEveryLegendNamingIt)
{
    // Records the invalidated items in the order in which they are reported. It keeps plain
    // pointers and owns nothing.
    class TRepaints : public ISurfaceView {
    public:
        std::vector<const TldBase *> Items;
        void ItemInvalidated(TldBase &item) override { Items.push_back(&item); }
    } repaints;
    TldCurve *curve = Curve("GR", 1000, 2500);
    auto *legend = Place<TldLegend>(*c, liHeader1, TRect{0, 0, 500, 1000});
    legend->EntName = QStringLiteral("GR");
    auto *column = Place<TldColumnLegend>(*c, liHeader1, TRect{0, 0, 500, 500});
    column->EntName = QStringLiteral("gr");
    // This legend carries the same name but lists patterns and shows no column, so it must be
    // missing from the recorded items.
    Place<TldPatternLegend>(*c, liHeader1, TRect{0, 0, 500, 500})->EntName = QStringLiteral("GR");
    // The view is attached after the items are placed, so that placing them leaves no entries. It
    // is detached again below because repaints ends with this test body, before the header it is
    // attached to.
    c->Header1->SetView(&repaints);
    Painted(*curve);
    c->Header1->SetView(nullptr);
    EXPECT_EQ(repaints.Items, (std::vector<const TldBase *>{legend, column}));
}

// ---- Hints, fonts and dialogs ---------------------------------------------------------------------------

TEST_F(LegendsTest, HintsNameTheKind)
{
    // Hints follow the unit of the list, so it is set here. In inches the box 1000, 0, 2000, 1000
    // reads 1.00, 0.00, 2.00, 1.00.
    c->OList->Inchs = true;
    const TRect box{1000, 0, 2000, 1000};
    EXPECT_EQ(Place<TldLegend>(*c, liHeader1, box)->BuildHint(), QStringLiteral("Legend[: 1.00, 0.00, 2.00, 1.00]"));
    EXPECT_EQ(Place<TldPatternLegend>(*c, liHeader1, box)->BuildHint(),
              QStringLiteral("Pattern Legend[: 1.00, 0.00, 2.00, 1.00]"));
    EXPECT_EQ(Place<TldSymbolLegend>(*c, liHeader1, box)->BuildHint(),
              QStringLiteral("Symbol Legend[: 1.00, 0.00, 2.00, 1.00]"));
    EXPECT_EQ(Place<TldColumnLegend>(*c, liHeader1, box)->BuildHint(),
              QStringLiteral("Column Legend[: 1.00, 0.00, 2.00, 1.00]"));
}

TEST_F(LegendsTest, ChangingAllFontsReachesEveryFontALegendOwns)
{
    TldLegend legend(nullptr, nullptr, liHeader1);
    TldPatternLegend patterns(nullptr, nullptr, liHeader1);
    TldColumnLegend column(nullptr, nullptr, liHeader1);
    for (TldBase *item : std::vector<TldBase *>{&legend, &patterns, &column})
        item->ChangeFonts(QStringLiteral("Courier New"), 12, 0x0000FF, fsBold);
    const auto changed = [](const TCanvasFont &f) {
        // The 12 points given above become 16 pixels at 96 an inch, stored as -16, and 0x0000FF is
        // red as a TColor.
        return f.Name == QStringLiteral("Courier New") && f.Height == -16 && f.Color == QColor(Qt::red)
               && f.Style == fsBold;
    };
    // The legend has the general font as well as three of its own, and the pattern legend has one
    // for its title. A font added to a legend has to be reached by ChangeFonts and belongs in this
    // list.
    for (const TCanvasFont *f : {&legend.Font, &legend.Font1, &legend.Font2, &legend.FontMM, &patterns.Font,
                                 &patterns.TitleFont, &column.Font})
        EXPECT_TRUE(changed(*f));
}

TEST_F(LegendsTest, PropertiesAnswerWhatTheDialogAnswers)
{
    const TRect box{1000, 250, 3000, 1250};
    // The two kinds that can be linked to a column bring Location up to date before their dialog
    // opens, as painting may have moved them. The two table kinds pass Location on as it is.
    struct Case {
        TldBase *item;
        bool refreshesLocation;
    } cases[] = {{Place<TldLegend>(*c, liHeader1, box), true},
                 {Place<TldPatternLegend>(*c, liHeader1, box), false},
                 {Place<TldSymbolLegend>(*c, liHeader1, box), false},
                 {Place<TldColumnLegend>(*c, liHeader1, box), true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(DesignTypeName(k.item->ldID).toStdString());
        EXPECT_FALSE(k.item->ModifyProperties()); // nothing registered
        for (bool answer : {false, true}) {
            QString seen;
            // A second registration for the same kind replaces the first, which lets the loop try
            // both answers. The dialog notes the box at the moment it is shown, before
            // ModifyProperties returns.
            RegisterPropertyDialog(k.item->ldID, [&seen, answer](TldBase &shown) {
                seen = Edges(shown.Location);
                return answer;
            });
            // Zeroing the box makes a refresh visible. The real one is 96, 24, 288 and 120 in
            // whole pixels, so converting it back from pixels loses nothing.
            k.item->Location = TRect{}; // stale
            EXPECT_EQ(k.item->ModifyProperties(), answer);
            EXPECT_EQ(seen, k.refreshesLocation ? QStringLiteral("1000 250 3000 1250") : QStringLiteral("0 0 0 0"));
        }
        k.item->Location = box;
    }
}

// ---- A picture to look at -------------------------------------------------------------------------------

TEST_F(LegendsTest, ReviewPictureOfTheFourLegends)
{
    TldCurve *curve = Curve("GR", 1000, 2500);
    curve->Style = 1;
    curve->Symbol_size = 6;
    curve->ldPen.MakePen(psSolid, 0x0000C0, 1, 0);
    TldHistogram *bars = Place<TldHistogram>(3000, 4000);
    bars->EntName = QStringLiteral("UCS");
    bars->ColorStyle = csVariable;

    // One sheet for the ten drawings' worth of space below: each Draw call gets its own rectangle
    // within 720 by 300, and these must not overlap if the picture is to be readable.
    QImage image = White(720, 300);
    QPainter painter(&image);
    TCanvas canvas(painter);

    // The box is empty because Draw is given the rectangle to fill. The legend is still placed in
    // the design, as it needs the curve there to find its ends and its pen.
    auto *gamma = Place<TldLegend>(*c, liHeader1, TRect{});
    gamma->EntName = QStringLiteral("GR");
    gamma->Title1 = QStringLiteral("Gamma ray");
    gamma->Title2 = QStringLiteral("API");
    gamma->Draw(canvas, TRect{10, 10, 170, 130});
    auto *strength = Place<TldLegend>(*c, liHeader1, TRect{});
    strength->EntName = QStringLiteral("UCS");
    strength->Title1 = QStringLiteral("Strength");
    strength->FillBG = true;
    strength->Draw(canvas, TRect{10, 150, 170, 270});

    auto *patterns = Place<TldPatternLegend>(*c, liHeader1, TRect{});
    patterns->Columns = 2;
    patterns->Table = {PatternRow("Sand"), PatternRow("Silty clay"), PatternRow("Gravel")};
    patterns->Table[0].PatRec.Number = 1;
    patterns->Table[1].PatRec = MakePatternRec(2, 3.0, 0xC0FFC0, 0x004000, 1);
    patterns->Draw(canvas, TRect{190, 10, 470, 140});

    auto *symbols = Place<TldSymbolLegend>(*c, liHeader1, TRect{});
    symbols->Table.resize(2);
    symbols->Table[0].Sym.Number() = 1;
    symbols->Table[0].Sym.Color() = 0x0000FF;
    symbols->Table[0].Caption = QStringLiteral("Well");
    symbols->Table[1].Sym.Number() = 0;
    symbols->Table[1].Sym.Color() = 0x800000;
    symbols->Table[1].Caption = QStringLiteral("Spring");
    symbols->Draw(canvas, TRect{190, 150, 470, 290});

    auto *level = Place<TldColumnLegend>(*c, liHeader1, TRect{});
    level->Title = QStringLiteral("Depth");
    level->Title2 = QStringLiteral("(m)");
    level->Draw(canvas, TRect{490, 10, 590, 130});
    auto *turned = Place<TldColumnLegend>(*c, liHeader1, TRect{});
    turned->Title = QStringLiteral("Lithology");
    turned->Orientation = 1;
    turned->FillBG = true;
    turned->Draw(canvas, TRect{610, 10, 660, 290});
    auto *up = Place<TldColumnLegend>(*c, liHeader1, TRect{});
    up->Title = QStringLiteral("Water");
    up->Title2 = QStringLiteral("level");
    up->Title3 = QStringLiteral("(m)");
    up->Orientation = 2;
    up->Draw(canvas, TRect{490, 150, 590, 290});
    // Painting must be finished before the image is saved and read, and the painter would
    // otherwise stay active until the end of the test.
    painter.end();

    const QString review = test::TestOutputPath(QStringLiteral("design/legends_preview.png"));
    EXPECT_TRUE(image.save(review));
    std::printf("legends preview: %s\n", qPrintable(review));
    // A rough check that the first legend drew something within its rectangle. The rest of the
    // picture is meant to be judged by eye, at the path printed above.
    EXPECT_GT(test::CountInk(image, QRect(10, 10, 160, 120)), 200);
}

} // namespace
