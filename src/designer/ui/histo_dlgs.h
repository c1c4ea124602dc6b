/*
 * Declares a strip of fill swatches, two dialogs that edit a bar graph and its printed values, and
 * two functions that take the item as a plain TldBase. Both dialogs build on TPropertyDlg and
 * override its Apply, and THistoDlg also overrides Shown. Their control pointers are public and
 * start null, while the accessors for the edited item and the working state stay private.
 * THistoDlg reaches the swatch strip through HistFillPb.
 */
#pragma once
// The bar graph column's property dialogs: "Bargraph Setup" (name, position, value
// scale, fill by one brush, by value or by colour table, grids) and "Bargraph Value
// Setup" (the values printed as text).
#include "designer/ui/property_dlg.h"
#include "resources/grids.h"

// Names are enough here because the header holds only pointers and references to these types; a
// source file that uses the controls needs their full headers.
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace wm {

class TColorRampPreview;
class TGridPage;
class TValueScaleBox;
class TldHistogram;
class TldHistText;

// The bar graph's eight fill swatches; a press picks the swatch under it.
class THistFillBox final : public QWidget {
public:
    explicit THistFillBox(QWidget *parent = nullptr);
    // A plain field with no setter, so assigning it does not repaint the strip; code that sets it
    // must also call update().
    int SelectedPat = 0; // 1 to 8; anything else shows no swatch highlighted
    // The hint of 200 pixels gives eight equal swatches 25 pixels each.
    QSize sizeHint() const override { return {200, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

class THistoDlg final : public TPropertyDlg {
public:
    explicit THistoDlg(TldHistogram &item, QWidget *owner = nullptr);

    QTabWidget *PageControl = nullptr;
    QComboBox *NameCmb = nullptr;
    QComboBox *GroupCmb = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    TValueScaleBox *ScaleGb = nullptr;
    QRadioButton *ManualRb = nullptr;
    QRadioButton *AutomaticRb = nullptr;
    QCheckBox *TruncateCb = nullptr;
    QRadioButton *SingleColorRb = nullptr;
    QRadioButton *ValueColorRb = nullptr;
    QRadioButton *TableBasedRb = nullptr;
    QComboBox *TableNameCmb = nullptr;
    THistFillBox *HistFillPb = nullptr;
    TdnColorButton *PatternColorBtn = nullptr;
    TdnColorButton *MinColorBtn = nullptr;
    TdnColorButton *MaxColorBtn = nullptr;
    TColorRampPreview *ColorImg = nullptr;
    QCheckBox *OneColorCb = nullptr;
    TdnColorButton *OutlineColorBtn = nullptr;
    QCheckBox *FrameCb = nullptr;
    TdnColorButton *BGColorBtn = nullptr;
    QCheckBox *FillBGCb = nullptr;
    TGridPage *GridPage = nullptr;

    void UpdateFrm();

protected:
    bool Apply() override;
    void Shown() override;

private:
    TldHistogram &Histo() const;
    // Already true before the constructor body runs, so signals raised while the controls are
    // being filled can be told from the user's own changes.
    bool fLoading = true;
};

class THistValueFrm final : public TPropertyDlg {
public:
    explicit THistValueFrm(TldHistText &item, QWidget *owner = nullptr);

    QComboBox *NameCmb = nullptr;
    QComboBox *GroupCmb = nullptr;
    TNumberEdit *LeftEd = nullptr;
    TNumberEdit *RightEd = nullptr;
    QRadioButton *LeftRb = nullptr;
    QRadioButton *RightRb = nullptr;
    QRadioButton *CenterRb = nullptr;
    QCheckBox *OpaqueCb = nullptr;
    TdnColorButton *BGColor = nullptr;
    QCheckBox *OutlineCb = nullptr;
    QPushButton *Button1 = nullptr;
    TdnColorButton *ColorBtn = nullptr;
    QSpinBox *DecimalEd = nullptr;
    QRadioButton *UseFontColorRb = nullptr;
    QRadioButton *VariableFontColorRb = nullptr;
    QRadioButton *ColorTableRB = nullptr;
    TdnColorButton *MinColorBtn = nullptr;
    TdnColorButton *MaxColorBtn = nullptr;
    TColorRampPreview *ColorImg = nullptr;
    TNumberEdit *MinValEd = nullptr;
    TNumberEdit *MaxValEd = nullptr;
    QCheckBox *AutoSizeCb = nullptr;

protected:
    bool Apply() override;

private:
    TldHistText &Values() const;
    // Held by value, so changing it leaves the item's font alone until it is written back.
    TCanvasFont fFont;
};

// The parameter is the base type, but THistoDlg can only be built on a TldHistogram, so the item
// has to be one.
bool ExecuteHistogramDlg(TldBase &item);
bool ExecuteHistValDlg(TldBase &item);

} // namespace wm
