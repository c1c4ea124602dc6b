#pragma once
// What the project tree shows of a project folder and the checks of its
// commands, apart from the widgets so they are tested on plain folders.
#include <QString>
#include <QStringList>

namespace wm {

// The names of every entry of folder, files and folders alike, whose name ends
// with extension (compared without case), sorted without case.
QStringList ProjectEntries(const QString &folder, const QString &extension);

// The extensions whose files the project tree lists, in capitals, one string:
// a changed file refreshes the tree when its extension occurs in it.
inline constexpr char kTreeExtensions[] = ".LDAT8.DAT.LDAT8X.LDFX8.LDFX8H.WRT8";
// True when a change to fileName (relative or full) can alter the tree: its
// extension, in capitals, occurs in kTreeExtensions (a leading part of a listed
// extension too). A name without an extension, or ending in a bare dot, never does.
bool ExtensionRefreshesTree(const QString &fileName);

// Why a project file may not be renamed to newName; empty when it may. An
// empty name, one holding a folder separator, and a name already taken in the
// folder are refused: renaming must never move a file elsewhere nor replace one.
QString RenameRefusal(const QString &folder, const QString &oldName, const QString &newName);
// True when the extensions of the two names differ, compared without case.
bool ExtensionChanged(const QString &oldName, const QString &newName);

// The keyword and pattern files a project folder offers: the full path of the
// first "*.wrkey" (and "*.dnpat") entry, by name, when it differs without case
// from the one in use; empty otherwise.
struct TProjectSystemFiles {
    QString Keywords;
    QString Patterns;
};
TProjectSystemFiles OfferedSystemFiles(const QString &folder, const QString &currentKeywords,
                                       const QString &currentPatterns);

// The preview picture of a design listed in the tree: folder + "Previews/" +
// the design's name with ".jpg" in place of its extension.
QString DesignPreviewPath(const QString &folder, const QString &designName);

// The main window's caption: title - revision - notice.
QString MainFormCaption(const QString &appTitle, const QString &revision);
// The first year of the product, for its notice line.
inline constexpr char kProductFirstYear[] = "2025";

} // namespace wm
