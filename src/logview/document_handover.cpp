/*
 * Keeps compiled logs in page objects that fPages owns, while callers hold plain pointers to them.
 * DisplayLog adds a page, UpdateLog and Find look one up by address, and Release destroys it with
 * its document.
 */
#include "logview/document_handover.h"

#include "compile/wr_graphics.h"
#include "foundation/exceptions.h"

#include <algorithm>

namespace wm {

ILogViewPage *TDocumentHandover::DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked)
{
    auto page = std::make_unique<TLogDocumentPage>();
    page->Undocked = undocked;
    page->Document.fTabFileName = caption;
    if (log)
        page->Document.LoadFromList(log);
    fPages.push_back(std::move(page));
    return fPages.back().get();
}

void TDocumentHandover::UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log)
{
    TLogDocumentPage *page = Find(&view);
    // A page that was released is no longer found, so a late update throws here instead of writing
    // to it.
    if (!page)
        throw Exception(QStringLiteral("The log view to update is no longer open."));
    if (log)
        page->Document.LoadFromList(log);
}

TLogDocumentPage *TDocumentHandover::Find(const ILogViewPage *view) const
{
    for (const std::unique_ptr<TLogDocumentPage> &page : fPages)
        if (page.get() == view)
            return page.get();
    return nullptr;
}

void TDocumentHandover::Release(const ILogViewPage *view)
{
    auto it = std::find_if(fPages.begin(), fPages.end(),
                           [view](const std::unique_ptr<TLogDocumentPage> &page) { return page.get() == view; });
    // Erasing moves only owning pointers, so pointers to the other pages stay valid.
    if (it != fPages.end())
        fPages.erase(it);
}

} // namespace wm
