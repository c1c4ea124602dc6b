/*
 * Draws the reference lines over a plot rectangle and the row of numbers along a scale, and keeps
 * the settings of both in XML. The two grid classes share one set of templates for default pens,
 * copying, saving and loading. Evenly spaced lines come from forEachStep, and isStepOffset repeats
 * its rounding so that minor lines can leave out the pixels where a major line falls. DrawLegend
 * paints the row that LegendLabels works out. Each SaveToXML adds its own element under the node
 * it gets, while LoadFromXML must be given that element, not its parent.
 */
#include "resources/grids.h"

#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/dna_resources.h"
#include "platform/format_settings.h"
#include "platform/screen_metrics.h"
#include "resources/drawing_tools.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace wm {

// Entry i holds log10(i + 1), worked out in float and then widened, so the values have float
// precision. Entry 0 is exactly 0.
const double Log10Table[10] = {
    double(std::log10(1.0f)), double(std::log10(2.0f)), double(std::log10(3.0f)), double(std::log10(4.0f)),
    double(std::log10(5.0f)), double(std::log10(6.0f)), double(std::log10(7.0f)), double(std::log10(8.0f)),
    double(std::log10(9.0f)), double(std::log10(10.0f)),
};

namespace {

// Stored values assume this resolution for fonts (points to pixels).
constexpr int kReferencePpi = 96;
// Above this many lines closer together than a pixel, every pixel between the first
// and the last line is drawn once instead of line by line.
constexpr double kManySteps = 4096;

// ---- Element text ----------------------------------------------------------------

QString where(const TXmlNode &child, const TXmlNode &element)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the first name is not
    // replaced by the second.
    return QStringLiteral("element \"%1\" of \"%2\"").arg(XmlName(child), XmlName(element));
}

int readInt(const TXmlNode &child, const TXmlNode &element) { return XmlTextToInt(XmlText(child), where(child, element)); }

bool readBool(const TXmlNode &child, const TXmlNode &element)
{
    return XmlTextToBool(XmlText(child), where(child, element));
}

// Text that is not a number falls back to MissingValue. The fixed US format matches addNumber, so
// a stored file does not depend on the user's decimal separator.
double readNumber(const TXmlNode &child) { return StrToFloatDefFmt(XmlText(child), USFormatSettings, MissingValue); }

void addInt(TXmlNode node, const char *name, int value) { XmlAddText(node, name, QString::number(value)); }
void addBool(TXmlNode node, const char *name, bool value) { XmlAddText(node, name, XmlBoolToStr(value)); }
void addNumber(TXmlNode node, const char *name, double value)
{
    XmlAddText(node, name, FloatToStrDecFmt(value, 9, USFormatSettings));
}
void addPen(TXmlNode node, const char *name, const TldPen &pen) { SavePenToXML(pen, XmlAddChild(node, name)); }

// Style, colour and width; the wave amplitude is the receiving pen's own.
void copyPen(TldPen &to, const TldPen &from)
{
    to.Style = from.Style;
    to.Color = from.Color;
    to.Width = from.Width;
}

// ---- Line positions --------------------------------------------------------------

// Calls f(Round(i × step)) for i = 1 .. count in order. Steps shorter than a pixel
// reach every pixel between the first and the last offset, so a count far above the
// pixels covered (as a damaged file may hold) draws each of those pixels once: the
// same picture, since every such line starts its dash pattern afresh.
template <typename F>
void forEachStep(double count, double step, F &&f)
{
    // Written as a negated comparison so that a NaN count is turned away too.
    if (!(count >= 1) || !std::isfinite(count) || !std::isfinite(step))
        return;
    // With steps below one pixel, neighbouring offsets differ by 0 or 1 after rounding, so walking
    // pixel by pixel misses none. A count of 1000000 with step 0.0005 runs from 0 to 500: 501
    // calls instead of a million.
    if (count > kManySteps && std::fabs(step) < 1.0) {
        const qint64 first = Round(step);
        const double lastValue = count * step;
        if (!std::isfinite(lastValue))
            return;
        const qint64 last = Round(lastValue);
        // A negative step, from a rectangle with negative extent, walks downwards.
        const qint64 dir = last >= first ? 1 : -1;
        for (qint64 offset = first;; offset += dir) {
            f(offset);
            if (offset == last)
                break;
        }
        return;
    }
    // Each offset is multiplied out from i instead of summed up, so rounding errors do not build
    // up and the result equals the Round(k * step) that isStepOffset tests.
    const qint64 n = qint64(std::min(count, 2147483647.0));
    for (qint64 i = 1; i <= n; ++i)
        f(Round(double(i) * step));
}

// Whether Round(k × step) is offset for some k of 1 or more.
bool isStepOffset(qint64 offset, double step)
{
    // Every multiple of 0 is 0, and the divisions below need a step other than 0.
    if (step == 0)
        return offset == 0;
    // Solves offset - 0.5 <= k * step <= offset + 0.5 for k. A negative step turns the two ends
    // round, hence the swap.
    double lo = (double(offset) - 0.5) / step;
    double hi = (double(offset) + 0.5) / step;
    if (lo > hi)
        std::swap(lo, hi);
    if (hi < 1)
        return false;
    // Every k strictly inside (lo, hi) hits the offset; only the ends need a look.
    const double kLo = std::max(1.0, std::ceil(lo));
    const double kHi = std::floor(hi);
    if (kLo > kHi)
        return false;
    // The ends may be exact halves, which go to the even neighbour, so they are rounded for real.
    // With step 2.5, k = 1 lies on the end for both offset 2 and offset 3, but Round(2.5) is 2, so
    // only offset 2 is a hit.
    for (double k : {kLo, kLo + 1, kHi})
        if (k <= kHi && Round(k * step) == offset)
            return true;
    return false;
}

// A pen width taken from the screen to the canvas's vertical resolution.
int scaledWidth(const TCanvas &canvas, int width)
{
    // A width of 2 on a 96 dpi screen becomes 4 on a 192 dpi canvas. An unknown screen resolution
    // leaves the width as it is and avoids dividing by 0.
    const int screenPpi = ScreenMetrics().PixelsPerInch;
    return screenPpi > 0 ? MulDiv(width, canvas.PixelsPerInchY(), screenPpi) : width;
}

void verticalLine(TCanvas &canvas, const TRect &r, int x, const TldPen &pen, int width, int &phase)
{
    DrawStyledLine(x, r.Top, x, r.Bottom, r.Bottom, phase, canvas, pen.Style, pen.Color, width);
}

void horizontalLine(TCanvas &canvas, const TRect &r, int y, const TldPen &pen)
{
    int phase = 0;
    DrawStyledLine(r.Left, y, r.Right, y, r.Bottom, phase, canvas, pen.Style, pen.Color, pen.Width);
}

} // namespace

namespace {

// ---- What both grids keep ------------------------------------------------------------

void storeStep(TXmlNode e, const char *name, int value) { addInt(e, name, value); }
void storeStep(TXmlNode e, const char *name, double value) { addNumber(e, name, value); }
void loadStep(int &to, const TXmlNode &child, const TXmlNode &element) { to = readInt(child, element); }
void loadStep(double &to, const TXmlNode &child, const TXmlNode &) { to = readNumber(child); }

// The value-axis and the depth grid differ in one flag each (linear, UseDepth)
// and in the type of their steps; the rest they make, copy and store alike.
template <typename G>
void defaultGridPens(G &grid)
{
    grid.majPen.MakePen(psSolid, clBlack, 0, 0);
    grid.minPen.MakePen(psDot, clBlack, 0, 0);
}

// The pens go through copyPen, so the target keeps its own wave amplitudes. A setting added to a
// grid has to be added here, in saveGrid and in loadGrid.
template <typename G>
void copyGrid(G &to, const G &from, bool G::*flag)
{
    to.min = from.min;
    to.maj = from.maj;
    copyPen(to.majPen, from.majPen);
    copyPen(to.minPen, from.minPen);
    to.*flag = from.*flag;
    to.plotted = from.plotted;
}

template <typename G>
void saveGrid(const G &grid, TXmlNode node, const char *element, const char *flagName, bool G::*flag)
{
    TXmlNode e = XmlAddChild(node, element);
    addBool(e, "PLOT", grid.plotted);
    storeStep(e, "MIN", grid.min);
    storeStep(e, "MAJ", grid.maj);
    addPen(e, "MAJPEN", grid.majPen);
    addPen(e, "MINPEN", grid.minPen);
    addBool(e, flagName, grid.*flag);
}

// An element that is absent leaves its field unchanged, an unknown one is ignored, and of repeated
// ones the last wins. Unlike copyGrid, a pen element replaces the whole pen.
template <typename G>
void loadGrid(G &grid, const TXmlNode &node, const char *flagName, bool G::*flag)
{
    for (const TXmlNode &child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (XmlNameIs(child, "PLOT"))
            grid.plotted = readBool(child, node);
        else if (XmlNameIs(child, "MIN"))
            loadStep(grid.min, child, node);
        else if (XmlNameIs(child, "MAJ"))
            loadStep(grid.maj, child, node);
        else if (XmlNameIs(child, "MAJPEN"))
            grid.majPen = LoadPenFromXML(child);
        else if (XmlNameIs(child, "MINPEN"))
            grid.minPen = LoadPenFromXML(child);
        else if (XmlNameIs(child, flagName))
            grid.*flag = readBool(child, node);
    }
}

} // namespace

// ---- THorzGrid -----------------------------------------------------------------------

THorzGrid::THorzGrid() { defaultGridPens(*this); }

void THorzGrid::CopyFrom(const THorzGrid &other) { copyGrid(*this, other, &THorzGrid::linear); }

void THorzGrid::SaveToXML(TXmlNode node) const { saveGrid(*this, node, "HORZGRID", "LINEAR", &THorzGrid::linear); }

void THorzGrid::LoadFromXML(const TXmlNode &node) { loadGrid(*this, node, "LINEAR", &THorzGrid::linear); }

// The lines drawn here are vertical ones that divide the width. minV, maxV and lft2Rt count only
// for the logarithmic scale.
void THorzGrid::DrawGrid(const TRect &rect, TCanvas &canvas, double minV, double maxV, bool lft2Rt) const
{
    if (!plotted)
        return;
    const int l = rect.Left;
    const int r = rect.Right;
    const int w = r - l;
    const int majWidth = scaledWidth(canvas, majPen.Width);
    const int minWidth = scaledWidth(canvas, minPen.Width);

    // Only inner division points get a line, so maj divisions make maj - 1 lines. A width of 100
    // with maj 4 and min 20 gives major lines at 25, 50 and 75, and minor lines every 5 pixels
    // except at those three.
    if (linear) {
        // Without major lines the step is the whole width, so the only minor lines left out are
        // those that round onto the right edge.
        const double majStep = maj > 0 ? double(w) / maj : double(w);
        if (min > 0) {
            const double minStep = double(w) / min;
            forEachStep(double(min) - 1, minStep, [&](qint64 offset) {
                if (isStepOffset(offset, majStep))
                    return;
                int phase = 0;
                verticalLine(canvas, rect, int(l + offset), minPen, minWidth, phase);
            });
        }
        if (maj > 0) {
            forEachStep(double(maj) - 1, majStep, [&](qint64 offset) {
                int phase = 0;
                verticalLine(canvas, rect, int(l + offset), majPen, majWidth, phase);
            });
        }
        return;
    }

    // A logarithm needs a positive value, so a lower limit of 0 or less is replaced by 0.1, while
    // an upper limit that is not positive, or is NaN, draws nothing.
    if (minV <= 0)
        minV = 0.1;
    if (!(maxV > 0))
        return;
    const double decades = std::log10(maxV) - std::log10(minV);
    if (!std::isfinite(decades))
        return;
    // The scale is drawn in whole decades: 2 to 5000 spans about 3.4 and is drawn as 3. A range
    // that rounds to 0 decades, such as 1 to 3, draws no lines.
    const qint64 n = std::abs(Round(decades));
    if (n == 0)
        return;
    const double d = std::abs(double(w)) / double(n);
    int phase = 0;
    // Lines outside the rectangle are dropped here, so the loops below need no bounds of their
    // own. One phase variable is handed on from line to line, whereas the linear branch starts
    // each line at 0.
    const auto draw = [&](qint64 x, const TldPen &pen, int width) {
        if (l <= x && x <= r)
            verticalLine(canvas, rect, int(x), pen, width, phase);
    };
    if (lft2Rt) {
        const qint64 shift = Round(d * Log10Table[0]);
        // i + 1 + log10(j / 10) equals i + log10(j). With a decade 100 pixels wide, the line for 2
        // lies 30 pixels into it and the line for 5 lies 70. The last major line closes the scale
        // and has no minor lines after it.
        for (qint64 i = 0; i <= n; ++i) {
            draw(l + Round(double(i) * d) - shift, majPen, majWidth);
            if (i < n)
                for (int j = 2; j <= 9; ++j)
                    draw(l + Round((double(i) + 1 + std::log10(j / 10.0)) * d) - shift, minPen, minWidth);
        }
    } else {
        // An empty width leaves no decade to measure the shift by.
        const double unit = d * (1 - Log10Table[0]);
        const qint64 shift = unit != 0 ? Round(double(w) / unit) : 0;
        // Here the decades are mirrored: before the shift, 9 lies 0.046 of a decade from the major
        // line on its left and 2 lies 0.699 from it, so j counts down to go from left to right.
        for (qint64 i = 0; i <= n; ++i) {
            draw(l + Round(double(i) * d) + shift, majPen, majWidth);
            if (i < n)
                for (int j = 9; j >= 2; --j)
                    draw(l + Round((double(i) + std::fabs(std::log10(j / 10.0))) * d) + shift, minPen, minWidth);
        }
    }
}

// ---- TVertGrid -----------------------------------------------------------------------

TVertGrid::TVertGrid() { defaultGridPens(*this); }

void TVertGrid::CopyFrom(const TVertGrid &other) { copyGrid(*this, other, &TVertGrid::UseDepth); }

void TVertGrid::SaveToXML(TXmlNode node) const { saveGrid(*this, node, "VERTGRID", "DEPTH", &TVertGrid::UseDepth); }

void TVertGrid::LoadFromXML(const TXmlNode &node) { loadGrid(*this, node, "DEPTH", &TVertGrid::UseDepth); }

void TVertGrid::DrawGrid(const TRect &rect, TCanvas &canvas) const
{
    if (!plotted)
        return;
    const int t = rect.Top;
    const double h = double(rect.Bottom - rect.Top);
    // The major lines always quarter the height. The value of maj does not move them; it sets how
    // many minor steps fit, and whether major lines are drawn at all.
    const double majStep = h / 4;

    if (min > 0) {
        double count = 0;
        double step = 0;
        if (maj > 0) {
            // A quarter of the height stands for maj, so the height holds maj * 4 / min minor
            // steps. With maj 10, min 2 and height 400 that is 20 steps of 20 pixels. If the
            // quotient overflows, count stays 0 and no minor line is drawn.
            const double steps = maj * 4 / min;
            if (std::isfinite(steps)) {
                count = std::nearbyint(steps); // halves to even, as Round, at any size
                step = h / steps;
            }
        } else {
            // Without major lines min is itself the distance between lines, in the rectangle's
            // units: a height of 400 with min 10 gives 40 lines. The count is held between 2 and
            // 100.
            count = double(Round(std::clamp(h / min, 2.0, 100.0)));
            step = min;
        }
        const bool skipMajors = maj > 0;
        forEachStep(count, step, [&](qint64 offset) {
            if (skipMajors && isStepOffset(offset, majStep))
                return;
            horizontalLine(canvas, rect, int(t + offset), minPen);
        });
    }
    if (maj > 0)
        for (int k = 1; k <= 3; ++k)
            horizontalLine(canvas, rect, int(t + Round(k * h / 4)), majPen);
}

// ---- TCurveLegend --------------------------------------------------------------------

TCurveLegend::TCurveLegend()
{
    QString name;
    int size = 0;
    TColor color = clBlack;
    TFontStyles style = 0;
    GetDefaultFont(name, size, color, style);
    font.Name = name;
    SetFontPointSize(font, size);
    font.Color = ToQColor(color);
    font.Style = style;
}

// Covers the same nine settings as SaveToXML and LoadFromXML, so a new one belongs in all three.
void TCurveLegend::CopyFrom(const TCurveLegend &other)
{
    enabled = other.enabled;
    depth_interval = other.depth_interval;
    labels = other.labels;
    font = other.font;
    angle = other.angle;
    Transparency = other.Transparency;
    decimals = other.decimals;
    on_change = other.on_change;
    offset = other.offset;
}

void TCurveLegend::SaveToXML(TXmlNode node) const
{
    TXmlNode e = XmlAddChild(node, "LEGEND");
    addBool(e, "ENABLED", enabled);
    SaveFontToXML(font, XmlAddChild(e, "FONT"));
    addNumber(e, "INTERVAL", depth_interval);
    addInt(e, "LABELS", labels);
    addInt(e, "ANGLE", angle);
    addBool(e, "TRANSPARENT", Transparency);
    addInt(e, "DECIMALS", decimals);
    addBool(e, "ONCHANGE", on_change);
    addNumber(e, "OFFSET", offset);
}

// Absent elements leave their settings unchanged. The label count is capped at MaxLegendLabels but
// has no lower limit; LegendLabels turns a count of 1 or less into a single label.
void TCurveLegend::LoadFromXML(const TXmlNode &node)
{
    for (const TXmlNode &child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (XmlNameIs(child, "ENABLED"))
            enabled = readBool(child, node);
        else if (XmlNameIs(child, "FONT"))
            LoadFontFromXML(child, font);
        else if (XmlNameIs(child, "INTERVAL"))
            depth_interval = readNumber(child);
        else if (XmlNameIs(child, "LABELS"))
            labels = std::min(readInt(child, node), MaxLegendLabels);
        else if (XmlNameIs(child, "ANGLE"))
            angle = readInt(child, node);
        else if (XmlNameIs(child, "TRANSPARENT"))
            Transparency = readBool(child, node);
        else if (XmlNameIs(child, "DECIMALS"))
            decimals = readInt(child, node);
        else if (XmlNameIs(child, "ONCHANGE"))
            on_change = readBool(child, node);
        else if (XmlNameIs(child, "OFFSET"))
            offset = readNumber(child);
    }
}

namespace {

// The legend's font at the canvas's resolution, keeping its size in points.
TCanvasFont deviceFont(const TCanvasFont &font, const TCanvas &canvas)
{
    TCanvasFont result = font;
    result.Height = MulDiv(font.Height, canvas.PixelsPerInchY(), kReferencePpi);
    // Widths and heights are measured on upright text, so any turn is taken out here and
    // DrawLegend sets its own afterwards.
    result.Orientation = 0;
    return result;
}

} // namespace

// Works in n intervals with n + 1 labels. Linear: 5 labels from 0 to 100 give a step of 25.
// Logarithmic: the labels setting is not used, there is one label per decade, and limits that are
// not positive give an empty row.
QVector<TLegendLabel> TCurveLegend::LegendLabels(TCanvas &canvas, const TRect &rect, double maxV, double minV,
                                                 bool linear, bool lft2rt) const
{
    QVector<TLegendLabel> result;
    qint64 n = 0;
    double step = 0;
    if (linear) {
        n = qint64(labels) - 1;
        // More labels than pixels cannot be told apart; a damaged count must not
        // stall the drawing with billions of texts.
        const qint64 pixels = std::max<qint64>(1, qint64(rect.Right) - rect.Left);
        if (n > pixels)
            n = pixels;
        if (n > 0)
            step = (maxV - minV) / double(n);
    } else {
        if (!(maxV > 0) || !(minV > 0))
            return result;
        // From here on both limits are exponents, stepped by 1 and raised to a power of 10 again
        // in text(). From left to right, 2 to 5000 gives 2, 20, 200 and 2000.
        maxV = std::log10(maxV);
        minV = std::log10(minV);
        if (!std::isfinite(maxV) || !std::isfinite(minV))
            return result;
        step = 1;
        n = std::abs(Round(maxV - minV));
    }

    // The texts are measured with the canvas's current font, so it is set before the first
    // TextHeight or TextWidth, and every return after this point has to restore it.
    const TCanvasFont saved = canvas.Font;
    canvas.Font = deviceFont(font, canvas);
    const auto text = [&](double a, bool last) {
        if (linear)
            return FloatToStrDec(a, decimals);
        return FloatToStrDec(std::pow(10.0, a), last ? 9 : decimals);
    };

    // Turned text extends to the left of its anchor, so the first label moves in by one text
    // height to stay inside the rectangle.
    int x = rect.Left + (angle == 0 ? 1 : canvas.TextHeight(QStringLiteral("0")));
    double a = lft2rt ? minV : maxV;
    const double delta = lft2rt ? step : -step;
    // A single label has no step to the next one: it stands alone at the start.
    if (n <= 0) {
        result.append({x, text(a, false)});
        canvas.Font = saved;
        return result;
    }
    result.append({x, text(a, false)});
    // Rounded to whole pixels, so the inner labels can drift slightly: a width of 100 in 3
    // intervals steps by 33. The last label does not follow this sum but is placed from the right
    // edge.
    const int pixelStep = int(Round(double(rect.Right - rect.Left) / double(n)));
    for (qint64 i = 1; i < n; ++i) {
        x += pixelStep;
        a += delta;
        const QString label = text(a, false);
        result.append({x - canvas.TextWidth(label) / 2, label});
    }
    a += delta;
    const QString last = text(a, true);
    result.append({angle == 0 ? rect.Right - canvas.TextWidth(last) - 1 : rect.Right - 1, last});
    canvas.Font = saved;
    return result;
}

void TCurveLegend::DrawLegend(TCanvas &canvas, const TRect &rect, double maxV, double minV, bool linear,
                              bool lft2rt) const
{
    // LegendLabels restores the canvas's font, so the legend's font is set again for painting. It
    // stays on the canvas after the return, also for an empty row; brush and text alignment are
    // put back.
    const QVector<TLegendLabel> row = LegendLabels(canvas, rect, maxV, minV, linear, lft2rt);
    canvas.Font = deviceFont(font, canvas);
    if (row.isEmpty())
        return;

    const TCanvasBrush savedBrush = canvas.Brush;
    const unsigned savedAlign = canvas.TextAlign;
    canvas.TextAlign = taLeft | taTop;
    canvas.Brush = TCanvasBrush();
    if (Transparency) {
        canvas.Brush.Style = bsClear;
    } else {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = Qt::white;
    }
    // A quarter turn, given in tenths of a degree. Any angle other than 0 gives this same turn.
    if (angle != 0)
        canvas.Font.Orientation = -900;

    // With taTop this is the upper edge of upright text, so the labels start at the middle of the
    // rectangle and run below it.
    const int y = (rect.Top + rect.Bottom) / 2;
    for (const TLegendLabel &label : row)
        canvas.TextOut(label.X, y, label.Text);

    canvas.Font.Orientation = 0;
    canvas.TextAlign = savedAlign;
    canvas.Brush = savedBrush;
}

} // namespace wm
