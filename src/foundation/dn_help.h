#pragma once
#include <QString>

namespace wm {

// Opens a help topic: HelpURL + topic, with ".htm" appended unless the topic
// already carries it ("log_designer.htm#fonts"). Web addresses open in the
// browser, local pages in their associated program.
void ShowHelpTopic(const QString &topic);

// Asks for a folder starting at folder. True when the user accepted; folder then
// holds the choice with a trailing "/". A cancel leaves folder unchanged. An empty
// caption becomes "Select Project Data Folder ...". allowNewFolder offers creating
// folders in the dialog; useFileDialog picks the file-dialog style over the
// toolkit's plain browser. The browser stays on top, at the screen's top edge,
// centred on the window it is asked from.
bool SelectFolder(const QString &caption, QString &folder, bool allowNewFolder, bool useFileDialog);

} // namespace wm
