#include "compile/wr_lithology.h"

#include "compile/page_line.h"
#include "compile/wr_fill_column.h"
#include "compile/wr_pixels.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/color_names.h"
#include "foundation/dn_format.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_math.h"
#include "foundation/dn_records.h"
#include "foundation/dn_text.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"
#include "resources/xml_props.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace wm {

namespace {

// The contacts as one text, a line each.
void describeContacts(TWRProperties &properties, QStringList &contacts)
{
    properties.Custom(
        TWRFlag::wrContacts,
        [&contacts](TWRWriter &writer) {
            QString text;
            for (const QString &line : std::as_const(contacts))
                text += line + QStringLiteral("\r\n");
            writer.SaveString(TWRFlag::wrContacts, text);
        },
        [&contacts](TWRReader &reader) { contacts = SplitTextLines(reader.ReadString()); });
}

// Windows regions leave out their right and bottom edges.
QRegion regionOf(const TRect &r)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return QRegion();
    return QRegion(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Clips the canvas to a region of its own (nothing drawn when it is empty).
void selectRegion(TCanvas &canvas, const QRegion &region)
{
    if (region.isEmpty())
        canvas.Painter().setClipRect(QRect(), Qt::ReplaceClip);
    else
        canvas.Painter().setClipRegion(region, Qt::ReplaceClip);
}

void setPen(TCanvas &canvas, const QColor &color, TPenStyle style, int width)
{
    canvas.Pen.Color = color;
    canvas.Pen.Style = style;
    canvas.Pen.Width = width;
}

void setBlackPen(TWRDraw &draw)
{
    setPen(*draw.Canvas(), Qt::black, psSolid, draw.ScalePenWidth(1));
}

// The pen of a contact line: its text form, or the default line when empty.
LType contactLine(const QString &contact)
{
    return contact.isEmpty() ? DefaultLType() : StrToLType(contact);
}

void setContactPen(TWRDraw &draw, const LType &line)
{
    setPen(*draw.Canvas(), ToQColor(line.Color), line.Style, draw.ScalePenWidth(line.Width));
}


// Restores the canvas font the column set: the text renderer leaves the font of
// its last run on the canvas, and the next text must start from the column's.
class TFontKeeper {
public:
    explicit TFontKeeper(TCanvas &canvas) : canvas_(canvas), font_(canvas.Font) {}
    void Restore() { canvas_.Font = font_; }
    const TCanvasFont &Font() const { return font_; }

private:
    TCanvas &canvas_;
    TCanvasFont font_;
};

} // namespace

// ---- Records -------------------------------------------------------------------------

void AppendLith(QByteArray &data, const TLith &lith)
{
    AppendDouble(data, lith.Top);
    AppendDouble(data, lith.Base);
    AppendDouble(data, lith.Opt);
    AppendInt32(data, lith.Munsell);
    AppendInt32(data, 0);
}

int LithCount(const QByteArray &data)
{
    return int(std::min<qsizetype>(data.size() / TLithSize, std::numeric_limits<int>::max()));
}

TLith ReadLith(const QByteArray &data, int index)
{
    Q_ASSERT(index >= 0 && index < LithCount(data));
    const char *p = data.constData() + qsizetype(index) * TLithSize;
    TLith lith;
    lith.Top = DoubleAt(p);
    lith.Base = DoubleAt(p + 8);
    lith.Opt = DoubleAt(p + 16);
    lith.Munsell = Int32At(p + 24);
    return lith;
}

void AppendProfilePoint(QByteArray &stream, double depth, double value)
{
    AppendDouble(stream, depth);
    AppendDouble(stream, value);
}

int ProfilePointCount(const QByteArray &stream)
{
    return int(std::min<qsizetype>(stream.size() / TProfilePointSize, std::numeric_limits<int>::max()));
}

void ReadProfilePoint(const QByteArray &stream, int index, double &depth, double &value)
{
    Q_ASSERT(index >= 0 && index < ProfilePointCount(stream));
    const char *p = stream.constData() + qsizetype(index) * TProfilePointSize;
    depth = DoubleAt(p);
    value = DoubleAt(p + 8);
}

TLithItem::TLithItem(double ATop, double ABase)
    : Top(ATop), Base(ABase), AdjTop(ATop), AdjBase(ABase), Comment(ABase <= WRMissingLimit)
{
}

// ---- Pattern column ----------------------------------------------------------------

TWRLithologyPattern::TWRLithologyPattern() { FGType = TWRGType::gLithPat; }

void TWRLithologyPattern::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Boolean(TWRFlag::wrProfile, Profile)
        .Custom(
            TWRFlag::wrMemory,
            [this](TWRWriter &writer) {
                writer.SaveFlag(TWRFlag::wrMemory);
                writer.WriteInt64(ProfileStream.size());
                writer.WriteBytes(ProfileStream);
            },
            [this](TWRReader &reader) {
                const qint64 count = reader.ReadInt64();
                // The count comes from the file: a negative one, or one larger than what
                // is left, fails the object before a block of its size is made.
                reader.CheckRemaining(count);
                ProfileStream = count > 0 ? reader.ReadBytes(count) : QByteArray();
            })
        .String(TWRFlag::wrItem, ProfileName)
        .Float(TWRFlag::wrLeftValue, ProfileLeftVal)
        .Float(TWRFlag::wrRightValue, ProfileRightVal)
        .Boolean(TWRFlag::wrLeft2Right, ProfileLeft2Right);
    describeContacts(properties, Contacts);
    properties.Boolean(TWRFlag::wrForceBase, ForceBaseline).Boolean(TWRFlag::wrUseMunsell, UseMunsell);
}

void TWRLithologyPattern::Draw(TWRDraw &draw)
{
    const TRect frame = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();

    // The profile region: the profile's points and the origin edge. Values that
    // span nothing (equal, or not finite) give no scale, and the intervals are
    // filled as without a profile.
    QVector<QPoint> profilePoints;
    QRegion profileRegion;
    const double span = ProfileRightVal - ProfileLeftVal;
    const bool useProfile = Profile && std::isfinite(ProfileLeftVal) && std::isfinite(ProfileRightVal)
                            && span != 0.0 && std::isfinite(span) && ProfilePointCount(ProfileStream) > 0;
    if (useProfile) {
        const int O = ProfileLeft2Right ? frame.Right : frame.Left;
        const int F = ProfileLeft2Right ? frame.Left : frame.Right;
        const double S = (F - O) / span;
        const int n = ProfilePointCount(ProfileStream);
        profilePoints.reserve(n + 2);
        for (int i = 0; i < n; ++i) {
            double depth = 0.0;
            double value = 0.0;
            ReadProfilePoint(ProfileStream, i, depth, value);
            const double dx = (value - ProfileLeftVal) * S;
            profilePoints.append(QPoint(O + HeldPixel(std::isfinite(dx) ? dx : 0.0), draw.DepthToPixels(depth)));
        }
        QVector<QPoint> outline = profilePoints;
        outline.append(QPoint(O, profilePoints.last().y()));
        outline.append(QPoint(O, profilePoints.first().y()));
        profileRegion = QRegion(QPolygon(outline), Qt::WindingFill) & draw.BodyClip();
    }

    const int borderWidth = draw.ScalePenWidth(1);
    TKeyList *keys = draw.KeyWordList.get();
    TPatternList *patterns = draw.PatternList.get();
    // On a band of a long sheet only the intervals that reach its rows are drawn.
    // Contact lines wave and thick pens spread beyond an interval's edges: a
    // column's width around the rows shown covers them.
    QRectF shown;
    const bool banded = LogicalDeviceRect(canvas.Painter(), shown);
    const int reach = std::max(frame.Right - frame.Left, 0) + 8 * borderWidth;
    // Records beyond the keyword lines are not drawn, nor is a torn record.
    const int count = std::min<qsizetype>(LithCount(Data), DText.size());
    for (int i = 0; i < count; ++i) {
        const TLith lith = ReadLith(Data, i);
        TRect r = frame;
        if (!draw.CalculateTopBase(r, lith.Top, lith.Base))
            continue;
        r.Top = std::max(r.Top, draw.BodyRect.Top);
        r.Bottom = std::min(r.Bottom, draw.BodyRect.Bottom);
        if (banded && (r.Bottom + reach < shown.top() || r.Top - reach > shown.bottom()))
            continue;
        const int k = keys ? keys->IndexOfName(DText.at(i)) : -1;
        const TKeyPattern *entry = k >= 0 ? keys->Items(k) : nullptr;
        // Fills and lines stay inside the body of this page, above the log's
        // end: r reaches into the margins above and below the body.
        QRegion clip = draw.BodyDepthClip();

        if (entry) {
            Pattern_Rec pattern = KeywordPattern(draw, *entry);
            if (UseMunsell)
                pattern.Background = lith.Munsell;
            if (useProfile)
                clip &= regionOf(r) & profileRegion;
            TRect fill = r;
            fill.Right = r.Left + MulDiv(entry->PercentWidth, r.Right - r.Left, 100);
            if (patterns) {
                selectRegion(canvas, clip);
                patterns->Draw_WR_Pattern(canvas, pattern, fill, false, borderWidth, true);
            }
        }

        // A record without its contact line has none.
        const QString contact = i < Contacts.size() ? Contacts.at(i) : QString();
        if (!contact.isEmpty() || (entry && entry->Border)) {
            selectRegion(canvas, clip);
            const LType line = contactLine(contact);
            setContactPen(draw, line);
            // A page break is no contact: an interval cut by one has no top
            // line on the page it goes on to, and no base line on the page it
            // comes from.
            const TCheckLimit cut = CheckLimits(lith.Top, std::min(lith.Base, draw.FTotalDepth), draw);
            if (cut != clTopCut && cut != clTopBaseCut)
                DrawWavyLine(draw, r.Left, r.Top, r.Right, r.Top, line.WavAmp);
            setBlackPen(draw);
            const bool last = i + 1 >= count;
            if ((last || ReadLith(Data, i + 1).Top != lith.Base) && cut != clBaseCut && cut != clTopBaseCut)
                DrawLine(draw, r.Left, r.Bottom, r.Right, r.Bottom);
            DrawLine(draw, r.Left, r.Top, r.Left, r.Bottom);
            DrawLine(draw, r.Right, r.Top, r.Right, r.Bottom);
        }
        draw.UnselectClipRegion();
    }

    if (useProfile) {
        // Inside the body of the page, like the fills it bounds.
        draw.SelectBodyRegion(cBodyBaseDepth);
        setBlackPen(draw);
        canvas.Polyline(profilePoints);
        draw.UnselectClipRegion();
    }
}

// ---- Description column ------------------------------------------------------------

TWRLithologyDescription::TWRLithologyDescription()
{
    FGType = TWRGType::gLithDesc;
    DrawTopBase = false;
}

void TWRLithologyDescription::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Font(Font)
        .Integer(TWRFlag::wrAlign, Alignment)
        .Float(TWRFlag::wrMargin, Margin)
        .Boolean(TWRFlag::wrOffset, AutoOffset)
        .Boolean(TWRFlag::wrMove, MoveUp)
        .Boolean(TWRFlag::wrKeyword, PlotKeyword)
        .Boolean(TWRFlag::wrColon, PlotKeywordColon)
        .Boolean(TWRFlag::wrDescription, PlotDescription)
        .Boolean(TWRFlag::wrLines, DrawLines)
        .Boolean(TWRFlag::wrParens, PlotParens)
        .Boolean(TWRFlag::wrElev, Elevation)
        .Boolean(TWRFlag::wrThick, Thickness)
        .Boolean(TWRFlag::wrUseThickPrefix, UseThickPrefix)
        .Boolean(TWRFlag::wrZeros, TrailingZeros)
        .Boolean(TWRFlag::wrNewLine, NewLine)
        .Boolean(TWRFlag::wrTop, IntTop)
        .Boolean(TWRFlag::wrBase, IntBase)
        .String(TWRFlag::wrPrefix, IntPrefix)
        .String(TWRFlag::wrSeparator, IntSeparator)
        .String(TWRFlag::wrPostfix, IntPostfix)
        .String(TWRFlag::wrThickPrefix, ThickPrefix)
        .Integer(TWRFlag::wrDecimals, IntDecimals)
        .Boolean(TWRFlag::wrThousands, IntThousands)
        // Only the style bits of the low byte are stored.
        .Custom(
            TWRFlag::wrFontStyle,
            [this](TWRWriter &writer) { writer.SaveInteger(TWRFlag::wrFontStyle, qint32(KeyFontStyle & 0xFFu)); },
            [this](TWRReader &reader) { KeyFontStyle = TFontStyles(reader.ReadInteger()) & 0xFFu; });
    describeContacts(properties, Contacts);
    properties.Boolean(TWRFlag::wrForceBase, ForceBaseline)
        .Boolean(TWRFlag::wrExtendLine, ExtendLine)
        .Boolean(TWRFlag::wrShowDepth, ShowDepth)
        .String(TWRFlag::wrDepthMacro, DepthMacro);
}

namespace {

// A number of the depth part: fixed decimals, or with trailing zeros dropped.
QString depthNumber(double value, int decimals, bool trailingZeros)
{
    // The decimals come from the file; keep them to what a double can show.
    decimals = std::clamp(decimals, 0, 15);
    if (trailingZeros)
        return FormatLocal(QStringLiteral("%.*f"), {decimals, value});
    return FloatToStrDec(value, decimals);
}

// The depths at which one page of a paged log ends and the next begins, as far
// as the pages entered so far show them (those down to the page drawn): the
// texts above a page's base are placed by them alone. None on a continuous log.
std::vector<double> pageBreaks(const TWRDraw &draw)
{
    std::vector<double> breaks;
    if (draw.Continuous || !draw.PageInfo)
        return breaks;
    for (const TPageEntry &page : draw.PageInfo->List)
        if (page.BaseDepth > page.TopDepth && page.BaseDepth < draw.FTotalDepth)
            breaks.push_back(page.BaseDepth);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

// The rows from a page break down to a text's top, worked out from depths
// alone, so that the page above the break and the page below it reckon the
// same and agree on which lines the first one shows.
int rowsBelowBreak(const TWRDraw &draw, double textTop, double breakDepth)
{
    return HeldPixel((textTop - breakDepth) / draw.FYScale * draw.DPI());
}

// The lines of a text shown on one page: from first up to end, the first
// piece at the text's top, each later one from the top of the page after a
// break; all but the last end at a break.
struct TTextPiece {
    double top; // the depth of the text's top, or of the page after a break
    int lead; // rows from top's row to the top of the text's box
    int first, end;
    double cut; // the break below it, none for the last piece
};

// How page breaks cut a text into pieces: the lines whose descenders end above
// a break's row stay above it, and the next page starts the first line left
// out standing at its top (TPageLine), so that no resolution's rounding cuts
// the tops of its letters. The text's first line, whose baseline lies a line's
// height below its top, may rise to stand a whole ascent below it to end
// above a break: a page that holds a line carried on holds it too. The rows
// are worked out from depths alone, so that the pages on both sides of a
// break reckon the same pieces. passedShort is set when a page shorter than a
// line of the text passes it on.
std::vector<TTextPiece> textPieces(const TWRDraw &draw, const std::vector<double> &breaks, int ascent, int descent,
                                   const TLithItem &item, bool *passedShort = nullptr)
{
    std::vector<TTextPiece> pieces;
    const QVector<int> &bottoms = item.Bottoms;
    const int lines = int(bottoms.size());
    const TPageLine line{ascent, descent};
    TTextPiece piece{item.AdjTop, 0, 0, lines, WRNoValue};
    for (auto it = std::upper_bound(breaks.begin(), breaks.end(), piece.top); it != breaks.end() && piece.first < lines;
         ++it) {
        int off = rowsBelowBreak(draw, piece.top, *it) + piece.lead;
        int k = piece.first;
        while (k < lines && off + bottoms[k] + descent <= -1)
            ++k;
        const int lift = lines > 0 ? std::min(0, line.Baseline(bottoms[0]) - bottoms[0]) : 0;
        if (k == 0 && pieces.empty() && lines > 0 && off + lift + bottoms[0] + descent <= -1) {
            piece.lead += lift;
            off += lift;
            while (k < lines && off + bottoms[k] + descent <= -1)
                ++k;
        }
        if (passedShort && k == piece.first) {
            const double pageTop = it == breaks.begin() ? draw.FStartDepth : *(it - 1);
            if (!line.Holds(rowsBelowBreak(draw, *it, pageTop), LineHeightAt(bottoms, k)))
                *passedShort = true;
        }
        if (k == lines)
            break;
        pieces.push_back({piece.top, piece.lead, piece.first, k, *it});
        piece = {*it, line.Baseline(LineHeightAt(bottoms, k)) - bottoms[k], k, lines, WRNoValue};
    }
    pieces.push_back(piece);
    return pieces;
}

// The rows the page breaks add below a text's lines where it lies: its last
// piece starts on the page after the last break it crosses, its first line
// lower there than it would have lain.
int breakRowsAt(const TWRDraw &draw, const std::vector<double> &breaks, int ascent, int descent,
                const TLithItem &item)
{
    if (item.Text.isEmpty() || item.Bottoms.isEmpty() || breaks.empty())
        return 0;
    const std::vector<TTextPiece> pieces = textPieces(draw, breaks, ascent, descent, item);
    if (pieces.size() == 1)
        return 0;
    const TTextPiece &last = pieces.back();
    return std::max(0, last.lead - rowsBelowBreak(draw, item.AdjTop, last.top));
}

// The rows under its line that the total depth's label takes: half its
// height of room, then the label.
int depthLabelRows(const TLithLayout &layout) { return layout.DepthLabelHeight / 2 + layout.DepthLabelHeight; }

// Whether interval i closes with a base line, under which the total depth's
// label stands: its base lies on the log and no interval starts there.
bool closesWithBaseLine(const TWRDraw &draw, const std::vector<TLithItem> &list, std::size_t i)
{
    return list[i].Base <= draw.FTotalDepth && !(i + 1 < list.size() && list[i + 1].Top == list[i].Base);
}

// The page break a total-depth label under a line at the depth is carried
// past, to the top of the page after it: the next break, where it leaves less
// room under the line than the label takes. Worked out from depths alone, so
// that the pages on both sides of the break agree.
std::optional<double> depthLabelCarriedPast(const TWRDraw &draw, const std::vector<double> &breaks, double line,
                                           const TLithLayout &layout)
{
    const auto next = std::upper_bound(breaks.begin(), breaks.end(), line);
    if (next == breaks.end() || -rowsBelowBreak(draw, line, *next) >= depthLabelRows(layout))
        return std::nullopt;
    return *next;
}

// Gives a text the rows the page breaks add to it; whether they changed.
bool setBreakRows(const TWRDraw &draw, TLithItem &item, int rows)
{
    if (item.Text.isEmpty() || item.Bottoms.isEmpty() || rows == item.BreakRows)
        return false;
    item.TextHt += rows - item.BreakRows;
    item.DTextHt = draw.PixelsToLinearDepth(item.TextHt);
    item.BreakRows = rows;
    return true;
}

} // namespace

TLithLayout TWRLithologyDescription::BuildLayout(TWRDraw &draw, int textLeft, int textRight) const
{
    TLithLayout layout;
    if (!draw.Canvas())
        return layout;
    TCanvas &canvas = *draw.Canvas();
    TFontKeeper font(canvas);
    const TRect measure{textLeft, 0, textRight, 0x3FFFFFFF};
    const int G = int(Round(draw.DPI() * 0.05));
    const int styleBits = FontStylesToInt(KeyFontStyle);
    // The height of the text in pixels (its line bottoms into item), the gap not
    // included.
    auto measureText = [&](TLithItem &item) {
        font.Restore();
        return DrawHtmlText(canvas, item.Text, measure, true, &item.Bottoms, int(Alignment), true);
    };

    const int records = LithCount(Data);
    // A record is drawn only with both its lines: keyword and description.
    for (int i = 0, j = 0; i < records && j + 1 < DText.size(); ++i, j += 2) {
        const TLith lith = ReadLith(Data, i);
        TLithItem item(lith.Top, lith.Base);
        const QString &keyword = DText.at(j);
        const QString &description = DText.at(j + 1);
        const bool colon = PlotKeywordColon && !description.isEmpty();

        if (item.Comment) {
            QString text;
            if (PlotKeyword && !keyword.isEmpty() && keyword != QStringLiteral("?"))
                text = AddStyleTags(keyword + (colon ? QStringLiteral(": ") : QStringLiteral(" ")), styleBits);
            if (PlotDescription)
                text += description;
            if (text.isEmpty())
                continue;
            item.Text = AppendBreakTag(text);
            item.TextHt = measureText(item) + G;
            item.DTextHt = draw.PixelsToLinearDepth(item.TextHt);
            item.AdjTop = item.Top;
            item.Base = item.AdjBase = item.Top + item.DTextHt;
            layout.Comments.push_back(std::move(item));
            continue;
        }

        QString text;
        if (IntTop || IntBase || Thickness) {
            auto number = [&](double depth) {
                const double shown = Elevation ? draw.fKB - std::fabs(depth) : std::fabs(depth);
                return depthNumber(shown, IntDecimals, TrailingZeros);
            };
            if (PlotParens)
                text += IntPrefix;
            if (IntTop) {
                text += number(item.Top);
                if (IntBase)
                    text += IntSeparator;
            }
            if (IntBase)
                text += number(item.Base);
            if (Thickness) {
                text += UseThickPrefix ? QStringLiteral(" ") + ThickPrefix + QStringLiteral(" ") : QStringLiteral(" ");
                text += depthNumber(std::fabs(item.Base - item.Top), IntDecimals, TrailingZeros);
            }
            if (PlotParens)
                text += IntPostfix;
            text += NewLine ? QStringLiteral("<br>") : QStringLiteral(" ");
        }
        if (PlotKeyword && keyword != QStringLiteral("?"))
            text += AddStyleTags(keyword + (colon ? QStringLiteral(":") : QString()), styleBits) + QStringLiteral(" ");
        if (PlotDescription)
            text += description;
        if (!text.isEmpty()) {
            item.Text = AppendBreakTag(text);
            item.TextHt = measureText(item) + G;
            item.DTextHt = draw.PixelsToLinearDepth(item.TextHt);
        }
        item.Contact = i < Contacts.size() ? Contacts.at(i) : QString();
        layout.LithList.push_back(std::move(item));
    }
    font.Restore();
    const QFontMetrics metrics(MakeQFont(canvas.Font));
    layout.Descent = metrics.descent();
    layout.Ascent = metrics.ascent();
    if (DrawLines && ShowDepth) {
        layout.DepthLabel = DepthMacro;
        layout.DepthLabel.replace(QLatin1Char('#'), FloatToStrDec(draw.FTotalDepth, 9));
        layout.DepthLabelHeight = canvas.TextHeight(layout.DepthLabel);
    }
    return layout;
}

TLithLayout TWRLithologyDescription::PrintedLayout(const TWRDraw &draw, const TLithLayout &measured) const
{
    TLithLayout printed;
    printed.Descent = measured.Descent;
    printed.Ascent = measured.Ascent;
    printed.DepthLabel = measured.DepthLabel;
    printed.DepthLabelHeight = measured.DepthLabelHeight;
    const double top = draw.FStartDepth;
    const double end = draw.FTotalDepth;
    const std::vector<double> breaks = pageBreaks(draw);
    printed.LithList.reserve(measured.LithList.size());
    for (const TLithItem &source : measured.LithList) {
        // An interval starting at the log's end shows only its top contact,
        // which closes the log there; one wholly outside shows nothing.
        if (!(source.Top <= end && source.Base > top))
            continue;
        TLithItem &item = printed.LithList.emplace_back(source);
        if (item.Top >= end) {
            item.Text.clear();
            item.Bottoms.clear();
            item.TextHt = 0;
            item.DTextHt = 0.0;
        }
        // Crossing the log's top, the interval is laid out from there, as a
        // log of the whole hole cut to this range shows it.
        if (item.Top < top)
            item.Top = item.AdjTop = top;
        // A text left in its place runs across the breaks below it as they
        // cut it.
        setBreakRows(draw, item, breakRowsAt(draw, breaks, measured.Ascent, measured.Descent, item));
    }
    for (const TLithItem &source : measured.Comments) {
        if (!(source.Top >= top && source.Top <= end))
            continue;
        TLithItem &note = printed.Comments.emplace_back(source);
        if (setBreakRows(draw, note, breakRowsAt(draw, breaks, measured.Ascent, measured.Descent, note)))
            note.Base = note.AdjBase = note.Top + note.DTextHt;
    }
    // Notes are placed down the column one below the other, whatever order
    // the data file lists them in.
    std::stable_sort(printed.Comments.begin(), printed.Comments.end(),
                     [](const TLithItem &a, const TLithItem &b) { return a.Top < b.Top; });
    return printed;
}

void TWRLithologyDescription::AdjustLayout(const TWRDraw &draw, TLithLayout &layout) const
{
    if (!AutoOffset)
        return;
    std::vector<TLithItem> &LithList = layout.LithList;
    std::vector<TLithItem> &Comments = layout.Comments;
    const std::size_t n = LithList.size();
    const double D2 = draw.PixelsToLinearDepth(2 * int(Round(draw.DPI() * 0.05)));
    // Where a text finally lies decides how the page breaks cut it: a text
    // pushed across a break takes the rows its lines are carried on by there,
    // or the next text and contact would run through them. A row's rounding
    // counts as reaching the break.
    const std::vector<double> breaks = pageBreaks(draw);
    const double onePixel = draw.PixelsToLinearDepth(1);
    // The rows a text's lines take, their last descenders included: a break
    // below them cuts no line, however much of the gap after them it cuts.
    const auto lineRows = [&](const TLithItem &item) {
        return *std::max_element(item.Bottoms.begin(), item.Bottoms.end()) + layout.Descent;
    };
    const auto breakRows = [&](const TLithItem &item) {
        return breakRowsAt(draw, breaks, layout.Ascent, layout.Descent, item);
    };
    // The rows the breaks add where the text lies now, and at least those a
    // later place of it asked for (a note below pushed it on).
    std::vector<int> lithFloor(n, 0), noteFloor(Comments.size(), 0);
    const auto roomAtBreak = [&](TLithItem &item, int floor) {
        setBreakRows(draw, item, std::max(floor, breakRows(item)));
    };

    // The depth below a text's last descenders, where the breaks carry its
    // lines: a line carried on stands at the next page's top, higher there
    // than the rows it takes in the text may have put it.
    const auto linesEnd = [&](const TLithItem &item) {
        const TTextPiece last = textPieces(draw, breaks, layout.Ascent, layout.Descent, item).back();
        return last.top + draw.PixelsToLinearDepth(last.lead + lineRows(item));
    };
    // Where a text's place ends: below its lines and the gap after them. A
    // break that cuts only that gap ends it, so that the next page starts
    // with what follows rather than with the rest of an empty gap.
    const auto textEnd = [&](const TLithItem &item) {
        const double end = item.AdjTop + item.DTextHt;
        if (item.Text.isEmpty() || item.Bottoms.isEmpty() || breaks.empty())
            return end;
        const double lines = linesEnd(item);
        const auto cut = std::lower_bound(breaks.begin(), breaks.end(), lines + onePixel);
        return cut != breaks.end() && *cut < end ? *cut : end;
    };

    // A text given room moves the ones below it: the places are worked out
    // again from the layout's until no text lies across a break without room.
    // Each round gives room for at least one more break.
    for (std::size_t round = 0; round <= n + Comments.size() + breaks.size(); ++round) {
        for (TLithItem &item : LithList) {
            item.AdjTop = item.Top;
            item.AdjBase = item.Base;
        }
        for (TLithItem &note : Comments) {
            note.AdjTop = note.Top;
            note.AdjBase = note.Base;
        }

        // Spreading the intervals.
        double P = WRNoValue;
        bool F = false;
        for (std::size_t idx = 0; idx < n; ++idx) {
            TLithItem &q = LithList[idx];
            const double s = q.GetTextSpace();
            if (MoveUp && idx > 0 && s < 0) {
                if (idx + 2 < n)
                    F = q.Top + q.DTextHt > LithList[idx + 1].Top;
                if (F) {
                    TLithItem &p = LithList[idx - 1];
                    const double t = p.GetTextSpace();
                    if (t > 0)
                        p.AdjBase -= std::min(t, std::fabs(s));
                    q.AdjTop = std::max(p.AdjBase, q.AdjTop + s);
                    roomAtBreak(q, lithFloor[idx]);
                    q.AdjBase = std::max(q.AdjTop, textEnd(q));
                    P = q.AdjBase;
                    continue;
                }
            }
            if (P > q.Top)
                q.AdjTop = P;
            roomAtBreak(q, lithFloor[idx]);
            if (q.AdjBase < textEnd(q))
                q.AdjBase = textEnd(q);
            P = q.AdjBase;
        }

        // Placing the notes, none over the note above it. A page break in the
        // gap between a note and the text above it ends the gap: the next page
        // starts with the note.
        const auto belowGap = [&](const TLithItem &above, double top) {
            if (above.Text.isEmpty() || above.Bottoms.isEmpty() || breaks.empty())
                return top;
            const double lines = linesEnd(above);
            const auto cut = std::lower_bound(breaks.begin(), breaks.end(), lines + onePixel);
            return cut != breaks.end() && *cut < top ? *cut : top;
        };
        const auto belowPrevious = [&](std::size_t ci) {
            if (ci > 0 && Comments[ci - 1].AdjBase > Comments[ci].AdjTop)
                Comments[ci].AdjTop = belowGap(Comments[ci - 1], Comments[ci - 1].AdjBase + D2);
        };
        for (std::size_t ci = 0; ci < Comments.size(); ++ci) {
            TLithItem &c = Comments[ci];
            std::size_t found = n;
            for (std::size_t idx = 0; idx < n; ++idx) {
                if (LithList[idx].Top <= c.Top && c.Top <= LithList[idx].Base) {
                    found = idx;
                    break;
                }
            }
            if (found < n) {
                TLithItem &p = LithList[found];
                if (p.AdjTop + p.DTextHt > c.Top)
                    c.AdjTop = belowGap(p, p.AdjTop + p.DTextHt + D2);
                belowPrevious(ci);
                roomAtBreak(c, noteFloor[ci]);
                c.AdjBase = textEnd(c);
                if (c.AdjBase > p.AdjBase) {
                    const double delta = c.AdjBase - p.AdjBase;
                    p.AdjBase = c.AdjBase;
                    for (std::size_t later = found + 1; later < n; ++later) {
                        TLithItem &item = LithList[later];
                        item.AdjTop += delta;
                        if (item.AdjBase >= item.AdjTop + item.DTextHt)
                            break;
                        item.AdjBase += delta;
                    }
                }
            } else if (n > 0) {
                const TLithItem &L = LithList.back();
                if (L.AdjTop <= c.Top && c.Top <= L.AdjBase) {
                    const bool afterPrevious = ci > 0 && Comments[ci - 1].AdjBase >= L.AdjBase;
                    c.AdjTop = afterPrevious ? Comments[ci - 1].AdjBase : L.AdjBase;
                }
                belowPrevious(ci);
                roomAtBreak(c, noteFloor[ci]);
                c.AdjBase = textEnd(c);
            }
        }

        // A text a note pushed on across a break after its place was worked
        // out takes the rows it needs there in the next round.
        bool moreRoom = false;
        const auto needsMore = [&](TLithItem &item, int &floor) {
            const int needed = breakRows(item);
            if (needed <= item.BreakRows)
                return;
            floor = needed;
            setBreakRows(draw, item, needed);
            moreRoom = true;
        };
        for (std::size_t idx = 0; idx < n && !breaks.empty(); ++idx)
            needsMore(LithList[idx], lithFloor[idx]);
        for (std::size_t ci = 0; ci < Comments.size() && !breaks.empty(); ++ci)
            needsMore(Comments[ci], noteFloor[ci]);
        if (!moreRoom)
            break;
    }
}

std::shared_ptr<const TLithLayout> TWRLithologyDescription::Layout() const
{
    const std::lock_guard<std::mutex> lock(fLayoutLock);
    return fPrinted;
}

int TWRLithologyDescription::textInset(const TWRDraw &draw) const
{
    const int inset = draw.RealToPixels(std::max(Margin, 0.0) + 0.0625);
    return DrawLines && ExtendLine ? 2 * inset : inset;
}

namespace {

// What drawing the texts and contact lines of a description column on one page
// shares: the column, its canvas and font, and the pixel columns of its parts.
struct TDescriptionPage {
    TWRDraw &draw;
    TCanvas &canvas;
    TFontKeeper &font;
    const TWRLithologyDescription &column;
    // The column's edges, and the text rectangle's.
    int left = 0, right = 0;
    int textLeft = 0, textRight = 0;
    // Where a moved contact's leaders meet the line across, and how far an
    // extended contact runs level before it slants.
    int leaderLeft = 0, leaderRight = 0, level = 0;
    int ascent = 0, descent = 0;
    // The page breaks the pages entered so far set.
    std::vector<double> breaks;

    void drawText(const TLithItem &item, const TRect &box) const
    {
        font.Restore();
        DrawHtmlText(canvas, item.Text, box, true, nullptr, int(column.Alignment), false);
    }
};

// Whether the log shows the interval's text: one starting at the log's end
// shows only its top contact, which closes the log there. (The printed layout
// holds only what lies on the log.)
bool textOnLog(const TWRDraw &draw, const TLithItem &item) { return item.Top < draw.FTotalDepth; }

std::vector<TTextPiece> textPieces(const TDescriptionPage &page, const TLithItem &item)
{
    return textPieces(page.draw, page.breaks, page.ascent, page.descent, item);
}

// The text of an interval placed in box: whole where it fits on the page, else
// the lines this page shows.
void drawIntervalText(const TDescriptionPage &page, const TLithItem &item, TRect box)
{
    TWRDraw &draw = page.draw;
    const TRect &mrgn = draw.BodyMrgnRect;
    if (draw.Continuous || item.Bottoms.isEmpty()) {
        draw.SelectBodyRegion(cBodyWithMargin);
        page.drawText(item, box);
        return;
    }
    const std::vector<TTextPiece> pieces = textPieces(page, item);
    // The piece this page shows: the first where the text starts on it, else
    // the one carried on from the break at its top. Depths decide, as a text
    // starting a hair above a break lies on the row of the page's top.
    const TTextPiece *piece = nullptr;
    // A text starting at or below the page's base is the next page's, even
    // where the margin below this body would show its first lines.
    const bool belowPage = !draw.CurrPage.LastPage && item.AdjTop >= draw.CurrPage.Base - 1e-9;
    if (belowPage)
        return;
    if (item.AdjTop >= draw.CurrPage.Top - 1e-9)
        piece = &pieces.front();
    else
        for (std::size_t i = 1; i < pieces.size(); ++i)
            if (std::fabs(pieces[i].top - draw.CurrPage.Top) < 1e-9)
                piece = &pieces[i];
    if (!piece)
        return;
    const QVector<int> &bottoms = item.Bottoms;
    const int height = box.Bottom - box.Top;
    const bool last = piece == &pieces.back();
    const bool continued = piece != &pieces.front();
    // A piece cut by a break lies as the break's row reckons it.
    if (!last)
        box.Top = draw.DepthToPixels(piece->cut) + rowsBelowBreak(draw, piece->top, piece->cut) + piece->lead;
    else if (continued)
        box.Top = mrgn.Top + piece->lead;
    else
        box.Top += piece->lead;
    box.Bottom = box.Top + height;
    // Lines before the piece's first were shown on the page above, the
    // descenders of the last of them too.
    const TPageLine line{page.ascent, page.descent};
    const int from = continued ? int(line.PieceTop(mrgn.Top, box.Top, bottoms, piece->first)) : draw.BodyRect.Top;
    int end = piece->end;
    if (last && draw.CurrPage.LastPage) {
        // Where the log ends the rest runs on below the end, as every text
        // there does: no page follows to show it.
        end = int(bottoms.size());
    } else if (last) {
        // Whole lines only, none past the page's end (on a page the custom
        // length cuts short, its base-depth row).
        while (end > piece->first && box.Top + bottoms[end - 1] + page.descent > mrgn.Bottom - 1)
            --end;
    }
    if (end > piece->first) {
        draw.SelectBodyRegion(cBodyWithMargin);
        // Whatever runs on past the body, on the last page too, is cut at
        // its end, as it is for a text that starts there.
        const TRect &body = draw.BodyRect;
        if (continued || end < int(bottoms.size())) {
            const int to = end < int(bottoms.size()) ? box.Top + bottoms[end - 1] + page.descent : mrgn.Bottom;
            selectRegion(page.canvas,
                         regionOf(TRect{box.Left, std::max(from, body.Top), box.Right, std::min(to, mrgn.Bottom)}));
        }
        page.drawText(item, box);
    }
    draw.SelectBodyRegion(cBodyWithMargin);
}

// A contact at row yDepth whose text was moved to row yText: leaders from the
// column's edges to the text's row and the contact across between them (wavy or
// straight). An extended contact runs level from each edge before it slants.
void drawMovedContact(const TDescriptionPage &page, int yDepth, int yText, bool wavy, double amplitude)
{
    const TWRLithologyDescription &column = page.column;
    TWRDraw &draw = page.draw;
    const int xL = page.leaderLeft, xR = page.leaderRight;
    const auto across = [&] {
        if (wavy)
            column.DrawWavyLine(draw, xL, yText, xR, yText, amplitude);
        else
            column.DrawLine(draw, xL, yText, xR, yText);
    };
    if (!column.ExtendLine) {
        column.DrawLine(draw, page.left, yDepth, xL, yText);
        across();
        column.DrawLine(draw, xR, yText, page.right, yDepth);
        return;
    }
    const int q = page.level;
    column.DrawLine(draw, page.left, yDepth, xL - q, yDepth);
    column.DrawLine(draw, xL - q, yDepth, xL, yText);
    across();
    column.DrawLine(draw, xR, yText, page.right - q, yDepth);
    column.DrawLine(draw, page.right - q, yDepth, page.right, yDepth);
}

// The total depth's label under each base line that no interval starts at:
// under its line on the page that holds the line, whole inside the body, or at
// the top of the next page where a break leaves too little room under the
// line; on the last page one that runs past the body is left out, and the
// warning names it (FirstTextBelow). A continuous log's pieces each write
// their part of a label that stands across their join.
void drawDepthLabels(const TDescriptionPage &page, const TLithLayout &layout)
{
    if (layout.DepthLabel.isEmpty())
        return;
    TWRDraw &draw = page.draw;
    TCanvas &canvas = page.canvas;
    const TRect &body = draw.BodyMrgnRect;
    const int height = layout.DepthLabelHeight;
    const int x = (page.left + page.right) / 2;
    const std::vector<TLithItem> &list = layout.LithList;
    // The page holding a line: the last one also holds those its texts push
    // below the end.
    const auto holds = [&draw](double line) {
        return line >= draw.CurrPage.Top && (line < draw.CurrPage.Base || draw.CurrPage.LastPage);
    };
    draw.SelectBodyRegion(cBodyWithMargin);
    page.font.Restore();
    const TBrushStyle savedStyle = canvas.Brush.Style;
    canvas.Brush.Style = bsClear;
    canvas.TextAlign = taCenter | taTop;
    std::vector<TPlacedLabel> labels;
    const std::pair<int, int> ink = canvas.InkRows(layout.DepthLabel);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!closesWithBaseLine(draw, list, i))
            continue;
        const double line = list[i].AdjBase;
        const int top = draw.DepthToPixels(line) + height / 2;
        std::optional<int> row;
        if (draw.Continuous) {
            if (top < body.Bottom && top + height > body.Top)
                row = top;
        } else if (const std::optional<double> carried = depthLabelCarriedPast(draw, page.breaks, line, layout)) {
            if (std::fabs(*carried - draw.CurrPage.Top) < 1e-9)
                row = draw.PlaceLabel(&page.column, layout.DepthLabel, *carried, body.Top, height);
        } else if (holds(line) && top + height <= body.Bottom) {
            row = top;
        } else if (holds(line) && !draw.CurrPage.LastPage) {
            // A row's rounding more than the depths reckoned.
            row = std::max(body.Top, body.Bottom - height);
        }
        if (row)
            labels.push_back({layout.DepthLabel, line, *row, height, 0, true, ink.first, ink.second, top});
    }
    draw.SetLabelsApart(&page.column, labels);
    for (const TPlacedLabel &label : labels)
        if (label.Shown)
            canvas.TextOut(x, label.Top, label.Text);
    canvas.TextAlign = taLeft | taTop;
    canvas.Brush.Style = savedStyle;
}

// The row a leader starts from at a depth: a depth on a page above or below
// this one is reached across the body's top or bottom edge, not through the
// margins or the header beyond it.
int leaderRow(const TWRDraw &draw, double depth)
{
    return std::clamp(draw.DepthToPixels(depth), draw.CurrPageBodyTop,
                      std::max(draw.CurrPageBodyTop, draw.BodyMrgnRect.Bottom));
}

// Whether a line across the column at the depth, on row row of the page, is
// this page's to draw: a page holds its depths from its top down to, not
// including, the next page's top, so that a contact on or near a break is
// drawn once, never in the margin below a body. The last pages, where texts
// run on below the log's end, hold whatever their body shows below their top.
bool lineOnPage(const TWRDraw &draw, double depth, int row)
{
    const TLVPage &page = draw.CurrPage;
    if (row > draw.BodyMrgnRect.Bottom)
        return false;
    // A piece that only carries texts run on below the end shows no depths.
    if (page.Base < page.Top)
        return row >= draw.CurrPageBodyTop;
    return depth >= page.Top && (page.LastPage || depth < page.Base);
}

// The contact at the top of an interval whose text starts at row rTop, and its
// base line when the next interval does not start there.
void drawContacts(const TDescriptionPage &page, const TLithItem &item, const TLithItem *next, int rTop, int rBottom)
{
    TWRDraw &draw = page.draw;
    const TWRLithologyDescription &column = page.column;
    draw.SelectBodyRegion(draw.CurrPage.LastPage ? cBodyWithMargin : cCalcDepth);
    const LType line = contactLine(item.Contact);
    setContactPen(draw, line);
    if (lineOnPage(draw, item.AdjTop, rTop)) {
        draw.SelectBodyRegion(cBodyNoMargin);
        if (item.AdjTop != item.Top) {
            drawMovedContact(page, leaderRow(draw, item.Top), rTop, true, line.WavAmp);
        } else {
            column.DrawWavyLine(draw, page.left, rTop, page.right, rTop, line.WavAmp);
        }
    }

    if ((next && next->Top == item.Base) || draw.DepthToPixels(item.Base) > draw.CurrPageBodyBase)
        return;
    // A base line in place is a contact like any other; one moved with its
    // text runs its leaders across the break and shows on both pages.
    if (item.AdjBase == item.Base && !lineOnPage(draw, item.Base, rBottom))
        return;
    setBlackPen(draw);
    if (item.AdjBase != item.Base) {
        const int yA = draw.DepthToPixels(item.AdjBase);
        drawMovedContact(page, leaderRow(draw, item.Base), yA, column.ExtendLine, line.WavAmp);
    } else {
        column.DrawLine(draw, page.left, rBottom, page.right, rBottom);
    }
}

} // namespace

QString TWRLithologyDescription::FirstTextBelow(double depth, const TWRDraw &draw) const
{
    const TRect r = Frame(draw);
    const int I = textInset(draw);
    const TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    const std::shared_ptr<const TLithLayout> layout =
        layouts ? layouts->Find<TLithLayout>(this, TOutputKey(draw).Add((r.Right - I) - (r.Left + I))) : Layout();
    if (!layout)
        return {};
    // The row below a text's last line and its descenders as the pages cut
    // it, on the page the context is on (the last one): the gap after the
    // lines cuts no word, and room given for a break its lines do not cross
    // moves none of them.
    const std::vector<double> breaks = pageBreaks(draw);
    const int limit = draw.DepthToPixels(depth);
    const auto cut = [&](const TLithItem &item) {
        if (item.Bottoms.isEmpty() || item.TextHt <= 0)
            return draw.DepthToPixels(item.AdjTop + item.DTextHt) > limit;
        const TTextPiece last = textPieces(draw, breaks, layout->Ascent, layout->Descent, item).back();
        const int lines = *std::max_element(item.Bottoms.begin(), item.Bottoms.end()) + layout->Descent;
        return draw.DepthToPixels(last.top) + last.lead + lines >= limit;
    };
    // The texts in the order they lie down the column: intervals and notes.
    const TLithItem *first = nullptr;
    for (const std::vector<TLithItem> *list : {&layout->LithList, &layout->Comments})
        for (const TLithItem &item : *list) {
            if (item.Text.isEmpty() || !cut(item))
                continue;
            if (!first || item.AdjTop < first->AdjTop)
                first = &item;
            break;
        }
    // The total depth's labels under the lines near the end, which no page
    // after the last takes on.
    const std::vector<TLithItem> &list = layout->LithList;
    for (std::size_t i = 0; i < list.size() && !layout->DepthLabel.isEmpty(); ++i) {
        const double line = list[i].AdjBase;
        if (!closesWithBaseLine(draw, list, i) || (first && first->AdjTop <= line) ||
            depthLabelCarriedPast(draw, breaks, line, *layout))
            continue;
        const int top = draw.DepthToPixels(line) + layout->DepthLabelHeight / 2;
        if (top + layout->DepthLabelHeight > limit)
            return layout->DepthLabel;
    }
    return first ? ShortPlainText(first->Text) : QString();
}

int TWRLithologyDescription::TallestLabel(const TWRDraw &draw) const
{
    return DrawLines && ShowDepth ? draw.MeasureFont(Font).height() : 0;
}

TWRBodyRect::TPassedTexts TWRLithologyDescription::TextsPastShortPages(const TWRDraw &draw) const
{
    const TRect r = Frame(draw);
    const int I = textInset(draw);
    const TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    const std::shared_ptr<const TLithLayout> layout =
        layouts ? layouts->Find<TLithLayout>(this, TOutputKey(draw).Add((r.Right - I) - (r.Left + I))) : nullptr;
    TPassedTexts passed;
    if (!layout)
        return passed;
    const std::vector<double> breaks = pageBreaks(draw);
    // How many of the pages above each break are too short for a line: a
    // text that prints below such a page on a page after its own interval's
    // was moved on past it, pushed there by the texts above it or by its own
    // lines.
    const TPageLine line{layout->Ascent, layout->Descent};
    std::vector<int> shortAbove(breaks.size() + 1, 0);
    for (std::size_t b = 0; b < breaks.size(); ++b) {
        const double pageTop = b == 0 ? draw.FStartDepth : breaks[b - 1];
        const bool tooShort = !line.Holds(rowsBelowBreak(draw, breaks[b], pageTop), line.Ascent + line.Descent);
        shortAbove[b + 1] = shortAbove[b] + (tooShort ? 1 : 0);
    }
    const auto pageOf = [&](double depth) {
        return std::size_t(std::upper_bound(breaks.begin(), breaks.end(), depth) - breaks.begin());
    };
    const TLithItem *first = nullptr;
    for (const std::vector<TLithItem> *list : {&layout->LithList, &layout->Comments})
        for (const TLithItem &item : *list) {
            bool passedShort = false;
            if (item.Text.isEmpty() || item.Bottoms.isEmpty())
                continue;
            const std::vector<TTextPiece> pieces =
                textPieces(draw, breaks, layout->Ascent, layout->Descent, item, &passedShort);
            const std::size_t from = pageOf(std::max(item.Top, draw.FStartDepth)), to = pageOf(pieces.front().top);
            passedShort = passedShort || (to > from && shortAbove[to] > shortAbove[from]);
            if (!passedShort)
                continue;
            ++passed.Count;
            if (!first || item.AdjTop < first->AdjTop)
                first = &item;
        }
    if (first)
        passed.First = ShortPlainText(first->Text);
    return passed;
}

double TWRLithologyDescription::reachedDepth(const TWRDraw &draw, const TLithLayout &layout) const
{
    // The place given to a text, or further down where a text not moved out of
    // the way runs on past its base; an interval that runs on past the log's
    // end has no base line, only its text. Texts the log leaves out reach
    // nothing: a log of part of the hole would run on for those below its end.
    auto reachOf = [&draw](const TLithItem &item) {
        const double text = item.AdjTop + item.DTextHt;
        return item.Base > draw.FTotalDepth ? text : std::max(item.AdjBase, text);
    };
    // The total depth's label stands under every base line that no interval
    // starts at, half its height below it.
    const double labelDepth = layout.DepthLabel.isEmpty() ? 0.0 : draw.PixelsToLinearDepth(depthLabelRows(layout));
    double reached = WRNoValue;
    const std::vector<TLithItem> &list = layout.LithList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TLithItem &item = list[i];
        if (!textOnLog(draw, item))
            continue;
        reached = std::max(reached, reachOf(item));
        if (labelDepth > 0.0 && closesWithBaseLine(draw, list, i))
            reached = std::max(reached, item.AdjBase + labelDepth);
    }
    for (const TLithItem &note : layout.Comments)
        reached = std::max(reached, reachOf(note));
    return reached;
}

std::shared_ptr<const TLithLayout> TWRLithologyDescription::layoutFor(TWRDraw &draw, int textLeft, int textRight)
{
    // The layout measures every text: it is made again only for a changed
    // context or another output than the one it was made for. A layout once
    // kept is only read, so other drawings may go on using it.
    const TLayoutKey key{draw.DPI(), draw.FYScale, draw.Continuous, textRight - textLeft};
    if (!draw.Changed) {
        const std::lock_guard<std::mutex> lock(fLayoutLock);
        if (fLayout && fLayoutKey == key)
            return fLayout;
    }
    auto made = std::make_shared<const TLithLayout>(BuildLayout(draw, textLeft, textRight));
    const std::lock_guard<std::mutex> lock(fLayoutLock);
    fLayout = made;
    fLayoutKey = key;
    return made;
}

void TWRLithologyDescription::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    draw.SelectBodyRegion(cBodyWithMargin);
    const int I = textInset(draw);
    draw.SetFont(Font, false);
    TFontKeeper font(canvas);
    const QFontMetrics metrics(MakeQFont(canvas.Font));
    const int H = I / 2;
    const TDescriptionPage page{
        draw, canvas, font, *this, r.Left, r.Right, r.Left + I, r.Right - I, r.Left + H, r.Right - H, H / 2,
        metrics.ascent(),
        metrics.descent(),
        pageBreaks(draw),
    };

    // What the log prints, placed for every page break of the output: made
    // once for the output's pages when they keep layouts, else for this
    // drawing; kept afterwards for the questions asked of the column.
    const auto makePrinted = [&] {
        const std::shared_ptr<const TLithLayout> measured = layoutFor(draw, page.textLeft, page.textRight);
        auto printed = std::make_shared<TLithLayout>(PrintedLayout(draw, *measured));
        AdjustLayout(draw, *printed);
        return printed;
    };
    TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    const std::shared_ptr<const TLithLayout> layout =
        layouts ? layouts->Get<TLithLayout>(this, TOutputKey(draw).Add(page.textRight - page.textLeft), makePrinted)
                : makePrinted();
    {
        const std::lock_guard<std::mutex> lock(fLayoutLock);
        fPrinted = layout;
    }
    const std::vector<TLithItem> &LithList = layout->LithList;
    const std::vector<TLithItem> &Comments = layout->Comments;

    if (!LithList.empty())
        draw.CalcDepth = std::max({draw.CalcDepth, draw.FTotalDepth, reachedDepth(draw, *layout)});
    else if (draw.CalcDepth < 0)
        draw.CalcDepth = draw.FTotalDepth;

    const bool lastPage = draw.CurrPage.LastPage;
    const bool continuous = draw.Continuous;
    const TRect &body = draw.BodyRect;
    // The row the column closes at: the end of the page or of the log.
    const int Y0 = draw.DepthToPixels(std::min(draw.FTotalDepth, draw.CurrPage.Base));
    bool covered = false;

    const std::size_t n = LithList.size();
    for (std::size_t idx = 0; idx < n; ++idx) {
        const TLithItem &item = LithList[idx];
        const int rTop = draw.DepthToPixels(item.AdjTop);
        const int rBottom = std::min(draw.DepthToPixels(item.AdjBase), body.Bottom);
        // A text left in place may run on past its interval's base, and so
        // onto the next page.
        const int textBottom =
            std::min(draw.DepthToPixels(std::max(item.AdjBase, item.AdjTop + item.DTextHt)), body.Bottom);
        if (!(rTop <= body.Bottom && textBottom >= body.Top))
            continue;
        if (Y0 >= rTop && Y0 <= rBottom)
            covered = true;
        if (!item.Text.isEmpty() && textOnLog(draw, item))
            drawIntervalText(page, item, TRect{page.textLeft, rTop, page.textRight, textBottom});
        else
            draw.SelectBodyRegion(cCalcDepth);
        if (DrawLines)
            drawContacts(page, item, idx + 1 < n ? &LithList[idx + 1] : nullptr, rTop, rBottom);
    }

    drawDepthLabels(page, *layout);

    if (!covered && (!continuous || lastPage)) {
        draw.SelectBodyRegion(cCalcDepth);
        setBlackPen(draw);
        DrawLine(draw, r.Left, Y0, r.Right, Y0);
    }

    // Notes are cut at page breaks as interval texts are: whole lines only.
    for (const TLithItem &note : Comments) {
        const int rTop = draw.DepthToPixels(note.AdjTop);
        const int rBottom = std::min(draw.DepthToPixels(note.AdjBase), body.Bottom);
        if (rTop <= body.Bottom && rBottom >= body.Top)
            drawIntervalText(page, note, TRect{page.textLeft, rTop, page.textRight, rBottom});
    }

    if (!DrawLines) {
        const LType line = DefaultLType();
        setContactPen(draw, line);
        if (!continuous || draw.CurrPage.TopPage)
            DrawLine(draw, r.Left, r.Top, r.Right, r.Top);
        // Where the log ends, a text running on across the end keeps the column
        // open rather than being struck through.
        if ((!continuous || lastPage) && !(lastPage && covered))
            DrawLine(draw, r.Left, r.Bottom, r.Right, r.Bottom);
    }
    font.Restore();
    draw.UnselectClipRegion();
}

void registerLithologyClasses()
{
    RegisterWRClass<TWRLithologyPattern>(QStringLiteral("TWRLithologyPattern"));
    RegisterWRClass<TWRLithologyDescription>(QStringLiteral("TWRLithologyDescription"));
}

} // namespace wm
