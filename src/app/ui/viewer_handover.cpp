/*
 * Passes finished logs to viewer pages and keeps a TViewerPage handle for each. DisplayLog opens a
 * page and returns its handle, which UpdateLog later takes to load a new log into the same form.
 */
#include "app/ui/viewer_handover.h"

#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/ui/page_form.h"
#include "logview/ui/log_viewer_frm.h"

#include <algorithm>

namespace wm {

TLogDocument *TViewerPage::ViewDocument() { return Form ? &Form->Document() : nullptr; }

ILogViewPage *TViewerHandover::DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked)
{
    IPageShell *shell = Wr8MainFrm();
    // A missing shell and a page of another type both end as null here, so one test covers them.
    auto *form = shell ? dynamic_cast<TLogViewerFrm *>(
                             shell->CreatePage(TPage::pViewer, undocked || (DNA && DNA->SeparateLogView)))
                       : nullptr;
    if (!form)
        throw Exception(QStringLiteral("No log viewer could be opened."));
    form->Document().fTabFileName = caption;
    form->LoadFromList(log);
    // Kept for the run even once closed: the compiler may still name the view.
    fPages.push_back(std::make_unique<TViewerPage>(form));
    // The handover keeps ownership; the pointer stays good as fPages grows, because only the
    // unique_ptrs move.
    return fPages.back().get();
}

void TViewerHandover::UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log)
{
    const auto it = std::find_if(fPages.begin(), fPages.end(),
                                 [&view](const std::unique_ptr<TViewerPage> &page) { return page.get() == &view; });
    // The handle may outlast its form, so both are tested.
    if (it == fPages.end() || !(*it)->Form)
        throw Exception(QStringLiteral("The log view is no longer open."));
    (*it)->Form->LoadFromList(log);
}

} // namespace wm
