#pragma once
// The setting a compiled log is drawn in by the page renderer's tests: the
// reference resolution of 96, scratch settings (the recent-log list among
// them), the status window writing into a folder of the test's own, and every
// message answered by script.
#include "compile/wr_registry.h"
#include "foundation/history_list.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace wm::test {

class TRendererTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerCompiledClasses(); }
    void SetUp() override
    {
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        // Saving and loading a log add it to the recent-log list file.
        QDir().mkpath(QFileInfo(settings->WrLogHistory->FileName()).absolutePath());
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override
    {
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
    }
    ScopedScriptedMessages messages;
    QTemporaryDir dir;
    ScopedSettings settings;
    TScreenMetrics metrics;
};

} // namespace wm::test
