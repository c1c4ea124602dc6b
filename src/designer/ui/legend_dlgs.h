#pragma once
// "Column Legend" and "Header/Footer Legend": the property dialogs of the title
// block of a body column and of the scale legend of a curve or bar graph column.
#include "designer/ui/property_dlg.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace wm {

class TLineStyleButton;
class TldColumnLegend;
class TldLegend;

class TColLegendDlg final : public TPropertyDlg {
public:
    explicit TColLegendDlg(TldColumnLegend &legend, QWidget *owner = nullptr);
    QComboBox *ColumnCmb = nullptr;
    QLineEdit *TextEd = nullptr;
    QLineEdit *Title2Ed = nullptr;
    QLineEdit *Title3Ed = nullptr;
    QCheckBox *LinkCb = nullptr;
    QComboBox *OrientationCmb = nullptr;
    QPushButton *FontBtn = nullptr;
    TdnColorButton *FontColorBtn = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *TopIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    TNumberEdit *BottomIe = nullptr;
    QCheckBox *FillCb = nullptr;
    TdnColorButton *FillColorBtn = nullptr;
    QGroupBox *BorderGb = nullptr;
    TLineStyleButton *LineBtn = nullptr;

    // An empty title takes the chosen column's name.
    void ColumnCmbChange();

protected:
    bool Apply() override;

private:
    TCanvasFont fFont;
};

class TLegendDlg final : public TPropertyDlg {
public:
    explicit TLegendDlg(TldLegend &legend, QWidget *owner = nullptr);
    QTabWidget *Pages = nullptr;
    QComboBox *CrvHistCmb = nullptr;
    QCheckBox *LinkCb = nullptr;
    QCheckBox *FillCb = nullptr;
    TdnColorButton *FillColorBtn = nullptr;
    QCheckBox *OutlineCb = nullptr;
    QCheckBox *GraphicCb = nullptr;
    QLineEdit *PrimeEd = nullptr;
    QPushButton *PrimeFontBtn = nullptr;
    TdnColorButton *PrimeColorBtn = nullptr;
    QLineEdit *SecondEd = nullptr;
    QPushButton *SecondFontBtn = nullptr;
    TdnColorButton *SecondColorBtn = nullptr;
    QSpinBox *DecPlacesEd = nullptr;
    QPushButton *MinMaxFontBtn = nullptr;
    TdnColorButton *MinMaxColorBtn = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *TopIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    TNumberEdit *BottomIe = nullptr;

    // Leaving the column box: an empty primary title takes its text.
    void CrvHistCmbExit();

    TCanvasFont Font1;
    TCanvasFont Font2;
    TCanvasFont FontMM;

protected:
    bool Apply() override;
    void Shown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

bool ExecuteColLegendDlg(TldBase &item);
bool ExecuteHdrLegendDlg(TldBase &item);

} // namespace wm
