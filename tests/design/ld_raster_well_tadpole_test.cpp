// Bitmap, well construction and tadpole columns: their elements (order, value
// forms, the well column's foreground that is written but never read), their
// previews drawn into images, the tadpole symbol, the property dialog step and
// the registration.
#include "design_column_fixture.h"

#include "design/ld_raster_well_tadpole.h"
#include "foundation/exceptions.h"
#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

const QByteArray Location = "<LOCATION LEFT='1000' TOP='0' RIGHT='3000' BOTTOM='100' LOCID='0'/>";

constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kSilver = 0xC0C0C0;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kGreen = 0x008000;

class RasterWellTadpoleTest : public TDesignColumnTest {
protected:
    RasterWellTadpoleTest()
        : TDesignColumnTest({QStringLiteral("RASTER"), QStringLiteral("WELL"), QStringLiteral("TADPOLE")})
    {
    }

    // Rows of the image holding a colour between x0 and x1 - 1: the first and the last; -1 when none.
    static std::pair<int, int> RowsOf(const QImage &image, QRgb colour, int x0, int x1)
    {
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (CountColour(image, colour, QRect(x0, y, x1 - x0, 1)) > 0) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        return {first, last};
    }
};

// ---- Elements -----------------------------------------------------------------------------

TEST_F(RasterWellTadpoleTest, ChildrenAreWrittenInTheirOrder)
{
    TldRasterColumn raster(nullptr, nullptr, liBody);
    EXPECT_EQ(ChildNames(raster),
              (QStringList{"LOCATION", "ENTNAME", "Border", "STRETCH", "FRAME", "IMBED", "CLIP", "FOREGROUND"}));
    TldWellColumn well(nullptr, nullptr, liBody);
    EXPECT_EQ(ChildNames(well), (QStringList{"LOCATION", "ENTNAME", "Border", "MARGINS", "DIAMETER", "FOREGROUND",
                                             "TEXT", "SPLIT", "LEADERS", "PEN", "FONT", "ARROW", "FORCE_BASE",
                                             "MOVE"}));
    TldTadpole tadpole(nullptr, nullptr, liBody);
    EXPECT_EQ(ChildNames(tadpole), (QStringList{"LOCATION", "ENTNAME", "Border", "SIZE", "HORZGRID", "VERTGRID",
                                                "STYLE", "SCALE", "MIN", "MAX", "VALUE", "FOREGROUND"}));

    // Defaults as a new column has them.
    EXPECT_EQ(raster.ldID, ldBMPCol);
    EXPECT_TRUE(raster.Border && raster.Frame && raster.Imbed && raster.ClipWidth);
    EXPECT_FALSE(raster.Stretch);
    EXPECT_EQ(well.ldID, ldWellCol);
    EXPECT_DOUBLE_EQ(well.Diameter, 12.0);
    EXPECT_DOUBLE_EQ(well.Margin, 0.0625);
    EXPECT_EQ(well.Split, 60);
    EXPECT_TRUE(well.PlotLeaders && well.Arrows && well.MoveUp);
    EXPECT_FALSE(well.PlotText || well.ForceBaseLine);
    EXPECT_EQ(tadpole.ldID, ldTadpole);
    EXPECT_EQ(tadpole.Foreground, clNavy);
    EXPECT_EQ(tadpole.TldBase::Foreground, clBlack);
    TXmlDocument doc;
    well.SaveToXML(doc.append_child("BODY"));
    EXPECT_EQ(XmlChildText(doc.first_child().first_child(), "MARGINS"), QStringLiteral("0.0625"));
    EXPECT_EQ(XmlChildText(doc.first_child().first_child(), "DIAMETER"), QStringLiteral("12.0"));
}

TEST_F(RasterWellTadpoleTest, EverySettingAwayFromItsDefaultSurvivesAReload)
{
    TldRasterColumn raster(nullptr, nullptr, liBody);
    raster.Location = TRect{500, 0, 2500, 10000};
    raster.EntName = QStringLiteral("Core photos");
    raster.Border = false;
    raster.Stretch = true;
    raster.Frame = false;
    raster.Imbed = false;
    raster.ClipWidth = false;
    raster.Foreground = clRed;
    ExpectSameBytesAfterReload(raster);

    TldWellColumn well(nullptr, nullptr, liBody);
    well.Location = TRect{2500, 0, 4750, 10000};
    well.EntName = QStringLiteral("Construction");
    well.Border = false;
    well.Margin = 0.125;
    well.Diameter = 1234.5;
    well.PlotText = true;
    well.Split = 45;
    well.PlotLeaders = false;
    well.Leaders.MakePen(psDash, clBlue, 2, 0.0);
    well.Labels.Name = QStringLiteral("Times New Roman");
    well.Labels.Height = -21;
    well.Labels.Color = QColor(0, 128, 0);
    well.Labels.Style = fsBold | fsItalic;
    well.Arrows = false;
    well.ForceBaseLine = true;
    well.MoveUp = false;
    const auto reloadedWell = ExpectSameBytesAfterReload(well);
    EXPECT_DOUBLE_EQ(reloadedWell->Diameter, 1234.5);
    EXPECT_EQ(reloadedWell->Split, 45);
    EXPECT_EQ(reloadedWell->Leaders.Style, psDash);
    EXPECT_EQ(reloadedWell->Labels.Name, QStringLiteral("Times New Roman"));
    EXPECT_FALSE(reloadedWell->MoveUp);

    TldTadpole tadpole(nullptr, nullptr, liBody);
    tadpole.Location = TRect{4750, 0, 6000, 10000};
    tadpole.EntName = QStringLiteral("Dips");
    tadpole.Border = false;
    tadpole.Size = 0.35;
    tadpole.HorzGrid.plotted = true;
    tadpole.HorzGrid.maj = 3;
    tadpole.VertGrid.plotted = true;
    tadpole.VertGrid.maj = 25.0;
    tadpole.Style = 2;
    tadpole.Scale = true;
    tadpole.MinSize = 0.05;
    tadpole.MaxSize = 0.5;
    tadpole.ValueColor = true;
    tadpole.Foreground = clRed;
    const auto reloadedTadpole = ExpectSameBytesAfterReload(tadpole);
    EXPECT_EQ(reloadedTadpole->Style, 2);
    EXPECT_EQ(reloadedTadpole->Foreground, clRed);
    EXPECT_DOUBLE_EQ(reloadedTadpole->MaxSize, 0.5);
}

TEST_F(RasterWellTadpoleTest, AWellKeepsItsForegroundBlackWhateverTheFileSays)
{
    const QByteArray xml = "<WELL>" + Location +
                           "<FOREGROUND RED='255' GREEN='0' BLUE='0'/><TEXT>true</TEXT><SPLIT>70</SPLIT></WELL>";
    auto well = Read<TldWellColumn>(xml);
    EXPECT_EQ(well->Foreground, clBlack);
    EXPECT_TRUE(well->PlotText);
    EXPECT_EQ(well->Split, 70);
    TXmlDocument doc;
    well->SaveToXML(doc.append_child("BODY"));
    const TXmlNode foreground = XmlFindChild(doc.first_child().first_child(), "FOREGROUND");
    EXPECT_EQ(LoadColorFromXML(foreground), clBlack);

    // An item that drew in another colour before it read the element draws in black after it.
    TldWellColumn reused(nullptr, nullptr, liBody);
    reused.Foreground = clRed;
    TXmlDocument again;
    XmlLoadFromBytes(again, xml, QStringLiteral("inline"));
    ASSERT_TRUE(reused.LoadFromXML(again.first_child()));
    EXPECT_EQ(reused.Foreground, clBlack);

    // The raster and tadpole columns do read their colour.
    auto raster = Read<TldRasterColumn>("<RASTER>" + Location + "<FOREGROUND RED='255' GREEN='0' BLUE='0'/></RASTER>");
    EXPECT_EQ(raster->Foreground, clRed);
    auto tadpole =
        Read<TldTadpole>("<TADPOLE>" + Location + "<FOREGROUND RED='0' GREEN='0' BLUE='255'/></TADPOLE>");
    EXPECT_EQ(tadpole->Foreground, clBlue);
}

TEST_F(RasterWellTadpoleTest, ATadpoleStyleOutsideOneByteEndsTheLoad)
{
    EXPECT_EQ(Read<TldTadpole>("<TADPOLE>" + Location + "<STYLE>1</STYLE></TADPOLE>")->Style, 1);
    for (const char *style : {"256", "-1", "solid"}) {
        TXmlDocument doc;
        XmlLoadFromBytes(doc, "<TADPOLE>" + Location + "<STYLE>" + style + "</STYLE></TADPOLE>",
                         QStringLiteral("inline"));
        TldTadpole tadpole(nullptr, nullptr, liBody);
        EXPECT_THROW(tadpole.LoadFromXML(doc.first_child()), EConvertError) << style;
    }
}

TEST_F(RasterWellTadpoleTest, TheElementsMakeTheirKindsAndNeedALocation)
{
    const struct {
        const char *element;
        DesignType kind;
    } kinds[] = {{"RASTER", ldBMPCol}, {"WELL", ldWellCol}, {"TADPOLE", ldTadpole}};
    for (const auto &k : kinds) {
        const TldItemFactory factory = FindDesignKind(QString::fromLatin1(k.element));
        ASSERT_TRUE(factory) << k.element;
        auto item = factory(nullptr, nullptr, liBody);
        EXPECT_EQ(item->ldID, k.kind);
        EXPECT_EQ(item->ElementName(), QString::fromLatin1(k.element));
        TXmlDocument doc;
        XmlLoadFromBytes(doc, QByteArray("<") + k.element + "><ENTNAME>x</ENTNAME></" + k.element + ">",
                         QStringLiteral("inline"));
        EXPECT_FALSE(item->LoadFromXML(doc.first_child())) << k.element;
    }
}

// ---- Dialogs and fonts --------------------------------------------------------------------

TEST_F(RasterWellTadpoleTest, EachColumnReportsItsDialogsAnswer)
{
    auto *raster = Place<TldRasterColumn>(1000, 2000);
    auto *well = Place<TldWellColumn>(2000, 3000);
    auto *tadpole = Place<TldTadpole>(3000, 4000);
    raster->Group = well->Group = tadpole->Group = QStringLiteral("Lab");

    // Nothing registered: nothing changed, so the designer keeps the design unmodified.
    EXPECT_FALSE(raster->ModifyProperties());
    EXPECT_FALSE(well->ModifyProperties());
    EXPECT_FALSE(tadpole->ModifyProperties());

    std::vector<DesignType> seen;
    bool apply = false;
    const TPropertyDialog dialog = [&](TldBase &item) {
        seen.push_back(item.ldID);
        EXPECT_EQ(item.Location.Left, item.ldID == ldBMPCol ? 1000 : item.ldID == ldWellCol ? 2000 : 3000);
        return apply;
    };
    for (DesignType kind : {ldBMPCol, ldWellCol, ldTadpole})
        RegisterPropertyDialog(kind, dialog);
    raster->Location = TRect{}; // stale: the dialog sees the control's place
    EXPECT_FALSE(raster->ModifyProperties());
    EXPECT_FALSE(well->ModifyProperties());
    EXPECT_FALSE(tadpole->ModifyProperties());
    apply = true;
    EXPECT_TRUE(raster->ModifyProperties());
    EXPECT_TRUE(well->ModifyProperties());
    EXPECT_TRUE(tadpole->ModifyProperties());
    EXPECT_EQ(seen, (std::vector<DesignType>{ldBMPCol, ldWellCol, ldTadpole, ldBMPCol, ldWellCol, ldTadpole}));
    EXPECT_TRUE(c->GroupList.isEmpty());
}

TEST_F(RasterWellTadpoleTest, ChangingAllFontsReachesTheWellLabels)
{
    TldWellColumn well(nullptr, nullptr, liBody);
    well.ChangeFonts(QStringLiteral("Courier New"), 15, clRed, fsBold);
    for (const TCanvasFont *font : {&well.Font, &well.Labels}) {
        EXPECT_EQ(font->Name, QStringLiteral("Courier New"));
        EXPECT_EQ(font->Height, -20); // 15 points at 96 pixels per inch
        EXPECT_EQ(font->Color, QColor(Qt::red));
        EXPECT_EQ(font->Style, TFontStyles(fsBold));
    }
}

// ---- Tadpole symbol -----------------------------------------------------------------------

TEST(DrawTadpoleSymbol, StylesFillOpenOrCrossTheCircleAndTheTailFollowsTheAzimuth)
{
    struct Case {
        const char *name;
        int style;
        double azimuth;
        bool centre;    // the centre is inked
        bool between;   // a point inside the circle off the diagonals
        bool diagonal;  // a point on a diagonal inside the circle
        QPoint tail;    // a point of the tail
        QPoint notTail; // where the tail of azimuth 0 would be
    };
    const QPoint up(50, 34);
    const Case cases[] = {
        {"filled, tail up", 0, 0.0, true, true, true, up, QPoint(66, 50)},
        {"open, tail right", 1, 90.0, false, false, false, QPoint(66, 50), up},
        {"crossed, tail down", 2, 180.0, true, false, true, QPoint(50, 66), up},
        {"crossed, tail left", 2, 270.0, true, false, true, QPoint(34, 50), up},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TCanvas canvas(painter);
            DrawTadpoleSymbol(canvas, QPoint(50, 50), 20, clRed, k.style, k.azimuth);
        }
        EXPECT_EQ(RgbAt(image, 50, 50) == kRed, k.centre);
        EXPECT_EQ(RgbAt(image, 50, 45) == kRed, k.between);
        EXPECT_EQ(RgbAt(image, 54, 54) == kRed, k.diagonal);
        EXPECT_EQ(RgbAt(image, k.tail.x(), k.tail.y()), kRed);
        EXPECT_EQ(RgbAt(image, k.notTail.x(), k.notTail.y()), kProbeWhite);
        // The ring of radius 10 and the tail out to 20: nothing beyond.
        EXPECT_TRUE(QRect(28, 28, 45, 45).contains(InkBox(image)));
    }
    // The smallest tadpole still has a radius of one pixel.
    QImage tiny(20, 20, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    {
        QPainter painter(&tiny);
        TCanvas canvas(painter);
        DrawTadpoleSymbol(canvas, QPoint(10, 10), 0, clRed, 0, 0.0);
    }
    EXPECT_GT(CountColour(tiny, kRed), 0);
}

TEST(DrawTadpoleSymbol, TailRunsFromTwiceTheRadiusToTheCircleAndTheCrossReachesSevenTenths)
{
    const auto draw = [](int size, int style, double azimuth) {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(painter);
        DrawTadpoleSymbol(canvas, QPoint(50, 50), size, clRed, style, azimuth);
        return image;
    };
    // Radius 10, tail to the right: ink out to x = 70 and not a pixel beyond 71.
    const QImage right = draw(20, 1, 90.0);
    EXPECT_EQ(RgbAt(right, 68, 50), kRed);
    EXPECT_LE(InkBox(right).right(), 71);
    EXPECT_GE(InkBox(right).right(), 69);
    // The cross of style 2 reaches round(0.707 * 10) = 7 along both diagonals;
    // an open circle has nothing there.
    const QImage crossed = draw(20, 2, 90.0);
    for (const QPoint &p : {QPoint(45, 45), QPoint(55, 55), QPoint(45, 55), QPoint(55, 45)}) {
        EXPECT_EQ(RgbAt(crossed, p.x(), p.y()), kRed) << p.x() << "," << p.y();
        EXPECT_EQ(RgbAt(right, p.x(), p.y()), kProbeWhite) << p.x() << "," << p.y();
    }
    // Sizes 1 and 0 give a radius of one pixel: the circle and its tail of two
    // stay within three pixels of the centre.
    for (int size : {0, 1}) {
        const QImage tiny = draw(size, 1, 0.0);
        EXPECT_GT(CountColour(tiny, kRed), 0) << size;
        EXPECT_TRUE(QRect(47, 46, 7, 7).contains(InkBox(tiny))) << size << " ink " << InkBox(tiny).x() << ","
                                                                 << InkBox(tiny).y() << " " << InkBox(tiny).width()
                                                                 << "x" << InkBox(tiny).height();
    }
}

// ---- Previews -----------------------------------------------------------------------------

TEST_F(RasterWellTadpoleTest, ABitmapPreviewOfNoWidthDrawsNothingAndTheOthersShowTheirSettings)
{
    auto *raster = Place<TldRasterColumn>(1000, 2000);
    for (const TRect &R : {TRect{20, 10, 20, 210}, TRect{20, 10, 120, 10}}) {
        const QImage image = Preview(*raster, R);
        EXPECT_EQ(CountInk(image), 0);
    }

    // W = 100, H = 200: a sample picture of 150 pixels a quarter inch (24 pixels) down.
    const TRect R{20, 10, 120, 210};
    struct Case {
        const char *name;
        bool stretch, clip;
        int height; // of the picture's rectangle
    };
    const Case cases[] = {
        {"stretched", true, true, 150},
        {"cut to two thirds", false, true, 150},
        {"kept square to the column", false, false, 100},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        raster->Stretch = k.stretch;
        raster->ClipWidth = k.clip;
        raster->Foreground = clRed;
        const QImage image = Preview(*raster, R);
        const auto yellow = RowsOf(image, kYellow, 21, 119);
        EXPECT_EQ(yellow.first, 10 + 24 + 1); // inside the red outline
        EXPECT_EQ(yellow.second, 10 + 24 + k.height - 2);
        EXPECT_EQ(RgbAt(image, 70, 10 + 24), kRed);
        EXPECT_EQ(RgbAt(image, 70, 10 + 24 + k.height - 1), kRed);
        EXPECT_TRUE(IsDark(RgbAt(image, 20, 100))); // the column's border
        // "Picture" is written inside the sample.
        EXPECT_GT(CountPixels(image, QRect(21, 35, 98, k.height - 2), [](QRgb c) { return IsDark(c); }), 0);
    }
    raster->Frame = false;
    raster->Border = false;
    const QImage bare = Preview(*raster, R);
    EXPECT_EQ(CountColour(bare, kRed), 0);
    EXPECT_EQ(RgbAt(bare, 20, 180), kProbeWhite);
}

TEST_F(RasterWellTadpoleTest, AWellPreviewWithLabelsOverItsWholeWidthDrawsLeadersOnlyWhenAsked)
{
    auto *well = Place<TldWellColumn>(1000, 3000);
    well->PlotText = true;
    well->Split = 100;
    well->Labels.Color = QColor(0, 128, 0);
    well->Labels.Height = -12;
    well->Leaders.MakePen(psSolid, clBlue, 0, 0.0);
    const TRect R{20, 0, 180, 200}; // w = 160: e = 10, q = 40, mid = 100

    for (bool leaders : {true, false}) {
        SCOPED_TRACE(leaders ? "leaders" : "no leaders");
        well->PlotLeaders = leaders;
        well->Arrows = true;
        const QImage image = Preview(*well, R);
        // The drawing spans the full width: sand blocks at both sides, granite
        // strips down to the bottom at both sides.
        EXPECT_GT(CountColour(image, kYellow, QRect(31, 11, 38, 88)), 0);
        EXPECT_GT(CountColour(image, kYellow, QRect(131, 11, 38, 88)), 0);
        EXPECT_GT(CountColour(image, kSilver, QRect(71, 120, 8, 60)), 0);
        EXPECT_GT(CountColour(image, kSilver, QRect(121, 120, 8, 60)), 0);
        // The labels over it, from the left side: "Surface Casing" from row 50,
        // "Bore Hole" from row 100.
        const auto first = RowsOf(image, kGreen, 30, 170);
        EXPECT_GE(first.first, 50);
        EXPECT_LT(first.first, 60);
        EXPECT_GT(CountColour(image, kGreen, QRect(30, 100, 140, 20)), 0);
        EXPECT_EQ(CountColour(image, kGreen, QRect(0, 0, 200, 50)), 0);
        // Leaders and arrow heads in the leaders' colour, or none at all.
        const int blue = CountColour(image, kBlue);
        if (leaders) {
            EXPECT_GT(blue, 150);
            EXPECT_EQ(RgbAt(image, 150, RowsOf(image, kBlue, 150, 151).first), kBlue); // at the first target
        } else {
            EXPECT_EQ(blue, 0);
        }
    }
}

TEST_F(RasterWellTadpoleTest, ValueBasedTadpolesGrowFromLeftToRight)
{
    auto *tadpole = Place<TldTadpole>(1000, 2000);
    tadpole->Scale = true;
    tadpole->MinSize = 0.05;
    tadpole->MaxSize = 0.15;
    tadpole->ValueColor = true;
    tadpole->Border = false;
    // 90 pixels wide: the x of a sample point less the left edge runs over the
    // 0 to 90 of the size scale.
    const TRect R{10, 0, 100, 200};
    const QImage image = Preview(*tadpole, R);
    // Points 1, 3 and 7 of the sample outline lie at 2, 5 and 9 tenths of the
    // width: red, green and navy.
    const int red = CountColour(image, kRed);
    const int green = CountColour(image, kGreen);
    const int navy = CountColour(image, 0x000080);
    EXPECT_GT(red, 0);
    EXPECT_GT(green, red);
    EXPECT_GT(navy, green);
    EXPECT_LT(InkBox(image).left(), 10 + 18);
    EXPECT_GT(InkBox(image).right(), 10 + 81);

    // Fixed size and colour: nine alike in the tadpole's own colour.
    tadpole->Scale = false;
    tadpole->ValueColor = false;
    tadpole->Foreground = clRed;
    const QImage fixed = Preview(*tadpole, R);
    EXPECT_EQ(CountColour(fixed, kGreen), 0);
    EXPECT_GT(CountColour(fixed, kRed), 9 * 100);
}

// ---- Review picture -------------------------------------------------------------------------

TEST_F(RasterWellTadpoleTest, PreviewsForReview)
{
    // Side by side: bitmap stretched, cut and square; well plain, with labels
    // beside and with labels over it; tadpoles fixed, crossed and value based.
    QImage sheet(9 * 130 + 10, 230, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    TCanvas canvas(painter);
    int slot = 0;
    auto draw = [&](TldBase &item) {
        const int left = 10 + 130 * slot++;
        item.Draw(canvas, TRect{left, 10, left + 120, 210});
    };
    auto *raster = Place<TldRasterColumn>(1000, 2000);
    for (int k = 0; k < 3; ++k) {
        raster->Stretch = k == 0;
        raster->ClipWidth = k == 1;
        draw(*raster);
    }
    auto *well = Place<TldWellColumn>(1000, 2000);
    well->Labels.Height = -12;
    for (int k = 0; k < 3; ++k) {
        well->PlotText = k > 0;
        well->Split = k == 1 ? 50 : 100;
        draw(*well);
    }
    auto *tadpole = Place<TldTadpole>(1000, 2000);
    tadpole->HorzGrid.plotted = true;
    for (int k = 0; k < 3; ++k) {
        tadpole->Style = std::uint8_t(k == 1 ? 2 : k == 2 ? 1 : 0);
        tadpole->Scale = k == 2;
        tadpole->ValueColor = k == 2;
        tadpole->MinSize = 0.05;
        tadpole->MaxSize = 0.15;
        draw(*tadpole);
    }
    painter.end();
    EXPECT_GT(CountColour(sheet, kYellow), 0);
    EXPECT_TRUE(sheet.save(TestOutputPath(QStringLiteral("rasterwell/design_previews.png"))));
}

} // namespace
