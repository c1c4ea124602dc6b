#pragma once
// Database connections made from a connection text: "name=value" parameters
// separated by ";" ("DriverId=SQLite;Database=/p/p.sqlite;LockingMode=Normal").
// SQLite goes through QtSql's QSQLITE; Access and SQL Server through QODBC.
// Statements may name identifiers with the macro {id Name}, which is quoted as the
// connected system requires, and take values as named parameters (:Name), never
// pasted into the text.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <stdexcept>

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
// an earlier one in place.
QStringList ConnectionParams(const QString &connectionText);
// The connection text of such lines.
QString ConnectionTextOf(const QStringList &params);
// The value of one parameter (name compared ignoring case); empty when absent.
QString ConnectionParam(const QStringList &params, const QString &name);
// Sets a parameter, replacing an entry of that name (ignoring case) or adding one.
void SetConnectionParam(QStringList &params, const QString &name, const QString &value);

// The rows of one query, every value as the driver renders it as text (NULL is
// empty).
struct TDbRows {
    QStringList Columns;
    QList<QStringList> Rows;
    // The value of column name in row (ignoring case); empty when there is no such
    // column.
    QString Value(int row, const QString &name) const;
};

// One connection of its own (a unique Qt connection name), opened on first use and
// closed when destroyed.
class TDbConnection {
public:
    explicit TDbConnection(const QString &connectionText);
    ~TDbConnection();
    TDbConnection(const TDbConnection &) = delete;
    TDbConnection &operator=(const TDbConnection &) = delete;

    const QString &ConnectionText() const { return fText; }
    bool IsOpen() const;
    // Opens the connection when it is closed; raises EDbError with the driver's
    // message (or naming an unknown driver or a missing database file).
    void Open();
    void Close();

    // The statement with every {id Name} replaced by the quoted identifier.
    QString Expand(const QString &sql);
    // Runs a query (opening first) and returns all its rows; raises EDbError.
    TDbRows Select(const QString &sql, const QVariantMap &params = {});
    // Runs one changing statement (opening first) in a transaction of its own and
    // returns the key the database gave a new row (the last inserted row id; 0 when
    // the driver gives none). Raises EDbError, the transaction rolled back.
    qint64 Execute(const QString &sql, const QVariantMap &params = {});
    // The names of the database's tables.
    QStringList Tables();

private:
    QString fText;
    QString fName;
};

} // namespace wm
