#pragma once
// A project folder of its own and a status window that logs, as a data file's
// read and write expect them, for the tests of what a data set holds packed.
#include "foundation/dna.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm::test {

class DataFileFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScopedSettings settings;
    ScopedScriptedMessages messages;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DNA->ProjectFolder = dir.path() + QLatin1Char('/');
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override
    {
        Logger = nullptr;
        FreeStatusWindow();
    }
};

} // namespace wm::test
