#include "foundation/ui/page_form.h"

#include "foundation/ui/action_icons.h"
#include "platform/hook_slot.h"
#include "platform/job_gate.h"
#include "platform/large_blocks.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolBar>
#include <QWidgetAction>

#include <array>

namespace wm {

namespace {

IPageShell *gShell = nullptr;

using TKeywordPickerHiderSlot = THookSlot<std::function<void()>, struct TKeywordPickerHiderTag>;

std::array<TPageFactory, PageKindCount> &Factories()
{
    static std::array<TPageFactory, PageKindCount> factories;
    return factories;
}

} // namespace

bool IsPageKind(TPage kind)
{
    const int ordinal = static_cast<int>(kind);
    return ordinal >= 0 && ordinal < PageKindCount;
}

QString PageCaption(TPage kind)
{
    switch (kind) {
    case TPage::pEditor:
        return QStringLiteral("Data Editor - untitled");
    case TPage::pVertDesigner:
        return QStringLiteral("Vertical Log Designer");
    case TPage::pHorzDesigner:
        return QStringLiteral("Horizontal Designer");
    case TPage::pViewer:
        return QStringLiteral("Log Viewer");
    }
    return QString();
}

TPageForm::TPageForm(TPage kind, QWidget *parent) : QWidget(parent), fKind(kind)
{
    setWindowTitle(PageCaption(kind));
}

TPageForm::~TPageForm()
{
    // A widget a tool bar holds for an action of its own (QToolBar::addWidget)
    // is taken out of the window as the bar goes, and taking a widget out of
    // a window walks every widget the window holds: every page's. Freed
    // first, it just goes.
    for (QToolBar *bar : findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (auto *held = qobject_cast<QWidgetAction *>(action))
                delete held->defaultWidget();
    GiveBackWhenClosed();
}

void TPageForm::SetResting(bool resting)
{
    if (resting == fResting)
        return;
    fResting = resting;
    if (resting) {
        setAttribute(Qt::WA_ForceUpdatesDisabled);
        setAttribute(Qt::WA_UpdatesDisabled);
    } else {
        setUpdatesEnabled(true);
    }
    updateGeometry();
}

QSize TPageForm::sizeHint() const { return fResting ? QSize(0, 0) : QWidget::sizeHint(); }

QSize TPageForm::minimumSizeHint() const { return fResting ? QSize(0, 0) : QWidget::minimumSizeHint(); }

void TPageForm::FormCloseQuery(bool &canClose)
{
    const IPageShell *shell = Wr8MainFrm();
    canClose = (shell && shell->CloseNoSave()) || SaveQuery();
}

bool TPageForm::SaveQuery()
{
    if (!fModified)
        return true;
    IPageShell *shell = Wr8MainFrm();
    if (shell)
        shell->ShowForm(this);
    const TSaveQuestion question = SaveQuestion();
    // Without a shell the page is the only window, so there is nothing further
    // to let go unasked.
    const bool offerNoToAll = shell && shell->WindowCount() >= 2;
    const TMsgDlgButtons buttons = mbYesNoCancel | (offerNoToAll ? mbNoToAll : 0u);
    // Where nobody can answer, the page stays open with its changes.
    switch (AskUser(question.Type, question.Title, question.Text, buttons, mrCancel)) {
    case mrYes:
        SaveModifications();
        return !fModified;
    case mrNo:
        return true;
    case mrNoToAll:
        if (!offerNoToAll)
            return false;
        shell->SetCloseNoSave(true);
        return true;
    default:
        return false;
    }
}

void TPageForm::RegisterAction(const QString &name, QAction *action)
{
    // A registered action goes by its name also where the page's actions are
    // walked (their pictures, for one).
    if (action && action->objectName().isEmpty())
        action->setObjectName(name);
    fActions.insert(name, QPointer<QAction>(action));
}

QAction *TPageForm::NamedAction(const QString &name) const
{
    return fActions.value(name).data();
}

void TPageForm::closeEvent(QCloseEvent *event)
{
    // Closed under a job, the page would lose what the job builds in it.
    if (JobWorksOn()) {
        event->ignore();
        PostWhenNoJob(this, [this] { close(); }, &fJobs);
        return;
    }
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

TPageJob::TPageJob(TPageForm &page) : fPage(&page) { ++page.fJobs; }

TPageJob::~TPageJob()
{
    if (fPage)
        --fPage->fJobs;
}

IPageShell *Wr8MainFrm()
{
    return gShell;
}

TNewTabsHeld::TNewTabsHeld() : fShell(gShell)
{
    if (fShell)
        fShell->HoldNewTabs(true);
}

TNewTabsHeld::~TNewTabsHeld()
{
    if (fShell && fShell == gShell)
        fShell->HoldNewTabs(false);
}

IPageShell *SetWr8MainFrm(IPageShell *shell)
{
    IPageShell *previous = gShell;
    gShell = shell;
    return previous;
}

std::function<void()> SetKeywordPickerHider(std::function<void()> hider)
{
    return TKeywordPickerHiderSlot::Set(std::move(hider));
}

void HideKeywordPicker()
{
    if (const std::function<void()> &hider = TKeywordPickerHiderSlot::Get())
        hider();
}

QWidget *Wr8MainWindow()
{
    return dynamic_cast<QWidget *>(gShell);
}

TPageFactory RegisterPageFactory(TPage kind, TPageFactory factory)
{
    if (!IsPageKind(kind))
        return {};
    TPageFactory &slot = Factories()[static_cast<std::size_t>(kind)];
    TPageFactory previous = std::move(slot);
    slot = std::move(factory);
    return previous;
}

bool HasPageFactory(TPage kind)
{
    return IsPageKind(kind) && bool(Factories()[static_cast<std::size_t>(kind)]);
}

TPageForm *CreatePageForm(TPage kind, QWidget *owner)
{
    if (!IsPageKind(kind))
        return nullptr;
    const TPageFactory &factory = Factories()[static_cast<std::size_t>(kind)];
    TPageForm *page = factory ? factory(owner) : nullptr;
    ApplyActionIcons(page);
    return page;
}

} // namespace wm
