#pragma once
// A long job's feedback for tests: it records what the job reported and, when
// told to, asks the job to stop once a number of steps have begun.
#include "foundation/job_feedback.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace wm::test {

class TTestFeedback final : public IJobFeedback {
public:
    // stopAfter < 0: never stop.
    explicit TTestFeedback(int stopAfter = -1) : StopAfter(stopAfter) {}

    void Progress(int done, int total) override { Reports << qMakePair(done, total); }
    void Step(const QString &text) override { Steps << text; }
    bool Cancelled() override { return StopAfter >= 0 && Reports.size() >= StopAfter; }

    int StopAfter;
    // (done, total) of every step begun, in order.
    QList<QPair<int, int>> Reports;
    QStringList Steps;
};

} // namespace wm::test
