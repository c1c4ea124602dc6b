/*
 * Provides the dialogs around a program update: a notice that asks whether and where to download,
 * and a progress window. The base notice builds the common layout with an empty area above the
 * buttons, which TUpdateFormDN fills with a revision page and a check box. Callers set versions,
 * format and folder, run ShowModal and then read the folder back; the download itself is not
 * started here. The progress window is driven by Update calls and reports Cancel to the grabber.
 */
#include "app/ui/update_forms.h"

#include "app/ui/folder_edit.h"

#include "foundation/dn_files_os.h"
#include "platform/http_service.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace wm {

namespace {

// Dates on the notice: the date part only.
const QString kShownDate = QStringLiteral("yyyy.M.d");

} // namespace

// Creates everything both notices share. The versions stay blank until their setters are called.
TUpdateForm::TUpdateForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Update Notice"));
    auto *layout = new QVBoxLayout(this);
    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    QFont bold = lblNotice->font();
    bold.setBold(true);
    lblNotice->setFont(bold);
    layout->addWidget(lblNotice);

    auto *versions = new QGridLayout;
    versions->addWidget(new QLabel(QStringLiteral("Currently installed version:"), this), 0, 0);
    lblCurrent = new QLabel(this);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    versions->addWidget(lblCurrent, 0, 1);
    versions->addWidget(new QLabel(QStringLiteral("Latest version on Dunmarch web site:"), this), 1, 0);
    lblWeb = new QLabel(this);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    versions->addWidget(lblWeb, 1, 1);
    versions->setColumnStretch(1, 1);
    layout->addLayout(versions);

    folderCaption_ = new QLabel(QStringLiteral("Folder For Installation File ..."), this);
    layout->addWidget(folderCaption_);
    edtFolder = new TFolderEdit(QStringLiteral("Installation File Location"), this);
    edtFolder->setObjectName(QStringLiteral("edtFolder"));
    edtFolder->Button->setToolTip(QStringLiteral("Select where to save the installation file"));
    layout->addWidget(edtFolder);

    // Stays empty in the plain notice. Its layout must exist before a subclass constructor runs,
    // because that adds widgets through Extras()->layout(). The stretch of 1 gives this area the
    // spare height when the window grows.
    extras_ = new QWidget(this);
    auto *extrasLayout = new QVBoxLayout(extras_);
    extrasLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(extras_, 1);

    auto *buttons = new QDialogButtonBox(this);
    // The accept role makes a click emit accepted, which ends exec with Accepted; Cancel has the
    // reject role by default.
    btnDownload = buttons->addButton(QStringLiteral("&Download Free Update"), QDialogButtonBox::AcceptRole);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Gives the notice a full sentence at once, with "this program" as the name, even if no setter
    // for it is called.
    updateNotice();
}

// The edit field is the only store of the folder, so this returns what the user left there,
// including changes made while the dialog was open.
QString TUpdateForm::GetDownloadFolder() const { return edtFolder->Text(); }
void TUpdateForm::SetDownloadFolder(const QString &folder) { edtFolder->SetText(folder); }

// The date is shown in kShownDate whatever SetVersionDateFormat was given: 8 March 2025 reads
// "2025.3.8". An invalid date shows as empty text.
void TUpdateForm::SetCurrentVersion(const QDate &date)
{
    current_ = date;
    lblCurrent->setText(date.toString(kShownDate));
}

void TUpdateForm::SetWebVersion(const QDate &date)
{
    web_ = date;
    lblWeb->setText(date.toString(kShownDate));
}

// The format affects only the ending of the notice; the two version labels are not rewritten.
void TUpdateForm::SetVersionDateFormat(const QString &format)
{
    dateFormat_ = format;
    updateNotice();
}

void TUpdateForm::SetProgId(const QString &progId)
{
    progId_ = progId;
    updateNotice();
}

void TUpdateForm::SetFolderCaption(const QString &caption) { folderCaption_->setText(caption); }

// Rebuilds the sentence from progId_ and dateFormat_, so each setter of those calls it and their
// order does not matter. The format is compared as literal text and not used to format a date.
// With "yyyy.m.d" and the name "Welmora" the sentence ends in "Welmora is currently available
// (Y.M.D).", with any other format in a plain full stop.
void TUpdateForm::updateNotice()
{
    const QString head = QStringLiteral("A more recent version of ") + progId_ + QStringLiteral(" is currently available");
    lblNotice->setText(dateFormat_ == QStringLiteral("yyyy.m.d") ? head + QStringLiteral(" (Y.M.D).")
                                                                  : head + QLatin1Char('.'));
}

// Blocks until the dialog closes. Cancel, Escape and the window's close button all give false.
bool TUpdateForm::ShowModal() { return exec() == QDialog::Accepted; }

// ---- TUpdateFormDN ---------------------------------------------------------------------

TUpdateFormDN::TUpdateFormDN(QWidget *parent) : TUpdateForm(parent), http_(new THttpService(this))
{
    // The base constructor has already run, so this replaces its object name, and the two calls
    // below replace its caption and notice ending.
    setObjectName(QStringLiteral("UpdateFormDN"));
    SetFolderCaption(QStringLiteral("Folder for Installation File ..."));
    SetVersionDateFormat(QStringLiteral("yyyy.m.d"));
    auto *group = new QGroupBox(QStringLiteral("Additional Information"), Extras());
    auto *groupLayout = new QVBoxLayout(group);
    Browser = new QTextBrowser(group);
    Browser->setObjectName(QStringLiteral("Browser"));
    // With links left on, the browser would load a clicked page in place of the revision list.
    // Switched off, it still emits anchorClicked, which passes the address to ShellOpen.
    Browser->setOpenLinks(false);
    Browser->setMinimumSize(520, 240);
    connect(Browser, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { ShellOpen(url.toString()); });
    groupLayout->addWidget(Browser);
    Extras()->layout()->addWidget(group);
    chkCheckVersion = new QCheckBox(
        QStringLiteral("Check for Newer Version on Startup (Turn this back on in Tools|General Preferences)"), Extras());
    chkCheckVersion->setObjectName(QStringLiteral("chkCheckVersion"));
    Extras()->layout()->addWidget(chkCheckVersion);
    // Connected once here, so every LoadRevisionPage call reports through this handler. A failure
    // is shown in the same place as the page, as plain text so that characters such as "<" in the
    // message are not read as markup.
    connect(http_, &THttpService::Finished, this, [this](const THttpResult &result) {
        if (result.Ok)
            Browser->setHtml(QString::fromUtf8(result.Data));
        else
            Browser->setPlainText(result.Error);
    });
}

// http_ needs no delete, since it is a child of the form and QObject destroys it.
TUpdateFormDN::~TUpdateFormDN() = default;

// Returns no result; the page or the error text reaches Browser through the Finished handler set
// up in the constructor.
void TUpdateFormDN::LoadRevisionPage(const QString &url)
{
    THttpRequest request;
    request.Url = url;
    http_->Start(request);
}

// ---- TDownloadProgressDlg ----------------------------------------------------------------

TDownloadProgressDlg::TDownloadProgressDlg(TUrlGrabber &grabber, QWidget *parent) : QDialog(parent)
{
    // The window is only built here and stays hidden until the first Update.
    setObjectName(QStringLiteral("DownloadProgress"));
    setWindowTitle(QStringLiteral("Download Progress"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/welmora.svg")));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/welmora.svg")).pixmap(32, 32));
    row->addWidget(icon);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setMinimumWidth(320);
    row->addWidget(lblText, 1);
    layout->addLayout(row);
    Progress = new QProgressBar(this);
    // Makes the position passed to Update a percentage.
    Progress->setRange(0, 100);
    layout->addWidget(Progress);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    btnCancel = buttons->button(QDialogButtonBox::Cancel);
    // The lambda holds a reference, so the grabber must live as long as this button can be
    // clicked. A click asks it to stop its transfers and does not close the window.
    connect(btnCancel, &QPushButton::clicked, this, [&grabber] { grabber.StopTransfers(); });
    layout->addWidget(buttons);
}

// Uses show rather than exec, so the caller gets control back and can go on with the transfer.
// QProgressBar ignores a value outside its range: 120 would leave the bar where it was.
void TDownloadProgressDlg::Update(const QString &text, int position)
{
    lblText->setText(text);
    Progress->setValue(position);
    if (!isVisible())
        show();
}

} // namespace wm
