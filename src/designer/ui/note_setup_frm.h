#pragma once
// "Header/Footer Note Setup": the property dialog of the static note and the edit
// note: name and group (edit note only), the box and its margins, the formatted
// text with its multiline editor, alignment, font, outline, fill and rotation.
#include "designer/ui/property_dlg.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace wm {

class TldStaticNote;

class TNoteSetupFrm final : public TPropertyDlg {
public:
    explicit TNoteSetupFrm(TldStaticNote &note, QWidget *owner = nullptr);

    QGroupBox *NameGrp = nullptr;
    QLineEdit *NameEd = nullptr;
    QComboBox *GroupCmb = nullptr;
    QGroupBox *PositionGrp = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *TopIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    TNumberEdit *BottomIe = nullptr;
    QGroupBox *MarginGrp = nullptr;
    TNumberEdit *LeftMrgnEd = nullptr;
    TNumberEdit *TopMrgnEd = nullptr;
    TNumberEdit *RightMrgnEd = nullptr;
    TNumberEdit *BottomMrgnEd = nullptr;
    QCheckBox *OutlineCb = nullptr;
    TdnColorButton *OutlineColorBtn = nullptr;
    QCheckBox *FillCb = nullptr;
    TdnColorButton *FillColorBtn = nullptr;
    QLabel *HtmlTextEd = nullptr;
    QPushButton *EditTextBtn = nullptr;
    QPushButton *FontBtn = nullptr;
    TdnColorButton *FontColorBtn = nullptr;
    QGroupBox *TxtAlignGrp = nullptr;
    QButtonGroup *TxtAlignGroup = nullptr; // ids 0 left, 1 centre, 2 right
    QComboBox *RotateCmb = nullptr;

    // The formatted text in the multiline editor, position and margins disabled
    // meanwhile.
    void EditTextBtnClick();
    void FontBtnClick();
    // The formatted text the dialog holds.
    QString NoteText() const { return fText; }

protected:
    bool Apply() override;

private:
    TldStaticNote &Note() const;
    bool EditNote() const;
    void ShowText();

    QString fText;
    TCanvasFont fFont;
};

// The entry of both notes' property dialog; false for an item of another kind.
bool ExecuteNoteOpDlg(TldBase &item);

} // namespace wm
