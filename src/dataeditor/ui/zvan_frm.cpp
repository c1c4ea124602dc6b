/*
 * Shows a small information page and leads to the product page in the browser.
 * InstallCloudConnector adds the import command, whose handler runs the form modally. The
 * constructor only builds the widgets; style, page text and position are set once, just before the
 * form first appears. The button and a click into the text both end in btnMoreInfoClick.
 */
#include "dataeditor/ui/zvan_frm.h"

#include "dataeditor/cloud_connector.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "foundation/dn_files_os.h"
#include "foundation/ui/font_crud.h"
#include "foundation/ui/page_form.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace wm {

const char *const ZVanProductPage = "https://welmora.org/zvan-cloud-connect.htm";

namespace {

// The main window when there is one, else the owner's window.
QWidget *CentreOn(QWidget *owner)
{
    if (auto *main = dynamic_cast<QWidget *>(Wr8MainFrm()))
        return main;
    return owner ? owner->window() : nullptr;
}

} // namespace

TzVanFrm::TzVanFrm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("zVanFrm"));
    setWindowTitle(QStringLiteral("zVan Cloud Connect"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RichEdit = new QTextBrowser(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    RichEdit->setOpenLinks(false);
    // Mouse events in a scrolling text widget arrive at its viewport, so a filter on RichEdit
    // itself would miss the clicks.
    RichEdit->viewport()->installEventFilter(this);
    layout->addWidget(RichEdit, 1);
    pnlButton = new QWidget(this);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    auto *buttons = new QHBoxLayout(pnlButton);
    buttons->addStretch(1);
    btnMoreInfo = new QPushButton(QStringLiteral("More Information"), pnlButton);
    btnMoreInfo->setObjectName(QStringLiteral("btnMoreInfo"));
    btnClose = new QPushButton(QStringLiteral("&Close"), pnlButton);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnMoreInfo);
    buttons->addWidget(btnClose);
    layout->addWidget(pnlButton);
    connect(btnMoreInfo, &QPushButton::clicked, this, &TzVanFrm::btnMoreInfoClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(631, 239);
}

void TzVanFrm::showEvent(QShowEvent *event)
{
    // Qt sends a show event each time the form appears; the flag keeps a later one from loading
    // the page and moving the form again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TzVanFrm::FormShow()
{
    ApplyFormStyle(this);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    RichEdit->setFont(font);
    // The resources must be registered before the ":/" path is opened. If the page cannot be
    // opened, the text stays empty and the buttons still work.
    InitDataEditorResources();
    QFile page(QStringLiteral(":/zvan/ZVANCLOUD"));
    if (page.open(QIODevice::ReadOnly))
        RichEdit->setHtml(QString::fromUtf8(page.readAll()));
    // The size must be final before the move, which subtracts half of it. At 631 by 239 the form's
    // middle is (315, 119), so a main window centred on (960, 540) puts the corner at (645, 421).
    resize(631, 239);
    if (QWidget *centre = CentreOn(parentWidget()))
        move(centre->frameGeometry().center() - rect().center());
}

bool TzVanFrm::eventFilter(QObject *watched, QEvent *event)
{
    // A click into the text means the same as "More Information".
    if (watched == RichEdit->viewport() && event->type() == QEvent::MouseButtonRelease) {
        btnMoreInfoClick();
        // The release is consumed here, so the text browser does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TzVanFrm::btnMoreInfoClick()
{
    ShellOpenEx(QString::fromLatin1(ZVanProductPage), false);
    accept();
}

void InstallCloudConnector()
{
    CloudConnectorStartUp();
    RegisterExchangeEntry({TExchangeMenu::Import, 80, QStringLiteral("miZVanCloudImport"),
                           QStringLiteral("ZVan Cloud Connect ..."), TExchangeStep::Plain, QString(),
                           [](TDataEditorFrm &editor, const QString &) {
                               // Without the connector (always, here) the information page stands in.
                               if (!CloudConnectorPresent()) {
                                   // The form lives on the stack for this one click, so each click
                                   // loads the page afresh.
                                   TzVanFrm form(&editor);
                                   form.exec();
                               }
                           }});
}

} // namespace wm
