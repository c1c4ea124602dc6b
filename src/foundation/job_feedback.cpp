#include "foundation/job_feedback.h"

namespace wm {

namespace {

class TNoJobFeedback final : public IJobFeedback {
public:
    void Progress(int, int) override {}
    void Step(const QString &) override {}
    bool Cancelled() override { return false; }
};

} // namespace

IJobFeedback &NoJobFeedback()
{
    static TNoJobFeedback none;
    return none;
}

} // namespace wm
