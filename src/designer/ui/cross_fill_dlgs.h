#pragma once
// The cross plot column's property dialog ("Crossplot Curves Options": two curves
// with their own scales, lines and fills, the fill where they overlap, and the
// grids) and the "Fill Style + Color" dialog it picks each fill with.
#include "designer/ui/property_dlg.h"
#include "foundation/dn_records.h"
#include "resources/grids.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace wm {

class TGridPage;
class TLogScaleLink;
class TSamplePanel;
class TldCrossFill;
struct TldCrossCurve;

// The controls of one of the two curves, named with the curve's number.
struct TCrossCurveControls {
    QComboBox *Name = nullptr;
    QComboBox *Group = nullptr;
    QRadioButton *LoHi = nullptr;
    QRadioButton *HiLo = nullptr;
    TNumberEdit *MinValue = nullptr;
    TNumberEdit *MaxValue = nullptr;
    QSpinBox *Cycles = nullptr;
    QRadioButton *Manual = nullptr;
    QRadioButton *Automatic = nullptr;
    QRadioButton *FillLR = nullptr;
    QRadioButton *FillRL = nullptr;
    QCheckBox *Log = nullptr;
    TSamplePanel *LineImg = nullptr;
    QCheckBox *LineCb = nullptr;
    TSamplePanel *PatternImg = nullptr;
    QCheckBox *Smooth = nullptr;
    QSpinBox *FilterWidth = nullptr;
    QCheckBox *Truncate = nullptr;
    TLogScaleLink *LogLink = nullptr;
    // Working line and fill.
    LType Line;
    TColor FillColor = 0;
    int FillStyle = 0;
};

class TCrossFillFrm final : public TPropertyDlg {
public:
    explicit TCrossFillFrm(TldCrossFill &item, QWidget *owner = nullptr);

    QTabWidget *PageControl = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    QCheckBox *FrameCb = nullptr;
    TSamplePanel *FillMidImg = nullptr;
    TCrossCurveControls Curves[2];
    TGridPage *GridPage = nullptr;

    void FormUpdate();
    // The three fill samples and the two line samples drawn anew.
    void DrawSamples();
    // The fill style dialog on a fill: 0 and 1 the curves', 2 the overlap's.
    void PickFill(int which);

protected:
    bool Apply() override;
    void Shown() override;

private:
    TldCrossFill &Cross() const;
    QWidget *CurvePage(int n);
    void LoadCurve(int n, const TldCrossCurve &curve);
    void SaveCurve(int n, TldCrossCurve &curve) const;

    bool fLoading = true;
    TColor fColorMid = 0;
    int fStyleMid = 0;
};

class TFillStyleFrm final : public QDialog {
public:
    TFillStyleFrm(TColor color, int fillStyle, QWidget *owner);

    QListWidget *PatternList = nullptr;
    TdnColorButton *ColorBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

bool ExecuteCrossFillDlg(TldBase &item);
// The fill style dialog on a colour and a fill style index (a brush style's
// ordinal); OK gives both anew and true.
bool ExecuteFillStyleDlg(TColor &color, std::uint8_t &fillStyle);

} // namespace wm
