#pragma once
// The status window on screen as the program shows it (its form, modal while a
// job runs), letting events run at every report of a job while it shows, as the
// job's event runs do once they fall due: a test meets those event runs without
// a clock. Needs the foundation's user interface.
#include "foundation/ui/zaruro_frm.h"
#include "foundation/zaruro.h"
#include "platform/job_gate.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace wm::test {

class TFormWithEventRuns final : public IZaruroView {
public:
    explicit TFormWithEventRuns(TZaruro &window) : fWindow(window), fForm(StatusWindowViewFactory()(window)) {}
    void Sync() override
    {
        fForm->Sync();
        if (OnSync)
            OnSync();
        if (fInside || !fWindow.InOperation() || !fWindow.Visible())
            return;
        fInside = true;
        {
            const TJobEventRun run;
            if (InRun)
                InRun();
            QCoreApplication::processEvents();
        }
        fInside = false;
    }

    // Runs first inside each event run: what arrives while it lasts.
    std::function<void()> InRun;
    // Runs whenever the window changes.
    std::function<void()> OnSync;

private:
    TZaruro &fWindow;
    std::unique_ptr<IZaruroView> fForm;
    bool fInside = false;
};

} // namespace wm::test
