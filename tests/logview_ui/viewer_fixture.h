#pragma once
// A log viewer page on the five-page fixture log (or the compiled sample
// borehole), sized so that its paint box is shorter than one sheet.
#include "logview/log_fixture.h"
#include "logview/ui/log_viewer_frm.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace wm::test {

class TViewerFixture : public TLogFixture {
protected:
    void SetUp() override
    {
        TLogFixture::SetUp();
        settings->MarginY = 500; // half an inch above and below every page
    }
    void TearDown() override
    {
        viewer.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TLogFixture::TearDown();
    }

    // A viewer on the fixture's log, handed over as the compiler does, with
    // fTabFileName as its caption's name when given; shown and painted once.
    TLogViewerFrm *OpenFixtureViewer(const QString &name = QString(), bool inches = true)
    {
        auto log = CompileFixtureLog(inches);
        if (!log)
            return nullptr;
        return Show(log, name);
    }
    TLogViewerFrm *Show(std::unique_ptr<TWRBaseList> &log, const QString &name)
    {
        viewer = std::make_unique<TLogViewerFrm>();
        viewer->Document().fTabFileName = name;
        viewer->LoadFromList(log);
        viewer->resize(900, 700);
        viewer->show();
        Settle();
        return viewer.get();
    }
    // Lets the paint box paint what is pending.
    void Settle() const
    {
        viewer->PB->repaint();
        QCoreApplication::processEvents();
    }
    // Whether the status window showed the text as a message (its memo starts
    // on a new line).
    bool Shown(const QString &text)
    {
        for (const TStatusWindowMessage &m : messages->Windows)
            if (m.MemoText.trimmed() == text)
                return true;
        return false;
    }
    // The sheet height at the screen's resolution, in pixels.
    int Sheet() const { return viewer->Document().SheetStep().height(); }
    int MarginPixels() const { return viewer->Document().ScreenDraw().VertMarginP(); }

    std::unique_ptr<TLogViewerFrm> viewer;
};

} // namespace wm::test
