#pragma once
// The surroundings every test and fuzzing executable runs in: no screen, no shell,
// every known folder in a fresh temporary folder, en_US numbers and the headless
// message service. Shared by the test main and the fuzzing harnesses.
#include <QString>

namespace wm::test {

// Before the application object exists: the offscreen platform (unless one is
// chosen), no shell side effects, and every known folder, the user's config, the
// runtime folder and TMPDIR under base (Documents is left for its first lookup to
// create). False when the folders cannot be made.
bool PrepareTestFolders(const QString &base);

// After the application object exists: format settings with en_US as the user's
// locale, and the headless message service, so no question ever blocks.
void InstallTestServices();

} // namespace wm::test
