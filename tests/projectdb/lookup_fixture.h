#pragma once
// Generated projects for the lookup-table tests: registered tables with their
// rows, raw statements for the odd variants (older tables, a trigger, a dropped
// table), and a status window for the message routines.
#include "foundation/zaruro.h"
#include "platform/db_connection.h"
#include "projectdb/lookup_tables.h"
#include "terrafold_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm::test {

inline QString SqliteText(const QString &database) { return QStringLiteral("DriverId=SQLite;Database=") + database; }

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override { FreeStatusWindow(); }

    // A generated project; returns its database file.
    QString project(const QString &name = QStringLiteral("Quarry"), bool legacy = false)
    {
        TProjectLayout layout;
        layout.Name = name;
        layout.LegacyLookupIndex = legacy;
        const QString folder = MakeTerrafoldProject(dir.path(), layout);
        return ProjectDatabaseFile(folder, layout);
    }
    // Registers a lookup table and returns its id.
    static int registerTable(const QString &database, TMTableType type, const QString &name)
    {
        return int(SeedRows(database, QStringLiteral("ProjectTables"),
                            {{{QStringLiteral("TableName"), name}, {QStringLiteral("TableType"), TableKind(type).TypeName}}})
                       .value(0));
    }
    // Rows of a kind's table for the lookup table id.
    static void seed(const QString &database, TMTableType type, int id, QList<QVariantMap> rows)
    {
        for (QVariantMap &row : rows)
            row.insert(QStringLiteral("ProjectTablesId"), id);
        SeedRows(database, QStringLiteral("t") + TableKind(type).TypeName, rows);
    }
    static int count(const QString &database, const QString &sql)
    {
        TDbConnection conn(SqliteText(database));
        return conn.Select(sql).Rows.value(0).value(0).toInt();
    }
    // A table object of the kind loaded from the database and opened.
    static std::unique_ptr<TCustomMiscTable> open(TDbConnection &conn, TMTableType type, const QString &name)
    {
        auto table = TMTableMaker::CreateTable(type);
        table->LoadTableDefinition(name, &conn);
        table->Open();
        return table;
    }

    QTemporaryDir dir;
    ScopedScriptedMessages messages;
};

} // namespace wm::test
