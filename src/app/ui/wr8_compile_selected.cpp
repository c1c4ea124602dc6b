// The project tree's "Compile Selected Data Files": every selected data file,
// older data file and project-database borehole compiled with one design, each
// into a viewer page of its own.
#include "app/ui/wr8_main_frm.h"

#include "compile/data_compile.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "data/project_db_service.h"
#include "data/wr7_import.h"
#include "dataeditor/ui/data_editor_compile_commands.h"
#include "design/compile_design.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

#include <memory>

namespace wm {

namespace {

// Decides which reader readItem uses; Skip marks rows such as folders that the command passes
// over.
enum class TItemKind { Skip, DataFile, OldDataFile, Borehole };

// The suffix is tested before the parent, so a borehole named "B1.dat" counts as an older data
// file. Only the part after the last dot matters, in any case: "Site.2.LDAT8" is a data file.
TItemKind kindOf(const QTreeWidgetItem &item)
{
    const QString suffix = QFileInfo(item.text(0)).suffix();
    if (suffix.compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0)
        return TItemKind::OldDataFile;
    if (suffix.compare(QLatin1String("ldat8"), Qt::CaseInsensitive) == 0)
        return TItemKind::DataFile;
    // Only the direct parent's text is compared, so it must stay the same as the caption the tree
    // gives that node.
    if (item.parent() && item.parent()->text(0).compare(QStringLiteral("Terrafold Boreholes"), Qt::CaseInsensitive) == 0)
        return TItemKind::Borehole;
    return TItemKind::Skip;
}

// The data set of one tree item; null when it cannot be read (the readers say
// why where they can).
std::unique_ptr<TWRDataModule> readItem(const QString &folder, const QString &name, TItemKind kind)
{
    // Used by the two file kinds; a borehole is found by folder and name instead.
    const QString path = QDir(folder).filePath(name);
    std::unique_ptr<TWRDataModule> data;
    try {
        switch (kind) {
        case TItemKind::DataFile:
            // Null is the one sign of failure the caller tests, so a set that was not read in full
            // is dropped here and below.
            if (!LoadDataFile(path, data))
                data.reset();
            break;
        case TItemKind::OldDataFile: {
            data = std::make_unique<TWRDataModule>();
            TWR7Import importer(*data);
            if (!importer.BuildDataLists(path))
                data.reset();
            break;
        }
        case TItemKind::Borehole:
            data = std::make_unique<TWRDataModule>();
            if (!ProjectDb().ReadBorehole(folder, name, *data))
                data.reset();
            break;
        case TItemKind::Skip:
            break;
        }
    } catch (const EZaruroAbort &) {
        // A cancel must end the whole run. Turned into null like other errors, it would cost one
        // item and the loop would go on.
        throw;
    } catch (const Exception &e) {
        LogMessage(e.Message());
        data.reset();
    }
    return data;
}

} // namespace

void TWr8MainFrm::CompileAllSelectedMnuClick()
{
    // The tree's selection order, taken before any dialog can change it.
    QList<QPair<QString, TItemKind>> items;
    // Names and kinds are copied rather than item pointers, so the tree may be rebuilt during the
    // run.
    for (const QTreeWidgetItem *item : ProjectTree->selectedItems())
        if (const TItemKind kind = kindOf(*item); kind != TItemKind::Skip)
            items.append({item->text(0), kind});
    // A copy, so every item is read from the folder it was selected in even if the project changes
    // meanwhile.
    const QString folder = fProjectFolder;
    // The body refers to this method's locals and therefore has to finish before the method
    // returns.
    RunCompileCommand([&items, &folder] {
        TTimeDateFilter filter;
        TCompileDesign design;
        // Asked once: the same design and date filter serve all items.
        if (!ShowCompileAllSettings(design, filter))
            return;
        TBusyCursor busy;
        for (const auto &[name, kind] : std::as_const(items)) {
            StatusMessage(QStringLiteral("Compiling ") + name);
            std::unique_ptr<TWRDataModule> data = readItem(folder, name, kind);
            if (!data) {
                ShowErrorMessage(QStringLiteral("Failed to load data [") + name + QStringLiteral("]."), 0);
                // One unreadable item does not stop the rest.
                continue;
            }
            // The data set is freed at the end of each pass, so nothing may hold on to it after
            // this call.
            CompileIntoNewViewer(*data, *design.Design(), name, &filter);
        }
    }, QStringLiteral("The compilation was cancelled; the logs compiled before it stay open."));
}

} // namespace wm
