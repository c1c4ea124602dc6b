#pragma once
// The update notices the grabber shows before downloading a newer installer,
// and the progress window of a running download.
#include "app/url_grabber.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace wm {

class TFolderEdit;
class THttpService;

// "Update Notice": the installed and the published version, the folder the
// installer goes to, "&Download Free Update" and Cancel.
class TUpdateForm : public QDialog, public IUpdateForm {
    Q_OBJECT
public:
    explicit TUpdateForm(QWidget *parent = nullptr);

    QString GetDownloadFolder() const override;
    void SetDownloadFolder(const QString &folder) override;
    void SetCurrentVersion(const QDate &date) override;
    void SetWebVersion(const QDate &date) override;
    void SetVersionDateFormat(const QString &format) override;
    bool ShowModal() override;

    QLabel *lblNotice = nullptr;
    QLabel *lblCurrent = nullptr;
    QLabel *lblWeb = nullptr;
    TFolderEdit *edtFolder = nullptr;
    QPushButton *btnDownload = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // The program's name in the notice ("this program" for the plain notice).
    void SetProgId(const QString &progId);
    void SetFolderCaption(const QString &caption);
    // Where a subclass adds its own parts, above the buttons.
    QWidget *Extras() const { return extras_; }

private:
    void updateNotice();
    QLabel *folderCaption_ = nullptr;
    QWidget *extras_ = nullptr;
    QString progId_ = QStringLiteral("this program");
    QString dateFormat_;
    QDate current_;
    QDate web_;
};

// The notice the main window shows: the program's title, the revision list
// under "Additional Information" and the start-up check switch.
class TUpdateFormDN final : public TUpdateForm {
    Q_OBJECT
public:
    explicit TUpdateFormDN(QWidget *parent = nullptr);
    ~TUpdateFormDN() override;

    void SetProgramTitle(const QString &title) { SetProgId(title); }
    // Fetches the page over HTTPS and shows it as rich text (no scripts); its
    // links open in the desktop's browser.
    void LoadRevisionPage(const QString &url);

    QTextBrowser *Browser = nullptr;
    QCheckBox *chkCheckVersion = nullptr;

private:
    THttpService *http_ = nullptr;
};

// "Download Progress": the file's name, the share done and Cancel, which stops
// the grabber's transfer.
class TDownloadProgressDlg final : public QDialog, public IDownloadProgress {
    Q_OBJECT
public:
    TDownloadProgressDlg(TUrlGrabber &grabber, QWidget *parent);
    void Update(const QString &text, int position) override;

    QLabel *lblText = nullptr;
    QProgressBar *Progress = nullptr;
    QPushButton *btnCancel = nullptr;
};

} // namespace wm
