#pragma once
// Keyword lines from the type tables of a modelling-suite project database: each
// row of the aquifer, lithology, stratigraphy or well-construction table becomes
// one entry line, so that the lines saved as text are a keyword file.
#include "data/project_db_service.h"
#include "platform/db_connection.h"

#include <QString>
#include <QStringList>

namespace wm {

// The table of a layer-track kind; raises Exception naming the kind for any kind
// but the four with a type table.
QString KeywordTableName(TLayerTrackType type);

class TDBKeyWordReader {
public:
    // A connection of its own from the connection text; the lines start with the
    // keyword file's header.
    explicit TDBKeyWordReader(const QString &connectionText);

    // Adds one line per row of the kind's table, in name order, and returns how
    // many. Database errors raise EDbError.
    int ReadKeys(TLayerTrackType type);

    // The text of the lines, one a line (CR LF), ready to be saved as UTF-8.
    QString Text() const;

    QStringList Lines;
    // The column that holds the G-value.
    QString GValue = QStringLiteral("GValue");

private:
    TDbConnection fConn;
};

} // namespace wm
