#pragma once
// The property dialogs of the lithology columns: "Lith Column Setup" (the pattern
// column, with an optional profile curve) and "Description Column Setup" (the
// description texts, chosen in an options tree).
#include "designer/ui/property_dlg.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace wm {

class TldDescription;
class TldLithology;

class TLithSetupDlg final : public TPropertyDlg {
public:
    explicit TLithSetupDlg(TldLithology &item, QWidget *owner = nullptr);

    QTabWidget *PageControl = nullptr;
    QComboBox *EntNamesCmb = nullptr;
    TNumberEdit *LeftEd = nullptr;
    TNumberEdit *RightEd = nullptr;
    QCheckBox *FrameCb = nullptr;
    QCheckBox *ForceBaselineCb = nullptr;
    QCheckBox *MunsellCb = nullptr;
    QCheckBox *ProfileCb = nullptr;
    QGroupBox *ProfileGB = nullptr;
    QLineEdit *CurveNameEd = nullptr;
    TNumberEdit *MinValueRE = nullptr;
    TNumberEdit *MaxValueRe = nullptr;
    QRadioButton *Lo2HiBtn = nullptr;
    QRadioButton *Hi2LoBtn = nullptr;
    QRadioButton *L2RBtn = nullptr;
    QRadioButton *R2LBtn = nullptr;

    // The typed name joins the list when it is new.
    void AddTypedName();

protected:
    bool Apply() override;
};

class TDescSetupDlg final : public TPropertyDlg {
public:
    explicit TDescSetupDlg(TldDescription &item, QWidget *owner = nullptr);

    // The options in tree order.
    enum TOption {
        toInterval, toTop, toBase, toThickness, toAppearance, toElevation, toParens, toThickPrefix, toNewLine,
        toKeyword, toBold, toItalic, toUnderline, toColon, toDescription, toOffset, toMoveUp, toLines,
        toOutline, toForceBase, toDividers, toExtend, toCount
    };

    QComboBox *NameCmb = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    QTreeWidget *TextOpsTree = nullptr;
    QTreeWidgetItem *Options[toCount] = {};
    QLineEdit *LeftParenEd = nullptr;
    QLineEdit *SeperatorEd = nullptr;
    QLineEdit *RightParenEd = nullptr;
    QLineEdit *ThicknessPreFixEd = nullptr;
    QSpinBox *IncludeDecsEd = nullptr;
    QCheckBox *TrailingZerosCb = nullptr;
    QRadioButton *HLeftRB = nullptr;
    QRadioButton *HCenterRb = nullptr;
    QRadioButton *HRightRb = nullptr;
    TNumberEdit *MarginEd = nullptr;
    QPushButton *FontBtn = nullptr;
    TdnColorButton *ColorBtn = nullptr;
    QGroupBox *ShowDepthCb = nullptr;
    QLineEdit *DepthMacroEd = nullptr;

    bool Ticked(TOption option) const;
    void SetTicked(TOption option, bool on);

protected:
    bool Apply() override;

private:
    TCanvasFont fFont;
};

// The captions of the description options, in tree order.
const QStringList &DescriptionOptionCaptions();

bool ExecuteLithColDlg(TldBase &item);
bool ExecuteDescDlg(TldBase &item);

} // namespace wm
