/*
 * Loads, stores and previews three columns that write text. Loading builds a list of child
 * descriptions bound to the fields, runs the file's children through it, and then calls
 * ChildrenLoaded for settings that depend on more than one child. The previews share two helpers,
 * one that writes a shortened line in a rectangle and one that draws a black frame. Both work on
 * the canvas handed in; the frame helper leaves its pen and brush set, so frames are drawn after
 * the sample.
 */
#include "design/ld_text_columns.h"

#include "design/ld_registry.h"
#include "design/vertical_text.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace wm {

namespace {

// Writes text on one line into r with the canvas font, cut at the right with an
// ellipsis where it does not fit: horizontally 0 left, 1 centred, 2 right,
// vertically 0 top, 1 middle, 2 bottom; clipped to r unless noClip.
void DrawLineInRect(TCanvas &canvas, const TRect &r, const QString &text, int hAlign, int vAlign, bool noClip)
{
    const int width = r.Right - r.Left;
    const int height = r.Bottom - r.Top;
    // Margins can use up a narrow column and leave Right at or before Left; nothing is drawn then,
    // and the canvas is left untouched.
    if (width <= 0 || height <= 0)
        return;
    const QFont font = MakeQFont(canvas.Font);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
    // Qt would otherwise clip to the rectangle by itself, which would defeat noClip; the clipping
    // is left to the canvas below. The text is shortened to the width in both cases, so noClip
    // matters mainly for a line taller than r.
    int flags = Qt::TextSingleLine | Qt::TextDontClip;
    flags |= hAlign == 1 ? Qt::AlignHCenter : hAlign == 2 ? Qt::AlignRight : Qt::AlignLeft;
    flags |= vAlign == 1 ? Qt::AlignVCenter : vAlign == 2 ? Qt::AlignBottom : Qt::AlignTop;

    const TClipState clip = canvas.SaveClip();
    if (!noClip)
        canvas.IntersectClip(r.Left, r.Top, r.Right, r.Bottom);
    QPainter &p = canvas.Painter();
    // The painter's state is saved after the clip is narrowed and restored before the clip is put
    // back, so the two pairs nest and the caller finds its font, pen, brush and clip as they were.
    p.save();
    p.setFont(font);
    p.setPen(canvas.Font.Color);
    p.setBrush(Qt::NoBrush);
    p.drawText(QRect(r.Left, r.Top, width, height), flags, shown);
    p.restore();
    canvas.RestoreClip(clip);
}

void FrameBlack(TCanvas &canvas, const TRect &r)
{
    canvas.Pen = TCanvasPen{Qt::black, 0, psSolid};
    canvas.SetClearBrush();
    canvas.Rectangle(r);
}

// A Byte setting: its integer kept in one byte, as the field holds it.
TColumnChildren &ByteChild(TColumnChildren &children, const char *name, std::uint8_t &field)
{
    // Both functions hold a reference to the field, so the field must outlive children. Reading
    // keeps the low eight bits only: 257 is held as 1 and -1 as 255.
    return children.Custom(
        name, [&field](TXmlNode child) { TColumnChildren::SetChildText(child, QString::number(field)); },
        [&field](const TXmlNode &child) { field = std::uint8_t(TColumnChildren::ReadInt(child)); });
}

} // namespace

// ---- TldTextBody ----------------------------------------------------------------------------

TldTextBody::TldTextBody(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldBody(AParent, Cntrlr, ALocID)
{
    // Taken at construction, so a font read from a file later replaces it.
    TakeLastUsedFont();
}

bool TldTextBody::LoadFromXML(const TXmlNode &Node)
{
    // The flag is needed only while the list is described, since that is when an override asks
    // Loading() whether to add its read-only children. It is down again before the first child is
    // read.
    fLoading = true;
    TColumnChildren children;
    DescribeChildren(children);
    fLoading = false;
    const bool located = children.LoadAll(Node, [this](const TXmlNode &child) { return LoadLocation(child); });
    // Runs once the whole element has been read, whether or not a location was found, so an
    // override can settle children against each other regardless of their order in the file.
    ChildrenLoaded();
    return located;
}

// ---- TldTextColumn --------------------------------------------------------------------------

void TldTextColumn::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Text("GROUP", Group)
        .Bool("Border", Border)
        .Font("FONT", Font)
        .Custom(
            "ALIGN", [this](TXmlNode child) { TColumnChildren::SetChildText(child, QString::number(Alignment)); },
            // Drawing without clipping is the constructor's, never the file's.
            [this](const TXmlNode &child) {
                // Takes away only the NoClip bit and leaves the rest: 258 becomes 2, and 2 stays
                // 2. A new column that is stored with 256 therefore comes back as 0, left aligned
                // and clipped.
                int value = TColumnChildren::ReadInt(child);
                if (value & NoClip)
                    value -= NoClip;
                Alignment = value;
            })
        .Custom(
            "DEPTHALIGN", [this](TXmlNode child) { TColumnChildren::SetChildText(child, QString::number(DepthAlign)); },
            [this](const TXmlNode &child) { DepthAlign = std::uint8_t(StrToIntDefClean(XmlText(child), 0)); })
        .Real("MARGINS", Margin)
        .Bool("FORCE_BASE", ForceBaseLine);
}

void TldTextColumn::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    const int ppi = ScreenPPI();
    // The default margin of 0.05 at 96 pixels per inch is 4.8, which rounds to 5 pixels on each
    // side.
    const int m = int(Round(Margin * ppi));
    // Top and bottom move down by the same quarter inch, so the text rectangle keeps the column's
    // height and reaches past its lower edge.
    const TRect t{R.Left + m, R.Top + ppi / 4, R.Right - m, R.Bottom + ppi / 4};
    ACanvas.SetClearBrush();
    ACanvas.Font = PreviewFont(Font);
    // The low two bits are the horizontal alignment; 256 gives 0, left, with clipping off. A value
    // of 3 is drawn as left too, because the helper tests only for 1 and 2.
    DrawLineInRect(ACanvas, t, QStringLiteral("Text Column"), Alignment & 3, 0, (Alignment & NoClip) != 0);
    if (Border)
        FrameBlack(ACanvas, R);
}

// ---- TldVerticalText ------------------------------------------------------------------------

void TldVerticalText::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Text("GROUP", Group)
        .Bool("Border", Border)
        .Bool("ITEMBORDER", ItemBorder)
        .Font("FONT", Font)
        .Bool("DOWN", Down)
        .Int("JUSTIFY", Justify)
        .Bool("ARROW", Arrows)
        .Ordinal("ARROWSTYLE", ArrowStyle, asNoMargin)
        .Color("BACKGROUND", Background)
        .Bool("EDGE", PlotToEdge)
        .Bool("TRANSPARENT", Transparent)
        .Bool("FORCE_LARGER", ForceLarger);
    // The child is described only for reading, so it is never stored. The flag is reset here
    // because the same item may be loaded again from an element without this child.
    if (Loading()) {
        fNoFill = false;
        children.Custom(
            "FILLBG", [](TXmlNode) {},
            [this](const TXmlNode &child) { fNoFill = !TColumnChildren::ReadBool(child); });
    }
}

void TldVerticalText::ChildrenLoaded()
{
    // Applied after all children, so the outcome is the same whether FILLBG stands before or after
    // TRANSPARENT and BACKGROUND.
    if (fNoFill) {
        Background = clWhite;
        Transparent = true;
    }
    fNoFill = false;
}

void TldVerticalText::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    ACanvas.Font = PreviewFont(Font);
    const TRect inner{R.Left, R.Top + 24, R.Right, R.Bottom - 24};
    // The band is filled unless Transparent is set, hence the negation.
    DrawVerticalText(ACanvas, inner, Down, Justify, Arrows, ArrowStyle, PlotToEdge, !Transparent, Background,
                     QStringLiteral("Vertical Text Col."));
    if (Border)
        FrameBlack(ACanvas, R);
    if (ItemBorder)
        FrameBlack(ACanvas, inner);
}

// ---- TldIntervalText ------------------------------------------------------------------------

void TldIntervalText::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Text("GROUP", Group)
        .Bool("Border", Border)
        .Bool("FORCE_BASE", ForceBaseline)
        .Font("FONT", Font);
    // ByteChild is a free function and cannot join the chain, so the chain is broken here; the
    // order of the calls is still the order of description.
    ByteChild(children, "VALIGN", VAlign);
    ByteChild(children, "HALIGN", HAlign);
    children.Bool("BOX", SampleBox)
        .Real("MARGINS", Margin)
        .Bool("cAUTO_OFFSET", AutoOffset)
        .Bool("DEPTH", IncludeDepthLabel)
        .Bool("ELEVATION", IncludeElevLabel);
}

void TldIntervalText::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    ACanvas.SetClearBrush();
    ACanvas.Pen = TCanvasPen{Qt::black, 0, psSolid};
    ACanvas.Font = PreviewFont(Font);

    // With a height of 300 the sample interval runs from 100 to 200 below the top, and the margin
    // narrows it at the left and right only.
    const int t = (R.Bottom - R.Top) / 3;
    const int m = int(Round(Margin * ScreenPPI()));
    const TRect B{R.Left + m, R.Top + t, R.Right - m, R.Top + 2 * t};
    TRect text = B;
    if (IncludeDepthLabel || IncludeElevLabel) {
        // One pair of labels is shown even when both switches are on, and depths win over
        // elevations.
        const QString top = IncludeDepthLabel ? QStringLiteral("25") : QStringLiteral("1050");
        const QString base = IncludeDepthLabel ? QStringLiteral("50") : QStringLiteral("1025");
        DrawLineInRect(ACanvas, B, top, 0, 0, false);
        DrawLineInRect(ACanvas, B, base, 0, 2, false);
        // Room of four thirds of a label's height is kept free at the top and the bottom: labels
        // 15 pixels high take 20 each. In an interval of 40 pixels nothing is then left, and the
        // helper skips the text.
        const int shrink = 4 * ACanvas.TextHeight(base) / 3;
        text.Top += shrink;
        text.Bottom -= shrink;
    }
    DrawLineInRect(ACanvas, text, QStringLiteral("Interval Text"), HAlign, VAlign, false);

    if (SampleBox) {
        ACanvas.SetClearBrush();
        if (AutoOffset) {
            // Along both the top and the bottom, the line at the column's edges lies m pixels
            // higher than the stretch across the block, joined by slanting pieces m pixels wide.
            // Without AutoOffset the box is a plain rectangle over the full column width.
            const QPoint outline[] = {{R.Left, B.Top - m},         {R.Left + m, B.Top},      {R.Right - m, B.Top},
                                      {R.Right, B.Top - m},        {R.Right, B.Bottom},      {R.Right - m, B.Bottom + m},
                                      {R.Left + m, B.Bottom + m},  {R.Left, B.Bottom},       {R.Left, B.Top}};
            ACanvas.Polyline(outline, int(std::size(outline)));
        } else {
            ACanvas.Rectangle(R.Left, B.Top, R.Right, B.Bottom);
        }
    }
    if (Border)
        FrameBlack(ACanvas, R);
}

// ---- Registration -------------------------------------------------------------------------------

} // namespace wm
