#pragma once
// The vocabulary the reading, writing and transfer options of the project
// database share: extra columns the program may add to a project table, and the
// enumerations of field types, replace options, field mapping and track kinds.
#include "data/project_db_service.h"

#include <QList>
#include <QString>

#include <memory>

namespace wm {

class TDbConnection;

// The type of an extra column.
enum class TLocFieldType : quint8 { lfUnknown, lfBoolean, lfDateTime, lfFloat, lfInteger, lfString, lfList };
// What the borehole writer does with a borehole the database holds already.
enum class TLocReplaceOpts { lroSkip, lroCreate, lroReplace, lroUpdate };
// What the borehole writer does with the Edit Text header fields.
enum class TOptFieldMap { ofmIgnore, ofmComment, ofmMap };
// The kind of a track type table.
enum class TDataTrackType { dttUnknown, dttIData, dttIText, dttPData, dttPText, dttTData };

// One extra column the program may add to a project table.
struct TLcFieldWr {
    QString FieldName;
    QString Caption; // shown to the user; may be empty
    TLocFieldType DataType = TLocFieldType::lfUnknown;
    int Size = 0; // characters of a string column
    TDataTrackType TrackType = TDataTrackType::dttUnknown;
};

// The column type text of a definition on the connection's system: "FLOAT NULL",
// "INTEGER NULL ", "TEXT (n) NULL" (Access) or "NVARCHAR (n) NULL". Types no
// caller adds raise Exception.
QString ColumnTypeText(const TLcFieldWr &field, bool access);

// An owning list of extra columns, in the order added.
class TLcFieldsWr {
public:
    TLcFieldWr &Add(const TLcFieldWr &field);
    int Count() const { return int(fItems.size()); }
    TLcFieldWr &Items(int index) { return *fItems.at(index); }
    const TLcFieldWr &Items(int index) const { return *fItems.at(index); }

    // Adds to table every column of the list the table lacks (names compared
    // ignoring case), all in one transaction. True when columns were added and
    // committed; false when none was missing or an addition failed (everything is
    // then rolled back and the failure reported once, its caption captionStart and
    // the table name in single quotes). A table that cannot be read raises the
    // database's error.
    bool AddFieldsToDB(TDbConnection &conn, const QString &tableName,
                       const QString &captionStart = QStringLiteral("Error adding fields to ")) const;

private:
    QList<std::shared_ptr<TLcFieldWr>> fItems;
};

} // namespace wm
