// The sample borehole's texts as its two designs print them over part of the
// hole and on custom-length pages, read from what the columns draw: each text
// beside its interval, whole, and struck through by no line.
#include "compile/lv_header.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_lithology.h"
#include "compile/wr_text_column.h"
#include "compile/wr_well_column.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "logview/log_page_renderer.h"
#include "resources/xml_props.h"

#include "drawing_record.h"
#include "printed_text_check.h"
#include "sample_road_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontMetrics>

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

using namespace wm;
using namespace wm::test;

namespace {

class SamplePrintedTexts : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
        // The program's own page, sections and scale (20 metres to the inch),
        // as the batch uses them.
        UseProgramPages();
        settings->ProjectFolder = ResourcePath(QStringLiteral("samples/"));
    }

    // The sample compiled with a design over top..base, pages cut to a custom
    // length (metres) when one is given, the design's page made pageHeight
    // thousandths of an inch tall when one is given.
    std::unique_ptr<TLogPageRenderer> Render(const char *design, double top, double base, TPageStyle style,
                                             double customLength = 0, int pageHeight = 0)
    {
        settings->PageStyle = style;
        settings->StartDepth = top;
        settings->EndDepth = base;
        const QString path = SampleDesign(design, pageHeight);
        if (path.isEmpty())
            return nullptr;
        const std::unique_ptr<TWRCompiler> compiler = CompileSample({}, path);
        if (!compiler)
            return nullptr;
        if (customLength > 0) {
            compiler->WRList->Header->EnableCustomPage = true;
            compiler->WRList->Header->CustomPageLength = customLength;
        }
        auto renderer = std::make_unique<TLogPageRenderer>(std::move(compiler->WRList));
        if (renderer->PageCount() <= 0) {
            ADD_FAILURE() << "no pages";
            return nullptr;
        }
        return renderer;
    }

    // The footer prints the day.
    FakeClock clock{QDateTime(QDate(2024, 5, 14), QTime(9, 0))};
};

// The pixel columns of the first column of a kind on the page last drawn.
template <class Column>
std::pair<double, double> columnSpan(TLogPageRenderer &renderer)
{
    const TWRDraw &ctx = renderer.Context();
    for (int i = 0; i < renderer.Log().Count(); ++i)
        if (const auto *column = dynamic_cast<const Column *>(renderer.Log().Items(i))) {
            const TRect r = column->BoundRect();
            return {ctx.CurrPageRect.Left + ctx.UnitsToPixels(r.Left), ctx.CurrPageRect.Left + ctx.UnitsToPixels(r.Right)};
        }
    return {0, 0};
}

// The visible texts of a column's span in the body of the page last drawn
// (the header's legend names lithologies too).
std::vector<TDrawnText> textsIn(const TDrawnPage &page, std::pair<double, double> span, const TWRDraw &ctx)
{
    std::vector<TDrawnText> found;
    for (const TDrawnText &text : page.Texts) {
        const QPointF centre = text.Ink.center();
        if (text.Visible && centre.x() > span.first && centre.x() < span.second &&
            text.Ink.bottom() > ctx.BodyRect.Top && text.Ink.top() < ctx.BodyRect.Bottom)
            found.push_back(text);
    }
    return found;
}

// The first visible run holding a word, if any.
std::optional<TDrawnText> firstWith(const std::vector<TDrawnText> &texts, const QString &word)
{
    for (const TDrawnText &text : texts)
        if (text.Text.contains(word))
            return text;
    return std::nullopt;
}

struct RangeText {
    const char *word;
    double top; // the depth its text should start at (its interval's, or the log's top)
};

struct RangeCase {
    const char *design;
    double top, base;
    TPageStyle style;
    std::vector<RangeText> texts;
    bool well; // the texts are the well column's
    double reach; // inches a text may be pushed below its place by those above it
};

TEST_F(SamplePrintedTexts, ALogOfPartOfTheHolePrintsEachTextBesideTheIntervalItShows)
{
    const RangeCase cases[] = {
        {"sample-log", 38, 45, psPaged, {{"Siltstone", 38}, {"Limestone", 38.6}}, false, 1},
        {"sample-log", 38, 45, psContinuous, {{"Siltstone", 38}, {"Limestone", 38.6}}, false, 1},
        {"sample-log", 10, 30, psPaged, {{"Gravel", 10}}, false, 1},
        {"sample-well", 2, 6, psPaged,
         {{"Steel", 2}, {"Bentonite", 2}, {"Gravel", 3}, {"riser", 2}, {"Slotted", 4}}, true, 3},
        {"sample-well", 10, 30, psPaged, {{"Steel", 10}, {"Gravel", 10}, {"Slotted", 10}}, true, 3},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.design << " " << c.top << ".." << c.base
                                        << (c.style == psContinuous ? " continuous" : " paged"));
        const std::unique_ptr<TLogPageRenderer> renderer = Render(c.design, c.top, c.base, c.style);
        ASSERT_TRUE(renderer);
        for (int dpi : {96, 300}) {
            SCOPED_TRACE(dpi);
            const TDrawnPage page = RecordPage(*renderer, 0, dpi);
            const TWRDraw &ctx = renderer->Context();
            const auto span = c.well ? columnSpan<TWRWellColumn>(*renderer)
                                     : columnSpan<TWRLithologyDescription>(*renderer);
            const std::vector<TDrawnText> texts = textsIn(page, span, renderer->Context());
            const double inch = dpi;
            for (const RangeText &t : c.texts) {
                SCOPED_TRACE(t.word);
                const std::optional<TDrawnText> text = firstWith(texts, QString::fromLatin1(t.word));
                ASSERT_TRUE(text) << "not printed";
                EXPECT_TRUE(text->Whole);
                EXPECT_GE(text->Ink.top(), ctx.BodyRect.Top);
                // Beside its interval: pushed down only by the texts printed
                // above it.
                EXPECT_LT(text->Ink.top(), ctx.DepthToPixels(t.top) + c.reach * inch) << "starts "
                    << (text->Ink.top() - ctx.DepthToPixels(t.top)) / inch << " in below its place";
            }
        }
    }
}

struct PagesCase {
    const char *what;
    double customLength; // metres, 0 for the program's page
    std::vector<int> dpis;
};

// Every text of a column (the description column unless told) on the page
// whole, and no line drawn over the column, solid, dashed or stepped pixel by
// pixel, a leader or the edge of its arrow head, through one.
template <class Column = TWRLithologyDescription>
void expectWholeAndUnstruck(const TDrawnPage &page, TLogPageRenderer &renderer)
{
    const auto span = columnSpan<Column>(renderer);
    const std::vector<TDrawnText> texts = textsIn(page, span, renderer.Context());
    for (const TDrawnText &text : texts)
        EXPECT_TRUE(text.Whole) << "\"" << text.Text.toStdString() << "\" is cut at rows " << text.Ink.top() << ".."
                                << text.Ink.bottom();
    for (std::size_t i = 0; i < page.Lines.size(); ++i) {
        const QLineF &line = page.Lines[i];
        if (std::max(line.x1(), line.x2()) < span.first || std::min(line.x1(), line.x2()) > span.second)
            continue;
        for (const TDrawnText &text : texts) {
            EXPECT_FALSE(LineCrosses(line, page.LineClips[i], text.Ink))
                << "a line at row " << line.y1() << " runs through \"" << text.Text.toStdString() << "\" at rows "
                << text.Ink.top() << ".." << text.Ink.bottom();
            // A well's leaders and arrow heads keep their ink out of every
            // description, not only their middles.
            if constexpr (std::is_same_v<Column, TWRWellColumn>)
                EXPECT_FALSE(InnerLineInkReaches(page, i, span.first, span.second, text.Ink))
                << "the ink of a line (" << line.x1() << "," << line.y1() << ")-(" << line.x2() << "," << line.y2()
                << "), " << page.LineWidths[i] << " wide, reaches into \"" << text.Text.toStdString() << "\" at "
                << text.Ink.left() << "," << text.Ink.top() << ".." << text.Ink.right() << "," << text.Ink.bottom();
        }
    }
}

TEST_F(SamplePrintedTexts, TextsCutByPageBreaksAreWholeAndStruckByNoLine)
{
    const PagesCase cases[] = {
        {"15 m pages", 15, {96, 150, 200, 300, 600}},
        {"20 m pages", 20, {96, 200, 300}},
        {"the program's pages", 0, {96, 200}},
    };
    for (const PagesCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TLogPageRenderer> renderer = Render("sample-log", 0, 45, psPaged, c.customLength);
        ASSERT_TRUE(renderer);
        const int pages = renderer->PageCount();
        // The view's road and the page exports' road, which draws each page
        // alone.
        for (const bool exported : {false, true}) {
            for (int dpi : c.dpis) {
                for (int index = 0; index < pages; ++index) {
                    SCOPED_TRACE(testing::Message() << (exported ? "exported, " : "viewed, ") << dpi << " dpi, page "
                                                    << index + 1);
                    expectWholeAndUnstruck(exported ? RecordSheet(*renderer, index, dpi, true)
                                                    : RecordPage(*renderer, index, dpi, true),
                                           *renderer);
                }
            }
        }
    }
}

// A leader ends short of its description, wherever the description stands:
// beside its interval on an ordinary page of 4.5 in, at the scales that
// crowd the well's descriptions or spread them, or moved by the page's ends
// or by the descriptions above it on pages of a few metres.
TEST_F(SamplePrintedTexts, NoWellLeaderOrArrowHeadReachesIntoADescription)
{
    struct Case {
        double scale, length;
    };
    std::vector<Case> cases{{5, 0}, {10, 0}};
    for (const double length : {0.0, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 4.9})
        cases.push_back({20, length});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " m to the inch, " << c.length << " m pages");
        settings->ScaleY = c.scale;
        const std::unique_ptr<TLogPageRenderer> renderer = Render("sample-well", 0, 45, psPaged, c.length, 4500);
        ASSERT_TRUE(renderer);
        for (const bool exported : {false, true})
            for (const int dpi : {96, 300})
                for (int index = 0; index < renderer->PageCount(); ++index) {
                    SCOPED_TRACE(testing::Message() << (exported ? "exported, " : "viewed, ") << dpi << " dpi, page "
                                                    << index + 1);
                    expectWholeAndUnstruck<TWRWellColumn>(exported ? RecordSheet(*renderer, index, dpi, true)
                                                                   : RecordPage(*renderer, index, dpi, true),
                                                          *renderer);
                }
    }
}

// Fifteen-metre pages hold the first metres of the well on a body under an
// inch tall: the descriptions its page cannot hold go on at the top of the
// pages after it, each printed once and whole, rather than cut at its base.
TEST_F(SamplePrintedTexts, WellDescriptionsAPageCannotHoldGoOnAtTheTopOfTheNextPages)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Render("sample-well", 0, 45, psPaged, 15);
    ASSERT_TRUE(renderer);
    const char *firstWords[] = {"Steel", "Cement-", "Bentonite", "Gravel", "PVC riser", "Slotted"};
    for (const bool exported : {false, true}) {
        for (int dpi : {96, 300}) {
            SCOPED_TRACE(testing::Message() << (exported ? "exported, " : "viewed, ") << dpi << " dpi");
            std::map<std::string, int> printed;
            for (int index = 0; index < renderer->PageCount(); ++index) {
                const TDrawnPage page =
                    exported ? RecordSheet(*renderer, index, dpi) : RecordPage(*renderer, index, dpi);
                const auto span = columnSpan<TWRWellColumn>(*renderer);
                for (const TDrawnText &text : textsIn(page, span, renderer->Context())) {
                    EXPECT_TRUE(text.Whole) << "\"" << text.Text.toStdString() << "\" is cut on page " << index + 1;
                    for (const char *word : firstWords)
                        if (text.Text.startsWith(QString::fromUtf8(word)))
                            ++printed[word];
                }
            }
            for (const char *word : firstWords)
                EXPECT_EQ(printed[word], 1) << word;
        }
    }
}

// The sample log at 20 metres to the inch on custom pages of 3 to 5 metres:
// a body that holds about a line of its texts. Each description starts on the
// page holding its interval's top or, pushed down by the texts above it, on
// the first page below with room: no page between is left without a text.
TEST_F(SamplePrintedTexts, OnPagesOfAboutALineEachDescriptionStartsWhereTheTextsAboveItLeaveRoom)
{
    static const QRegularExpression depths(QStringLiteral("\\((\\d+\\.\\d),(\\d+\\.\\d)\\)"));
    settings->ScaleY = 20;
    // Three metres hold no line at 96 dpi: those pages are named instead.
    const std::pair<double, std::vector<int>> lengths[] = {{3.0, {300}}, {3.2, {96}}, {4.2, {96, 300}}, {5.0, {96, 300}}};
    for (const auto &[length, dpis] : lengths) {
        const std::unique_ptr<TLogPageRenderer> renderer = Render("sample-log", 0, 45, psPaged, length);
        ASSERT_TRUE(renderer);
        const int pages = renderer->PageCount();
        for (const bool exported : {false, true}) {
            for (const int dpi : dpis) {
                SCOPED_TRACE(testing::Message() << length << " m pages, " << (exported ? "exported, " : "viewed, ")
                                                << dpi << " dpi");
                // The first page each description's depths are printed on, and
                // the pages that print any description.
                std::map<double, int> first;
                std::vector<bool> printing(std::size_t(pages), false);
                for (int index = 0; index < pages; ++index) {
                    const TDrawnPage page =
                        exported ? RecordSheet(*renderer, index, dpi) : RecordPage(*renderer, index, dpi);
                    const auto span = columnSpan<TWRLithologyDescription>(*renderer);
                    for (const TDrawnText &text : textsIn(page, span, renderer->Context())) {
                        printing[std::size_t(index)] = true;
                        const QRegularExpressionMatch m = depths.match(text.Text);
                        if (m.hasMatch())
                            first.try_emplace(m.captured(1).toDouble(), index);
                    }
                }
                const auto pageOf = [&](double depth) {
                    int index = 0;
                    while (index + 1 < pages && renderer->Page(index)->Base <= depth)
                        ++index;
                    return index;
                };
                ASSERT_TRUE(first.count(0.6)) << "the Clay description is not printed";
                for (const auto &[top, page] : first) {
                    for (int between = pageOf(top) + 1; between < page; ++between)
                        EXPECT_TRUE(printing[std::size_t(between)])
                            << "the description of the interval from " << top << " m is printed on page " << page + 1
                            << ", below page " << between + 1 << ", which prints none";
                }
            }
        }
    }
}

// ---- One layout for every road ----------------------------------------------------------

// How often each line of the thin clay's text is printed whole on the pages of
// a road; a line printed cut counts as not printed.
std::map<int, int> clayLinesPrinted(TLogPageRenderer &renderer, int dpi, bool exported)
{
    static const QRegularExpression line(QStringLiteral("Clay line (\\d\\d)"));
    std::map<int, int> whole;
    for (int index = 0; index < renderer.PageCount(); ++index) {
        const TDrawnPage page = exported ? RecordSheet(renderer, index, dpi) : RecordPage(renderer, index, dpi);
        for (const TDrawnText &text : page.Texts) {
            const QRegularExpressionMatch m = line.match(text.Text);
            if (m.hasMatch() && text.Visible)
                whole[m.captured(1).toInt()] += text.Whole ? 1 : 0;
        }
    }
    return whole;
}

// A description moved up runs across page breaks further down: every road
// (the view, and each page export drawing its page alone) lays it out with
// all of the log's breaks, and prints each line once, whole; lines pushed past
// the last page are named in the warning.
TEST_F(SamplePrintedTexts, ATextMovedUpIsPrintedWholeOnceByTheViewAndByEachPageDrawnAlone)
{
    for (const int lines : {12, 20, 40}) {
        for (const double scale : {2.0, 3.0, 5.0, 8.0}) {
            SCOPED_TRACE(testing::Message() << lines << " lines, " << scale << " m per inch");
            settings->ScaleY = scale;
            settings->StartDepth = 0;
            settings->EndDepth = 45;
            const std::unique_ptr<TWRCompiler> compiler =
                CompileSample({}, {}, [&](TWRDataModule &data) { ThinClayOfManyLines(data, lines); });
            ASSERT_TRUE(compiler);
            // Short pages: a body of half an inch below the sample's header.
            compiler->WRList->Header->PageHeight = 4100;
            TLogPageRenderer renderer(std::move(compiler->WRList));
            for (int i = 0; i < renderer.Log().Count(); ++i)
                if (auto *description = dynamic_cast<TWRLithologyDescription *>(renderer.Log().Items(i)))
                    description->MoveUp = true;
            renderer.SetHeaderInfo();
            ASSERT_GT(renderer.PageCount(), 0);
            for (const int dpi : {96, 300}) {
                if (dpi == 300 && !(lines == 12 && scale == 2.0))
                    continue;
                SCOPED_TRACE(dpi);
                const qsizetype warningsBefore = messages->Windows.size();
                renderer.WarnOfTextsCutAtTheEnd(dpi);
                bool clayCut = false;
                for (qsizetype i = warningsBefore; i < messages->Windows.size(); ++i)
                    clayCut = clayCut ||
                              messages->Windows[i].MemoText.contains(QStringLiteral("from \"(20.0,21.0) Clay"));
                const std::map<int, int> viewed = clayLinesPrinted(renderer, dpi, false);
                const std::map<int, int> exported = clayLinesPrinted(renderer, dpi, true);
                EXPECT_EQ(viewed, exported);
                for (int line = 1; line <= lines; ++line) {
                    const int times = viewed.count(line) ? viewed.at(line) : 0;
                    EXPECT_TRUE(times == 1 || (times == 0 && clayCut)) << "line " << line << " printed " << times
                                                                      << " times";
                }
            }
        }
    }
}

// A contact on or near a page break is drawn on the page that holds its depth
// only: never in the margin below a body (where the 38.6 m contact showed
// under page 1's end at 38.25 m) nor above one.
TEST_F(SamplePrintedTexts, ContactsAreDrawnOnlyOnThePageHoldingThem)
{
    settings->ScaleY = 5;
    for (const TPageStyle style : {psPaged, psContinuous}) {
        const std::unique_ptr<TLogPageRenderer> renderer = Render("sample-log", 0, 45, style);
        ASSERT_TRUE(renderer);
        for (const bool exported : {false, true}) {
            for (const int dpi : {96, 300}) {
                int contactsAt38_6 = 0;
                for (int index = 0; index < renderer->PageCount(); ++index) {
                    SCOPED_TRACE(testing::Message() << (style == psPaged ? "paged, " : "continuous, ")
                                                    << (exported ? "exported, " : "viewed, ") << dpi
                                                    << " dpi, page " << index + 1);
                    const TDrawnPage page = exported ? RecordSheet(*renderer, index, dpi, true)
                                                     : RecordPage(*renderer, index, dpi, true);
                    const TWRDraw &ctx = renderer->Context();
                    const auto span = columnSpan<TWRLithologyDescription>(*renderer);
                    const bool holds38_6 = ctx.CurrPage.Top <= 38.6 && 38.6 < ctx.CurrPage.Base;
                    for (std::size_t i = 0; i < page.Lines.size(); ++i) {
                        const QLineF &line = page.Lines[i];
                        const QPointF middle = line.center();
                        if (middle.x() <= span.first + 2 || middle.x() >= span.second - 2 ||
                            !page.LineClips[i].contains(
                                QPoint(int(std::floor(middle.x())), int(std::floor(middle.y())))))
                            continue;
                        // The margins above and below the body (the header and
                        // footer draw lines of their own beyond them).
                        const bool inMargin = (middle.y() > ctx.BodyRect.Top + 1 &&
                                               middle.y() < ctx.BodyMrgnRect.Top - 1) ||
                                              (middle.y() > ctx.BodyMrgnRect.Bottom &&
                                               middle.y() < ctx.BodyRect.Bottom - 1);
                        EXPECT_FALSE(inMargin) << "a line in the margin of the body at row " << middle.y();
                        if (holds38_6 && std::fabs(line.y1() - line.y2()) < 0.5 &&
                            std::fabs(line.y1() - ctx.DepthToPixels(38.6)) <= 1)
                            ++contactsAt38_6;
                    }
                }
                EXPECT_GT(contactsAt38_6, 0) << "the 38.6 m contact is not drawn";
            }
        }
    }
}

// On 15 m pages the Sand description ends just above the break at 30 m, only
// the gap after its last line crossing it: the next page opens with the
// Gravel text at its top, not with an empty box closed below it, and no
// leader reaches up through the margin above the body.
TEST_F(SamplePrintedTexts, APageOpensWithTheTextThatFollowsWhenOnlyAGapCrossedTheBreak)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Render("sample-log", 0, 45, psPaged, 15);
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->PageCount(), 3);
    for (const bool exported : {false, true}) {
        SCOPED_TRACE(exported ? "exported" : "viewed");
        const TDrawnPage page = exported ? RecordSheet(*renderer, 2, 96, true) : RecordPage(*renderer, 2, 96, true);
        const TWRDraw &ctx = renderer->Context();
        const auto span = columnSpan<TWRLithologyDescription>(*renderer);
        const std::optional<TDrawnText> gravel = firstWith(textsIn(page, span, ctx), QStringLiteral("Gravel"));
        ASSERT_TRUE(gravel);
        const int lineHeight = int(std::lround(gravel->Ink.height()));
        EXPECT_LT(gravel->Ink.top() - ctx.BodyMrgnRect.Top, 1.5 * lineHeight) << "the page opens with an empty box";
        for (std::size_t i = 0; i < page.Lines.size(); ++i) {
            const QPointF middle = page.Lines[i].center();
            if (middle.x() > span.first + 2 && middle.x() < span.second - 2 &&
                page.LineClips[i].contains(QPoint(int(std::floor(middle.x())), int(std::floor(middle.y()))))) {
                EXPECT_FALSE(middle.y() > ctx.BodyRect.Top + 1 && middle.y() < ctx.BodyMrgnRect.Top - 1)
                    << "a line in the margin above the body at row " << middle.y();
            }
        }
    }
}

// ---- Pages near a line -----------------------------------------------------------------

// The runs of text each text column of the log prints over all its pages at a
// resolution, by the column's name, and on which page each run stands (in
// the order a reader meets them); which lines are drawn through one of them.
struct TColumnRuns {
    bool Blocks = false; // an interval text column's
    std::multiset<QString> Whole;
    std::vector<std::pair<int, QString>> Read; // page and text, top to bottom
    std::vector<std::string> Faults;
};

std::map<QString, TColumnRuns> readTextColumns(TLogPageRenderer &renderer, int dpi)
{
    std::map<QString, TColumnRuns> columns;
    for (int index = 0; index < renderer.PageCount(); ++index) {
        const TDrawnPage page = RecordPage(renderer, index, dpi);
        const TWRDraw &ctx = renderer.Context();
        for (int i = 0; i < renderer.Log().Count(); ++i) {
            const auto *column = dynamic_cast<const TWRBodyRect *>(renderer.Log().Items(i));
            if (!dynamic_cast<const TWRIntervaltext *>(column) && !dynamic_cast<const TWRWellColumn *>(column) &&
                !dynamic_cast<const TWRTextColumn *>(column) && !dynamic_cast<const TWRLithologyDescription *>(column))
                continue;
            TColumnRuns &runs = columns[column->Caption];
            runs.Blocks = dynamic_cast<const TWRIntervaltext *>(column) != nullptr;
            const TRect r = column->BoundRect();
            const std::pair<double, double> span{ctx.CurrPageRect.Left + ctx.UnitsToPixels(r.Left),
                                                 ctx.CurrPageRect.Left + ctx.UnitsToPixels(r.Right)};
            std::vector<TDrawnText> texts = textsIn(page, span, ctx);
            std::stable_sort(texts.begin(), texts.end(), [](const TDrawnText &a, const TDrawnText &b) {
                return std::pair(std::lround(a.Ink.top()), a.Ink.left()) < std::pair(std::lround(b.Ink.top()), b.Ink.left());
            });
            for (const TDrawnText &text : texts) {
                const std::string where = "\"" + text.Text.toStdString() + "\" on page " + std::to_string(index + 1);
                if (!text.Whole) {
                    runs.Faults.push_back(where + " is cut");
                    continue;
                }
                runs.Whole.insert(text.Text);
                runs.Read.push_back({index, text.Text});
                for (std::size_t l = 0; l < page.Lines.size(); ++l)
                    if (LineCrosses(page.Lines[l], page.LineClips[l], text.Ink))
                        runs.Faults.push_back(where + " has a line drawn over it");
            }
        }
    }
    return columns;
}

// The rows of a line of an interval text column's font at a resolution, as a
// depth.
double lineDepth(const TLogPageRenderer &renderer, const char *caption, int dpi, double scale)
{
    for (int i = 0; i < renderer.Log().Count(); ++i) {
        const auto *column = dynamic_cast<const TWRIntervaltext *>(renderer.Log().Items(i));
        if (!column || column->Caption != QLatin1String(caption))
            continue;
        TCanvasFont font = column->Font;
        font.Height = -MulDiv(FontPointSize(font), dpi, 72);
        const QFontMetrics metrics(MakeQFont(font));
        return double(metrics.ascent() + metrics.descent()) / dpi * scale;
    }
    return 0;
}

// On custom pages of about a line of the sample well's Samples (1 to 1.5 of
// its lines, and the lengths where faults showed), every text column prints
// each of its texts whole once, as on the design's own page, or the warning
// names it; no line runs through a text (a well leader's arrow head through
// its description); and an interval text block's text follows on the page
// of its top label or the next, unless the column is named.
TEST_F(SamplePrintedTexts, OnPagesNearALineEveryTextIsPrintedOnceOrNamed)
{
    static const QRegularExpression named(QStringLiteral("column \"([^\"]*)\""));
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    settings->ScaleY = 10;
    const std::unique_ptr<TLogPageRenderer> whole = Render("sample-well", 0, 45, psPaged);
    ASSERT_TRUE(whole);
    for (const int dpi : {96, 300}) {
        const std::map<QString, TColumnRuns> reference = readTextColumns(*whole, dpi);
        std::vector<double> lengths = {0.5, 1.1, 1.2, 1.3, 1.4, 2.0};
        const double line = lineDepth(*whole, "Samples", dpi, 10);
        ASSERT_GT(line, 0);
        for (const double lines : {1.0, 1.1, 1.25, 1.5})
            lengths.push_back(std::round(line * lines * 100) / 100);
        for (const double length : lengths) {
            SCOPED_TRACE(testing::Message() << length << " m pages, " << dpi << " dpi");
            const std::unique_ptr<TLogPageRenderer> renderer = Render("sample-well", 0, 45, psPaged, length);
            ASSERT_TRUE(renderer);
            const qsizetype before = messages->Windows.size();
            renderer->WarnOfTextsCutAtTheEnd(dpi);
            std::set<QString> warned;
            for (qsizetype i = before; i < messages->Windows.size(); ++i)
                for (auto it = named.globalMatch(messages->Windows[i].MemoText); it.hasNext();)
                    warned.insert(it.next().captured(1));
            const std::map<QString, TColumnRuns> printed = readTextColumns(*renderer, dpi);
            for (const auto &[name, expected] : reference) {
                SCOPED_TRACE(name.toStdString());
                ASSERT_TRUE(expected.Faults.empty()) << expected.Faults.front() << " on the design's own page";
                const auto found = printed.find(name);
                const TColumnRuns runs = found == printed.end() ? TColumnRuns{} : found->second;
                for (const std::string &fault : runs.Faults)
                    ADD_FAILURE() << fault;
                if (!warned.count(name))
                    EXPECT_EQ(runs.Whole, expected.Whole) << "not each text printed whole once, and not named";
                else
                    EXPECT_TRUE(std::includes(expected.Whole.begin(), expected.Whole.end(), runs.Whole.begin(),
                                              runs.Whole.end()))
                        << "a text printed more often than once";
                // A block's text on the page of its top label or the next,
                // unless the pages between are too short for its line.
                for (std::size_t k = 0; runs.Blocks && !warned.count(name) && k + 1 < runs.Read.size(); ++k) {
                    const auto &[labelPage, label] = runs.Read[k];
                    const auto &[textPage, text] = runs.Read[k + 1];
                    if (number.match(label).hasMatch() && !number.match(text).hasMatch()) {
                        EXPECT_LE(textPage - labelPage, 1) << "\"" << text.toStdString() << "\" is printed on page "
                                                           << textPage + 1 << ", its top label on page "
                                                           << labelPage + 1;
                    }
                }
            }
        }
    }
}

// Custom pages that end just below two bar graph values close together keep
// both whole and apart, a blank row between them, the one the page's end moved up standing clear of the
// other: at 3.2 m "17.4" and "17.0", at 3.1 m "14.8" and "<2".
TEST_F(SamplePrintedTexts, BarGraphValuesAPageEndMovesStandClearOfEachOther)
{
    settings->ScaleY = 20;
    const struct {
        double length;
        QString upper, lower;
    } cases[] = {{3.2, QStringLiteral("17.4"), QStringLiteral("17.0")},
                 {3.1, QStringLiteral("14.8"), QStringLiteral("<2")}};
    // Each value's whole prints over the log.
    const auto valuesOf = [](TLogPageRenderer &renderer, int dpi, std::vector<std::string> &faults) {
        std::multiset<QString> whole;
        for (int index = 0; index < renderer.PageCount(); ++index) {
            const TDrawnPage page = RecordPage(renderer, index, dpi);
            const std::vector<TDrawnText> values =
                textsIn(page, columnSpan<TWRHistText>(renderer), renderer.Context());
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (values[i].Whole)
                    whole.insert(values[i].Text);
                for (std::size_t j = i + 1; j < values.size(); ++j)
                    // Apart: a blank row at least between their inks.
                    if (values[i].Ink.adjusted(0, -1, 0, 1).intersects(values[j].Ink))
                        faults.push_back("page " + std::to_string(index + 1) + ": \"" +
                                         values[i].Text.toStdString() + "\" on \"" +
                                         values[j].Text.toStdString() + "\"");
            }
        }
        return whole;
    };
    const std::unique_ptr<TLogPageRenderer> reference = Render("sample-log", 0, 45, psPaged);
    ASSERT_TRUE(reference);
    for (const int dpi : {96, 300}) {
        std::vector<std::string> faults;
        const std::multiset<QString> expected = valuesOf(*reference, dpi, faults);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.length << " m pages, " << dpi << " dpi");
            const std::unique_ptr<TLogPageRenderer> renderer = Render("sample-log", 0, 45, psPaged, c.length);
            ASSERT_TRUE(renderer);
            const std::multiset<QString> printed = valuesOf(*renderer, dpi, faults);
            for (const std::string &fault : faults)
                ADD_FAILURE() << fault;
            faults.clear();
            for (const QString &value : {c.upper, c.lower}) {
                EXPECT_GT(expected.count(value), 0u) << value.toStdString();
                EXPECT_EQ(printed.count(value), expected.count(value)) << value.toStdString();
            }
        }
    }
}

// Pages a line cannot stand on pass every text of a column on to the last
// page: the warning counts them all.
TEST_F(SamplePrintedTexts, TheShortPageWarningCountsEveryTextMovedOn)
{
    const struct {
        const char *design;
        double scale;
        const char *said;
    } cases[] = {
        {"sample-log", 20,
         "In the description column \"Lithology\", the pages are shorter than a line of the column: \"(0.0,0.6) "
         "Topsoil: Dark brown topsoil, s\u2026\" and 9 more of its texts are moved on to later pages."},
        {"sample-well", 10,
         "In the interval text column \"Samples\", the pages are shorter than a line of the column: \"1 U1 "
         "undisturbed 1.45\" and 7 more of its texts are moved on to later pages."},
    };
    for (const auto &c : cases) {
        settings->ScaleY = c.scale;
        for (const int dpi : {96, 300}) {
            SCOPED_TRACE(testing::Message() << c.design << ", " << dpi << " dpi");
            // A renderer warns once of the same texts.
            const std::unique_ptr<TLogPageRenderer> renderer = Render(c.design, 0, 45, psPaged, 0.5);
            ASSERT_TRUE(renderer);
            const qsizetype before = messages->Windows.size();
            renderer->WarnOfTextsCutAtTheEnd(dpi);
            QString warning;
            for (qsizetype i = before; i < messages->Windows.size(); ++i)
                warning += messages->Windows[i].MemoText;
            EXPECT_TRUE(warning.contains(QString::fromUtf8(c.said))) << warning.toStdString();
        }
    }
}

} // namespace
