#include "app/ui/wr8_main_frm.h"

#include "foundation/ui/action_icons.h"

#include "app/url_grabber.h"

#include "design/ld_designer_page.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/logger_inf.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "foundation/ui/form_helpers.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/window_placement.h"
#include "logview/pdf_export.h"
#include "logview/ui/export_dialogs.h"
#include "logview/ui/log_viewer_frm.h"
#include "platform/job_gate.h"
#include "platform/large_blocks.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace wm {

namespace {

// Tabs added or removed many at a time, with no question to the user between
// them. The tab widget is off the screen meanwhile: on screen it lays out
// every tab again for each tab added or removed (its frame asks for the rect
// of the tab in front, hidden bar or not), off it only notes that it must,
// and does it once when shown again. Nothing paints in between. The focus
// leaves the pages first: where it is on the page in front, the stack, as
// each page in front goes, looks for a widget to take it through every
// widget of every page of the window. The page in front at the end takes it
// back.
class TTabsHidden {
public:
    explicit TTabsHidden(QTabWidget *tabs) : fTabs(tabs), fShown(!tabs->isHidden())
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus && tabs->isAncestorOf(focus)) {
            focus->clearFocus();
            fFocusLeft = true;
        }
        tabs->hide();
    }
    ~TTabsHidden()
    {
        if (!fTabs)
            return;
        if (fShown)
            fTabs->show();
        if (!fFocusLeft || QApplication::focusWidget())
            return;
        if (QWidget *page = fTabs->currentWidget()) {
            QWidget *focus = page->focusWidget();
            (focus ? focus : page)->setFocus(Qt::OtherFocusReason);
        }
    }
    TTabsHidden(const TTabsHidden &) = delete;
    TTabsHidden &operator=(const TTabsHidden &) = delete;

private:
    QPointer<QTabWidget> fTabs;
    bool fShown;
    bool fFocusLeft = false;
};

const char kProjectManager[] = "PROJECT_MANAGER";
const char kDockAction[] = "Dock";
constexpr int kDefaultPanelWidth = 192;
// The least width at which the tree's rows can still be read and clicked.
constexpr int kMinimumPanelWidth = 120;

bool CountsAsWindow(const TPageForm *form)
{
    const TPage kind = form->Kind();
    return kind == TPage::pEditor || kind == TPage::pVertDesigner || kind == TPage::pViewer;
}

int TabIconIndex(TPage kind)
{
    switch (kind) {
    case TPage::pVertDesigner:
        return TIconModule::VertDesignerIcon;
    case TPage::pEditor:
        return TIconModule::DataEditorIcon;
    case TPage::pViewer:
        return TIconModule::LogViewerIcon;
    default:
        return -1;
    }
}

// The stored bounds of a page kind: left, top, width and height.
TRect *StoredPageBounds(TPage kind)
{
    if (!DNA)
        return nullptr;
    switch (kind) {
    case TPage::pEditor:
        return &DNA->DataEditorBounds;
    case TPage::pVertDesigner:
        return &DNA->VDesignerBounds;
    case TPage::pViewer:
        return &DNA->LogViewBounds;
    default:
        return nullptr;
    }
}

QList<QRect> MonitorsPrimaryFirst()
{
    QList<QRect> monitors;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        monitors.append(primary->geometry());
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != primary)
            monitors.append(screen->geometry());
    return monitors;
}

} // namespace

TWr8MainFrm::TWr8MainFrm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Wr8MainFrm"));
    SetProgramEnding(false);
    FormCreate();
    setAcceptDrops(true);
    fPreviousShell = SetWr8MainFrm(this);
}

TWr8MainFrm::~TWr8MainFrm()
{
    FormDestroy();
    // Pages that never joined the tab bar have no parent to go with.
    for (const QPointer<TPageForm> &page : std::as_const(fUnparented))
        delete page.data();
    if (Wr8MainFrm() == this)
        SetWr8MainFrm(fPreviousShell);
}

// ---- Creation, show, close and destroy -------------------------------------------

void TWr8MainFrm::FormCreate()
{
    SetFormCaption();
    setWindowIcon(QIcon(QStringLiteral(":/icons/welmora.svg")));

    BuildToolBar();
    ApplyActionIcons(this);

    ElSplitter1 = new QSplitter(Qt::Horizontal, this);
    ElSplitter1->setObjectName(QStringLiteral("ElSplitter1"));
    ElSplitter1->setChildrenCollapsible(false);

    ProjMngrPnl = new QWidget(ElSplitter1);
    ProjMngrPnl->setObjectName(QStringLiteral("ProjMngrPnl"));
    ProjMngrPnl->setMinimumWidth(kMinimumPanelWidth);
    auto *panelLayout = new QVBoxLayout(ProjMngrPnl);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    ProjectTree = new QTreeWidget(ProjMngrPnl);
    ProjectTree->setObjectName(QStringLiteral("ProjectTree"));
    ProjectTree->setHeaderHidden(true);
    panelLayout->addWidget(ProjectTree);
    ProjMngrPopup = new QMenu(ProjectTree);
    BuildProjectTree();

    MainPc = new QTabWidget(ElSplitter1);
    MainPc->setObjectName(QStringLiteral("MainPc"));
    MainPc->setDocumentMode(true);
    MainPc->setTabsClosable(true);
    MainPc->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MainPc, &QTabWidget::tabCloseRequested, this, &TWr8MainFrm::MainPcCloseQuery);
    connect(MainPc, &QTabWidget::currentChanged, this, &TWr8MainFrm::MainPcChange);
    connect(MainPc->tabBar(), &QWidget::customContextMenuRequested, this, &TWr8MainFrm::ShowTabMenu);

    ElSplitter1->addWidget(ProjMngrPnl);
    ElSplitter1->addWidget(MainPc);
    // The panel keeps its width when the window is resized; the pages take the rest.
    ElSplitter1->setStretchFactor(0, 0);
    ElSplitter1->setStretchFactor(1, 1);
    setCentralWidget(ElSplitter1);

    int panelWidth = kDefaultPanelWidth;
    if (DNA && DNA->WrINI) {
        const QString section = QString::fromLatin1(kProjectManager);
        SetHideProjectManager(DNA->WrINI->ReadBool(section, QStringLiteral("HIDE_PROJ_MNGR"), false));
        panelWidth = DNA->WrINI->ReadInteger(section, QStringLiteral("PROJ_MNGR_WIDTH"), kDefaultPanelWidth);
        fMonitorFolder = DNA->WrINI->ReadBool(section, QStringLiteral("MONITOR_FOLDER"), true);
    }
    // A width that leaves no room for the pages would hide them; the splitter
    // still lets the user narrow the panel later.
    panelWidth = std::clamp(panelWidth, kMinimumPanelWidth, 4096);
    ProjMngrPnl->resize(panelWidth, ProjMngrPnl->height());
    ElSplitter1->setSizes({panelWidth, std::max(1, width() - panelWidth)});

    FillProjFolderCmb();
    BuildCommands();
    // The data editors' recent files open through the openers, like every file.
    if (DNA && DNA->WrDatHistory)
        DNA->WrDatHistory->SetOnClick([this](QObject *sender) {
            if (auto *entry = qobject_cast<QAction *>(sender))
                OpenRecentLogDataFile(entry->data().toInt());
        });
    WinList.clear();
    resize(1024, 700);
}

void TWr8MainFrm::BuildToolBar()
{
    ProjMngrTb = new QToolBar(this);
    ProjMngrTb->setObjectName(QStringLiteral("ProjMngrTb"));
    ProjMngrTb->setMovable(false);
    ProjMngrTb->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, ProjMngrTb);

    const auto addMenuButton = [this](const QString &caption, const QString &name, QMenu *&menu) {
        auto *button = new QToolButton(ProjMngrTb);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setPopupMode(QToolButton::InstantPopup);
        menu = new QMenu(button);
        button->setMenu(menu);
        ProjMngrTb->addWidget(button);
        return button;
    };
    ProjectBtn = addMenuButton(QStringLiteral("Project"), QStringLiteral("ProjectBtn"), ProjectPopupMenu);
    ProjFolderCmb = new QComboBox(ProjMngrTb);
    ProjFolderCmb->setObjectName(QStringLiteral("ProjFolderCmb"));
    ProjFolderCmb->setMinimumContentsLength(32);
    ProjFolderCmb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ProjMngrTb->addWidget(ProjFolderCmb);
    OptionsBtn = addMenuButton(QStringLiteral("Options"), QStringLiteral("OptionsBtn"), OptionsPopupMenu);
    WindowsBtn = addMenuButton(QStringLiteral("Windows"), QStringLiteral("WindowsBtn"), WindowsPopupMenu);
    HelpBtn = addMenuButton(QStringLiteral("Help"), QStringLiteral("HelpBtn"), HelpPopupMenu);
}

void TWr8MainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window coming back from the task bar is shown again; the start-up steps
    // belong to the first showing only.
    if (!fShown) {
        fShown = true;
        FormShow();
    }
}

void TWr8MainFrm::FormShow()
{
    SetMainCaption();
    if (DNA)
        SetProjectFolder(DNA->ProjectFolder);
    RestorePlacement();
    const bool defaultPages = HandleCommandLine();
    if (fMonitorFolder && !fProjectFolder.isEmpty() && QDir(fProjectFolder).exists())
        StartFolderMonitor();
    if (defaultPages)
        OpenDefaultPages();
    // Opening the start pages reports in the status window; once they are open
    // nothing runs that the window could speak for.
    HideStatusWindow();
    // After the start's pages: the check waits for the window on screen.
    StartUpdateCheck();
}

void TWr8MainFrm::SetMainCaption() { SetFormCaption(); }

void TWr8MainFrm::RestorePlacement()
{
    if (!DNA)
        return;
    const TWindowPlacement placement = RestoreMainPlacement(DNA->MainBounds, DNA->WinState, DesktopWorkArea());
    move(placement.Bounds.topLeft());
    resize(placement.Bounds.size());
    if (placement.State == wsMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TWr8MainFrm::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    // The program ends with its window: the pages and data it frees now go back
    // with the process, not first each through a walk of the heaps.
    SetProgramEnding(true);
    event->accept();
}

void TWr8MainFrm::FormCloseQuery(bool &canClose)
{
    fCloseNoSave = false;
    if (fGrabber) {
        fGrabber->CloseQuery(canClose);
        if (!canClose)
            return;
    }
    QList<QPointer<TPageForm>> unasked;
    for (const QPointer<TPageForm> &form : QList<QPointer<TPageForm>>(fForms)) {
        if (!form || !CountsAsWindow(form))
            continue;
        if (fCloseNoSave) {
            // Its own close query agrees without asking now: no question
            // comes between the closes that follow.
            unasked.append(form);
            continue;
        }
        form->FormCloseQuery(canClose);
        if (!canClose)
            return;
    }
    closeTogether(unasked, [](TPageForm &form) { form.close(); });
}

void TWr8MainFrm::FormClose()
{
    if (DNA) {
        const TWindowState state = isMinimized() ? wsMinimized : (isMaximized() || isFullScreen()) ? wsMaximized
                                                                                                  : wsNormal;
        StoreMainPlacement({QRect(pos(), size()), state}, MonitorsPrimaryFirst(), DNA->MainBounds, DNA->WinState);
        if (DNA->WrINI) {
            const QString section = QString::fromLatin1(kProjectManager);
            DNA->WrINI->WriteBool(section, QStringLiteral("HIDE_PROJ_MNGR"), fHideProjectManager);
            if (ProjMngrPnl->isVisible())
                DNA->WrINI->WriteInteger(section, QStringLiteral("PROJ_MNGR_WIDTH"), ProjMngrPnl->width());
            DNA->WrINI->WriteBool(section, QStringLiteral("MONITOR_FOLDER"), fMonitorFolder);
        }
        StoreProjectTreeFlags();
    }
    // Every page stores its bounds and lets itself go; one that fails must not
    // keep the others from doing so.
    const QList<QPointer<TPageForm>> forms = fForms;
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        if (!*it)
            continue;
        try {
            (*it)->FormClose();
        } catch (...) {
        }
    }
    // Free pages left open would keep the program running without its window;
    // the status window goes with the main window too.
    for (const QPointer<TPageForm> &form : std::as_const(fForms))
        if (form && form->isWindow())
            form->hide();
    HideStatusWindow();
}

void TWr8MainFrm::FormDestroy()
{
    if (DNA && DNA->WrDatHistory)
        DNA->WrDatHistory->SetOnClick({});
    FreeDirMon();
    Logger = nullptr;
    WinList.clear();
}

// ---- Page host ---------------------------------------------------------------------

TPageForm *TWr8MainFrm::CreatePage(TPage page, bool undocked)
{
    if (!IsPageKind(page))
        return nullptr;
    // The page is made on its own and joins the window once whole: made inside
    // the window, each of its widgets moved while it is built would walk the
    // window's focus chain, which holds every widget of every open page.
    TPageForm *form = CreatePageForm(page, nullptr);
    if (!form)
        return nullptr;
    if (const TRect *bounds = StoredPageBounds(page)) {
        form->move(bounds->Left, bounds->Top);
        if (bounds->Right > 0 && bounds->Bottom > 0)
            form->resize(bounds->Right, bounds->Bottom);
    }
    // A new designer opens the settings' last design; one that has gone since
    // gives a new design instead.
    if (page == TPage::pVertDesigner && DNA && !DNA->DesignFile.isEmpty() && !QFileInfo::exists(DNA->DesignFile))
        DNA->DesignFile.clear();

    fForms.prepend(form);
    form->installEventFilter(this);
    if (auto *designer = dynamic_cast<IDesignerPage *>(form))
        if (QAction *newData = designer->CreateNewDataFile_Action())
            connect(newData, &QAction::triggered, this, [this] { CreateNewDataFile_Execute(); });
    if (undocked) {
        const QRect geometry = form->geometry();
        form->setParent(this, Qt::Window);
        form->setGeometry(geometry);
        UndockPage(form);
    } else {
        DockIntoTab(form);
    }
    if (auto *designer = dynamic_cast<IDesignerPage *>(form); designer && DNA && !DNA->DesignFile.isEmpty())
        designer->OpenLogDesign(DNA->DesignFile);
    return form;
}

void TWr8MainFrm::DockIntoTab(TPageForm *page)
{
    const QSize size = page->size();
    if (QAction *dock = page->NamedAction(QString::fromLatin1(kDockAction))) {
        page->removeAction(dock);
        page->RegisterAction(QString::fromLatin1(kDockAction), nullptr);
        dock->deleteLater();
        page->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    page->setParent(nullptr);
    page->resize(size);
    SuspendPageShortcuts(page, true);
    if (fTabsHeld > 0) {
        fHeldTabs.append(page);
        return;
    }
    const int index = MainPc->addTab(page, ModuleIcon(TabIconIndex(page->Kind())), page->Caption());
    StyleTab(index, page);
    MainPc->setCurrentIndex(index);
    page->show();
}

void TWr8MainFrm::HoldNewTabs(bool hold)
{
    if (hold) {
        ++fTabsHeld;
        return;
    }
    if (fTabsHeld == 0 || --fTabsHeld > 0)
        return;
    QList<TPageForm *> pages;
    for (const QPointer<TPageForm> &page : std::as_const(fHeldTabs))
        if (page && fForms.contains(page) && !page->parentWidget())
            pages.append(page);
    fHeldTabs.clear();
    if (pages.isEmpty())
        return;
    {
        const TTabsHidden hidden(MainPc);
        // A tab added to a bar of closable tabs lays out every tab, measuring
        // each one's text: the tabs come without one, and their texts, which
        // a bar off the screen only notes, follow once all are there.
        MainPc->setTabsClosable(false);
        QList<int> added;
        for (TPageForm *page : std::as_const(pages)) {
            if (page != pages.constLast())
                page->SetResting(true);
            added.append(MainPc->addTab(page, ModuleIcon(TabIconIndex(page->Kind())), QString()));
        }
        MainPc->setTabsClosable(true);
        for (int i = 0; i < MainPc->count(); ++i)
            if (auto *page = qobject_cast<TPageForm *>(MainPc->widget(i)))
                StyleTab(i, page);
        for (int i = 0; i < pages.size(); ++i)
            MainPc->setTabText(added[i], pages[i]->Caption());
    }
    TPageForm *last = pages.constLast();
    MainPc->setCurrentWidget(last);
    last->show();
}

void TWr8MainFrm::SuspendPageShortcuts(TPageForm *page, bool suspend)
{
    static const char kSaved[] = "wmFloatingShortcuts";
    for (QAction *action : page->findChildren<QAction *>()) {
        if (suspend) {
            QList<QKeySequence> kept, suspended;
            for (const QKeySequence &key : action->shortcuts())
                (IsWindowHotKey(key) ? suspended : kept).append(key);
            if (suspended.isEmpty())
                continue;
            action->setProperty(kSaved, QVariant::fromValue(action->shortcuts()));
            action->setShortcuts(kept);
            // The window's hot key still runs the command: the menu goes on
            // showing it, in the column a shortcut has after a tab.
            if (kept.isEmpty() && !action->text().contains(QLatin1Char('\t')))
                action->setText(action->text() + QLatin1Char('\t') + suspended.first().toString(QKeySequence::NativeText));
        } else {
            const QVariant saved = action->property(kSaved);
            if (!saved.isValid())
                continue;
            action->setShortcuts(saved.value<QList<QKeySequence>>());
            action->setProperty(kSaved, QVariant());
            action->setText(action->text().section(QLatin1Char('\t'), 0, 0));
        }
    }
}

void TWr8MainFrm::StyleTab(int index, TPageForm *page)
{
    QTabBar *bar = MainPc->tabBar();
    const bool closable = page->Kind() == TPage::pEditor || page->Kind() == TPage::pViewer;
    if (!closable) {
        const auto side = static_cast<QTabBar::ButtonPosition>(
            bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
        if (QWidget *button = bar->tabButton(index, side)) {
            bar->setTabButton(index, side, nullptr);
            button->deleteLater();
        }
    }
}

bool TWr8MainFrm::IsDocked(const TPageForm *page) const { return page && MainPc->indexOf(page) >= 0; }

void TWr8MainFrm::UndockPage(TPageForm *page)
{
    const int index = MainPc->indexOf(page);
    if (index >= 0) {
        PgCnt = MainPc->count();
        PgIdx = index;
        const QSize size = page->size();
        MainPc->removeTab(index);
        page->setParent(this, Qt::Window);
        page->resize(size);
    }
    page->SetResting(false);
    SuspendPageShortcuts(page, false);
    if (!page->NamedAction(QString::fromLatin1(kDockAction))) {
        // A title bar drawn by the window manager cannot carry a button of ours,
        // so docking back is an entry of the page's own menu.
        auto *dock = new QAction(QString::fromLatin1(kDockAction), page);
        connect(dock, &QAction::triggered, this, [this, target = QPointer<TPageForm>(page)] {
            if (target)
                DockPage(target);
        });
        page->addAction(dock);
        page->setContextMenuPolicy(Qt::ActionsContextMenu);
        page->RegisterAction(QString::fromLatin1(kDockAction), dock);
    }
    page->show();
    page->raise();
    page->activateWindow();
}

void TWr8MainFrm::DockPage(TPageForm *page)
{
    if (!page || IsDocked(page) || !fForms.contains(page))
        return;
    DockIntoTab(page);
    MoveToFront(page);
}

QList<TPageForm *> TWr8MainFrm::FormOrder() const
{
    QList<TPageForm *> order;
    for (const QPointer<TPageForm> &form : fForms)
        if (form)
            order.append(form);
    return order;
}

void TWr8MainFrm::MoveToFront(TPageForm *page)
{
    for (qsizetype i = 0; i < fForms.size(); ++i) {
        if (fForms[i] == page) {
            fForms.move(i, 0);
            return;
        }
    }
}

void TWr8MainFrm::ForgetPage(TPageForm *page)
{
    fForms.removeIf([page](const QPointer<TPageForm> &form) { return !form || form == page; });
    WinList.removeIf([page](const QPair<QString, QPointer<TPageForm>> &entry) {
        return !entry.second || entry.second == page;
    });
}

void TWr8MainFrm::RemovePage(TPageForm *page)
{
    if (!page)
        return;
    // A page a job works on goes once no job runs.
    if (page->JobWorksOn()) {
        const QPointer<TPageForm> later(page);
        PostWhenNoJob(this, [this, later] { RemovePage(later); }, page);
        return;
    }
    const int index = MainPc->indexOf(page);
    if (index >= 0)
        MainPc->removeTab(index);
    else if (!page->parentWidget()) {
        fUnparented.removeIf([](const QPointer<TPageForm> &gone) { return !gone; });
        fUnparented.append(page);
    }
    ForgetPage(page);
    page->removeEventFilter(this);
    page->hide();
    // A job running may still hold the page (its own page it closes on a
    // Cancel): it is freed once no job runs.
    RunWhenNoJob(page, [page] { page->deleteLater(); });
}

bool TWr8MainFrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *page = qobject_cast<TPageForm *>(watched);
    if (page && fForms.contains(page)) {
        if (event->type() == QEvent::WindowActivate && page->isWindow())
            MoveToFront(page);
        else if (event->type() == QEvent::WindowTitleChange) {
            // The bar lays out every tab again for a new text, so only a
            // caption that changed is given to it.
            const int index = MainPc->indexOf(page);
            if (index >= 0 && MainPc->tabText(index) != page->Caption())
                MainPc->setTabText(index, page->Caption());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TWr8MainFrm::MainPcChange(int index)
{
    auto *shown = qobject_cast<TPageForm *>(MainPc->widget(index));
    if (fShownPage && fShownPage != shown && MainPc->indexOf(fShownPage) >= 0)
        fShownPage->SetResting(true);
    if (shown)
        shown->SetResting(false);
    fShownPage = shown;
    if (MainPc->count() < PgCnt && PgIdx + 1 == PgCnt) {
        PgCnt = MainPc->count();
        if (PgCnt > 0 && MainPc->currentIndex() != PgCnt - 1) {
            MainPc->setCurrentIndex(PgCnt - 1);
            return; // the change this makes runs the rest
        }
    }
    if (auto *page = qobject_cast<TPageForm *>(MainPc->widget(index)))
        MoveToFront(page);
    HideKeywordPicker();
}

void TWr8MainFrm::MainPcCloseQuery(int index)
{
    auto *page = qobject_cast<TPageForm *>(MainPc->widget(index));
    if (!page || page->JobWorksOn())
        return;
    PgCnt = MainPc->count();
    PgIdx = index;
    bool canClose = true;
    page->FormCloseQuery(canClose);
    if (!canClose)
        return;
    // The tab goes with its page; the page's close handler does not run here.
    RemovePage(page);
}

void TWr8MainFrm::ShowTabMenu(const QPoint &at)
{
    const int index = MainPc->tabBar()->tabAt(at);
    auto *page = qobject_cast<TPageForm *>(MainPc->widget(index));
    if (!page)
        return;
    QMenu menu(this);
    QPointer<TPageForm> target(page);
    menu.addAction(QStringLiteral("Undock"), this, [this, target] {
        if (target)
            UndockPage(target);
    });
    menu.exec(MainPc->tabBar()->mapToGlobal(at));
}

TPageForm *TWr8MainFrm::FindForm(TPage formType) const
{
    for (const QPointer<TPageForm> &form : fForms)
        if (form && form->Kind() == formType)
            return form;
    return nullptr;
}

QList<TPageForm *> TWr8MainFrm::FindAllForms(TPage formType) const
{
    QList<TPageForm *> found;
    for (const QPointer<TPageForm> &form : fForms)
        if (form && form->Kind() == formType)
            found.append(form);
    return found;
}

TPageForm *TWr8MainFrm::FindActiveForm(TPage *formType) const
{
    QWidget *active = QApplication::activeWindow();
    TPageForm *form = nullptr;
    // With no active window (the program is in the background) the user's page
    // is still the one on the main window's current tab.
    if (!active || active == this)
        form = qobject_cast<TPageForm *>(MainPc->currentWidget());
    else
        form = qobject_cast<TPageForm *>(active);
    if (!form || !CountsAsWindow(form) || !fForms.contains(form))
        return nullptr;
    if (formType)
        *formType = form->Kind();
    return form;
}

void TWr8MainFrm::ShowForm(TPageForm *form)
{
    if (!form)
        return;
    if (IsDocked(form)) {
        MainPc->setCurrentWidget(form);
        return;
    }
    FlashFormWindow(form);
    form->raise();
    form->activateWindow();
    form->setFocus();
}

int TWr8MainFrm::WindowCount() const
{
    return int(std::count_if(fForms.cbegin(), fForms.cend(),
                             [](const QPointer<TPageForm> &form) { return form && CountsAsWindow(form); }));
}

void TWr8MainFrm::CloseAll(TPage page, bool query)
{
    if (page != TPage::pEditor && page != TPage::pViewer)
        return;
    const QList<QPointer<TPageForm>> forms = fForms;
    const auto close = [this](TPageForm &form) {
        form.FormClose();
        // The close handler usually frees its page through RemoveEditor or
        // RemoveLogView; one that did not is freed here.
        if (fForms.contains(&form))
            RemovePage(&form);
    };
    // Once nothing is asked the pages go together (No to All ends the asking).
    QList<QPointer<TPageForm>> unasked;
    bool retry = false;
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        const QPointer<TPageForm> form = *it;
        if (!form || form->Kind() != page)
            continue;
        // A page a job works on closes, with the others left, once no job runs.
        if (form->JobWorksOn()) {
            retry = true;
            continue;
        }
        if (!query || fCloseNoSave) {
            unasked.append(form);
            continue;
        }
        bool canClose = true;
        form->FormCloseQuery(canClose);
        if (canClose && form)
            close(*form);
    }
    closeTogether(unasked, close);
    if (retry)
        PostWhenNoJob(this, [this, page, query] { CloseAll(page, query); }, &PgCnt);
}

void TWr8MainFrm::closeTogether(QList<QPointer<TPageForm>> pages, const std::function<void(TPageForm &)> &close)
{
    pages.removeIf([](const QPointer<TPageForm> &form) { return !form; });
    if (pages.isEmpty())
        return;
    const TTabsHidden hidden(MainPc);
    // The bar lays out every tab again each time a removal moves its current
    // tab; from the far left no removal but the last one's own moves it.
    std::stable_sort(pages.begin(), pages.end(), [this](const QPointer<TPageForm> &a, const QPointer<TPageForm> &b) {
        return MainPc->indexOf(a) > MainPc->indexOf(b);
    });
    if (MainPc->count() > 0)
        MainPc->setCurrentIndex(0);
    for (const QPointer<TPageForm> &form : std::as_const(pages))
        if (form)
            close(*form);
}

void TWr8MainFrm::RemoveEditor(TPageForm *editor) { RemovePage(editor); }

void TWr8MainFrm::RemoveLogView(TPageForm *logView) { RemovePage(logView); }

bool TWr8MainFrm::CheckOpenedPDF()
{
    const QList<TPageForm *> views = FindAllForms(TPage::pViewer);
    if (views.isEmpty()) {
        ShowInfoMessage(QStringLiteral("No open Log View files were found."), 0);
        return false;
    }
    for (TPageForm *page : views)
        if (auto *view = dynamic_cast<TLogViewerFrm *>(page))
            if (!CheckOutputWritable(PdfMassFileName(view->Document())))
                return false;
    return true;
}

void TWr8MainFrm::CreateAllViewPDF()
{
    for (TPageForm *page : FindAllForms(TPage::pViewer))
        if (auto *view = dynamic_cast<TLogViewerFrm *>(page))
            CallPDFMass(view->Document());
}

// ---- Properties --------------------------------------------------------------------

void TWr8MainFrm::SetHideProjectManager(bool value)
{
    fHideProjectManager = value;
    if (ProjMngrPnl)
        ProjMngrPnl->setVisible(!value);
}

void TWr8MainFrm::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    QApplication::alert(this);
}

} // namespace wm
