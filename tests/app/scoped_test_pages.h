#pragma once
// The main window's surroundings in a test: page factories making the test's
// own page class, the application's pages, and the icon module the tabs use.
#include "app/ui/horz_design_frm.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/page_form.h"

#include <QCoreApplication>
#include <QEvent>

namespace wm::test {

// A page with nothing to save, for tests that only need pages to exist.
class TQuietPage final : public TPageForm {
public:
    TQuietPage(TPage kind, QWidget *owner) : TPageForm(kind, owner) {}

protected:
    TSaveQuestion SaveQuestion() const override { return {}; }
    void SaveModifications() override {}
};

template <class TTestPage>
class ScopedTestPages {
public:
    ScopedTestPages()
    {
        for (TPage kind : {TPage::pEditor, TPage::pVertDesigner, TPage::pViewer})
            saved_[int(kind)] =
                RegisterPageFactory(kind, [kind](QWidget *owner) { return new TTestPage(kind, owner); });
        saved_[int(TPage::pHorzDesigner)] = RegisterPageFactory(TPage::pHorzDesigner, {});
        RegisterAppPages();
        CreateIconModule();
    }
    // Call once the main window is gone: frees what the pages left behind.
    ~ScopedTestPages()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeIconModule();
        for (int k = 0; k < PageKindCount; ++k)
            RegisterPageFactory(TPage(k), saved_[k]);
    }
    ScopedTestPages(const ScopedTestPages &) = delete;
    ScopedTestPages &operator=(const ScopedTestPages &) = delete;

private:
    TPageFactory saved_[PageKindCount];
};

} // namespace wm::test
