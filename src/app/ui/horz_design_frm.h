#pragma once
#include "foundation/ui/page_form.h"

class QToolBar;

namespace wm {

// The placeholder page of the horizontal designer: a tool bar whose buttons do
// nothing and a close query that always agrees. Only a direct CreatePage of
// its kind makes one.
class THorzDesignFrm final : public TPageForm {
    Q_OBJECT
public:
    explicit THorzDesignFrm(QWidget *owner = nullptr);
    void FormCloseQuery(bool &canClose) override { canClose = true; }

    QToolBar *ToolBar = nullptr;

protected:
    TSaveQuestion SaveQuestion() const override { return {}; }
    void SaveModifications() override {}
};

// Registers the page kinds the application itself makes (the horizontal designer).
void RegisterAppPages();

} // namespace wm
