// The one main of every test executable: a Qt application without a screen, every
// known folder in a fresh temporary folder, no shell side effects, en_US numbers.
#include "test_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer a test that takes memory no input should cost fails at
// once with the allocation that did it: one block beyond 2 GiB, or a process
// beyond 3 GiB. The environment's ASAN_OPTIONS still override these.
extern "C" const char *__asan_default_options()
{
    return "max_allocation_size_mb=2048:hard_rss_limit_mb=3072";
}
#endif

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
