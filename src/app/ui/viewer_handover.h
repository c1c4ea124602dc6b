#pragma once
// The compiler's hand-over in a run with a window: every compiled log opens a
// log viewer page of the main window.
#include "logview/document_handover.h"
#include "logview/ui/log_viewer_frm.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace wm {


class TViewerPage final : public IDocumentView {
public:
    explicit TViewerPage(TLogViewerFrm *form) : Form(form) {}
    TLogDocument *ViewDocument() override;
    // Null once the page has been closed.
    QPointer<TLogViewerFrm> Form;
};

class TViewerHandover final : public ILogViewHandover {
public:
    // A new viewer page made by the shell (a free window when undocked, or when
    // the settings keep log views separate), captioned after caption, that takes
    // the log over. Raises Exception when there is no shell or it made no viewer.
    ILogViewPage *DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked) override;
    // Raises Exception for a view this hand-over did not make or one since closed.
    void UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log) override;

private:
    std::vector<std::unique_ptr<TViewerPage>> fPages;
};

} // namespace wm
