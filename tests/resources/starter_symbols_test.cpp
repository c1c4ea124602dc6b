/*
 * Checks the symbol library generated by the build, first as data and then as pictures. The
 * fixture takes the path from a build-time macro and loads the file afresh for each test. One test
 * checks the record count, which symbols hold segments and the range of their coordinates. The
 * other draws symbols to a PNG for a person to look at, then searches that same image for black
 * pixels.
 */
#include "resources/symbol_list.h"

#include "platform/canvas.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>

namespace wm {
namespace {

// The file the build generated from resources/symbols/dn_sym.txt.
QString builtLibrary()
{
#ifdef WELMORA_BUILT_SYMBOL_LIBRARY
    return QStringLiteral(WELMORA_BUILT_SYMBOL_LIBRARY);
#else
    // Without the macro the path is empty, so SetUp reports a failure instead of letting the tests
    // pass unrun.
    return QString();
#endif
}

class StarterSymbolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = builtLibrary();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded list.
        ASSERT_FALSE(path.isEmpty()) << "the build does not say where it wrote dn_sym.Sym";
        ASSERT_TRUE(list.LoadFromFile(path)) << path.toStdString();
    }
    QString path;
    TSymbolList list;
};

TEST_F(StarterSymbolsTest, HoldsTheListedSymbolsInThousandAndOneRecords)
{
    // 1001 records of 202 bytes each make 202202 bytes, so a partial or extra record shows up
    // here.
    EXPECT_EQ(QFileInfo(path).size(), 202202);
    ASSERT_EQ(list.Count(), 1001);
    for (int i = 0; i < list.Count(); ++i) {
        const symbol_type &s = list.Items(i);
        if (i <= 36)
            EXPECT_GT(s.total_segments, 0) << "symbol " << i;
        else
            EXPECT_EQ(s.total_segments, 0) << "symbol " << i;
        // This has to stop the test, because the loop below uses the count to index the segment
        // array.
        ASSERT_LE(s.total_segments, kSymbolMaxSegments) << "symbol " << i;
        for (int k = 0; k < s.total_segments; ++k) {
            const TSymbolSegment &g = s.segment[k];
            for (int v : {g.x1, g.y1, g.x2, g.y2}) {
                EXPECT_GE(v, -10) << "symbol " << i << " segment " << k;
                EXPECT_LE(v, 10) << "symbol " << i << " segment " << k;
            }
        }
    }
    // The default symbol reference names symbol 14.
    EXPECT_GT(list.Items(14).total_segments, 0);
}

TEST_F(StarterSymbolsTest, WritesAContactSheetForReview)
{
    // Symbols 1 to 36, each large (63 by 63) and at the cell size (21 by 21).
    constexpr int kCell = 110, kColumns = 6;
    QImage sheet(kColumns * kCell, 6 * kCell, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        // The block ends the painter before the sheet is saved and its pixels are read.
        QPainter painter(&sheet);
        TCanvas canvas(painter);
        canvas.Font.Height = -11;
        for (int n = 1; n <= 36; ++n) {
            const int left = ((n - 1) % kColumns) * kCell, top = ((n - 1) / kColumns) * kCell;
            canvas.Pen = TCanvasPen{QColor(220, 220, 220), 1, psSolid};
            canvas.Brush.Style = bsClear;
            canvas.Rectangle(left + 4, top + 4, left + 67, top + 67);
            canvas.Rectangle(left + 78, top + 25, left + 99, top + 46);
            list.DrawSymbol(canvas, TRect{left + 4, top + 4, left + 67, top + 67}, n, 0, 0, false, false, 96);
            list.DrawSymbol(canvas, TRect{left + 78, top + 25, left + 99, top + 46}, n, 0, 0, false, false, 96);
            canvas.TextOut(left + 4, top + 76, QString::number(n));
        }
    }
    // The test run's output folder, else the build tree's, which outlives the
    // run's temporary folders.
    QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QFileInfo(path).absolutePath() + QStringLiteral("/../test-output");
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("starter_symbols.png"));
    ASSERT_TRUE(sheet.save(file)) << file.toStdString();
    std::printf("contact sheet: %s\n", qPrintable(QDir::cleanPath(file)));
    // Every symbol left a mark in its cell.
    for (int n = 1; n <= 36; ++n) {
        // The search starts one pixel inside the large box and covers 61 by 61 pixels, ending at
        // row 65 of the cell. The black number starts at row 76, so it cannot pass for a mark of
        // the symbol.
        const int left = ((n - 1) % kColumns) * kCell + 5, top = ((n - 1) / kColumns) * kCell + 5;
        bool marked = false;
        for (int y = top; y < top + 61 && !marked; ++y)
            for (int x = left; x < left + 61 && !marked; ++x)
                marked = sheet.pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_TRUE(marked) << "symbol " << n;
    }
}

} // namespace
} // namespace wm
