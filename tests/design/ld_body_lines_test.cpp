// The vertical line, the horizontal lines and the scale bar of the log body: their
// elements, the scale bar's position at any zoom, its control around axis, ticks
// and labels, their hints and list rows, and their previews (which always end).
#include "design_column_fixture.h"

#include "design/ld_body_lines.h"
#include "design/ld_controller.h"
#include "foundation/exceptions.h"
#include "image_probes.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

using namespace wm;

namespace {

// Offers two ways to make an item. Bar puts one on the body surface through the controller c,
// while ReadBack and many of the tests' own locals pass null for list and controller. Such a loose
// item has no surface or zoom, so its positions follow from its fields alone.
class BodyLinesTest : public test::TDesignColumnTest {
protected:
    BodyLinesTest()
        : TDesignColumnTest({QStringLiteral("VERTLINE"), QStringLiteral("HORZLINE"), QStringLiteral("SCALEBAR")})
    {
    }

    void SetUp() override
    {
        TDesignColumnTest::SetUp();
        DNA->CreatePreviews = false;
        DNA->CreateLdfPreviews = false;
        DNA->DesignBackupOps = 2; // no backups
    }

    // A scale bar on the body surface with its axis at x (screen pixels, zoom 1).
    TldScalebar *Bar(int x)
    {
        // Font and Xpos have to be set before UpdateBounds further down, because the control's
        // width depends on how wide the labels are in that font and its place depends on the axis.
        c->SetCurrentSurface(c->Body);
        auto item = std::make_unique<TldScalebar>(c->OList.get(), c.get(), liBody);
        TldScalebar *raw = item.get();
        raw->Font = LabelFont();
        raw->Xpos = x;
        raw->UpdateBounds();
        c->OList->Add(std::move(item));
        raw->AddToEntList();
        return raw;
    }

    // ExpectedLabels repeats this name and height by hand. The two must agree, or the pixel
    // comparison of the labels fails.
    static TCanvasFont LabelFont()
    {
        TCanvasFont font;
        font.Name = QStringLiteral("Arial");
        font.Height = -16;
        return font;
    }

    // The element of a section written by ElementOf, read into a fresh item
    // without a designer.
    template <typename T>
    static std::unique_ptr<T> ReadBack(const QByteArray &section)
    {
        // ElementOf wraps the item in a parent element, so the item itself is the first child of
        // the document's first child.
        TXmlDocument doc;
        XmlLoadFromBytes(doc, section, QStringLiteral("inline"));
        auto item = std::make_unique<T>(nullptr, nullptr, liBody);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and don't
        // compile in a function that returns one. After a failed load the item is still handed
        // back.
        EXPECT_TRUE(item->LoadFromXML(doc.first_child().first_child()));
        return item;
    }

    static QString Child(TldBase &item, const char *name)
    {
        TXmlDocument doc;
        item.SaveToXML(doc.append_child("BODY"));
        return XmlChildText(doc.first_child().first_child(), name);
    }

    // The scale bar's preview drawn on an image of its own, the axis at x = 40.
    static QImage BarPreview(TldScalebar &bar, const TRect &R)
    {
        // Changes the caller's bar, whose axis stays at 40 afterwards. The tests rely on this
        // column: they look for the axis at x = 40, for ticks right of it and for blank paper in
        // columns 0 to 39.
        bar.Xpos = 40;
        return Preview(bar, R);
    }

    // Gives the stored edges in the order left, top, right, bottom, in thousandths of an inch. A
    // control 200 pixels high at 96 pixels per inch ends at 200 / 96 * 1000 = 2083.
    static QString LocationOf(TldBase &item)
    {
        TXmlDocument doc;
        item.SaveToXML(doc.append_child("BODY"));
        const TXmlNode location = doc.first_child().first_child().child("LOCATION");
        return QStringLiteral("%1 %2 %3 %4")
            .arg(XmlAttribute(location, "LEFT"), XmlAttribute(location, "TOP"), XmlAttribute(location, "RIGHT"),
                 XmlAttribute(location, "BOTTOM"));
    }
};

// Left and right differ, which shows the edge a scale bar takes its axis from: 1500 thousandths of
// an inch are 144 pixels, so it is the left one.
const QByteArray kLocation = "<LOCATION LEFT='1500' TOP='0' RIGHT='2500' BOTTOM='2083' LOCID='0'/>";

// ---- Scale bar position --------------------------------------------------------------------

TEST_F(BodyLinesTest, TheScaleBarIsStoredAtItsAxisWhateverTheZoom)
{
    for (int zoom : {1, 2, 3}) {
        SCOPED_TRACE(zoom);
        // The zoom is set before the bar is made, so the control is laid out enlarged while Xpos
        // stays in zoom 1 pixels.
        c->SetZoom(zoom);
        TldScalebar *bar = Bar(96);
        // At 96 pixels per inch the axis lies one inch in; the height is the control's.
        EXPECT_EQ(LocationOf(*bar), QStringLiteral("1000 0 1000 2083"));
        auto read = ReadBack<TldScalebar>(ElementOf(*bar));
        EXPECT_EQ(read->Xpos, 96);

        // Read on a surface, the control lies around the axis at the zoom.
        c->SetCurrentSurface(c->Body);
        TldScalebar placed(c->OList.get(), c.get(), liBody);
        TXmlDocument doc;
        XmlLoadFromBytes(doc, ElementOf(*bar), QStringLiteral("inline"));
        ASSERT_TRUE(placed.LoadFromXML(doc.first_child().first_child()));
        EXPECT_EQ(placed.Xpos, 96);
        // AxisClientX is measured from the control's left edge, so the sum is the axis on the
        // surface: 96, 192 and 288 for the three zooms. Top and height don't grow with the zoom.
        EXPECT_EQ(placed.Left() + placed.AxisClientX(), 96 * zoom);
        EXPECT_EQ(placed.Top(), 0);
        EXPECT_EQ(placed.Height(), 200);
        c->OList->Clear();
    }
}

TEST_F(BodyLinesTest, ADesignSavedAndReadAtZoomTwoKeepsTheAxis)
{
    c->SetZoom(2);
    TldScalebar *bar = Bar(96);
    bar->LblLocation = llBoth;
    // Labels on both sides and a tick running left put part of the control left of the axis. If
    // the control's edge were stored in place of the axis, Xpos would come back wrong.
    bar->MajTickLeft = -10;
    // A move of 7 pixels at zoom 2 moves the axis by 3 at zoom 1.
    bar->OffsetPosition(QPoint(7, 30));
    EXPECT_EQ(bar->Xpos, 99);
    // The 7 pixels before gave 7 / 2 = 3 with the remainder dropped. Here -6 / 2 = -3 exactly, so
    // the axis is back at 99 - 3 = 96 before the file is written.
    bar->OffsetPosition(QPoint(-6, 0));
    EXPECT_EQ(bar->Xpos, 96);
    const QString file = dir.filePath(QStringLiteral("bar.ldfx8"));
    ASSERT_TRUE(c->SaveFile(file));

    // A second controller at the same zoom reads the file. A factor of two applied on one side
    // alone would show as an axis of 192 or 48.
    auto back = TldController::Create();
    back->SetZoom(2);
    TXmlDocument doc;
    XmlLoadFromFile(doc, file);
    ASSERT_TRUE(back->OList->LoadFromXml(doc, back.get()));
    ASSERT_EQ(back->OList->Count(), 1);
    auto *read = dynamic_cast<TldScalebar *>(back->OList->Items(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Xpos, 96);
    EXPECT_EQ(read->LblLocation, llBoth);
    TldBaseList headless;
    ASSERT_TRUE(headless.LoadFromXMLFile(file));
    EXPECT_EQ(dynamic_cast<TldScalebar &>(*headless.Items(0)).Xpos, 96);
}

TEST_F(BodyLinesTest, AWholeControlHandedToTheScaleBarPlacesItsAxis)
{
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        c->SetZoom(zoom);
        TldScalebar *bar = Bar(100);
        bar->LblLocation = llBoth;
        bar->MajTickLeft = -20;
        // Bar has already laid the control out with the default settings, so it has to be measured
        // again after the label side and the tick end change.
        bar->UpdateBounds();
        const TRect control = bar->GetScreenBounds();
        // Guards the premise of the test: if the control began at the axis, a SetPosition that
        // took the left edge for the axis would pass unnoticed.
        ASSERT_LT(control.Left, 100 * zoom);
        // The insert tool or a snapped move hands the control 48 pixels further right.
        bar->SetPosition(TRect{control.Left + 48, control.Top, control.Right + 48, control.Bottom});
        // The move is in surface pixels and Xpos in zoom 1 pixels: 100 + 48 = 148 at zoom 1, but
        // 100 + 48 / 2 = 124 at zoom 2. The control itself moves the full 48 both times.
        EXPECT_EQ(bar->Xpos, 100 + 48 / zoom);
        EXPECT_EQ(bar->GetScreenBounds().Left, control.Left + 48);
        c->OList->Clear();
    }
}

TEST_F(BodyLinesTest, LabelsOnBothSidesWidenTheControlByTheLabelWidthAndAQuarterOfItsHeight)
{
    const QFontMetrics metrics(MakeQFont(LabelFont()));
    // The sample label is ten major steps: "1000".
    const int reach = metrics.horizontalAdvance(QStringLiteral("1000")) + metrics.height() / 4;
    struct Case {
        TLblLocation where;
        // Relative to the axis, negative to the left. The default major tick runs 10 pixels to the
        // right, so labels on the right begin beyond those 10, while labels on the left begin from
        // the axis itself.
        int left, right; // pixels of the control beside the axis
    } cases[] = {
        {llRight, 0, 10 + reach},
        {llLeft, -reach, 10},
        {llBoth, -reach, 10 + reach},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(int(k.where));
        TldScalebar *bar = Bar(200);
        bar->LblLocation = k.where;
        bar->UpdateBounds();
        const TRect inside = bar->GetScreenBounds();
        EXPECT_EQ(inside.Left, 200 + k.left);
        EXPECT_EQ(inside.Right, 200 + k.right);
        EXPECT_EQ(bar->LeftExtent(), k.left);
        EXPECT_EQ(bar->RightExtent(), k.right);
        c->OList->Clear();
    }
}

TEST_F(BodyLinesTest, UnreadableTickEndsMakeAWideControlNotAnOverflow)
{
    TldScalebar *bar = Bar(200);
    // The same value an unreadable real gets on loading. Converting a double of this size straight
    // to an int is undefined in C++, so the extents have to be limited first. The test asks for a
    // very wide control, not for an exact width.
    bar->MajTickLeft = -1.7e308;
    bar->MinTickRight = 1.7e308;
    bar->MajTickInc = 1e300;
    bar->Decimals = 400;
    // The sample label now counts towards both extents, and with a step of 1e300 and 400 decimals
    // asked for it is very long as well.
    bar->LblLocation = llBoth;
    bar->UpdateBounds();
    EXPECT_LT(bar->LeftExtent(), -100000);
    EXPECT_GT(bar->RightExtent(), 100000);
    EXPECT_EQ(bar->Height(), 200);
    // Held to 18 decimals.
    EXPECT_EQ(bar->LabelText(0.5), QStringLiteral("0.500000000000000000"));
    EXPECT_EQ(bar->LabelText(-2.25).left(5), QStringLiteral("-2.25"));
}

// ---- Hints and list rows ----------------------------------------------------------------------

TEST_F(BodyLinesTest, HintsAndListRowsGiveThePositions)
{
    // Xpos is in pixels while Place takes thousandths of an inch: 96 pixels and 1500 and 2000
    // thousandths show as 1.00, 1.50 and 2.00.
    TldScalebar *bar = Bar(96);
    TldVertLine *line = Place<TldVertLine>(1500, 1500);
    TldHorzLine *lines = Place<TldHorzLine>(1000, 2000);
    c->OList->Inchs = true;
    EXPECT_EQ(bar->BuildHint(), QStringLiteral("Scalebar: [1.00]"));
    EXPECT_EQ(line->BuildHint(), QStringLiteral("Body Line: [1.50]"));
    EXPECT_EQ(lines->BuildHint(), QStringLiteral("Horizontal Line: [1.00, 2.00]"));
    bar->EntName = QStringLiteral("Survey");
    lines->EntName = QStringLiteral("Casing");
    EXPECT_EQ(bar->BuildHint(), QStringLiteral("Survey: [1.00]"));
    EXPECT_EQ(lines->BuildHint(), QStringLiteral("Casing: [1.00, 2.00]"));

    QStringList row;
    bar->ReportLocation(row);
    EXPECT_EQ(row, QStringList{QStringLiteral("1.00")});
    row.clear();
    line->ReportLocation(row);
    EXPECT_EQ(row, QStringList{QStringLiteral("1.50")});

    // In centimetres the hint follows the display unit; the scale bar's row stays in inches.
    DNA->Inches = false;
    // OList->Inchs is still true here, so the change to 2.54 comes from DNA->Inches alone.
    EXPECT_EQ(bar->BuildHint(), QStringLiteral("Survey: [2.54]"));
    row.clear();
    bar->ReportLocation(row);
    EXPECT_EQ(row, QStringList{QStringLiteral("1.00")});
}

// ---- Elements ----------------------------------------------------------------------------------

TEST_F(BodyLinesTest, EveryElementWithEverySettingChangedReadsBackToTheSameBytes)
{
    // Fields are set away from their defaults, such as a right major tick end of 3 against 10.0,
    // so that a child that isn't written or isn't read back changes the second writing.
    TldVertLine line(nullptr, nullptr, liBody);
    line.Location = TRect{1500, 0, 1500, 2083};
    line.IgnoreMargins = true;
    line.ldPen.MakePen(psDashDot, clRed, 3, 2.5);

    TldHorzLine lines(nullptr, nullptr, liBody);
    lines.Location = TRect{1000, 0, 2500, 2083};
    lines.EntName = QStringLiteral("Casing");
    lines.Group = QStringLiteral("Well");
    lines.ldPen.MakePen(psDot, clBlue, 2, 1.5);
    lines.AutoInterval = true;
    lines.Interval = 1234.5;
    lines.UseDepth = false;

    TldScalebar bar(nullptr, nullptr, liBody);
    // 150 pixels are 1562.5 thousandths of an inch, which a whole number can't hold, so the round
    // trip also has to bring the axis back to the same pixel.
    bar.Xpos = 150;
    bar.EntName = QStringLiteral("Survey");
    bar.ScaleStyle = sbTVDabs;
    bar.MajTickLeft = -12.25;
    bar.MajTickRight = 3;
    bar.MinTickLeft = -6;
    bar.MinTickRight = 1.5;
    bar.MajTickInc = 50;
    bar.MinTickInc = 12.5;
    bar.LblAngle = -90;
    bar.LblAdjust = true;
    bar.VertDip = false;
    bar.PlotLabels = false;
    bar.LblLocation = llBoth;
    bar.Font.Name = QStringLiteral("Courier New");
    bar.Font.Height = -21;
    bar.Font.Style = fsBold | fsItalic;
    bar.Decimals = 2;
    bar.Convert = true;
    bar.ConvertIndex = 3;
    bar.CustomValue = 0.125;
    bar.HideAxis = true;

    const QByteArray lineBytes = ElementOf(line);
    const QByteArray linesBytes = ElementOf(lines);
    const QByteArray barBytes = ElementOf(bar);
    // Comparing two writings covers the whole element without naming its fields. It can't notice a
    // wrong child name used in both directions, so the names and some of the texts are checked
    // separately below.
    EXPECT_EQ(ElementOf(*ReadBack<TldVertLine>(lineBytes)), lineBytes);
    EXPECT_EQ(ElementOf(*ReadBack<TldHorzLine>(linesBytes)), linesBytes);
    EXPECT_EQ(ElementOf(*ReadBack<TldScalebar>(barBytes)), barBytes);

    EXPECT_EQ(ChildNames(line), (QStringList{"LOCATION", "PEN", "MARGINS"}));
    EXPECT_EQ(ChildNames(lines), (QStringList{"LOCATION", "ENTNAME", "GROUP", "PEN", "AUTO", "INTERVAL", "DEPTH"}));
    EXPECT_EQ(ChildNames(bar),
              (QStringList{"LOCATION", "ENTNAME", "STYLE", "MAJLEFT", "MAJRIGHT", "MINLEFT", "MINRIGHT", "MAJTICK",
                           "MINTICK", "ANGLE", "ADJUST", "VERTDIP", "PLOTLABELS", "LABEL_LOCATION", "FONT", "DECIMALS",
                           "CONVERT", "INDEX", "VALUE", "HIDEAXIS"}));
    EXPECT_EQ(Child(bar, "STYLE"), QStringLiteral("4"));
    EXPECT_EQ(Child(bar, "MAJLEFT"), QStringLiteral("-12.25"));
    EXPECT_EQ(Child(lines, "INTERVAL"), QStringLiteral("1,234.5"));

    // Defaults as written.
    TldScalebar fresh(nullptr, nullptr, liBody);
    // A real without a fraction is still written with one decimal, so a default of 10 reads 10.0.
    EXPECT_EQ(Child(fresh, "MAJRIGHT"), QStringLiteral("10.0"));
    EXPECT_EQ(Child(fresh, "MINTICK"), QStringLiteral("20.0"));
    EXPECT_EQ(Child(fresh, "INDEX"), QStringLiteral("1"));
    EXPECT_EQ(Child(fresh, "VALUE"), QStringLiteral("2.54"));
    EXPECT_EQ(Child(fresh, "LABEL_LOCATION"), QStringLiteral("1"));
    TldHorzLine freshLines(nullptr, nullptr, liBody);
    EXPECT_EQ(Child(freshLines, "INTERVAL"), QStringLiteral("50.0"));
    EXPECT_EQ(Child(freshLines, "DEPTH"), QStringLiteral("true"));
}

TEST_F(BodyLinesTest, AVerticalLineAlwaysLoadsWithoutAName)
{
    auto read = Read<TldVertLine>("<VERTLINE>" + kLocation +
                                  "<ENTNAME>Divider</ENTNAME><MARGINS>TRUE</MARGINS></VERTLINE>");
    EXPECT_TRUE(read->EntName.isEmpty());
    EXPECT_TRUE(read->IgnoreMargins);
    EXPECT_EQ(read->Location.Left, 1500);

    TldVertLine named(nullptr, nullptr, liBody);
    // Starts with a name and loads an element that has none. The name must be gone, so loading
    // clears it and doesn't merely skip an ENTNAME child.
    named.EntName = QStringLiteral("Old");
    TXmlDocument doc;
    XmlLoadFromBytes(doc, "<VERTLINE>" + kLocation + "</VERTLINE>", QStringLiteral("inline"));
    ASSERT_TRUE(named.LoadFromXML(doc.first_child()));
    EXPECT_TRUE(named.EntName.isEmpty());
    EXPECT_FALSE(ElementOf(named).contains("ENTNAME"));
}

TEST_F(BodyLinesTest, ScaleBarOrdinalsBeyondTheirRangeEndTheLoad)
{
    // sbTVDabs has ordinal 4, so 5 is the first style past it. A new bar is made for each text, so
    // a load that ends halfway can't affect the next one.
    for (const char *bad : {"<STYLE>5</STYLE>", "<STYLE>-1</STYLE>", "<LABEL_LOCATION>3</LABEL_LOCATION>",
                            "<DECIMALS>two</DECIMALS>"}) {
        SCOPED_TRACE(bad);
        TXmlDocument doc;
        XmlLoadFromBytes(doc, "<SCALEBAR>" + kLocation + bad + "</SCALEBAR>", QStringLiteral("inline"));
        TldScalebar bar(nullptr, nullptr, liBody);
        EXPECT_THROW(bar.LoadFromXML(doc.first_child()), EConvertError);
    }
    // An unreadable real is kept as -1.7e308.
    auto bar = Read<TldScalebar>("<SCALEBAR>" + kLocation + "<VALUE>n/a</VALUE><STYLE>4</STYLE></SCALEBAR>");
    EXPECT_EQ(bar->CustomValue, -1.7e308);
    EXPECT_EQ(bar->ScaleStyle, sbTVDabs);
    EXPECT_EQ(bar->Xpos, 144);
}

// ---- Previews -----------------------------------------------------------------------------------

// The five labels of a preview written where the preview writes them: right of
// the tick ends, centred on the tick rows.
QImage ExpectedLabels(const QImage &like, const QStringList &labels, const std::vector<int> &rows)
{
    QImage image(like.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.Font.Name = QStringLiteral("Arial");
    canvas.Font.Height = -16;
    canvas.Brush.Style = bsClear;
    canvas.TextAlign = taLeft | taBottom;
    // x = 50 is the end of a ten pixel tick on an axis at 40, and a quarter of the text height is
    // the gap. taBottom puts the text above the given y, so adding half the height centres it on
    // the row.
    const int cy = canvas.TextHeight(QStringLiteral("1000"));
    for (int i = 0; i < labels.size(); ++i)
        canvas.TextOut(50 + cy / 4, rows[std::size_t(i)] + cy / 2, labels[i]);
    return image;
}

TEST_F(BodyLinesTest, ANewScaleBarPreviewsFiveLabelledMajorTicksAndMinorTicksBetween)
{
    // The rectangle covers rows 5 to 194, so the first and last ticks are 189 rows apart. Steps of
    // 189 / 4 = 47.25 give 52.25, 99.5 and 146.75 in between, rounded to 52, 100 and 147.
    const TRect R{5, 5, 160, 195};
    const std::vector<int> rows{5, 52, 100, 147, 194}; // a quarter of 189 pixels apart
    // sbElevation and sbSurvey count down from one major step above zero; the other two count up
    // from zero.
    struct Case {
        TScaleBarType style;
        QStringList labels;
    } cases[] = {
        {sbDepth, {"0", "100", "200", "300", "400"}},
        {sbElevation, {"100", "0", "-100", "-200", "-300"}},
        {sbTVDabs, {"0", "100", "200", "300", "400"}},
        {sbSurvey, {"100", "0", "-100", "-200", "-300"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(int(k.style));
        TldScalebar bar(nullptr, nullptr, liBody);
        bar.Font = LabelFont();
        bar.ScaleStyle = k.style;
        const QImage image = BarPreview(bar, R);
        for (int y = R.Top; y < R.Bottom; ++y)
            EXPECT_TRUE(test::IsDark(test::RgbAt(image, 40, y))) << y;
        for (int y : rows) {
            // Ten pixels long at 96 pixels per inch: x = 40 .. 49.
            EXPECT_EQ(test::CountInk(image, QRect(40, y, 12, 1)), 10) << y;
        }
        // Minor ticks five pixels long at every fifth of the major spacing.
        for (int y : {14, 24, 33, 43, 62, 185}) {
            // The probe starts at 41, past the axis, so a tick covering 40 to 44 leaves four dark
            // pixels. The rows are multiples of 47.25 / 5 = 9.45 below 5: 14.45 becomes 14 and
            // 23.9 becomes 24.
            EXPECT_EQ(test::CountInk(image, QRect(41, y, 12, 1)), 4) << y;
            EXPECT_EQ(test::CountInk(image, QRect(0, y, 40, 1)), 0) << y;
        }
        // The labels, exactly where and as they are written.
        const QImage expected = ExpectedLabels(image, k.labels, rows);
        // Starts right of the tick ends, because ExpectedLabels draws neither the axis nor the
        // ticks.
        const QRect labelArea(51, 0, image.width() - 51, image.height());
        EXPECT_EQ(image.copy(labelArea), expected.copy(labelArea))
            << test::ImageDifferences(image.copy(labelArea), expected.copy(labelArea));
        EXPECT_EQ(test::CountInk(image, QRect(0, 0, 40, image.height())), 0);
    }
}

TEST_F(BodyLinesTest, PreviewTickLoopsEndWhateverTheStep)
{
    struct Case {
        const char *name;
        TRect R;
        std::function<void(TldScalebar &)> set;
        int tickRows; // rows crossed by ticks two pixels right of the axis
    } cases[] = {
        {"one pixel high", TRect{5, 5, 160, 6}, [](TldScalebar &) {}, 0},
        {"no height", TRect{5, 5, 160, 5}, [](TldScalebar &) {}, 0},
        {"custom factor 0", TRect{5, 5, 160, 195},
         [](TldScalebar &b) { b.Convert = true; b.ConvertIndex = 3; b.CustomValue = 0; }, 0},
        {"unreadable custom factor", TRect{5, 5, 160, 195},
         [](TldScalebar &b) { b.Convert = true; b.ConvertIndex = 3; b.CustomValue = -1.7e308; }, 0},
        {"minor step far below the major", TRect{5, 5, 160, 195}, [](TldScalebar &b) { b.MinTickInc = 1e-9; }, 5},
        {"no major step, custom factor 0", TRect{5, 5, 160, 195},
         [](TldScalebar &b) { b.MajTickInc = 0; b.Convert = true; b.ConvertIndex = 3; b.CustomValue = 0; }, 0},
        // A negative factor runs the preview's steps by its size: 9 major and 41 minor rows.
        {"negative custom factor", TRect{5, 5, 160, 195},
         [](TldScalebar &b) { b.Convert = true; b.ConvertIndex = 3; b.CustomValue = -2; }, 41},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TldScalebar bar(nullptr, nullptr, liBody);
        bar.Font = LabelFont();
        k.set(bar);
        // The drawing has to come back at all: a loop whose position didn't advance would hang the
        // test here.
        const QImage image = BarPreview(bar, k.R);
        if (k.R.Bottom > k.R.Top) {
            EXPECT_TRUE(test::IsDark(test::RgbAt(image, 40, k.R.Top)));
        }
        // Column 42 crosses major ticks (40 to 49) and minor ticks (40 to 44) but misses the axis.
        // With factor -2 the minor step is 9.45 / 2 = 4.725, so 189 / 4.725 = 40 steps give 41
        // rows. The 9 major rows fall on every fifth of them and add nothing to the count.
        EXPECT_EQ(test::CountInk(image, QRect(42, 0, 1, image.height())), k.tickRows);
        EXPECT_EQ(test::CountInk(image, QRect(0, 0, 40, image.height())), 0);
    }
}

TEST_F(BodyLinesTest, LinePreviewsFollowTheirPens)
{
    TldVertLine line(nullptr, nullptr, liBody);
    line.ldPen.MakePen(psSolid, clRed, 0, 0.0);
    const QImage vertical = Preview(line, TRect{20, 5, 60, 195});
    EXPECT_EQ(test::CountColour(vertical, 0xFF0000), 190);
    // The same count as over the whole image, so the line is one pixel wide and lies on the left
    // edge of the rectangle.
    EXPECT_EQ(test::CountColour(vertical, 0xFF0000, QRect(20, 5, 1, 190)), 190);

    TldHorzLine lines(nullptr, nullptr, liBody);
    lines.ldPen.MakePen(psSolid, clBlue, 0, 0.0);
    const QImage straight = Preview(lines, TRect{20, 5, 120, 195});
    EXPECT_EQ(test::InkBox(straight), QRect(20, 100, 101, 1)); // a smoothed line keeps its end
    lines.ldPen.WaveAmp = 4;
    const QImage wavy = Preview(lines, TRect{20, 5, 120, 195});
    EXPECT_GT(test::InkBox(wavy).height(), 4);
}

TEST_F(BodyLinesTest, ReviewPreviewOfTheThreeItems)
{
    QImage image(420, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter must be finished before the image is saved, which the end of this inner
        // block sees to.
        QPainter painter(&image);
        TCanvas canvas(painter);
        TldVertLine line(nullptr, nullptr, liBody);
        line.ldPen.MakePen(psDash, clRed, 2, 0.0);
        line.Draw(canvas, TRect{20, 10, 60, 210});
        TldHorzLine lines(nullptr, nullptr, liBody);
        lines.ldPen.MakePen(psSolid, clBlue, 1, 3.0);
        lines.Draw(canvas, TRect{80, 10, 200, 210});
        TldScalebar bar(nullptr, nullptr, liBody);
        bar.Font = LabelFont();
        bar.Xpos = 260;
        bar.LblLocation = llBoth;
        bar.MajTickLeft = -10;
        bar.MinTickLeft = -5;
        bar.Draw(canvas, TRect{200, 10, 420, 210});
    }
    // The one check is that the picture could be written; how it looks is left to the eye.
    EXPECT_TRUE(image.save(test::TestOutputPath(QStringLiteral("body-lines-preview.png"))));
}

} // namespace
