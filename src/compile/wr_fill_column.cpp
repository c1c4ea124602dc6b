/*
 * Walks the column's depth records and keyword lines in step and paints one bar for each interval
 * that reaches the current page. The page context turns depths into rows, and the keyword list
 * decides between a pattern fill and the column's plain rectangle. Drawing runs under the
 * base-depth body clip, which is released at the end.
 */
#include "compile/wr_fill_column.h"

#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/color_names.h"
#include "foundation/dn_math.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"

#include <algorithm>

namespace wm {

// Scales into a new record and leaves the entry unscaled, so one keyword list serves outputs of
// any resolution.
Pattern_Rec KeywordPattern(const TWRDraw &draw, const TKeyPattern &entry)
{
    Pattern_Rec pattern;
    pattern.Number = entry.Index;
    pattern.Size = draw.SetPatternDensity(entry.Density);
    pattern.Background = entry.Background;
    pattern.Foreground = entry.Foreground;
    pattern.Thickness = draw.ScalePenWidth(entry.LineWidth);
    return pattern;
}

TWRFillColumn::TWRFillColumn() { FGType = TWRGType::gFill; }

void TWRFillColumn::Draw(TWRDraw &draw)
{
    const TRect frame = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const int borderWidth = draw.ScalePenWidth(1);
    const TKeyList *keys = draw.KeyWordList.get();
    const TPatternList *patterns = draw.PatternList.get();

    draw.SelectBodyRegion(cBodyBaseDepth);
    // The shorter of the two bounds the loop, so DText.at(i) stays in range.
    const int count = int(std::min<qsizetype>(RecordCount(Data, TIntervalRecord::Size), DText.size()));
    for (int i = 0; i < count; ++i) {
        const TIntervalRecord record = RecordAt<TIntervalRecord>(Data, i);
        // Starts from the frame again, as CalculateTopBase replaces only Top and Bottom.
        TRect r = frame;
        if (!draw.CalculateTopBase(r, record.Top, record.Base))
            continue;
        // Without a keyword list, every interval takes the plain fill.
        const int k = keys ? keys->IndexOfName(DText.at(i)) : -1;
        if (k < 0) {
            canvas.Brush.Bitmap = QImage();
            canvas.Brush.Style = BrushStyle;
            canvas.Brush.Color = ToQColor(BrushColor);
            canvas.Pen = TCanvasPen{ToQColor(Pen.Color), draw.ScalePenWidth(Pen.Width), Pen.Style};
            canvas.Rectangle(r);
            continue;
        }
        const TKeyPattern &entry = *keys->Items(k);
        TRect fill = r;
        // With Left 50, Right 250 and 60 percent, the fill ends at 50 + 120 = 170; from 100 up it
        // keeps the full width.
        if (entry.PercentWidth <= 99)
            fill.Right = r.Left + MulDiv(r.Right - r.Left, entry.PercentWidth, 100);
        if (patterns) {
            patterns->Draw_WR_Pattern(canvas, KeywordPattern(draw, entry), fill, true, borderWidth, true);
            // Selected again so that the next interval is clipped whatever the pattern drawing did
            // to the clip.
            draw.SelectBodyRegion(cBodyBaseDepth);
        }
    }
    draw.UnselectClipRegion();
}

void registerFillColumnClasses() { RegisterWRClass<TWRFillColumn>(QStringLiteral("TWRFillColumn")); }

} // namespace wm
