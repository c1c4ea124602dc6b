/*
 * Pins the byte values behind the enums of the tested header, and the text that WRFlagToStr
 * returns for a tag byte. One test feeds sample tags through a table. The other lists the values
 * of each enum in order and hands the lists to expectPositions, which compares every value with
 * its index. For the two longest enums a separate check fixes the number of the last name, so a
 * list and its enum can't both end early unnoticed.
 */
#include "resources/wr_types.h"

#include <gtest/gtest.h>

#include <vector>

namespace wm {
namespace {

// The names stop between 13 and 14. wrEnd is 14 and wrUseMunsell is 228, so both are real enum
// values, yet WRFlagToStr answers them with the number and "out of range".
TEST(WRTypes, WRFlagToStrNamesTheFirstFourteenTagsOnly)
{
    // Both sides of each limit are sampled: 13 and 14 around the last named tag, 228 and 229
    // around the last enum value, and 255 as the largest value a byte can hold.
    const std::vector<std::pair<int, const char *>> cases = {
        {0, "wrStart"},          {1, "wrName"},           {5, "wrBrush"},
        {12, "wrBoundRect"},     {13, "wrEOF"},           {14, "14 out of range"},
        {44, "44 out of range"}, {228, "228 out of range"}, {229, "229 out of range"},
        {255, "255 out of range"},
    };
    // The tag stays an int until the call, so a failure prints it as a number; a std::uint8_t
    // would be streamed as a character.
    for (const auto &[tag, text] : cases)
        EXPECT_EQ(WRFlagToStr(std::uint8_t(tag)), QString::fromLatin1(text)) << tag;
}

// E can't be deduced from a braced list, so callers have to name the enum themselves, as in
// expectPositions<TWRFlag>({...}).
template <typename E> void expectPositions(const std::vector<E> &values, const char *name)
{
    // Widening the underlying type of an enum stops the build here, before any value is compared.
    static_assert(sizeof(E) == 1, "stored as one byte");
    // EXPECT_EQ carries on after a failure, so one shifted value reports itself and all those
    // behind it. If wrPen and wrFont changed places in the enum, position 3 would show 4 and
    // position 4 would show 3.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(int(values[i]), int(i)) << name << " position " << i;
}

// The lists in file order: a value inserted, dropped or moved anywhere shows up as a
// position that no longer matches its ordinal.
TEST(WRTypes, EveryOrdinalEqualsItsPosition)
{
    using enum TWRFlag;
    // Only listed values are compared, so a name appended to the enum has to be appended here too,
    // and the number checked after the list raised with it.
    expectPositions<TWRFlag>({
        wrStart, wrName, wrLayer, wrPen, wrFont, wrBrush, wrRect, wrVisible, wrForeground,
        wrBackground, wrBrushColor, wrBrushStyle, wrBoundRect, wrEOF, wrEnd, wrFill, wrPattern,
        wrVertice, wrArrowStyle, wrArrowAngle, wrBidirectional, wrHeadSize, wrData, wrTextList,
        wrBorder, wrProfile, wrItem, wrLeftValue, wrRightValue, wrLeft2Right, wrLocID, wrAlign,
        wrMargin, wrOffset, wrMove, wrKeyword, wrColon, wrDescription, wrLines, wrParens,
        wrAbsolute, wrElev, wrNewLine, wrTop, wrBase, wrPrefix, wrSeparator, wrPostfix,
        wrDecimals, wrThousands, wrStyle, wrMajorLeft, wrMajorRight, wrMinorLeft, wrMinorRight,
        wrMajorInc, wrMinorInc, wrLabel, wrAngle, wrAdjust, wrVertDip, wrConvert, wrIndex,
        wrCustom, wrLeftMin, wrMin, wrMax, wrLinear, wrGridOnTop, wrWrap, wrSymSize, wrCrvSym,
        wrSymColor, wrValColor, wrMinColor, wrMaxColor, wrTrueDepth, wrScaleStyle, wrHorzGrid,
        wrVertGrid, wrCurveLegend, wrDepthAlign, wrStretch, wrFrame, wrImbed, wrClip, wrPictData,
        wrDiameter, wrPlotText, wrSplit, wrLeaders, wrArrows, wrOpaque, wrDown, wrPlotLine1,
        wrData2, wrName2, wrLeftValue2, wrRightValue2, wrLinear2, wrPlotLine2, wrPen2,
        wrBrushStyle2, wrBrushColor2, wrLeft2Right2, wrStyle2, wrAuto, wrInterval, wrInterbeds,
        wrIBedKeys, wrSize, wrScale, wrColor, wrVAlign, wrHAlign, wrSampleBox, wrText, wrTopLeft,
        wrPicture, wrAspect, wrBitmap, wrDensity, wrWidth, wrOptions, wrMinLeft1, wrMinValue1,
        wrMaxValue1, wrMinLeft2, wrMinValue2, wrMaxValue2, wrDType, wrMinLeft, wrTitle1, wrTitle2,
        wrGraphic, wrFont1, wrFont2, wrFontMM, wrHeader, wrVersion, wrPage, wrMarginX, wrMarginY,
        wrPageWidth, wrPageHeight, wrXScale, wrYScale, wrCollar, wrReport, wrPage1Hdr, wrPage1Ftr,
        wrPageMidHdr, wrPageMidFtr, wrPageNHdr, wrPageNFtr, wrHdr1Ht, wrHdr2Ht, wrFtr1Ht,
        wrFtr2Ht, wrHeaderMargin, wrTitle, wrColumns, wrColMargin, wrHeight, wrRowMargin,
        wrPatItem, wrSource, wrBreak, wrTruncate, wrFillSym, wrSymItem, wrSymbol, wrFillBG,
        wrMemory, wrBrushStyle1, wrBrushColor1, wrData1, wrAzi, wrMinRadius, wrMaxRadius,
        wrAperture, wrRadius, wrContacts, wrUScalar, wrStartPage, wrFontStyle, wrPlotLabel,
        wrPatternFactor, wrRound, wrOneColor, wrVertical, wrWaveAmp, wrThick, wrThickPrefix,
        wrUseThickPrefix, wrZeros, wrEasting, wrNorthing, wrEmbedded, wrSymFile, wrPatternFile,
        wrKeywords, wrColorStyle, wrColorTable, wrEnableCustomPage, wrCustomPage, wrEdge,
        wrItemBorder, wrHorzDip, wrForceBase, wrTabVert, wrDataMin, wrDataMax, wrTransparent,
        wrCalcDepth, wrJustify, wrDepth, wrUseWidth, wrPatWidths, wrExtendLine, wrOrientation,
        wrBaseMargin, wrForceLarger, wrTitle3, wrSolidFill, wrFillType, wrShowDepth,
        wrDepthMacro, wrUseMunsell,
    }, "TWRFlag");
    // The list holds 229 names counted from 0, which makes the last one 228.
    EXPECT_EQ(int(wrUseMunsell), 228);

    using enum TWRGType;
    // gNone is not a zero value here: it sits at 41, near the end, and a zeroed TWRGType means
    // gLine.
    expectPositions<TWRGType>({
        gLine, gPolyline, gPolygon, gRect, gSymbol, gText, gTextRect, gArrow, gCurve, gCrossFill,
        gBarGraph, gBarValue, gLithPat, gLithDesc, gPText, gIntervalText, gVText, gTadpole,
        gConstr, gContrDesc, gBmpCol, gPercent, gSymbolCol, gScalebar, gFill, gVertLine,
        gHorzLine, gStaticText, gEditText, gPicture, gHeaderSymbol, gHeaderPattern, gStaticNote,
        gNote, gLegend, gHeaderRect, gHeaderLine, gPatternLegend, gSymbolLegend, gAquifer,
        gFracture, gNone, gOutline, gColLegend,
    }, "TWRGType");
    EXPECT_EQ(int(gColLegend), 43);

    expectPositions<TTextAngle>({TTextAngle::taHorz, TTextAngle::taUp, TTextAngle::taDown},
                                "TTextAngle");
    expectPositions<TAntiAlias>({aaNonAntialias, aaAntiAlias, aaClearType, aaClearTypeNatural},
                                "TAntiAlias");
    // ftNone comes last, at 3, so a zeroed fill type means ftStock and not the absence of a fill.
    expectPositions<TWRFillType>({TWRFillType::ftStock, TWRFillType::ftDunmarch,
                                  TWRFillType::ftBitmap, TWRFillType::ftNone},
                                 "TWRFillType");
    using enum TSymbolType;
    // Each filled shape lies 3 above its outline: stCircle 3 and stFilledCircle 6, stSquare 4 and
    // stFilledSquare 7, stTriangle 5 and stFilledTriangle 8.
    expectPositions<TSymbolType>({stDunmarch, stCross, stDiag, stCircle, stSquare, stTriangle,
                                  stFilledCircle, stFilledSquare, stFilledTriangle},
                                 "TSymbolType");
    expectPositions<THeadStyle>({THeadStyle::hsFilled, THeadStyle::hsStick}, "THeadStyle");
}

} // namespace
} // namespace wm
