/*
 * Runs the Munsell colour picker and the date picker the way a user would and checks what the
 * caller gets back. Both open as modal dialogs that block the caller, so a test first hands
 * DriveNextModal a callback, then calls SelectMunsell or SelectDate. The callback works the live
 * form and copies what it sees into locals, and the checks follow once the call returns. The
 * Munsell tests share one loaded table, which the fixture frees before and after each test so that
 * none inherits another's.
 */
#include "foundation/dna.h"
#include "foundation/munsell_colors.h"
#include "foundation/zaruro.h"
#include "foundation/ui/date_dialog.h"
#include "foundation/ui/munsell_dialog.h"
#include "platform/format_settings.h"

#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace wm {
namespace {

// The shipped Munsell table as the program's.
class MunsellDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, while TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        // Set before MunsellTablePath() is asked for, so that the table is written into, and later
        // removed from, the temporary folder.
        settings->TrfData = dir.path();
        test::WriteBytes(MunsellTablePath(), test::ReadBytes(test::ResourcePath(QStringLiteral("Color Names.Tab"))));
        // Drops a table loaded earlier, so that the next GetMunsell() reads the copy just written.
        FreeMunsell();
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
    }
    void TearDown() override
    {
        FreeStatusWindow();
        FreeMunsell();
    }

    QTemporaryDir dir;
    test::ScopedSettings settings;
};

TEST_F(MunsellDialogTest, ANotationTheTableLacksOpensWithNoEntryAndOkGivesItBack)
{
    QString notation = QStringLiteral("99Q 1/1");
    TColor colour = 0x123456;
    QString caption;
    // Starts at 0, so the -1 expected below can only have come from the dialog.
    int current = 0;
    int count = 0;
    test::DriveNextModal([&](QWidget *dialog) {
        auto *form = qobject_cast<TMunsellDlg *>(dialog);
        ASSERT_NE(form, nullptr);
        caption = form->windowTitle();
        current = form->MunsellCmb->currentIndex();
        count = form->MunsellCmb->count();
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    });
    // OK answers true even with nothing chosen: with index -1 there is no entry to take from, and
    // both arguments keep their values.
    EXPECT_TRUE(SelectMunsell(notation, colour));
    EXPECT_EQ(caption, QStringLiteral("Munsell Colors"));
    EXPECT_EQ(current, -1);
    EXPECT_EQ(count, GetMunsell().Count());
    EXPECT_EQ(notation, QStringLiteral("99Q 1/1"));
    EXPECT_EQ(colour, TColor(0x123456));
}

TEST_F(MunsellDialogTest, TheMatchingEntryIsChosenAndAChangeTakesItsNotationAndColour)
{
    const TMunsell &table = GetMunsell();
    // Entries 3, 7 and 9 are used below, so the table has to reach at least that far.
    ASSERT_GT(table.Count(), 10);
    // Entry 3's notation in lower case; the colour passed along is a plain 1, not one read from
    // the table.
    QString notation = table.GetName(3).toLower();
    TColor colour = 1;
    // Neither an index nor the -1 of an empty choice, so a callback that never ran would show.
    int opened = -2;
    test::DriveNextModal(
        [&](QWidget *dialog) {
            auto *form = qobject_cast<TMunsellDlg *>(dialog);
            ASSERT_NE(form, nullptr);
            opened = form->MunsellCmb->currentIndex();
            form->MunsellCmb->setCurrentIndex(7);
            QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        },
        QString());
    EXPECT_TRUE(SelectMunsell(notation, colour));
    EXPECT_EQ(opened, 3) << "letter case ignored";
    EXPECT_EQ(notation, table.GetName(7));
    EXPECT_EQ(colour, TColor(table.GetColor(7)));

    // Cancel leaves both as they were, whatever was chosen.
    test::DriveNextModal([&](QWidget *dialog) {
        auto *form = qobject_cast<TMunsellDlg *>(dialog);
        ASSERT_NE(form, nullptr);
        form->MunsellCmb->setCurrentIndex(9);
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    });
    // The arguments hold entry 7 from the accepted run, so entry 9, chosen before the cancel, must
    // not appear in them.
    EXPECT_FALSE(SelectMunsell(notation, colour));
    EXPECT_EQ(notation, table.GetName(7));
}

TEST_F(MunsellDialogTest, EntriesAreDrawnOnTheirColourWithTheNotationInTheContrastColour)
{
    const TMunsell &table = GetMunsell();
    TMunsellDlg form(table, nullptr);
    form.SetChoice(table.GetName(0), table.GetColor(0));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage combo = form.MunsellCmb->grab().toImage();
    // QColor::rgb() sets the alpha byte to 255; the mask leaves only red, green and blue to
    // compare.
    const QRgb fill = ToQColor(table.GetColor(0)).rgb() & 0xFFFFFF;
    const QRgb text = ToQColor(ContrastColor(table.GetColor(0))).rgb() & 0xFFFFFF;
    EXPECT_GT(test::CountColour(combo, fill), combo.width() * combo.height() / 4);
    // The notation: ink of the text's colour right of the indent, none left of it.
    const QRect field(0, 4, combo.width() / 2, combo.height() - 8);
    // Smoothed glyph edges blend into the fill, so a pixel counts when each channel is less than
    // 60 from the text colour: for a channel of 0, 59 still counts and 60 does not.
    const auto nearText = [text](QRgb c) {
        return std::abs(qRed(c) - qRed(text)) < 60 && std::abs(qGreen(c) - qGreen(text)) < 60
               && std::abs(qBlue(c) - qBlue(text)) < 60;
    };
    // adjusted() moves only the left edge, so the search runs from column 24 to the middle of the
    // combo and ignores whatever is drawn in its right half.
    EXPECT_GT(test::CountPixels(combo, field.adjusted(24, 0, 0, 0), nearText), 10);
    // Columns 6 to 19: inside the frame and short of column 24, where the search for ink began.
    EXPECT_EQ(test::CountPixels(combo, QRect(6, 6, 14, combo.height() - 12), nearText), 0);
    EXPECT_GE(form.YOffset, 0);

    form.MunsellCmb->setCurrentIndex(table.Count() / 2);
    test::SaveScreenshot(&form, QStringLiteral("munsell-dialog"));
}

TEST_F(MunsellDialogTest, AMissingTableIsReportedAndNothingChanges)
{
    QFile::remove(MunsellTablePath());
    // With no table in memory SelectMunsell has to go to the file, which is now gone.
    FreeMunsell();
    test::ScopedScriptedMessages messages;
    QString notation = QStringLiteral("N 5/");
    TColor colour = 7;
    EXPECT_FALSE(SelectMunsell(notation, colour));
    // One error window and no dialog: no callback was set, so the call has to return by itself.
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows.first().Kind, TMsgDlgType::mtError);
    EXPECT_EQ(notation, QStringLiteral("N 5/"));
    EXPECT_EQ(colour, TColor(7));
}

TEST(DateDialog, OpensWhereTheCallerPutsItOnTheValueAndGivesTheChoiceBackOnOkOnly)
{
    // The text expected below depends on the locale: en_US puts the month first and turns 13:30:15
    // into 1:30:15 PM.
    test::ScopedLocale locale(QStringLiteral("en_US"));
    QDateTime value(QDate(2021, 3, 4), QTime(13, 30, 15));
    // These locals are filled while the dialog is open, since the form is reached only through the
    // callback's pointer.
    QDateTime opened;
    QString caption;
    QPoint where;
    QString shown;
    Qt::WindowFlags flags;
    // Looked at and closed by the screenshot's reject: a cancel.
    test::DriveNextModal(
        [&](QWidget *dialog) {
            auto *form = qobject_cast<TdlgDate *>(dialog);
            ASSERT_NE(form, nullptr);
            caption = form->windowTitle();
            opened = form->GetDate();
            where = form->pos();
            flags = form->windowFlags();
            shown = form->edtDate->text();
        },
        QStringLiteral("date-dialog"));
    EXPECT_FALSE(SelectDate(value, QPoint(120, 140)));
    EXPECT_EQ(caption, QStringLiteral("Select Date"));
    EXPECT_EQ(opened, QDateTime(QDate(2021, 3, 4), QTime(13, 30, 15)));
    EXPECT_EQ(where, QPoint(120, 140));
    EXPECT_TRUE(flags & Qt::Tool);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint) << "no border icons";
    EXPECT_EQ(shown, QStringLiteral("3/4/2021 1:30:15 PM")) << "the user's short date and long time";
    // A cancelled call leaves the caller's value as it was, time of day included.
    EXPECT_EQ(value, QDateTime(QDate(2021, 3, 4), QTime(13, 30, 15)));

    test::DriveNextModal([](QWidget *dialog) {
        auto *form = qobject_cast<TdlgDate *>(dialog);
        ASSERT_NE(form, nullptr);
        // Midnight on another day, so both the date and the time must travel back through OK.
        form->SetDate(QDateTime(QDate(2022, 12, 31), QTime(0, 0)));
        QTest::mouseClick(form->bbtnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(SelectDate(value, QPoint()));
    EXPECT_EQ(value, QDateTime(QDate(2022, 12, 31), QTime(0, 0)));
}

} // namespace
} // namespace wm
