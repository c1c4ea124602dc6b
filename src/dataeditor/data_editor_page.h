#pragma once
// What the main window's openers ask of a data editor page and of the data
// editor's template builder, declared beside the data editor's model so that the
// window reaches a page without seeing its widgets. The page
// (dataeditor/ui/data_editor_frm.h) implements the interface; the data editor
// registers the builder in its registration call, and tests put their own in.
#include "data/data_defs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace wm {

class TldBaseList;
class TWRDataModule;

class IDataEditorPage {
public:
    virtual ~IDataEditorPage() = default;
    // Loads a data file, or a data template (which opens untitled), into the
    // page; noDupe skips the question about a file another editor shows.
    // Failures are shown to the user and leave the page empty and untitled.
    virtual void OpenDataFile(bool noDupe, const QString &fileName, bool isTemplate) = 0;
    // Converts a previous-version data file into the page, which ends modified
    // with the converted file's future ".ldat8" path as its source. False when
    // the file did not convert (shown to the user): the page is left empty and
    // untitled, for the opener to close.
    virtual bool OpenWR7(const QString &fileName) = 0;
    // Reads a project-database borehole into the page. A failure is shown and
    // raised again.
    virtual void OpenBhLog(const QString &bhName) = 0;
    // The page's source: a file, folder + "$" + a borehole name, or empty.
    virtual QString DataSource() const = 0;
    // The data set the page last loaded or built; null when it holds none.
    virtual TWRDataModule *DataSet() const = 0;
    // Rebuilds the page's data set from its pages, taking in every pending edit.
    virtual void SaveEditor() = 0;
    // Shows the tables of a data set as empty pages: the page keeps no data
    // set and stays untitled and unmodified, so it counts as an empty editor.
    virtual void ShowTemplate(std::unique_ptr<TWRDataModule> data) = 0;
    // Makes the page's pages again from its data set (after tables were added).
    virtual void ReloadPages() = 0;
    // Takes the keyword list again into the pages' pick lists (after the
    // keyword file changed).
    virtual void RefreshPickLists() = 0;
};

// Builds the empty data set whose tables match the data columns of a design;
// the data editor registers it. Returns the builder it replaces.
using TTemplateBuilder = std::function<std::unique_ptr<TWRDataModule>(const TldBaseList &design)>;
TTemplateBuilder RegisterTemplateBuilder(TTemplateBuilder builder);
// The registered builder's data set; without one, a data set without tables
// spanning the settings' depth range.
std::unique_ptr<TWRDataModule> BuildDataTemplate(const TldBaseList &design);

} // namespace wm
