/*
 * Drives the symbol editor with simulated presses and button clicks, then checks its segments,
 * drawn pixels, warnings and saved bytes. Each test gets a fresh 30-record library in its own
 * temporary folder, and scripted message boxes stand in for the user's answers. Three scales meet
 * here: pixels of the drawing cell, grid indices 0 to 20, and segment coordinates from -100 to
 * 100, which the library file holds divided by ten.
 */
#include "resources/ui/symbol_editor_form.h"

#include "foundation/zaruro.h"

#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace wm {
namespace {

// A library of 30 records: symbol n (n > 0) is one segment from (-n/3, 0) to
// (n/3, 5); symbol 0 is empty.
QString WriteLibrary(const QString &path, int count = 30)
{
    TSymbolList library;
    for (int n = 0; n < count; ++n) {
        symbol_type s;
        if (n > 0) {
            s.total_segments = 1;
            // Integer division drops the fraction toward zero: symbol 5 gets (-1, 0) to (1, 5),
            // while symbols 1 and 2 get the upright line (0, 0) to (0, 5).
            s.segment[0] = {qint8(-n / 3), 0, qint8(n / 3), 5};
        }
        library.Add(s);
    }
    library.SaveToFile(path);
    return path;
}

class SymbolEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = WriteLibrary(dir.filePath(QStringLiteral("lib.sym")));
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
    }
    // Runs before the fixture's members are destroyed, so the status window goes while the folder
    // given for its log still exists.
    void TearDown() override { FreeStatusWindow(); }
    // The mouse-up call takes no point, so the release position has to reach the form through the
    // move before it.
    void Click(TSymbolEditorForm &form, QPoint press, QPoint release)
    {
        form.UCellMouseDown(press);
        form.UCellMouseMove(release);
        form.UCellMouseUp();
    }
    QStringList Windows()
    {
        QStringList texts;
        for (const TStatusWindowMessage &w : messages->Windows)
            texts << w.MemoText.trimmed();
        return texts;
    }
    QTemporaryDir dir;
    QString file;
    test::ScopedScriptedMessages messages;
};

TEST_F(SymbolEditor, PressesSnapToTheNearestGridPointWithHalvesToEven)
{
    // Grid points lie at pixels 5, 15, 25 and on to 205, so the index is (pixel - 5) / 10, rounded
    // and held within 0 to 20. Pixel 10 gives 0.5 and goes to 0, pixel 20 gives 1.5 and goes to 2,
    // and 400 stops at 20.
    const struct {
        int pixel;
        int index;
    } cases[] = {{9, 0}, {20, 2}, {10, 0}, {0, 0}, {14, 1}, {15, 1}, {25, 2}, {209, 20}, {400, 20}, {-30, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TSymbolEditorForm::Snap(c.pixel), c.index) << c.pixel;

    TSymbolEditorForm form(file, 0);
    Click(form, QPoint(9, 9), QPoint(20, 20));
    ASSERT_EQ(form.segment_counter, 1);
    // Index i becomes (i - 10) * 10 across and the negative of that down, since pixel rows grow
    // downward and symbol coordinates upward: indices 0 and 2 give x -100 and -80, y 100 and 80.
    EXPECT_EQ(form.segment[0], (std::array<int, 4>{-100, 100, -80, 80}));
    EXPECT_EQ(form.SegmentLbl->text(), QStringLiteral("1"));
}

TEST_F(SymbolEditor, APressAndReleaseOnOnePointAddsAPointDrawnAsASmallCross)
{
    TSymbolEditorForm form(file, 0);
    Click(form, QPoint(104, 106), QPoint(104, 106));
    ASSERT_EQ(form.segment_counter, 1);
    EXPECT_EQ(form.segment[0], (std::array<int, 4>{0, 0, 0, 0}));
    form.DrawCell();
    // The cross lies over the navy centre cross; one point off the centre shows it.
    Click(form, QPoint(45, 45), QPoint(45, 45));
    form.DrawCell();
    for (QPoint p : {QPoint(44, 45), QPoint(46, 45), QPoint(45, 44), QPoint(45, 46)})
        EXPECT_EQ(test::RgbAt(form.Cell, p.x(), p.y()), 0x000000u) << p.x() << "," << p.y();
    EXPECT_EQ(test::RgbAt(form.Cell, 48, 45), 0xFFFFFFu);
    EXPECT_EQ(test::RgbAt(form.Cell, 55, 55), 0xFF0000u) << "a grid point";
    // A point leaves no mark in the preview.
    EXPECT_EQ(test::CountColour(form.Preview, 0x000000, QRect(1, 1, 28, 28)), 0);
}

TEST_F(SymbolEditor, TheFiftyFirstPressWarnsAndAddsNothing)
{
    TSymbolEditorForm form(file, 0);
    for (int k = 0; k < 50; ++k)
        Click(form, QPoint(5, 5), QPoint(205, 5 + 4 * k));
    // The fiftieth segment still fits without a warning; the refusal comes at the next press,
    // before any drag begins.
    EXPECT_TRUE(Windows().isEmpty());
    form.UCellMouseDown(QPoint(50, 50));
    EXPECT_FALSE(form.Drawing);
    EXPECT_EQ(form.segment_counter, 50);
    EXPECT_EQ(Windows(), (QStringList{"The maximum (50) number of symbol segments has been reached."}));
}

TEST_F(SymbolEditor, UndoAndClearNeverGoBelowNone)
{
    TSymbolEditorForm form(file, 4);
    EXPECT_EQ(form.segment_counter, 1);
    form.btnUndoClick();
    form.btnUndoClick();
    EXPECT_EQ(form.segment_counter, 0);
    EXPECT_EQ(form.SegmentLbl->text(), QStringLiteral("0"));
    Click(form, QPoint(5, 5), QPoint(105, 105));
    form.btnClearClick();
    EXPECT_EQ(form.segment_counter, 0);
    EXPECT_EQ(test::CountColour(form.Preview, 0x000000, QRect(1, 1, 28, 28)), 0);
}

TEST_F(SymbolEditor, ImportTakesAWholeNumberUpToAThousand)
{
    TSymbolEditorForm form(file, 5);
    // Symbol 5 has one stored segment, so clearing it first lets a count of 0 prove that a refused
    // number loads nothing, not even the stored version.
    form.btnClearClick();
    for (const char *answer : {"abc", "1001", "-3", "2.5"}) {
        messages->InputAnswers.append({true, QString::fromLatin1(answer)});
        form.btnImportClick();
        EXPECT_EQ(Windows().last(), QString::fromLatin1(answer) + QStringLiteral(" is not a valid Symbol index."));
        EXPECT_EQ(form.segment_counter, 0);
    }
    EXPECT_EQ(messages->InputBoxes[0].Caption, QStringLiteral("Import Existing Symbol"));
    EXPECT_EQ(messages->InputBoxes[0].Default, QStringLiteral("5"));

    messages->InputAnswers.append({true, QStringLiteral("9")});
    form.btnImportClick();
    ASSERT_EQ(form.segment_counter, 1);
    EXPECT_EQ(form.segment[0], (std::array<int, 4>{-30, 0, 30, 50}));
    EXPECT_EQ(form.symbol_number, 5) << "the edited symbol keeps its number";

    // A cancelled box brings back the stored version of the edited symbol.
    form.btnClearClick();
    messages->InputAnswers.append({false, QString()});
    form.btnImportClick();
    ASSERT_EQ(form.segment_counter, 1);
    EXPECT_EQ(form.segment[0], (std::array<int, 4>{-10, 0, 10, 50}));

    // A number beyond the library imports an empty symbol.
    messages->InputAnswers.append({true, QStringLiteral("700")});
    form.btnImportClick();
    EXPECT_EQ(form.segment_counter, 0);
}

TEST_F(SymbolEditor, OkWritesTheRecordAndExtendsTheLibraryToASymbolBeyondIt)
{
    {
        TSymbolEditorForm form(file, 3);
        form.btnClearClick();
        Click(form, QPoint(9, 9), QPoint(20, 20));     // (-10, 10) to (-8, 8)
        Click(form, QPoint(105, 105), QPoint(105, 105)); // a point at the centre
        form.btnOkClick();
    }
    QByteArray bytes = test::ReadBytes(file);
    ASSERT_EQ(bytes.size(), 30 * kSymbolRecordSize);
    const char *record = bytes.constData() + 3 * kSymbolRecordSize;
    // A record opens with its segment count, low byte first, followed by four signed bytes per
    // segment: F6 is -10 and F8 is -8.
    EXPECT_EQ(quint8(record[0]) | quint8(record[1]) << 8, 2);
    EXPECT_EQ(QByteArray(record + 2, 8), QByteArray("\xF6\x0A\xF8\x08\x00\x00\x00\x00", 8));

    {
        TSymbolEditorForm form(file, 40);
        EXPECT_EQ(form.segment_counter, 0);
        Click(form, QPoint(205, 205), QPoint(5, 205));
        form.btnOkClick();
    }
    bytes = test::ReadBytes(file);
    // Numbering starts at 0, so symbol 40 needs 41 records. Records 30 to 39 are filler, and 35 is
    // sampled to show that it is all zeros.
    ASSERT_EQ(bytes.size(), 41 * kSymbolRecordSize);
    EXPECT_EQ(bytes.mid(35 * kSymbolRecordSize, kSymbolRecordSize), QByteArray(kSymbolRecordSize, '\0'));
    // Pixel row 205 is index 20, so both ends have y -10 (F6), while x runs from 10 (0A) to -10
    // (F6).
    EXPECT_EQ(bytes.mid(40 * kSymbolRecordSize, 6), QByteArray("\x01\x00\x0A\xF6\xF6\xF6", 6));
}

TEST_F(SymbolEditor, AMissingFileIsReportedAndNothingOpens)
{
    const QString missing = dir.filePath(QStringLiteral("gone.sym"));
    EXPECT_FALSE(EditVectorSymbol(3, missing));
    EXPECT_EQ(Windows(), (QStringList{QStringLiteral("The file [") + missing + QStringLiteral("] doesn't exist.")}));
}

TEST_F(SymbolEditor, ScreenshotWithASymbol)
{
    TSymbolEditorForm form(file, 12);
    Click(form, QPoint(25, 185), QPoint(105, 25));
    Click(form, QPoint(105, 25), QPoint(185, 185));
    Click(form, QPoint(25, 185), QPoint(185, 185));
    Click(form, QPoint(105, 125), QPoint(105, 125));
    form.DrawCell();
    form.show();
    QTest::qWait(10);
    EXPECT_FALSE(test::SaveScreenshot(&form, QStringLiteral("symbol-editor")).isEmpty());
    EXPECT_GT(test::CountColour(form.Preview, 0x000000, QRect(1, 1, 28, 28)), 10);
}

} // namespace
} // namespace wm
