#pragma once
// The page setup dialog: the design page's size in inches or centimetres beside
// the chosen printer's printable area. The designer, the log viewer and the Log
// Settings dialog all run it through ExecutePageSetup.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace wm {

class TNumberEdit;

class TPageSetupDlg : public QDialog {
public:
    // width and height in thousandths of an inch; the units follow the settings.
    TPageSetupDlg(int width, int height, QWidget *owner = nullptr);

    // The page size in thousandths of an inch, in and (after OK) out.
    int PgWidth = 0;
    int PgHeight = 0;
    // Display units per inch: 1 for inches, 2.54 for centimetres.
    double Convf = 1.0;

    TNumberEdit *PageWidthEd = nullptr;
    TNumberEdit *PageHeightEd = nullptr;
    QLabel *PrinterLbl = nullptr;
    TNumberEdit *PrintWidthEd = nullptr;
    TNumberEdit *PrintHeightEd = nullptr;
    QPushButton *ChangePrinterBtn = nullptr;
    QPushButton *UsePrinterBtn = nullptr;
    QRadioButton *InRb = nullptr;
    QRadioButton *CmRb = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    // The page edits from PgWidth and PgHeight in the current units.
    void FillPageEdits();
    // The chosen printer's name and printable area, or "No Printer Selected" and
    // 8 by 10 inches.
    void FillPrinterGroup();

    // Takes the units and the size; refuses a width or height below one
    // thousandth of an inch with a warning and stays open.
    void accept() override;

private:
    void unitsClicked();
};

// True when the user pressed OK: width and height (thousandths of an inch) then
// hold the new size and the settings' Inches the chosen unit. False leaves both.
bool ExecutePageSetup(int &width, int &height);

} // namespace wm
