#include "foundation/ui/edit_text_dialog.h"
#include "foundation/ui/font_color_runners.h"
#include "foundation/ui/text_find_dialogs.h"
#include "platform/printer_service.h"
#include "platform/shell_service.h"

#include "test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Lets a closed viewer, which frees itself, be gone.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Opens viewers and closes whatever a test leaves open without a question.
class TextViewerTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the scripted messages and the temporary
    // folder are still there while the windows close.
    ~TextViewerTest() override
    {
        // An entry is null when the test itself closed that window and flushed the delete.
        for (const QPointer<TEditTextDialog> &viewer : viewers)
            if (viewer) {
                // A text still marked as changed would bring up the save question here, where no
                // answer is queued.
                viewer->Editor->Modified = false;
                viewer->close();
            }
        flushDeletes();
    }

    // Each window goes into viewers at once, so a test that an ASSERT ends early still gets its
    // window closed.
    TEditTextDialog *list(const QStringList &lines, const QString &title)
    {
        TEditTextDialog *viewer = ShowTextList(lines, title);
        viewers << viewer;
        return viewer;
    }

    QTemporaryDir temp;
    test::ScopedScriptedMessages messages;
    QList<QPointer<TEditTextDialog>> viewers;
};

TEST_F(TextViewerTest, ClosingAsksToSaveOnlyAChangedText)
{
    // An untitled list counts as changed: the question names no file, and No closes.
    QPointer<TEditTextDialog> untitled = list({QStringLiteral("a")}, QStringLiteral("Untitled"));
    // Must be queued before close(), which asks the question before it returns.
    messages->Answers.append({mrNo, false});
    EXPECT_TRUE(untitled->close());
    // An ASSERT, because first() on an empty list would bring down the whole run.
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.first().Text, QStringLiteral("Do you want to save changes to the report?"));
    EXPECT_EQ(messages->Seen.first().Title, QStringLiteral("Save warning ..."));
    EXPECT_TRUE(messages->FileDialogs.isEmpty());
    // Without the flush the window would still exist here, since close() only posts its deletion.
    flushDeletes();
    EXPECT_TRUE(untitled.isNull());

    // A list with a title of its own is not changed: no question.
    QPointer<TEditTextDialog> named = list({QStringLiteral("a")}, QStringLiteral("Column statistics"));
    EXPECT_EQ(named->windowTitle(), QStringLiteral("Column statistics"));
    EXPECT_TRUE(named->close());
    // Still the one question from the untitled window; the count runs on through the whole test.
    EXPECT_EQ(messages->Seen.size(), 1);

    // Yes with the save dialog cancelled keeps the window open; Cancel too.
    QPointer<TEditTextDialog> kept = list({QStringLiteral("a")}, QStringLiteral("untitled"));
    // Two answers are used up in turn by one close(): Yes to the question, then a cancelled file
    // dialog. The lower-case title shows that case does not matter in recognising an untitled
    // list.
    messages->Answers.append({mrYes, false});
    messages->FileAnswers.append({false, QString()});
    EXPECT_FALSE(kept->close());
    EXPECT_EQ(messages->FileDialogs.size(), 1);
    messages->Answers.append({mrCancel, false});
    EXPECT_FALSE(kept->close());
    // Delivers any deletion that a refused close might have posted; without it the next check
    // would pass even if the window were on its way out.
    flushDeletes();
    EXPECT_FALSE(kept.isNull());

    // Yes with a file saves and closes.
    const QString target = temp.filePath(QStringLiteral("kept.txt"));
    messages->Answers.append({mrYes, false});
    messages->FileAnswers.append({true, target});
    // The third close of the same window asks again, so the two refused ones left the text marked
    // as changed.
    EXPECT_TRUE(kept->close());
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // \xBF escape. The single line is written with a line end of its own.
    EXPECT_EQ(test::ReadBytes(target), QByteArray("\xEF\xBB\xBF" "a\r\n"));
}

TEST_F(TextViewerTest, CtrlJLaysOutBracketsAndSmallerStopsAtOne)
{
    // The text closes two brackets that it never opens. The line breaks after each comma, b is
    // indented by two blanks, and c is back at the left edge rather than at a negative depth.
    TEditTextDialog *viewer = list({QStringLiteral("a,b]],c")}, QStringLiteral("Structure"));
    QTest::keyClick(viewer->Editor->Memo, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(viewer->Editor->Lines(), (QStringList{"a,", "  b]],", "c"}));

    QFont font = viewer->Editor->Memo->font();
    // Starting at 2, the first Smaller reaches the floor of 1 and the second has to stay there.
    // Larger then gives 2 at once, so the step that was held back is not counted.
    font.setPointSize(2);
    viewer->Editor->Memo->setFont(font);
    viewer->Editor->Smaller_Action_->trigger();
    EXPECT_EQ(viewer->Editor->Memo->font().pointSize(), 1);
    viewer->Editor->Smaller_Action_->trigger();
    EXPECT_EQ(viewer->Editor->Memo->font().pointSize(), 1);
    viewer->Editor->Larger_Action_->trigger();
    EXPECT_EQ(viewer->Editor->Memo->font().pointSize(), 2);
}

TEST_F(TextViewerTest, SaveAsWritesUtf8WithAMarkWhateverTheTextHolds)
{
    // The umbrella sign has no place in Windows-1252, so only a Unicode file can hold this text.
    TEditTextDialog *viewer = list({QStringLiteral("Tiefe 12,5 m"), QStringLiteral("Ölsand — ☂")}, "Listing");
    // The name a list has before it is first saved; the path chosen in the dialog replaces it
    // further down.
    ASSERT_EQ(viewer->Editor->Filename(), QStringLiteral("Report.txt"));
    // Shows up again as the folder the save dialog is asked to start in.
    viewer->Editor->InitialDir = temp.path();
    const QString target = temp.filePath(QStringLiteral("out.txt"));
    messages->FileAnswers.append({true, target});
    viewer->Editor->Save_Action_->trigger();
    ASSERT_EQ(messages->FileDialogs.size(), 1);
    const TFileDialogRequest &request = messages->FileDialogs.first();
    EXPECT_EQ(request.Title, QStringLiteral("Save report as ..."));
    EXPECT_EQ(request.Filter.split(QStringLiteral(";;")),
              (QStringList{"Text Files (*.txt)", "All Files (*)"}));
    EXPECT_TRUE(request.SaveDialog);
    EXPECT_TRUE(request.OverwritePrompt);
    EXPECT_EQ(request.InitialFolder, temp.path());
    EXPECT_EQ(test::ReadBytes(target),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("Tiefe 12,5 m\r\nÖlsand — ☂\r\n").toUtf8());
    EXPECT_EQ(viewer->Editor->Filename(), target);
    EXPECT_FALSE(viewer->Editor->Modified);
}

TEST_F(TextViewerTest, AFailedSaveSaysSoAndKeepsTheTextChanged)
{
    TEditTextDialog *viewer = list({QStringLiteral("a")}, QStringLiteral("Untitled"));
    const QString target = temp.filePath(QStringLiteral("out.txt"));
    // Gives the failed save an earlier content to destroy; the file must still hold these three
    // bytes afterwards.
    test::WriteBytes(target, "old");
    // Lasts to the end of the test body, so it is lifted before the fixture closes the window.
    test::ScopedSaveFault fault(TSaveFault::Write);
    messages->FileAnswers.append({true, target});
    viewer->Editor->Save_Action_->trigger();
    // The untitled list was changed from the start, so this shows that a failed save does not
    // clear the mark.
    EXPECT_TRUE(viewer->Editor->Modified);
    EXPECT_EQ(test::ReadBytes(target), QByteArray("old"));
    ASSERT_FALSE(messages->Seen.isEmpty());
    EXPECT_EQ(messages->Seen.last().Type, TMsgDlgType::mtError);
}

TEST_F(TextViewerTest, TextFilesInEveryEncodingShowTheSameText)
{
    const QString text = QStringLiteral("Bohrung Möhne\r\nTeufe 12,5 m – Ton\r\n");
    // The encoder puts the byte order mark in front, so the first file begins with FF FE.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16Bytes = utf16.encode(text);
    const QByteArray utf8Bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // Windows-1252: ö is F6, the en dash 96.
    const QByteArray cp1252 = "Bohrung M\xF6hne\r\nTeufe 12,5 m \x96 Ton\r\n";
    // The first two files carry a mark. The third has none, and its byte F6 cannot occur in UTF-8,
    // so the reader has to fall back to Windows-1252.
    for (const auto &[name, bytes] : {std::pair{"utf16.txt", utf16Bytes}, std::pair{"utf8.txt", utf8Bytes},
                                      std::pair{"cp1252.txt", cp1252}}) {
        const QString path = temp.filePath(QString::fromLatin1(name));
        test::WriteBytes(path, bytes);
        TEditTextDialog *viewer = ShowTextFile(path);
        // ShowTextFile does not go through list(), so the window is registered by hand for the
        // fixture to close.
        viewers << viewer;
        // Two lines, not three: the line end after the last line adds no empty one.
        EXPECT_EQ(viewer->Editor->Lines(), (QStringList{"Bohrung Möhne", "Teufe 12,5 m – Ton"})) << name;
        EXPECT_EQ(viewer->windowTitle(), path) << name;
        EXPECT_EQ(viewer->Editor->Mode(), TFileEditMode::femFile) << name;
        EXPECT_FALSE(viewer->Editor->Modified) << name;
        EXPECT_TRUE(viewer->windowFlags() & Qt::WindowStaysOnTopHint) << name;
    }
}

TEST_F(TextViewerTest, PrintingGivesOneLinePerMemoLine)
{
    const QString pdf = temp.filePath(QStringLiteral("print.pdf"));
    auto printer = std::make_shared<TPdfFilePrinter>(pdf);
    // Stands for an accepted printer setup; the cancel test below leaves this unset and gets no
    // job.
    printer->SetupAnswer = true;
    // SetPrinterService returns the service it replaces, which is kept to be put back.
    const auto saved = SetPrinterService(printer);
    const QStringList lines{"Well W-1", "depth 0.00 to 2000.00 m", "", "end of listing"};
    TEditTextDialog *viewer = list(lines, QStringLiteral("Listing"));
    viewer->Editor->Print_Action_->trigger();
    // Put back before the checks, since the skip and the ASSERT below leave the test early and
    // later tests would then print into this PDF.
    SetPrinterService(saved);
    EXPECT_EQ(printer->Setups, 1);
    EXPECT_EQ(printer->Jobs, 1);
    EXPECT_EQ(printer->Sheets, 1);
    // The job and sheet counts are already checked by now, so without the tool only the comparison
    // of the text is left out.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess extract;
    // The last argument sends the text to standard output, and -layout keeps the lines as they
    // stand on the page.
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished());
    QStringList printed = QString::fromUtf8(extract.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Drops the blank lines and the form feed after the page's text. It stops at the first line
    // with text, so the empty third line of the listing stays.
    while (!printed.isEmpty() && printed.last().trimmed().isEmpty())
        printed.removeLast();
    // The page margin comes out as leading blanks, which are not part of the memo's lines.
    for (QString &line : printed)
        line = line.trimmed().remove(QLatin1Char('\f'));
    EXPECT_EQ(printed, lines);
}

TEST_F(TextViewerTest, PrintingStopsWhenTheSetupIsCancelled)
{
    auto printer = std::make_shared<TPdfFilePrinter>(temp.filePath(QStringLiteral("print.pdf")));
    const auto saved = SetPrinterService(printer);
    list({QStringLiteral("a")}, QStringLiteral("Listing"))->Editor->Print_Action_->trigger();
    SetPrinterService(saved);
    // The setup was shown once, and its refusal ended the action before a job was begun.
    EXPECT_EQ(printer->Setups, 1);
    EXPECT_EQ(printer->Jobs, 0);
}

TEST_F(TextViewerTest, MailToHandsCaptionAndTextToTheMailProgram)
{
    TShellRecorder *recorder = ShellRecorder();
    ASSERT_NE(recorder, nullptr);
    // Cleared so that the single request expected below can only come from this test.
    recorder->Requests.clear();
    // In a URL an unescaped & would split the query and a bare % would start an escape, so these
    // texts survive only if they are percent-encoded.
    TEditTextDialog *viewer = list({QStringLiteral("a & b"), QStringLiteral("100%")}, QStringLiteral("Check ?&="));
    viewer->Editor->Mail_Action_->trigger();
    ASSERT_EQ(recorder->Requests.size(), 1);
    const QUrl url(recorder->Requests.first().Target);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Check ?&="));
    // The lines are joined by a plain line feed with none after the last, unlike the saved file,
    // where every line ends in CR LF.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("a & b\n100%"));
}

TEST_F(TextViewerTest, EscapeClosesTheWindow)
{
    QPointer<TEditTextDialog> viewer = list({QStringLiteral("a")}, QStringLiteral("Listing"));
    viewer->activateWindow();
    // Sent to the window itself, not to the memo as in the bracket test.
    QTest::keyClick(viewer.data(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(viewer.isNull());
}

TEST_F(TextViewerTest, FindAndReplaceWorkOnTheDocument)
{
    TEditTextDialog *viewer = list({"sand", "clay", "Sand and SAND"}, QStringLiteral("Listing"));
    TTextEditorFrame *editor = viewer->Editor;
    EXPECT_TRUE(editor->FindText(QStringLiteral("sand"), true, false));
    EXPECT_EQ(editor->Memo->textCursor().blockNumber(), 0);
    // Goes on from the first match and ignores case: "clay" is passed over and "Sand" in the third
    // line is found.
    EXPECT_TRUE(editor->FindText(QStringLiteral("sand"), false, false));
    EXPECT_EQ(editor->Memo->textCursor().blockNumber(), 2);
    editor->SearchFindNext1->trigger();
    // Find Next repeats the last search text and reaches "SAND". A line break counts as one
    // position, so the start is 5 + 5 + 9 = 19.
    EXPECT_EQ(editor->Memo->textCursor().selectionStart(), QStringLiteral("sand\nclay\nSand and ").size());
    // Past the last match: a message, the selection stays.
    editor->SearchFindNext1->trigger();
    ASSERT_FALSE(messages->Seen.isEmpty());
    EXPECT_EQ(messages->Seen.last().Text, QStringLiteral("Cannot find \"sand\""));

    // The selection still stands on the last match, yet all three are replaced, so the replacing
    // covers the text before the cursor too.
    EXPECT_EQ(editor->ReplaceText(QStringLiteral("sand"), QStringLiteral("silt"), false, true, true), 3);
    EXPECT_EQ(editor->Lines(), (QStringList{"silt", "clay", "silt and silt"}));
    // Replace All is one step back.
    editor->Memo->undo();
    EXPECT_EQ(editor->Lines(), (QStringList{"sand", "clay", "Sand and SAND"}));
}

TEST_F(TextViewerTest, TheFontDialogSetsTheMemoFont)
{
    // Stands in for the font dialog: it keeps the font it was given and answers with another
    // family, changing the font in place and returning true for OK.
    struct Runner final : IFontDialogRunner {
        QFont Seen;
        bool RunFontDialog(QFont &font, TColor &, QWidget *) override
        {
            Seen = font;
            font.setFamily(QStringLiteral("Liberation Serif"));
            return true;
        }
    };
    // Shared ownership keeps the runner alive after it is taken out again, so Seen can still be
    // read.
    auto runner = std::make_shared<Runner>();
    const auto saved = SetFontDialogRunner(runner);
    TEditTextDialog *viewer = list({QStringLiteral("a")}, QStringLiteral("Listing"));
    viewer->Editor->Font_Action_->trigger();
    SetFontDialogRunner(saved);
    // The dialog starts from the memo's current font. family() gives the name asked for, so
    // neither font has to be installed.
    EXPECT_EQ(runner->Seen.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(viewer->Editor->Memo->font().family(), QStringLiteral("Liberation Serif"));
}

TEST_F(TextViewerTest, Screenshots)
{
    QStringList report;
    report << "Column statistics of W-1" << "" << "Column        Count   Minimum   Maximum      Mean";
    for (int i = 0; i < 30; ++i)
        report << QStringLiteral("GR%1         %2   %3   %4   %5")
                      .arg(i, 2, 10, QLatin1Char('0'))
                      .arg(2000 + i, 5)
                      .arg(10.5 + i, 7, 'f', 2)
                      .arg(150.0 + i, 7, 'f', 2)
                      .arg(80.25 + i, 7, 'f', 2);
    TEditTextDialog *viewer = list(report, QStringLiteral("Column statistics"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    EXPECT_FALSE(test::SaveScreenshot(viewer, QStringLiteral("text-viewer")).isEmpty());

    viewer->Editor->SearchFind_Action_->trigger();
    auto *find = qobject_cast<TTextFindDialog *>(viewer->Editor->FindDialog);
    ASSERT_NE(find, nullptr);
    find->FindEdit->setText(QStringLiteral("GR07"));
    // The search text occurs in one row alone, so the selection shows that the dialog's button
    // reached the editor.
    find->FindNextButton->click();
    EXPECT_EQ(viewer->Editor->Memo->textCursor().selectedText(), QStringLiteral("GR07"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    EXPECT_FALSE(test::SaveScreenshot(find, QStringLiteral("text-viewer-find")).isEmpty());
    find->hide();

    viewer->Editor->SearchReplace1->trigger();
    auto *replace = qobject_cast<TTextFindDialog *>(viewer->Editor->ReplaceDialog);
    ASSERT_NE(replace, nullptr);
    replace->FindEdit->setText(QStringLiteral("GR"));
    replace->ReplaceEdit->setText(QStringLiteral("NGR"));
    replace->MatchCase->setChecked(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(replace));
    // Taken before Replace All, so that the picture shows the text still unchanged.
    EXPECT_FALSE(test::SaveScreenshot(replace, QStringLiteral("text-viewer-replace")).isEmpty());
    replace->ReplaceAllButton->click();
    // The cursor stood on GR07, so this row lies before it and is replaced all the same. The text
    // starts with NGR, not NNGR: the GR inside the replacement is not matched again.
    EXPECT_TRUE(viewer->Editor->Lines().at(3).startsWith(QStringLiteral("NGR00")));
}

} // namespace
} // namespace wm
