// The texts a log prints, read from what its columns draw: generated boreholes
// logged over generated depth ranges, on paged, continuous and custom-length
// pages at several resolutions, must show every text of the log's range once
// (descriptions, notes, well descriptions and interval text blocks),
// in whole lines, inside its column, and no text from outside it, with no line
// of the column drawn through a text and no text over another. Custom pages
// may be shorter than a long description, which then runs across several.
#include "compile/lv_header.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_lithology.h"
#include "compile/wr_registry.h"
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

// The description column, the well column and an interval text column side
// by side.
const TRect kDescUnits{1000, 0, 4000, 10000};
const TRect kWellUnits{4300, 0, 6300, 10000};
const TRect kTextUnits{6400, 0, 8400, 10000};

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

struct TCase {
    std::vector<TInterval> Intervals;
    std::vector<TNote> Notes;
    std::vector<TWellItem> Well;
    double Top = 0, Base = 0;
    TStyle Style = TStyle::Paged;
    double CustomLength = 0;
    double Scale = 1;
    int Dpi = 96;
    std::uint8_t VAlign = 0;
    bool SampleBox = false;
    // Texts are always moved out of each other's way: without it each text
    // shows only what its interval holds.
    bool DrawLines = true, MoveUp = false, ExtendLine = false;

    std::string Describe() const
    {
        std::ostringstream out;
        out << Intervals.size() << " intervals, " << Notes.size() << " notes, " << Well.size()
            << " well items; log " << Top << ".." << Base << ", scale " << Scale << ", "
            << (Style == TStyle::Paged ? "paged" : Style == TStyle::Continuous ? "continuous" : "custom length ")
            << (Style == TStyle::CustomLength ? std::to_string(CustomLength) : std::string()) << ", " << Dpi
            << " dpi, lines " << DrawLines << ", move up " << MoveUp << ", extend "
            << ExtendLine << ", blocks aligned " << int(VAlign) << ", sample box " << SampleBox;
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
    c.DrawLines = pick(0, 3) != 0;
    c.MoveUp = pick(0, 2) == 0;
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
    column->AutoOffset = true;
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

// What one case breaks, or empty.
std::string checkCase(const TCase &c)
{
    TLogPageRenderer renderer(makeLog(c));
    const int pages = renderer.PageCount();
    if (pages <= 0)
        return "no pages";
    const auto *column = dynamic_cast<const TWRLithologyDescription *>(renderer.Log().Items(0));

    static const QRegularExpression token(QStringLiteral("^H([INWT])g(\\d+)q(\\d+)$"));
    // Where each line of each record shows: whole, and cut (pages).
    struct TShown {
        int whole = 0;
        std::vector<int> cutOn;
    };
    std::map<std::tuple<QChar, int, int>, TShown> shown;
    std::ostringstream faults;
    int faultCount = 0;
    auto fault = [&](const std::string &what) {
        if (++faultCount <= 5)
            faults << what << "\n";
    };

    for (int index = 0; index < pages; ++index) {
        const TDrawnPage page = RecordPage(renderer, index, c.Dpi, true);
        const TWRDraw &ctx = renderer.Context();
        const int pageLeft = ctx.CurrPageRect.Left;
        const double descLeft = pageLeft + ctx.UnitsToPixels(kDescUnits.Left);
        const double descRight = pageLeft + ctx.UnitsToPixels(kDescUnits.Right);
        const double wellLeft = pageLeft + ctx.UnitsToPixels(kWellUnits.Left);
        const double wellRight = pageLeft + ctx.UnitsToPixels(kWellUnits.Right);
        const double blockLeft = pageLeft + ctx.UnitsToPixels(kTextUnits.Left);
        const double blockRight = pageLeft + ctx.UnitsToPixels(kTextUnits.Right);
        std::vector<TDrawnText> texts;
        for (const TDrawnText &text : page.Texts) {
            if (!text.Visible)
                continue;
            const QRegularExpressionMatch m = token.match(text.Text);
            const std::string where = " on page " + std::to_string(index + 1);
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
            const double left = kind == u'W' ? wellLeft : kind == u'T' ? blockLeft : descLeft;
            const double right = kind == u'W' ? wellRight : kind == u'T' ? blockRight : descRight;
            if (text.Ink.left() < left || text.Ink.right() > right)
                fault(text.Text.toStdString() + where + " lies outside its column");
            texts.push_back(text);
        }
        // No text printed over another.
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (texts[i].Ink.adjusted(1, 1, -1, -1).intersects(texts[j].Ink.adjusted(1, 1, -1, -1))) {
                    std::ostringstream overlap;
                    overlap << "page " << index + 1 << ": " << texts[i].Text.toStdString() << " at rows "
                            << texts[i].Ink.top() << ".." << texts[i].Ink.bottom() << " overlaps "
                            << texts[j].Text.toStdString() << " at rows " << texts[j].Ink.top() << ".."
                            << texts[j].Ink.bottom();
                    fault(overlap.str());
                }
        for (std::size_t i = 0; i < page.Lines.size(); ++i)
            for (const TDrawnText &text : texts)
                if (LineCrosses(page.Lines[i], page.LineClips[i], text.Ink)) {
                    std::ostringstream line;
                    line << "page " << index + 1 << ": a line (" << page.Lines[i].x1() << "," << page.Lines[i].y1()
                         << ")-(" << page.Lines[i].x2() << "," << page.Lines[i].y2() << ") runs through a text at rows "
                         << text.Ink.top() << ".." << text.Ink.bottom();
                    fault(line.str());
                }
    }

    // A paged log ends with its last page: texts pushed below that page's
    // body are cut there (and a warning names them), the only ones that may
    // be missing.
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
    // between two pieces and shown in part on both; on a paged log a text cut
    // at the end of the last page may show in part there, or not at all.
    auto expect = [&](QChar kind, int record, int lines, bool printed, bool mayBeCut) {
        for (int line = 0; line < lines; ++line) {
            const auto it = shown.find({kind, record, line});
            const TShown times = it == shown.end() ? TShown{} : it->second;
            const std::string name = std::string(1, char(kind.unicode())) + std::to_string(record) + " line " +
                                     std::to_string(line);
            const std::size_t cuts = times.cutOn.size();
            const bool rolled = c.Style == TStyle::Continuous && times.whole + cuts == 2 && times.whole < 2 &&
                                cuts > 0 && (times.whole == 1 || times.cutOn[1] == times.cutOn[0] + 1);
            const bool endCut =
                mayBeCut && times.whole == 0 && (cuts == 0 || (cuts == 1 && times.cutOn[0] == pages - 1));
            if (!printed && (times.whole > 0 || cuts > 0))
                fault(name + " lies outside the log but is printed");
            else if (printed && !(times.whole == 1 && cuts == 0) && !rolled && !endCut)
                fault(name + " is printed whole " + std::to_string(times.whole) + " times and cut " +
                      std::to_string(cuts) + " times");
        }
    };
    for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
        const TInterval &interval = c.Intervals[i];
        const bool printed = interval.Top < c.Base && interval.Base > c.Top;
        expect(u'I', int(i), interval.Lines, printed, layout && cutAtTheEnd(layout->LithList, interval.Top));
    }
    // Blocks pushed past the end of a paged log's last page are cut there, in
    // their order: once one is, none after it shows whole.
    bool blocksCut = false;
    for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
        const TInterval &interval = c.Intervals[i];
        const bool printed = interval.Top < c.Base && interval.Base > c.Top;
        for (int line = 0; printed && line < interval.TextLines && c.Style != TStyle::Continuous; ++line) {
            const auto it = shown.find({u'T', int(i), line});
            const bool whole = it != shown.end() && it->second.whole == 1 && it->second.cutOn.empty();
            if (!whole)
                blocksCut = true;
            else if (blocksCut)
                fault("T" + std::to_string(i) + " line " + std::to_string(line) + " is printed after a block cut");
        }
        expect(u'T', int(i), interval.TextLines, printed, blocksCut);
    }
    for (std::size_t i = 0; i < c.Notes.size(); ++i) {
        const TNote &note = c.Notes[i];
        const bool printed = note.Depth >= c.Top && note.Depth <= c.Base;
        expect(u'N', int(i), note.Lines, printed, layout && cutAtTheEnd(layout->Comments, note.Depth));
    }
    for (std::size_t i = 0; i < c.Well.size(); ++i) {
        const TWellItem &item = c.Well[i];
        expect(u'W', int(i), item.Lines, item.Top < c.Base && item.Base > c.Top, false);
    }
    if (faultCount > 5)
        faults << "... " << faultCount - 5 << " more\n";
    return faults.str();
}

// The thousand cases run as eight tests so that each stays well inside the
// per-test time limit under the sanitizers on a loaded machine; every slice
// draws the same stream of cases and checks its own share of them.
class PrintedTextsSlice : public PrintedTexts, public ::testing::WithParamInterface<int>
{
};

TEST_P(PrintedTextsSlice, EveryTextOfTheLogsRangeIsPrintedOnceWholeAndUnstruck)
{
    constexpr int kCases = 1000;
    constexpr int kSlices = 8;
    const int slice = GetParam();
    std::mt19937 random(95021);
    int failed = 0;
    int checked = 0;
    for (int n = 0; n < kCases; ++n) {
        const TCase c = generate(random);
        if (n % kSlices != slice)
            continue;
        ++checked;
        const std::string faults = checkCase(c);
        if (faults.empty())
            continue;
        if (++failed <= 5)
            ADD_FAILURE() << "case " << n << ": " << c.Describe() << "\n" << faults;
    }
    EXPECT_EQ(failed, 0) << "of " << checked << " cases";
}

INSTANTIATE_TEST_SUITE_P(Slices, PrintedTextsSlice, ::testing::Range(0, 8));

} // namespace
