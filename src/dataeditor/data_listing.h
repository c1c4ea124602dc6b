#pragma once
// The data listing: a whole data set as fixed-width plain text, one block per
// table made by the writer of the table's kind, saved to a new temporary file
// and opened in the program that shows text files.
#include "data/data_defs.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace wm {

class IJobFeedback;
class TBaseData;
class TBaseDataList;
class TWRDataModule;

// The writer of one table kind's block. The base writes no block (tables of kind
// wrBase never reach a data set).
class TShowBase {
public:
    explicit TShowBase(TWRData kind = wrBase) : fType(kind) {}
    virtual ~TShowBase() = default;
    TShowBase(const TShowBase &) = delete;
    TShowBase &operator=(const TShowBase &) = delete;

    // The table's block: its Type line, the title line and one line per row.
    virtual QStringList ShowData(const TBaseDataList &list) const;
    // `Type: <kind> -- Table Name: "<name>"`, with `, Group Name: "<group>"` when
    // the table has a group name.
    QString Header(const TBaseDataList &list) const;

    TWRData fType;

protected:
    // Lines between the Type line and the title line.
    virtual QStringList Preamble(const TBaseDataList &list) const;
    virtual QString TitleLine(const TBaseDataList &list) const;
    // The line of one row, numbered from 1; empty for a row of another class.
    virtual QString RowLine(const TBaseDataList &list, const TBaseData &row, int number) const;
};

// The writer of a kind; the base writer for wrBase and unknown ordinals.
std::unique_ptr<TShowBase> NewShowWriter(TWRData kind);

// The ten header lines and the blocks of every table. False when the feedback
// asked to stop; lines is then incomplete.
bool DataListingLines(const TWRDataModule &dataSet, IJobFeedback &feedback, QStringList &lines);

// Lists the data set into a new temporary ".txt" file (UTF-8 with a byte-order
// mark, CR LF) and opens it. Without a data set the error "No data" is shown and
// nothing written; a cancelled listing or a failed write writes no file. Returns
// the file written, empty when none.
QString ShowDataListing(const TWRDataModule *dataSet, IJobFeedback &feedback);
QString ShowDataListing(const TWRDataModule *dataSet);

} // namespace wm
