// The texts a log prints, read from what its columns draw: generated boreholes
// logged over generated depth ranges, on paged, continuous and custom-length
// pages at several resolutions, must show every text of the log's range once
// (descriptions, notes, well descriptions, interval text blocks and point
// texts), in whole lines, inside its column, and no text from outside it, with
// no line of the column drawn through a text and no text over another. Custom
// pages may be shorter than a long description, which then runs across
// several. The view's road and the page exports' road (each page drawn alone)
// print the same texts on every page, and texts cut at the end of the last
// page are named in a warning.
#include "compile/lv_header.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_lithology.h"
#include "compile/wr_registry.h"
#include "compile/wr_text_column.h"
#include "compile/wr_well_column.h"
#include "foundation/history_list.h"
#include "foundation/zaruro.h"
#include "logview/log_page_renderer.h"
#include "platform/screen_metrics.h"
#include "resources/key_list.h"
#include "renderer_fixture.h"
#include "test_support.h"

#include "drawing_record.h"
#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <random>
#include <sstream>

using namespace wm;
using namespace wm::test;

namespace {

// The description column, the well column, an interval text column and a
// point text column side by side.
const TRect kDescUnits{500, 0, 3000, 10000};
const TRect kWellUnits{3100, 0, 4900, 10000};
const TRect kTextUnits{5000, 0, 6700, 10000};
const TRect kPointUnits{6800, 0, 8400, 10000};

enum class TStyle { Paged, Continuous, CustomLength };

struct TInterval {
    double Top, Base;
    int Lines;
    int TextLines; // of its block in the interval text column
};
struct TNote {
    double Depth;
    int Lines;
};
struct TWellItem {
    double Top, Base;
    int Lines;
};
struct TPoint {
    double Depth;
    int Lines;
};

struct TCase {
    std::vector<TInterval> Intervals;
    std::vector<TNote> Notes;
    std::vector<TWellItem> Well;
    std::vector<TPoint> Points;
    double Top = 0, Base = 0;
    TStyle Style = TStyle::Paged;
    double CustomLength = 0;
    double Scale = 1;
    int Dpi = 96;
    std::uint8_t VAlign = 0;
    // The point texts' top, middle or bottom at their depth.
    std::uint8_t DepthAlign = 0;
    bool SampleBox = false;
    // Without AutoOffset a description longer than its interval runs on over
    // the next one: only its lines' being printed once, whole, is checked.
    bool DrawLines = true, AutoOffset = true, MoveUp = false, ExtendLine = false;

    std::string Describe() const
    {
        std::ostringstream out;
        out << Intervals.size() << " intervals, " << Notes.size() << " notes, " << Well.size()
            << " well items, " << Points.size() << " point texts; log " << Top << ".." << Base << ", scale "
            << Scale << ", "
            << (Style == TStyle::Paged ? "paged" : Style == TStyle::Continuous ? "continuous" : "custom length ")
            << (Style == TStyle::CustomLength ? std::to_string(CustomLength) : std::string()) << ", " << Dpi
            << " dpi, lines " << DrawLines << ", auto offset " << AutoOffset << ", move up " << MoveUp
            << ", extend " << ExtendLine << ", blocks aligned " << int(VAlign) << ", sample box " << SampleBox
            << ", point texts aligned " << int(DepthAlign);
        return out.str();
    }
};

// The text of a record: one word a line, naming the record and the line, with
// capitals and descenders so that a cut at either end shows.
QString tokens(const char *kind, int record, int lines)
{
    QStringList parts;
    for (int l = 0; l < lines; ++l)
        parts.append(QStringLiteral("H%1g%2q%3").arg(QLatin1String(kind)).arg(record).arg(l));
    return parts.join(QStringLiteral("<br>"));
}

TCase generate(std::mt19937 &random)
{
    TCase c;
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    // Mostly small boreholes, now and then a long one.
    const int size = pick(0, 19);
    const int count = size < 14 ? pick(1, 12) : size < 19 ? pick(13, 60) : pick(61, 200);
    double depth = 0;
    for (int i = 0; i < count; ++i) {
        const double thick = std::exp(uniform(std::log(0.05), std::log(50.0)));
        const int shape = pick(0, 9);
        const int lines = shape < 2 ? 0 : shape < 7 ? pick(1, 4) : pick(5, 20);
        const int textLines = pick(0, 2) == 0 ? 0 : pick(0, 4) == 0 ? pick(7, 16) : pick(1, 6);
        c.Intervals.push_back({depth, depth + thick, lines, textLines});
        depth += thick;
    }
    const double end = depth;
    const int notes = pick(0, 3) == 0 ? pick(1, 4) : 0;
    for (int i = 0; i < notes; ++i)
        c.Notes.push_back({uniform(0, end), pick(1, 3)});
    // Now and then more well items than a short page holds.
    const int wells = pick(0, 4) == 0 ? pick(5, 15) : pick(0, 4);
    for (int i = 0; i < wells; ++i) {
        const double a = uniform(0, end), b = uniform(0, end);
        if (std::fabs(a - b) > 0.01)
            c.Well.push_back({std::min(a, b), std::max(a, b), pick(1, 3)});
    }

    // A depth of the range: the hole's ends, an interval's bound or a depth
    // inside an interval.
    auto rangeDepth = [&] {
        switch (pick(0, 3)) {
        case 0: return 0.0;
        case 1: return end;
        case 2: {
            const TInterval &interval = c.Intervals[std::size_t(pick(0, int(c.Intervals.size()) - 1))];
            return pick(0, 1) ? interval.Top : interval.Base;
        }
        default: return uniform(0, end);
        }
    };
    double a = rangeDepth(), b = rangeDepth();
    if (a > b)
        std::swap(a, b);
    if (b - a < 0.05) {
        a = 0;
        b = end;
    }
    c.Top = a;
    c.Base = b;
    // A log of one to six pages of 10 inches of body.
    c.Scale = (b - a) / uniform(3, 60);
    const int style = pick(0, 2);
    c.Style = TStyle(style);
    if (c.Style == TStyle::CustomLength)
        c.CustomLength = c.Scale * uniform(1, 9); // pages of 1 to 9 inches
    static constexpr int kDpis[] = {96, 200, 300};
    c.Dpi = kDpis[pick(0, 2)];
    // Point texts at any depth of the hole, now and then on the range's ends
    // or an interval's bound, which page breaks may also fall on.
    const int points = pick(0, 2) == 0 ? 0 : pick(1, 12);
    for (int i = 0; i < points; ++i) {
        double at = uniform(0, end);
        if (pick(0, 3) == 0)
            at = pick(0, 1) ? c.Top : c.Base;
        else if (pick(0, 3) == 0) {
            const TInterval &interval = c.Intervals[std::size_t(pick(0, int(c.Intervals.size()) - 1))];
            at = interval.Top;
        }
        c.Points.push_back({at, pick(1, 3)});
    }
    c.DepthAlign = std::uint8_t(pick(0, 2));
    c.DrawLines = pick(0, 3) != 0;
    c.AutoOffset = pick(0, 3) != 0;
    c.MoveUp = pick(0, 1) == 0;
    c.ExtendLine = pick(0, 2) == 0;
    c.VAlign = std::uint8_t(pick(0, 2));
    c.SampleBox = pick(0, 1) == 1;
    return c;
}

std::unique_ptr<TWRBaseList> makeLog(const TCase &c)
{
    auto log = std::make_unique<TWRBaseList>();
    TLVHeader &h = *log->Header;
    h.PageStyle = c.Style == TStyle::Continuous ? psContinuous : psPaged;
    h.EnableCustomPage = c.Style == TStyle::CustomLength;
    h.CustomPageLength = c.CustomLength;
    h.PageWidth = 8500;
    h.PageHeight = 11000;
    h.marginX = 250;
    h.marginY = 250;
    h.YScale = c.Scale;
    h.XScale = 1.0;
    h.TopDepth = c.Top;
    h.BaseDepth = c.Base;
    h.HeaderMargin = 0.25;
    h.BaseMargin = 0.25;
    h.Report = false;
    h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = hNone;
    h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = fNone;

    auto *column = log->AddNew<TWRLithologyDescription>();
    column->SetBoundRect(kDescUnits);
    column->Font.Name = QStringLiteral("Arial");
    column->Font.Height = -13;
    column->PlotDescription = true;
    column->AutoOffset = c.AutoOffset;
    column->MoveUp = c.MoveUp;
    column->DrawLines = c.DrawLines;
    column->ExtendLine = c.ExtendLine;
    for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
        const TInterval &interval = c.Intervals[i];
        AppendLith(column->Data, TLith{interval.Top, interval.Base, 0.0, 0});
        column->DText.append(QStringLiteral("KEY"));
        column->DText.append(tokens("I", int(i), interval.Lines));
        column->Contacts.append(i % 3 == 1 ? QStringLiteral("2/1/0/0") : QString());
    }
    for (std::size_t i = 0; i < c.Notes.size(); ++i) {
        AppendLith(column->Data, TLith{c.Notes[i].Depth, -1e27, 0.0, 0});
        column->DText.append(QStringLiteral("NOTE"));
        column->DText.append(tokens("N", int(i), c.Notes[i].Lines));
        column->Contacts.append(QString());
    }

    auto *blocks = log->AddNew<TWRIntervaltext>();
    blocks->SetBoundRect(kTextUnits);
    blocks->Font.Name = QStringLiteral("Arial");
    blocks->Font.Height = -13;
    blocks->Margin = 0.0625;
    blocks->AutoOffset = true;
    blocks->VAlign = c.VAlign;
    blocks->SampleBox = c.SampleBox;
    for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
        putDouble(blocks->Data, c.Intervals[i].Top);
        putDouble(blocks->Data, c.Intervals[i].Base);
        blocks->DText.append(tokens("T", int(i), c.Intervals[i].TextLines));
    }

    if (!c.Points.empty()) {
        auto *points = log->AddNew<TWRTextColumn>();
        points->SetBoundRect(kPointUnits);
        points->Font.Name = QStringLiteral("Arial");
        points->Font.Height = -13;
        points->Margin = 0.0625;
        points->DepthAlign = c.DepthAlign;
        for (std::size_t i = 0; i < c.Points.size(); ++i) {
            points->Data.append(TextDepthBytes(c.Points[i].Depth));
            points->DText.append(tokens("P", int(i), c.Points[i].Lines));
        }
    }

    if (!c.Well.empty()) {
        auto *well = log->AddNew<TWRWellColumn>();
        well->SetBoundRect(kWellUnits);
        well->Diameter = 10;
        well->Margin = 0.0625;
        well->Split = 40;
        well->PlotText = true;
        well->PlotLeaders = true;
        well->Font.Name = QStringLiteral("Arial");
        well->Font.Height = -13;
        for (std::size_t i = 0; i < c.Well.size(); ++i) {
            putDouble(well->Data, c.Well[i].Top);
            putDouble(well->Data, c.Well[i].Base);
            putDouble(well->Data, i % 2 ? 0.0 : 4.0);
            putDouble(well->Data, 6.0);
            putDouble(well->Data, 0.0);
            well->DText.append(QStringLiteral("STEEL"));
            well->DText.append(tokens("W", int(i), c.Well[i].Lines));
        }
    }
    return log;
}

using PrintedTexts = TRendererTest;

// Whether a warning shown since the given counts says texts are cut at the
// end of the last page.
bool warnedOfCutTexts(TScriptedMessages &messages, qsizetype seen, qsizetype windows)
{
    static const QString kCut = QStringLiteral("run on past the bottom of the last page");
    for (qsizetype i = seen; i < messages.Seen.size(); ++i)
        if (messages.Seen.at(i).Text.contains(kCut))
            return true;
    for (qsizetype i = windows; i < messages.Windows.size(); ++i)
        if (messages.Windows.at(i).MemoText.contains(kCut))
            return true;
    return false;
}

// The two roads a page is drawn by: the view's (every page entered around
// the one drawn) and the page exports' (the renderer's own sheet, the page
// drawn alone).
enum class TRoad { View, Export };

// What one case breaks, or empty.
std::string checkCase(const TCase &c, TScriptedMessages &messages)
{
    const qsizetype seenBefore = messages.Seen.size(), windowsBefore = messages.Windows.size();
    TLogPageRenderer renderer(makeLog(c));
    const int pages = renderer.PageCount();
    if (pages <= 0)
        return "no pages";
    // As an output at the case's resolution does before drawing its pages.
    renderer.WarnOfTextsCutAtTheEnd(c.Dpi);
    const bool warned = warnedOfCutTexts(messages, seenBefore, windowsBefore);
    const auto *column = dynamic_cast<const TWRLithologyDescription *>(renderer.Log().Items(0));

    static const QRegularExpression token(QStringLiteral("^H([INWTP])g(\\d+)q(\\d+)$"));
    std::ostringstream faults;
    int faultCount = 0;
    auto fault = [&](const std::string &what) {
        if (++faultCount <= 5)
            faults << what << "\n";
    };
    // What each road prints on each page: every text whole or cut, at its row.
    std::vector<std::string> printed[2];
    bool cutWithoutWarning = false;
    bool anyCutAtTheEnd = false;

    for (const TRoad road : {TRoad::View, TRoad::Export}) {
        const std::string roadName = road == TRoad::View ? "view" : "export";
        // Where each line of each record shows: whole, and cut (pages).
        struct TShown {
            int whole = 0;
            std::vector<int> cutOn;
        };
        std::map<std::tuple<QChar, int, int>, TShown> shown;
        for (int index = 0; index < pages; ++index) {
            const TDrawnPage page = road == TRoad::View ? RecordPage(renderer, index, c.Dpi, true)
                                                        : RecordSheet(renderer, index, c.Dpi, true);
            const TWRDraw &ctx = renderer.Context();
            const int pageLeft = ctx.UnitsToPixels(ctx.HorzMargin);
            const auto edge = [&](int units) { return double(pageLeft + ctx.UnitsToPixels(units)); };
            std::vector<std::pair<QChar, TDrawnText>> texts;
            std::vector<std::string> signature;
            for (const TDrawnText &text : page.Texts) {
                if (!text.Visible)
                    continue;
                const QRegularExpressionMatch m = token.match(text.Text);
                const std::string where = " on page " + std::to_string(index + 1) + " (" + roadName + ")";
                if (!m.hasMatch()) {
                    fault("a text not of whole words" + where + ": \"" + text.Text.toStdString() + "\"");
                    continue;
                }
                const QChar kind = m.captured(1).at(0);
                TShown &record = shown[{kind, m.captured(2).toInt(), m.captured(3).toInt()}];
                if (text.Whole)
                    ++record.whole;
                else
                    record.cutOn.push_back(index);
                const TRect &units = kind == u'W'   ? kWellUnits
                                     : kind == u'T' ? kTextUnits
                                     : kind == u'P' ? kPointUnits
                                                    : kDescUnits;
                if (text.Ink.left() < edge(units.Left) || text.Ink.right() > edge(units.Right))
                    fault(text.Text.toStdString() + where + " lies outside its column");
                texts.emplace_back(kind, text);
                std::ostringstream one;
                one << text.Text.toStdString() << (text.Whole ? " whole" : " cut") << " at row "
                    << std::lround(text.Ink.top());
                signature.push_back(one.str());
            }
            std::sort(signature.begin(), signature.end());
            std::ostringstream all;
            for (const std::string &one : signature)
                all << one << "; ";
            printed[road == TRoad::View ? 0 : 1].push_back(all.str());

            // Texts left where their data put them may lie over one another:
            // point texts, and descriptions not moved out of each other's way.
            const auto unmoved = [&](QChar kind) {
                return kind == u'P' || (!c.AutoOffset && (kind == u'I' || kind == u'N'));
            };
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    const TDrawnText &a = texts[i].second, &b = texts[j].second;
                    if (unmoved(texts[i].first) && unmoved(texts[j].first))
                        continue;
                    if (a.Ink.adjusted(1, 1, -1, -1).intersects(b.Ink.adjusted(1, 1, -1, -1))) {
                        std::ostringstream overlap;
                        overlap << "page " << index + 1 << " (" << roadName << "): " << a.Text.toStdString()
                                << " at rows " << a.Ink.top() << ".." << a.Ink.bottom() << " overlaps "
                                << b.Text.toStdString() << " at rows " << b.Ink.top() << ".." << b.Ink.bottom();
                        fault(overlap.str());
                    }
                }
            for (std::size_t i = 0; i < page.Lines.size(); ++i)
                for (const auto &[kind, text] : texts) {
                    // A description running on over the next interval meets its contact.
                    if (!c.AutoOffset && (kind == u'I' || kind == u'N'))
                        continue;
                    if (LineCrosses(page.Lines[i], page.LineClips[i], text.Ink)) {
                        std::ostringstream line;
                        line << "page " << index + 1 << " (" << roadName << "): a line (" << page.Lines[i].x1()
                             << "," << page.Lines[i].y1() << ")-(" << page.Lines[i].x2() << ","
                             << page.Lines[i].y2() << ") runs through " << text.Text.toStdString() << " at rows "
                             << text.Ink.top() << ".." << text.Ink.bottom();
                        fault(line.str());
                    }
                }
        }

        // A paged log ends with its last page: texts pushed below that page's
        // body are cut there (and a warning names them), the only ones that
        // may be missing.
        const TLVPage &last = *renderer.Page(pages - 1);
        const double bottom = last.Top + (last.BodyEnd - last.BodyStart) * c.Scale;
        const std::shared_ptr<const TLithLayout> layout = column->Layout();
        auto cutAtTheEnd = [&](const std::vector<TLithItem> &items, double top) {
            if (c.Style == TStyle::Continuous || !layout)
                return false;
            for (const TLithItem &item : items)
                if (std::fabs(std::max(item.Top, c.Top) - std::max(top, c.Top)) < 1e-12 &&
                    item.AdjTop + item.DTextHt > bottom - 1e-9)
                    return true;
            return false;
        };
        // A line shows once: whole, or on a continuous log cut by the break
        // between two pieces and shown in part on both; on a paged log a text
        // cut at the end of the last page may show in part there, or not at
        // all, and the warning names it.
        auto expect = [&](QChar kind, int record, int lines, bool inRange, bool mayBeCut) {
            for (int line = 0; line < lines; ++line) {
                const auto it = shown.find({kind, record, line});
                const TShown times = it == shown.end() ? TShown{} : it->second;
                const std::string name = std::string(1, char(kind.unicode())) + std::to_string(record) +
                                         " line " + std::to_string(line) + " (" + roadName + ")";
                const std::size_t cuts = times.cutOn.size();
                const bool rolled = c.Style == TStyle::Continuous && times.whole + cuts == 2 && times.whole < 2 &&
                                    cuts > 0 && (times.whole == 1 || times.cutOn[1] == times.cutOn[0] + 1);
                const bool endCut =
                    mayBeCut && times.whole == 0 && (cuts == 0 || (cuts == 1 && times.cutOn[0] == pages - 1));
                if (!inRange && (times.whole > 0 || cuts > 0))
                    fault(name + " lies outside the log but is printed");
                else if (inRange && !(times.whole == 1 && cuts == 0) && !rolled && !endCut)
                    fault(name + " is printed whole " + std::to_string(times.whole) + " times and cut " +
                          std::to_string(cuts) + " times");
                else if (inRange && endCut) {
                    cutWithoutWarning = cutWithoutWarning || !warned;
                    anyCutAtTheEnd = true;
                }
            }
        };
        for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
            const TInterval &interval = c.Intervals[i];
            const bool inRange = interval.Top < c.Base && interval.Base > c.Top;
            expect(u'I', int(i), interval.Lines, inRange, layout && cutAtTheEnd(layout->LithList, interval.Top));
        }
        // Blocks pushed past the end of a paged log's last page are cut there,
        // in their order: once one is, none after it shows whole.
        bool blocksCut = false;
        for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
            const TInterval &interval = c.Intervals[i];
            const bool inRange = interval.Top < c.Base && interval.Base > c.Top;
            for (int line = 0; inRange && line < interval.TextLines && c.Style != TStyle::Continuous; ++line) {
                const auto it = shown.find({u'T', int(i), line});
                const bool whole = it != shown.end() && it->second.whole == 1 && it->second.cutOn.empty();
                if (!whole)
                    blocksCut = true;
                else if (blocksCut)
                    fault("T" + std::to_string(i) + " line " + std::to_string(line) + " (" + roadName +
                          ") is printed after a block cut");
            }
            expect(u'T', int(i), interval.TextLines, inRange, blocksCut);
        }
        for (std::size_t i = 0; i < c.Notes.size(); ++i) {
            const TNote &note = c.Notes[i];
            const bool inRange = note.Depth >= c.Top && note.Depth <= c.Base;
            expect(u'N', int(i), note.Lines, inRange, layout && cutAtTheEnd(layout->Comments, note.Depth));
        }
        for (std::size_t i = 0; i < c.Well.size(); ++i) {
            const TWellItem &item = c.Well[i];
            expect(u'W', int(i), item.Lines, item.Top < c.Base && item.Base > c.Top, false);
        }
        for (std::size_t i = 0; i < c.Points.size(); ++i) {
            const TPoint &point = c.Points[i];
            expect(u'P', int(i), point.Lines, point.Depth >= c.Top && point.Depth <= c.Base, false);
        }
    }
    if (cutWithoutWarning)
        fault("texts are cut at the end of the last page and no warning names them");
    if (warned && !anyCutAtTheEnd)
        fault("a warning names texts cut at the end of the last page, yet every text is printed whole");
    for (int index = 0; index < pages; ++index)
        if (printed[0][std::size_t(index)] != printed[1][std::size_t(index)])
            fault("page " + std::to_string(index + 1) + ": the view prints " + printed[0][std::size_t(index)] +
                  "\n  the export prints " + printed[1][std::size_t(index)]);
    if (faultCount > 5)
        faults << "... " << faultCount - 5 << " more\n";
    return faults.str();
}

// The thousand cases run as 32 tests so that each stays well inside the
// per-test time limit under the sanitizers on a loaded machine; every slice
// draws the same stream of cases and checks its own share of them.
class PrintedTextsSlice : public PrintedTexts, public ::testing::WithParamInterface<int>
{
};

TEST_P(PrintedTextsSlice, EveryTextOfTheLogsRangeIsPrintedOnceWholeAndUnstruck)
{
    constexpr int kCases = 1000;
    constexpr int kSlices = 32;
    const int slice = GetParam();
    std::mt19937 random(95021);
    int failed = 0;
    int checked = 0;
    for (int n = 0; n < kCases; ++n) {
        const TCase c = generate(random);
        if (n % kSlices != slice)
            continue;
        ++checked;
        const std::string faults = checkCase(c, *messages);
        if (faults.empty())
            continue;
        if (++failed <= 5)
            ADD_FAILURE() << "case " << n << ": " << c.Describe() << "\n" << faults;
    }
    EXPECT_EQ(failed, 0) << "of " << checked << " cases";
}

INSTANTIATE_TEST_SUITE_P(Slices, PrintedTextsSlice, ::testing::Range(0, 32));

} // namespace
