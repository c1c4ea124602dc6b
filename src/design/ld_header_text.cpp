/*
 * Measures, paints and stores the texts and notes of a log header. A text hangs on an anchor,
 * LocPt, held in pixels at zoom 1; its box is computed from string, font, alignment and angle, so
 * UpdateBounds has to run after a change to these. A note works the other way round: its box is
 * given and the formatted text is laid out inside it. The edit kinds run the static kinds' code,
 * which tests ldID to add the entry name and group to the hint, the stored element and the
 * dialog's outcome.
 */
#include "design/ld_header_text.h"

#include "design/ld_body.h" // TColumnChildren
#include "design/ld_controller.h"
#include "design/rotate_rectangle.h"
#include "foundation/dn_format.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "resources/drawing_tools.h"
#include "resources/xml_props.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace wm {

namespace {

// Edit texts show on silver in the designer, so they are told from static texts.
constexpr TColor EditTextMark = 0xC0C0C0;

TCanvasFont ZoomedFont(const TCanvasFont &font, int zoom)
{
    // Multiplying keeps the sign of the height: -12 at zoom 2 becomes -24.
    TCanvasFont f = font;
    if (zoom != 1)
        f.Height *= zoom;
    return f;
}

// Width and height of a line of text in a font, measured on a canvas of its own.
QSize TextExtent(const TCanvasFont &font, const QString &text)
{
    // Nothing is drawn on the one-pixel image; it only gives the painter a device to measure on,
    // so this also works outside a paint event.
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.Font = font;
    return QSize(canvas.TextWidth(text), canvas.TextHeight(text));
}

// After the base's dialog: an edit item's group joins the designer's groups.
bool ModifyWithGroup(TldBase &item, bool addsGroup, bool applied)
{
    // The callers pass the dialog's result as an argument, so the dialog has already run and
    // item.Group holds the name entered there. A cancelled dialog adds nothing.
    if (applied && addsGroup && item.Controller)
        item.Controller->GroupList.append(item.Group);
    return applied;
}

void DescribeEntry(TColumnChildren &children, TldBase &item)
{
    children.Text("ENTNAME", item.EntName).Text("GROUP", item.Group);
}

} // namespace

// ---- Note text encoding -------------------------------------------------------------------

QString NoteTextToXml(const QString &S)
{
    QString result = S;
    // Only the break tag in capitals is exchanged; other spellings are stored as they stand.
    result.replace(QStringLiteral("<BR>"), QStringLiteral("/*"), Qt::CaseSensitive);
    return result;
}

QString NoteTextFromXml(const QString &S)
{
    QString result;
    // Each break grows from two characters to four, so the spare 8 covers four breaks before the
    // string may have to grow.
    result.reserve(S.size() + 8);
    for (qsizetype i = 0; i < S.size(); ++i) {
        // The bound is checked before the next character is read, so a slash at the very end is
        // copied as it is. After a match both characters are consumed, and a second star following
        // the pair stays in the text.
        if (S[i] == QLatin1Char('/') && i + 1 < S.size() && S[i + 1] == QLatin1Char('*')) {
            result += QStringLiteral("<BR>");
            ++i;
        } else {
            result += S[i];
        }
    }
    return result;
}

// ---- TldStaticText -----------------------------------------------------------------------------

TldStaticText::TldStaticText(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    TakeLastUsedFont();
    Background = 0x00FFFF;
    Text = QStringLiteral("Static-Text");
}

void TldStaticText::Assign(TldBase &Source)
{
    TldBase::Assign(Source);
    // UpdateBounds places a text from LocPt, so the anchor must go with the copy. An edit text
    // passes this cast too.
    if (const auto *text = dynamic_cast<const TldStaticText *>(&Source))
        LocPt = text->LocPt;
}

TGrabber TldStaticText::SetGrabber(int X, int Y)
{
    Q_UNUSED(X);
    Q_UNUSED(Y);
    // A text's size follows from its string and font, so there is nothing to resize: wherever it
    // is gripped, it moves.
    GrabHandle = gMove;
    return GrabHandle;
}

void TldStaticText::DrawHandles(TCanvas &canvas, const TRect &R)
{
    Q_UNUSED(R);
    if (!Controller || !Controller->IsSelected(this))
        return;
    // The single handle marks the anchor, which is the left, middle or right of the text depending
    // on TextAlign, not a fixed corner.
    const QPoint p = GetLocalPoint();
    DrawGrabHandle(canvas, p.x(), p.y());
}

QString TldStaticText::BuildHint()
{
    const QString prefix = ldID == ldEdText ? Group + QLatin1Char('/') + EntName : QStringLiteral("Static-Text");
    return prefix + TldBase::BuildHint();
}

TRect TldStaticText::TextBox(const QPoint &p, int W, int H) const
{
    // TextAlign is a set of bits: 2 puts the anchor at the right edge, 1 at the middle unless 2 is
    // set, 8 at the bottom; otherwise it is left and top. With the anchor at (100, 50), W 40, H 10
    // and TextAlign 9, the box is (80, 40, 120, 50).
    int dx = 0;
    if (TextAlign & 2)
        dx = W;
    else if (TextAlign & 1)
        dx = W / 2;
    const int dy = (TextAlign & 8) ? H : 0;
    return TRect{p.x() - dx, p.y() - dy, p.x() + W - dx, p.y() + H - dy};
}

void TldStaticText::Draw(TCanvas &ACanvas, const TRect &R)
{
    const bool own = PaintsOwnCanvas();
    ACanvas.Font = PreviewFont(Font);
    // On the item's own surface the anchor is worked out from LocPt; on another canvas the left
    // top corner of R serves, which suits a Location whose two corners are both the anchor.
    const QPoint p = own ? GetLocalPoint() : QPoint(R.Left, R.Top);

    QPainter &painter = ACanvas.Painter();
    const bool rotated = Angle != 0;
    if (rotated) {
        painter.save();
        // Single precision, as the turn of the compiled text is computed.
        const float theta = float(-Angle * 0.017453292519943295);
        const float cs = std::cos(theta);
        const float sn = std::sin(theta);
        // A turn about p: the offsets are chosen so that p maps to itself. The y axis points down,
        // hence the negated angle: for Angle 90 a point 10 pixels right of the anchor lands 10
        // pixels above it.
        const QTransform turn(cs, sn, -sn, cs, p.x() - cs * p.x() + sn * p.y(), p.y() - cs * p.y() - sn * p.x());
        painter.setTransform(turn, true);
    }

    TRect box = TextBox(p, ACanvas.TextWidth(Text), ACanvas.TextHeight(Text));
    // The extra 2 pixels each side only widen the background; the text starts at Left + 2, back
    // where TextBox put it.
    box.Left -= 2;
    box.Right += 2;
    if (FillBG || ldID == ldEdText) {
        ACanvas.SetSolidBrush(ToQColor(FillBG ? Background : EditTextMark));
        ACanvas.FillRect(box);
    }
    ACanvas.SetClearBrush();
    // The alignment is already worked into the box, so the text is drawn from its left top corner;
    // applying TextAlign again would shift it twice.
    ACanvas.TextAlign = taLeft | taTop;
    ACanvas.TextOut(box.Left + 2, box.Top, Text);

    if (rotated)
        painter.restore();
    // Fits the control to what was just drawn; without a surface this does nothing.
    UpdateBounds();
}

QPoint TldStaticText::GetLocalPoint() const
{
    // From page to control: with the anchor at (100, 50), zoom 2, scroll (30, 0) and the control
    // at (150, 90), the result is (200, 100) - (30, 0) - (150, 90) = (20, 10).
    return ScalePoint(LocPt, ZoomFactor()) - ScrollPosition() - QPoint(Left(), Top());
}

// Not the mirror of GetLocalPoint: only the zoom is taken off, while scroll and control position
// play no part.
void TldStaticText::SetLocalPoint(const QPoint &P) { LocPt = UnscalePoint(P, ZoomFactor()); }

void TldStaticText::AlignSetLocalPoint(const QPoint &P) { LocPt = P; }

void TldStaticText::DescribeChildren(TColumnChildren &children)
{
    if (ldID == ldEdText)
        DescribeEntry(children, *this);
    children.Color("BACKGROUND", Background)
        // Stored for other readers; a text draws in its font colour, so it is not read.
        .Custom(
            "FOREGROUND", [this](TXmlNode child) { SaveColorToXML(Foreground, child); }, [](const TXmlNode &) {})
        .Text("TEXT", Text)
        .Font("FONT", Font)
        .Int("TEXTALIGN", TextAlign)
        .Int("ANGLE", Angle)
        .Bool("FILLBG", FillBG);
}

bool TldStaticText::SaveToXML(TXmlNode Node)
{
    return SaveDescribedElement(Node, [this](TColumnChildren &children) { DescribeChildren(children); });
}

bool TldStaticText::LoadFromXML(const TXmlNode &Node)
{
    TColumnChildren children;
    DescribeChildren(children);
    const bool located = children.LoadAll(Node, [this](const TXmlNode &child) {
        if (!LoadRectFromXML(child, Location, LocID, WR8))
            return false;
        // The anchor at zoom 1, whatever zoom the designer shows.
        LocPt = MilPointToPixels(QPoint(Location.Left, Location.Top));
        return true;
    });
    // Measuring comes last because the text, font, alignment and angle may follow the location in
    // the file.
    UpdateBounds();
    return located;
}

void TldStaticText::ReportLocation(QStringList &S)
{
    // A static text puts its own string in the first entry, if there is one; an edit text leaves
    // the caller's entry. Only two figures follow, as Location is a single point here.
    if (ldID == ldStatText && !S.isEmpty())
        S[0] = Text;
    UpdateLocation();
    for (int v : {Location.Left, Location.Top})
        S << FormatLocal(QStringLiteral("%.2f"), {TldController::UnitsToReal(v)});
}

bool TldStaticText::ModifyProperties()
{
    SetLocation();
    return ModifyWithGroup(*this, ldID == ldEdText, TldBase::ModifyProperties());
}

TRect TldStaticText::GetScreenBounds() const { return SurfaceBoundsRect(); }

void TldStaticText::UpdateBounds()
{
    if (!HasParent())
        return;
    const int zoom = ZoomFactor();
    const QPoint P = ScalePoint(LocPt, zoom);
    // Measured with the zoomed font rather than by scaling a box from zoom 1, because text widths
    // do not grow exactly in step with font size.
    const QSize extent = TextExtent(ZoomedFont(Font, zoom), Text);
    const int W = extent.width();
    const int H = extent.height();
    TRect box;
    if (Angle == 0) {
        box = TextBox(P, W, H);
    } else {
        // The alignment rules of TextBox again, in floating point so that half of an odd width is
        // not cut off before the turn. The upright box around the turned rectangle becomes the
        // control: a text 40 by 10 at Angle 90 takes about 10 by 40.
        double x1 = P.x(), x2 = P.x() + double(W);
        if (TextAlign & 2) {
            x1 = P.x() - double(W);
            x2 = P.x();
        } else if (TextAlign & 1) {
            x1 = P.x() - W / 2.0;
            x2 = P.x() + W / 2.0;
        }
        const double y1 = (TextAlign & 8) ? P.y() - double(H) : P.y();
        const double y2 = y1 + H;
        TRotRect q = RotRectFromRect(x1, y1, x2, y2);
        RotRectRotateAbout(q, Angle, P);
        box = RotRectBounds(q);
    }
    ResetBounds(box);
    fMeasuredBounds = PixelsToInchs(box);
}

TRect TldStaticText::MeasuredBounds()
{
    // Without a surface UpdateBounds returns early, and the caller gets the last measured box.
    UpdateBounds();
    return fMeasuredBounds;
}

void TldStaticText::OffsetPosition(const QPoint &Offset)
{
    // The offset is in zoomed pixels: a drag of 10 at zoom 2 moves the anchor by 5.
    LocPt += UnscalePoint(Offset, ZoomFactor());
    UpdateBounds();
}

void TldStaticText::SetPosition(const TRect &R)
{
    LocPt = UnscalePoint(QPoint(R.Left, R.Top), ZoomFactor());
    TldBase::SetPosition(R);
}

void TldStaticText::UpdateLocation()
{
    // Both corners become the anchor; the measured extent is not kept in Location. LocPt is free
    // of zoom, so none is taken off.
    const QPoint p = PixelPointToMils(LocPt);
    Location = TRect{p.x(), p.y(), p.x(), p.y()};
}

// ---- TldEditText -------------------------------------------------------------------------------

TldEditText::TldEditText(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    // Runs after the static text's constructor and replaces its default. Group takes a copy, so
    // later edits of Text leave it alone.
    Text = QStringLiteral("Edit-Text");
    Group = Text;
}

// ---- TldStaticNote -----------------------------------------------------------------------------

TldStaticNote::TldStaticNote(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    TakeLastUsedFont();
    // Go by DrawContent for the sense of these options: with noBorder set the border is drawn,
    // with noOpaque set the background is filled. A new note thus has a border and no fill.
    Options = NoteOptionBit(noAutoWrap) | NoteOptionBit(noClip) | NoteOptionBit(noBorder);
    Text = QStringLiteral("Static Note");
    Margins = TRect{50, 20, 50, 20};
}

QString TldStaticNote::BuildHint()
{
    const QString prefix = ldID == ldNote ? Group + QLatin1Char('/') + EntName : QStringLiteral("Static-Note");
    return prefix + TldBase::BuildHint();
}

void TldStaticNote::DrawContent(TCanvas &canvas, TRect D, int zoom)
{
    const bool border = HasNoteOption(Options, noBorder);
    const bool opaque = HasNoteOption(Options, noOpaque);
    // Drawn on the full box, before the margins shrink D for the text. A note with fill but no
    // border gets a clear pen.
    if (border || opaque)
        DrawStyledRect(D, canvas, border ? psSolid : psClear, Foreground, 1, opaque, Background);
    const int ppi = ScreenPPI();
    // Margins are thousandths of an inch: 50 at zoom 2 and 96 pixels per inch gives 50 * 2 * 96 /
    // 1000 = 9.6 pixels. Zoom goes in before the division, so rounding happens once.
    D.Left += MulDiv(Margins.Left * zoom, ppi, 1000);
    D.Top += MulDiv(Margins.Top * zoom, ppi, 1000);
    D.Right -= MulDiv(Margins.Right * zoom, ppi, 1000);
    D.Bottom -= MulDiv(Margins.Bottom * zoom, ppi, 1000);
    canvas.Font = ZoomedFont(Font, zoom);
    canvas.SetClearBrush();
    try {
        DrawHtmlText(canvas, AppendBreakTag(Text), D, true, nullptr, TextAlign, false);
    } catch (const Exception &) {
        // A text the formatted-text reader refuses previews as an empty box; the
        // designer's painting must go on.
    }
}

void TldStaticNote::Draw(TCanvas &ACanvas, const TRect &R)
{
    // The control's own box is already zoomed, so font and margins must follow; another canvas
    // gets the note at zoom 1.
    const int zoom = PaintsOwnCanvas() ? ZoomFactor() : 1;
    if (Angle == nr0) {
        DrawContent(ACanvas, R, zoom);
    } else {
        const int w = R.Right - R.Left;
        const int h = R.Bottom - R.Top;
        if (w > 0 && h > 0) {
            // A quarter turn exchanges the sides: for an R of 200 by 80 the note is laid out 80
            // wide and 200 high, and fills R once turned.
            const bool quarter = Angle != nr180;
            QImage image(quarter ? h : w, quarter ? w : h, QImage::Format_RGB32);
            // A new QImage has undefined pixels and this format has no transparency, so white is
            // what lies behind a turned note without fill.
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the image is read for the turn.
                QPainter painter(&image);
                TCanvas canvas(painter);
                DrawContent(canvas, TRect{0, 0, image.width(), image.height()}, zoom);
            }
            // Qt turns clockwise for a positive angle on a surface whose y axis
            // points down: nr90 a quarter turn clockwise, nr270 counter-clockwise.
            QTransform turn;
            turn.rotate(Angle == nr90 ? 90 : Angle == nr180 ? 180 : 270);
            const QImage turned = image.transformed(turn);
            ACanvas.Painter().drawImage(QRect(R.Left, R.Top, w, h), turned);
        }
    }
}

void TldStaticNote::DescribeChildren(TColumnChildren &children)
{
    if (ldID == ldNote)
        DescribeEntry(children, *this);
    // The text and the options use custom handlers because their stored form differs from the
    // field.
    children.Color("BACKGROUND", Background)
        .Color("FOREGROUND", Foreground)
        .Custom(
            "TEXT", [this](TXmlNode child) { TColumnChildren::SetChildText(child, NoteTextToXml(Text)); },
            [this](const TXmlNode &child) { Text = NoteTextFromXml(XmlText(child)); })
        .Font("FONT", Font)
        .Int("TEXTALIGN", TextAlign)
        .Custom(
            "OPTIONS", [this](TXmlNode child) { SaveTextOptionsToXML(Options, child); },
            [this](const TXmlNode &child) { Options = LoadTextOptionsFromXML(child); })
        .Ordinal("ANGLE", Angle, nr270)
        .Rect("MARGINS", Margins, LocID, WR8);
}

bool TldStaticNote::SaveToXML(TXmlNode Node)
{
    return SaveDescribedElement(Node, [this](TColumnChildren &children) { DescribeChildren(children); });
}

bool TldStaticNote::LoadFromXML(const TXmlNode &Node)
{
    TColumnChildren children;
    DescribeChildren(children);
    // Nothing is measured afterwards, unlike for a text: the note's box comes from the file.
    return children.LoadAll(Node, [this](const TXmlNode &child) { return LoadLocation(child); });
}

bool TldStaticNote::ModifyProperties()
{
    SetLocation();
    return ModifyWithGroup(*this, ldID == ldNote, TldBase::ModifyProperties());
}

// ---- TldEditNote -------------------------------------------------------------------------------

TldEditNote::TldEditNote(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    Text = QStringLiteral("Edit-Note");
    Group = Text;
}

} // namespace wm
