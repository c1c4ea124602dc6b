/*
 * Writes the same log as PDF and PNG with different numbers of render workers and compares the
 * results with each other and with sheets drawn in one piece. It also checks that a refused
 * resolution leaves no file and that a cancelled export leaves the earlier one alone. The tests
 * call WritePdf and WriteRaster directly and look at the result they return. The number of workers
 * is set through SetRenderThreads before an export and put back to 0 after each test.
 */
#include "log_fixture.h"

#include "foundation/dn_math.h"
#include "foundation/ordered_run.h"
#include "logview/pdf_export.h"
#include "logview/raster_export.h"
#include "test_feedback.h"

#include <QImageReader>

namespace wm::test {
namespace {

// The outputs draw their sheets in bands on the render workers; what they write
// must not depend on how many workers there are, and must be the sheets drawn
// whole.
class RenderPipeline : public TLogFixture {
protected:
    void SetUp() override
    {
        TLogFixture::SetUp();
        settings->PdfAutoDisplay = false;
        settings->ExportDisplay = false;
    }
    void TearDown() override
    {
        // The number of workers is not part of the fixture, so without this the count chosen by
        // one test would carry over to the next.
        SetRenderThreads(0);
        TLogFixture::TearDown();
    }
    QString Out(const QString &name) const { return dir.filePath(name); }
    // Counts index from 0 and takes the margins in thousandths of an inch; they must equal those
    // of the export it is compared with, or the sizes differ.
    QImage Whole(int index, int dpi, int xm, int ym)
    {
        const TWRDraw &screen = doc.ScreenDraw();
        return doc.PageToRaster(index, MulDiv(screen.PageWidth, dpi, 1000), MulDiv(screen.PageHeight, dpi, 1000), dpi,
                                1.0, xm, ym);
    }
    // Converting to RGB32 makes the comparison independent of the pixel format the file was stored
    // in. The allocation limit is in megabytes. A file that cannot be read gives a null image,
    // which equals no drawn sheet.
    static QImage Decoded(const QString &fileName)
    {
        QImageReader reader(fileName);
        reader.setAllocationLimit(1024);
        return reader.read().convertToFormat(QImage::Format_RGB32);
    }

    TLogDocument doc;
};

TEST_F(RenderPipeline, OneOrEightWorkersWriteTheSameFilesAsTheWholeSheets)
{
    ASSERT_TRUE(LoadFixtureDocument(doc));
    constexpr int kDpi = 40;
    // Kept across both rounds, because the PDFs are compared with each other byte for byte, while
    // the PNGs are checked against the whole sheets within their round.
    QByteArray pdfBytes[2];
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        SetRenderThreads(threads);
        const QString tag = QString::number(threads);

        TPdfOptions pdf = DefaultPdfOptions(doc);
        pdf.Dpi = kDpi;
        pdf.XMargin = 250;
        pdf.YMargin = 500;
        const QString pdfName = Out(QStringLiteral("log-%1.pdf").arg(tag));
        ASSERT_TRUE(WritePdf(doc, pdfName, pdf, NoJobFeedback()).Ok());
        pdfBytes[threads == 1 ? 0 : 1] = ReadBytes(pdfName);

        TRasterExportOptions png = DefaultRasterOptions(doc, TRasterFormat::rfPng);
        png.Dpi = kDpi;
        png.XMargin = 250;
        png.YMargin = 500;
        const QString root = Out(QStringLiteral("page-%1.png").arg(tag));
        ASSERT_TRUE(WriteRaster(doc, root, png, NoJobFeedback()).Ok());
        for (int page = 1; page <= kLogFixturePages; ++page) {
            SCOPED_TRACE(page);
            // Files are numbered from 1 and sheets from 0, so page-1.png of a round belongs to
            // index 0.
            const QImage whole = Whole(page - 1, kDpi, 250, 500).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(whole.isNull());
            EXPECT_EQ(Decoded(PageFileName(root, page)), whole);
        }
    }
    EXPECT_EQ(pdfBytes[0], pdfBytes[1]) << "the PDF depends on the number of workers";
}

// A sheet at 100,000 pixels per inch would take tens of gigabytes: refused before
// any page is drawn, as a resolution not above 0 is.
TEST_F(RenderPipeline, AResolutionOutsideItsRangeIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(LoadFixtureDocument(doc));
    // 0 and -30 lie below the range, 1201 is the first value above it and 100000 is far beyond.
    for (const int dpi : {0, -30, 1201, 100000}) {
        SCOPED_TRACE(dpi);
        const QString expected =
            QStringLiteral("The resolution of %1 pixels per inch is outside the range 1 to 1200.").arg(dpi);
        TPdfOptions pdf = DefaultPdfOptions(doc);
        pdf.Dpi = dpi;
        const TOutputResult pdfResult = WritePdf(doc, Out(QStringLiteral("bad.pdf")), pdf, NoJobFeedback());
        EXPECT_EQ(pdfResult.Status, TOutputStatus::DrawError);
        // Just the start is compared, so the text may go on after the reason.
        EXPECT_TRUE(pdfResult.Text.startsWith(expected)) << pdfResult.Text.toStdString();
        TRasterExportOptions png = DefaultRasterOptions(doc, TRasterFormat::rfPng);
        png.Dpi = dpi;
        const TOutputResult pngResult = WriteRaster(doc, Out(QStringLiteral("bad.png")), png, NoJobFeedback());
        EXPECT_EQ(pngResult.Status, TOutputStatus::DrawError);
        EXPECT_TRUE(pngResult.Text.startsWith(expected)) << pngResult.Text.toStdString();
    }
    // The pattern also catches numbered pages such as bad1.png, not just the two names passed in.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("bad*")}, QDir::Files).isEmpty());
}

// Long enough to be slow under ThreadSanitizer, which the suite above is run with.
class OnePageBands : public RenderPipeline {};

TEST_F(OnePageBands, APngTallerThanAnyJpegEqualsTheLogDrawnInOnePiece)
{
    ASSERT_TRUE(LoadFixtureDocument(doc));
    SetRenderThreads(4);
    TRasterExportOptions o = DefaultRasterOptions(doc, TRasterFormat::rfPng);
    o.OnePage = true;
    o.OnePageScale = 0.025; // 100 units over 4,000 inches
    // 4,000 inches at 20 dpi come to about 80,000 rows, more than the 65,535 a JPEG can hold.
    o.Dpi = 20;
    o.Option = 0;
    const QString fileName = Out(QStringLiteral("tall.png"));
    ASSERT_TRUE(WriteRaster(doc, fileName, o, NoJobFeedback()).Ok());
    const QImage written = Decoded(fileName);
    ASSERT_GT(written.height(), 65535);
    const QImage whole = doc.OnePageToRaster(o.OnePageHeader, o.OnePageFooter, o.OnePageScale, o.Dpi, o.PatDensity,
                                             o.XMargin, o.YMargin)
                             .convertToFormat(QImage::Format_RGB32);
    // Equal sizes are required first, since the loop below reads the same rows and byte counts
    // from both images.
    ASSERT_EQ(written.size(), whole.size());
    for (int y = 0; y < whole.height(); ++y)
        if (std::memcmp(written.constScanLine(y), whole.constScanLine(y), std::size_t(whole.bytesPerLine())) != 0)
            FAIL() << "row " << y << " differs";
}

TEST_F(RenderPipeline, CancelAfterTheThirdOfTwentyPagesKeepsTheEarlierFile)
{
    ASSERT_TRUE(LoadFixtureDocument(doc));
    TViewOptions view = doc.FillViewOptions();
    // A smaller scale spreads the log over more sheets; the twenty needed are asserted before the
    // page range relies on them.
    view.Scale = 0.5;
    ASSERT_TRUE(doc.ApplyViewOptions(view));
    ASSERT_GE(doc.GetPageCount(), 20);
    SetRenderThreads(8);
    TPdfOptions o = DefaultPdfOptions(doc);
    o.Dpi = 30;
    o.StartPage = 1;
    o.EndPage = 20;
    const QString fileName = Out(QStringLiteral("cancelled.pdf"));
    // The earlier file need not be a valid PDF, as its bytes are merely compared afterwards.
    WriteBytes(fileName, "%PDF-1.4 the earlier export");
    TTestFeedback feedback(3);
    EXPECT_EQ(WritePdf(doc, fileName, o, feedback).Status, TOutputStatus::Cancelled);
    // The count must stop at the report that cancelled, even with eight workers running.
    EXPECT_EQ(feedback.Reports.size(), 3);
    EXPECT_EQ(ReadBytes(fileName), QByteArray("%PDF-1.4 the earlier export"));
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("cancelled*")}, QDir::Files),
              QStringList{QStringLiteral("cancelled.pdf")});
}

} // namespace
} // namespace wm::test
