// The import of old binary designs: header and settings, the records of every
// kind with their version adjustments, text anchors, trailing bitmaps and note
// texts, damaged and hostile files, Cancel, and the open routine that passes the
// design once through the design file.
#include "design/ld_import_ldf.h"

#include "allocation_probe.h"
#include "design_column_fixture.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_registry.h"
#include "design/ld_text_columns.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "ldf_writer.h"
#include "platform/canvas.h"
#include "platform/screen_metrics.h"
#include "platform/xml_tree.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace wm {
namespace {

using test::LdfFile;
using test::LdfHeader;
using test::LdfRecord;
using test::LdfSettings;
using test::TLdfBlock;
using test::TLdfHeaderFields;
using test::TLdfSettingsFields;

using TSides = std::array<int, 4>;
// Turns a rectangle into a plain array in the order left, top, right, bottom, so that one check
// compares and prints all four sides.
TSides Sides(const TRect &r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// Records what the status window shows: every memo line as it appears, the last
// visibility, and presses Cancel at the n-th progress step when asked.
class TStatusRecorder final : public IZaruroView {
public:
    // The window and the list are kept by reference and must outlive the recorder. A step of 0
    // means record only, because the count is raised before it is compared and so starts at 1.
    TStatusRecorder(TZaruro &window, QStringList &lines, int cancelAtStep)
        : fWindow(window), fLines(lines), fCancelAtStep(cancelAtStep)
    {
    }
    void Sync() override
    {
        const QStringList &memo = fWindow.MemoLines();
        // A memo shorter than what was already copied has been cleared, so copying starts again at
        // its first line.
        if (memo.size() < fSeen)
            fSeen = 0;
        // Only the new lines are added: with 2 seen and 3 in the memo, the line at index 2 is
        // appended.
        for (qsizetype i = fSeen; i < memo.size(); ++i)
            fLines << memo[i];
        fSeen = int(memo.size());
        // A step is a change of the progress value while the gauge shows and the caption says that
        // processing is under way. Repeated calls at the same value are not counted, so the n-th
        // step does not depend on how often the window refreshes.
        if (fWindow.GetGaugeVisible() && fWindow.Caption().startsWith(QStringLiteral("Processing"))
            && fWindow.GetProgress() != fLastProgress && !fPressed) {
            fLastProgress = fWindow.GetProgress();
            if (++fSteps == fCancelAtStep) {
                // Set before the click, so that a Sync arriving during the click neither counts
                // further steps nor presses again.
                fPressed = true;
                fWindow.CancelButtonClick();
            }
        }
    }

private:
    TZaruro &fWindow;
    QStringList &fLines;
    int fCancelAtStep;
    int fSeen = 0;
    int fSteps = 0;
    // Starts below zero, so that a first progress value of 0 already counts as a change.
    int fLastProgress = -1;
    bool fPressed = false;
};

// Writes a binary design into the temporary folder and imports it into the fixture's controller.
// Tests then look at the controller's items and header, at the message windows, and at the status
// lines that the recorder collects in memo.
class LdfImport : public test::TDesignColumnTest {
protected:
    LdfImport() : TDesignColumnTest({}) {}

    QStringList memo;

    void SetUp() override
    {
        TDesignColumnTest::SetUp();
        // Points the project folder at the test's own directory, where the tests of the open
        // routine look for a leftover temporary design and for preview pictures.
        DNA->ProjectFolder = dir.path() + QLatin1Char('/');
        StatusWindow()->SetView(std::make_unique<TStatusRecorder>(*StatusWindow(), memo, 0));
    }

    void CancelAtStep(int step)
    {
        // The new recorder starts with its counters at zero and has not pressed yet. Since a
        // recorder presses only once, a test that cancels two imports has to call this before each
        // of them.
        StatusWindow()->SetView(std::make_unique<TStatusRecorder>(*StatusWindow(), memo, step));
    }

    // Under the default name each call replaces the file of the call before. The name also shows
    // up in the status line that announces the opening.
    QString Write(const QByteArray &bytes, const QString &name = QStringLiteral("x.ldf"))
    {
        const QString path = dir.filePath(name);
        test::WriteBytes(path, bytes);
        return path;
    }
    // Goes straight into the controller, without the save and reload through the design file that
    // OpenLDFDesign adds.
    bool Import(const QByteArray &bytes) { return ImportLDFFile(Write(bytes), *c); }

    int Items() const { return c->OList->Count(); }
    template <typename T = TldBase>
    T *Item(int index = 0) const
    {
        // Gives null when the item is of another class than the one asked for. The index must lie
        // within the list, which is why tests assert the number of items first.
        return dynamic_cast<T *>(c->OList->Items(index));
    }
    // The texts of the message windows shown so far.
    std::vector<std::string> Warnings()
    {
        std::vector<std::string> texts;
        // Trimmed and turned into standard strings, which the test framework prints as readable
        // text when a comparison fails.
        for (const TStatusWindowMessage &m : messages->Windows)
            texts.push_back(m.MemoText.trimmed().toStdString());
        return texts;
    }
};

// ---- Header and settings ----------------------------------------------------------------

TEST_F(LdfImport, The2005SettingsBlockFillsTheHeaderAndOlderVersionsTakeTheDefaults)
{
    TLdfHeaderFields h;
    h.Count = 1;
    h.Orientation = 1;
    // The four numbers are the left, top, right and bottom sides in inches; 1 and 2 come back
    // further down as 1000 and 2000 design units.
    const QByteArray curve = LdfRecord(ldCurve, liBody, 1, 0, 2, 5).Bytes;
    const QByteArray file2005 = LdfFile(h, {curve});
    ASSERT_TRUE(Import(file2005));
    const TXLDFHeader &header = *c->Header;
    EXPECT_EQ(header.SnapGrid, 125u);
    EXPECT_FALSE(header.SnapGridOn);
    EXPECT_FALSE(header.SnapOn);
    EXPECT_FALSE(header.Inchs);
    EXPECT_EQ(header.FooterHeight2, 0.5);
    EXPECT_TRUE(header.ReportHeader);
    EXPECT_EQ(header.ReportHeight, 1.0);
    // The imported header carries the identifier of the current design file format, not the
    // LDF2005 stamp of the file that was read.
    EXPECT_EQ(header.ID, QStringLiteral("8.0"));
    EXPECT_EQ(header.PageWidth, 8500);
    EXPECT_EQ(header.PageHeight, 11000);
    EXPECT_EQ(header.Header1Height, 1.5);
    EXPECT_EQ(header.Header2Height, 0.75);
    EXPECT_EQ(header.FooterHeight1, 0.5);
    EXPECT_EQ(header.Orientation, poLandscape);
    EXPECT_EQ(DNA->PageWidth, 8500);
    EXPECT_EQ(DNA->PageHeight, 11000);
    EXPECT_EQ(DNA->PageOrientation, poLandscape);
    ASSERT_EQ(Items(), 1);

    // The same header and record stamped "LDF2004": no settings block.
    auto older = TldController::Create();
    // Unusual values are planted first, to tell fields the import leaves alone from fields it
    // resets. The footer height, report flag and report height must keep them, while the snap
    // settings and units are expected at their defaults.
    older->Header->FooterHeight2 = 333;
    older->Header->ReportHeader = false;
    older->Header->ReportHeight = 444;
    h.Version = "LDF2004";
    ASSERT_TRUE(ImportLDFFile(Write(LdfFile(h, {curve}), QStringLiteral("old.ldf")), *older));
    EXPECT_EQ(older->Header->SnapGrid, 250u);
    EXPECT_TRUE(older->Header->SnapGridOn);
    EXPECT_TRUE(older->Header->SnapOn);
    EXPECT_TRUE(older->Header->Inchs);
    EXPECT_EQ(older->Header->FooterHeight2, 333);
    EXPECT_FALSE(older->Header->ReportHeader);
    EXPECT_EQ(older->Header->ReportHeight, 444);
    EXPECT_EQ(older->Header->PageWidth, 8500);
    // The first record starts right after the 53-byte header.
    ASSERT_EQ(older->OList->Count(), 1);
    // If the importer passed over a settings block that an older file does not have, it would
    // start 256 bytes too late, and the kind and position found here would be wrong.
    EXPECT_EQ(older->OList->Items(0)->ldID, ldCurve);
    EXPECT_EQ(older->OList->Items(0)->Location.Left, 1000);
    EXPECT_EQ(older->OList->Items(0)->Location.Right, 2000);

    // An orientation byte other than 1 is a portrait page.
    h.Orientation = 7;
    h.Count = 0;
    ASSERT_TRUE(ImportLDFFile(Write(LdfFile(h, {}), QStringLiteral("odd.ldf")), *older));
    // Both this header and DNA held landscape from the import before, so the check shows that
    // portrait is really written and not just left in place.
    EXPECT_EQ(older->Header->Orientation, poPortrait);
    EXPECT_EQ(DNA->PageOrientation, poPortrait);
}

TEST_F(LdfImport, AnUnknownVersionIsRefusedAndTouchesNothing)
{
    // Planted values that the file would replace. They must survive, so the version has to be
    // checked before anything reaches the header.
    c->Header->SnapGrid = 77;
    c->Header->PageWidth = 1234;
    TLdfHeaderFields h;
    h.Version = "LDF1999";
    h.Count = 1;
    const QString path = Write(LdfHeader(h) + LdfRecord(ldCurve, liBody).Bytes);
    EXPECT_FALSE(ImportLDFFile(path, *c));
    EXPECT_EQ(Warnings(), std::vector<std::string>{
                              (path + QStringLiteral(" is not a supported Welmora Design file (older than 2001).")).toStdString()});
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(c->Header->SnapGrid, 77u);
    EXPECT_EQ(c->Header->PageWidth, 1234);
    EXPECT_FALSE(StatusWindow()->Visible());
}

TEST_F(LdfImport, AnEmptyDesignReportsItsStepsInOrderAndHidesTheStatusWindow)
{
    // The default header fields announce no records and carry the LDF2005 stamp, as the status
    // lines below confirm.
    EXPECT_TRUE(Import(LdfFile(TLdfHeaderFields(), {})));
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(memo, (QStringList{QStringLiteral("Opening x.ldf"), QStringLiteral("Version = LDF2005"),
                                 QStringLiteral("Loading 0 entities.")}));
    EXPECT_FALSE(StatusWindow()->Visible());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(LdfImport, AFileThatCannotBeOpenedRaisesAnErrorNamingIt)
{
    const QString missing = dir.filePath(QStringLiteral("missing.ldf"));
    // Caught by hand because the message is examined as well. The explicit failure after the call
    // is needed: without it, an import that raises nothing would pass unnoticed.
    try {
        ImportLDFFile(missing, *c);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
    }
    // The status window must be hidden on the way out through an exception too, not just after a
    // normal end.
    EXPECT_FALSE(StatusWindow()->Visible());
}

// ---- Numbers -------------------------------------------------------------------------------

TEST(LdfReal48, ValuesFromTheirSixBytes)
{
    // The first byte is the exponent, offset by 129; the top bit of the last byte is the sign; the
    // other 39 bits are a fraction behind an implied 1. So 130 with 0x40 at the end is 2 to the
    // power 1 times 1.5, which is 3.
    struct TCase {
        std::array<std::uint8_t, 6> Bytes;
        double Value;
    };
    const TCase cases[] = {
        {{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0.0}, // exponent 0 is 0 whatever the fraction
        {{129, 0, 0, 0, 0, 0}, 1.0},
        {{129, 0, 0, 0, 0, 0x80}, -1.0},
        {{130, 0, 0, 0, 0, 0x40}, 3.0},
        {{128, 0, 0, 0, 0, 0}, 0.5},
        {{129, 1, 0, 0, 0, 0}, 1.0 + std::ldexp(1.0, -39)}, // the lowest fraction bit is kept
        {{255, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, std::ldexp(2.0 - std::ldexp(1.0, -39), 126)},
    };
    for (const TCase &t : cases)
        EXPECT_EQ(Real48ToDouble(t.Bytes), t.Value) << t.Value;
    // These values need far fewer than 39 fraction bits, so going to six bytes and back has to be
    // exact and no tolerance is given.
    for (double v : {10.0, 50.0, -0.125, 12345.75})
        EXPECT_EQ(Real48ToDouble(test::Real48Of(v)), v) << v;
}

// ---- Fields by kind ------------------------------------------------------------------------

struct TKindCase {
    const char *Name;
    const char *Version;
    // A function, so that each block is built only when its case runs. The numbers passed to its
    // field writers are byte offsets within the record.
    std::function<TLdfBlock()> Record;
    // Bytes that follow the record in the file, such as a picture's bitmap. Left empty for kinds
    // that have none.
    QByteArray Trailing;
    // Receives the item as its base class. The checks cast it by reference, so an item of the
    // wrong class raises an exception and fails the test.
    std::function<void(TldBase &)> Check;
};

TEST_F(LdfImport, RecordsOfEachKindFillTheirItemsWithTheVersionAdjustments)
{
    const QByteArray bitmap = test::BitmapFileOf(test::LdfBandedPicture());
    const TKindCase cases[] = {
        {"curve edges and old grids", "LDF2005",
         [] {
             TLdfBlock r = LdfRecord(ldCurve, liBody);
             // The values at 120 and 124 belong to the left and the right edge. An edge pair of
             // 100 and 0 must come out as MinVal 0 and MaxVal 100 with MinLeft false, so the ends
             // are in order and the direction is kept separately.
             r.Single(120, 100).Single(124, 0).Byte(128, 1).Byte(129, psDash).SmallInt(130, 3);
             r.SmallInt(132, 4).SmallInt(134, 2).Byte(150, 1).Byte(151, 1);         // value-axis grid
             r.Real48(184, test::Real48Of(10)).Real48(190, test::Real48Of(50)).Byte(210, 1); // depth grid
             r.Byte(247, csCirSolid).Byte(253, 1).Single(254, 25).SmallInt(258, 4);
             r.ShortString(260, "Courier New").SmallInt(292, 12).Byte(294, fsBold).Int32(295, 0x00FF00);
             return r;
         },
         {},
         [](TldBase &item) {
             auto &curve = dynamic_cast<TldCurve &>(item);
             EXPECT_EQ(curve.MinVal, 0);
             EXPECT_EQ(curve.MaxVal, 100);
             EXPECT_FALSE(curve.MinLeft);
             EXPECT_EQ(curve.ldPen.Style, psDash);
             EXPECT_EQ(curve.ldPen.Width, 3);
             EXPECT_EQ(curve.HorzGrid.min, 4);
             EXPECT_EQ(curve.HorzGrid.maj, 2);
             EXPECT_TRUE(curve.HorzGrid.linear);
             EXPECT_TRUE(curve.HorzGrid.plotted);
             EXPECT_EQ(curve.VertGrid.min, 10.0);
             EXPECT_EQ(curve.VertGrid.maj, 50.0);
             EXPECT_TRUE(curve.VertGrid.plotted);
             EXPECT_EQ(curve.Symbol_num, csCirSolid);
             EXPECT_TRUE(curve.Legend.enabled);
             EXPECT_EQ(curve.Legend.depth_interval, 25);
             EXPECT_EQ(curve.Legend.labels, 4);
             EXPECT_EQ(curve.Legend.font.Name, QStringLiteral("Courier New"));
             EXPECT_EQ(FontPointSize(curve.Legend.font), 12);
             EXPECT_EQ(curve.Legend.font.Style, TFontStyles(fsBold));
             EXPECT_EQ(FromQColor(curve.Legend.font.Color), 0x00FF00);
         }},
        {"curve of 2001", "LDF2001",
         [] { return LdfRecord(ldCurve, liBody).Single(120, 0).Single(124, 10).Byte(317, 1).Byte(318, 1).Byte(329, 1); },
         {},
         [](TldBase &item) {
             auto &curve = dynamic_cast<TldCurve &>(item);
             // The record sets nothing but its two edge values and three flag bytes. The two ramp
             // colours and the single colour style expected here are therefore values the import
             // supplies for a file of this version.
             EXPECT_FALSE(curve.Grid_On_Top);
             EXPECT_EQ(curve.ColorStyle, csSingle);
             EXPECT_EQ(curve.MinColor, 0x800000);
             EXPECT_EQ(curve.MaxColor, 0x0000FF);
             EXPECT_TRUE(curve.FillLeft2Right);
             EXPECT_FALSE(curve.TrueDepth);
             EXPECT_TRUE(curve.VertDip);
         }},
        {"cross plot logarithmic first curve", "LDF2005",
         [] {
             TLdfBlock r = LdfRecord(ldCrossFill, liBody);
             // The flags at 161 and 225 mean logarithmic, the opposite of the Linear member: 1
             // gives Linear false for the first curve and 0 gives true for the second. The first
             // curve's ends are reversed, 150 to 0, and are put in order with MinLeft false.
             r.ShortString(117, "GR").Double(144, 150).Double(152, 0).Byte(161, 1).Int32(164, 0x0000FF);
             r.ShortString(181, "SP").Double(208, -10).Double(216, 10).Byte(225, 0).Int32(236, 2);
             return r;
         },
         {},
         [](TldBase &item) {
             auto &x = dynamic_cast<TldCrossFill &>(item);
             EXPECT_TRUE(x.Border);
             EXPECT_EQ(x.Curve1.EntName, QStringLiteral("GR"));
             EXPECT_FALSE(x.Curve1.Linear);
             EXPECT_EQ(x.Curve1.MinVal, 0);
             EXPECT_EQ(x.Curve1.MaxVal, 150);
             EXPECT_FALSE(x.Curve1.MinLeft);
             EXPECT_EQ(x.Curve1.Pen.Color, 0x0000FF);
             EXPECT_EQ(x.Curve2.EntName, QStringLiteral("SP"));
             EXPECT_TRUE(x.Curve2.Linear);
             EXPECT_TRUE(x.Curve2.MinLeft);
             EXPECT_EQ(x.Curve2.Pen.Width, 2);
         }},
        {"description of 2001", "LDF2001",
         [] {
             TLdfBlock r = LdfRecord(ldLithDesc, liBody);
             // Writes seven decimals, another separator and square brackets, and sets every bit of
             // byte 176. The checks expect two decimals, a comma and round brackets, so for a 2001
             // file the interval format comes from defaults and not from these bytes.
             r.Byte(176, 0xFF).Int32(180, 7).ShortString(184, ";;").Byte(192, '[').Byte(193, ']');
             return r;
         },
         {},
         [](TldBase &item) {
             auto &d = dynamic_cast<TldDescription &>(item);
             EXPECT_EQ(d.IntDecimals, 2);
             EXPECT_EQ(d.IntPrefix, QStringLiteral("("));
             EXPECT_EQ(d.IntSeparator, QStringLiteral(","));
             EXPECT_EQ(d.IntPostfix, QStringLiteral(")"));
             EXPECT_TRUE(d.MoveUp);
             EXPECT_FALSE(d.IntTop || d.IntBase || d.NewLine || d.PlotParens || d.Elevation);
             EXPECT_FALSE(d.IntThousands);
         }},
        {"a string length beyond its room", "LDF2005",
         [] {
             TLdfBlock r = LdfRecord(ldLithDesc, liBody);
             // The length byte of 255 has to be cut to the room the field has. The separator
             // starts at 184 and the next field at 192, which leaves 7 characters after the length
             // byte; the name at 48 has 64, up to the section byte at 113.
             r.ShortString(184, "ABCDEFG", 255).Byte(192, '[').Byte(193, ']');
             r.ShortString(48, QByteArray(64, 'n'), 255);
             return r;
         },
         {},
         [](TldBase &item) {
             auto &d = dynamic_cast<TldDescription &>(item);
             EXPECT_EQ(d.IntSeparator, QStringLiteral("ABCDEFG"));
             EXPECT_EQ(d.IntPrefix, QStringLiteral("["));
             EXPECT_EQ(d.IntPostfix, QStringLiteral("]"));
             EXPECT_EQ(d.EntName, QString(64, QLatin1Char('n')));
         }},
        {"scale bar of 2001", "LDF2001",
         [] { return LdfRecord(ldScaleBar, liBody).ShortString(48, "Depth").Single(148, -0.1f).SmallInt(192, 5).Byte(210, 1); },
         {},
         [](TldBase &item) {
             // In a 2001 file the sign of two numbers decides. The offset -0.1 puts the labels on
             // the left, and the angle 5 becomes -90. The name Depth is written to the record but
             // must not reach the item.
             auto &s = dynamic_cast<TldScalebar &>(item);
             EXPECT_EQ(s.LblLocation, llLeft);
             EXPECT_EQ(s.LblAngle, -90);
             EXPECT_FALSE(s.LblAdjust);
             EXPECT_TRUE(s.VertDip);
             EXPECT_TRUE(s.EntName.isEmpty());
         }},
        {"scale bar of 2001 with a negative angle", "LDF2001",
         [] { return LdfRecord(ldScaleBar, liBody).Single(148, 0.2f).SmallInt(192, -3); },
         {},
         [](TldBase &item) {
             // The mirror of the case before: a positive offset of 0.2 gives the right side, and a
             // negative angle of -3 gives 90.
             EXPECT_EQ(dynamic_cast<TldScalebar &>(item).LblLocation, llRight);
             EXPECT_EQ(dynamic_cast<TldScalebar &>(item).LblAngle, 90);
         }},
        {"scale bar of 2005", "LDF2005",
         [] {
             return LdfRecord(ldScaleBar, liBody, 0.5, 0, 1.5, 5).Single(120, 1.0f).Byte(209, 2).Single(140, 50)
                 .ShortString(152, "Arial").SmallInt(186, 9);
         },
         {},
         [](TldBase &item) {
             auto &s = dynamic_cast<TldScalebar &>(item);
             // The 2005 layout stores the angle as a code: 2 stands for 90 degrees, and a code of
             // 3, tried in a later case, leaves the default of 0.
             EXPECT_EQ(s.LblAngle, 90);
             // One inch at 96 pixels per inch. The column's left side at half an inch does not
             // enter into it, or this would be 48 or 144.
             EXPECT_EQ(s.Xpos, 96);
             EXPECT_EQ(s.MajTickInc, 50);
             EXPECT_EQ(FontPointSize(s.Font), 9);
             EXPECT_EQ(FromQColor(s.Font.Color), clBlack);
         }},
        {"ordinals beyond their enumerations leave the defaults", "LDF2005",
         [] { return LdfRecord(ldScaleBar, liBody).Byte(117, 9).Byte(208, 7); },
         {},
         [](TldBase &item) {
             // The ordinals 9 and 7 name no member of their enumerations. They must be ignored,
             // not cast, so that the item keeps the values it was created with.
             EXPECT_EQ(dynamic_cast<TldScalebar &>(item).ScaleStyle, sbDepth);
             EXPECT_EQ(dynamic_cast<TldScalebar &>(item).LblLocation, llRight);
         }},
        {"curve symbol beyond its enumeration", "LDF2005",
         [] { return LdfRecord(ldCurve, liBody).Byte(247, 200); },
         {},
         [](TldBase &item) { EXPECT_EQ(dynamic_cast<TldCurve &>(item).Symbol_num, csSqSolid); }},
        {"scale bar angle code 3 leaves the default", "LDF2005",
         [] { return LdfRecord(ldScaleBar, liBody).Byte(209, 3); },
         {},
         [](TldBase &item) { EXPECT_EQ(dynamic_cast<TldScalebar &>(item).LblAngle, 0); }},
        {"header symbol of 2004", "LDF2004",
         [] { return LdfRecord(ldHdrSym, liHeader1).Int32(4, 0x123456).ShortString(48, "Sym").Byte(124, 1).Int32(120, 7); },
         {},
         [](TldBase &item) {
             // A 2004 record gives only the symbol's index here. The background, the name and the
             // bitmap flag are filled in too, but must be passed over in favour of white, an empty
             // name and false.
             auto &s = dynamic_cast<TldSymbol &>(item);
             EXPECT_FALSE(s.SymBmp);
             EXPECT_EQ(s.Background, 0xFFFFFF);
             EXPECT_TRUE(s.EntName.isEmpty());
             EXPECT_EQ(s.SymIndex, 7);
             EXPECT_EQ(s.LocID, liHeader1);
         }},
        {"rising line", "LDF2005",
         [] {
             return LdfRecord(ldHeadLine, liHeader1, 1, 1, 3, 2).Single(120, 1).Single(124, 2).Single(128, 3).Single(132, 1)
                 .SmallInt(136, 2).Byte(138, psDot).Int32(0, 0x0000FF);
         },
         {},
         [](TldBase &item) {
             auto &l = dynamic_cast<TldLine &>(item);
             // The line runs from 1, 2 to 3, 1 in inches. Its y shrinks while its x grows, so it
             // starts at the bottom left and the flag for a top left start has to be false.
             EXPECT_FALSE(l.TopLeft);
             EXPECT_EQ(l.ldPen.Width, 2);
             EXPECT_EQ(l.ldPen.Style, psDot);
             EXPECT_EQ(l.ldPen.Color, 0x0000FF);
         }},
        {"picture not stretched when byte 132 is set", "LDF2005",
         [] { return LdfRecord(ldHeadPict, liHeader1).Byte(132, 1); },
         bitmap,
         [](TldBase &item) { EXPECT_FALSE(dynamic_cast<TldPicture &>(item).Stretch); }},
        {"picture stretched", "LDF2005",
         [] { return LdfRecord(ldHeadPict, liHeader1).Byte(132, 0); },
         bitmap,
         [](TldBase &item) { EXPECT_TRUE(dynamic_cast<TldPicture &>(item).Stretch); }},
        {"bar graph", "LDF2005",
         [] { return LdfRecord(ldHistogram, liBody).Int32(0, 0x00AA00).Int32(4, 0x112233).Byte(129, bsCross).Single(124, 40); },
         {},
         [](TldBase &item) {
             auto &h = dynamic_cast<TldHistogram &>(item);
             // The record has no pen of its own in this case: the item gets a solid pen of width 0
             // in the common foreground colour, while the brush takes its style from byte 129 and
             // its colour from the common background.
             EXPECT_EQ(h.ldPen.Style, psSolid);
             EXPECT_EQ(h.ldPen.Width, 0);
             EXPECT_EQ(h.ldPen.Color, 0x00AA00);
             EXPECT_EQ(h.ldBrush.Style, bsCross);
             EXPECT_EQ(h.ldBrush.Color, 0x112233);
             EXPECT_EQ(h.maxVal, 40);
         }},
        {"text column of 2001", "LDF2001",
         [] { return LdfRecord(ldTextCol, liBody).Int32(156, 1).Double(160, 0.5); },
         {},
         [](TldBase &item) {
             // The stored alignment 1 and margin 0.5 are not used for a 2001 file; both
             // expectations are the column's defaults.
             EXPECT_EQ(dynamic_cast<TldTextColumn &>(item).Alignment, 256);
             EXPECT_EQ(dynamic_cast<TldTextColumn &>(item).Margin, 0.05);
         }},
        {"lithology of 2003", "LDF2003",
         [] { return LdfRecord(ldLith, liBody).Byte(118, 1).ShortString(119, "GR").Double(192, 7).Byte(200, 1); },
         {},
         [](TldBase &item) {
             auto &l = dynamic_cast<TldLithology &>(item);
             // The next case imports the same bytes under the 2005 stamp and gets the profile with
             // its name and right value of 7. Here the version alone makes the import leave all of
             // them at their defaults.
             EXPECT_FALSE(l.Profile);
             EXPECT_TRUE(l.ProfileName.isEmpty());
             EXPECT_EQ(l.ProfileRightVal, 100);
             EXPECT_FALSE(l.ProfileLeft2Right);
         }},
        {"lithology of 2005", "LDF2005",
         [] { return LdfRecord(ldLith, liBody).Byte(118, 1).ShortString(119, "GR").Double(192, 7).Byte(200, 1); },
         {},
         [](TldBase &item) {
             auto &l = dynamic_cast<TldLithology &>(item);
             EXPECT_TRUE(l.Profile);
             EXPECT_EQ(l.ProfileName, QStringLiteral("GR"));
             EXPECT_EQ(l.ProfileRightVal, 7);
         }},
        {"header legend fonts", "LDF2005",
         [] {
             TLdfBlock r = LdfRecord(ldHLegend, liHeader2);
             r.ShortString(117, "Gamma").ShortString(178, "API").Byte(240, 3);
             r.ShortString(274, "Times New Roman").Byte(341, fsItalic).Byte(344, 14).Int32(352, 0x0000FF);
             return r;
         },
         {},
         [](TldBase &item) {
             auto &g = dynamic_cast<TldLegend &>(item);
             EXPECT_EQ(g.Title1, QStringLiteral("Gamma"));
             EXPECT_EQ(g.Title2, QStringLiteral("API"));
             EXPECT_EQ(g.Decimals, 3);
             EXPECT_EQ(g.Font2.Name, QStringLiteral("Times New Roman"));
             EXPECT_EQ(g.Font2.Style, TFontStyles(fsItalic));
             EXPECT_EQ(FontPointSize(g.Font2), 14);
             EXPECT_EQ(FromQColor(g.Font2.Color), 0x0000FF);
         }},
        {"tadpole keeps its own colour", "LDF2005",
         [] { return LdfRecord(ldTadpole, liBody).Int32(0, 0x111111).Int32(268, 0x00FF00).Double(120, 0.3); },
         {},
         [](TldBase &item) {
             auto &t = dynamic_cast<TldTadpole &>(item);
             // This class declares a Foreground that hides the one of its base, so the item holds
             // two colours. The qualified name below reaches the base member, which is filled from
             // the common field at offset 0.
             EXPECT_EQ(t.Foreground, 0x00FF00);
             EXPECT_EQ(t.TldBase::Foreground, 0x111111);
             EXPECT_EQ(t.Size, 0.3);
         }},
    };
    for (const TKindCase &k : cases) {
        SCOPED_TRACE(k.Name);
        // A new controller for each case, so that the list holds just the item under test and the
        // header starts from its defaults.
        c = TldController::Create();
        TLdfHeaderFields h;
        h.Version = k.Version;
        h.Count = 1;
        const TLdfBlock record = k.Record();
        ASSERT_TRUE(Import(LdfFile(h, {record.Bytes + k.Trailing})));
        ASSERT_EQ(Items(), 1);
        TldBase &item = *Item();
        // Byte 116 of a record is its kind, and the item built from it must carry the same number.
        EXPECT_EQ(int(item.ldID), record.Bytes[116]);
        k.Check(item);
    }
}

TEST_F(LdfImport, CommonFieldsAndTheRectangleInDesignUnits)
{
    TLdfHeaderFields h;
    h.Count = 1;
    // The right side of 2.5004 inches is 2500.4 design units and has to come back as 2500.
    TLdfBlock r = LdfRecord(ldHeadRect, liFooter2, 0.25, 0.125, 2.5004, 1.0);
    r.Int32(0, 0x0000FF).Int32(4, 0x00FF00).Byte(8, 7).ShortString(48, "Box").SmallInt(118, 3).Byte(120, psDash);
    ASSERT_TRUE(Import(LdfFile(h, {r.Bytes})));
    ASSERT_EQ(Items(), 1);
    auto &box = *Item<TldRectangle>();
    EXPECT_EQ(box.Foreground, 0x0000FF);
    EXPECT_EQ(box.Background, 0x00FF00);
    // The byte written was 7, so a Boolean counts as true without being exactly 1.
    EXPECT_TRUE(box.FillBG);
    EXPECT_EQ(box.EntName, QStringLiteral("Box"));
    EXPECT_EQ(Sides(box.Location), (TSides{250, 125, 2500, 1000}));
    EXPECT_EQ(box.LocID, liFooter2);
    EXPECT_EQ(box.Surface, c->Footer2);
    // Importing an item also makes the surface of its section the current one.
    EXPECT_EQ(c->CurrentSurface(), c->Footer2);
    EXPECT_EQ(box.ldPen.Width, 3);
    EXPECT_EQ(box.ldPen.Style, psDash);
    // The pen has no colour field of its own for this kind; it takes the common foreground colour.
    EXPECT_EQ(box.ldPen.Color, 0x0000FF);
    EXPECT_EQ(c->ListView->Count(), 1);
}

// ---- Text anchors ----------------------------------------------------------------------------

TEST_F(LdfImport, TextAnchorsFollowTheAngle)
{
    // In inches; at 96 pixels per inch they become 96, 48, 288 and 120, the numbers that appear in
    // the anchors below.
    const double L = 1, T = 0.5, R = 3, B = 1.25;
    struct TCase {
        int Angle;
        int Align;
        std::function<QPoint(double h)> Anchor; // h: the text's height in pixels
    };
    // Upright angles use a corner as it is: the top right for -90, the top left for 0 and 90.
    // Slanted text is moved right by the sine of its angle times its height, whichever way it
    // turns: for a height of 30 pixels, 45 degrees gives 96 + 21 = 117 and -30 degrees gives 96 +
    // 15 = 111. Rising text hangs from the bottom side, falling text from the top.
    const TCase cases[] = {
        {0, 0, [&](double) { return QPoint(96, 48); }},
        {-90, 0, [&](double) { return QPoint(288, 48); }},
        {90, 2, [&](double) { return QPoint(96, 48); }},
        {45, 8, [&](double h) { return QPoint(int(std::nearbyint(96 + std::sin(std::numbers::pi / 4) * h)), 120); }},
        {-30, 0, [&](double h) { return QPoint(int(std::nearbyint(96 - std::sin(-std::numbers::pi / 6) * h)), 48); }},
    };
    for (const DesignType kind : {ldStatText, ldEdText}) {
        for (const TCase &t : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", angle " << t.Angle);
            c = TldController::Create();
            TLdfHeaderFields h;
            h.Count = 1;
            TLdfBlock r = LdfRecord(kind, liHeader1, L, T, R, B);
            r.Int32(0, 0x0000FF).ShortString(128, "Arial").SmallInt(162, 20).SmallInt(164, t.Angle).Byte(166, fsBold);
            r.ShortString(167, "Well name").ShortString(288, "WELL");
            ASSERT_TRUE(Import(LdfFile(h, {r.Bytes})));
            ASSERT_EQ(Items(), 1);
            auto &text = *Item<TldStaticText>();
            EXPECT_EQ(text.Text, QStringLiteral("Well name"));
            EXPECT_EQ(text.Angle, t.Angle);
            EXPECT_EQ(text.TextAlign, t.Align);
            EXPECT_EQ(FontPointSize(text.Font), 20);
            EXPECT_EQ(FromQColor(text.Font.Color), 0x0000FF);
            // Measured with the font the item really got, because the height of a font, or of its
            // substitute, differs between machines.
            const double height = QFontMetrics(MakeQFont(text.Font)).height();
            EXPECT_EQ(text.LocPt, t.Anchor(height));
            // The string at 288 is written for both kinds, but only editable text takes it as its
            // group; static text must leave the group empty.
            EXPECT_EQ(text.Group, kind == ldEdText ? QStringLiteral("WELL") : QString());
        }
    }
}

// ---- Trailing data ---------------------------------------------------------------------------

TEST_F(LdfImport, APictureTakesItsBitmapAndTheNextRecordFollowsIt)
{
    const QImage picture = test::LdfBandedPicture();
    TLdfHeaderFields h;
    h.Count = 2;
    const QByteArray bytes = LdfFile(h, {LdfRecord(ldHeadPict, liHeader1).Bytes, test::BitmapFileOf(picture),
                                         LdfRecord(ldHeadRect, liHeader1, 4, 0.5, 5, 1).ShortString(48, "After").Bytes});
    ASSERT_TRUE(Import(bytes));
    ASSERT_EQ(Items(), 2);
    auto &pict = *Item<TldPicture>(0);
    ASSERT_TRUE(pict.HasImage());
    // Image comparison also looks at the storage format, so the loaded picture is converted first
    // and the pixels alone decide.
    EXPECT_EQ(pict.Picture->Image.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(pict.WHAspectRatio, 2.0);
    // The record after the bitmap is found only if the importer moved on by exactly the bitmap's
    // length; a byte too many or too few would garble its name and sides.
    EXPECT_EQ(Item(1)->EntName, QStringLiteral("After"));
    EXPECT_EQ(Sides(Item(1)->Location), (TSides{4000, 500, 5000, 1000}));
}

TEST_F(LdfImport, ANoteTakesItsTextAndMargins)
{
    for (const DesignType kind : {ldStaticNote, ldNote}) {
        SCOPED_TRACE(int(kind));
        c = TldController::Create();
        // The accented letter is the single byte E9 of the Western Windows code page. The length
        // stored in the record counts these bytes, 12 here, and not the bytes of the text in
        // UTF-8.
        const QByteArray text = "Caf\xE9 au lait";
        TLdfBlock r = LdfRecord(kind, liHeaderR);
        r.SmallInt(118, 1).ShortString(120, "Arial").Int32(156, 0x00FF00).SmallInt(160, 11).Byte(162, fsUnderline);
        r.Byte(163, 0x03).Int32(168, int(text.size()));
        // The margins are stored in inches in the order left, top, right, bottom, and arrive as
        // thousandths: 0.125 becomes 125.
        r.Double(176, 0.05).Double(184, 0.1).Double(192, 0.125).Double(200, 0.2);
        TLdfHeaderFields h;
        h.Count = 2;
        ASSERT_TRUE(Import(LdfFile(h, {r.Bytes, text, LdfRecord(ldHeadRect, liHeaderR).Bytes})));
        ASSERT_EQ(Items(), 2);
        auto &note = *Item<TldStaticNote>();
        EXPECT_EQ(note.ldID, kind);
        EXPECT_EQ(note.Text, QStringLiteral("Café au lait"));
        EXPECT_EQ(Sides(note.Margins), (TSides{50, 100, 125, 200}));
        EXPECT_EQ(note.TextAlign, 1);
        EXPECT_EQ(note.Options, 3u);
        EXPECT_EQ(FontPointSize(note.Font), 11);
        EXPECT_EQ(note.Font.Style, TFontStyles(fsUnderline));
        EXPECT_EQ(FromQColor(note.Font.Color), 0x00FF00);
        // Shows that the importer consumed the note's text and nothing more, since the next record
        // begins directly behind it.
        EXPECT_EQ(Item(1)->ldID, ldHeadRect);
    }
}

// ---- Damaged and hostile files ---------------------------------------------------------------

TEST_F(LdfImport, DamagedFilesKeepWhatWasReadAndSaySo)
{
    const QByteArray bitmap = test::BitmapFileOf(test::LdfBandedPicture());
    const QByteArray noteText = "Note text";
    const auto curve = [](const char *name) { return LdfRecord(ldCurve, liBody).ShortString(48, name); };
    const auto picture = [] { return LdfRecord(ldHeadPict, liHeader1); };
    // The field at 168 holds the length of the text that follows the record. Cases below replace
    // it with other lengths while the text itself stays in the file.
    const auto note = [&] { return LdfRecord(ldStaticNote, liHeader1).Int32(168, int(noteText.size())); };
    // curve, picture with bitmap, note with text, curve: four records.
    const auto design = [&](const TLdfBlock &first, const QByteArray &bmp, const TLdfBlock &third, qint32 count = 4) {
        // Only the announced count can differ from the four records that are really written, which
        // lets a case claim more than the file holds.
        TLdfHeaderFields h;
        h.Count = count;
        return LdfFile(h, {first.Bytes, picture().Bytes, bmp, third.Bytes, noteText, curve("Last").Bytes});
    };
    const QByteArray whole = design(curve("First"), bitmap, note());
    // The header takes 53 bytes and the settings block 256, so records begin at 309. Each has 376
    // bytes: the bitmap after the curve and the picture starts at 309 + 752 = 1061, and the note's
    // own record lies between the bitmap and the text.
    const int recordsStart = 53 + 256;
    const int bitmapStart = recordsStart + 2 * 376;
    const int noteTextStart = bitmapStart + int(bitmap.size()) + 376;
    QByteArray bigBitmap = bitmap;
    // Offset 2 of a bitmap holds its total size in bytes, which the importer relies on to find the
    // record that follows.
    qToLittleEndian<quint32>(0xFFFFFFFFu, bigBitmap.data() + 2);
    QByteArray tinyBitmap = bitmap;
    // Ten bytes is less than the 14 of the bitmap's file header alone, so no valid bitmap can have
    // this size.
    qToLittleEndian<quint32>(10u, tinyBitmap.data() + 2);
    QByteArray hugePixels = bitmap; // its header claims 60000 by 60000 pixels
    // Offsets 18 and 22 are the width and the height. The size field stays correct, so the end of
    // the bitmap can still be found.
    qToLittleEndian<qint32>(60000, hugePixels.data() + 18);
    qToLittleEndian<qint32>(60000, hugePixels.data() + 22);
    QByteArray noSignature = bitmap;
    noSignature[0] = 'X';
    // Run-length data of a few bytes claiming 16384 by 16384 pixels of 8 bits.
    QByteArray runLength(14 + 40 + 1024, '\0');
    // The length is given because the data contains zero bytes, at which a plain string would end.
    // The bytes mean a run of five pixels of colour 7, then the two markers.
    runLength.append("\x05\x07\x00\x00\x00\x01", 6); // a run, end of line, end of picture
    runLength[0] = 'B';
    runLength[1] = 'M';
    qToLittleEndian<quint32>(quint32(runLength.size()), runLength.data() + 2);
    // The pixel data begins after the file header of 14 bytes, the information header of 40 and a
    // palette of 256 entries of 4 bytes, at 1078.
    qToLittleEndian<quint32>(14 + 40 + 1024, runLength.data() + 10);
    qToLittleEndian<quint32>(40, runLength.data() + 14);
    qToLittleEndian<qint32>(16384, runLength.data() + 18);
    qToLittleEndian<qint32>(16384, runLength.data() + 22);
    qToLittleEndian<quint16>(1, runLength.data() + 26);
    qToLittleEndian<quint16>(8, runLength.data() + 28);
    // Compression type 1 is run-length coding for 8 bit pixels, which is how six bytes can stand
    // for a picture of any size.
    qToLittleEndian<quint32>(1, runLength.data() + 30);
    qToLittleEndian<quint32>(6, runLength.data() + 34);
    const QString early = QStringLiteral(" ends early: %1 of the %2 records it announces were read.");
    const QString inHeader = QStringLiteral(" ends inside its header; nothing was read.");

    struct TCase {
        const char *Name;
        QByteArray Bytes;
        // In this table the import answers false only when the header or settings block is cut
        // short. Once both are read it answers true, even if not one record could be completed,
        // and the warning tells how far it got.
        bool Result;
        int Kept;
        QString Warning;     // after the file's path; empty: no warning
        QString StatusLine;  // a line the status memo shows; empty: none expected
        // A case passes an empty name to switch this check off. It does so where the first record
        // is skipped and the picture, which was given no name, becomes the first item.
        QString FirstName = QStringLiteral("First"); // of the first item kept
    };
    // Damage to a length or a signature loses the place where the next record begins, so reading
    // stops there and the warning gives the count. Damage that leaves the lengths intact does not:
    // the two bitmaps with huge pixel claims keep all four items, and a record with an unknown
    // kind or section is skipped with a status line while the other three stay.
    const TCase cases[] = {
        {"whole", whole, true, 4, {}, {}},
        {"cut inside the header", whole.left(30), false, 0, inHeader, {}},
        {"cut inside the settings block", whole.left(53 + 100), false, 0, inHeader, {}},
        {"cut at the first record", whole.left(recordsStart), true, 0, early.arg(0).arg(4), {}},
        {"cut inside the first record", whole.left(recordsStart + 200), true, 0, early.arg(0).arg(4), {}},
        {"cut inside a field of the first record", whole.left(recordsStart + 50), true, 0, early.arg(0).arg(4), {}},
        {"cut before the bitmap", whole.left(bitmapStart), true, 1, early.arg(1).arg(4), {}},
        {"cut inside the bitmap", whole.left(bitmapStart + 100), true, 1, early.arg(1).arg(4), {}},
        {"cut inside the note record", whole.left(noteTextStart - 100), true, 2, early.arg(2).arg(4), {}},
        {"cut inside the note text", whole.left(noteTextStart + 4), true, 2, early.arg(2).arg(4), {}},
        {"cut inside the last record", whole.left(whole.size() - 1), true, 3, early.arg(3).arg(4), {}},
        {"note length -1", design(curve("First"), bitmap, note().Int32(168, -1)), true, 2, early.arg(2).arg(4), {}},
        {"note length 2,000,000,000", design(curve("First"), bitmap, note().Int32(168, 2000000000)), true, 2,
         early.arg(2).arg(4), {}},
        {"bitmap declaring 4 GB", design(curve("First"), bigBitmap, note()), true, 1, early.arg(1).arg(4), {}},
        {"bitmap smaller than its file header", design(curve("First"), tinyBitmap, note()), true, 1,
         early.arg(1).arg(4), {}},
        {"bitmap claiming 60000 by 60000 pixels", design(curve("First"), hugePixels, note()), true, 4, {}, {}},
        {"run-length bitmap claiming 16384 by 16384 pixels", design(curve("First"), runLength, note()), true, 4, {},
         {}},
        {"bitmap without its signature", design(curve("First"), noSignature, note()), true, 1, early.arg(1).arg(4), {}},
        {"2,000,000,000 records announced", design(curve("First"), bitmap, note(), 2000000000), true, 4,
         early.arg(4).arg(2000000000), {}},
        {"section 9", design(curve("First").Byte(113, 9), bitmap, note()), true, 3, {},
         QStringLiteral("Record 1 was skipped: its section 9 does not exist."), QString()},
        {"kind 18", design(curve("First").Byte(116, 18), bitmap, note()), true, 3, {},
         QStringLiteral("Record 1 was skipped: its kind 18 is not known."), QString()},
        {"kind 200", design(curve("First").Byte(116, 200), bitmap, note()), true, 3, {},
         QStringLiteral("Record 1 was skipped: its kind 200 is not known."), QString()},
        {"section 9 on a picture, its bitmap still passed over", [&] {
             // A skipped picture must still have its bitmap stepped over. Otherwise the next
             // record would be read from the middle of the bitmap and the curve named Last would
             // not be found.
             TLdfHeaderFields h;
             h.Count = 2;
             return LdfFile(h, {picture().Byte(113, 9).Bytes, bitmap, curve("Last").Bytes});
         }(),
         true, 1, {}, QStringLiteral("Record 1 was skipped: its section 9 does not exist."), QStringLiteral("Last")},
        {"not-a-number and infinite rectangle",
         design(curve("First").Double(16, std::nan("")).Double(32, std::numeric_limits<double>::infinity())
                    .Double(24, -1e300),
                bitmap, note()),
         true, 4, {}, {}},
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.Name);
        c = TldController::Create();
        // Messages and status lines pile up over the whole test, so both are emptied to leave only
        // what this import produces.
        messages->Windows.clear();
        memo.clear();
        const QString path = Write(t.Bytes);
        // Created after the file has been written, so that it watches the import and not the
        // test's own buffers.
        const test::TAllocationProbe probe;
        const bool result = ImportLDFFile(path, *c);
        if (test::TAllocationProbe::Available()) {
            // No single allocation may reach 16 MB. This is what catches a claimed size being
            // believed: 16384 by 16384 pixels of 8 bits alone would take 256 MB, and the announced
            // note text 2 GB.
            EXPECT_LT(probe.Largest(), std::size_t(16) << 20);
        }
        EXPECT_EQ(result, t.Result);
        EXPECT_EQ(Items(), t.Kept);
        // Compares the whole list, so one warning at most may appear for each file, however many
        // records are affected by the damage.
        EXPECT_EQ(Warnings(), t.Warning.isEmpty() ? std::vector<std::string>()
                                                  : std::vector<std::string>{(path + t.Warning).toStdString()});
        if (!t.StatusLine.isEmpty()) {
            EXPECT_TRUE(memo.contains(t.StatusLine)) << memo.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_FALSE(StatusWindow()->Visible());
        // The records read before the damage are the first ones of the file.
        if (t.Kept >= 1 && !t.FirstName.isEmpty()) {
            EXPECT_EQ(Item()->EntName, t.FirstName);
        }
    }
}

TEST_F(LdfImport, NumbersBeyondTheIntegerRangeSaturate)
{
    TLdfHeaderFields h;
    h.Count = 4;
    TLdfBlock rect = LdfRecord(ldHeadRect, liHeader1);
    // Four sides, four ways out of range: not a number, far below, infinite, and 3e9 inches, which
    // is finite but too large for an integer even before it is scaled by 1000.
    rect.Double(16, std::nan("")).Double(24, -1e300).Double(32, std::numeric_limits<double>::infinity()).Double(40, 3e9);
    TLdfBlock scale = LdfRecord(ldScaleBar, liBody).Single(120, std::numeric_limits<float>::infinity());
    // Text anchors in pixels, whose bounds grow around them.
    TLdfBlock far = LdfRecord(ldStatText, liHeader1, -1e300, 1e300, 0, 0).ShortString(167, "Far");
    // Turned by 45 degrees, this text is anchored at its bottom side. The top is given the
    // opposite sign, so that an anchor taken from the wrong side would show.
    TLdfBlock turned = LdfRecord(ldEdText, liHeader1, 1e300, -1e300, 1e300, 1e300).SmallInt(164, 45).ShortString(167, "T");
    ASSERT_TRUE(Import(LdfFile(h, {rect.Bytes, scale.Bytes, far.Bytes, turned.Bytes})));
    ASSERT_EQ(Items(), 4);
    // The placed item measures its Location back from its pixels, a unit or two
    // inside the ends of the range.
    constexpr int Max = std::numeric_limits<int>::max();
    const TRect &r = Item()->Location;
    // A value that is not a number becomes 0, while the others go to the end of the range that
    // matches their sign.
    EXPECT_EQ(r.Left, 0);
    EXPECT_LE(r.Top, -(Max - 2));
    EXPECT_GE(r.Right, Max - 2);
    EXPECT_GE(r.Bottom, Max - 2);
    // Pixel positions stop at the pixel of the farthest design unit.
    const int farthest = MulDiv(Max, 96, 1000);
    EXPECT_EQ(Item<TldScalebar>(1)->Xpos, farthest);
    EXPECT_EQ(Item<TldStaticText>(2)->LocPt, QPoint(-farthest, farthest));
    EXPECT_EQ(Item<TldStaticText>(3)->LocPt, QPoint(farthest, farthest));
}

// ---- Cancel ----------------------------------------------------------------------------------

TEST_F(LdfImport, CancelBetweenRecordsRemovesWhatWasRead)
{
    TLdfHeaderFields h;
    h.Count = 3;
    const QByteArray bytes = LdfFile(h, {LdfRecord(ldCurve, liBody).Bytes, LdfRecord(ldHeadRect, liHeader1).Bytes,
                                         LdfRecord(ldCurve, liBody).Bytes});
    // The press comes at the second distinct progress value, while three records are announced, so
    // the import is stopped on its way and not before it has begun.
    CancelAtStep(2);
    EXPECT_FALSE(Import(bytes));
    // Removal has to reach each place an item is entered: the item list, the surfaces of both
    // sections used here and the list view.
    EXPECT_EQ(Items(), 0);
    EXPECT_TRUE(c->Body->Components().empty());
    EXPECT_TRUE(c->Header1->Components().empty());
    EXPECT_EQ(c->ListView->Count(), 0);
    EXPECT_FALSE(StatusWindow()->Visible());
    // The abort flag must be cleared again, or the next operation to use the status window would
    // find itself cancelled from the start.
    EXPECT_FALSE(StatusWindow()->GetAborted());

    // The open routine loads nothing and leaves no temporary file.
    DNA->CreateLdfPreviews = true;
    // Needed again, because the recorder from the first part has already pressed its button and
    // would let this import run to its end.
    CancelAtStep(2);
    EXPECT_FALSE(OpenLDFDesign(Write(bytes, QStringLiteral("cancel.ldf")), *c));
    EXPECT_EQ(Items(), 0);
    // The temporary design has the name of the source with the extension replaced, in the project
    // folder, which here is the test's own directory.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("cancel.ldfx8.tmp"))));
    // The preview switch has to come back as it was before the call, also when the import is
    // cancelled.
    EXPECT_TRUE(DNA->CreateLdfPreviews);
}

// ---- Through the design file -----------------------------------------------------------------

TEST_F(LdfImport, TheOpenRoutinePassesEveryKindThroughTheDesignFile)
{
    int records = 0;
    const QByteArray bytes = test::LdfEveryKindFile(&records);
    ASSERT_EQ(records, 28);
    DNA->CreateLdfPreviews = true;
    // The extra dot in the name checks that only the last extension is replaced: the temporary
    // name must still begin with every.kind.
    const QString path = Write(bytes, QStringLiteral("every.kind.ldf"));
    // An entry is put on the undo list first; without it an empty list after opening would prove
    // nothing.
    c->Undo->Push(std::make_unique<TUndo>(uModify));
    ASSERT_TRUE(OpenLDFDesign(path, *c));
    EXPECT_EQ(Items(), 28);
    EXPECT_EQ(c->Undo->Count(), 0);
    EXPECT_EQ(c->Redo->Count(), 0);
    EXPECT_TRUE(DNA->CreateLdfPreviews);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("every.kind.ldfx8.tmp"))));
    // The switch for previews is on, yet the pass through the temporary file must not leave
    // preview pictures behind.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Previews"))).entryList(QDir::Files).isEmpty());
    // Gathered in a set, so that the check asks only which kinds came through and not in what
    // order they are listed.
    TDesignTypes kinds;
    for (int i = 0; i < Items(); ++i)
        kinds.Include(Item(i)->ldID);
    // Of the numbers 0 to 33 six are left out, which leaves 28, the same as the number of records
    // in the file. So a kind that is lost cannot be hidden by another that appears twice.
    for (int kind = 0; kind < DesignTypeCount; ++kind)
        if (kind != 17 && kind != 18 && kind != 21 && kind != 25 && kind != 27 && kind != 30 && kind < 34) {
            EXPECT_TRUE(kinds.Contains(DesignType(kind))) << kind;
        }

    // What each element reads back is what was written.
    DNA->CreatePreviews = false;
    ExpectSameDesignAfterReload(*c);
}

// A value the design file cannot hold is dropped with a warning naming it; the rest
// of the design comes through the designer's road whole.
TEST_F(LdfImport, ANegativeSnapGridIsDroppedAndTheRestOpens)
{
    TLdfHeaderFields h;
    h.Count = 2;
    TLdfSettingsFields settings;
    // The header keeps its grid as an unsigned number, so -5 has no valid form in the design file
    // and must be replaced before the temporary design is saved.
    settings.Snap = -5;
    const QByteArray bytes = LdfFile(h,
                                     {LdfRecord(ldCurve, liBody).ShortString(48, "Gamma").Bytes,
                                      LdfRecord(ldHeadRect, liHeader1, 4, 0.5, 5, 1).ShortString(48, "Box").Bytes},
                                     settings);
    const QString path = Write(bytes, QStringLiteral("negative grid.ldf"));
    ASSERT_TRUE(OpenLDFDesign(path, *c));
    ASSERT_EQ(Items(), 2);
    // As in the test above, a set keeps the check free of the order in which the reloaded items
    // are listed.
    TDesignTypes kinds;
    kinds.Include(Item(0)->ldID);
    kinds.Include(Item(1)->ldID);
    EXPECT_TRUE(kinds.Contains(ldCurve));
    EXPECT_TRUE(kinds.Contains(ldHeadRect));
    // Falls back to the same grid of 250 that files without a settings block get, and the warning
    // names both numbers.
    EXPECT_EQ(c->Header->SnapGrid, 250u);
    EXPECT_EQ(Warnings(), std::vector<std::string>{
                              (path + QStringLiteral(": the snap grid -5 is not valid; the grid of 250 is used."))
                                  .toStdString()});
}

TEST_F(LdfImport, AFailedTemporarySaveAnswersFalseAndLeavesNothing)
{
    TLdfHeaderFields h;
    h.Count = 1;
    const QString path = Write(LdfFile(h, {LdfRecord(ldCurve, liBody).Bytes}), QStringLiteral("design.ldf"));
    DNA->CreateLdfPreviews = true;

    // A project folder that is a regular file.
    const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
    test::WriteBytes(notAFolder, "x");
    // The path now leads through a regular file, so no temporary design can be created beneath it
    // and the save has to fail at once.
    DNA->ProjectFolder = notAFolder + QLatin1Char('/');
    EXPECT_FALSE(OpenLDFDesign(path, *c));
    EXPECT_TRUE(DNA->CreateLdfPreviews);
    EXPECT_FALSE(QFile::exists(notAFolder + QStringLiteral("/design.ldfx8.tmp")));
    // The failed attempt must not replace or change the file that stands where the folder should
    // be.
    EXPECT_EQ(test::ReadBytes(notAFolder), QByteArray("x"));

    // The save helper's fault switch.
    DNA->ProjectFolder = dir.path() + QLatin1Char('/');
    // The second attempt starts with an empty controller, so nothing from the first can affect its
    // result.
    c = TldController::Create();
    {
        // The fault lasts only for this block, so the checks after it, and later tests, run with
        // saving back to normal.
        const test::ScopedSaveFault fault(TSaveFault::Commit);
        EXPECT_FALSE(OpenLDFDesign(path, *c));
        // Proves that the save got as far as its commit step. Without this, a false result for
        // some other reason would look like success.
        EXPECT_GE(fault.Hits(), 1);
    }
    EXPECT_TRUE(DNA->CreateLdfPreviews);
    // The temporary file has been written by the time the commit fails, so the open routine or the
    // save has to take it away again.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("design.ldfx8.tmp"))));
    // A failure must also be told to the user: at least one message window has to have been shown
    // by now.
    EXPECT_FALSE(messages->Windows.isEmpty());
}

} // namespace
} // namespace wm
