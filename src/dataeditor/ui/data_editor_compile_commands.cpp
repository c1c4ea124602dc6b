/*
 * Turns the data sets behind open editor pages into log viewers, and checks a data set against the
 * open design. A compiling command first saves the pages into the data set, then runs a
 * TWRCompiler over it and hands the result to a new or an existing viewer. RunCompileCommand wraps
 * these jobs, so a cancel raised deep inside as EZaruroAbort ends in one message. Two pieces of
 * state outlive a command: the tab counters, shared by the whole program, and the last viewer,
 * remembered on each editor.
 */
#include "dataeditor/ui/data_editor_compile_commands.h"

#include "compile/data_compile.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "dataeditor/check_data.h"
#include "dataeditor/tmplt.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/editor_commands.h"
#include "design/compile_design.h"
#include "design/ld_base_list.h"
#include "design/ld_designer_page.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/ui/edit_text_dialog.h"
#include "foundation/ui/page_form.h"
#include "foundation/zaruro.h"
#include "logview/btc8_list.h"
#include "logview/document_handover.h"
#include "logview/ui/batch_dialogs.h"
#include "logview/ui/log_setting_frm.h"
#include "logview/ui/log_viewer_frm.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>

#include <memory>

namespace wm {

namespace {

// Name of the dynamic property that setLastLogView writes and LastLogView reads; both must use it
// with the same void pointer type, or the read gives null.
const char kLastLogView[] = "fLastLogView";

std::unique_ptr<QHash<QString, int>> &counters()
{
    // Held through a pointer so that CreateLogViewCounters can swap in a new dictionary; it is
    // null until the first creation.
    static std::unique_ptr<QHash<QString, int>> dictionary;
    return dictionary;
}

// Compiles item by item with the status window's feedback; its Cancel raises
// EZaruroAbort, leaving every viewer as it was.
void process(TWRCompiler &compiler)
{
    if (!compiler.Process(StatusWindowFeedback()))
        throw EZaruroAbort(OperationAbortedText());
}

void setLastLogView(TDataEditorFrm &editor, ILogViewPage *view)
{
    // Only the address is kept, without ownership. It goes in as an ILogViewPage pointer and must
    // be cast back to exactly that type, since void drops the type information.
    editor.setProperty(kLastLogView, QVariant::fromValue(static_cast<void *>(view)));
}

// The viewer a page made by the hand-over shows in; null once it was closed.
TLogViewerFrm *viewerOf(ILogViewPage *view)
{
    auto *documentView = dynamic_cast<IDocumentView *>(view);
    TLogDocument *document = documentView ? documentView->ViewDocument() : nullptr;
    IPageShell *shell = Wr8MainFrm();
    if (!document || !shell)
        return nullptr;
    for (TPageForm *form : shell->FindAllForms(TPage::pViewer)) {
        auto *viewer = dynamic_cast<TLogViewerFrm *>(form);
        // Compares document addresses, not names, so two viewers made from the same data source
        // are told apart.
        if (viewer && &viewer->Document() == document)
            return viewer;
    }
    return nullptr;
}

} // namespace

// Qt stacks override cursors, so each set needs its own restore; nested instances therefore work,
// and the copy operations are deleted to keep the pairs matched.
TBusyCursor::TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TBusyCursor::~TBusyCursor() { QApplication::restoreOverrideCursor(); }

void RunCompileCommand(const std::function<void()> &command, const QString &cancelText)
{
    // Declared outside the try block, so the job still exists while the handler shows the cancel
    // message.
    const TStatusOperation job;
    try {
        command();
    } catch (const EZaruroAbort &) {
        ShowCancelledMessage(cancelText);
    }
}

bool ShowCompileAllSettings(TCompileDesign &design, TTimeDateFilter &filter)
{
    design = GetCompileDesign();
    // Both depths are dropped on return: CompileIntoNewViewer takes the range from each data set
    // instead.
    double kb = 0.0;
    double td = 0.0;
    return ShowLogSettings(kb, td, 0.0, 0.0, design, &filter, true);
}

void CompileIntoNewViewer(TWRDataModule &data, TldBaseList &design, const QString &source, TTimeDateFilter *filter)
{
    // Each data set is compiled over its own depth range.
    if (DNA) {
        // These are shared settings and are not put back here. After data sets of 0 to 50 and 10
        // to 80 are compiled in turn, 10 and 80 remain.
        DNA->StartDepth = data.TopDepth;
        DNA->EndDepth = data.BaseDepth;
    }
    TWRCompiler compiler(data, design, source, filter);
    process(compiler);
    // The name is taken only after the compile succeeded, so a cancelled one uses up no number,
    // and before DisplayFromList, which opens the page.
    compiler.fTabFileName = NextLogTabName(source);
    compiler.DisplayFromList();
}

QHash<QString, int> &LogViewCounters()
{
    if (!counters())
        CreateLogViewCounters();
    return *counters();
}

// The assignment destroys the earlier dictionary and restarts the numbering; a reference obtained
// from LogViewCounters before it must not be used afterwards.
void CreateLogViewCounters() { counters() = std::make_unique<QHash<QString, int>>(); }

QString NextLogTabName(const QString &dataSource)
{
    QString name = ExtractFileBaseName(dataSource);
    if (name.isEmpty())
        name = QStringLiteral("untitled");
    // Counts go by base name alone, so sources without a name all share the "untitled" count.
    return NextNumberedName(LogViewCounters(), name);
}

ILogViewPage *LastLogView(const TDataEditorFrm &editor)
{
    // An editor without the property yields an invalid QVariant, whose value is a null pointer.
    return static_cast<ILogViewPage *>(editor.property(kLastLogView).value<void *>());
}

void cmdCompileLogExecute(TDataEditorFrm &editor)
{
    // The hot key reaches only the editor the user sees.
    if (!editor.isWindow() && !editor.IsActiveEditor())
        return;
    RunCompileCommand([&editor] {
        // The save must come before WrData is dereferenced: it brings in the pages' edits, and
        // builds the data set again if a save to the database has freed it.
        editor.SaveEditor();
        TWRDataModule &data = *editor.Model().WrData;
        TCompileDesign design = GetCompileDesign();
        TTimeDateFilter filter;
        double kb = data.TopDepth;
        double td = data.BaseDepth;
        // This return leaves only the lambda; the repaint after RunCompileCommand still happens.
        if (!ShowLogSettings(kb, td, data.MinDepth(), data.MaxDepth(), design, &filter, false))
            return;
        // Set after the settings dialog has closed, so the user does not answer it under a wait
        // cursor.
        TBusyCursor busy;
        TWRCompiler compiler(data, *design.Design(), editor.DataSource(), &filter);
        process(compiler);
        compiler.fTabFileName = NextLogTabName(editor.DataSource());
        setLastLogView(editor, compiler.DisplayFromList());
    });
    editor.update();
}

void cmdUpdateLogExecute(TDataEditorFrm &editor)
{
    RunCompileCommand([&editor] {
        editor.SaveEditor();
        TCompileDesign design = GetCompileDesign();
        // No settings dialog runs in this command, so a design that failed to load has to be
        // caught here before it is dereferenced.
        if (!design.Design()) {
            ShowErrorMessage(design.Failure(), 0);
            return;
        }
        TTimeDateFilter filter;
        TWRCompiler compiler(*editor.Model().WrData, *design.Design(), editor.DataSource(), &filter);
        process(compiler);
        // A viewer closed since gives way to a new one, whose tab keeps the
        // caption of a page made empty.
        ILogViewPage *view = LastLogView(editor);
        TLogViewerFrm *viewer = viewerOf(view);
        if (viewer) {
            // Refilling an open viewer takes no new tab number, as NextLogTabName is not called on
            // this path.
            compiler.UpdateLogView(*view);
        } else {
            view = compiler.DisplayFromList();
            setLastLogView(editor, view);
            // Looked up again because the new page has to be brought to the front just like a
            // refilled one.
            viewer = viewerOf(view);
        }
        if (IPageShell *shell = Wr8MainFrm(); shell && viewer)
            shell->ShowForm(viewer);
    });
}

void cmdCompileAllLogsExecute(TDataEditorFrm &editor)
{
    // An editor closed while the logs compile is passed over.
    QList<QPointer<TDataEditorFrm>> editors;
    if (IPageShell *shell = Wr8MainFrm()) {
        for (TPageForm *form : shell->FindAllForms(TPage::pEditor))
            if (auto *each = dynamic_cast<TDataEditorFrm *>(form))
                editors << each;
    } else {
        // Without a main window there is no list of pages to ask, so only the calling editor is
        // compiled.
        editors << &editor;
    }
    if (editors.isEmpty()) {
        ShowInfoMessage(QStringLiteral("No open data files were found."), 0);
        return;
    }
    RunCompileCommand([&editors] {
        TTimeDateFilter filter;
        TCompileDesign design;
        if (!ShowCompileAllSettings(design, filter))
            return;
        TBusyCursor busy;
        // A cancel stops the editor being compiled; the logs of the editors
        // before it stay open, the editors after it are left alone.
        for (TDataEditorFrm *each : std::as_const(editors)) {
            // The guarded pointer is read when the loop reaches it, so an editor destroyed during
            // an earlier compile shows up as null here.
            if (!each)
                continue;
            each->SaveEditor();
            CompileIntoNewViewer(*each->Model().WrData, *design.Design(), each->DataSource(), &filter);
        }
    }, QStringLiteral("The compilation was cancelled; the logs compiled before it stay open."));
    editor.update();
}

void cmdCheckDataExecute(TDataEditorFrm &editor)
{
    IPageShell *shell = Wr8MainFrm();
    auto *designer = shell ? dynamic_cast<IDesignerPage *>(shell->FindForm(TPage::pVertDesigner)) : nullptr;
    const TldBaseList *design = designer ? designer->GetOList() : nullptr;
    if (!design)
        return;
    RunCompileCommand([&editor, design] {
        // What the grids hold now, as every command that needs the data set
        // sees it: the report never contradicts the screen.
        editor.SaveEditor();
        // The design is turned into a data set first, so the report compares two objects of the
        // same kind; this one is freed when the lambda ends.
        const std::unique_ptr<TWRDataModule> designSet = DataSetFromDesign(*design);
        ShowTextList(CheckDataReport(*editor.Model().WrData, *designSet),
                     QStringLiteral("Check Data against LogDesign"));
    }, QStringLiteral("The check was cancelled; no report was made."));
    editor.update();
}

void cmdBatchCompileExecute(TDataEditorFrm &editor)
{
    // Stays empty unless the source kind is 0; a page of kind 1 saves to the project database
    // under a borehole name and adds no entry.
    TBtc8List list;
    // An editor showing an existing file starts the list with it.
    if (editor.Model().GetSourceKind() == 0)
        list.Add(std::make_unique<TBtc8Rec>(editor.GetFilename()));
    ShowBatchCompile(list);
    editor.update();
}

void cmdUpdateFromDesignExecute(TDataEditorFrm &editor)
{
    RunCompileCommand([&editor] {
        // Saved first so that edits still in the grids are in the data set before the main window
        // works on the page.
        editor.SaveEditor();
        if (IPageShell *shell = Wr8MainFrm())
            shell->UpdateTemplate(&editor);
    }, QStringLiteral("The update was cancelled; the pages are as they were."));
}

void RegisterCompileCommands()
{
    // The names are plain strings, so a misspelt one still compiles; change them only together
    // with the places that use them.
    RegisterEditorCommand(QStringLiteral("cmdBatchCompile"), cmdBatchCompileExecute);
    RegisterEditorCommand(QStringLiteral("cmdUpdateFromDesign"), cmdUpdateFromDesignExecute);
    RegisterEditorCommand(QStringLiteral("cmdCompileLog"), cmdCompileLogExecute);
    RegisterEditorCommand(QStringLiteral("cmdUpdateLog"), cmdUpdateLogExecute);
    RegisterEditorCommand(QStringLiteral("cmdCompileAllLogs"), cmdCompileAllLogsExecute);
    RegisterEditorCommand(QStringLiteral("cmdCheckData"), cmdCheckDataExecute);
}

} // namespace wm
