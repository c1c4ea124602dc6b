#include "printed_text_check.h"

#include "compile/lv_header.h"
#include "compile/wr_body.h"
#include "compile/wr_curve.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_lithology.h"
#include "compile/wr_scale_bar.h"
#include "compile/wr_text_column.h"
#include "compile/wr_well_column.h"

#include "drawing_record.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace wm::test {

namespace {

// One text as a page prints it: where its ink lies across the page and, as
// depths, down the log.
struct TPrinted {
    QString Text;
    QRectF Ink; // device pixels
    double X = 0; // the ink's left edge, pixels
    double Top = 0, Bottom = 0; // the ink's top and bottom rows as depths
    double Tolerance = 0; // twice the ink's height, as a depth: a label moves by a line at most
    int Page = 0;
    bool Whole = false;
    bool Body = false; // in the body, not in a header or footer
    int Owner = -1; // the log object that drew it (the one-page drawing)
};

// The texts of a page recorded at a resolution, read with the context that
// drew it (left on that page).
std::vector<TPrinted> printedOn(const TDrawnPage &page, const TWRDraw &draw, int index,
                                const std::vector<int> *owners = nullptr)
{
    const double perRow = draw.FYScale / draw.DPI();
    const auto depthOf = [&](double row) { return draw.CurrPage.Top + (row - draw.CurrPageBodyTop) * perRow; };
    std::vector<TPrinted> printed;
    for (std::size_t i = 0; i < page.Texts.size(); ++i) {
        const TDrawnText &text = page.Texts[i];
        TPrinted p;
        p.Text = text.Text;
        p.Ink = text.Ink;
        p.X = text.Ink.left();
        p.Top = depthOf(text.Ink.top());
        p.Bottom = depthOf(text.Ink.bottom());
        p.Tolerance = (2 * text.Ink.height() + 2) * perRow;
        p.Page = index;
        p.Whole = text.Whole;
        p.Owner = owners && i < owners->size() ? (*owners)[i] : -1;
        // Headers and footers lie above and below the body and its margins.
        const double middle = text.Ink.center().y();
        p.Body = middle >= draw.BodyRect.Top && middle <= draw.BodyRect.Bottom;
        // Invisible texts show nowhere: a page that draws them hidden prints
        // nothing of them.
        if (text.Visible)
            printed.push_back(p);
    }
    return printed;
}

// What a warning calls the column an object is.
QString kindOf(const TWRBase *object)
{
    if (dynamic_cast<const TWRScaleBar *>(object))
        return QStringLiteral("depth scale");
    if (dynamic_cast<const TWRCurve *>(object))
        return QStringLiteral("curve");
    if (dynamic_cast<const TWRHistText *>(object))
        return QStringLiteral("bar graph values");
    if (dynamic_cast<const TWRIntervaltext *>(object))
        return QStringLiteral("interval text");
    if (dynamic_cast<const TWRWellColumn *>(object))
        return QStringLiteral("well");
    if (dynamic_cast<const TWRTextColumn *>(object))
        return QStringLiteral("point text");
    if (dynamic_cast<const TWRLithologyDescription *>(object))
        return QStringLiteral("description");
    return {};
}

// The columns that place their texts by a layout of their own, pushing and
// carrying them; the others write labels beside depths.
bool placesTexts(const TWRBase *object)
{
    return dynamic_cast<const TWRIntervaltext *>(object) || dynamic_cast<const TWRWellColumn *>(object) ||
           dynamic_cast<const TWRTextColumn *>(object) || dynamic_cast<const TWRLithologyDescription *>(object);
}

// The columns the warnings name: kind and name (empty when none is given).
std::set<std::pair<QString, QString>> namedColumns(const QString &warnings)
{
    static const QRegularExpression named(
        QStringLiteral("(?:The texts of the|In the) (depth scale|curve|bar graph values|interval text|well|point "
                       "text|description) column(?: \"([^\"]*)\"| \\d+)?"));
    std::set<std::pair<QString, QString>> columns;
    for (auto it = named.globalMatch(warnings); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        columns.insert({m.captured(1), m.captured(2)});
    }
    return columns;
}

bool isNamed(const std::set<std::pair<QString, QString>> &named, const TWRBase *object)
{
    const QString kind = kindOf(object);
    const auto *column = dynamic_cast<const TWRBodyRect *>(object);
    const QString name = column ? column->Caption : QString();
    for (const auto &[k, n] : named)
        if (k == kind && (name.isEmpty() || n == name))
            return true;
    return false;
}

// The log drawn on one page tall enough for all of it, no header, footer or
// title page, each text with the object that drew it. The renderer's header
// and pages come back as they were.
// The texts the body items print on a page, each with the object that drew
// it.
std::vector<TPrinted> bodyTextsOn(TLogPageRenderer &renderer, int index, int dpi)
{
    const TLVHeader &header = *renderer.Log().Header;
    std::vector<int> owners;
    const TDrawnPage drawn =
        RecordPageWith(renderer, index, dpi, false, [&](TWRDraw &draw, const TDrawnPage &recorded) {
            if (header.CalcDepth >= 0.0 && draw.CalcDepth < 0.0)
                draw.CalcDepth = header.CalcDepth;
            const TBodyClipScope regions(draw);
            for (int i = 0; i < renderer.Log().Count(); ++i) {
                TWRBase *object = renderer.Log().Items(i);
                if (object->LocID != liBody)
                    continue;
                object->Draw(draw);
                owners.resize(recorded.Texts.size(), i);
            }
            draw.Changed = false;
        });
    return printedOn(drawn, renderer.Context(), index, &owners);
}

std::vector<TPrinted> onOnePage(TLogPageRenderer &renderer, int dpi, std::string &fault)
{
    TLVHeader &h = *renderer.Log().Header;
    const TPageStyle style = h.PageStyle;
    const int pageHeight = h.PageHeight;
    const bool custom = h.EnableCustomPage, report = h.Report;
    const THeaderType headers[3] = {h.FirstPageHeader, h.MidPageHeader, h.LastPageHeader};
    const TFooterType footers[3] = {h.FirstPageFooter, h.MidPageFooter, h.LastPageFooter};
    const double calcDepth = h.CalcDepth;

    // Room for what runs on below the end, and more.
    const double reach = std::max(h.BaseDepth, calcDepth);
    h.PageStyle = psPaged;
    h.EnableCustomPage = false;
    h.Report = false;
    h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = hNone;
    h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = fNone;
    h.PageHeight = int(std::ceil(((reach - h.TopDepth) / h.YScale + h.BaseMargin + 4.0) * 1000.0));
    h.CalcDepth = -999.0;
    renderer.SetHeaderInfo();

    std::vector<TPrinted> printed;
    if (renderer.PageCount() != 1) {
        fault += "the log does not go on one page\n";
    } else {
        // The body's objects one by one, as the log draws them, each text
        // with the object that drew it.
        const std::vector<TPrinted> on = bodyTextsOn(renderer, 0, dpi);
        for (const TPrinted &p : on) {
            if (!p.Whole)
                fault += "\"" + p.Text.toStdString() + "\" is cut on the one page of the whole log\n";
            printed.push_back(p);
        }
    }

    h.PageStyle = style;
    h.PageHeight = pageHeight;
    h.EnableCustomPage = custom;
    h.Report = report;
    h.FirstPageHeader = headers[0];
    h.MidPageHeader = headers[1];
    h.LastPageHeader = headers[2];
    h.FirstPageFooter = footers[0];
    h.MidPageFooter = footers[1];
    h.LastPageFooter = footers[2];
    h.CalcDepth = calcDepth;
    renderer.SetHeaderInfo();
    renderer.PageCount();
    return printed;
}

// The columns of labels a warning says are left out, with the reasons it
// gives: kind, name and reasons.
struct TLeftOut {
    QString Kind, Name, Reasons;
};
std::vector<TLeftOut> leftOutColumns(const QString &warnings)
{
    static const QRegularExpression said(
        QStringLiteral("In the (depth scale|curve|bar graph values|description) column(?: \"([^\"]*)\"| \\d+)?, ([^:]*): "
                       "\"[^\n\r]*?\" (?:is left out|and \\d+ more of its labels are left out)\\."));
    std::vector<TLeftOut> columns;
    for (auto it = said.globalMatch(warnings); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        columns.push_back({m.captured(1), m.captured(2), m.captured(3)});
    }
    return columns;
}

// The rows a page's body and the depths it shows take, as drawn.
struct TPageRows {
    int Body = 0;
    double Depths = 0;
};

std::string where(const TPrinted &text, const char *road)
{
    std::ostringstream out;
    out << "\"" << text.Text.toStdString() << "\" (page " << text.Page + 1 << ", " << road << ", at " << text.Top
        << ")";
    return out.str();
}

} // namespace

QString MessagesSince(const TScriptedMessages &messages, qsizetype seen, qsizetype windows)
{
    QStringList texts;
    for (qsizetype i = seen; i < messages.Seen.size(); ++i)
        texts << messages.Seen.at(i).Text;
    for (qsizetype i = windows; i < messages.Windows.size(); ++i)
        texts << messages.Windows.at(i).MemoText;
    return texts.join(QLatin1Char('\n'));
}

std::string CheckPrintedTexts(TLogPageRenderer &renderer, int dpi, const QString &warnings)
{
    std::ostringstream faults;
    int faultCount = 0;
    const auto fault = [&](const std::string &what) {
        if (++faultCount <= 8)
            faults << what << "\n";
    };
    std::string oneFault;
    const std::vector<TPrinted> whole = onOnePage(renderer, dpi, oneFault);
    if (!oneFault.empty())
        fault(oneFault);
    const int pages = renderer.PageCount();
    const bool continuous = renderer.Log().Header->PageStyle == psContinuous;
    const std::set<std::pair<QString, QString>> named = namedColumns(warnings);
    const auto ownerNamed = [&](int owner) { return owner >= 0 && isNamed(named, renderer.Log().Items(owner)); };
    std::map<QString, std::vector<std::size_t>> byText;
    for (std::size_t i = 0; i < whole.size(); ++i)
        byText[whole[i].Text].push_back(i);
    // The texts of the one page a printed one may be: the same words at the
    // same place across the page, and for a label within a line of its depth.
    // A page that keeps text as text is given only the characters of a cut text
    // that show: a cut part of a text, where the text lies, is that text cut.
    const auto candidates = [&](const TPrinted &p) {
        std::vector<std::size_t> found;
        const auto near = [&](const TPrinted &r) {
            return placesTexts(renderer.Log().Items(r.Owner)) ||
                   std::abs(r.Top - p.Top) <= std::max(r.Tolerance, p.Tolerance);
        };
        if (const auto it = byText.find(p.Text); it != byText.end())
            for (const std::size_t i : it->second)
                if (std::abs(whole[i].X - p.X) <= 1.5 && near(whole[i]))
                    found.push_back(i);
        if (!found.empty() || p.Whole)
            return found;
        const QString shown = p.Text.trimmed();
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const TPrinted &r = whole[i];
            if (!shown.isEmpty() && r.Text.contains(shown) && p.X >= r.X - 1.5 && p.X <= r.Ink.right() && near(r))
                found.push_back(i);
        }
        return found;
    };

    std::vector<std::string> signatures[2];
    std::vector<TPageRows> pageRows(std::size_t(std::max(pages, 0)));
    for (const int road : {0, 1}) {
        const char *roadName = road == 0 ? "view" : "export";
        std::vector<TPrinted> printed;
        for (int index = 0; index < pages; ++index) {
            const TDrawnPage page =
                road == 0 ? RecordPage(renderer, index, dpi) : RecordSheet(renderer, index, dpi);
            std::vector<TPrinted> on = printedOn(page, renderer.Context(), index);
            const TWRDraw &drawn = renderer.Context();
            pageRows[std::size_t(index)] = {drawn.BodyMrgnRect.Bottom - drawn.BodyMrgnRect.Top,
                                            (drawn.CurrPage.Base - drawn.CurrPage.Top) / drawn.FYScale * dpi};
            std::vector<std::string> signature;
            for (const TPrinted &p : on)
                signature.push_back(p.Text.toStdString() + (p.Whole ? " whole" : " cut") + " at " +
                                    std::to_string(std::lround(p.Top / renderer.Context().FYScale * dpi)));
            std::sort(signature.begin(), signature.end());
            std::ostringstream joined;
            for (const std::string &s : signature)
                joined << s << "; ";
            signatures[road].push_back(joined.str());
            printed.insert(printed.end(), on.begin(), on.end());
        }

        // A text cut where two pieces of a continuous log meet shows on both:
        // joined, it is one whole text (the part of it on one piece may be no
        // more than a row, its rest whole on the other).
        if (continuous) {
            for (TPrinted &part : printed) {
                if (part.Whole || !part.Body)
                    continue;
                for (TPrinted &other : printed) {
                    if (&other == &part || std::abs(other.Page - part.Page) != 1 || !other.Body ||
                        other.Text != part.Text || std::abs(other.X - part.X) > 1.5 ||
                        std::abs(other.Top - part.Top) > part.Tolerance)
                        continue;
                    if (!other.Whole) {
                        other.Whole = true;
                        other.Top = std::min(other.Top, part.Top);
                    }
                    part.Body = false;
                    part.Whole = true;
                    break;
                }
            }
        }

        std::vector<int> times(whole.size(), 0);
        // In depth order, each printed text takes the nearest text of the
        // one page that none took before.
        std::vector<std::size_t> order(printed.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return printed[a].Top < printed[b].Top; });
        for (const std::size_t i : order) {
            const TPrinted &p = printed[i];
            if (!p.Body) {
                if (!p.Whole)
                    fault(where(p, roadName) + " of a header or footer is cut");
                continue;
            }
            const std::vector<std::size_t> found = candidates(p);
            if (found.empty()) {
                fault(where(p, roadName) + " is no text of the log as one page shows it");
                continue;
            }
            if (!p.Whole) {
                // A text carried on leaves nothing of itself behind: only the
                // last page cuts the texts running on past its end.
                if (!continuous && p.Page + 1 < pages)
                    fault(where(p, roadName) + " is cut on a page before the last");
                else if (!ownerNamed(whole[found.front()].Owner))
                    fault(where(p, roadName) + " is cut, and no warning names its column");
                continue;
            }
            // The first not yet taken down the log: texts keep their order
            // when a page break moves one and its neighbour moves for it, so
            // that the nearest may be its neighbour's. With none open, the
            // nearest.
            std::size_t best = found.front();
            bool free = false;
            for (const std::size_t r : found) {
                const bool open = times[r] == 0;
                const bool better = open ? whole[r].Top < whole[best].Top
                                         : std::abs(whole[r].Top - p.Top) < std::abs(whole[best].Top - p.Top);
                if ((open && !free) || (open == free && better)) {
                    best = r;
                    free = open;
                }
            }
            if (++times[best] == 2)
                fault(where(p, roadName) + " is printed whole twice");
        }
        for (std::size_t r = 0; r < whole.size(); ++r)
            if (times[r] == 0 && !ownerNamed(whole[r].Owner)) {
                std::ostringstream out;
                out << "\"" << whole[r].Text.toStdString() << "\" at " << whole[r].Top << " (" << roadName
                    << ") is printed whole on no page, and no warning names its column";
                fault(out.str());
            }
    }
    // The labels of one column never overprint each other on a page unless
    // their depths alone put them over each other on the one page. A
    // continuous log's pieces keep their labels where their rows fall.
    const auto overOnOnePage = [&](const TPrinted &a, const TPrinted &b) {
        for (const TPrinted &p : whole)
            for (const TPrinted &q : whole)
                if (&p != &q && p.Owner == a.Owner && q.Owner == a.Owner && p.Text == a.Text && q.Text == b.Text &&
                    p.Ink.adjusted(1, 1, -1, -1).intersects(q.Ink.adjusted(1, 1, -1, -1)))
                    return true;
        return false;
    };
    for (int index = 0; index < pages && !continuous; ++index) {
        const std::vector<TPrinted> on = bodyTextsOn(renderer, index, dpi);
        for (std::size_t i = 0; i < on.size(); ++i)
            for (std::size_t j = i + 1; j < on.size(); ++j) {
                const TPrinted &a = on[i], &b = on[j];
                if (a.Owner != b.Owner || a.Owner < 0 || !a.Body || !b.Body ||
                    placesTexts(renderer.Log().Items(a.Owner)))
                    continue;
                if (a.Ink.adjusted(1, 1, -1, -1).intersects(b.Ink.adjusted(1, 1, -1, -1)) && !overOnOnePage(a, b))
                    fault(where(a, "labels") + " overprints " + where(b, "labels") + " of its column");
            }
    }
    // A warning's reason for labels left out holds for the pages and the
    // column's tallest label.
    for (const TLeftOut &said : leftOutColumns(warnings)) {
        int tallest = 0;
        double logRows = 0;
        for (int i = 0; i < renderer.Log().Count(); ++i) {
            const auto *column = dynamic_cast<const TWRBodyRect *>(renderer.Log().Items(i));
            if (column && kindOf(column) == said.Kind && (said.Name.isEmpty() || column->Caption == said.Name ||
                                                          column->Caption.isEmpty()))
                tallest = std::max(tallest, column->TallestLabel(renderer.Context()));
        }
        const TWRDraw &ctx = renderer.Context();
        logRows = (ctx.FTotalDepth - ctx.FStartDepth) / ctx.FYScale * dpi;
        bool shortBody = false, shortDepths = false;
        for (std::size_t index = 0; index < pageRows.size(); ++index) {
            shortBody = shortBody || pageRows[index].Body < tallest;
            shortDepths = shortDepths || (index + 1 < pageRows.size() && pageRows[index].Depths < tallest + 1);
        }
        const std::string column = said.Kind.toStdString() + " column";
        if (said.Reasons.contains(QStringLiteral("page bodies are shorter")) && !shortBody)
            fault("the warning says the page bodies are shorter than a line of the " + column +
                  ", and each holds one");
        if (said.Reasons.contains(QStringLiteral("depths a page shows")) && !shortDepths)
            fault("the warning says a page's depths take up less than a line of the " + column +
                  ", and each page's take up more");
        if (said.Reasons.contains(QStringLiteral("log is shorter")) && !(logRows < tallest + 1))
            fault("the warning says the log is shorter than a line of the " + column + ", and it is not");
        if (said.Reasons.isEmpty() || said.Reasons.contains(QStringLiteral("the pages are shorter")))
            fault("the warning gives no true reason for the " + column + "'s labels left out");
    }
    for (int index = 0; index < pages; ++index)
        if (signatures[0][std::size_t(index)] != signatures[1][std::size_t(index)])
            fault("page " + std::to_string(index + 1) + ": the view prints " + signatures[0][std::size_t(index)] +
                  "\n  the export prints " + signatures[1][std::size_t(index)]);
    if (faultCount > 8)
        faults << "... " << faultCount - 8 << " more\n";
    return faults.str();
}

} // namespace wm::test
