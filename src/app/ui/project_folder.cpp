/*
 * Answers questions about a project folder from names and the file system, without changing
 * anything on disk. The functions keep no state; each works from its arguments and, where needed,
 * a fresh look at the folder. DottedExtension and Folder give them one shared idea of what an
 * extension is and how a folder joins a name. ProjectEntries supplies the sorted list from which
 * OfferedSystemFiles takes its candidate.
 */
#include "app/ui/project_folder.h"

#include "foundation/dn_files_os.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace wm {

namespace {

// The extension with its dot, as the program has always taken it: from the last
// dot of the name on, empty without one.
QString DottedExtension(const QString &fileName)
{
    // The folder part is dropped first, so a dot in a folder's name does not count: "a.b/readme"
    // has no extension.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// Gives forward slashes and a closing slash, ready for a name to be appended. An empty folder
// stays empty, since a lone slash would turn the joined path into one from the root.
QString Folder(const QString &folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QStringList ProjectEntries(const QString &folder, const QString &extension)
{
    // An empty path would make QDir list the current directory, and an empty extension would match
    // every name.
    if (folder.isEmpty() || extension.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList names = dir.entryList(QStringList{QStringLiteral("*") + extension},
                                      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Unsorted);
    // The filter matches without case already; this keeps the rule exact for
    // names the filter syntax would read specially.
    names.removeIf([&](const QString &name) { return !name.endsWith(extension, Qt::CaseInsensitive); });
    // Names that differ only in case tie in the first comparison; the exact one then decides, so
    // "A.dat" and "a.dat" have a fixed order. OfferedSystemFiles relies on it, as it takes the
    // first file.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int byCase = a.compare(b, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a < b;
    });
    return names;
}

bool ExtensionRefreshesTree(const QString &fileName)
{
    const QString extension = DottedExtension(fileName).toUpper();
    // An empty string is contained in any string and a bare dot occurs in the list, so both would
    // pass the test below.
    if (extension.size() < 2)
        return false;
    return QString::fromLatin1(kTreeExtensions).contains(extension);
}

QString RenameRefusal(const QString &folder, const QString &oldName, const QString &newName)
{
    if (newName.trimmed().isEmpty())
        return QStringLiteral("The new name of \"%1\" is empty.").arg(oldName);
    if (newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\')))
        return QStringLiteral("The new name \"%1\" must not contain \"/\" or \"\\\": a file is renamed within the "
                              "project folder only.")
            .arg(newName);
    if (newName == QStringLiteral(".") || newName == QStringLiteral(".."))
        return QStringLiteral("\"%1\" is no file name.").arg(newName);
    // Keeping the old name is allowed although that file exists. The two-argument arg fills both
    // places in one pass, so a "%2" inside a file name is left alone.
    if (newName != oldName && QFileInfo::exists(Folder(folder) + newName))
        return QStringLiteral("Cannot rename \"%1\": \"%2\" already exists in the project folder.")
            .arg(oldName, newName);
    return QString();
}

// "a.DAT" to "b.dat" is no change, whereas "a.dat" to "a" is one, because a missing extension
// compares as empty.
bool ExtensionChanged(const QString &oldName, const QString &newName)
{
    return DottedExtension(oldName).compare(DottedExtension(newName), Qt::CaseInsensitive) != 0;
}

TProjectSystemFiles OfferedSystemFiles(const QString &folder, const QString &currentKeywords,
                                       const QString &currentPatterns)
{
    const auto offered = [&](const QString &extension, const QString &current) {
        const QStringList entries = ProjectEntries(folder, extension);
        for (const QString &name : entries) {
            const QString path = Folder(folder) + name;
            // A folder may carry the extension too; it is passed over and the next entry is tried.
            if (!QFileInfo(path).isFile())
                continue;
            // Only the first file counts.
            const QString inUse = QDir::cleanPath(QDir::fromNativeSeparators(current));
            // Both paths are cleaned to the same form first, so "C:\P\k.wrkey" equals
            // "C:/p/k.wrkey". If the first file is the one in use, the result is empty and a
            // second file is not offered.
            return QDir::cleanPath(path).compare(inUse, Qt::CaseInsensitive) == 0 ? QString() : path;
        }
        return QString();
    };
    // The order must match the fields of TProjectSystemFiles, keywords before patterns.
    return {offered(QStringLiteral(".wrkey"), currentKeywords), offered(QStringLiteral(".dnpat"), currentPatterns)};
}

// Only the last extension is replaced: "Well.A.ldfx8" gives "Previews/Well.A.jpg" under the
// folder. A name without one keeps its whole text as the stem.
QString DesignPreviewPath(const QString &folder, const QString &designName)
{
    const QString suffix = DottedExtension(designName);
    const QString stem = designName.left(designName.size() - suffix.size());
    return Folder(folder) + QStringLiteral("Previews/") + stem + QStringLiteral(".jpg");
}

QString MainFormCaption(const QString &appTitle, const QString &revision)
{
    return appTitle + QStringLiteral(" - ") + revision + QStringLiteral(" - ") +
           CopyrightText(QString::fromLatin1(kProductFirstYear));
}

} // namespace wm
