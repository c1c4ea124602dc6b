#pragma once
// The database of a modelling-suite (Terrafold) project folder: which database
// the project uses, as its INI file in the "System" subfolder records it or as a
// database file in the folder shows, the login where a server needs one, and the
// project's versions and key/value table ProjectInfo. The connection is
// configured, not opened; it opens on first use.
#include "data/project_db_service.h"
#include "foundation/exceptions.h"
#include "platform/db_connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace wm {

// The database exists but could not be opened or queried (the driver's message).
class EDatabaseOpenError : public Exception {
public:
    using Exception::Exception;
};
// The login was cancelled or failed three times.
class EDatabaseLoginError : public EDatabaseOpenError {
public:
    using EDatabaseOpenError::EDatabaseOpenError;
};
// An operation needed a connection and there is none.
class EDatabaseMissing : public Exception {
public:
    using Exception::Exception;
};

class TDBBaseData {
public:
    // Finds the database of folder (a trailing separator is dropped). Conn stays
    // null when none can be found; reading the INI file or a database the user
    // declines raises nothing either. "No database was found in project the folder
    // ..." is shown where the INI file fixes a file database and the folder holds
    // none.
    explicit TDBBaseData(const QString &folder);
    // Wraps a connection the caller owns.
    TDBBaseData(TDbConnection *conn, const QString &folder);
    ~TDBBaseData();
    TDBBaseData(const TDBBaseData &) = delete;
    TDBBaseData &operator=(const TDBBaseData &) = delete;

    const QString &Folder() const { return fFolder; }
    // The last name of the folder: the project's name.
    QString ProjName() const;
    bool Owned() const { return fOwned; }
    // The database's version from its project information (category "GENERAL",
    // item "Version"); a stored -1, a missing row or a missing table read 0; -1
    // without a connection. A version that is no number raises EConvertError.
    int DBVersion();
    // The dictionary version: SchemaVer of Location in the project's ddTable, else
    // in System/Table.xml; -1 (tried again next time) when neither has it.
    int DictVersion();
    // The suite version that made the project; ver := DBVersion << 8 | DictVersion.
    QString TerrafoldVersion(int &ver);
    // A diagnostic text of the folder, versions and connection parameters (the
    // password shown as asterisks).
    QString Report();
    // The connection's text; empty without a connection.
    QString ConnectionText() const;

    // Whether exactly one table of the database has this name (ignoring case).
    // Raises EDatabaseMissing without a connection, EDatabaseOpenError when the
    // database cannot be opened or listed; a login error passes unchanged.
    bool TableExists(const QString &name);
    bool HasProjectInfo();
    // The Value of the ProjectInfo row (category, item); def without one.
    QString ReadString(const QString &category, const QString &item, const QString &def);
    // Stores value in that row, inserting it when missing; does nothing without
    // the table or when the value is stored already.
    void WriteString(const QString &category, const QString &item, const QString &value);

    // The project INI file of folder's "System" subfolder; empty when there is none
    // or the user declined to choose among several.
    static QString GetIniFile(const QString &folder, const QString &prefix);
    // Looks for a database file in folder (".sqlite", ".sdb", then ".mdb",
    // ".accdb") and sets its parameters in params. Without a find, true exactly
    // when params already held something.
    static bool SearchForDbOnDisk(const QString &folder, QStringList &params);
    // The first file of folder (top level) whose extension is ext, ignoring case.
    static bool FindDatabaseOnDisk(const QString &folder, const QString &ext, QString &dbFilename);
    // Display name of a database system to driver id and back; an unknown name
    // raises Exception "Unknown RDBMS" or "Unknown Driver Id".
    static QString Driver(const QString &rdbms);
    static QString RDBMS(const QString &driverId);
    // The three systems the program supports, by display name.
    static void GetRDBMS(QStringList &list);

    // The project's connection; null when no database was found.
    TDbConnection *Conn = nullptr;
    // The user name and password stored in the INI file, or typed at the login.
    QString UserId;
    QString Password;
    // Bit 1: a different user name was typed at the login; bit 2: a different
    // password.
    quint8 LoginOverride = 0;
    bool ExecuteScripts = true;
    bool DataSourceFixed = true;

private:
    // GetIniFile, telling a dismissed choice from no INI file at all.
    static QString chooseIniFile(const QString &folder, const QString &prefix, bool &dismissed);
    void makeConnection(const QStringList &params, bool withHandlers);
    bool matchProjectDatabase(QStringList &params, const QStringList &exts) const;
    // 0: declined or failed, 1: renamed, 2: the found database used as it is.
    int resolveFoundDatabase(QStringList &params) const;
    void fromIniFile(const QString &iniName);
    void beforeConnect(TDbConnection &conn);
    void login(TDbConnection &conn);
    int readDictVersionFromXml() const;

    std::unique_ptr<TDbConnection> fOwnedConn;
    QString fFolder;
    int fDbVersion = -1;
    int fDictVersion = -1;
    bool fOwned = true;
    bool fInfoChecked = false;
    bool fNoProjectInfo = false;
};

// Replaces the file move of the database rename (tests: a failed move without
// folder permissions, which stop nobody running as root). Returns the one it
// replaces; an empty one restores the real move.
using TDatabaseMove = std::function<bool(const QString &from, const QString &to)>;
TDatabaseMove SetDatabaseMoveForTesting(TDatabaseMove move);

} // namespace wm
