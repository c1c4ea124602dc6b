#pragma once
// The vector symbol library: numbered line drawings of at most 50 segments on a
// 21-by-21 point cell, stored as 202-byte records in a symbol file (*.sym) and,
// with the same bytes, inside compiled logs. User-interface thread only.
#include "foundation/color_names.h"
#include "platform/win_types.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class QIODevice;

namespace wm {

class TCanvas;

inline constexpr int kSymbolRecordSize = 202;
inline constexpr int kSymbolMaxSegments = 50;

// Symbol units: -10..10, x to the right, y upwards, (0, 0) at the cell's centre.
// Equal ends make a dot.
struct TSymbolSegment {
    qint8 x1 = 0;
    qint8 y1 = 0;
    qint8 x2 = 0;
    qint8 y2 = 0;
};

// One symbol as the file stores it. Segments past total_segments carry no meaning
// but are kept, so a record goes back out with the bytes it came in with.
struct symbol_type {
    quint16 total_segments = 0;
    TSymbolSegment segment[kSymbolMaxSegments];

    // The segments that are read and drawn: a stored count above 50 means 50.
    int SegmentCount() const { return total_segments > kSymbolMaxSegments ? kSymbolMaxSegments : total_segments; }

    // The record from (at most) 202 little-endian bytes; missing bytes read as 0.
    static symbol_type FromBytes(const char *bytes, int size);
    // The 202-byte file form.
    void ToBytes(char *out) const;
};

class TSymbolList {
public:
    TSymbolList() = default;

    int Count() const { return int(fList.size()); }
    const symbol_type &Items(int index) const { return fList.at(std::size_t(index)); }
    symbol_type &Items(int index) { return fList.at(std::size_t(index)); }
    int Add(const symbol_type &symbol);
    void Clear() { fList.clear(); }

    // false for a missing file, the library left as it was. Otherwise the result
    // of LoadFromStream on the file; a file that cannot be read raises EInOutError
    // naming it, and the library is left as it was.
    bool LoadFromFile(const QString &fn);
    // Replaces the library with the records from position 0 to the stream's end;
    // a last, partial record is kept with its missing bytes as 0. true when at
    // least one record was read. A read error raises EInOutError and leaves the
    // library as it was.
    bool LoadFromStream(QIODevice &s);
    // Writes every record from position 0 (a longer stream is not shortened); true
    // when anything was written. A write error raises EInOutError.
    bool SaveToStream(QIODevice &s) const;
    // Replaces fn through a temporary file, so a failed write (EInOutError naming
    // the file) leaves the old file whole. An empty library writes nothing, leaves
    // fn as it was and returns false.
    bool SaveToFile(const QString &fn) const;

    // Draws symbol index into r (right and bottom outside), proportions kept, or
    // filling r when stretch is set. Nothing for a number outside the library, an
    // empty symbol or an empty rectangle. DPI is not used.
    void DrawSymbol(TCanvas &ACanvas, const TRect &r, int index, TColor color, int pen_width, bool stretch,
                    bool opaque, int DPI) const;
    // Draws a symbol given in its "/"-separated text form: a vector symbol of this
    // library with a pen that widens with DPI over the screen's, or an interval
    // symbol, squared unless stretched.
    void DrawSymbol(TCanvas &ACanvas, const TRect &r, const QString &sym_st, bool stretch, bool opaque,
                    int DPI) const;

private:
    std::vector<symbol_type> fList;
};

// How many times a symbol file has been opened for reading (LoadFromFile) in this
// process; tests count reads with it.
quint64 SymbolFileReads();

// The library of a symbol file, read once and kept while the file's path,
// modification time and size stay as they are, so that a drawing showing many
// symbols reads the file once and an edited file is read again. A missing file
// gives an empty library. A file that cannot be read raises EInOutError and is
// tried again on the next call.
std::shared_ptr<const TSymbolList> KeptSymbolLibrary(const QString &fileName);

// Both read the symbol file anew on every call; a missing file draws nothing and
// an empty text draws nothing.
// The text form drawn at the screen's resolution.
void DrawSymbolText(const QString &fileName, TCanvas &canvas, const TRect &rect, bool stretch,
                    const QString &symbolText, bool opaque);
// The vector symbol named by the text's number and colour (also when the text is
// of the interval kind), thin pen, not stretched.
void DrawVectorSymbolText(const QString &fileName, TCanvas &canvas, const TRect &rect, const QString &symbolText,
                          bool opaque);

} // namespace wm
