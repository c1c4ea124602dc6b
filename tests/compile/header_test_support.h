#pragma once
// What the tests of header objects share: a white sheet with a drawing context
// over it to place and draw them on, and the check that a block length beyond
// the file drops the object that holds it.
#include "allocation_probe.h"
#include "compile/compile_test_support.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "compile/wr_reader_writer.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>

namespace wm::test {

// The colours the tests paint and probe: as the image holds them (RGB) and as
// objects take them (TColor is $00BBGGRR).
namespace header_colours {
inline constexpr QRgb kWhite = 0xFFFFFF;
inline constexpr QRgb kBlack = 0x000000;
inline constexpr QRgb kRed = 0xFF0000;
inline constexpr QRgb kGreen = 0x00FF00;
inline constexpr QRgb kBlue = 0x0000FF;
inline constexpr QRgb kYellow = 0xFFFF00;
inline constexpr QRgb kMagenta = 0xFF00FF;
inline constexpr TColor kColorRed = 0x0000FF;
inline constexpr TColor kColorGreen = 0x00FF00;
inline constexpr TColor kColorBlue = 0xFF0000;
inline constexpr TColor kColorYellow = 0x00FFFF;
inline constexpr TColor kColorMagenta = 0xFF00FF;
} // namespace header_colours

// The tag that closes an object.
inline const QByteArray kEnd("\x0E", 1);

// A white sheet at a resolution; the page starts at pageLeft, pageTop pixels.
class Sheet {
public:
    explicit Sheet(int dpi = 96, int width = 600, int height = 600, int pageLeft = 0, int pageTop = 0)
        : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<TCanvas>(*painter);
        draw.SetCanvas(canvas.get());
        draw.SetDPI(dpi);
        draw.SetViewRect(TRect{-100000, -100000, 100000, 100000});
        draw.CurrPageRect = TRect{pageLeft, pageTop, width, height};
        draw.CurrPage.PgNum = 1;
    }
    // The finished picture (the painter ends).
    const QImage &done()
    {
        if (painter->isActive())
            painter->end();
        return image;
    }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TCanvas> canvas;
    TWRDraw draw;
};

// The log's first header and first footer drawn at 96 DPI on a page of 600 by
// 400 pixels whose footer starts 2 inches down, page 1 of 3, with the log's
// libraries.
inline QImage DrawHeaderPage(TWRBaseList &log)
{
    Sheet s(96, 600, 400);
    s.draw.CurrPage.header = hHeader1;
    s.draw.CurrPage.footer = fFooter1;
    s.draw.CurrPage.FooterTop = 2.0;
    s.draw.PageCount = 3;
    s.draw.PatternList = log.Header->PatternList;
    s.draw.SymbolList = log.Header->SymbolList;
    log.Draw(s.draw);
    return s.done();
}

// Loads the bytes of a log of one object after the typed length at `at` (its
// type byte and `size` bytes in all) became 2,000,000,000 as a 32-bit integer:
// the object is left out with a read error, and nothing of that size is made.
inline void ExpectHugeLengthDropsObject(QByteArray bytes, qsizetype at, int size, const QString &className)
{
    ASSERT_GE(at, 0);
    const qint32 huge = 2000000000;
    QByteArray length(5, char(vaInt32));
    std::memcpy(length.data() + 1, &huge, 4);
    bytes.replace(at, size, length);

    TWRBaseList loaded;
    std::size_t largest = 0;
    {
        TAllocationProbe probe;
        try {
            LoadLog(loaded, bytes);
        } catch (const Exception &) {
            // What follows the refused length is no object; the file fails there.
        }
        largest = probe.Largest();
    }
    EXPECT_EQ(loaded.Count(), 0);
    ASSERT_EQ(loaded.DroppedObjects().size(), 1);
    EXPECT_EQ(loaded.DroppedObjects().first().ClassName, className);
    EXPECT_EQ(loaded.DroppedObjects().first().Reason, QString::fromLatin1(SReadError));
    if (TAllocationProbe::Available()) {
        EXPECT_LT(largest, std::size_t(1) << 20);
    }
}

} // namespace wm::test
