#pragma once
// The data editor's part of the program's start-up.

namespace wm {

// Called once by a run with windows: the data editor's resources, the hint
// window that shows a picture for a hint naming a JPEG file, the page with its
// file commands, the data template builder the main window's openers use, the
// count of compiled logs per data name, the compile commands, and the cloud
// connector's start-up step with its import command.
void RegisterDataEditor();
// The pictures the data editor's windows draw with (check boxes); registered by
// every grid, as a static library's resources are registered by name before use.
void InitDataEditorResources();

} // namespace wm
