// The data editor's Import and Export menus and the batch actions, written out in
// full: they are made from what each format registers at start-up, so a format
// registered twice, out of place or not at all shows here.
#include "dataeditor/ui/data_editor_frm.h"
#include "editor_window_test.h"
#include "logview/btc8_list.h"
#include "platform/xml_tree.h"
#include "projectdb/ui/color_import_dlg.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace wm {
namespace {

struct TMenuItem {
    QString Name;
    QString Caption;
    bool Enabled;
    bool operator==(const TMenuItem &) const = default;
};

void PrintTo(const TMenuItem &item, std::ostream *os)
{
    *os << item.Name.toStdString() << " \"" << item.Caption.toStdString() << "\" "
        << (item.Enabled ? "enabled" : "disabled");
}

std::vector<TMenuItem> itemsOf(const QMenu *menu)
{
    std::vector<TMenuItem> items;
    for (const QAction *action : menu->actions())
        items.push_back({action->objectName(), action->text(), action->isEnabled()});
    return items;
}

using ExchangeMenus = test::EditorWindowTest;

TEST_F(ExchangeMenus, ImportAndExportMenusListEveryFormatInItsPlace)
{
    // The program's start-up registers the project database's colour table too.
    RegisterColorImportEntry();
    TDataEditorFrm *page = newPage();
    ASSERT_NE(page, nullptr);
    page->UpdateCommands();

    const std::vector<TMenuItem> imports = {
        {"miAGSImport", "AGS ...", true},
        {"miDBFImport", "DBF ...", true},
        {"miExcelImport", "Excel ...", true},
        {"miTextImport", "Text ...", true},
        {"cmdExcelOpen", "Excel (Multi-sheet) ...", true},
        {"miLASImport", "LAS ...", true},
        {"cmdWr7FileOpen", "Welmora7 dat file ...", true},
        {"miZVanCloudImport", "ZVan Cloud Connect ...", true},
        {"miDnColorTbl", "Terrafold Color table ...", true},
    };
    const std::vector<TMenuItem> exports = {
        {"miExcelExport", "Excel ...", true},
        {"miLASExport", "LAS ...", true},
    };
    EXPECT_EQ(page->miImport->title(), QStringLiteral("Import"));
    EXPECT_EQ(itemsOf(page->miImport), imports);
    EXPECT_EQ(page->miExport->title(), QStringLiteral("Export"));
    EXPECT_EQ(itemsOf(page->miExport), exports);
}

TEST(BatchActions, EveryActionIsStoredByItsNameInItsOrder)
{
    TBtc8Rec entry;
    entry.Actions = TBatchActions(0xFF);
    TXmlDocument doc;
    entry.Save(doc);
    QStringList names;
    for (TXmlNode action = XmlRoot(doc).child("ACTIONS").first_child(); action; action = action.next_sibling())
        names << QString::fromUtf8(action.name());
    EXPECT_EQ(names, QStringList({"Save", "Print", "Pdf", "Html", "Bmp", "Jpg", "Png", "Tiff"}));
}

} // namespace
} // namespace wm
