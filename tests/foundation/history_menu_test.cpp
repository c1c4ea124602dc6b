/*
 * Checks how a THistoryList of recent files is turned into menu entries, by BuildMenu for a single
 * menu and by BuildElMenu for a submenu whose parent entry has to follow it, and how
 * SetupEditButton and FlashFormWindow treat a widget or null. Each list test works in its own
 * temporary folder, because entries whose files are gone drop out when a menu is built. The list
 * is filled first, then the menu is built, then an action is triggered or a file removed and the
 * menu built again.
 */
#include "foundation/ui/history_menu.h"

#include "foundation/ui/form_helpers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace wm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The texts come back raw, with the ampersands that mark shortcut keys, so that a doubled one
// stays visible to the comparison.
QStringList captions(const QMenu &menu)
{
    QStringList out;
    for (const QAction *a : menu.actions())
        out << a->text();
    return out;
}

TEST(HistoryMenu, CaptionsNumberTheFileNamesAndClicksCarryTheIndex)
{
    QTemporaryDir dir;
    QObject *clicked = nullptr;
    // Windows entries cannot pass the existence test here: a list without a list
    // file keeps what it was given.
    THistoryList list(dir.filePath(QStringLiteral("none.txt")));
    list.Add(QStringLiteral("C:\\Data\\Well 1.ldat8"));
    list.Add(QStringLiteral("/srv/logs/B.ldat8"));
    list.Add(QStringLiteral("NoFolder.ldat8"));
    list.Add(QStringLiteral("D:\\R&D\\R&D log.ldat8"));
    list.SetOnClick([&clicked](QObject *sender) { clicked = sender; });

    QMenu menu;
    BuildMenu(list, &menu);
    // Only the part after the last slash or backslash is shown. A single ampersand would be taken
    // for a shortcut mark, so the one in the file name "R&D log.ldat8" is doubled.
    EXPECT_EQ(captions(menu), (QStringList{"&1. Well 1.ldat8", "&2. B.ldat8", "&3. NoFolder.ldat8", "&4. R&&D log.ldat8"}));
    EXPECT_TRUE(menu.menuAction()->isEnabled());
    menu.actions()[1]->trigger();
    EXPECT_EQ(clicked, menu.actions()[1]);
    // The data is the index counted from 0, one less than the number in the caption: "&2." carries
    // 1.
    EXPECT_EQ(menu.actions()[1]->data().toInt(), 1);
}

TEST(HistoryMenu, VanishedFilesGiveAnEmptyDisabledMenuAndTheFileStays)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("h.txt"));
    THistoryList list(file);
    for (const char *name : {"a.ldat8", "b.ldat8"}) {
        WriteBytes(dir.filePath(QString::fromUtf8(name)), "x");
        list.AddFile(dir.filePath(QString::fromUtf8(name)));
    }
    // Taken while both files exist, to show at the end that dropping them from the list in memory
    // does not rewrite the list file.
    const QByteArray before = ReadBytes(file);
    ASSERT_FALSE(before.isEmpty());

    QMenu menu;
    menu.addAction(QStringLiteral("stale"));
    BuildMenu(list, &menu);
    // Two and not three: the build removes the stale action first.
    EXPECT_EQ(menu.actions().size(), 2);
    QFile::remove(dir.filePath(QStringLiteral("a.ldat8")));
    QFile::remove(dir.filePath(QStringLiteral("b.ldat8")));
    BuildMenu(list, &menu);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_FALSE(menu.menuAction()->isEnabled());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(ReadBytes(file), before);
}

TEST(HistoryMenu, ElMenuEnablesItsParentOnlyWhenNotEmpty)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("h.txt"));
    THistoryList list(file);
    QMenuBar bar;
    QMenu *fileMenu = bar.addMenu(QStringLiteral("&File"));
    QMenu *recent = fileMenu->addMenu(QStringLiteral("Recent"));
    // Both start disabled, so that an enabled state further down can only come from BuildElMenu.
    fileMenu->menuAction()->setEnabled(false);
    recent->menuAction()->setEnabled(false);

    BuildElMenu(list, recent);
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_FALSE(recent->menuAction()->isEnabled());
    EXPECT_FALSE(fileMenu->menuAction()->isEnabled());

    WriteBytes(dir.filePath(QStringLiteral("Well 1.ldat8")), "x");
    list.AddFile(dir.filePath(QStringLiteral("Well 1.ldat8")));
    BuildElMenu(list, recent);
    EXPECT_EQ(captions(*recent), QStringList{QStringLiteral("&1. Well 1.ldat8")});
    EXPECT_TRUE(recent->menuAction()->isEnabled());
    EXPECT_TRUE(fileMenu->menuAction()->isEnabled());

    // An empty list leaves both enabled as they were.
    QFile::remove(dir.filePath(QStringLiteral("Well 1.ldat8")));
    BuildElMenu(list, recent);
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_TRUE(recent->menuAction()->isEnabled());
    EXPECT_TRUE(fileMenu->menuAction()->isEnabled());
}

TEST(HistoryMenu, RebuildFromTheClickHandlerIsSafe)
{
    QTemporaryDir dir;
    THistoryList list(dir.filePath(QStringLiteral("h.txt")));
    WriteBytes(dir.filePath(QStringLiteral("a.ldat8")), "x");
    list.AddFile(dir.filePath(QStringLiteral("a.ldat8")));
    QMenu menu;
    int rebuilt = 0;
    list.SetOnClick([&](QObject *) {
        // The rebuild runs inside the signal of an action that it removes from the menu, so that
        // action must not be destroyed before the signal has returned.
        BuildMenu(list, &menu);
        ++rebuilt;
    });
    BuildMenu(list, &menu);
    menu.actions()[0]->trigger();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(menu.actions().size(), 1);
}

TEST(FormHelpers, EditButtonGetsOneHandlerAndTheProgramRule)
{
    QPushButton button;
    int first = 0, second = 0;
    // The test executable's name starts with "welmora".
    EXPECT_TRUE(SetupEditButton(&button, [&first] { ++first; }));
    // The second call replaces the first handler instead of adding to it, so the one click counts
    // for second alone.
    EXPECT_TRUE(SetupEditButton(&button, [&second] { ++second; }));
    button.click();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(SetupEditButton(nullptr, [] {}));

    // Nothing is compared here: the two calls need only return, for a form that was never shown
    // and for null.
    QWidget form;
    FlashFormWindow(&form);
    FlashFormWindow(nullptr);
}

} // namespace
} // namespace wm
