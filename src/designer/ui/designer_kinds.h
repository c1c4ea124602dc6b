#pragma once
// The window side of every kind of design item, one record each (designer_kinds.cpp):
// its insert tool and button, its picture and its property dialog.

namespace wm {

// Registers every kind's tool, picture and property dialog. The designer page
// calls it once before the first page is made; tests call it before they drive
// the designer or a dialog.
void RegisterDesignerKinds();

} // namespace wm
