#pragma once
// Modelling-suite project folders for the tests: a SQLite project database with
// the four type tables and the project information table, and a "System"
// subfolder with the project INI file.
#include <QList>
#include <QString>

namespace wm::test {

struct TTypeRow {
    QString Name;
    int PatternTypeId = 1;
    double PatternSize = 3.0;
    int Background = 16777215;
    int Foreground = 0;
    int FillPercent = 100;
    int PatternThick = 1;
    double GValue = 1.0;
};

struct TProjectLayout {
    QString Name = QStringLiteral("Quarry");
    // The stored version; below 0 leaves the project information table out.
    int Version = 17;
    QString GValueColumn = QStringLiteral("GValue");
    // The project INI file (System/Project.ini, section CONNPARAMS).
    bool WithIni = true;
    // The database file; without it the folder holds no database.
    bool WithDatabase = true;
    QList<TTypeRow> Lith;
    QList<TTypeRow> Strat;
    QList<TTypeRow> Well;
    QList<TTypeRow> Aquifer;
};

// Makes parent/<Name> with its database <Name>.sqlite; returns the folder's path.
QString MakeTerrafoldProject(const QString &parent, const TProjectLayout &layout);

} // namespace wm::test
