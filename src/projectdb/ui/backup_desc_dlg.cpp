/*
 * Edits one backup entry in place. The constructor fills the fields from the entry, and accept
 * writes name and description back only once the caller's check has found nothing wrong with the
 * name. The entry is held by reference and must outlive the dialog; after Cancel it is unchanged.
 */
#include "projectdb/ui/backup_desc_dlg.h"

#include "foundation/message_service.h"
#include "foundation/ui/form_helpers.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace wm {

TdlgBackupDesc::TdlgBackupDesc(TBackupEntry &entry, std::function<QString(const QString &)> problemOf, QWidget *parent)
    : QDialog(parent), fEntry(entry), fProblemOf(std::move(problemOf))
{
    setObjectName(QStringLiteral("dlgBackupDesc"));
    setWindowTitle(QStringLiteral("Backup File Description"));
    edtFilename = new QLineEdit(entry.Filename, this);
    txtFiledate = new QLabel(QLocale().toString(entry.FileDate, QLocale::ShortFormat), this);
    edtDesc = new QLineEdit(entry.Description, this);
    edtFilename->setMaxLength(90);
    edtDesc->setMaxLength(255);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("File Name:"), edtFilename);
    form->addRow(QStringLiteral("File Date:"), txtFiledate);
    form->addRow(QStringLiteral("Description:"), edtDesc);
    LayOutFormDialog(this, form, btnOk, btnCancel);
    setMinimumWidth(420);
    edtDesc->setFocus();
}

void TdlgBackupDesc::accept()
{
    // With no check function given, no name is refused. Otherwise an empty answer means the name
    // will do, and other text is the reason shown to the user.
    const QString problem = fProblemOf ? fProblemOf(edtFilename->text()) : QString();
    if (!problem.isEmpty()) {
        AskUser(TMsgDlgType::mtWarning, QString(), problem, mbOK);
        edtFilename->setFocus();
        return;
    }
    fEntry.Filename = edtFilename->text().trimmed();
    fEntry.Description = edtDesc->text();
    QDialog::accept();
}

} // namespace wm
