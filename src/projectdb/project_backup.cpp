/*
 * Backs up a project into a zip archive of its settings and, when a database path is given, its
 * database file, and keeps a JSON catalogue of the archives beside them. BackupProjectDatabase
 * makes the folder, lets ChooseBackupFile settle the name with the user and then has writeArchive
 * fill the archive. The catalogue row is saved before the archive exists; if the writing leaves no
 * file, the next LoadCatalogue drops that row through SyncCatalogue. Failures in choosing or
 * writing are logged and not passed on, while a backup folder that cannot be made throws.
 */
#include "projectdb/project_backup.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "platform/clock.h"
#include "platform/db_connection.h"
#include "platform/file_saver.h"
#include "platform/hook_slot.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace wm {

namespace {

const QString CatalogueName = QStringLiteral("Backups.json");
const QString ZipExt = QStringLiteral(".zip");

// Does nothing without a Logger, so a backup can also run where no status log is set.
void logLine(const QString &text)
{
    if (Logger)
        Logger->Add(text);
}

QString withZipExt(const QString &name)
{
    const QFileInfo info(name);
    // Replaces the last suffix or adds one where there is none: "Alpha" and "Alpha.bak" both give
    // "Alpha.zip", and "Alpha.zip" stays as it is.
    const QString base = info.completeSuffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    return base + ZipExt;
}

// ---- The registered dialog ----

class THeadlessBackupQuestion final : public IBackupQuestion {
public:
    // Answers as a cancelled dialog does: ChooseBackupFile then returns an empty name, and neither
    // catalogue nor archive is written.
    bool AskDescription(TBackupEntry &, const std::function<QString(const QString &)> &) override { return false; }
    void SetMainWindowEnabled(bool) override {}
};

using TBackupQuestionSlot = THookSlot<TBackupQuestionFactory, struct TBackupQuestionTag>;

// Enables the main window again however the backup ends.
class TMainWindowDisabled {
public:
    explicit TMainWindowDisabled(IBackupQuestion &question) : fQuestion(question) { fQuestion.SetMainWindowEnabled(false); }
    ~TMainWindowDisabled() { fQuestion.SetMainWindowEnabled(true); }
    // A copy would enable the window in its own destructor, while the backup is still running.
    TMainWindowDisabled(const TMainWindowDisabled &) = delete;
    TMainWindowDisabled &operator=(const TMainWindowDisabled &) = delete;

private:
    IBackupQuestion &fQuestion;
};

bool isSqliteFile(const QString &path)
{
    QFile file(path);
    // An SQLite file starts with these 15 characters and a zero byte; the explicit length of 16
    // brings that zero into the comparison. A file that is shorter or cannot be opened gives false
    // and is then archived directly, without a snapshot.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A consistent copy of an SQLite database, made by SQLite itself, so that a
// write-ahead log or an open transaction cannot leave the copy incomplete.
void snapshotSqlite(const QString &database, const QString &target)
{
    QStringList params;
    SetConnectionParam(params, QStringLiteral("DriverId"), QStringLiteral("SQLite"));
    SetConnectionParam(params, QStringLiteral("Database"), database);
    TDbConnection conn(ConnectionTextOf(params));
    // SQLite refuses a target file that already has content, so the target has to be a new name;
    // writeArchive uses a fresh temporary folder for it.
    conn.Execute(QStringLiteral("VACUUM INTO :target"), {{QStringLiteral("target"), target}});
    conn.Close();
}

// The project's settings files: "*.ini" and "*.xml" of its "System" folder.
QList<TZipSourceFile> settingsFiles(const QString &projectFolder)
{
    QList<TZipSourceFile> files;
    const QDir project(projectFolder);
    for (const QFileInfo &folder : project.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Compared without case, and the archive entry keeps the folder's spelling on disk: a
        // folder "system" gives "system/name.ini". Files in deeper folders are not taken.
        if (folder.fileName().compare(QStringLiteral("System"), Qt::CaseInsensitive) != 0)
            continue;
        for (const QFileInfo &file : QDir(folder.filePath()).entryInfoList(QDir::Files, QDir::Name)) {
            const QString ext = file.suffix();
            if (ext.compare(QStringLiteral("ini"), Qt::CaseInsensitive) == 0 ||
                ext.compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0)
                files.append({file.filePath(), folder.fileName() + QLatin1Char('/') + file.fileName()});
        }
    }
    return files;
}

void writeArchive(const QString &projectFolder, const QString &databasePath, const QString &archive)
{
    QList<TZipSourceFile> files = settingsFiles(projectFolder);
    // Declared at this level because its destructor deletes the snapshot, which has to exist until
    // WriteZipArchive has read it.
    QTemporaryDir snapshotFolder;
    // An empty path means that the database lives on a server; the archive then holds the settings
    // alone, and the closing message says so.
    if (!databasePath.isEmpty()) {
        // A relative path is taken from the project folder, while an absolute one is used
        // unchanged.
        const QString database = QDir(projectFolder).absoluteFilePath(databasePath);
        if (!QFileInfo(database).isFile())
            throw Exception(QStringLiteral("The database \"%1\" was not found.").arg(database));
        const QString name = QFileInfo(database).fileName();
        QString source = database;
        if (isSqliteFile(database)) {
            if (!snapshotFolder.isValid())
                throw Exception(QStringLiteral("No temporary folder for the copy of the database."));
            // The snapshot keeps the file name of the database, and the entry lies at the top of
            // the archive whichever folder the database came from.
            source = snapshotFolder.filePath(name);
            snapshotSqlite(database, source);
        }
        files.append({source, name});
    }
    logLine(QStringLiteral("  Back up filename: ") + archive);
    // Cancel can be asked many times after the user aborts; this flag lets the message be logged
    // only once.
    bool terminated = false;
    TZipWriteProgress progress;
    progress.TotalFiles = [](int count) { logLine(QStringLiteral("%1 files to be processed").arg(count)); };
    // Whole kilobytes, rounded down: 1535 bytes are shown as 1 Kb.
    progress.TotalSize = [](qint64 bytes) { logLine(QStringLiteral("Total size of archive: %1 Kb").arg(bytes / 1024)); };
    progress.Step = [](double done) {
        // The status window repaints and hears its Cancel while a large
        // database is compressed.
        if (Logger)
            Logger->Percent(done * 100.0, 100.0);
        LetStatusEventsRun();
    };
    progress.Cancel = [&terminated]() {
        const bool aborted = Logger && Logger->GetAborted();
        if (aborted && !terminated) {
            terminated = true;
            logLine(QStringLiteral("Terminating Zip operation"));
        }
        return aborted;
    };
    const TStatusOperation operation;
    const TZipWriteResult written = WriteZipArchive(archive, files, progress);
    // Tested before Ok, because the two failures go different ways: an incomplete archive is
    // thrown and logged by BackupProjectDatabase, while other failures are logged here and the
    // function returns normally.
    if (written.Incomplete)
        throw Exception(written.Error);
    if (!written.Ok) {
        logLine(QStringLiteral("Error: Zip Compression Error: \r\n%1\r\n -- Unable to create the backup zip file. --")
                    .arg(written.Error));
        return;
    }
    logLine(QStringLiteral("Processing 100%"));
    if (!databasePath.isEmpty())
        logLine(QStringLiteral("A backup was saved as :\r\n \"%1\"").arg(archive));
    else
        logLine(QStringLiteral("Terrafold data dictionary and settings were backed up and saved as : \r\n \"%1\"\r\n"
                               "The database must be backed up through the database server (MS SQL Server).")
                    .arg(archive));
}

} // namespace

void RegisterBackupQuestion(TBackupQuestionFactory factory) { TBackupQuestionSlot::Set(std::move(factory)); }

std::unique_ptr<IBackupQuestion> MakeBackupQuestion()
{
    return MakeOrFallback<THeadlessBackupQuestion>(TBackupQuestionSlot::Get());
}

// ---- TBackupCatalogue -------------------------------------------------------------

TBackupCatalogue::TBackupCatalogue(const QString &path, const QString &filename) : fPath(path), fFilename(filename) {}

QString TBackupCatalogue::CatalogueFile() const { return QDir(fPath).filePath(CatalogueName); }

void TBackupCatalogue::LoadCatalogue()
{
    // Emptied first, so a load that throws leaves no rows from an earlier one.
    Rows.clear();
    QFile file(CatalogueFile());
    // A missing catalogue is no error: the rows then come from the archives found in the folder,
    // without descriptions.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("The backup catalogue \"%1\" cannot be read: %2").arg(file.fileName(), file.errorString()));
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
        // Damage stops the load instead of counting as an empty catalogue, since the next Save
        // would then overwrite the file and lose its descriptions.
        if (parseError.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(QStringLiteral("Backups")).isArray())
            throw Exception(QStringLiteral("The backup catalogue \"%1\" is damaged: %2")
                                .arg(file.fileName(), parseError.error != QJsonParseError::NoError
                                                          ? parseError.errorString()
                                                          : QStringLiteral("it holds no list \"Backups\"")));
        for (const QJsonValue &value : doc.object().value(QStringLiteral("Backups")).toArray()) {
            const QJsonObject row = value.toObject();
            TBackupEntry entry;
            entry.Filename = row.value(QStringLiteral("Filename")).toString();
            entry.FileDate = QDateTime::fromString(row.value(QStringLiteral("FileDate")).toString(), Qt::ISODate);
            entry.Description = row.value(QStringLiteral("Description")).toString();
            // Rows without a file name cannot be matched to an archive and are skipped.
            if (!entry.Filename.isEmpty())
                Rows.append(entry);
        }
    }
    SyncCatalogue();
}

// Matches the rows to the zip files in the folder in both directions, ignoring case. This changes
// Rows only; the file on disk follows with the next Save.
void TBackupCatalogue::SyncCatalogue()
{
    QStringList archives;
    for (const QFileInfo &info : QDir(fPath).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!info.fileName().endsWith(ZipExt, Qt::CaseInsensitive))
            continue;
        archives.append(info.fileName());
        bool listed = false;
        for (const TBackupEntry &entry : Rows)
            listed = listed || entry.Filename.compare(info.fileName(), Qt::CaseInsensitive) == 0;
        // An archive that was copied in by hand, say, gets a row with its modification time and no
        // description.
        if (!listed)
            Rows.append({info.fileName(), info.lastModified(), QString()});
    }
    // Runs from the end so that removing a row does not shift those still to be checked.
    for (qsizetype i = Rows.size() - 1; i >= 0; --i) {
        if (!archives.contains(Rows.at(i).Filename, Qt::CaseInsensitive))
            Rows.removeAt(i);
    }
}

void TBackupCatalogue::Save() const
{
    // Keys and date format have to match what LoadCatalogue reads. ISODate carries whole seconds,
    // so a date loses its milliseconds on the way through the file.
    QJsonArray rows;
    for (const TBackupEntry &entry : Rows) {
        rows.append(QJsonObject{{QStringLiteral("Filename"), entry.Filename},
                                {QStringLiteral("FileDate"), entry.FileDate.toString(Qt::ISODate)},
                                {QStringLiteral("Description"), entry.Description}});
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("Backups"), rows}}).toJson(QJsonDocument::Indented);
    const TSaveResult saved = SaveFileBytes(CatalogueFile(), bytes);
    // Throwing here also keeps ChooseBackupFile from returning a path, so no archive is written
    // without its catalogue row.
    if (!saved.Ok)
        throw Exception(saved.Error);
}

QString TBackupCatalogue::ProposedName() const
{
    const QFileInfo info(fFilename);
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString name = fFilename;
    if (!ext.isEmpty())
        name.truncate(name.indexOf(ext));
    // The day goes between name and extension as six digits, two each for year, month and day, so
    // proposals sort by date within a century.
    name += NowLocal().toString(QStringLiteral("yyMMdd"));
    QString candidate = QDir(fPath).filePath(name + ext);
    // A second backup on one day finds the plain name taken and moves on to a numbered one,
    // starting from "_01".
    if (QFileInfo::exists(candidate))
        candidate = NextFreeNumberedName(QDir(fPath).filePath(name + QStringLiteral("_01") + ext), 2);
    return QFileInfo(candidate).fileName();
}

// Returns the message to show, or an empty string when the name will do. It is asked by the dialog
// and once more by ChooseBackupFile.
QString TBackupCatalogue::NameProblem(const QString &name) const
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Type a file name for the backup.");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("The backup name \"%1\" holds a folder; type a file name only.").arg(name);
    // Ignoring case, as the catalogue matches its rows to the archives.
    const QString archive = withZipExt(name.trimmed());
    // Tests the name as it will be on disk, so typing "Alpha" is refused when "alpha.zip" exists.
    // Folders and hidden files count as well, since they occupy the name too.
    if (QDir(fPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System).contains(archive, Qt::CaseInsensitive))
        return QStringLiteral("A backup named \"%1\" exists already; type another name.").arg(archive);
    return QString();
}

// ---- The backup ----------------------------------------------------------------------

QString ChooseBackupFile(const QString &fileName, const QString &description)
{
    const QFileInfo info(fileName);
    TBackupCatalogue catalogue(info.path(), info.fileName());
    catalogue.LoadCatalogue();
    TBackupEntry entry{catalogue.ProposedName(), NowLocal(), description};
    std::unique_ptr<IBackupQuestion> question = MakeBackupQuestion();
    // Holds the catalogue by reference, so the question must not keep this function beyond the
    // call.
    const auto problemOf = [&catalogue](const QString &name) { return catalogue.NameProblem(name); };
    // False means cancelled: the empty result tells the caller to stop, and the catalogue file
    // stays untouched.
    if (!question->AskDescription(entry, problemOf))
        return QString();
    // The dialog refuses these; a caller that bypasses it is refused here too.
    const QString problem = catalogue.NameProblem(entry.Filename);
    if (!problem.isEmpty())
        throw Exception(problem);
    // The catalogue names the archive as it will be on disk, so the next
    // synchronisation keeps the entry and its description.
    entry.Filename = withZipExt(entry.Filename.trimmed());
    // LoadCatalogue has already synchronised Rows, so this Save also writes the rows added or
    // dropped there.
    catalogue.Rows.append(entry);
    catalogue.Save();
    return QDir(catalogue.Path()).filePath(entry.Filename);
}

void BackupProjectDatabase(const QString &projectFolder, const QString &databasePath)
{
    logLine(QStringLiteral("Info: Backing up Terrafold."));
    std::unique_ptr<IBackupQuestion> question = MakeBackupQuestion();
    // Declared after the question, so it is destroyed first and its reference still holds when it
    // enables the window. ChooseBackupFile makes a question object of its own, so the one that
    // disables the window is not the one that asks.
    TMainWindowDisabled disabled(*question);
    // Cleaning removes a trailing slash, without which fileName() would be empty:
    // "Projects/Alpha/" becomes "Projects/Alpha" and gives the project name "Alpha".
    QString folder = QDir::cleanPath(projectFolder);
    const QString projectName = QFileInfo(folder).fileName();
    const QString backupFolder = QDir(folder).filePath(QStringLiteral("Backup"));
    // An existing folder counts as success, so this throws only when the folder is absent and
    // cannot be made.
    if (!QDir().mkpath(backupFolder))
        throw Exception(QStringLiteral("Cannot create Backup folder."));
    QString archive;
    try {
        archive = ChooseBackupFile(QDir(backupFolder).filePath(projectName + ZipExt), QString());
    } catch (const std::exception &e) {
        logLine(QStringLiteral("Error: Unable to create the backup zip file.\r\n       %1").arg(ExceptionMessage(e)));
        logLine(QStringLiteral("Done backing up Terrafold."));
        return;
    }
    // The user cancelled, which is no error and ends the backup without a closing line in the log.
    if (archive.isEmpty())
        return;
    try {
        writeArchive(folder, databasePath, archive);
    } catch (const std::exception &e) {
        // Logged and not passed on, so the closing steps below run after a failure as well.
        logLine(QStringLiteral("Error: Unable to create the backup zip file.\r\n       %1").arg(ExceptionMessage(e)));
    }
    logLine(QStringLiteral("Done backing up Terrafold."));
    if (Logger)
        Logger->Hides();
}

} // namespace wm
