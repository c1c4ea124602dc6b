// The texts and notes of the header objects (wr_header.h).
#include "compile/wr_header.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_text.h"
#include "platform/clock.h"
#include "platform/format_settings.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace wm {

namespace {

QString number(double value) { return FloatToStrDec(value, 6); }

QString today() { return DateToStr(NowLocal().date(), LocalFormatSettings); }

// The file name of the data source without its extension.
QString sourceStem(const QString &source)
{
    // Only the last dot counts, and only when something stands before it: "a.b.las" gives "a.b",
    // while ".las" and "well" come back whole.
    const QString name = ExtractFileName(source);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// The borehole's name: what follows the first "$" of the source, else its file name.
QString boreholeName(const QString &source)
{
    // With "db$Well 7" the name is "Well 7". It is cut at 99 characters, and a second "$" stays
    // part of it.
    const qsizetype dollar = source.indexOf(QLatin1Char('$'));
    if (dollar >= 0)
        return source.mid(dollar + 1, 99);
    return ExtractFileName(source);
}

// The value of one macro letter; a null string for a letter that is no macro.
QString macroValue(QChar letter, const TWRDraw &draw)
{
    // Upper and lower case letters name the same macro here; SavedText alone tells "#d" from "#D".
    switch (letter.toUpper().unicode()) {
    case 'C': return number(draw.fCollar);
    // The date held by the drawing goes first, and the clock is read only when that date is not
    // valid.
    case 'D': return draw.Today.isValid() ? DateToStr(draw.Today, LocalFormatSettings) : today();
    case 'E': return number(draw.FTotalDepth);
    case 'F': return draw.DataSource;
    case 'K': return number(draw.fKB);
    case 'M':
        return number(draw.FYScale) + QStringLiteral(" units/") +
               (draw.Inches ? QStringLiteral("in") : QStringLiteral("cm"));
    case 'N': return boreholeName(draw.DataSource);
    case 'P': return QString::number(draw.CurrPage.PgNum);
    case 'S': return sourceStem(draw.DataSource);
    case 'T': return QString::number(draw.PageCount);
    case 'X': return number(draw.fX);
    case 'Y': return number(draw.fY);
    case 'Z': return number(draw.fElevation);
    // Null, not merely empty, is the mark of "no macro": ExpandHeaderMacros tests isNull, so a
    // macro whose value is an empty string still replaces its two characters.
    default: return QString();
    }
}

} // namespace

QString ExpandHeaderMacros(const QString &text, const TWRDraw &draw)
{
    QString shown;
    shown.reserve(text.size());
    // One pass from left to right, and inserted values are not scanned again, so a "#" inside a
    // data source name stays as it is. On page 2 of 5, "Page #p of #t" becomes "Page 2 of 5". A
    // "#" at the very end has no letter after it and is copied.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('#') && i + 1 < text.size()) {
            const QString value = macroValue(text.at(i + 1), draw);
            if (!value.isNull()) {
                shown += value;
                ++i;
                continue;
            }
        }
        // After an unknown letter only the "#" is copied, and the next character gets its own
        // turn. So "##p" on page 2 shows "#2".
        shown += text.at(i);
    }
    return shown;
}

// ---- TWRStaticText -----------------------------------------------------------------

TWRStaticText::TWRStaticText() { FGType = TWRGType::gStaticText; }

QString TWRStaticText::DisplayText(const TWRDraw &draw) const { return ExpandHeaderMacros(Text, draw); }

QString TWRStaticText::SavedText() const
{
    // Saving freezes the first lower-case "#d" into the current date, while "#D" and the other
    // macros are written as they stand and expand at each drawing. Text itself is not changed, so
    // the object in memory keeps its macro.
    const qsizetype at = Text.indexOf(QStringLiteral("#d"), 0, Qt::CaseSensitive);
    if (at < 0)
        return Text;
    // The whole rest follows the date: a text is never cut short by saving.
    return Text.left(at) + today() + Text.mid(at + 2);
}

// Only the top left corner of the placed rectangle is used, as the anchor. The extent comes from
// measuring the expanded text, so the font must be set before the measuring below.
void TWRStaticText::drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &placed)
{
    QPainter &painter = canvas.Painter();
    const int x = placed.Left;
    const int y = placed.Top;
    draw.SetFont(Font, true);

    painter.save();
    if (Angle != 0) {
        // Turned counter-clockwise on the page about the anchor, on top of the
        // transform the canvas already has (a band of a larger sheet).
        const double theta = -Angle * std::numbers::pi / 180.0;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        // The last two terms keep the anchor fixed: putting (x, y) through the matrix gives (x, y)
        // again. With Angle 90, c is 0 and s is -1, so a point 10 pixels right of the anchor lands
        // 10 pixels above it.
        painter.setTransform(QTransform(c, s, -s, c, x - c * x + s * y, y - c * y - s * x), true);
    }
    const QString shown = DisplayText(draw);
    const int w = canvas.TextWidth(shown);
    const int h = canvas.TextHeight(shown);
    TRect box{x, y, x + w, y + h};
    // TextAlign is a set of bits: 2 ends the text at the anchor, 1 centres it, and 2 wins if both
    // are set; 8 puts the text above the anchor. A value of 9 with a text of 100 by 20 pixels
    // starts the box at x - 50, y - 20.
    int dx = 0;
    if (TextAlign & 2)
        dx = -w;
    else if (TextAlign & 1)
        dx = -(w / 2);
    const int dy = (TextAlign & 8) ? -h : 0;
    box = TRect{box.Left + dx, box.Top + dy, box.Right + dx, box.Bottom + dy};
    SetCanvasBrush(canvas, BrushStyle, BrushColor);
    if (BrushStyle == bsSolid)
        canvas.FillRect(box.Left - 2, box.Top, box.Right + 2, box.Bottom);
    // The box already holds the alignment, so the canvas must write from the top left or the shift
    // would count twice.
    canvas.TextAlign = taLeft | taTop;
    canvas.TextOut(box.Left, box.Top, shown);
    // Takes the turn off again, so that later objects are drawn on the canvas's earlier transform.
    painter.restore();
}

void TWRStaticText::DescribeProperties(TWRProperties &properties)
{
    TWRHeader::DescribeProperties(properties);
    // The text goes out through SavedText but comes back unchanged, so a reloaded object holds the
    // date of saving where "#d" stood.
    properties.Integer(TWRFlag::wrAlign, TextAlign)
        .Integer(TWRFlag::wrAngle, Angle)
        .Custom(
            TWRFlag::wrText, [this](TWRWriter &writer) { writer.SaveString(TWRFlag::wrText, SavedText()); },
            [this](TWRReader &reader) { Text = reader.ReadString(); })
        .Font(Font);
}

TWREditText::TWREditText() { FGType = TWRGType::gEditText; }

// ---- TWRStaticNote -----------------------------------------------------------------

TWRStaticNote::TWRStaticNote() { FGType = TWRGType::gStaticNote; }

// The frame and background are drawn on R as it stands; Angle turns the text alone.
void TWRStaticNote::drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R)
{
    const bool border = HasNoteOption(Options, noBorder);
    const bool opaque = HasNoteOption(Options, noOpaque);
    if (border || opaque) {
        // The rectangle is drawn for either option, so the missing half is switched off: a clear
        // pen without a border, a clear brush without a background.
        SetCanvasPen(canvas, TldPen{border ? psSolid : psClear, Foreground, draw.ScalePenWidth(1), 0.0});
        if (opaque)
            SetCanvasBrush(canvas, bsSolid, Background);
        else
            canvas.SetClearBrush();
        canvas.Rectangle(R);
    }

    // The font at the output's resolution, as texts take it.
    draw.SetFont(Font, false);
    // Kept as a copy because the image canvas for turned text starts without this font.
    const TCanvasFont font = canvas.Font;
    const int width = R.Right - R.Left;
    const int height = R.Bottom - R.Top;
    const QString text = AppendBreakTag(Text);
    auto drawText = [&](TCanvas &on, const TRect &surface) {
        on.Font = font;
        on.SetClearBrush();
        // Margins belong to the upright layout and turn with the text: at nr90 the left margin
        // ends up at the top of R.
        const TRect area{surface.Left + draw.UnitsToPixels(Margins.Left), surface.Top + draw.UnitsToPixels(Margins.Top),
                         surface.Right - draw.UnitsToPixels(Margins.Right),
                         surface.Bottom - draw.UnitsToPixels(Margins.Bottom)};
        DrawHtmlText(on, text, area, true, nullptr, TextAlign, false);
    };

    // A value beyond nr270 is drawn upright, as nr0 is. Turned text needs a real area, since an
    // image without width or height cannot be painted on.
    if (Angle == nr0 || Angle > nr270) {
        drawText(canvas, R);
    } else if (width > 0 && height > 0) {
        // Turned text is laid out upright on white and the image turned.
        const bool across = Angle == nr90 || Angle == nr270;
        // A quarter turn swaps the sides: for R of 100 by 300 the text is laid out on 300 by 100,
        // and the turned image fills R again.
        QImage image(across ? height : width, across ? width : height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The inner block ends this painter before the image is read for turning.
            QPainter painter(&image);
            TCanvas imageCanvas(painter);
            drawText(imageCanvas, TRect{0, 0, image.width(), image.height()});
        }
        QTransform turn;
        turn.rotate(Angle == nr90 ? 90.0 : Angle == nr180 ? 180.0 : 270.0);
        canvas.Painter().drawImage(QRect(R.Left, R.Top, width, height), image.transformed(turn));
    }
}

void TWRStaticNote::DescribeProperties(TWRProperties &properties)
{
    TWRHeaderRectangle::DescribeProperties(properties);
    properties.Integer(TWRFlag::wrAlign, TextAlign)
        .Font(Font)
        .Custom(
            TWRFlag::wrOptions, [this](TWRWriter &writer) { writer.SaveNoteOptions(Options); },
            [this](TWRReader &reader) { Options = reader.ReadNoteOptions(); })
        .Custom(
            TWRFlag::wrAngle, [this](TWRWriter &writer) { writer.SaveInteger(TWRFlag::wrAngle, int(Angle)); },
            [this](TWRReader &reader) {
                const qint32 angle = reader.ReadInteger();
                // A stored angle outside the four known values falls back to upright instead of
                // becoming an invalid enum value.
                Angle = angle >= nr0 && angle <= nr270 ? TNoteRotate(angle) : nr0;
            })
        .String(TWRFlag::wrText, Text)
        .Rect(TWRFlag::wrRect, Margins)
        .Color(TWRFlag::wrForeground, Foreground)
        .Color(TWRFlag::wrBackground, Background);
}

TWREditNote::TWREditNote() { FGType = TWRGType::gNote; }

} // namespace wm
