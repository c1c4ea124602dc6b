#pragma once
// The "Backup File Description" dialog: the name, date and description of a new
// backup. A name the catalogue cannot take is refused and the dialog stays open.
#include "projectdb/project_backup.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wm {

class TdlgBackupDesc : public QDialog {
    Q_OBJECT
public:
    TdlgBackupDesc(TBackupEntry &entry, std::function<QString(const QString &)> problemOf, QWidget *parent = nullptr);
    void accept() override;

    QLineEdit *edtFilename = nullptr;
    QLabel *txtFiledate = nullptr;
    QLineEdit *edtDesc = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    TBackupEntry &fEntry;
    std::function<QString(const QString &)> fProblemOf;
};

} // namespace wm
