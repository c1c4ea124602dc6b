/*
 * Drives the log designer page inside a real main window and checks what the user would see:
 * captions, item rows, pixels, saved bytes, dialogs and stored settings. The fixture builds the
 * surroundings in a fixed order, with screen metrics, status window, settings and page factories
 * before the window, and takes them down with the window going first. Each test starts from a page
 * without a design and a fresh copy of the sample in a temporary folder. Commands go in as clicks,
 * keys or triggered actions, while scripted answers stand in for message boxes and file dialogs
 * and record what was asked. Checks then compare the page, its item list, its controller and the
 * settings, which have to agree after each step.
 */
#include "app/ui/wr8_main_frm.h"
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_registry.h"
#include "design/ui/ld_item_list_view.h"
#include "design/ui/number_edit.h"
#include "design/ui/page_setup_dlg.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "design/ui/shift_design_frm.h"
#include "designer/ui/log_design_vert_frm.h"
#include "designer/ui/sm_ruler.h"
#include "design/ldf_writer.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/history_list.h"
#include "foundation/zaruro.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/image_list_module.h"
#include "platform/screen_metrics.h"
#include "platform/shell_service.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace wm {
namespace {

// A data editor stand-in, so that two pages are open.
class EditorStub final : public TPageForm {
public:
    explicit EditorStub(QWidget *owner) : TPageForm(TPage::pEditor, owner) {}

protected:
    // An empty question and an empty save are enough here, because the stub holds no data; its
    // presence as a second page is what matters.
    TSaveQuestion SaveQuestion() const override { return {}; }
    void SaveModifications() override {}
};

// A design of n header texts spread over three page widths, written by hand in
// the design file's form.
QByteArray ManyItemDesign(int n)
{
    // Sizes are in thousandths of an inch, so 8500 by 11000 is a page of 8.5 by 11 inches.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LDFX>\n<LDFX_HEADER><ID>8.0</ID>"
                     "<PAGEHEIGHT>11000</PAGEHEIGHT><PAGEWIDTH>8500</PAGEWIDTH><INCHS>true</INCHS>"
                     "</LDFX_HEADER>\n<HEADER_1>\n";
    for (int i = 0; i < n; ++i) {
        // Thirty items to a row, 800 apart: the last one starts at 200 + 29 * 800 = 23400, still
        // inside three page widths of 25500. Item i = 31 falls in the second row at left 1000, top
        // 400.
        const int left = 200 + (i % 30) * 800;
        const int top = 100 + (i / 30) * 300;
        // The first arg call fills both %1 places and the second both %2 places, so every item is
        // written with a box of no width and no height. The fill flag is true for i = 0, 7, 14 and
        // so on, which mixes filled and unfilled texts.
        xml += QStringLiteral("<HEADER_STATIC_TEXT>"
                              "<LOCATION LEFT=\"%1\" TOP=\"%2\" RIGHT=\"%1\" BOTTOM=\"%2\" LOCID=\"1\"/>"
                              "<BACKGROUND RED=\"255\" GREEN=\"255\" BLUE=\"0\"/>"
                              "<FOREGROUND RED=\"0\" GREEN=\"0\" BLUE=\"0\"/>"
                              "<TEXT>Item %3</TEXT><FONT NAME=\"Arial\" SIZE=\"9\"><FONTSTYLE Bold=\"false\" "
                              "Italic=\"false\" Underline=\"false\" Strikeout=\"false\"/><COLOR RED=\"0\" GREEN=\"0\" "
                              "BLUE=\"128\"/></FONT><TEXTALIGN>0</TEXTALIGN><ANGLE>0</ANGLE><FILLBG>%4</FILLBG>"
                              "</HEADER_STATIC_TEXT>\n")
                   .arg(left)
                   .arg(top)
                   .arg(i + 1)
                   .arg(i % 7 == 0 ? QStringLiteral("true") : QStringLiteral("false"))
                   .toUtf8();
    }
    // The body stays empty, so all n items belong to the first header section.
    xml += "</HEADER_1>\n<BODY/>\n</LDFX>\n";
    return xml;
}

class DesignerPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The metrics are handed over by address and are a member of the fixture, so TearDown has
        // to withdraw them before the fixture is destroyed. Their 96 pixels per inch underlie the
        // pixel widths the tests expect.
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        settings->ProjectFolder = dir.path();
        settings->Inches = true;
        // The history file's folder is made beforehand, since opening a design adds to the recent
        // list.
        QDir().mkpath(QFileInfo(settings->WrVertHistory->FileName()).path());
        RegisterDesignKinds();
        test::UseFixtureLibraries(*settings);
        // Registering returns the factory that was there before; it is kept so that TearDown can
        // put it back for other tests in the same process.
        saved[0] = RegisterPageFactory(TPage::pEditor, [](QWidget *owner) { return new EditorStub(owner); });
        // The designer's factory is emptied before RegisterDesignerPages runs, so saved[1] holds
        // what was registered before this fixture and not the fixture's own registration.
        saved[1] = RegisterPageFactory(TPage::pVertDesigner, {});
        RegisterDesignerPages();
        CreateIconModule();
        CreateImageListModule();
        window = std::make_unique<TWr8MainFrm>();
        // The cast is unchecked and relies on the factory registered for pVertDesigner making this
        // type. The window owns the page.
        page = static_cast<TLogDesignVertFrm *>(window->CreatePage(TPage::pVertDesigner, false));
        window->show();
        // Clicks, grabs and visibility checks need a window that is really on screen. A fatal
        // failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->resize(1280, 860);
        // Tests save over, delete and truncate this file, so they work on a copy and leave the
        // shared resource as it is.
        sample = copy(test::ResourcePath(QStringLiteral("samples/sample-log.ldfx8")),
                      QStringLiteral("sample-log.ldfx8"));
    }
    void TearDown() override
    {
        // The window and its pages go before the icon and image modules, the factories and the
        // status window that were set up ahead of them.
        window.reset();
        // Deferred deletions wait for an event loop that no longer turns here, so they are sent by
        // hand; otherwise widgets given to deleteLater would outlive the modules freed next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeImageListModule();
        FreeIconModule();
        RegisterPageFactory(TPage::pEditor, saved[0]);
        RegisterPageFactory(TPage::pVertDesigner, saved[1]);
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
    }

    QString copy(const QString &from, const QString &name) const
    {
        const QString to = dir.filePath(name);
        test::WriteBytes(to, test::ReadBytes(from));
        return to;
    }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        test::WriteBytes(dir.filePath(name), bytes);
        return dir.filePath(name);
    }
    TSectionSurfaceWidget *surface(TDesigner d) const { return page->Part[d].Scroll_Box->SurfaceWidget(); }
    int rows() const { return page->EntList->topLevelItemCount(); }
    // Texts come in the order the rows are shown now, so a second call after a sort or a change of
    // units gives a list to compare with the first.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int i = 0; i < rows(); ++i)
            texts << page->EntList->topLevelItem(i)->text(c);
        return texts;
    }
    // The colour of a surface's pixel as drawn now.
    QColor pixel(TDesigner d, QPoint at) const { return surface(d)->grab().toImage().pixelColor(at); }

    TScreenMetrics metrics{1920, 1080, 96};
    QTemporaryDir dir;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    // Index 0 keeps the editor's former factory and index 1 the designer's.
    TPageFactory saved[2];
    std::unique_ptr<TWr8MainFrm> window;
    // Not owned: it points into the window and is no longer valid once TearDown has reset that.
    TLogDesignVertFrm *page = nullptr;
    QString sample;
};

TEST_F(DesignerPage, OpensTheSampleWithItsSectionsRowsAndCaption)
{
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(LogDesignVertFrm(), page);
    ASSERT_TRUE(page->OpenLogDesign(sample));
    // The titles stand in the order of the section indexes of Part, so index i checks both the
    // text and the position.
    const char *titles[] = {"Title Page", "Header #1", "Header #2", "Log Body", "Footer #1", "Footer #2"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(page->Part[std::size_t(i)].ShowBox->text(), QString::fromLatin1(titles[i]));
        EXPECT_FALSE(page->Part[std::size_t(i)].Image->pixmap().isNull()) << titles[i];
    }
    EXPECT_TRUE(messages->Windows.isEmpty());
    EXPECT_GT(rows(), 0);
    // The list shows one row for each design item, a rule several tests rely on when they compare
    // these two counts.
    EXPECT_EQ(rows(), page->GetOList()->Count());
    EXPECT_EQ(page->Modified_Panel->text(), QStringLiteral("Saved"));
    EXPECT_EQ(page->Caption(), QStringLiteral("LogDesigner - sample-log"));
    EXPECT_EQ(window->MainPc->tabText(window->MainPc->indexOf(page)), QStringLiteral("LogDesigner - sample-log"));
    // The design's name goes into the title of the page's parent widget, and the main window keeps
    // a title of its own.
    EXPECT_EQ(page->parentWidget()->windowTitle(), QStringLiteral("Log Designer - ") + ExtractFileName(sample));
    EXPECT_NE(window->windowTitle(), page->parentWidget()->windowTitle());
    EXPECT_EQ(page->Delete_Item_Action->toolTip(), QStringLiteral("Delete (Del)"));
    EXPECT_EQ(page->Filename(), sample) << "the file's own spelling is kept";
    EXPECT_EQ(settings->DesignFile, sample);
    EXPECT_EQ(settings->WrVertHistory->Strings(0), sample);

    // A surface is three page widths wide: 25500 thousandths of an inch at 96 pixels per inch give
    // 2448 pixels, and 4896 after the zoom button is pressed.
    const int width = MulDiv(3 * 8500, 96, 1000);
    for (const TPart &p : page->Part)
        EXPECT_EQ(p.Scroll_Box->SurfaceWidget()->width(), width) << p.Title.toStdString();
    test::SaveScreenshot(window.get(), QStringLiteral("designer"));

    QTest::mouseClick(page->ZoomBtn, Qt::LeftButton);
    for (const TPart &p : page->Part)
        EXPECT_EQ(p.Scroll_Box->SurfaceWidget()->width(), 2 * width) << p.Title.toStdString();
    // The ruler's scale is the inverse of the zoom, so zoom 2 gives 0.5.
    EXPECT_DOUBLE_EQ(page->Ruler->Scaler(), 0.5);
}

TEST_F(DesignerPage, SavingWhileZoomedWritesTheBytesOfZoomOneAndStaysZoomed)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    // The first save sets the yardstick: the writer's own output at zoom 1 is compared with its
    // output at zoom 2, so differences between the shipped sample and the writer play no part.
    page->File_Save();
    const QByteArray atOne = test::ReadBytes(sample);
    ASSERT_FALSE(atOne.isEmpty());
    QTest::mouseClick(page->ZoomBtn, Qt::LeftButton);
    ASSERT_EQ(page->Controller()->Zoom(), 2);
    // Docked, Ctrl+S is the window's hot key, which runs the page's save.
    ASSERT_TRUE(QFile::remove(sample));
    QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::ReadBytes(sample), atOne);
    EXPECT_EQ(page->Controller()->Zoom(), 2);
    EXPECT_TRUE(page->ZoomBtn->isChecked());
    EXPECT_FALSE(page->Modified());
}

TEST_F(DesignerPage, OpeningOverChangesAsksAndCancelKeepsEverything)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    const QString other = copy(sample, QStringLiteral("other.ldfx8"));
    page->SetModified(true);
    // Answers are queued before the call that asks, because the question is put and answered
    // inside OpenLogDesign.
    messages->Answers << TMessageAnswer{mrCancel};
    EXPECT_FALSE(page->OpenLogDesign(other));
    // A fatal check, since the next lines index into Seen.
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("Save modifications to log design file [sample-log.ldfx8]?"));
    EXPECT_EQ(messages->Seen[0].Buttons, mbYesNoCancel) << "no No to All with one page";
    EXPECT_EQ(page->Filename(), sample);
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(rows(), page->GetOList()->Count());

    // With a second page open the same question gains a No to All button. The page is still
    // modified from before, as the first Cancel saved and discarded nothing.
    window->CreatePage(TPage::pEditor, false);
    messages->Answers << TMessageAnswer{mrCancel};
    EXPECT_FALSE(page->OpenLogDesign(other));
    ASSERT_EQ(messages->Seen.size(), 2);
    EXPECT_EQ(messages->Seen[1].Buttons, mbYesNoCancel | mbNoToAll);
    EXPECT_EQ(page->Filename(), sample);
}

TEST_F(DesignerPage, AnOlderVersionOpensModifiedAndOffersASave)
{
    const QString old = copy(test::FixturePath(QStringLiteral("design/version7.ldfx")), QStringLiteral("old.ldfx"));
    messages->WindowAnswers << mrNo;
    EXPECT_TRUE(page->OpenLogDesign(old));
    ASSERT_FALSE(messages->Windows.isEmpty());
    EXPECT_EQ(messages->Windows.last().MemoText.trimmed(),
              QStringLiteral("This file has been converted to a Welmora format. Do you want to save it now?"));
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(page->Modified_Panel->text(), QStringLiteral("Modified"));
    // The name already carries the new extension, so a later save would go beside old.ldfx and not
    // over it.
    EXPECT_EQ(QFileInfo(page->Filename()).fileName(), QStringLiteral("old.LDFX8"));
    EXPECT_FALSE(QFileInfo::exists(page->Filename())) << "No writes nothing";
}

// An old binary design with a value the design file cannot hold (a negative
// snap grid) opens from the page's own open road: the value is dropped with a
// warning naming it, and the rest comes in, untitled and modified.
TEST_F(DesignerPage, AnOldDesignWithANegativeSnapGridOpensWithAWarning)
{
    test::TLdfHeaderFields header;
    // The count in the header matches the two records passed below.
    header.Count = 2;
    test::TLdfSettingsFields grid;
    grid.Snap = -5;
    const QString ldf = write(QStringLiteral("negative grid.ldf"),
                              test::LdfFile(header,
                                            {test::LdfRecord(ldCurve, liBody).ShortString(48, "Gamma").Bytes,
                                             test::LdfRecord(ldHeadRect, liHeader1, 4, 0.5, 5, 1).Bytes},
                                            grid));
    ASSERT_TRUE(page->OpenLogDesign(ldf));
    EXPECT_EQ(page->GetOList()->Count(), 2);
    EXPECT_EQ(rows(), 2);
    // The rejected -5 is replaced by 250, the same grid the warning names.
    EXPECT_EQ(page->Controller()->Header->SnapGrid, 250u);
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(page->FilenamePanel->text(), QStringLiteral("untitled"));
    QStringList texts;
    for (const TStatusWindowMessage &m : messages->Windows)
        texts << m.MemoText.trimmed();
    // Comparing the whole list proves that this warning is the one message and that neither record
    // caused another.
    EXPECT_EQ(texts, QStringList{ldf + QStringLiteral(": the snap grid -5 is not valid; the grid of 250 is used.")});
}

TEST_F(DesignerPage, ADamagedDesignLeavesThePageEmptyUntitledAndTheFileAlone)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    const QByteArray whole = test::ReadBytes(sample);
    // Half of the bytes leave the XML without its closing tags, so the loader fails partway
    // through the file.
    const QString damaged = write(QStringLiteral("damaged.ldfx8"), whole.left(whole.size() / 2));
    const QStringList recent = settings->WrVertHistory->Lines();

    EXPECT_FALSE(page->OpenLogDesign(damaged));
    EXPECT_FALSE(messages->Windows.isEmpty()) << "the loader's message stays";
    EXPECT_TRUE(page->Filename().isEmpty());
    EXPECT_EQ(page->FilenamePanel->text(), QStringLiteral("untitled"));
    EXPECT_EQ(page->GetOList()->Count(), 0);
    EXPECT_EQ(rows(), 0);
    // A failed open must not become the design to reopen or enter the recent list; both still name
    // the last design that loaded.
    EXPECT_EQ(settings->DesignFile, sample);
    EXPECT_EQ(settings->WrVertHistory->Lines(), recent);

    // Ctrl+S asks for a name; cancelled, nothing is written anywhere.
    const int dialogs = messages->FileDialogs.size();
    page->File_Save_Action->trigger();
    ASSERT_EQ(messages->FileDialogs.size(), dialogs + 1);
    EXPECT_TRUE(messages->FileDialogs.last().SaveDialog);
    EXPECT_EQ(messages->FileDialogs.last().Filter, QStringLiteral("Log Design (*.LDFX8)"));
    EXPECT_EQ(test::ReadBytes(damaged), whole.left(whole.size() / 2));
}

TEST_F(DesignerPage, TheFileCommandsAskWithTheirTitlesAndFilters)
{
    struct Case {
        QAction *Action;
        const char *Title;
        const char *FirstFilter;
        bool Save;
    };
    const Case cases[] = {
        {page->File_Open_Action_, "Open a Template", "Log Design (*.ldfx8)", false},
        {page->File_Import_WR7_Action_, "Import an Older Welmora Template", "Log Design 7 (*.ldfx)", false},
        {page->File_SaveAs_Action, "Save As", "Log Design (*.LDFX8)", true},
        {page->File_Export_action_, "Export Bitmap", "All Raster Images", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Title);
        // The request list grows through the loop, so each case checks that its command added
        // exactly one request to the count taken here.
        const int before = messages->FileDialogs.size();
        c.Action->trigger(); // cancelled: the scripted service has no answer
        ASSERT_EQ(messages->FileDialogs.size(), before + 1);
        const TFileDialogRequest &r = messages->FileDialogs.last();
        EXPECT_EQ(r.Title, QString::fromLatin1(c.Title));
        EXPECT_TRUE(r.Filter.startsWith(QString::fromLatin1(c.FirstFilter))) << r.Filter.toStdString();
        EXPECT_EQ(r.SaveDialog, c.Save);
        EXPECT_EQ(r.InitialFolder, dir.path());
    }
    // Cancelling all four dialogs leaves the page untitled and empty.
    EXPECT_TRUE(page->Filename().isEmpty());
    EXPECT_EQ(page->GetOList()->Count(), 0);
}

TEST_F(DesignerPage, AFailedSaveLeavesTheOldFileAndThePageModified)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    const QByteArray before = test::ReadBytes(sample);
    // Without a change that reaches the file, equal bytes after the failed save would prove
    // nothing.
    page->UnitsMnuClick(false); // a change that alters the file
    ASSERT_TRUE(page->Modified());
    {
        test::ScopedSaveFault fault(TSaveFault::Write);
        page->File_Save();
        // A hit count above zero shows that the save got as far as the failing write and did not
        // stop earlier for some other reason.
        EXPECT_GT(fault.Hits(), 0);
    }
    EXPECT_EQ(test::ReadBytes(sample), before);
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(page->Modified_Panel->text(), QStringLiteral("Modified"));
}

TEST_F(DesignerPage, PageSetupResizesSurfacesHeaderAndThePageLine)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    // The driver is set before the action is triggered, because the trigger does not return until
    // the modal dialog has closed.
    test::DriveNextModal([](QWidget *dialog) {
        auto *setup = qobject_cast<QDialog *>(dialog);
        ASSERT_NE(setup, nullptr);
        auto *width = dialog->findChild<TNumberEdit *>(QStringLiteral("PageWidthEd"));
        ASSERT_NE(width, nullptr);
        // Selecting the old text first makes the typed digits replace it and not join it.
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("10"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    page->File_Page_Setup_Action_->trigger();
    EXPECT_EQ(settings->PageWidth, 10000);
    EXPECT_DOUBLE_EQ(page->Controller()->Header->PageWidth, 10000);
    // Three widths of 10000 make 30000 * 96 / 1000 = 2880 pixels.
    EXPECT_EQ(surface(dBody)->width(), MulDiv(3 * 10000, 96, 1000));
    EXPECT_TRUE(page->Modified());
    // The page line sits one page width from the left: 10000 * 96 / 1000 = 960 pixels now, and
    // 8500 * 96 / 1000 = 816 before.
    EXPECT_EQ(pixel(dBody, QPoint(960, 5)), QColor(Qt::red));
    EXPECT_EQ(pixel(dBody, QPoint(816, 5)), QColor(Qt::white)) << "the old page line is gone";
}

TEST_F(DesignerPage, ClosingThePageClosesItsShiftDialog)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    // A QPointer turns null when the dialog is deleted, so the last check can accept either a
    // deleted or a hidden dialog without touching freed memory.
    QPointer<TShiftDesignFrm> shift = ExecuteShiftDesign(liHeader1, false, *page->Controller(), page);
    ASSERT_FALSE(shift.isNull());
    ASSERT_TRUE(shift->isVisible());
    page->FormClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shift.isNull() || !shift->isVisible());
}

TEST_F(DesignerPage, TheCloseHandlerStoresLayoutInTheSettings)
{
    // The click toggles the box, and the setting expected below is true, so the footer section has
    // to start switched off.
    page->Part[dFooter2].ShowBox->click();
    page->Set_Designer(dHeader1);
    // Column 3 holds the left positions; its width is what LeftCol stores.
    page->EntList->setColumnWidth(3, 61);
    page->FormClose();
    EXPECT_TRUE(settings->Footer2PageEnabled);
    EXPECT_EQ(settings->ActivePage, dHeader1);
    EXPECT_EQ(settings->LeftCol, 61);
    EXPECT_EQ(settings->VDesignerBounds.Right, page->width()) << "stored as left, top, width, height";
}

TEST_F(DesignerPage, ItemListSortsByLeftMovesWithAltAndActivatesSections)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    ASSERT_GE(rows(), 3);
    QHeaderView *header = page->EntList->header();
    const int left = 3;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(left) + 5, 5));
    // Positions are compared as numbers, because as text "10" would come before "9". The lambda
    // reads the rows anew at each call, after each click on the header.
    const auto numbers = [this, left] {
        QList<double> values;
        for (const QString &t : column(left))
            values << t.toDouble();
        return values;
    };
    QList<double> ascending = numbers();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    // The glyph is kept as an image so that the second click can be shown to change it along with
    // the stored sort type.
    const QImage downGlyph = page->EntList->headerItem()->icon(left).pixmap(9).toImage();
    EXPECT_FALSE(downGlyph.isNull());
    EXPECT_EQ(page->EntList->headerItem()->data(left, Qt::UserRole).toInt(), int(stAscending));
    EXPECT_TRUE(page->EntList->headerItem()->icon(0).isNull()) << "other columns show no glyph";
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(left) + 5, 5));
    QList<double> descending = numbers();
    // Sorted when read from the back means descending, with equal values allowed.
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_EQ(page->EntList->headerItem()->data(left, Qt::UserRole).toInt(), int(stDescending));
    EXPECT_NE(page->EntList->headerItem()->icon(left).pixmap(9).toImage(), downGlyph);

    page->EntList->setCurrentItem(page->EntList->topLevelItem(0));
    QTest::keyClick(page->EntList, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(page->EntList->indexOfTopLevelItem(page->EntList->currentItem()), 1);

    // An item of another section makes that section the active one.
    page->Set_Designer(dBody);
    // Stays -1 when no row belongs to the first header, which the check after the loop turns into
    // a failure.
    int headerRow = -1;
    for (int i = 0; i < rows() && headerRow < 0; ++i)
        if (TldBase *item = TldItemListView::ItemOf(page->EntList->topLevelItem(i)); item && item->LocID == liHeader1)
            headerRow = i;
    ASSERT_GE(headerRow, 0);
    // The selection is emptied first so that selecting the row is a real change, which is what
    // moves the active section from the body to the header.
    page->EntList->clearSelection();
    page->EntList->topLevelItem(headerRow)->setSelected(true);
    EXPECT_EQ(page->Active_Designer(), dHeader1);
    EXPECT_TRUE(page->Controller()->IsSelected(TldItemListView::ItemOf(page->EntList->topLevelItem(headerRow))));
    EXPECT_EQ(page->Controller()->CurrentSurface(), page->Controller()->Header1);
}

TEST_F(DesignerPage, CentimetresRewriteTheRowsButThePageLineStays)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    page->Set_Designer(dBody);
    // Taken before the switch: the same positions must read differently in centimetres.
    const QStringList inches = column(3);
    QAction *cm = nullptr;
    for (QAction *a : page->units_panel->menu()->actions())
        if (a->text() == QStringLiteral("Centimeters"))
            cm = a;
    ASSERT_NE(cm, nullptr);
    cm->trigger();
    EXPECT_EQ(page->units_panel->text(), QStringLiteral("cm"));
    EXPECT_NE(column(3), inches);
    EXPECT_TRUE(page->Modified());
    EXPECT_FALSE(settings->Inches);
    // The unit changes how positions are written, not the page itself, so the line stays at 8.5
    // inches, pixel 816.
    EXPECT_EQ(pixel(dBody, QPoint(816, 5)), QColor(Qt::red));
}

TEST_F(DesignerPage, NewEmptiesTheDesignButKeepsThePage)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    // Read before New so that the last design's page width can be seen to survive it.
    const double width = page->Controller()->Header->PageWidth;
    page->File_New_Action_->trigger();
    EXPECT_EQ(page->GetOList()->Count(), 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(page->Filename().isEmpty());
    EXPECT_EQ(page->Caption(), QStringLiteral("LogDesigner - untitled"));
    EXPECT_FALSE(page->Modified());
    EXPECT_TRUE(page->Modified_Panel->text().isEmpty()) << "no file, no \"Saved\"";
    EXPECT_DOUBLE_EQ(page->Controller()->Header->PageWidth, width);
    EXPECT_EQ(settings->DesignFile, sample) << "the last design stays the one to open next time";
}

TEST_F(DesignerPage, RecentListsTheOpenedDesignsAndOpensOne)
{
    const QString other = copy(sample, QStringLiteral("other.ldfx8"));
    ASSERT_TRUE(page->OpenLogDesign(sample));
    ASSERT_TRUE(page->OpenLogDesign(other));
    // The signal is sent by hand so that the menu fills its entries without popping up; the
    // actions are read after it.
    emit page->RecentMenu->aboutToShow();
    const QList<QAction *> entries = page->RecentMenu->actions();
    ASSERT_GE(entries.size(), 2);
    EXPECT_TRUE(entries[0]->text().contains(QStringLiteral("other.ldfx8")));
    EXPECT_TRUE(entries[1]->text().contains(QStringLiteral("sample-log.ldfx8")));
    // The newest design stands first, so entry 1 is the sample opened before it.
    entries[1]->trigger();
    EXPECT_EQ(page->Filename(), sample);
}

TEST_F(DesignerPage, ItemViewHidesTheListAndGivesTheRowsTheRoom)
{
    const int before = page->DrawArea->height();
    // The click lands near the left edge, where a check box has its indicator; the middle of a
    // wide box can lie outside the part that takes clicks.
    QTest::mouseClick(page->ItemViewCb, Qt::LeftButton, {}, QPoint(5, page->ItemViewCb->height() / 2));
    EXPECT_FALSE(page->ItemViewCb->isChecked());
    EXPECT_FALSE(page->EntList->isVisible());
    QCoreApplication::processEvents(); // the layout gives the room away when it runs
    EXPECT_GT(page->DrawArea->height(), before);
    QTest::mouseClick(page->ItemViewCb, Qt::LeftButton, {}, QPoint(5, page->ItemViewCb->height() / 2));
    EXPECT_TRUE(page->EntList->isVisible());
    // The list comes back at its set height of 102 pixels, not at whatever the layout has to
    // spare.
    EXPECT_EQ(page->EntList->height(), 102);
}

TEST_F(DesignerPage, ExportBitmapWritesThePageWidthAt96DpiAndOpensIt)
{
    // The recorder takes the place of the shell service, so the request to open the exported
    // picture can be read from Requests.
    TShellRecorder shell;
    SetShellService(&shell);
    ASSERT_TRUE(page->OpenLogDesign(sample));
    const QString target = dir.filePath(QStringLiteral("design.png"));
    messages->FileAnswers << TFileDialogAnswer{true, target};
    page->File_Export_action_->trigger();
    SetShellService(nullptr);
    const QImage written(target);
    EXPECT_EQ(written.width(), 816) << "8.5 inches at 96 pixels per inch";
    EXPECT_GT(written.height(), 0);
    ASSERT_EQ(shell.Requests.size(), 1);
    EXPECT_EQ(shell.Requests[0].Target, target);
    // Exporting writes a picture and not the design, so it must not mark the page as changed.
    EXPECT_FALSE(page->Modified());
}

TEST_F(DesignerPage, ManyItemsAtZoomTwoScrolledRight)
{
    // Three hundred items make ten rows of thirty, the lowest at top 2800.
    const QString many = write(QStringLiteral("many.ldfx8"), ManyItemDesign(300));
    ASSERT_TRUE(page->OpenLogDesign(many));
    EXPECT_EQ(page->GetOList()->Count(), 300);
    page->Set_Designer(dHeader1);
    QTest::mouseClick(page->ZoomBtn, Qt::LeftButton);
    page->HorzBar->setValue(page->HorzBar->maximum() / 3);
    EXPECT_EQ(page->Part[dHeader1].Scroll_Box->HorizPos(), page->HorzBar->value());
    // The bar counts zoomed pixels and the ruler unzoomed ones, hence the half. Integer division
    // drops the remainder: a bar value of 101 gives an offset of -50.
    EXPECT_EQ(page->Ruler->OffsetStart(), -page->HorzBar->value() / 2);
    test::SaveScreenshot(window.get(), QStringLiteral("designer-zoom2"));
}

TEST_F(DesignerPage, KeyboardOnlyEditsThroughTheWindowsHotKeysMarkTheDesignModified)
{
    ASSERT_TRUE(page->OpenLogDesign(sample));
    page->Set_Designer(dHeader1);
    // At least one item has to be selected, or the copy would leave nothing for the paste to bring
    // back.
    ASSERT_GT(page->Controller()->Select(page->Controller()->Surface(liHeader1), TRect{-1, -1, -1, -1}), 0);
    page->Edit_Copy_Action_->trigger();
    // New empties the page but the copied items remain, so the paste comes into a different, empty
    // design.
    page->File_New_Action_->trigger();
    ASSERT_EQ(page->GetOList()->Count(), 0);
    page->Set_Designer(dHeader1);
    // The flag is cleared before each key, so a Modified check afterwards speaks for that key
    // alone. The edit actions are refreshed because a disabled action ignores its shortcut.
    const auto press = [&](int key, Qt::KeyboardModifiers mods) {
        page->SetModified(false);
        page->UpdateEditActions();
        QTest::keyClick(window->MainPc->currentWidget(), Qt::Key(key), mods);
    };
    // Items pasted from another design.
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_GT(page->GetOList()->Count(), 0);
    EXPECT_TRUE(page->Modified());
    // All selected, then deleted.
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(page->Modified()) << "selecting changes nothing";
    // Works on the selection left by Ctrl+A just before, so the order of these two keys matters.
    press(Qt::Key_Delete, {});
    EXPECT_EQ(page->GetOList()->Count(), 0);
    EXPECT_TRUE(page->Modified());
    // Undo brings the deleted items back and counts as a change of its own.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_GT(page->GetOList()->Count(), 0);
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(page->Modified_Panel->text(), QStringLiteral("Modified"));
    test::SaveScreenshot(window.get(), QStringLiteral("designer-tool-bars"));
}

} // namespace
} // namespace wm
