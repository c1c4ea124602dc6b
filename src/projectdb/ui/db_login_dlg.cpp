/*
 * Asks for the user name and password of a project database. Installing registers a factory for a
 * small adapter, whose Ask passes the request to ExecuteDbLoginDlg; that function builds a new
 * dialog for each question. Uninstalling registers an empty function in the factory's place.
 */
#include "projectdb/ui/db_login_dlg.h"

#include "foundation/ui/form_helpers.h"
#include "projectdb/db_login.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wm {

namespace {

class TDialogLoginQuestion final : public IDatabaseLoginQuestion {
public:
    bool Ask(const QString &database, QString &user, QString &password) override
    {
        return ExecuteDbLoginDlg(database, user, password);
    }
};

} // namespace

TDbLoginDlg::TDbLoginDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Database Login"));
    setObjectName(QStringLiteral("dlgDbLogin"));
    auto *form = new QFormLayout;
    lblDatabase = new QLabel(this);
    edUser = new QLineEdit(this);
    edPassword = new QLineEdit(this);
    edPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Database:"), lblDatabase);
    form->addRow(QStringLiteral("&User Name:"), edUser);
    form->addRow(QStringLiteral("&Password:"), edPassword);
    LayOutFormDialog(this, form, btnOk, btnCancel);
    setMinimumWidth(320);
}

// user and password are both the first entries and the result. They are written only after OK, so
// Cancel leaves the caller's values alone. The cursor starts in the password field when a user
// name is already known, otherwise in the user name.
bool ExecuteDbLoginDlg(const QString &database, QString &user, QString &password)
{
    TDbLoginDlg dialog(QApplication::activeWindow());
    dialog.lblDatabase->setText(database);
    dialog.edUser->setText(user);
    dialog.edPassword->setText(password);
    (user.isEmpty() ? dialog.edUser : dialog.edPassword)->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    user = dialog.edUser->text();
    password = dialog.edPassword->text();
    return true;
}

void InstallDatabaseLoginDialog()
{
    RegisterDatabaseLoginQuestion([] { return std::make_unique<TDialogLoginQuestion>(); });
}

void UninstallDatabaseLoginDialog() { RegisterDatabaseLoginQuestion({}); }

} // namespace wm
