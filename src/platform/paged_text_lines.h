#pragma once
// The lines of a text file for a reader that goes over them a few times (a header
// once, a data section on every pass) without holding the file: the start of each
// line is kept, and the bytes of a window of whole lines, read from the file again
// whenever a line outside it is asked for. A large import then costs the line
// starts and one window instead of the file's size on top of what it builds.
#include "platform/file_stamp.h"
#include "platform/text_lines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

namespace wm {

class TPagedTextLines {
public:
    // About this many bytes of whole lines are held at a time (one line where a
    // line is longer); a file no larger is held whole.
    static constexpr qsizetype kDefaultWindowBytes = qsizetype(2) << 20;

    explicit TPagedTextLines(qsizetype windowBytes = kDefaultWindowBytes);

    // Reads the file's line starts in one pass that holds a block of it at a time,
    // taking its text as TextAsUtf8 does (byte-order mark honoured; without one
    // UTF-8 when the bytes are valid UTF-8, else Windows-1252, converted a window
    // at a time) and splitting it as TTextLines does. UTF-16 text is held whole.
    // False, with the lines emptied and errorText saying why, when the file cannot
    // be read, changes while it is read, holds more lines than an int counts or a
    // line longer than kMaxLineBytes.
    // progress is told the bytes counted so far and the file's size after each
    // block of the pass; it may throw to end the reading.
    bool LoadFile(const QString &path, QString *errorText = nullptr,
                  const std::function<void(qint64 done, qint64 total)> &progress = {});
    void Clear();

    // Lines whose first byte above a blank is marker are listed by LoadFile, so a
    // reader can pass over the lines between two of them without reading them.
    void SetMarker(char marker) { fMarker = marker; }
    // The first such line at from or after it; Count() when there is none.
    int NextMarked(int from) const;

    int Count() const;
    // Up to 256 bytes of the file's start as they are on disk.
    const QByteArray &Head() const { return fHead; }
    // Whether the file is held whole (small or UTF-16).
    bool HeldWhole() const { return fWhole; }

    // The line's UTF-8 bytes without its line break (empty outside the lines). The
    // view lasts until a line outside the window is asked for or, while a hold is
    // on, until the hold ends. False, with errorText naming the file, when the
    // window cannot be read: the file is no longer the one measured (changed,
    // truncated, replaced or gone) or the read fails.
    bool Bytes(int index, QByteArrayView &bytes, QString *errorText = nullptr);

    // While a hold is on, every window left behind is kept, so the views of the
    // lines asked for since it began stay valid (a data row that runs over lines
    // keeps pieces of them until it is read).
    void BeginHold();
    void EndHold();
    // Lets the window go; the next line asked for reads one again.
    void ReleaseWindow();

private:
    bool loadWindow(int first, QString *errorText);
    qsizetype lineEnd(int index) const;
    bool sameFile(int fd) const;

    qsizetype fWindowBytes;
    char fMarker = '\0';
    std::vector<int> fMarked;
    QString fPath;
    QByteArray fHead;
    bool fWhole = true;
    TTextLines fWholeLines;

    // The paged file: where each line starts in it, where its text ends, whether
    // its text is Windows-1252, and what it was when its lines were counted.
    std::vector<qsizetype> fStarts;
    qsizetype fEnd = 0;
    bool fWindows1252 = false;
    TFileStamp fStamp;

    // The window: lines fFirst to fFirst + fOffsets.size() - 2, as UTF-8, each
    // from fOffsets[i] to fOffsets[i + 1] with its line break.
    QByteArray fWindow;
    int fFirst = 0;
    std::vector<qsizetype> fOffsets;
    bool fHolding = false;
    std::vector<QByteArray> fHeld;
};

} // namespace wm
