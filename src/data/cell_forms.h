#pragma once
// How the cells of a packed column are written (data/packed_points.h). A packed
// cell is its number (NaN for an empty cell) and one byte saying how its typed
// text and count of decimals come back from that number. An imported cell has no
// typed text; a cell read from a data file keeps the text the file holds
// ("1,234.50", two decimals), and the fixed forms below give that text back
// exactly for the numbers files hold. A cell of any other form is kept whole
// beside the codes, so a column of any cells can be packed.
#include "data/data_defs.h"

#include <QtGlobal>

#include <utility>
#include <vector>

namespace wm {

class TCellForms {
public:
    // What an import gives: the number in the shortest form (Decimals -1, no
    // text), or the empty cell for NaN.
    static constexpr quint8 Imported = 0;
    // A cell kept whole (OddCell).
    static constexpr quint8 Odd = 255;
    // The most decimals of a fixed form.
    static constexpr int MaxDecimals = 22;
    // Room for the text of a fixed form.
    static constexpr int TextRoom = 48;

    // A fixed form: the text is the number in fixed notation with decimals digits
    // after a "." (decimals 0: a "." and no digit; -1: no "."), with "," between
    // groups of three integer digits when grouped, and the cell's Decimals are
    // decimals. Numbers of at most 15 digits only.
    static quint8 FixedCode(int decimals, bool grouped);
    static bool IsFixed(quint8 code) { return code != Imported && code != Odd; }
    // The decimals of a fixed form.
    static int Decimals(quint8 code) { return int(code) - (Grouped(code) ? GroupedBase : PlainBase) - 1; }
    static bool Grouped(quint8 code) { return code >= GroupedBase && code != Odd; }

    // Reads text as a data file's number cell is read (TFloatValue::USSetValue)
    // where a fixed form gives the same cell back: its number and code, true.
    // False for any other text, empty text included.
    static bool ReadFixed(const char *text, qsizetype size, double &number, quint8 &code);
    // The text of a fixed form of number into out; its length.
    static int FixedChars(double number, quint8 code, char (&out)[TextRoom]);

    // The cell an import gives for number.
    static TFloatValue ImportedCell(double number);

    // Whether every cell has the imported form.
    bool Plain() const { return fCodes.empty() && fOdd.empty(); }
    size_t Count() const { return fCount; }
    quint8 Code(size_t index) const { return fCodes.empty() ? Imported : fCodes[index]; }
    // The cell at index holding number.
    TFloatValue Cell(size_t index, double number) const;
    // The cell kept whole at index (the empty cell where none is).
    const TFloatValue &OddCell(size_t index) const;
    // The cells kept whole with their indices, ascending.
    const std::vector<std::pair<size_t, TFloatValue>> &OddCells() const { return fOdd; }

    // Appends the code of the next cell; Odd through AppendOdd only.
    void Append(quint8 code);
    // Appends a cell kept whole.
    void AppendOdd(TFloatValue cell);
    void Reserve(size_t cells);
    // Frees room not taken, and the codes when every cell is imported.
    void Trim();

    // The forms of the first count cells.
    TCellForms Prefix(size_t count) const;

    bool operator==(const TCellForms &other) const;
    // Cells alike in kind, decimals, number (NaN alike) and text.
    static bool SameCell(const TFloatValue &a, const TFloatValue &b);

private:
    // Codes of the fixed forms: plain from 1, grouped from 33, by decimals + 1.
    static constexpr int PlainBase = 1;
    static constexpr int GroupedBase = 33;

    std::vector<quint8> fCodes; // empty while every cell appended is imported
    size_t fCount = 0;
    std::vector<std::pair<size_t, TFloatValue>> fOdd;
};

} // namespace wm
