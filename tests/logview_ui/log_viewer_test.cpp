/*
 * Drives a live log viewer window with key presses, clicks, wheel events and dialog answers, then
 * reads back the paint box's pixels, the scroll bar, the status panels, the clipboard and the
 * recorded message and file requests. The shared fixture compiles the log, shows the window and
 * owns it; settings that shape the log must be changed before it is opened. A driver or an answer
 * for a dialog has to be queued before the command that opens it, because the command asks at
 * once. Settle repaints the box and runs pending events, so it stands between a scroll and the
 * checks on what that scroll painted.
 */
#include "viewer_fixture.h"

#include "foundation/ui/page_form.h"
#include "logview/ui/goto_page_dlg.h"

#include <gtest/gtest.h>

#include "compile/lv_header.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>

namespace wm::test {
namespace {

// The surround of the pages, 0xc0c0c0 as a pixel value; the ink count in the scroll test leaves
// out the same colour.
const QColor kSilver(192, 192, 192);

class LogViewer : public TViewerFixture {
protected:
    // Where a page's top lies in the paint box: silver half a margin above the
    // row, the page (white with its outline, or drawn) from the row on.
    void ExpectPageTopAt(int row) const
    {
        // grab() has the widget paint itself into a picture, so the result does not depend on the
        // window being uncovered on the screen.
        const QImage shown = viewer->PB->grab().toImage();
        const int x = 200;
        // An ASSERT here leaves only this helper, and the calling test goes on. It keeps the lower
        // sample inside the picture.
        ASSERT_GT(shown.height(), row + 4);
        // With the page top at row 48 the samples are rows 24 and 51, so a page that sits half a
        // margin too high or a few rows too low fails one of the two.
        EXPECT_EQ(shown.pixelColor(x, row / 2), kSilver) << "above the page, row " << row / 2;
        EXPECT_NE(shown.pixelColor(x, row + 3), kSilver) << "inside the page, row " << row + 3;
    }
    // Chooses page n in the Go To Page dialog, recording the dialog's range.
    void GoTo(int n, int *maximum = nullptr, int *start = nullptr, QString *group = nullptr)
    {
        // Queued before the key press, since the dialog opens in answer to it. The lambda refers
        // to this call's own parameters, so it has to run before GoTo returns.
        DriveNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TGotoPageDlg *>(modal);
            ASSERT_NE(dialog, nullptr);
            if (maximum)
                *maximum = dialog->PageEd->maximum();
            // Read before setValue below replaces the number the dialog opened with.
            if (start)
                *start = dialog->PageEd->value();
            if (group)
                *group = dialog->PagesGb->title();
            dialog->PageEd->setValue(n);
            dialog->accept();
        });
        QTest::keyClick(viewer->PB, Qt::Key_G, Qt::ControlModifier);
        Settle();
    }
};

TEST_F(LogViewer, ScrollShowsPagesDrawnAheadAndApplyShowsNoStalePage)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    TViewPageCache &cache = viewer->PageCache();
    // QImage equality also compares the format, so the grab is brought to RGB32 before it is held
    // against the document's own rendering.
    const auto shown = [this] { return viewer->PB->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto direct = [this] {
        return viewer->Document().RenderViewport(viewer->PB->size(), viewer->HorzSb->value(),
                                                 viewer->VertSb->value());
    };
    // Each page once drawn ahead; the worker's repaint reaches the box.
    for (const int y : {0, Sheet() - 200, 2 * Sheet() + 300}) {
        // Besides the very top, Sheet() - 200 puts the join of the first two sheets 200 pixels
        // below the view's top, and 2 * Sheet() + 300 starts inside the third sheet.
        viewer->VertSb->setValue(y);
        Settle();
        // The wait must come between painting the new position and the event pass: it makes the
        // outcome independent of the worker's speed, and the repaint that follows the drawing is
        // then already pending.
        cache.WaitForDrawing();
        QCoreApplication::processEvents();
        const QImage picture = shown();
        EXPECT_EQ(picture, direct()) << y;
        // Pictures are kept only when the variable names a folder that exists or can be made; the
        // scroll position in the name keeps the three apart.
        if (const QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT"); !folder.isEmpty() && QDir().mkpath(folder))
            picture.save(QDir(folder).filePath(QStringLiteral("viewer_scrolled_%1.png").arg(y)));
    }

    // A new scale: until its pages are drawn the view shows white pages, never
    // the pages of the old scale.
    const QImage before = shown();
    // No events are processed from here to the grab, so the grab catches the view before a repaint
    // for the new scale can be delivered.
    viewer->ScaleEd->setValue(viewer->ScaleEd->value() * 2);
    viewer->ApplyBtnClick();
    const QImage applied = shown();
    // Copy Screen copies the finished view, not the white pages.
    viewer->CopyScreen();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), direct());
    int ink = 0;
    for (int y = 0; y < applied.height(); ++y)
        for (int x = 0; x < applied.width(); ++x) {
            // The mask drops the alpha byte, which is 0xff in an RGB32 image; 0xffc0c0c0 then
            // compares equal to 0xc0c0c0. Anything but white, black and silver counts as ink from
            // a drawn page.
            const QRgb c = applied.pixel(x, y) & 0xffffff;
            ink += c != 0xffffff && c != 0x000000 && c != 0xc0c0c0 ? 1 : 0;
        }
    EXPECT_EQ(ink, 0) << "only white pages, outlines and silver";
    // There is no WaitForDrawing here: the test relies on CopyScreen having finished the pages, so
    // that just their repaint is outstanding.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), direct());
    // Guards against a scale change without effect, with which the comparison above would hold as
    // well.
    EXPECT_NE(shown(), before);
}

TEST_F(LogViewer, GoToPageAndTheArrowsLandOneSheetApart)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    ASSERT_LT(viewer->PB->height(), Sheet()) << "the view is shorter than one sheet";
    // The fixture's half inch at 96 pixels per inch is 48 pixels; at another screen resolution the
    // test stops here.
    ASSERT_EQ(MarginPixels(), 48);
    EXPECT_EQ(viewer->Panels[0]->text(), QStringLiteral("1 of 5"));
    ExpectPageTopAt(MarginPixels());

    int maximum = 0;
    int start = 0;
    QString group;
    GoTo(3, &maximum, &start, &group);
    EXPECT_EQ(maximum, 5);
    EXPECT_EQ(start, 5) << "the dialog starts at the page count";
    EXPECT_EQ(group, QStringLiteral("Pages 1 to 5"));
    EXPECT_EQ(viewer->Panels[0]->text(), QStringLiteral("3 of 5"));
    // Page n begins n - 1 sheets down, so page 3 shows at scroll position 2 * Sheet().
    EXPECT_EQ(viewer->VertSb->value(), 2 * Sheet());
    ExpectPageTopAt(MarginPixels());

    QTest::mouseClick(viewer->DownBtn, Qt::LeftButton);
    Settle();
    EXPECT_EQ(viewer->Panels[0]->text(), QStringLiteral("4 of 5"));
    ExpectPageTopAt(MarginPixels());
    // Both clicks are made before the view settles, so the second has to count on from the first:
    // page 4 to 3 to 2.
    QTest::mouseClick(viewer->UpBtn, Qt::LeftButton);
    QTest::mouseClick(viewer->UpBtn, Qt::LeftButton);
    Settle();
    EXPECT_EQ(viewer->Panels[0]->text(), QStringLiteral("2 of 5"));
    ExpectPageTopAt(MarginPixels());
}

TEST_F(LogViewer, PageKeysOnAnyEditorAndTheWheelScroll)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    // Page Down on an option editor pages the view instead of editing it.
    viewer->ScaleEd->setFocus();
    // A Qt spin box takes Page Down as ten steps down, so an unchanged value shows that the key
    // never reached the editor's own handling.
    const double scale = viewer->ScaleEd->value();
    QTest::keyClick(viewer->ScaleEd, Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(viewer->VertSb->value(), Sheet());
    EXPECT_EQ(viewer->ScaleEd->value(), scale);
    QTest::keyClick(viewer->VertSb, Qt::Key_PageUp);
    EXPECT_EQ(viewer->VertSb->value(), 0);

    const QPointF at(100, 100);
    // An angle of -120 is one notch of an ordinary wheel turned towards the user. The pixel delta
    // is left empty, so the view has to work from the angle; one notch moves it 120 pixels.
    QWheelEvent down(at, viewer->PB->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer->PB, &down);
    // An event left unaccepted would travel on to the parent widgets.
    EXPECT_TRUE(down.isAccepted());
    EXPECT_EQ(viewer->VertSb->value(), 120);
}

TEST_F(LogViewer, ThePositionPanelAndCopyDepthFollowTheCursor)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A known text tells "nothing was copied" from "an empty text was copied".
    clipboard->setText(QStringLiteral("before"));

    // Above the first page lies only silver.
    QTest::mouseMove(viewer->PB, QPoint(200, 10));
    EXPECT_TRUE(viewer->Panels[2]->text().isEmpty());
    QTest::keyClick(viewer->PB, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(viewer->PB, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << "outside any page nothing is copied";

    // The view is not scrolled, so the cursor's row 400 goes to PositionText unchanged.
    QTest::mouseMove(viewer->PB, QPoint(200, 400));
    const QString shown = viewer->Panels[2]->text();
    EXPECT_EQ(shown, viewer->Document().PositionText(400));
    // A text such as "12.34 (87.66)" splits into "12.34" and "87.66)". The second part keeps its
    // bracket, so only the first is read as a number.
    const QStringList parts = shown.split(QStringLiteral(" ("));
    ASSERT_EQ(parts.size(), 2) << shown.toStdString();
    const double depth = parts[0].toDouble();
    const double collar = viewer->Document().WRList().Header->Collar;
    // The bracketed value is the collar minus the depth: a collar of 100 and a depth of 12.34 give
    // 87.66. The depth used here is the one already rounded to two decimals in the panel.
    EXPECT_EQ(shown, QString::asprintf("%.2f (%.2f)", depth, collar - depth));
    QTest::keyClick(viewer->PB, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), parts[0]);
    QTest::keyClick(viewer->PB, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QString::asprintf("%.2f", collar - depth));
}

TEST_F(LogViewer, ApplyOnAViewFromAFileNamesItAndSaveThenAsksForAName)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    const QString file = dir.filePath(QStringLiteral("log.wrt8"));
    ASSERT_TRUE(viewer->SaveFile(file));
    // Saving names the view without the extension, while Apply below names it with one. That
    // difference tells a view tied to its file from one that has to ask for a name again.
    EXPECT_EQ(viewer->Caption(), QStringLiteral("View - log"));
    EXPECT_TRUE(viewer->Panels[1]->text().isEmpty());

    QTest::mouseClick(viewer->ApplyBtn, Qt::LeftButton);
    EXPECT_EQ(viewer->Caption(), QStringLiteral("View - log.wrt8"));
    EXPECT_EQ(viewer->Panels[1]->text(), QStringLiteral("Modified"));

    // A default answer is a cancelled dialog. It must be waiting before Ctrl+S, which asks for it
    // straight away.
    messages->FileAnswers << TFileDialogAnswer{};
    QTest::keyClick(viewer->PB, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages->FileDialogs.size(), 1);
    const TFileDialogRequest &asked = messages->FileDialogs.first();
    EXPECT_TRUE(asked.SaveDialog);
    EXPECT_TRUE(asked.OverwritePrompt);
    EXPECT_EQ(asked.DefaultExt, QStringLiteral(".WRT8"));
    EXPECT_EQ(asked.Filter, QStringLiteral("Logs (*.Wrt8);;All Files (*)"));
    EXPECT_EQ(asked.InitialFolder, settings->ProjectFolder) << "a bare name starts in the project folder";
    EXPECT_TRUE(viewer->Modified()) << "Cancel saves nothing";
}

TEST_F(LogViewer, SaveAsWritesTheChosenFileAndOpenReadsItBack)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    EXPECT_EQ(viewer->Caption(), QStringLiteral("View - untitled"));
    const QString file = dir.filePath(QStringLiteral("saved.wrt8"));
    // The answer holds the acceptance and the chosen path.
    messages->FileAnswers << TFileDialogAnswer{true, file};
    viewer->alSave_->trigger();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(viewer->Caption(), QStringLiteral("View - saved"));
    EXPECT_FALSE(viewer->Modified());

    // A second viewer that is never shown reads the file, so the counts compare what was stored
    // and not what the first window still holds.
    TLogViewerFrm other;
    messages->FileAnswers << TFileDialogAnswer{true, file};
    other.alOpen_->trigger();
    EXPECT_EQ(other.Caption(), QStringLiteral("View - saved"));
    EXPECT_EQ(other.Document().WRList().Count(), viewer->Document().WRList().Count());
    // The last request is the one made by Open; the Save request came before it.
    EXPECT_TRUE(messages->FileDialogs.last().MustExist);
}

TEST_F(LogViewer, ClosingAModifiedViewAsksWithItsCaption)
{
    ASSERT_NE(OpenFixtureViewer(QStringLiteral("BH-101 (1)")), nullptr);
    EXPECT_EQ(viewer->Caption(), QStringLiteral("View - BH-101 (1)"));
    messages->Answers << TMessageAnswer{mrCancel};
    // QWidget::close() answers false when the window refuses to close, which is what Cancel must
    // bring about.
    EXPECT_FALSE(viewer->close());
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.first().Text, QStringLiteral("Do you want to save \"View - BH-101 (1)\"?"));
    EXPECT_EQ(messages->Seen.first().Buttons, mbYesNoCancel);
    EXPECT_TRUE(viewer->isVisible());

    messages->Answers << TMessageAnswer{mrNo};
    EXPECT_TRUE(viewer->close());
    EXPECT_EQ(settings->LogViewBounds.Right, viewer->width()) << "the bounds are kept";
}

TEST_F(LogViewer, GoToPageIsInertOnAOnePageLogAndTheViewOptionsReadWholeAndToggle)
{
    // Set before the log is compiled, since the depth range decides how many pages it gets.
    settings->EndDepth = 10;
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    ASSERT_EQ(viewer->GetPageCount(), 1);
    // Starts as true so that a driver that never runs fails the test too; it turns false only when
    // the driver is called without a dialog.
    bool opened = true;
    DriveNextModal([&opened](QWidget *modal) { opened = modal != nullptr; }, QString(), 300);
    viewer->alGoToPage->trigger();
    // Waits past the driver's 300 ms limit, so its verdict is in. The driver writes to a local
    // variable, which must still exist at that moment.
    QTest::qWait(400);
    EXPECT_FALSE(opened);

    EXPECT_EQ(viewer->ViewOptsPnl->width(), 231);
    for (QComboBox *combo : viewer->ViewOptsPnl->findChildren<QComboBox *>()) {
        // Hidden boxes need not have been laid out, so their widths would say nothing.
        if (!combo->isVisible())
            continue;
        EXPECT_GE(combo->width(), combo->sizeHint().width()) << "clipped: " << combo->currentText().toStdString();
        EXPECT_LE(combo->geometry().right(), viewer->ViewOptsPnl->width());
    }
    EXPECT_EQ(viewer->ToggleViewOptsAl->text(), QStringLiteral("Hide View Options"));
    QTest::mouseClick(viewer->Panels[4], Qt::LeftButton);
    // The options are folded away by a maximum width of 0. The click on the panel and the action
    // below must work on the same state, as one undoes the other.
    EXPECT_EQ(viewer->ViewOptsPnl->maximumWidth(), 0);
    EXPECT_EQ(viewer->ToggleViewOptsAl->text(), QStringLiteral("Show View Options"));
    EXPECT_EQ(viewer->Panels[4]->text(), QStringLiteral("<<"));
    viewer->ToggleViewOptsAl->trigger();
    EXPECT_EQ(viewer->ViewOptsPnl->maximumWidth(), 231);
    EXPECT_EQ(viewer->Panels[4]->text(), QStringLiteral(">>"));
}

TEST_F(LogViewer, ThePrintAndBitmapCommandsWaitForALog)
{
    // This viewer was never given a log, unlike the fixture's one below.
    TLogViewerFrm empty;
    EXPECT_FALSE(empty.alPrint_->isEnabled());
    EXPECT_FALSE(empty.alPrintSetup_->isEnabled());
    EXPECT_FALSE(empty.AlBitmapMaster->isEnabled());
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    EXPECT_TRUE(viewer->alPrint_->isEnabled());
    EXPECT_TRUE(viewer->AlBitmapMaster->isEnabled());
}

TEST_F(LogViewer, TheFitToPageWarningLeavesTheScale)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    const double scale = viewer->ScaleEd->value();
    // No scale puts 0 units on a page, so the button must warn and leave the scale editor alone.
    viewer->UnitsPerPageEd->setValue(0);
    QTest::mouseClick(viewer->CalcUperPageBtn, Qt::LeftButton);
    EXPECT_EQ(viewer->ScaleEd->value(), scale);
    ASSERT_FALSE(messages->Windows.isEmpty());
    EXPECT_TRUE(messages->Windows.last().MemoText.contains(QStringLiteral("The page isn't large enough for this log.")));
    viewer->UnitsPerPageEd->setValue(17);
    QTest::mouseClick(viewer->CalcUperPageBtn, Qt::LeftButton);
    // 17 / 8.5 is 2 units per inch; the tolerance covers the rounding in the editors.
    EXPECT_NEAR(viewer->ScaleEd->value(), 2.0, 1e-4) << "17 units on a body of 8.5 inches";
}

// Options that cannot be paged keep the compiled log; the view says why once,
// however often it repaints, and pages again once the options allow it.
TEST_F(LogViewer, ApplyThatCannotBePagedKeepsTheLogAndSaysSoOnce)
{
    ASSERT_NE(OpenFixtureViewer(), nullptr);
    const int objects = viewer->Document().WRList().Count();
    const QString why = QStringLiteral("The header and footer height must be less than the page size.");
    // Counts the windows instead of stopping at the first, because a repeated message is the
    // failure looked for.
    const auto windowsSaying = [this, &why] {
        int n = 0;
        for (const TStatusWindowMessage &m : messages->Windows)
            n += m.MemoText.contains(why) ? 1 : 0;
        return n;
    };
    const double margin = viewer->MarginEd->value();
    // Two margins of 5 inches leave 1 of the 11 for header, footer and body together.
    viewer->MarginEd->setValue(5.0); // above and below the body of an 11 in page
    QTest::mouseClick(viewer->ApplyBtn, Qt::LeftButton);
    // Each round repaints and then tries to page a view that has no pages, the two occasions on
    // which the message could come again.
    for (int i = 0; i < 3; ++i) {
        Settle();
        QTest::keyClick(viewer->PB, Qt::Key_PageDown);
    }
    EXPECT_EQ(windowsSaying(), 1);
    EXPECT_EQ(viewer->Document().WRList().Count(), objects);
    EXPECT_EQ(viewer->Document().GetPageCount(), 0);

    viewer->MarginEd->setValue(margin);
    QTest::mouseClick(viewer->ApplyBtn, Qt::LeftButton);
    Settle();
    EXPECT_EQ(viewer->Document().GetPageCount(), kLogFixturePages);
    EXPECT_TRUE(viewer->Panels[0]->text().endsWith(QStringLiteral(" of %1").arg(kLogFixturePages)))
        << viewer->Panels[0]->text().toStdString();
    // Still the one message from before: the Apply that succeeded adds none.
    EXPECT_EQ(windowsSaying(), 1);
}

TEST_F(LogViewer, Screenshots)
{
    ASSERT_NE(OpenFixtureViewer(QStringLiteral("fixture (1)")), nullptr);
    // Puts the cursor on the page so that the position panel is filled in the picture.
    QTest::mouseMove(viewer->PB, QPoint(200, 400));
    SaveScreenshot(viewer.get(), QStringLiteral("viewer-page"));
    DriveNextModal(
        [](QWidget *modal) {
            auto *dialog = qobject_cast<TGotoPageDlg *>(modal);
            ASSERT_NE(dialog, nullptr);
        },
        QStringLiteral("goto-page"));
    viewer->alGoToPage->trigger();
}

} // namespace
} // namespace wm::test
