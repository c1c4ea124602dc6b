// The texts a log prints, read from what its columns draw: generated boreholes
// logged over generated depth ranges, on paged, continuous and custom-length
// pages at several resolutions, must show every text of the log's range once
// (descriptions, notes, well descriptions, interval text blocks and point
// texts), in whole lines, inside its column, and no text from outside it, with
// no line of the column drawn through a text and no text over another. Custom
// pages may be shorter than a long description, which then runs across
// several, and pages may hold a body of a line or two, or a log be shorter than
// a text. The view's road and the page exports' road (each page drawn alone)
// print the same texts on every page; each column whose texts are cut at the
// end of the last page is named in the warning, with the first words of one of
// them, and no other is; and no page between a text and its interval is left
// empty of that column's texts where the text could have stood. Beside them
// stand the labels written at depths (a depth scale, a curve's scale lines,
// the intervals' values, the total depth under base lines): every text the
// log draws, labels and text columns alike, is held against the log drawn on
// one page (printed_text_check.h) in a sample of the cases.
#include "compile/lv_header.h"
#include "compile/wr_curve.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_lithology.h"
#include "compile/wr_registry.h"
#include "compile/wr_scale_bar.h"
#include "compile/wr_text_column.h"
#include "compile/wr_well_column.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "foundation/history_list.h"
#include "foundation/zaruro.h"
#include "logview/log_page_renderer.h"
#include "platform/canvas.h"
#include "platform/screen_metrics.h"
#include "resources/key_list.h"
#include "resources/xml_props.h"
#include "renderer_fixture.h"
#include "test_support.h"

#include "drawing_record.h"
#include "printed_text_check.h"
#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <random>
#include <set>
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
// Right of them the labels: a depth scale's axis, a curve and the values of
// the intervals.
constexpr int kLabelsLeft = 8450;
constexpr int kScaleAxis = 9100;
const TRect kCurveUnits{9400, 0, 10500, 10000};
const TRect kValueUnits{10600, 0, 11300, 10000};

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
    // Thousandths of an inch: a short page holds a body of a few lines.
    int PageHeight = 11000;
    double Scale = 1;
    int Dpi = 96;
    std::uint8_t VAlign = 0;
    // The point texts' top, middle or bottom at their depth.
    std::uint8_t DepthAlign = 0;
    bool SampleBox = false;
    // Without AutoOffset a description longer than its interval runs on over
    // the next one: only its lines' being printed once, whole, is checked.
    bool DrawLines = true, AutoOffset = true, MoveUp = false, ExtendLine = false;
    // The interval text blocks pushed apart; the well's descriptions moved up
    // at the end of the log.
    bool BlocksApart = true, WellMoveUp = false;
    // The well column's inner margin (inches) and the share of its width its
    // drawing takes (leaving its descriptions room for a word a line): with
    // no margin they stand at the drawing's edge, where the leaders end.
    double WellMargin = 0.0625;
    int WellSplit = 40;
    // The blocks headed and ended by their intervals' depths.
    bool Labels = false;
    // The interval text, point text and well columns draw their frames' top
    // and base lines.
    bool FrameLines = false;
    // The labels: the depth scale's step, angle (0 level, 90 reading up, -90
    // down), side and whether it keeps them inside the body; the curve's
    // scale lines, their step, offset and whether they read down, and the
    // entries of its scale table; the total depth under base lines.
    double TickStep = 0;
    int Decimals = 0;
    int TickAngle = 0;
    TLblLocation TickSide = llLeft;
    bool KeepTicks = false;
    double LegendStep = 0, LegendOffset = 0;
    bool LegendTurned = false;
    int LegendLabels = 2;
    std::vector<double> ScaleBreaks;
    std::vector<double> CurveDepths;
    bool TotalDepth = false;

    std::string Describe() const
    {
        std::ostringstream out;
        out << Intervals.size() << " intervals, " << Notes.size() << " notes, " << Well.size()
            << " well items, " << Points.size() << " point texts; log " << Top << ".." << Base << ", scale "
            << Scale << ", "
            << (Style == TStyle::Paged ? "paged" : Style == TStyle::Continuous ? "continuous" : "custom length ")
            << (Style == TStyle::CustomLength ? std::to_string(CustomLength) : std::string()) << ", page height "
            << PageHeight << ", " << Dpi << " dpi, lines " << DrawLines << ", auto offset " << AutoOffset
            << ", move up " << MoveUp << ", extend " << ExtendLine << ", blocks aligned " << int(VAlign)
            << ", sample box " << SampleBox << ", blocks apart " << BlocksApart << ", well move up " << WellMoveUp
            << ", well margin " << WellMargin << " split " << WellSplit
            << ", point texts aligned " << int(DepthAlign) << ", depth labels " << Labels << ", frame lines "
            << FrameLines << ", ticks every " << TickStep << " at " << TickAngle << " side " << int(TickSide)
            << " kept " << KeepTicks << ", scale lines every " << LegendStep << " from " << LegendOffset
            << (LegendTurned ? " turned" : "") << " of " << LegendLabels << ", " << ScaleBreaks.size()
            << " scale changes, " << CurveDepths.size() << " curve points, total depth " << TotalDepth;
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
    const int style = pick(0, 2);
    c.Style = TStyle(style);
    const int shape = pick(0, 9);
    if (shape < 6) {
        // A log of one to six pages of 10 inches of body.
        c.Scale = (b - a) / uniform(3, 60);
        if (c.Style == TStyle::CustomLength)
            c.CustomLength = c.Scale * uniform(1, 9); // pages of 1 to 9 inches
    } else if (shape < 9) {
        // Pages that hold a line or a few (a line is about a sixth of an inch),
        // cut short by a custom length or short themselves, and a log of up
        // to 25 of them; paged, they may also be shorter than a line.
        const double body = uniform(c.Style == TStyle::Continuous ? 0.15 : 0.05, 0.7);
        c.Scale = (b - a) / (body * uniform(1, 25));
        if (c.Style == TStyle::CustomLength)
            c.CustomLength = c.Scale * body;
        else
            c.PageHeight = 250 + int(body * 1000);
    } else {
        // A log shorter than a text, on a page of any length.
        c.Scale = (b - a) / uniform(0.02, 0.3);
        if (c.Style == TStyle::CustomLength)
            c.CustomLength = c.Scale * uniform(0.02, 9);
        else if (pick(0, 1) == 0)
            c.PageHeight = 250 + int(uniform(0.15, 0.7) * 1000);
    }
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
    c.BlocksApart = pick(0, 3) != 0;
    c.WellMoveUp = pick(0, 1) == 0;
    c.Labels = pick(0, 2) == 0;
    c.FrameLines = pick(0, 1) == 0;
    // Now and then an interval's bound lies within a line (about a sixth of
    // an inch) of a page break, where its block's depth labels meet it.
    if (c.Style != TStyle::Continuous) {
        double length = (c.PageHeight / 1000.0 - 0.25) * c.Scale;
        if (c.Style == TStyle::CustomLength)
            length = std::min(length, c.CustomLength);
        for (std::size_t i = 1; i < c.Intervals.size() && length > 0; ++i) {
            if (pick(0, 2) != 0)
                continue;
            const double breaks = std::round((c.Intervals[i].Top - c.Top) / length);
            const double at = c.Top + breaks * length + uniform(-1.5, 1.5) * 0.16 * c.Scale;
            if (breaks >= 1 && at > c.Intervals[i - 1].Top + 1e-3 && at < c.Intervals[i].Base - 1e-3)
                c.Intervals[i - 1].Base = c.Intervals[i].Top = at;
        }
    }
    return c;
}

// The labels of a case, drawn from a stream of their own, so that the cases
// of text columns stay what they were.
void addLabels(TCase &c, std::mt19937 &random)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    // A tick a third of an inch to an inch and a half apart, on a round step.
    const double raw = c.Scale * uniform(0.33, 1.5);
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    c.TickStep = decade * (raw / decade < 2 ? 1 : raw / decade < 5 ? 2 : 5);
    c.Decimals = std::max(0, -int(std::floor(std::log10(c.TickStep))));
    static constexpr int kAngles[] = {0, 90, -90};
    c.TickAngle = kAngles[pick(0, 2)];
    c.TickSide = TLblLocation(pick(0, 2));
    c.KeepTicks = pick(0, 1) == 1;
    // Scale lines at least four lines apart, so that each is told from the next.
    c.LegendStep = c.Scale * uniform(0.7, 2.0);
    c.LegendOffset = uniform(0, c.LegendStep);
    c.LegendTurned = pick(0, 2) == 0;
    c.LegendLabels = pick(2, 4);
    const int changes = pick(0, 3);
    for (int i = 0; i < changes; ++i)
        c.ScaleBreaks.push_back(uniform(c.Top, c.Base));
    std::sort(c.ScaleBreaks.begin(), c.ScaleBreaks.end());
    // Curve points a fifth of an inch to an inch apart, past either end.
    for (double d = c.Top - c.Scale * uniform(0, 0.5); d < c.Base + c.Scale * 0.5; d += c.Scale * uniform(0.2, 1))
        c.CurveDepths.push_back(d);
    c.TotalDepth = pick(0, 1) == 1;
    static constexpr double kWellMargins[] = {0.0625, 0.0625, 0.02, 0.0};
    c.WellMargin = kWellMargins[pick(0, 3)];
    c.WellSplit = pick(0, 1) == 0 ? 40 : pick(20, 45);
}

std::unique_ptr<TWRBaseList> makeLog(const TCase &c)
{
    auto log = std::make_unique<TWRBaseList>();
    TLVHeader &h = *log->Header;
    h.PageStyle = c.Style == TStyle::Continuous ? psContinuous : psPaged;
    h.EnableCustomPage = c.Style == TStyle::CustomLength;
    h.CustomPageLength = c.CustomLength;
    h.PageWidth = 11500;
    h.PageHeight = c.PageHeight;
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
    column->ShowDepth = c.TotalDepth;
    column->DepthMacro = QStringLiteral("TD # m");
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
    blocks->AutoOffset = c.BlocksApart;
    blocks->VAlign = c.VAlign;
    blocks->SampleBox = c.SampleBox;
    blocks->IncludeDepth = c.Labels;
    blocks->Border = c.FrameLines;
    blocks->ForceBaseline = c.FrameLines;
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
        points->Border = c.FrameLines;
        points->ForceBaseLine = c.FrameLines;
        for (std::size_t i = 0; i < c.Points.size(); ++i) {
            points->Data.append(TextDepthBytes(c.Points[i].Depth));
            points->DText.append(tokens("P", int(i), c.Points[i].Lines));
        }
    }

    if (!c.Well.empty()) {
        auto *well = log->AddNew<TWRWellColumn>();
        well->SetBoundRect(kWellUnits);
        well->Diameter = 10;
        well->Margin = c.WellMargin;
        well->Split = c.WellSplit;
        well->PlotText = true;
        well->PlotLeaders = true;
        well->Arrows = true;
        well->MoveUp = c.WellMoveUp;
        well->Border = c.FrameLines;
        well->ForceBaseLine = c.FrameLines;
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
    if (c.TickStep > 0) {
        auto *bar = log->AddNew<TWRScaleBar>();
        bar->SetBoundRect(TRect{kScaleAxis, 0, kScaleAxis, 10000});
        bar->Caption = QStringLiteral("Depth");
        bar->ScaleStyle = sbDepth;
        bar->MajTickInc = c.TickStep;
        bar->MajTickLeft = -6;
        bar->MajTickRight = 6;
        bar->PlotLabels = true;
        bar->LblLocation = c.TickSide;
        bar->LblAngle = c.TickAngle;
        bar->LblAdjust = c.KeepTicks;
        bar->Decimals = c.Decimals;
        bar->Font.Name = QStringLiteral("Arial");
        bar->Font.Height = -11;

        auto *curve = log->AddNew<TWRCurve>();
        curve->SetBoundRect(kCurveUnits);
        curve->Caption = QStringLiteral("Gamma");
        curve->MinVal = 0;
        curve->MaxVal = 100;
        curve->Linear = true;
        curve->LeftMin = c.CurveDepths.size() % 2 == 0;
        curve->ScaleStyle = ssTable;
        std::vector<double> bounds{c.Top};
        bounds.insert(bounds.end(), c.ScaleBreaks.begin(), c.ScaleBreaks.end());
        bounds.push_back(c.Base);
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
            curve->UserScale.append(
                RecordBytes(TScaleValue{bounds[i], bounds[i + 1], 10.0 * double(i + 1), 10.0 * double(i + 1) + 60}));
        for (std::size_t i = 0; i < c.CurveDepths.size(); ++i)
            curve->Data.append(RecordBytes(TDepthValue{c.CurveDepths[i], double((i * 37) % 100)}));
        curve->Legend.enabled = true;
        curve->Legend.on_change = true;
        curve->Legend.depth_interval = c.LegendStep;
        curve->Legend.offset = c.LegendOffset;
        curve->Legend.labels = c.LegendLabels;
        curve->Legend.angle = c.LegendTurned ? 1 : 0;
        curve->Legend.Transparency = true;
        curve->Legend.decimals = 0;
        curve->Legend.font.Name = QStringLiteral("Arial");
        curve->Legend.font.Height = -11;

        auto *values = log->AddNew<TWRHistText>();
        values->SetBoundRect(kValueUnits);
        values->Caption = QStringLiteral("Moisture");
        values->Font.Name = QStringLiteral("Arial");
        values->Font.Height = -11;
        for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
            values->Data.append(RecordBytes(TIntervalRecord{c.Intervals[i].Top, c.Intervals[i].Base}));
            values->DText.append(QStringLiteral("v%1").arg(i));
        }
    }
    return log;
}

using PrintedTexts = TRendererTest;

// The column a kind of text is printed in: descriptions and notes share one.
char columnOf(QChar kind)
{
    return kind == u'I' || kind == u'N' ? 'D' : char(kind.unicode());
}

// What the warnings shown since the given counts say, for each column they
// name, of its texts: those cut at the end of the last page, from which words
// on, and those moved past pages shorter than a line of it, from which.
struct TWarnings {
    std::map<char, QString> Cut, ShortPages;
};
TWarnings warnedColumns(TScriptedMessages &messages, qsizetype seen, qsizetype windows)
{
    static const QRegularExpression cut(
        QStringLiteral("The texts of the (description|interval text|well|point text) column(?: \"[^\"]*\"| \\d+)? run on "
                       "past the bottom of the last page and are cut off there, from \"(.*?)\" on\\."));
    static const QRegularExpression shortPages(
        QStringLiteral("In the (description|interval text|well|point text) column(?: \"[^\"]*\"| \\d+)?, the pages are "
                       "shorter than a line of the column: \"(.*?)\" (?:is moved on to a later page|and \\d+ more "
                       "of its texts are moved on to later pages)\\."));
    static const std::map<QString, char> columns = {{QStringLiteral("description"), 'D'},
                                                    {QStringLiteral("interval text"), 'T'},
                                                    {QStringLiteral("well"), 'W'},
                                                    {QStringLiteral("point text"), 'P'}};
    QStringList texts;
    for (qsizetype i = seen; i < messages.Seen.size(); ++i)
        texts << messages.Seen.at(i).Text;
    for (qsizetype i = windows; i < messages.Windows.size(); ++i)
        texts << messages.Windows.at(i).MemoText;
    TWarnings named;
    for (const QString &text : std::as_const(texts)) {
        for (auto it = cut.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            named.Cut[columns.at(m.captured(1))] = m.captured(2);
        }
        for (auto it = shortPages.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            named.ShortPages[columns.at(m.captured(1))] = m.captured(2);
        }
    }
    return named;
}

// The two roads a page is drawn by: the view's (every page entered around
// the one drawn) and the page exports' (the renderer's own sheet, the page
// drawn alone).
enum class TRoad { View, Export };

// What one case breaks, or empty.
std::string checkCase(const TCase &c, TScriptedMessages &messages, bool everyText = false)
{
    const qsizetype seenBefore = messages.Seen.size(), windowsBefore = messages.Windows.size();
    TLogPageRenderer renderer(makeLog(c));
    const int pages = renderer.PageCount();
    if (pages <= 0)
        return "no pages";
    // As an output at the case's resolution does before drawing its pages.
    renderer.WarnOfTextsCutAtTheEnd(c.Dpi);
    const TWarnings warned = warnedColumns(messages, seenBefore, windowsBefore);
    if (everyText) {
        const std::string faults =
            CheckPrintedTexts(renderer, c.Dpi, MessagesSince(messages, seenBefore, windowsBefore));
        if (!faults.empty())
            return faults;
    }
    const std::map<char, QString> &named = warned.Cut;
    const bool paged = c.Style != TStyle::Continuous;

    static const QRegularExpression token(QStringLiteral("^H([INWTP])g(\\d+)q(\\d+)$"));
    static const QRegularExpression depthLabel(QStringLiteral("^-?\\d+(?:\\.\\d+)?(?:e[-+]\\d+)?$"));
    std::ostringstream faults;
    int faultCount = 0;
    auto fault = [&](const std::string &what) {
        if (++faultCount <= 5)
            faults << what << "\n";
    };
    // What each road prints on each page: every text whole or cut, at its row.
    std::vector<std::string> printed[2];
    // The records whose last lines each road finds cut at the end of the last
    // page, by column.
    std::map<char, std::set<std::pair<QChar, int>>> cutAtTheEnd[2];
    // The records whose last line on the last page ends within a pixel of the
    // body's end: printed whole as far as the ink tells, their descenders'
    // tips may be cut, and the warning may name them or not.
    std::set<std::pair<QChar, int>> touchingTheEnd;

    // The rows a page needs to hold a line of a column's text: the line and
    // its descenders, and for a block its margins and the gap below the box
    // above it; a well description keeps half a line clear below the one above.
    TCanvasFont font;
    font.Name = QStringLiteral("Arial");
    font.Height = -13;
    font.Height = -MulDiv(FontPointSize(font), c.Dpi, 72);
    const QFontMetrics metrics(MakeQFont(font));
    const int lineRows = metrics.height() + metrics.descent() + 1;
    const int margin = int(std::lround(0.0625 * c.Dpi));
    const auto holdsALine = [&](char column, const TLVPage &page) {
        const double rows = (page.Base - page.Top) / c.Scale * c.Dpi;
        const int needed = column == 'T'   ? lineRows + 2 * margin + int(std::lround(0.05 * c.Dpi))
                           : column == 'W' ? lineRows + metrics.height() / 2
                                           : lineRows;
        return rows >= needed;
    };
    // The page holding a depth: the last one holds what lies below its top.
    const auto pageOf = [&](double depth) {
        for (int index = 0; index + 1 < pages; ++index)
            if (depth < renderer.Page(index)->Base)
                return index;
        return pages - 1;
    };

    for (const TRoad road : {TRoad::View, TRoad::Export}) {
        const int r = road == TRoad::View ? 0 : 1;
        const std::string roadName = road == TRoad::View ? "view" : "export";
        // Where each line of each record shows: whole, and cut (pages).
        struct TShown {
            int whole = 0;
            std::vector<int> cutOn;
        };
        std::map<std::tuple<QChar, int, int>, TShown> shown;
        // The first page showing a line of each record, and the columns each
        // page shows texts of.
        std::map<std::pair<QChar, int>, int> firstPage, lastPage;
        std::vector<std::set<char>> columnsOnPage(static_cast<std::size_t>(pages));
        // Where each depth label shows, by its text.
        std::map<QString, TShown> labels;
        for (int index = 0; index < pages; ++index) {
            const TDrawnPage page = road == TRoad::View ? RecordPage(renderer, index, c.Dpi, true)
                                                        : RecordSheet(renderer, index, c.Dpi, true);
            const TWRDraw &ctx = renderer.Context();
            const int pageLeft = ctx.UnitsToPixels(ctx.HorzMargin);
            const auto edge = [&](int units) { return double(pageLeft + ctx.UnitsToPixels(units)); };
            std::vector<std::pair<QChar, TDrawnText>> texts;
            // Whether each text is a point text carried on from the page
            // holding its depth.
            std::vector<bool> carried;
            std::vector<std::string> signature;
            const auto sign = [&](const TDrawnText &text) {
                std::ostringstream one;
                one << text.Text.toStdString() << (text.Whole ? " whole" : " cut") << " at row "
                    << std::lround(text.Ink.top());
                signature.push_back(one.str());
            };
            for (const TDrawnText &text : page.Texts) {
                if (!text.Visible)
                    continue;
                const QRegularExpressionMatch m = token.match(text.Text);
                const std::string where = " on page " + std::to_string(index + 1) + " (" + roadName + ")";
                if (!m.hasMatch() && c.Labels && depthLabel.match(text.Text).hasMatch() &&
                    text.Ink.left() >= edge(kTextUnits.Left) && text.Ink.right() <= edge(kTextUnits.Right)) {
                    TShown &label = labels[text.Text];
                    if (text.Whole)
                        ++label.whole;
                    else
                        label.cutOn.push_back(index);
                    columnsOnPage[std::size_t(index)].insert('T');
                    texts.emplace_back(u'T', text);
                    carried.push_back(false);
                    sign(text);
                    continue;
                }
                // The labels are the check of every text's.
                if (text.Ink.left() >= edge(kLabelsLeft) ||
                    (c.TotalDepth && text.Text.startsWith(QStringLiteral("TD "))))
                    continue;
                if (!m.hasMatch()) {
                    fault("a text not of whole words" + where + ": \"" + text.Text.toStdString() + "\"");
                    continue;
                }
                const QChar kind = m.captured(1).at(0);
                const int record = m.captured(2).toInt();
                TShown &line = shown[{kind, record, m.captured(3).toInt()}];
                if (text.Whole)
                    ++line.whole;
                else
                    line.cutOn.push_back(index);
                firstPage.try_emplace({kind, record}, index);
                lastPage[{kind, record}] = index;
                if (index == pages - 1 && text.Ink.bottom() >= ctx.BodyMrgnRect.Bottom - 1.5)
                    touchingTheEnd.insert({kind, record});
                columnsOnPage[std::size_t(index)].insert(columnOf(kind));
                const TRect &units = kind == u'W'   ? kWellUnits
                                     : kind == u'T' ? kTextUnits
                                     : kind == u'P' ? kPointUnits
                                                    : kDescUnits;
                if (text.Ink.left() < edge(units.Left) || text.Ink.right() > edge(units.Right))
                    fault(text.Text.toStdString() + where + " lies outside its column");
                texts.emplace_back(kind, text);
                carried.push_back(paged && kind == u'P' && index > pageOf(c.Points[std::size_t(record)].Depth));
                sign(text);
            }
            std::sort(signature.begin(), signature.end());
            std::ostringstream all;
            for (const std::string &one : signature)
                all << one << "; ";
            printed[r].push_back(all.str());

            // Texts left where their data put them may lie over one another:
            // point texts, and descriptions or blocks not moved out of each
            // other's way.
            const auto unmoved = [&](QChar kind) {
                return kind == u'P' || (!c.AutoOffset && (kind == u'I' || kind == u'N')) ||
                       (!c.BlocksApart && kind == u'T');
            };
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    const TDrawnText &a = texts[i].second, &b = texts[j].second;
                    // A point text carried on to a later page is placed
                    // below the texts there.
                    if (unmoved(texts[i].first) && unmoved(texts[j].first) && !carried[i] && !carried[j])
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
                    // A description running on over the next interval meets its
                    // contact, a block left in place the next one's box.
                    if (unmoved(kind) && kind != u'P')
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
            // A well description's leader and its arrow head end short of
            // every description, wherever it stands: not a pixel of their ink
            // inside one.
            for (std::size_t i = 0; i < page.Lines.size(); ++i) {
                const QLineF &line = page.Lines[i];
                for (const auto &[kind, text] : texts)
                    if (kind == u'W' &&
                        InnerLineInkReaches(page, i, edge(kWellUnits.Left), edge(kWellUnits.Right), text.Ink)) {
                        std::ostringstream ink;
                        ink << "page " << index + 1 << " (" << roadName << "): the ink of a leader ("
                            << line.x1() << "," << line.y1() << ")-(" << line.x2() << "," << line.y2()
                            << "), " << page.LineWidths[i] << " wide, reaches into " << text.Text.toStdString()
                            << " at " << text.Ink.left() << "," << text.Ink.top() << ".." << text.Ink.right()
                            << "," << text.Ink.bottom();
                        fault(ink.str());
                    }
            }
        }

        // A line shows once: whole, or on a continuous log cut by the break
        // between two pieces and shown in part on both. A paged log ends with
        // its last page: a text pushed below that page's body loses its last
        // lines there (shown in part, or not at all), the ones before them
        // printed whole, and the warning names its column.
        // Where each text of the range is printed, by the depth it belongs to.
        struct TPlaced {
            double anchor;
            QChar kind;
            int record;
            bool pushedByEmpty;
        };
        std::vector<TPlaced> placed;
        // Texts that lose their last lines and whose last printed lines stand
        // above the last page, and on which page those lines stand.
        std::vector<std::pair<std::pair<QChar, int>, int>> lostEarly;
        auto expect = [&](QChar kind, int record, int lines, bool inRange, double anchor, bool pushedByEmpty = false) {
            const std::string name = std::string(1, char(kind.unicode())) + std::to_string(record);
            bool lost = false;
            for (int line = 0; line < lines; ++line) {
                const auto it = shown.find({kind, record, line});
                const TShown times = it == shown.end() ? TShown{} : it->second;
                const std::string lineName = name + " line " + std::to_string(line) + " (" + roadName + ")";
                const std::size_t cuts = times.cutOn.size();
                const bool rolled = !paged && times.whole + cuts == 2 && times.whole < 2 && cuts > 0 &&
                                    (times.whole == 1 || times.cutOn[1] == times.cutOn[0] + 1);
                const bool endCut =
                    paged && times.whole == 0 && (cuts == 0 || (cuts == 1 && times.cutOn[0] == pages - 1));
                if (!inRange) {
                    if (times.whole > 0 || cuts > 0)
                        fault(lineName + " lies outside the log but is printed");
                } else if (endCut) {
                    lost = true;
                } else if (!(times.whole == 1 && cuts == 0) && !rolled) {
                    fault(lineName + " is printed whole " + std::to_string(times.whole) + " times and cut " +
                          std::to_string(cuts) + " times");
                } else if (lost) {
                    fault(lineName + " is printed after a line of its text lost at the end");
                }
            }
            const auto last = lastPage.find({kind, record});
            if (lost && last != lastPage.end() && last->second != pages - 1)
                lostEarly.push_back({{kind, record}, last->second});
            else if (lost)
                cutAtTheEnd[r][columnOf(kind)].insert({kind, record});
            if (inRange && paged && firstPage.count({kind, record}))
                placed.push_back({anchor, kind, record, pushedByEmpty});
        };
        // A page between a text's interval and the text, below the texts of
        // its column that lie above it, that shows none of the column's texts
        // though it could hold a line.
        const auto checkEmptyPages = [&] {
            std::stable_sort(placed.begin(), placed.end(),
                             [](const TPlaced &a, const TPlaced &b) { return a.anchor < b.anchor; });
            std::map<char, int> lowest;
            for (const TPlaced &p : placed) {
                const char column = columnOf(p.kind);
                const int first = firstPage.at({p.kind, p.record});
                const auto above = lowest.find(column);
                const int from = std::max(pageOf(p.anchor), above == lowest.end() ? -1 : above->second);
                for (int q = from + 1; q < first && !p.pushedByEmpty; ++q)
                    if (!columnsOnPage[std::size_t(q)].count(column) && holdsALine(column, *renderer.Page(q)))
                        fault(std::string(1, char(p.kind.unicode())) + std::to_string(p.record) + " (" + roadName +
                              ") is printed on page " + std::to_string(first + 1) + ", below page " +
                              std::to_string(q + 1) + ", which shows no text of its column");
                lowest[column] = std::max(lowest[column], lastPage.at({p.kind, p.record}));
            }
        };
        for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
            const TInterval &interval = c.Intervals[i];
            const bool inRange = interval.Top < c.Base && interval.Base > c.Top;
            expect(u'I', int(i), interval.Lines, inRange, std::max(interval.Top, c.Top));
        }
        // Blocks pushed past the end of a paged log's last page are cut there,
        // in their order: once one is, none after it shows whole.
        bool blocksCut = false;
        bool emptyBlocksAbove = false;
        for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
            const TInterval &interval = c.Intervals[i];
            const bool inRange = interval.Top < c.Base && interval.Base > c.Top;
            for (int line = 0; inRange && c.BlocksApart && line < interval.TextLines && paged; ++line) {
                const auto it = shown.find({u'T', int(i), line});
                const bool whole = it != shown.end() && it->second.whole == 1 && it->second.cutOn.empty();
                if (!whole)
                    blocksCut = true;
                else if (blocksCut)
                    fault("T" + std::to_string(i) + " line " + std::to_string(line) + " (" + roadName +
                          ") is printed after a block cut");
            }
            // A block lies at the top, the middle or the bottom of the part of
            // its interval the log shows. Blocks without a text take their
            // boxes' room all the same, which may fill the pages between the
            // next block and its interval; a box pushed down by the one above
            // it takes a text at its middle or bottom down with it.
            const double top = std::max(interval.Top, c.Top), base = std::min(interval.Base, c.Base);
            expect(u'T', int(i), interval.TextLines, inRange,
                   c.VAlign == 0 ? top : c.VAlign == 1 ? (top + base) / 2 : base, emptyBlocksAbove);
            if (inRange && c.BlocksApart)
                emptyBlocksAbove = interval.TextLines == 0 || c.VAlign != 0;
        }
        for (std::size_t i = 0; i < c.Notes.size(); ++i) {
            const TNote &note = c.Notes[i];
            expect(u'N', int(i), note.Lines, note.Depth >= c.Top && note.Depth <= c.Base, note.Depth);
        }
        for (std::size_t i = 0; i < c.Well.size(); ++i) {
            const TWellItem &item = c.Well[i];
            const double top = std::max(item.Top, c.Top), base = std::min(item.Base, c.Base);
            expect(u'W', int(i), item.Lines, top < base, (top + base) / 2);
        }
        for (std::size_t i = 0; i < c.Points.size(); ++i) {
            const TPoint &point = c.Points[i];
            expect(u'P', int(i), point.Lines, point.Depth >= c.Top && point.Depth <= c.Base, point.Depth);
        }
        checkEmptyPages();
        // A text that loses its last lines shows them down to the last page,
        // unless what its column carries on to that page fills it: then the
        // rest of it stands below that.
        for (const auto &[text, page] : lostEarly) {
            bool fullAtTheEnd = false;
            for (const auto &[other, on] : lastPage)
                fullAtTheEnd = fullAtTheEnd || (columnOf(other.first) == columnOf(text.first) && on == pages - 1);
            if (!fullAtTheEnd)
                fault(std::string(1, char(text.first.unicode())) + std::to_string(text.second) + " (" + roadName +
                      ") loses its last lines, printed down to page " + std::to_string(page + 1) + " of " +
                      std::to_string(pages));
            cutAtTheEnd[r][columnOf(text.first)].insert(text);
        }

        // Each depth label of a block on the log prints whole once, cut by no
        // page break: on a paged log only those run on past the last page's
        // end may be lost there, and the warning names their column.
        if (c.Labels) {
            std::map<QString, std::vector<int>> expected;
            for (std::size_t i = 0; i < c.Intervals.size(); ++i) {
                const TInterval &interval = c.Intervals[i];
                if (!(interval.Top < c.Base && interval.Base > c.Top))
                    continue;
                for (const double depth : {interval.Top, interval.Base})
                    expected[FormatLocal(QStringLiteral("%g"), {depth})].push_back(int(i));
            }
            for (const auto &[label, times] : labels)
                if (!expected.count(label))
                    fault("a depth label " + label.toStdString() + " (" + roadName + ") of no block");
            for (const auto &[label, owners] : expected) {
                const auto it = labels.find(label);
                const TShown times = it == labels.end() ? TShown{} : it->second;
                const int count = int(owners.size());
                const int cuts = int(times.cutOn.size());
                const std::string name = "the depth label " + label.toStdString() + " (" + roadName + ")";
                if (times.whole > count)
                    fault(name + " is printed whole " + std::to_string(times.whole) + " times");
                if (!paged) {
                    if (times.whole + cuts < count)
                        fault(name + " is printed nowhere");
                    continue;
                }
                for (const int page : times.cutOn)
                    if (page != pages - 1)
                        fault(name + " is cut on page " + std::to_string(page + 1));
                if (times.whole < count)
                    for (const int owner : owners)
                        cutAtTheEnd[r]['T'].insert({u'T', owner});
            }
        }
    }

    // Where every page but the last is shorter than a line of a column, the
    // texts of that column starting above the last page go on past those
    // pages, and the warning says so for the column; it says so for no
    // column whose pages all hold a line.
    const auto rowsOf = [&](const TLVPage &page) { return (page.Base - page.Top) / c.Scale * c.Dpi; };
    bool allShort = paged && pages > 1;
    for (int index = 0; index + 1 < pages; ++index)
        allShort = allShort && rowsOf(*renderer.Page(index)) < metrics.height();
    std::map<char, bool> startAbove;
    const auto above = [&](char column, bool inRange, double anchor) {
        if (inRange && pageOf(anchor) + 1 < pages)
            startAbove[column] = true;
    };
    // A block's box, which holds its text a margin inside, may move the
    // blocks below it on by itself: only the log's first block is sure to
    // start where its interval does, and its text with it when at its top.
    bool firstBlock = true;
    for (const TInterval &interval : c.Intervals) {
        const bool inRange = interval.Top < c.Base && interval.Base > c.Top;
        above('D', inRange && interval.Lines > 0, std::max(interval.Top, c.Top));
        above('T', inRange && firstBlock && c.VAlign == 0 && (interval.TextLines > 0 || c.Labels),
              std::max(interval.Top, c.Top));
        firstBlock = firstBlock && !inRange;
    }
    for (const TNote &note : c.Notes)
        above('D', note.Depth >= c.Top && note.Depth <= c.Base, note.Depth);
    for (const TWellItem &item : c.Well) {
        const double top = std::max(item.Top, c.Top), base = std::min(item.Base, c.Base);
        above('W', top < base, (top + base) / 2);
    }
    for (const TPoint &point : c.Points)
        above('P', point.Depth >= c.Top && point.Depth <= c.Base, point.Depth);
    for (const char column : {'D', 'T', 'W', 'P'}) {
        const std::string name(1, column);
        const bool said = warned.ShortPages.count(column) > 0;
        if (allShort && startAbove[column] && !said)
            fault("the pages are shorter than a line of column " + name + " and no warning says so");
        bool someShort = false;
        for (int index = 0; index + 1 < pages; ++index)
            someShort = someShort || !holdsALine(column, *renderer.Page(index));
        if (said && !someShort)
            fault("the warning says the pages are shorter than a line of column " + name + ", and each holds one");
    }

    // Each column with texts cut at the end is named, with the first words of
    // one of them, a blank where its lines break; no other column is.
    static const QRegularExpression word(QStringLiteral("^H([INWTP])g(\\d+)q\\d+$"));
    for (const char column : {'D', 'T', 'W', 'P'}) {
        const auto found = cutAtTheEnd[0].find(column);
        const std::set<std::pair<QChar, int>> cut =
            found == cutAtTheEnd[0].end() ? std::set<std::pair<QChar, int>>{} : found->second;
        const auto it = named.find(column);
        const std::string name(1, column);
        if (it == named.end()) {
            if (!cut.empty())
                fault("texts of column " + name + " are cut at the end of the last page and no warning names them");
            continue;
        }
        const QString &quote = it->second;
        // The total depth's label, which the check of every text follows.
        if (column == 'D' && c.TotalDepth && quote.startsWith(QStringLiteral("TD ")))
            continue;
        QStringList words = quote.split(QLatin1Char(' '));
        if (quote.endsWith(QChar(0x2026)))
            words.removeLast();
        // A block's words between its depth labels; a block of labels alone
        // names no record.
        if (column == 'T' && c.Labels) {
            words.removeIf([](const QString &w) { return depthLabel.match(w).hasMatch(); });
            if (words.isEmpty()) {
                if (cut.empty())
                    fault("the warning quotes \"" + quote.toStdString() + "\", which is printed whole, for column T");
                continue;
            }
        }
        const QRegularExpressionMatch first = word.match(words.value(0));
        bool wellFormed = !words.isEmpty() && first.hasMatch();
        for (const QString &w : std::as_const(words))
            wellFormed = wellFormed && word.match(w).hasMatch();
        const std::pair<QChar, int> quoted =
            wellFormed ? std::pair<QChar, int>{first.captured(1).at(0), first.captured(2).toInt()}
                       : std::pair<QChar, int>{};
        if (!wellFormed)
            fault("the warning quotes \"" + quote.toStdString() + "\" for column " + name);
        else if (!cut.count(quoted) && !touchingTheEnd.count(quoted))
            fault("the warning quotes \"" + quote.toStdString() + "\", which is printed whole, for column " + name);
    }
    if (cutAtTheEnd[0] != cutAtTheEnd[1])
        fault("the view and the export cut other texts at the end");
    for (int index = 0; index < pages; ++index)
        if (printed[0][std::size_t(index)] != printed[1][std::size_t(index)])
            fault("page " + std::to_string(index + 1) + ": the view prints " + printed[0][std::size_t(index)] +
                  "\n  the export prints " + printed[1][std::size_t(index)]);
    if (faultCount > 5)
        faults << "... " << faultCount - 5 << " more\n";
    return faults.str();
}

// A description of twenty lines left in its place on custom pages that hold
// three lines each runs down over seven of them: every line is printed, none
// lost below the sixth page.
TEST_F(PrintedTexts, ATextLeftInPlaceCrossingManyShortPagesPrintsEveryLine)
{
    for (const int dpi : {96, 300}) {
        for (const bool moveUp : {false, true}) {
            TCase c;
            c.Intervals = {{0, 0.2, 20, 0}, {0.2, 80, 1, 0}};
            c.Top = 0;
            c.Base = 80;
            c.Scale = 2.27;
            c.Style = TStyle::CustomLength;
            c.CustomLength = 1.307;
            c.Dpi = dpi;
            c.AutoOffset = false;
            c.MoveUp = moveUp;
            EXPECT_EQ(checkCase(c, *messages), "") << c.Describe();
        }
    }
}

// A two-line text at the end of a log shorter than it (0.7 in the scale's ten
// units to the inch: a log a fifteenth of an inch long) runs on below the end
// into the last page's body, or on a continuous log onto the run the log makes
// for it; where the body cannot hold its second line, the warning names it.
// On pages that hold a line each, a text of three lines goes on whole line by
// whole line at the top of the pages after its own.
TEST_F(PrintedTexts, PointTextsTallerThanTheirPageGoOnOrAreNamedAtTheEnd)
{
    struct Case {
        const char *what;
        double top, base, depth, customLength;
        int pageHeight, lines;
        TPageStyle style;
        bool named;
        std::vector<int> pages; // where each line is printed whole
    } cases[] = {
        {"a log shorter than the text", 9.3, 10, 10, 0, 11000, 2, psPaged, false, {0, 0}},
        {"continuous", 9.3, 10, 10, 0, 11000, 2, psContinuous, false, {0, 0}},
        {"a body shorter than the text", 9.3, 10, 10, 0, 500, 2, psPaged, true, {0}},
        {"pages of a line", 0, 8, 2.6, 2.5, 11000, 3, psPaged, false, {1, 2, 3}},
    };
    static const QRegularExpression token(QStringLiteral("^Hgq(\\d)$"));
    for (const Case &c : cases) {
        for (const int dpi : {96, 300}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << dpi << " DPI");
            auto log = MakeColumnLog(c.top, c.base);
            log->Header->PageStyle = c.style;
            log->Header->PageHeight = c.pageHeight;
            log->Header->EnableCustomPage = c.customLength > 0;
            log->Header->CustomPageLength = c.customLength;
            auto *column = log->AddNew<TWRTextColumn>();
            column->SetBoundRect(kColumnUnits);
            column->Font.Height = -13;
            column->Data = DepthRecords({c.depth});
            QStringList lines;
            for (int l = 0; l < c.lines; ++l)
                lines << QStringLiteral("Hgq%1").arg(l);
            column->DText = {lines.join(QStringLiteral("<br>"))};
            TLogPageRenderer renderer(std::move(log));
            const qsizetype before = messages->Windows.size();
            renderer.WarnOfTextsCutAtTheEnd(dpi);
            bool named = false;
            for (qsizetype i = before; i < messages->Windows.size(); ++i)
                named = named || messages->Windows[i].MemoText.contains(
                                     QStringLiteral("The texts of the point text column run on past the bottom of the "
                                                    "last page and are cut off there, from \"Hgq0 Hgq1\" on."));
            EXPECT_EQ(named, c.named);
            for (const bool exported : {false, true}) {
                std::vector<int> printed;
                for (int index = 0; index < renderer.PageCount(); ++index) {
                    const TDrawnPage page =
                        exported ? RecordSheet(renderer, index, dpi) : RecordPage(renderer, index, dpi);
                    for (const TDrawnText &text : page.Texts)
                        if (text.Visible && text.Whole && token.match(text.Text).hasMatch())
                            printed.push_back(index);
                }
                EXPECT_EQ(printed, c.pages) << (exported ? "exported" : "viewed");
            }
        }
    }
}

// Two depth scales no design item or heading names, on pages whose bodies are
// shorter than their numbers: the warning tells them apart by their numbers
// across the log, each named once.
TEST_F(PrintedTexts, TwoUnnamedDepthScalesAreToldApartInTheWarning)
{
    auto log = MakeColumnLog(0, 20);
    log->Header->PageHeight = 100;
    log->Header->HeaderMargin = log->Header->BaseMargin = 0;
    for (const int axis : {4000, 1500}) {
        auto *bar = log->AddNew<TWRScaleBar>();
        bar->SetBoundRect(TRect{axis, 0, axis, 10000});
        bar->ScaleStyle = sbDepth;
        bar->MajTickInc = 5;
        bar->PlotLabels = true;
        bar->Font.Height = -11;
    }
    TLogPageRenderer renderer(std::move(log));
    const qsizetype seen = messages->Seen.size(), windows = messages->Windows.size();
    renderer.WarnOfTextsCutAtTheEnd(96);
    const QString warning = MessagesSince(*messages, seen, windows);
    ASSERT_GT(renderer.PageCount(), 1);
    for (const char *column : {"depth scale column 1,", "depth scale column 2,"})
        EXPECT_EQ(warning.count(QLatin1String(column)), 1) << column << " in " << warning.toStdString();
    EXPECT_FALSE(warning.contains(QStringLiteral("depth scale column,"))) << warning.toStdString();
}

// The thousand cases run as 128 tests so that each stays well inside the
// per-test time limit under the sanitizers on a loaded machine (at 64 the
// slowest took three minutes beside other builds); every slice draws the same
// stream of cases and checks its own share of them.
class PrintedTextsSlice : public PrintedTexts, public ::testing::WithParamInterface<int>
{
};

TEST_P(PrintedTextsSlice, EveryTextOfTheLogsRangeIsPrintedOnceWholeAndUnstruck)
{
    constexpr int kCases = 1000;
    constexpr int kSlices = 128;
    const int slice = GetParam();
    std::mt19937 random(95021);
    int failed = 0;
    int checked = 0;
    for (int n = 0; n < kCases; ++n) {
        TCase c = generate(random);
        if (n % kSlices != slice)
            continue;
        std::mt19937 labels{std::uint32_t(n)};
        addLabels(c, labels);
        ++checked;
        // Every text against the log on one page in a case of four: it draws
        // the pages again. Logs of more than 60 intervals add no new road to
        // that check, only minutes under the sanitizers.
        const bool everyText = n / 64 % 4 == 0 && c.Intervals.size() <= 60;
        const std::string faults = checkCase(c, *messages, everyText);
        if (faults.empty())
            continue;
        if (++failed <= 5)
            ADD_FAILURE() << "case " << n << ": " << c.Describe() << "\n" << faults;
    }
    EXPECT_EQ(failed, 0) << "of " << checked << " cases";
}

INSTANTIATE_TEST_SUITE_P(Slices, PrintedTextsSlice, ::testing::Range(0, 128));

} // namespace
