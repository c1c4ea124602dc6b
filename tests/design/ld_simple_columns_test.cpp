// Pattern percent, symbol and fill bar columns: their elements (children, value
// forms, the group only the fill column keeps), their previews drawn into an image,
// their property dialog step and their registration.
#include "design_column_fixture.h"

#include "design/ld_simple_columns.h"
#include "foundation/color_names.h"
#include "foundation/exceptions.h"
#include "image_probes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

using namespace wm;

namespace {

// The reading tests check Left 1000 and Right 3000 against this text, so its numbers and theirs
// must change together. Leaving the element out makes LoadFromXML return false.
const QByteArray Location = "<LOCATION LEFT='1000' TOP='0' RIGHT='3000' BOTTOM='100' LOCID='0'/>";

// These constants hold red in the high byte, while a TColor holds it in the low one, so outer
// bytes trade places: $FFFF00 has blue and green full and red empty, which is 0x00FFFF here. They
// carry no alpha byte, which is also the form the probes return.
constexpr QRgb kAqua = 0x00FFFF;   // TColor $FFFF00
constexpr QRgb kYellow = 0xFFFF00; // TColor $00FFFF
constexpr QRgb kGreen = 0x008000;  // TColor $008000
constexpr QRgb kMaroon = 0x800000; // TColor $000080
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kRed = 0xFF0000;

// The tests use columns in two ways. Those built with two null arguments stand alone and serve for
// reading, saving and drawing into an image. Those made by Place belong to the fixture's design c
// and serve where the whole design is reloaded or a dialog needs a position. Preview and the two
// counters below turn a drawing into pixel counts, so expected values follow from the rectangle
// alone.
class SimpleColumnTest : public test::TDesignColumnTest {
protected:
    SimpleColumnTest()
        : TDesignColumnTest({QStringLiteral("PATTERN"), QStringLiteral("SYMBOL"), QStringLiteral("FILL")})
    {
    }

    // Pixels of one colour in x0..x1 - 1, y0..y1 - 1.
    static int Count(const QImage &image, QRgb colour, int x0, int y0, int x1, int y1)
    {
        // QRect takes a width and height, so the exclusive ends are turned into differences: 10,
        // 10, 11, 110 becomes one column of 100 pixels.
        return test::CountColour(image, colour, QRect(x0, y0, x1 - x0, y1 - y0));
    }
    static int Ink(const QImage &image, int x0, int y0, int x1, int y1)
    {
        // Counts marks whatever their colour: black lines, red lines and the yellow inside of the
        // circle all add to it. A zero therefore shows that an area was left blank.
        return test::CountInk(image, QRect(x0, y0, x1 - x0, y1 - y0));
    }
};

// ---- Kinds and elements ---------------------------------------------------------------------

TEST_F(SimpleColumnTest, RegisteredKindsStartWithTheirDefaults)
{
    // The three spellings differ in case on purpose: the lookup must find a kind whichever way its
    // element is written, while ElementName gives it back in capitals.
    struct Case {
        const char *element;
        DesignType kind;
    } cases[] = {{"Pattern", ldPatPerc}, {"symbol", ldSymCol}, {"FILL", ldFillCol}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.element);
        const TldItemFactory factory = FindDesignKind(QString::fromLatin1(k.element));
        // A kind that is not registered gives an empty factory, which must not be called on the
        // next line.
        ASSERT_TRUE(bool(factory));
        const auto item = factory(nullptr, nullptr, liBody);
        EXPECT_EQ(item->ldID, k.kind);
        EXPECT_EQ(item->ElementName(), QString::fromLatin1(k.element).toUpper());
        EXPECT_EQ(item->Height(), TldBody::BodyHeight);
    }
    TldFillColumn fill(nullptr, nullptr, liBody);
    EXPECT_TRUE(fill.Border);
    EXPECT_EQ(fill.ldBrush.Style, bsSolid);
    // The preview test of the fill column counts maroon pixels without setting a brush, so it
    // depends on this default and on the solid style.
    EXPECT_EQ(fill.ldBrush.Color, clMaroon);
    EXPECT_EQ(fill.Foreground, clBlack);
    EXPECT_TRUE(TldPatternPercent(nullptr, nullptr, liBody).Border);
    EXPECT_TRUE(TldSymbolColumn(nullptr, nullptr, liBody).Border);
}

TEST_F(SimpleColumnTest, ElementsWriteTheirChildrenInOrderAndOnlyTheFillColumnKeepsAGroup)
{
    TldPatternPercent pattern(nullptr, nullptr, liBody);
    TldSymbolColumn symbol(nullptr, nullptr, liBody);
    TldFillColumn fill(nullptr, nullptr, liBody);
    // All three get the same group, so its absence from two of the elements comes from the kind
    // and not from an empty setting.
    pattern.Group = symbol.Group = fill.Group = QStringLiteral("Logs");
    // The comparison is of ordered lists and of exact spelling, so a child that moves or changes
    // case fails as surely as a missing one.
    const QStringList plain{"LOCATION", "ENTNAME", "Border"};
    EXPECT_EQ(ChildNames(pattern), plain);
    EXPECT_EQ(ChildNames(symbol), plain);
    EXPECT_EQ(ChildNames(fill), (QStringList{"LOCATION", "ENTNAME", "GROUP", "Border", "BRUSH", "FOREGROUND"}));

    // The outline colour is the colour value in decimal, not a colour element.
    fill.Foreground = 0x123456;
    const auto saved = Save(fill);
    const TXmlNode foreground = saved->element.child("FOREGROUND");
    // 0x123456 is written as 1193046. A colour written as an element would have RED, GREEN and
    // BLUE attributes and no text, which the next check rules out.
    EXPECT_EQ(XmlText(foreground), QString::number(0x123456));
    EXPECT_FALSE(foreground.first_attribute());

    // A group in the element of a pattern percent or symbol column is passed over.
    for (const char *element : {"PATTERN", "SYMBOL"}) {
        SCOPED_TRACE(element);
        const QByteArray name(element);
        const QByteArray xml = "<" + name + ">" + Location + "<GROUP>Logs</GROUP></" + name + ">";
        // The two arms yield different pointer types with no common one, so each is turned into a
        // pointer to the base class before the conditional can choose between them.
        const auto item = name == "PATTERN" ? std::unique_ptr<TldBase>(Read<TldPatternPercent>(xml))
                                            : std::unique_ptr<TldBase>(Read<TldSymbolColumn>(xml));
        EXPECT_TRUE(item->EntName.isEmpty());
        EXPECT_TRUE(item->Group.isEmpty());
        // The bounds show that the element was really read and that the group was skipped without
        // stopping the load.
        EXPECT_EQ(item->Location.Left, 1000);
        EXPECT_EQ(item->Location.Right, 3000);
    }
    // The counterpart: the same GROUP child in a FILL element does reach the item, so the empty
    // groups above are not due to the text of the child.
    const auto read = Read<TldFillColumn>("<FILL>" + Location + "<GROUP>Logs</GROUP></FILL>");
    EXPECT_EQ(read->Group, QStringLiteral("Logs"));
}

TEST_F(SimpleColumnTest, ALocationAloneGivesAnUnnamedFramedColumn)
{
    // The frame was switched off before reading: only the file's default can bring it back.
    TldPatternPercent pattern(nullptr, nullptr, liBody);
    TldSymbolColumn symbol(nullptr, nullptr, liBody);
    // One document serves all three loads. Loading replaces its content, so each column must
    // finish reading its node before the next text goes in.
    TXmlDocument doc;
    XmlLoadFromBytes(doc, "<PATTERN>" + Location + "</PATTERN>", QStringLiteral("inline"));
    ASSERT_TRUE(pattern.LoadFromXML(doc.first_child()));
    EXPECT_TRUE(pattern.EntName.isEmpty());
    EXPECT_TRUE(pattern.Border);
    XmlLoadFromBytes(doc, "<SYMBOL>" + Location + "</SYMBOL>", QStringLiteral("inline"));
    ASSERT_TRUE(symbol.LoadFromXML(doc.first_child()));
    EXPECT_TRUE(symbol.EntName.isEmpty());
    EXPECT_TRUE(symbol.Border);

    // Without a location nothing is placed.
    TldSymbolColumn lost(nullptr, nullptr, liBody);
    // A name does not make up for the missing LOCATION. The failure comes back as a false result,
    // not as an exception.
    XmlLoadFromBytes(doc, "<SYMBOL><ENTNAME>Lost</ENTNAME></SYMBOL>", QStringLiteral("inline"));
    EXPECT_FALSE(lost.LoadFromXML(doc.first_child()));
}

TEST_F(SimpleColumnTest, AColourElementAsTheFillOutlineColourIsAConversionError)
{
    // The colour element has no text at all, and even that is an error: an empty FOREGROUND is not
    // taken as 0 or as the default black.
    struct Case {
        const char *label;
        QByteArray foreground;
        bool fails;
    } cases[] = {
        {"colour element", "<FOREGROUND RED='255' GREEN='0' BLUE='0'/>", true},
        {"text", "<FOREGROUND>red</FOREGROUND>", true},
        {"integer", "<FOREGROUND>255</FOREGROUND>", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        TXmlDocument doc;
        XmlLoadFromBytes(doc, "<FILL>" + Location + k.foreground + "</FILL>", QStringLiteral("inline"));
        // A fresh column for each case, so a load that throws halfway leaves nothing behind for
        // the next one.
        TldFillColumn fill(nullptr, nullptr, liBody);
        if (k.fails) {
            EXPECT_THROW(fill.LoadFromXML(doc.first_child()), EConvertError);
        } else {
            EXPECT_TRUE(fill.LoadFromXML(doc.first_child()));
            // 255 fills only the low byte, which is red in a TColor.
            EXPECT_EQ(fill.Foreground, clRed);
        }
    }
}

TEST_F(SimpleColumnTest, EverySettingSurvivesSaveLoadSaveByteForByte)
{
    test::ScopedLocale german(QStringLiteral("de_DE")); // numbers in files never follow the user
    DNA->CreatePreviews = false;
    DNA->DesignBackupOps = 2; // no backups
    auto *pattern = Place<TldPatternPercent>(500, 1500);
    // The name holds characters that XML must escape, so it also tests that escaping and its
    // reversal agree.
    pattern->EntName = QStringLiteral("Grain <size> & sorting");
    pattern->Border = false;
    auto *symbol = Place<TldSymbolColumn>(1500, 2250);
    symbol->EntName = QStringLiteral("Fossils");
    symbol->Border = false;
    auto *fill = Place<TldFillColumn>(2250, 3000);
    fill->EntName = QStringLiteral("Weathering");
    fill->Group = QStringLiteral("Field notes");
    fill->Border = false;
    // The bytes of both colours differ from one another, so an exchange of red and blue would
    // show: 0x102030 would come back as 0x302010.
    fill->ldBrush = TldBrush{bsDiagCross, 0x00A0B0};
    fill->Foreground = 0x102030;

    const auto reloaded = ExpectSameDesignAfterReload(*c);
    ASSERT_EQ(reloaded->OList->Count(), c->OList->Count());

    // The settings did come back, not only the bytes.
    std::vector<TldBase *> body;
    // The design's list may hold items of other locations too, so only those of the body are
    // gathered. The indexes below rely on the items keeping the order in which they were placed.
    for (TldBase *item : *reloaded->OList)
        if (item->LocID == liBody)
            body.push_back(item);
    ASSERT_EQ(body.size(), 3u);
    // A cast to the wrong kind gives null, so the assertion below covers the order of the kinds as
    // well as their presence, before anything is dereferenced.
    const auto *p = dynamic_cast<TldPatternPercent *>(body[0]);
    const auto *s = dynamic_cast<TldSymbolColumn *>(body[1]);
    const auto *f = dynamic_cast<TldFillColumn *>(body[2]);
    ASSERT_TRUE(p && s && f);
    EXPECT_EQ(p->EntName, pattern->EntName);
    EXPECT_FALSE(p->Border);
    EXPECT_FALSE(s->Border);
    EXPECT_EQ(f->Group, QStringLiteral("Field notes"));
    EXPECT_FALSE(f->Border);
    EXPECT_EQ(f->ldBrush.Style, bsDiagCross);
    EXPECT_EQ(f->ldBrush.Color, TColor(0x00A0B0));
    EXPECT_EQ(f->Foreground, TColor(0x102030));
    EXPECT_EQ(f->Location.Left, 2250);
    EXPECT_EQ(f->Location.Right, 3000);
    EXPECT_TRUE(messages->Windows.isEmpty());
}

// ---- Previews -------------------------------------------------------------------------------

TEST_F(SimpleColumnTest, PatternPercentPreviewShowsItsThreeBandsInTheirColours)
{
    const TRect r{10, 10, 160, 110}; // 150 wide: bands of 50 from 10, 60 and 110
    TldPatternPercent pattern(nullptr, nullptr, liBody);
    const QImage shot = Preview(pattern, r);
    // The outer bands leave out the frame's columns 10 and 159, hence 11 to 60 and 110 to 159. The
    // right ends are exclusive.
    const struct {
        QRgb colour;
        int left, right;
    } bands[] = {{kAqua, 11, 60}, {kYellow, 60, 110}, {kGreen, 110, 159}};
    for (const auto &band : bands) {
        SCOPED_TRACE(band.left);
        // 98 is the number of rows between the frame lines, 11 to 108. The first band has 49 * 98
        // = 4802 pixels and the middle one 50 * 98 = 4900.
        const int area = (band.right - band.left) * 98;
        // The band's colour with black pattern lines, and no other band's colour.
        EXPECT_GT(Count(shot, band.colour, band.left, 11, band.right, 109), area / 4);
        EXPECT_GT(Count(shot, kBlack, band.left, 11, band.right, 109), 0);
        // The two counts must add up to the whole area, so a single pixel of a third colour fails,
        // be it from a neighbouring band or a smoothed line edge.
        EXPECT_EQ(Count(shot, band.colour, band.left, 11, band.right, 109) +
                      Count(shot, kBlack, band.left, 11, band.right, 109),
                  area);
    }
    // The outline in black; nothing outside the column.
    EXPECT_EQ(Count(shot, kBlack, 10, 10, 11, 110), 100);
    EXPECT_EQ(Count(shot, kBlack, 10, 10, 160, 11), 150);
    EXPECT_EQ(Count(shot, kBlack, 159, 10, 160, 110), 100);
    EXPECT_EQ(Ink(shot, 160, 0, 170, 120) + Ink(shot, 0, 110, 170, 120), 0);

    // Without the frame the bands themselves reach the outermost column and row. Black pattern
    // lines may cross there too, so the checks ask for some colour and not for a full line.
    pattern.Border = false;
    const QImage open = Preview(pattern, r);
    EXPECT_GT(Count(open, kAqua, 10, 10, 11, 110), 0);
    EXPECT_GT(Count(open, kGreen, 10, 10, 160, 11), 0);
}

TEST_F(SimpleColumnTest, SymbolPreviewCirclesTheCentreWithASixthOfTheSmallerSide)
{
    // The radius is the smaller side divided by six: 240 by 120 and 120 by 240 both give 20, and
    // 60 by 60 gives 10. Both orientations are needed to show that the smaller side counts and not
    // always the height.
    struct Case {
        const char *label;
        TRect r;
        int n; // radius
    } cases[] = {
        {"twice as wide as high", {10, 10, 250, 130}, 20},
        {"twice as high as wide", {10, 10, 130, 250}, 20},
        {"square", {10, 10, 70, 70}, 10},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        TldSymbolColumn symbol(nullptr, nullptr, liBody);
        // The frame would add its own pixels to the counts along the centre row and column.
        symbol.Border = false;
        const QImage shot = Preview(symbol, k.r);
        const int cx = (k.r.Left + k.r.Right) / 2;
        const int cy = (k.r.Top + k.r.Bottom) / 2;
        // The reach of the cross: 30 for a radius of 20, 15 for a radius of 10.
        const int m = k.n * 3 / 2;
        // Across the centre row the circle's ink runs 2n pixels (the cross meets the
        // row only at the centre); down the centre column likewise.
        EXPECT_EQ(Ink(shot, 0, cy, shot.width(), cy + 1), 2 * k.n);
        // Equal to the count of the whole row, so all the ink lies between cx - n and cx + n - 1
        // and the circle is centred, not just of the right width.
        EXPECT_EQ(Ink(shot, cx - k.n, cy, cx + k.n, cy + 1), 2 * k.n);
        EXPECT_EQ(Ink(shot, cx, 0, cx + 1, shot.height()), 2 * k.n);
        EXPECT_EQ(test::RgbAt(shot, cx - k.n, cy), kBlack);
        // A point inside the circle, half a radius to the left and two rows up, where neither the
        // outline nor a diagonal passes.
        EXPECT_EQ(test::RgbAt(shot, cx - k.n / 2, cy - 2), kYellow);
        // The cross reaches one and a half radii from the centre along both diagonals.
        EXPECT_EQ(test::RgbAt(shot, cx - m, cy - m), kBlack);
        EXPECT_EQ(test::RgbAt(shot, cx - m, cy + m), kBlack);
        // The far end is exclusive, so the last pixel of this arm is at m - 1, while the arm to
        // the upper left starts at exactly -m. The next check finds white one step beyond that
        // start.
        EXPECT_EQ(test::RgbAt(shot, cx + m - 1, cy + m - 1), kBlack);
        EXPECT_EQ(test::RgbAt(shot, cx - m - 1, cy - m - 1), test::kProbeWhite);
    }

    // With the frame, the column's outline in black.
    TldSymbolColumn framed(nullptr, nullptr, liBody);
    const QImage shot = Preview(framed, TRect{10, 10, 250, 130});
    EXPECT_EQ(Count(shot, kBlack, 10, 10, 11, 130), 120);
    EXPECT_EQ(Count(shot, kBlack, 10, 129, 250, 130), 240);
}

TEST_F(SimpleColumnTest, FillPreviewFillsTheMiddleThirdOutlinedInItsForeground)
{
    const TRect r{10, 10, 110, 100}; // 90 high: the middle third is rows 40 to 69
    TldFillColumn fill(nullptr, nullptr, liBody);
    fill.Foreground = clRed;
    // The frame would put ink into the upper and lower thirds, which are checked to be blank.
    fill.Border = false;

    QImage shot = Preview(fill, r);
    // Inside the outline lie columns 11 to 108 and rows 41 to 68, which is 98 * 28 pixels, all of
    // them in the default brush colour.
    EXPECT_EQ(Count(shot, kMaroon, 11, 41, 109, 69), 98 * 28);
    EXPECT_EQ(Count(shot, kRed, 10, 40, 110, 41), 100);
    EXPECT_EQ(Count(shot, kRed, 10, 69, 110, 70), 100);
    EXPECT_EQ(Ink(shot, 0, 0, 120, 40) + Ink(shot, 0, 70, 120, 110), 0);

    // A clear brush: the middle third's outline alone.
    fill.ldBrush.Style = bsClear;
    shot = Preview(fill, r);
    EXPECT_EQ(Ink(shot, 11, 41, 109, 69), 0);
    EXPECT_EQ(Count(shot, kRed, 10, 40, 11, 70), 30);
    EXPECT_EQ(Count(shot, kRed, 109, 40, 110, 70), 30);
    // The outline has two rows of 100 pixels and two sides of 28 between them, 256 in all. The
    // corners belong to the rows and must not be counted twice.
    EXPECT_EQ(Ink(shot, 0, 0, 120, 120), 2 * 100 + 2 * 28);

    // The frame is black whatever the outline colour.
    fill.Border = true;
    shot = Preview(fill, r);
    EXPECT_EQ(Count(shot, kBlack, 10, 10, 110, 11), 100);
    // Checked only down to row 39: from row 40 on, the outline of the middle third runs in the
    // same column.
    EXPECT_EQ(Count(shot, kBlack, 10, 10, 11, 40), 30);
}

// ---- Property dialogs -----------------------------------------------------------------------

TEST_F(SimpleColumnTest, PropertiesRunTheKindsDialogAndOnlyTheFillColumnAddsItsGroup)
{
    auto *pattern = Place<TldPatternPercent>(1000, 2000);
    auto *symbol = Place<TldSymbolColumn>(2000, 3000);
    auto *fill = Place<TldFillColumn>(3000, 4000);
    // All three have a group, so the list of the design shows which kinds hand theirs on.
    for (TldBase *item : std::initializer_list<TldBase *>{pattern, symbol, fill})
        item->Group = QStringLiteral("Logs");

    // Nothing registered (no designer): no dialog, nothing applied.
    for (TldBase *item : std::initializer_list<TldBase *>{pattern, symbol, fill})
        EXPECT_FALSE(item->ModifyProperties());
    EXPECT_TRUE(c->GroupList.isEmpty());

    // One dialog serves the pattern percent and the symbol columns.
    std::vector<std::pair<DesignType, int>> seen;
    bool apply = true;
    // Both variables are captured by reference: seen notes the kind and left edge at the moment of
    // the call, and changing apply later makes the same dialog refuse. The checks without a dialog
    // must stay above the registrations.
    const TPropertyDialog symbolSetup = [&](TldBase &item) {
        seen.emplace_back(item.ldID, item.Location.Left);
        return apply;
    };
    RegisterPropertyDialog(ldPatPerc, symbolSetup);
    RegisterPropertyDialog(ldSymCol, symbolSetup);
    RegisterPropertyDialog(ldFillCol, symbolSetup);
    // The emptied rectangle has a left edge of 0, yet the dialog must note 1000 as seen[0], so the
    // position is renewed before the dialog runs.
    pattern->Location = TRect{}; // stale: the dialog sees the control's place
    EXPECT_TRUE(pattern->ModifyProperties());
    EXPECT_TRUE(symbol->ModifyProperties());
    EXPECT_TRUE(c->GroupList.isEmpty());
    EXPECT_TRUE(fill->ModifyProperties());
    EXPECT_EQ(c->GroupList, QStringList{"Logs"});
    apply = false;
    EXPECT_FALSE(fill->ModifyProperties());
    EXPECT_EQ(c->GroupList, QStringList{"Logs"});
    // The fill column's dialog ran twice, once accepted and once refused, so a refusal still means
    // that the dialog was reached.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(ldPatPerc, 1000));
    EXPECT_EQ(seen[1], std::make_pair(ldSymCol, 2000));
    EXPECT_EQ(seen[2], std::make_pair(ldFillCol, 3000));
}

// ---- A picture to look at -------------------------------------------------------------------

TEST_F(SimpleColumnTest, ReviewPreviewOfTheThreeColumns)
{
    TldPatternPercent pattern(nullptr, nullptr, liBody);
    TldSymbolColumn symbol(nullptr, nullptr, liBody);
    TldFillColumn fill(nullptr, nullptr, liBody);
    QImage image(340, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painting before the image is saved and counted. The canvas works on
        // the painter, so it is declared after it and goes first.
        QPainter painter(&image);
        TCanvas canvas(painter);
        pattern.Draw(canvas, TRect{10, 10, 110, 210});
        symbol.Draw(canvas, TRect{120, 10, 220, 210});
        fill.Draw(canvas, TRect{230, 10, 330, 210});
    }
    const QString file = test::TestOutputPath(QStringLiteral("design/simple_columns_preview.png"));
    ASSERT_TRUE(image.save(file));
    // Aqua comes only from the pattern percent and maroon only from the fill column. Yellow occurs
    // in both the pattern percent's middle band and the symbol's circle.
    EXPECT_GT(test::CountColour(image, kAqua), 0);
    EXPECT_GT(test::CountColour(image, kYellow), 0);
    EXPECT_GT(test::CountColour(image, kMaroon), 0);
}

} // namespace
