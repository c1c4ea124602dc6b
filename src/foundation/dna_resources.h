#pragma once
#include "foundation/color_names.h"
#include "foundation/dna.h"

#include <QFont>
#include <QString>

namespace wm {

// The last used font of the settings object. A QFont carries no colour, so the
// colour travels beside it.
// Sets the font's family, point size (when the stored size is positive), style
// and the colour from gLastFont, gLastSize, gLastStyle and gLastColor.
void GetFontDefaults(const TDNA &dna, QFont &font, TColor &color);
// Stores the font's family, size in points, style and the colour as the last used
// font.
void SetFontDefaults(TDNA &dna, const QFont &font, TColor color);

// The style bits of a QFont, and its size in points (a font set in pixels taken at
// the 96 dpi reference resolution).
TFontStyles FontStylesOf(const QFont &font);
int FontPointsOf(const QFont &font);
// Sets the font's bold, italic, underline and strike-out from style bits.
void SetFontStyles(QFont &font, TFontStyles style);

// The keyword list, pattern library and symbol library each editor will open,
// found as the settings' Get forms find them but never asking and never
// storing: the stored file, else the default one, else the stored text.
QString KeyWordsFileToOpen(const TDNA &dna);
QString PatternsFileToOpen(const TDNA &dna);
QString SymbolsFileToOpen(const TDNA &dna);

// The same over the global DNA, for code that holds no settings object.
QString GetPatternFileName();
void SetPatternFileName(const QString &path);
QString GetSymbolFileName();
void SetSymbolFileName(const QString &path);
QString GetKeywordFileName();
// Without a settings object: "Tahoma", 12 points, black, no style.
void GetDefaultFont(QString &name, int &size, TColor &color, TFontStyles &style);
void SetDefaultFont(const QFont &font, TColor color);
QString GetProjectFolder();
// "Revision y.m.d" of a build-date day serial (no leading zeros).
QString RevisionText(int daySerial);
// The folder (with its trailing "/") holding a read-only file the program ships:
// an installation's share folder when it has the file, else the program data folder
// (an older layout, the build tree's staging).
QString ShippedFileFolder(const QString &fileName);
// The location-fields database where the program ships it.
QString LocFieldsConnectionString();

} // namespace wm
