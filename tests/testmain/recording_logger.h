#pragma once
// A logger that keeps every line it is given, for tests and probes of readers that
// report their progress through Logger; ScopedRecordingLogger makes it Logger while
// it lives.
#include "foundation/logger_inf.h"

#include <QStringList>

namespace wm::test {

class TRecordingLogger final : public ILogger {
public:
    QStringList Lines;
    bool Aborted = false;
    using ILogger::Add;
    bool GetAborted() override { return Aborted; }
    int GetProgress() override { return 0; }
    bool GetGaugeVisible() override { return false; }
    void SetProgress(int) override {}
    void SetGaugeVisible(bool) override {}
    void SetAborted(bool value) override { Aborted = value; }
    void Add(const QString &value) override { Lines << value; }
    void Overall_Percent(const QString &, double, double) override {}
    void Percent(double, double) override {}
    void Hide_Gauges() override {}
    void Hides() override {}
};

class ScopedRecordingLogger {
public:
    ScopedRecordingLogger() : fSaved(Logger) { Logger = &Recorder; }
    ~ScopedRecordingLogger() { Logger = fSaved; }
    ScopedRecordingLogger(const ScopedRecordingLogger &) = delete;
    ScopedRecordingLogger &operator=(const ScopedRecordingLogger &) = delete;
    TRecordingLogger Recorder;

private:
    ILogger *fSaved;
};

} // namespace wm::test
