#pragma once

// The start of a bench that drives the main window as the tests do: the
// program's heap as it starts, a folder of its own for the settings and
// projects (prefix: its name under the temporary folder), offscreen unless
// told, the tests' services, then its tests.
#include "platform/large_blocks.h"
#include "platform/large_pages.h"
#include "test_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace wm::bench {

inline int RunWindowBench(int argc, char **argv, const QString &prefix)
{
    wm::StartWithLargePageHeap(argv);
    wm::ReleaseLargeBlocksWhenFreed();
    QTemporaryDir root(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    if (!root.isValid() || !wm::test::PrepareTestFolders(root.path()))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wm::test::InstallTestServices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace wm::bench
