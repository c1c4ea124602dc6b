// Exports of a long log stay responsive: while the pages are drawn the status
// window repaints and its Cancel is heard, which stops the export at once and
// leaves every file it would have replaced as it was.
#include "viewer_fixture.h"

#include "foundation/dn_math.h"
#include "foundation/ordered_run.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/zaruro_frm.h"
#include "logview/sheet_output.h"
#include "logview/ui/export_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include <atomic>

namespace wm::test {
namespace {

// The sheets of a document as an output draws them, counting each sheet begun
// and those begun once Cancel had been pressed. A worker that reaches the sheet
// `waitAt` (when not drawn on the calling thread) waits there until `painted`
// says the window was painted meanwhile, so the event runs of the export are
// seen however fast the machine draws.
class TWatchedSheets final : public ISheetSource {
public:
    TWatchedSheets(const ISheetSource &inner, const std::atomic<bool> &pressed, std::function<bool()> painted,
                   int waitAt)
        : fInner(inner), fPressed(pressed), fPainted(std::move(painted)), fWaitAt(waitAt)
    {
    }
    int Count() const override { return fInner.Count(); }
    QSize Size() const override { return fInner.Size(); }
    int Dpi() const override { return fInner.Dpi(); }
    QImage Band(int sheet, int y0, int rows) const override
    {
        if (y0 == 0) {
            ++Begun;
            if (fPressed.load())
                ++BegunAfterCancel;
            if (sheet == fWaitAt && QThread::currentThread() != qApp->thread()) {
                QDeadlineTimer deadline(60000);
                while (!fPainted() && !deadline.hasExpired())
                    QThread::msleep(2);
            }
        }
        return fInner.Band(sheet, y0, rows);
    }
    mutable std::atomic<int> Begun{0};
    mutable std::atomic<int> BegunAfterCancel{0};

private:
    const ISheetSource &fInner;
    const std::atomic<bool> &fPressed;
    std::function<bool()> fPainted;
    int fWaitAt;
};

// Presses the status window's Cancel the moment its gauge reaches `at` per
// cent, as the job reports it (not when the event loop next runs, which a
// fast machine may never let happen before the end), and counts the gauge's
// paints.
class TCancelPresser : public QObject {
public:
    TCancelPresser(std::atomic<bool> &pressed, int at) : Pressed(pressed)
    {
        TZaruroForm *form = StatusWindowForm();
        form->Gauge()->installEventFilter(this);
        QObject::connect(form->Gauge(), &QProgressBar::valueChanged, this, [this, at](int value) {
            TZaruroForm *shown = StatusWindowForm();
            if (!Pressed.load() && value >= at && shown->isVisible() && shown->CancelButton()->isEnabled()) {
                Pressed = true;
                shown->CancelButton()->click();
            }
        });
    }
    ~TCancelPresser() override
    {
        if (TZaruroForm *form = StatusWindowForm())
            form->Gauge()->removeEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
    std::atomic<bool> &Pressed;
    std::atomic<int> Paints{0};
};

class ExportCancel : public TViewerFixture {
protected:
    void SetUp() override
    {
        TViewerFixture::SetUp();
        savedFactory = SetZaruroViewFactory(StatusWindowViewFactory());
        AttachStatusWindowView();
        settings->PdfAutoDisplay = false;
        settings->ExportDisplay = false;
    }
    void TearDown() override
    {
        SetRenderThreads(0);
        SetZaruroViewFactory(savedFactory);
        TViewerFixture::TearDown();
    }
    // The fixture's log shown at a scale that cuts it into 60 pages or more.
    TLogDocument *SixtyPages()
    {
        if (!OpenFixtureViewer())
            return nullptr;
        TLogDocument &doc = viewer->Document();
        TViewOptions view = doc.FillViewOptions();
        view.Scale = 0.16;
        if (!doc.ApplyViewOptions(view) || doc.GetPageCount() < 60) {
            ADD_FAILURE() << "the log has " << doc.GetPageCount() << " pages";
            return nullptr;
        }
        return &doc;
    }
    QStringList FilesIn(const QString &folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    TZaruroViewFactory savedFactory;
};

// Cancel pressed while a 60-page PDF or page series is drawn on one worker or
// several: no sheet begins afterwards beyond those a worker had already taken
// (none with one worker), the PDF and the page files keep their earlier bytes
// and no new page file stays, and with workers the window was repainted while
// they drew.
TEST_F(ExportCancel, CancelFromTheProgressWindowStopsASixtyPageExport)
{
    TLogDocument *doc = SixtyPages();
    ASSERT_NE(doc, nullptr);
    const int pages = doc->GetPageCount();
    const TWRDraw &screen = doc->ScreenDraw();
    constexpr int kDpi = 30;
    const int W = MulDiv(screen.PageWidth, kDpi, 1000);
    const int H = MulDiv(screen.PageHeight, kDpi, 1000);

    struct TCase {
        const char *name;
        bool pdf;
        int threads;
    };
    for (const TCase c : {TCase{"pdf, one worker", true, 1}, TCase{"pdf, four workers", true, 4},
                          TCase{"page series, one worker", false, 1}, TCase{"page series, four workers", false, 4}}) {
        SCOPED_TRACE(c.name);
        SetRenderThreads(c.threads);
        const QString folder = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString pdf = folder + QStringLiteral("/log.pdf");
        const auto pageFile = [&](int sheet) { return folder + QStringLiteral("/log%1.png").arg(sheet + 1); };
        // Earlier outputs of the same names.
        WriteBytes(pdf, "%PDF-1.4 the earlier export");
        WriteBytes(pageFile(pages - 1), "the earlier last page");

        std::atomic<bool> pressed{false};
        const TPagedSheets paged(*doc, 0, pages, W, H, kDpi, 1.0, 0, 0);
        TCancelPresser presser(pressed, 10);
        TWatchedSheets sheets(paged, pressed, [&] { return presser.Paints.load() > 0; }, 3);
        TOutputResult result;
        {
            const TStatusOperation operation;
            result = c.pdf ? WriteSheetsToPdf(sheets, pdf, StatusWindowFeedback())
                           : WriteSheetsToRasterFiles(sheets, pageFile, TRasterFormat::rfPng, TColorDepth::cdTrue, 2,
                                                      StatusWindowFeedback());
        }
        EXPECT_EQ(result.Status, TOutputStatus::Cancelled);
        ASSERT_TRUE(pressed.load()) << "Cancel was never pressed";
        EXPECT_LE(sheets.BegunAfterCancel.load(), c.threads == 1 ? 0 : c.threads);
        EXPECT_LT(sheets.Begun.load(), pages);
        if (c.threads > 1) {
            EXPECT_GT(presser.Paints.load(), 0) << "the window was not repainted while the workers drew";
        }
        EXPECT_FALSE(StatusWindowForm()->isVisible());
        EXPECT_FALSE(StatusWindow()->GetAborted());

        EXPECT_EQ(ReadBytes(pdf), QByteArray("%PDF-1.4 the earlier export"));
        EXPECT_EQ(ReadBytes(pageFile(pages - 1)), QByteArray("the earlier last page"));
        EXPECT_EQ(FilesIn(folder), (QStringList{QStringLiteral("log.pdf"), QFileInfo(pageFile(pages - 1)).fileName()}));
    }
}

// The viewer's command: the HTML export of 60 pages cancelled from the progress
// window says it was cancelled, keeps the earlier HTML file, and leaves the
// status window hidden and modeless.
TEST_F(ExportCancel, TheViewersExportSaysItWasCancelled)
{
    ASSERT_NE(SixtyPages(), nullptr);
    SetRenderThreads(2);
    const QString page = dir.filePath(QStringLiteral("log.html"));
    WriteBytes(page, "<p>the earlier export</p>");
    std::atomic<bool> pressed{false};
    TCancelPresser presser(pressed, 5);
    bool asked = false;
    DriveNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<THtmlOptionsFrm *>(modal);
        ASSERT_NE(form, nullptr);
        asked = true;
        form->HtmlNameEd->SetFilename(page);
        form->DpiEd->setValue(30);
        form->DisplayCb->setChecked(false);
        form->accept();
    });
    viewer->alHTML->trigger();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(pressed.load());
    EXPECT_TRUE(Shown(QStringLiteral("The export was cancelled; no file was left half written.")));
    EXPECT_EQ(ReadBytes(page), QByteArray("<p>the earlier export</p>"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("log60.png"))));
    EXPECT_FALSE(StatusWindowForm()->isVisible());
    EXPECT_EQ(StatusWindowForm()->windowModality(), Qt::NonModal);
}

} // namespace
} // namespace wm::test
