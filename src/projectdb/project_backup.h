#pragma once
// The project backup offered before a write to the project database: the
// project's settings files and a consistent copy of its database zipped under a
// dated name into the project's "Backup" folder, and the catalogue "Backups.json"
// there that lists every archive with its date and the user's description.
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace wm {

struct TBackupEntry {
    QString Filename; // the archive's name, without folder
    QDateTime FileDate;
    QString Description;
};

// The catalogue of one backup folder, rebuilt against the folder's archives
// whenever it is loaded.
class TBackupCatalogue {
public:
    // path: the backup folder; filename: the archive name to propose from.
    TBackupCatalogue(const QString &path, const QString &filename);

    // Reads "Backups.json" when there is one, then SyncCatalogue. A catalogue that
    // cannot be read raises Exception naming it; the file is left as it is.
    void LoadCatalogue();
    // Lists the archives of the folder that the catalogue lacks (with their file
    // times) and drops the rows of archives that are gone.
    void SyncCatalogue();
    // Writes "Backups.json"; raises Exception when it cannot be written.
    void Save() const;
    // "<name>yymmdd<ext>", or the first free "_01", "_02" ... after it.
    QString ProposedName() const;
    // Why name cannot be the next archive (a folder in it, one there already, or
    // nothing at all); empty when it can.
    QString NameProblem(const QString &name) const;

    QString CatalogueFile() const;
    const QString &Path() const { return fPath; }
    QList<TBackupEntry> Rows;

private:
    QString fPath;
    QString fFilename;
};

// The "Backup File Description" dialog and the main window's enabling around a
// backup. The widget library registers the dialog at start-up; without it the
// answer is Cancel.
class IBackupQuestion {
public:
    virtual ~IBackupQuestion() = default;
    // Lets the user edit the new entry's name and description; problemOf tells
    // why a typed name cannot be taken (the dialog then stays open). False: Cancel.
    virtual bool AskDescription(TBackupEntry &entry, const std::function<QString(const QString &)> &problemOf) = 0;
    virtual void SetMainWindowEnabled(bool enabled) = 0;
};

using TBackupQuestionFactory = std::function<std::unique_ptr<IBackupQuestion>()>;
void RegisterBackupQuestion(TBackupQuestionFactory factory);
std::unique_ptr<IBackupQuestion> MakeBackupQuestion();

// Asks for the archive's name and description and records the new entry;
// fileName is the backup folder plus the default name. The full path of the
// archive (its extension ".zip"), or empty when the user cancelled.
QString ChooseBackupFile(const QString &fileName, const QString &description);

// The whole backup, reported through Logger. databasePath is the project's
// database file (absolute, or relative to the project folder); empty for a
// database on a server, whose settings files alone are archived. Raises
// Exception "Cannot create Backup folder." when the folder cannot be made.
void BackupProjectDatabase(const QString &projectFolder, const QString &databasePath);

} // namespace wm
