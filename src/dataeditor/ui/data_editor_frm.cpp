/*
 * Builds and runs the data editor page: a tab control with a header tab and one grid tab per data
 * page of the model, surrounded by menus, a tool bar and a status bar. The model leads and the
 * widgets follow: the constructor hooks the model's callbacks, and a page added, removed, moved or
 * renamed there arrives here as a change to the tabs. Model page n sits at tab n + 1, because tab
 * 0 is the header. Keys and clicks in the grids pass through one event filter to the grid
 * handlers, which feed an undo buffer kept per grid model. Actions must be built before the menus
 * that look them up by name, and UpdateCommands then shows or enables them by the kind of the
 * current page.
 */
#include "dataeditor/ui/data_editor_frm.h"

#include "data/data_module.h"
#include "data/data_set_change.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_loaders.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/data_editor_page_commands.h"
#include "dataeditor/ui/editor_commands.h"
#include "foundation/dn_help.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "foundation/ui/history_menu.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/rich_text_entry.h"
#include "platform/canvas.h"
#include "platform/job_gate.h"
#include "resources/key_list.h"
#include "resources/ui/key_select_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace wm {

// The header page's comments, drawn as formatted text on white.
class TCommentsBox final : public QWidget {
public:
    // Neither the model nor the scroll area is owned. The area is asked for its viewport width at
    // each paint, so the text follows the visible width when the page is resized.
    TCommentsBox(TDataEditorModel &model, QScrollArea *area) : fModel(model), fArea(area) {}

protected:
    // The text goes through the renderer twice: the first pass, with a nearly unlimited room,
    // yields the bottom of the text, and the second draws it within the height of the widget. A
    // bottom of 0 or less skips the second pass.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (fModel.Comments().isEmpty())
            return;
        const QString text = AppendBreakTag(fModel.Comments());
        TCanvas canvas(painter);
        TRect room = MakeRect(6, 6, fArea->viewport()->width() - 6, 99999);
        try {
            const int bottom = DrawHtmlText(canvas, text, room, true, nullptr, 0, true);
            if (bottom > 0) {
                room.Bottom = height();
                DrawHtmlText(canvas, text, room, true, nullptr, 0, false);
            }
            // The height is raised only when the text needs more, which stops paint and layout
            // from triggering each other without end: a bottom of 400 sets 406, and the next paint
            // finds 406 > 406 false. It never shrinks here, so whoever changes the comments must
            // first set the minimum height back to 0.
            if (bottom + 6 > minimumHeight())
                setMinimumHeight(bottom + 6);
        } catch (const Exception &) {
            // Comments the renderer cannot read are left undrawn, not fatal.
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (OnDoubleClick)
            OnDoubleClick();
    }

public:
    // Set by buildHeaderPage to the same slot as the edit button. Qt sends no mouse events to a
    // disabled widget, so disabling the box also silences this.
    std::function<void()> OnDoubleClick;

private:
    TDataEditorModel &fModel;
    QScrollArea *fArea;
};

namespace {

constexpr int kHeaderTag = -1;
// The dynamic property under which a tab's sheet keeps a pointer to its grid. The header sheet
// does not have it, so a lookup there gives null instead of a grid.
const char kGridProperty[] = "welmoraGridView";

QIcon kindIcon(TWRData kind) { return ModuleIcon(DataKindIcon(kind)); }

// Formats with nine decimals and then strips what carries no value: 12.5 goes from "12.500000000"
// to "12.5", and 100 from "100.000000000" over "100." to "100".
QString headerText(double value)
{
    QString text = QString::number(value, 'f', 9);
    // The zeros are cut only behind a decimal point. Text without one, such as "inf" or "nan",
    // passes through unchanged.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// Turns a rule of the command table into yes or no for the current page. The header tab has no
// grid and arrives as wrBase, which is the value DataPage tests against.
bool ruleHolds(TCommandRule rule, TWRData kind, const TDataEditorFrm &page)
{
    switch (rule) {
    case TCommandRule::Always:
        return true;
    case TCommandRule::DataPage:
        return kind != wrBase;
    case TCommandRule::NotePage:
        return kind == wrNote;
    case TCommandRule::TextPage:
        return kind == wrText;
    case TCommandRule::EntityPage:
        return EditKinds.Contains(kind);
    case TCommandRule::GroupedPage:
        return GroupedKinds.Contains(kind);
    case TCommandRule::GroupedOrPercent:
        return GroupedKinds.Contains(kind) || kind == wrPercentage;
    case TCommandRule::EntityOrGrouped:
        return EditKinds.Contains(kind) || GroupedKinds.Contains(kind);
    case TCommandRule::EntityGroupedOrPercent:
        return EditKinds.Contains(kind) || GroupedKinds.Contains(kind) || kind == wrPercentage;
    case TCommandRule::NotEntity:
        return !EditKinds.Contains(kind);
    case TCommandRule::ActiveEditor:
        return page.IsActiveEditor();
    case TCommandRule::EditorOpen:
        // With no main form the rule holds; otherwise a page of the editor type must be found in
        // it.
        return !Wr8MainFrm() || Wr8MainFrm()->FindForm(TPage::pEditor);
    }
    return false;
}

// The commands with behaviour of the page's own; the others wait for a handler.
bool builtIn(const QString &name)
{
    // These names must match the branches in the triggered handler of buildActions. A name handled
    // there but absent here would stay disabled, since UpdateCommands finds no registered handler
    // for it.
    return name == QLatin1String("cmdClose") || name == QLatin1String("CloseAllSavemnu") ||
           name == QLatin1String("CloseAllEditorsMnu");
}

// Used on a change of tab, and also handed out by RegisterDataEditorPage so that other code can
// hide the selector without knowing this page. A selector that does not exist or is already hidden
// is left alone.
void hideKeySelector()
{
    TfrmKeySelect *selector = KeySelector();
    if (selector && selector->isVisible())
        selector->hide();
}

} // namespace

// ---- Creation ----

TDataEditorFrm::TDataEditorFrm(QWidget *owner) : TPageForm(TPage::pEditor, owner)
{
    setObjectName(QStringLiteral("DataEditorFrm"));
    resize(800, 600);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    MenuBar = new QMenuBar(this);
    // Keeps the menu bar inside the form on platforms that would otherwise move it to the top of
    // the screen.
    MenuBar->setNativeMenuBar(false);
    outer->setMenuBar(MenuBar);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(middle, 1);
    DataToolBar = new QToolBar(this);
    DataToolBar->setOrientation(Qt::Vertical);
    middle->addWidget(DataToolBar);
    pcEdit = new QTabWidget(this);
    pcEdit->setTabPosition(QTabWidget::West);
    pcEdit->tabBar()->setMovable(true);
    middle->addWidget(pcEdit, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    const int widths[3] = {75, 100, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        StatusBar->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    outer->addWidget(StatusBar);

    // The order matters: the header page creates the edits and the comments box that showHeader
    // fills below, and the actions must be in Commands before buildMenus asks for them by name.
    buildHeaderPage();
    buildActions();
    buildMenus();

    // The callbacks write to the tabs and status panels, so they are hooked only once those
    // widgets exist, and before SetDataSource starts to change the model.
    fModel.OnPageAdded = [this](int index) { pageAdded(index); };
    fModel.OnPageRemoving = [this](int index) { pageRemoving(index); };
    fModel.OnPageMoved = [this](int from, int to) { pageMoved(from, to); };
    fModel.OnPageRenamed = [this](int index) {
        // The tab is found through the widget, not by arithmetic on the index: the grid's parent
        // is the sheet that was added to the tab control.
        if (TBaseGrid *grid = PageGrid(index))
            pcEdit->setTabText(pcEdit->indexOf(grid->parentWidget()), fModel.Page(index).Caption);
    };
    fModel.OnModifiedChanged = [this] { modifiedChanged(); };
    fModel.OnCaptionChanged = [this] {
        SetCaption(fModel.Caption());
        StatusPanels[2]->setText(fModel.SourceText());
    };
    fModel.SetDataSource(QStringLiteral("untitled"));
    fModel.fTitle.clear();
    connect(pcEdit, &QTabWidget::currentChanged, this, &TDataEditorFrm::pcEditChange);
    // The edit actions follow the focus and the clipboard, so their shortcuts work
    // exactly when their menu items would.
    auto refreshEdits = [this] {
        // The loop runs over the enum values 0 to 5, which are also the indexes into fEditActions.
        // A new edit kind needs this bound, the one in UpdateCommands and the table in
        // buildActions changed together.
        for (int k = 0; k < 6; ++k)
            fEditActions[k]->setEnabled(EditActionEnabled(TGridEditKind(k)));
    };
    connect(qApp, &QApplication::focusChanged, this, refreshEdits);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, refreshEdits);
    connect(pcEdit->tabBar(), &QTabBar::tabMoved, this, &TDataEditorFrm::tabMoved);
    showHeader();
    // Comes after the setup above, so that a new page starts unmodified whatever that setup did to
    // the flag.
    fModel.SetModified(false);
    UpdateCommands();
}

TDataEditorFrm::~TDataEditorFrm()
{
    // Focus moves while the children go; nothing of this page may answer it then.
    disconnect(qApp, nullptr, this, nullptr);
    // The clipboard outlives the page like the application object does, and a copy made while the
    // widgets go would call back into a half destroyed form.
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    // The grid views go before the models they show.
    fModel.OnPageRemoving = nullptr;
    // Left to Qt, the tab control would be deleted by the base class destructor, after the members
    // of this class are gone. The pointer is then set to null because GetActiveGrid and
    // pageRemoving test it.
    delete pcEdit;
    pcEdit = nullptr;
}

void TDataEditorFrm::buildHeaderPage()
{
    tsBhInfo = new QWidget;
    tsBhInfo->setProperty("headerPage", true);
    auto *layout = new QVBoxLayout(tsBhInfo);
    auto *pnlLocation = new QWidget(tsBhInfo);
    auto *grid = new QGridLayout(pnlLocation);
    // Each entry ties a caption and a model field to the member that receives the edit, so a new
    // header field needs a line here and one in the table of showHeader.
    const struct {
        const char *Caption;
        THeaderField Field;
        QLineEdit **Edit;
    } edits[] = {
        {"Start Depth", hfStartDepth, &edtStart}, {"End Depth", hfEndDepth, &edtEnd},
        {"Easting", hfEasting, &edtEasting},      {"Northing", hfNorthing, &edtNorthing},
        {"Elevation", hfElevation, &edtElevation}, {"Collar Elevation", hfCollar, &edtCollar},
    };
    int row = 0;
    for (const auto &e : edits) {
        auto *edit = new QLineEdit(pnlLocation);
        edit->setObjectName(QString::fromLatin1(e.Caption));
        *e.Edit = edit;
        // Two pairs of label and edit share a grid row. Entry 3, Northing, lands in row 3 / 2 = 1
        // with its label in column 3 % 2 * 2 = 2 and its edit in column 3.
        grid->addWidget(new QLabel(QString::fromLatin1(e.Caption), pnlLocation), row / 2, (row % 2) * 2);
        grid->addWidget(edit, row / 2, (row % 2) * 2 + 1);
        // Copied out of the table because the table is local to this method, while the lambda
        // lives as long as the edit.
        const THeaderField field = e.Field;
        // textEdited is sent for typing but not for setText, so showHeader can fill the fields
        // without the model taking that for a change by the user.
        connect(edit, &QLineEdit::textEdited, this, [this, field, edit] { headerEdited(field, edit); });
        ++row;
    }
    layout->addWidget(pnlLocation);
    auto *pnlComments = new QWidget(tsBhInfo);
    auto *comments = new QVBoxLayout(pnlComments);
    auto *title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("Comments"), pnlComments));
    btnEditComments = new QToolButton(pnlComments);
    btnEditComments->setToolTip(QStringLiteral("Edit Comments"));
    btnEditComments->setIcon(ModuleIcon(TIconModule::BhInfoIcon));
    title->addWidget(btnEditComments);
    title->addStretch(1);
    comments->addLayout(title);
    CmntsSb = new QScrollArea(pnlComments);
    CmntsSb->setWidgetResizable(true);
    CmntsSb->setBackgroundRole(QPalette::Base);
    CmntsPb = new TCommentsBox(fModel, CmntsSb);
    CmntsSb->setWidget(CmntsPb);
    comments->addWidget(CmntsSb, 1);
    layout->addWidget(pnlComments, 1);
    lblModified = new QLabel(tsBhInfo);
    layout->addWidget(lblModified);
    connect(btnEditComments, &QToolButton::clicked, this, &TDataEditorFrm::btnEditCommentsClick);
    CmntsPb->OnDoubleClick = [this] { btnEditCommentsClick(); };
    // The comments can be edited only where a dialog stands behind the entry.
    const bool live = RichTextDialogRunner().HasDialog();
    btnEditComments->setEnabled(live);
    CmntsPb->setEnabled(live);
    pcEdit->addTab(tsBhInfo, ModuleIcon(TIconModule::BhInfoIcon), QStringLiteral("BH Info"));
}

// Gives null for a name that is not in Commands. buildMenus uses the result unchecked, as in
// command("cmdRows")->setMenu, so the names written there must exist in the command table.
QAction *TDataEditorFrm::command(const char *name) const { return Commands.value(QString::fromLatin1(name)); }

// Fills Commands from three tables: the editor commands, the exchange entries and the grid edits.
// Names must differ across the three, since a later insert under the same name replaces the
// earlier action in the lookup.
void TDataEditorFrm::buildActions()
{
    for (const TEditorCommand &c : EditorCommands()) {
        auto *action = new QAction(QString::fromLatin1(c.Caption), this);
        const QString name = QString::fromLatin1(c.Name);
        action->setObjectName(name);
        // An empty string means no shortcut. The pointer is dereferenced without a test, so the
        // table may not hold a null here.
        if (*c.Shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(c.Shortcut)));
            // The shortcut works only while the focus is in the tab control or below it, so
            // several open editors do not compete for the same keys.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // Held by the page control, not the form: a floating form's own actions
            // make its context menu, which holds only "Dock".
            pcEdit->addAction(action);
        }
        // The handler is looked up when the action is triggered, not when it is built, so one
        // registered after this page was created is still found. With no handler the click does
        // nothing.
        connect(action, &QAction::triggered, this, [this, name] {
            if (name == QLatin1String("cmdClose")) {
                close();
            } else if (name == QLatin1String("CloseAllSavemnu") || name == QLatin1String("CloseAllEditorsMnu")) {
                // Both close-all commands take the same call; the second argument is true for
                // CloseAllSavemnu alone. Without a shell there is nothing to close.
                if (IPageShell *shell = Wr8MainFrm())
                    shell->CloseAll(TPage::pEditor, name == QLatin1String("CloseAllSavemnu"));
            } else if (TEditorHandler run = EditorCommandHandler(name)) {
                run(*this);
            }
        });
        Commands.insert(name, action);
        RegisterAction(name, action);
    }
    for (const TExchangeEntry &entry : ExchangeEntries()) {
        auto *action = new QAction(entry.Caption, this);
        action->setObjectName(entry.Name);
        connect(action, &QAction::triggered, this, [this, name = entry.Name] { RunExchange(name); });
        Commands.insert(entry.Name, action);
        RegisterAction(entry.Name, action);
    }

    const struct {
        TGridEditKind Kind;
        const char *Name;
        const char *Caption;
        const char *Hint;
        QKeySequence Shortcut;
        int Image;
    } edits[] = {
        {TGridEditKind::Cut, "cmdEditCut", "Cu&t", "Cut|Cuts the selection and puts it on the Clipboard",
         QKeySequence(Qt::CTRL | Qt::Key_X), TIconModule::CutIcon},
        {TGridEditKind::Copy, "cmdEditCopy", "&Copy", "Copy|Copies the selection and puts it on the Clipboard",
         QKeySequence(Qt::CTRL | Qt::Key_C), TIconModule::CopyIcon},
        {TGridEditKind::Paste, "cmdEditPaste", "&Paste", "Paste|Inserts Clipboard contents",
         QKeySequence(Qt::CTRL | Qt::Key_V), TIconModule::PasteIcon},
        {TGridEditKind::SelectAll, "cmdEditSelectAll", "Select &All", "Select All|Selects the entire document",
         QKeySequence(Qt::CTRL | Qt::Key_A), -1},
        {TGridEditKind::Undo, "cmdEditUndo", "&Undo", "Undo|Reverts the last action",
         QKeySequence(Qt::CTRL | Qt::Key_Z), TIconModule::UndoIcon},
        {TGridEditKind::Delete, "cmdEditDelete", "&Delete", "Delete|Erases the selection",
         QKeySequence(Qt::Key_Delete), TIconModule::DeleteIcon},
    };
    for (const auto &e : edits) {
        auto *action = new QAction(QString::fromLatin1(e.Caption), this);
        action->setObjectName(QString::fromLatin1(e.Name));
        // The hint holds a short and a long text divided by a bar: "Paste|Inserts Clipboard
        // contents" gives the tool tip "Paste" and the status tip "Inserts Clipboard contents".
        const QString hint = QString::fromLatin1(e.Hint);
        action->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
        action->setStatusTip(hint.section(QLatin1Char('|'), 1));
        action->setShortcut(e.Shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // An image of -1 means the action has no icon, as for Select All.
        if (e.Image >= 0)
            action->setIcon(ModuleIcon(e.Image));
        const TGridEditKind kind = e.Kind;
        connect(action, &QAction::triggered, this, [this, kind] { RunEditAction(kind); });
        pcEdit->addAction(action);
        // Stored by enum value, not by position in the table, so the entries above can be
        // reordered freely.
        fEditActions[int(kind)] = action;
        Commands.insert(action->objectName(), action);
        RegisterAction(action->objectName(), action);
    }
    miEditUndo = fEditActions[int(TGridEditKind::Undo)];
}

// The menus, the popup and the tool bar share the action objects made by buildActions. Disabling
// or hiding an action once therefore takes effect wherever it appears.
void TDataEditorFrm::buildMenus()
{
    auto add = [this](QMenu *menu, const char *name) { menu->addAction(command(name)); };
    miFile = MenuBar->addMenu(QStringLiteral("&File"));
    add(miFile, "cmdNewEditor");
    add(miFile, "cmdFileOpen");
    miRecent = miFile->addMenu(QStringLiteral("Recent"));
    // The list is built anew each time the submenu is about to open, so it shows the history as it
    // stands then.
    connect(miRecent, &QMenu::aboutToShow, this, [this] {
        if (DNA && DNA->WrDatHistory)
            BuildElMenu(*DNA->WrDatHistory, miRecent);
    });
    for (const char *name : {"cmdFileSave", "cmdFileSaveAs", "cmdClose", "CloseAllSavemnu", "CloseAllEditorsMnu"})
        add(miFile, name);
    miFile->addSeparator();
    add(miFile, "cmdTemplateOpen");
    add(miFile, "cmdNewFromDesign");
    miFile->addSeparator();
    add(miFile, "cmdFileSaveAsTemplate");
    add(miFile, "cmdSaveToDb");
    miFile->addSeparator();
    miImport = miFile->addMenu(QStringLiteral("Import"));
    miExport = miFile->addMenu(QStringLiteral("Export"));
    for (const TExchangeEntry &entry : ExchangeEntries())
        (entry.Menu == TExchangeMenu::Import ? miImport : miExport)->addAction(Commands.value(entry.Name));

    miEdit = MenuBar->addMenu(QStringLiteral("&Edit"));
    for (TGridEditKind kind : {TGridEditKind::Undo, TGridEditKind::Cut, TGridEditKind::Copy, TGridEditKind::Paste,
                               TGridEditKind::Delete, TGridEditKind::SelectAll})
        miEdit->addAction(EditAction(kind));
    miEdit->addSeparator();
    // The Rows and Columns submenus exist twice, under Edit and in the grid popup. These two
    // lambdas build both copies, which keeps their contents the same.
    auto buildRows = [this, add](QMenu *rows) {
        for (const char *name : {"cmdRowsAppend", "cmdRowsInsert", "cmdRowsDelete"})
            add(rows, name);
        rows->addSeparator();
        add(rows, "cmdRowsGoTo");
        rows->addSeparator();
        add(rows, "cmdRowsSort");
    };
    auto buildCols = [add](QMenu *cols) {
        QMenu *math = cols->addMenu(QStringLiteral("Math"));
        add(math, "cmdColsConstant");
        add(math, "cmdColsColumn");
        for (const char *name : {"cmdColsFill", "cmdColsResample", "cmdColsSmooth", "cmdColsFilter",
                                 "cmdColsStatistics"})
            add(cols, name);
    };
    miRowsMenu = miEdit->addMenu(QStringLiteral("Rows"));
    // The action cmdRows carries the submenu itself and runs nothing, which is why UpdateCommands
    // counts it as handled by name.
    command("cmdRows")->setMenu(miRowsMenu);
    buildRows(miRowsMenu);
    buildCols(miEdit->addMenu(QStringLiteral("Columns")));

    miData = MenuBar->addMenu(QStringLiteral("&Data"));
    add(miData, "cmdUpdateFromDesign");
    add(miData, "cmdCheckData");
    add(miData, "cmdShowData");
    miData->addSeparator();
    miNewData = miData->addMenu(QStringLiteral("New Data Page ..."));
    miNewData->setObjectName(QStringLiteral("miNewData"));
    for (TWRData kind : DataKindMenuOrder) {
        // In the menu order, wrBase is a mark for a separator and not a kind of page to create.
        if (kind == wrBase) {
            miNewData->addSeparator();
            continue;
        }
        QAction *entry = miNewData->addAction(kindIcon(kind), WRDataName(kind));
        entry->setData(int(kind));
        connect(entry, &QAction::triggered, this, [this, kind] { NewDataItemClick(*this, kind); });
    }
    // This list is used twice, for the Data menu and for the grid popup. UpdateCommands decides
    // which of the names are visible for the kind of page in front.
    const char *pageCommands[] = {"cmdAddEditNote",    "cmdAddEditText",  "cmdDeleteEditNote", "cmdDeleteEditText",
                                  "cmdRenameEditNote", "cmdAddColumn",    "cmdDeleteColumn",   "cmdRenameColumn",
                                  "cmdRenameEditText"};
    add(miData, "cmdEditPageName");
    add(miData, "cmdDeleteDataPage");
    miData->addSeparator();
    for (const char *name : pageCommands)
        add(miData, name);
    miData->addSeparator();
    add(miData, "cmdEditTextNames");
    add(miData, "cmdEditColumnHeaders");

    miLog = MenuBar->addMenu(QStringLiteral("&Log"));
    for (const char *name : {"cmdCompileLog", "cmdUpdateLog", "cmdCompileAllLogs"})
        add(miLog, name);
    miLog->addSeparator();
    add(miLog, "cmdBatchCompile");

    pmGridPopup = new QMenu(this);
    for (TGridEditKind kind :
         {TGridEditKind::Cut, TGridEditKind::Copy, TGridEditKind::Paste, TGridEditKind::Delete})
        pmGridPopup->addAction(EditAction(kind));
    pmGridPopup->addSeparator();
    buildRows(pmGridPopup->addMenu(QStringLiteral("Rows")));
    miCols = pmGridPopup->addMenu(QStringLiteral("Co&lumns"));
    buildCols(miCols);
    pmGridPopup->addSeparator();
    add(pmGridPopup, "cmdEditPageName");
    for (const char *name : pageCommands)
        add(pmGridPopup, name);
    add(pmGridPopup, "cmdEditTextNames");
    add(pmGridPopup, "cmdEditColumnHeaders");
    add(pmGridPopup, "cmdDeleteDataPage");
    // Runs just before the popup opens. The returned grid is not needed, only the kind, and the
    // Columns submenu is hidden through its menuAction because that is the entry the popup shows.
    connect(pmGridPopup, &QMenu::aboutToShow, this, [this] {
        TWRData kind = wrBase;
        GetActiveGrid(kind);
        miCols->menuAction()->setVisible(!EditKinds.Contains(kind));
        UpdateCommands();
    });
    // Enabling can depend on things that send this page no signal, such as which form is active,
    // so the state is worked out again when a menu opens.
    for (QMenu *menu : {miFile, miEdit, miData, miLog})
        connect(menu, &QMenu::aboutToShow, this, &TDataEditorFrm::UpdateCommands);

    auto *newButton = new QToolButton(DataToolBar);
    newButton->setDefaultAction(command("cmdNewEditor"));
    auto *newMenu = new QMenu(newButton);
    add(newMenu, "cmdTemplateOpen");
    add(newMenu, "cmdNewFromDesign");
    newButton->setMenu(newMenu);
    // A click on the button itself starts a new editor, while the arrow beside it opens the menu
    // with the two other ways to begin.
    newButton->setPopupMode(QToolButton::MenuButtonPopup);
    DataToolBar->addWidget(newButton);
    for (const char *name : {"cmdFileOpen", "cmdFileSave", "cmdCompileLog", "cmdCompileAllLogs", "cmdPageSetup"})
        DataToolBar->addAction(command(name));
    QAction *help = DataToolBar->addAction(QStringLiteral("?"));
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setToolTip(QStringLiteral("Data Editor Help"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("data_editor_intro")); });
}

// ---- Commands ----

void TDataEditorFrm::UpdateCommands()
{
    // Stays wrBase when the header page is in front, so rules that ask for a particular kind of
    // data page fail there.
    TWRData kind = wrBase;
    GetActiveGrid(kind);
    for (const TEditorCommand &c : EditorCommands()) {
        QAction *action = Commands.value(QString::fromLatin1(c.Name));
        const QString name = QString::fromLatin1(c.Name);
        // A command is enabled only if something answers it, either the page itself or a
        // registered handler, and its rule holds as well. Visibility follows the rule alone, so a
        // command without a handler can be seen but is greyed.
        bool handled = builtIn(name) || bool(EditorCommandHandler(name));
        if (name == QLatin1String("cmdRows"))
            handled = true;  // a submenu
        action->setVisible(ruleHolds(c.Visible, kind, *this));
        action->setEnabled(handled && ruleHolds(c.Enabled, kind, *this));
        // The entity command keeps its table caption until it is first shown; from
        // then on it names what it edits.
        if (action->isVisible() && name == QLatin1String("cmdEditTextNames"))
            action->setText(QStringLiteral("Edit Rows and Groups ..."));
    }
    for (const TExchangeEntry &entry : ExchangeEntries())
        if (QAction *action = Commands.value(entry.Name))
            action->setEnabled(bool(entry.Run));
    for (int k = 0; k < 6; ++k)
        fEditActions[k]->setEnabled(EditActionEnabled(TGridEditKind(k)));
}

// ---- Header and status ----

void TDataEditorFrm::showHeader()
{
    const std::pair<QLineEdit *, THeaderField> edits[] = {
        {edtStart, hfStartDepth},     {edtEnd, hfEndDepth},       {edtEasting, hfEasting},
        {edtNorthing, hfNorthing},    {edtElevation, hfElevation}, {edtCollar, hfCollar},
    };
    for (const auto &[edit, field] : edits)
        edit->setText(headerText(fModel.HeaderField(field)));
    lblModified->setText(fModel.LastModifiedText());
    // The comments box only ever grows while painting. Starting again from 0 lets a shorter text
    // take less room, and the next paint raises the height to what it needs.
    CmntsPb->setMinimumHeight(0);
    CmntsPb->update();
}

void TDataEditorFrm::headerEdited(THeaderField field, QLineEdit *edit)
{
    // Runs at each keystroke. Text that is not a number, an emptied field for example, is stored
    // as 0, and the edit is not rewritten, so the user can go on typing.
    fModel.EditHeaderField(field, StrToFloatDefLocal(edit->text(), 0));
}

void TDataEditorFrm::SetModified(bool modified)
{
    // A real change goes through the model, which reports back by OnModifiedChanged. If the model
    // already has the value, the form is brought into line directly, since its own flag or the
    // status text may still differ.
    if (fModel.Modified() != modified)
        fModel.SetModified(modified);
    else
        modifiedChanged();
}

void TDataEditorFrm::modifiedChanged()
{
    // The class name is needed: an unqualified call would enter this class's SetModified, find the
    // flags equal and come straight back here without end.
    TPageForm::SetModified(fModel.Modified());
    StatusPanels[1]->setText(fModel.Modified() ? QStringLiteral("Modified") : QString());
}

// The row is counted with the fixed rows included, as the caller passes it: the first data row
// shows as FixedRows, not as 0.
void TDataEditorFrm::showRow(int row)
{
    StatusPanels[0]->setText(QStringLiteral("Row = %1").arg(row));
    // Fits the panel to the new text plus 10 pixels, so that a row number with more digits is not
    // cut off.
    StatusPanels[0]->setMinimumWidth(StatusPanels[0]->fontMetrics().horizontalAdvance(StatusPanels[0]->text()) + 10);
}

// ---- Loading and saving ----

void TDataEditorFrm::LoadEditor() { LoadEditor(StatusWindowFeedback()); }

void TDataEditorFrm::LoadEditor(IJobFeedback &feedback)
{
    // The tabs of the data pages are left to the model's callbacks. What remains to do here is the
    // header page, which shows values that no callback refreshes.
    fModel.LoadEditor(feedback);
    showHeader();
    MenuBar->update();
}

void TDataEditorFrm::LoadEditor(TWRData kind) { fModel.LoadEditor(kind); }

void TDataEditorFrm::SaveEditor()
{
    // The save shows its pages' progress; what follows it (Log Settings, a
    // wizard, a report, the file write) is no part of it, also inside a job.
    const THideStatusWhenIdle hide;
    fModel.SaveEditor();
    HideStatusWindow();
}

// ---- Pages ----

void TDataEditorFrm::pageAdded(int index)
{
    // The sheet and the grid widget belong to the tab control, while the grid's data stays with
    // the model, which lends a plain pointer. The view must therefore go before the model page
    // does.
    const TDataPage &page = fModel.Page(index);
    auto *sheet = new QWidget;
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new TBaseGrid(page.Grid.get(), sheet);
    grid->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid);
    QFont font(QStringLiteral("Arial Unicode MS"));
    // pointSize is -1 for a font that was set in pixels; 9 points is used then.
    font.setPointSize(this->font().pointSize() > 0 ? this->font().pointSize() : 9);
    grid->setFont(font);
    // Twice the point size plus 2: 20 pixels for a 9-point font at 96 dpi.
    const QFontInfo info(this->font());
    // A pixel size of 12 at 96 dpi gives 12 * 144 / 96 = 18, and 18 + 2 = 20. The factor 144 is
    // twice the 72 points of an inch, and the lower bound of 1 keeps the division from meeting a
    // zero.
    const int height = int(std::lround(info.pixelSize() * 144.0 / std::max(logicalDpiY(), 1))) + 2;
    page.Grid->SetDefaultRowHeight(std::max(height, 1));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives the position in viewport coordinates, so it is the viewport that
    // maps it to the screen.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &at) { pmGridPopup->popup(grid->viewport()->mapToGlobal(at)); });
    // The grid keeps the address of the page's list and copies from it on request, so a later
    // RefreshPickLists also reaches grids that are already open.
    QStringList *pickList = &fPickList;
    grid->OnGetPickListItems = [pickList](int, int, QStringList &items) { items = *pickList; };
    grid->OnBlockDelete = [this, grid] { Buffer(grid->Model()).DeleteBlock(selectionOf(*grid)); };
    // An invalid index, which comes when there is no current cell, is ignored, so the status bar
    // keeps the last row shown.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    showRow(current.row() + TBaseGridModel::FixedRows);
            });
    // Three objects are watched because Qt delivers keys to the grid, clicks on cells to its
    // viewport and clicks on titles to the viewport of the header.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    sheet->setProperty(kGridProperty, QVariant::fromValue<QObject *>(grid));
    sheet->setToolTip(WRDataName(page.Kind));
    // While this flag is set, pcEditChange and tabMoved ignore what the tab control signals, so a
    // change that began in the model is not taken for one by the user.
    fSyncingTabs = true;
    const int tab = pcEdit->addTab(sheet, kindIcon(page.Kind), page.Caption);
    pcEdit->setTabToolTip(tab, WRDataName(page.Kind));
    fSyncingTabs = false;
}

TBaseGrid *TDataEditorFrm::PageGrid(int modelIndex) const
{
    // The index is checked against the model's count, so a page must still be in the model when
    // its tab is looked up, also during its removal.
    if (modelIndex < 0 || modelIndex >= fModel.PageCount())
        return nullptr;
    // Tab 0 is the header page; the data pages follow in the model's order.
    QWidget *sheet = pcEdit->widget(modelIndex + 1);
    return sheet ? qobject_cast<TBaseGrid *>(sheet->property(kGridProperty).value<QObject *>()) : nullptr;
}

void TDataEditorFrm::pageRemoving(int index)
{
    // The tab control is already gone when the page is being destroyed.
    if (!pcEdit)
        return;
    if (TBaseGrid *grid = PageGrid(index)) {
        // The buffer is keyed by the address of the grid's model. Left in the map, it would refer
        // to a freed model, and a later one at the same address would inherit its undo entries.
        fBuffers.erase(&grid->Model());
        QWidget *sheet = grid->parentWidget();
        fSyncingTabs = true;
        // removeTab takes the sheet out of the control but does not delete it, hence the explicit
        // delete, which takes the grid along as its child.
        pcEdit->removeTab(index + 1);
        fSyncingTabs = false;
        delete sheet;
    }
}

void TDataEditorFrm::pageMoved(int from, int to)
{
    // A drag of a tab comes through tabMoved and MovePage and can return here as the model's
    // report. The tab is already in place then, and moving it again would upset the order.
    if (fSyncingTabs)
        return;
    fSyncingTabs = true;
    pcEdit->tabBar()->moveTab(from + 1, to + 1);
    fSyncingTabs = false;
}

void TDataEditorFrm::tabMoved(int from, int to)
{
    if (fSyncingTabs)
        return;
    fSyncingTabs = true;
    // The tab bar has already carried out the move when its signal arrives. If tab 2 was dropped
    // at 0, moveTab(0, 2) puts it back and the header is first again. The flag keeps this second
    // move from entering the method anew.
    if (from == 0 || to == 0) {
        // The header page stays first: the move is taken back.
        pcEdit->tabBar()->moveTab(to, from);
    } else {
        // Tab numbers are one above page numbers because of the header: a move from tab 3 to tab 1
        // is page 2 to page 0.
        fModel.MovePage(from - 1, to - 1);
    }
    fSyncingTabs = false;
}

void TDataEditorFrm::pcEditChange(int)
{
    if (fSyncingTabs)
        return;
    hideKeySelector();
    TWRData kind = wrBase;
    // Puts the focus into the grid so that keys work at once after a change of tab. On the header
    // page the focus is left where it is.
    if (TBaseGrid *grid = GetActiveGrid(kind))
        grid->setFocus();
    UpdateCommands();
}

// Returns the grid of the tab in front and sets kind on each path. Null together with wrBase means
// the header page or no tab; a grid the model does not know is returned, but with wrBase.
TBaseGrid *TDataEditorFrm::GetActiveGrid(TWRData &kind) const
{
    kind = wrBase;
    QWidget *sheet = pcEdit ? pcEdit->currentWidget() : nullptr;
    if (!sheet || sheet == tsBhInfo)
        return nullptr;
    auto *grid = qobject_cast<TBaseGrid *>(sheet->property(kGridProperty).value<QObject *>());
    if (grid) {
        const int index = fModel.IndexOfGrid(&grid->Model());
        kind = index >= 0 ? fModel.Page(index).Kind : wrBase;
    }
    return grid;
}

bool TDataEditorFrm::IsActiveEditor() const
{
    // A floating page is a window of its own and asks Qt. A docked one asks the shell which form
    // is active, and without a shell it counts as active.
    if (isWindow())
        return isActiveWindow();
    const IPageShell *shell = Wr8MainFrm();
    TPage kind;
    return !shell || shell->FindActiveForm(&kind) == this;
}

// Creates the buffer at the first request, so a grid that is never edited or clicked has none. The
// map holds pointers, so the reference returned stays good while other buffers are added, until
// pageRemoving erases this one.
TGridBuffer &TDataEditorFrm::Buffer(TBaseGridModel &grid)
{
    std::unique_ptr<TGridBuffer> &buffer = fBuffers[&grid];
    if (!buffer)
        buffer = std::make_unique<TGridBuffer>(grid);
    return *buffer;
}

void TDataEditorFrm::RefreshPickLists()
{
    // Cleared before anything can fail, so that a missing or unreadable file leaves an empty list
    // and not the names of an earlier one. Grids already open see the result, since they read this
    // same list.
    fPickList.clear();
    // A page opens without pick lists rather than not at all: a missing or damaged
    // keyword file is reported where the keywords are edited, not here.
    const QString file = DNA ? DNA->StoredWrKeyWords() : QString();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    try {
        fPickList = KeywordNamesOf(file);
    } catch (const Exception &) {
        fPickList.clear();
    }
}

// ---- Selection ----

TGridRect TDataEditorFrm::selectionOf(const TBaseGrid &grid) const
{
    // The result is the smallest rectangle around all selected ranges, with rows counted from the
    // fixed rows on. Ranges at columns 1 to 2 and at column 4 give columns 1 to 4, so unselected
    // cells between them are included.
    const QItemSelection selection = grid.selectionModel()->selection();
    TGridRect rect;
    bool any = false;
    for (const QItemSelectionRange &range : selection) {
        const TGridRect r{range.left(), range.top() + TBaseGridModel::FixedRows, range.right(),
                          range.bottom() + TBaseGridModel::FixedRows};
        if (!any) {
            rect = r;
            any = true;
        } else {
            rect = {std::min(rect.Left, r.Left), std::min(rect.Top, r.Top), std::max(rect.Right, r.Right),
                    std::max(rect.Bottom, r.Bottom)};
        }
    }
    if (!any) {
        // With nothing selected the current cell stands in as a rectangle of one cell. The lower
        // bounds give the first column and the first data row when there is no current cell
        // either.
        const int col = std::max(grid.Col(), 0);
        const int row = std::max(grid.Row(), TBaseGridModel::FixedRows);
        rect = {col, row, col, row};
    }
    return rect;
}

void TDataEditorFrm::select(TBaseGrid &grid, const TGridRect &rect)
{
    const TBaseGridModel &model = grid.Model();
    // The right and bottom edges are cut to the grid: with 5 columns a right edge of 9 becomes 4.
    // The left and top are not cut; if they lie outside, the index is invalid and the selection
    // stays as it was.
    const int right = std::min(rect.Right, model.ColCount() - 1);
    const int bottom = std::min(rect.Bottom, model.RowCount() - 1);
    const QModelIndex topLeft = model.index(rect.Top - TBaseGridModel::FixedRows, rect.Left);
    const QModelIndex bottomRight = model.index(bottom - TBaseGridModel::FixedRows, right);
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // The current cell is moved first, with NoUpdate, so that this step leaves the selection alone
    // and the next line replaces it as a whole.
    grid.selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    grid.selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

void TDataEditorFrm::selectColumn(TBaseGrid &grid, int col)
{
    const int last = grid.Model().RowCount() - 1;
    // A click to the right of the last title gives column -1, and a grid may have no data rows; in
    // both cases nothing is selected.
    if (col >= 0 && last >= TBaseGridModel::FixedRows)
        select(grid, {col, TBaseGridModel::FixedRows, col, last});
}

TBaseGrid *TDataEditorFrm::focusedGrid() const
{
    // Climbs from the focused widget. An in-place editor lies inside the grid and is met first, so
    // typing in a cell gives null, as does a grid that belongs to another page.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<TBaseGrid *>(w))
            return isAncestorOf(grid) ? grid : nullptr;
        if (qobject_cast<QLineEdit *>(w))
            return nullptr;
    }
    return nullptr;
}

TBaseGrid *TDataEditorFrm::activeGrid() const
{
    TWRData kind;
    return GetActiveGrid(kind);
}

// ---- The grid protocol ----

bool TDataEditorFrm::eventFilter(QObject *watched, QEvent *event)
{
    // The grid itself, its cell area, its title row and its in-place editor.
    TBaseGrid *grid = nullptr;
    bool fromEditor = false;
    bool fromHeader = false;
    // Climbs from the watched object to its grid, and what it passes on the way tells where the
    // event came from. For the grid itself the loop ends at once and neither flag is set.
    for (QObject *o = watched; o && !grid; o = o->parent()) {
        grid = qobject_cast<TBaseGrid *>(o);
        if (!grid && qobject_cast<QLineEdit *>(o))
            fromEditor = true;
        if (!grid && qobject_cast<QHeaderView *>(o))
            fromHeader = true;
    }
    if (!grid)
        return TPageForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == grid->viewport()) {
            if (auto *editor = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(event)->child()))
                editor->installEventFilter(this);
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!fromEditor || key->key() != Qt::Key_Escape)
            GridKeyDown(*grid, key->key(), key->modifiers());
        break;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key held down sends repeated releases with this mark. They are skipped so that one
        // long press is handled as one release.
        if (!key->isAutoRepeat())
            GridKeyUp(*grid, key->key(), key->modifiers(), fromEditor);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Other buttons must not change the selection or take a snapshot, and clicks inside a cell
        // editor only move its text cursor.
        if (mouse->button() != Qt::LeftButton || fromEditor)
            break;
        const QPoint at = mouse->position().toPoint();
        const int col = fromHeader ? grid->horizontalHeader()->logicalIndexAt(at.x()) : grid->columnAt(at.x());
        // Row 0 stands for the title row in the mouse handlers. Rows of the cell area are shifted
        // by FixedRows, so the view's row 4 is passed as 4 + FixedRows.
        const int row = fromHeader ? 0 : grid->rowAt(at.y()) + TBaseGridModel::FixedRows;
        if (event->type() == QEvent::MouseButtonPress) {
            GridMouseDown(*grid, col, row);
        } else if (fromHeader) {
            GridMouseUp(*grid, col, row);
        } else {
            // The view settles its selection on the release first.
            QPointer<TBaseGrid> target(grid);
            PostWhenNoJob(this, [this, target, col, row] {
                if (target)
                    GridMouseUp(*target, col, row);
            });
        }
        break;
    }
    default:
        break;
    }
    // The handlers above only observe. The event still goes on to the grid unless the base class
    // filter claims it.
    return TPageForm::eventFilter(watched, event);
}

void TDataEditorFrm::GridMouseDown(TBaseGrid &grid, int col, int row)
{
    if (row == 0)
        selectColumn(grid, col);
}

void TDataEditorFrm::GridMouseUp(TBaseGrid &grid, int col, int row)
{
    // Selected again on the release, so that the snapshot below takes in the whole column even if
    // the view changed the selection between press and release.
    if (row == 0)
        selectColumn(grid, col);
    TGridBuffer &buffer = Buffer(grid.Model());
    buffer.Snapshot(selectionOf(grid));
}

namespace {

bool isArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down; }

// The keys that never start typing.
bool isNavigation(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return true;
    default:
        return isArrow(key);
    }
}

// The key as the buffer records it: its code, letters and digits in upper case.
quint16 keyCode(int key) { return quint16(key & 0xFFFF); }

} // namespace

void TDataEditorFrm::GridKeyDown(TBaseGrid &grid, int key, Qt::KeyboardModifiers modifiers)
{
    // The key, the modifiers and the cleared undo mark are kept for the matching release, where
    // the modifiers may already have been let go.
    fKeyDown = key;
    fShiftDown = modifiers;
    fUndoRanSinceKeyDown = false;
    // The first typing key pushes the snapshot before the editor takes the key, so
    // the entry holds the cell as it was.
    TGridBuffer &buffer = Buffer(grid.Model());
    // Shift still types, as for a capital letter, whereas Ctrl, Alt and Meta start a command and
    // must not push an undo entry.
    const bool plainOrShift = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plainOrShift && !isNavigation(key) && key != Qt::Key_Escape && !buffer.GridModified)
        buffer.TypingKeyUp(keyCode(key));
}

// Answers the release of a key; the first branch that fits wins. Arrows come before the Ctrl test,
// so Ctrl with an arrow still takes a snapshot, and the last branch covers typing whose press left
// GridModified clear.
void TDataEditorFrm::GridKeyUp(TBaseGrid &grid, int key, Qt::KeyboardModifiers modifiers, bool fromEditor)
{
    TGridBuffer &buffer = Buffer(grid.Model());
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool shiftOnly = mods == Qt::ShiftModifier;
    // The modifiers of the press count too. If Ctrl is let go before C, the release of C carries
    // no modifier, and without the second test it would be recorded as typing.
    const bool ctrlOnly = mods == Qt::ControlModifier ||
                          (fShiftDown & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    if (key == Qt::Key_Delete && shiftOnly && !fromEditor) {
        buffer.ShiftDeleteUp();
    } else if (key == Qt::Key_Escape && buffer.GridModified) {
        buffer.EscapeUp();
    } else if (isArrow(key)) {
        buffer.Snapshot(selectionOf(grid));
    } else if (ctrlOnly) {
        // Runs the undo only if the menu action has not already done so for this key press;
        // otherwise one Ctrl+Z would undo two steps.
        if (key == Qt::Key_Z && (mods & Qt::ControlModifier) && !fromEditor && !fUndoRanSinceKeyDown)
            miEditUndoClick();
        fUndoRanSinceKeyDown = false;
    } else if (!isNavigation(key) && !buffer.GridModified && key != Qt::Key_Escape) {
        buffer.TypingKeyUp(keyCode(key));
    }
    // Stands apart from the chain above because Insert is a navigation key and would match none of
    // the plain typing branches. The pasted grid is marked modified here, and the focus goes back
    // to it.
    if (key == Qt::Key_Insert && shiftOnly && !fromEditor) {
        TGridRect selection = selectionOf(grid);
        buffer.ShiftInsertUp(selection);
        grid.Model().SetModified(true);
        select(grid, selection);
        grid.setFocus();
    }
}

void TDataEditorFrm::miEditUndoClick()
{
    // Set before the test for a grid, so that the release of Z after the Ctrl+Z shortcut finds the
    // undo done and does not repeat it.
    fUndoRanSinceKeyDown = true;
    TBaseGrid *grid = activeGrid();
    if (!grid)
        return;
    TGridRect selection = selectionOf(*grid);
    Buffer(grid->Model()).Undo(selection);
    select(*grid, selection);
    grid->setFocus();
}

bool TDataEditorFrm::EditActionEnabled(TGridEditKind kind) const
{
    // A focused line edit of this page, a header field or a cell editor, answers for itself by its
    // own selection and undo state. Otherwise the actions are meant for the grid, where only Paste
    // depends on something, text on the clipboard.
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()); edit && isAncestorOf(edit)) {
        switch (kind) {
        case TGridEditKind::Cut:
            return edit->hasSelectedText() && !edit->isReadOnly();
        case TGridEditKind::Copy:
            return edit->hasSelectedText();
        case TGridEditKind::Paste:
            return ClipboardHasText();
        case TGridEditKind::SelectAll:
            return !edit->text().isEmpty();
        case TGridEditKind::Undo:
            return edit->isUndoAvailable() && !edit->isReadOnly();
        case TGridEditKind::Delete:
            return !edit->isReadOnly();
        }
    }
    if (kind == TGridEditKind::Paste)
        return ClipboardHasText();
    return true;
}

void TDataEditorFrm::RunEditAction(TGridEditKind kind)
{
    // The same test as in EditActionEnabled, so an action reaches the widget whose state enabled
    // it. The two must change together.
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()); edit && isAncestorOf(edit)) {
        switch (kind) {
        case TGridEditKind::Cut:
            edit->cut();
            break;
        case TGridEditKind::Copy:
            edit->copy();
            break;
        case TGridEditKind::Paste:
            edit->paste();
            break;
        case TGridEditKind::SelectAll:
            edit->selectAll();
            break;
        case TGridEditKind::Undo:
            edit->undo();
            break;
        case TGridEditKind::Delete:
            // Without a selection del removes the character right of the cursor, as the key does.
            // With one, inserting an empty text replaces the selected part.
            if (!edit->hasSelectedText())
                edit->del();
            else
                edit->insert(QString());
            break;
        }
        return;
    }
    // The grid holding the focus comes first. If the focus is elsewhere, as after a click on a
    // tool button, the grid of the current tab is used, and on the header page nothing happens.
    TBaseGrid *grid = focusedGrid();
    if (!grid)
        grid = activeGrid();
    if (!grid)
        return;
    TGridBuffer &buffer = Buffer(grid->Model());
    TGridRect selection = selectionOf(*grid);
    switch (kind) {
    case TGridEditKind::Cut:
        buffer.Cut(selection);
        break;
    case TGridEditKind::Copy:
        buffer.Copy(selection);
        break;
    case TGridEditKind::Paste:
        buffer.PasteAction(selection);
        select(*grid, selection);
        break;
    case TGridEditKind::SelectAll:
        select(*grid, buffer.SelectAll());
        break;
    case TGridEditKind::Undo:
        // Edit > Undo, its button and Ctrl+Z wherever the focus is in the page:
        // one undo, the page's.
        miEditUndoClick();
        return;
    case TGridEditKind::Delete:
        buffer.Delete(selection);
        break;
    }
    grid->setFocus();
}

// ---- Comments ----

void TDataEditorFrm::btnEditCommentsClick()
{
    // The comments of a data set freed since the last save are kept apart
    // (FreeDataSet): an edit goes there, to the data set the next save builds.
    QString text = fModel.Comments();
    // The dialog works on a copy. The model is touched only when the call succeeds and the text
    // really differs, so opening and confirming without an edit does not mark the file as
    // modified.
    if (!EditCommentsText(text, CmntsPb->width()))
        return;
    if (text != fModel.Comments()) {
        fModel.SetModifiedFlag(true);
        fModel.SetComments(text);
        CmntsPb->setMinimumHeight(0);
        CmntsPb->update();
    }
}

// ---- Closing ----

TSaveQuestion TDataEditorFrm::SaveQuestion() const
{
    // Finds the part to name in the question: a changed header wins, then the first modified page
    // in the model's order. It stays empty if neither has a change.
    QString page;
    if (fModel.BhInfoModified()) {
        page = QStringLiteral("BH Info");
    } else {
        for (int i = 0; i < fModel.PageCount(); ++i) {
            if (fModel.Grid(i).Modified()) {
                page = fModel.Page(i).Caption;
                break;
            }
        }
    }
    TSaveQuestion question;
    question.Title = QStringLiteral("Save Warning");
    question.Type = TMsgDlgType::mtWarning;
    // A change no data page holds (an import's new data set, the comments)
    // names the file alone, not the file and a dangling dot.
    const QString file = page.isEmpty() ? Caption() : Caption() + QLatin1Char('.') + page;
    // With caption A and changed page B, the text asks about file "A.B" and offers to save "A".
    // Both values go in by one arg call, so a percent sign with a digit inside a name is not taken
    // for a place to fill.
    question.Text = QStringLiteral("The file \"%1\" has been modified, would you like to save \"%2\" before closing?")
                        .arg(file, Caption());
    return question;
}

void TDataEditorFrm::SaveModifications()
{
    // The Save command comes with the file commands; until then nothing is saved
    // and the page stays open with its changes.
    if (TEditorHandler save = EditorCommandHandler(QStringLiteral("cmdFileSave")))
        save(*this);
}

void TDataEditorFrm::showEvent(QShowEvent *event)
{
    TPageForm::showEvent(event);
    // Handlers may have been registered and the main form may have changed since the page was
    // built or last shown.
    UpdateCommands();
}

// The settings object and the shell can each be absent, and each step has its own test, so the
// bounds are kept even when no shell holds the page.
void TDataEditorFrm::FormClose()
{
    if (DNA)
        DNA->DataEditorBounds = MakeRect(x(), y(), width(), height());
    if (IPageShell *shell = Wr8MainFrm())
        shell->RemoveEditor(this);
}

// Must run before the shell can create an editor through the factory. The pick lists are loaded
// here and not in the constructor, so a page built directly starts without them until
// RefreshPickLists is called.
void RegisterDataEditorPage()
{
    RegisterPageFactory(TPage::pEditor, [](QWidget *owner) {
        auto *page = new TDataEditorFrm(owner);
        page->RefreshPickLists();
        return page;
    });
    SetKeywordPickerHider(hideKeySelector);
}

} // namespace wm
