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
void curveScale(TScaleStyle style, double dataMin, double dataMax, double minVal, double maxVal, double &lo,
                double &hi)
{
    if (style == ssAutomatic && std::abs(dataMin - dataMax) > 1e-7) {
        lo = dataMin;
        hi = dataMax;
    } else {
        lo = minVal;
        hi = maxVal;
    }
}

} // namespace

// ---- TWRCrossFill ---------------------------------------------------------------------

TWRCrossFill::TWRCrossFill()
{
    FGType = TWRGType::gCrossFill;
}

void TWRCrossFill::Draw(TWRDraw &draw)
{
    TWRBodyRect::Draw(draw);
    if (!draw.Canvas())
        return;
    double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
    curveScale(ScaleStyle_1, DataMin_1, DataMax_1, MinVal1, MaxVal1, min1, max1);
    curveScale(ScaleStyle_2, DataMin_2, DataMax_2, MinVal2, MaxVal2, min2, max2);

    const auto drawGrids = [&] {
        DrawHorzGrid(draw, HorzGrid, min1, max1, MinLeft1);
        draw.SelectBodyRegion(cBodyBaseDepth);
        DrawVertGrid(draw, VertGrid);
        draw.UnselectClipRegion();
    };
    if (!Grid_On_Top)
        drawGrids();

    TCrossDrawSettings settings;
    settings.Column = r;
    settings.Curve1 = TCrossCurveSettings{PlotLine_1, Pen_1, TldBrush{BrushStyle_1, BrushColor_1}, FillLeft2Right_1};
    settings.Curve2 = TCrossCurveSettings{PlotLine_2, Pen_2, TldBrush{BrushStyle_2, BrushColor_2}, FillLeft2Right_2};
    settings.Brush = TldBrush{BrushStyle, BrushColor};
    TWRCrossDraw cross(draw, settings);

    const auto readCurve = [&](const QByteArray &data, bool minLeft, bool linear, double lo, double hi,
                               QVector<QPoint> &points) {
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
    readCurve(Data1, MinLeft1, Linear_1, min1, max1, cross.Points_C1);
    readCurve(Data2, MinLeft2, Linear_2, min2, max2, cross.Points_C2);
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
    if (!Data1.isEmpty())
        SaveRecordBlock(writer, TWRFlag::wrData1, Data1);
    writer.SaveString(TWRFlag::wrName, EntName_1);
    writer.SaveBoolean(TWRFlag::wrMinLeft1, MinLeft1);
    writer.SaveFloat(TWRFlag::wrMinValue1, MinVal1);
    writer.SaveFloat(TWRFlag::wrMaxValue1, MaxVal1);
    writer.SaveBoolean(TWRFlag::wrLinear, Linear_1);
    writer.SaveBoolean(TWRFlag::wrPlotLine1, PlotLine_1);
    writer.SavePen(TWRFlag::wrPen, Pen_1);
    writer.SaveBrushStyle(TWRFlag::wrBrushStyle1, BrushStyle_1);
    writer.SaveColor(TWRFlag::wrBrushColor1, BrushColor_1);
    writer.SaveBoolean(TWRFlag::wrLeft2Right, FillLeft2Right_1);
    writer.SaveInteger(TWRFlag::wrStyle, ScaleStyle_1);
    if (!Data2.isEmpty())
        SaveRecordBlock(writer, TWRFlag::wrData2, Data2);
    writer.SaveString(TWRFlag::wrName2, EntName_2);
    writer.SaveBoolean(TWRFlag::wrMinLeft2, MinLeft2);
    writer.SaveFloat(TWRFlag::wrMinValue2, MinVal2);
    writer.SaveFloat(TWRFlag::wrMaxValue2, MaxVal2);
    writer.SaveBoolean(TWRFlag::wrLinear2, Linear_2);
    writer.SaveBoolean(TWRFlag::wrPlotLine2, PlotLine_2);
    writer.SavePen(TWRFlag::wrPen2, Pen_2);
    writer.SaveBrushStyle(TWRFlag::wrBrushStyle2, BrushStyle_2);
    writer.SaveColor(TWRFlag::wrBrushColor2, BrushColor_2);
    writer.SaveBoolean(TWRFlag::wrLeft2Right2, FillLeft2Right_2);
    writer.SaveInteger(TWRFlag::wrStyle2, ScaleStyle_2);
    return true;
}

void TWRCrossFill::LoadProperty(quint8 tag, TWRReader &reader)
{
    switch (TWRFlag(tag)) {
    case TWRFlag::wrGridOnTop: Grid_On_Top = reader.ReadBoolean(); break;
    case TWRFlag::wrHorzGrid: reader.ReadHorzGrid(HorzGrid); break;
    case TWRFlag::wrVertGrid: reader.ReadVertGrid(VertGrid); break;
    case TWRFlag::wrData1: Data1 = LoadRecordBlock(reader); break;
    case TWRFlag::wrName: EntName_1 = reader.ReadString(); break;
    case TWRFlag::wrMinLeft1: MinLeft1 = reader.ReadBoolean(); break;
    case TWRFlag::wrMinValue1: MinVal1 = reader.ReadFloat(); break;
    case TWRFlag::wrMaxValue1: MaxVal1 = reader.ReadFloat(); break;
    case TWRFlag::wrLinear: Linear_1 = reader.ReadBoolean(); break;
    case TWRFlag::wrPlotLine1: PlotLine_1 = reader.ReadBoolean(); break;
    // The object's own pen goes under the same tag earlier in the stream; both
    // land here, the curve's last, and the object's pen keeps its default.
    case TWRFlag::wrPen: reader.ReadPen(Pen_1); break;
    case TWRFlag::wrBrushStyle1: BrushStyle_1 = reader.ReadBrushStyle(); break;
    case TWRFlag::wrBrushColor1: BrushColor_1 = reader.ReadInteger(); break;
    case TWRFlag::wrLeft2Right: FillLeft2Right_1 = reader.ReadBoolean(); break;
    case TWRFlag::wrStyle: ScaleStyle_1 = TScaleStyle(quint8(reader.ReadInteger())); break;
    case TWRFlag::wrData2: Data2 = LoadRecordBlock(reader); break;
    case TWRFlag::wrName2: EntName_2 = reader.ReadString(); break;
    case TWRFlag::wrMinLeft2: MinLeft2 = reader.ReadBoolean(); break;
    case TWRFlag::wrMinValue2: MinVal2 = reader.ReadFloat(); break;
    case TWRFlag::wrMaxValue2: MaxVal2 = reader.ReadFloat(); break;
    case TWRFlag::wrLinear2: Linear_2 = reader.ReadBoolean(); break;
    case TWRFlag::wrPlotLine2: PlotLine_2 = reader.ReadBoolean(); break;
    case TWRFlag::wrPen2: reader.ReadPen(Pen_2); break;
    case TWRFlag::wrBrushStyle2: BrushStyle_2 = reader.ReadBrushStyle(); break;
    case TWRFlag::wrBrushColor2: BrushColor_2 = reader.ReadInteger(); break;
    case TWRFlag::wrLeft2Right2: FillLeft2Right_2 = reader.ReadBoolean(); break;
    case TWRFlag::wrStyle2: ScaleStyle_2 = TScaleStyle(quint8(reader.ReadInteger())); break;
    default: TWRBodyRect::LoadProperty(tag, reader);
    }
}

// ---- TWRHorzLIne ----------------------------------------------------------------------

TWRHorzLIne::TWRHorzLIne()
{
    FGType = TWRGType::gHorzLine;
}

void TWRHorzLIne::Draw(TWRDraw &draw)
{
    TWRBodyRect::Draw(draw);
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
    TWRBodyRect::Draw(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    DrawHorzGrid(draw, HorzGrid, 0, 90, true);
    draw.SelectBodyRegion(cBodyBaseDepth);
    DrawVertGrid(draw, VertGrid);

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
