// Drawing one sheet of a compiled log: the viewer redraws the visible sheets on
// every scroll, and exports draw every sheet at print resolution.
#include "compile/compile_registrations.h"
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/wr_body.h"
#include "compile/wr_primitives.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "design/ld_base_list.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "logview/log_page_renderer.h"
#include "logview/pdf_export.h"
#include "platform/format_settings.h"
#include "resources/grids.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "render_job_inputs.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// A framed column with a depth grid, as curve-like columns draw it.
class TGridColumn : public wm::TWRBodyRect {
public:
    TGridColumn()
    {
        Border = true;
        grid.plotted = true;
        grid.min = 1.0;
        grid.maj = 10.0;
        grid.majPen.Color = 0x0000FF;
        grid.minPen.Color = 0xC0C0C0;
    }
    void Draw(wm::TWRDraw &draw) override
    {
        const wm::TRect r = DrawFrame(draw);
        if (r.Top >= r.Bottom)
            return;
        draw.SelectBodyRegion(wm::cBodyBaseDepth);
        DrawVertGrid(draw, r, grid);
        draw.UnselectClipRegion();
    }
    wm::TVertGrid grid;
};

// Eight gridded columns and a box per column on 8.5 x 11 in pages, 0 to 1000
// at 10 units per inch.
std::unique_ptr<wm::TWRBaseList> makeLog(double baseDepth)
{
    auto log = std::make_unique<wm::TWRBaseList>();
    wm::TLVHeader &h = *log->Header;
    h.PageStyle = wm::psPaged;
    h.PageWidth = 8500;
    h.PageHeight = 11000;
    h.marginX = 250;
    h.marginY = 250;
    h.YScale = 10.0;
    h.TopDepth = 0.0;
    h.BaseDepth = baseDepth;
    h.HeaderMargin = 0.25;
    h.BaseMargin = 0.25;
    h.Report = false;
    h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = wm::hNone;
    h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = wm::fNone;
    for (int i = 0; i < 8; ++i) {
        auto column = std::make_unique<TGridColumn>();
        column->SetRect(wm::TRect{250 + i * 1000, 0, 1150 + i * 1000, 10000});
        log->Add(std::move(column));
        auto box = std::make_unique<wm::TWRRectangle>();
        box->SetRect(wm::TRect{400 + i * 1000, 2000, 1000 + i * 1000, 3000});
        box->FillType = wm::TWRFillType::ftStock;
        box->BrushColor = 0x00C000;
        log->Add(std::move(box));
    }
    return log;
}

std::unique_ptr<wm::TLogPageRenderer> makeRenderer(double baseDepth)
{
    return std::make_unique<wm::TLogPageRenderer>(makeLog(baseDepth));
}

void BM_RenderSheet(benchmark::State &state)
{
    auto renderer = makeRenderer(1000.0);
    const int dpi = int(state.range(0));
    renderer->PageCount(); // the depth the content reaches, once
    for (auto _ : state) {
        QImage sheet = renderer->RenderPage(3, dpi);
        benchmark::DoNotOptimize(sheet.constBits());
    }
}
BENCHMARK(BM_RenderSheet)->Arg(96)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// Paging a long log: a new paging follows every change of the page settings.
void BM_PaginateLongLog(benchmark::State &state)
{
    auto renderer = makeRenderer(100000.0);
    renderer->Log().Header->CalcDepth = 100000.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->Paginate());
    state.counters["pages"] = renderer->PageCount();
}
BENCHMARK(BM_PaginateLongLog)->Unit(benchmark::kMillisecond);

// A 60-page log (10.5 in of body per page at 10 units per inch) handed to a
// document: the first page count settles the depth the content reaches with
// one drawing pass and pages twice.
void BM_FirstPageCountOfSixtyPages(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        wm::TLogDocument doc;
        std::unique_ptr<wm::TWRBaseList> log = makeLog(6300.0);
        doc.LoadFromList(log);
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.GetPageCount());
    }
}
BENCHMARK(BM_FirstPageCountOfSixtyPages)->Unit(benchmark::kMillisecond);

// Every page of that log into one PDF, as a batch writes it.
void BM_PdfOfSixtyPages(benchmark::State &state)
{
    QTemporaryDir dir;
    wm::DNA->PdfDpi = int(state.range(0));
    wm::DNA->PdfOnePage = false;
    wm::DNA->PdfAutoDisplay = false;
    wm::TLogDocument doc;
    std::unique_ptr<wm::TWRBaseList> log = makeLog(6300.0);
    doc.LoadFromList(log);
    state.counters["pages"] = doc.GetPageCount();
    for (auto _ : state)
        wm::CreatePdfMass(doc, dir.filePath(QStringLiteral("log.pdf")));
}
BENCHMARK(BM_PdfOfSixtyPages)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

// The render job's borehole (2,000 m, two curves of 100,001 samples, 2,000
// lithology intervals) compiled with its strip-log design at 3 m per inch:
// about 60 letter pages, made once for every benchmark that views it.
wm::TLogDocument &bigBoreholeDocument()
{
    static std::unique_ptr<wm::TLogDocument> doc = [] {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.ldat8"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)
            || out.write(QByteArray::fromStdString(wm::bench::BigBoreholeText(2000.0, 0.02))) < 0)
            throw std::runtime_error("cannot write the borehole");
        out.close();
        std::unique_ptr<wm::TWRDataModule> data;
        wm::TldBaseList design;
        if (!wm::LoadDataFile(file, data) || !data || !design.LoadFromXMLFile(QStringLiteral(WELMORA_BENCH_DESIGN)))
            throw std::runtime_error("the borehole or its design does not load");
        wm::TDNA &s = *wm::DNA;
        const QDir staged(QStringLiteral(WELMORA_BENCH_STAGED_DATA));
        s.SetWrKeyWords(staged.filePath(QStringLiteral("Welmora8.wrkey")));
        s.SetWrPatterns(staged.filePath(QStringLiteral("Welmora8.DnPat")));
        s.SetWrSymbols(staged.filePath(QStringLiteral("dn_sym.Sym")));
        s.PageStyle = wm::psPaged;
        s.PageWidth = 8500;
        s.PageHeight = 11000;
        s.Page1Header = s.PageMidHeader = s.PageNHeader = wm::hNone;
        s.Page1Footer = s.PageMidFooter = s.PageNFooter = wm::fNone;
        s.ScaleY = 3.0;
        s.StartDepth = data->TopDepth;
        s.EndDepth = data->BaseDepth;
        wm::TTimeDateFilter filter(nullptr);
        wm::TWRCompiler compiler(*data, design, QStringLiteral("big.ldat8"), &filter);
        if (!compiler.Process())
            throw std::runtime_error("the borehole does not compile");
        auto document = std::make_unique<wm::TLogDocument>();
        document->LoadFromList(compiler.WRList);
        document->GetPageCount();
        return document;
    }();
    return *doc;
}

// Repainting the viewer's paint box over the big borehole at 100% zoom on a
// 96 dpi screen, as a scroll does: the pages laid out once, only the visible
// ones drawn. The goal is 16 ms a repaint (one frame at 60 Hz); the argument
// is the box's height in pixels, each iteration a position a third of a
// sheet further down from page 30.
void BM_RenderViewportOfTheBigBorehole(benchmark::State &state)
{
    wm::TLogDocument &doc = bigBoreholeDocument();
    const QSize viewport(1280, int(state.range(0)));
    const int sheet = doc.SheetStep().height();
    const int pages = doc.GetPageCount();
    int step = 0;
    for (auto _ : state) {
        const int y = 29 * sheet + (step++ % 9) * sheet / 3;
        QImage image = doc.RenderViewport(viewport, 0, y);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RenderViewportOfTheBigBorehole)->Arg(900)->Arg(1400)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return wm::bench::RunBenchmarkSession(argc, argv, [](const QTemporaryDir &, wm::TDNA &) {
        wm::RegisterDesignKinds();
        wm::RegisterCompileKinds();
    });
}
