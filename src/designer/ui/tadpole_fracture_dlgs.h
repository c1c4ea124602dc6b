#pragma once
// The property dialogs of the two orientation columns: "Tadpole Options" (symbol
// style, colour and size, and the dip and depth grids) and "Fracture Options"
// (view direction, line colour, width and length, dip convention).
#include "designer/ui/property_dlg.h"
#include "resources/grids.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace wm {

class TGridPage;
class TldFracture;
class TldTadpole;

class TTadpoleOpsFrm final : public TPropertyDlg {
public:
    explicit TTadpoleOpsFrm(TldTadpole &item, QWidget *owner = nullptr);

    QTabWidget *PageControl = nullptr;
    QLineEdit *NameEd = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    QCheckBox *FrameCb = nullptr;
    QRadioButton *StyleRbs[3] = {};
    QRadioButton *ColumnColorRb = nullptr;
    QRadioButton *FixedColorRb = nullptr;
    TdnColorButton *ColorBtn = nullptr;
    QRadioButton *FixedSizeRb = nullptr;
    QRadioButton *ValueBasedRb = nullptr;
    QGroupBox *FixedGp = nullptr;
    QGroupBox *ValueGp = nullptr;
    TNumberEdit *FixedSizeEd = nullptr;
    TNumberEdit *MinSizeEd = nullptr;
    TNumberEdit *MaxSizeEd = nullptr;
    TGridPage *GridPage = nullptr;

    void UpdateForm();

protected:
    bool Apply() override;
    void Shown() override;

private:
    bool fLoading = true;
};

class TFractureFrm final : public TPropertyDlg {
public:
    explicit TFractureFrm(TldFracture &item, QWidget *owner = nullptr);

    QLineEdit *NameEd = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    QCheckBox *FrameCb = nullptr;
    QRadioButton *FixedColorRb = nullptr;
    QRadioButton *ColumnColorRb = nullptr;
    TdnColorButton *LineColorBtn = nullptr;
    QSpinBox *ProjectedAziEd = nullptr;
    QRadioButton *FixedLineWidthRb = nullptr;
    QRadioButton *ApertureRb = nullptr;
    QSpinBox *LineWidthEd = nullptr;
    TNumberEdit *MinApertureEd = nullptr;
    TNumberEdit *MaxApertureEd = nullptr;
    QCheckBox *RadiusCb = nullptr;
    TNumberEdit *MinRadiusEd = nullptr;
    TNumberEdit *MaxRadiusEd = nullptr;
    QRadioButton *DipHorzRb = nullptr;
    QRadioButton *DipVertRb = nullptr;

    // The width edit by "Fixed", the aperture range by "Aperture Based", the
    // radius range by "Radius Based".
    void UpdateEnabling();

protected:
    bool Apply() override;
};

bool ExecuteTadpoleDlg(TldBase &item);
bool ExecuteFractureDlg(TldBase &item);

} // namespace wm
