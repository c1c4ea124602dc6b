// The 2,000 m render job: a long borehole compiled with a plain strip-log design
// and written to every output a batch run makes, one step at a time, with the
// wall time, the pages, the bytes written and the peak memory of each step. The
// job is generated here, so the figures of two builds compare without any file
// from elsewhere. Run with --help for the options.
#include "bench_jobs.h"
#include "peak_memory.h"
#include "render_job_inputs.h"

#include "compile/compile_registrations.h"
#include "compile/data_compile.h"
#include "compile/compile_interval_columns.h"
#include "compile/compile_point_columns.h"
#include "compile/line_builders.h"
#include "compile/lithology_builders.h"
#include "compile/value_builders.h"
#include "compile/compile_header_items.h"
#include "compile/wr_registry.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "design/ld_base_list.h"
#include "design/ld_registry.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "foundation/dna_startup.h"
#include "foundation/message_service.h"
#include "foundation/ordered_run.h"
#include "logview/log_document.h"
#include "logview/log_print.h"
#include "logview/pdf_export.h"
#include "logview/raster_export.h"
#include "platform/large_blocks.h"
#include "logview/view_page_cache.h"
#include "platform/format_settings.h"
#include "platform/printer_service.h"
#include "platform/screen_metrics.h"
#include "platform/shell_service.h"
#include "resources/drawing_tools.h"
#include "resources/pattern_graphics.h"
#include "resources/pattern_list.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using wm::bench::TBoreholeSize;

// Where the build staged the shipped keyword, pattern and symbol libraries.
#ifndef WELMORA_BENCH_STAGED_DATA
#error "WELMORA_BENCH_STAGED_DATA names the staged program data folder"
#endif
const char kStagedData[] = WELMORA_BENCH_STAGED_DATA;
// The strip-log design of the job (bench/strip-2000.ldfx8): lithology column, GR
// (linear 0-150) and RES (logarithmic 1-1000) on a letter page.
#ifndef WELMORA_BENCH_DESIGN
#error "WELMORA_BENCH_DESIGN names the job's design file"
#endif
const char kDesignFile[] = WELMORA_BENCH_DESIGN;

const int kDpi = 300;
const int kScreenDpi = 96;
const double kPageScale = 10.0;  // metres per inch of the paged log
const int kPngLevel = 1;         // the batch run's PNG compression (medium)

struct TOptions {
    double Metres = 2000.0;
    double Step = 0.02;
    int Threads = 0;
    QString Out = QStringLiteral("render-job");
    QString DataFile;            // a borehole to use instead of the generated one
    bool FullOnePage = true;     // the one-page PNG at 1 m per inch
    bool Fork = false;
    int ViewportPositions = 0; // 0: every wheel step
    QStringList Only;
};

// ---- Memory -------------------------------------------------------------------

// Whether a reset is honoured here: after one, the peak is no longer above what
// is resident by the block touched before it.
bool peakResetWorks()
{
    {
        std::vector<char> block(256u << 20);
        for (std::size_t i = 0; i < block.size(); i += 4096)
            block[i] = char(i);
    }
    if (!wm::bench::ResetPeak())
        return false;
    return wm::bench::StatusKb("VmHWM") < wm::bench::StatusKb("VmRSS") + (128 << 10);
}

// ---- Figures of one step --------------------------------------------------------

// Plain data, so a step run in a child process can hand it back through a pipe.
struct TFigures {
    double LoadS = 0.0;
    double CompileS = 0.0;
    double OutputS = 0.0;
    double TotalS = 0.0;
    int Pages = 0;
    long long Bytes = 0;
    long PeakKb = 0;
    double MaxMs = -1.0;    // viewport repaints only
    double MeanMs = -1.0;
    double FirstMs = -1.0;
    long long Differ = -1; // pixels unlike the drawing without shortcuts
    int Repaints = 0;
    int BlankSteps = -1;    // viewport repaints that showed a page not drawn yet
    bool Failed = false;
    char Error[240] = {};
};

void setError(TFigures &f, const QString &text)
{
    f.Failed = true;
    std::snprintf(f.Error, sizeof f.Error, "%s", text.toUtf8().constData());
}

using TClock = std::chrono::steady_clock;
double secondsSince(TClock::time_point start) { return std::chrono::duration<double>(TClock::now() - start).count(); }

long long folderBytes(const QString &folder)
{
    long long bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

// ---- The job ----------------------------------------------------------------------

// The borehole loaded and compiled with the design into a document, as a batch
// run does it; the data set and design stay alive while the document is drawn.
class TCompiledJob {
public:
    TCompiledJob(const QString &dataFile, const QString &designFile, TFigures &f)
    {
        auto start = TClock::now();
        if (!wm::LoadDataFile(dataFile, fData) || !fData)
            throw std::runtime_error("the borehole does not load: " + dataFile.toStdString());
        if (!fDesign.LoadFromXMLFile(designFile))
            throw std::runtime_error("the design does not load: " + designFile.toStdString());
        f.LoadS = secondsSince(start);

        start = TClock::now();
        wm::DNA->StartDepth = fData->TopDepth;
        wm::DNA->EndDepth = fData->BaseDepth;
        wm::TTimeDateFilter filter(wm::DNA);
        wm::TWRCompiler compiler(*fData, fDesign, QFileInfo(dataFile).fileName(), &filter);
        if (!compiler.Process())
            throw std::runtime_error("the borehole does not compile");
        Doc.LoadFromList(compiler.WRList);
        f.CompileS = secondsSince(start);
    }

    wm::TLogDocument Doc;

private:
    std::unique_ptr<wm::TWRDataModule> fData;
    wm::TldBaseList fDesign;
};

struct TJobFiles {
    QString Data;
    QString Design;
};

// What a step writes or draws once the log is compiled; pages and errors go into
// the figures.
using TOutput = std::function<void(wm::TLogDocument &doc, const QString &folder, TFigures &f)>;

struct TStep {
    const char *Key;
    const char *Title;
    TOutput Output;   // empty for the compile alone
};

void failUnlessOk(const wm::TOutputResult &result, TFigures &f)
{
    if (!result.Ok())
        setError(f, result.Text.isEmpty() ? QStringLiteral("the output did not succeed") : result.Text);
}

void writePdf(wm::TLogDocument &doc, const QString &folder, TFigures &f)
{
    const wm::TPdfOptions o = wm::bench::EveryPagePdf(doc, kDpi);
    f.Pages = o.EndPage;
    failUnlessOk(wm::WritePdf(doc, QDir(folder).filePath(QStringLiteral("big.pdf")), o, wm::NoJobFeedback()), f);
}

// Every page printed on a printer that writes a PDF file at 300 dpi on letter
// paper, the log's own page size.
void printPages(wm::TLogDocument &doc, const QString &folder, TFigures &f)
{
    wm::TPdfFilePrinter printer(QDir(folder).filePath(QStringLiteral("printed.pdf")));
    printer.Dpi = kDpi;
    f.Pages = doc.GetPageCount();
    failUnlessOk(wm::WritePrintJob(doc, printer, wm::TPrintOptions{}, wm::NoJobFeedback()), f);
}

wm::TRasterExportOptions pngOptions(wm::TLogDocument &doc)
{
    wm::TRasterExportOptions o = wm::DefaultRasterOptions(doc, wm::TRasterFormat::rfPng);
    o.Dpi = kDpi;
    o.Option = kPngLevel;
    o.Display = false;
    return o;
}

TOutput onePagePng(double scale)
{
    return [scale](wm::TLogDocument &doc, const QString &folder, TFigures &f) {
        wm::TRasterExportOptions o = pngOptions(doc);
        o.OnePage = true;
        o.OnePageScale = scale;
        f.Pages = 1;
        failUnlessOk(wm::WriteRaster(doc, QDir(folder).filePath(QStringLiteral("big.png")), o, wm::NoJobFeedback()), f);
    };
}

void pagePngs(wm::TLogDocument &doc, const QString &folder, TFigures &f)
{
    wm::TRasterExportOptions o = pngOptions(doc);
    o.StartPage = 1;
    o.EndPage = doc.GetPageCount();
    f.Pages = o.EndPage;
    failUnlessOk(wm::WriteRaster(doc, QDir(folder).filePath(QStringLiteral("big.png")), o, wm::NoJobFeedback()), f);
}

// Every page at 300 dpi drawn with the drawing's shortcuts (pattern cells stamped,
// curve runs over pixel rows) and piece by piece, as before them: the pixels that
// differ are counted (none are expected).
void sameAsEarlier(wm::TLogDocument &doc, const QString &, TFigures &f)
{
    const wm::TRasterExportOptions o = pngOptions(doc);
    const int W = wm::MulDiv(doc.ScreenDraw().PageWidth, o.Dpi, 1000);
    const int H = wm::MulDiv(doc.ScreenDraw().PageHeight, o.Dpi, 1000);
    f.Pages = doc.GetPageCount();
    f.Differ = 0;
    for (int page = 0; page < f.Pages; ++page) {
        QImage drawn[2];
        for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
            wm::SetDrawingShortcuts(shortcuts == 1);
            drawn[shortcuts] = doc.PageToRaster(page, W, H, o.Dpi, o.PatDensity, o.XMargin, o.YMargin);
        }
        wm::SetDrawingShortcuts(true);
        if (drawn[0].size() != drawn[1].size() || drawn[0].format() != drawn[1].format()) {
            setError(f, QStringLiteral("page %1 differs in size").arg(page + 1));
            return;
        }
        for (int y = 0; y < drawn[0].height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(drawn[0].constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(drawn[1].constScanLine(y));
            for (int x = 0; x < drawn[0].width(); ++x)
                f.Differ += a[x] != b[x];
        }
    }
}

void pageJpegs(wm::TLogDocument &doc, const QString &folder, TFigures &f)
{
    wm::TRasterExportOptions o = wm::DefaultRasterOptions(doc, wm::TRasterFormat::rfJpeg);
    o.Dpi = kDpi;
    o.Display = false;
    o.StartPage = 1;
    o.EndPage = doc.GetPageCount();
    f.Pages = o.EndPage;
    failUnlessOk(wm::WriteRaster(doc, QDir(folder).filePath(QStringLiteral("big.jpg")), o, wm::NoJobFeedback()), f);
}

// The viewer's repaint: a 1920 x 1080 viewport at screen resolution scrolled
// from the top to the end of the log, one wheel step (120 rows) at a time, or
// at evenly spread positions when asked. Each step repaints from the
// pages drawn ahead; before it the bench waits for the drawing ahead to end, as
// a reader scrolling at reading speed gives it time to, and counts the steps
// that still showed a page not drawn. The first repaint also lays the log out
// and is reported apart.
TOutput viewportRepaints(int positions)
{
    return [positions](wm::TLogDocument &doc, const QString &, TFigures &f) {
        const QSize viewport(1920, 1080);
        wm::TViewPageCache cache(doc);
        auto start = TClock::now();
        if (cache.Compose(viewport, 0, 0).isNull()) {
            setError(f, QStringLiteral("the viewport is empty"));
            return;
        }
        f.FirstMs = secondsSince(start) * 1000.0;
        f.Pages = cache.Geometry().Count;
        const int last = wm::ViewScrollRanges(cache.Geometry(), viewport).VertMax;
        const int n = positions > 1 ? positions : last / 120 + 2;
        // Painted on one surface, as the window's backing store is: a new image
        // each time would time the kernel handing out fresh memory.
        QImage surface(viewport, QImage::Format_RGB32);
        surface.fill(Qt::black);
        double sum = 0.0;
        f.MaxMs = 0.0;
        f.BlankSteps = 0;
        for (int i = 0; i < n; ++i) {
            const int y = positions > 1 ? int((long long)last * i / (n - 1)) : std::min(i * 120, last);
            cache.WaitForDrawing();
            start = TClock::now();
            int blank;
            {
                QPainter painter(&surface);
                blank = cache.Paint(painter, viewport, 0, y);
            }
            const double ms = secondsSince(start) * 1000.0;
            if (blank < 0) {
                setError(f, QStringLiteral("the viewport at %1 is empty").arg(y));
                return;
            }
            f.BlankSteps += blank > 0 ? 1 : 0;
            sum += ms;
            f.MaxMs = std::max(f.MaxMs, ms);
        }
        f.Repaints = n;
        f.MeanMs = sum / n;
    };
}

// One step in this process: load, compile, the output, with the peak memory
// since the reset before it.
TFigures runStep(const TStep &step, const TJobFiles &files, const QString &folder)
{
    TFigures f;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    wm::bench::ResetPeak();
    const auto start = TClock::now();
    try {
        TCompiledJob job(files.Data, files.Design, f);
        const auto output = TClock::now();
        if (step.Output)
            step.Output(job.Doc, folder, f);
        else
            f.Pages = job.Doc.GetPageCount();
        f.OutputS = secondsSince(output);
    } catch (const std::exception &e) {
        setError(f, QString::fromLocal8Bit(e.what()));
    }
    f.TotalS = secondsSince(start);
    f.PeakKb = wm::bench::StatusKb("VmHWM");
    f.Bytes = folderBytes(folder);
    return f;
}

// The same step in a child process, for kernels that do not let a process reset
// its peak: the child's own peak is the step's.
TFigures runStepInChild(const TStep &step, const TJobFiles &files, const QString &folder)
{
    std::fflush(stdout);
    int pipeEnds[2];
    TFigures f;
    if (pipe(pipeEnds) != 0) {
        setError(f, QStringLiteral("no pipe to a child"));
        return f;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const TFigures done = runStep(step, files, folder);
        const ssize_t written = write(pipeEnds[1], &done, sizeof done);
        _exit(written == ssize_t(sizeof done) ? 0 : 1);
    }
    close(pipeEnds[1]);
    const ssize_t got = child > 0 ? read(pipeEnds[0], &f, sizeof f) : 0;
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (child > 0)
        wait4(child, &status, 0, &usage);
    if (got != ssize_t(sizeof f)) {
        f = TFigures{};
        setError(f, QStringLiteral("the step's process ended without figures (status %1)").arg(status));
    }
    f.PeakKb = usage.ru_maxrss;
    return f;
}

// ---- Report ---------------------------------------------------------------------------

void printHeading()
{
    std::printf("%-34s %7s %9s %9s %8s %6s %11s %9s\n", "step", "load s", "compile s", "output s", "total s",
                "pages", "MB written", "peak MB");
}

void printRow(const TStep &step, const TFigures &f)
{
    std::printf("%-34s %7.2f %9.2f %9.2f %8.2f %6d %11.1f %9.1f\n", step.Title, f.LoadS, f.CompileS, f.OutputS,
                f.TotalS, f.Pages, double(f.Bytes) / 1e6, double(f.PeakKb) / 1024.0);
    if (f.MaxMs >= 0.0)
        std::printf("%-34s first %.1f ms (with the layout), then %d repaints: max %.2f ms, mean %.2f ms, %d showing "
                    "a page not drawn\n",
                    "", f.FirstMs, f.Repaints, f.MaxMs, f.MeanMs, f.BlankSteps);
    if (f.Differ >= 0)
        std::printf("%-34s %lld pixels differ from the drawing without shortcuts\n", "", f.Differ);
    if (f.Failed)
        std::printf("%-34s FAILED: %s\n", "", f.Error);
    std::fflush(stdout);
}

// ---- Set-up ---------------------------------------------------------------------------

// The output pipeline's worker count (0 = every core), the one place that applies
// --threads.
void applyRenderThreads(int threads) { wm::SetRenderThreads(threads); }

void usage()
{
    std::printf(
        "bench_render_job [options]\n"
        "  --out DIR              working folder (default ./render-job): settings home, inputs, outputs\n"
        "  --metres M             borehole length (default 2000)\n"
        "  --step S               curve sample spacing in metres (default 0.02)\n"
        "  --data FILE            use this .ldat8 instead of generating one (same table names)\n"
        "  --threads N            render threads, 0 = all cores (default 0)\n"
        "  --skip-full-one-page   leave out the one-page PNG at 1 m per inch (the longest step)\n"
        "  --only K[,K...]        only these steps: compile, pdf, png10, png1, pages, jpeg, viewport, same, print\n"
        "  --viewport-positions N scroll positions for the viewport repaint (default 12)\n"
        "  --fork                 run each step in a child process (peak from its rusage)\n");
}

bool parseOptions(const QStringList &args, TOptions &o)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw std::runtime_error(a.toStdString() + " needs a value");
            return args.at(++i);
        };
        if (a == QLatin1String("--out"))
            o.Out = value();
        else if (a == QLatin1String("--metres"))
            o.Metres = value().toDouble();
        else if (a == QLatin1String("--step"))
            o.Step = value().toDouble();
        else if (a == QLatin1String("--data"))
            o.DataFile = QFileInfo(value()).absoluteFilePath();
        else if (a == QLatin1String("--threads"))
            o.Threads = value().toInt();
        else if (a == QLatin1String("--skip-full-one-page"))
            o.FullOnePage = false;
        else if (a == QLatin1String("--only"))
            o.Only = value().split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == QLatin1String("--viewport-positions"))
            o.ViewportPositions = value().toInt();
        else if (a == QLatin1String("--fork"))
            o.Fork = true;
        else
            return false;
    }
    if (!(o.Metres > 0.0) || !(o.Step > 0.0) || o.Threads < 0)
        throw std::runtime_error("--metres and --step must be above 0, --threads not below 0");
    return true;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// A settings home of the run's own, so nothing of the user's settings is read or
// written: the program data folder with the shipped libraries and a settings file
// of letter pages at 10 m per inch, no headers or footers, 300 dpi, nothing
// opened after an export. The batch run of the side-by-side script uses the same.
void makeSettingsHome(const QString &home)
{
    QDir(home).removeRecursively();
    const QString data = home + QStringLiteral("/ProgramData/Dunmarch/Welmora");
    for (const QString &folder : {data, home + QStringLiteral("/Documents"), home + QStringLiteral("/LocalAppData"),
                                  home + QStringLiteral("/config"), home + QStringLiteral("/runtime")})
        QDir().mkpath(folder);
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char *name : {"Welmora8.wrkey", "Welmora8.DnPat", "dn_sym.Sym", "Color Names.Tab"}) {
        const QString from = QDir(QString::fromUtf8(kStagedData)).filePath(QString::fromLatin1(name));
        if (!QFile::copy(from, QDir(data).filePath(QString::fromLatin1(name))))
            throw std::runtime_error("cannot copy the staged " + std::string(name) + " from " + kStagedData);
    }
    writeFile(data + QStringLiteral("/Welmora.ini"),
              "[PAGE]\nPAGE_STYLE=1\nPAGE_WIDTH=8500\nPAGE_HEIGHT=11000\n"
              "P1_HEADER=0\nP1_FOOTER=0\nPM_HEADER=0\nPM_FOOTER=0\nPN_HEADER=0\nPN_FOOTER=0\n"
              "[COMPILE]\nSCALE_Y=10\n"
              "[EXPORT]\nDPI=300\nPDF_DPI=300\nONE_PAGE_SCALE=1\nDISPLAY=0\nPDF_AUTO=0\n");
    const auto set = [](const char *name, const QString &value) { qputenv(name, value.toUtf8()); };
    set("WELMORA_DOCUMENTS", home + QStringLiteral("/Documents"));
    set("WELMORA_PROGRAM_DATA", home + QStringLiteral("/ProgramData"));
    set("WELMORA_LOCAL_APP_DATA", home + QStringLiteral("/LocalAppData"));
    set("XDG_CONFIG_HOME", home + QStringLiteral("/config"));
    set("XDG_RUNTIME_DIR", home + QStringLiteral("/runtime"));
    set("WELMORA_NO_SHELL", QStringLiteral("1"));
}

int cpusAllowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
}

int run(const TOptions &o)
{
    const QString out = QDir(o.Out).absolutePath();
    QDir().mkpath(out);

    // The job's inputs.
    TJobFiles files;
    files.Design = QDir(out).filePath(QStringLiteral("strip-2000.ldfx8"));
    QFile::remove(files.Design);
    if (!QFile::copy(QString::fromUtf8(kDesignFile), files.Design))
        throw std::runtime_error(std::string("cannot copy the design ") + kDesignFile);
    TBoreholeSize size;
    if (o.DataFile.isEmpty()) {
        files.Data = QDir(out).filePath(QStringLiteral("big.ldat8"));
        const auto start = TClock::now();
        const std::string text = wm::bench::BigBoreholeText(o.Metres, o.Step, &size);
        writeFile(files.Data, QByteArray::fromStdString(text));
        std::printf("job: %g m, %d samples per curve, %d lithology intervals, generated in %.2f s (%s)\n", o.Metres,
                    size.CurveSamples, size.LithologyIntervals, secondsSince(start), qPrintable(files.Data));
    } else {
        files.Data = o.DataFile;
        std::printf("job: %s\n", qPrintable(files.Data));
    }
    std::printf("letter pages at %g m per inch, outputs at %d dpi, PNG level %d; viewport at %d dpi\n", kPageScale, kDpi,
                kPngLevel, kScreenDpi);

    wm::DNA->ScaleY = kPageScale;
    wm::DNA->Inches = true;
    wm::DNA->PageStyle = wm::psPaged;
    wm::DNA->PageWidth = 8500;
    wm::DNA->PageHeight = 11000;
    wm::DNA->ExportDisplay = false;
    wm::DNA->PdfAutoDisplay = false;

    applyRenderThreads(o.Threads);
    std::printf("threads: %d asked, %d in use, %d cores allowed\n", o.Threads, wm::RenderThreads(), cpusAllowed());

    const bool inChild = o.Fork || !peakResetWorks();
    std::printf("peak memory: %s; resident before the steps %.1f MB\n\n",
                inChild ? "each step in a child process (ru_maxrss)" : "VmHWM after a reset before each step",
                double(wm::bench::StatusKb("VmRSS")) / 1024.0);

    const std::vector<TStep> steps = {
        {"compile", "compile", {}},
        {"pdf", "compile + PDF (all pages)", writePdf},
        {"png10", "compile + one-page PNG 10 m/in", onePagePng(10.0)},
        {"png1", "compile + one-page PNG 1 m/in", onePagePng(1.0)},
        {"pages", "compile + page PNGs", pagePngs},
        {"jpeg", "compile + page JPEGs", pageJpegs},
        {"viewport", "compile + viewport repaints", viewportRepaints(o.ViewportPositions)},
        {"same", "compile + pages both ways", sameAsEarlier},
        {"print", "compile + print to a PDF printer", printPages},
    };
    printHeading();
    bool ok = true;
    for (const TStep &step : steps) {
        const QString key = QString::fromLatin1(step.Key);
        if (!o.Only.isEmpty() && !o.Only.contains(key))
            continue;
        if (key == QLatin1String("png1") && !o.FullOnePage) {
            std::printf("%-34s skipped (--skip-full-one-page)\n", step.Title);
            continue;
        }
        const QString folder = QDir(out).filePath(QStringLiteral("out-") + key);
        const TFigures f = inChild ? runStepInChild(step, files, folder) : runStep(step, files, folder);
        printRow(step, f);
        ok = ok && !f.Failed;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    TOptions options;
    {
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            usage();
            return 0;
        }
        try {
            if (!parseOptions(args, options)) {
                usage();
                return 2;
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench_render_job: %s\n", e.what());
            return 2;
        }
    }
    // The settings home is in place before anything reads settings.
    try {
        makeSettingsHome(QDir(options.Out).absoluteFilePath(QStringLiteral("home")));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_render_job: %s\n", e.what());
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // As the program does it (RunMainBlock).
    wm::ReleaseLargeBlocksWhenFreed();
    wm::InitFormatSettings();
    QGuiApplication app(argc, argv);
    wm::RegisterDesignKinds();
    wm::RegisterCompileKinds();
    auto messages = std::make_shared<wm::THeadlessMessages>();
    const auto savedMessages = wm::SetMessageService(messages);
    wm::TShellRecorder shell;
    wm::SetShellService(&shell);
    wm::TScreenMetrics metrics;
    metrics.PixelsPerInch = kScreenDpi;
    wm::SetScreenMetrics(&metrics);
    wm::StartUp(QStringList());

    int status = 1;
    try {
        status = run(options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_render_job: %s\n", e.what());
    }

    wm::FreeSystemPatternList();
    wm::FreePatternPolygonBuffer();
    wm::FreeHtmlRenderer();
    wm::ShutDown();
    wm::SetScreenMetrics(nullptr);
    wm::SetShellService(nullptr);
    wm::SetMessageService(savedMessages);
    return status;
}
