/*
 * Places, draws and stores the simple objects of page headers, footers and title pages, and
 * registers the header classes together with the legends. Drawing enters through TWRHeader::Draw,
 * which turns the bound rectangle into pixels, has AdjustRect move it onto the current page, and
 * hands the result to the class's own drawPlaced; a footer clip selected on the way is lifted at
 * the end. Storage goes through DescribeProperties, where a class calls its base first and then
 * adds its own tags, one description serving both saving and loading. The pattern and symbol
 * libraries come from the drawing context and may be absent, in which case what depends on them is
 * left out.
 */
#include "compile/wr_header.h"

#include "compile/wr_header_legends.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_registry.h"
#include "foundation/color_names.h"
#include "foundation/dn_records.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"

#include <QBuffer>
#include <QPainter>
#include <QRect>

#include <cmath>

namespace wm {

// ---- TWRHeader ---------------------------------------------------------------------

void TWRHeader::DescribeProperties(TWRProperties &properties)
{
    TWRRectangle::DescribeProperties(properties);
    // The first function runs on saving and the second on loading, so both must agree on the
    // stored form of LocID.
    properties.Custom(
        TWRFlag::wrLocID, [this](TWRWriter &writer) { writer.SaveLocID(LocID); },
        [this](TWRReader &reader) { LocID = reader.ReadLocID(); });
}

// Footers first move down by the footer offset, then every rectangle moves by the page's origin. A
// footer top of 10 with an offset of 900 on a page starting at 50 lands at 960. When rgn comes
// back selected, the caller has to lift the clip.
TRect TWRHeader::AdjustRect(TWRDraw &draw, const TRect &r, TFooterRgn &rgn) const
{
    TRect placed = r;
    if (LocID == liFooter1 || LocID == liFooter2) {
        const int down = draw.FooterOffset();
        placed.Top += down;
        placed.Bottom += down;
        rgn.Selected = false;
        if (draw.CurrPage.FooterTop < 0.0 && draw.Canvas()) {
            // A footer continued from the sheet above must not show above the body.
            const TRect &page = draw.CurrPageRect;
            // A QRect made from two points includes both corners, while the page's right and
            // bottom lie just outside it, hence the ones taken off. ReplaceClip drops an earlier
            // clip instead of narrowing it.
            draw.Canvas()->Painter().setClipRect(
                QRect(QPoint(page.Left, draw.CurrPageBodyTop), QPoint(page.Right - 1, page.Bottom - 1)),
                Qt::ReplaceClip);
            rgn.Selected = true;
        }
    }
    placed.Left += draw.CurrPageRect.Left;
    placed.Right += draw.CurrPageRect.Left;
    placed.Top += draw.CurrPageRect.Top;
    placed.Bottom += draw.CurrPageRect.Top;
    return placed;
}

void TWRHeader::Draw(TWRDraw &draw)
{
    if (!draw.Canvas())
        return;
    TFooterRgn rgn;
    // This may select the clip, so it has to run before drawPlaced.
    const TRect placed = AdjustRect(draw, draw.UnitsToPixels(FBoundRect), rgn);
    drawPlaced(draw, *draw.Canvas(), placed);
    // A clip left in place would go on cutting whatever is drawn after this object.
    if (rgn.Selected)
        draw.UnselectClipRegion();
}

// ---- TWRHeaderRectangle ------------------------------------------------------------

TWRHeaderRectangle::TWRHeaderRectangle() { FGType = TWRGType::gHeaderRect; }

void TWRHeaderRectangle::drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R)
{
    switch (FillType) {
    case TWRFillType::ftStock:
        // A filled rectangle is filled solid in its colour: the brush style a
        // rectangle starts with is clear, and the design gives it no other.
        SetCanvasBrush(canvas, bsSolid, BrushColor);
        // The fill gets no outline of its own; the object's pen is set for that further down.
        canvas.Pen.Style = psClear;
        canvas.Rectangle(R);
        break;
    case TWRFillType::ftDunmarch:
        // Without a pattern library the box stays unfilled but still gets its outline.
        if (draw.PatternList)
            draw.PatternList->Draw_WR_Pattern(canvas, ScaledPattern(draw, DNPattern), R, false, 0, true);
        break;
    case TWRFillType::ftNone:
    case TWRFillType::ftBitmap:
        break;
    }
    // The outline needs a clear brush, or it would paint over the fill just drawn.
    canvas.SetClearBrush();
    SetCanvasPen(canvas, ScaledPen(draw, Pen));
    DrawRect(draw, R);
}

// ---- TWRHeaderLine -----------------------------------------------------------------

TWRHeaderLine::TWRHeaderLine() { FGType = TWRGType::gHeaderLine; }

void TWRHeaderLine::drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R)
{
    SetCanvasPen(canvas, ScaledPen(draw, Pen));
    canvas.SetClearBrush();
    if (TopLeft)
        DrawLine(draw, R.Left, R.Top, R.Right, R.Bottom);
    else
        DrawLine(draw, R.Left, R.Bottom, R.Right, R.Top);
}

void TWRHeaderLine::DescribeProperties(TWRProperties &properties)
{
    TWRHeaderRectangle::DescribeProperties(properties);
    properties.Boolean(TWRFlag::wrTopLeft, TopLeft);
}

// ---- TWRPicture --------------------------------------------------------------------

TWRPicture::TWRPicture() { FGType = TWRGType::gPicture; }

TWRPicture::~TWRPicture() = default;

void TWRPicture::drawPlaced(TWRDraw &, TCanvas &canvas, const TRect &R)
{
    // A missing or empty image, or a rectangle without width or height, draws nothing, not even
    // the outline of the base class.
    if (Picture && !Picture->Empty() && R.Right > R.Left && R.Bottom > R.Top)
        canvas.Painter().drawImage(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), Picture->Image);
}

void TWRPicture::DescribeProperties(TWRProperties &properties)
{
    TWRHeaderRectangle::DescribeProperties(properties);
    properties.Custom(
            TWRFlag::wrPicture,
            [this](TWRWriter &writer) {
                // No tag is written without an image, so that a loader meets none and keeps
                // Picture as it was.
                if (!Picture || Picture->Empty())
                    return;
                if (const std::unique_ptr<QBuffer> bmp = GraphicToBmpStream(*Picture)) {
                    writer.SaveFlag(TWRFlag::wrPicture);
                    // The length goes ahead of the bytes because the loader needs it to know how
                    // much to take.
                    writer.WriteInt64(bmp->size());
                    writer.WriteBytes(bmp->data());
                }
            },
            [this](TWRReader &reader) {
                // The reader refuses a length beyond what is left before making room for it.
                QByteArray bytes = reader.ReadBytes(reader.ReadInt64());
                // The buffer reads straight from bytes, which therefore has to live until the
                // image is loaded.
                QBuffer stream(&bytes);
                stream.open(QIODevice::ReadOnly);
                Picture = TryLoadGraphicFromStream(stream);
            })
        .Boolean(TWRFlag::wrStretch, Stretch)
        .Float(TWRFlag::wrAspect, WHAspectRatio);
}

// ---- TWRHeaderSymbol ---------------------------------------------------------------

TWRHeaderSymbol::TWRHeaderSymbol() { FGType = TWRGType::gHeaderSymbol; }

void TWRHeaderSymbol::drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R)
{
    TSymbolRec symbol;
    symbol.Bitmapped = SymBmp;
    symbol.Index = SymIndex;
    symbol.Foreground = Pen.Color;
    // Background and border are passed on for an interval symbol alone; a library symbol keeps the
    // record's defaults and gets its frame below.
    if (SymBmp) {
        symbol.Background = BrushColor;
        symbol.Border = Frame;
    }
    if (draw.SymbolList)
        draw.SymbolList->DrawSymbol(canvas, R, SymbolRecToStr(symbol, QLatin1Char('/')), false, false, draw.DPI());
    if (Frame && !SymBmp) {
        // An interval symbol draws its own border.
        canvas.SetClearBrush();
        // The frame takes the symbol's own foreground colour, not a separate one.
        SetCanvasPen(canvas, TldPen{psSolid, Pen.Color, draw.ScalePenWidth(1), 0.0});
        canvas.Rectangle(R);
    }
}

void TWRHeaderSymbol::DescribeProperties(TWRProperties &properties)
{
    TWRHeaderRectangle::DescribeProperties(properties);
    properties.Boolean(TWRFlag::wrBorder, Frame)
        .Integer(TWRFlag::wrIndex, SymIndex)
        .Boolean(TWRFlag::wrBitmap, SymBmp);
}

// ---- TWRPattern --------------------------------------------------------------------

TWRPattern::TWRPattern() { FGType = TWRGType::gHeaderPattern; }

void TWRPattern::drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R)
{
    Pattern_Rec pattern;
    pattern.Number = PatIndex;
    pattern.Size = draw.SetPatternDensity(PatDensity);
    pattern.Background = Background;
    pattern.Foreground = Foreground;
    pattern.Thickness = draw.ScalePenWidth(PatLineWidth);
    // The pattern call draws the frame as well, so without a library neither the tiles nor the
    // frame appear.
    if (draw.PatternList)
        draw.PatternList->Draw_WR_Pattern(canvas, pattern, R, Frame, draw.ScalePenWidth(1), true);
}

void TWRPattern::DescribeProperties(TWRProperties &properties)
{
    TWRHeaderRectangle::DescribeProperties(properties);
    // The border and index tags also serve TWRHeaderSymbol; what a tag means depends on the class
    // being loaded.
    properties.Boolean(TWRFlag::wrBorder, Frame)
        .Integer(TWRFlag::wrIndex, PatIndex)
        .Float(TWRFlag::wrDensity, PatDensity)
        .Integer(TWRFlag::wrWidth, PatLineWidth)
        .Color(TWRFlag::wrForeground, Foreground)
        .Color(TWRFlag::wrBackground, Background);
}

// ---- Registration ------------------------------------------------------------------

void registerHeaderClasses()
{
    // The names are those the header classes answer from ClassName. TWRHeader itself is not
    // registered: its drawPlaced is pure virtual, so no object of it can be made.
    RegisterWRClass<TWRStaticText>(QStringLiteral("TWRStaticText"));
    RegisterWRClass<TWREditText>(QStringLiteral("TWREditText"));
    RegisterWRClass<TWRHeaderRectangle>(QStringLiteral("TWRHeaderRectangle"));
    RegisterWRClass<TWRHeaderLine>(QStringLiteral("TWRHeaderLine"));
    RegisterWRClass<TWRPicture>(QStringLiteral("TWRPicture"));
    RegisterWRClass<TWRHeaderSymbol>(QStringLiteral("TWRHeaderSymbol"));
    RegisterWRClass<TWRPattern>(QStringLiteral("TWRPattern"));
    RegisterWRClass<TWRStaticNote>(QStringLiteral("TWRStaticNote"));
    RegisterWRClass<TWREditNote>(QStringLiteral("TWREditNote"));
    RegisterWRClass<TWRLegend>(QStringLiteral("TWRLegend"));
    RegisterWRClass<TWRPatternLegend>(QStringLiteral("TWRPatternLegend"));
    RegisterWRClass<TWRSymbolLegend>(QStringLiteral("TWRSymbolLegend"));
    RegisterWRClass<TWRColumnLegend>(QStringLiteral("TWRColumnLegend"));
}

} // namespace wm
