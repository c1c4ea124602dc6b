/*
 * Draws the texts that belong to depth intervals in a log's body: values written beside the middle
 * of their interval, and texts turned by a quarter within their interval's band. Both walk the
 * interval records in Data and the strings in DText by the same index and stop at the shorter, so
 * the two must stay in step. Values are collected, placed as a group and only then written, while
 * turned texts are finished one interval at a time. Both drawings start with the frame, work
 * inside a selected body region and release it at the end. The registration at the bottom enters
 * both classes by name.
 */
#include "compile/wr_hist_text.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/hsv_color_conversion.h"
#include "platform/format_settings.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace wm {


// ---- TWRHistText ----------------------------------------------------------------------

TWRHistText::TWRHistText()
{
    FGType = TWRGType::gBarValue;
}

void TWRHistText::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    draw.SelectBodyRegion(cBodyBaseDepth);
    draw.SetFont(Font, false);
    canvas.TextAlign = Align;
    // The anchor matches the alignment given to the canvas, one pixel inside the frame at the
    // sides. For a frame from 100 to 201 it is 101 at the left, 200 at the right and 150 in the
    // centre.
    int x = (r.Left + r.Right) / 2;
    if (Align == 0)
        x = r.Left + 1;
    else if (Align == 2)
        x = r.Right - 1;
    // An image left on the brush by earlier drawing must not serve as the values' background.
    canvas.Brush.Bitmap = QImage();
    if (OpaqueBG) {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = ToQColor(BrushColor);
    } else {
        canvas.Brush.Style = bsClear;
    }
    // Half a text line, so that a label starting at middle - half is centred on its depth. The
    // division drops a remainder: a height of 15 gives 7, and the label counts as 14 high.
    const int half = canvas.TextHeight(QStringLiteral("T")) / 2;
    // A piece of a continuous log also writes the part of a value next to it
    // that reaches across the join.
    const double reach = draw.LabelReach(2 * half);
    // The colour of each value that no ramp or table entry covers, and the one put back on the
    // canvas at the end.
    const QColor fontColor = canvas.Font.Color;

    std::optional<TDrawHSV> ramp;
    std::vector<TColorItem> colors;
    // The ramp needs a real span, which also keeps the division by MaxVal - MinVal below from
    // meeting zero. Without a span the values keep the font colour.
    if (ColorStyle == csVariable && MaxVal > MinVal)
        ramp.emplace(canvas, MinColor, MaxColor, 1000, true);
    else if (ColorStyle == csTable)
        colors = ReadColorItems(ColorTable);

    // The values are placed first, then written under the labels' clip.
    const int count = RecordCount(Data, TIntervalRecord::Size);
    std::vector<TPlacedLabel> labels;
    for (int i = 0; i < count && i < DText.size(); ++i) {
        // Records with a missing depth are passed over before any arithmetic, as NaN would spread
        // into the middle and the pixel row. The reach widens the interval for the limit test
        // only; the label still stands at the true middle.
        const TIntervalRecord rec = RecordAt<TIntervalRecord>(Data, i);
        if (std::isnan(rec.Top) || std::isnan(rec.Base) ||
            CheckLimits(rec.Top - reach, rec.Base + reach, draw) == clOutside)
            continue;
        // The value is written beside its interval's middle.
        const double middle = (rec.Top + rec.Base) / 2;
        TPlacedLabel label{DText.at(i), middle, draw.DepthToPixels(middle) - half, 2 * half};
        std::tie(label.InkTop, label.InkBottom) = canvas.InkRows(label.Text);
        labels.push_back(std::move(label));
    }
    // Top and Shown are read only after this call, so the labels must be complete before it and
    // nothing may be written earlier.
    draw.PlaceLabels(this, labels);
    draw.SelectBodyRegion(draw.LabelClip());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TPlacedLabel &label = labels[i];
        if (!label.Shown)
            continue;
        const QString &line = label.Text;
        QColor color = fontColor;
        float v = 0;
        if (ramp) {
            // The colour is found from the written text, read back with the local number format. A
            // text that is not a number keeps the font colour.
            if (TryStrToSingleFmt(line, v, LocalFormatSettings)) {
                // Scales the value to the ramp's 1000 steps: with limits 0 and 50, 12.5 gives 250.
                // Above 1000 the font colour stays. Values below the minimum give negative steps,
                // held at -1e9 so that the conversion to int cannot overflow.
                const double p = std::round((double(v) - MinVal) * 1000 / std::abs(MaxVal - MinVal));
                if (p <= 1000)
                    color = ToQColor(ramp->GetColor(int(std::max(p, -1e9))));
            }
        } else if (!colors.empty()) {
            // Both ends of an item's range count and the first match wins: with items 0 to 10 and
            // 10 to 20, the value 10 takes the first one's colour.
            if (TryStrToSingleFmt(line, v, LocalFormatSettings))
                for (const TColorItem &item : colors)
                    if (item.Min <= v && v <= item.Max) {
                        color = ToQColor(item.Color);
                        break;
                    }
        }
        canvas.Font.Color = color;
        if (OpaqueBG) {
            // Values set close together keep their neighbours' ink clear of
            // their background.
            const TClipState clip = canvas.SaveClip();
            const auto [from, to] = TWRDraw::LabelBackgroundRows(labels, i);
            // Only the rows are limited; the columns span far more than a page, so the text's
            // width is not cut here. The clip is saved and restored for each label because the
            // rows differ from one to the next.
            canvas.IntersectClip(-(1 << 24), from, 1 << 24, to);
            canvas.TextOut(x, label.Top, line);
            canvas.RestoreClip(clip);
        } else {
            canvas.TextOut(x, label.Top, line);
        }
    }
    canvas.Font.Color = fontColor;
    draw.UnselectClipRegion();
}

// Measured from the font alone, so the answer does not depend on the values present.
int TWRHistText::TallestLabel(const TWRDraw &draw) const { return draw.MeasureFont(Font).height(); }

void TWRHistText::DescribeProperties(TWRProperties &properties)
{
    TWRHistAbstrct::DescribeProperties(properties);
    properties.Font(Font)
        .Integer(TWRFlag::wrDecimals, Decimals)
        .Boolean(TWRFlag::wrOpaque, OpaqueBG)
        .Integer(TWRFlag::wrAlign, Align)
        .Integer(TWRFlag::wrColorStyle, ColorStyle)
        .Boolean(TWRFlag::wrAuto, AutoSize)
        .Color(TWRFlag::wrMinColor, MinColor)
        .Color(TWRFlag::wrMaxColor, MaxColor)
        .Float(TWRFlag::wrMin, MinVal)
        .Float(TWRFlag::wrMax, MaxVal)
        .Records(TWRFlag::wrColorTable, ColorTable);
    DescribeOlderColorStyle(properties, ColorStyle);
}

// ---- TWRVerticalText ------------------------------------------------------------------

TWRVerticalText::TWRVerticalText()
{
    FGType = TWRGType::gVText;
}

void TWRVerticalText::Draw(TWRDraw &draw)
{
    const TRect C = DrawFrame(draw);
    // The frame is already drawn at this point, so a column without data still shows it.
    if (!draw.Canvas() || Data.isEmpty())
        return;
    TCanvas &canvas = *draw.Canvas();
    QTransform turn;
    // With the y axis pointing down, 90 turns clockwise and the text reads downwards; -90 makes it
    // read upwards.
    turn.rotate(Down ? 90 : -90);
    draw.SelectBodyRegion(cBodyBaseDepth);
    // Set anew before each border, since the arrows of an earlier interval leave the pen in the
    // font's colour.
    const auto blackPen = [&] {
        canvas.Pen.Style = psSolid;
        canvas.Pen.Color = Qt::black;
        canvas.Pen.Width = draw.ScalePenWidth(1);
    };
    blackPen();
    draw.SetFont(Font, false);
    // A twentieth of an inch, 15 pixels at 300 dpi. It is the blank at both ends of a turned text
    // and, unless PlotToEdge is set, also the gap between the band's ends and the marks.
    const int a = int(Round(0.05 * draw.DPI()));
    const int e0 = PlotToEdge ? 0 : a;
    const QColor brush = ToQColor(BrushColor);
    const int ascent = QFontMetrics(MakeQFont(canvas.Font)).ascent();

    const int count = RecordCount(Data, TIntervalRecord::Size);
    for (int i = 0; i < count && i < DText.size(); ++i) {
        const TIntervalRecord rec = RecordAt<TIntervalRecord>(Data, i);
        // Written as a negated test so that a NaN depth, for which both comparisons are false, is
        // skipped too.
        if (!(rec.Top <= draw.CurrPage.Base && rec.Base >= draw.CurrPage.Top))
            continue;
        // An interval that only touches a log of part of the hole at its top or
        // base lies outside it: a forced text or border would show in it.
        if (rec.Base <= draw.FStartDepth || rec.Top >= draw.FTotalDepth)
            continue;
        const QString &line = DText.at(i);
        // A white band with neither arrows nor text is passed over whole, its item border
        // included.
        if (BrushColor == clWhite && !Arrows && line.isEmpty())
            continue;
        // The interval's band of the frame.
        TRect r = C;
        // The band keeps the interval's full length even where it runs off the page, so borders
        // and arrowheads stand at the true depths. Only the text is fitted to the visible part.
        r.Top = draw.DepthToPixels(rec.Top);
        r.Bottom = draw.DepthToPixels(rec.Base);
        if (!Transparent) {
            canvas.SetSolidBrush(brush);
            canvas.FillRect(r);
        }
        if (ItemBorder) {
            blackPen();
            canvas.MoveTo(r.Left, r.Top);
            canvas.LineTo(r.Right, r.Top);
            canvas.MoveTo(r.Left, r.Bottom);
            canvas.LineTo(r.Right, r.Bottom);
            // The sides are added only when the column has no Border of its own.
            if (!Border) {
                canvas.MoveTo(r.Right, r.Top);
                canvas.LineTo(r.Right, r.Bottom);
                canvas.MoveTo(r.Left, r.Top);
                canvas.LineTo(r.Left, r.Bottom);
            }
        }
        // The turned text, made first: the marks leave room for it.
        QImage turned;
        if (!line.isEmpty()) {
            // The size is measured without markup, as tags would otherwise count towards the
            // width.
            const QString plain = HtmlToPlainText(line);
            const int w = canvas.TextWidth(plain);
            const int t = canvas.TextHeight(plain);
            if (w + 2 * a > 0 && t > 0) {
                // The formatted text's first baseline is put where the font's
                // ascent puts it, so that the image of the font's height holds
                // the descenders too.
                const QString text = line + QStringLiteral("<br>");
                const TCanvasFont font = canvas.Font;
                // This pass serves to find the baseline, and the font is put back so that the
                // image canvas below starts from the base font.
                const int baseline = DrawHtmlText(canvas, text, TRect{a, 0, w + 2 * a, t}, true, nullptr, 0, true);
                canvas.Font = font;
                QImage image(w + 2 * a, t, QImage::Format_ARGB32_Premultiplied);
                image.fill(Transparent ? QColor(Qt::white) : brush);
                {
                    QPainter painter(&image);
                    TCanvas imageCanvas(painter);
                    // The canvas font already holds the pixel height for this output.
                    imageCanvas.Font = canvas.Font;
                    imageCanvas.Pen.Style = Pen.Style;
                    imageCanvas.Pen.Color = ToQColor(Pen.Color);
                    imageCanvas.Pen.Width = Pen.Width;
                    imageCanvas.Brush.Style = bsClear;
                    // Shifts the text so that its baseline falls on the ascent: with an ascent of
                    // 12 and a baseline found at 15, the top is -3.
                    const TRect textRect{a, ascent - baseline, image.width(), image.height()};
                    DrawHtmlText(imageCanvas, text, textRect, true, nullptr, 0, false);
                }
                // Turned once the painter on the image has ended. The result is t wide and w + 2 *
                // a high, so its height is the text's length along the hole.
                turned = image.transformed(turn);
            }
        }
        // What of the band shows on this page.
        const int shownTop = std::max(r.Top, draw.CurrPageBodyTop);
        const int shownBottom = std::min(r.Bottom, draw.CurrPageBodyBase);
        // An arrowhead reaches a third of the band's width to each side and is as long: in a band
        // 60 wide it spans 40 and is 20 long. In the other style the tip is 0, which flattens the
        // head to a crossbar, and the text keeps no room for it.
        const int h = (r.Right - r.Left) / 3;
        const int e = Arrows ? (ArrowStyle == asArrow ? h : 0) : e0;
        const int ih = turned.height();
        const bool fits = !turned.isNull() && ih < shownBottom - shownTop;
        // Marks that would run into a text longer than the room between them are
        // left out: the text is not drawn over its own arrowheads.
        // (The image holds a blank of a at either end of the text.)
        const bool roomForMarks =
            turned.isNull() || qint64(ih) - 2 * a + 2 * (qint64(e0) + e) <= shownBottom - shownTop;
        // With a = 15, an image 230 high, e0 = 15 and e = 20, the marks need 230 - 30 + 70 = 270
        // visible pixels. An interval without text always has room.
        if (Arrows && roomForMarks) {
            canvas.Pen.Style = psSolid;
            canvas.Pen.Color = canvas.Font.Color;
            canvas.Pen.Width = draw.ScalePenWidth(1);
            const int xm = r.Left + (r.Right - r.Left) / 2;
            canvas.MoveTo(xm, r.Top + e0);
            canvas.LineTo(xm, r.Bottom - e0);
            const int tip = ArrowStyle == asArrow ? h : 0;
            canvas.MoveTo(xm, r.Top + e0);
            canvas.LineTo(xm - h, r.Top + e0 + tip);
            canvas.MoveTo(xm, r.Top + e0);
            canvas.LineTo(xm + h, r.Top + e0 + tip);
            canvas.MoveTo(xm, r.Bottom - e0);
            canvas.LineTo(xm - h, r.Bottom - e0 - tip);
            canvas.MoveTo(xm, r.Bottom - e0);
            canvas.LineTo(xm + h, r.Bottom - e0 - tip);
        }
        // A text as long as the visible part or longer is dropped unless ForceLarger is set. Fill,
        // borders and marks are already drawn by then and stay.
        if (turned.isNull() || !(fits || ForceLarger))
            continue;
        const int x = (r.Left + r.Right) / 2 - turned.width() / 2;
        int y = 0;
        // Start and end follow the reading direction, so they swap when the text reads upwards.
        // For a visible part from 100 to 500, an image 200 high, e = 20 and a = 15, a downward
        // text starts at 135, is centred at 200 and ends its range at 265.
        const int start = Down ? shownTop + e + a : shownBottom - ih - e - a;
        const int end = Down ? shownBottom - ih - e - a : shownTop + e + a;
        switch (Justify) {
        case 0: y = start; break;
        case 1: y = shownTop + (shownBottom - shownTop) / 2 - ih / 2; break;
        case 2: y = end; break;
        default: y = 0;
        }
        canvas.Painter().drawImage(QPoint(x, y), turned);
    }
    // Drawn after the bands, whose fills would otherwise cover the lines at the top and bottom.
    if (Border) {
        blackPen();
        canvas.MoveTo(C.Left, C.Top);
        canvas.LineTo(C.Right, C.Top);
        canvas.MoveTo(C.Left, C.Bottom);
        canvas.LineTo(C.Right, C.Bottom);
    }
    draw.UnselectClipRegion();
}

void TWRVerticalText::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Font(Font)
        .Boolean(TWRFlag::wrDown, Down)
        .Integer(TWRFlag::wrJustify, Justify)
        .Boolean(TWRFlag::wrArrows, Arrows)
        .Integer(TWRFlag::wrStyle, ArrowStyle)
        .Boolean(TWRFlag::wrEdge, PlotToEdge)
        .Boolean(TWRFlag::wrItemBorder, ItemBorder)
        .Boolean(TWRFlag::wrTransparent, Transparent)
        .Boolean(TWRFlag::wrForceLarger, ForceLarger);
}

void registerHistTextClasses()
{
    RegisterWRClass<TWRHistText>(QStringLiteral("TWRHistText"));
    RegisterWRClass<TWRVerticalText>(QStringLiteral("TWRVerticalText"));
}

} // namespace wm
