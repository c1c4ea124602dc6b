#include "terrafold_fixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace wm::test {

namespace {

void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
}

void typeTable(QSqlQuery &query, const QString &table, const QString &gValue, const QList<TTypeRow> &rows)
{
    exec(query, QStringLiteral("CREATE TABLE \"%1\" (\"%1Id\" INTEGER PRIMARY KEY, \"Name\" TEXT, \"PatternTypeId\" "
                               "INTEGER, \"PatternSize\" REAL, \"Background\" INTEGER, \"Foreground\" INTEGER, "
                               "\"FillPercent\" INTEGER, \"PatternThick\" INTEGER, \"%2\" REAL)")
                    .arg(table, gValue));
    for (const TTypeRow &row : rows) {
        query.prepare(QStringLiteral("INSERT INTO \"%1\" (\"Name\", \"PatternTypeId\", \"PatternSize\", "
                                     "\"Background\", \"Foreground\", \"FillPercent\", \"PatternThick\", \"%2\") "
                                     "VALUES (?,?,?,?,?,?,?,?)")
                          .arg(table, gValue));
        for (const QVariant &v : {QVariant(row.Name), QVariant(row.PatternTypeId), QVariant(row.PatternSize),
                                  QVariant(row.Background), QVariant(row.Foreground), QVariant(row.FillPercent),
                                  QVariant(row.PatternThick), QVariant(row.GValue)})
            query.addBindValue(v);
        if (!query.exec())
            throw std::runtime_error(query.lastError().text().toStdString());
    }
}

} // namespace

QString MakeTerrafoldProject(const QString &parent, const TProjectLayout &layout)
{
    const QString folder = QDir(parent).filePath(layout.Name);
    QDir().mkpath(folder + QStringLiteral("/System"));
    const QString database = folder + QLatin1Char('/') + layout.Name + QStringLiteral(".sqlite");
    if (layout.WithDatabase) {
        static int counter = 0;
        const QString name = QStringLiteral("terrafold-fixture-%1").arg(++counter);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(database);
            if (!db.open())
                throw std::runtime_error(db.lastError().text().toStdString());
            QSqlQuery query(db);
            typeTable(query, QStringLiteral("LithType"), layout.GValueColumn, layout.Lith);
            typeTable(query, QStringLiteral("StratType"), layout.GValueColumn, layout.Strat);
            typeTable(query, QStringLiteral("WellConstructionType"), layout.GValueColumn, layout.Well);
            if (layout.Version >= 15)
                typeTable(query, QStringLiteral("AquiferType"), layout.GValueColumn, layout.Aquifer);
            if (layout.Version >= 0) {
                exec(query, QStringLiteral("CREATE TABLE \"ProjectInfo\" (\"ProjectInfoId\" INTEGER PRIMARY KEY, "
                                           "\"Item\" TEXT, \"Category\" TEXT, \"Value\" TEXT)"));
                exec(query, QStringLiteral("INSERT INTO \"ProjectInfo\" (\"Item\", \"Category\", \"Value\") VALUES "
                                           "('Version', 'GENERAL', '%1'), ('Owner', 'GENERAL', 'test')")
                                .arg(layout.Version));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (layout.WithIni) {
        QFile ini(folder + QStringLiteral("/System/Project.ini"));
        if (ini.open(QIODevice::WriteOnly)) {
            ini.write(QStringLiteral("[CONNPARAMS]\r\nDriverId=SQLite\r\nDatabase=%1\r\nLockingMode=Normal\r\n"
                                     "[GENERAL]\r\nEXECUTE_SCRIPTS=1\r\n")
                          .arg(database)
                          .toUtf8());
        }
    }
    return folder;
}

} // namespace wm::test
