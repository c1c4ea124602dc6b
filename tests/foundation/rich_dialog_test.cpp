/*
 * Tests the rich text dialog from tagged text in, through editing, to tagged text out. Most tests
 * use the fixture's run(), which sets a callback for the next modal dialog and then calls
 * RunRichTextDialog; the callback edits and presses OK or Cancel. Others build TfrmRichDialog
 * directly and load text without showing it. Font and colour dialogs are replaced by a runner with
 * set answers, and messages are collected instead of shown. The expected strings fix the
 * converter's habits, such as the closing break and colours written as spans.
 */
#include "foundation/ui/rich_dialog.h"

#include "foundation/exceptions.h"

#include "foundation/ui/font_color_runners.h"
#include "foundation/ui/rich_dialog_parts.h"
#include "foundation/ui/rich_edit.h"
#include "scoped_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>

#include <memory>

namespace wm {
namespace {

// Answers the font and the custom colour dialogs with set values.
class TAnsweringRunners final : public IFontDialogRunner, public ICustomColorRunner {
public:
    // Always accepts, and changes three things at once: bold, italic and the colour. The expected
    // text must show all three.
    bool RunFontDialog(QFont &font, TColor &color, QWidget *) override
    {
        ++FontCalls;
        font.setBold(true);
        font.setItalic(true);
        color = FontColour;
        return true;
    }
    bool RunColorDialog(TColor &color, QWidget *) override
    {
        // The colour is kept before it is overwritten, so a test can check what the dialog was
        // opened on.
        SeenColour = color;
        // Written even when Accept is false, so a caller that took the colour without looking at
        // the answer would be caught.
        color = CustomColour;
        return Accept;
    }
    int FontCalls = 0;
    // A TColor has red in its lowest byte and blue in its highest; this green reads the same
    // either way and comes out as #008000.
    TColor FontColour = 0x008000;
    TColor CustomColour = 0x336699;
    // Stays -1 until the colour dialog has been asked for.
    TColor SeenColour = -1;
    bool Accept = true;
};

// Sets the font defaults, the message collector and the answering runners for each test. Members
// are destroyed in reverse order, so the two scoped runners go before the object they point to and
// before the settings.
class RichDialog : public ::testing::Test {
protected:
    // Runs the dialog on text; drive works the dialog and closes it.
    bool run(QString &text, std::function<void(TfrmRichDialog &)> drive, int width = 0)
    {
        // Set before the dialog runs, since RunRichTextDialog returns only when drive has closed
        // it. The lambda takes a copy of drive, so it does not depend on the argument's lifetime.
        test::DriveNextModal([drive](QWidget *w) {
            auto *dialog = qobject_cast<TfrmRichDialog *>(w);
            ASSERT_NE(dialog, nullptr);
            drive(*dialog);
        });
        return RunRichTextDialog(text, true, width);
    }
    // Most formatting tests call this first, as the actions work on the selection.
    static void selectAll(TfrmRichDialog &d) { d.Editor()->selectAll(); }

    test::ScopedSettings settings{[](TDNA &s) {
        s.gLastFont = QStringLiteral("Arial");
        s.gLastSize = 10;
        s.gLastColor = clBlack;
    }};
    test::ScopedScriptedMessages messages;
    std::shared_ptr<TAnsweringRunners> runners = std::make_shared<TAnsweringRunners>();
    // Both interfaces are served by one object: each pointer shares ownership with runners but is
    // typed for its own interface. A test that changes runners->Accept therefore changes what the
    // dialog meets.
    test::ScopedRunner<IFontDialogRunner> fontRunner{SetFontDialogRunner,
                                                     std::shared_ptr<IFontDialogRunner>(runners, runners.get())};
    test::ScopedRunner<ICustomColorRunner> colorRunner{SetCustomColorRunner,
                                                       std::shared_ptr<ICustomColorRunner>(runners, runners.get())};
};

TEST_F(RichDialog, CancelKeepsTheTextWhateverWasEdited)
{
    QString text = QStringLiteral("Hello <b>world</b>");
    EXPECT_FALSE(run(text, [](TfrmRichDialog &d) {
        // A real edit has to come first; without it the test could not tell a cancel from a dialog
        // that was never touched.
        QTest::keyClicks(d.Editor(), QStringLiteral("more"));
        d.CancelButton()->click();
    }));
    EXPECT_EQ(text, QStringLiteral("Hello <b>world</b>"));
}

TEST_F(RichDialog, OkWithoutAnEditGivesTheTextConvertedBack)
{
    // The text is converted on OK even when nothing was edited, so it may come back in another
    // form. "Hi<br>" keeps its one break, while text without a closing break gains one, and empty
    // text becomes a lone "<br>".
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Hello <b>world</b>", "Hello <b>world</b><br>"},
        {"Hi<br>", "Hi<br>"},
        // Paragraphs come back as pairs of breaks, colours as spans.
        {"<p>a</p>b", "a<br><br>b<br>"},
        {"<font color=red>r</font> &amp; <i>x</i><sub>2</sub>",
         "<span style=\"color:#FF0000\">r</span> &amp; <i>x</i><sub>2</sub><br>"},
        {"", "<br>"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.in);
        EXPECT_TRUE(run(text, [](TfrmRichDialog &d) {
            // Loading must not count as an edit, although the text handed back can still differ
            // from the text handed in.
            EXPECT_FALSE(d.CheckForChanged());
            d.OkButton()->click();
        })) << c.in;
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in;
    }
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(RichDialog, TextTypedAndFormattedWithTheToolBarComesBackTagged)
{
    // Starts empty, so every tag in the result comes from the tool bar.
    QString text;
    EXPECT_TRUE(run(text, [](TfrmRichDialog &d) {
        QTest::keyClicks(d.Editor(), QStringLiteral("x"));
        // The typed letter has to be selected first, or there would be nothing for the formatting
        // below to act on.
        selectAll(d);
        d.Action(QStringLiteral("Bold"))->trigger();
        // The red entry of the colour menu, as a click on it.
        const auto entries = d.ColorEntries();
        const auto red = std::find_if(entries.begin(), entries.end(),
                                      [](TColorMenuEntry *e) { return e->Caption() == QLatin1String("Red"); });
        // Checked before the iterator is followed; without a "Red" entry it would point past the
        // end.
        ASSERT_NE(red, entries.end());
        emit (*red)->clicked();
        d.Action(QStringLiteral("Subscript"))->trigger();
        d.OkButton()->click();
    }));
    // The nesting is fixed whatever the order of the clicks: the colour span is outermost, then
    // bold, then subscript, although the colour was picked after bold.
    EXPECT_EQ(text, QStringLiteral("<span style=\"color:#FF0000\"><b><sub>x</sub></b></span><br>"));
}

TEST_F(RichDialog, FontAndCustomColourComeFromTheirRunners)
{
    QString text = QStringLiteral("ab");
    EXPECT_TRUE(run(text, [this](TfrmRichDialog &d) {
        selectAll(d);
        // The number is not an index into ColorEntries(), whose item 2 is a plain swatch; here 2
        // leads to the custom colour runner.
        d.ApplyColorEntry(2); // "Custom"
        EXPECT_EQ(runners->SeenColour, clBlack) << "the dialog opens on the selection's colour";
        // The font runner's green replaces the custom colour 0x336699 set a moment before, so only
        // #008000 is left in the result.
        d.Action(QStringLiteral("Font"))->trigger();
        EXPECT_EQ(runners->FontCalls, 1);
        d.OkButton()->click();
    }));
    EXPECT_EQ(text, QStringLiteral("<span style=\"color:#008000\"><b><i>ab</i></b></span><br>"));

    // The runner still writes its colour but now answers no, so the result must carry no span.
    runners->Accept = false;
    text = QStringLiteral("ab");
    EXPECT_TRUE(run(text, [](TfrmRichDialog &d) {
        selectAll(d);
        d.ApplyColorEntry(2);
        d.OkButton()->click();
    }));
    EXPECT_EQ(text, QStringLiteral("ab<br>")) << "a cancelled colour dialog changes nothing";
}

TEST_F(RichDialog, AWidthOfZeroParsesAtTheDialogsWidth)
{
    const QString text = QStringLiteral("a long line of words that would wrap in a narrow width<br>");
    TfrmRichDialog zero;
    zero.LoadFormattedText(text, 0);
    // 749 is the width the dialog puts in place of 0; any other width, such as the 40 below, is
    // taken as given.
    EXPECT_EQ(zero.ParseWidth(), 749);
    TfrmRichDialog narrow;
    narrow.LoadFormattedText(text, 40);
    EXPECT_EQ(narrow.ParseWidth(), 40);
    EXPECT_EQ(narrow.Editor()->rtf(), zero.Editor()->rtf()) << "word wrap is off: any width gives the same RTF";
    // A bare "<" that opens no tag is an error when loaded this way. Cell text is treated
    // differently: a later test has an unknown tag opened as plain text.
    EXPECT_THROW(zero.LoadFormattedText(QStringLiteral("a < b"), 0), Exception) << "a parse error is raised";
}

TEST_F(RichDialog, StatusPanelsShowTheCaretAndTheModifiedMark)
{
    TfrmRichDialog d;
    d.LoadFormattedText(QStringLiteral("first<br>second<br>"), 0);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Text Editor"));
    EXPECT_EQ(d.minimumSize(), QSize(640, 300));
    // Line and column both count from 1, so a caret at the very start reads "1: 1".
    EXPECT_EQ(d.StatusPanel(0)->text(), QStringLiteral("1: 1"));
    EXPECT_EQ(d.StatusPanel(1)->text(), QString());
    EXPECT_EQ(d.StatusPanel(0)->width(), 70);
    QTextCursor cursor = d.Editor()->textCursor();
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    d.Editor()->setTextCursor(cursor);
    EXPECT_EQ(d.StatusPanel(0)->text(), QStringLiteral("2: 4"));
    EXPECT_FALSE(d.CheckForChanged());
    // textCursor() is a copy, but the insertion is made in the document, and the editor's own
    // caret moves along with it from column 4 to 5.
    d.Editor()->textCursor().insertText(QStringLiteral("x"));
    EXPECT_TRUE(d.CheckForChanged());
    EXPECT_EQ(d.StatusPanel(1)->text(), QStringLiteral("Modified"));
    EXPECT_EQ(d.StatusPanel(0)->text(), QStringLiteral("2: 5"));
}

TEST_F(RichDialog, MenusHoldTheirEntriesAndTheMeasurementFollowsTheCaller)
{
    TfrmRichDialog d;
    const struct {
        const char *caption;
        QKeySequence keys;
    } shortcuts[] = {
        {"Find", QKeySequence(Qt::CTRL | Qt::Key_F)},   {"Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},   {"Redo", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z)},
        {"Bold", QKeySequence(Qt::CTRL | Qt::Key_B)},   {"Replace", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"Align", QKeySequence(Qt::CTRL | Qt::Key_R)},  {"Paste Special", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const auto &s : shortcuts) {
        // Actions are looked up by caption, so a renamed one gives null and stops the test before
        // it is followed.
        ASSERT_NE(d.Action(QLatin1String(s.caption)), nullptr) << s.caption;
        EXPECT_EQ(d.Action(QLatin1String(s.caption))->shortcut(), s.keys) << s.caption;
    }
    EXPECT_EQ(d.Action(QStringLiteral("Color"))->toolTip(), QStringLiteral("ShowColors"));
    // The first font name is the fixture's gLastFont.
    EXPECT_EQ(d.FontNameBox()->itemText(0), QStringLiteral("Arial"));
    EXPECT_EQ(d.FontNameBox()->width(), 145);
    EXPECT_EQ(d.FontSizeBox()->width(), 62);

    // The ruler unit: inches or millimetres as the caller asks, any of three from the menu.
    d.Editor()->SetMeasurement(TRulerUnit::Millimeters);
    EXPECT_EQ(d.Editor()->Measurement(), TRulerUnit::Millimeters);
    EXPECT_TRUE(d.Editor()->WordWrap());
}

TEST_F(RichDialog, ColourMenuDrawsItsSwatchesAndTrimsItsCaptions)
{
    TfrmRichDialog d;
    // The blue letter supplies the last swatch, which shows the colour of the selection.
    d.LoadFormattedText(QStringLiteral("<font color=blue>b</font><br>"), 0);
    // Feeds the swatch of entry 16, "Automatic", which follows the editor's own font colour.
    d.Editor()->FontColor = 0x123456;
    d.Editor()->selectAll();
    const auto entries = d.ColorEntries();
    ASSERT_EQ(entries.size(), 18);
    // The colours in menu order: 16 fixed ones, then the automatic colour and the selection's. Red
    // is in the lowest byte, so 255 at index 9 is red and 0xFF0000 at the end is the blue of the
    // loaded letter.
    const TColor colours[] = {0,        128,      32768,    32896,    8388608,  8388736,  8421376,  8421504, 12632256,
                              255,      65280,    65535,    16711680, 16711935, 16776960, 16777215, 0x123456, 0xFF0000};
    for (int i = 0; i < entries.size(); ++i) {
        TColorMenuEntry *entry = entries[i];
        // The menu is not open, so nothing has laid the entries out; each is given its own
        // preferred size before it is drawn.
        entry->resize(entry->sizeHint());
        const QImage picture = entry->grab().toImage();
        // The swatch's inside, away from its outline.
        EXPECT_EQ(picture.pixelColor(12, picture.height() / 2), ToQColor(colours[i])) << entry->Caption().toStdString();
    }
    // The caption itself keeps its trailing blanks; only the drawing leaves them out.
    EXPECT_EQ(entries[16]->Caption(), QStringLiteral("Automatic  "));
    // Drawn trimmed: as an entry whose caption has no blanks.
    const auto swatch = [] { return TColor(0x123456); };
    TColorMenuEntry blanks(QStringLiteral(" Automatic  "), swatch);
    TColorMenuEntry trimmed(QStringLiteral("Automatic"), swatch);
    EXPECT_EQ(blanks.sizeHint(), trimmed.sizeHint());
    // Both get the same size, since images of different sizes would never compare equal.
    blanks.resize(trimmed.sizeHint());
    trimmed.resize(trimmed.sizeHint());
    EXPECT_EQ(blanks.grab().toImage(), trimmed.grab().toImage());
}

TEST_F(RichDialog, FindAndReplaceWorkOnTheEditor)
{
    TfrmRichDialog d;
    d.LoadFormattedText(QStringLiteral("sand and Sand<br>"), 0);
    TFindReplaceDialog replace(d.Editor(), true);
    replace.FindEdit()->setText(QStringLiteral("sand"));
    replace.ReplaceEdit()->setText(QStringLiteral("clay"));
    // Letter case is ignored until MatchCase is ticked; the search from the start still meets the
    // lower-case "sand" first.
    EXPECT_TRUE(replace.FindNext());
    EXPECT_EQ(d.Editor()->textCursor().selectedText(), QStringLiteral("sand"));
    replace.MatchCase()->setChecked(true);
    // With case matched only the first word qualifies, so one is replaced and "Sand" stays. The
    // match selected by FindNext is counted too.
    EXPECT_EQ(replace.ReplaceAll(), 1);
    EXPECT_EQ(d.Editor()->toPlainText(), QStringLiteral("clay and Sand\n"));
    replace.MatchCase()->setChecked(false);
    replace.FindEdit()->setText(QStringLiteral("gravel"));
    // The replacement changed the text but not the search word, so a new one is needed to reach
    // the message for no match.
    EXPECT_FALSE(replace.FindNext());
    EXPECT_EQ(replace.Result()->text(), QStringLiteral("Cannot find \"gravel\"."));
}

// Behind the rich-text entries the dialog opens for formatted text and for a grid
// cell, whose text comes back converted.
TEST_F(RichDialog, TheEntriesOpenTheDialog)
{
    // EditFormattedText and EditFormattedCellText reach the dialog through this runner, which is
    // taken out again when the test ends.
    test::ScopedRunner<IRichTextDialogRunner> installed{SetRichTextDialogRunner, std::make_shared<TRichTextDialog>()};
    const auto pressOk = [](QWidget *w) {
        auto *dialog = qobject_cast<TfrmRichDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->OkButton()->click();
    };
    QString text = QStringLiteral("Sand &amp; <b>clay</b>");
    test::DriveNextModal(pressOk);
    EXPECT_EQ(EditFormattedText(text, false, 0), TDialogAnswer::Accepted);
    EXPECT_EQ(text, QStringLiteral("Sand &amp; <b>clay</b><br>"));

    // A cell: its unknown tags open as text, and the converted text goes back in.
    QString cell = QStringLiteral("<b>a</b> <x> b<br>");
    test::DriveNextModal([](QWidget *w) {
        auto *dialog = qobject_cast<TfrmRichDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ParseWidth(), 120);
        // The caret goes behind the cell's closing break, so the typed "c" lands after "<br>" in
        // the result.
        dialog->Editor()->moveCursor(QTextCursor::End);
        dialog->Editor()->textCursor().insertText(QStringLiteral("c"));
        dialog->OkButton()->click();
    });
    EXPECT_EQ(EditFormattedCellText(cell, 120), TDialogAnswer::Accepted);
    // The unknown tag was opened as literal characters, so it comes back escaped, while the known
    // bold tag is kept.
    EXPECT_EQ(cell, QStringLiteral("<b>a</b> &lt;x&gt; b<br>c"));

    // The cell still holds the converted text from the accepted run, and a cancel must leave it
    // so.
    test::DriveNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(EditFormattedCellText(cell, 120), TDialogAnswer::Cancelled);
    EXPECT_EQ(cell, QStringLiteral("<b>a</b> &lt;x&gt; b<br>c"));
}

// The pictures to review: the dialog with formatted text and its colour menu open,
// and each of its own dialogs, reached through its actions.
TEST_F(RichDialog, Screenshots)
{
    QString text = QStringLiteral("<b>Borehole BH-7</b><br>Weathered <i>sandstone</i> with "
                                  "<span style='color:red'>red</span> and <span style='color:blue'>blue</span> "
                                  "bands; CO<sub>2</sub> 10<sup>3</sup> ppm<br>Sand &amp; clay; moist<br>");
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    EXPECT_TRUE(run(text, [](TfrmRichDialog &d) {
        d.Editor()->moveCursor(QTextCursor::End);
        // Lets pending layout and painting finish before positions are read and pictures taken.
        QApplication::processEvents();
        // The colour menu is a window of its own: drawn onto the dialog where it opens.
        QWidget *button = d.ColorButton();
        ASSERT_NE(button, nullptr);
        // The lower left corner of the button in dialog coordinates. The same point opens the
        // menu, once mapped to the screen, and later places its picture on the grabbed dialog.
        const QPoint at = button->mapTo(&d, QPoint(0, button->height()));
        d.ColorMenu()->popup(d.mapToGlobal(at));
        d.ColorEntries()[9]->SetSelected(true); // the mouse over "Red"
        QApplication::processEvents();
        QImage picture = d.grab().toImage();
        {
            // The inner block ends the painter before the picture is saved.
            QPainter painter(&picture);
            painter.drawImage(at, d.ColorMenu()->grab().toImage());
        }
        EXPECT_FALSE(test::SaveReviewPicture(picture, QStringLiteral("text-editor.png")).isEmpty());
        // The menu is closed before the actions below open modal dialogs of their own.
        d.ColorMenu()->close();

        // One row for each dialog: the action that opens it, the name of its picture and what to
        // set or check first. The drivers need not close their dialogs, as taking the screenshot
        // rejects them.
        const struct {
            const char *action;
            const char *picture;
            std::function<void(QWidget *)> drive;
        } parts[] = {
            {"Replace", "text-editor-find-replace",
             [](QWidget *w) {
                 auto *f = qobject_cast<TFindReplaceDialog *>(w);
                 ASSERT_NE(f, nullptr);
                 f->FindEdit()->setText(QStringLiteral("sand"));
                 f->ReplaceEdit()->setText(QStringLiteral("clay"));
             }},
            {"Insert char", "text-editor-insert-character",
             [](QWidget *w) {
                 auto *f = qobject_cast<TInsertCharDialog *>(w);
                 ASSERT_NE(f, nullptr);
                 f->Ranges()->setCurrentIndex(1); // Latin-1
                 f->Table()->setCurrentCell(2, 9);
             }},
            {"Paste Special", "text-editor-paste-special",
             [](QWidget *w) { ASSERT_NE(qobject_cast<TPasteSpecialDialog *>(w), nullptr); }},
            {"Align", "text-editor-alignment",
             [](QWidget *w) { ASSERT_NE(qobject_cast<TAlignmentDialog *>(w), nullptr); }},
            {"Date and Time", "text-editor-date-time",
             [](QWidget *w) { ASSERT_NE(qobject_cast<TDateTimeDialog *>(w), nullptr); }},
        };
        for (const auto &part : parts) {
            // Shows whether the action opened a dialog at all; without it an action that did
            // nothing would pass unseen.
            bool driven = false;
            test::DriveNextModal(
                [&driven, drive = part.drive](QWidget *w) {
                    driven = true;
                    drive(w);
                },
                QLatin1String(part.picture));
            // Returns only when the nested dialog is closed, so driven is settled by the next
            // line. All of this happens inside the callback of the outer dialog.
            d.Action(QLatin1String(part.action))->trigger();
            EXPECT_TRUE(driven) << part.action;
        }
        d.OkButton()->click();
    }));
}

// The small dialogs do what they offer.
TEST_F(RichDialog, InsertDateAlignAndPasteSpecialChangeTheText)
{
    // Fixes the current time, as the date inserted below is part of the expected text.
    test::FakeClock clock(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    QApplication::clipboard()->setText(QStringLiteral("P"));
    QString text = QStringLiteral("a");
    EXPECT_TRUE(run(text, [](TfrmRichDialog &d) {
        d.Editor()->moveCursor(QTextCursor::End);
        // Each callback serves one modal dialog, so it is set right before the action that opens
        // it.
        test::DriveNextModal([](QWidget *w) {
            auto *f = qobject_cast<TDateTimeDialog *>(w);
            ASSERT_NE(f, nullptr);
            f->Forms()->setCurrentRow(5); // yyyy-MM-dd
            f->accept();
        });
        d.Action(QStringLiteral("Date and Time"))->trigger();
        test::DriveNextModal([](QWidget *w) {
            auto *f = qobject_cast<TInsertCharDialog *>(w);
            ASSERT_NE(f, nullptr);
            f->Table()->setCurrentCell(0, 0); // the blank
            f->accept();
        });
        d.Action(QStringLiteral("Insert char"))->trigger();
        test::DriveNextModal([](QWidget *w) {
            auto *f = qobject_cast<TPasteSpecialDialog *>(w);
            ASSERT_NE(f, nullptr);
            // The clipboard holds only plain text, so the first format is greyed out; accepting
            // the dialog as it opened still pastes the "P".
            EXPECT_FALSE(f->Formats()->item(0)->flags() & Qt::ItemIsEnabled) << "plain text on the clipboard";
            f->accept();
        });
        d.Action(QStringLiteral("Paste Special"))->trigger();
        test::DriveNextModal([](QWidget *w) {
            auto *f = qobject_cast<TAlignmentDialog *>(w);
            ASSERT_NE(f, nullptr);
            f->Button(Qt::AlignHCenter)->setChecked(true);
            f->accept();
        });
        d.Action(QStringLiteral("Align"))->trigger();
        // The mask removes the vertical flags, which alignment() may also carry.
        EXPECT_EQ(d.Editor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        d.OkButton()->click();
    }));
    // Read from left to right: the loaded "a", the date, the blank from the character table and
    // the pasted "P". Centring shows in the editor but leaves no tag in the text.
    EXPECT_EQ(text, QStringLiteral("a2026-03-05 P<br>"));
}

} // namespace
} // namespace wm
