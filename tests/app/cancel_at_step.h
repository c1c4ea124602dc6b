#pragma once
// The status window's view that presses Cancel at a chosen step of a job, for the
// tests and the benchmark that stop long jobs partway.
#include "foundation/message_service.h"
#include "foundation/zaruro.h"

#include <functional>

namespace wm::test {

// Counts the job's steps (each time the window, shown, moves its gauge or adds a
// line) and presses Cancel at step At (0: never), noting how many messages had
// been shown by then.
class TCancelAtStep final : public IZaruroView {
public:
    TCancelAtStep(TZaruro &window, TScriptedMessages &messages) : fWindow(window), fMessages(messages) {}
    void Sync() override
    {
        if (OnSync && !fInside)
            OnSync();
        if (!Counting || fInside)
            return;
        if (!fWindow.Visible()) {
            fShown = false;
            return;
        }
        const int progress = fWindow.GetProgress();
        const qsizetype lines = fWindow.MemoLines().size();
        if (fShown && progress == fProgress && lines == fLines)
            return;
        fShown = true;
        fProgress = progress;
        fLines = lines;
        ++Steps;
        if (AtStep) {
            fInside = true;
            AtStep(Steps);
            fInside = false;
        }
        if (Steps != At || Pressed)
            return;
        Pressed = true;
        SeenAtPress = fMessages.Seen.size();
        WindowsAtPress = fMessages.Windows.size();
        fInside = true;
        fWindow.CancelButtonClick();
        fInside = false;
    }
    void Restart(int at)
    {
        At = at;
        Steps = 0;
        Pressed = false;
        fShown = false;
    }

    bool Counting = true;
    int At = 0;
    int Steps = 0;
    // Runs at each step counted, before a Cancel due at it.
    std::function<void(int step)> AtStep;
    // Runs whenever the window changes.
    std::function<void()> OnSync;
    bool Pressed = false;
    qsizetype SeenAtPress = 0;
    qsizetype WindowsAtPress = 0;

private:
    TZaruro &fWindow;
    TScriptedMessages &fMessages;
    bool fInside = false;
    bool fShown = false;
    int fProgress = -1;
    qsizetype fLines = -1;
};

} // namespace wm::test
