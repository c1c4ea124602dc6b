#pragma once
#include "foundation/message_service.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QCloseEvent;

namespace wm {

// The kinds of page the main window shows. The ordinals are fixed: they double
// as the form type the shell reports for the active page.
enum class TPage : int { pEditor = 0, pVertDesigner = 1, pHorzDesigner = 2, pViewer = 3 };
constexpr int PageKindCount = 4;

// True for the ordinals 0..3.
bool IsPageKind(TPage kind);
// The caption a page of the kind starts with ("Data Editor - untitled", ...);
// empty for an ordinal outside 0..3.
QString PageCaption(TPage kind);

// The save question a page asks before its changes could be lost.
struct TSaveQuestion {
    QString Text;
    QString Title;
    TMsgDlgType Type = TMsgDlgType::mtConfirmation;
};

// The base of every page form (data editor, designers, log viewer). The shell
// docks, finds and closes pages through it without knowing the page classes.
class TPageForm : public QWidget {
    Q_OBJECT
public:
    // The caption starts as the kind's caption.
    explicit TPageForm(TPage kind, QWidget *parent = nullptr);
    // Once the page and its widgets are gone, the memory they freed goes back to
    // the system.
    ~TPageForm() override;

    TPage Kind() const { return fKind; }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption) { setWindowTitle(caption); }

    bool Modified() const { return fModified; }
    virtual void SetModified(bool modified) { fModified = modified; }

    // A job works on the page (TPageJob): it is neither closed, nor replaced,
    // nor freed meanwhile; a close asked for then follows once no job runs.
    bool JobWorksOn() const { return fJobs > 0; }

    // Whether unsaved changes may go: agrees at once while the shell's
    // CloseNoSave is set, otherwise the save question (SaveQuery). Sets canClose
    // to the answer.
    virtual void FormCloseQuery(bool &canClose);
    // Runs when the page closes after its close query agreed (the page stores
    // its bounds and asks the shell to free it). Nothing by default.
    virtual void FormClose() {}

    // The save question on its own, for commands that replace the page's
    // content (New, Open): an unmodified page agrees at once. Otherwise the page
    // comes to the front and asks with Yes, No and Cancel, and No to All while
    // the shell counts two or more pages. Yes saves and agrees only when nothing
    // is left unsaved; No agrees; No to All sets the shell's CloseNoSave and
    // agrees; Cancel refuses.
    bool SaveQuery();

    // The page's commands by name, for the shell's hot keys. Registering a name
    // again replaces the action; an unknown name, or an action since deleted,
    // gives null.
    void RegisterAction(const QString &name, QAction *action);
    QAction *NamedAction(const QString &name) const;

    // A page behind another tab of the window rests: it paints nothing and
    // gives no size to the tab widget, which would otherwise ask every page for
    // its size at each layout and turn updates off and on in every widget of
    // every page at each change of tab, so that each new page would cost more
    // with the pages open. Only the page is marked; its widgets keep their own
    // state for when it is woken.
    void SetResting(bool resting);
    bool Resting() const { return fResting; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The question that names what would be lost.
    virtual TSaveQuestion SaveQuestion() const = 0;
    // Saves the page's content; a failed save leaves the page modified.
    virtual void SaveModifications() = 0;

    // A close by the window's close box runs the close query and, when it
    // agrees, the close handler.
    void closeEvent(QCloseEvent *event) override;

private:
    friend class TPageJob;
    TPage fKind;
    bool fModified = false;
    bool fResting = false;
    int fJobs = 0;
    QHash<QString, QPointer<QAction>> fActions;
};

// Marks the page a job works on (reads into, writes from) for as long as it
// lives (TPageForm::JobWorksOn).
class TPageJob {
public:
    explicit TPageJob(TPageForm &page);
    ~TPageJob();
    TPageJob(const TPageJob &) = delete;
    TPageJob &operator=(const TPageJob &) = delete;

private:
    QPointer<TPageForm> fPage;
};

// What the main window offers the pages. Nothing but the main window implements
// it; the pages never see the window's class.
class IPageShell {
public:
    virtual ~IPageShell() = default;
    // A new page of the kind owned by the main window, docked or free; null for
    // an ordinal outside 0..3.
    virtual TPageForm *CreatePage(TPage page, bool undocked) = 0;
    // The first page of the kind in the screen's order; null when none.
    virtual TPageForm *FindForm(TPage formType) const = 0;
    // Every page of the kind in the screen's order (empty when none).
    virtual QList<TPageForm *> FindAllForms(TPage formType) const = 0;
    // The page the user works in and its kind; null when that is no data
    // editor, vertical designer or log viewer.
    virtual TPageForm *FindActiveForm(TPage *formType) const = 0;
    // Brings a page to the user: its tab to the front, or a free window flashed.
    virtual void ShowForm(TPageForm *form) = 0;
    // The page sits on a tab of the main page control, the front one or not.
    virtual bool IsDocked(const TPageForm *page) const = 0;
    // Data editors, vertical designers and log viewers open.
    virtual int WindowCount() const = 0;
    // Set by No to All: the pages closing in this round go without asking.
    virtual bool CloseNoSave() const = 0;
    virtual void SetCloseNoSave(bool value) = 0;
    // Closes every data editor or every log viewer, asking to save when query.
    virtual void CloseAll(TPage page, bool query) = 0;
    // Frees a closing page with its tab.
    virtual void RemoveEditor(TPageForm *editor) = 0;
    virtual void RemoveLogView(TPageForm *logView) = 0;
    // The mass PDF export over every log viewer: whether each viewer's file in
    // the project folder could be written (reporting the first that cannot, or
    // that there is no viewer), and the export itself. A shell without viewers
    // has nothing to export.
    virtual bool CheckOpenedPDF() { return false; }
    virtual void CreateAllViewPDF() {}
    // The group names, and the entity names, of the tables of one data kind (a
    // TWRData ordinal) in every open data editor, which the designer's property
    // dialogs offer; the names take in the grids' pending edits. A shell without
    // data editors offers none.
    virtual QStringList GetGroupNames(int dataKind)
    {
        Q_UNUSED(dataKind);
        return {};
    }
    virtual QStringList GetDataNames(int dataKind)
    {
        Q_UNUSED(dataKind);
        return {};
    }

    // The file openers. OpenAnyFile opens a file by its extension and answers
    // what kind of file it handed on (TOpenResult), not whether that worked. A
    // shell without openers opens nothing.
    virtual int OpenAnyFile(const QString &) { return orNothing; }
    // Closes every data editor that is untitled, unmodified and holds no data set.
    virtual void CloseEmptyEditor() {}
    // False when another data editor shows the file (or project-database
    // borehole) and the user does not want it opened again.
    virtual bool CheckForDuplicateDataFile(const QString &) { return true; }
    // A new data editor for the open or last design.
    virtual void CreateNewDataFile_Execute() {}
    // Brings a data editor's tables up to date with the open design.
    virtual void UpdateTemplate(TPageForm *) {}
    // Refills the project tree from a folder.
    virtual void UpdateProjectMngr(const QString &) {}
    // While held, new docked pages wait off the tab bar and join it together
    // when the last hold ends (TNewTabsHeld).
    virtual void HoldNewTabs(bool hold) { Q_UNUSED(hold); }

    // What OpenAnyFile handed a file on to, by its extension.
    enum TOpenResult : int {
        orDataFile = 0,    // ".ldat8"
        orOldDataFile = 1, // ".dat", converted
        orDesign = 2,      // ".ldfx8"
        orTemplate = 3,    // ".ldat8x", opened untitled
        orLog = 4,         // ".wrt8"
        orBatch = 5,       // ".btc8"
        orNothing = 6,     // a missing file, a folder or another extension
    };
};

// The main window's services; null in batch runs and model tests, where a page
// behaves as the only window and CloseNoSave is off.
IPageShell *Wr8MainFrm();

// A job that opens a page per borehole holds the new tabs for its whole run:
// the tab bar lays out every tab again for each tab it gains, so that pages
// added one by one cost more the more there are, and a Cancel that closes them
// again cost as much once more. Pages closed before the hold ends never reach
// the bar.
class TNewTabsHeld {
public:
    TNewTabsHeld();
    ~TNewTabsHeld();
    TNewTabsHeld(const TNewTabsHeld &) = delete;
    TNewTabsHeld &operator=(const TNewTabsHeld &) = delete;

private:
    IPageShell *fShell;
};
// Installs the shell (the main window, or a test's) and returns the one it
// replaces; nullptr removes it. The caller keeps ownership.
IPageShell *SetWr8MainFrm(IPageShell *shell);
// The main window as a widget, the owner of the forms that belong to it; null
// when no shell is set or the shell is no widget.
QWidget *Wr8MainWindow();

// Hides the shared keyword picker when the main window changes its page; the
// data editor, which owns the picker, installs it. Returns the one it replaces.
std::function<void()> SetKeywordPickerHider(std::function<void()> hider);
// Runs the installed hider, if any.
void HideKeywordPicker();

// Makes a page of one kind with the given owner.
using TPageFactory = std::function<TPageForm *(QWidget *owner)>;
// Sets the factory of a kind and returns the one it replaces; an empty factory
// removes it. An ordinal outside 0..3 is ignored.
TPageFactory RegisterPageFactory(TPage kind, TPageFactory factory);
// Whether the kind has a factory.
bool HasPageFactory(TPage kind);
// A new page of the kind from its factory; null for a kind without one and for
// an ordinal outside 0..3.
TPageForm *CreatePageForm(TPage kind, QWidget *owner);

} // namespace wm
