#pragma once
// Database connections made from a connection text: "name=value" parameters
// separated by ";" ("DriverId=SQLite;Database=/p/p.sqlite;LockingMode=Normal").
// SQLite goes through QtSql's QSQLITE; Access and SQL Server through QODBC.
// Statements may name identifiers with the macro {id Name}, which is quoted as the
// connected system requires, and constants of the program's own text with {s Text};
// values always go in as named parameters (:Name), never pasted into the text. A
// name that comes from data (a column or table read from a database) is quoted with
// Quote, never put inside {id ...}, where a "}" would end the macro.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>

class QSqlQuery;

namespace wm {

// A connection that cannot be made, or a statement the database refused; the
// message is the driver's.
class EDbError : public std::runtime_error {
public:
    explicit EDbError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

// The parameters of a connection text as "name=value" lines, in order; empty
// pieces are dropped. A later parameter of the same name (ignoring case) replaces
// an earlier one in place. A value in braces ("Password={a;b}") may hold ";",
// a "}" in it doubled.
QStringList ConnectionParams(const QString &connectionText);
// The connection text of such lines; values that hold ";" are braced, so that
// ConnectionParams gives the same lines back.
QString ConnectionTextOf(const QStringList &params);
// The value of one parameter (name compared ignoring case); empty when absent.
QString ConnectionParam(const QStringList &params, const QString &name);
// Sets a parameter, replacing an entry of that name (ignoring case) or adding one.
void SetConnectionParam(QStringList &params, const QString &name, const QString &value);

// The database system of a connection, for the few statements that differ.
enum class TDbSystem { Unknown, SQLite, Access, SqlServer };
// The system of a driver id ("SQLite", "MSAcc", "MSSQL", ignoring case).
TDbSystem DbSystemOfDriver(const QString &driverId);
// name quoted as an identifier of system: wrapped in its quote characters, an
// embedded closing quote doubled; dots and brackets stay part of the name. Raises
// EDbError naming the name when it is empty, holds a control character, or holds
// a character the system cannot quote (a "]" in Access).
QString QuoteIdentifierFor(TDbSystem system, const QString &name);

// The ODBC connection string of an Access ("MSAcc": mdbtools) or SQL Server
// ("MSSQL": FreeTDS) connection's parameters, with the user name and password of
// a login that is not the operating system's; empty for other systems. A value
// holding ";" or braces is wrapped in braces.
QString OdbcConnectString(const QStringList &params);

// The suite's date numbers: days since 30 December 1899, the fraction being the
// time of day.
double DateTimeToOleDate(const QDateTime &value);
QDateTime OleDateToDateTime(double days);
// A date-time read from a column: a number as such days, a text in ISO form
// ("yyyy-mm-dd hh:nn:ss", with "T" or a blank), a date-time as it is; NULL, empty
// or unreadable gives an invalid QDateTime (no date).
QDateTime DbDateTime(const QVariant &value);

// The rows of one query, every value as the driver renders it as text (NULL is
// empty).
struct TDbRows {
    QStringList Columns;
    QList<QStringList> Rows;
    // The value of column name in row (ignoring case); empty when there is no such
    // column.
    QString Value(int row, const QString &name) const;
};

// One column of a table: its name, its declared or reported type, and the size of
// a text column in characters (-1 when the type has none).
struct TDbColumn {
    QString Name;
    QString TypeName;
    int Size = -1;
};

class TDbConnection;

// Replaces the physical open of Access and SQL Server connections (tests: no
// server here). Given the connection's parameters as they are at that moment
// (user name and password included), it returns the SQLite file to open in the
// server's place, or raises EDbError as a refused login would. Returns the seam it
// replaces; an empty one restores the real open.
// A connection opened through the seam runs the two statement forms SQLite cannot
// read in SQLite's form ("SELECT TOP 1 * FROM t", an INSERT followed by
// ";\nSELECT SCOPE_IDENTITY()"); statement logs keep the server's text.
using TDbOpenSeam = std::function<QString(const QStringList &params)>;
TDbOpenSeam SetDbOpenSeam(TDbOpenSeam seam);
// Runs on every connection the seam opened, right after the open (tests: the
// stand-in attaches the server's catalogue views). Returns the one it replaces.
using TDbStandInSetup = std::function<void(TDbConnection &conn)>;
TDbStandInSetup SetDbStandInSetup(TDbStandInSetup setup);
// Tests: the text of every statement any connection prepares is appended to log
// as well (null stops it); returns the log it replaces.
QStringList *SetDbStatementLogForTesting(QStringList *log);

// One connection of its own (a unique Qt connection name), opened on first use and
// closed when destroyed.
class TDbConnection {
public:
    explicit TDbConnection(const QString &connectionText);
    ~TDbConnection();
    TDbConnection(const TDbConnection &) = delete;
    TDbConnection &operator=(const TDbConnection &) = delete;

    const QString &ConnectionText() const { return fText; }
    QStringList Params() const { return ConnectionParams(fText); }
    QString Param(const QString &name) const { return ConnectionParam(Params(), name); }
    void SetParam(const QString &name, const QString &value);
    TDbSystem System() const;

    // An SQLite file opened for reading only (set before the first use). Access
    // databases are always read-only here: mdbtools cannot write them.
    void SetReadOnly(bool readOnly) { fReadOnly = readOnly; }
    bool ReadOnly() const;

    // Runs before every connect (it may set LoginPrompt).
    std::function<void(TDbConnection &)> BeforeConnect;
    // Runs in place of the plain open when LoginPrompt is on; it sets the user name
    // and password and calls OpenPhysical itself.
    std::function<void(TDbConnection &)> OnLogin;
    bool LoginPrompt = false;

    bool IsOpen() const;
    // Opens the connection when it is closed; raises EDbError with the driver's
    // message (or naming an unknown driver or a missing database file).
    void Open();
    // Opens with the parameters as they stand, without the hooks.
    void OpenPhysical();
    void Close();

    // name quoted as an identifier of this connection's system (QuoteIdentifierFor).
    QString Quote(const QString &name) const;
    // The statement with every {id Name} replaced by the quoted identifier and every
    // {s Text} by a string literal.
    QString Expand(const QString &sql) const;
    // The statement text of "the first row of table": "SELECT * FROM t LIMIT 1" or
    // "SELECT TOP 1 * FROM t".
    QString FirstRowSql(const QString &table) const;

    // Runs a query (opening first) and returns all its rows; raises EDbError.
    TDbRows Select(const QString &sql, const QVariantMap &params = {});
    // Runs a statement that changes data; returns the rows it affected.
    int Execute(const QString &sql, const QVariantMap &params = {});
    // Runs an INSERT and returns the key of the new row (SQLite's row id; on SQL
    // Server SCOPE_IDENTITY() asked in the INSERT's own batch).
    QVariant InsertReturningKey(const QString &sql, const QVariantMap &params = {});

    // The names of the database's tables.
    QStringList Tables();
    // The table names a reader of the project lists: on SQL Server those of the
    // catalogue's first schema by name that is not one of the server's own (sys,
    // guest, INFORMATION_SCHEMA, the db_ roles), "dbo" when there is none; names
    // the driver returns quoted lose their quotes.
    QStringList ProjectTables();
    // The columns of table in order, with the size of text columns.
    QList<TDbColumn> Columns(const QString &table);

    // Transactions; Commit and Rollback without one are ignored.
    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const { return fInTransaction; }

    // A value for a date-time column: text "yyyy-mm-dd hh:nn:ss" on SQLite, a
    // native date-time elsewhere; an invalid date-time is NULL.
    QVariant DateTimeValue(const QDateTime &value) const;

    // The statements run on this connection so far (each execution counts).
    int StatementCount() const { return fStatements; }
    // When set, the text of every statement prepared is appended (tests).
    void SetStatementLog(QStringList *log) { fLog = log; }

private:
    friend class TDbCommand;
    friend class TDbCursor;
    // A query prepared on the open connection; raises EDbError.
    QSqlQuery prepare(const QString &sql);
    void execute(QSqlQuery &query);
    QString connectionName() const { return fName; }
    QString expand(const QString &sql) const;

    QString fText;
    // Statements as Expand gave them, by their text.
    mutable QHash<QString, QString> fExpanded;
    QString fName;
    bool fReadOnly = false;
    bool fStandIn = false;
    bool fInTransaction = false;
    int fStatements = 0;
    QStringList *fLog = nullptr;
};

// Rolls back the transaction it began unless Commit was called.
class TDbTransaction {
public:
    explicit TDbTransaction(TDbConnection &conn);
    ~TDbTransaction();
    TDbTransaction(const TDbTransaction &) = delete;
    TDbTransaction &operator=(const TDbTransaction &) = delete;
    void Commit();

private:
    TDbConnection &fConn;
    bool fDone = false;
};

// A statement prepared once and run many times with new bound values.
class TDbCommand {
public:
    TDbCommand(TDbConnection &conn, const QString &sql);
    ~TDbCommand();
    TDbCommand(const TDbCommand &) = delete;
    TDbCommand &operator=(const TDbCommand &) = delete;

    void Bind(const QString &name, const QVariant &value);
    // Runs it; returns the rows affected.
    int Execute();
    // Runs an INSERT; returns the new row's key.
    QVariant ExecuteInsert();

private:
    TDbConnection &fConn;
    std::unique_ptr<QSqlQuery> fQuery;
    // SQL Server: the statement again with its key asked in the same batch, made
    // on the first ExecuteInsert, and the values bound so far.
    bool fServer = false;
    QString fSql;
    QVariantMap fBound;
    std::unique_ptr<QSqlQuery> fKeyQuery;
};

// A forward-only query that gives typed values row by row.
class TDbCursor {
public:
    TDbCursor(TDbConnection &conn, const QString &sql, const QVariantMap &params = {});
    ~TDbCursor();
    TDbCursor(const TDbCursor &) = delete;
    TDbCursor &operator=(const TDbCursor &) = delete;

    int ColumnCount() const { return fColumns.size(); }
    const QStringList &ColumnNames() const { return fColumns; }
    // The index of column name (ignoring case), -1 when absent.
    int IndexOf(const QString &name) const;
    // Moves to the next row; false after the last.
    bool Next();
    QVariant Value(int column) const;
    QVariant Value(const QString &name) const;
    // Ends the statement (an open one locks its table on SQLite).
    void Finish();

private:
    std::unique_ptr<QSqlQuery> fQuery;
    QStringList fColumns;
};

} // namespace wm
