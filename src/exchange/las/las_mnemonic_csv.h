#pragma once
// Lists of LAS header lines kept as small comma text files: one line per row
// (mnemonic, units, data or value, description), a value holding a comma or a
// double quote in double quotes with inner quotes doubled, no heading.
#include "platform/file_saver.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wm {

// One row of the well or parameter grid of the LAS export.
struct TLASHeaderRow {
    QString Mnemonic;
    QString Units;
    QString Data;
    QString Description;

    bool IsEmpty() const { return Mnemonic.trimmed().isEmpty(); }
};

// The fields as one comma text line.
QString MnemonicCsvLine(const QStringList &fields);
// A comma text line split into its fields, quotes honoured.
QStringList SplitMnemonicCsvLine(const QString &line);

// Writes the rows with a mnemonic, UTF-8 with CR LF, through the atomic save.
TSaveResult SaveMnemonicCsv(const QString &fileName, const std::vector<TLASHeaderRow> &rows);
// Reads every non-empty line as a row; fields a line lacks are empty. False, with
// the reason naming the file, when it cannot be read. A file in a single-byte code
// page (Windows-1252) reads as well as UTF-8.
bool LoadMnemonicCsv(const QString &fileName, std::vector<TLASHeaderRow> &rows, QString &error);

} // namespace wm
