#pragma once
// The compiler's hand-over without a window: every compiled log becomes a log
// document that the batch runner writes its outputs from and then frees. The
// main window's log-viewer pages replace this hand-over when there is a window.
#include "compile/log_view_handover.h"
#include "logview/log_document.h"

#include <memory>
#include <vector>

namespace wm {

// A view whose log is a log document: the batch runners write their outputs
// from it, whichever hand-over made it.
class IDocumentView : public ILogViewPage {
public:
    // Null once the view has gone.
    virtual TLogDocument *ViewDocument() = 0;
};

class TLogDocumentPage final : public IDocumentView {
public:
    TLogDocument *ViewDocument() override { return &Document; }
    TLogDocument Document;
    bool Undocked = false;
};

class TDocumentHandover final : public ILogViewHandover {
public:
    // A new document that takes the log over (LoadFromList) with the caption as
    // its fTabFileName.
    ILogViewPage *DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked) override;
    // Raises Exception for a page this hand-over did not make.
    void UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log) override;

    // The page as a document page; null when this hand-over did not make it.
    TLogDocumentPage *Find(const ILogViewPage *view) const;
    // Frees one page (a runner is done with it); nothing for another page.
    void Release(const ILogViewPage *view);
    int Count() const { return int(fPages.size()); }

private:
    std::vector<std::unique_ptr<TLogDocumentPage>> fPages;
};

} // namespace wm
