#pragma once
// Records of value columns written byte by byte the way the compiler stores them
// (little-endian doubles, 32-bit colours, zero reserved bytes), and a compiled
// log with a known page, scale and resolution to draw value columns on.
#include "compile/compile_test_support.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "compile/wr_registry.h"
#include "foundation/dna.h"
#include "logview/log_page_renderer.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"

#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace wm::test {

inline void putDouble(QByteArray &bytes, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char le[8];
    qToLittleEndian(bits, le);
    bytes.append(le, 8);
}

inline void putInt32(QByteArray &bytes, qint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

struct TPointRow {
    double depth, value;
};
struct TScaleRow {
    double top, base, min, max;
};
struct TColorRow {
    double min, max;
    qint32 color;
};
struct TBarRow {
    double top, base, value;
};

// TDepthValue records: depth, value.
inline QByteArray PointRecords(std::initializer_list<TPointRow> rows)
{
    QByteArray bytes;
    for (const TPointRow &r : rows) {
        putDouble(bytes, r.depth);
        putDouble(bytes, r.value);
    }
    return bytes;
}

// TScaleValue records: top, base, minimum, maximum.
inline QByteArray ScaleRecords(std::initializer_list<TScaleRow> rows)
{
    QByteArray bytes;
    for (const TScaleRow &r : rows) {
        putDouble(bytes, r.top);
        putDouble(bytes, r.base);
        putDouble(bytes, r.min);
        putDouble(bytes, r.max);
    }
    return bytes;
}

// TColorItem records: minimum, maximum, colour, four reserved zero bytes.
inline QByteArray ColorRecords(std::initializer_list<TColorRow> rows)
{
    QByteArray bytes;
    for (const TColorRow &r : rows) {
        putDouble(bytes, r.min);
        putDouble(bytes, r.max);
        putInt32(bytes, r.color);
        putInt32(bytes, 0);
    }
    return bytes;
}

// Bar records: top, base, value.
inline QByteArray BarRecords(std::initializer_list<TBarRow> rows)
{
    QByteArray bytes;
    for (const TBarRow &r : rows) {
        putDouble(bytes, r.top);
        putDouble(bytes, r.base);
        putDouble(bytes, r.value);
    }
    return bytes;
}

struct TSurveyRow {
    double depth, azimuth, dip;
};

// Survey points of a scale bar: depth, azimuth, dip.
inline QByteArray SurveyRecords(std::initializer_list<TSurveyRow> rows)
{
    QByteArray bytes;
    for (const TSurveyRow &r : rows) {
        putDouble(bytes, r.depth);
        putDouble(bytes, r.azimuth);
        putDouble(bytes, r.dip);
    }
    return bytes;
}

// 8.5 x 11 in pages with 0.25 in margins, no title page, headers or footers,
// 10 depth units per inch from top to base: a log of up to 100 units is one page.
inline std::unique_ptr<TWRBaseList> MakeColumnLog(double top = 0.0, double base = 100.0)
{
    auto log = std::make_unique<TWRBaseList>();
    TLVHeader &h = *log->Header;
    h.PageStyle = psPaged;
    h.PageWidth = 8500;
    h.PageHeight = 11000;
    h.marginX = 250;
    h.marginY = 250;
    h.YScale = 10.0;
    h.XScale = 1.0;
    h.UnitScalar = 1.0;
    h.TopDepth = top;
    h.BaseDepth = base;
    h.CalcDepth = -999.0;
    h.HeaderMargin = 0.25;
    h.BaseMargin = 0.25;
    h.Report = false;
    h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = hNone;
    h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = fNone;
    h.StartPage = 1;
    return log;
}

// A column from 1 in to 3.083 in: at 96 DPI its pixels run from 120 to 320 on
// the sheet (200 pixels), at 300 DPI from 375 to 1000.
inline constexpr TRect kColumnUnits{1000, 0, 3083, 10000};
inline constexpr int kLeft96 = 120;
inline constexpr int kRight96 = 320;

// The first page of a log, and where depths lie on it.
struct TSheet {
    QImage image;
    std::unique_ptr<TLogPageRenderer> renderer;

    int Row(double depth) { return renderer->Context().DepthToPixels(depth); }
    QRgb At(int x, int y) const { return RgbAt(image, x, y); }
    // Pixels other than white in x0..x1 - 1 of rows y0..y1 - 1.
    int Inked(int x0, int x1, int y0, int y1) const { return CountInk(image, QRect(x0, y0, x1 - x0, y1 - y0)); }
    // Pixels of one colour in x0..x1 - 1 of rows y0..y1 - 1.
    int Count(QRgb color, int x0, int x1, int y0, int y1) const
    {
        return CountColour(image, color, QRect(x0, y0, x1 - x0, y1 - y0));
    }
};

// Draws page index of the log at a resolution; the renderer keeps the log.
inline TSheet RenderSheet(std::unique_ptr<TWRBaseList> log, int dpi = 96, int index = 0)
{
    TSheet sheet;
    sheet.renderer = std::make_unique<TLogPageRenderer>(std::move(log));
    sheet.image = sheet.renderer->RenderPage(index, dpi);
    return sheet;
}

// Settings with the small fixture libraries (a loaded log takes its libraries
// from them), the reference resolution of 96, and every message recorded.
class ColumnLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        metrics_.PixelsPerInch = 96;
        SetScreenMetrics(&metrics_);
        registerCompiledClasses();
    }
    void TearDown() override { SetScreenMetrics(nullptr); }

    ScopedScriptedMessages messages_;

private:
    ScopedLibrarySettings settings_;
    TScreenMetrics metrics_;
};


// Water level records: the level's depth, the base of its interval (-1e27 when
// not given).
struct TWaterLevelRow {
    double top, base;
};

inline QByteArray WaterLevelRecords(std::initializer_list<TWaterLevelRow> rows)
{
    QByteArray bytes;
    for (const TWaterLevelRow &r : rows) {
        putDouble(bytes, r.top);
        putDouble(bytes, r.base);
    }
    return bytes;
}

// Fracture records: depth, azimuth, dip, colour, four reserved zero bytes,
// aperture, radius (-1e27 when not given).
struct TFractureRow {
    double depth, azimuth, dip;
    qint32 color;
    double aperture, radius;
};

inline QByteArray FractureRecords(std::initializer_list<TFractureRow> rows)
{
    QByteArray bytes;
    for (const TFractureRow &r : rows) {
        putDouble(bytes, r.depth);
        putDouble(bytes, r.azimuth);
        putDouble(bytes, r.dip);
        putInt32(bytes, r.color);
        putInt32(bytes, 0);
        putDouble(bytes, r.aperture);
        putDouble(bytes, r.radius);
    }
    return bytes;
}

inline void putInt64(QByteArray &bytes, qint64 value)
{
    char le[8];
    qToLittleEndian(value, le);
    bytes.append(le, 8);
}

struct TPictureRow {
    double top, base;
    qint32 header, footer;
    qint64 index, offset, size;
};
struct TWellRow {
    double top, base, inner, outer, offset;
};

// Bitmap column records: top, base, header and footer pixels (32 bits), index,
// offset and size of the embedded picture (64 bits).
inline QByteArray PictureRecords(std::initializer_list<TPictureRow> rows)
{
    QByteArray bytes;
    for (const TPictureRow &r : rows) {
        putDouble(bytes, r.top);
        putDouble(bytes, r.base);
        putInt32(bytes, r.header);
        putInt32(bytes, r.footer);
        putInt64(bytes, r.index);
        putInt64(bytes, r.offset);
        putInt64(bytes, r.size);
    }
    return bytes;
}

// Well construction records: top, base, inner and outer diameter, offset.
inline QByteArray WellRecords(std::initializer_list<TWellRow> rows)
{
    QByteArray bytes;
    for (const TWellRow &r : rows) {
        putDouble(bytes, r.top);
        putDouble(bytes, r.base);
        putDouble(bytes, r.inner);
        putDouble(bytes, r.outer);
        putDouble(bytes, r.offset);
    }
    return bytes;
}

// Empty when a page of the log drawn in bands of rows (at 96 DPI) stacks up to
// the pixels of the page drawn whole; else what differs.
inline std::string BandDifferences(const std::function<std::unique_ptr<TWRBaseList>()> &makeLog, int rows,
                                   int page = 0)
{
    TSheet whole = RenderSheet(makeLog(), 96, page);
    if (whole.image.isNull())
        return "the whole page was not drawn";
    TLogPageRenderer bands(makeLog());
    return ImageDifferences(StackBands(0, whole.image.height(), rows,
                                       [&](int top, int n) { return bands.RenderBand(page, 96, top, n); }),
                            whole.image);
}

// The log saved, loaded and saved again gives the same bytes and keeps every
// object; the first page of the loaded log, drawn at 96 and at 300 DPI, is the
// original's. The original's pages, in that order; none when a step failed.
inline std::vector<QImage> ExpectSameLogAfterReload(std::unique_ptr<TWRBaseList> original)
{
    const QByteArray saved = LogBytes(*original);
    std::unique_ptr<TWRBaseList> reloaded = LogFromBytes(saved);
    EXPECT_EQ(reloaded->Count(), original->Count());
    EXPECT_TRUE(reloaded->DroppedObjects().isEmpty());
    EXPECT_EQ(LogBytes(*reloaded), saved);
    TLogPageRenderer before(std::move(original));
    TLogPageRenderer after(std::move(reloaded));
    std::vector<QImage> pages;
    for (int dpi : {96, 300}) {
        const QImage a = before.RenderPage(0, dpi);
        const QImage b = after.RenderPage(0, dpi);
        EXPECT_FALSE(a.isNull()) << dpi;
        EXPECT_EQ(ImageDifferences(a, b), "") << dpi;
        if (a.isNull())
            return {};
        pages.push_back(a);
    }
    return pages;
}

// ---- Fill, point text, percent and symbol columns ----------------------------------

struct TIntervalRow {
    double top, base;
};
struct TPercentRow {
    double top, base;
    std::vector<double> percent;
};
struct TSymbolRow {
    double top, base; // base -1e27 for a symbol at one depth
    bool bitmapped;
    qint32 index; // a library symbol's number
    qint32 foreground; // a library symbol's colour
    qint32 background;
    bool border;
    double size; // inches; -1e27 for the column's width
};

// Fill column records: top, base.
inline QByteArray IntervalRecords(std::initializer_list<TIntervalRow> rows)
{
    QByteArray bytes;
    for (const TIntervalRow &r : rows) {
        putDouble(bytes, r.top);
        putDouble(bytes, r.base);
    }
    return bytes;
}

// Point text records: the depth alone.
inline QByteArray DepthRecords(std::initializer_list<double> depths)
{
    QByteArray bytes;
    for (double depth : depths)
        putDouble(bytes, depth);
    return bytes;
}

// Percent records: top, base, one percentage per component.
inline QByteArray PercentRecords(std::initializer_list<TPercentRow> rows)
{
    QByteArray bytes;
    for (const TPercentRow &r : rows) {
        putDouble(bytes, r.top);
        putDouble(bytes, r.base);
        for (double p : r.percent)
            putDouble(bytes, p);
    }
    return bytes;
}

// Symbol records of 48 bytes: top, base, the symbol (a dummy integer, the
// bitmapped flag and three zero bytes, index, foreground, background, the border
// flag and three zero bytes), size.
inline QByteArray SymbolRecords(std::initializer_list<TSymbolRow> rows)
{
    QByteArray bytes;
    for (const TSymbolRow &r : rows) {
        putDouble(bytes, r.top);
        putDouble(bytes, r.base);
        putInt32(bytes, 0);
        putInt32(bytes, r.bitmapped ? 1 : 0);
        putInt32(bytes, r.index);
        putInt32(bytes, r.foreground);
        putInt32(bytes, r.background);
        putInt32(bytes, r.border ? 1 : 0);
        putDouble(bytes, r.size);
    }
    return bytes;
}

} // namespace wm::test
