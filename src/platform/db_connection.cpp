#include "platform/db_connection.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace wm {

namespace {

int indexOfParam(const QStringList &params, const QString &name)
{
    for (int i = 0; i < params.size(); ++i) {
        const QString key = params.at(i).section(QLatin1Char('='), 0, 0).trimmed();
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("wm-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString errorText(const QSqlError &error)
{
    QString text = error.driverText().trimmed();
    const QString database = error.databaseText().trimmed();
    if (!database.isEmpty())
        text = text.isEmpty() ? database : text + QStringLiteral(": ") + database;
    return text.isEmpty() ? error.text() : text;
}

} // namespace

QStringList ConnectionParams(const QString &connectionText)
{
    QStringList params;
    for (const QString &piece : connectionText.split(QLatin1Char(';'))) {
        const QString entry = piece.trimmed();
        if (entry.isEmpty())
            continue;
        const int eq = entry.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? entry : entry.left(eq).trimmed();
        SetConnectionParam(params, name, eq < 0 ? QString() : entry.mid(eq + 1).trimmed());
    }
    return params;
}

QString ConnectionTextOf(const QStringList &params) { return params.join(QLatin1Char(';')); }

QString ConnectionParam(const QStringList &params, const QString &name)
{
    const int i = indexOfParam(params, name);
    return i < 0 ? QString() : params.at(i).section(QLatin1Char('='), 1);
}

void SetConnectionParam(QStringList &params, const QString &name, const QString &value)
{
    const QString entry = name + QLatin1Char('=') + value;
    const int i = indexOfParam(params, name);
    if (i < 0)
        params.append(entry);
    else
        params[i] = entry;
}

QString TDbRows::Value(int row, const QString &name) const
{
    for (int c = 0; c < Columns.size(); ++c) {
        if (Columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return row >= 0 && row < Rows.size() && c < Rows.at(row).size() ? Rows.at(row).at(c) : QString();
    }
    return QString();
}

TDbConnection::TDbConnection(const QString &connectionText) : fText(connectionText), fName(nextConnectionName()) {}

TDbConnection::~TDbConnection()
{
    if (QSqlDatabase::contains(fName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(fName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(fName);
    }
}

bool TDbConnection::IsOpen() const
{
    return QSqlDatabase::contains(fName) && QSqlDatabase::database(fName, false).isOpen();
}

void TDbConnection::Open()
{
    if (IsOpen())
        return;
    const QStringList params = ConnectionParams(fText);
    const QString driverId = ConnectionParam(params, QStringLiteral("DriverId"));
    const QString database = ConnectionParam(params, QStringLiteral("Database"));
    QString qtDriver;
    QString databaseName;
    if (driverId.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0) {
        // QSQLITE makes a new empty file for a missing one; a project database
        // that is not there must say so instead.
        if (database.isEmpty() || !QFileInfo(database).isFile())
            throw EDbError(QStringLiteral("The database file \"%1\" does not exist.").arg(database));
        qtDriver = QStringLiteral("QSQLITE");
        databaseName = database;
    } else if (driverId.compare(QStringLiteral("MSAcc"), Qt::CaseInsensitive) == 0) {
        if (database.isEmpty() || !QFileInfo(database).isFile())
            throw EDbError(QStringLiteral("The database file \"%1\" does not exist.").arg(database));
        qtDriver = QStringLiteral("QODBC");
        databaseName = QStringLiteral("DRIVER={MDBTools};DBQ=%1;").arg(database);
    } else if (driverId.compare(QStringLiteral("MSSQL"), Qt::CaseInsensitive) == 0) {
        qtDriver = QStringLiteral("QODBC");
        databaseName = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=%2;")
                           .arg(ConnectionParam(params, QStringLiteral("Server")), database);
    } else {
        throw EDbError(QStringLiteral("Unknown database driver \"%1\".").arg(driverId));
    }
    if (!QSqlDatabase::isDriverAvailable(qtDriver))
        throw EDbError(QStringLiteral("The database driver %1 is not installed.").arg(qtDriver));
    QSqlDatabase db = QSqlDatabase::contains(fName) ? QSqlDatabase::database(fName, false)
                                                    : QSqlDatabase::addDatabase(qtDriver, fName);
    db.setDatabaseName(databaseName);
    db.setUserName(ConnectionParam(params, QStringLiteral("User_Name")));
    db.setPassword(ConnectionParam(params, QStringLiteral("Password")));
    if (!db.open())
        throw EDbError(errorText(db.lastError()));
}

void TDbConnection::Close()
{
    if (QSqlDatabase::contains(fName))
        QSqlDatabase::database(fName, false).close();
}

QString TDbConnection::Expand(const QString &sql)
{
    Open();
    const QSqlDriver *driver = QSqlDatabase::database(fName, false).driver();
    static const QRegularExpression macro(QStringLiteral("\\{id\\s+([^}]*)\\}"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto it = macro.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += sql.mid(from, m.capturedStart() - from);
        out += driver->escapeIdentifier(m.captured(1).trimmed(), QSqlDriver::TableName);
        from = m.capturedEnd();
    }
    out += sql.mid(from);
    return out;
}

TDbRows TDbConnection::Select(const QString &sql, const QVariantMap &params)
{
    const QString text = Expand(sql);
    QSqlQuery query(QSqlDatabase::database(fName, false));
    query.setForwardOnly(true);
    if (!query.prepare(text))
        throw EDbError(errorText(query.lastError()));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        throw EDbError(errorText(query.lastError()));
    TDbRows rows;
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        rows.Columns.append(record.fieldName(c));
    while (query.next()) {
        QStringList row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c) {
            const QVariant value = query.value(c);
            row.append(value.isNull() ? QString() : value.toString());
        }
        rows.Rows.append(row);
    }
    if (query.lastError().isValid())
        throw EDbError(errorText(query.lastError()));
    return rows;
}

qint64 TDbConnection::Execute(const QString &sql, const QVariantMap &params)
{
    const QString text = Expand(sql);
    QSqlDatabase db = QSqlDatabase::database(fName, false);
    const bool ownTransaction = db.transaction();
    QSqlQuery query(db);
    const auto fail = [&](const QSqlError &error) {
        const QString message = errorText(error);
        if (ownTransaction)
            db.rollback();
        throw EDbError(message);
    };
    if (!query.prepare(text))
        fail(query.lastError());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        fail(query.lastError());
    const QVariant key = query.lastInsertId();
    query.finish();
    if (ownTransaction && !db.commit())
        fail(db.lastError());
    return key.isValid() ? key.toLongLong() : 0;
}

QStringList TDbConnection::Tables()
{
    Open();
    return QSqlDatabase::database(fName, false).tables(QSql::Tables);
}

} // namespace wm
