#pragma once
// Formatted text: the small HTML subset in which the program stores every text a
// user may style, and the parser that turns it into a document of styled runs and
// breaks, wrapped and measured for drawing.
//
// A parser and its document are never shared between threads: each thread that
// draws text parses with its own (dn_html_render.h).
#include "foundation/color_names.h"
#include "platform/win_types.h"

#include <QFontMetrics>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wm {

class THTMLRender;
class THtmlParser;

// Text as RTF writes it: characters below 256 as they stand, with "\", "{" and
// "}" escaped by a backslash; every other UTF-16 unit as "\u", its code (0 to
// 65535) and "?".
QString RtfText(const QString &text);

enum THTMLItemType { hitChar = 0, hitSoftBreak = 1, hitBreak = 2, hitPara = 3 };

enum TInternalState { isHead = 0, isBody = 1 };

// The height and descent in pixels of a font as measured.
struct THtmlFontMetrics {
    int Height = 0;
    int Descent = 0;
};

// What the parser needs of a drawing surface to lay text out. A font is given by
// name, height in pixels (negative the character height, positive the cell
// height) and style.
class IHtmlMeasurer {
public:
    virtual ~IHtmlMeasurer() = default;
    // The advance width of text on one line, without prefix processing.
    virtual int TextWidth(const QString &fontName, int fontHeight, TFontStyles style, const QString &text) = 0;
    virtual THtmlFontMetrics FontMetrics(const QString &fontName, int fontHeight, TFontStyles style) = 0;
};

// Measures with the platform's font metrics at the screen's resolution, in the
// fonts the drawing canvas uses.
class TFontMetricsMeasurer final : public IHtmlMeasurer {
public:
    TFontMetricsMeasurer();
    int TextWidth(const QString &fontName, int fontHeight, TFontStyles style, const QString &text) override;
    THtmlFontMetrics FontMetrics(const QString &fontName, int fontHeight, TFontStyles style) override;

private:
    const QFontMetrics &select(const QString &fontName, int fontHeight, TFontStyles style);
    // Word wrap measures after every character, nearly always in the same font.
    QImage device_;
    QString key_;
    std::optional<QFontMetrics> metrics_;
};

// The font attributes of a run of text, as the run and the font stack hold them.
struct THtmlRunFont {
    // 0 normal, 1 subscript, 2 superscript.
    qint32 SubScrpt = 0;
    QString FontName;
    qint32 FontHeight = 0;
    TColor FontBgColor = clNone;
    TColor FontColor = clBlack;
    TFontStyles FontStyle = 0;
};

// One item of a document: a run of text with one set of font attributes, or (as
// TBreakFormat) a break.
class TStrFormat : public THtmlRunFont {
public:
    explicit TStrFormat(THtmlParser *owner);
    virtual ~TStrFormat() = default;
    TStrFormat(const TStrFormat &) = delete;
    TStrFormat &operator=(const TStrFormat &) = delete;

    // The run's width in pixels, measured once per text; 0 for a break.
    virtual int GetWidth();
    // The item's height in pixels; BaseLine receives the font's descent (0 when
    // nothing was measured).
    virtual int GetHeight(int &BaseLine);

    // Copies colours, both font names, height, style and position; not the text,
    // the type or the measurements.
    void Assign(const TStrFormat &fmt);

    bool IsSub() const { return SubScrpt == 1; }
    bool IsSuper() const { return SubScrpt == 2; }
    THTMLItemType ItemType() const { return fItemType; }
    const QString &Text() const { return fText; }
    void SetText(const QString &text);
    // The text as RTF writes it (RtfText).
    QString UText() const { return RtfText(fText); }
    const QString &FontRef() const { return fFontRef; }
    // After measuring: the item's own width and height; on the first item of a
    // line, those of the whole line.
    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    // The font height used for measuring and drawing: two pixels smaller in
    // magnitude for a subscript or superscript.
    int ScriptFontHeight() const;

protected:
    friend class THtmlParser;
    friend class TFontState;
    // Height and descent of the item's font, 0 without a renderer.
    THtmlFontMetrics measureFont() const;

    THtmlParser *fOwner;
    THTMLItemType fItemType = hitChar;
    QString fText;
    QString fFontRef;
    quint16 fWidth = 0;
    quint16 fHeight = 0;
    // 0xFFFF: not measured since the text last changed.
    quint16 fTWidth = 0xFFFF;
};

class TBreakFormat : public TStrFormat {
public:
    explicit TBreakFormat(THtmlParser *owner);

    int GetWidth() override { return 0; }
    int GetHeight(int &BaseLine) override;

    // The attributes as TStrFormat::Assign copies them, alignment left.
    void Assign(const TStrFormat &Source);
    // The alignment of Source, or the parser's Alignment without one.
    void AssignBreakProps(const TBreakFormat *Source);

    int Alignment() const { return fAlignment; }
    // Set on the paragraph break that closes a "p" or "div".
    bool IsParEnd() const { return fIsParE; }

private:
    friend class THtmlParser;
    int fAlignment = 0;
    bool fIsParE = false;
};

// The document: an ordered list of items that owns them.
class TDoc {
public:
    int Count() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    TStrFormat *Items(int index) const { return items_[size_t(index)].get(); }
    TStrFormat *Last() const { return items_.empty() ? nullptr : items_.back().get(); }
    void Add(std::unique_ptr<TStrFormat> item) { items_.push_back(std::move(item)); }
    void Insert(int index, std::unique_ptr<TStrFormat> item) { items_.insert(items_.begin() + index, std::move(item)); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TStrFormat>> items_;
};

// One entry of the font stack that container tags push.
class TFontState : public THtmlRunFont {
public:
    // The entry below.
    std::unique_ptr<TFontState> pNext;
    QString Tag;

    void SetValues(const QString &aTag, const TStrFormat &StrFormat);
    void UpdateValues(TStrFormat &StrFormat) const;
    void Assign(const TFontState &aFont);
};

class THtmlParser {
public:
    // The default font is the program's last used font, at the screen's
    // resolution. Measuring goes through the renderer's measurer; without a
    // renderer every width and height is 0.
    explicit THtmlParser(THTMLRender *render = nullptr);
    ~THtmlParser();
    THtmlParser(const THtmlParser &) = delete;
    THtmlParser &operator=(const THtmlParser &) = delete;

    // Replaces the document with the parse of html, wrapping words at MaxWidth
    // pixels when AutoWrap is set. Parse errors are raised as Exception
    // (EConvertError for numbers); the document then holds what was added
    // before the error, unmeasured.
    void ParseHtml(const QString &html, int MaxWidth, bool AutoWrap);

    // The current document as RTF for a rich-text editor (dn_html_rtf.cpp): one
    // font table of its font names ("Arial" when none), a colour table of its
    // colours, the size of its first sized item, then the items with the control
    // words of what changes between them. Soft breaks write nothing, so wrapped
    // lines flow together again. Reads the document only.
    QString RichText() const;

    int LineSpacing() const { return fLineSpacing; }
    void SetLineSpacing(int value) { fLineSpacing = value; }
    int LineGap() const { return fLineGap; }
    void SetLineGap(int value) { fLineGap = value; }
    QSize TextSize() const { return fTextSize; }
    const TDoc &Doc() const { return fDoc; }

    // The font character set; nothing changes it and it changes nothing.
    int Charset = 0;
    // The default font, which the renderer may set before parsing.
    qint32 DefaultFontHeight = 0;
    TColor DefaultFontColor = clBlack;
    TColor DefaultFontBgColor = clNone;
    QString DefaultFontName;
    TFontStyles DefaultFontStyle = 0;
    // Given to the leading paragraph break and to soft breaks with no break before
    // them; the renderer aligns every line by it (0 left, 1 centred, 2 right).
    quint32 Alignment = 0;

private:
    friend class TStrFormat;
    friend class TBreakFormat;

    // Attribute name and value pairs of a tag, in lower case.
    using TAttrList = std::vector<std::pair<QString, QString>>;

    QChar readChar();
    void readTag();
    void readEntity();
    void addChar(const QString &ch);
    // Breaks the line after the last blank of the runs before the current one, so
    // the word a closing punctuation mark follows moves with it; false when the
    // line holds no blank.
    bool breakBeforeAttachedWord();
    void flush();
    void popFont(const QString &tag);
    void openContainer(const QString &tag, const TAttrList &attrs);
    void closeContainer(const QString &tag);
    const TBreakFormat *lastBreak() const;
    std::unique_ptr<TBreakFormat> newBreak(THTMLItemType type, const TStrFormat &attrs);
    void measureLines();
    void cleanUp();
    // The index of an item in the document, -1 when it is not there.
    int indexOf(const TStrFormat *item) const;

    THTMLRender *fRender;
    int fPosition = 0;
    QString fHtml;
    TDoc fDoc;
    int fLineSpacing = 0;
    int fLineGap = 0;
    int fMaxWidth = 0;
    // The item being measured: where a break looks itself up first.
    int fMeasureIndex = -1;
    QSize fTextSize;
    std::unique_ptr<TStrFormat> CurFormat;
    std::unique_ptr<TFontState> pCurrentFont;
    std::unique_ptr<TFontState> DefFont;
    TInternalState InternalState = isBody;
    bool fAutoWrap = false;
};

// Whether name (without "&" and ";") is one of the 15 entity names the parser
// decodes, in any letter case.
bool IsHtmlEntityName(QStringView name);

// A colour value of the markup (already in lower case): #rrggbb, rgb(r,g,b) or
// one of the 138 colour names; fallBack where an rgb value ends early. Raises
// "Invalid Color string", or EConvertError for a missing rgb number.
TColor HtmlColorValue(const QString &value, TColor fallBack);

} // namespace wm
