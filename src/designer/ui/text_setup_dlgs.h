#pragma once
// The property dialogs of the two header texts: "Static Text Setup" (a fixed text
// with "#" macros) and "Edit Text Setup" (a text the data file supplies under an
// entity name, with its default). Both place the text at an anchor, turn it,
// align it about the anchor and fill its background or not.
#include "designer/ui/property_dlg.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace wm {

class TldStaticText;

// What both text dialogs show: anchor, angle, font and its colour, opaque or
// transparent with the fill colour, and the two alignments.
class TTextSetupBase : public TPropertyDlg {
public:
    TNumberEdit *XEd = nullptr;
    TNumberEdit *YEd = nullptr;
    QSpinBox *AngleIe = nullptr;
    QPushButton *FontBtn = nullptr;
    TdnColorButton *ColorBtn = nullptr;
    QRadioButton *OpaqueRb = nullptr;
    QRadioButton *TransparentRb = nullptr;
    TdnColorButton *FillColorBtn = nullptr;
    QGroupBox *HorzGRb = nullptr;
    QGroupBox *VertGRb = nullptr;
    QButtonGroup *HorzGroup = nullptr; // ids 0 left, 1 centre, 2 right
    QButtonGroup *VertGroup = nullptr; // ids 0 top, 1 bottom

    // The font dialog, starting from the colour button's colour.
    void FontBtnClick();

protected:
    TTextSetupBase(TldStaticText &item, const QString &caption, const QString &helpTopic, int maxAngle,
                   const char *colorBtnName, const QString &colorHint, QWidget *owner);
    TldStaticText &Text() const;
    // The controls of this base in their groups, for the dialog's layout.
    QGroupBox *PositionGroup();
    QWidget *AppearanceControls();
    // Anchor, angle, fill, alignment and font from the item.
    void LoadCommon();
    // The same into the item, then its bounds and the last used font.
    void WriteCommon();

    TCanvasFont fFont;
};

class TSTxtSetupDlg final : public TTextSetupBase {
public:
    explicit TSTxtSetupDlg(TldStaticText &item, QWidget *owner = nullptr);

    QLineEdit *StaticText = nullptr;
    QListWidget *MacroLb = nullptr;
    QPushButton *AddMacroBtn = nullptr;

    // Puts the macro of a list row at the caret, then the caret at the end.
    void InsertMacro(int row);
    void AddMacroBtnClick();

protected:
    bool Apply() override;
    void Shown() override;
};

class TEdTxtDlg final : public TTextSetupBase {
public:
    explicit TEdTxtDlg(TldStaticText &item, QWidget *owner = nullptr);

    QComboBox *NameEd = nullptr;
    QComboBox *GroupCmb = nullptr;
    QLineEdit *DefaultEd = nullptr;

    // The group box's text joins its list (not the reserved name, which warns);
    // false after the warning.
    bool AddTypedGroup();

protected:
    bool Apply() override;
};

// The entries the text items' property dialogs are registered with; false for
// an item of another kind.
bool ExecuteStaticTextDlg(TldBase &item);
bool ExecuteEditTxtDlg(TldBase &item);

// The macros of a static text: code, then what it stands for.
const QStringList &StaticTextMacros();

} // namespace wm
