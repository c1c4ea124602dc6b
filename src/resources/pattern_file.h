#pragma once
// The pattern libraries of the previous program generation (*.pat): fixed records
// of 206 bytes, record n holding pattern n (0 to 1000), each a list of at most 50
// line segments in small signed coordinates. They are only read, to be imported
// into the XML library. User-interface thread only.
#include "resources/pattern_graphics.h"
#include "resources/symbol_list.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace wm {

class TPatternList;

inline constexpr int kOldPatternRecordSize = 206;
inline constexpr int kOldPatternMaxSegments = 50;
// Records 0 to 1000 make a complete file.
inline constexpr int kOldPatternLastNumber = 1000;
// The highest pattern number a range import takes, in the source and the library.
inline constexpr int kPatternNumberLimit = 1000;

// A segment has the symbol file's four signed bytes: x1, y1, x2, y2.
using TOldPatternSegment = TSymbolSegment;

// One record as the file stores it, little-endian.
struct pattern_type {
    quint16 total_segments = 0;
    quint16 width = 0;
    quint16 height = 0;
    TOldPatternSegment segment[kOldPatternMaxSegments];

    // The segments that are read: a stored count above 50 means 50, as for symbols.
    int SegmentCount() const
    {
        return total_segments > kOldPatternMaxSegments ? kOldPatternMaxSegments : total_segments;
    }
    // The record from (at most) 206 bytes, field by field; missing bytes read as 0.
    static pattern_type FromBytes(const char *bytes, int size);
    // The 206-byte file form.
    QByteArray ToBytes() const;
};

// The pattern a record stands for, in the designer's 0 to 1500 space: shifted so
// that the lowest coordinates are 0, each axis of a range above 15 scaled into 15,
// then multiplied by 100. Dots become solid circles 20 units across, other
// segments lines. The pattern owns its graphics and has no canvas.
std::unique_ptr<TPatternLst> PatternFromRecord(const pattern_type &record);

// An old pattern file, read whole when it is opened.
//
// A file of fewer than 1000 records is extended to 1001 records on disk, rewritten
// whole through a temporary file (never patched in place), and the information
// window names the old count. When it cannot be rewritten it is read as it is,
// without a message. Records beyond the file's end read as empty records.
class TPatternFile {
public:
    // Raises Exception "Error 1034, Loading Pattern File \"path\"" for a missing
    // file. A file that cannot be read shows "Error opening Pattern file - ..." in
    // the error window and raises EZaruroAbort. A file whose size is not a whole
    // number of records is damaged and raises Exception naming it.
    explicit TPatternFile(const QString &pattern_file_name);

    // Reads record pattern_number into pat; numbers outside 0 to 1000 leave pat as
    // it was.
    void Load(int pattern_number);
    // The number of whole records the file holds now.
    int RecordCount() const { return int(bytes_.size() / kOldPatternRecordSize); }
    // True when the file was extended to 1001 records when it was opened.
    bool Expanded() const { return expanded_; }

    pattern_type pat;
    QString PatternFile;

private:
    void expand();
    QByteArray bytes_;
    bool expanded_ = false;
};

// Copies patterns from..to of the library file source (*.DnPat, or an old *.pat)
// to insertAt onwards of library, padding both as needed. Numbers below 0, a "To"
// below "From" and numbers beyond 1000 raise Exception before anything is read or
// touched, as does a source of another extension ("Invalid pattern file - " +
// path); a source that fails to load leaves library as it was. The library is not
// saved.
void ImportPatternRange(TPatternList &library, int from, int to, int insertAt, const QString &source);

// Why a range cannot be imported, for the warning shown before anything happens;
// empty when the numbers are fine.
QString CheckPatternRange(int from, int to, int insertAt);

} // namespace wm
