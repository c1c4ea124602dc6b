#pragma once
// "Create a Pattern Index" (or "Create a Symbol Index"): how many entries per row
// and whether empty entries are skipped, then the index sheet printed.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace wm {

class TPatIndexFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPatIndexFrm(QWidget *owner = nullptr);

    // The symbol mode's captions, help and 20 per row; the pattern mode keeps the
    // form's own and 10 per row.
    void PrepareMode();
    // Prints; closes with OK when printed. A refused count, no printer or a failed
    // print leave the dialog open.
    void OkBtnClick();
    void PrintSetupBtnClick();

    QString Filename;
    bool SymbolIndex = false;

    QLabel *PerRowLbl = nullptr;
    QSpinBox *PatsPerRow = nullptr;
    QCheckBox *SkipEmptyCb = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *PrintSetupBtn = nullptr;
};

void ShowIndexSheet(const QString &Filename, bool SymbolIndex);

} // namespace wm
