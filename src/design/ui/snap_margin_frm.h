#pragma once
// The alignment snap margin dialog: one non-negative distance in the display units.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace wm {

class TNumberEdit;

class TSnapMarginFrm : public QDialog {
public:
    TSnapMarginFrm(double value, const QString &units, QWidget *owner = nullptr);

    TNumberEdit *SnapMarginEd = nullptr;
    QLabel *UnitsLbl = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

// Shows value with its units ("In" or "Cm"); the edited value on OK, value
// itself otherwise.
double ExecuteSnapMargin(double value, const QString &units);

} // namespace wm
