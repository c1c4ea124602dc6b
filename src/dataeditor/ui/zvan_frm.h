#pragma once
// "zVan Cloud Connect": the information page about the zVan cloud connector,
// which the data editor's "ZVan Cloud Connect ..." shows since the connector
// itself has no counterpart here.
#include <QDialog>

class QPushButton;
class QTextBrowser;
class QWidget;

namespace wm {

// The service's product page on our web site.
extern const char *const ZVanProductPage;

class TzVanFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TzVanFrm(QWidget *owner = nullptr);

    // Opens the product page in the browser and closes with OK.
    void btnMoreInfoClick();

    QTextBrowser *RichEdit = nullptr;
    QWidget *pnlButton = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnMoreInfo = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    bool shown_ = false;
};

// The connector's start-up step and the import command's handler; called by the
// data editor's registration.
void InstallCloudConnector();

} // namespace wm
