#pragma once
// The "Database Login" dialog: user name and password for a project database on
// a server. InstallDatabaseLoginDialog makes it the login question of the
// project-database library (start-up).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wm {

class TDbLoginDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDbLoginDlg(QWidget *parent = nullptr);

    QLabel *lblDatabase = nullptr;
    QLineEdit *edUser = nullptr;
    QLineEdit *edPassword = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};

// Shows the dialog for database with the entries given; false is Cancel.
bool ExecuteDbLoginDlg(const QString &database, QString &user, QString &password);

void InstallDatabaseLoginDialog();
void UninstallDatabaseLoginDialog();

} // namespace wm
