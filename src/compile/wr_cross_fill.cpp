#include "compile/wr_cross_fill.h"

#include "compile/wr_curve.h"
#include "compile/wr_curve_engines.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_math.h"
#include "foundation/dn_records.h"


#include <algorithm>
#include <cmath>

namespace wm {

namespace {

void setCanvasPen(TCanvas &canvas, TPenStyle style, TColor color, int width)
{
    canvas.Pen.Style = style;
    canvas.Pen.Color = ToQColor(color);
    canvas.Pen.Width = width;
}

// The scale a curve draws on: the compiler's automatic range when it has one,
// else the fixed one.
void curveScale(const TWRCrossCurve &curve, double &lo, double &hi)
{
    if (curve.ScaleStyle == ssAutomatic && std::abs(curve.DataMin - curve.DataMax) > 1e-7) {
        lo = curve.DataMin;
        hi = curve.DataMax;
    } else {
        lo = curve.MinVal;
        hi = curve.MaxVal;
    }
}

TCrossCurveSettings drawSettingsOf(const TWRCrossCurve &curve)
{
    return TCrossCurveSettings{curve.PlotLine, curve.Pen, TldBrush{curve.BrushStyle, curve.BrushColor},
                               curve.FillLeft2Right};
}

// The tags of one curve's settings in the stream, in the order they are written.
struct TCrossCurveTags {
    TWRFlag Data, Name, MinLeft, MinValue, MaxValue, Linear, PlotLine, Pen, BrushStyle, BrushColor, Left2Right,
        Style;
};

constexpr TCrossCurveTags kCurveTags[2] = {
    {TWRFlag::wrData1, TWRFlag::wrName, TWRFlag::wrMinLeft1, TWRFlag::wrMinValue1, TWRFlag::wrMaxValue1,
     TWRFlag::wrLinear, TWRFlag::wrPlotLine1, TWRFlag::wrPen, TWRFlag::wrBrushStyle1, TWRFlag::wrBrushColor1,
     TWRFlag::wrLeft2Right, TWRFlag::wrStyle},
    {TWRFlag::wrData2, TWRFlag::wrName2, TWRFlag::wrMinLeft2, TWRFlag::wrMinValue2, TWRFlag::wrMaxValue2,
     TWRFlag::wrLinear2, TWRFlag::wrPlotLine2, TWRFlag::wrPen2, TWRFlag::wrBrushStyle2, TWRFlag::wrBrushColor2,
     TWRFlag::wrLeft2Right2, TWRFlag::wrStyle2},
};

void saveCurve(TWRWriter &writer, const TWRCrossCurve &curve, const TCrossCurveTags &tags)
{
    if (!curve.Data.isEmpty())
        SaveRecordBlock(writer, tags.Data, curve.Data);
    writer.SaveString(tags.Name, curve.EntName);
    writer.SaveBoolean(tags.MinLeft, curve.MinLeft);
    writer.SaveFloat(tags.MinValue, curve.MinVal);
    writer.SaveFloat(tags.MaxValue, curve.MaxVal);
    writer.SaveBoolean(tags.Linear, curve.Linear);
    writer.SaveBoolean(tags.PlotLine, curve.PlotLine);
    writer.SavePen(tags.Pen, curve.Pen);
    writer.SaveBrushStyle(tags.BrushStyle, curve.BrushStyle);
    writer.SaveColor(tags.BrushColor, curve.BrushColor);
    writer.SaveBoolean(tags.Left2Right, curve.FillLeft2Right);
    writer.SaveInteger(tags.Style, curve.ScaleStyle);
}

// False when the tag is none of the curve's.
bool loadCurveProperty(TWRFlag tag, TWRReader &reader, TWRCrossCurve &curve, const TCrossCurveTags &tags)
{
    if (tag == tags.Data)
        curve.Data = LoadRecordBlock(reader);
    else if (tag == tags.Name)
        curve.EntName = reader.ReadString();
    else if (tag == tags.MinLeft)
        curve.MinLeft = reader.ReadBoolean();
    else if (tag == tags.MinValue)
        curve.MinVal = reader.ReadFloat();
    else if (tag == tags.MaxValue)
        curve.MaxVal = reader.ReadFloat();
    else if (tag == tags.Linear)
        curve.Linear = reader.ReadBoolean();
    else if (tag == tags.PlotLine)
        curve.PlotLine = reader.ReadBoolean();
    else if (tag == tags.Pen)
        reader.ReadPen(curve.Pen);
    else if (tag == tags.BrushStyle)
        curve.BrushStyle = reader.ReadBrushStyle();
    else if (tag == tags.BrushColor)
        curve.BrushColor = reader.ReadInteger();
    else if (tag == tags.Left2Right)
        curve.FillLeft2Right = reader.ReadBoolean();
    else if (tag == tags.Style)
        curve.ScaleStyle = TScaleStyle(quint8(reader.ReadInteger()));
    else
        return false;
    return true;
}

} // namespace

// ---- TWRCrossFill ---------------------------------------------------------------------

TWRCrossFill::TWRCrossFill()
{
    FGType = TWRGType::gCrossFill;
}

void TWRCrossFill::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
    curveScale(Curve1, min1, max1);
    curveScale(Curve2, min2, max2);

    const auto drawGrids = [&] {
        DrawHorzGrid(draw, r, HorzGrid, min1, max1, Curve1.MinLeft);
        draw.SelectBodyRegion(cBodyBaseDepth);
        DrawVertGrid(draw, r, VertGrid);
        draw.UnselectClipRegion();
    };
    if (!Grid_On_Top)
        drawGrids();

    TCrossDrawSettings settings;
    settings.Column = r;
    settings.Curve1 = drawSettingsOf(Curve1);
    settings.Curve2 = drawSettingsOf(Curve2);
    settings.Brush = TldBrush{BrushStyle, BrushColor};
    TWRCrossDraw cross(draw, settings);

    const auto readCurve = [&](const TWRCrossCurve &curve, double lo, double hi, QVector<QPoint> &points) {
        const QByteArray &data = curve.Data;
        const bool minLeft = curve.MinLeft;
        const bool linear = curve.Linear;
        // A scale that cannot place values draws nothing rather than dividing by
        // zero or taking the logarithm of nothing.
        if (!ScaleCanPlace(lo, hi, linear))
            return;
        const int x0 = minLeft ? r.Left : r.Right;
        const int xE = minLeft ? r.Right : r.Left;
        const int count = RecordCount(data, TDepthValue::Size);
        bool haveOutside = false;
        QPoint outside;
        bool started = false;
        for (int i = 0; i < count; ++i) {
            const TDepthValue rec = DepthValueAt(data, i);
            if (!std::isfinite(rec.depth) || !std::isfinite(rec.value) || (!linear && !(rec.value > 0)))
                continue;
            const QPoint p(ScalePixel(rec.value, lo, hi, linear, x0, xE), draw.DepthToPixels(rec.depth));
            const bool below = rec.depth > draw.CurrPage.Base;
            if (rec.depth < draw.CurrPage.Top || below) {
                if (below) {
                    // A curve that crosses the page between two records still
                    // enters from above.
                    if (!started && haveOutside)
                        points.append(outside);
                    points.append(p);
                    break;
                }
                outside = p;
                haveOutside = true;
                continue;
            }
            if (!started && haveOutside)
                points.append(outside);
            started = true;
            points.append(p);
        }
    };
    readCurve(Curve1, min1, max1, cross.Points_C1);
    readCurve(Curve2, min2, max2, cross.Points_C2);
    if (cross.Count_C1() > 1 || cross.Count_C2() > 1)
        cross.DrawCurves();

    if (Grid_On_Top)
        drawGrids();
}

bool TWRCrossFill::Save(TWRWriter &writer)
{
    if (!TWRBodyRect::Save(writer))
        return false;
    writer.SaveBoolean(TWRFlag::wrGridOnTop, Grid_On_Top);
    writer.SaveHorzGrid(HorzGrid);
    writer.SaveVertGrid(VertGrid);
    saveCurve(writer, Curve1, kCurveTags[0]);
    saveCurve(writer, Curve2, kCurveTags[1]);
    return true;
}

void TWRCrossFill::LoadProperty(quint8 tag, TWRReader &reader)
{
    switch (TWRFlag(tag)) {
    case TWRFlag::wrGridOnTop: Grid_On_Top = reader.ReadBoolean(); break;
    case TWRFlag::wrHorzGrid: reader.ReadHorzGrid(HorzGrid); break;
    case TWRFlag::wrVertGrid: reader.ReadVertGrid(VertGrid); break;
    default:
        // The object's own pen goes under curve 1's pen tag earlier in the stream;
        // both land in the curve, the curve's last, and the object's pen keeps its
        // default.
        if (!loadCurveProperty(TWRFlag(tag), reader, Curve1, kCurveTags[0]) &&
            !loadCurveProperty(TWRFlag(tag), reader, Curve2, kCurveTags[1]))
            TWRBodyRect::LoadProperty(tag, reader);
    }
}

// ---- TWRHorzLIne ----------------------------------------------------------------------

TWRHorzLIne::TWRHorzLIne()
{
    FGType = TWRGType::gHorzLine;
}

void TWRHorzLIne::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const auto ownPen = [&] { setCanvasPen(canvas, Pen.Style, Pen.Color, draw.ScalePenWidth(Pen.Width)); };
    ownPen();
    draw.SelectBodyRegion(cBodyBaseDepth);

    // Lines closer than a pixel would only fill the column, and a mistyped tiny
    // interval would otherwise ask for millions of them.
    const double pageTop = draw.CurrPage.Top;
    const double onePixel = draw.DPI() > 0 ? std::abs(draw.PixelsToLinearDepth(1)) : 0.0;
    if (AutoInterval && Interval > 0 && std::isfinite(Interval) && Interval >= onePixel && std::isfinite(pageTop)) {
        const double first = UseDepth ? std::floor(pageTop / Interval) * Interval
                                      : draw.fElevation - std::floor((draw.fElevation - pageTop) / Interval) * Interval;
        const double last = std::min(draw.CurrPage.Base, draw.FTotalDepth);
        for (qint64 k = 0;; ++k) {
            const double d = first + double(k) * Interval;
            if (!(d <= last))
                break;
            const int y = draw.DepthToPixels(d);
            DrawWavyLine(draw, r.Left, y, r.Right, y, LineAmp);
        }
    }

    const int count = RecordCount(Data, TIntervalRecord::Size);
    for (int i = 0; i < count; ++i) {
        const TIntervalRecord rec = IntervalRecordAt(Data, i);
        const QString line = i < DText.size() ? DText.at(i) : QString();
        double amp = LineAmp;
        if (line.isEmpty()) {
            ownPen();
        } else {
            const LType type = StrToLType(line);
            setCanvasPen(canvas, type.Style, type.Color, draw.ScalePenWidth(type.Width));
            amp = type.WavAmp;
        }
        DrawWavyLine(draw, r.Left, draw.DepthToPixels(rec.Top), r.Right, draw.DepthToPixels(rec.Base), amp);
    }
    draw.UnselectClipRegion();
}

bool TWRHorzLIne::Save(TWRWriter &writer)
{
    if (!TWRBodyRect::Save(writer))
        return false;
    writer.SaveBoolean(TWRFlag::wrAuto, AutoInterval);
    writer.SaveFloat(TWRFlag::wrInterval, Interval);
    writer.SaveFloat(TWRFlag::wrWaveAmp, LineAmp);
    writer.SaveBoolean(TWRFlag::wrDepth, UseDepth);
    return true;
}

void TWRHorzLIne::LoadProperty(quint8 tag, TWRReader &reader)
{
    switch (TWRFlag(tag)) {
    case TWRFlag::wrAuto: AutoInterval = reader.ReadBoolean(); break;
    case TWRFlag::wrInterval: Interval = reader.ReadFloat(); break;
    case TWRFlag::wrWaveAmp: LineAmp = reader.ReadFloat(); break;
    case TWRFlag::wrDepth: UseDepth = reader.ReadBoolean(); break;
    default: TWRBodyRect::LoadProperty(tag, reader);
    }
}

// ---- TWRTadpole -----------------------------------------------------------------------

TTadpoleRecord TadpoleRecordAt(const QByteArray &block, int index)
{
    const char *p = block.constData() + qsizetype(index) * TTadpoleRecord::Size;
    TTadpoleRecord rec;
    rec.Depth = DoubleAt(p);
    rec.Azimuth = DoubleAt(p + 8);
    rec.Dip = DoubleAt(p + 16);
    rec.Color = TColor(Int32At(p + 24));
    rec.Value = DoubleAt(p + 32);
    return rec;
}

QByteArray TadpoleRecordBytes(const TTadpoleRecord &record)
{
    QByteArray bytes;
    AppendDouble(bytes, record.Depth);
    AppendDouble(bytes, record.Azimuth);
    AppendDouble(bytes, record.Dip);
    AppendInt32(bytes, qint32(record.Color));
    AppendInt32(bytes, 0);
    AppendDouble(bytes, record.Value);
    return bytes;
}

TWRTadpole::TWRTadpole()
{
    FGType = TWRGType::gTadpole;
}

void TWRTadpole::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    DrawHorzGrid(draw, r, HorzGrid, 0, 90, true);
    draw.SelectBodyRegion(cBodyBaseDepth);
    DrawVertGrid(draw, r, VertGrid);

    const int W = r.Right - r.Left;
    TColor c = BrushColor;
    const int dpi = draw.DPI();
    double s = double(Round(Size * dpi));
    bool scaling = false;
    double e = 0;
    double f = 0;
    if (Scale) {
        e = MinSize * dpi;
        const double span = MaxSize * dpi - e;
        scaling = span > 0 && std::abs(ValueMax - ValueMin) > 1e-7;
        if (scaling)
            f = span / (ValueMax - ValueMin);
    }
    const int ppi = ScreenPPI();
    // Far larger than any page, far inside the integer range.
    constexpr double kMaxRadius = 1e6;

    const int count = RecordCount(Data, TTadpoleRecord::Size);
    for (int i = 0; i < count; ++i) {
        const TTadpoleRecord rec = TadpoleRecordAt(Data, i);
        if (!(rec.Depth >= draw.CurrPage.Top && rec.Depth <= draw.CurrPage.Base) || !std::isfinite(rec.Dip) ||
            !std::isfinite(rec.Azimuth))
            continue;
        const int y = draw.DepthToPixels(rec.Depth);
        const int x = r.Left + MulDiv(W, int(Round(std::clamp(rec.Dip, -1e6, 1e6))), 90);
        if (ValueColor)
            c = rec.Color;
        if (scaling) {
            if (!(rec.Value > WRNoValue) || !std::isfinite(rec.Value))
                continue;
            s = e + (rec.Value - ValueMin) * f;
        }
        const int q = int(Round(std::clamp(s * ppi / 200, -kMaxRadius, kMaxRadius)));

        canvas.Brush.Bitmap = QImage();
        if (Style == 0) {
            canvas.Brush.Style = bsSolid;
            canvas.Brush.Color = ToQColor(c);
        } else {
            canvas.Brush.Style = bsClear;
        }
        setCanvasPen(canvas, psSolid, c, draw.ScalePenWidth(2));
        canvas.Ellipse(x - q, y - q, x + q, y + q);
        if (Style == 2) {
            const int g = int(Round(q * 0.707106));
            canvas.MoveTo(x - g, y - g);
            canvas.LineTo(x + g, y + g);
            canvas.MoveTo(x + g, y - g);
            canvas.LineTo(x - g, y + g);
        }
        const double A = rec.Azimuth * M_PI / 180;
        canvas.MoveTo(x + int(Round(std::sin(A) * q)), y + int(Round(-std::cos(A) * q)));
        canvas.LineTo(x + int(Round(2 * std::sin(A) * q)), y + int(Round(-2 * std::cos(A) * q)));
    }
    draw.UnselectClipRegion();
}

bool TWRTadpole::Save(TWRWriter &writer)
{
    if (!TWRBodyRect::Save(writer))
        return false;
    writer.SaveFloat(TWRFlag::wrSize, Size);
    writer.SaveByte(TWRFlag::wrStyle, Style);
    writer.SaveBoolean(TWRFlag::wrScale, Scale);
    writer.SaveFloat(TWRFlag::wrMin, MinSize);
    writer.SaveFloat(TWRFlag::wrMax, MaxSize);
    writer.SaveBoolean(TWRFlag::wrColor, ValueColor);
    writer.SaveHorzGrid(HorzGrid);
    writer.SaveVertGrid(VertGrid);
    return true;
}

void TWRTadpole::LoadProperty(quint8 tag, TWRReader &reader)
{
    switch (TWRFlag(tag)) {
    case TWRFlag::wrSize: Size = reader.ReadFloat(); break;
    case TWRFlag::wrStyle: Style = reader.ReadByte(); break;
    case TWRFlag::wrScale: Scale = reader.ReadBoolean(); break;
    case TWRFlag::wrMin: MinSize = reader.ReadFloat(); break;
    case TWRFlag::wrMax: MaxSize = reader.ReadFloat(); break;
    case TWRFlag::wrColor: ValueColor = reader.ReadBoolean(); break;
    case TWRFlag::wrHorzGrid: reader.ReadHorzGrid(HorzGrid); break;
    case TWRFlag::wrVertGrid: reader.ReadVertGrid(VertGrid); break;
    default: TWRBodyRect::LoadProperty(tag, reader);
    }
}

void registerCrossFillClasses()
{
    RegisterWRClass<TWRCrossFill>(QStringLiteral("TWRCrossFill"));
    RegisterWRClass<TWRHorzLIne>(QStringLiteral("TWRHorzLIne"));
    RegisterWRClass<TWRTadpole>(QStringLiteral("TWRTadpole"));
}

} // namespace wm
