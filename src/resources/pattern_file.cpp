/*
 * Reads old fixed-record pattern files and turns their segments into graphics of the current
 * library. Opening a file loads it whole into memory, and may lengthen it on disk; each load then
 * decodes one record into a shared field, which the import converts before loading the next. A
 * whole-file import replaces the library's patterns, while a range import goes through a temporary
 * list and copies only the wanted numbers. In both, the source is read completely before the
 * target library changes.
 */
#include "resources/pattern_file.h"

#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/file_saver.h"
#include "resources/pattern_list.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace wm {

namespace {

qint8 readS8(const char *bytes, int size, int offset)
{
    return offset < size ? qint8(bytes[offset]) : qint8(0);
}

// Each byte goes through quint8 before it is widened; otherwise a byte of 0x80 or more would be
// sign-extended and spoil the other half. Bytes 0x2C 0x01 give 300.
quint16 readU16(const char *bytes, int size, int offset)
{
    return quint16(quint8(readS8(bytes, size, offset)) | (quint16(quint8(readS8(bytes, size, offset + 1))) << 8));
}

// One coordinate into the designer's space: shifted to start at 0, a range above
// 15 scaled into 15, then hundredfold.
int convertCoordinate(int value, int minimum, int range)
{
    int v = value - minimum;
    // Small drawings keep their size and only larger ones shrink. With minimum -20 and range 30,
    // the value 0 shifts to 20, scales to 10 and ends as 1000.
    if (range > 15)
        v = MulDiv(v, 15, range);
    return v * 100;
}

} // namespace

// ---- pattern_type ---------------------------------------------------------------

pattern_type pattern_type::FromBytes(const char *bytes, int size)
{
    pattern_type record;
    // A negative size counts as no data, and bytes past one record are ignored. The header's 6
    // bytes and 50 segments of 4 fill the 206 exactly.
    size = std::clamp(size, 0, kOldPatternRecordSize);
    record.total_segments = readU16(bytes, size, 0);
    record.width = readU16(bytes, size, 2);
    record.height = readU16(bytes, size, 4);
    for (int k = 0; k < kOldPatternMaxSegments; ++k) {
        const int at = 6 + 4 * k;
        record.segment[k] = {readS8(bytes, size, at), readS8(bytes, size, at + 1), readS8(bytes, size, at + 2),
                             readS8(bytes, size, at + 3)};
    }
    return record;
}

QByteArray pattern_type::ToBytes() const
{
    QByteArray out(kOldPatternRecordSize, '\0');
    auto put16 = [&](int offset, quint16 v) {
        out[offset] = char(v & 0xFF);
        out[offset + 1] = char(v >> 8);
    };
    // The count is written as stored, not capped at 50, so a record read and written again keeps
    // its bytes.
    put16(0, total_segments);
    put16(2, width);
    put16(4, height);
    for (int k = 0; k < kOldPatternMaxSegments; ++k) {
        const int at = 6 + 4 * k;
        out[at] = char(segment[k].x1);
        out[at + 1] = char(segment[k].y1);
        out[at + 2] = char(segment[k].x2);
        out[at + 3] = char(segment[k].y2);
    }
    return out;
}

std::unique_ptr<TPatternLst> PatternFromRecord(const pattern_type &record)
{
    auto pattern = std::make_unique<TPatternLst>();
    const int n = record.SegmentCount();
    // Starting at 0 keeps the origin inside the range: a drawing from 5 to 10 is not moved to the
    // corner, and only negative coordinates cause a shift. Both ranges must be complete before any
    // point is converted, hence the two passes.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int k = 0; k < n; ++k) {
        const TOldPatternSegment &s = record.segment[k];
        minX = std::min({minX, int(s.x1), int(s.x2)});
        maxX = std::max({maxX, int(s.x1), int(s.x2)});
        minY = std::min({minY, int(s.y1), int(s.y2)});
        maxY = std::max({maxY, int(s.y1), int(s.y2)});
    }
    const int rangeX = maxX - minX;
    const int rangeY = maxY - minY;
    auto convert = [&](int x, int y) {
        return QPoint(convertCoordinate(x, minX, rangeX), convertCoordinate(y, minY, rangeY));
    };
    for (int k = 0; k < n; ++k) {
        const TOldPatternSegment &s = record.segment[k];
        const QPoint a = convert(s.x1, s.y1);
        // Compared in the file's coordinates, so a short segment whose ends meet only after
        // scaling still becomes a line, not a dot.
        if (s.x1 == s.x2 && s.y1 == s.y2) {
            auto dot = std::make_unique<TPatCircle>(pattern.get());
            dot->FillStyle = bsSolid;
            dot->AddPoint(QPoint(a.x() - 10, a.y() + 10));
            dot->AddPoint(QPoint(a.x() + 10, a.y() - 10));
            pattern->Add(std::move(dot));
        } else {
            auto line = std::make_unique<TPatLine>(pattern.get());
            line->LineWidth = 1;
            line->CatMull = false;
            line->AddPoint(a);
            line->AddPoint(convert(s.x2, s.y2));
            pattern->Add(std::move(line));
        }
    }
    return pattern;
}

// ---- TPatternFile ---------------------------------------------------------------

TPatternFile::TPatternFile(const QString &pattern_file_name) : PatternFile(pattern_file_name)
{
    if (!QFileInfo::exists(pattern_file_name))
        throw Exception(QStringLiteral("Error 1034, Loading Pattern File \"%1\"").arg(pattern_file_name));
    QFile file(pattern_file_name);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorMessageFmt(QStringLiteral("Error opening Pattern file - %s\r  %s"), file.errorString(),
                            pattern_file_name);
        throw EZaruroAbort(OperationAbortedText());
    }
    // A pattern file is at most a few hundred kilobytes; anything far beyond a
    // complete file is not one and is not read into memory.
    constexpr qint64 kLargestFile = qint64(kOldPatternRecordSize) * 65536;
    // Tested before the read, so the size of the file never decides how much memory is taken
    // beyond this limit.
    if (file.size() > kLargestFile)
        throw Exception(QStringLiteral("Pattern file \"%1\" is too large to be an old pattern file.")
                            .arg(pattern_file_name));
    bytes_ = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read the pattern file \"%1\": %2")
                              .arg(pattern_file_name, file.errorString()));
    file.close();
    // Must come before the record count is used, since that division would silently drop a partial
    // last record. An empty file passes and is then extended.
    if (bytes_.size() % kOldPatternRecordSize != 0)
        throw Exception(QStringLiteral("Pattern file \"%1\" is damaged: it ends inside a pattern record.")
                            .arg(pattern_file_name));
    // A file holding exactly 1000 records is left alone; its missing record 1000 loads as an empty
    // one.
    if (RecordCount() < kOldPatternLastNumber)
        expand();
}

void TPatternFile::expand()
{
    const int oldCount = RecordCount();
    QByteArray extended = bytes_;
    // Blank records are added up to number 1000: a file of 300 records gains 701, and the existing
    // ones keep their positions and numbers.
    extended.append(QByteArray(qsizetype(kOldPatternLastNumber + 1 - oldCount) * kOldPatternRecordSize, '\0'));
    // Rewritten whole, so a failed write leaves the old file as it was; a file that
    // cannot be written is simply read as it is.
    if (!SaveFileBytes(PatternFile, extended).Ok)
        return;
    // The memory copy is replaced only after the save succeeded, so the record count keeps
    // matching the file on disk.
    bytes_ = std::move(extended);
    expanded_ = true;
    ShowInfoMessage(QStringLiteral("Your pattern library size has been automatically expanded from ") +
                        QString::number(oldCount) + QStringLiteral(" maximum records to the new maximum of ") +
                        QStringLiteral("1000") + QStringLiteral(" records.  File Name = ") + PatternFile,
                    0);
}

void TPatternFile::Load(int pattern_number)
{
    if (pattern_number < 0 || pattern_number > kOldPatternLastNumber)
        return;
    const qsizetype at = qsizetype(pattern_number) * kOldPatternRecordSize;
    // A valid number past the end clears the record; otherwise the caller would convert the
    // previously loaded pattern a second time.
    if (at + kOldPatternRecordSize > bytes_.size()) {
        pat = pattern_type{};
        return;
    }
    pat = pattern_type::FromBytes(bytes_.constData() + at, kOldPatternRecordSize);
}

// ---- Imports ----------------------------------------------------------------------

bool TPatternList::ImportPatternFile(const QString &oldfn)
{
    // A missing file is reported by the result, whereas the constructor below raises for a file it
    // cannot read or finds damaged.
    if (!QFileInfo::exists(oldfn))
        return false;
    // Built apart and taken over only when the whole file was read, so a failure
    // leaves the library and its file name as they were.
    TPatternFile file(oldfn);
    std::vector<std::unique_ptr<TPatternLst>> patterns;
    patterns.reserve(kOldPatternLastNumber + 1);
    // Slot 0 gets an empty pattern and record 0 is not imported, so that each later pattern's
    // index equals its record number.
    patterns.push_back(std::make_unique<TPatternLst>());
    for (int n = 1; n <= kOldPatternLastNumber; ++n) {
        file.Load(n);
        patterns.push_back(PatternFromRecord(file.pat));
    }
    items_.swap(patterns);
    // The library no longer is what its file holds; it needs a name of its own
    // before it can be saved.
    Filename.clear();
    return true;
}

QString CheckPatternRange(int from, int to, int insertAt)
{
    if (from < 0 || to < 0 || insertAt < 0)
        return QStringLiteral("Pattern numbers cannot be below 0.");
    if (to < from)
        return QStringLiteral("\"To:\" cannot be below \"From:\".");
    // The last target number is checked as well as the source: 0 to 10 inserted at 995 would reach
    // 1005 and is refused. The tests above ensure that the difference cannot overflow, and the
    // 64-bit sum covers a huge insertion number.
    if (to > kPatternNumberLimit || qint64(insertAt) + (to - from) > kPatternNumberLimit)
        return QStringLiteral("Pattern numbers cannot be above %1.").arg(kPatternNumberLimit);
    return {};
}

void ImportPatternRange(TPatternList &library, int from, int to, int insertAt, const QString &source)
{
    const QString problem = CheckPatternRange(from, to, insertAt);
    if (!problem.isEmpty())
        throw Exception(problem);
    const QString ext = QFileInfo(source).suffix().toLower();
    // A list of its own lets the source be the library's own file: overlapping ranges cannot
    // overwrite patterns still to be copied.
    TPatternList sourceList;
    if (ext == QStringLiteral("dnpat"))
        sourceList.LoadFromFile(source, false);
    else if (ext == QStringLiteral("pat")) {
        if (!sourceList.ImportPatternFile(source))
            throw Exception(QStringLiteral("Pattern file [%1] is does not exist.").arg(source));
    } else
        throw Exception(QStringLiteral("Invalid pattern file - ") + source);
    // Padding waits until the source has loaded, because a failure above must not leave the
    // library longer. Patterns 5 to 7 inserted at 20 need numbers up to 22.
    library.PadPatterns(insertAt + to - from);
    sourceList.PadPatterns(to);
    for (int i = from; i <= to; ++i)
        library.CopyPatternFrom(sourceList, i, insertAt + (i - from));
}

} // namespace wm
