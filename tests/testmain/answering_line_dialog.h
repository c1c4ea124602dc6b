#pragma once
// Answers the line properties dialog without a window with a set line, and keeps
// how often it ran and whether it offered waves.
#include "resources/ui/line_type_entry.h"

namespace wm::test {

class TAnsweringLineDialog : public ILineTypeDialogRunner {
public:
    LType Answer = MakeLType(0x0000FF, 3, psDash, 0.0);
    int Runs = 0;
    bool WavyShown = false;
    bool HasDialog() const override { return true; }
    bool RunLineDialog(LType &line, bool wavyShown) override
    {
        ++Runs;
        WavyShown = wavyShown;
        line = Answer;
        if (wavyShown)
            line.WavAmp = kWavyLineAmplitude;
        return true;
    }
};

} // namespace wm::test
