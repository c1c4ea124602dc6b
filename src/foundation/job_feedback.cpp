/*
 * Supplies the feedback that ignores all reports, and maps a part's progress onto the gauge of the
 * whole job.
 */
#include "foundation/job_feedback.h"

#include <algorithm>
#include <climits>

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

TPartFeedback::TPartFeedback(IJobFeedback &whole, int part, int parts)
    : fWhole(whole), fPart(std::max(part, 0)), fParts(std::max(parts, 1)),
      fScale(std::clamp(INT_MAX / std::max(parts, 1), 1, 1000))
{
}

void TPartFeedback::Progress(int done, int total)
{
    // Part 1 of 3 at 5 of 10 reports 1500 of 3000; fScale shrinks for huge part counts so the
    // total fits an int.
    const qint64 within = total > 0 ? qint64(std::clamp(done, 0, total)) * fScale / total : 0;
    fWhole.Progress(int(qint64(fPart) * fScale + within), int(qint64(fParts) * fScale));
}

} // namespace wm
