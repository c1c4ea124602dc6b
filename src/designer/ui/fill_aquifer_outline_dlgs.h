#pragma once
// The property dialogs of three simple body columns: the fill bar ("Fill Bar
// Setup", one brush over the intervals of a fill table), the water levels ("Water
// Levels Setup", a symbol at each level with an optional line and fill down to the
// interval's base) and the outline ("Outline", a frame with an optional fill).
#include "designer/ui/property_dlg.h"
#include "resources/xml_props.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace wm {

class TPenSample;
class TldAquifer;
class TldFillColumn;
class TldOutline;

// The fill bar's eight brush swatches in a row; a press picks the swatch under it
// and the chosen one is framed. Selected 0 (a style none of the swatches shows)
// and 9 (a press right of the last) frame nothing.
class TFillSwatchBox final : public QWidget {
public:
    explicit TFillSwatchBox(QWidget *parent = nullptr);
    int Selected = 0;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

class TFillColDlg final : public TPropertyDlg {
public:
    explicit TFillColDlg(TldFillColumn &item, QWidget *owner = nullptr);

    QLineEdit *NameEd = nullptr;
    TNumberEdit *LeftEd = nullptr;
    TNumberEdit *RightEd = nullptr;
    TFillSwatchBox *PatternPB = nullptr;
    QCheckBox *FrameCb = nullptr;
    TdnColorButton *OutlineColorBtn = nullptr;
    TdnColorButton *FillColorBtn = nullptr;

protected:
    bool Apply() override;
};

class TAquiferOptionsFrm final : public TPropertyDlg {
public:
    explicit TAquiferOptionsFrm(TldAquifer &item, QWidget *owner = nullptr);

    QLineEdit *NameEd = nullptr;
    TNumberEdit *LeftEd = nullptr;
    TNumberEdit *RightEd = nullptr;
    TdnColorButton *SymbolColorBtn = nullptr;
    QCheckBox *FillSymCb = nullptr;
    QCheckBox *PlotLineCb = nullptr;
    TPenSample *LineImg = nullptr;
    QCheckBox *FillCb = nullptr;
    QRadioButton *SolidFillRb = nullptr;
    QRadioButton *PatternFillRb = nullptr;
    TdnColorButton *FillColorBtn = nullptr;
    QCheckBox *FrameCb = nullptr;

    // The fill choices enabled by "Fill Background", the colour by "Solid".
    void UpdateEnabling();

protected:
    bool Apply() override;
    void Shown() override;

private:
    TldPen fLine; // the line to the base as edited
};

class TOutlineDlg final : public TPropertyDlg {
public:
    explicit TOutlineDlg(TldOutline &item, QWidget *owner = nullptr);

    QLineEdit *NameEd = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    TPenSample *LineImg = nullptr;
    QCheckBox *FillCb = nullptr;
    TdnColorButton *FillColorBtn = nullptr;

protected:
    bool Apply() override;
    void Shown() override;

private:
    TldPen fLine; // the outline's pen as edited
};

bool ExecuteFillColDlg(TldBase &item);
bool ExecuteAquiferDlg(TldBase &item);
bool ExecuteOutlineDlg(TldBase &item);

} // namespace wm
