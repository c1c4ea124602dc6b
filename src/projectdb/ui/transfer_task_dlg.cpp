/*
 * Asks the user how a transfer should go ahead and connects the dialogs to the transfer code.
 * InstallTransferDialogs registers two factories; the question objects they make open a dialog
 * under the main window, run it modally and turn the result into a plain answer. In the task
 * dialog each closing button except Cancel records its outcome in fOutcome before closing, and
 * Answer reads that together with the radio buttons and the tick after exec() has returned.
 */
#include "projectdb/ui/transfer_task_dlg.h"

#include "foundation/ui/page_form.h"
#include "projectdb/project_backup.h"
#include "projectdb/ui/backup_desc_dlg.h"
#include "projectdb/ui/terrafold_options_frm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace wm {

namespace {

// With neither a main window nor an active one this returns null, and the dialog opens without a
// parent.
QWidget *dialogParent()
{
    if (QWidget *main = Wr8MainWindow())
        return main;
    return QApplication::activeWindow();
}

class TDialogTaskQuestion final : public ITransferTaskQuestion {
public:
    TTransferTaskAnswer Ask(bool doNotShowTicked) override
    {
        // Each call builds a new dialog, so an earlier tick has to be passed in again; the radio
        // buttons get no such value and start with neither selected.
        TTransferTaskDlg dialog(dialogParent());
        dialog.cbVerification->setChecked(doNotShowTicked);
        // The return code is ignored because Answer() takes the outcome from fOutcome.
        dialog.exec();
        return dialog.Answer();
    }
    void ShowOptions(TTransferOptions &options) override
    {
        TfrmTerrafoldOptions form(options, dialogParent());
        form.exec();
    }
};

class TDialogBackupQuestion final : public IBackupQuestion {
public:
    bool AskDescription(TBackupEntry &entry, const std::function<QString(const QString &)> &problemOf) override
    {
        TdlgBackupDesc dialog(entry, problemOf, dialogParent());
        // Only Accepted gives true; any other way of closing counts as no description.
        return dialog.exec() == QDialog::Accepted;
    }
    void SetMainWindowEnabled(bool enabled) override
    {
        if (QWidget *main = Wr8MainWindow())
            main->setEnabled(enabled);
    }
};

} // namespace

TTransferTaskDlg::TTransferTaskDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgTransferTask"));
    setWindowTitle(QStringLiteral("Transfer to Terrafold"));
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto *main = new QLabel(QStringLiteral("You are about to transfer this Welmora data to a Terrafold database."), this);
    QFont bold = main->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    main->setFont(bold);
    main->setWordWrap(true);
    auto *content = new QLabel(
        QStringLiteral("Select OK to complete the transfer. You may also go to the Options dialog to control how some "
                       "data is transferred or back up the Terrafold database. Cancel stops the transfer and returns "
                       "you to Welmora."),
        this);
    content->setWordWrap(true);
    btnOptions = new QCommandLinkButton(QStringLiteral("Options"), QStringLiteral("Edit the transfer options dialog."), this);
    btnBackup = new QCommandLinkButton(QStringLiteral("Backup"), QStringLiteral("Backup the Terrafold Database"), this);
    connect(btnOptions, &QCommandLinkButton::clicked, this, [this] {
        fOutcome = TTransferTaskOutcome::Options;
        done(200);
    });
    connect(btnBackup, &QCommandLinkButton::clicked, this, [this] {
        fOutcome = TTransferTaskOutcome::Backup;
        done(201);
    });
    rbDataFile = new QRadioButton(QStringLiteral("Base the import on the data file"), this);
    rbTemplate = new QRadioButton(QStringLiteral("Base the import on a XML template of file options"), this);
    // The group makes the two choices exclusive. Its ids 300 and 301 are written out again in
    // Answer(), so change both places together.
    auto *radios = new QButtonGroup(this);
    radios->addButton(rbDataFile, 300);
    radios->addButton(rbTemplate, 301);
    cbVerification = new QCheckBox(QStringLiteral("Do not show this dialog next time."), this);
    btnDetails = new QPushButton(QStringLiteral("See details"), this);
    btnDetails->setCheckable(true);
    btnDetails->setFlat(true);
    lblExpanded = new QLabel(
        QStringLiteral("Terrafold and Welmora use their data in different ways.  There is not a one-to-one "
                       "coorespondence between the two. You should be aware of the differences so as not to lose "
                       "important data in the transfer."),
        this);
    lblExpanded->setWordWrap(true);
    lblExpanded->hide();
    // The label starts hidden and the button unchecked, so caption and state agree from the start.
    // adjustSize() refits the dialog after the label appears or goes.
    connect(btnDetails, &QPushButton::toggled, this, [this](bool shown) {
        lblExpanded->setVisible(shown);
        btnDetails->setText(shown ? QStringLiteral("Hide details") : QStringLiteral("See details"));
        adjustSize();
    });
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        fOutcome = TTransferTaskOutcome::Ok;
        accept();
    });
    // Rejecting leaves fOutcome at its initial Cancel, so Escape and the window's close button
    // give the same answer as this button.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *text = new QVBoxLayout;
    text->addWidget(main);
    text->addWidget(content);
    text->addWidget(btnOptions);
    text->addWidget(btnBackup);
    text->addWidget(rbDataFile);
    text->addWidget(rbTemplate);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnDetails);
    bottom->addWidget(cbVerification);
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    layout->addWidget(lblExpanded);
    setMinimumWidth(480);
}

TTransferTaskAnswer TTransferTaskDlg::Answer() const
{
    TTransferTaskAnswer answer;
    answer.Outcome = fOutcome;
    // The result is 300 for the data file, 301 for the template and 0 if the user picked neither,
    // whichever button closed the dialog.
    answer.Radio = rbDataFile->isChecked() ? 300 : rbTemplate->isChecked() ? 301 : 0;
    answer.DoNotShow = cbVerification->isChecked();
    return answer;
}

void InstallTransferDialogs()
{
    // A factory is registered, not an object, so each call makes a fresh question; the question
    // classes hold no state of their own.
    RegisterTransferTaskQuestion([] { return std::make_unique<TDialogTaskQuestion>(); });
    RegisterBackupQuestion([] { return std::make_unique<TDialogBackupQuestion>(); });
}

void UninstallTransferDialogs()
{
    // An empty factory is handed over for both questions; one added to InstallTransferDialogs
    // needs its counterpart here.
    RegisterTransferTaskQuestion({});
    RegisterBackupQuestion({});
}

} // namespace wm
