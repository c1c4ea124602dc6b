/*
 * Checks how the header and footer objects of a compiled log expand macros, land on the page,
 * draw, and survive saving and loading. The drawing tests give an object a section and bounds,
 * draw it into a Sheet's context and read pixels from the image done() returns. Bounds are in
 * thousandths of an inch, so 1000 falls on pixel 96 at 96 dpi. The file tests turn objects into
 * bytes, in two cases damage those bytes, and load them back. The shared fixture registers the
 * classes and pins the date and locale on which the expected texts rest.
 */
#include "compile/wr_header.h"

#include "compile/compile_test_support.h"
#include "compile/header_test_support.h"
#include "compile/lv_header.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_registry.h"
#include "image_probes.h"
#include "platform/format_settings.h"
#include "resources/symbol_list.h"
#include "foundation/dn_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace wm {
namespace {

using test::CountInk;
using test::InkBox;
using test::RgbAt;

using namespace test::header_colours;
using test::DrawHeaderPage;
using test::kEnd;
using test::Sheet;

// Four blocks: red top-left, green top-right, blue bottom-left, yellow bottom-right.
QImage fourBlocks()
{
    // Each block is 20 by 10 pixels, so the four cover the whole image. Four different corners
    // make a flipped or turned picture visible, and the 2:1 shape matches the bounds used in the
    // shapes test.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 10, QColor(kRed));
    p.fillRect(20, 0, 20, 10, QColor(kGreen));
    p.fillRect(0, 10, 20, 10, QColor(kBlue));
    p.fillRect(20, 10, 20, 10, QColor(kYellow));
    return image;
}

std::unique_ptr<TDibGraphic> picture(const QImage &pixels)
{
    auto graphic = std::make_unique<TDibGraphic>();
    graphic->SetPixels(pixels);
    return graphic;
}

// Tag 118 and the picture's length: a BMP of the four blocks needs a 16-bit
// integer (vaInt16).
const QByteArray kPictureTag("\x76\x03", 2);

// The text a static text writes for tag 116, read back through a new object.
QString savedAndReloaded(TWRStaticText &text)
{
    // ObjectBytes gives the object's tags without a terminator, so kEnd has to be appended before
    // LoadObject can read them. The check is an EXPECT because GoogleTest's ASSERT macros need a
    // function returning void; after a failed load the text is still returned and the caller's
    // comparison runs too.
    TWRStaticText back;
    EXPECT_TRUE(test::LoadObject(back, test::ObjectBytes(text) + kEnd)) << back.LoadError().toStdString();
    return back.Text;
}

// GoogleTest builds a new fixture for each test, so a test that moves clock_ leaves the next one
// starting at noon on 14 March 2026 again. The members are constructed before SetUp runs, so the
// class registration already happens under the fixed settings. The en_US locale is what makes
// 1234.5 print as "1,234.5".
class WRHeaderTest : public ::testing::Test {
protected:
    void SetUp() override { registerCompiledClasses(); }
    test::ScopedScriptedMessages messages_;
    test::ScopedLibrarySettings libraries_;
    test::ScopedLocale locale_{QStringLiteral("en_US")};
    test::FakeClock clock_{QDateTime(QDate(2026, 3, 14), QTime(12, 0))};
};

// ---- Macros and saved texts ---------------------------------------------------------------

TEST_F(WRHeaderTest, MacrosOfAStaticTextFollowThePageAndTheLog)
{
    Sheet s;
    s.draw.CurrPage.PgNum = 2;
    s.draw.PageCount = 5;
    s.draw.FYScale = 10.0;
    s.draw.FTotalDepth = 1234.5;
    s.draw.Inches = true;
    // Built with the same formatter and settings as the macro, so the test checks which day is
    // printed and not how a date is written.
    const QString date = DateToStr(QDate(2026, 3, 14), LocalFormatSettings);
    // One row is a data source, a text with macros and the expected result. An unknown letter or a
    // trailing "#" stays as typed. In "##P" the first "#" starts no macro and is copied, then "#P"
    // becomes 2, giving "#2". For #N the name is what follows the last slash or, when there is a
    // "$", what follows that; #S also drops the extension.
    struct Case {
        const char *source;
        const char *text;
        QString shown;
    } cases[] = {
        {"/data/BH-101.ldat8", "#P/#T", QStringLiteral("2/5")},
        {"/data/BH-101.ldat8", "##P", QStringLiteral("#2")},
        {"/data/BH-101.ldat8", "abc#", QStringLiteral("abc#")},
        {"/data/BH-101.ldat8", "#Q", QStringLiteral("#Q")},
        {"/data/BH-101.ldat8", "#p", QStringLiteral("2")},
        {"/data/BH-101.ldat8", "#N", QStringLiteral("BH-101.ldat8")},
        {"/proj/$BH-7", "#N", QStringLiteral("BH-7")},
        {"/data/BH-101.ldat8", "#S", QStringLiteral("BH-101")},
        {"/data/BH-101.ldat8", "#F", QStringLiteral("/data/BH-101.ldat8")},
        {"/data/BH-101.ldat8", "#M", QStringLiteral("10.0 units/in")},
        {"/data/BH-101.ldat8", "end #E", QStringLiteral("end 1,234.5")},
        {"/data/BH-101.ldat8", "on #D", QStringLiteral("on ") + date},
        {"/data/BH-101.ldat8", "on #d", QStringLiteral("on ") + date},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        s.draw.DataSource = QLatin1String(c.source);
        TWRStaticText text;
        text.Text = QLatin1String(c.text);
        EXPECT_EQ(text.DisplayText(s.draw), c.shown);
    }

    // Switching to centimetres changes the unit's name but not the number: FYScale is printed as
    // it stands, 10.0 in both cases.
    s.draw.Inches = false;
    EXPECT_EQ(ExpandHeaderMacros(QStringLiteral("#M"), s.draw), QStringLiteral("10.0 units/cm"));
    // The borehole name after a "$" is kept to 99 characters.
    s.draw.DataSource = QStringLiteral("$") + QString(120, QLatin1Char('n'));
    EXPECT_EQ(ExpandHeaderMacros(QStringLiteral("#N"), s.draw), QString(99, QLatin1Char('n')));

    // An edit text shows its characters literally. On this same page a static text would turn "#P"
    // into 2.
    TWREditText edit;
    edit.Text = QStringLiteral("#P");
    EXPECT_EQ(edit.DisplayText(s.draw), QStringLiteral("#P"));

    // A context that took its day on the main thread prints that day: drawing
    // threads do not read the clock.
    s.draw.Today = QDate(2025, 1, 2);
    EXPECT_EQ(ExpandHeaderMacros(QStringLiteral("#D"), s.draw), DateToStr(QDate(2025, 1, 2), LocalFormatSettings));
}

TEST_F(WRHeaderTest, SavingFreezesTheLowerCaseDateAndKeepsTheWholeText)
{
    const QString saveDay = DateToStr(QDate(2026, 3, 14), LocalFormatSettings);
    // A tail of 150 characters makes any cut of the text on saving or loading show up in the
    // comparison below.
    const QString rest = QString(150, QLatin1Char('r'));
    TWRStaticText text;
    text.Text = QStringLiteral("Logged #d by #N") + rest;
    const QString reloaded = savedAndReloaded(text);
    EXPECT_EQ(reloaded, QStringLiteral("Logged ") + saveDay + QStringLiteral(" by #N") + rest);
    // The date is frozen in the written bytes alone; the object in memory keeps its "#d", so a
    // later save can freeze a later day.
    EXPECT_EQ(text.Text, QStringLiteral("Logged #d by #N") + rest);

    // Drawn on another day, the reloaded text shows the day it was saved.
    clock_.Set(QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    // The clock now stands at 1 July, so a "#d" left in the reloaded text would print July and
    // fail. "#N" was saved as a macro and still follows the data source. The check looks at the
    // start because the 150 filler characters come after it.
    TWRStaticText back;
    back.Text = reloaded;
    Sheet s;
    s.draw.DataSource = QStringLiteral("/data/BH-101.ldat8");
    EXPECT_TRUE(back.DisplayText(s.draw).startsWith(QStringLiteral("Logged ") + saveDay + QStringLiteral(" by BH-101")));

    // The upper-case "#D" passes through saving untouched, so it goes on printing the day of
    // drawing.
    TWRStaticText upper;
    upper.Text = QStringLiteral("Printed #D");
    EXPECT_EQ(savedAndReloaded(upper), QStringLiteral("Printed #D"));
}

// ---- Placement -------------------------------------------------------------------------

TEST_F(WRHeaderTest, HeaderObjectsAreOffsetByThePageRectangleAndFootersByTheFooterTop)
{
    // For a footer, down is footerTop less baseMargin: 2.0 - 0.25 = 1.75 and 1.5 - 0.0 = 1.5
    // inches. The header rows carry the same footerTop and expect 0.0, which shows that headers
    // ignore it.
    struct Case {
        TLocId section;
        double footerTop; // inches
        double baseMargin;
        double down; // inches the object moves beyond the page's top
    } cases[] = {
        {liHeader1, 2.0, 0.25, 0.0},
        {liHeaderR, 2.0, 0.25, 0.0},
        {liFooter1, 2.0, 0.25, 1.75},
        {liFooter2, 1.5, 0.0, 1.5},
    };
    for (int dpi : {96, 300}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, section " << int(c.section));
            // The last two arguments put the page rectangle's corner at 40, 30. They differ, so
            // swapped axes would fail, and each expected position below adds them.
            Sheet s(dpi, 4 * dpi, 4 * dpi, 40, 30);
            s.draw.CurrPage.FooterTop = c.footerTop;
            s.draw.CurrPage.BaseMargin = c.baseMargin;
            TWRHeaderRectangle rect;
            rect.LocID = c.section;
            rect.SetBoundRect(TRect{500, 500, 1000, 1000});
            rect.FillType = TWRFillType::ftStock;
            rect.BrushStyle = bsSolid;
            rect.BrushColor = kColorRed;
            rect.Draw(s.draw);
            const QRect ink = InkBox(s.done());
            // The bounds start at 500, half an inch, so at is 48 pixels at 96 dpi and 150 at 300
            // dpi. A down of 1.75 inches becomes 168 or 525 pixels.
            const int at = dpi / 2;
            const int down = int(c.down * dpi);
            // The outline's pen widens with the resolution and reaches a pixel outward.
            const int reach = dpi == 96 ? 0 : 1;
            EXPECT_EQ(ink.left(), 40 + at - reach);
            EXPECT_EQ(ink.top(), 30 + down + at - reach);
            // The rectangle is also half an inch wide and high, so at + at / 2 from the page
            // corner is its centre, well clear of the outline.
            EXPECT_EQ(RgbAt(s.image, 40 + at + at / 2, 30 + down + at + at / 2), kRed);
        }
    }
}

TEST_F(WRHeaderTest, StaticTextInkLiesWhereItsAlignmentAndAngleSay)
{
    // Where the ink should lie as seen from the anchor, which is the top-left corner of the
    // object's bounds.
    enum Where { RightBelow, LeftOf, CentredAbove, TurnedUp };
    struct Case {
        int align;
        int angle;
        Where where;
    } cases[] = {
        {0, 0, RightBelow}, {3, 0, LeftOf}, {9, 0, CentredAbove}, {0, 90, TurnedUp},
    };
    for (int dpi : {96, 300}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, align " << c.align << ", angle " << c.angle);
            Sheet s(dpi, 3 * dpi, 3 * dpi);
            TWRStaticText text;
            text.LocID = liHeader1;
            // The box is just a tenth of an inch each way. The text runs past it, so what is
            // measured is the placement about the corner and not a fit inside the box.
            text.SetBoundRect(TRect{1500, 1500, 1600, 1600});
            text.Text = QStringLiteral("WWWW");
            text.Font.Height = -16;
            text.TextAlign = c.align;
            text.Angle = c.angle;
            text.Draw(s.draw);
            // Selects the text's own font on the canvas again, so that TextHeight measures the
            // line height of the text just drawn.
            s.draw.SetFont(text.Font, true);
            const int height = s.canvas->TextHeight(text.Text);
            const QRect ink = InkBox(s.done());
            // Stops here when nothing was drawn: a null QRect has a right() of -1, which would
            // satisfy the upper limits below.
            ASSERT_FALSE(ink.isNull());
            const int a = dpi * 3 / 2; // the anchor, both ways
            switch (c.where) {
            case RightBelow:
                EXPECT_GE(ink.left(), a);
                EXPECT_GE(ink.top(), a);
                break;
            // Being wider than one line is high shows that the whole word was drawn level, not a
            // sliver that happens to lie left of the anchor.
            case LeftOf:
                EXPECT_LE(ink.right(), a);
                EXPECT_GT(ink.width(), height);
                break;
            // The ink has to reach more than 2 pixels to both sides, and its middle may miss the
            // anchor by up to 2 pixels, since glyphs do not fill their cells evenly.
            case CentredAbove:
                EXPECT_LE(ink.bottom(), a);
                EXPECT_LT(ink.left(), a - 2);
                EXPECT_GT(ink.right(), a + 2);
                EXPECT_LE(std::abs((ink.left() + ink.right()) / 2 - a), 2);
                break;
            // At 90 degrees the text climbs from the anchor. What was below the anchor is now to
            // its right, so the ink spans at most one line height in that direction and is taller
            // than it is wide.
            case TurnedUp:
                EXPECT_LE(ink.bottom(), a);
                EXPECT_GE(ink.left(), a);
                EXPECT_LE(ink.right(), a + height);
                EXPECT_GT(ink.height(), ink.width());
                break;
            }
        }
    }
}

TEST_F(WRHeaderTest, AFooterContinuedFromTheSheetAboveIsClippedAtTheBodyTopOnly)
{
    Sheet s(96, 400, 400);
    s.draw.CurrPage.FooterTop = -0.5; // 48 pixels above the page
    s.draw.CurrPageBodyTop = 100;
    TWRHeaderRectangle footer;
    footer.LocID = liFooter1;
    footer.SetBoundRect(TRect{0, 0, 2000, 2000}); // rows -48 .. 144
    footer.FillType = TWRFillType::ftStock;
    footer.BrushStyle = bsSolid;
    footer.BrushColor = kColorRed;
    footer.Draw(s.draw);
    // A header object drawn after the footer, with its rows wholly above the body top. It must
    // appear in full, which shows that the footer's clipping neither applies to headers nor stays
    // behind on the canvas.
    TWRHeaderRectangle next;
    next.LocID = liHeader1;
    next.SetBoundRect(TRect{2500, 0, 3000, 500}); // rows 0 .. 48, above the body
    next.FillType = TWRFillType::ftStock;
    next.BrushStyle = bsSolid;
    next.BrushColor = kColorBlue;
    next.Draw(s.draw);
    const QImage &image = s.done();
    // Of the footer's rows, 100 to 144 may remain. The counted area ends at column 200, so the
    // blue rectangle, which starts at column 240, does not add to the count.
    EXPECT_EQ(CountInk(image, QRect(0, 0, 200, 100)), 0);
    EXPECT_EQ(RgbAt(image, 50, 120), kRed);
    EXPECT_EQ(RgbAt(image, 260, 20), kBlue);
}

// ---- Shapes and notes in pixels ---------------------------------------------------------------

TEST_F(WRHeaderTest, ShapesDrawTheirFillLineFrameAndPicture)
{
    // A colour within radius pixels of (x, y); radius 0 is the pixel itself.
    struct Probe {
        int x, y;
        QRgb colour;
        int radius = 0;
    };
    // The object comes from a function because a unique_ptr cannot be copied out of an initializer
    // list. Each row's function returns its own class, converted to the common base.
    struct Case {
        const char *what;
        std::function<std::unique_ptr<TWRHeader>()> make;
        std::vector<Probe> probes;
    };
    // Every object covers pixels 96, 96 .. 288, 192.
    const Case cases[] = {
        {"stock rectangle",
         [] {
             // The probes at 96 and 95 fix the outline to the first column inside the bounds, with
             // nothing drawn outside.
             auto rect = std::make_unique<TWRHeaderRectangle>();
             rect->FillType = TWRFillType::ftStock;
             rect->BrushStyle = bsSolid;
             rect->BrushColor = kColorRed;
             return rect;
         },
         {{190, 140, kRed}, {96, 140, kBlack}, {95, 140, kWhite}}},
        {"line rising from the bottom-left",
         [] {
             // The line's ends may be off by 2 pixels, but the two white probes are exact. They
             // lie at and beside the start of the opposite diagonal, where a line drawn the wrong
             // way would pass.
             auto line = std::make_unique<TWRHeaderLine>();
             line->TopLeft = false;
             return line;
         },
         {{97, 190, kBlack, 2}, {286, 97, kBlack, 2}, {98, 98, kWhite}, {110, 104, kWhite}}},
        {"pattern box with a frame",
         [] {
             auto box = std::make_unique<TWRPattern>();
             box->Frame = true;
             box->Background = 0x00FFFFFF;
             return box;
         },
         {{96, 140, kBlack}, {190, 96, kBlack}, {190, 140, kWhite}}},
        {"vector symbol with a frame",
         [] {
             auto symbol = std::make_unique<TWRHeaderSymbol>();
             symbol->Frame = true;
             return symbol;
         },
         {{96, 140, kBlack}, {190, 96, kBlack}, {95, 140, kWhite}}},
        {"picture",
         [] {
             // One probe near each corner shows that the picture fills the bounds, scaled from 40
             // by 20 to 192 by 96, and that it is neither mirrored nor upside down.
             auto pic = std::make_unique<TWRPicture>();
             pic->Picture = picture(fourBlocks());
             return pic;
         },
         {{98, 98, kRed}, {285, 98, kGreen}, {98, 189, kBlue}, {285, 189, kYellow}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s;
        s.draw.PatternList = std::make_shared<TPatternList>();
        s.draw.SymbolList = std::make_shared<TSymbolList>();
        const std::unique_ptr<TWRHeader> object = c.make();
        object->LocID = liHeader1;
        object->SetBoundRect(TRect{1000, 1000, 3000, 2000});
        object->Draw(s.draw);
        const QImage &image = s.done();
        for (const Probe &p : c.probes)
            EXPECT_TRUE(test::ColourNear(image, p.x, p.y, p.colour, p.radius))
                << p.x << ", " << p.y << " is " << std::hex << RgbAt(image, p.x, p.y);
    }
}

TEST_F(WRHeaderTest, NoteBoxFollowsItsBorderAndFillOptions)
{
    // Without a border the fill must reach the edge column itself. With both options off, the two
    // colours set on the note must leave no trace.
    struct Case {
        const char *what;
        TNoteOptionSet options;
        QRgb edge;
        QRgb inside;
    } cases[] = {
        {"filled, no border", NoteOptionBit(noOpaque), kBlue, kBlue},
        {"border and fill", NoteOptionBit(noOpaque) | NoteOptionBit(noBorder), kRed, kBlue},
        {"neither", 0, kWhite, kWhite},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s;
        TWRStaticNote note;
        note.LocID = liHeader1;
        // The probes at row 180 sit low in the box: one on its left edge column, the other well
        // inside.
        note.SetBoundRect(TRect{1000, 1000, 3000, 2000}); // 96, 96 .. 288, 192
        note.Options = c.options;
        note.Foreground = kColorRed;
        note.Background = kColorBlue;
        note.Draw(s.draw);
        const QImage &image = s.done();
        EXPECT_EQ(RgbAt(image, 96, 180), c.edge);
        EXPECT_EQ(RgbAt(image, 280, 180), c.inside);
    }
}

TEST_F(WRHeaderTest, TurnedNotesPutTheirTextOnTheTurnedEdge)
{
    // Notes turn clockwise, unlike the angle of a static text. At nr90 the text starts at the top
    // of the right edge, at nr270 at the bottom of the left edge, and at nr180 it lies along the
    // bottom. The empty area covers the opposite side, so text on the wrong edge fails.
    struct Case {
        TNoteRotate angle;
        QRect inkArea;
        QRect emptyArea;
    } cases[] = {
        // R: 96, 96 .. 192, 384 (one inch wide, three tall).
        {nr90, QRect(144, 96, 48, 96), QRect(96, 96, 40, 288)},
        {nr270, QRect(96, 288, 48, 96), QRect(152, 96, 40, 288)},
        {nr180, QRect(96, 336, 96, 48), QRect(96, 96, 96, 220)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.angle));
        Sheet s;
        TWRStaticNote note;
        note.LocID = liHeader1;
        note.SetBoundRect(TRect{1000, 1000, 2000, 4000});
        note.Angle = c.angle;
        note.Text = QStringLiteral("WWW");
        note.Font.Height = -16;
        note.Draw(s.draw);
        const QImage &image = s.done();
        // A threshold of 20 pixels keeps a few stray dots from passing as text.
        EXPECT_GT(CountInk(image, c.inkArea), 20);
        EXPECT_EQ(CountInk(image, c.emptyArea), 0);
    }
}

// ---- The compiled-log file ---------------------------------------------------------------------

// One object of each of the nine classes, none of them at its defaults.
void addNine(TWRBaseList &log)
{
    // The order of the objects matters: the test below fetches the picture as item 4 and the
    // static note as item 7. The first four objects go into the header and the other five into the
    // footer, so both sections are drawn.
    auto text = std::make_unique<TWRStaticText>();
    text->LocID = liHeader1;
    text->SetBoundRect(TRect{1200, 300, 1300, 400});
    text->Text = QStringLiteral("Page #P of #T");
    text->TextAlign = 1;
    text->Angle = 15;
    text->Font.Name = QStringLiteral("DejaVu Sans");
    text->Font.Style = fsBold;
    log.Add(std::move(text));

    auto edit = std::make_unique<TWREditText>();
    edit->LocID = liHeader1;
    edit->SetBoundRect(TRect{200, 400, 300, 500});
    edit->Text = QStringLiteral("BH-7 #P");
    edit->BrushStyle = bsSolid;
    edit->BrushColor = 0x00C0C0C0;
    log.Add(std::move(edit));

    auto rect = std::make_unique<TWRHeaderRectangle>();
    rect->LocID = liHeader1;
    rect->SetBoundRect(TRect{3000, 100, 4000, 800});
    rect->FillType = TWRFillType::ftStock;
    rect->BrushStyle = bsSolid;
    rect->BrushColor = 0x0080FF80;
    rect->Pen.Width = 2;
    log.Add(std::move(rect));

    auto line = std::make_unique<TWRHeaderLine>();
    line->LocID = liHeader1;
    line->SetBoundRect(TRect{4200, 100, 5200, 800});
    line->TopLeft = false;
    log.Add(std::move(line));

    auto pic = std::make_unique<TWRPicture>();
    pic->LocID = liFooter1;
    pic->SetBoundRect(TRect{200, 100, 1000, 500});
    pic->Picture = picture(fourBlocks());
    pic->Stretch = true;
    pic->WHAspectRatio = 2.0;
    log.Add(std::move(pic));

    auto symbol = std::make_unique<TWRHeaderSymbol>();
    symbol->LocID = liFooter1;
    symbol->SetBoundRect(TRect{1200, 100, 1600, 500});
    symbol->Frame = true;
    symbol->SymIndex = 3;
    symbol->SymBmp = true;
    log.Add(std::move(symbol));

    auto pattern = std::make_unique<TWRPattern>();
    pattern->LocID = liFooter1;
    pattern->SetBoundRect(TRect{1800, 100, 2400, 500});
    pattern->Frame = true;
    pattern->PatIndex = 1;
    pattern->PatDensity = 2.5;
    pattern->PatLineWidth = 2;
    pattern->Foreground = 0x00FF0000;
    pattern->Background = 0x0000FFFF;
    log.Add(std::move(pattern));

    auto note = std::make_unique<TWRStaticNote>();
    note->LocID = liFooter1;
    note->SetBoundRect(TRect{2600, 100, 4600, 600});
    note->Text = QStringLiteral("<b>sand</b>, well sorted");
    note->Options = NoteOptionBit(noOpaque) | NoteOptionBit(noBorder);
    note->Background = 0x00E0FFE0;
    note->Foreground = 0x000000FF;
    // Four different margins, so sides mixed up on loading change the bytes of the second save.
    note->Margins = TRect{50, 40, 30, 20};
    note->TextAlign = 1;
    log.Add(std::move(note));

    auto edited = std::make_unique<TWREditNote>();
    edited->LocID = liFooter1;
    // Taller than wide, 1500 against 600, which gives the turned text the long side to run along.
    edited->SetBoundRect(TRect{4800, 100, 5400, 1600});
    edited->Text = QStringLiteral("Remarks");
    edited->Angle = nr90;
    log.Add(std::move(edited));
}

TEST_F(WRHeaderTest, ALogOfTheNineClassesSavesLoadsAndDrawsAlike)
{
    TWRBaseList log;
    addNine(log);
    // Saves, loads and saves again; equal bytes mean that no saved property was lost or changed on
    // the way. This works because the objects are not at their defaults: a default value lost on
    // loading would come back unnoticed.
    const QByteArray first = test::LogBytes(log);
    const std::unique_ptr<TWRBaseList> loaded = test::LogFromBytes(first);
    ASSERT_EQ(loaded->Count(), 9);
    EXPECT_TRUE(loaded->DroppedObjects().isEmpty());
    EXPECT_EQ(test::LogBytes(*loaded), first);

    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(loaded->Items(i)->ClassName(), log.Items(i)->ClassName());
    // The casts check the concrete class as well as the order, since a null result stops the test
    // before the pointer is used.
    const auto *note = dynamic_cast<TWRStaticNote *>(loaded->Items(7));
    ASSERT_TRUE(note);
    EXPECT_TRUE(HasNoteOption(note->Options, noOpaque));
    const auto *pic = dynamic_cast<TWRPicture *>(loaded->Items(4));
    ASSERT_TRUE(pic && pic->Picture);
    EXPECT_EQ(pic->Picture->Width(), 40);

    const QImage before = DrawHeaderPage(log);
    const QImage after = DrawHeaderPage(*loaded);
    // Two blank pages would also compare as equal, so the first must be shown to hold ink.
    EXPECT_GT(CountInk(before), 0);
    EXPECT_EQ(test::ImageDifferences(before, after), "");
    // The page is kept as an image for viewing. A failed save just leaves out the printed path and
    // does not fail the test.
    const QString path = test::TestOutputPath(QStringLiteral("compile/header_nine_classes.png"));
    if (before.save(path))
        std::printf("header objects page: %s\n", qPrintable(path));
}

TEST_F(WRHeaderTest, APictureStreamOfUnknownKindLoadsEmptyAndIsNotWrittenAgain)
{
    TWRPicture pic;
    pic.SetBoundRect(TRect{0, 0, 1000, 1000});
    pic.Picture = picture(fourBlocks());
    QByteArray tags = test::ObjectBytes(pic);
    // The BMP's signature is the first thing after the length.
    const qsizetype at = tags.indexOf(kPictureTag);
    // Two bytes of tag and type and two of length come before the picture's data, hence at + 4.
    // Both asserts keep the edit below from landing on other bytes.
    ASSERT_GE(at, 0);
    ASSERT_EQ(tags.mid(at + 4, 2), QByteArray("BM"));
    // Just the signature changes. The length still matches the data, so the reader can step over
    // the picture and find the tags after it.
    tags[at + 4] = 'Z';
    tags[at + 5] = 'Q';

    TWRPicture back;
    ASSERT_TRUE(test::LoadObject(back, tags + kEnd)) << back.LoadError().toStdString();
    EXPECT_TRUE(!back.Picture || back.Picture->Empty());
    EXPECT_EQ(back.WHAspectRatio, pic.WHAspectRatio);
    Sheet s;
    back.Draw(s.draw);
    EXPECT_EQ(CountInk(s.done()), 0);
    // The yardstick is a picture object that never held an image. Equal bytes show that the
    // unreadable data is not carried into the next save, not even as an empty picture tag.
    TWRPicture without;
    without.SetBoundRect(pic.BoundRect());
    EXPECT_EQ(test::ObjectBytes(back), test::ObjectBytes(without));
}

TEST_F(WRHeaderTest, APictureLengthBeyondTheFileDropsTheObjectWithoutAllocatingIt)
{
    TWRBaseList log;
    auto pic = std::make_unique<TWRPicture>();
    pic->SetBoundRect(TRect{0, 0, 1000, 1000});
    pic->Picture = picture(fourBlocks());
    log.Add(std::move(pic));
    QByteArray bytes = test::LogBytes(log);

    // The picture's length (a 16-bit integer) becomes one beyond the file.
    const qsizetype at = bytes.indexOf(kPictureTag, bytes.indexOf("TWRPicture"));
    ASSERT_GE(at, 0);
    // Starts one byte on to leave the tag number intact; the 3 bytes replaced are the type byte
    // and the 16-bit length.
    test::ExpectHugeLengthDropsObject(bytes, at + 1, 3, QStringLiteral("TWRPicture"));
}

TEST_F(WRHeaderTest, TheNineClassesAreRegisteredAndTheBaseIsNot)
{
    // Loading a log creates objects by these names, so each must yield an object that reports the
    // very name it was asked for. The assert comes first because ClassName is called through the
    // pointer.
    for (const char *name : {"TWRStaticText", "TWREditText", "TWRHeaderRectangle", "TWRHeaderLine", "TWRPicture",
                             "TWRHeaderSymbol", "TWRPattern", "TWRStaticNote", "TWREditNote"}) {
        std::unique_ptr<TWRBase> object = CreateWRObject(QLatin1String(name));
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(object->ClassName(), QLatin1String(name));
    }
    // The shared base is not a class a log may contain, so its name must stay out of the registry.
    EXPECT_FALSE(IsWRClassRegistered(QStringLiteral("TWRHeader")));
}

} // namespace
} // namespace wm
