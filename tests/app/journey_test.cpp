// The main road as main() assembles the program: its registrations, its window
// services and message boxes, the start-up and the main window's event loop,
// from a fresh home and the staged program data, with the shell recording and
// no network. Each case is a whole start; CTest runs every case in a process
// of its own.
#include "app/main_block.h"
#include "app/program_registrations.h"
#include "app/ui/wr8_main_frm.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/base_grid_model.h"
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ui/ld_item_widget.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "foundation/color_names.h"
#include "designer/ui/log_design_vert_frm.h"
#include "foundation/dna.h"
#include "foundation/dna_startup.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/zaruro_frm.h"
#include "foundation/zaruro.h"
#include "logview/pdf_export.h"
#include "logview/raster_export.h"
#include "logview/ui/log_setting_frm.h"
#include "logview/ui/log_viewer_frm.h"
#include "platform/http_service.h"
#include "platform/shell_service.h"
#include "resources/key_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

namespace wm {
namespace {

constexpr int kWaitMs = 60000;

// The visible top-level windows other than the main window.
QStringList otherVisibleWindows(const QWidget *main)
{
    QStringList titles;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->isWindow() && !w->inherits("QMenu"))
            titles << (w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle());
    return titles;
}

// Colours of a picture, and whether it has dark ink (text, scale ticks).
int colourCount(const QImage &image, bool &ink)
{
    QSet<QRgb> colours;
    ink = false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2) {
            const QRgb c = rgb.pixel(x, y);
            colours.insert(c);
            ink = ink || qGray(c) < 64;
        }
    return int(colours.size());
}

// The keywords of the sample borehole's lithology whose pattern colours the
// lithology column of a page drawn at 96 pixels an inch (with its margins
// around it) shows, each over a band at least a few pixels high. The column is
// the sample design's first lithology item (1.00 to 1.75 in from the page's
// left edge), below the first page's header (2.25 in); the colours are the
// staged keyword file's.
QStringList lithologyKeywordsShown(const QImage &page)
{
    TKeyList keys;
    if (!keys.LoadKeysFromFile(QStringLiteral(WELMORA_STAGED_SHARE_DIR "/Welmora8.wrkey")))
        return {QStringLiteral("no keyword file")};
    const int margin = (page.width() - 816) / 2;
    const QRect column(QPoint(margin + 98, margin + 221), QPoint(margin + 166, page.height() - margin - 100));
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    QStringList shown;
    for (const char *keyword :
         {"Topsoil", "Clay", "Sand", "Gravel", "Silty Sand", "Shale", "Sandstone", "Siltstone", "Limestone"}) {
        const int at = keys.IndexOfName(QLatin1String(keyword));
        if (at < 0)
            continue;
        const QRgb colour = ToQColor(keys.Items(at)->Background).rgb();
        int pixels = 0;
        for (int y = column.top(); y <= column.bottom() && y < rgb.height(); ++y)
            for (int x = column.left(); x <= column.right() && x < rgb.width(); ++x)
                pixels += rgb.pixel(x, y) == colour;
        if (pixels >= 3 * column.width())
            shown << QLatin1String(keyword);
    }
    return shown;
}

const QString kNoConnection =
    QStringLiteral("It appears that you do not have a connection to the Internet.  Online help messages will be unavailable.");

// Every request fails as on a machine without a network: the host's name is not found.
class ScopedHostNotFound {
public:
    ScopedHostNotFound()
        : fSaved(SetHttpSeam([this](const THttpRequest &) {
              ++fRequests;
              THttpResult result;
              result.HostNotFound = true;
              result.Error = QStringLiteral("Host update.welmora.org not found");
              return result;
          }))
    {
    }
    ~ScopedHostNotFound() { SetHttpSeam(fSaved); }
    ScopedHostNotFound(const ScopedHostNotFound &) = delete;
    ScopedHostNotFound &operator=(const ScopedHostNotFound &) = delete;
    int Requests() const { return fRequests; }

private:
    THttpSeam fSaved;
    int fRequests = 0;
};

class Journey : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        const QString base = home.path();
        for (const char *sub : {"Documents", "ProgramData/Dunmarch/Welmora", "LocalAppData", "work"})
            QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
        qputenv("WELMORA_DOCUMENTS", QFile::encodeName(base + QStringLiteral("/Documents")));
        qputenv("WELMORA_PROGRAM_DATA", QFile::encodeName(base + QStringLiteral("/ProgramData")));
        qputenv("WELMORA_LOCAL_APP_DATA", QFile::encodeName(base + QStringLiteral("/LocalAppData")));
        // The program data as staged for the program beside its executable.
        qputenv("WELMORA_SHARE_DATA", WELMORA_STAGED_SHARE_DIR);
        qunsetenv("WELMORA_NO_UPDATE_CHECK");
        borehole = base + QStringLiteral("/work/BH-101.ldat8");
        ASSERT_TRUE(QFile::copy(QStringLiteral(WELMORA_STAGED_SHARE_DIR "/Samples/BH-101.ldat8"), borehole));
        ShellRecorder()->FailCode = 2; // no program to show a file
    }
    void TearDown() override
    {
        ShellRecorder()->FailCode = 0;
        ShellRecorder()->InternetConnected = true;
        qputenv("WELMORA_NO_UPDATE_CHECK", "1");
    }
    void writeSettings(bool checkVersion)
    {
        QFile ini(home.path() + QStringLiteral("/ProgramData/Dunmarch/Welmora/Welmora.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(checkVersion ? "[SYS]\nCHECK_VERSION=1\n" : "[SYS]\nCHECK_VERSION=0\n");
    }

    // Starts the program as main() does and runs drive from its event loop;
    // answers the loop's exit code, -1 when it did not quit.
    int run(const std::function<void(TWr8MainFrm &)> &drive)
    {
        RegisterProgram(RegisterProgramClasses);
        InstallWindowServices();
        const QStringList args{borehole};
        StartUp(args);
        // Every box the program shows is noted and closed: the road has none.
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                QString text;
                if (auto *box = qobject_cast<QMessageBox *>(w))
                    text = box->text();
                // The status window is modal while a job runs, and no box.
                else if (auto *message = qobject_cast<TZaruroForm *>(w);
                         message && message->isModal() && message != StatusWindowForm())
                    text = message->Memo()->toPlainText();
                else
                    continue;
                const QWidget *main = window;
                shownBoxes << text;
                boxOverVisibleMain << (main && main->isVisible());
                static_cast<QDialog *>(w)->reject();
            }
        });
        boxes.start(20);
        // The road starts once the event loop runs: not from the events the
        // start-up's own status lines let through while the window shows.
        std::function<void()> start;
        start = [this, drive, &start] {
            if (QThread::currentThread()->loopLevel() < 1) {
                QTimer::singleShot(10, start);
                return;
            }
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *main = qobject_cast<TWr8MainFrm *>(w))
                    window = main;
            if (!window) {
                ADD_FAILURE() << "no main window";
                QCoreApplication::exit(-1);
                return;
            }
            drive(*window);
            if (window)
                window->close();
        };
        QTimer::singleShot(0, start);
        // Should a step leave the loop running, the case ends instead of hanging.
        QTimer::singleShot(kWaitMs * 3, [] { QCoreApplication::exit(-1); });
        const int code = RunMainWindow(args, nullptr);
        boxes.stop();
        ShutDown();
        return code;
    }

    TDataEditorFrm *editor() const
    {
        return window ? dynamic_cast<TDataEditorFrm *>(window->FindForm(TPage::pEditor)) : nullptr;
    }
    QList<TLogViewerFrm *> viewers() const
    {
        QList<TLogViewerFrm *> list;
        if (window)
            for (TPageForm *form : window->FindAllForms(TPage::pViewer))
                list << dynamic_cast<TLogViewerFrm *>(form);
        return list;
    }
    // Create a Log with Log Settings as it opens (Process); stayedOpen tells
    // whether Process refused and the dialog had to be cancelled.
    void createALog(bool &stayedOpen, const QString &design = QString())
    {
        stayedOpen = false;
        test::DriveNextModal([&stayedOpen, design](QWidget *modal) {
            auto *form = qobject_cast<TLogSettingFrm *>(modal);
            ASSERT_NE(form, nullptr);
            EXPECT_FALSE(form->LdfxEd->Filename().isEmpty()) << "the settings name a design";
            // The save of the grids before the dialog has ended: no operation
            // runs, so no status window stays behind the dialog.
            EXPECT_FALSE(StatusWindow() && StatusWindow()->Visible());
            for (QWidget *w : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<TZaruroForm *>(w) && w->isVisible()) << "a status window behind Log Settings";
            if (!design.isEmpty())
                form->LdfxEd->SetFilename(design);
            QTest::mouseClick(form->btnProcess, Qt::LeftButton);
            stayedOpen = form->isVisible() && form->result() != QDialog::Accepted;
            if (stayedOpen)
                form->reject();
        });
        TDataEditorFrm *page = editor();
        ASSERT_NE(page, nullptr);
        page->Commands.value(QStringLiteral("cmdCompileLog"))->trigger();
        QApplication::processEvents();
    }

    QTemporaryDir home;
    QString borehole;
    TWr8MainFrm *window = nullptr;
    QStringList shownBoxes;
    QList<bool> boxOverVisibleMain;
};

TEST_F(Journey, FromTheFirstStartToAnExportedLogAndAQuitEventLoop)
{
    // The shipped settings (the update check on) on a machine whose desktop
    // cannot tell it is offline: the update host's name is not found.
    const ScopedHostNotFound offline;
    const QString pdf = home.path() + QStringLiteral("/work/BH-101.pdf");
    const QString png = home.path() + QStringLiteral("/work/BH-101.png");
    const int code = run([&](TWr8MainFrm &main) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shownBoxes.isEmpty(); }, 10000));
        QTest::qWait(200);
        test::SaveScreenshot(&main, QStringLiteral("journey-01-start"));
        // The start says once that there is no connection, and nothing else.
        EXPECT_EQ(shownBoxes, QStringList{kNoConnection});
        EXPECT_EQ(offline.Requests(), 1);
        shownBoxes.clear();
        EXPECT_TRUE(otherVisibleWindows(&main).isEmpty()) << otherVisibleWindows(&main).join('|').toStdString();
        // The designer opened the design the settings name, made at the first start.
        auto *designer = dynamic_cast<TLogDesignVertFrm *>(main.FindForm(TPage::pVertDesigner));
        ASSERT_NE(designer, nullptr);
        EXPECT_GT(designer->GetOList()->Count(), 0);
        EXPECT_TRUE(designer->Filename().endsWith(QStringLiteral("Lithology1.LDFX8")));

        bool stayedOpen = true;
        createALog(stayedOpen);
        EXPECT_FALSE(stayedOpen);
        ASSERT_EQ(viewers().size(), 1);
        TLogViewerFrm *viewer = viewers().first();
        main.ShowForm(viewer);
        // The pages are drawn on the render workers and shown when they are
        // done: on a busy machine that can take a while.
        QImage page;
        bool ink = false;
        for (int waited = 0; waited < 20000; waited += 100) {
            QTest::qWait(100);
            page = viewer->PB->grab().toImage();
            if (colourCount(page, ink) > 8)
                break;
        }
        test::SaveScreenshot(&main, QStringLiteral("journey-02-compiled-log"));
        EXPECT_GT(colourCount(page, ink), 8) << "the first page is drawn";
        EXPECT_TRUE(ink) << "the depth scale and texts have ink";

        TLogDocument &doc = viewer->Document();
        TPdfOptions pdfOptions = DefaultPdfOptions(doc);
        pdfOptions.Dpi = 96;
        pdfOptions.AutoDisplay = true;
        pdfOptions.StartPage = 1;
        pdfOptions.EndPage = 1;
        pdfOptions.FileName = pdf;
        RunPdfExport(doc, pdfOptions);
        TRasterExportOptions pngOptions = DefaultRasterOptions(doc, TRasterFormat::rfPng);
        pngOptions.Dpi = 96;
        pngOptions.CurrentPage = true;
        pngOptions.Display = true;
        pngOptions.FileName = png;
        RunRasterExport(doc, pngOptions);
        QTest::qWait(100);
        EXPECT_TRUE(QFileInfo(pdf).size() > 1000) << "the PDF holds a drawn page";
        EXPECT_TRUE(QFileInfo(png).isFile());
        bool pngInk = false;
        const QImage drawn(png);
        EXPECT_GT(colourCount(drawn, pngInk), 8);
        drawn.save(test::TestOutputPath(QStringLiteral("journey-04-exported-page.png")));
        // Every interval taller than a few pixels at the sample's scale.
        const QStringList shownKeywords = lithologyKeywordsShown(drawn);
        for (const char *keyword : {"Clay", "Sand", "Silty Sand", "Shale", "Sandstone", "Siltstone", "Limestone"})
            EXPECT_TRUE(shownKeywords.contains(QLatin1String(keyword)))
                << keyword << " is not in the lithology column, which shows " << shownKeywords.join('|').toStdString();
        EXPECT_TRUE(shownBoxes.isEmpty()) << shownBoxes.join('|').toStdString();
        test::SaveScreenshot(&main, QStringLiteral("journey-03-after-export"));
        viewer->SetModified(false);
        for (TLogViewerFrm *each : viewers())
            each->SetModified(false);
    });
    EXPECT_EQ(code, 0) << "closing the main window quits the event loop";
    EXPECT_TRUE(shownBoxes.isEmpty()) << shownBoxes.join('|').toStdString();
}

// The file without the one line each save stamps: its time.
QByteArray unstamped(const QByteArray &file)
{
    static const QRegularExpression stamp(QStringLiteral("[ \\t]*<modified>[^<]*</modified>\\r?\\n"));
    return QString::fromUtf8(file).remove(stamp).toUtf8();
}

TEST_F(Journey, ANudgedDesignAsksBeforeItGoesAndAnEditedBoreholeSavesTheSameTwice)
{
    writeSettings(false);
    const int code = run([&](TWr8MainFrm &main) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(&main);
        auto *designer = dynamic_cast<TLogDesignVertFrm *>(main.FindForm(TPage::pVertDesigner));
        ASSERT_NE(designer, nullptr);
        main.ShowForm(designer);
        ASSERT_GT(designer->GetOList()->Count(), 0);
        TldBase *item = designer->GetOList()->Items(0);
        const TDesigner section = DesignerOfLocId(item->LocID);
        designer->Set_Designer(section);
        QTest::qWait(50);
        TldItemWidget *widget = designer->Part[section].Scroll_Box->SurfaceWidget()->ItemWidget(item);
        ASSERT_NE(widget, nullptr);
        // A click on the item, then the arrow key wherever the click left the focus.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        const int left = item->Left();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(item->Left(), left + 1) << "the item moved a pixel";
        EXPECT_EQ(designer->Part[section].Scroll_Box->HorizPos(), 0) << "the view stayed";
        EXPECT_TRUE(designer->Modified());
        test::SaveScreenshot(&main, QStringLiteral("journey-nudged-design"));
        // Opening the design again asks first; the box is cancelled, the nudge kept.
        const QString name = QFileInfo(designer->Filename()).fileName();
        EXPECT_FALSE(designer->OpenLogDesign(designer->Filename()));
        EXPECT_TRUE(shownBoxes.contains(QStringLiteral("Save modifications to log design file [%1]?").arg(name)))
            << shownBoxes.join('|').toStdString();
        EXPECT_TRUE(designer->Modified());
        designer->SetModified(false);
        shownBoxes.clear();

        // One cell of the borehole edited and saved, then saved again.
        TDataEditorFrm *page = editor();
        ASSERT_NE(page, nullptr);
        main.ShowForm(page);
        TBaseGridModel &grid = page->Model().Grid(0);
        grid.setData(grid.index(0, 1), QStringLiteral("edited"), Qt::EditRole);
        ASSERT_TRUE(page->Modified());
        page->NamedAction(QStringLiteral("cmdFileSave"))->trigger();
        const QByteArray first = test::ReadBytes(borehole);
        page->NamedAction(QStringLiteral("cmdFileSave"))->trigger();
        EXPECT_FALSE(page->Modified());
        EXPECT_TRUE(first.contains("edited"));
        EXPECT_EQ(unstamped(test::ReadBytes(borehole)), unstamped(first));
        EXPECT_TRUE(shownBoxes.isEmpty()) << shownBoxes.join('|').toStdString();
    });
    EXPECT_EQ(code, 0);
}

TEST_F(Journey, AnEmptyOrBrokenDesignStopsCreateALogWithItsName)
{
    writeSettings(false);
    const QString broken = home.path() + QStringLiteral("/work/broken.ldfx8");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><LDFX><BROKEN");
    file.close();
    const int code = run([&](TWr8MainFrm &main) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        auto *designer = dynamic_cast<TLogDesignVertFrm *>(main.FindForm(TPage::pVertDesigner));
        ASSERT_NE(designer, nullptr);
        designer->SetModified(false);
        designer->File_New();
        struct Case {
            const char *what;
            QString picked; // the design chosen in Log Settings
            QString named;
        } cases[] = {
            {"an empty design in the designer", QString(), QStringLiteral("\"untitled\"")},
            {"a design file that fails to load", broken, broken},
        };
        for (const Case &k : cases) {
            SCOPED_TRACE(k.what);
            shownBoxes.clear();
            main.ShowForm(editor());
            bool stayedOpen = false;
            createALog(stayedOpen, k.picked);
            EXPECT_TRUE(stayedOpen) << "Process keeps Log Settings open for another design";
            EXPECT_TRUE(viewers().isEmpty());
            ASSERT_FALSE(shownBoxes.isEmpty());
            EXPECT_TRUE(shownBoxes.first().contains(k.named)) << shownBoxes.first().toStdString();
        }
        shownBoxes.clear();
    });
    EXPECT_EQ(code, 0);
}

TEST_F(Journey, WithCheckingOnTheChecksBoxComesOverTheVisibleMainWindow)
{
    writeSettings(true);
    ShellRecorder()->InternetConnected = false;
    const int code = run([&](TWr8MainFrm &main) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shownBoxes.isEmpty(); }, 5000));
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(shownBoxes.size(), 1);
    EXPECT_TRUE(shownBoxes[0].startsWith(QStringLiteral("It appears that you do not have a connection")));
    EXPECT_TRUE(boxOverVisibleMain[0]);
}

} // namespace
} // namespace wm
