#pragma once
// The large LAS 2.0 logs the LAS benchmarks read: a depth column sampled every
// 0.1 ft and a number of curves of invented values, by default one value in a
// thousand null, each null drawn apart so the curves miss different depths.
// Written a megabyte at a time, so making a file does not raise the peak memory.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace wm::bench {

// How a generated log is laid out.
struct TLasShape {
    int Curves = 20;
    int Width = 10;   // characters of a value
    int Decimals = 4; // decimals of a value
    int NullPerMille = 1; // values in a thousand that are the null value
};

inline constexpr double kBenchLasNull = -999.25;

// Bytes of one data line.
inline qint64 BenchLasRowBytes(const TLasShape &shape) { return 11 + qint64(shape.Curves) * (shape.Width + 1) + 1; }

// Writes a log of about targetBytes to path; the number of rows, or 0 when the
// file could not be written.
inline qint64 WriteBenchLasFile(const QString &path, const TLasShape &shape, qint64 targetBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;

    const qint64 rowBytes = BenchLasRowBytes(shape);
    const qint64 rows = targetBytes / rowBytes;
    const double start = 1000.0;
    const double stop = start + double(rows - 1) * 0.1;

    QByteArray out;
    out += "~VERSION INFORMATION\n"
           " VERS.                 2.0 : LAS version 2.0\n"
           " WRAP.                  NO : One line per depth step\n"
           "~WELL INFORMATION\n"
           "#MNEM.UNIT       DATA                 DESCRIPTION\n";
    char line[256];
    std::snprintf(line, sizeof line, " STRT.F          %.1f : First depth\n", start);
    out += line;
    std::snprintf(line, sizeof line, " STOP.F          %.1f : Last depth\n", stop);
    out += line;
    out += " STEP.F          0.1 : Depth step\n"
           " NULL.         -999.25 : Null value\n"
           " WELL.    Harrow Bench 3 : Well name\n"
           " COMP.    Larkspur Survey : Company\n"
           "~CURVE INFORMATION\n"
           " DEPT.F              : Depth\n";
    for (int c = 1; c <= shape.Curves; ++c) {
        std::snprintf(line, sizeof line, " CV%02d.UNIT%02d        : Curve %d\n", c, c, c);
        out += line;
    }
    out += "~A  DEPT";
    for (int c = 1; c <= shape.Curves; ++c) {
        std::snprintf(line, sizeof line, "  CV%02d", c);
        out += line;
    }
    out += '\n';

    unsigned seed = 12345u;
    for (qint64 r = 0; r < rows; ++r) {
        int n = std::snprintf(line, sizeof line, "%10.1f", start + double(r) * 0.1);
        out.append(line, n);
        for (int c = 0; c < shape.Curves; ++c) {
            seed = seed * 1103515245u + 12345u;
            const double value =
                int((seed >> 8) % 1000) < shape.NullPerMille ? kBenchLasNull : double((seed >> 8) % 2000000) / 1000.0 - 50.0;
            n = std::snprintf(line, sizeof line, " %*.*f", shape.Width, shape.Decimals, value);
            out.append(line, n);
        }
        out += '\n';
        if (out.size() > (1 << 20)) {
            if (file.write(out) != out.size())
                return 0;
            out.resize(0); // keeps its room
        }
    }
    if (file.write(out) != out.size() || !file.flush())
        return 0;
    return rows;
}

// The log the page and road benchmarks read, with 3 % of its readings null (the
// wizard leaves them out by default): curves curves of rows rows, or about bytes
// when rows is 0, written into folder under a name of its shape unless it is there
// already. Empty when it could not be written.
inline QString PagesBenchLasFile(const QString &folder, int curves, int rows, qint64 bytes)
{
    const TLasShape shape{curves, 7, 2, 30};
    const QString path = QDir(folder).filePath(QStringLiteral("pages_%1_%2.las").arg(curves).arg(rows));
    if (QFileInfo::exists(path))
        return path;
    const qint64 size = rows > 0 ? qint64(rows) * BenchLasRowBytes(shape) : bytes;
    return WriteBenchLasFile(path, shape, size) > 0 ? path : QString();
}

} // namespace wm::bench
