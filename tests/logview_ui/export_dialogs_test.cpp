/*
 * Runs the viewer's PDF, raster, HTML and print commands through their dialogs, then checks what
 * the dialogs showed, which settings changed and which files exist. Where a command is tested, a
 * handler is registered for the next modal window and the action is triggered; the handler fills
 * in the dialog and accepts or rejects it before the trigger returns. Other tests build a dialog
 * themselves and call Fill, accept or Read on it without opening a log. The print tests replace
 * the printer service with one that writes to a file, and put the earlier service back when they
 * end.
 */
#include "viewer_fixture.h"

#include "logview/sample_one_page.h"

#include "foundation/log_file.h"
#include "foundation/zaruro.h"
#include "foundation/ui/dn_file_edit.h"
#include "logview/ui/export_dialogs.h"
#include "platform/printer_service.h"
#include "platform/shell_service.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>
#include <utility>

namespace wm::test {
namespace {

// Compared as a whole text, so the wording here must stay the same as the program's message,
// letter for letter.
const QString kInUse = QStringLiteral("The output file in use by another program.");

class ExportDialogs : public TViewerFixture {
protected:
    // Runs a viewer command whose dialog drive answers.
    template <typename Dialog>
    void RunWith(QAction *command, const std::function<void(Dialog *)> &drive, const QString &screenshot = {})
    {
        // The handler captures this by reference, which works because it runs inside trigger()
        // below, while this frame is still alive.
        bool seen = false;
        DriveNextModal(
            [&](QWidget *modal) {
                auto *dialog = qobject_cast<Dialog *>(modal);
                // A failed ASSERT leaves just the lambda, not the test. As seen then stays false,
                // the check after the trigger fails as well.
                ASSERT_NE(dialog, nullptr);
                seen = true;
                drive(dialog);
            },
            screenshot);
        command->trigger();
        // Without this, a command that opened no dialog would pass unnoticed, since none of the
        // expectations in drive would have run.
        EXPECT_TRUE(seen);
    }
};

// ---- PDF --------------------------------------------------------------------------------

TEST_F(ExportDialogs, PdfShowsTheStoredResolutionAndTheCompilersProposedName)
{
    settings->PdfDpi = 200;
    // The log is shown under a name with a " (1)" suffix, yet the proposed file is BH-101.pdf, so
    // the suffix must not reach the file name.
    ASSERT_NE(OpenFixtureViewer(QStringLiteral("BH-101 (1)")), nullptr);
    // Read before the dialog opens, to compare with the setting after Cancel.
    const int margin = settings->ExportXMargin;
    RunWith<TPDFExportFrm>(viewer->alPDF, [&](TPDFExportFrm *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("PDF Export Options"));
        EXPECT_EQ(form->DpiCmb->currentText(), QStringLiteral("300"));
        EXPECT_EQ(form->DpiCmb->count(), 5);
        EXPECT_EQ(form->FilenameEd->Filename(), settings->ProjectFolder + QStringLiteral("BH-101.pdf"));
        EXPECT_TRUE(form->AllPagesRb->isChecked());
        // The page range can be edited only once the selected pages are chosen, so with all pages
        // checked its boxes are off.
        EXPECT_FALSE(form->Pages->StartPageEd->isEnabled());
        // Cancel after changes keeps every setting (the screenshot's Cancel).
        form->DpiCmb->setCurrentIndex(0);
        form->Setup->XMarginEd->setValue(3);
    }, QStringLiteral("pdf-export"));
    EXPECT_EQ(settings->PdfDpi, 200);
    EXPECT_EQ(settings->ExportXMargin, margin);
    EXPECT_FALSE(QFileInfo::exists(settings->ProjectFolder + QStringLiteral("BH-101.pdf")));
}

TEST_F(ExportDialogs, SelectedPagesTurnsSinglePageOffAndTakesTheRange)
{
    TPDFExportFrm form;
    TPdfOptions o;
    o.FileName = dir.filePath(QStringLiteral("a.pdf"));
    o.StartPage = 1;
    o.EndPage = 5;
    // Starts as true so that the false read back below must come from the form: choosing selected
    // pages overrides a tick that was set before.
    o.OnePage = true;
    form.Fill(o);
    EXPECT_TRUE(form.SinglePageCb->isEnabled());
    form.SelectedPagesRb->setChecked(true);
    EXPECT_FALSE(form.SinglePageCb->isEnabled());
    EXPECT_TRUE(form.Pages->StartPageEd->isEnabled());
    // Fill gave the range 1 to 5, so the 2 and 3 read back can come only from these boxes.
    form.Pages->StartPageEd->setValue(2);
    form.Pages->EndPageEd->setValue(3);
    form.Read(o);
    EXPECT_FALSE(o.OnePage);
    EXPECT_EQ(o.StartPage, 2);
    EXPECT_EQ(o.EndPage, 3);
}

TEST_F(ExportDialogs, PdfOkTestsTheTargetWithoutEmptyingIt)
{
    // The tests run as root: a folder that is a plain file stops even root.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    WriteBytes(plain, "not a folder");
    const QString existing = dir.filePath(QStringLiteral("earlier.pdf"));
    WriteBytes(existing, "%PDF-1.4 earlier");

    // One target that cannot be created and one that already exists. The first must be refused
    // with the in-use message, the second accepted without it.
    struct Case {
        QString target;
        bool accepted;
    };
    for (const Case &c : {Case{plain + QStringLiteral("/x.pdf"), false}, Case{existing, true}}) {
        TPDFExportFrm form;
        TPdfOptions o;
        o.FileName = c.target;
        form.Fill(o);
        // Cleared for each case; otherwise the message of the refused target would still be found
        // when the accepted one is checked.
        messages->Windows.clear();
        form.accept();
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted) << c.target.toStdString();
        EXPECT_EQ(Shown(kInUse), !c.accepted) << c.target.toStdString();
    }
    // Testing whether the file can be written must not truncate it: at OK nothing has been
    // exported yet, and the export may still fail or be cancelled.
    EXPECT_EQ(ReadBytes(existing), QByteArray("%PDF-1.4 earlier")) << "the test changed the earlier PDF";
}

// ---- Raster -----------------------------------------------------------------------------

TEST_F(ExportDialogs, TheRasterDialogReopensOnTheLastChoiceAlsoAfterCancel)
{
    // Choice 1 is the current page; the dialog must open on it.
    settings->ExportType = 1;
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    RunWith<TRasterOptionsFrm>(viewer->alPNG, [](TRasterOptionsFrm *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Export Options"));
        EXPECT_TRUE(form->CurrPageRb->isChecked());
        // isVisibleTo asks whether the group would show once the form does, so the answer does not
        // depend on the form being on screen.
        EXPECT_TRUE(form->PngGrp->isVisibleTo(form));
        EXPECT_FALSE(form->TiffGrp->isVisibleTo(form));
        form->AllPagesRb->setChecked(true);
        EXPECT_TRUE(form->AllPagesPnl->isVisibleTo(form));
        EXPECT_FALSE(form->CurrentPagePnl->isVisibleTo(form));
    }, QStringLiteral("raster-export"));
    // Choice 2, all pages, is kept although the dialog was cancelled. This differs from the PDF
    // dialog, where Cancel leaves the resolution and margin as they were.
    EXPECT_EQ(settings->ExportType, 2);
    // Another format's command opens on the same choice: it is shared between the raster formats,
    // while the visible option group follows the command.
    RunWith<TRasterOptionsFrm>(viewer->alBMP, [](TRasterOptionsFrm *form) {
        EXPECT_TRUE(form->AllPagesRb->isChecked());
        EXPECT_TRUE(form->BmpGrp->isVisibleTo(form));
        form->reject();
    });
}

TEST_F(ExportDialogs, RasterNamesAreRequiredByChoice)
{
    struct Case {
        int choice;
        QString warning;
    };
    // Choices 1 and 4 write a single file and ask for a filename. Choices 2 and 3 write a numbered
    // series and ask for a root filename.
    const Case cases[] = {{1, QStringLiteral("A filename is required.")},
                          {2, QStringLiteral("A root filename is required.")},
                          {3, QStringLiteral("A root filename is required.")},
                          {4, QStringLiteral("A filename is required.")}};
    for (const Case &c : cases) {
        TRasterOptionsFrm form(TRasterFormat::rfPng, true);
        TRasterExportOptions o;
        o.EndPage = 5;
        form.Fill(o);
        // Set after Fill, which loads the options into the form and could otherwise replace the
        // choice under test.
        form.SetChoice(c.choice);
        messages->Windows.clear();
        form.accept();
        EXPECT_NE(form.result(), QDialog::Accepted) << c.choice;
        // Fatal on purpose: first() on the next line needs a window in the list. Exactly one also
        // means that a missing name is reported once.
        ASSERT_EQ(messages->Windows.size(), 1) << c.choice;
        EXPECT_EQ(messages->Windows.first().MemoText.trimmed(), c.warning) << c.choice;
    }
}

TEST_F(ExportDialogs, ACentimetreLogShowsItsMarginsInCentimetres)
{
    // The margin is stored in thousandths of an inch: 1000 is 1 inch, which the centimetre dialog
    // shows as 2.54.
    settings->ExportXMargin = 1000;
    ASSERT_NE(OpenFixtureViewer(QString(), false), nullptr);
    settings->Inches = true; // the program's unit does not matter: the log's does
    RunWith<TRasterOptionsFrm>(viewer->alTIFF, [](TRasterOptionsFrm *form) {
        EXPECT_EQ(form->Setup->UnitsLbl->text(), QStringLiteral("cm"));
        EXPECT_EQ(form->ScaleUnitsLbl->text(), QStringLiteral("units/cm"));
        EXPECT_NEAR(form->Setup->XMarginEd->value(), 2.54, 1e-9);
        form->reject();
    });
}

TEST_F(ExportDialogs, RasterOkWritesTheNumberedPages)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    settings->ExportDpi = 30;
    // The page number goes between the root and its extension: log.png with pages 2 to 3 gives
    // log2.png and log3.png.
    const QString root = dir.filePath(QStringLiteral("out/log.png"));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    RunWith<TRasterOptionsFrm>(viewer->alPNG, [&](TRasterOptionsFrm *form) {
        form->SelectPagesRb->setChecked(true);
        form->SelectRootFilenameEd->SetFilename(root);
        form->Pages->StartPageEd->setValue(2);
        form->Pages->EndPageEd->setValue(3);
        form->DisplayCb->setChecked(false);
        form->accept();
    });
    // Pages 1 and 4, just outside the range, must not be written; this catches a range that is off
    // by one at either end.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out/log1.png"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("out/log2.png"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("out/log3.png"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out/log4.png"))));
    EXPECT_EQ(settings->ExportType, 3);
}

// The one file of a current-page or one-page export opens in the image viewer only
// when "Display in Default Viewer" is ticked, the choice comes back in the next
// dialog whichever pages it writes, and no message window follows the export:
// where the file went is in the run log.
TEST_F(ExportDialogs, ARasterExportOpensItsFileOnlyWhenAskedAndShowsNoWindow)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    settings->ExportDpi = 30;
    TShellRecorder shell;
    SetShellService(&shell);
    // Declared after the recorder and so destroyed before it: the service stops pointing at the
    // recorder before that goes away, also when an ASSERT leaves the test early.
    struct TRestoreShell {
        ~TRestoreShell() { SetShellService(nullptr); }
    } restoreShell;
    // A run log of the test's own: one an earlier test made may be gone.
    ASSERT_NE(StatusWindow(), nullptr);
    const QString runLog = dir.filePath(QStringLiteral("run.log"));
    // Starts the file empty, so a line found in it later was written during this test.
    WriteBytes(runLog, QByteArray());
    struct TOwnRunLog {
        std::unique_ptr<TLogFile> Kept;
        explicit TOwnRunLog(const QString &path) : Kept(std::make_unique<TLogFile>(path))
        {
            // After the swap the status window logs to the test's file and Kept owns the earlier
            // log. The destructor swaps them back, and Kept then destroys the test's log.
            std::swap(StatusWindow()->Log_File, Kept);
        }
        ~TOwnRunLog() { std::swap(StatusWindow()->Log_File, Kept); }
    } ownRunLog(runLog);
    // The order of the rows matters, because each dialog must open with the Display value of the
    // row before it: true, false, true, false, false. The file names differ so that no row can
    // pass on the file or log line of another.
    const struct {
        int Choice; // 1 current page, 4 entire log on one page
        bool Display;
        const char *Name;
    } cases[] = {{1, true, "page.png"}, {1, false, "quiet.png"}, {4, true, "whole.png"}, {4, false, "whole2.png"},
                 {1, false, "kept.png"}};
    // The first dialog has no row before it, so it is compared with the stored setting.
    bool lastDisplay = settings->ExportDisplay;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(QString::fromLatin1(c.Name));
        shell.Requests.clear();
        messages->Windows.clear();
        messages->Seen.clear();
        RunWith<TRasterOptionsFrm>(viewer->alPNG, [&](TRasterOptionsFrm *form) {
            EXPECT_EQ(form->DisplayCb->isChecked(), lastDisplay) << "the last choice";
            form->SetChoice(c.Choice);
            // Both name boxes get the file, as the current page and the one-page log each have
            // their own; the loop then needs no branch on the choice.
            form->CurrPageFnEd->SetFilename(file);
            form->FilenameEd->SetFilename(file);
            form->DisplayCb->setChecked(c.Display);
            form->accept();
        });
        lastDisplay = c.Display;
        EXPECT_TRUE(QFileInfo::exists(file));
        QStringList opened;
        for (const TShellRequest &request : shell.Requests)
            opened << request.Target;
        // Compares the whole list, so a file opened twice fails as well as one opened unasked.
        EXPECT_EQ(opened, c.Display ? QStringList{file} : QStringList{});
        EXPECT_EQ(settings->ExportDisplay, c.Display);
        // The streamed text is evaluated only when the expectation fails, that is when the list
        // has a window, so first() is not called on an empty list.
        EXPECT_TRUE(messages->Windows.isEmpty()) << messages->Windows.first().MemoText.toStdString();
        EXPECT_TRUE(messages->Seen.isEmpty());
        // The run log grows over the rows and is not cleared, so the search is for the full path
        // of this row's file.
        EXPECT_TRUE(ReadBytes(runLog).contains(
            QStringLiteral("INFO: The file was written to \"%1\".").arg(file).toUtf8()));
    }
}

// "Entire Log on One Page" of the sample log at 10 m an inch: the descriptions
// pushed below the end of the hole are written whole, then the footer.
TEST_F(ExportDialogs, TheWholeLogOnOnePageWritesEveryDescriptionAboveTheFooter)
{
    // The whole hole, its own pages ending with the first footer, as the program's
    // default pages do.
    settings->EndDepth = 45;
    settings->PageNFooter = fFooter1;
    const std::unique_ptr<TWRCompiler> compiler = CompileSample();
    ASSERT_TRUE(compiler);
    // The list is moved out of the compiler and handed to Show, so the compiler no longer owns it.
    std::unique_ptr<TWRBaseList> log = std::move(compiler->WRList);
    ASSERT_NE(Show(log, QStringLiteral("BH-101")), nullptr);
    settings->ExportDpi = 96;
    const QString file = dir.filePath(QStringLiteral("whole.png"));
    RunWith<TRasterOptionsFrm>(viewer->alPNG, [&](TRasterOptionsFrm *form) {
        form->SetChoice(4);
        form->FilenameEd->SetFilename(file);
        form->OnePageHeaderCmb->setCurrentIndex(1);
        form->OnePageFooterCmb->setCurrentIndex(1);
        form->ScaleEd->setValue(10.0);
        form->DisplayCb->setChecked(false);
        form->accept();
    });
    // Built after the export from the settings the dialog stored, so the check works with the same
    // scale and margins as the drawing.
    const TOnePageChoice choice{.Header = 1, .Footer = 1, .Scale = settings->OnePageScale, .Dpi = 96,
                                .XMargin = settings->ExportXMargin, .YMargin = settings->ExportYMargin};
    EXPECT_DOUBLE_EQ(choice.Scale, 10.0);
    // The count is compared too: a check that found no descriptions at all would otherwise pass.
    EXPECT_EQ(ExpectEveryDescriptionAboveTheFooter(QImage(file), viewer->Document(), choice), 10);
}

// ---- HTML -------------------------------------------------------------------------------

TEST_F(ExportDialogs, HtmlOkWritesThePageAndItsImages)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    const QString page = dir.filePath(QStringLiteral("web/log.html"));
    QDir().mkpath(dir.filePath(QStringLiteral("web")));
    RunWith<THtmlOptionsFrm>(viewer->alHTML, [&](THtmlOptionsFrm *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("HTML Export Options"));
        EXPECT_TRUE(form->AllPagesRb->isChecked());
        form->HtmlNameEd->SetFilename(page);
        form->DpiEd->setValue(20);
        form->DisplayCb->setChecked(false);
        // Only the start is changed. The end stays at 5, the fixture log's last page, so log4.png
        // and log5.png are expected and log3.png is not.
        form->Pages->StartPageEd->setValue(4);
        EXPECT_TRUE(form->SelectPagesRb->isChecked()) << "editing the range chooses it";
        form->accept();
    });
    EXPECT_TRUE(QFileInfo::exists(page));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("web/log4.png"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("web/log5.png"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("web/log3.png"))));
    // The HTML dialog stores its Display choice in the same setting as the raster dialog.
    EXPECT_FALSE(settings->ExportDisplay);
    RunWith<THtmlOptionsFrm>(viewer->alHTML, [](THtmlOptionsFrm *) {}, QStringLiteral("html-export"));
}

// ---- Printing ---------------------------------------------------------------------------

class ViewerPrinting : public TViewerFixture {
protected:
    // The base fixture is set up first and torn down last, so the printer is exchanged only while
    // the fixture is in place.
    void SetUp() override
    {
        TViewerFixture::SetUp();
        printer = std::make_shared<TPdfFilePrinter>(dir.filePath(QStringLiteral("printed.pdf")));
        printer->Dpi = 50;
        // Returns the service that was active before, which TearDown puts back so that later tests
        // do not print to this file.
        saved = SetPrinterService(printer);
    }
    void TearDown() override
    {
        SetPrinterService(saved);
        TViewerFixture::TearDown();
    }
    // The test keeps its own share of the printer to set the dialog's answers and read its
    // counters, and to install it again after removing it.
    std::shared_ptr<TPdfFilePrinter> printer;
    std::shared_ptr<IPrinterService> saved;
};

TEST_F(ViewerPrinting, ThePrintDialogsPagesPrintAndCancelPrintsNothing)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    // Stands for Cancel in the print dialog: the dialog is counted and is offered the 5 pages, but
    // no job starts.
    printer->DialogAnswer = false;
    viewer->alPrint_->trigger();
    EXPECT_EQ(printer->Dialogs, 1);
    EXPECT_EQ(printer->DialogPages, 5);
    EXPECT_EQ(printer->Jobs, 0);

    printer->DialogAnswer = true;
    printer->DialogFirst = 2;
    printer->DialogLast = 3;
    viewer->alPrint_->trigger();
    // The counter runs over both triggers, so 1 also confirms that the cancelled one added
    // nothing. Pages 2 to 3 make the 2 sheets.
    EXPECT_EQ(printer->Jobs, 1);
    EXPECT_EQ(printer->Sheets, 2);
}

TEST_F(ViewerPrinting, NoPrintersAndAPageTooLargeAreAsked)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    // A null service stands for a machine without printers. It must be set back before the second
    // half, which needs a printer to compare paper sizes.
    SetPrinterService(nullptr);
    viewer->alPrint_->trigger();
    EXPECT_TRUE(Shown(QStringLiteral("No printers are installed.")));
    SetPrinterService(printer);

    printer->Paper = QPageSize(QPageSize::A6);
    // The answer is queued before the trigger because the question is asked while the command
    // runs.
    messages->Answers << TMessageAnswer{mrNo};
    viewer->alPrint_->trigger();
    ASSERT_FALSE(messages->Seen.isEmpty());
    EXPECT_TRUE(messages->Seen.last().Text.startsWith(QStringLiteral("The Printer Page is smaller then the Log Page")));
    // Answering No to the size question ends the command before a job is begun.
    EXPECT_EQ(printer->Jobs, 0);
}

} // namespace
} // namespace wm::test
