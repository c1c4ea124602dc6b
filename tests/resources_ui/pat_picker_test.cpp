// The "Select Pattern" picker and its library commands, driven offscreen; file
// dialogs and questions are answered by the scripted message service.
#include "platform/shell_service.h"
#include "resources/pattern_file.h"
#include "resources/ui/designer_form.h"
#include "resources/ui/import_patterns_form.h"
#include "resources/ui/pat_picker_form.h"

#include "image_probes.h"
#include "pattern_dialogs_fixture.h"
#include "scoped_runner.h"

#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace wm {
namespace {

using test::ReadBytes;

class PatPicker : public test::TPatternDialogTest {
protected:
    // A library of count patterns, pattern i holding i lines, as the shared one.
    QString UseCountedLibrary(int count, const QString &name = QStringLiteral("counted.DnPat"))
    {
        TPatternList list;
        // The argument is the highest index and not the count: 24 gives the patterns 0 to 24,
        // which are 25.
        list.PadPatterns(count - 1);
        // The number of lines is the index modulo 7, so pattern 6 has six lines, pattern 7 none
        // and pattern 8 one. Pattern 0 stays empty.
        for (int i = 1; i < count; ++i)
            for (int k = 0; k < i % 7; ++k) {
                list.Items(i)->Add(std::make_unique<TPatLine>(list.Items(i)));
                // Each line is vertical and stands 100 units to the right of the one before: the
                // third, k = 2, runs from (200, 0) to (200, 1500).
                list.Items(i)->Items(k)->AddPoint({100 * k, 0});
                list.Items(i)->Items(k)->AddPoint({100 * k, 1500});
            }
        const QString file = dir.filePath(name);
        list.SaveToFile(file);
        // The new name alone would leave the loaded list in use. Freeing that list makes the next
        // access read this file.
        SetPatternFileName(file);
        FreeSystemPatternList();
        return file;
    }
    // An accepted file dialog. A default TFileDialogAnswer stands for a cancelled one.
    static TFileDialogAnswer Chosen(const QString &path) { return {true, path}; }
};

TEST_F(PatPicker, GridColumnsNeverDropBelowOne)
{
    // A cell of 50 takes 51 pixels with its grid line, so 408 holds exactly 8 and 407 only 7. With
    // a form width of 409, eight cells and the margin would need 418, so 7 remain.
    struct Case {
        int gridWidth, formWidth, columns;
    } cases[] = {
        {408, 700, 8},  // eight cells and their grid lines
        {407, 700, 7},
        {408, 409, 7},  // the form narrower than the cells + 10
        {30, 40, 1},    // narrower than one cell: still one column
        {0, 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickerGridColumns(c.gridWidth, c.formWidth, 50), c.columns) << c.gridWidth << " " << c.formWidth;
}

TEST_F(PatPicker, TwentyFivePatternsInEightColumnsShowFourRowsWithTheLastCellsBlank)
{
    UseCountedLibrary(25);
    TPatternGrid grid;
    grid.resize(600, 300);
    grid.show();
    // The difference between grid and viewport is what the frame and any scroll bar take. Adding
    // it back leaves a viewport of exactly 8 * 51 = 408 pixels.
    grid.resize(grid.width() - grid.viewport()->width() + 8 * 51, 300);
    grid.Layout(1000, 25);
    EXPECT_EQ(grid.ColCount(), 8);
    // 25 patterns fill three rows of 8 and put one in a fourth, so index 24 is the first cell of
    // row 3 and the seven cells after it answer -1.
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.PatternAt(QPoint(0 * 51 + 5, 3 * 51 + 5)), 24);
    for (int c = 1; c < 8; ++c)
        EXPECT_EQ(grid.PatternAt(QPoint(c * 51 + 5, 3 * 51 + 5)), -1) << "cell " << 24 + c;
    // Grid lines frame the four rows and nothing below them.
    const QImage shown = grid.viewport()->grab().toImage();
    test::SaveReviewPicture(shown, QStringLiteral("pattern-picker-grid"));
    const QColor base = grid.palette().base().color();
    // The probes below the rows read y = 224, which must lie inside the picture.
    ASSERT_GT(shown.height(), 4 * 51 + 20);
    // The line takes the last pixel of each 51, so the first column's line is at x = 50 and the
    // one under row 3 at y = 203.
    EXPECT_NE(shown.pixelColor(51 - 1, 3 * 51 + 20), base) << "the column line beside the last row";
    EXPECT_NE(shown.pixelColor(5 * 51 + 20, 4 * 51 - 1), base) << "the line under the last row";
    for (int x = 0; x < 8 * 51; x += 17)
        EXPECT_EQ(shown.pixelColor(x, 4 * 51 + 20), base) << "below the library at x " << x;
    // Steps of 17 touch 34 and 51 but not 50, where a column line drawn too far down would show,
    // so that pixel is read on its own.
    EXPECT_EQ(shown.pixelColor(51 - 1, 4 * 51 + 20), base);
    // Narrower than one cell: one column, every pattern a row.
    grid.resize(grid.width() - grid.viewport()->width() + 20, 300);
    grid.Layout(30, 25);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 25);
    // Runs the painting once in the one-column shape, with more rows than the viewport can show.
    grid.viewport()->repaint();
}

TEST_F(PatPicker, DensityBelowAHundredthBecomesOneHundredthWhenLeft)
{
    TPatPickerFrm form;
    form.show();
    Type(&form, "DensityEd", QStringLiteral("0.001"));
    form.LineWidthEd->setFocus();
    // Emitted by hand, so the correction runs whether or not the focus change offscreen has
    // already triggered it. 0.001 is then raised to 0.01.
    emit form.DensityEd->editingFinished();
    EXPECT_DOUBLE_EQ(form.DensityEd->value(), 0.01);
}

TEST_F(PatPicker, ALibraryWithoutPatternsIsSaidSoAndAFullOneInASmallWindowIsNot)
{
    {
        // The inner block ends this form before the shared list is cleared, so no open form is
        // left showing patterns that have gone.
        TPatPickerFrm form;
        form.resize(120, 90); // too short for two rows of the grid
        form.show();
        EXPECT_TRUE(messages->Windows.isEmpty());
    }
    // The message has to follow the number of patterns and not the cells in view: the small window
    // above stayed silent, and this empty list must not.
    GetSystemPatternList().Clear();
    TPatPickerFrm form;
    form.show();
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_TRUE(messages->Windows.first().MemoText.contains(QStringLiteral("There are no patterns in the current file.")));
}

TEST_F(PatPicker, HelpOpensItsTopic)
{
    TPatPickerFrm form;
    TShellRecorder *shell = ShellRecorder();
    ASSERT_NE(shell, nullptr);
    shell->Requests.clear();
    form.HelpBtn->click();
    ASSERT_EQ(shell->Requests.size(), 1);
    EXPECT_TRUE(shell->Requests.first().Target.endsWith(QStringLiteral("table_pattern_selectwin.htm")));
    shell->Requests.clear();
}

TEST_F(PatPicker, TheTableFormHasCloseInPlaceOfOkAndCancel)
{
    UseLibrary(test::ResourcePath(QStringLiteral("Welmora8.DnPat")));
    // Armed before ShowPatternTable, which does not return until the callback has closed the
    // dialog through OkBtn.
    test::DriveNextModal(
        [](QWidget *dialog) {
            ASSERT_NE(dialog, nullptr);
            auto *form = qobject_cast<TPatPickerFrm *>(dialog);
            ASSERT_NE(form, nullptr);
            EXPECT_FALSE(form->CancelBtn->isVisible());
            EXPECT_EQ(form->OkBtn->text(), QStringLiteral("Close"));
            EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Select Pattern - ")));
            // Any ink at all proves that the preview was drawn, without tying the test to one
            // pattern's shape.
            EXPECT_GT(test::CountInk(form->PreviewImage->pixmap().toImage()), 0);
            test::SaveScreenshot(form, QStringLiteral("pattern-picker"));
            form->OkBtn->click();
        });
    EXPECT_TRUE(ShowPatternTable(true));
}

TEST_F(PatPicker, SelectPatternHandsBackTheChosenFill)
{
    test::DriveNextModal([this](QWidget *dialog) {
        auto *form = qobject_cast<TPatPickerFrm *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->PatternNumber->text(), QStringLiteral("2"));
        EXPECT_TRUE(form->CancelBtn->isVisible());
        // A click on the cell of pattern 4 selects it.
        const QPoint cell((4 % form->Grid->ColCount()) * 51 + 25, (4 / form->Grid->ColCount()) * 51 + 25);
        // The cell is worked out from the current column count, as the dialog's width decides it.
        // With 8 columns pattern 4 sits in column 4 of row 0, and its middle is (229, 25).
        QTest::mouseClick(form->Grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        Type(form, "DensityEd", QStringLiteral("5.5"));
        Type(form, "LineWidthEd", QStringLiteral("3"));
        form->OkBtn->click();
    });
    Pattern_Rec fill = MakePatternRec(2, 3.0, 0x00FF00, 0x0000FF, 1);
    ASSERT_TRUE(SelectPatternRec(fill));
    EXPECT_EQ(fill.Number, 4);
    EXPECT_DOUBLE_EQ(fill.Size, 5.5);
    EXPECT_EQ(fill.Thickness, 3);
    // The picker was asked only for number, size and thickness, so both colours must come back as
    // they went in.
    EXPECT_EQ(fill.Background, 0x00FF00u);
    EXPECT_EQ(fill.Foreground, 0x0000FFu);
}

TEST_F(PatPicker, AMissingLibraryIsReportedAndTheEntriesAnswerFalse)
{
    const QString missing = dir.filePath(QStringLiteral("gone.DnPat"));
    SetPatternFileName(missing);
    FreeSystemPatternList();
    Pattern_Rec fill;
    EXPECT_FALSE(SelectPattern(fill, nullptr, 0, 0, 10, 10));
    EXPECT_FALSE(ShowPatternTable(false));
    // Each of the two entries reports once and returns without opening a dialog, so no modal
    // callback is armed.
    ASSERT_EQ(messages->Seen.size(), 2);
    // The settings fall back to the program's own library path, which is missing too.
    EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("Pattern file [%1] is missing.").arg(GetPatternFileName()));
}

TEST_F(PatPicker, OpenLoadsAFileAndRefusesAMissingOne)
{
    const QString other = dir.filePath(QStringLiteral("other.DnPat"));
    QFile::copy(test::ResourcePath(QStringLiteral("Welmora8.DnPat")), other);
    TPatPickerFrm form;
    const QString missing = dir.filePath(QStringLiteral("none.DnPat"));
    // The answers are used up in order, one for each OpenClick: the path that does not exist
    // first, then the real library.
    messages->FileAnswers << Chosen(missing) << Chosen(other);
    form.OpenClick();
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("Pattern file [%1] is does not exist.").arg(missing)});
    // The refused file must leave the current library loaded, and that is the fixture's own with
    // six patterns.
    EXPECT_EQ(GetSystemPatternList().Count(), 6);
    form.OpenClick();
    EXPECT_EQ(GetSystemPatternList().Count(), 51);
    // A successful open also changes the file name in use and the title, so a later save goes to
    // the new file.
    EXPECT_EQ(GetPatternFileName(), other);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Pattern - ") + other);
    EXPECT_EQ(messages->FileDialogs[0].Title, QStringLiteral("Open a Pattern File"));
}

TEST_F(PatPicker, SaveWritesADnPatLibraryInPlaceWithoutAsking)
{
    // The extension is in lower case on purpose of the check: it must still count as a library
    // that can be saved in place.
    const QString file = UseLibrary(test::FixturePath(QStringLiteral("patterns/small.DnPat")), "mine.dnpat");
    GetSystemPatternList().PadPatterns(9);
    TPatPickerFrm form;
    form.SaveClick();
    EXPECT_TRUE(messages->FileDialogs.isEmpty());
    // Read back from disk into a separate list, so the result does not depend on the shared list
    // in memory. Padding to index 9 gives 10 patterns.
    TPatternList reread;
    reread.LoadFromFile(file, false);
    EXPECT_EQ(reread.Count(), 10);
}

TEST_F(PatPicker, AfterAnOldFileImportSaveAsksForANameAndCancellingWritesNothing)
{
    const QString library = GetPatternFileName();
    const QByteArray before = ReadBytes(library);
    const QString old = dir.filePath(QStringLiteral("old.pat"));
    // The file is 1001 records long, and the count of 1001 after the import follows from that
    // length.
    test::WriteBytes(old, QByteArray(1001 * kOldPatternRecordSize, '\0'));
    TPatPickerFrm form;
    // No, do not save first; the old file; then cancel the name the import asks for.
    messages->Answers << TMessageAnswer{mrNo, false};
    messages->FileAnswers << Chosen(old) << TFileDialogAnswer{};
    form.ImportOlderClick();
    EXPECT_EQ(GetSystemPatternList().Count(), 1001);
    // Cancelling the name leaves the imported list without a file. Save therefore has nowhere to
    // write in place and must ask.
    EXPECT_TRUE(GetSystemPatternList().Filename.isEmpty());
    ASSERT_EQ(messages->FileDialogs.size(), 2);
    EXPECT_TRUE(messages->FileDialogs[1].SaveDialog);

    form.SaveClick();
    // The import used both queued file answers, so this third dialog gets no path, and the
    // library's bytes must stay as they were read at the start.
    ASSERT_EQ(messages->FileDialogs.size(), 3);
    EXPECT_EQ(messages->FileDialogs[2].Title, QStringLiteral("Save Pattern File"));
    EXPECT_TRUE(messages->FileDialogs[2].SaveDialog);
    EXPECT_EQ(ReadBytes(library), before) << "the library's file was not overwritten";
}

TEST_F(PatPicker, EditingPatternZeroIsRefused)
{
    TPatPickerFrm form;
    // Makes pattern 0 the current one. The refusal comes before a designer opens, so no modal
    // callback is needed.
    form.SetFill(MakePatternRec(0, 3.0, 0xFFFFFF, 0, 1));
    form.EditBtnClick();
    EXPECT_EQ(Texts(), QStringList{QStringLiteral(
                           "Pattern #0 cannot be edited.\rIt is reserved for filling regions without plotting a "
                           "pattern (just the background color).\rNote: A white background color will be "
                           "interpreted as transparent.")});
}

TEST_F(PatPicker, OkInTheDesignerSavesTheLibraryAtOnce)
{
    const QString library = GetPatternFileName();
    TPatPickerFrm form;
    form.SetFill(MakePatternRec(3, 3.0, 0xFFFFFF, 0, 1));
    test::DriveNextModal([](QWidget *dialog) {
        auto *designer = qobject_cast<TDesignerFrm *>(dialog);
        ASSERT_NE(designer, nullptr);
        EXPECT_EQ(designer->windowTitle(), QStringLiteral("Pattern Index 3"));
        designer->SetDrawMode(dmFillRect);
        // The drag covers 60 pixels each way and becomes 200 pattern units, which is 0.3 pixel a
        // unit. Screen y grows downwards and pattern y upwards, so the press at y 415 gives 100
        // and the release at y 355 gives 300.
        QTest::mousePress(designer->DesignArea, Qt::LeftButton, Qt::NoModifier, QPoint(35, 415));
        QTest::mouseMove(designer->DesignArea, QPoint(95, 355));
        QTest::mouseRelease(designer->DesignArea, Qt::LeftButton, Qt::NoModifier, QPoint(95, 355));
        designer->OkBtn->click();
    });
    form.EditBtnClick();
    // SaveClick is not called in this test, so a rectangle found in the file was written by OK in
    // the designer.
    TPatternList reread;
    reread.LoadFromFile(library, false);
    ASSERT_EQ(reread.Items(3)->Count(), 1);
    EXPECT_EQ(reread.Items(3)->Items(0)->gType, gxRect);
    EXPECT_EQ(reread.Items(3)->Items(0)->Vertices(0), QPoint(100, 100));
    EXPECT_EQ(reread.Items(3)->Items(0)->Vertices(1), QPoint(300, 300));
}

TEST_F(PatPicker, ARangeImportCopiesIntoPaddedPlacesAndAForeignFileChangesNothing)
{
    // Order matters: each call makes its file the shared library, so the source is written first
    // and the library of 50 patterns is the one in use when the form is built.
    const QString source = UseCountedLibrary(10, QStringLiteral("source.DnPat"));
    UseCountedLibrary(50);
    const QString other = dir.filePath(QStringLiteral("patterns.txt"));
    test::WriteBytes(other, "not a library");
    TPatPickerFrm form;
    // The callback runs after this lambda has returned, so it takes copies of both strings.
    // References to the parameters would dangle by then.
    auto drive = [](const QString &file, const QString &shot) {
        test::DriveNextModal(
            [file, shot](QWidget *dialog) {
                auto *import = qobject_cast<TImportPatternsXFrm *>(dialog);
                ASSERT_NE(import, nullptr);
                EXPECT_EQ(import->windowTitle(), QStringLiteral("Import Patterns"));
                EXPECT_TRUE(import->ImportFileNameEd->text().isEmpty());
                EXPECT_FALSE(import->OkBtn->isEnabled());
                import->ImportFileNameEd->setText(file);
                // OK depends on the file name alone here: it was disabled while the field was
                // empty and is enabled before the range is typed.
                EXPECT_TRUE(import->OkBtn->isEnabled());
                Type(import, "ImportFromEd", QStringLiteral("5"));
                Type(import, "ImportToEd", QStringLiteral("7"));
                Type(import, "InsertToEd", QStringLiteral("100"));
                if (!shot.isEmpty())
                    test::SaveScreenshot(import, shot);
                import->OkBtn->click();
            });
    };
    messages->Answers << TMessageAnswer{mrNo, false};
    drive(source, QStringLiteral("import-patterns"));
    form.ImportSelectedClick();
    TPatternList &library = GetSystemPatternList();
    // Patterns 5 to 7 are three, placed at 100 to 102, so the library grows from 50 to 103
    // entries.
    ASSERT_EQ(library.Count(), 103);
    // The gap between the old end and the insert position is filled with empty patterns.
    for (int i = 50; i < 100; ++i)
        EXPECT_TRUE(library.Items(i)->Empty()) << i;
    // The source patterns hold 5, 6 and 0 lines, since 7 % 7 is 0. Place 102 is therefore empty
    // although it was copied.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(library.Items(100 + i)->Count(), (5 + i) % 7);

    messages->Answers << TMessageAnswer{mrNo, false};
    drive(other, QString());
    form.ImportSelectedClick();
    // The same range is asked for again, but the file is refused before anything is padded or
    // copied.
    EXPECT_EQ(library.Count(), 103);
    EXPECT_TRUE(Texts().contains(QStringLiteral("Invalid pattern file - ") + other));
}

} // namespace
} // namespace wm
