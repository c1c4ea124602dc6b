// Curve and cross-plot columns: their elements (order, value forms, the scale
// normalisations of each kind, older names), their previews drawn into an image,
// their property dialog step and their registration with the design loader.
#include "design/ld_legends.h"
#include "design_column_fixture.h"

#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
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

#include <memory>

using namespace wm;

namespace {

class CurveColumnTest : public test::TDesignColumnTest {
protected:
    CurveColumnTest() : TDesignColumnTest({QStringLiteral("CURVE"), QStringLiteral("CROSSPLOT")}) {}

    // The element's first child of the given name, written by a fresh save.
    static QString SavedChild(TldBase &item, const char *name)
    {
        TXmlDocument doc;
        item.SaveToXML(doc.append_child("BODY"));
        return XmlChildText(doc.first_child().first_child(), name);
    }

    static int CountColor(const QImage &image, const QColor &color) { return test::CountColour(image, color.rgb()); }
};

const QByteArray Location = "<LOCATION LEFT='1000' TOP='0' RIGHT='3000' BOTTOM='100' LOCID='0'/>";

QByteArray Curve(const QByteArray &children) { return "<CURVE>" + Location + children + "</CURVE>"; }
QByteArray Cross(const QByteArray &children) { return "<CROSSPLOT>" + Location + children + "</CROSSPLOT>"; }

// ---- Curve element ------------------------------------------------------------------------

TEST_F(CurveColumnTest, CurveWritesItsChildrenInOrderAndNamesTheScaleTableAfterItsData)
{
    TldCurve *curve = Place<TldCurve>(1000, 3000);
    curve->EntName = QStringLiteral("GR");
    EXPECT_EQ(ChildNames(*curve),
              (QStringList{"LOCATION", "ENTNAME", "GROUP", "BACKGROUND", "Border", "PEN", "LEFTMIN", "MIN", "MAX",
                           "LINEAR", "ONTOP", "HORZGRID", "VERTGRID", "WRAP", "STYLE", "SIZE", "INDEX", "COLOR",
                           "LEGEND", "VALUECOLOR", "TABLE", "TABVERT", "MINCOLOR", "MAXCOLOR", "VERT_COLOR", "L2R",
                           "TRUEDEPTH", "VERTDIP", "ROUND", "SMOOTH", "FILTERWIDTH", "SCALE", "SCALENAME", "BREAK"}));

    // The empty scale name took the curve's name, and the item keeps it.
    EXPECT_EQ(curve->ScaleName, QStringLiteral("GR"));
    EXPECT_EQ(SavedChild(*curve, "SCALENAME"), QStringLiteral("GR"));
    curve->EntName = QStringLiteral("RES");
    EXPECT_EQ(SavedChild(*curve, "SCALENAME"), QStringLiteral("GR"));

    // Defaults as written.
    TldCurve fresh(nullptr, nullptr, liBody);
    EXPECT_EQ(SavedChild(fresh, "MIN"), QStringLiteral("0.0"));
    EXPECT_EQ(SavedChild(fresh, "MAX"), QStringLiteral("100.0"));
    EXPECT_EQ(SavedChild(fresh, "SIZE"), QStringLiteral("2"));
    EXPECT_EQ(SavedChild(fresh, "ROUND"), QStringLiteral("10"));
    EXPECT_EQ(SavedChild(fresh, "BREAK"), QStringLiteral("true"));
    EXPECT_EQ(fresh.Background, clRed);
    EXPECT_EQ(fresh.ldPen.Color, clBlue);
}

TEST_F(CurveColumnTest, CurveSwapsAReversedScaleOnlyWhenLowValuesAreAtTheLeft)
{
    struct Case {
        const char *children;
        double min, max;
        bool minLeft;
    } cases[] = {
        {"<LEFTMIN>true</LEFTMIN><MIN>100</MIN><MAX>0</MAX>", 0, 100, false},
        {"<LEFTMIN>false</LEFTMIN><MIN>100</MIN><MAX>0</MAX>", 100, 0, false},
        {"<LEFTMIN>TRUE</LEFTMIN><MIN>0</MIN><MAX>100</MAX>", 0, 100, true},
        {"<MAX>5</MAX><MIN>50</MIN>", 5, 50, false}, // LEFTMIN absent: true by default
        // An unreadable end is a minimum below any maximum.
        {"<LEFTMIN>true</LEFTMIN><MIN>abc</MIN><MAX>5</MAX>", -1.7e308, 5, true},
        {"<LEFTMIN>true</LEFTMIN><MIN>5</MIN><MAX>abc</MAX>", -1.7e308, 5, false},
    };
    for (const Case &k : cases) {
        auto curve = Read<TldCurve>(Curve(k.children));
        EXPECT_DOUBLE_EQ(curve->MinVal, k.min) << k.children;
        EXPECT_DOUBLE_EQ(curve->MaxVal, k.max) << k.children;
        EXPECT_EQ(curve->MinLeft, k.minLeft) << k.children;
    }
}

TEST_F(CurveColumnTest, CurveReadsTheFillColouringAsAnOrdinalOrAsAnOlderBoolean)
{
    struct Case {
        const char *text;
        TColorStyle style;
    } cases[] = {{"true", csVariable}, {"FALSE", csSingle}, {"2", csTable},
                 {"1", csVariable},    {"0", csSingle}};
    for (const Case &k : cases) {
        auto curve = Read<TldCurve>(Curve(QByteArray("<VALUECOLOR>") + k.text + "</VALUECOLOR>"));
        EXPECT_EQ(curve->ColorStyle, k.style) << k.text;
    }

    // Values later code would switch on with no meaning end the load.
    for (const char *bad : {"<VALUECOLOR>3</VALUECOLOR>", "<VALUECOLOR>-1</VALUECOLOR>", "<VALUECOLOR>yes</VALUECOLOR>",
                            "<INDEX>13</INDEX>", "<WRAP>256</WRAP>", "<STYLE>-1</STYLE>", "<SCALE>3</SCALE>"}) {
        TXmlDocument doc;
        XmlLoadFromBytes(doc, Curve(bad), QStringLiteral("inline"));
        TldCurve curve(nullptr, nullptr, liBody);
        EXPECT_THROW(curve.LoadFromXML(doc.first_child()), EConvertError) << bad;
    }
}

TEST_F(CurveColumnTest, CurveWithEverySettingChangedSavesAndReloadsToTheSameBytes)
{
    TldCurve *curve = Place<TldCurve>(1000, 3000);
    curve->EntName = QStringLiteral("Gamma Ray");
    curve->Group = QStringLiteral("Logs & <more>");
    curve->Background = 0x123456;
    curve->Border = false;
    curve->ldPen.MakePen(psDashDot, 0x00AA00, 3, 1.5);
    curve->MinLeft = false;
    curve->MinVal = 1234.5;
    curve->MaxVal = -0.25;
    curve->Linear = false;
    curve->Grid_On_Top = true;
    curve->HorzGrid.plotted = true;
    curve->HorzGrid.maj = 4;
    curve->VertGrid.plotted = true;
    curve->VertGrid.min = 2.5;
    curve->WrapStyle = 3;
    curve->Style = 6;
    curve->Symbol_size = 9;
    curve->Symbol_num = csTriCross;
    curve->Symbol_color = 0x0F0F0F;
    curve->Legend.enabled = true;
    curve->Legend.labels = 3;
    curve->Legend.depth_interval = 25.0;
    curve->ColorStyle = csTable;
    curve->TableName = QStringLiteral("Colours");
    curve->TabVertical = true;
    curve->MinColor = 0x010203;
    curve->MaxColor = 0x040506;
    curve->Vertical = true;
    curve->FillLeft2Right = false;
    curve->TrueDepth = true;
    curve->VertDip = true;
    curve->Rounding = 100;
    curve->Smooth = true;
    curve->FilterWidth = 7;
    curve->ScaleStyle = ssTable;
    curve->ScaleName = QStringLiteral("Scales");
    curve->BreakCurve = false;

    const QByteArray first = ElementOf(*curve);
    TXmlDocument doc;
    XmlLoadFromBytes(doc, first, QStringLiteral("saved"));
    TldCurve reread(nullptr, nullptr, liBody);
    ASSERT_TRUE(reread.LoadFromXML(doc.first_child().first_child()));
    EXPECT_EQ(ElementOf(reread), first);

    // Spot checks that the settings came back as fields, not only as bytes.
    EXPECT_EQ(reread.Group, QStringLiteral("Logs & <more>"));
    EXPECT_DOUBLE_EQ(reread.MinVal, 1234.5);
    EXPECT_FALSE(reread.MinLeft);
    EXPECT_EQ(reread.Symbol_num, csTriCross);
    EXPECT_EQ(reread.ColorStyle, csTable);
    EXPECT_EQ(reread.ldPen.Style, psDashDot);
    EXPECT_DOUBLE_EQ(reread.ldPen.WaveAmp, 1.5);
    EXPECT_EQ(reread.Style, 6);
    EXPECT_EQ(reread.FilterWidth, 7);
    EXPECT_FALSE(reread.BreakCurve);
    EXPECT_TRUE(reread.Legend.enabled);
}

// ---- Cross-plot element ----------------------------------------------------------------------

TEST_F(CurveColumnTest, CrossPlotWritesItsChildrenInOrderWithTruncationAfterEachFilter)
{
    TldCrossFill *cross = Place<TldCrossFill>(1000, 3000);
    QStringList expected{"LOCATION", "Border", "ONTOP", "HORZGRID", "VERTGRID", "BRUSH"};
    for (const char *suffix : {"_1", "_2"})
        for (const char *base : {"ENTNAME", "GROUP", "LEFTMIN", "MIN", "MAX", "LINEAR", "LINE", "PEN", "BRUSH", "L2R",
                                 "SCALE", "SMOOTH", "FILTERWIDTH", "TRUNCATE"})
            expected << QString::fromLatin1(base) + QString::fromLatin1(suffix);
    EXPECT_EQ(ChildNames(*cross), expected);

    // The inherited name and group are no part of a cross plot.
    EXPECT_EQ(SavedChild(*cross, "ENTNAME"), QString());
    TldCrossFill fresh(nullptr, nullptr, liBody);
    EXPECT_EQ(fresh.MidBrush.Style, bsSolid);
    EXPECT_EQ(fresh.MidBrush.Color, clRed);
    EXPECT_EQ(fresh.Curve1.Brush.Style, bsClear);
    EXPECT_EQ(fresh.Curve2.Pen.Color, clGreen);
    EXPECT_TRUE(fresh.Curve1.FillLeft2Right);
    EXPECT_FALSE(fresh.Curve2.FillLeft2Right);
}

TEST_F(CurveColumnTest, CrossPlotOrdersReversedEndsOnlyInACurrentVersionDesign)
{
    struct Case {
        const char *children;
        bool wr8;
        double min1, max1;
        bool left1;
        double min2, max2;
        bool left2;
    } cases[] = {
        {"<MIN_1>50</MIN_1><MAX_1>10</MAX_1>", true, 10, 50, false, 0, 100, true},
        {"<LEFTMIN_1>false</LEFTMIN_1><MIN_1>50</MIN_1><MAX_1>10</MAX_1>", true, 10, 50, true, 0, 100, true},
        {"<MIN_2>7</MIN_2><MAX_2>-7</MAX_2>", true, 0, 100, true, -7, 7, false},
        {"<MIN_1>50</MIN_1><MAX_1>10</MAX_1><MIN_2>7</MIN_2><MAX_2>-7</MAX_2>", false, 50, 10, true, 7, -7, true},
        // The older names read as the newer ones.
        {"<LEFT_1>50</LEFT_1><RIGHT_1>10</RIGHT_1><left_2>1</left_2><right_2>2</right_2>", true, 10, 50, false, 1, 2,
         true},
        // Of two names for one end the first in the file wins.
        {"<LEFT_1>3</LEFT_1><MIN_1>4</MIN_1>", true, 3, 100, true, 0, 100, true},
    };
    for (const Case &k : cases) {
        auto cross = Read<TldCrossFill>(Cross(k.children), k.wr8);
        EXPECT_DOUBLE_EQ(cross->Curve1.MinVal, k.min1) << k.children;
        EXPECT_DOUBLE_EQ(cross->Curve1.MaxVal, k.max1) << k.children;
        EXPECT_EQ(cross->Curve1.MinLeft, k.left1) << k.children;
        EXPECT_DOUBLE_EQ(cross->Curve2.MinVal, k.min2) << k.children;
        EXPECT_DOUBLE_EQ(cross->Curve2.MaxVal, k.max2) << k.children;
        EXPECT_EQ(cross->Curve2.MinLeft, k.left2) << k.children;
    }

    // The flag comes from the design: an older design opened in the designer
    // keeps reversed ends as they are (and stores its location in inches).
    const QByteArray design = "<LDFX><LDFX_HEADER><ID>7.0</ID></LDFX_HEADER><BODY><crossplot>"
                              "<LOCATION LEFT='1.0' TOP='0' RIGHT='3.0' BOTTOM='0.1' LOCID='0'/>"
                              "<MIN_1>50</MIN_1><MAX_1>10</MAX_1></crossplot></BODY></LDFX>";
    TXmlDocument doc;
    XmlLoadFromBytes(doc, design, QStringLiteral("inline"));
    ASSERT_TRUE(c->OList->LoadFromXml(doc, c.get()));
    ASSERT_EQ(c->OList->Count(), 1);
    auto *loaded = dynamic_cast<TldCrossFill *>(c->OList->Items(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->WR8);
    EXPECT_DOUBLE_EQ(loaded->Curve1.MinVal, 50);
    EXPECT_DOUBLE_EQ(loaded->Curve1.MaxVal, 10);
    EXPECT_TRUE(loaded->Curve1.MinLeft);
}

TEST_F(CurveColumnTest, CrossPlotKeepsSmoothingAndTruncationAcrossASaveAndReload)
{
    TldCrossFill *cross = Place<TldCrossFill>(1000, 3000);
    cross->Curve1.EntName = QStringLiteral("PHI");
    cross->Curve2.EntName = QStringLiteral("RHOB");
    cross->Curve1.Smooth = true;
    cross->Curve1.FilterWidth = 5;
    cross->Curve2.Smooth = true;
    cross->Curve2.FilterWidth = 9;
    cross->Curve1.Truncate = true;
    cross->Curve2.Truncate = true;
    cross->Curve2.Brush = TldBrush{bsDiagCross, 0x00FFFF};
    cross->Curve2.ScaleStyle = ssAutomatic;

    const QByteArray first = ElementOf(*cross);
    TXmlDocument doc;
    XmlLoadFromBytes(doc, first, QStringLiteral("saved"));
    TldCrossFill reread(nullptr, nullptr, liBody);
    ASSERT_TRUE(reread.LoadFromXML(doc.first_child().first_child()));
    EXPECT_TRUE(reread.Curve1.Smooth);
    EXPECT_EQ(reread.Curve1.FilterWidth, 5);
    EXPECT_TRUE(reread.Curve2.Smooth);
    EXPECT_EQ(reread.Curve2.FilterWidth, 9);
    EXPECT_TRUE(reread.Curve1.Truncate);
    EXPECT_TRUE(reread.Curve2.Truncate);
    EXPECT_EQ(reread.Curve2.Brush.Style, bsDiagCross);
    EXPECT_EQ(reread.Curve2.ScaleStyle, ssAutomatic);
    EXPECT_EQ(ElementOf(reread), first);

    // A file written without the truncation children loads them false.
    auto older = Read<TldCrossFill>(Cross("<SMOOTH_1>true</SMOOTH_1><FILTERWIDTH_1>3</FILTERWIDTH_1>"));
    EXPECT_TRUE(older->Curve1.Smooth);
    EXPECT_FALSE(older->Curve1.Truncate);
    EXPECT_FALSE(older->Curve2.Truncate);

    // The two curve names are what the designer's name lists offer.
    EXPECT_EQ(c->GetBodyNameList(c->Body, CurveTypes), (QStringList{"PHI", "RHOB"}));
    EXPECT_EQ(c->ItemByNameAndType(QStringLiteral("rhob"), c->Body, CurveTypes), cross);
}

// ---- Loader, legends and dialog ---------------------------------------------------------------

TEST_F(CurveColumnTest, DesignLoaderBuildsBothKindsFromTheirElements)
{
    const QByteArray design = "<LDFX><LDFX_HEADER><ID>8.0</ID></LDFX_HEADER><BODY>" + Curve("<ENTNAME>GR</ENTNAME>")
                              + "<crossplot>" + Location + "<ENTNAME_1>A</ENTNAME_1></crossplot></BODY></LDFX>";
    TXmlDocument doc;
    XmlLoadFromBytes(doc, design, QStringLiteral("inline"));
    TldBaseList list;
    ASSERT_TRUE(list.LoadFromXml(doc, nullptr));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->ldID, ldCurve);
    EXPECT_EQ(list.Items(0)->EntName, QStringLiteral("GR"));
    EXPECT_EQ(list.Items(1)->ldID, ldCrossFill);
    EXPECT_EQ(list.Items(1)->CurveNames(), (QStringList{"A", ""}));
    EXPECT_TRUE(messages->Windows.isEmpty());
}

TEST_F(CurveColumnTest, CrossPlotPreviewRepaintsTheLegendsOfBothCurves)
{
    class TLegendStandIn : public TldBase {
    public:
        TLegendStandIn(TldController *ctl, DesignType kind)
            : TldBase(ctl->OList.get(), ctl, liHeader1)
        {
            ldID = kind;
        }
        std::unique_ptr<TldBase> NewItem(TldBaseList *, TldController *, TLocId) const override { return nullptr; }
        void Draw(TCanvas &, const TRect &) override {}
        bool LoadFromXML(const TXmlNode &) override { return false; }
    };
    class TRepaints : public ISurfaceView {
    public:
        QStringList Names;
        void ItemInvalidated(TldBase &item) override { Names << item.EntName; }
    } repaints;

    c->Header1->SetView(&repaints);
    c->SetCurrentSurface(c->Header1);
    for (const char *name : {"PHI", "RHOB", "OTHER"}) {
        auto legend = std::make_unique<TLegendStandIn>(c.get(), ldHLegend);
        legend->EntName = QString::fromLatin1(name);
        c->OList->Add(std::move(legend));
    }
    TldCrossFill *cross = Place<TldCrossFill>(1000, 3000);
    cross->Curve1.EntName = QStringLiteral("PHI");
    cross->Curve2.EntName = QStringLiteral("RHOB");
    repaints.Names.clear();
    Preview(*cross, TRect{0, 0, 100, 200});
    EXPECT_EQ(repaints.Names, (QStringList{"PHI", "RHOB"}));
    c->Header1->SetView(nullptr);
}

TEST_F(CurveColumnTest, PropertiesOpenTheRegisteredDialogAndKeepTheGroupOnApply)
{
    TldCurve *curve = Place<TldCurve>(1000, 3000);
    curve->Group = QStringLiteral("Logs");
    TldCrossFill *cross = Place<TldCrossFill>(3000, 4000);

    // Without a designer's dialogs nothing is applied.
    EXPECT_FALSE(curve->ModifyProperties());
    EXPECT_FALSE(cross->ModifyProperties());
    EXPECT_TRUE(c->GroupList.isEmpty());

    QList<TldBase *> opened;
    bool apply = false;
    auto dialog = [&](TldBase &item) {
        opened << &item;
        return apply;
    };
    RegisterPropertyDialog(ldCurve, dialog);
    RegisterPropertyDialog(ldCrossFill, dialog);
    EXPECT_FALSE(curve->ModifyProperties());
    EXPECT_TRUE(c->GroupList.isEmpty());
    apply = true;
    EXPECT_TRUE(curve->ModifyProperties());
    EXPECT_TRUE(cross->ModifyProperties());
    EXPECT_EQ(opened, (QList<TldBase *>{curve, curve, cross}));
    // The cross plot's inherited group is empty, and that is what it adds.
    EXPECT_EQ(c->GroupList, (QStringList{"Logs", ""}));
}

// ---- Previews -------------------------------------------------------------------------------------

TEST_F(CurveColumnTest, CurvePreviewOfMarkersOverABackgroundFillsTheWholeRectangleAndDrawsNoLine)
{
    const TRect R{10, 5, 110, 195};
    TldCurve curve(nullptr, nullptr, liBody);
    curve.Background = clLime;
    curve.ldPen.Color = clRed;
    curve.Symbol_color = clBlue;
    curve.Symbol_size = 6; // half size 3, made even: 4
    curve.ColorStyle = csSingle;
    const QColor lime(0, 255, 0), red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0), white(255, 255, 255);

    curve.Style = 6;
    QImage shot = Preview(curve, R);
    EXPECT_EQ(CountColor(shot, red), 0);
    // The whole rectangle, also right of the sample curve and below its last point.
    for (const QPoint p : {QPoint(105, 60), QPoint(100, 150), QPoint(15, 190), QPoint(60, 12)})
        EXPECT_EQ(shot.pixelColor(p), lime) << p.x() << ", " << p.y();
    EXPECT_EQ(shot.pixelColor(5, 100), white); // outside
    EXPECT_EQ(shot.pixelColor(10, 100), black); // frame
    // Markers at points 1 .. 10 (x = 10 + 20, 30, 50, ...; y = 25, 45, ...): 8 pixels square.
    EXPECT_EQ(shot.pixelColor(30, 25), blue);
    EXPECT_EQ(shot.pixelColor(26, 21), blue);
    EXPECT_EQ(shot.pixelColor(33, 28), blue);
    EXPECT_EQ(shot.pixelColor(35, 25), lime);
    EXPECT_EQ(shot.pixelColor(90, 125), blue); // point 6
    EXPECT_EQ(shot.pixelColor(30, 192), blue); // point 10 on the bottom edge

    // Filled styles fill only the outline and draw the line.
    curve.Style = 5;
    shot = Preview(curve, R);
    EXPECT_GT(CountColor(shot, red), 100);
    EXPECT_EQ(shot.pixelColor(105, 60), white);
    EXPECT_EQ(shot.pixelColor(15, 100), lime);

    // A plain line: no fill, no markers.
    curve.Style = 0;
    shot = Preview(curve, R);
    EXPECT_GT(CountColor(shot, red), 100);
    EXPECT_EQ(CountColor(shot, blue), 0);
    EXPECT_EQ(CountColor(shot, lime), 0);
}

TEST_F(CurveColumnTest, CurvePreviewFillsWithARampOrTheSampleTable)
{
    const TRect R{0, 0, 100, 200};
    TldCurve curve(nullptr, nullptr, liBody);
    curve.Border = false;
    curve.ldPen.Style = psClear;
    curve.Style = 4;
    curve.MinColor = clBlue;
    curve.MaxColor = clRed;

    // A ramp across the width, clipped to the outline (at y 130 the curve is at
    // 0.8 to 0.9 of the width).
    curve.ColorStyle = csVariable;
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas scratch(painter);
    const TDrawHSV ramp(scratch, clBlue, clRed, 100, true);
    QImage shot = Preview(curve, R);
    EXPECT_EQ(shot.pixelColor(2, 130), ToQColor(ramp.GetColor(2)));
    EXPECT_EQ(shot.pixelColor(70, 130), ToQColor(ramp.GetColor(70)));
    EXPECT_EQ(shot.pixelColor(95, 130), QColor(Qt::white));

    // Vertical strips of the five sample colours, clipped to the outline.
    curve.ColorStyle = csTable;
    shot = Preview(curve, R);
    EXPECT_EQ(shot.pixelColor(10, 130), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(50, 130), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(70, 130), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(95, 130), QColor(Qt::white));

    // Bands along the depth: band 1 from 0 to 10 (half of point 1's y of 20) in the
    // colour of point 1's fifth (x = 20: the second, pale yellow); band 2 to 30 (x
    // 30, pale yellow again); band 3 to 60 (x 50: the third, lime).
    curve.TabVertical = true;
    shot = Preview(curve, R);
    EXPECT_EQ(shot.pixelColor(2, 8), QColor(255, 255, 0x8F));
    EXPECT_EQ(shot.pixelColor(5, 40), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(90, 40), QColor(Qt::white)); // outside the outline
    // With markers over the background the bands fill the rectangle and stop at its bottom.
    curve.Style = 6;
    curve.Symbol_size = 0;
    shot = Preview(curve, R);
    EXPECT_EQ(shot.pixelColor(90, 40), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(50, 199), shot.pixelColor(50, 190));
    EXPECT_EQ(shot.pixelColor(50, 201), QColor(Qt::white));
}

TEST_F(CurveColumnTest, CurvePreviewOfStepsRunsAcrossThenDown)
{
    const TRect R{0, 0, 100, 200};
    TldCurve curve(nullptr, nullptr, liBody);
    curve.Border = false;
    curve.Style = 3;
    curve.ldPen.Color = clRed;
    const QImage shot = Preview(curve, R);
    const QColor red(255, 0, 0);
    // From point 1 (20, 20) across to point 2's x (30) at 20, then down to (30, 40).
    EXPECT_EQ(shot.pixelColor(25, 20), red);
    EXPECT_EQ(shot.pixelColor(30, 30), red);
    // No diagonal of a plain line between them.
    EXPECT_EQ(shot.pixelColor(25, 30), QColor(Qt::white));
}

TEST_F(CurveColumnTest, PreviewsOfNarrowColumnsDrawInEveryStyle)
{
    // Columns dragged to no width or a few pixels: the sample table's fifths and the
    // ramp have no width to divide; nothing may fault, and nothing lands outside.
    for (const TRect R : {TRect{20, 5, 20, 195}, TRect{20, 5, 23, 195}}) {
        for (int style = 0; style <= 7; ++style)
            for (TColorStyle colouring : {csSingle, csVariable, csTable})
                for (bool across : {false, true}) {
                    TldCurve curve(nullptr, nullptr, liBody);
                    curve.Style = std::uint8_t(style);
                    curve.ColorStyle = colouring;
                    curve.TabVertical = across;
                    curve.Vertical = across;
                    curve.Symbol_size = 0;
                    curve.Legend.enabled = true;
                    curve.HorzGrid.plotted = true;
                    const QImage shot = Preview(curve, R);
                    EXPECT_EQ(shot.pixelColor(R.Left - 5, 30), QColor(Qt::white)) << style << int(colouring);
                    EXPECT_EQ(shot.pixelColor(R.Right + 5, 30), QColor(Qt::white)) << style << int(colouring);
                }
        TldCrossFill cross(nullptr, nullptr, liBody);
        cross.Curve1.Brush.Style = bsSolid;
        cross.Curve2.Brush.Style = bsCross;
        const QImage shot = Preview(cross, R);
        EXPECT_EQ(shot.pixelColor(R.Left - 5, 30), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(R.Right + 5, 30), QColor(Qt::white));
    }
}

TEST_F(CurveColumnTest, CrossPlotPreviewFillsOnlyTheOverlapWithTheMidBrush)
{
    // a = 20: at y 80 curve 1 (filling from the left) is at 120 and curve 2 (filling
    // from the right) at 200 - 7 * 20 = 60; both fills overlap from 60 to 120.
    const TRect R{0, 0, 200, 200};
    TldCrossFill cross(nullptr, nullptr, liBody);
    cross.MidBrush = TldBrush{bsSolid, clRed};
    const QColor red(255, 0, 0), white(255, 255, 255), blue(0, 0, 255), yellow(255, 255, 0);

    QImage shot = Preview(cross, R);
    EXPECT_EQ(shot.pixelColor(90, 80), red); // inside both
    EXPECT_EQ(shot.pixelColor(30, 80), white); // inside curve 1's fill only
    EXPECT_EQ(shot.pixelColor(160, 80), white); // inside curve 2's fill only
    EXPECT_EQ(shot.pixelColor(90, 5), white); // near the top the fills do not meet

    // Fills of their own leave the overlap to the mid brush.
    cross.Curve1.Brush = TldBrush{bsSolid, clBlue};
    cross.Curve2.Brush = TldBrush{bsSolid, clYellow};
    shot = Preview(cross, R);
    EXPECT_EQ(shot.pixelColor(90, 80), red);
    EXPECT_EQ(shot.pixelColor(30, 80), blue);
    EXPECT_EQ(shot.pixelColor(160, 80), yellow);

    // A clear mid brush leaves the overlap white.
    cross.MidBrush.Style = bsClear;
    shot = Preview(cross, R);
    EXPECT_EQ(shot.pixelColor(90, 80), white);
    EXPECT_EQ(shot.pixelColor(30, 80), blue);
}

} // namespace
