// Pages of one compiled log drawn on several threads at once, each thread with
// its own PageToRaster calls, come out pixel for pixel as when drawn one after
// the other, and leave the document as it was. The suite carries the "tsan"
// label: scripts/tsan runs it under ThreadSanitizer, which reports any shared
// state the drawing writes.
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_fill_column.h"
#include "compile/wr_percent.h"
#include "compile/wr_primitives.h"
#include "compile/wr_records.h"
#include "compile/wr_symbol_column.h"
#include "compile/wr_text_column.h"
#include "compile/wr_scale_bar.h"
#include "compile/wr_vert_line.h"
#include "foundation/dn_math.h"
#include "logview/log_document.h"

#include "log_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

constexpr int kDpi = 96;
// Every page is drawn this often in one run, so that threads also meet on the
// same page.
constexpr int kDrawsPerPage = 2;

struct TRasterShape {
    int width = 0;
    int height = 0;
    int xMargin = 250;
    int yMargin = 250;
};

TRasterShape shapeOf(TLogDocument &doc)
{
    const TWRDraw &screen = doc.ScreenDraw();
    return TRasterShape{MulDiv(screen.PageWidth, kDpi, 1000), MulDiv(screen.PageHeight, kDpi, 1000)};
}

QImage drawPage(TLogDocument &doc, const TRasterShape &shape, int page)
{
    return doc.PageToRaster(page, shape.width, shape.height, kDpi, 1.0, shape.xMargin, shape.yMargin);
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The page of each job: every page kDrawsPerPage times, every other round
// from the last page up, so that threads start on different pages and meet on
// the same ones.
std::vector<int> jobsFor(int pages)
{
    std::vector<int> jobs;
    for (int round = 0; round < kDrawsPerPage; ++round)
        for (int k = 0; k < pages; ++k)
            jobs.push_back(round % 2 == 0 ? k : pages - 1 - k);
    return jobs;
}

// Objects placed on every page's body: a polygon and a rectangle filled with
// library patterns (pattern 19 has smoothed outlines), a thick dashed line and
// a two-headed arrow.
void addPrimitives(TWRBaseList &log)
{
    auto polygon = std::make_unique<TWRPolygon>();
    for (const QPoint &p : {QPoint(1000, 3000), QPoint(3000, 2500), QPoint(3500, 5000), QPoint(1500, 5500)})
        polygon->AddPoint(p.x(), p.y());
    polygon->FillType = TWRFillType::ftDunmarch;
    polygon->DNPattern.Number = 19;
    log.Add(std::move(polygon));

    auto rectangle = std::make_unique<TWRRectangle>();
    rectangle->SetRect(TRect{4000, 3000, 6000, 4500});
    rectangle->FillType = TWRFillType::ftDunmarch;
    rectangle->DNPattern.Number = 3;
    log.Add(std::move(rectangle));

    auto line = std::make_unique<TWRLine>();
    line->AddPoint(500, 6000);
    line->AddPoint(7500, 7000);
    line->Pen = TldPen{psDash, 0x0000FF, 3, 0.0};
    log.Add(std::move(line));

    auto arrow = std::make_unique<TWRArrow>();
    arrow->AddPoint(1000, 8000);
    arrow->AddPoint(6000, 7500);
    arrow->HeadAngle = 40;
    arrow->HeadSize = 200;
    arrow->BiDirectional = true;
    arrow->BrushStyle = bsSolid;
    log.Add(std::move(arrow));
}

// An interval text column over the whole log: blocks pushed apart, labelled and
// cut at the page breaks, its measures kept from one drawing to the next.
void addIntervalText(TWRBaseList &log)
{
    auto column = std::make_unique<TWRIntervaltext>();
    column->SetBoundRect(TRect{5000, 0, 7000, 1000});
    column->Margin = 0.0625;
    column->AutoOffset = true;
    column->SampleBox = true;
    column->IncludeDepth = true;
    column->Border = true;
    column->ForceBaseline = true;
    const double top = log.Header->TopDepth;
    const double step = (log.Header->BaseDepth - top) / 40;
    for (int i = 0; i < 40; ++i) {
        column->Data += RecordBytes(TIntervalRecord{top + i * step, top + (i + 0.5) * step});
        column->DText << QStringLiteral("<b>Interval %1</b> of fine sand with some silt and clay").arg(i);
    }
    log.Add(std::move(column));
}

// Depth axes along the body: a deviated hole labelled in elevations and in true
// vertical depth from its survey (each bar keeps the path it builds for later
// drawings), a depth axis and a vertical line through the margins.
void addScaleBars(TWRBaseList &log)
{
    QByteArray survey;
    for (const TSurveyRecord &r : {TSurveyRecord{0, 0, 0}, TSurveyRecord{20, 45, 10}, TSurveyRecord{60, 90, 35},
                                   TSurveyRecord{120, 100, 50}})
        survey += RecordBytes(r);
    int x = 500;
    for (TScaleBarType style : {sbSurvey, sbTVDabs, sbDepth}) {
        auto bar = std::make_unique<TWRScaleBar>();
        bar->SetBoundRect(TRect{x, 0, x, 0});
        bar->ScaleStyle = style;
        bar->MajTickRight = 10;
        bar->MinTickRight = 5;
        bar->MajTickInc = 5;
        bar->MinTickInc = 1;
        bar->PlotLabels = true;
        bar->LblLocation = llRight;
        bar->VertDip = true;
        bar->Data = style == sbDepth ? QByteArray() : survey;
        log.Add(std::move(bar));
        x += 1500;
    }
    auto line = std::make_unique<TWRVertLine>();
    line->SetBoundRect(TRect{x, 0, x, 0});
    line->IgnoreMargins = true;
    log.Add(std::move(line));
}

// A fill, a point text, a percent and a symbol column beside the fixture's
// columns, their records spread over the log's depths: keyword fills, formatted
// texts and library and interval symbols.
void addSimpleColumns(TWRBaseList &log)
{
    const double top = log.Header->TopDepth;
    const double step = (log.Header->BaseDepth - top) / 6;
    auto at = [&](double k) { return top + k * step; };

    auto fill = std::make_unique<TWRFillColumn>();
    fill->SetBoundRect(TRect{500, 0, 1000, 10000});
    fill->Border = true;
    for (int k = 0; k < 6; ++k) {
        AppendDouble(fill->Data, at(k));
        AppendDouble(fill->Data, at(k + 1));
    }
    fill->DText = {QStringLiteral("Clay"), QStringLiteral("Gravel"), QStringLiteral("Sand"), QStringLiteral("None"),
                   QStringLiteral("Sand"), QStringLiteral("Clay")};
    // Solid: Qt hands large hatched fills to its own worker threads, whose
    // bookkeeping ThreadSanitizer cannot see into.
    fill->BrushStyle = bsSolid;
    fill->BrushColor = 0x008000;
    log.Add(std::move(fill));

    auto text = std::make_unique<TWRTextColumn>();
    text->SetBoundRect(TRect{1000, 0, 2500, 10000});
    text->DepthAlign = 1;
    for (int k = 0; k < 6; ++k) {
        AppendDouble(text->Data, at(k + 0.5));
        text->DText.append(QStringLiteral("Note <b>%1</b><br><i>second line</i>").arg(k));
    }
    log.Add(std::move(text));

    auto percent = std::make_unique<TWRPercent>();
    percent->SetBoundRect(TRect{2500, 0, 3500, 10000});
    percent->Names = {QStringLiteral("Clay"), QStringLiteral("Gravel"), QStringLiteral("Sand")};
    for (int k = 0; k < 6; ++k)
        for (double value : {at(k), at(k + 1), 10.0 * k, 30.0, 70.0 - 10.0 * k})
            AppendDouble(percent->Data, value);
    log.Add(std::move(percent));

    auto symbols = std::make_unique<TWRSymbolColumn>();
    symbols->SetBoundRect(TRect{3500, 0, 4200, 10000});
    for (int k = 0; k < 6; ++k) {
        TSymbolRecord record;
        record.Top = at(k + 0.25);
        record.Base = k % 2 ? at(k + 0.75) : WRNoValue;
        record.Symbol.Bitmapped = k % 2;
        record.Symbol.Index = k % 2 ? 9 : k % 4 / 2;
        record.Symbol.Foreground = 0x0000FF;
        record.Symbol.Background = 0x00FFFF;
        record.Size = k % 3 ? 0.3 : WRNoValue;
        symbols->Data += SymbolRecordBytes(record);
    }
    log.Add(std::move(symbols));
}

class ConcurrentRender : public TLogFixture {
protected:
    // Draws the jobs' pages on threads threads at once, each job taken by
    // whichever thread is free. Errors raised on a thread come back as their
    // messages.
    static std::vector<QImage> drawAtOnce(TLogDocument &doc, const TRasterShape &shape, const std::vector<int> &jobs,
                                          int threads, std::vector<std::string> &errors)
    {
        std::vector<QImage> drawn(jobs.size());
        std::vector<std::string> failed(jobs.size());
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (std::size_t job = next++; job < jobs.size(); job = next++) {
                    try {
                        drawn[job] = drawPage(doc, shape, jobs[job]);
                    } catch (const Exception &e) {
                        failed[job] = e.Message().toStdString();
                    } catch (const std::exception &e) {
                        failed[job] = e.what();
                    }
                }
            });
        for (std::thread &worker : workers)
            worker.join();
        for (const std::string &error : failed)
            if (!error.empty())
                errors.push_back(error);
        return drawn;
    }
};

TEST_F(ConcurrentRender, PagesDrawnOnSeveralThreadsMatchTheSequentialOnes)
{
    struct Case {
        const char *what;
        std::function<std::unique_ptr<TWRBaseList>()> compile;
    };
    const Case cases[] = {
        {"the sample borehole with the sample design",
         [this]() -> std::unique_ptr<TWRBaseList> {
             std::unique_ptr<TWRCompiler> compiler = CompileSample();
             return compiler ? std::move(compiler->WRList) : nullptr;
         }},
        {"the log fixture with headers, footers and descriptions", [this] { return CompileFixtureLog(); }},
        {"the log fixture with an interval text column",
         [this] {
             std::unique_ptr<TWRBaseList> log = CompileFixtureLog();
             if (log)
                 addIntervalText(*log);
             return log;
         }},
        {"the log fixture with lines and pattern-filled shapes",
         [this] {
             std::unique_ptr<TWRBaseList> log = CompileFixtureLog();
             if (log)
                 addPrimitives(*log);
             return log;
         }},
        {"the log fixture with scale bars and a vertical line",
         [this] {
             std::unique_ptr<TWRBaseList> log = CompileFixtureLog();
             if (log)
                 addScaleBars(*log);
             return log;
         }},
        {"the log fixture with fill, text, percent and symbol columns",
         [this] {
             std::unique_ptr<TWRBaseList> log = CompileFixtureLog();
             if (log)
                 addSimpleColumns(*log);
             return log;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TWRBaseList> log = c.compile();
        ASSERT_TRUE(log);
        TLogDocument doc;
        doc.LoadFromList(log);
        const int pages = doc.GetPageCount();
        ASSERT_GE(pages, 2);
        const TRasterShape shape = shapeOf(doc);
        const double calcDepth = doc.WRList().Header->CalcDepth;

        std::vector<QImage> sequential;
        for (int page = 0; page < pages; ++page) {
            sequential.push_back(drawPage(doc, shape, page));
            ASSERT_FALSE(sequential.back().isNull()) << page;
        }

        const std::vector<int> jobs = jobsFor(pages);
        for (int threads : {1, 8}) {
            SCOPED_TRACE(threads);
            std::vector<std::string> errors;
            const std::vector<QImage> drawn = drawAtOnce(doc, shape, jobs, threads, errors);
            for (const std::string &error : errors)
                ADD_FAILURE() << error;
            for (std::size_t job = 0; job < jobs.size(); ++job)
                EXPECT_EQ(differingPixels(drawn[job], sequential[std::size_t(jobs[job])]), 0)
                    << "page " << jobs[job] << ", job " << job;
            EXPECT_EQ(doc.WRList().Header->CalcDepth, calcDepth) << "drawing wrote the header";
            EXPECT_EQ(doc.GetPageCount(), pages);
        }
    }
}

} // namespace
