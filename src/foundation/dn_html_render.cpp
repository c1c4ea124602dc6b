/*
 * Parses, lays out and draws formatted text on a canvas, using one renderer per thread whose
 * parser and measurer live on between calls. DrawHtmlText copies the canvas font into the parser's
 * defaults, has the text parsed and measured, and then lets the renderer walk the resulting items.
 * A break item opens a line and carries the size of the whole line; the runs after it are placed
 * from left to right by their measured widths. The calls of a thread share the parser's settings
 * and document, so settings must be in place before the parse, and a document lasts only until the
 * next one.
 */
#include "foundation/dn_html_render.h"

#include "foundation/color_names.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace wm {

namespace {

// One renderer per thread: pages drawn on several threads at once each parse
// and lay out their texts on their own.
thread_local std::unique_ptr<THTMLRender> gThreadRender;
thread_local bool gDrawing = false;

// Marks DrawHtmlText as running on this thread, so that a nested call, which
// would re-parse the document the outer call is still drawing, is caught in
// debug builds.
class TDrawingGuard {
public:
    TDrawingGuard()
    {
        Q_ASSERT_X(!gDrawing, "DrawHtmlText", "not re-entrant");
        gDrawing = true;
    }
    // Runs on exceptions too, so a parse error does not leave the thread marked as drawing.
    ~TDrawingGuard() { gDrawing = false; }
    TDrawingGuard(const TDrawingGuard &) = delete;
    TDrawingGuard &operator=(const TDrawingGuard &) = delete;
};

// Drops every leading UTF-16 unit up to and including the space, so tabs and control characters go
// too, while a no-break space stays.
QString trimLeft(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() <= ' ')
        ++i;
    return text.mid(i);
}

int clampInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// The parser is built while fMeasurer is still empty, since members are initialised in the order
// of their declaration; its constructor must not measure through this renderer.
THTMLRender::THTMLRender()
    : fIntData(std::make_unique<THtmlParser>(this)), fData(fIntData.get()),
      fMeasurer(std::make_unique<TFontMetricsMeasurer>())
{
}

THTMLRender::~THTMLRender() = default;

void THTMLRender::SetMeasurer(std::unique_ptr<IHtmlMeasurer> measurer)
{
    // A null measurer is ignored, because Measurer() dereferences the pointer unchecked.
    if (measurer)
        fMeasurer = std::move(measurer);
}

int THTMLRender::DrawText(TCanvas &aCanvas, QPoint aSrcPoint, const TRect &aRect, QVector<int> *bottoms,
                          bool Calculate)
{
    if (bottoms)
        bottoms->resize(100);
    if (!fData) {
        if (bottoms)
            bottoms->clear();
        return 0;
    }
    const unsigned savedAlign = aCanvas.TextAlign;
    aCanvas.TextAlign = taBaseline | taLeft;
    aCanvas.Font.Charset = fData->Charset;

    const TDoc &doc = fData->Doc();
    const qint64 rectHeight = qint64(aRect.Bottom) - aRect.Top + 1;
    const qint64 rectWidth = qint64(aRect.Right) - aRect.Left + 1;
    // The break that opened the current line. It stays null until the first break, and runs met
    // before that get a line height of 0.
    const TStrFormat *line = nullptr;
    qint64 y = 0;
    qint64 x = 0;
    int result = 0;
    int stored = 0;
    for (int i = 0; i < doc.Count(); ++i) {
        TStrFormat *item = doc.Items(i);
        if (item->ItemType() != hitChar) {
            if (line)
                y += line->Height();
            if (y > rectHeight + aSrcPoint.y())
                break;
            // A line wider than the rectangle starts at its left edge, whatever
            // the alignment.
            const qint64 lineWidth = item->Width();
            const qint64 width = std::max(rectWidth, lineWidth);
            // A rectWidth of 201 and a line of 100 give x = 50 centred and 100 at the right. A
            // line that fills the width gives -1 at the right, which the clamp below turns into 0.
            switch (fData->Alignment) {
            case 1: x = (width - lineWidth - 1) / 2; break;
            case 2: x = width - lineWidth - 1; break;
            default: x = 0; break;
            }
            x = std::max<qint64>(x, 0);
            line = item;
            continue;
        }

        if (item->FontBgColor == clNone) {
            aCanvas.Brush.Style = bsClear;
        } else {
            aCanvas.Brush.Style = bsSolid;
            aCanvas.Brush.Color = ToQColor(item->FontBgColor);
        }
        aCanvas.Font.Color = ToQColor(item->FontColor);
        aCanvas.Font.Style = item->FontStyle;
        aCanvas.Font.Name = item->FontName;
        aCanvas.Font.Height = item->ScriptFontHeight();

        const qint64 runX = x - aSrcPoint.x();
        qint64 runY = y - aSrcPoint.y();
        int baseLine = 0;
        // A superscript 16 pixels high moves up by 8, a subscript of that height down by 4.
        if (item->IsSuper())
            runY -= item->GetHeight(baseLine) / 2;
        else if (item->IsSub())
            runY += item->GetHeight(baseLine) / 4;
        // The leading blanks of a run that starts a left-aligned line are not
        // drawn, though its measured width includes them.
        const QString text = x == 0 ? trimLeft(item->Text()) : item->Text();
        const int lineHeight = line ? line->Height() : 0;
        const int bottom = clampInt(aRect.Top + runY + lineHeight);
        if (!Calculate)
            aCanvas.TextOut(clampInt(aRect.Left + runX), bottom, text);
        result = bottom;
        if (bottoms) {
            if (stored >= bottoms->size())
                bottoms->resize(bottoms->size() + 10);
            (*bottoms)[stored++] = bottom;
        }
        x += item->Width();
    }
    // Cuts off the entries allocated in advance, so the size equals the number of runs visited.
    if (bottoms)
        bottoms->resize(stored);
    aCanvas.TextAlign = savedAlign;
    return result;
}

QString THTMLRender::AsText() const
{
    QString text;
    const TDoc &doc = fData->Doc();
    for (int i = 0; i < doc.Count(); ++i) {
        const TStrFormat *item = doc.Items(i);
        switch (item->ItemType()) {
        case hitChar: text += item->Text(); break;
        case hitBreak: text += QStringLiteral("\r\n"); break;
        case hitPara:
            if (i > 0)
                text += QStringLiteral("\r\n\r\n");
            break;
        case hitSoftBreak: break;
        }
    }
    return text;
}

THTMLRender &SharedHtmlRenderer()
{
    if (!gThreadRender)
        gThreadRender = std::make_unique<THTMLRender>();
    return *gThreadRender;
}

// References obtained from SharedHtmlRenderer on this thread dangle after this call.
void FreeHtmlRenderer() { gThreadRender.reset(); }

int DrawHtmlText(TCanvas &canvas, const QString &text, const TRect &rect, bool wordWrap, QVector<int> *bottoms,
                 int alignment, bool measureOnly)
{
    TDrawingGuard guard;
    const TFontStyles savedStyle = canvas.Font.Style;
    THTMLRender &render = SharedHtmlRenderer();
    THtmlParser &parser = render.Data();
    // The parser still holds the values of the previous call, so these are set anew before each
    // parse.
    parser.SetLineGap(0);
    parser.Alignment = quint32(alignment);
    parser.DefaultFontName = canvas.Font.Name;
    parser.DefaultFontHeight = canvas.Font.Height;
    parser.DefaultFontColor = FromQColor(canvas.Font.Color);
    parser.DefaultFontStyle = canvas.Font.Style;
    parser.ParseHtml(text, rect.Right - rect.Left, wordWrap);
    const int result = render.DrawText(canvas, QPoint(0, 0), rect, bottoms, measureOnly);
    canvas.Font.Style = savedStyle;
    return result;
}

} // namespace wm
