#pragma once
// The "Transfer to Terrafold" task dialog: OK, Cancel, the command links
// "Options" and "Backup", the choice of basing the import on the data file or on
// a template, and "Do not show this dialog next time.". InstallTransferDialogs
// makes it, the options form and the backup description dialog the questions of
// the transfer (start-up).
#include "projectdb/transfer_options.h"

#include <QDialog>

class QCheckBox;
class QCommandLinkButton;
class QLabel;
class QPushButton;
class QRadioButton;

namespace wm {

class TTransferTaskDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTransferTaskDlg(QWidget *parent = nullptr);
    // The answer once the dialog has closed.
    TTransferTaskAnswer Answer() const;

    QCommandLinkButton *btnOptions = nullptr; // 200
    QCommandLinkButton *btnBackup = nullptr;  // 201
    QRadioButton *rbDataFile = nullptr;       // 300
    QRadioButton *rbTemplate = nullptr;       // 301
    QCheckBox *cbVerification = nullptr;
    QPushButton *btnDetails = nullptr;
    QLabel *lblExpanded = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    TTransferTaskOutcome fOutcome = TTransferTaskOutcome::Cancel;
};

void InstallTransferDialogs();
void UninstallTransferDialogs();

} // namespace wm
