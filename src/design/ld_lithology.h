#pragma once
// The two body columns that show a borehole's lithology: the pattern column
// (TldLithology, "LITHOLOGY"), which fills each interval of its table with the
// pattern and colours its keyword is given, optionally bounded by a profile curve,
// and the description column (TldDescription, "DESCRIPTION"), which writes beside
// each interval a text made of its depths, thickness, keyword and description.
// EntName names the data table that feeds the column; the compiler copies the
// settings into the compiled columns.
#include "design/ld_body.h"
#include "design/ld_legends.h"

#include <QString>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldLith{5};
inline constexpr DesignType ldLithDesc{6};

class TldLithology : public TldKind<TldLithology, TldBody, ldLith> {
public:
    using TldKind::TldKind;

    // Of several children of one name the last one read counts.
    bool LoadFromXML(const TXmlNode &Node) override;

    bool Border = true;          // the column's outline
    bool ForceBaseline = false;  // lines at the column's top and base
    bool Profile = false;        // the fill is bounded by a profile curve
    QString ProfileName;         // the data table of that curve
    double ProfileLeftVal = 0.0; // profile value at the fill's origin edge
    double ProfileRightVal = 100.0;
    bool ProfileLeft2Right = true; // which edge is the profile's origin
    bool UseMunsell = false;       // the interval's Munsell colour as pattern background

protected:
    // A patterned strip (the "LIMESTONE" stock bitmap, set bits in yellow), or the
    // sample profile outline filled with it; then the outline when Border.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    QStringList LegendNames() const override { return {EntName + QStringLiteral(":Pattern")}; }
    void DescribeChildren(TColumnChildren &children) override;
    bool AddsGroupOnApply() const override { return false; }
};

class TldDescription : public TldKind<TldDescription, TldBody, ldLithDesc> {
public:
    // The control font (the description text font) is the settings' last used font.
    TldDescription(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // Of several children of one name the last one read counts.
    bool LoadFromXML(const TXmlNode &Node) override;

    bool Border = true;
    bool ForceBaseline = false;
    int Alignment = 0;           // 0 left, 1 centred, 2 right
    double Margin = 0.0;         // inner margin, inches
    bool AutoOffset = true;      // move texts that do not fit their interval
    bool MoveUp = false;         // a moved text may also move up into free space
    bool PlotKeyword = true;
    bool PlotKeywordColon = true;
    bool PlotDescription = true;
    bool DrawLines = true;       // contact and leader lines
    bool PlotParens = false;     // the depth part between IntPrefix and IntPostfix
    bool Elevation = false;      // depths shown as elevations
    bool Thickness = false;
    bool UseThickPrefix = false;
    bool NewLine = false;        // a line break after the depth part
    bool IntTop = false;
    bool IntBase = false;
    QString IntPrefix = QStringLiteral("(");
    QString IntSeparator = QStringLiteral(",");
    QString IntPostfix = QStringLiteral(")");
    QString ThickPrefix = QStringLiteral(":");
    int IntDecimals = 0;
    bool TrailingZeros = false;
    bool IntThousands = true;
    bool ExtendLine = false;     // leader lines with stubs at the column edges
    TFontStyles KeyFontStyle = 0; // bold, italic, underline only
    bool ShowDepth = false;      // a total-depth label under the base line
    QString DepthMacro = QStringLiteral("Total Depth: # ft."); // "#" is the total depth

    // The preview's sample text: 0 for the top depth, 100 for the base and the
    // thickness; "Description" when the settings leave nothing else.
    QString SampleText() const;

protected:
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    QStringList LegendNames() const override { return {EntName + QStringLiteral(":Description")}; }
    void DescribeChildren(TColumnChildren &children) override;
    bool AddsGroupOnApply() const override { return false; }
};


} // namespace wm
