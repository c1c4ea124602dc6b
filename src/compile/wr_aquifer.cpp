#include "compile/wr_aquifer.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"

#include <algorithm>

namespace wm {

namespace {

// Pixel positions worked out in 64 bits are held inside the range every drawing
// routine takes, as DepthToPixels holds its rows.
constexpr qint64 kHeldPixels = 1000000000;

int held(qint64 value) { return int(std::clamp(value, -kHeldPixels, kHeldPixels)); }

} // namespace

TwrAquifer::TwrAquifer() { FGType = TWRGType::gAquifer; }

void TwrAquifer::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    draw.SelectBodyRegion(cBodyBaseDepth);

    // The symbol keeps a sixteenth of an inch from each edge; its top edge lies
    // half the column's width less that inset above the level.
    const qint64 f = draw.DPI() / 16;
    const int cx = held((qint64(r.Left) + r.Right) / 2);
    const int left = held(r.Left + f);
    const int right = held(r.Right - f);
    const qint64 rise = (qint64(r.Right) - r.Left) / 2 - f;
    const int thin = draw.ScalePenWidth(1);
    // A filled interval that runs on beyond the page is cut a little outside the
    // body, so that its edges there stay outside the clip and its fill does not
    // tile rows nobody sees.
    const int reach = thin + 2;
    const TKeyList *keys = draw.KeyWordList.get();
    const TPatternList *patterns = draw.PatternList.get();

    const int count = RecordCount(Data, TAquiferRecord::Size);
    for (int i = 0; i < count; ++i) {
        const TAquiferRecord level = RecordAt<TAquiferRecord>(Data, i);
        // A level without a depth has nowhere to stand; one below the log's
        // end is not in the log, though its symbol would reach up into it.
        if (IsMissingValue(level.Top) || level.Top > draw.FTotalDepth)
            continue;
        const bool hasBase = !IsMissingValue(level.Base);
        const int yT = draw.DepthToPixels(level.Top);
        const int yB = hasBase ? draw.DepthToPixels(level.Base) : yT;
        if (yB <= draw.CurrPageBodyTop)
            continue;
        const int c = held(yT - rise);
        if (c >= draw.CurrPageBodyBase)
            continue;

        canvas.Pen = TCanvasPen{ToQColor(SymbolColor), thin, psSolid};
        if (FillSymbol)
            canvas.SetSolidBrush(ToQColor(SymbolColor));
        else
            canvas.SetClearBrush();
        const QPoint triangle[3] = {{cx, yT}, {left, c}, {right, c}};
        canvas.Polygon(triangle, 3);
        DrawLine(draw, left, yT, right, yT);
        if (!hasBase)
            continue;

        const TRect interval{left, std::max(yT + 1, draw.BodyRect.Top - reach), right,
                             std::min(yB, draw.BodyRect.Bottom + reach)};
        if (FillType == TWRFillType::ftDunmarch) {
            const QString keyword = i < DText.size() ? DText.at(i) : QString();
            const int k = keys ? keys->IndexOfName(keyword) : -1;
            if (k >= 0 && patterns) {
                draw.SelectBodyRegion(cBodyBaseDepth);
                patterns->Draw_WR_Pattern(canvas, ScaledPattern(draw, keys->Items(k)->PatternRec()), interval, false,
                                          thin, true);
            }
        } else if (FillType == TWRFillType::ftStock) {
            canvas.SetSolidBrush(ToQColor(BrushColor));
            canvas.Pen = TCanvasPen{Qt::black, thin, psSolid};
            canvas.Rectangle(interval);
        }
        if (LineToBase) {
            SetCanvasPen(canvas, Pen);
            canvas.Pen.Width = draw.ScalePenWidth(Pen.Width);
            DrawLine(draw, cx, yT + 1, cx, yB);
            DrawLine(draw, left, yB, right, yB);
        }
    }
    draw.UnselectClipRegion();
}

void TwrAquifer::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Color(TWRFlag::wrSymColor, SymbolColor)
        .Boolean(TWRFlag::wrFillSym, FillSymbol)
        .Boolean(TWRFlag::wrLines, LineToBase);
}

void registerAquiferClasses() { RegisterWRClass<TwrAquifer>(QStringLiteral("TwrAquifer")); }

} // namespace wm
