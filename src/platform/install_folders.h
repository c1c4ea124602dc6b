#pragma once
// The two folders of an installed program: the one it writes its own data into,
// per user, and the one it reads what the installation ships from.
#include <QString>

namespace wm {

// The folder the program writes its own data into (settings ini, the machine
// scope of the registry store, recent lists, the user's keyword list, pattern and
// symbol libraries), with a trailing "/". Per user: $XDG_DATA_HOME/welmora/; with
// WELMORA_PROGRAM_DATA set, that folder + "Dunmarch/Welmora/" as in development
// and tests.
QString ProgramDataFolder();

// The read-only folder of what an installation ships (libraries and keyword list
// to start from, the Munsell and error tables, the samples), with a trailing "/":
// WELMORA_SHARE_DATA when set, else "../share/welmora/" from the executable's
// folder. Empty when there is none (a test executable); the program data folder
// then holds those files.
QString ShippedDataFolder();

} // namespace wm
