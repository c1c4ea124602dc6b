#pragma once
// The property dialogs of the symbol and pattern percent columns (one form,
// "Symbol Column Setup" or "Percent Column Setup" by the column's kind) and of the
// well construction column ("Construction Setup": the diagram's width and margin,
// and the captions with their leader lines).
#include "designer/ui/property_dlg.h"
#include "platform/canvas.h"
#include "resources/xml_props.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSlider;
class QTabWidget;

namespace wm {

class TPenSample;
class TldFramedColumn;
class TldWellColumn;

class TSymPercSetupDlg final : public TPropertyDlg {
public:
    explicit TSymPercSetupDlg(TldFramedColumn &item, QWidget *owner = nullptr);

    QComboBox *EntNameEd = nullptr;
    TNumberEdit *LeftEd = nullptr;
    TNumberEdit *RightEd = nullptr;
    QCheckBox *FrameCb = nullptr;

protected:
    bool Apply() override;
};

class TWellConstrDlg final : public TPropertyDlg {
public:
    explicit TWellConstrDlg(TldWellColumn &item, QWidget *owner = nullptr);

    QTabWidget *PageControl = nullptr;
    QComboBox *ColNameEd = nullptr;
    TNumberEdit *LeftEd = nullptr;
    TNumberEdit *RightEd = nullptr;
    TNumberEdit *WidthEd = nullptr;
    TNumberEdit *MarginEd = nullptr;
    QCheckBox *FrameCb = nullptr;
    QCheckBox *ForceBaselineCb = nullptr;
    QCheckBox *LabelsCb = nullptr;
    QGroupBox *SplitGb = nullptr;
    QSlider *SplitTb = nullptr;
    QCheckBox *LeaderLinesCb = nullptr;
    QGroupBox *LabelsPnl = nullptr;
    QPushButton *FontBtn = nullptr;
    TdnColorButton *FontColorBtn = nullptr;
    QGroupBox *LinePnl = nullptr;
    TPenSample *LineImg = nullptr;
    QCheckBox *ArrowCb = nullptr;
    QCheckBox *MoveUPCb = nullptr;

    // The captions page's panels by "Plot Labels" and "Plot Leader Lines", and the
    // base line box by the border.
    void UpdateEnabling();

protected:
    bool Apply() override;
    void Shown() override;
    // A click anywhere on the leader line panel opens the line dialog too.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCanvasFont fFont; // the captions' font as chosen
    TldPen fLine;      // the leader lines as edited
};

bool ExecuteSymPercDlg(TldBase &item);
bool ExecuteWellColDlg(TldBase &item);

} // namespace wm
