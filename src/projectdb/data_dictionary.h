#pragma once
// The data dictionary of the project database: which Location fields are the
// suite's standard fields, which data kind a suite table holds and which suite
// table a data list goes to. It is read from the program's own location-fields
// database "LocFields.sqlite" (opened read-only), each table at most once.
#include "data/data_defs.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace wm {

class TDbConnection;

// How a lookup-table column is shown and edited, beyond its plain type.
enum class TFieldRole { Plain, Color, Symbol, Line, Meridian, Pattern, File, BitmapFile };

class TDataDict {
public:
    // On the location-fields database of the program data folder.
    TDataDict();
    // On another dictionary database (tests).
    explicit TDataDict(const QString &connectionText);
    virtual ~TDataDict();
    TDataDict(const TDataDict &) = delete;
    TDataDict &operator=(const TDataDict &) = delete;

    // Whether fieldName (ignoring case) is a standard Location field; desc gets
    // its short description, or is cleared.
    virtual bool IsDnField(const QString &fieldName, QString &desc);
    // The data kind of a suite table (name ignoring case); false for a table the
    // dictionary lacks or maps to no kind.
    virtual bool WrDataType(const QString &dnTableName, TWRData &wrData);
    // Every suite table the dictionary maps to a data kind, with that kind, by name
    // (a table of two kinds twice).
    QList<QPair<QString, TWRData>> MappedTables();
    // The suite table a data list of kind wrData named wrTablename goes to; empty
    // when no table holds the kind or the user skipped the list.
    virtual QString DnTablename(const QString &wrTablename, TWRData wrData);
    // Chooses among several tables of one kind, asking the user where the name does
    // not decide; "Skip" gives the empty text.
    virtual QString ResolveTableName(const QString &wrTablename, TWRData wrData);

    // The kind's enumeration name ("wrPoint"); empty outside the kinds.
    static QString WrDataTypeName(TWRData wrData);

private:
    struct TRow {
        QString Name;
        QString Value;
    };
    void loadFields();
    void loadTables();

    std::unique_ptr<TDbConnection> fConn;
    QList<TRow> fFields; // FieldName, ShortDesc
    QList<TRow> fTables; // TableName, WelmoraType
    bool fFieldsLoaded = false;
    bool fTablesLoaded = false;
};

} // namespace wm
