#pragma once
#include "foundation/history_list.h"

class QMenu;

namespace wm {

// Both empty the menu, reload the list from its file (without vanished files) and
// add one entry per file, captioned "&<n>. <name>" with the number from 1 and the
// file name without folder; each entry's data() is the file's index in the list and
// its click goes to the list's OnClick with the entry as sender.

// Enables the menu exactly when the list is not empty; nothing else is touched.
void BuildMenu(THistoryList &list, QMenu *parent);
// When the list is not empty, enables the menu and the menu it hangs in; an empty
// list leaves both as they were.
void BuildElMenu(THistoryList &list, QMenu *parent);

} // namespace wm
