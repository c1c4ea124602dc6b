#pragma once
// The import of the binary ".LDF" designs of earlier program versions ("LDF2001",
// "LDF2003", "LDF2004" and "LDF2005") into a designer's controller, and the open
// routine the designer's open command runs for such a file. Nothing here writes an
// ".LDF" file.
//
// An ".LDF" file is a 53-byte header, for "LDF2005" a 256-byte block of designer
// settings, then one 376-byte record per item, a picture's record followed by its
// Windows bitmap file and a note's record by its text. Every length and count in
// it is untrusted: a string never reads past its room, a note text or a bitmap is
// only taken when the file holds all of it, and nothing is allocated for a size
// the file cannot back. Numbers turned into integers saturate, and an ordinal
// beyond its enumeration leaves the item's default. A file that ends before its
// records do keeps what was read and says so.
#include <QString>

#include <array>
#include <cstdint>

namespace wm {

class TldController;

// The bytes of the header, the settings block and one item record.
inline constexpr int LdfHeaderSize = 53;
inline constexpr int LdfSettingsSize = 256;
inline constexpr int LdfRecordSize = 376;

// The six-byte real of the old files: byte 0 the exponent e, bytes 1 to 5 the
// 39-bit fraction f (least significant byte first), the top bit of byte 5 the sign
// s; 0 when e is 0, else (-1)^s * 2^(e - 129) * (1 + f / 2^39), exact in a double.
double Real48ToDouble(const std::array<std::uint8_t, 6> &bytes);

// Reads FileName into Controller, a designer's controller (TldController::Create):
// the design header, the settings' page size and orientation, and one item per
// record on the section it names, added to OList. Progress and messages go through
// the status window, which is hidden at the end on every path.
// False for a version that is not accepted and for a file that ends inside its
// header (nothing changed, after a warning), and when the user cancels between
// records (the items read are removed again). A file that ends before its records
// do, or inside a record's bitmap or note text, keeps the items read before, warns
// with the file name and how many records were read, and answers True.
// A file that cannot be opened raises EInOutError naming it.
bool ImportLDFFile(const QString &FileName, TldController &Controller);

// The designer's open command for an ".LDF" file: zoom 1, the import, then the
// design saved without previews as "<base name>.ldfx8.tmp" in the settings'
// project folder, the controller cleared (items and both undo stacks) and that
// file read back through the design-file reader, so every item is exactly what its
// element reads. The temporary file is deleted and the preview setting restored on
// every path. False when the import or the temporary save fails.
bool OpenLDFDesign(const QString &FileName, TldController &Controller);

} // namespace wm
