/*
 * Adds missing extra columns to a project table. The list holds its definitions through shared
 * pointers; AddFieldsToDB reads which columns the table has, builds a statement for each one
 * lacking, with the type from ColumnTypeText, and runs them in one transaction. An error while
 * probing the table goes to the caller, whereas one met while building or running the statements
 * is reported and answered with false.
 */
#include "projectdb/db_data_defs.h"

#include "foundation/error_obj.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "platform/db_connection.h"

namespace wm {

QString ColumnTypeText(const TLcFieldWr &field, bool access)
{
    switch (field.DataType) {
    case TLocFieldType::lfFloat:
        return QStringLiteral("FLOAT NULL");
    case TLocFieldType::lfInteger:
        return QStringLiteral("INTEGER NULL ");
    case TLocFieldType::lfString:
        // Size matters for strings alone: a Size of 50 gives "NVARCHAR (50) NULL", or "TEXT (50)
        // NULL" on Access.
        return (access ? QStringLiteral("TEXT (%1) NULL") : QStringLiteral("NVARCHAR (%1) NULL")).arg(field.Size);
    default:
        break;
    }
    // AddFieldsToDB calls this inside its try block, so an unsupported type is reported there and
    // no column of the list is added.
    throw Exception(QStringLiteral("The column \"%1\" has a type that cannot be added to a table.").arg(field.FieldName));
}

TLcFieldWr &TLcFieldsWr::Add(const TLcFieldWr &field)
{
    // The definition is copied to the heap, so the returned reference stays valid while the list
    // grows.
    fItems.append(std::make_shared<TLcFieldWr>(field));
    return *fItems.last();
}

bool TLcFieldsWr::AddFieldsToDB(TDbConnection &conn, const QString &tableName, const QString &captionStart) const
{
    QStringList present;
    {
        // Only the columns are wanted; the probe is finished before any ALTER,
        // since an open statement locks the table on SQLite.
        TDbCursor probe(conn, conn.FirstRowSql(tableName));
        present = probe.ColumnNames();
        probe.Finish();
    }
    const bool access = conn.System() == TDbSystem::Access;
    QList<const TLcFieldWr *> missing;
    for (const std::shared_ptr<TLcFieldWr> &field : fItems) {
        if (!present.contains(field->FieldName, Qt::CaseInsensitive))
            missing.append(field.get());
    }
    if (missing.isEmpty())
        return false;
    try {
        // A name the system cannot quote is reported as the database's refusal is.
        QStringList statements;
        for (const TLcFieldWr *field : missing)
            statements.append(QStringLiteral("ALTER TABLE %1 ADD %2 %3 ;")
                                  .arg(conn.Quote(tableName), conn.Quote(field->FieldName), ColumnTypeText(*field, access)));
        TDbTransaction transaction(conn);
        for (const QString &sql : statements)
            conn.Execute(sql);
        transaction.Commit();
        return true;
    } catch (const std::exception &e) {
        const QString message = ExceptionMessage(e);
        // A quote in the table name is doubled within the quoted caption: O'Hara shows as
        // 'O''Hara'.
        const QString caption =
            captionStart + QLatin1Char('\'') + QString(tableName).replace(QStringLiteral("'"), QStringLiteral("''")) +
            QLatin1Char('\'');
        if (TErrorObj *errors = ErrorObj()) {
            errors->ReportError(esError, caption, message, 0);
        } else {
            ErrorBox(QString(), caption + QStringLiteral("\r\n") + message);
        }
        return false;
    }
}

} // namespace wm
