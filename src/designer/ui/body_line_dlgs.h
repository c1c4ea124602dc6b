#pragma once
// The property dialogs of the body items that are not data columns: "Log Body
// Line Setup" (the vertical line), "Horizontal Body Line" and "Scale Bar Options".
#include "designer/ui/property_dlg.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace wm {

class TLineStyleButton;
class TldHorzLine;
class TldScalebar;
class TldVertLine;

class TLogLineDlg final : public TPropertyDlg {
public:
    explicit TLogLineDlg(TldVertLine &line, QWidget *owner = nullptr);
    TNumberEdit *XEd = nullptr;
    TLineStyleButton *LineBtn = nullptr;
    QCheckBox *IgnoreHMrgnCb = nullptr;

protected:
    bool Apply() override;
};

class THorzLnDlg final : public TPropertyDlg {
public:
    explicit THorzLnDlg(TldHorzLine &line, QWidget *owner = nullptr);
    QLineEdit *NameEd = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    QGroupBox *AutoIntervalGb = nullptr;
    TNumberEdit *IntervalEd = nullptr;
    QRadioButton *UseDepthRb = nullptr;
    QRadioButton *UseElevRb = nullptr;
    TLineStyleButton *LineBtn = nullptr;

protected:
    bool Apply() override;
};

class TScaleBarFrm final : public TPropertyDlg {
public:
    explicit TScaleBarFrm(TldScalebar &bar, QWidget *owner = nullptr);

    QTabWidget *Pages = nullptr;
    // Main
    QRadioButton *DepthRb = nullptr;
    QRadioButton *ElevationRb = nullptr;
    QRadioButton *SurveyRb = nullptr;
    QComboBox *SurveyTypeCmb = nullptr;
    QGroupBox *SurveyGb = nullptr;
    QComboBox *NameEd = nullptr;
    QRadioButton *VertDipRb = nullptr;
    QRadioButton *HorzDipRb = nullptr;
    QCheckBox *HideAxisCb = nullptr;
    QCheckBox *ConvertCb = nullptr;
    QRadioButton *Ft2MRb = nullptr;
    QRadioButton *M2FtRb = nullptr;
    QRadioButton *CustomRb = nullptr;
    TNumberEdit *CustomEd = nullptr;
    TNumberEdit *PositionIe = nullptr;
    // Labels
    QCheckBox *PlotLabelsCb = nullptr;
    QGroupBox *AppearanceGb = nullptr;
    QGroupBox *PositionGb = nullptr;
    QSpinBox *DecimalsEd = nullptr;
    QPushButton *FontBtn = nullptr;
    TdnColorButton *ColorBtn = nullptr;
    QRadioButton *LblHorzRb = nullptr;
    QRadioButton *LblUpRb = nullptr;
    QRadioButton *LblDownRb = nullptr;
    QRadioButton *LblPosLeftRb = nullptr;
    QRadioButton *LblPosRightRb = nullptr;
    QRadioButton *LblPosBothRb = nullptr;
    QCheckBox *AdjustCb = nullptr;
    // Tick Marks
    TNumberEdit *MajorInc = nullptr;
    TNumberEdit *MinorInc = nullptr;
    QRadioButton *MajLeftRb = nullptr;
    QRadioButton *MajBothRb = nullptr;
    QRadioButton *MajRightRb = nullptr;
    QRadioButton *MinLeftRb = nullptr;
    QRadioButton *MinBothRb = nullptr;
    QRadioButton *MinRightRb = nullptr;
    TNumberEdit *MajorTickSize = nullptr;
    TNumberEdit *MinorTickSize = nullptr;

    // Enables the survey and conversion controls after the current choices.
    void UpdateForm();
    void FontBtnClick();

protected:
    bool Apply() override;
    void Shown() override;

private:
    // The pages in tab order; each makes its controls in the order the Tab key visits them.
    QWidget *MakeMainPage();
    QWidget *MakeLabelsPage();
    QWidget *MakeTicksPage();
    TldScalebar &Bar() const;
    void LoadData();
    void SaveData();
    // The decimals the major increment asks for, when the decimals edit gives fewer.
    bool CheckDecimals();

    TCanvasFont fFont;
};

bool ExecuteBodyLineDlg(TldBase &item);
bool ExecuteHorzLineDlg(TldBase &item);
bool ExecuteScaleBarDlg(TldBase &item);

} // namespace wm
