#pragma once
// "Log Settings": the settings a compile reads, shown before every interactive
// compile. The design list handed in is never changed: a design field naming
// another file loads that file into a list of the dialog's own, which goes back
// to the caller on Process.
#include "logview/ui/option_panels.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace wm {

class TDNFileEdit;
class TTimeDateFilter;
class TldBaseList;
class TCompileDesign;

// The sizes the scale calculators work on, in inches: the page height, the
// header and footer heights (their design height plus the margin, 0 for none),
// the bottom margin and the depth to fit.
struct TScaleFit {
    double Page = 0.0;
    double Header = 0.0;
    double Footer = 0.0;
    double BottomMargin = 0.0;
    double Depth = 0.0;
};

// True with the scale (depth per inch) that fits Depth into the body; false
// when the body or the depth is not above 0, where no log could be drawn.
bool FitScale(const TScaleFit &fit, double &scale);

class TLogSettingFrm final : public QDialog {
    Q_OBJECT
public:
    TLogSettingFrm(double kb, double td, double minDepth, double maxDepth, const TldBaseList &design,
                   TTimeDateFilter *filter, QWidget *owner = nullptr);
    ~TLogSettingFrm() override;

    void LoadFromSettings();
    void SaveToSettings();
    // Hides the depth panel and disables the scale calculators.
    void SetBatch();
    // The Process checks; the dialog stays open after a failed one.
    void accept() override;
    // "Units Per Page" (true) or "Fit To Page".
    void CalcUperPageBtnClick(bool unitsPerPage);
    // The design field changed: a file other than the one handed in is read
    // into the dialog's own list.
    void LdfxEdChange();
    // The design the calculators use: the dialog's own when it loaded one.
    const TldBaseList &Design() const;
    // The list loaded for another design file; null when the field still
    // names the design handed in or the file did not load.
    std::unique_ptr<TldBaseList> TakeLoadedDesign();
    // Why the design handed in cannot be compiled (it failed to load or holds
    // no item); Process refuses it with this text while the field names it.
    void SetDesignFailure(const QString &failure) { fHandedInFailure = failure; }
    // Why Process cannot compile with the design the field names; empty when
    // it can.
    QString DesignFailure() const;

    double KB = 0.0;
    double TD = 0.0;
    double MinDepth = 0.0;
    double MaxDepth = 0.0;

    TDNFileEdit *LdfxEd = nullptr;
    QWidget *DepthPnl = nullptr;
    QDoubleSpinBox *StartDepthEd = nullptr;
    QDoubleSpinBox *EndDepthEd = nullptr;
    QLabel *MinDepthLbl = nullptr;
    QLabel *MaxDepthLbl = nullptr;
    QPushButton *MinDepthBtn = nullptr;
    QPushButton *MaxDepthBtn = nullptr;
    QDoubleSpinBox *ScaleEd = nullptr;
    QComboBox *UnitsCmb = nullptr;
    QWidget *CalcScaleGb = nullptr;
    QDoubleSpinBox *UnitsPerPageEd = nullptr;
    QPushButton *CalcUperPageBtn = nullptr;
    QPushButton *FitToPageBtn = nullptr;
    QPushButton *PageDimensionsBtn = nullptr;
    QCheckBox *CollarCb = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    std::unique_ptr<TPageStyleRows> PageStyle;
    QDoubleSpinBox *MarginEd = nullptr;
    QDoubleSpinBox *PageBottomMarginEd = nullptr;
    QCheckBox *EmbedCb = nullptr;
    QCheckBox *MoreCb = nullptr;
    QWidget *MorePnl = nullptr;
    QSpinBox *StartPageEd = nullptr;
    QCheckBox *SeparateCb = nullptr;
    QDoubleSpinBox *PatternFactorEd = nullptr;
    QCheckBox *FilterPageCb = nullptr;
    QWidget *FilterPnl = nullptr;
    QCheckBox *DateFilterCb = nullptr;
    QRadioButton *ExactDateRb = nullptr;
    QRadioButton *DateRangeRb = nullptr;
    QDateTimeEdit *ExactDateEd = nullptr;
    QDateTimeEdit *StartDateEd = nullptr;
    QDateTimeEdit *EndDateEd = nullptr;
    QCheckBox *UseTimeCb = nullptr;
    QCheckBox *ErrorCb = nullptr;
    QWidget *ErrorPnl = nullptr;
    QCheckBox *HideSwapCb = nullptr;
    QRadioButton *IgnoreRb = nullptr;
    QRadioButton *SwapRb = nullptr;
    QCheckBox *HideEqualCb = nullptr;
    QPushButton *btnProcess = nullptr;

private:
    // The list read for the file the field names now; null when it names
    // another.
    const TldBaseList *namedDesign() const;
    void buildDepthPanel(QVBoxLayout *layout);
    void buildScaleRows(QVBoxLayout *layout);
    void buildPageRows(QVBoxLayout *layout);
    void buildFoldingPanels(QVBoxLayout *layout);
    void HideSwapCbClick();
    double Conv() const;

    const TldBaseList &fHandedIn;
    QString fHandedInFile;
    std::unique_ptr<TldBaseList> fLoaded;
    // The file fLoaded, or fLoadFailure, is of.
    QString fLoadedFile;
    QString fHandedInFailure;
    QString fLoadFailure;
    TTimeDateFilter *fFilter = nullptr;
};

// Shows "Log Settings" modally. OK writes the settings (and, outside batch
// mode, the depths into kb, td and the settings) and answers true; Cancel
// changes nothing. design is only read; when the dialog's design field named
// another file that loaded, loadedDesign receives that design for the compile.
bool ShowLogSettings(double &kb, double &td, double minDepth, double maxDepth, const TldBaseList &design,
                     TTimeDateFilter *filter, bool batch, std::unique_ptr<TldBaseList> *loadedDesign = nullptr,
                     QWidget *owner = nullptr);
// The same for a compile's design: Process refuses a design that failed to load
// or holds no item, and keeps the dialog open for another; a design the dialog
// loaded takes the place of design's. True when accepted with a design to
// compile.
bool ShowLogSettings(double &kb, double &td, double minDepth, double maxDepth, TCompileDesign &design,
                     TTimeDateFilter *filter, bool batch);

} // namespace wm
