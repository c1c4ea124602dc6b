#pragma once
#include "foundation/color_names.h"
#include "platform/win_types.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace wm {

// A line style. A default-constructed line is the default line.
struct LType {
    TPenStyle Style = psSolid;
    qint32 Width = 1;
    TColor Color = 0;
    double WavAmp = 0.0; // 0 draws a straight line

    void SetLine(TColor aColor, qint32 aWidth, TPenStyle aStyle, double aWavAmp);
    // Reads the text form; unreadable fields keep the default line's values.
    void SetLine(const QString &lineStr);
    // "STYLE/width/colour/amplitude", e.g. "DASHDOT/2/255/1.20", in any locale.
    QString AsString() const;
    void SetToDefault();
    bool IsDefault() const;
    bool IsWavy() const { return WavAmp > 0; }
};

// A pattern fill. A default-constructed record is the default pattern.
struct Pattern_Rec {
    qint32 Number = 1;
    double Size = 3.0;
    TColor Background = 0xFFFFFF;
    TColor Foreground = 0;
    qint32 Thickness = 1;

    // "number/size/background/foreground/thickness", e.g. "1/3.00/16777215/0/1".
    QString AsString() const;
    void SetPattern(const QString &ptrnStr);
    // Reads five "/"-separated fields from 1-based position indx on and leaves
    // indx just past the fifth, so several patterns can follow one another.
    void SetPattern(const QString &ptrnStr, int &indx);
    void SetToDefault();
    // Exact, the size included.
    bool operator==(const Pattern_Rec &other) const;
};

Pattern_Rec MakePatternRec(qint32 number, double size, TColor background, TColor foreground,
                           qint32 thickness);

// A symbol reference, bitmapped (an interval symbol) or vector (a library symbol).
// The vector layout's Number and Color share their place with Index and Foreground.
struct TSymbolRec {
    qint32 Dummy = 0; // kept for the record's layout; nothing reads or writes it
    bool Bitmapped = false;
    qint32 Index = 14;
    TColor Foreground = 0;
    TColor Background = 0;
    bool Border = false;

    qint32 &Number() { return Index; }
    qint32 Number() const { return Index; }
    TColor &Color() { return Foreground; }
    TColor Color() const { return Foreground; }

    // Bitmapped "B/index/foreground/background/Y|N"; vector "number/colour"
    // (with "/" standing for the delimiter).
    QString AsString(QChar delimiter) const;
    void SetSymbol(const QString &symbStr, QChar delimiter);
    void SetToDefault();
};

struct xyz_type {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    // X, Y or Z for 0, 1 or 2; throws Exception otherwise.
    double Dimen(int i) const;
};

// The record operations under their free-routine names.
LType MakeLType(TColor aColor, qint32 aWidth, TPenStyle aStyle, double aWavAmp);
LType StrToLType(const QString &lineStr);
LType DefaultLType();
bool IsWavyLType(const LType &line);
QString LTypeToStr(const LType &line);
QString SymbolRecToStr(const TSymbolRec &symbol, QChar delimiter);
TSymbolRec DefaultSymbolRec();
TSymbolRec StrToSymbolRec(const QString &symbStr, QChar delimiter);
bool SamePatternRec(const Pattern_Rec &a, const Pattern_Rec &b);
QString PatternRecToStr(const Pattern_Rec &pattern);
Pattern_Rec StrToPatternRec(const QString &ptrnStr);
Pattern_Rec StrToPatternRec(const QString &ptrnStr, int &indx);
Pattern_Rec DefaultPatternRec();

} // namespace wm
