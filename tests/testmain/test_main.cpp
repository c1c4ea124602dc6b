// The one main of every test executable: a Qt application without a screen, every
// known folder in a fresh temporary folder, no shell side effects, en_US numbers.
#include "test_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // Pictures written for review (contact sheets, dialog shots) go beside the build.
    if (qEnvironmentVariableIsEmpty("WELMORA_TEST_OUTPUT"))
        qputenv("WELMORA_TEST_OUTPUT", WELMORA_TEST_OUTPUT_DIR);

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/welmora-test-XXXXXX"));
    if (!root.isValid() || !wm::test::PrepareTestFolders(root.path()))
        return 2;

    QApplication app(argc, argv);
    wm::test::InstallTestServices();

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
