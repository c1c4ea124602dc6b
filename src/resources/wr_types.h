#pragma once
#include "foundation/dna.h"

#include <QString>

#include <cstdint>

// Enumerations shared by the log design model and the compiled log. Compiled-log
// files store TWRFlag values as single bytes and the design and compiled objects
// store the others by ordinal, so the order of every list is part of the file
// formats: append nothing in the middle and never reorder.

namespace wm {

// TAntiAlias (aaNonAntialias, aaAntiAlias, aaClearType, aaClearTypeNatural, one
// byte) is declared with the settings object, which stores it too.

// Text direction.
enum class TTextAngle : std::uint8_t { taHorz, taUp, taDown };

// How an area is filled: a stock fill bitmap, a pattern of the pattern library, a
// picture, or not at all.
enum class TWRFillType : std::uint8_t { ftStock, ftDunmarch, ftBitmap, ftNone };

// Point-symbol shapes; stDunmarch is a symbol of the symbol library.
enum class TSymbolType : std::uint8_t {
    stDunmarch, stCross, stDiag, stCircle, stSquare, stTriangle,
    stFilledCircle, stFilledSquare, stFilledTriangle,
};

// Arrow heads.
enum class THeadStyle : std::uint8_t { hsFilled, hsStick };

// The kinds of compiled graphic objects.
enum class TWRGType : std::uint8_t {
    /*   0 */ gLine, gPolyline, gPolygon, gRect, gSymbol,
    /*   5 */ gText, gTextRect, gArrow, gCurve, gCrossFill,
    /*  10 */ gBarGraph, gBarValue, gLithPat, gLithDesc, gPText,
    /*  15 */ gIntervalText, gVText, gTadpole, gConstr, gContrDesc,
    /*  20 */ gBmpCol, gPercent, gSymbolCol, gScalebar, gFill,
    /*  25 */ gVertLine, gHorzLine, gStaticText, gEditText, gPicture,
    /*  30 */ gHeaderSymbol, gHeaderPattern, gStaticNote, gNote, gLegend,
    /*  35 */ gHeaderRect, gHeaderLine, gPatternLegend, gSymbolLegend, gAquifer,
    /*  40 */ gFracture, gNone, gOutline, gColLegend,
};

// The property tags of the compiled-log stream. Some names repeat values of
// TWRData; they are different values here.
enum class TWRFlag : std::uint8_t {
    /*   0 */ wrStart, wrName, wrLayer, wrPen, wrFont,
    /*   5 */ wrBrush, wrRect, wrVisible, wrForeground, wrBackground,
    /*  10 */ wrBrushColor, wrBrushStyle, wrBoundRect, wrEOF, wrEnd,
    /*  15 */ wrFill, wrPattern, wrVertice, wrArrowStyle, wrArrowAngle,
    /*  20 */ wrBidirectional, wrHeadSize, wrData, wrTextList, wrBorder,
    /*  25 */ wrProfile, wrItem, wrLeftValue, wrRightValue, wrLeft2Right,
    /*  30 */ wrLocID, wrAlign, wrMargin, wrOffset, wrMove,
    /*  35 */ wrKeyword, wrColon, wrDescription, wrLines, wrParens,
    /*  40 */ wrAbsolute, wrElev, wrNewLine, wrTop, wrBase,
    /*  45 */ wrPrefix, wrSeparator, wrPostfix, wrDecimals, wrThousands,
    /*  50 */ wrStyle, wrMajorLeft, wrMajorRight, wrMinorLeft, wrMinorRight,
    /*  55 */ wrMajorInc, wrMinorInc, wrLabel, wrAngle, wrAdjust,
    /*  60 */ wrVertDip, wrConvert, wrIndex, wrCustom, wrLeftMin,
    /*  65 */ wrMin, wrMax, wrLinear, wrGridOnTop, wrWrap,
    /*  70 */ wrSymSize, wrCrvSym, wrSymColor, wrValColor, wrMinColor,
    /*  75 */ wrMaxColor, wrTrueDepth, wrScaleStyle, wrHorzGrid, wrVertGrid,
    /*  80 */ wrCurveLegend, wrDepthAlign, wrStretch, wrFrame, wrImbed,
    /*  85 */ wrClip, wrPictData, wrDiameter, wrPlotText, wrSplit,
    /*  90 */ wrLeaders, wrArrows, wrOpaque, wrDown, wrPlotLine1,
    /*  95 */ wrData2, wrName2, wrLeftValue2, wrRightValue2, wrLinear2,
    /* 100 */ wrPlotLine2, wrPen2, wrBrushStyle2, wrBrushColor2, wrLeft2Right2,
    /* 105 */ wrStyle2, wrAuto, wrInterval, wrInterbeds, wrIBedKeys,
    /* 110 */ wrSize, wrScale, wrColor, wrVAlign, wrHAlign,
    /* 115 */ wrSampleBox, wrText, wrTopLeft, wrPicture, wrAspect,
    /* 120 */ wrBitmap, wrDensity, wrWidth, wrOptions, wrMinLeft1,
    /* 125 */ wrMinValue1, wrMaxValue1, wrMinLeft2, wrMinValue2, wrMaxValue2,
    /* 130 */ wrDType, wrMinLeft, wrTitle1, wrTitle2, wrGraphic,
    /* 135 */ wrFont1, wrFont2, wrFontMM, wrHeader, wrVersion,
    /* 140 */ wrPage, wrMarginX, wrMarginY, wrPageWidth, wrPageHeight,
    /* 145 */ wrXScale, wrYScale, wrCollar, wrReport, wrPage1Hdr,
    /* 150 */ wrPage1Ftr, wrPageMidHdr, wrPageMidFtr, wrPageNHdr, wrPageNFtr,
    /* 155 */ wrHdr1Ht, wrHdr2Ht, wrFtr1Ht, wrFtr2Ht, wrHeaderMargin,
    /* 160 */ wrTitle, wrColumns, wrColMargin, wrHeight, wrRowMargin,
    /* 165 */ wrPatItem, wrSource, wrBreak, wrTruncate, wrFillSym,
    /* 170 */ wrSymItem, wrSymbol, wrFillBG, wrMemory, wrBrushStyle1,
    /* 175 */ wrBrushColor1, wrData1, wrAzi, wrMinRadius, wrMaxRadius,
    /* 180 */ wrAperture, wrRadius, wrContacts, wrUScalar, wrStartPage,
    /* 185 */ wrFontStyle, wrPlotLabel, wrPatternFactor, wrRound, wrOneColor,
    /* 190 */ wrVertical, wrWaveAmp, wrThick, wrThickPrefix, wrUseThickPrefix,
    /* 195 */ wrZeros, wrEasting, wrNorthing, wrEmbedded, wrSymFile,
    /* 200 */ wrPatternFile, wrKeywords, wrColorStyle, wrColorTable, wrEnableCustomPage,
    /* 205 */ wrCustomPage, wrEdge, wrItemBorder, wrHorzDip, wrForceBase,
    /* 210 */ wrTabVert, wrDataMin, wrDataMax, wrTransparent, wrCalcDepth,
    /* 215 */ wrJustify, wrDepth, wrUseWidth, wrPatWidths, wrExtendLine,
    /* 220 */ wrOrientation, wrBaseMargin, wrForceLarger, wrTitle3, wrSolidFill,
    /* 225 */ wrFillType, wrShowDepth, wrDepthMacro, wrUseMunsell,
};

// The tag as text for error messages: the name for wrStart to wrEOF, "N out of
// range" for every other byte (the readers only ever report those as unknown).
QString WRFlagToStr(std::uint8_t tag);

} // namespace wm
