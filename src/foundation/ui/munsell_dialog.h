#pragma once
// The Munsell colour picker ("Munsell Colors"): a drop-down list of the program's
// Munsell table, each entry drawn on its own colour.
#include "foundation/color_names.h"

#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QPushButton;

namespace wm {

class TMunsell;

class TMunsellDlg : public QDialog {
    Q_OBJECT
public:
    // The combo lists every entry of table, which must outlive the dialog.
    TMunsellDlg(const TMunsell &table, QWidget *owner);

    // Selects the entry whose notation matches (letter case ignored), none when the
    // table lacks it; title and mcolor take the two values as given.
    void SetChoice(const QString &notation, TColor colour);

    QComboBox *MunsellCmb = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *BitBtn2 = nullptr; // Cancel
    // Where an entry's notation stands below the entry's top.
    int YOffset = 0;
    QString title;
    TColor mcolor = clBlack;

private:
    void MunsellCmbChange(int index);

    const TMunsell &fTable;
};

class IMunsellDialogRunner {
public:
    virtual ~IMunsellDialogRunner() = default;
    // The dialog on notation and colour; OK gives true and the choice in both.
    virtual bool RunMunsellDialog(QString &notation, TColor &colour) = 0;
};

// TMunsellDlg on the program's table, owned by the main window, shown modally.
class TQtMunsellDialogRunner : public IMunsellDialogRunner {
public:
    bool RunMunsellDialog(QString &notation, TColor &colour) override;
};

IMunsellDialogRunner &MunsellDialogRunner();
// Installs a runner and returns the one it replaces; nullptr restores the Qt one.
std::shared_ptr<IMunsellDialogRunner> SetMunsellDialogRunner(std::shared_ptr<IMunsellDialogRunner> runner);

// On OK true, with the chosen notation and its colour; on Cancel false with both
// unchanged. When the Munsell table cannot be loaded the error is shown and the
// answer is false.
bool SelectMunsell(QString &notation, TColor &colour);

} // namespace wm
