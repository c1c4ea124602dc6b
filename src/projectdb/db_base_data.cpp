/*
 * Works out which database a project folder uses, builds the connection to it, and reads versions
 * and ProjectInfo values through it. Construction picks an INI file in the System subfolder and
 * turns its CONNPARAMS section, or else its DATA_SOURCE text, into a parameter list. Without an
 * INI file the folder itself is searched. The list becomes a TDbConnection, whose handlers decide
 * at connect time whether a login is asked for. Versions that were found and the outcome of the
 * ProjectInfo check are kept in members, so later calls skip the lookup. When no database is
 * settled on, Conn stays null and table access ends in EDatabaseMissing.
 */
#include "projectdb/db_base_data.h"

#include "foundation/message_service.h"
#include "foundation/us_ini_file.h"
#include "platform/hook_slot.h"
#include "platform/xml_tree.h"
#include "projectdb/db_login.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wm {

namespace {

// Section with one name=value entry per connection parameter. When it exists, DATA_SOURCE in
// GENERAL is not read at all.
const QString kConnParams = QStringLiteral("CONNPARAMS");
const QString kGeneral = QStringLiteral("GENERAL");

QString withoutTrailingSeparator(QString folder)
{
    // ProjName takes the text after the last separator, so "C:\Jobs\Mill\" has to become
    // "C:\Jobs\Mill" or the name would be empty. The size test keeps a lone "/" intact.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

// A path the suite stored may use either separator.
int lastSeparator(const QString &path)
{
    // lastIndexOf gives -1 for a separator that is absent, so the larger value is the later of the
    // two, or -1 when the path has neither. "D:\a/b" has them at 2 and 4 and yields 4.
    return int(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
}

// A path without a separator gives -1 + 1 = 0 and so comes back whole.
QString fileNameOf(const QString &path) { return path.mid(lastSeparator(path) + 1); }

QString suffixOf(const QString &fileName)
{
    // The dot stays part of the result, because resolveFoundDatabase appends it directly to the
    // project name. "Mill.v2.sdb" gives ".sdb", and a name without a dot gives an empty text.
    const int dot = int(fileName.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : fileName.mid(dot);
}

// The entry of folder whose name is name, ignoring case; empty when none.
QString entryIgnoringCase(const QString &folder, const QString &name, QDir::Filters filters)
{
    const QDir dir(folder);
    // Listing the folder and comparing names finds the entry on case-sensitive file systems too.
    // If two entries differ just in case, the first in name order is taken.
    for (const QString &entry : dir.entryList(filters | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

// Callers must test the result for empty before using it as a folder, because QDir takes an empty
// path as the current directory.
QString systemFolder(const QString &folder)
{
    return entryIgnoringCase(folder, QStringLiteral("System"), QDir::Dirs);
}

// The text after key and the one character after it, up to the next ";".
QString textBetween(const QString &text, const QString &key)
{
    const int at = int(text.indexOf(key));
    if (at < 0)
        return QString();
    // The extra 1 skips the "=". In "Provider=SQLOLEDB;Data Source=srv1" the key "Provider" is at
    // 0, so the value starts at 0 + 8 + 1 = 9 and ends before the ";" at 17. The last value has no
    // ";" after it and runs to the end of the text through the length -1.
    const int from = at + int(key.size()) + 1;
    const int end = int(text.indexOf(QLatin1Char(';'), from));
    return text.mid(from, end < 0 ? -1 : end - from);
}

void writeConnParams(TUSIniFile &ini, const QStringList &params)
{
    // The value is everything after the first "=", so an entry "Password=a=b" is written as key
    // "Password" with value "a=b". Callers follow this with UpdateFile.
    for (const QString &entry : params)
        ini.WriteString(kConnParams, entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
}

bool isDriver(const QStringList &params, const QString &id)
{
    // The value is compared with case, so a DriverId spelled "sqlite" does not count as SQLite and
    // fromIniFile then leaves out its search for the project's file.
    return ConnectionParam(params, QStringLiteral("DriverId")) == id;
}

using TDatabaseMoveSlot = THookSlot<TDatabaseMove, struct TDatabaseMoveTag>;

struct TRdbms {
    const char *name;
    const char *driver;
};
// Driver searches this table by name and RDBMS by driver id, both with exact case and taking the
// first hit. Names and ids must therefore each stay unique, or the two lookups no longer reverse
// each other.
const TRdbms kRdbms[] = {
    {"SQLite", "SQLite"},
    {"Microsoft SQL Server", "MSSQL"},
    {"MS Access", "MSAcc"},
    {"MySQL", "MySQL"},
    {"IBM DB2 Server", "DB2"},
    {"Oracle", "Ora"},
    {"Sybase SQL Anywhere", "ASA"},
    {"Advantage", "ADS"},
    {"InterBase", "IBLite"},
    {"Firebird", "FB"},
    {"BlackfishSQL", "TDBX"},
    {"PostgreSQL", "PG"},
    {"NexusDB", "Nexus"},
    {"DataSnap", "DS"},
    {"Informix", "Infx"},
    {"Teradata", "TData"},
    {"Other", "ODBC"},
};

} // namespace

TDatabaseMove SetDatabaseMoveForTesting(TDatabaseMove move)
{
    // resolveFoundDatabase reads this slot at the moment of the rename and falls back to
    // QFile::rename when it holds an empty function.
    return TDatabaseMoveSlot::Set(std::move(move));
}

TDBBaseData::TDBBaseData(const QString &folder) : fFolder(withoutTrailingSeparator(folder))
{
    bool dismissed = false;
    const QString iniName = chooseIniFile(fFolder, QString(), dismissed);
    // A dismissed choice is the user's Cancel: no other database is taken instead.
    if (dismissed)
        return;
    if (iniName.isEmpty()) {
        QStringList params;
        // The list starts empty, so success means a file was found and the driver is SQLite or
        // MSAcc. Neither needs the login handlers, hence the false.
        if (SearchForDbOnDisk(fFolder, params))
            makeConnection(params, false);
        return;
    }
    fromIniFile(iniName);
}

// fOwnedConn stays null here, which is what keeps the destructor from closing the caller's
// connection. The connection's own handlers are left as the caller set them.
TDBBaseData::TDBBaseData(TDbConnection *conn, const QString &folder)
    : Conn(conn), fFolder(withoutTrailingSeparator(folder)), fOwned(false)
{
    DataSourceFixed = false;
}

TDBBaseData::~TDBBaseData()
{
    if (fOwnedConn)
        fOwnedConn->Close();
}

void TDBBaseData::makeConnection(const QStringList &params, bool withHandlers)
{
    fOwnedConn = std::make_unique<TDbConnection>(ConnectionTextOf(params));
    Conn = fOwnedConn.get();
    if (withHandlers) {
        // The handlers capture this. That holds because the object cannot be copied and owns the
        // connection they are attached to.
        Conn->BeforeConnect = [this](TDbConnection &conn) { beforeConnect(conn); };
        Conn->OnLogin = [this](TDbConnection &conn) { login(conn); };
    }
}

void TDBBaseData::fromIniFile(const QString &iniName)
{
    // The file is the suite's: what is written keeps the rest of it as it was.
    TUSIniFile ini(iniName, TUSIniFile::TLayout::KeepLayout);
    if (ini.SectionExists(kConnParams)) {
        QStringList params = ini.ReadSectionValues(kConnParams);
        UserId = ConnectionParam(params, QStringLiteral("User_Name"));
        Password = ConnectionParam(params, QStringLiteral("Password"));
        ExecuteScripts = ini.ReadBool(kGeneral, QStringLiteral("EXECUTE_SCRIPTS"), true);
        DataSourceFixed = ini.ReadBool(kGeneral, QStringLiteral("DATA_SOURCE_FIXED"), true);
        const bool sqlite = isDriver(params, QStringLiteral("SQLite"));
        const bool access = isDriver(params, QStringLiteral("MSAcc"));
        // Just file databases are looked for in the project folder. A server database has no file
        // there, and with DATA_SOURCE_FIXED off the stored path is used as it stands.
        if (DataSourceFixed && (sqlite || access)) {
            const QStringList exts = sqlite ? QStringList{QStringLiteral(".sqlite"), QStringLiteral(".sdb")}
                                            : QStringList{QStringLiteral(".mdb"), QStringLiteral(".accdb")};
            // A match puts the path of the file in this folder over the stored one, so a project
            // folder that was moved still opens its own database. That change is made in params
            // and not written to the INI file.
            if (!matchProjectDatabase(params, exts)) {
                // A fresh list: the connection's own parameters would make any
                // search "succeed" and offer to rename a file that is not there.
                QStringList found;
                if (!SearchForDbOnDisk(fFolder, found)) {
                    ErrorBox(QString(),
                             QStringLiteral("No database was found in project the folder \"%1\".").arg(ProjName()));
                    return;
                }
                // Found entries replace those of the same name and leave the other stored
                // parameters alone. DriverId is among them, so an INI file naming SQLite changes
                // to MSAcc when the folder holds just an .mdb file.
                for (const QString &entry : found)
                    SetConnectionParam(params, entry.section(QLatin1Char('='), 0, 0),
                                       entry.section(QLatin1Char('='), 1));
                // This has to come before the write, as a rename changes the Database entry. On 0
                // the INI file stays untouched and Conn stays null.
                if (resolveFoundDatabase(params) == 0)
                    return;
                writeConnParams(ini, params);
                ini.UpdateFile();
            }
        }
        makeConnection(params, true);
        return;
    }

    const QString dataSource = ini.ReadString(kGeneral, QStringLiteral("DATA_SOURCE"), QString());
    DataSourceFixed = ini.ReadBool(kGeneral, QStringLiteral("DATA_SOURCE_FIXED"), true);
    QStringList params;
    // The text "Undefined" counts as no data source, just like a missing or blank entry.
    if (dataSource.isEmpty() || dataSource.compare(QStringLiteral("Undefined"), Qt::CaseInsensitive) == 0) {
        if (!SearchForDbOnDisk(fFolder, params))
            return;
        // Storing the find as CONNPARAMS means the next construction takes the branch above and no
        // longer looks at DATA_SOURCE.
        writeConnParams(ini, params);
        ini.WriteBool(kGeneral, QStringLiteral("EXECUTE_SCRIPTS"), true);
        ini.WriteBool(kGeneral, QStringLiteral("DATA_SOURCE_FIXED"), true);
        ini.UpdateFile();
    } else {
        const QString provider = textBetween(dataSource, QStringLiteral("Provider"));
        const QString source = textBetween(dataSource, QStringLiteral("Data Source"));
        const auto has = [&provider](const char *name) {
            return provider.contains(QLatin1String(name), Qt::CaseInsensitive);
        };
        if (has("Microsoft.Jet.OLEDB") || has("Microsoft.Ace.OLEDB")) {
            // The recorded path is used while it still names a file. Otherwise the folder is
            // searched, and that may turn up an SQLite database instead of an Access one.
            if (QFileInfo(source).isFile()) {
                SetConnectionParam(params, QStringLiteral("Database"), source);
                SetConnectionParam(params, QStringLiteral("DriverId"), QStringLiteral("MSAcc"));
            } else if (!SearchForDbOnDisk(fFolder, params)) {
                return;
            }
        } else if (has("MSDASQL") || has("SQLOLEDB") || has("SQLNCLI")) {
            SetConnectionParam(params, QStringLiteral("Database"),
                               textBetween(dataSource, QStringLiteral("Initial Catalog")));
            // For these server providers "Data Source" names the server and "Initial Catalog" the
            // database, whereas for the Access providers above "Data Source" is the file path.
            SetConnectionParam(params, QStringLiteral("Server"), source);
            SetConnectionParam(params, QStringLiteral("DriverId"), QStringLiteral("MSSQL"));
            // OSAuthent=Yes makes beforeConnect leave the login prompt off, since the operating
            // system account is used.
            if (!textBetween(dataSource, QStringLiteral("Integrated Security")).isEmpty())
                SetConnectionParam(params, QStringLiteral("OSAuthent"), QStringLiteral("Yes"));
        }
    }
    makeConnection(params, true);
}

QString TDBBaseData::ProjName() const { return fileNameOf(fFolder); }

QString TDBBaseData::ConnectionText() const { return Conn ? Conn->ConnectionText() : QString(); }

void TDBBaseData::beforeConnect(TDbConnection &conn)
{
    const QStringList params = conn.Params();
    // Decided from the parameters as they are at connect time. A prompt needs all three: the MSSQL
    // driver, no operating system authentication, and a missing user name or password. A stored
    // user name with an empty password therefore still prompts.
    conn.LoginPrompt = ConnectionParam(params, QStringLiteral("DriverId")) == QStringLiteral("MSSQL") &&
                       ConnectionParam(params, QStringLiteral("OSAuthent")) != QStringLiteral("Yes") &&
                       (ConnectionParam(params, QStringLiteral("User_Name")).isEmpty() ||
                        ConnectionParam(params, QStringLiteral("Password")).isEmpty());
}

void TDBBaseData::login(TDbConnection &conn)
{
    // The starting values are kept so that the result can be compared with them after a successful
    // login, whatever was typed in failed rounds between.
    const QString enteredUser = conn.Param(QStringLiteral("User_Name"));
    const QString enteredPassword = conn.Param(QStringLiteral("Password"));
    QString user = enteredUser;
    QString password = enteredPassword;
    const std::unique_ptr<IDatabaseLoginQuestion> question = MakeDatabaseLoginQuestion();
    for (int tries = 3; tries > 0; --tries) {
        // user and password live outside the loop, so a retry starts from the last input. Cancel
        // throws outside the try block below, so it ends the login instead of counting as a failed
        // attempt.
        if (!question->Ask(ProjName(), user, password))
            throw EDatabaseLoginError(QStringLiteral("User cancelled login."));
        conn.SetParam(QStringLiteral("User_Name"), user);
        conn.SetParam(QStringLiteral("Password"), password);
        try {
            conn.OpenPhysical();
        } catch (const std::exception &) {
            // The driver's reason is not shown: it may repeat what was typed.
            continue;
        }
        // A new user name with the same password gives LoginOverride 1, just a new password gives
        // 2, and both give 3. Someone who mistypes and then enters the original values again
        // leaves it unchanged.
        if (user != enteredUser) {
            UserId = user;
            LoginOverride |= 1;
        }
        if (password != enteredPassword) {
            Password = password;
            LoginOverride |= 2;
        }
        return;
    }
    throw EDatabaseLoginError(QStringLiteral("Unsuccessful login."));
}

int TDBBaseData::DBVersion()
{
    if (!Conn)
        return -1;
    // -1 in fDbVersion means not read yet.
    if (fDbVersion != -1)
        return fDbVersion;
    const QString text = ReadString(QStringLiteral("GENERAL"), QStringLiteral("Version"), QStringLiteral("-1"));
    bool ok = false;
    const int version = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    // Both a stored -1 and the default for a missing row arrive here as -1. Turning them into 0
    // keeps them apart from the not-read mark, so the query is not repeated on each call.
    fDbVersion = version == -1 ? 0 : version;
    return fDbVersion;
}

int TDBBaseData::DictVersion()
{
    // Without a folder the result stays -1, even if a wrapped connection has a ddTable.
    if (fFolder.isEmpty() || fDictVersion != -1)
        return fDictVersion;
    // Conn is tested first because TableExists throws without a connection, while here the XML
    // file can still supply the version.
    if (Conn && TableExists(QStringLiteral("ddTable"))) {
        const TDbRows rows =
            Conn->Select(QStringLiteral("SELECT {id SchemaVer} FROM {id ddTable} WHERE {id TableName} = :TableName"),
                         {{QStringLiteral("TableName"), QStringLiteral("Location")}});
        // A ddTable without a Location row falls through to the XML file. A row whose SchemaVer is
        // no number raises instead, unlike the XML reader, which answers -1.
        if (!rows.Rows.isEmpty()) {
            const QString text = rows.Rows.first().value(0);
            bool ok = false;
            const int version = text.trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
            fDictVersion = version;
            return fDictVersion;
        }
    }
    fDictVersion = readDictVersionFromXml();
    return fDictVersion;
}

int TDBBaseData::readDictVersionFromXml() const
{
    const QString system = systemFolder(fFolder);
    const QString file = system.isEmpty() ? QString() : entryIgnoringCase(system, QStringLiteral("Table.xml"), QDir::Files);
    if (file.isEmpty())
        return -1;
    // A client data set's XML form: ROW elements under ROWDATA, columns as
    // attributes. Any other form gives no version, as a missing file does.
    TXmlDocument doc;
    try {
        XmlLoadFromFile(doc, file);
    } catch (const std::exception &) {
        return -1;
    }
    const TXmlNode rows = XmlFindChild(XmlRoot(doc), "ROWDATA");
    for (TXmlNode row = rows.first_child(); row; row = row.next_sibling()) {
        if (!XmlNameIs(row, "ROW") ||
            XmlAttribute(row, "TableName").compare(QStringLiteral("Location"), Qt::CaseInsensitive) != 0)
            continue;
        // The first Location row decides. If its SchemaVer is not a number the result is -1 and
        // later rows are not tried.
        bool ok = false;
        const int version = XmlAttribute(row, "SchemaVer").trimmed().toInt(&ok);
        return ok ? version : -1;
    }
    return -1;
}

QString TDBBaseData::TerrafoldVersion(int &ver)
{
    const int d = DBVersion();
    const int t = DictVersion();
    // Set before the checks, so the caller gets it even when the answer is "unknown". Versions 34
    // and 30 give 34 * 256 + 30 = 8734; a dictionary version of -1 sets all bits and gives -1.
    ver = (d << 8) | t;
    if (d == 0 || d == -1 || t == -1)
        return QStringLiteral("unknown");
    // The limits rise from test to test and both versions must be within them, so the higher one
    // picks the suite version. Database 12 with dictionary 3 fails here and passes the next test
    // as Terrafold15.
    if (d <= 4 && t <= 4)
        return QStringLiteral("Terrafold14");
    if (d <= 16 && t <= 16)
        return QStringLiteral("Terrafold15");
    if (d <= 30 && t <= 30)
        return QStringLiteral("Terrafold16");
    if (d <= 34 && t <= 34)
        return QStringLiteral("Terrafold17");
    // Here both must exceed 34. A pair such as 36 and 30 fits no test and ends as "unknown".
    if (d > 34 && t > 34)
        return QStringLiteral("Terrafold20");
    return QStringLiteral("unknown");
}

QString TDBBaseData::Report()
{
    int ver = 0;
    const int d = DBVersion();
    const int t = DictVersion();
    QString text = QStringLiteral("Folder: ") + fFolder + QStringLiteral("\rDatabase: ") + QString::number(d) +
                   QStringLiteral("\rDictionary: ") + QString::number(t) + QStringLiteral("\rTerrafold: ") +
                   TerrafoldVersion(ver);
    if (Conn) {
        text += QStringLiteral("\rConnection Params:\r");
        for (const QString &entry : Conn->Params()) {
            const QString name = entry.section(QLatin1Char('='), 0, 0);
            QString value = entry.section(QLatin1Char('='), 1);
            // An empty password is left as it is, so the report shows whether one is set without
            // revealing it.
            if (name.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0 && !value.isEmpty())
                value = QStringLiteral("********");
            text += name + QLatin1Char('=') + value + QStringLiteral("\r\n");
        }
    }
    return text;
}

bool TDBBaseData::TableExists(const QString &name)
{
    if (!Conn)
        throw EDatabaseMissing(QStringLiteral("No connection to a Database was found to open "));
    try {
        // Counted rather than stopped at the first hit: a database holding both "Location" and
        // "LOCATION" gives 2, and the ambiguous name is reported as not existing.
        int matches = 0;
        for (const QString &table : Conn->Tables())
            matches += table.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
        // The order of the handlers below matters. EDatabaseLoginError is itself an Exception, so
        // if the general handler came first a failed login would be rewrapped as
        // EDatabaseOpenError and callers could not tell it apart.
        return matches == 1;
    } catch (const EDatabaseLoginError &) {
        throw;
    } catch (const EDbError &e) {
        throw EDatabaseOpenError(e.Message());
    } catch (const Exception &e) {
        // With the connection open the failure was not one of opening, so it passes on unchanged.
        // With it closed it is reported as a failure to open.
        if (Conn->IsOpen())
            throw;
        throw EDatabaseOpenError(e.Message());
    }
}

bool TDBBaseData::HasProjectInfo()
{
    const bool has = TableExists(QStringLiteral("ProjectInfo"));
    // Both flags are set after TableExists returns. If that throws, nothing is remembered and the
    // next read or write checks again. Calling this method directly also refreshes the remembered
    // answer.
    fNoProjectInfo = !has;
    fInfoChecked = true;
    return has;
}

QString TDBBaseData::ReadString(const QString &category, const QString &item, const QString &def)
{
    // The table is looked for once, on first use. Without a connection this check is what throws,
    // before Conn is used below.
    if (!fInfoChecked)
        HasProjectInfo();
    if (fNoProjectInfo)
        return def;
    const TDbRows rows = Conn->Select(QStringLiteral("SELECT {id ProjectInfoId}, {id Value} FROM {id ProjectInfo} "
                                                     "WHERE {id Item} = :Item and {id Category} = :Category"),
                                      {{QStringLiteral("Item"), item}, {QStringLiteral("Category"), category}});
    // Column 0 is the row id and column 1 the value. A stored empty text is returned as such; def
    // stands in just for a missing row.
    return rows.Rows.isEmpty() ? def : rows.Rows.first().value(1);
}

void TDBBaseData::WriteString(const QString &category, const QString &item, const QString &value)
{
    if (!fInfoChecked)
        HasProjectInfo();
    if (fNoProjectInfo)
        return;
    const TDbRows rows = Conn->Select(QStringLiteral("SELECT {id ProjectInfoId}, {id Value} FROM {id ProjectInfo} "
                                                     "WHERE {id Item} = :Item and {id Category} = :Category"),
                                      {{QStringLiteral("Item"), item}, {QStringLiteral("Category"), category}});
    if (!rows.Rows.isEmpty()) {
        if (rows.Rows.first().value(1) == value)
            return;
        // The row is addressed by its id, so if several rows share the item and category, just the
        // first one returned is changed.
        Conn->Execute(QStringLiteral("UPDATE {id ProjectInfo} SET {id Value} = :Value WHERE {id ProjectInfoId} = :Id"),
                      {{QStringLiteral("Value"), value}, {QStringLiteral("Id"), rows.Rows.first().value(0)}});
        return;
    }
    Conn->Execute(QStringLiteral("INSERT INTO {id ProjectInfo} ( {id Item}, {id Category}, {id Value} ) VALUES( :Item, "
                                 ":Category, :Value )"),
                  {{QStringLiteral("Item"), item}, {QStringLiteral("Category"), category},
                   {QStringLiteral("Value"), value}});
}

QString TDBBaseData::GetIniFile(const QString &folder, const QString &prefix)
{
    bool dismissed = false;
    // The dismissed flag is dropped here. The constructor calls chooseIniFile itself because it
    // must not search the disk after a Cancel.
    return chooseIniFile(folder, prefix, dismissed);
}

QString TDBBaseData::chooseIniFile(const QString &folder, const QString &prefix, bool &dismissed)
{
    dismissed = false;
    const QString suffix = (prefix.isEmpty() ? QString() : prefix + QLatin1Char('_')) + QStringLiteral(".ini");
    const QString system = systemFolder(withoutTrailingSeparator(folder));
    if (system.isEmpty())
        return QString();
    const QDir dir(system);
    QStringList names;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(suffix, Qt::CaseInsensitive) &&
            !name.contains(QStringLiteral("GraphOps"), Qt::CaseInsensitive))
            names.append(name);
    }
    bool anyProject = false;
    for (const QString &name : names)
        anyProject = anyProject || name.contains(QStringLiteral("Project"), Qt::CaseInsensitive);
    // Names with "Menus" are dropped only when some name contains "Project". "Menus.ini" beside
    // "Project.ini" leaves one file and no question, while a lone "Menus.ini" is still used.
    if (anyProject)
        names.removeIf([](const QString &name) { return name.contains(QStringLiteral("Menus"), Qt::CaseInsensitive); });
    if (names.isEmpty())
        return QString();
    if (names.size() == 1)
        return dir.filePath(names.first());
    TMessageRequest choice;
    choice.Type = TMsgDlgType::mtConfirmation;
    choice.Caption = QStringLiteral("Select INI file to use");
    choice.Title = QStringLiteral("The database connection used by Terrafold is saved in the INI file, please choose "
                                  "which INI file to use.");
    // The file names come first and Cancel last, so a button index is also an index into names.
    // With three files the buttons are 0 to 2, Cancel is 3, and the default is 2, the last file.
    choice.CustomButtons = names;
    choice.CustomButtons.append(QStringLiteral("Cancel"));
    choice.DefaultButton = int(names.size()) - 1;
    const TMessageAnswer answer = Messages().Show(choice);
    // Cancel has the index names.size(), and a negative index names no button. Both count as
    // dismissed.
    if (answer.ButtonIndex < 0 || answer.ButtonIndex >= names.size()) {
        dismissed = true;
        return QString();
    }
    return dir.filePath(names.at(answer.ButtonIndex));
}

bool TDBBaseData::FindDatabaseOnDisk(const QString &folder, const QString &ext, QString &dbFilename)
{
    dbFilename.clear();
    QString wanted = ext;
    // Lets callers pass either "*.mdb" or ".mdb".
    if (wanted.startsWith(QLatin1Char('*')))
        wanted.remove(0, 1);
    const QDir dir(folder);
    // Name order makes the choice repeatable: of several matching files the first by name is
    // taken.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(wanted, Qt::CaseInsensitive)) {
            dbFilename = dir.filePath(name);
            return true;
        }
    }
    return false;
}

bool TDBBaseData::SearchForDbOnDisk(const QString &folder, QStringList &params)
{
    QString found;
    // The extension outranks the file name, so "z.sqlite" is chosen over "a.sdb", and either one
    // over an Access file.
    for (const char *ext : {".sqlite", ".sdb"}) {
        if (FindDatabaseOnDisk(folder, QLatin1String(ext), found)) {
            SetConnectionParam(params, QStringLiteral("Database"), found);
            SetConnectionParam(params, QStringLiteral("DriverId"), QStringLiteral("SQLite"));
            SetConnectionParam(params, QStringLiteral("LockingMode"), QStringLiteral("Normal"));
            return true;
        }
    }
    for (const char *ext : {".mdb", ".accdb"}) {
        if (FindDatabaseOnDisk(folder, QLatin1String(ext), found)) {
            SetConnectionParam(params, QStringLiteral("Database"), found);
            SetConnectionParam(params, QStringLiteral("DriverId"), QStringLiteral("MSAcc"));
            return true;
        }
    }
    return !params.isEmpty();
}

QString TDBBaseData::Driver(const QString &rdbms)
{
    for (const TRdbms &row : kRdbms) {
        if (rdbms == QLatin1String(row.name))
            return QLatin1String(row.driver);
    }
    throw Exception(QStringLiteral("Unknown RDBMS"));
}

QString TDBBaseData::RDBMS(const QString &driverId)
{
    for (const TRdbms &row : kRdbms) {
        if (driverId == QLatin1String(row.driver))
            return QLatin1String(row.name);
    }
    throw Exception(QStringLiteral("Unknown Driver Id"));
}

void TDBBaseData::GetRDBMS(QStringList &list)
{
    // Replaces whatever list held. Each of these names must also be in kRdbms, because Driver
    // throws for a name it does not find there.
    list = {QStringLiteral("SQLite"), QStringLiteral("MS Access"), QStringLiteral("Microsoft SQL Server")};
}

bool TDBBaseData::matchProjectDatabase(QStringList &params, const QStringList &exts) const
{
    // The suite's file names come from Windows: the file may differ in case.
    for (const QString &ext : exts) {
        // The extensions are tried in the order given: for project "Mill", "Mill.sqlite" is
        // preferred to "Mill.sdb". When none matches, params is left unchanged.
        const QString found = entryIgnoringCase(fFolder, ProjName() + ext, QDir::Files);
        if (!found.isEmpty()) {
            SetConnectionParam(params, QStringLiteral("Database"), found);
            return true;
        }
    }
    return false;
}

int TDBBaseData::resolveFoundDatabase(QStringList &params) const
{
    // params must already hold the found file's path, which both the question and the new name are
    // built from.
    const QString oldPath = ConnectionParam(params, QStringLiteral("Database"));
    const QString foundName = fileNameOf(oldPath);
    TMessageRequest ask;
    ask.Type = TMsgDlgType::mtWarning;
    ask.Caption = QStringLiteral("Expected Database was not found");
    ask.Title = QStringLiteral("Select how to handle the database for this project");
    ask.Text = QStringLiteral("Terrafold is expecting the database to have the same name as the project folder "
                              "\"%1\", but it was not found in the project folder. However a database with a "
                              "different name was found \"%2\". You may rename the found database or just use it.")
                   .arg(ProjName(), foundName);
    ask.CustomButtons = {QStringLiteral("Rename the database to reflect the project name"),
                         QStringLiteral("Use the found database: \"%1\"").arg(foundName), QStringLiteral("Cancel")};
    // Rename is preselected; nobody there to answer renames nothing.
    ask.DefaultButton = 0;
    ask.UnansweredButton = 2;
    const TMessageAnswer answer = Messages().Show(ask);
    if (answer.ButtonIndex == 1)
        return 2;
    if (answer.ButtonIndex != 0)
        return 0;
    // Only the file name changes; the folder part of the path stays as it is.
    const QString newPath = oldPath.left(lastSeparator(oldPath) + 1) + ProjName() + suffixOf(foundName);
    QString refusal;
    // Tested before the move, so an existing file is not put at risk by whichever move function is
    // in the slot. For project "Mill", "D:\Mill\old.v1.sqlite" is refused if "D:\Mill\Mill.sqlite"
    // exists.
    if (QFileInfo::exists(newPath)) {
        refusal = QStringLiteral("The database \"%1\" was not renamed: \"%2\" exists already.").arg(oldPath, newPath);
    } else {
        const TDatabaseMove &move = TDatabaseMoveSlot::Get();
        const bool moved = move ? move(oldPath, newPath) : QFile::rename(oldPath, newPath);
        if (!moved)
            refusal = QStringLiteral("The database \"%1\" could not be renamed to \"%2\".").arg(oldPath, newPath);
    }
    if (!refusal.isEmpty()) {
        ErrorBox(QString(), refusal + QStringLiteral(" The project's settings were left unchanged."));
        return 0;
    }
    // Changed only after the move succeeded, so the path the caller writes to the INI file is that
    // of the renamed database.
    SetConnectionParam(params, QStringLiteral("Database"), newPath);
    return 1;
}

} // namespace wm
