#include "projectdb/db_base_data.h"

#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/us_ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wm {

namespace {

const QString kConnParams = QStringLiteral("CONNPARAMS");
const QString kGeneral = QStringLiteral("GENERAL");

QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

// The text after key and the one character after it, up to the next ";".
QString textBetween(const QString &text, const QString &key)
{
    const int at = text.indexOf(key);
    if (at < 0)
        return QString();
    const int from = at + key.size() + 1;
    const int end = text.indexOf(QLatin1Char(';'), from);
    return text.mid(from, end < 0 ? -1 : end - from);
}

void writeConnParams(TUSIniFile &ini, const QStringList &params)
{
    for (const QString &entry : params)
        ini.WriteString(kConnParams, entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
}

bool isDriver(const QStringList &params, const QString &id)
{
    return ConnectionParam(params, QStringLiteral("DriverId")) == id;
}

} // namespace

TDBBaseData::TDBBaseData(const QString &folder) : fFolder(withoutTrailingSeparator(folder))
{
    const QString iniName = GetIniFile(fFolder, QString());
    if (iniName.isEmpty()) {
        QStringList params;
        if (SearchForDbOnDisk(fFolder, params))
            Conn = std::make_unique<TDbConnection>(ConnectionTextOf(params));
        return;
    }
    fromIniFile(iniName);
}

TDBBaseData::~TDBBaseData()
{
    if (Conn)
        Conn->Close();
}

void TDBBaseData::fromIniFile(const QString &iniName)
{
    TUSIniFile ini(iniName);
    if (ini.SectionExists(kConnParams)) {
        QStringList params = ini.ReadSectionValues(kConnParams);
        ExecuteScripts = ini.ReadBool(kGeneral, QStringLiteral("EXECUTE_SCRIPTS"), true);
        DataSourceFixed = ini.ReadBool(kGeneral, QStringLiteral("DATA_SOURCE_FIXED"), true);
        const bool sqlite = isDriver(params, QStringLiteral("SQLite"));
        const bool access = isDriver(params, QStringLiteral("MSAcc"));
        if (DataSourceFixed && (sqlite || access)) {
            const QStringList exts = sqlite ? QStringList{QStringLiteral(".sqlite"), QStringLiteral(".sdb")}
                                            : QStringList{QStringLiteral(".mdb"), QStringLiteral(".accdb")};
            if (!matchProjectDatabase(params, exts)) {
                if (!SearchForDbOnDisk(fFolder, params)) {
                    TMessageRequest error;
                    error.Type = TMsgDlgType::mtError;
                    error.Text = QStringLiteral("No database was found in project the folder \"%1\".").arg(ProjName());
                    Messages().Show(error);
                    return;
                }
                if (resolveFoundDatabase(params) == 0)
                    return;
                writeConnParams(ini, params);
                ini.UpdateFile();
            }
        }
        Conn = std::make_unique<TDbConnection>(ConnectionTextOf(params));
        return;
    }

    const QString dataSource = ini.ReadString(kGeneral, QStringLiteral("DATA_SOURCE"), QString());
    DataSourceFixed = ini.ReadBool(kGeneral, QStringLiteral("DATA_SOURCE_FIXED"), true);
    QStringList params;
    if (dataSource.isEmpty() || dataSource.compare(QStringLiteral("Undefined"), Qt::CaseInsensitive) == 0) {
        if (!SearchForDbOnDisk(fFolder, params))
            return;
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
            if (QFileInfo(source).isFile()) {
                SetConnectionParam(params, QStringLiteral("Database"), source);
                SetConnectionParam(params, QStringLiteral("DriverId"), QStringLiteral("MSAcc"));
            } else if (!SearchForDbOnDisk(fFolder, params)) {
                return;
            }
        } else if (has("MSDASQL") || has("SQLOLEDB") || has("SQLNCLI")) {
            SetConnectionParam(params, QStringLiteral("Database"),
                               textBetween(dataSource, QStringLiteral("Initial Catalog")));
            SetConnectionParam(params, QStringLiteral("Server"), source);
            SetConnectionParam(params, QStringLiteral("DriverId"), QStringLiteral("MSSQL"));
            if (!textBetween(dataSource, QStringLiteral("Integrated Security")).isEmpty())
                SetConnectionParam(params, QStringLiteral("OSAuthent"), QStringLiteral("Yes"));
        }
    }
    Conn = std::make_unique<TDbConnection>(ConnectionTextOf(params));
}

QString TDBBaseData::ProjName() const { return QFileInfo(fFolder).fileName(); }

QString TDBBaseData::ConnectionText() const { return Conn ? Conn->ConnectionText() : QString(); }

int TDBBaseData::DBVersion()
{
    if (!Conn)
        return -1;
    if (fDbVersion != -1)
        return fDbVersion;
    QString text = QStringLiteral("-1");
    bool hasInfo = false;
    for (const QString &table : Conn->Tables())
        hasInfo = hasInfo || table.compare(QStringLiteral("ProjectInfo"), Qt::CaseInsensitive) == 0;
    if (hasInfo) {
        const TDbRows rows = Conn->Select(QStringLiteral("SELECT {id Value} FROM {id ProjectInfo} WHERE {id Item} = "
                                                         ":Item and {id Category} = :Category"),
                                          {{QStringLiteral("Item"), QStringLiteral("Version")},
                                           {QStringLiteral("Category"), QStringLiteral("GENERAL")}});
        if (!rows.Rows.isEmpty())
            text = rows.Rows.first().value(0);
    }
    bool ok = false;
    const int version = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    fDbVersion = version == -1 ? 0 : version;
    return fDbVersion;
}

QString TDBBaseData::GetIniFile(const QString &folder, const QString &prefix)
{
    const QString suffix = (prefix.isEmpty() ? QString() : prefix + QLatin1Char('_')) + QStringLiteral(".ini");
    const QDir system(withoutTrailingSeparator(folder) + QStringLiteral("/System"));
    QStringList names;
    for (const QString &name : system.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(suffix, Qt::CaseInsensitive) &&
            !name.contains(QStringLiteral("GraphOps"), Qt::CaseInsensitive))
            names.append(name);
    }
    bool anyProject = false;
    for (const QString &name : names)
        anyProject = anyProject || name.contains(QStringLiteral("Project"), Qt::CaseInsensitive);
    if (anyProject)
        names.removeIf([](const QString &name) { return name.contains(QStringLiteral("Menus"), Qt::CaseInsensitive); });
    if (names.isEmpty())
        return QString();
    if (names.size() == 1)
        return system.filePath(names.first());
    TMessageRequest choice;
    choice.Type = TMsgDlgType::mtConfirmation;
    choice.Title = QStringLiteral("Select INI file to use");
    choice.Text = QStringLiteral("The database connection used by Terrafold is saved in the INI file, please choose "
                                 "which INI file to use.");
    choice.CustomButtons = names;
    choice.CustomButtons.append(QStringLiteral("Cancel"));
    choice.DefaultButton = int(names.size()) - 1;
    const TMessageAnswer answer = Messages().Show(choice);
    if (answer.ButtonIndex < 0 || answer.ButtonIndex >= names.size())
        return QString();
    return system.filePath(names.at(answer.ButtonIndex));
}

bool TDBBaseData::FindDatabaseOnDisk(const QString &folder, const QString &ext, QString &dbFilename)
{
    dbFilename.clear();
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(ext, Qt::CaseInsensitive)) {
            dbFilename = dir.filePath(name);
            return true;
        }
    }
    return false;
}

bool TDBBaseData::SearchForDbOnDisk(const QString &folder, QStringList &params)
{
    QString found;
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

bool TDBBaseData::matchProjectDatabase(QStringList &params, const QStringList &exts) const
{
    const QString stem = fFolder + QLatin1Char('/') + ProjName();
    for (const QString &ext : exts) {
        const QString candidate = stem + ext;
        if (QFileInfo(candidate).isFile()) {
            SetConnectionParam(params, QStringLiteral("Database"), candidate);
            return true;
        }
    }
    return false;
}

int TDBBaseData::resolveFoundDatabase(QStringList &params) const
{
    const QString oldPath = ConnectionParam(params, QStringLiteral("Database"));
    const QString foundName = QFileInfo(oldPath).fileName();
    TMessageRequest ask;
    ask.Type = TMsgDlgType::mtWarning;
    ask.Title = QStringLiteral("Expected Database was not found");
    ask.Text = QStringLiteral("Select how to handle the database for this project\n\n"
                              "Terrafold is expecting the database to have the same name as the project folder "
                              "\"%1\", but it was not found in the project folder. However a database with a "
                              "different name was found \"%2\". You may rename the found database or just use it.")
                   .arg(ProjName(), foundName);
    ask.CustomButtons = {QStringLiteral("Rename the database to reflect the project name"),
                         QStringLiteral("Use the found database: \"%1\"").arg(foundName), QStringLiteral("Cancel")};
    ask.DefaultButton = 2;
    const TMessageAnswer answer = Messages().Show(ask);
    if (answer.ButtonIndex == 0) {
        const int at = oldPath.indexOf(foundName, 0, Qt::CaseInsensitive);
        QString newPath = oldPath;
        newPath.replace(at, foundName.size(), ProjName() + QLatin1Char('.') + QFileInfo(foundName).suffix());
        QFile::rename(oldPath, newPath);
        SetConnectionParam(params, QStringLiteral("Database"), newPath);
        return 1;
    }
    return answer.ButtonIndex == 1 ? 2 : 0;
}

} // namespace wm
