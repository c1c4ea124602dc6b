// Each long job of the program run again and again in one process, from the main
// window as the user runs it: a LAS import into the open page, the same import
// cancelled at a different step each time, an AGS import, a data file opened and
// saved, a compile, and the PDF, HTML and LAS exports. After each run the pages
// the run opened are closed (the imports and exports work in one page kept
// open), and the memory the process holds is measured: resident as the system
// sees it, resident once every heap gave back what it holds free (malloc_trim),
// the blocks in use by the C library's count, and what its heaps took from the
// system, how much of it is free and how many heaps there are. Goal: what is
// resident after the last run within 10 % of what is resident after the first
// (which keeps what a first run loads once: libraries, keyword tables).
//
// The inputs, made before the runs: a LAS log of 8 curves with 3 % of its
// readings null (bench/las_bench_file.h, WELMORA_SOAK_LAS_MB, 50 MB by default),
// its data file, a smaller log's data file of 8 curves x 30,000 rows with a design
// of two of its curves for the compile and the exports, and the AGS 4 file of the
// tests' fixtures.
//
// Built with the tests (it drives the window as they do), as the program starts
// (its large-page heap, large blocks given back); run by hand:
//   build-bench/bench/bench_soak [--gtest_filter='Soak.*Las*'] with WELMORA_SOAK_RUNS (20)
#include "cancel_at_step.h"
#include "job_dialogs.h"
#include "las_bench_file.h"
#include "las_wizard_import.h"
#include "peak_memory.h"
#include "window_bench_main.h"
#include "window_road_fixture.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "design/ld_curve.h"
#include "exchange/common/ui/exchange_registration.h"
#include "foundation/zaruro.h"
#include "platform/large_blocks.h"
#include "design_builder.h"
#include "scoped_exchange_entries.h"
#include "test_environment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace wm::test {
namespace {

int soakRuns() { return qEnvironmentVariableIsEmpty("WELMORA_SOAK_RUNS") ? 20 : qEnvironmentVariableIntValue("WELMORA_SOAK_RUNS"); }

double lasMB()
{
    return qEnvironmentVariableIsEmpty("WELMORA_SOAK_LAS_MB") ? 50 : qEnvironmentVariable("WELMORA_SOAK_LAS_MB").toDouble();
}

double megabytes(long kb) { return double(kb) * 1024.0 / 1e6; }

struct THeld {
    double ResidentMB = 0; // as it stood
    double TrimmedMB = 0;  // after malloc_trim
    double InUseMB = 0;    // the blocks the program holds, the C library's count (all its heaps)
    double HeapsMB = 0;    // what the heaps took from the system, and of it free (before the trim)
    double FreeMB = 0;
    int Heaps = 0;         // the heaps (a thread's own, the C library's arenas)
};

class Soak : public TWindowRoad {
protected:
    void SetUp() override
    {
        TWindowRoad::SetUp();
        RegisterExchangeDialogs();
        project = settings->ProjectFolder;
        prepareImports();
        settings->ExportDisplay = false;
        settings->PdfAutoDisplay = false;
        auto view = std::make_unique<TCancelAtStep>(*StatusWindow(), *messages);
        cancel = view.get();
        StatusWindow()->SetView(std::move(view));
        StatusWindow()->Suppress = false;
    }
    void TearDown() override
    {
        closePages();
        StatusWindow()->SetView(nullptr);
        TWindowRoad::TearDown();
    }

    QString path(const QString &name) const { return QDir(project).filePath(name); }

    void closePages()
    {
        for (TPageForm *page : window->FindAllForms(TPage::pEditor) + window->FindAllForms(TPage::pViewer)) {
            page->SetModified(false);
            page->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static THeld held()
    {
        THeld h;
        h.ResidentMB = megabytes(bench::StatusKb("VmRSS"));
        const struct mallinfo2 before = mallinfo2();
        h.HeapsMB = double(before.arena) / 1e6;
        h.FreeMB = double(before.fordblks) / 1e6;
        h.Heaps = bench::HeapCount();
        malloc_trim(0);
        h.TrimmedMB = megabytes(bench::StatusKb("VmRSS"));
        const struct mallinfo2 info = mallinfo2();
        h.InUseMB = double(info.uordblks + info.hblkhd) / 1e6;
        return h;
    }

    // The LAS log of the runs and its data file; the small log's data file and
    // the design of two of its curves, the settings' design.
    void makeInputs()
    {
        las = bench::PagesBenchLasFile(project, 8, 0, qint64(lasMB() * 1e6));
        ASSERT_FALSE(las.isEmpty());
        bigData = path(QStringLiteral("big.ldat8"));
        makeDataFile(las, bigData);
        const QString small = bench::PagesBenchLasFile(project, 8, 30'000, 0);
        ASSERT_FALSE(small.isEmpty());
        smallData = path(QStringLiteral("small.ldat8"));
        const QString group = makeDataFile(small, smallData);
        auto designer = TldController::Create();
        for (int c = 0; c < 2; ++c) {
            auto *curve = column<TldCurve>(*designer, c, QStringLiteral("CV%1").arg(c + 1, 2, 10, QLatin1Char('0')));
            curve->Group = group;
            curve->MinVal = -50;
            curve->MaxVal = 1950;
        }
        const QString design = path(QStringLiteral("two-curves.ldfx8"));
        ASSERT_TRUE(designer->SaveFile(design));
        settings->DesignFile = design;
    }
    // The LAS log imported as the wizard imports it and saved; the curves' group.
    static QString makeDataFile(const QString &log, const QString &file)
    {
        TWRDataModule data;
        EXPECT_TRUE(bench::ImportLasAsWizard(log, data));
        // The depths a compile of the page runs over: about forty pages.
        data.TopDepth = 1000;
        data.BaseDepth = 2500;
        SaveDataFile(file, &data);
        return data.Count() > 0 ? data.Items(0)->GroupName : QString();
    }

    TDataEditorFrm *editorOf(const QString &file)
    {
        TDataEditorFrm *page = openEditor(file);
        page->UpdateCommands();
        return page;
    }
    TLogViewerFrm *compiled(const QString &file)
    {
        TDataEditorFrm *page = editorOf(file);
        answerLogSettings(true);
        page->Commands.value(QStringLiteral("cmdCompileLog"))->trigger();
        const QList<TLogViewerFrm *> shown = viewers();
        if (shown.isEmpty())
            for (const auto &m : messages->Windows)
                std::printf("said: %s\n", qPrintable(m.MemoText.trimmed()));
        return shown.isEmpty() ? nullptr : shown.first();
    }

    void importLas(TDataEditorFrm *page)
    {
        // The import's steps are counted from its Finish on.
        DriveNextModal(LasImportDrive(las, false, [this] { cancel->Restart(armAt); }), QString(), 60'000);
        page->NamedAction(QStringLiteral("miLASImport"))->trigger();
    }

    // Runs the job again and again, measuring after each run: with the pages it
    // opened closed (closeEach), or with the page it works in kept open.
    void soak(const char *name, const std::function<void()> &run, bool closeEach = true)
    {
        std::vector<THeld> after;
        const int runs = soakRuns();
        for (int i = 0; i < runs; ++i) {
            // A cancelled import stops at another of its steps each run.
            armAt = cancelSteps > 0 ? 1 + (i * 7 + 3) % (cancelSteps - 1) : 0;
            cancel->Restart(0);
            messages->Answers.clear();
            run();
            if (closeEach)
                closePages();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            after.push_back(held());
        }
        report(name, after);
    }

    static void report(const char *name, const std::vector<THeld> &after)
    {
        if (after.empty())
            return;
        const THeld &first = after.front();
        const THeld &last = after.back();
        const double growth = (last.ResidentMB - first.ResidentMB) / first.ResidentMB;
        std::printf("\n%s, %zu runs: resident after the first %.1f MB, after the last %.1f MB (%+.1f %%; goal within "
                    "10 %%); trimmed %.1f and %.1f MB; in blocks %.1f and %.1f MB\n",
                    name, after.size(), first.ResidentMB, last.ResidentMB, growth * 100, first.TrimmedMB,
                    last.TrimmedMB, first.InUseMB, last.InUseMB);
        const auto row = [&after](const char *what, double THeld::*field) {
            std::printf("  %-9s", what);
            for (const THeld &h : after)
                std::printf(" %.0f", h.*field);
            std::printf("\n");
        };
        row("resident", &THeld::ResidentMB);
        row("trimmed", &THeld::TrimmedMB);
        row("in blocks", &THeld::InUseMB);
        row("heaps", &THeld::HeapsMB);
        row("free", &THeld::FreeMB);
        std::printf("  %-9s", "heap count");
        for (const THeld &h : after)
            std::printf(" %d", h.Heaps);
        std::printf("\n");
        std::fflush(stdout);
    }

    QString project;
    QString las;
    QString bigData;
    QString smallData;
    TCancelAtStep *cancel = nullptr;
    // The steps of an import from its Finish on when it is cancelled (0: it is
    // not), and the step of this run's Cancel.
    int cancelSteps = 0;
    int armAt = 0;
    ScopedExchangeEntries entries;
};

// The log imported into one open page again and again, its curves replaced.
TEST_F(Soak, LasImportIntoTheOpenPage)
{
    ASSERT_NO_FATAL_FAILURE(makeInputs());
    TDataEditorFrm *page = editorOf(smallData);
    soak("LAS import into the open page", [&] { importLas(page); }, false);
}

// The same, each import cancelled at another of its steps, after one import
// that went through.
TEST_F(Soak, LasImportIntoTheOpenPageCancelled)
{
    ASSERT_NO_FATAL_FAILURE(makeInputs());
    TDataEditorFrm *page = editorOf(smallData);
    cancel->Restart(0);
    importLas(page);
    cancelSteps = cancel->Steps;
    ASSERT_GT(cancelSteps, 2);
    soak("LAS import into the open page, cancelled", [&] { importLas(page); }, false);
}

TEST_F(Soak, AgsImport)
{
    ASSERT_NO_FATAL_FAILURE(makeInputs());
    soak("AGS import", [&] {
        TDataEditorFrm *page = editorOf(smallData);
        DriveNextModal(AgsImportDrive(FixturePath(QStringLiteral("ags/ags4_import.ags")), *messages));
        page->NamedAction(QStringLiteral("miAGSImport"))->trigger();
    });
}

TEST_F(Soak, DataFileOpenAndSave)
{
    ASSERT_NO_FATAL_FAILURE(makeInputs());
    soak("data file open and save", [&] {
        window->OpenAnyFile(bigData);
        const QList<TPageForm *> pages = window->FindAllForms(TPage::pEditor);
        ASSERT_FALSE(pages.isEmpty());
        auto *page = static_cast<TDataEditorFrm *>(pages.first());
        page->UpdateCommands();
        page->SetModified(true);
        page->Commands.value(QStringLiteral("cmdFileSave"))->trigger();
    });
}

TEST_F(Soak, Compile)
{
    ASSERT_NO_FATAL_FAILURE(makeInputs());
    soak("compile", [&] { ASSERT_NE(compiled(smallData), nullptr); });
}

TEST_F(Soak, PdfExport)
{
    ASSERT_NO_FATAL_FAILURE(makeInputs());
    const QString pdf = path(QStringLiteral("log.pdf"));
    TLogViewerFrm *viewer = compiled(smallData);
    ASSERT_NE(viewer, nullptr);
    soak("PDF export", [&] {
        DriveNextModal(PdfExportDrive(pdf));
        viewer->alPDF->trigger();
    }, false);
}

TEST_F(Soak, HtmlExport)
{
    ASSERT_NO_FATAL_FAILURE(makeInputs());
    const QString html = path(QStringLiteral("log.html"));
    TLogViewerFrm *viewer = compiled(smallData);
    ASSERT_NE(viewer, nullptr);
    soak("HTML export", [&] {
        DriveNextModal(HtmlExportDrive(html));
        viewer->alHTML->trigger();
    }, false);
}

TEST_F(Soak, LasExport)
{
    ASSERT_NO_FATAL_FAILURE(makeInputs());
    const QString out = path(QStringLiteral("out.las"));
    TDataEditorFrm *page = editorOf(bigData);
    soak("LAS export", [&] {
        messages->Answers << TMessageAnswer{mrYes};
        DriveNextModal(LasExportDrive(out), QString(), 60'000);
        page->NamedAction(QStringLiteral("miLASExport"))->trigger();
    }, false);
}

} // namespace
} // namespace wm::test

int main(int argc, char **argv) { return wm::bench::RunWindowBench(argc, argv, QStringLiteral("welmora-soak")); }
