/*
 * Lays out a bare page, a text-only tool bar above empty space, and registers the factory that
 * makes it.
 */
#include "app/ui/horz_design_frm.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace wm {

THorzDesignFrm::THorzDesignFrm(QWidget *owner) : TPageForm(TPage::pHorzDesigner, owner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar->addAction(QStringLiteral("File"));
    ToolBar->addAction(QStringLiteral("Edit"));
    layout->addWidget(ToolBar);
    // The stretch takes the spare height and so keeps the bar at the top.
    layout->addStretch(1);
    resize(640, 480);
}

void RegisterAppPages()
{
    RegisterPageFactory(TPage::pHorzDesigner, [](QWidget *owner) { return new THorzDesignFrm(owner); });
}

} // namespace wm
