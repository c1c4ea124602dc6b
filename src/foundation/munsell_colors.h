#pragma once
// The program's one table of Munsell colour notations with their display colours,
// read from "Color Names.Tab" in the program-data folder: one entry a line, tab-
// separated notation, colour (decimal TColor) and type code; only lines of type
// code "2" are entries.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace wm {

class TMunsellItem {
public:
    QString name; // the notation
    int color = 0; // the display colour (TColor)
};

class TMunsell {
public:
    // Loads the table; raises Exception "Unable to load ColorNames.Tab" when it
    // ends up empty (the file missing, unreadable or without entries).
    TMunsell();
    ~TMunsell();
    TMunsell(const TMunsell &) = delete;
    TMunsell &operator=(const TMunsell &) = delete;

    int Count() const { return int(List.size()); }
    // The colour of the first entry whose notation equals m, letter case ignored;
    // -1 when there is none.
    int FindColor(const QString &m) const;
    // An index outside the table raises Exception ("List index out of bounds (n)").
    int GetColor(int index) const;
    QString GetName(int index) const;
    // The notations in file order.
    QStringList GetList() const { return SList; }
    // title + ":" + the colour in decimal.
    static QString MunsellToStr(const QString &title, int color);
    // Without ":" s is the notation and the colour is looked up (-1 when unknown);
    // with one, the title is the text before the first ":" and the colour the
    // number after it (0 when it is no number).
    void StrToMunsell(const QString &s, QString &title, int &color) const;

    QStringList SList; // the notations, entry order (the index is the position)
    std::vector<std::unique_ptr<TMunsellItem>> List;

private:
    void LoadTable();
};

// Where the table is read from: the program-data folder of the settings (TrfData)
// followed by "Welmora/Color Names.Tab".
QString MunsellTablePath();
// The program's single table, created on first use. When it cannot be created the
// call raises and the next call tries again.
TMunsell &GetMunsell();
// Frees the table; the next GetMunsell loads it again.
void FreeMunsell();

} // namespace wm
