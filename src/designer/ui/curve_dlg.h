#pragma once
// The curve column's property dialog ("Curve Column Setup": position, names, value
// scale, drawing style and fill colouring, grids and scale legend) and the small
// "Curve Symbol" dialog it opens for the marker.
#include "data/design_types.h"
#include "designer/ui/property_dlg.h"
#include "resources/grids.h"
#include "resources/xml_props.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace wm {

class TColorRampPreview;
class TGridPage;
class TValueScaleBox;
class TldCurve;
class TSamplePanel;

class TCurveDlg final : public TPropertyDlg {
public:
    explicit TCurveDlg(TldCurve &item, QWidget *owner = nullptr);

    QTabWidget *PageControl = nullptr;
    // Main
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    QComboBox *NameEd = nullptr;
    QComboBox *GroupCmb = nullptr;
    QCheckBox *TrueDepthCb = nullptr;
    QRadioButton *VertDipRb = nullptr;
    QRadioButton *HorzDipRb = nullptr;
    QGroupBox *RoundingGb = nullptr;
    QRadioButton *Round1Rb = nullptr;
    QRadioButton *Round10Rb = nullptr;
    QRadioButton *Round100Rb = nullptr;
    TValueScaleBox *ScaleGb = nullptr;
    QRadioButton *L2RBtn = nullptr;
    QRadioButton *R2LBtn = nullptr;
    QRadioButton *ManualRb = nullptr;
    QRadioButton *AutomaticRb = nullptr;
    QRadioButton *TableRb = nullptr;
    QComboBox *ScaleNameCmb = nullptr;
    // Appearance
    QRadioButton *StyleRbs[7] = {}; // stLineRb .. stBGFillSym, in Style order
    QGroupBox *SymbolPnl = nullptr; // "Symbol": the sample and its size label
    TSamplePanel *SymbolImg = nullptr;
    QLabel *SymSizeLbl = nullptr;
    TSamplePanel *LineImg = nullptr;
    QGroupBox *FillTypeGb = nullptr;
    QComboBox *ColorStyleCmb = nullptr;
    TdnColorButton *FillColorBtn = nullptr;
    TdnColorButton *MinColorBtn = nullptr;
    TdnColorButton *MaxColorBtn = nullptr;
    TColorRampPreview *ColorImg = nullptr;
    QCheckBox *VertCb = nullptr;
    QComboBox *TableNameCmb = nullptr;
    QRadioButton *VrtGradRb = nullptr;
    QRadioButton *HzGradRb = nullptr;
    QRadioButton *WrapRbs[4] = {}; // wrNoneRb, wrTruncRb, wrTwoXRb, wrTenXRb
    QCheckBox *FrameCb = nullptr;
    QCheckBox *BreakCb = nullptr;
    QCheckBox *SmoothCb = nullptr;
    QSpinBox *FilterWidthEd = nullptr;
    // Grid
    TGridPage *GridPage = nullptr;
    // Legend
    QCheckBox *LegendCb = nullptr;
    QGroupBox *IntervalGB = nullptr;
    QGroupBox *LabelGB = nullptr;
    TNumberEdit *DepthEd = nullptr;
    QSpinBox *LabelsEd = nullptr;
    QDoubleSpinBox *OffsetEd = nullptr;
    QCheckBox *ChangeCb = nullptr;
    QComboBox *FontAngleCmb = nullptr;
    QCheckBox *TransparentCb = nullptr;
    QSpinBox *DecimalsEd = nullptr;
    QPushButton *FontBtn = nullptr;
    TdnColorButton *FontColorBtn = nullptr;

    // The enabling rules, the logarithmic scale and the previews.
    void UpdateFrm();
    // The marker dialog on the working marker; the sample is redrawn on OK.
    void SymbolClick();
    void DrawSymbolSample();
    int SymSize() const { return fSymSize; }

protected:
    bool Apply() override;
    void Shown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pages in tab order; each makes its controls in the order the Tab key visits them.
    QWidget *MakeMainPage();
    QWidget *MakeAppearancePage();
    QGroupBox *MakeFillTypeBox(QWidget *look);
    QWidget *MakeLegendPage();
    void ConnectReactions();
    TldCurve &Curve() const;
    void Load();

    bool fLoading = true;
    TCurveLegend fLegend;
    TldPen fLine;
    TCurveSymbol fSymIndex = csSqSolid;
    TColor fSymColor = 0;
    int fSymSize = 2;
};

class TCurveSymbolFrm final : public QDialog {
public:
    TCurveSymbolFrm(TCurveSymbol symbol, TColor color, int size, QWidget *owner);

    QListWidget *SymbolCmb = nullptr;
    TdnColorButton *SymbolColorBtn = nullptr;
    QRadioButton *SmallRb = nullptr;
    QRadioButton *MediumRb = nullptr;
    QRadioButton *LargeRb = nullptr;
    QRadioButton *OtherRb = nullptr;
    QSpinBox *OtherEd = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    TCurveSymbol Symbol() const;
    TColor Color() const;
    int Size() const;

private:
    // The markers of the rows in the colour button's colour.
    void DrawMarkers();
};

// The marker names in TCurveSymbol order.
const QStringList &CurveSymbolNames();

bool ExecuteCurveDlg(TldBase &item);
bool ExecuteCurveSymbolDlg(QWidget *owner, TCurveSymbol &symbol, TColor &color, int &size);

} // namespace wm
