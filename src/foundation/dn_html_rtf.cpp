// The parsed document of formatted text written as RTF, for the rich-text editor.
#include "foundation/dn_html_parser.h"
#include "foundation/dn_math.h"
#include "platform/screen_metrics.h"

#include <QStringList>

#include <cstdlib>

namespace wm {

namespace {

// Sizes are stored against the reference resolution, so the same text gives the
// same RTF on every screen.
constexpr int kRtfPixelsPerInch = ReferencePPI;
// In half points, the unit of \fs: 22 is 11 point.
constexpr int kNoSizeHalfPoints = 22;

// Letter case is ignored, so names that differ only in case share one entry of the font table.
int indexOfName(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isBreak(const TStrFormat &item) { return item.ItemType() != hitChar; }

struct TStyleWord {
    TFontStyle Bit;
    const char *On;
    const char *Off;
};

const TStyleWord kStyleWords[] = {
    {fsBold, "\\b", "\\b0"},
    {fsItalic, "\\i", "\\i0"},
    {fsUnderline, "\\ul", "\\ulnone"},
    {fsStrikeOut, "\\strike", "\\strike0"},
};

} // namespace

QString RtfText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u < 256) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(int(u));
        }
    }
    return out;
}

// Goes through the items twice: RTF wants its font and colour tables ahead of the text, so the
// first pass collects them and the second writes the items.
QString THtmlParser::RichText() const
{
    QStringList fonts;
    QList<TColor> colors;
    int sizeHalfPoints = 0;
    for (int i = 0; i < fDoc.Count(); ++i) {
        const TStrFormat &item = *fDoc.Items(i);
        if (!item.FontName.trimmed().isEmpty() && indexOfName(fonts, item.FontName) < 0)
            fonts << item.FontName;
        // Each new colour goes to the front.
        if (!colors.contains(item.FontColor))
            colors.prepend(item.FontColor);
        // An inch has 144 half points, so a height equal to kRtfPixelsPerInch gives 144. The sign,
        // which only tells character height from cell height, is dropped.
        if (sizeHalfPoints == 0 && item.FontHeight != 0)
            sizeHalfPoints = MulDiv(std::abs(item.FontHeight), 144, kRtfPixelsPerInch);
    }
    // Keeps the table from being empty, since the header selects \f0 and fonts.first() is read
    // below.
    if (fonts.isEmpty())
        fonts << QStringLiteral("Arial");
    if (sizeHalfPoints == 0)
        sizeHalfPoints = kNoSizeHalfPoints;

    QString rtf = QStringLiteral("{\\rtf1\\fbidis\\ansi\\deff0{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i)
        rtf += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(RtfText(fonts.at(i)));
    rtf += u'}';
    if (!colors.isEmpty()) {
        rtf += QStringLiteral("\r\n{\\colortbl ;");
        // Red is the low byte of a TColor: 0x0080FF is written as red 255, green 128, blue 0.
        for (const TColor color : colors)
            rtf += QStringLiteral("\\red%1\\green%2\\blue%3;")
                       .arg(color & 0xFF)
                       .arg((color >> 8) & 0xFF)
                       .arg((color >> 16) & 0xFF);
        rtf += QStringLiteral("}\r\n");
    }
    rtf += QStringLiteral("\r\n\\viewkind4\\uc1\\pard\\cf1\\f0\\fs%1").arg(sizeHalfPoints);

    // The state the reader is in so far. It must start out equal to what the header line has just
    // selected (\cf1, \f0), because a word is written only where an item differs from it.
    TFontStyles style = 0;
    int alignment = 0;
    qint32 position = 0;
    TColor color = colors.isEmpty() ? clBlack : colors.first();
    QString fontName = fonts.first();
    for (int n = 0; n < fDoc.Count(); ++n) {
        const TStrFormat &item = *fDoc.Items(n);
        // The blank written after the collected words ends the last of them and is not shown as
        // text. Without it, a run "0" after \b would read as \b0 and switch bold off.
        QString words;
        if (item.FontStyle != style) {
            // Only the bits that differ are written: going from bold to bold italic gives \i
            // alone.
            for (const TStyleWord &w : kStyleWords) {
                const bool had = (style & w.Bit) != 0;
                const bool has = (item.FontStyle & w.Bit) != 0;
                if (had != has)
                    words += QLatin1String(has ? w.On : w.Off);
            }
            style = item.FontStyle;
        }
        // Only items that are not hitChar are TBreakFormat, so this test has to guard the cast.
        if (isBreak(item)) {
            const int itemAlignment = static_cast<const TBreakFormat &>(item).Alignment();
            if (itemAlignment != alignment) {
                words += itemAlignment == 1 ? QLatin1String("\\qc")
                                            : itemAlignment == 2 ? QLatin1String("\\qr") : QLatin1String("\\ql");
                alignment = itemAlignment;
            }
        }
        if (item.SubScrpt != position) {
            words += item.SubScrpt == 1   ? QLatin1String("\\sub")
                     : item.SubScrpt == 2 ? QLatin1String("\\super")
                                          : QLatin1String("\\nosupersub");
            position = item.SubScrpt;
        }
        if (item.FontColor != color) {
            // Entry 0 of the colour table is the empty one before the first semicolon, hence the +
            // 1. Red met first and blue second give the list blue, red, so red is \cf2.
            words += QStringLiteral("\\cf%1").arg(colors.indexOf(item.FontColor) + 1);
            color = item.FontColor;
        }
        if (item.FontName != fontName) {
            // A blank name is not in the table and writes no word, so the reader stays in the font
            // before it. The name is still remembered, and the next named run selects its font
            // again.
            const int index = indexOfName(fonts, item.FontName);
            if (index >= 0)
                words += QStringLiteral("\\f%1").arg(index);
            fontName = item.FontName;
        }
        // Sizes do not change within the text: no word for a height.
        if (!words.isEmpty())
            rtf += words + u' ';
        rtf += item.UText();
        // The item at index 0 writes no paragraph mark, so a leading break does not put empty
        // paragraphs above the text.
        if (n > 0) {
            if (item.ItemType() == hitBreak)
                rtf += QLatin1String("\\par ");
            else if (item.ItemType() == hitPara)
                rtf += QLatin1String("\\par \\par ");
        }
    }
    rtf += u'}';
    return rtf;
}

} // namespace wm
