// The picker each column type opens from the grid, and what it writes back.
#include "grid_view_fixture.h"

#include "dataeditor/ui/raster_calibrator_hook.h"
#include "foundation/dn_text.h"
#include "foundation/ui/date_dialog.h"
#include "foundation/ui/munsell_dialog.h"
#include "foundation/ui/rich_dialog.h"
#include "foundation/ui/rich_edit.h"
#include "foundation/ui/rich_text_entry.h"
#include "platform/format_settings.h"
#include "resources/ui/key_select_form.h"
#include "resources/ui/line_type_dialog.h"
#include "resources/ui/symbol_entry.h"

#include "scoped_runner.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace wm::test {
namespace {

// Column numbers of the grid laid out in GridPickers::SetUp. The order must match that layout, or
// the tests would click other types of column.
enum { cDate, cKeyword, cMunsell, cSymbol, cVector, cText, cFile, cFormatted };

// Replaces the date dialog: keeps the date and position it was opened with, then accepts with the
// prepared answer.
class RecordingDateDialog : public IDateDialogRunner {
public:
    bool RunDateDialog(QDateTime &value, const QPoint &topLeft) override
    {
        // The value is both input and output, so it is kept before the answer overwrites it.
        openedOn = value;
        openedAt = topLeft;
        value = answer;
        return true;
    }
    QDateTime openedOn;
    QPoint openedAt;
    QDateTime answer;
};

// Replaces the Munsell dialog and always writes its own notation and colour, even when accept is
// false. A caller that used the values without looking at the result would be caught by the cancel
// case.
class RecordingMunsellDialog : public IMunsellDialogRunner {
public:
    bool RunMunsellDialog(QString &notation, TColor &colour) override
    {
        openedNotation = notation;
        openedColour = colour;
        notation = QStringLiteral("5Y 6/3");
        colour = 0x5A8C9B;
        return accept;
    }
    QString openedNotation;
    TColor openedColour = 0;
    bool accept = true;
};

class RecordingSymbolDialog : public ISymbolDialogRunner {
public:
    bool HasDialog() const override { return true; }
    bool RunSymbolDialog(QString &file, QString &text, const TSymbolDialogOptions &o) override
    {
        options = o;
        openedFile = file;
        openedText = text;
        file = QStringLiteral("/elsewhere/other.sym");
        text = QStringLiteral("7/255");
        return accept;
    }
    TSymbolDialogOptions options;
    QString openedFile;
    QString openedText;
    bool accept = true;
};

// Accepts at once with a fixed formatted text. Cells are edited through EditCell, so EditFormatted
// simply refuses.
class AnsweringRichText : public IRichTextDialogRunner {
public:
    bool HasDialog() const override { return true; }
    bool EditFormatted(QString &, bool, int) override { return false; }
    bool EditCell(const QString &text, int width, TRichTextReply &reply) override
    {
        openedOn = text;
        openedWidth = width;
        reply.Form = TRichTextReply::rfFormatted;
        // Ends in a line break on purpose, to show that the grid removes it before storing the
        // text.
        reply.Text = QStringLiteral("<b>new</b><br>");
        return true;
    }
    QString RtfToFormatted(const QString &rtf) override { return rtf; }
    QString openedOn;
    int openedWidth = 0;
};

// One column for each picker, in the order of the enum above, with 5 rows.
class GridPickers : public GridViewFixture {
protected:
    void SetUp() override
    {
        GridViewFixture::SetUp();
        Layout({{QStringLiteral("Sample Date"), ctDate},
                {QStringLiteral("Lithology"), ctKeyword},
                {QStringLiteral("Munsell Color"), ctMunsell},
                {QStringLiteral("Symbol"), ctSymbol},
                {QStringLiteral("Vector"), ctVectorSymbol},
                {QStringLiteral("Note"), ctString},
                {QStringLiteral("Filename"), ctFile},
                {QStringLiteral("Description"), ctFmtString}},
               5);
        Show();
    }
    void TearDown() override
    {
        // The keyword selector stays open after a choice, so it is deleted here, before the base
        // fixture is taken down, and does not carry over into the next test.
        delete KeySelector();
        GridViewFixture::TearDown();
    }
};

TEST_F(GridPickers, ALetterTypedOnADateCellOpensSelectDateBelowTheCell)
{
    // A time other than midnight, so that the cell's text and the dialog both have to carry it.
    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 30));
    model().SetCells(cDate, 1, DateTimeToStr(noon, LocalFormatSettings));
    Click(cDate, 1);
    QString caption;
    QDateTime shown;
    // Set up before the key is sent, because the dialog is modal and sendEvent returns only after
    // it has closed. That is also why the function may use the local variables by reference.
    DriveNextModal([&](QWidget *dialog) {
        auto *form = qobject_cast<TdlgDate *>(dialog);
        ASSERT_NE(form, nullptr);
        caption = form->windowTitle();
        shown = form->GetDate();
        form->SetDate(QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
        QTest::mouseClick(form->bbtnOk, Qt::LeftButton);
    });
    // The event has no key code, only the text of an accented letter, so the dialog must open on
    // the typed text and not on a list of known keys.
    QKeyEvent letter(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("é"));
    QApplication::sendEvent(grid.get(), &letter);
    EXPECT_EQ(caption, QStringLiteral("Select Date"));
    EXPECT_EQ(shown, noon);
    // The chosen time is 0:00, so the cell shows only the date; the answer at 8:15 further down is
    // written with its time.
    EXPECT_EQ(model().Cells(cDate, 1), DateToStr(QDate(2025, 1, 2), LocalFormatSettings))
        << "the date alone at midnight";
    EXPECT_TRUE(model().Modified());

    // A cell that is no date opens on today, under the cell's bottom-left corner.
    auto dialog = std::make_shared<RecordingDateDialog>();
    ScopedRunner<IDateDialogRunner> installed(SetDateDialogRunner, dialog);
    // Fixes the present at 15:04 on 8 July 2026. The dialog is then expected at 0:00 of that day,
    // so the time of day is dropped.
    FakeClock clock(QDateTime(QDate(2026, 7, 8), QTime(15, 4)));
    model().SetCells(cDate, 2, QStringLiteral("soon"));
    // The answer has to be ready before the double click, which runs the dialog to its end.
    dialog->answer = QDateTime(QDate(2026, 7, 9), QTime(8, 15));
    DoubleClick(cDate, 2);
    EXPECT_EQ(dialog->openedOn, QDateTime(QDate(2026, 7, 8), QTime(0, 0)));
    const QRect cell = CellRect(cDate, 2);
    // The bottom of a QRect is its last row of pixels, so one more pixel down is the first row
    // below the cell.
    EXPECT_EQ(dialog->openedAt, grid->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1)));
    EXPECT_EQ(model().Cells(cDate, 2), DateTimeToStr(dialog->answer, LocalFormatSettings));
}

TEST_F(GridPickers, TheKeywordSelectorStaysOpenAndFillsTheCurrentKeywordCell)
{
    // A text that is not in the list must leave the selector with nothing chosen.
    model().SetCells(cKeyword, 1, QStringLiteral("no such keyword"));
    DoubleClick(cKeyword, 1);
    TfrmKeySelect *selector = KeySelector();
    ASSERT_TRUE(selector->isVisible());
    // Two entries are needed, so that a choice of the second can be told from one of the first.
    ASSERT_GE(selector->lbKeywords->count(), 2);
    EXPECT_EQ(selector->SelectedKeyword(), QString());
    const QString first = selector->lbKeywords->item(0)->text();
    const QString second = selector->lbKeywords->item(1)->text();

    selector->lbKeywords->setCurrentRow(1);
    QTest::mouseClick(selector->btnSelect, Qt::LeftButton);
    EXPECT_EQ(model().Cells(cKeyword, 1), second);
    EXPECT_TRUE(model().Modified());
    // Selecting does not close the window, so the cells below are filled from the same selector.
    EXPECT_TRUE(selector->isVisible());

    // The selector serves whichever keyword cell is current, and no other column.
    grid->SetCurrentCell(cKeyword, 2);
    selector->lbKeywords->setCurrentRow(0);
    QTest::mouseClick(selector->btnSelect, Qt::LeftButton);
    EXPECT_EQ(model().Cells(cKeyword, 2), first);
    // A plain text column is now current, so pressing Select must leave its cell empty.
    grid->SetCurrentCell(cText, 2);
    QTest::mouseClick(selector->btnSelect, Qt::LeftButton);
    EXPECT_EQ(model().Cells(cText, 2), QString());

    // An open editor takes the keyword and closes.
    Click(cKeyword, 3);
    // F2 opens the in-place editor, so the keyword now has to go into a cell that is being edited.
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    QTest::mouseClick(selector->btnSelect, Qt::LeftButton);
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    // Row 0 of the list is still chosen from above, so the cell gets the first keyword.
    EXPECT_EQ(model().Cells(cKeyword, 3), first);
}

TEST_F(GridPickers, AMunsellCellOpensOnItsPartsAndTakesNotationAndColour)
{
    auto dialog = std::make_shared<RecordingMunsellDialog>();
    ScopedRunner<IMunsellDialogRunner> installed(SetMunsellDialogRunner, dialog);
    // The cell is split at the colon: the notation goes to the dialog as text and 4210752 as its
    // colour.
    model().SetCells(cMunsell, 1, QStringLiteral("10YR 5/4:4210752"));
    DoubleClick(cMunsell, 1);
    EXPECT_EQ(dialog->openedNotation, QStringLiteral("10YR 5/4"));
    EXPECT_EQ(dialog->openedColour, 4210752);
    // The colour is stored in decimal, so 0x5A8C9B becomes 5934235 after the colon.
    EXPECT_EQ(model().Cells(cMunsell, 1), QStringLiteral("5Y 6/3:%1").arg(0x5A8C9B));

    dialog->accept = false;
    model().SetCells(cMunsell, 2, QStringLiteral("99Q 1/1"));
    DoubleClick(cMunsell, 2);
    EXPECT_EQ(dialog->openedNotation, QStringLiteral("99Q 1/1"));
    EXPECT_EQ(dialog->openedColour, -1) << "a bare notation the table lacks";
    EXPECT_EQ(model().Cells(cMunsell, 2), QStringLiteral("99Q 1/1"));
}

TEST_F(GridPickers, SymbolCellsOpenTheClosingPickerWithRasterSymbolsOnlyForSymbolColumns)
{
    auto dialog = std::make_shared<RecordingSymbolDialog>();
    ScopedRunner<ISymbolDialogRunner> installed(SetSymbolDialogRunner, dialog);
    // Kept now, because accepting a symbol also changes the stored library, and the second half
    // needs the old one back.
    const QString library = DNA->GetWrSymbols();
    model().SetCells(cSymbol, 1, QStringLiteral("B/3/255/16777215/Y"));
    DoubleClick(cSymbol, 1);
    EXPECT_TRUE(dialog->options.ShowRaster);
    EXPECT_TRUE(dialog->options.CloseOnly);
    EXPECT_TRUE(dialog->options.ShowColor);
    EXPECT_EQ(dialog->openedFile, library);
    EXPECT_EQ(dialog->openedText, QStringLiteral("B/3/255/16777215/Y"));
    EXPECT_EQ(model().Cells(cSymbol, 1), QStringLiteral("7/255"));
    // The library chosen in the dialog is remembered beyond the cell, for the next time.
    EXPECT_EQ(DNA->StoredWrSymbols(), QStringLiteral("/elsewhere/other.sym"));

    // Put back so that the refused choice below starts from a known library and can be seen to
    // leave it alone.
    DNA->SetWrSymbols(library);
    dialog->accept = false;
    model().SetCells(cVector, 1, QStringLiteral("1/0"));
    DoubleClick(cVector, 1);
    EXPECT_FALSE(dialog->options.ShowRaster);
    EXPECT_EQ(model().Cells(cVector, 1), QStringLiteral("1/0")) << "closed another way: nothing changes";
    EXPECT_EQ(DNA->StoredWrSymbols(), library);
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
}

TEST_F(GridPickers, AFormattedCellOpensTheTextEditorOrTheInPlaceEditorWithoutIt)
{
    model().SetCells(cFormatted, 1, QStringLiteral("<i>old</i>"));
    // No text editor has been installed in this test yet, so the double click falls back to the
    // in-place editor, which shows the raw markup.
    DoubleClick(cFormatted, 1);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("<i>old</i>"));
    // Closes the in-place editor without a change, so the next double click starts from the same
    // text.
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);

    auto dialog = std::make_shared<AnsweringRichText>();
    ScopedRunner<IRichTextDialogRunner> installed(SetRichTextDialogRunner, dialog);
    DoubleClick(cFormatted, 1);
    EXPECT_EQ(dialog->openedOn, QStringLiteral("<i>old</i>"));
    // The editor is told the column's width along with the text.
    EXPECT_EQ(dialog->openedWidth, grid->columnWidth(cFormatted));
    EXPECT_EQ(model().Cells(cFormatted, 1), QStringLiteral("<b>new</b>")) << "the closing break is dropped";
}

TEST_F(GridPickers, AFormattedCellOpensTheTextEditorAndOkWritesTheConvertedText)
{
    // Uses the real dialog, so the text passes through both conversions, from markup to the editor
    // and back.
    ScopedRunner<IRichTextDialogRunner> installed(SetRichTextDialogRunner, std::make_shared<TRichTextDialog>());
    model().SetCells(cFormatted, 1, QStringLiteral("<b>Sand</b> &amp; clay"));
    QString shownText;
    DriveNextModal([&shownText](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRichDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        shownText = dialog->Editor()->toPlainText();
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    DoubleClick(cFormatted, 1);
    // The editor shows plain characters: the bold tag has become a format and the entity an
    // ampersand. OK without an edit must give back the very markup that went in.
    EXPECT_EQ(shownText, QStringLiteral("Sand & clay"));
    EXPECT_EQ(model().Cells(cFormatted, 1), QStringLiteral("<b>Sand</b> &amp; clay"));
}

TEST_F(GridPickers, APictureCellTakesTheChosenFileAndAsksTheCalibrator)
{
    QTemporaryDir pictures;
    model().DefaultDir = pictures.path();
    // Only the path matters, so no such file is created. The upper-case extension shows that the
    // name is kept as chosen.
    const QString inside = pictures.filePath(QStringLiteral("core.JPG"));
    ScopedScriptedMessages messages;
    // Three answers, used in turn by the three double clicks: a file in the default folder, one
    // elsewhere, and a cancel.
    messages->FileAnswers << TFileDialogAnswer{true, inside}
                          << TFileDialogAnswer{true, QStringLiteral("/other/place/log.png")} << TFileDialogAnswer{};
    model().SetCells(cFile, 1, QStringLiteral("old.bmp"));
    model().SetCells(0, 1, QStringLiteral("12.5"));
    // Cleared after the cells are filled, so that the flag checked below comes from the choice of
    // a file.
    model().SetModified(false);

    DoubleClick(cFile, 1);
    ASSERT_EQ(messages->FileDialogs.size(), 1);
    // A reference into the recorded list, read only before the next dialog adds to that list.
    const TFileDialogRequest &asked = messages->FileDialogs.first();
    EXPECT_EQ(asked.InitialFolder, pictures.path() + u'/');
    EXPECT_EQ(asked.FileName, QStringLiteral("old.bmp"));
    EXPECT_EQ(asked.Filter, QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.png *.tif)"));
    EXPECT_TRUE(asked.MustExist);
    EXPECT_EQ(model().Cells(cFile, 1), QStringLiteral("core.JPG")) << "a file in the default folder by its name";
    EXPECT_TRUE(model().Modified()) << "modified though no calibrator answered";
    EXPECT_EQ(model().Cells(0, 1), QStringLiteral("12.5"));

    TRasterCalibration seen;
    // The former calibrator is kept and put back right after the double click, since this one
    // writes to a local variable by reference.
    const TRasterCalibrator before = SetRasterCalibrator([&seen](TRasterCalibration &c) {
        // Copied before the values are changed, so it shows what the grid passed in.
        seen = c;
        c.Top = 100.25;
        c.Base = 250;
        c.HeaderPixels = 40;
        c.FooterPixels = 12;
        return true;
    });
    // The calibrator's four numbers come from columns 0 to 3 of the row, whatever their type in
    // this layout. Column 0 is empty and gives 0, "n/a" gives 0, "30" gives 30 and the empty
    // column 3 gives 0.
    model().SetCells(1, 2, QStringLiteral("n/a"));
    model().SetCells(2, 2, QStringLiteral("30"));
    DoubleClick(cFile, 2);
    SetRasterCalibrator(before);
    // This file lies outside the default folder, so it is stored with its full path.
    EXPECT_EQ(model().Cells(cFile, 2), QStringLiteral("/other/place/log.png"));
    EXPECT_EQ(seen.FileName, QStringLiteral("/other/place/log.png"));
    EXPECT_EQ(seen.Top, 0);
    EXPECT_EQ(seen.Base, 0) << "a cell that is no number counts as 0";
    EXPECT_EQ(seen.HeaderPixels, 30);
    EXPECT_EQ(seen.FooterPixels, 0);
    EXPECT_EQ(seen.ScrollStep, 16);
    EXPECT_EQ(seen.ZoomStep, 50);
    // The four changed values go back to the same columns, the depth with its two decimals and the
    // pixel counts as whole numbers.
    EXPECT_EQ(model().Cells(0, 2), FloatToStrDec(100.25, 2));
    EXPECT_EQ(model().Cells(1, 2), QStringLiteral("250"));
    EXPECT_EQ(model().Cells(2, 2), QStringLiteral("40"));
    EXPECT_EQ(model().Cells(3, 2), QStringLiteral("12"));

    // Cancel changes nothing.
    model().SetModified(false);
    // The third scripted answer is a default one, which stands for a cancelled file dialog.
    DoubleClick(cFile, 2);
    EXPECT_EQ(model().Cells(cFile, 2), QStringLiteral("/other/place/log.png"));
    EXPECT_FALSE(model().Modified());
}

} // namespace
} // namespace wm::test

namespace wm::test {
namespace {

// A grid with a single line column and two rows, apart from the picker layout above, which has no
// such column.
class GridLineCell : public GridViewFixture {
protected:
    void SetUp() override
    {
        GridViewFixture::SetUp();
        Layout({{QStringLiteral("Contact"), ctLine}}, 2);
        Show();
    }
};

TEST_F(GridLineCell, ADoubleClickOpensTheLinePropertiesDialog)
{
    // Installs the real line dialog, so its own controls are what the test works.
    ScopedRunner<ILineTypeDialogRunner> installed(SetLineTypeDialogRunner, std::make_shared<TLineTypeDialogRunner>());
    // The text is made with the program's own conversion, so the test does not depend on how a
    // line type is written.
    model().SetCells(0, 1, LTypeToStr(MakeLType(clRed, 2, psDash, 0)));
    int openedWidth = 0;
    DriveNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TLineTypeDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        openedWidth = dialog->Line_Width;
        // One click on a sample sets style and width together, here dotted and 4 wide.
        QTest::mouseClick(dialog->Sample(psDot, 4), Qt::LeftButton);
        // Ticking the wavy box is what turns the last value from 0 into the 1.2 expected below.
        dialog->WavyLineCb->setChecked(true);
        dialog->OkButton->click();
    });
    DoubleClick(0, 1);
    EXPECT_EQ(openedWidth, 2);
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    // The colour was not touched in the dialog, so the red the cell started with must still be
    // there.
    EXPECT_EQ(model().Cells(0, 1), LTypeToStr(MakeLType(clRed, 4, psDot, 1.2)));
}

} // namespace
} // namespace wm::test
