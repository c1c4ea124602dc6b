/*
 * Runs SQL on SQLite, Access and SQL Server databases through QtSql, all described by one
 * "name=value;" connection text. A statement has its {id} and {s} macros expanded, opens the
 * database if need be, is logged, prepared, bound and executed; Select, Execute, TDbCommand and
 * TDbCursor all share that path. The Qt connection is looked up by its unique name at each use.
 * fInTransaction ties Begin, Commit, Rollback and Close together, and TDbTransaction relies on it
 * to undo work that was not committed. QtSql failures on the statement path are thrown as
 * EDbError.
 */
#include "platform/db_connection.h"

#include "platform/hook_slot.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimeZone>

#include <cmath>
#include <optional>

namespace wm {

namespace {

// Compares only the part before the first "=", trimmed and without regard to case. An entry with
// no "=" is compared whole. The first match wins.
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
    // Qt keeps connections in one register for the whole process, so each object needs a name of
    // its own. Only uniqueness matters here, not ordering between threads, hence the relaxed
    // increment; the first name is "wm-db-1".
    return QStringLiteral("wm-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Joins the driver's and the database's message as "driver: database", or gives the one that is
// not blank. Only when both are blank does Qt's combined text stand in.
QString errorText(const QSqlError &error)
{
    QString text = error.driverText().trimmed();
    const QString database = error.databaseText().trimmed();
    if (!database.isEmpty())
        text = text.isEmpty() ? database : text + QStringLiteral(": ") + database;
    return text.isEmpty() ? error.text() : text;
}

} // namespace

// Splits the text in one pass into "name=value" entries with the braces undone. "DriverId=SQLite;
// Database = {a;b}}c}" gives "DriverId=SQLite" and "Database=a;b}c". A name that comes again
// replaces the earlier value at the earlier place, because each entry goes through
// SetConnectionParam.
QStringList ConnectionParams(const QString &connectionText)
{
    QStringList params;
    const QString &text = connectionText;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end = i;
        while (end < n && text.at(end) != QLatin1Char('=') && text.at(end) != QLatin1Char(';'))
            ++end;
        const QString name = text.mid(i, end - i).trimmed();
        QString value;
        bool hasValue = false;
        i = end;
        if (i < n && text.at(i) == QLatin1Char('=')) {
            hasValue = true;
            ++i;
            // v looks ahead past blanks for a brace, while i stays just after the "=". A plain
            // value is therefore still cut from i and trimmed below.
            qsizetype v = i;
            while (v < n && text.at(v).isSpace())
                ++v;
            if (v < n && text.at(v) == QLatin1Char('{')) {
                // A braced value runs to the brace that closes it and may hold ";".
                for (++v; v < n; ++v) {
                    if (text.at(v) == QLatin1Char('}')) {
                        // A doubled brace inside a braced value stands for one literal brace and
                        // does not close it.
                        if (v + 1 < n && text.at(v + 1) == QLatin1Char('}')) {
                            value += QLatin1Char('}');
                            ++v;
                            continue;
                        }
                        ++v;
                        break;
                    }
                    value += text.at(v);
                }
                // Text between the closing brace and the next ";" is dropped. If the brace never
                // closes, the value is all the rest of the text.
                while (v < n && text.at(v) != QLatin1Char(';'))
                    ++v;
                i = v;
            } else {
                qsizetype stop = text.indexOf(QLatin1Char(';'), i);
                if (stop < 0)
                    stop = n;
                value = text.mid(i, stop - i).trimmed();
                i = stop;
            }
        }
        if (i < n)
            ++i; // the ";"
        // Pieces from ";;" or a blank tail are skipped. A bare name without "=" is kept and
        // becomes an entry with an empty value.
        if (name.isEmpty() && !hasValue)
            continue;
        SetConnectionParam(params, name, value);
    }
    return params;
}

// The reverse of ConnectionParams: "Password=a;b}c" is written as "Password={a;b}}c}" and reads
// back the same. Closing braces are doubled only inside a wrapped value, since the parser takes
// them literally elsewhere.
QString ConnectionTextOf(const QStringList &params)
{
    QStringList pieces;
    pieces.reserve(params.size());
    for (const QString &entry : params) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0) {
            pieces.append(entry);
            continue;
        }
        // The split is at the first "=", so a value may hold further "=" signs.
        const QString value = entry.mid(eq + 1);
        // A password or a Linux path may hold ";": such a value, or one that
        // starts with a brace or a blank, is wrapped in braces as ODBC does.
        if (value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('{')) ||
            (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace())))
            pieces.append(entry.left(eq + 1) + QLatin1Char('{') +
                          QString(value).replace(QStringLiteral("}"), QStringLiteral("}}")) + QLatin1Char('}'));
        else
            pieces.append(entry);
    }
    return pieces.join(QLatin1Char(';'));
}

// Gives everything after the first "=", further "=" signs included. A missing name gives a null
// string, which isEmpty() does not tell from a parameter that is present but empty.
QString ConnectionParam(const QStringList &params, const QString &name)
{
    const int i = indexOfParam(params, name);
    return i < 0 ? QString() : params.at(i).section(QLatin1Char('='), 1);
}

// An existing entry is replaced where it stands, so the order of the parameters is kept; the name
// takes the spelling given here.
void SetConnectionParam(QStringList &params, const QString &name, const QString &value)
{
    const QString entry = name + QLatin1Char('=') + value;
    const int i = indexOfParam(params, name);
    if (i < 0)
        params.append(entry);
    else
        params[i] = entry;
}

// The first column with the name, case ignored, decides. An unknown column, a row out of range and
// a short row all give a null string instead of failing.
QString TDbRows::Value(int row, const QString &name) const
{
    for (int c = 0; c < Columns.size(); ++c) {
        if (Columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return row >= 0 && row < Rows.size() && c < Rows.at(row).size() ? Rows.at(row).at(c) : QString();
    }
    return QString();
}

// An empty or unlisted id becomes Unknown, which OpenPhysical refuses with an error that names the
// id.
TDbSystem DbSystemOfDriver(const QString &driverId)
{
    if (driverId.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0)
        return TDbSystem::SQLite;
    if (driverId.compare(QStringLiteral("MSAcc"), Qt::CaseInsensitive) == 0)
        return TDbSystem::Access;
    if (driverId.compare(QStringLiteral("MSSQL"), Qt::CaseInsensitive) == 0)
        return TDbSystem::SqlServer;
    return TDbSystem::Unknown;
}

// Wraps a name in the system's quotes and doubles any closing quote inside it, so the name cannot
// end early: a]b becomes [a]]b] for SQL Server, and a"b becomes "a""b" for SQLite. Names that
// cannot be written this way throw EDbError.
QString QuoteIdentifierFor(TDbSystem system, const QString &name)
{
    if (name.isEmpty())
        throw EDbError(QStringLiteral("An empty name cannot be used as a table or column name."));
    for (const QChar c : name) {
        // The message shows each control character as "?", so that the error text itself stays
        // printable.
        if (c.category() == QChar::Other_Control)
            throw EDbError(QStringLiteral("The name \"%1\" holds a control character and cannot be used as a table or "
                                          "column name.")
                               .arg(QString(name).replace(QRegularExpression(QStringLiteral("\\p{Cc}")),
                                                          QStringLiteral("?"))));
    }
    QChar open = QLatin1Char('"');
    QChar close = QLatin1Char('"');
    if (system == TDbSystem::Access || system == TDbSystem::SqlServer) {
        open = QLatin1Char('[');
        close = QLatin1Char(']');
    }
    if (system == TDbSystem::Access && name.contains(close))
        throw EDbError(QStringLiteral("The name \"%1\" holds a \"]\", which a Microsoft Access database cannot take "
                                      "in a table or column name.")
                           .arg(name));
    QString doubled = name;
    doubled.replace(close, QString(2, close));
    return open + doubled + close;
}

namespace {

// Day 0 of the OLE date count. It is held in UTC so that adding days or milliseconds never crosses
// a daylight saving change.
const QDateTime &oleBase()
{
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return base;
}

// ODBC connection-string values that hold a separator are wrapped in braces.
QString odbcValue(const QString &value)
{
    // Text without any of the three characters passes unchanged; a}b becomes {a}}b}.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}')))
        return value;
    return QLatin1Char('{') + QString(value).replace(QStringLiteral("}"), QStringLiteral("}}")) + QLatin1Char('}');
}

using TOpenSeamSlot = THookSlot<TDbOpenSeam, struct TOpenSeamTag>;
using TStandInSetupSlot = THookSlot<TDbStandInSetup, struct TStandInSetupTag>;
using TStatementLogSlot = THookSlot<QStringList *, struct TStatementLogTag>;

// The server's statement as the SQLite file standing in for it reads it.
QString standInText(const QString &text)
{
    // The two patterns match the texts that FirstRowSql and TDbCommand::ExecuteInsert build, so a
    // change of wording there must be made here too.
    static const QRegularExpression firstRow(QStringLiteral("^SELECT TOP 1 \\* FROM (.+)$"));
    static const QRegularExpression keyed(QStringLiteral("\\s*;\\s*SELECT SCOPE_IDENTITY\\(\\)$"));
    // The key query at the end of an INSERT is cut off and RETURNING put in its place, so the key
    // comes back as a row of the INSERT itself.
    if (const QRegularExpressionMatch m = keyed.match(text); m.hasMatch())
        return text.left(m.capturedStart()) + QStringLiteral(" RETURNING rowid");
    // "SELECT TOP 1 * FROM [Log]" becomes "SELECT * FROM [Log] LIMIT 1"; SQLite reads the square
    // brackets as they are. Any other statement passes unchanged.
    const QRegularExpressionMatch m = firstRow.match(text);
    return m.hasMatch() ? QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(m.captured(1)) : text;
}

} // namespace

// Builds the driver string for the two systems reached over ODBC. SQLite and unknown drivers get a
// null string, as they have no such form.
QString OdbcConnectString(const QStringList &params)
{
    const QString database = ConnectionParam(params, QStringLiteral("Database"));
    switch (DbSystemOfDriver(ConnectionParam(params, QStringLiteral("DriverId")))) {
    case TDbSystem::Access:
        return QStringLiteral("DRIVER={MDBTools};DBQ=%1;").arg(odbcValue(database));
    case TDbSystem::SqlServer: {
        QString text = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=%2;")
                           .arg(odbcValue(ConnectionParam(params, QStringLiteral("Server"))), odbcValue(database));
        // Only the exact spelling "Yes" chooses the operating system's login; user and password
        // are then left out of the string altogether.
        if (ConnectionParam(params, QStringLiteral("OSAuthent")) == QStringLiteral("Yes")) {
            text += QStringLiteral("Trusted_Connection=Yes;");
            return text;
        }
        // QODBC would append user and password unbraced, so a password holding
        // ";" would end the string early: they go in here instead.
        const QString user = ConnectionParam(params, QStringLiteral("User_Name"));
        const QString password = ConnectionParam(params, QStringLiteral("Password"));
        if (!user.isEmpty())
            text += QStringLiteral("UID=%1;").arg(odbcValue(user));
        if (!password.isEmpty())
            text += QStringLiteral("PWD=%1;").arg(odbcValue(password));
        return text;
    }
    default:
        return QString();
    }
}

// The sign belongs to the day and the time of day is always counted away from zero. 1899-12-31
// 06:00 gives 1.25, while 1899-12-29 06:00 gives -1.25 and not -0.75. The date and time fields are
// used as they stand, without a time zone conversion.
double DateTimeToOleDate(const QDateTime &value)
{
    const qint64 days = oleBase().date().daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

// Undoes DateTimeToOleDate: -1.25 splits into day -1 and 0.25 of a day, which is 21600000 ms, and
// gives 1899-12-29 06:00 in UTC.
QDateTime OleDateToDateTime(double days)
{
    const double whole = std::trunc(days);
    // Rounding to whole milliseconds absorbs the error of the double. Should it round up to a full
    // day, addMSecs carries it over into the next date.
    const qint64 ms = qint64(std::llround(std::fabs(days - whole) * 86400000.0));
    return QDateTime(oleBase().date().addDays(qint64(whole)), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

// Takes a date in whichever form the column delivers it: numbers are OLE day counts, a plain date
// is its midnight in UTC, and other types are read as ISO text. NULL, blank and unreadable values
// all give an invalid QDateTime, so callers test isValid().
QDateTime DbDateTime(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QDateTime();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return OleDateToDateTime(value.toDouble());
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    default:
        break;
    }
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QDateTime();
    // In "2024-01-31 08:15:00" the blank stands at index 10, right after the date; it becomes the
    // "T" of the ISO form. This is also the layout DateTimeValue writes for SQLite.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            parsed = QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    return parsed;
}

TDbOpenSeam SetDbOpenSeam(TDbOpenSeam seam) { return TOpenSeamSlot::Set(std::move(seam)); }

TDbStandInSetup SetDbStandInSetup(TDbStandInSetup setup) { return TStandInSetupSlot::Set(std::move(setup)); }

QStringList *SetDbStatementLogForTesting(QStringList *log) { return TStatementLogSlot::Set(log); }

// Nothing is opened here; the database opens with Open or with the first call that needs it.
TDbConnection::TDbConnection(const QString &connectionText) : fText(connectionText), fName(nextConnectionName()) {}

TDbConnection::~TDbConnection()
{
    if (QSqlDatabase::contains(fName)) {
        {
            // The handle lives in a block of its own because removeDatabase needs every
            // QSqlDatabase copy of the connection gone first. The false keeps the lookup from
            // opening a closed database, and the rollback's result is ignored since a destructor
            // must not throw.
            QSqlDatabase db = QSqlDatabase::database(fName, false);
            if (fInTransaction)
                db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(fName);
    }
}

// An open database is not reopened here, so a changed parameter reaches the driver only at the
// next OpenPhysical.
void TDbConnection::SetParam(const QString &name, const QString &value)
{
    QStringList params = Params();
    SetConnectionParam(params, name, value);
    fText = ConnectionTextOf(params);
    // The quoting of identifiers follows the driver.
    fExpanded.clear();
}

TDbSystem TDbConnection::System() const { return DbSystemOfDriver(Param(QStringLiteral("DriverId"))); }

// Access counts as read only whatever fReadOnly says.
bool TDbConnection::ReadOnly() const { return fReadOnly || System() == TDbSystem::Access; }

bool TDbConnection::IsOpen() const
{
    // Asking contains first avoids Qt's warning about a lookup of a name that is not registered
    // yet.
    return QSqlDatabase::contains(fName) && QSqlDatabase::database(fName, false).isOpen();
}

// Does nothing when already open, so methods call it freely before using the database.
// BeforeConnect runs ahead of everything else and can still change parameters, because
// OpenPhysical reads them afterwards.
void TDbConnection::Open()
{
    if (IsOpen())
        return;
    if (BeforeConnect)
        BeforeConnect(*this);
    // The login handler has to open the database itself, through OpenPhysical. Calling Open from
    // it would come back to the handler, as the database is still closed. Returning without
    // opening it is reported as an error.
    if (LoginPrompt && OnLogin) {
        OnLogin(*this);
        if (!IsOpen())
            throw EDbError(QStringLiteral("The database was not opened."));
        return;
    }
    OpenPhysical();
}

// Opens without calling BeforeConnect or OnLogin. It first works out driver, name and options from
// the parameters, then registers or reuses the Qt connection. After a failed open the registration
// stays, closed, and the next attempt uses it again.
void TDbConnection::OpenPhysical()
{
    if (IsOpen())
        return;
    const QStringList params = Params();
    const QString database = ConnectionParam(params, QStringLiteral("Database"));
    const TDbSystem system = System();
    QString qtDriver;
    QString databaseName;
    QString options;
    switch (system) {
    case TDbSystem::SQLite:
        // QSQLITE makes a new empty file for a missing one; a project database
        // that is not there must say so instead.
        if (database.isEmpty() || !QFileInfo(database).isFile())
            throw EDbError(QStringLiteral("The database file \"%1\" does not exist.").arg(database));
        qtDriver = QStringLiteral("QSQLITE");
        databaseName = database;
        // The read-only option is in SQLite's own wording, so it is set for that driver alone.
        if (fReadOnly)
            options = QStringLiteral("QSQLITE_OPEN_READONLY");
        break;
    case TDbSystem::Access:
        if (database.isEmpty() || !QFileInfo(database).isFile())
            throw EDbError(QStringLiteral("The database file \"%1\" does not exist.").arg(database));
        qtDriver = QStringLiteral("QODBC");
        databaseName = OdbcConnectString(params);
        break;
    case TDbSystem::SqlServer:
        qtDriver = QStringLiteral("QODBC");
        databaseName = OdbcConnectString(params);
        break;
    case TDbSystem::Unknown:
        throw EDbError(QStringLiteral("Unknown database driver \"%1\".")
                           .arg(ConnectionParam(params, QStringLiteral("DriverId"))));
    }
    const TDbOpenSeam &openSeam = TOpenSeamSlot::Get();
    // Only connections that would go through ODBC can be redirected; a SQLite connection never
    // asks the seam. System() still reports the original server, and fStandIn tells prepare to
    // translate the statements.
    fStandIn = qtDriver == QStringLiteral("QODBC") && openSeam;
    if (fStandIn) {
        // Tests stand an SQLite file in for the server.
        databaseName = openSeam(params);
        qtDriver = QStringLiteral("QSQLITE");
    }
    if (!QSqlDatabase::isDriverAvailable(qtDriver))
        throw EDbError(QStringLiteral("The database driver %1 is not installed.").arg(qtDriver));
    // Qt fixes the driver when a name is registered. If the driver has changed since the last
    // open, the old registration must go before the name can be added again.
    if (QSqlDatabase::contains(fName) && QSqlDatabase::database(fName, false).driverName() != qtDriver)
        QSqlDatabase::removeDatabase(fName);
    QSqlDatabase db = QSqlDatabase::contains(fName) ? QSqlDatabase::database(fName, false)
                                                    : QSqlDatabase::addDatabase(qtDriver, fName);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(options);
    if (!db.open())
        throw EDbError(errorText(db.lastError()));
    // The setup comes last because it is handed a connection that is already open and can run
    // statements on it.
    if (fStandIn)
        if (const TDbStandInSetup &setup = TStandInSetupSlot::Get())
            setup(*this);
}

// A running transaction is rolled back, not committed. The flag is cleared with it, so a
// TDbTransaction still alive finds nothing to undo. The registration stays for a later Open.
void TDbConnection::Close()
{
    if (QSqlDatabase::contains(fName)) {
        QSqlDatabase db = QSqlDatabase::database(fName, false);
        if (fInTransaction)
            db.rollback();
        fInTransaction = false;
        db.close();
    }
}

QString TDbConnection::Quote(const QString &name) const { return QuoteIdentifierFor(System(), name); }

QString TDbConnection::Expand(const QString &sql) const
{
    // A connection runs a few statements many times (a dictionary's lookups, a
    // writer's rows): each is expanded once. Statements made with their values in
    // them would fill the cache, so it starts again past a bound.
    constexpr qsizetype kExpandedKept = 256;
    const auto known = fExpanded.constFind(sql);
    if (known != fExpanded.cend())
        return known.value();
    // The whole cache goes when a 257th different statement arrives; the cost is only that
    // statements are expanded again. A statement whose expansion throws is not stored.
    if (fExpanded.size() >= kExpandedKept)
        fExpanded.clear();
    const QString text = expand(sql);
    fExpanded.insert(sql, text);
    return text;
}

// Replaces {id name} by the quoted name and {s text} by a string literal. For SQL Server, "{id
// Name} = {s it's}" becomes "[Name] = 'it''s'". A macro ends at the first "}", so neither kind can
// hold that character.
QString TDbConnection::expand(const QString &sql) const
{
    static const QRegularExpression macro(QStringLiteral("\\{(id|s)\\s+([^}]*)\\}"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    // The system is read from the connection text once a statement, not once an
    // identifier: a statement names ten or more, and each reading parses the text.
    std::optional<TDbSystem> system;
    for (auto it = macro.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += sql.mid(from, m.capturedStart() - from);
        if (m.captured(1).compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0) {
            if (!system)
                system = System();
            // Blanks around a name are trimmed, whereas a literal keeps its trailing blanks and
            // loses only those in front.
            out += QuoteIdentifierFor(*system, m.captured(2).trimmed());
        } else {
            out += QLatin1Char('\'') + m.captured(2).replace(QStringLiteral("'"), QStringLiteral("''")) +
                   QLatin1Char('\'');
        }
        from = m.capturedEnd();
    }
    out += sql.mid(from);
    return out;
}

// Every system but SQLite gets the TOP form. A SQLite file standing in for a server gets it too,
// as System() names the server; standInText rewrites it later.
QString TDbConnection::FirstRowSql(const QString &table) const
{
    if (System() == TDbSystem::SQLite)
        return QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(Quote(table));
    return QStringLiteral("SELECT TOP 1 * FROM %1").arg(Quote(table));
}

QSqlQuery TDbConnection::prepare(const QString &sql)
{
    const QString text = Expand(sql);
    Open();
    if (fLog)
        fLog->append(text);
    if (QStringList *all = TStatementLogSlot::Get())
        all->append(text);
    QSqlQuery query(QSqlDatabase::database(fName, false));
    // Has to be set before the query is executed. Qt then need not keep rows already read, so
    // results can only be walked with next().
    query.setForwardOnly(true);
    if (!query.prepare(fStandIn ? standInText(text) : text))
        throw EDbError(errorText(query.lastError()));
    return query;
}

// Counts the attempt before running it, so failed statements are included. Begin, Commit and
// Rollback add to the same counter.
void TDbConnection::execute(QSqlQuery &query)
{
    ++fStatements;
    if (!query.exec())
        throw EDbError(errorText(query.lastError()));
}

namespace {

// Keys are parameter names without the colon; it is added here.
void bindAll(QSqlQuery &query, const QVariantMap &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
}

} // namespace

// Reads the whole result into memory as text, with NULL as a null string. The column names are
// filled in even when there are no rows. TDbCursor reads row by row instead and keeps the value
// types.
TDbRows TDbConnection::Select(const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = prepare(sql);
    bindAll(query, params);
    execute(query);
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
    // next() returns false both at the end and on a failure; only the error tells a complete
    // result from one cut short.
    if (query.lastError().isValid())
        throw EDbError(errorText(query.lastError()));
    return rows;
}

// Gives the number of rows changed, or -1 when the driver cannot tell.
int TDbConnection::Execute(const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = prepare(sql);
    bindAll(query, params);
    execute(query);
    return query.numRowsAffected();
}

// Goes through TDbCommand so that the different ways of getting a new key are kept in one place,
// ExecuteInsert.
QVariant TDbConnection::InsertReturningKey(const QString &sql, const QVariantMap &params)
{
    TDbCommand command(*this, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        command.Bind(it.key(), it.value());
    return command.ExecuteInsert();
}

QStringList TDbConnection::Tables()
{
    Open();
    return QSqlDatabase::database(fName, false).tables(QSql::Tables) +
           QSqlDatabase::database(fName, false).tables(QSql::Views);
}

// Lists the tables and views a user would know, without the quotes. For SQL Server the list is
// limited to one schema; elsewhere it is all that Tables reports.
QStringList TDbConnection::ProjectTables()
{
    QStringList tables;
    if (Param(QStringLiteral("DriverId")) == QStringLiteral("MSSQL")) {
        // Every catalogue lists the server's own schemas too (sys, guest, the
        // db_ roles, which sort before dbo); the first of those would show no
        // table of the project, so the first schema of the user's is taken.
        const TDbRows schemas =
            Select(QStringLiteral("SELECT {id SCHEMA_NAME} FROM {id INFORMATION_SCHEMA}.{id SCHEMATA} WHERE "
                                  "{id CATALOG_NAME} = :Catalog ORDER BY {id SCHEMA_NAME}"),
                   {{QStringLiteral("Catalog"), Param(QStringLiteral("Database"))}});
        // Used when the catalogue lists no schema but the server's own. From app, db_owner, dbo
        // and guest the loop takes app; without app it skips db_owner and takes dbo, which does
        // not begin with "db_".
        QString schema = QStringLiteral("dbo");
        for (const QStringList &row : schemas.Rows) {
            const QString name = row.value(0);
            const bool system = name.startsWith(QStringLiteral("db_"), Qt::CaseInsensitive) ||
                                name.compare(QStringLiteral("sys"), Qt::CaseInsensitive) == 0 ||
                                name.compare(QStringLiteral("guest"), Qt::CaseInsensitive) == 0 ||
                                name.compare(QStringLiteral("INFORMATION_SCHEMA"), Qt::CaseInsensitive) == 0;
            if (!system) {
                schema = name;
                break;
            }
        }
        const TDbRows names =
            Select(QStringLiteral("SELECT {id TABLE_NAME} FROM {id INFORMATION_SCHEMA}.{id TABLES} WHERE "
                                  "{id TABLE_CATALOG} = :Catalog AND {id TABLE_SCHEMA} = :Schema"),
                   {{QStringLiteral("Catalog"), Param(QStringLiteral("Database"))}, {QStringLiteral("Schema"), schema}});
        for (const QStringList &row : names.Rows)
            tables.append(row.value(0));
    } else {
        tables = Tables();
    }
    // A name may arrive already quoted, and Quote would then quote it a second time. [Log] becomes
    // Log; the length test guards a name of one character.
    for (QString &name : tables) {
        if (name.size() >= 2 && (name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char('"'))))
            name = name.mid(1, name.size() - 2);
    }
    return tables;
}

QList<TDbColumn> TDbConnection::Columns(const QString &table)
{
    QList<TDbColumn> columns;
    if (System() == TDbSystem::SQLite) {
        // QtSql's SQLite driver reports no sizes: the declared type holds them.
        static const QRegularExpression sized(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        TDbCursor cursor(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(:Table)"),
                         {{QStringLiteral("Table"), table}});
        while (cursor.Next()) {
            TDbColumn column;
            column.Name = cursor.Value(0).toString();
            column.TypeName = cursor.Value(1).toString();
            const QString upper = column.TypeName.toUpper();
            const QRegularExpressionMatch m = sized.match(column.TypeName);
            // VARCHAR(40) gives a size of 40. DECIMAL(10) matches the pattern but is no text type,
            // and DECIMAL(10,2) does not match at all, so both leave the size alone.
            if (m.hasMatch() && (upper.contains(QStringLiteral("CHAR")) || upper.contains(QStringLiteral("TEXT")) ||
                                 upper.contains(QStringLiteral("CLOB"))))
                column.Size = m.captured(1).toInt();
            columns.append(column);
        }
        return columns;
    }
    Open();
    const QSqlRecord record = QSqlDatabase::database(fName, false).record(table);
    for (int c = 0; c < record.count(); ++c) {
        const QSqlField field = record.field(c);
        TDbColumn column;
        column.Name = field.name();
        // Here the type is the name of the Qt type, such as QString, and not the declared database
        // type that the SQLite branch gives.
        column.TypeName = QString::fromLatin1(field.metaType().name());
        if (field.metaType().id() == QMetaType::QString && field.length() > 0)
            column.Size = field.length();
        columns.append(column);
    }
    return columns;
}

// Transactions do not nest: a second Begin throws. The flag is set only once the driver has
// accepted, so a failed Begin leaves nothing to roll back.
void TDbConnection::Begin()
{
    Open();
    if (fInTransaction)
        throw EDbError(QStringLiteral("A transaction is already running on this connection."));
    QSqlDatabase db = QSqlDatabase::database(fName, false);
    ++fStatements;
    if (!db.transaction())
        throw EDbError(errorText(db.lastError()));
    fInTransaction = true;
}

// Does nothing without a transaction. When the driver refuses, the flag stays set, so that a
// Rollback can still undo the work.
void TDbConnection::Commit()
{
    if (!fInTransaction)
        return;
    QSqlDatabase db = QSqlDatabase::database(fName, false);
    ++fStatements;
    if (!db.commit())
        throw EDbError(errorText(db.lastError()));
    fInTransaction = false;
}

void TDbConnection::Rollback()
{
    if (!fInTransaction)
        return;
    // Cleared before the driver is asked, so a rollback that fails is not tried again by the
    // destructor or by Close.
    fInTransaction = false;
    ++fStatements;
    QSqlDatabase db = QSqlDatabase::database(fName, false);
    if (!db.rollback())
        throw EDbError(errorText(db.lastError()));
}

// An invalid time becomes a NULL of string type. SQLite gets text to the second, milliseconds
// dropped, whose alphabetical order is also the order in time; the other systems get the QDateTime
// itself.
QVariant TDbConnection::DateTimeValue(const QDateTime &value) const
{
    if (!value.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    if (System() == TDbSystem::SQLite)
        return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return value;
}

// If Begin throws, the object never exists and its destructor does not run, so a transaction begun
// by someone else is not rolled back.
TDbTransaction::TDbTransaction(TDbConnection &conn) : fConn(conn) { fConn.Begin(); }

TDbTransaction::~TDbTransaction()
{
    if (fDone)
        return;
    // The destructor may run while another exception is on its way, and a second one leaving it
    // would end the program.
    try {
        fConn.Rollback();
    } catch (const EDbError &) {
        // A connection that failed already has nothing left to undo.
    }
}

// fDone is set only after success. A commit that throws leaves it false, and the destructor then
// rolls back.
void TDbTransaction::Commit()
{
    fConn.Commit();
    fDone = true;
}

// Prepares once, to be bound and run many times. The SQL text is kept for SQL Server only, where
// ExecuteInsert needs it to build a second query.
TDbCommand::TDbCommand(TDbConnection &conn, const QString &sql)
    : fConn(conn), fQuery(std::make_unique<QSqlQuery>(conn.prepare(sql))), fServer(conn.System() == TDbSystem::SqlServer)
{
    if (fServer)
        fSql = sql;
}

TDbCommand::~TDbCommand() = default;

// Values are also remembered for SQL Server because fKeyQuery is a separate query and must be
// given them again. A value stays bound for later runs until it is replaced.
void TDbCommand::Bind(const QString &name, const QVariant &value)
{
    fQuery->bindValue(QLatin1Char(':') + name, value);
    if (fServer)
        fBound.insert(name, value);
}

int TDbCommand::Execute()
{
    fConn.execute(*fQuery);
    // Read before finish(), after which the query is inactive and has no count to give. finish()
    // frees the result but keeps the statement prepared for the next run.
    const int affected = fQuery->numRowsAffected();
    fQuery->finish();
    return affected;
}

// Returns the key of the new row, or an invalid QVariant when there is none. Outside SQL Server
// the driver knows the key itself, and it must be asked before finish().
QVariant TDbCommand::ExecuteInsert()
{
    if (!fServer) {
        fConn.execute(*fQuery);
        const QVariant key = fQuery->lastInsertId();
        fQuery->finish();
        return key;
    }
    // A parameterised statement runs on SQL Server in a scope of its own
    // (sp_prepexec), where a SCOPE_IDENTITY() sent after it gives NULL: the key
    // is asked in the INSERT's own batch, whose second result holds it.
    if (!fKeyQuery)
        fKeyQuery = std::make_unique<QSqlQuery>(fConn.prepare(fSql + QStringLiteral(";\nSELECT SCOPE_IDENTITY()")));
    // fKeyQuery is prepared at the first insert and reused afterwards, so the current values are
    // copied into it before each run.
    for (auto it = fBound.cbegin(); it != fBound.cend(); ++it)
        fKeyQuery->bindValue(QLatin1Char(':') + it.key(), it.value());
    fConn.execute(*fKeyQuery);
    if (!fKeyQuery->isSelect())
        fKeyQuery->nextResult();
    const QVariant key = fKeyQuery->isSelect() && fKeyQuery->next() ? fKeyQuery->value(0) : QVariant();
    fKeyQuery->finish();
    return key;
}

// The query runs here, in the constructor, so errors in the SQL show before the first Next. The
// column names are read once and are there even for an empty result.
TDbCursor::TDbCursor(TDbConnection &conn, const QString &sql, const QVariantMap &params)
    : fQuery(std::make_unique<QSqlQuery>(conn.prepare(sql)))
{
    bindAll(*fQuery, params);
    conn.execute(*fQuery);
    const QSqlRecord record = fQuery->record();
    for (int c = 0; c < record.count(); ++c)
        fColumns.append(record.fieldName(c));
}

TDbCursor::~TDbCursor() = default;

int TDbCursor::IndexOf(const QString &name) const
{
    for (int c = 0; c < fColumns.size(); ++c) {
        if (fColumns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Has to be called before the first row can be read. At the end the query is finished, so further
// calls simply return false; a failure while reading throws instead of looking like the end.
bool TDbCursor::Next()
{
    if (!fQuery->isActive())
        return false;
    if (fQuery->next())
        return true;
    if (fQuery->lastError().isValid())
        throw EDbError(errorText(fQuery->lastError()));
    fQuery->finish();
    return false;
}

QVariant TDbCursor::Value(int column) const { return fQuery->value(column); }

// An unknown column gives an invalid QVariant, not an error. The name is searched for at each
// call; a long loop can ask IndexOf once and use the number.
QVariant TDbCursor::Value(const QString &name) const
{
    const int c = IndexOf(name);
    return c < 0 ? QVariant() : fQuery->value(c);
}

// Frees the result before all rows are read; Next returns false from then on.
void TDbCursor::Finish() { fQuery->finish(); }

} // namespace wm
