#include "foundation/ui/action_icons.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

static void initActionIconResources() { Q_INIT_RESOURCE(foundation_ui); }

namespace wm {

namespace {

struct TIconEntry {
    const char *Name;  // object name of the action or button, or a caption
    const char *Theme; // freedesktop icon name, or null
    const char *File;  // our own drawing
};

// Names shared by several windows come once; a window's own names follow its
// captions. The designer's insert tools bring their own pictures (RegisterActionIcon).
constexpr TIconEntry kIcons[] = {
    // File commands of the data editor, the designer and the viewer.
    {"cmdNewEditor", "document-new", ":/icons/actions/document-new.svg"},
    {"File_New_Action_", "document-new", ":/icons/actions/document-new.svg"},
    {"cmdFileOpen", "document-open", ":/icons/actions/document-open.svg"},
    {"cmdTemplateOpen", "document-open", ":/icons/actions/document-open.svg"},
    {"File_Open_Action_", "document-open", ":/icons/actions/document-open.svg"},
    {"alOpen_", "document-open", ":/icons/actions/document-open.svg"},
    {"cmdFileSave", "document-save", ":/icons/actions/document-save.svg"},
    {"File_Save_Action", "document-save", ":/icons/actions/document-save.svg"},
    {"alSave_", "document-save", ":/icons/actions/document-save.svg"},
    {"cmdFileSaveAs", "document-save-as", ":/icons/actions/document-save-as.svg"},
    {"File_SaveAs_Action", "document-save-as", ":/icons/actions/document-save-as.svg"},
    {"alSaveAs_", "document-save-as", ":/icons/actions/document-save-as.svg"},
    {"cmdPageSetup", "document-page-setup", ":/icons/actions/page-setup.svg"},
    {"File_Page_Setup_Action_", "document-page-setup", ":/icons/actions/page-setup.svg"},
    {"alPrint_", "document-print", ":/icons/actions/document-print.svg"},
    {"alPrintSetup_", nullptr, ":/icons/actions/printer-setup.svg"},
    {"alClose_", "window-close", ":/icons/actions/window-close.svg"},
    {"cmdClose", "window-close", ":/icons/actions/window-close.svg"},
    {"File_Export_action_", nullptr, ":/icons/actions/export-image.svg"},
    {"alPDF", nullptr, ":/icons/actions/pdf.svg"},
    {"alPDFMass", nullptr, ":/icons/actions/pdf-many.svg"},
    {"alHTML", "text-html", ":/icons/actions/html.svg"},
    {"alBitmapMaster", nullptr, ":/icons/actions/export-image.svg"},
    // Compiling logs.
    {"cmdCompileLog", nullptr, ":/icons/actions/compile-log.svg"},
    {"cmdUpdateLog", nullptr, ":/icons/actions/compile-log.svg"},
    {"cmdCompileAllLogs", nullptr, ":/icons/actions/compile-all.svg"},
    {"cmdNewFromDesign", nullptr, ":/icons/actions/new-data-file.svg"},
    {"CreateNewDataFile_Action_", nullptr, ":/icons/actions/new-data-file.svg"},
    // Edit commands.
    {"Edit_Cut_Action_", "edit-cut", ":/icons/data/edit-cut.svg"},
    {"Edit_Copy_Action_", "edit-copy", ":/icons/data/edit-copy.svg"},
    {"Edit_Paste_Action_", "edit-paste", ":/icons/data/edit-paste.svg"},
    {"Delete_Item_Action", "edit-delete", ":/icons/data/edit-delete.svg"},
    {"Edit_Undo_Action", "edit-undo", ":/icons/data/edit-undo.svg"},
    {"Edit_Redo_Action_", "edit-redo", ":/icons/actions/edit-redo.svg"},
    {"alCopyScreen", "edit-copy", ":/icons/data/edit-copy.svg"},
    {"alGoToPage", "go-jump", ":/icons/actions/go-jump.svg"},
    {"ToggleViewOptsAl", nullptr, ":/icons/actions/view-options.svg"},
    // Help buttons.
    {"btnHelp", "help-contents", ":/icons/actions/help.svg"},
    {"alHelp", "help-contents", ":/icons/actions/help.svg"},
    {"Help", "help-contents", ":/icons/actions/help.svg"},
    {"HelpBtn", "help-contents", ":/icons/actions/help.svg"},
    // The main window's tool bar and the viewer's menu buttons.
    {"ProjectBtn", "folder", ":/icons/actions/project.svg"},
    {"OptionsBtn", "preferences-system", ":/icons/actions/options.svg"},
    {"WindowsBtn", nullptr, ":/icons/actions/windows.svg"},
    {"File", nullptr, ":/icons/actions/menu-file.svg"},
    {"Edit", nullptr, ":/icons/actions/menu-edit.svg"},
    // The designer's status bar.
    {"SnapGridVisibleBtn", nullptr, ":/icons/actions/grid.svg"},
    {"SnapGridVisibleAction", nullptr, ":/icons/actions/grid.svg"},
    {"SnapGridEnabledBtn", nullptr, ":/icons/actions/snap.svg"},
    {"SnapEnabledAction", nullptr, ":/icons/actions/snap.svg"},
    {"ZoomBtn", "zoom-in", ":/icons/actions/zoom.svg"},
    {"LockBtn", nullptr, ":/icons/actions/lock.svg"},
    // The designer's tool box.
    {"Select_Action", nullptr, ":/icons/actions/select.svg"},
    {"Select_Arrow_Action_", nullptr, ":/icons/actions/select.svg"},
};

// Set on a button once it has its picture, so a second call leaves it alone.
constexpr char kAppliedProperty[] = "wmActionIcon";

// A picture of the table or of a registration: a theme name (empty: none) and our drawing.
struct TIcon {
    QString Theme;
    QString File;
    // Made at its first use: a page opened for each of thousands of boreholes
    // looks its hundred pictures up in the theme once, not once a page.
    mutable QIcon Made;
};

struct TIconTable {
    QHash<QString, TIcon> ByName;
    QStringList Names; // in the order they came
};

TIconTable &icons()
{
    static TIconTable table = [] {
        TIconTable t;
        for (const TIconEntry &e : kIcons) {
            t.Names << QString::fromLatin1(e.Name);
            t.ByName.insert(t.Names.last(), TIcon{QString::fromLatin1(e.Theme), QString::fromLatin1(e.File), QIcon()});
        }
        return t;
    }();
    return table;
}

const TIcon *findEntry(const QString &name)
{
    const TIconTable &t = icons();
    const auto it = t.ByName.constFind(name);
    return it == t.ByName.constEnd() ? nullptr : &*it;
}

QString plainCaption(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// A tool box button is named after its bar and its action ("Body_Tool_Bar_Body_Curve_Action"):
// the name itself, else the longest tail after an underscore that has a picture.
const TIcon *entryOfButtonName(const QString &name)
{
    if (const TIcon *e = findEntry(name))
        return e;
    for (qsizetype at = name.indexOf(QLatin1Char('_')); at >= 0; at = name.indexOf(QLatin1Char('_'), at + 1))
        if (const TIcon *e = findEntry(name.mid(at + 1)))
            return e;
    return nullptr;
}

QIcon iconOf(const TIcon &e)
{
    if (!e.Made.isNull())
        return e.Made;
    initActionIconResources();
    const QIcon own(e.File);
    e.Made = e.Theme.isEmpty() ? own : QIcon::fromTheme(e.Theme, own);
    return e.Made;
}

} // namespace

QIcon ActionIcon(const QString &name)
{
    const TIcon *e = findEntry(name);
    return e ? iconOf(*e) : QIcon();
}

void RegisterActionIcon(const QString &name, const QString &file)
{
    TIconTable &t = icons();
    if (!t.ByName.contains(name))
        t.Names << name;
    t.ByName.insert(name, TIcon{QString(), file, QIcon()});
}

QStringList ActionIconNames() { return icons().Names; }

QString ActionIconFallbackFile(const QString &name)
{
    const TIcon *e = findEntry(name);
    return e ? e->File : QString();
}

void ApplyActionIcons(QWidget *root)
{
    if (!root)
        return;
    for (QAction *action : root->findChildren<QAction *>()) {
        // A menu's own entry keeps its caption: a menu bar shows the picture instead.
        if (action->menu())
            continue;
        const TIcon *e = action->objectName().isEmpty() ? findEntry(plainCaption(action->text()))
                                                             : findEntry(action->objectName());
        if (e)
            action->setIcon(iconOf(*e));
    }
    for (QToolBar *bar : root->findChildren<QToolBar *>())
        if (bar->toolButtonStyle() == Qt::ToolButtonTextOnly)
            bar->setToolButtonStyle(bar->orientation() == Qt::Vertical ? Qt::ToolButtonTextBesideIcon
                                                                       : Qt::ToolButtonIconOnly);
    for (QToolButton *button : root->findChildren<QToolButton *>()) {
        if (button->defaultAction() && !button->defaultAction()->icon().isNull())
            continue;
        const TIcon *e = button->objectName().isEmpty() ? findEntry(plainCaption(button->text()))
                                                             : entryOfButtonName(button->objectName());
        if (!e || button->property(kAppliedProperty).toBool())
            continue;
        button->setProperty(kAppliedProperty, true);
        const bool hadIcon = !button->icon().isNull();
        button->setIcon(iconOf(*e));
        const bool fixedForCaption = button->minimumWidth() == button->maximumWidth() && button->minimumWidth() > 0;
        if ((button->menu() && !button->defaultAction()) || fixedForCaption) {
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // The width was measured for the caption alone.
            if (fixedForCaption && !hadIcon)
                button->setFixedWidth(button->minimumWidth() + button->iconSize().width() + 6);
        }
    }
}

} // namespace wm
