#pragma once
// The data editor page without its widgets: the borehole header fields, the data
// pages (one grid model each) and the conversion between a data set and its pages
// in both directions, with the page's Modified state and its data source. The
// page form shows this model; the openers, importers and tests drive it directly.
#include "data/data_defs.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

namespace wm {

class IJobFeedback;
class TBaseDataList;
class TBaseGridModel;
class TDepthTexts;
class TldBaseList;
class TWRDataModule;

// The index of a kind's image in the program's icon list (its tab and its entry in
// the new page menu); -1 for wrBase and an ordinal beyond the kinds.
int DataKindIcon(TWRData kind);

// Hands out usable group names to the grouped and header-text tables of a data
// set while it is loaded: an empty group becomes the kind's display name, then the
// name numbered "%s%3d" while that is taken; "Default" becomes the display name.
class TLoadUpdates;

class TGroupNamer {
public:
    // The name a table of the kind takes for the group aGroup (rewritten in place).
    void CheckGroupName(QString &aGroup, TWRData kind);

private:
    // The names already handed out for the kind, made with its display name.
    QStringList &kindList(TWRData kind);
    std::map<QString, QStringList> fListTypes;
};

// The six numbers of the header page, in the order the page shows them.
enum THeaderField : quint8 { hfStartDepth, hfEndDepth, hfEasting, hfNorthing, hfElevation, hfCollar };
inline constexpr int HeaderFieldCount = 6;

// One data page: its name (the tab caption), its kind and its grid.
struct TDataPage {
    QString Caption;
    TWRData Kind = wrBase;
    std::unique_ptr<TBaseGridModel> Grid;
};

class TDataEditorModel {
public:
    // No data set, no pages, "untitled", the settings' start and end depth.
    TDataEditorModel();
    ~TDataEditorModel();
    TDataEditorModel(const TDataEditorModel &) = delete;
    TDataEditorModel &operator=(const TDataEditorModel &) = delete;

    // The data set shown; owned here; null until one is loaded or built.
    std::unique_ptr<TWRDataModule> WrData;
    // The name of the data set SaveEditor builds.
    QString fTitle;

    // ---- Header ----
    double HeaderField(THeaderField field) const { return fHeader[field]; }
    // A header edit: stores the value and marks the header modified.
    void EditHeaderField(THeaderField field, double value);
    // "Last Modified: " and the data set's time of last change in the user's
    // format; the bare label when no data set was loaded.
    QString LastModifiedText() const;

    // ---- Modified ----
    bool Modified() const { return fModified; }
    // Clearing it also clears the header mark.
    void SetModified(bool value);
    bool BhInfoModified() const { return fBhInfoModified; }
    // A change of a header field (fromHeader) or of a grid.
    void SetModifiedFlag(bool fromHeader);
    // Called whenever Modified is set, in either direction.
    std::function<void()> OnModifiedChanged;

    // ---- Data source ----
    // Empty when untitled.
    QString DataSource() const;
    // A source the page read or wrote (or untitled, or a database borehole).
    void SetDataSource(const QString &value);
    // A file the page was given a name for and has not written (an import's,
    // a conversion's): its first save writes only a new file, and where a file
    // has come under that name since, the page takes the next free name
    // numbered from name. Any other source, and the first save, end it.
    void SetNewDataSource(const QString &value, const QString &name);
    bool SourceUnwritten() const { return fSourceUnwritten; }
    // The name the page's file is numbered from while it is not written.
    const QString &UnwrittenName() const { return fUnwrittenName; }
    // What the status bar shows: the source as given, a file with ".ldat8".
    const QString &SourceText() const { return fSourceText; }
    // "Data - " and the source's short name.
    QString Caption() const { return QStringLiteral("Data - ") + fDisplayName; }
    // The data file to save to; empty when untitled.
    QString GetFilename() const;
    // 1 for a project-database borehole, 0 for an existing file, 2 otherwise.
    int GetSourceKind() const;
    // Called when the data source changed.
    std::function<void()> OnCaptionChanged;

    // ---- Pages ----
    int PageCount() const { return int(fPages.size()); }
    const TDataPage &Page(int index) const { return fPages.at(size_t(index)); }
    TBaseGridModel &Grid(int index) const { return *fPages.at(size_t(index)).Grid; }
    // A new page at the end, its grid marked modified (so the page is).
    TBaseGridModel &AddNewSheet(const QString &aCaption, TWRData kind);
    // The grid of the page of that name and kind, made when missing.
    TBaseGridModel &GetGrid(const QString &aCaption, TWRData kind, bool &isNew);
    // The index of the page with that name (letter case ignored) and kind; -1.
    int FindDataPage(const QString &aCaption, TWRData kind) const;
    void RemovePage(int index);
    void RenamePage(int index, const QString &caption);
    // Columns renamed (old name, new name) take the unit rows of their old names
    // along (a LAS import keeps each curve's unit as an Edit Text row "Curve
    // Units" under the curve's name), all at once, so names swapped swap their
    // units; a new name that keeps a unit row of its own keeps that one. The
    // number of rows renamed.
    int RenameCurveUnits(const std::vector<std::pair<QString, QString>> &renames);
    // Moves a page to another place in the page order.
    void MovePage(int from, int to);
    // The pages of a kind, last first.
    void RemoveDataPages(TWRData kind);
    // Page names of a kind and, when columns is given, their table or entry names.
    void GetGroupList(TWRData kind, QStringList *groups, QStringList *columns) const;
    // The page index a grid belongs to; -1.
    int IndexOfGrid(const TBaseGridModel *grid) const;

    // Told after a page was added at index, before a page at index goes, and after
    // a page moved.
    std::function<void(int index)> OnPageAdded;
    std::function<void(int index)> OnPageRemoving;
    std::function<void(int from, int to)> OnPageMoved;
    std::function<void(int index)> OnPageRenamed;

    // ---- Conversion ----
    // The header and every page from WrData (which must be set), ending not
    // modified. One progress step per table; a cancel throws EZaruroAbort
    // "Operation aborted" and removes the pages this call made.
    void LoadEditor(IJobFeedback &feedback);
    void LoadEditor();
    // The pages of one kind from WrData, their grids marked modified.
    void LoadEditor(TWRData kind);
    // The pages made again from WrData (which must be set), ending not modified.
    // The pages shown stay until the new ones are whole and only then go, so a
    // cancel (EZaruroAbort) or a failure while the new ones are made removes
    // them, gives the header back and throws: the page shows what it showed.
    void ReloadPages(IJobFeedback &feedback);
    // A new data set from the header and the pages replaces WrData. The pages
    // hold all the old one held but its comments and its time of last change, so
    // it goes first (FreeDataSet): a save never holds two data sets. Each grid's
    // Modified is cleared (which, through the grids, marks the page modified);
    // callers clear Modified after a successful write. A cancel throws and leaves
    // the pages with their edits, unsaved, and no data set until the next save.
    void SaveEditor(IJobFeedback &feedback);
    void SaveEditor();
    // Lets the data set go but keeps its comments and its time of last change,
    // which live only in the data set: the page still shows them and the next
    // SaveEditor gives the comments to the data set it builds.
    void FreeDataSet();
    // The data set's header comment, also while the data set is freed.
    const QString &Comments() const;
    void SetComments(const QString &text);
    // The tables of every page without rows; header texts take their texts from
    // the design when one is given. The caller owns the result.
    std::unique_ptr<TWRDataModule> BuildTemplateDataSet(const TldBaseList *design) const;
    // Every page goes and the header returns to the settings' depths; with
    // freeData also the data set, the source, the title and Modified.
    void ClearEditor(bool freeData);

private:
    void fillHeader();
    void loadTable(TBaseDataList &table, TGroupNamer &namer, bool markModified, TLoadUpdates &updates,
                   TDepthTexts &depthTexts);

    std::vector<TDataPage> fPages;
    // Pages before it are left alone by the page look-ups of a load: a reload
    // makes its pages beside the ones it replaces.
    int fLoadFrom = 0;
    std::array<double, HeaderFieldCount> fHeader{};
    bool fModified = false;
    bool fBhInfoModified = false;
    bool fShowLastMod = false;
    QString fSourceText;
    QString fDisplayName;
    bool fSourceUnwritten = false;
    QString fUnwrittenName;
    QString fKeptComments;
    // The time of last change of the data set freed; none when none was.
    std::optional<double> fKeptLastModified;
};

} // namespace wm
