/*
 * Converts RTF into an HTML fragment in one pass over the characters. Each control word is looked
 * up in a table and becomes a character, a change of destination, a property or a special action,
 * while braces save and restore the state. Two sets of properties drive the output: one that the
 * RTF asks for, and one that the tags written so far express. Their difference is turned into tags
 * only when the next character is written. Errors inside the reader are thrown as exceptions, and
 * the public class catches them, reports them and returns an empty string.
 */
#include "foundation/rtf_reader.h"

#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "platform/text_encoding.h"

#include <QList>
#include <QStringList>

#include <vector>

namespace wm {

namespace {

// Where characters go: the document, nowhere, or one of the two tables. A group saves it and its
// closing brace brings it back.
enum class TDest { Norm, Skip, FontTbl, ColorTbl };
// How the next raw characters are to be read: as RTF, as counted binary data, or as the two digits
// of a hex escape.
enum class TInternal { Norm, Bin, Hex };

enum class TSpecial { Plain, Pard, Sectd, Bin, SkipDest, Hex, UlNone, NoSuperSub };

enum class TProp {
    Red, Green, Blue, CharSet, DefaultFont, Font, FontSize, Color, Bold, StrikeOut, Underline, Italic, SubScpt,
    SupperScpt
};

enum class TKind { Char, Dest, Prop, Special };

// One row of the control word table. Kind says how dispatch() treats the word and which
// enumeration Code belongs to.
struct TControlWord {
    const char *Name;
    TKind Kind;
    int Code = 0; // Char: the character; Dest: a TDest; Prop: a TProp; Special: a TSpecial
};

constexpr int kNoBreakSpace = 0xA0;
constexpr int kUnicodeWord = -1; // the character is the word's parameter

// The control words that act; every other word is ignored.
const TControlWord kControlWords[] = {
    {"plain", TKind::Special, int(TSpecial::Plain)},
    {"pard", TKind::Special, int(TSpecial::Pard)},
    {"sectd", TKind::Special, int(TSpecial::Sectd)},
    {"bin", TKind::Special, int(TSpecial::Bin)},
    {"*", TKind::Special, int(TSpecial::SkipDest)},
    {"'", TKind::Special, int(TSpecial::Hex)},
    {"ulnone", TKind::Special, int(TSpecial::UlNone)},
    {"nosupersub", TKind::Special, int(TSpecial::NoSuperSub)},
    {"par", TKind::Char, 1},
    {"tab", TKind::Char, 9},
    {"ldblquote", TKind::Char, 34},
    {"rdblquote", TKind::Char, 34},
    {"\n", TKind::Char, 10},
    {"\r", TKind::Char, 13},
    {"{", TKind::Char, 123},
    {"}", TKind::Char, 125},
    {"\\", TKind::Char, 92},
    {"u", TKind::Char, kUnicodeWord},
    {"~", TKind::Char, kNoBreakSpace},
    {"colortbl", TKind::Dest, int(TDest::ColorTbl)},
    {"fonttbl", TKind::Dest, int(TDest::FontTbl)},
    {"red", TKind::Prop, int(TProp::Red)},
    {"green", TKind::Prop, int(TProp::Green)},
    {"blue", TKind::Prop, int(TProp::Blue)},
    {"fcharset", TKind::Prop, int(TProp::CharSet)},
    {"deff", TKind::Prop, int(TProp::DefaultFont)},
    {"f", TKind::Prop, int(TProp::Font)},
    {"fs", TKind::Prop, int(TProp::FontSize)},
    {"cf", TKind::Prop, int(TProp::Color)},
    {"b", TKind::Prop, int(TProp::Bold)},
    {"strike", TKind::Prop, int(TProp::StrikeOut)},
    {"ul", TKind::Prop, int(TProp::Underline)},
    {"i", TKind::Prop, int(TProp::Italic)},
    {"sub", TKind::Prop, int(TProp::SubScpt)},
    {"super", TKind::Prop, int(TProp::SupperScpt)},
};

// The comparison ignores case, so "\B" acts like "\b". A word that is not in the table gives
// nullptr.
const TControlWord *findControlWord(const QString &name)
{
    for (const TControlWord &word : kControlWords)
        if (name.compare(QLatin1String(word.Name), Qt::CaseInsensitive) == 0)
            return &word;
    return nullptr;
}

// The Windows code page of a font character set; 0: the byte is the character.
int CodePageOfCharSet(int charSet)
{
    switch (charSet) {
    case 0: return 1252;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    // A font with any other character set has its bytes taken as character numbers, without
    // decoding.
    default: return 0;
    }
}

// The character properties; every change sets Modified.
struct TCharProp {
    int DefaultFont = 0;
    int Font = 0;
    int FontSize = 0;
    int Color = 0;
    int Bold = 0;
    int Underline = 0;
    int Italic = 0;
    int StrikeOut = 0;
    int SupperScpt = 0;
    int SubScpt = 0;
    // Starts true so that the first character written compares the properties with the base state.
    bool Modified = true;

    // The colour parts and the character set are not character properties and give nullptr.
    // setProperty handles those four itself before it comes here.
    int *field(TProp prop)
    {
        switch (prop) {
        case TProp::DefaultFont: return &DefaultFont;
        case TProp::Font: return &Font;
        case TProp::FontSize: return &FontSize;
        case TProp::Color: return &Color;
        case TProp::Bold: return &Bold;
        case TProp::StrikeOut: return &StrikeOut;
        case TProp::Underline: return &Underline;
        case TProp::Italic: return &Italic;
        case TProp::SubScpt: return &SubScpt;
        case TProp::SupperScpt: return &SupperScpt;
        default: return nullptr;
        }
    }
    // Only a real change sets Modified, so repeated words such as "\b\b" cause no work when the
    // next character is written.
    void set(int &target, int value)
    {
        if (target != value) {
            target = value;
            Modified = true;
        }
    }
    // Goes back to the font \deff named, not simply to font 0; DefaultFont itself is kept.
    // Modified is set even when no value changed, so the next character compares all properties
    // again.
    void SetDefaults()
    {
        set(Font, DefaultFont);
        set(FontSize, 16);
        set(Color, 0);
        for (int *style : {&Bold, &Underline, &Italic, &StrikeOut, &SupperScpt, &SubScpt})
            set(*style, 0);
        Modified = true;
    }
    // Another set of properties taken through the setters.
    void Assign(const TCharProp &other)
    {
        set(DefaultFont, other.DefaultFont);
        set(Font, other.Font);
        set(FontSize, other.FontSize);
        set(Color, other.Color);
        set(Bold, other.Bold);
        set(Underline, other.Underline);
        set(Italic, other.Italic);
        set(StrikeOut, other.StrikeOut);
        set(SupperScpt, other.SupperScpt);
        set(SubScpt, other.SubScpt);
    }
};

struct TFontEntry {
    QString Name;
    int CharSet = 0;
};

// What an opening brace saves and its closing brace restores.
struct TSavedState {
    TCharProp CharProp;
    TDest Dest = TDest::Norm;
    TInternal Internal = TInternal::Norm;
};

// One open tag of the written text.
struct TOpenTag {
    QString Name;
    QString Text;    // the opening tag as written
    qint64 Code = 0; // a span: the font and colour before it opened; 0 otherwise
    bool Marked = false;
};

// The font name being read in a font table: one for the program, emptied at the
// start of every conversion, so a conversion that failed inside a font table
// leaves nothing for the next.
QString &fontNameCollector()
{
    static QString collector;
    return collector;
}

// Packs a font and a colour index into one number so a pair can be compared at once: font 2 and
// colour 3 give 33554432 + 196608 = 33751040. Pairs stay distinct while the colour index lies
// between 0 and 255.
qint64 fontColorCode(int font, int color) { return qint64(font) * 16777216 + qint64(color) * 65536; }

[[noreturn]] void indexError(qsizetype index)
{
    throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Holds the whole state of a single conversion and is used for one call of Convert(). It keeps a
// reference to the RTF, which must stay alive until then.
class TReader {
public:
    explicit TReader(const QString &rtf) : rtf_(rtf) {}

    QString Convert()
    {
        fontNameCollector().clear();
        const qsizetype n = rtf_.size();
        while (pos_ < n) {
            const QChar c = rtf_.at(pos_++);
            // Binary data comes before every other test, because it may hold braces and
            // backslashes that must not act as RTF.
            if (internal_ == TInternal::Bin) {
                toDestination(c.unicode());
                continue;
            }
            if (c == u'\\') {
                readControlWord();
            } else if (c == u'\n' || c == u'\r' || c == u'\v') {
                // Raw line breaks only wrap the RTF source; a break in the text comes as \par.
                continue;
            } else if (c == u'{') {
                pushGroup();
            } else if (c == u'}') {
                popGroup();
            } else if (internal_ == TInternal::Norm) {
                toDestination(c.unicode());
            } else {
                hexDigit(c);
            }
        }
        // A complete RTF closes every group it opens, and a lead byte has its second byte.
        // Anything left over means the text was cut, and the conversion fails as a whole.
        if (!stack_.empty())
            throw Exception(QStringLiteral("RTF ended during an open group."));
        if (!pendingBytes_.isEmpty())
            throw Exception(incompleteMessage());
        return html_;
    }

private:
    // For places where a character must follow. Ending inside a control word is an error; a
    // complete RTF still has at least its closing brace there.
    QChar next()
    {
        if (pos_ >= rtf_.size())
            throw Exception(QStringLiteral("End of stream reached while reading RTF"));
        return rtf_.at(pos_++);
    }

    static bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

    void readControlWord()
    {
        QChar c = next();
        QString name;
        bool hasParam = false;
        int param = 0;
        if (!isLetter(c)) {
            // A control symbol: the one character, parameter 0.
            name = c;
            // The parameter of 0 counts as given, so no default is looked up for a control symbol.
            hasParam = true;
        } else {
            while (isLetter(c)) {
                name += c;
                c = next();
            }
            QString digits;
            if (c == u'-') {
                digits += c;
                c = next();
            }
            while (c >= u'0' && c <= u'9') {
                digits += c;
                c = next();
            }
            // A minus without digits is no parameter, and the word then gets its default. A number
            // too large for int makes toInt fail and ends the conversion with an error.
            if (digits.size() > (digits.startsWith(u'-') ? 1 : 0)) {
                bool ok = false;
                param = digits.toInt(&ok);
                if (!ok)
                    throw Exception(QStringLiteral("Invalid parameter \\%1%2").arg(name, digits));
                // Kept apart from the argument because special() needs it as the byte count of
                // \bin.
                lParam_ = param;
                hasParam = true;
            }
            // The character that ended the word is text again, unless it is the
            // word's delimiting blank, or the one-character stand-in that follows a
            // Unicode escape.
            const bool unicode = name.compare(QLatin1String("u"), Qt::CaseInsensitive) == 0;
            if (c != u' ' && !unicode)
                --pos_;
        }
        dispatch(name, hasParam, param);
    }

    void dispatch(const QString &name, bool hasParam, int param)
    {
        const TControlWord *word = findControlWord(name);
        if (!word) {
            // An unknown word is normally ignored and the text of its group still shows. Right
            // after "\*" it marks a destination that may be skipped: in "{\*\generator X;}"
            // nothing is written up to the closing brace, which restores the old destination.
            if (skipDestIfUnknown_)
                dest_ = TDest::Skip;
            skipDestIfUnknown_ = false;
            return;
        }
        // The mark from "\*" holds for the one word that follows. A known word uses it up and is
        // carried out as usual.
        skipDestIfUnknown_ = false;
        switch (word->Kind) {
        case TKind::Char: {
            if (dest_ == TDest::Skip)
                return;
            int code = word->Code;
            if (code == kUnicodeWord) {
                // The parameter is a signed 16-bit number: -10179 becomes 55357. What still does
                // not fit into 16 bits is replaced by U+FFFD, the replacement character.
                code = param < 0 ? param + 65536 : param;
                if (code < 0 || code > 0xFFFF)
                    code = 0xFFFD;
            } else if (param > 127) {
                code = param > 0xFFFF ? 0xFFFD : param;
            }
            toDestination(char16_t(code));
            return;
        }
        case TKind::Dest:
            // Inside a skipped group a table word must not switch back to reading, so Skip stays
            // until the group ends.
            if (dest_ != TDest::Skip)
                dest_ = TDest(word->Code);
            return;
        case TKind::Prop:
            // A word without a parameter gets its default: "\b" sets Bold to 1 and "\b0" sets it
            // to 0.
            if (dest_ != TDest::Skip)
                setProperty(TProp(word->Code), hasParam ? param : defaultOf(TProp(word->Code)));
            return;
        case TKind::Special:
            special(TSpecial(word->Code));
            return;
        }
    }

    // Styles are switched on by the bare word, so their default is 1. A bare \fs gives the same
    // size as SetDefaults.
    static int defaultOf(TProp prop)
    {
        switch (prop) {
        case TProp::Bold:
        case TProp::Italic:
        case TProp::Underline:
        case TProp::StrikeOut:
        case TProp::SubScpt:
        case TProp::SupperScpt: return 1;
        case TProp::FontSize: return 16;
        default: return 0;
        }
    }

    void setProperty(TProp prop, int value)
    {
        switch (prop) {
        case TProp::Red: red_ = value; return;
        case TProp::Green: green_ = value; return;
        case TProp::Blue: blue_ = value; return;
        case TProp::CharSet: fontCharSet_ = value; return;
        // The four properties without a field are handled above, so field() cannot give nullptr
        // here.
        default: charProp_.set(*charProp_.field(prop), value); return;
        }
    }

    void special(TSpecial what)
    {
        if (!outputStarted_) {
            outputStarted_ = true;
            output_ = true;
            charProp_.Modified = true;
        }
        // A skipped group ignores its special words except \bin. The data after it must still be
        // counted off, or a brace among the bytes would end the group too early.
        if (dest_ == TDest::Skip && what != TSpecial::Bin)
            return;
        switch (what) {
        case TSpecial::Plain: charProp_.SetDefaults(); return;
        case TSpecial::Pard:
        case TSpecial::Sectd: return; // paragraph and section properties show nothing
        case TSpecial::Bin:
            // A count of 0 or less passes no data.
            if (lParam_ > 0) {
                // The next binLeft_ characters bypass all parsing. toDestination counts them down
                // and returns to normal reading after the last one.
                internal_ = TInternal::Bin;
                binLeft_ = lParam_;
            }
            return;
        // Decides nothing yet: dispatch() acts on it when it knows whether the next word is in the
        // table.
        case TSpecial::SkipDest: skipDestIfUnknown_ = true; return;
        case TSpecial::Hex:
            // The two digits are ordinary characters of the RTF. Convert() passes them to
            // hexDigit() while this mode is on.
            internal_ = TInternal::Hex;
            hexDigits_ = 0;
            hexValue_ = 0;
            return;
        case TSpecial::UlNone: charProp_.set(charProp_.Underline, 0); return;
        case TSpecial::NoSuperSub:
            charProp_.set(charProp_.SubScpt, 0);
            charProp_.set(charProp_.SupperScpt, 0);
            return;
        }
    }

    void pushGroup()
    {
        // The properties and the destination stay in force, so the inner group inherits them.
        stack_.push_back(TSavedState{charProp_, dest_, internal_});
        internal_ = TInternal::Norm;
    }

    void popGroup()
    {
        if (stack_.empty())
            throw Exception(QStringLiteral("Unmatched '}'"));
        const TSavedState saved = stack_.back();
        stack_.pop_back();
        // Goes through the setters, so Modified is set when the group had changed something, and
        // the next character then brings the matching closing tags.
        charProp_.Assign(saved.CharProp);
        dest_ = saved.Dest;
        internal_ = saved.Internal;
        // The outermost group has ended. Character 0 closes all tags still open, and this must
        // happen while output is still on. Output that has begun once does not start again,
        // because outputStarted_ stays set.
        if (stack_.empty()) {
            charProp_.SetDefaults();
            writeDocumentChar(0);
            output_ = false;
        }
    }

    void hexDigit(QChar c)
    {
        int value = 0;
        if (c >= u'0' && c <= u'9')
            value = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            value = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            value = c.unicode() - u'A' + 10;
        else
            throw Exception(QStringLiteral("Invalid hex character '%1' found in data.").arg(c));
        // Two digits make one byte: for "e9" it is 14, then 14 * 16 + 9 = 233.
        hexValue_ = hexValue_ * 16 + value;
        if (++hexDigits_ < 2)
            return;
        // Normal reading must resume here, also when hexByte() only stores a lead byte and waits
        // for the next escape.
        internal_ = TInternal::Norm;
        hexByte(quint8(hexValue_));
    }

    // A byte in the code page of its font: the font being read in a font table,
    // else the current font.
    void hexByte(quint8 byte)
    {
        int charSet = fontCharSet_;
        if (dest_ != TDest::FontTbl) {
            // The font number is used as an index into the table, so a font missing there ends the
            // conversion with an error.
            if (charProp_.Font < 0 || charProp_.Font >= fonts_.size())
                indexError(charProp_.Font);
            charSet = fonts_.at(charProp_.Font).CharSet;
        }
        const int codePage = CodePageOfCharSet(charSet);
        if (codePage == 0) {
            toDestination(byte);
            return;
        }
        pendingBytes_ += char(byte);
        QString text;
        QString error;
        bool incomplete = false;
        if (!DecodeCodePage(codePage, pendingBytes_, text, &incomplete, &error)) {
            // East Asian code pages use up to two bytes for a character. With code page 932,
            // "\'82" is incomplete and waits in pendingBytes_; "\'a0" completes it and both decode
            // to one character. Still incomplete with two bytes is an error.
            if (incomplete && pendingBytes_.size() < 2) {
                pendingCodePage_ = codePage;
                return; // a lead byte: its character comes with the next byte
            }
            pendingBytes_.clear();
            throw Exception(error);
        }
        // Must be emptied before the loop, since toDestination takes waiting bytes for an
        // unfinished character and throws.
        pendingBytes_.clear();
        for (const QChar ch : text)
            toDestination(ch.unicode());
    }

    QString incompleteMessage() const
    {
        return QStringLiteral("The bytes end inside a character of code page %1").arg(pendingCodePage_);
    }

    // Every character, whatever it came from, passes through here on its way to the tables or the
    // document. If a lead byte is waiting, a character arriving now means its second byte never
    // came.
    void toDestination(char16_t ch)
    {
        if (!pendingBytes_.isEmpty())
            throw Exception(incompleteMessage());
        // Counted before the destination is looked at, so binary data in a skipped group runs out
        // too. With \bin3 the third character brings the count to 0 and ends the mode.
        if (internal_ == TInternal::Bin && --binLeft_ <= 0)
            internal_ = TInternal::Norm;
        switch (dest_) {
        case TDest::Skip: return;
        case TDest::FontTbl: fontTableChar(ch); return;
        case TDest::ColorTbl: colorTableChar(ch); return;
        case TDest::Norm: writeDocumentChar(ch); return;
        }
    }

    // Collects a font name up to its semicolon and stores it with the character set read before
    // it. A semicolon without a name adds no entry.
    void fontTableChar(char16_t ch)
    {
        QString &collector = fontNameCollector();
        if (ch == u';' || ch == u'}') {
            if (!collector.isEmpty()) {
                fonts_.push_back(TFontEntry{collector, fontCharSet_});
                collector.clear();
            }
            return;
        }
        collector += QChar(ch);
    }

    void colorTableChar(char16_t ch)
    {
        if (ch != u';' && ch != u'}')
            return;
        // Each semicolon makes an entry, also the first one, which stands for the automatic colour
        // and becomes #000000 at index 0. \cf1 is therefore colors_[1], with no shift. Only the
        // low byte of each part is used.
        colors_ << QString::asprintf("#%02X%02X%02X", red_ & 0xFF, green_ & 0xFF, blue_ & 0xFF);
        red_ = green_ = blue_ = 0;
    }

    // The font and colour the written text starts in: the program's last used
    // font and its colour where the RTF's tables hold them.
    void makeBaseState()
    {
        QString name;
        int size = 0;
        TColor color = 0;
        TFontStyles style = 0;
        GetDefaultFont(name, size, color, style);
        htmlState_ = TCharProp{};
        // The font named by \deff is the fallback when the table does not hold the program's font.
        htmlState_.Font = charProp_.DefaultFont;
        for (qsizetype i = 0; i < fonts_.size(); ++i) {
            if (fonts_.at(i).Name.compare(name, Qt::CaseInsensitive) == 0) {
                htmlState_.Font = int(i);
                break;
            }
        }
        // A TColor keeps red in its lowest byte: 0x0000FF becomes #FF0000, the form in which
        // colorTableChar stores its entries, so the two can be compared as text.
        const QString colorText
            = QString::asprintf("#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        // Without a colour table the default colour becomes entry 0, so that text with colour 0
        // has a valid index.
        if (colors_.isEmpty()) {
            colors_ << colorText;
            htmlState_.Color = 0;
        } else {
            // The search starts at 1 to pass over the automatic colour. If the colour is not
            // found, the first real entry is the base, or entry 0 when it is the only one.
            const qsizetype at = colors_.indexOf(colorText, 1);
            htmlState_.Color = at >= 1 ? int(at) : colors_.size() > 1 ? 1 : 0;
        }
        // Text in this font and colour needs no span, so changeTags() compares with this code
        // before it opens one.
        baseFont_ = fontColorCode(htmlState_.Font, htmlState_.Color);
        haveBase_ = true;
    }

    // The index is the \f number itself, taken as the position in the table. TextDocumentToRtf
    // numbers its fonts in this way.
    const QString &fontName(int index) const
    {
        if (index < 0 || index >= fonts_.size())
            indexError(index);
        return fonts_.at(index).Name;
    }
    const QString &colorText(int index) const
    {
        if (index < 0 || index >= colors_.size())
            indexError(index);
        return colors_.at(index);
    }

    // The innermost open tag of a name and code not yet marked; -1 when none.
    qsizetype innermostOpen(const QString &name, qint64 code) const
    {
        for (qsizetype i = qsizetype(tags_.size()) - 1; i >= 0; --i) {
            const TOpenTag &tag = tags_[size_t(i)];
            if (!tag.Marked && tag.Name == name && tag.Code == code)
                return i;
        }
        return -1;
    }

    // Answers the tags that lead from the written state to the wanted one, and makes the two
    // agree. Tags to be closed are first marked in tags_, new ones are appended, and the text is
    // put together at the end.
    QString changeTags()
    {
        const size_t firstNew = tags_.size();
        if (charProp_.Font != htmlState_.Font || charProp_.Color != htmlState_.Color) {
            const qint64 code = fontColorCode(charProp_.Font, charProp_.Color);
            // A span remembers the font and colour from before it opened, so returning to them
            // closes it instead of opening another. With base font 0 and colour 1, \cf2 opens a
            // span with code 65536; \cf1 asks for 65536 again, finds that span and marks it.
            const qsizetype open = innermostOpen(QStringLiteral("span"), code);
            if (open >= 0) {
                tags_[size_t(open)].Marked = true;
            } else if (code != baseFont_) {
                QString style;
                if (charProp_.Font != htmlState_.Font)
                    style += QStringLiteral("font-family:'%1'; ").arg(fontName(charProp_.Font));
                if (charProp_.Color != htmlState_.Color)
                    style += QStringLiteral("color:%1; ").arg(colorText(charProp_.Color));
                // Drops the blank and semicolon after the last part. At least one part is present,
                // because the font or the colour differs here.
                style.chop(2);
                tags_.push_back(TOpenTag{QStringLiteral("span"), QStringLiteral("<span style=\"%1\">").arg(style),
                                         fontColorCode(htmlState_.Font, htmlState_.Color), false});
            }
            htmlState_.Font = charProp_.Font;
            htmlState_.Color = charProp_.Color;
        }
        const struct {
            int TCharProp::*Field;
            // The order of this table is the order in which styles opened together are nested,
            // after a new span: bold outermost, superscript innermost.
            const char *Tag;
        } styles[] = {{&TCharProp::Bold, "b"},      {&TCharProp::Italic, "i"},  {&TCharProp::Underline, "u"},
                      {&TCharProp::StrikeOut, "del"}, {&TCharProp::SubScpt, "sub"}, {&TCharProp::SupperScpt, "sup"}};
        for (const auto &s : styles) {
            const int value = charProp_.*s.Field;
            if (value == htmlState_.*s.Field)
                continue;
            const QString name = QLatin1String(s.Tag);
            if (value == 1) {
                tags_.push_back(TOpenTag{name, QString(), 0, false});
            } else {
                const qsizetype open = innermostOpen(name, 0);
                if (open >= 0)
                    tags_[size_t(open)].Marked = true;
            }
            htmlState_.*s.Field = value;
        }

        QString text;
        // When no tag is closed, only the tags added in this call are opened.
        size_t from = firstNew;
        for (size_t i = tags_.size(); i-- > 0;) {
            if (tags_[i].Marked) {
                text += QStringLiteral("</%1>").arg(tags_[i].Name);
                from = i;
            }
        }
        for (size_t i = from; i < tags_.size(); ++i)
            if (!tags_[i].Marked)
                text +=
                    tags_[i].Name == QLatin1String("span") ? tags_[i].Text : QStringLiteral("<%1>").arg(tags_[i].Name);
        std::vector<TOpenTag> kept;
        kept.reserve(tags_.size());
        for (TOpenTag &tag : tags_)
            if (!tag.Marked)
                kept.push_back(std::move(tag));
        // Marked tags have now been written as closed and leave the list. What remains is what
        // writtenForm() must close at the end of the document.
        tags_ = std::move(kept);
        charProp_.Modified = false;
        return text;
    }

    // The HTML for one character. Characters with a meaning in HTML are escaped, and 0 and 1 are
    // internal codes: 0 closes every open tag, innermost first, and 1 is what the control word
    // table gives for \par.
    QString writtenForm(char16_t ch)
    {
        switch (ch) {
        case 0: {
            QString text;
            for (size_t i = tags_.size(); i-- > 0;)
                text += QStringLiteral("</%1>").arg(tags_[i].Name);
            tags_.clear();
            return text;
        }
        case 1: return QStringLiteral("<br>");
        case 9: return QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
        case u'<': return QStringLiteral("&lt;");
        case u'>': return QStringLiteral("&gt;");
        case u'&': return QStringLiteral("&amp;");
        case kNoBreakSpace: return QStringLiteral("&nbsp;");
        // 128 and 153 are the Windows-1252 bytes for the euro and trademark signs. They come here
        // undecoded when the font's character set has no code page.
        case 128: return QStringLiteral("&euro;");
        case 153: return QStringLiteral("&trade;");
        case 162: return QStringLiteral("&cent;");
        case 163: return QStringLiteral("&pound;");
        case 165: return QStringLiteral("&yen;");
        case 169: return QStringLiteral("&copy;");
        case 174: return QStringLiteral("&reg;");
        default: return QString(QChar(ch));
        }
    }

    void writeDocumentChar(char16_t ch)
    {
        // Done at the first character for the document, because the base depends on the font and
        // colour tables, which a header puts before the text.
        if (!haveBase_)
            makeBaseState();
        QString tags;
        // Tags wait until a character is really written, so "\b\b0 x" leaves no empty pair. The
        // closing character 0 opens nothing, and without output Modified stays set for later.
        if (charProp_.Modified && ch != 0 && output_)
            tags = changeTags();
        if (output_)
            html_ += tags + writtenForm(ch);
    }

    const QString &rtf_;
    qsizetype pos_ = 0;
    QString html_;
    // Whether document characters are written at present; outputStarted_ remembers that output has
    // begun once.
    bool output_ = false;
    bool outputStarted_ = false;
    bool skipDestIfUnknown_ = false;
    int lParam_ = 0;
    int binLeft_ = 0;
    int hexDigits_ = 0;
    int hexValue_ = 0;
    // A lead byte waiting for its second byte; empty at all other times.
    QByteArray pendingBytes_;
    int pendingCodePage_ = 0;
    TDest dest_ = TDest::Norm;
    TInternal internal_ = TInternal::Norm;
    TCharProp charProp_;
    std::vector<TSavedState> stack_;
    QList<TFontEntry> fonts_;
    QStringList colors_;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    int fontCharSet_ = 0;
    // The properties the tags in html_ express so far, against which charProp_ is compared.
    TCharProp htmlState_;
    bool haveBase_ = false;
    qint64 baseFont_ = 0;
    // The tags open at the end of html_, outermost first.
    std::vector<TOpenTag> tags_;
};

} // namespace

TRtfToHtml::TRtfToHtml() = default;
TRtfToHtml::~TRtfToHtml() = default;

// Only stores the text; the conversion runs at each call of Html().
void TRtfToHtml::SetRtf(const QString &rtf) { fRtf = rtf; }

// Each call converts with a new reader, so nothing carries over from an earlier one. On an error
// the part already converted is dropped, the message stays in fLastError and is shown to the user,
// and the result is empty. An empty result alone does not mean failure, as an empty RTF gives one
// too.
QString TRtfToHtml::Html()
{
    fLastError.clear();
    try {
        TReader reader(fRtf);
        return reader.Convert();
    } catch (const Exception &e) {
        fLastError = e.Message();
    }
    ErrorBox(QString(), QStringLiteral("Error parsing RTF: ") + fLastError);
    return QString();
}

} // namespace wm
