/*
 * Maps the settings of two column kinds to stored XML and paints a sample of each for the
 * designer. In both classes DescribeChildren binds child names to fields, LoadFromXML runs that
 * table over a node, and DrawColumn then paints from the fields alone, without reading the data
 * table EntName names. The description column builds its words in SampleText first and lays them
 * out afterwards. Both leave the border until last, so that it lies on top of the sample.
 */
#include "design/ld_lithology.h"

#include "design/ld_controller.h"
#include "design/ld_registry.h"
#include "foundation/dn_format.h"
#include "resources/drawing_tools.h"
#include "resources/stock_bitmaps.h"
#include "resources/xml_props.h"

#include <QPainter>

#include <vector>

namespace wm {

namespace {

// The preview's background colour, 0x00FFFF: the stock bitmap's set bits show in it.
const QColor PreviewYellow(255, 255, 0);

// The preview's inset is a stored-looking length, so it is taken at the reference
// resolution rather than the screen's: 96 / 16 pixels on every side.
constexpr int ReferencePpi = 96;

} // namespace

// ---- TldLithology -------------------------------------------------------------------------------

void TldLithology::DescribeChildren(TColumnChildren &children)
{
    // Each entry ties a child name in the stored XML to a field. The names belong to the file
    // format: with one changed, existing files would no longer fill that field.
    children.Text("ENTNAME", EntName)
        .Bool("Border", Border)
        .Bool("FORCE_BASE", ForceBaseline)
        .Bool("PROFILE", Profile)
        .Text("PROFILENAME", ProfileName)
        .Real("PROFILELEFTVAL", ProfileLeftVal)
        .Real("PROFILERIGHTVAL", ProfileRightVal)
        .Bool("PROFILELEFT2RIGHT", ProfileLeft2Right)
        .Bool("MUNSELL", UseMunsell);
}

bool TldLithology::LoadFromXML(const TXmlNode &Node)
{
    TColumnChildren children;
    DescribeChildren(children);
    // Children for the location go to LoadLocation, and the outcome is kept because ChildrenLoaded
    // still has to run before returning. That hook runs whether or not a location was found.
    const bool located = children.LoadAll(Node, [this](const TXmlNode &child) { return LoadLocation(child); });
    ChildrenLoaded();
    return located;
}

void TldLithology::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    // A monochrome brush takes its two colours from the canvas: the clear bits the
    // font (text) colour, the set bits the brush colour. Both are set here so the
    // set bits are yellow on black whatever the canvas held before.
    ACanvas.Brush.Bitmap = StockBitmaps()[sbLimestone];
    ACanvas.Brush.Color = PreviewYellow;
    ACanvas.Font.Color = Qt::black;
    if (Profile) {
        // The flag is the negation of ProfileLeft2Right, so the default of true passes false and
        // the other setting selects the other form of the outline.
        const TCurvePoly sample(R, !ProfileLeft2Right);
        ACanvas.Pen = TCanvasPen{Qt::black, 1, psSolid};
        ACanvas.Polygon(sample.poly, 12);
    } else {
        // A clear pen leaves the strip without an edge, so an outline appears only when Border
        // asks for one below.
        ACanvas.Pen = TCanvasPen{Qt::black, 1, psClear};
        ACanvas.Rectangle(R);
    }
    // Takes the pattern out of the brush again, or it would stay set for whatever is drawn next on
    // this canvas.
    ACanvas.Brush.Bitmap = QImage();

    if (Border)
        OutlineRect(ACanvas, R);
}

// ---- TldDescription -----------------------------------------------------------------------------

TldDescription::TldDescription(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    TakeLastUsedFont();
}

void TldDescription::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Bool("Border", Border)
        .Bool("FORCE_BASE", ForceBaseline)
        .Font("FONT", Font)
        .Int("ALIGN", Alignment)
        .Real("MARGINS", Margin)
        .Bool("AUTO", AutoOffset)
        .Bool("MOVE", MoveUp)
        .Bool("PLOTKEYWORD", PlotKeyword)
        .Bool("PLOTKEYWORDCOLORN", PlotKeywordColon)
        .Bool("PLOTDESCRIPTION", PlotDescription)
        .Bool("PLOTLINE", DrawLines)
        .Bool("PLOTPARENS", PlotParens)
        .Bool("ELEVATION", Elevation)
        .Bool("THICKNESS", Thickness)
        .Bool("USE_THICK_PREFIX", UseThickPrefix)
        .Text("THICK_PRE", ThickPrefix)
        .Bool("NEWLINE", NewLine)
        .Bool("TOP", IntTop)
        .Bool("BASE", IntBase)
        .Text("PREFIX", IntPrefix)
        .Text("SEPARATOR", IntSeparator)
        .Text("POSTFIX", IntPostfix)
        .Int("DECIMALS", IntDecimals)
        .Bool("ZEROS", TrailingZeros)
        .Bool("THOUSANDS", IntThousands)
        .Custom(
            "KEYSTYLE",
            [this](TXmlNode child) {
                // The style set is stored as one integer. This writer and the reader below must
                // stay inverses of each other, or a saved style would load as a different one.
                TColumnChildren::SetChildText(child, QString::number(FontStylesToInt(KeyFontStyle)));
            },
            [this](const TXmlNode &child) { KeyFontStyle = IntToFontStyles(TColumnChildren::ReadInt(child)); })
        .Bool("EXTENDLINE", ExtendLine)
        .Bool("SHOWDEPTH", ShowDepth)
        .Text("DEPTH_MACRO", DepthMacro);
}

bool TldDescription::LoadFromXML(const TXmlNode &Node)
{
    TColumnChildren children;
    DescribeChildren(children);
    const bool located = children.LoadAll(Node, [this](const TXmlNode &child) { return LoadLocation(child); });
    ChildrenLoaded();
    return located;
}

// Builds the text from left to right, each setting adding to what is already there. With IntTop,
// IntBase and PlotParens on and the other defaults kept, the depth part grows from "0" to "0, " to
// "0, 100" and ends as "(0, 100)".
QString TldDescription::SampleText() const
{
    // A damaged file may hold any count of decimals; the preview stays readable.
    const int decimals = qBound(0, IntDecimals, 18);
    QString text;
    if (IntTop) {
        text = FormatLocal(QStringLiteral("%.*f"), {decimals, 0.0});
        if (IntBase)
            text += IntSeparator + QLatin1Char(' ');
    }
    if (IntBase)
        text += FormatLocal(QStringLiteral("%.*f"), {decimals, 100.0});
    if (Thickness)
        text += UseThickPrefix ? QStringLiteral(" ") + ThickPrefix + QStringLiteral(" 100") : QStringLiteral(" 100");
    // Wraps everything gathered so far, so it must come after the depths and thickness and before
    // the line break and keyword, which stay outside the parentheses.
    if (PlotParens)
        text = IntPrefix + text + IntPostfix;
    if (NewLine)
        text += QStringLiteral("\r\n");
    if (PlotKeyword) {
        text += QStringLiteral("Keyword");
        if (PlotKeywordColon)
            text += QLatin1Char(':');
    }
    if (PlotDescription)
        text += QStringLiteral(" Description");
    if (text.isEmpty())
        text = QStringLiteral("Description");
    return text;
}

void TldDescription::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    ACanvas.SetClearBrush();
    const TCanvasFont font = PreviewFont(Font);
    ACanvas.Font = font;
    if (!PaintsOwnCanvas())
        ACanvas.TextAlign = taLeft | taTop;

    const int inset = ReferencePpi / 16;
    // A QRect made from two points includes the second one, hence the extra 1. For R from 0 to 100
    // and an inset of 6 it runs from 6 to 93, which is 88 pixels wide.
    const QRect t(QPoint(R.Left + inset, R.Top + inset), QPoint(R.Right - inset - 1, R.Bottom - inset - 1));
    // Qt breaks lines at LF only; a CR of the text would show as a glyph.
    const QString text = SampleText().remove(QLatin1Char('\r'));

    QPainter &p = ACanvas.Painter();
    // The painter belongs to the canvas, so its font, pen and brush are put back before the
    // outline is drawn.
    p.save();
    p.setFont(MakeQFont(font));
    p.setPen(font.Color);
    p.setBrush(Qt::NoBrush);
    QRect measured = p.boundingRect(t, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    int horizontal = Qt::AlignLeft;
    // Moves the measured block by the free width: in an 88 pixel area a 40 pixel block moves 48 to
    // the right, or 24 when centred. The matching flag then aligns the shorter wrapped lines
    // inside the block.
    if (Alignment == 2) {
        measured.translate(t.width() - measured.width(), 0);
        horizontal = Qt::AlignRight;
    } else if (Alignment == 1) {
        measured.translate((t.width() - measured.width()) / 2, 0);
        horizontal = Qt::AlignHCenter;
    }
    // The block may be taller than the inset area, and TextDontClip lets such text run on instead
    // of cutting it off.
    p.drawText(measured, horizontal | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, text);
    p.restore();

    if (Border)
        OutlineRect(ACanvas, R);
}

// ---- Registration -------------------------------------------------------------------------------

} // namespace wm
