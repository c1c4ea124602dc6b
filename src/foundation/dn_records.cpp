/*
 * Converts line styles, pattern fills and symbol references to one-line delimited text and back.
 * Reading walks a 1-based position along the text, through cutField or the like lambda for
 * patterns, and hands each field to the number, style or colour readers. Text that cannot be read
 * yields default values rather than an exception. Amplitudes and sizes are written with a decimal
 * point and two decimals and read with USFormatSettings, so the text does not depend on the user's
 * locale, but further decimals are lost on a round trip. The free routines at the end only forward
 * to the records.
 */
#include "foundation/dn_records.h"

#include "foundation/dn_text.h"
#include "foundation/exceptions.h"

#include <cmath>
#include <iterator>

namespace wm {

namespace {

// Indexed by the pen style's ordinal, so the order must follow TPenStyle. AsString drops the
// two-letter prefix and penStyleFromField puts it back.
const char *const kPenStyleNames[] = {
    "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot",
    "psClear", "psInsideFrame", "psUserStyle", "psAlternate",
};

constexpr int kLastFieldLimit = 99;

// Two decimals with a point, whatever the locale.
QString fixed2(double value) { return QString::number(value, 'f', 2); }

// A field runs up to the next delimiter, which is skipped; the last field is
// cut at 99 characters; a position past the end gives an empty field.
QString cutField(const QString &text, qsizetype &pos, QChar delimiter)
{
    // Positions count from 1 while QString counts from 0, hence the pos - 1 below.
    if (pos < 1)
        pos = 1;
    if (pos > text.size())
        return QString();
    const qsizetype at = text.indexOf(delimiter, pos - 1);
    if (at >= 0) {
        const QString field = text.mid(pos - 1, at - (pos - 1));
        // at counts from 0, so the delimiter's 1-based place is at + 1 and the next field starts
        // at at + 2: in "DASH/2" at is 4 and the next field starts at 6.
        pos = at + 2;
        return field;
    }
    const QString field = text.mid(pos - 1, kLastFieldLimit);
    pos = text.size() + 1;
    return field;
}

TPenStyle penStyleFromField(const QString &field)
{
    // TryStrToInt writes ordinal only on success, so -1 survives when neither a number nor a name
    // matches, and the range check then gives psSolid. "DASHDOT" becomes "psDASHDOT" and matches
    // entry 3 whatever its case.
    qint32 ordinal = -1;
    if (!TryStrToInt(field, ordinal)) {
        const QString name = QStringLiteral("ps") + field;
        for (int i = 0; i < int(std::size(kPenStyleNames)); ++i)
            if (name.compare(QLatin1String(kPenStyleNames[i]), Qt::CaseInsensitive) == 0)
                ordinal = i;
    }
    // Clear, inside-frame and user styles cannot be drawn as a styled line.
    if (ordinal < psSolid || ordinal > psDashDotDot)
        return psSolid;
    return TPenStyle(ordinal);
}

// A colour field that cannot be read is black: line styles live in data cells
// and designs, and one bad cell must not stop a file from loading.
TColor colorFromField(const QString &field)
{
    TColor color = 0;
    if (TryStrToInt(field, color))
        return color;
    // A "$" starts a hexadecimal number, and TryStrToInt has already refused this one, so no name
    // is looked up.
    if (field.startsWith(QLatin1Char('$')))
        return 0;
    // Names come without their prefix: "Red" is looked up as "clRed".
    if (IdentToColor(QStringLiteral("cl") + field, color))
        return color;
    return 0;
}

} // namespace

// ---- LType ------------------------------------------------------------------

void LType::SetLine(TColor aColor, qint32 aWidth, TPenStyle aStyle, double aWavAmp)
{
    Color = aColor;
    Width = aWidth;
    Style = aStyle;
    WavAmp = aWavAmp;
}

void LType::SetLine(const QString &lineStr)
{
    // The defaults go in first because each early return below leaves the remaining fields as they
    // are. An empty field ends the reading: "DASH//255" gives a dashed line of width 1 and colour
    // 0.
    SetToDefault();
    if (!lineStr.contains(QLatin1Char('/')))
        return;
    const QChar slash = QLatin1Char('/');
    qsizetype pos = 1;

    const QString styleField = cutField(lineStr, pos, slash);
    if (styleField.isEmpty())
        return;
    Style = penStyleFromField(styleField);

    const QString widthField = cutField(lineStr, pos, slash);
    if (widthField.isEmpty())
        return;
    Width = StrToIntDef(widthField, 1);

    const QString colorField = cutField(lineStr, pos, slash);
    if (colorField.isEmpty())
        return;
    Color = colorFromField(colorField);

    const QString ampField = cutField(lineStr, pos, slash);
    if (ampField.isEmpty())
        return;
    double amp = 0.0;
    WavAmp = TryStrToFloatFmt(ampField, amp, USFormatSettings) ? amp : 0.0;
}

QString LType::AsString() const
{
    const int ordinal = int(Style);
    // The range check keeps the table index valid; a style outside the table is written as SOLID.
    const QString name = ordinal >= 0 && ordinal < int(std::size(kPenStyleNames))
                             ? QString::fromLatin1(kPenStyleNames[ordinal] + 2).toUpper()
                             : QStringLiteral("SOLID");
    return QStringLiteral("%1/%2/%3/%4").arg(name).arg(Width).arg(Color).arg(fixed2(WavAmp));
}

void LType::SetToDefault()
{
    Style = psSolid;
    Width = 1;
    Color = 0;
    WavAmp = 0.0;
}

bool LType::IsDefault() const
{
    // Comparing with a fresh record ties this test to the defaults in the struct. Only the
    // amplitude has a tolerance.
    const LType def;
    return Color == def.Color && Width == def.Width && Style == def.Style
           && std::fabs(WavAmp - def.WavAmp) <= 1e-7;
}

// ---- Pattern_Rec ------------------------------------------------------------

QString Pattern_Rec::AsString() const
{
    return QStringLiteral("%1/%2/%3/%4/%5")
        .arg(Number)
        .arg(fixed2(Size))
        .arg(Background)
        .arg(Foreground)
        .arg(Thickness);
}

void Pattern_Rec::SetPattern(const QString &ptrnStr)
{
    int indx = 1;
    SetPattern(ptrnStr, indx);
}

void Pattern_Rec::SetPattern(const QString &ptrnStr, int &indx)
{
    // def supplies the fallback for each field, so no earlier value of this record survives a
    // read. Unlike in LType::SetLine, an empty field does not end the reading: "2//255" gives
    // number 2, size 3.0 and background 255.
    const Pattern_Rec def;
    qsizetype pos = indx < 1 ? 1 : indx;
    auto next = [&]() -> QString {
        if (pos > ptrnStr.size())
            return QString();
        const qsizetype at = ptrnStr.indexOf(QLatin1Char('/'), pos - 1);
        const qsizetype end = at >= 0 ? at : ptrnStr.size();
        const QString field = ptrnStr.mid(pos - 1, end - (pos - 1));
        pos = at >= 0 ? at + 2 : ptrnStr.size() + 1;
        return field;
    };

    // Each call of next() moves pos, so these statements must stay in the order of the fields.
    Number = StrToIntDef(next(), def.Number);
    double size = def.Size;
    if (!TryStrToFloatFmt(next(), size, USFormatSettings))
        size = def.Size;
    // Only reading text limits the size to 0.1 to 10.0; MakePatternRec stores whatever it is
    // given.
    Size = size < 0.1 ? 0.1 : (size > 10.0 ? 10.0 : size);
    Background = StrToIntDef(next(), def.Background);
    Foreground = StrToIntDef(next(), def.Foreground);
    Thickness = StrToIntDef(next(), def.Thickness);
    // After "1/3.00/16777215/0/1" read from position 1, indx is 20, one past its 19 characters.
    indx = int(pos);
}

void Pattern_Rec::SetToDefault() { *this = Pattern_Rec(); }

bool Pattern_Rec::operator==(const Pattern_Rec &other) const
{
    // A size with more than two decimals, such as 2.345, no longer compares equal after a trip
    // through AsString and SetPattern.
    return Number == other.Number && Size == other.Size && Background == other.Background
           && Foreground == other.Foreground && Thickness == other.Thickness;
}

Pattern_Rec MakePatternRec(qint32 number, double size, TColor background, TColor foreground,
                           qint32 thickness)
{
    Pattern_Rec p;
    p.Number = number;
    p.Size = size;
    p.Background = background;
    p.Foreground = foreground;
    p.Thickness = thickness;
    return p;
}

// ---- TSymbolRec -------------------------------------------------------------

QString TSymbolRec::AsString(QChar delimiter) const
{
    const QString d(delimiter);
    if (Bitmapped)
        return QStringLiteral("B") + d + QString::number(Index) + d + QString::number(Foreground) + d
               + QString::number(Background) + d + (Border ? QStringLiteral("Y") : QStringLiteral("N"));
    return QString::number(Number()) + d + QString::number(Color());
}

void TSymbolRec::SetSymbol(const QString &symbStr, QChar delimiter)
{
    SetToDefault();
    // The first letter alone selects the layout; a vector text starts with its number instead.
    Bitmapped = !symbStr.isEmpty()
                && (symbStr[0] == QLatin1Char('B') || symbStr[0] == QLatin1Char('b'));
    if (Bitmapped) {
        qsizetype pos = 3; // past "B" and one delimiter
        QString digits;
        // Characters other than digits are dropped, so "x12" gives index 12; a field without
        // digits falls back to 14.
        for (QChar c : cutField(symbStr, pos, delimiter))
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        Index = StrToIntDef(digits, 14);
        Foreground = StrToIntDef(cutField(symbStr, pos, delimiter), 0);
        Background = StrToIntDef(cutField(symbStr, pos, delimiter), 0);
        const QString border = cutField(symbStr, pos, delimiter);
        // "B" counts as a border as well as the "Y" that AsString writes. A missing field means no
        // border.
        Border = !border.isEmpty() && QStringLiteral("BYby").contains(border[0]);
    } else {
        qsizetype pos = 1;
        Number() = StrToIntDef(cutField(symbStr, pos, delimiter), 14);
        Color() = StrToIntDef(cutField(symbStr, pos, delimiter), 0);
    }
}

void TSymbolRec::SetToDefault()
{
    Bitmapped = false;
    Index = 14;
    Foreground = 0;
    Background = 0;
    Border = false;
}

// ---- xyz_type ---------------------------------------------------------------

double xyz_type::Dimen(int i) const
{
    switch (i) {
    case 0: return X;
    case 1: return Y;
    case 2: return Z;
    default: throw Exception(QStringLiteral("Invalid dimension, be [0..2]"));
    }
}

// ---- Free routines ----------------------------------------------------------

LType MakeLType(TColor aColor, qint32 aWidth, TPenStyle aStyle, double aWavAmp)
{
    LType line;
    line.SetLine(aColor, aWidth, aStyle, aWavAmp);
    return line;
}

LType StrToLType(const QString &lineStr)
{
    LType line;
    line.SetLine(lineStr);
    return line;
}

LType DefaultLType() { return LType(); }

bool IsWavyLType(const LType &line) { return line.IsWavy(); }

QString LTypeToStr(const LType &line) { return line.AsString(); }

QString SymbolRecToStr(const TSymbolRec &symbol, QChar delimiter) { return symbol.AsString(delimiter); }

TSymbolRec DefaultSymbolRec() { return TSymbolRec(); }

TSymbolRec StrToSymbolRec(const QString &symbStr, QChar delimiter)
{
    TSymbolRec symbol;
    symbol.SetSymbol(symbStr, delimiter);
    return symbol;
}

bool SamePatternRec(const Pattern_Rec &a, const Pattern_Rec &b) { return a == b; }

QString PatternRecToStr(const Pattern_Rec &pattern) { return pattern.AsString(); }

Pattern_Rec StrToPatternRec(const QString &ptrnStr)
{
    Pattern_Rec pattern;
    pattern.SetPattern(ptrnStr);
    return pattern;
}

// Passing the same indx again reads the next pattern. Past the end each field takes its default
// and indx stays put, so a caller must compare indx with the text's length to know when to stop.
Pattern_Rec StrToPatternRec(const QString &ptrnStr, int &indx)
{
    Pattern_Rec pattern;
    pattern.SetPattern(ptrnStr, indx);
    return pattern;
}

Pattern_Rec DefaultPatternRec() { return Pattern_Rec(); }

} // namespace wm
