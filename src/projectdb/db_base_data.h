#pragma once
// The database of a modelling-suite (Terrafold) project folder: which database
// the project uses, as its INI file in the "System" subfolder records it or as a
// database file in the folder shows, and the project's version. The connection is
// configured, not opened; it opens on first use.
#include "data/project_db_service.h"
#include "platform/db_connection.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace wm {

class TDBBaseData {
public:
    // Finds the database of folder (a trailing separator is dropped). Conn stays
    // null when none can be found; reading the INI file or a database the user
    // declines raises nothing either. "No database was found in project the folder
    // ..." is shown where the INI file names a database that is not there and the
    // folder holds none.
    explicit TDBBaseData(const QString &folder);
    ~TDBBaseData();
    TDBBaseData(const TDBBaseData &) = delete;
    TDBBaseData &operator=(const TDBBaseData &) = delete;

    const QString &Folder() const { return fFolder; }
    // The last name of the folder: the project's name.
    QString ProjName() const;
    // The database's version from its project information (category "GENERAL",
    // item "Version"); a stored -1, a missing row or a missing table read 0; -1
    // without a connection. Opens the connection: database errors raise EDbError,
    // a version that is no number EConvertError.
    int DBVersion();
    // The connection's text; empty without a connection.
    QString ConnectionText() const;

    // The project INI file of folder's "System" subfolder; empty when there is none
    // or the user declined to choose among several.
    static QString GetIniFile(const QString &folder, const QString &prefix);
    // Looks for a database file in folder (".sqlite", ".sdb", then ".mdb",
    // ".accdb") and sets its parameters in params. Without a find, true exactly
    // when params already held something.
    static bool SearchForDbOnDisk(const QString &folder, QStringList &params);
    // The first file of folder (top level) whose extension is ext, ignoring case.
    static bool FindDatabaseOnDisk(const QString &folder, const QString &ext, QString &dbFilename);

    // The project's connection; null when no database was found.
    std::unique_ptr<TDbConnection> Conn;
    bool ExecuteScripts = true;
    bool DataSourceFixed = true;

private:
    bool matchProjectDatabase(QStringList &params, const QStringList &exts) const;
    // 0: declined, 1: renamed, 2: the found database used as it is.
    int resolveFoundDatabase(QStringList &params) const;
    void fromIniFile(const QString &iniName);

    QString fFolder;
    int fDbVersion = -1;
};

} // namespace wm
