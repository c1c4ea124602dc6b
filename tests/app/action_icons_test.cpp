// Every button of the four windows shows a picture: the main window, the data
// editor, the log designer and the log viewer are made as a run makes them, and
// every tool bar action and tool button is walked; each one without a picture is
// named. The table's own drawings must all load, so no theme is needed.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "compile/compile_registrations.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "design/ld_registry.h"
#include "designer/ui/log_design_vert_frm.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "foundation/ui/action_icons.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/image_list_module.h"
#include "foundation/ui/page_form.h"
#include "logview/ui/log_viewer_frm.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace wm {
namespace {

// Buttons that show something other than a picture by design: the scroll arrows
// draw their arrow, and the designer's ruler corner shows its unit as text.
bool showsNoPicture(const QToolButton *button)
{
    return button->arrowType() != Qt::NoArrow || button->objectName().startsWith(QLatin1String("qt_"))
           || qobject_cast<const QTabBar *>(button->parentWidget())
           || button->objectName() == QLatin1String("units_panel")
           || (!button->isEnabled() && button->text().startsWith(QLatin1String("---")));
}

QString describe(const QObject *object, const QString &text)
{
    return (object->objectName().isEmpty() ? QStringLiteral("(unnamed)") : object->objectName()) + QStringLiteral(" \"")
           + text + QLatin1Char('"');
}

// Names every tool bar action and tool button below root without a picture.
QStringList withoutPicture(QWidget *root)
{
    QStringList missing;
    for (const QToolBar *bar : root->findChildren<QToolBar *>())
        for (const QAction *action : bar->actions())
            if (!action->isSeparator() && !qobject_cast<const QWidgetAction *>(action) && action->icon().isNull())
                missing << bar->objectName() + QStringLiteral(": ") + describe(action, action->text());
    for (const QToolButton *button : root->findChildren<QToolButton *>()) {
        if (showsNoPicture(button))
            continue;
        const QIcon icon = button->defaultAction() ? button->defaultAction()->icon() : button->icon();
        if (icon.isNull())
            missing << describe(button, button->text());
    }
    return missing;
}

class ActionIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateStatusWindow(QString(), dir.filePath(QStringLiteral("log.txt")));
        settings->ProjectFolder = dir.path();
        test::UseFixtureLibraries(*settings);
        RegisterDesignKinds();
        RegisterCompileKinds();
        for (int k = 0; k < PageKindCount; ++k)
            savedPages[k] = RegisterPageFactory(TPage(k), {});
        RegisterAppPages();
        RegisterDataEditor();
        RegisterDesignerPages();
        RegisterLogViewer();
        CreateIconModule();
        CreateImageListModule();
        window = std::make_unique<TWr8MainFrm>();
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeImageListModule();
        FreeIconModule();
        for (int k = 0; k < PageKindCount; ++k)
            RegisterPageFactory(TPage(k), savedPages[k]);
        FreeStatusWindow();
    }

    QTemporaryDir dir;
    test::ScopedSettings settings;
    TPageFactory savedPages[PageKindCount];
    std::unique_ptr<TWr8MainFrm> window;
};

TEST_F(ActionIcons, EveryButtonOfTheFourWindowsHasAPicture)
{
    const auto check = [](QWidget *root, const char *name) {
        const QStringList missing = withoutPicture(root);
        EXPECT_TRUE(missing.isEmpty()) << name << " without a picture: " << missing.join(QStringLiteral(", ")).toStdString();
    };
    check(window.get(), "main window");
    const struct {
        TPage Kind;
        const char *Window;
    } pages[] = {{TPage::pEditor, "data editor"}, {TPage::pVertDesigner, "log designer"}, {TPage::pViewer, "log viewer"}};
    for (const auto &p : pages) {
        TPageForm *page = window->CreatePage(p.Kind, false);
        ASSERT_NE(page, nullptr) << p.Window;
        check(page, p.Window);
        // The designer's tool box: a picture and the caption beside it.
        if (p.Kind == TPage::pVertDesigner) {
            const auto *curve = page->findChild<QToolButton *>(QStringLiteral("Body_Tool_Bar_Body_Curve_Action"));
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(curve->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            EXPECT_EQ(curve->text(), QStringLiteral("Curve"));
        }
    }
}

TEST(ActionIconTable, EveryDrawingLoadsAndUnknownNamesHaveNone)
{
    QStringList broken;
    for (const QString &name : ActionIconNames()) {
        const QString file = ActionIconFallbackFile(name);
        if (QIcon(file).pixmap(16, 16).isNull() || ActionIcon(name).isNull())
            broken << name + QStringLiteral(" (") + file + QLatin1Char(')');
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(ActionIcon(QStringLiteral("NoSuchAction")).isNull());
}

} // namespace
} // namespace wm
