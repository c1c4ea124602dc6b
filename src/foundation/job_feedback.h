#pragma once
// What a long job (an output written page by page, a compilation, an import)
// tells the person waiting for it, and how it learns that they want it to stop.
// The job asks Cancelled() before each step and stops there, leaving what it
// would have replaced as it was; Progress and Step only report.
#include <QString>

#include <atomic>

namespace wm {

class IJobFeedback {
public:
    virtual ~IJobFeedback() = default;
    // done steps of total are finished; the next one begins.
    virtual void Progress(int done, int total) = 0;
    // A line naming what the job does now.
    virtual void Step(const QString &text) = 0;
    // True once the job is to stop at its next step.
    virtual bool Cancelled() = 0;
    // A flag that rises with Cancel and may be read on any thread, so the workers
    // of an output start nothing once Cancel was pressed; asked on the job's own
    // thread, before any worker starts. Null where Cancel has no such flag.
    virtual const std::atomic<bool> *CancelFlag() { return nullptr; }
    // The steps from now on run to their end (true; nested calls count) or may
    // stop again (false): where Cancel is a button, it cannot be pressed
    // meanwhile, so none is spent on a step that would not hear it.
    virtual void HoldCancel(bool) {}
};

// Shows nothing and never asks a job to stop.
IJobFeedback &NoJobFeedback();

// A step that, once begun, runs to its end (the pages of a data set already
// changed): it reports through another feedback and still asks it, which lets
// that feedback's events run, but never stops.
class TRunToEndFeedback final : public IJobFeedback {
public:
    // The shown feedback's Cancel is held (HoldCancel) while this lives.
    explicit TRunToEndFeedback(IJobFeedback &shown) : fShown(shown) { fShown.HoldCancel(true); }
    ~TRunToEndFeedback() override { fShown.HoldCancel(false); }
    TRunToEndFeedback(const TRunToEndFeedback &) = delete;
    TRunToEndFeedback &operator=(const TRunToEndFeedback &) = delete;
    void Progress(int done, int total) override { fShown.Progress(done, total); }
    void Step(const QString &text) override { fShown.Step(text); }
    bool Cancelled() override
    {
        fShown.Cancelled();
        return false;
    }

private:
    IJobFeedback &fShown;
};

// One of many alike parts of a job (the page of each of many boreholes): the
// part's own progress moves the gauge within its share of the whole, its lines
// are left out (the job's line names the part), and its Cancel is the job's.
class TPartFeedback final : public IJobFeedback {
public:
    TPartFeedback(IJobFeedback &whole, int part, int parts);
    TPartFeedback(const TPartFeedback &) = delete;
    TPartFeedback &operator=(const TPartFeedback &) = delete;
    void Progress(int done, int total) override;
    void Step(const QString &) override {}
    bool Cancelled() override { return fWhole.Cancelled(); }
    const std::atomic<bool> *CancelFlag() override { return fWhole.CancelFlag(); }
    void HoldCancel(bool hold) override { fWhole.HoldCancel(hold); }

private:
    IJobFeedback &fWhole;
    int fPart;
    int fParts;
    // The steps of a part on the whole's gauge.
    int fScale;
};

} // namespace wm
