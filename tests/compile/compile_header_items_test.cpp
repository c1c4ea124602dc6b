// The header pass: title-page, header and footer items compiled into header
// objects, texts and notes filled from the data set, and the scale a legend finds
// in the column it describes.
#include "compile/compile_header_items.h"

#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/value_builders.h"
#include "compile/wr_graphics.h"
#include "compile/wr_header.h"
#include "compile/wr_header_legends.h"
#include "compile/wr_records.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "platform/xml_tree.h"
#include "builder_fixture.h"
#include "data_rows.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

using namespace wm;
using namespace wm::test;

// GoogleTest finds a PrintTo overload by argument-dependent lookup. QString lives in the global
// namespace, so this function has to stay outside the unnamed namespace below; moved into it, it
// would no longer be found and failed comparisons would lose the quoted text.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Adds one row to a text or note table. The group is "Site" for each row made here, which matters
// to the tests that set these rows against the curve units, kept in a group of their own.
void addEntry(TBaseDataList &table, const char *field, const char *text)
{
    // Count() is read before the row goes in, so the last argument is the row's own position: 0
    // for the first row of a table, 1 for the second.
    auto row = std::make_unique<TEditData>(QStringLiteral("Site"), QString::fromUtf8(field), QString::fromUtf8(text),
                                           table.Count());
    table.AddData(std::move(row));
}

// Fixture for the header pass. Tests put data tables in the inherited data, put items in the
// inherited design through add, compile, and then read the compiled objects by their position in
// the log.
class HeaderBuilders : public TBuilderTest {
protected:
    // The kinds cover body columns as well as header items, because several tests need a curve, a
    // cross fill or a bar graph in the body for a legend to refer to. For the same reason the
    // value builders are registered next to the header ones.
    HeaderBuilders()
        : TBuilderTest({ldStatText, ldEdText, ldHeadLine, ldHeadRect, ldHeadPict, ldHdrSym, ldHdrPat, ldStaticNote, ldNote,
                        ldHLegend, ldPatLegend, ldSymLegend, ldColLegend, ldCurve, ldCrossFill, ldHistogram,
                        ldHistValues},
                       [] {
                           RegisterHeaderBuilders();
                           RegisterValueBuilders();
                       })
    {
    }
    void SetUp() override
    {
        TBuilderTest::SetUp();
        RegisterDesignKinds();
    }

    // Creates an item of the given kind in the fixture's design and returns it for further
    // settings. The design owns the item, so the reference holds until the design is cleared or
    // destroyed.
    template <class Item>
    Item &add(TLocId section, const TRect &location, const QString &name = QString())
    {
        auto item = std::make_unique<Item>(&design, nullptr, section);
        item->Location = location;
        item->EntName = name;
        // Taken before the move, since the unique_ptr is null afterwards. The item itself stays at
        // the same address on the heap.
        Item &added = *item;
        design.Add(std::move(item));
        return added;
    }

    using TBuilderTest::compile;
    // A designer's own list compiled with the fixture's data.
    std::unique_ptr<TWRCompiler> compile(TldBaseList &list)
    {
        // The list comes from the caller while data, well name and filter are the same as in the
        // fixture's own compile. A failed Process is recorded with EXPECT, so the compiler is
        // still returned and the test goes on to its own checks.
        auto compiler = std::make_unique<TWRCompiler>(data, list, QStringLiteral("Test Well"), &filter);
        EXPECT_TRUE(compiler->Process());
        return compiler;
    }
};

// ---- The pass -------------------------------------------------------------------------------

TEST_F(HeaderBuilders, EveryHeaderItemBecomesOneObjectInDesignOrderBeforeTheBody)
{
    // Put into the design first on purpose: the test expects it last, at index 5, which shows that
    // the header items are compiled ahead of the body whatever their place in the design.
    auto &curve = add<TldCurve>(liBody, MakeRect(500, 0, 1500, 2000), QStringLiteral("Gamma"));
    (void)curve;
    add<TldRectangle>(liHeaderR, MakeRect(100, 100, 900, 400));
    auto &title = add<TldStaticText>(liHeader1, MakeRect(500, 250, 500, 250)); // whole pixels
    // The pixel form of the location goes into LocPt. The test later expects exactly 500, 250
    // back, so the position must survive the conversion to pixels without rounding.
    const TRect anchor = title.InchsToPixels(title.Location);
    title.LocPt = QPoint(anchor.Left, anchor.Top); // as loading a design sets it
    title.Text = QStringLiteral("Title");
    // The line runs from y 250 up to y 50. Its compiled box is ordered, 50 at the top and 250 at
    // the bottom, so the slope has to be kept apart from the box, in TopLeft.
    add<TldLine>(liHeader2, TRect{}).SetLine(1000, 250, 3000, 50); // rising
    add<TldPattern>(liFooter1, MakeRect(100, 50, 600, 450));
    add<TldStaticNote>(liFooter2, MakeRect(700, 50, 2600, 350));
    const auto compiler = compile();
    TWRBaseList &log = *compiler->WRList;
    // An ASSERT, because the loop below indexes the table of six expected entries with the log's
    // count; a seventh object would read past its end.
    ASSERT_EQ(log.Count(), 6);
    const struct {
        const char *cls;
        TLocId section;
        TRect rect;
    } expected[] = {{"TWRHeaderRectangle", liHeaderR, MakeRect(100, 100, 900, 400)},
                    {"TWRStaticText", liHeader1, MakeRect(500, 250, 500, 250)},
                    {"TWRHeaderLine", liHeader2, MakeRect(1000, 50, 3000, 250)},
                    {"TWRPattern", liFooter1, MakeRect(100, 50, 600, 450)},
                    {"TWRStaticNote", liFooter2, MakeRect(700, 50, 2600, 350)},
                    {"TWRCurve", liBody, MakeRect(500, 0, 1500, 2000)}};
    for (int i = 0; i < log.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.Items(i)->ClassName(), QString::fromLatin1(expected[i].cls));
        EXPECT_EQ(log.Items(i)->LocID, expected[i].section);
        // The last entry is the body curve. Only its class and section are checked, so its
        // rectangle in the table serves as a record of the design.
        if (i < 5) {
            const TRect r = log.Items(i)->BoundRect();
            // The four edges are compared as one list, so a failure prints all of them together.
            EXPECT_EQ(QList<int>({r.Left, r.Top, r.Right, r.Bottom}),
                      QList<int>({expected[i].rect.Left, expected[i].rect.Top, expected[i].rect.Right,
                                  expected[i].rect.Bottom}));
        }
    }
    // The rising line travels as a direction over an ordered box.
    EXPECT_FALSE(column<TWRHeaderLine>(*compiler, 2).TopLeft);
}

// Runs the same four items with and without a fill. Texts express the fill as a brush style, the
// rectangle as a fill type, and the pens must come out the same in both runs.
TEST_F(HeaderBuilders, FillsBrushesAndPensAsEachKindTakesThem)
{
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill);
        // Empties the design between the runs. Otherwise the second run would append items 4 to 7
        // and the indexes 0 to 3 below would read the unfilled ones again.
        design.Clear();
        auto &text = add<TldStaticText>(liHeader1, MakeRect(0, 0, 0, 0));
        auto &edit = add<TldEditText>(liHeader1, MakeRect(0, 0, 0, 0));
        auto &rect = add<TldRectangle>(liHeader1, MakeRect(0, 0, 500, 500));
        auto &line = add<TldLine>(liHeader1, MakeRect(0, 0, 500, 500));
        // The line is left out, as no fill is checked for it. The three bytes of the colour differ
        // from each other, so exchanged channels would show.
        for (TldBase *item : std::initializer_list<TldBase *>{&text, &edit, &rect}) {
            item->FillBG = fill;
            item->Background = 0x123456;
        }
        // The rectangle and the line get different styles, colours, widths and wave heights, so a
        // pen taken from the wrong item cannot pass.
        rect.ldPen.MakePen(psDash, 0x0000FF, 3, 2.5);
        line.ldPen.MakePen(psDot, 0x00FF00, 2, 4.0);
        const auto compiler = compile();
        // Index 1 is the edit text. It is read as a TWRStaticText too, as the brush fields are the
        // same for both kinds.
        for (int i : {0, 1}) {
            EXPECT_EQ(column<TWRStaticText>(*compiler, i).BrushStyle, fill ? bsSolid : bsClear) << i;
            // The colour is carried even when the brush is clear; the style alone decides whether
            // it is painted.
            EXPECT_EQ(column<TWRStaticText>(*compiler, i).BrushColor, TColor(0x123456)) << i;
        }
        const auto &r = column<TWRHeaderRectangle>(*compiler, 2);
        EXPECT_EQ(r.FillType, fill ? TWRFillType::ftStock : TWRFillType::ftNone);
        EXPECT_EQ(r.BrushColor, TColor(0x123456));
        for (const TldPen &pen : {r.Pen, column<TWRHeaderLine>(*compiler, 3).Pen})
            EXPECT_EQ(pen.WaveAmp, 0.0); // the wave stays in the design
        EXPECT_EQ(r.Pen.Style, psDash);
        EXPECT_EQ(r.Pen.Color, TColor(0x0000FF));
        EXPECT_EQ(r.Pen.Width, 3);
        EXPECT_EQ(column<TWRHeaderLine>(*compiler, 3).Pen.Style, psDot);
    }
}

TEST_F(HeaderBuilders, AZoomedDesignerCompilesItsTextsAtZoomOneAndKeepsItsZoom)
{
    // Uses a real controller and a design loaded from XML instead of the fixture's design, because
    // zoom belongs to the controller.
    auto c = TldController::Create();
    TXmlDocument doc;
    XmlLoadFromBytes(doc,
                     "<LDFX><LDFX_HEADER><ID>8.0</ID><PAGEHEIGHT>11000</PAGEHEIGHT><PAGEWIDTH>8500</PAGEWIDTH>"
                     "<HDR1_HT>1000</HDR1_HT></LDFX_HEADER><HEADER_1><HEADER_STATIC_TEXT>"
                     "<LOCATION LEFT='1500' TOP='500' RIGHT='1500' BOTTOM='500' LOCID='1'/><TEXT>Title</TEXT>"
                     "</HEADER_STATIC_TEXT></HEADER_1></LDFX>",
                     QStringLiteral("inline"));
    ASSERT_TRUE(c->OList->LoadFromXml(doc, c.get()));
    // Zoom is changed after loading, so the items were placed at one zoom and are compiled while
    // the controller is at another. The expected position is still the 1500, 500 of the XML.
    c->SetZoom(2);
    const auto compiler = compile(*c->OList);
    ASSERT_EQ(compiler->WRList->Count(), 1);
    const TRect r = compiler->WRList->Items(0)->BoundRect();
    EXPECT_EQ(r.Left, 1500);
    EXPECT_EQ(r.Top, 500);
    // Compiling must leave the designer as it was: a user who works at zoom 2 is still at zoom 2
    // afterwards.
    EXPECT_EQ(c->Zoom(), 2);
}

// One legend of each kind, laid out so that the compiled index equals the order of the add calls:
// 0 scale, 1 column heading, 2 patterns, 3 symbols.
TEST_F(HeaderBuilders, LegendsTakeTheirBrushesPensRowsAndFonts)
{
    // The design has no body columns at all, so neither this name nor the heading's "Gamma" can
    // link to one. The legend must still be made from its own settings.
    auto &scale = add<TldLegend>(liHeader1, MakeRect(0, 0, 1000, 600), QStringLiteral("Nothing"));
    scale.FillBG = true;
    scale.Background = 0x00FFFF;
    scale.Title1 = QStringLiteral("Gamma");
    scale.Decimals = 2;
    scale.Font2.Name = QStringLiteral("Courier");
    auto &heading = add<TldColumnLegend>(liHeader1, MakeRect(1000, 0, 2000, 600), QStringLiteral("Gamma"));
    heading.Title3 = QStringLiteral("third");
    heading.Orientation = 2;
    heading.ldPen.MakePen(psDash, 0x0000FF, 2, 3.0);
    auto &patterns = add<TldPatternLegend>(liHeader1, MakeRect(0, 600, 2000, 1200));
    patterns.FillBG = true;
    // No pen is set on this legend. Its foreground colour is what becomes the pen, solid and one
    // wide, as checked further down.
    patterns.Foreground = 0x0000FF;
    patterns.Background = 0xEEEEEE;
    patterns.Columns = 0; // as a damaged file may hold: carried as it is
    patterns.UseWidth = true;
    // Two rows with only the second filled in. An untouched row has to be carried as well, or
    // "Clay" would move from index 1 to index 0.
    patterns.Table.resize(2);
    patterns.Table[1].Caption = QStringLiteral("Clay");
    patterns.Table[1].Percent = 50;
    auto &symbols = add<TldSymbolLegend>(liHeader1, MakeRect(2000, 600, 3000, 1200));
    symbols.Table.resize(3);
    const auto compiler = compile();

    const auto &l = column<TWRLegend>(*compiler, 0);
    EXPECT_EQ(l.BrushStyle, bsSolid);
    EXPECT_EQ(l.BrushColor, TColor(0x00FFFF));
    EXPECT_EQ(l.Title1, QStringLiteral("Gamma"));
    EXPECT_EQ(l.Decimals, 2);
    EXPECT_EQ(l.Font2.Name, QStringLiteral("Courier"));
    EXPECT_EQ(l.PType, TWRLegend().PType); // no column of that name: the defaults stay

    const auto &h = column<TWRColumnLegend>(*compiler, 1);
    // The heading's FillBG was never set, so this also shows what the default gives: a clear
    // brush.
    EXPECT_EQ(h.BrushStyle, bsClear);
    EXPECT_EQ(h.Title3, QStringLiteral("third"));
    EXPECT_EQ(h.Orientation, 2);
    EXPECT_EQ(h.Pen.Style, psDash);
    EXPECT_EQ(h.Pen.Width, 2);
    // The design pen had a wave of 3.0. As with header lines, style and width are carried and the
    // wave is not.
    EXPECT_EQ(h.Pen.WaveAmp, 0.0);

    // Pattern and symbol legends carry a fill type, where the scale legend and the heading carry a
    // brush style.
    const auto &p = column<TWRPatternLegend>(*compiler, 2);
    EXPECT_EQ(p.FillType, TWRFillType::ftStock);
    EXPECT_EQ(p.Pen.Style, psSolid);
    EXPECT_EQ(p.Pen.Width, 1);
    EXPECT_EQ(p.Pen.Color, TColor(0x0000FF));
    EXPECT_EQ(p.BrushColor, TColor(0xEEEEEE));
    EXPECT_EQ(p.Columns, 0);
    EXPECT_TRUE(p.UseWidth);
    ASSERT_EQ(p.Table.size(), 2);
    EXPECT_EQ(p.Table[1].Caption, QStringLiteral("Clay"));
    EXPECT_EQ(p.Table[1].Percent, 50);

    const auto &s = column<TWRSymbolLegend>(*compiler, 3);
    EXPECT_EQ(s.FillType, TWRFillType::ftNone);
    EXPECT_EQ(s.Table.size(), 3);
}

// Data table, body column, legend and later the colour table share the name "Moisture". Each is
// found by that name within its own kind, so the equal names do not collide.
TEST_F(HeaderBuilders, ABarLegendTakesItsColourTableOrSaysItIsMissing)
{
    TBaseDataList &bars = addTable(data, wrInterval, QStringLiteral("Moisture"));
    addInterval(bars, 0, 1, 10.0);
    auto &barGraph = add<TldHistogram>(liBody, MakeRect(0, 0, 1000, 2000), QStringLiteral("Moisture"));
    // Makes the bar graph depend on a colour table by name. The legend has no such setting of its
    // own and learns of the table through the column it is linked to.
    barGraph.ColorStyle = csTable;
    barGraph.TableName = QStringLiteral("Moisture");
    add<TldLegend>(liHeader1, MakeRect(0, 0, 1000, 600), QStringLiteral("Moisture"));
    {
        const auto compiler = compile();
        // An ASSERT, since front() on an empty list below would be undefined. The same missing
        // table is reported twice, once by each object that asks for it.
        ASSERT_EQ(messages_->Windows.size(), 2u); // the legend's (header pass first), then the column's
        EXPECT_TRUE(messages_->Windows.front().MemoText.contains(
            QStringLiteral("The legend [Moisture] is missing it's color table [Moisture].")));
        const auto &legend = column<TWRLegend>(*compiler, 0); // made all the same
        // The link itself worked, as the kind was taken from the bar graph; just the colours are
        // missing.
        EXPECT_EQ(legend.PType, ldHistogram);
        EXPECT_TRUE(legend.ColorTable.isEmpty());
    }
    messages_->Windows.clear();
    TBaseDataList &colours = addTable(data, wrColorTable, QStringLiteral("Moisture"));
    addColor(colours, 0, 5, 0x0000FF);
    addColor(colours, 5, 10, 0x00FF00);
    const auto compiler = compile();
    const auto &legend = column<TWRLegend>(*compiler, 0);
    // The compiled colour table is a plain run of 32-bit colours, one for each row in row order.
    // Two rows give eight bytes, and the limits 0 to 5 and 5 to 10 are not part of it.
    QByteArray expected;
    AppendInt32(expected, 0x0000FF);
    AppendInt32(expected, 0x00FF00);
    EXPECT_EQ(legend.ColorTable, expected);
    EXPECT_EQ(legend.Pen.Width, 1); // a bar graph gives the plain pen
}

// ---- Texts and notes from the data set -------------------------------------------------------

TEST_F(HeaderBuilders, EditTextsSearchTheTextTablesInOrder)
{
    // Three tables, so that the search can go on, stop at a table without the name, or stop at an
    // empty text. For "project" it finds "North Field", replaces it with "South Field", and ends
    // at the third table's empty text, keeping what it has.
    TBaseDataList &first = addTable(data, wrText);
    addEntry(first, "Project", "North Field");
    addEntry(first, "Client", "Water Board");
    addEntry(first, "Rig", "");
    TBaseDataList &second = addTable(data, wrText);
    addEntry(second, "PROJECT", "South Field");
    TBaseDataList &third = addTable(data, wrText);
    addEntry(third, "Project", "");
    addEntry(third, "Client", "never reached");
    const struct {
        const char *name;
        const char *text;
    } cases[] = {
        {"project", "South Field"}, // found in either case; a later table's text wins until one has none
        {"Client", "Water Board"},  // the second table has no answer: the search ends there
        {"Rig", ""},                // an empty answer
        {"Unknown", ""},
    };
    // Items are added in the order of the cases, so the compiled text at index i answers case i.
    for (const auto &k : cases)
        add<TldEditText>(liHeader1, MakeRect(0, 0, 0, 0), QString::fromLatin1(k.name));
    const auto compiler = compile();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(column<TWREditText>(*compiler, i).Text, QString::fromUtf8(cases[i].text)) << cases[i].name;
}

// A LAS import keeps each curve's unit as a header text named after the curve,
// in a group of its own. A design printing the data set's own "Depth" prints it,
// wherever the unit row stands; a name only a unit row holds still prints it, as
// it did in data sets written by earlier imports.
TEST_F(HeaderBuilders, EditTextsPreferTheDataSetsOwnTextsToCurveUnits)
{
    TBaseDataList &texts = addTable(data, wrText);
    // Files a unit the way an import does, under the curve units' group. That group is the only
    // thing that tells such a row from one made by addEntry.
    const auto addUnit = [&texts](const char *curve, const char *unit) {
        texts.AddData(std::make_unique<TEditData>(QLatin1String(CurveUnitsGroup), QString::fromLatin1(curve),
                                                  QString::fromLatin1(unit), texts.Count()));
    };
    // "Depth" has its unit row before the data set's own text and "Client" has it after, so
    // preferring simply the first or the last match would fail one of the two.
    addUnit("Depth", "M");
    addUnit("GR", "GAPI");
    addEntry(texts, "DEPTH", "45.0 m");
    addEntry(texts, "Client", "Water Board");
    addUnit("Client", "NONE");
    // "gr" has nothing but a unit row and is asked for in the other case; it shows that units
    // remain a fallback and that the case of letters is ignored for them too.
    const struct {
        const char *name;
        const char *text;
    } cases[] = {{"Depth", "45.0 m"}, {"Client", "Water Board"}, {"gr", "GAPI"}};
    for (const auto &k : cases)
        add<TldEditText>(liHeader1, MakeRect(0, 0, 0, 0), QString::fromLatin1(k.name));
    const auto compiler = compile();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(column<TWREditText>(*compiler, i).Text, QString::fromUtf8(cases[i].text)) << cases[i].name;
}

// Notes search differently from edit texts. An empty note is passed over instead of ending the
// search, and the first text found is kept, so the third table's "later" must not appear.
TEST_F(HeaderBuilders, EditNotesTakeTheFirstNoteFoundWithUnknownTagsEscaped)
{
    TBaseDataList &empty = addTable(data, wrNote);
    addEntry(empty, "Remarks", "");
    TBaseDataList &notes = addTable(data, wrNote);
    addEntry(notes, "remarks", "<b>Dry</b> hole <x>");
    TBaseDataList &later = addTable(data, wrNote);
    addEntry(later, "Remarks", "later");
    // Both notes carry a text of their own, so the checks can tell whether it was replaced by the
    // data or kept because the data has no such name.
    add<TldEditNote>(liFooter1, MakeRect(0, 0, 2000, 500), QStringLiteral("Remarks")).Text = QStringLiteral("design");
    add<TldEditNote>(liFooter1, MakeRect(0, 0, 2000, 500), QStringLiteral("Other")).Text = QStringLiteral("design");
    const auto compiler = compile();
    // A tag the program knows, such as b, stays markup. The unknown x is escaped so that it prints
    // as written.
    EXPECT_EQ(column<TWREditNote>(*compiler, 0).Text, QStringLiteral("<b>Dry</b> hole &lt;x&gt;"));
    EXPECT_EQ(column<TWREditNote>(*compiler, 1).Text, QStringLiteral("design"));
}

// ---- Linked columns ---------------------------------------------------------------------------

TEST_F(HeaderBuilders, ALegendNameFindsTheFirstMatchingColumnOfTheDesign)
{
    // The cross fill holds two curves, each with a name and scale of its own. "Gamma" is the
    // second, so the lookup must look past the first and take the scale of the curve that matched.
    auto &cross = add<TldCrossFill>(liBody, MakeRect(0, 0, 1000, 2000));
    cross.Curve1.EntName = QStringLiteral("Neutron");
    cross.Curve2.EntName = QStringLiteral("Gamma");
    cross.Curve2.MinVal = 5;
    cross.Curve2.MaxVal = 55;
    cross.Curve2.MinLeft = false;
    cross.Curve2.Pen.MakePen(psDash, 0x00AA00, 2, 0);
    auto &curve = add<TldCurve>(liBody, MakeRect(1000, 0, 2000, 2000), QStringLiteral("Gamma"));
    curve.MinVal = 0;
    curve.MaxVal = 150;
    auto compiler = std::make_unique<TWRCompiler>(data, design, QStringLiteral("Test Well"), &filter);

    TLinkedColumn found;
    // Written in lower case on purpose: the design says "Gamma", and names match without regard to
    // case.
    ASSERT_TRUE(FindLinkedColumn(*compiler, QStringLiteral("gamma"), found));
    EXPECT_EQ(found.PType, ldCrossFill); // first in the design
    EXPECT_EQ(found.min, 5.0);
    EXPECT_EQ(found.max, 55.0);
    EXPECT_FALSE(found.MinLeft);
    EXPECT_EQ(found.Pen.Style, psDash);
    EXPECT_EQ(found.Pen.Color, TColor(0x00AA00));

    // Swaps the two columns that both answer to "Gamma". The same result object is used again, so
    // the kind and the maximum must be overwritten, from 55 to 150.
    design.Move(1, 0); // the curve first now
    ASSERT_TRUE(FindLinkedColumn(*compiler, QStringLiteral("Gamma"), found));
    EXPECT_EQ(found.PType, ldCurve);
    EXPECT_EQ(found.max, 150.0);

    TLinkedColumn untouched;
    // A mark that no scale in this design uses. It is still there after a lookup that finds
    // nothing, which shows that the caller's defaults are not touched.
    untouched.min = -1;
    EXPECT_FALSE(FindLinkedColumn(*compiler, QStringLiteral("Nothing"), untouched));
    EXPECT_EQ(untouched.min, -1.0);
}

TEST_F(HeaderBuilders, AutomaticAndTrueDepthScalesComeFromTheData)
{
    TBaseDataList &gamma = addTable(data, wrPoint, QStringLiteral("Gamma"));
    // Depth and value are the same number here. The values 3 to 47 are widened to round ends, 0
    // and 50.
    for (double v : {3.0, 20.0, 47.0})
        addPoint(gamma, v, v);
    TBaseDataList &moisture = addTable(data, wrInterval, QStringLiteral("Moisture"));
    // Two equal values leave no spread to build a scale from. The result still has to be usable: 7
    // and 7 become 0 to 10.
    addInterval(moisture, 0, 1, 7);
    addInterval(moisture, 1, 2, 7);
    TBaseDataList &path = addTable(data, wrOrientation, QStringLiteral("Path"));
    addSurvey(path, 0, 0, 90);
    addSurvey(path, 43.7, 0, 90);
    // With the collar at 100 and a path that rises over 43.7 of depth, the far end lies above 140.
    // The lower end of 100 is already a multiple of ten, so either rounding leaves it alone.
    data.Elevation = 100; // the path starts at the collar
    settings->EndDepth = 43.7;

    auto &curve = add<TldCurve>(liBody, MakeRect(0, 0, 1000, 2000), QStringLiteral("Gamma"));
    curve.ScaleStyle = ssAutomatic;
    auto &bars = add<TldHistogram>(liBody, MakeRect(1000, 0, 2000, 2000), QStringLiteral("Moisture"));
    bars.ScaleStyle = ssAutomatic;
    bars.linear = true;
    // Scaled by elevation along the surveyed path, not by measured values as the two columns above
    // are.
    auto &elevation = add<TldCurve>(liBody, MakeRect(2000, 0, 3000, 2000), QStringLiteral("Path"));
    elevation.TrueDepth = true;
    elevation.Rounding = 0; // no multiples to round to
    auto compiler = std::make_unique<TWRCompiler>(data, design, QStringLiteral("Test Well"), &filter);

    const struct {
        const char *name;
        double min, max;
    } cases[] = {{"Gamma", 0, 50}, {"Moisture", 0, 10}};
    for (const auto &k : cases) {
        TLinkedColumn found;
        ASSERT_TRUE(FindLinkedColumn(*compiler, QString::fromLatin1(k.name), found)) << k.name;
        EXPECT_DOUBLE_EQ(found.min, k.min) << k.name;
        EXPECT_DOUBLE_EQ(found.max, k.max) << k.name;
    }
    // The path rises from the collar; a rounding of 0 leaves its own ends.
    for (const int rounding : {10, 0}) {
        SCOPED_TRACE(rounding);
        // Changed after the compiler was built, and it still takes effect, because the lookup
        // reads the design item at the time of the call.
        elevation.Rounding = rounding;
        TLinkedColumn found;
        ASSERT_TRUE(FindLinkedColumn(*compiler, QStringLiteral("Path"), found));
        EXPECT_EQ(found.min, 100.0);
        EXPECT_GT(found.max, 140.0);
        // Compares two truths: the maximum is a multiple of ten exactly when the rounding is 10.
        // With 0 the path's own end remains, which is no such multiple.
        EXPECT_EQ(std::fmod(found.max, 10.0) == 0.0, rounding == 10) << found.max;
    }
}

} // namespace
