#pragma once
// A main window that hosts no pages, for tests that need one to own or place
// their windows (install it with SetWr8MainFrm).
#include "foundation/ui/page_form.h"

#include <QWidget>

namespace wm::test {

class EmptyPageShell : public QWidget, public IPageShell {
public:
    TPageForm *CreatePage(TPage, bool) override { return nullptr; }
    TPageForm *FindForm(TPage) const override { return nullptr; }
    QList<TPageForm *> FindAllForms(TPage) const override { return {}; }
    TPageForm *FindActiveForm(TPage *) const override { return nullptr; }
    void ShowForm(TPageForm *) override {}
    bool IsDocked(const TPageForm *) const override { return false; }
    int WindowCount() const override { return 0; }
    bool CloseNoSave() const override { return false; }
    void SetCloseNoSave(bool) override {}
    void CloseAll(TPage, bool) override {}
    void RemoveEditor(TPageForm *) override {}
    void RemoveLogView(TPageForm *) override {}
};

} // namespace wm::test
