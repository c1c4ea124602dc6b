#pragma once
// Lookup tables in tab-delimited text files ("*.tab"): the loader of a table that
// has no database, and the format as read and written. One row a line (CR LF),
// the values after the system columns in column order, "SortOrder" numbered on
// reading rather than stored; a symbol, a line or a pattern is one value with "/"
// between its parts; a memo's lines are joined by blanks. XY pair tables also
// read polyline files.
#include "projectdb/lookup_tables.h"

namespace wm {

class TFileDataLoader : public TDataLoader {
public:
    using TDataLoader::TDataLoader;
    // The in-memory table of the kind; its key column is writable and numbered on
    // insert.
    void LoadTableDefinition(const QString &name) override;
    // Reads the file SourceTableName.
    void OpenTable() override;
    // Writes it back; a bare name goes into the temporary folder, and the table
    // keeps that path.
    void SaveTable() override;
};

// A number of a tab file: the invariant form (digits, an optional sign, one ".",
// an optional exponent) when the text is one, else the user's locale. False when
// neither reads it.
bool ReadTabFloat(const QString &text, double &value);
// The invariant text of a number, as tab files hold it.
QString TabFloatText(double value);

} // namespace wm
