/*
 * Carries formatted text both ways between RTF and a QTextDocument. Reading is one pass over the
 * string: control words change the current state, braces save and restore it, and characters
 * gather in a pending run that goes into the document when the format changes or a block ends.
 * Writing takes two passes over the blocks, the first collecting the fonts and colours for the
 * tables, the second writing the text with control words only where the formatting differs from
 * what the RTF already expresses. Both tables must be complete before the text, which refers to
 * their entries by number.
 */
#include "foundation/rtf_document.h"

#include "foundation/dn_html_parser.h"
#include "platform/text_encoding.h"

#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <vector>

namespace wm {

namespace {

enum class TBridgeDest { Text, FontTable, ColorTable, Skip };

// What a brace group saves and restores: the text format and the place characters go to. It is
// copied as a whole, so a change made inside a group ends with that group.
struct TBridgeState {
    QTextCharFormat Format;
    TBridgeDest Dest = TBridgeDest::Text;
};

class TBridgeReader {
public:
    // The cursor starts at the beginning of the document, so the caller empties the document
    // first. The RTF is held by reference and must outlive the reader.
    TBridgeReader(const QString &rtf, QTextDocument &document) : rtf_(rtf), cursor_(&document) {}

    void Read()
    {
        const qsizetype n = rtf_.size();
        while (pos_ < n) {
            const QChar c = rtf_.at(pos_++);
            if (c == u'\\') {
                controlWord();
            } else if (c == u'{') {
                // state_ itself stays as it is, so an inner group starts with the format and
                // destination of the outer one.
                stack_.push_back(state_);
            } else if (c == u'}') {
                // The last font name may end with its group instead of a semicolon. It has to be
                // stored before the saved state comes back, since endFontName looks at the current
                // destination.
                endFontName();
                if (stack_.empty())
                    break; // the end of the document
                state_ = stack_.back();
                stack_.pop_back();
            } else if (c == u'\r' || c == u'\n') {
                continue;
            } else {
                character(c);
            }
        }
        // The last run has no later format change or \par to push it out. This also keeps the text
        // of an RTF that ends in the middle of a group.
        flushText();
    }

private:
    static bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

    // Reads one control word after its backslash: letters, an optional minus, digits, and one
    // delimiter. For "\fs24 Hi" it passes "fs" and 24 to word() and swallows the blank, so the
    // text goes on at "H". Anything but a letter after the backslash goes to symbol().
    void controlWord()
    {
        if (pos_ >= rtf_.size())
            return;
        QChar c = rtf_.at(pos_++);
        if (!isLetter(c)) {
            symbol(c);
            return;
        }
        QString name;
        while (isLetter(c)) {
            name += c;
            if (pos_ >= rtf_.size()) {
                c = QChar();
                break;
            }
            c = rtf_.at(pos_++);
        }
        bool hasParam = false;
        qint64 param = 0;
        bool negative = false;
        if (c == u'-') {
            negative = true;
            c = pos_ < rtf_.size() ? rtf_.at(pos_++) : QChar();
        }
        int digits = 0;
        while (c >= u'0' && c <= u'9') {
            // Digits past the tenth are consumed but not added, so the 64-bit sum cannot overflow.
            // The clamp below then brings the value into the range of int.
            if (digits < 10)
                param = param * 10 + (c.unicode() - u'0');
            ++digits;
            hasParam = true;
            c = pos_ < rtf_.size() ? rtf_.at(pos_++) : QChar();
        }
        if (negative)
            param = -param;
        // Only a blank belongs to the word. Any other character goes back to be read again, as the
        // second backslash in "\b\i". A null character here means the input has ended and there is
        // nothing to give back.
        if (!c.isNull() && c != u' ')
            --pos_;
        word(name.toLower(), hasParam, int(std::clamp<qint64>(param, -2147483647, 2147483647)));
    }

    void symbol(QChar c)
    {
        if (c == u'*') {
            // Skipping ends when the closing brace restores the saved state. Outside all groups
            // there is no such brace, and the whole rest would be dropped, so the mark is passed
            // over there.
            if (stack_.size() > 0)
                state_.Dest = TBridgeDest::Skip;
            return;
        }
        if (c == u'\'') {
            if (pos_ + 2 > rtf_.size())
                return;
            bool ok = false;
            // Two hex digits give one Windows-1252 byte: "\'e9" is 233, which decodes to an e with
            // an acute accent. Both digits are consumed even when they are not valid hex.
            const int byte = rtf_.mid(pos_, 2).toInt(&ok, 16);
            pos_ += 2;
            if (ok)
                character(DecodeWindows1252(QByteArray(1, char(byte))).at(0));
            return;
        }
        if (c == u'~') {
            character(QChar(0xA0));
            return;
        }
        if (c == u'\\' || c == u'{' || c == u'}')
            character(c);
    }

    void word(const QString &name, bool hasParam, int param)
    {
        if (name == QLatin1String("fonttbl")) {
            state_.Dest = TBridgeDest::FontTable;
            return;
        }
        if (name == QLatin1String("colortbl")) {
            state_.Dest = TBridgeDest::ColorTable;
            return;
        }
        if (state_.Dest == TBridgeDest::Skip)
            return;
        if (state_.Dest == TBridgeDest::FontTable) {
            // Only the number counts here. It waits in fontNumber_ until endFontName pairs it with
            // the name that follows, and other words of the entry, such as \fnil, are ignored.
            if (name == QLatin1String("f"))
                fontNumber_ = param;
            return;
        }
        if (state_.Dest == TBridgeDest::ColorTable) {
            if (name == QLatin1String("red"))
                red_ = param;
            else if (name == QLatin1String("green"))
                green_ = param;
            else if (name == QLatin1String("blue"))
                blue_ = param;
            return;
        }
        QTextCharFormat &f = state_.Format;
        // A bare word switches on and a zero parameter switches off: "\b" and "\b1" give bold,
        // "\b0" ends it.
        const bool on = !hasParam || param != 0;
        if (name == QLatin1String("b")) {
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        } else if (name == QLatin1String("i")) {
            f.setFontItalic(on);
        } else if (name == QLatin1String("ul")) {
            f.setFontUnderline(on);
        } else if (name == QLatin1String("ulnone")) {
            f.setFontUnderline(false);
        } else if (name == QLatin1String("strike")) {
            f.setFontStrikeOut(on);
        } else if (name == QLatin1String("sub")) {
            f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
        } else if (name == QLatin1String("super")) {
            f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
        } else if (name == QLatin1String("nosupersub")) {
            f.setVerticalAlignment(QTextCharFormat::AlignNormal);
        } else if (name == QLatin1String("cf")) {
            // Colours are numbered from 1 because the automatic colour is not kept in colors_:
            // \cf1 is colors_[0]. Zero or a number past the table drops the colour, so the text
            // shows in the editor's own.
            if (param > 0 && param <= colors_.size())
                f.setForeground(colors_.at(param - 1));
            else
                f.clearForeground();
        } else if (name == QLatin1String("f")) {
            // Fonts are found by their number, not by position, so the table may number them in
            // any order. An unknown number leaves the font as it was.
            for (const auto &font : fonts_)
                if (font.first == param)
                    f.setFontFamilies({font.second});
        } else if (name == QLatin1String("fs")) {
            // The parameter counts half points, so \fs24 is 12 points. Zero, negative and larger
            // values leave the size alone.
            if (param > 0 && param <= 3276)
                f.setFontPointSize(param / 2.0);
        } else if (name == QLatin1String("plain")) {
            f = QTextCharFormat();
        } else if (name == QLatin1String("par") || name == QLatin1String("line")) {
            // The pending text belongs to the block that ends here, so it must be inserted before
            // the cursor moves on. The new block takes over the current alignment.
            flushText();
            cursor_.insertBlock(blockFormat_);
        } else if (name == QLatin1String("ql") || name == QLatin1String("qc") || name == QLatin1String("qr")
                   || name == QLatin1String("qj")) {
            // Justified text is shown left aligned, like \ql. The alignment is kept in
            // blockFormat_ for the blocks that follow and also applied to the block the cursor
            // stands in.
            blockFormat_.setAlignment(name == QLatin1String("qc")   ? Qt::AlignHCenter
                                      : name == QLatin1String("qr") ? Qt::AlignRight
                                                                    : Qt::AlignLeft);
            flushText();
            cursor_.setBlockFormat(blockFormat_);
        } else if (name == QLatin1String("pard")) {
            blockFormat_.setAlignment(Qt::AlignLeft);
        } else if (name == QLatin1String("tab")) {
            character(u'\t');
        } else if (name == QLatin1String("u")) {
            character(QChar(char16_t(param < 0 ? param + 65536 : param)));
            // The one-character stand-in for readers without Unicode.
            if (pos_ < rtf_.size() && rtf_.at(pos_) != u'\\' && rtf_.at(pos_) != u'{' && rtf_.at(pos_) != u'}')
                ++pos_;
        }
        // Every other word changes nothing the editor shows.
    }

    void endFontName()
    {
        // Called at a semicolon and at each closing brace. In "{\f0 Arial;}" the semicolon stores
        // the name, and the brace then finds it empty and adds nothing.
        if (state_.Dest == TBridgeDest::FontTable && !fontName_.trimmed().isEmpty()) {
            fonts_.push_back({fontNumber_, fontName_.trimmed()});
            fontName_.clear();
        }
    }

    // Takes every character of the text, whether plain or escaped, and sends it where the current
    // destination says. Document text is only collected here; a run ends as soon as a character
    // comes with another format.
    void character(QChar c)
    {
        switch (state_.Dest) {
        case TBridgeDest::Skip: return;
        case TBridgeDest::FontTable:
            if (c == u';')
                endFontName();
            else
                fontName_ += c;
            return;
        case TBridgeDest::ColorTable:
            if (c == u';') {
                // For ";\red255\green0\blue0;" the first semicolon adds nothing and the second
                // adds red as the first colour. The parts go back to 0 afterwards, so a part the
                // next entry leaves out counts as 0.
                if (colorCount_++ > 0) // the first ";" ends the automatic colour
                    colors_ << QColor(qBound(0, red_, 255), qBound(0, green_, 255), qBound(0, blue_, 255));
                red_ = green_ = blue_ = 0;
            }
            return;
        case TBridgeDest::Text:
            if (!pending_.isEmpty() && pendingFormat_ != state_.Format)
                flushText();
            pendingFormat_ = state_.Format;
            pending_ += c;
            return;
        }
    }

    void flushText()
    {
        if (pending_.isEmpty())
            return;
        cursor_.insertText(pending_, pendingFormat_);
        pending_.clear();
    }

    const QString &rtf_;
    QTextCursor cursor_;
    qsizetype pos_ = 0;
    TBridgeState state_;
    std::vector<TBridgeState> stack_;
    QList<std::pair<int, QString>> fonts_;
    int fontNumber_ = 0;
    QString fontName_;
    QList<QColor> colors_;
    int colorCount_ = 0;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    QTextBlockFormat blockFormat_;
    QString pending_;
    QTextCharFormat pendingFormat_;
};

// A line separator (Shift+Enter) breaks the line like a paragraph.
QString escaped(QString text)
{
    // Both separators become one kind before the split, so each piece can be escaped on its own
    // and \par stays an unescaped control word. The blank after it ends the word and is not shown.
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    QStringList lines = text.split(QChar::ParagraphSeparator);
    for (QString &line : lines)
        line = RtfText(line);
    return lines.join(QLatin1String("\\par "));
}

// Case is ignored, so "Arial" and "ARIAL" share one entry of the font table.
int indexOfFamily(const QStringList &fonts, const QString &family)
{
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts.at(i).compare(family, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Only the first family of a list can be written. An empty result means the text has no font of
// its own and uses the default.
QString familyOf(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

void RtfToTextDocument(const QString &rtf, QTextDocument &document)
{
    document.clear();
    TBridgeReader(rtf, document).Read();
    // These two come after the reading, because each insertion marks the document as modified and
    // can be recorded for undo.
    document.clearUndoRedoStacks();
    document.setModified(false);
}

QString TextDocumentToRtf(const QTextDocument &document, TColor defaultColor, bool endLastParagraph)
{
    const QString defaultFamily = document.defaultFont().family();
    // The defaults come first in both lists, which makes them \f0 and \cf1. The header selects
    // exactly these, and text without a font or colour of its own falls back to them.
    QStringList fonts{defaultFamily};
    QList<QRgb> colors{ToQColor(defaultColor).rgb()};
    // First pass: collects each family and colour once, in the order they appear. The second pass
    // looks up the same values, so both must derive them in the same way.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QString family = familyOf(format);
            if (!family.isEmpty() && indexOfFamily(fonts, family) < 0)
                fonts << family;
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                const QRgb rgb = format.foreground().color().rgb();
                if (!colors.contains(rgb))
                    colors << rgb;
            }
        }
    }
    // RTF counts half points: 11 points become 22. A font sized in pixels has a point size of -1,
    // and the header then uses 22.
    const int sizeHalfPoints = qRound(document.defaultFont().pointSizeF() * 2);

    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i)
        rtf += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(RtfText(fonts.at(i)));
    // The empty entry before the semicolon is the automatic colour, so colors[0] is \cf1 and
    // colors[1] is \cf2.
    rtf += QStringLiteral("}\r\n{\\colortbl ;");
    for (const QRgb rgb : colors)
        rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
    rtf += QStringLiteral("}\r\n\\viewkind4\\uc1\\pard\\cf1\\f0\\fs%1 ").arg(sizeHalfPoints > 0 ? sizeHalfPoints : 22);

    // What the RTF expresses so far. These values must match the header written above (\pard,
    // \cf1, \f0 and no styles), because control words are written only for differences from them.
    bool bold = false, italic = false, underline = false, strike = false;
    int position = 0;
    int color = 1;
    int font = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment blockAlignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // RTF here knows left, centre and right; justified and all other alignments become left.
        const Qt::Alignment wanted =
            (blockAlignment & (Qt::AlignHCenter | Qt::AlignRight)) ? blockAlignment : Qt::AlignLeft;
        if (wanted != alignment) {
            rtf += (wanted & Qt::AlignHCenter) ? QLatin1String("\\qc ")
                   : (wanted & Qt::AlignRight) ? QLatin1String("\\qr ")
                                               : QLatin1String("\\ql ");
            alignment = wanted;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QString words;
            // Writes a word only when the style changes and remembers the new state, so
            // neighbouring fragments in bold share a single \b.
            const auto toggle = [&words](bool &state, bool want, const char *on, const char *off) {
                if (state != want) {
                    words += QLatin1String(want ? on : off);
                    state = want;
                }
            };
            // Weights from DemiBold up count as bold, and lighter ones as normal, as RTF has only
            // on and off.
            toggle(bold, format.fontWeight() >= QFont::DemiBold, "\\b", "\\b0");
            toggle(italic, format.fontItalic(), "\\i", "\\i0");
            toggle(underline, format.fontUnderline(), "\\ul", "\\ulnone");
            toggle(strike, format.fontStrikeOut(), "\\strike", "\\strike0");
            const int wantPosition = format.verticalAlignment() == QTextCharFormat::AlignSubScript     ? 1
                                     : format.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 2
                                                                                                       : 0;
            if (wantPosition != position) {
                words += wantPosition == 1   ? QLatin1String("\\sub")
                         : wantPosition == 2 ? QLatin1String("\\super")
                                             : QLatin1String("\\nosupersub");
                position = wantPosition;
            }
            const int wantColor = format.hasProperty(QTextFormat::ForegroundBrush)
                                      ? int(colors.indexOf(format.foreground().color().rgb())) + 1
                                      : 1;
            if (wantColor != color) {
                words += QStringLiteral("\\cf%1").arg(wantColor);
                color = wantColor;
            }
            const QString family = familyOf(format);
            // An index of -1 would give an invalid font number; the default font stands in for it.
            const int wantFont = family.isEmpty() ? 0 : std::max(0, indexOfFamily(fonts, family));
            if (wantFont != font) {
                words += QStringLiteral("\\f%1").arg(wantFont);
                font = wantFont;
            }
            // One blank ends the last word of the run, as in "\b\cf2 Hi". Without it, letters or
            // digits at the start of the text would be read as part of the word.
            if (!words.isEmpty())
                rtf += words + u' ';
            rtf += escaped(fragment.text());
        }
        // The last block gets its \par only on request, since reading it back opens one more,
        // empty block.
        if (block.next().isValid() || endLastParagraph)
            rtf += QLatin1String("\\par ");
    }
    rtf += u'}';
    return rtf;
}

} // namespace wm
