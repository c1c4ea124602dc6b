/*
 * Exercises the PDF export end to end and the dialog arithmetic on its own. A fixture fixes
 * resolutions and margins in the shared settings, a test loads the sample log into the fixture's
 * document and exports it to disk, and the written file is then scanned for page boxes and image
 * sizes. These are compared with sizes worked out from the same settings and the log's header. The
 * failure tests put a file at the target first and check that its bytes survive a refused, failing
 * or cancelled export.
 */
#include "log_fixture.h"

#include "compile/lv_header.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "logview/pdf_export.h"
#include "platform/shell_service.h"

#include <QRegularExpression>

namespace wm::test {
namespace {

// The two lists are filled by separate scans, so an image shares its index with its page only if
// the file holds one image per page in page order.
struct TPdfSummary {
    QList<QSizeF> Pages;      // MediaBox sizes in points, in file order
    QList<QSize> Images;      // pixel sizes of the image objects
};

// Enough of the file to see its pages: QPdfWriter writes the page and image
// dictionaries uncompressed.
TPdfSummary ReadPdf(const QString &fileName)
{
    // Latin-1 maps each byte to one character, so compressed streams between the dictionaries pass
    // through without decoding errors.
    const QString text = QString::fromLatin1(ReadBytes(fileName));
    TPdfSummary summary;
    // The lookahead skips the /Pages tree node, which would otherwise count as a page. Because
    // [^>] stops at the first closing bracket, a match stays inside one dictionary, but a nested
    // dictionary ahead of /MediaBox would hide that page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)[^>]*?/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+"
                                                        "([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    for (auto it = page.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The box holds two corners, so the size is their difference, which also holds for a box
        // that does not start at 0 0.
        summary.Pages << QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                                m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    // /Width must come before /Height in the dictionary for an image to be found.
    static const QRegularExpression image(QStringLiteral("/Subtype\\s*/Image[^>]*?/Width\\s+(\\d+)[^>]*?/Height\\s+(\\d+)"));
    for (auto it = image.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        summary.Images << QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return summary;
}

class PdfExport : public TLogFixture {
protected:
    void SetUp() override
    {
        TLogFixture::SetUp();
        // The two resolutions differ so that an image's pixel size tells which one the export
        // used: 40 for separate pages, 30 for the one-page PDF.
        settings->PdfDpi = 40;
        settings->ExportDpi = 30;
        settings->ExportXMargin = 250;
        settings->ExportYMargin = 500;
        settings->PdfOnePage = false;
        settings->PdfAutoDisplay = false;
        ShellRecorder()->Requests.clear();
    }
    bool Load(bool inches = true) { return LoadFixtureDocument(doc, inches); }
    QString Out(const QString &name) const { return dir.filePath(name); }
    // Compares the whole target string, so the name must be spelled just as it was given to the
    // export.
    int OpensOf(const QString &fileName) const
    {
        int n = 0;
        for (const TShellRequest &r : ShellRecorder()->Requests)
            n += r.Target == fileName ? 1 : 0;
        return n;
    }

    TLogDocument doc;
};

TEST(PdfDialogArithmetic, ResolutionIndexAndMargins)
{
    // Only 200 does not come back as itself: a resolution outside the list takes index 2, which
    // reads back as 300.
    const struct {
        int Dpi, Index, Back;
    } resolutions[] = {{96, 0, 96}, {120, 1, 120}, {300, 2, 300}, {600, 3, 600}, {1200, 4, 1200}, {200, 2, 300}};
    for (const auto &c : resolutions) {
        EXPECT_EQ(PdfDpiToIndex(c.Dpi), c.Index) << c.Dpi;
        EXPECT_EQ(PdfIndexToDpi(c.Index), c.Back) << c.Index;
    }
    // An index past the list gives 600, not the 300 that an unknown resolution ends up as.
    EXPECT_EQ(PdfIndexToDpi(7), 600);

    // Margins are kept in thousandths of an inch and shown with two decimals: 250 at 2.54 is
    // 0.635, shown as 0.64.
    const struct {
        int Thousandths;
        double Factor;
        const char *Text;
    } margins[] = {{250, 1.0, "0.25"}, {250, 2.54, "0.64"}, {1000, 2.54, "2.54"}, {0, 2.54, "0.00"}};
    for (const auto &c : margins) {
        EXPECT_EQ(MarginToText(c.Thousandths, c.Factor), QLatin1String(c.Text));
        // The text has lost digits, so the way back is only near: 0.64 / 2.54 * 1000 is 251.97,
        // not 250.
        EXPECT_NEAR(MarginFromValue(QString::fromLatin1(c.Text).toDouble(), c.Factor), c.Thousandths, 2);
    }
    // Pins rounding to the nearest value; cutting off the fraction would give 251.
    EXPECT_EQ(MarginFromValue(0.64, 2.54), 252);
}

TEST_F(PdfExport, DefaultsProposeTheLogsNameOrTheProjectFolder)
{
    ASSERT_TRUE(Load());
    TPdfOptions o = DefaultPdfOptions(doc);
    EXPECT_EQ(o.FileName, settings->ProjectFolder + QStringLiteral("untitled.pdf"));
    EXPECT_EQ(o.StartPage, 1);
    EXPECT_EQ(o.EndPage, kLogFixturePages);
    EXPECT_EQ(o.Dpi, 40);

    // The setting holds the folder without a delimiter.
    settings->ProjectFolder.chop(1);
    EXPECT_EQ(PdfMassFileName(doc), settings->ProjectFolder + QStringLiteral("/untitled.pdf"));

    // Once saved, the log proposes its own folder and name, and only the last extension is
    // replaced.
    ASSERT_TRUE(doc.SaveFile(Out(QStringLiteral("some.log.wrt8"))));
    EXPECT_EQ(DefaultPdfOptions(doc).FileName, Out(QStringLiteral("some.log.pdf")));
}

TEST_F(PdfExport, SelectedPagesAndBatchWriteTheirPagesAtFullSize)
{
    ASSERT_TRUE(Load());
    TPdfOptions o = DefaultPdfOptions(doc);
    o.FileName = QStringLiteral("range.pdf"); // a bare name goes into the project folder
    // Page numbers count from 1 and both ends are included, so 2 to 3 gives two pages.
    o.StartPage = 2;
    o.EndPage = 3;
    RunPdfExport(doc, o);

    // Thousandths of an inch to points: 9000 * 72 / 1000 = 648 wide and 12000 * 72 / 1000 = 864
    // high.
    const QSizeF expected((8500 + 2 * 250) * 72.0 / 1000, (11000 + 2 * 500) * 72.0 / 1000);
    const TPdfSummary range = ReadPdf(settings->ProjectFolder + QStringLiteral("range.pdf"));
    ASSERT_EQ(range.Pages.size(), 2);
    for (const QSizeF &size : range.Pages) {
        EXPECT_NEAR(size.width(), expected.width(), 1.0);
        EXPECT_NEAR(size.height(), expected.height(), 1.0);
    }
    // 8.5 x 11 in at 40 dpi with the margins (10 and 20 pixels) around.
    EXPECT_EQ(range.Images, QList<QSize>(2, QSize(340 + 2 * 10, 440 + 2 * 20)));

    // The batch takes every page whatever range the dialog chose.
    CreatePdfMass(doc, Out(QStringLiteral("all.pdf")));
    EXPECT_EQ(ReadPdf(Out(QStringLiteral("all.pdf"))).Pages.size(), kLogFixturePages);
}

TEST_F(PdfExport, OnePageIsRenderedAtTheRasterResolutionInTheLogsOwnUnit)
{
    for (const bool inches : {true, false}) {
        SCOPED_TRACE(inches ? "inches" : "centimetres");
        ASSERT_TRUE(Load(inches));
        settings->PdfOnePage = true;
        settings->OnePageHeader = 1;
        settings->OnePageFooter = 1;
        const QString fileName = Out(inches ? QStringLiteral("one_in.pdf") : QStringLiteral("one_cm.pdf"));
        CreatePdfMass(doc, fileName);

        // Read after the export, so the expected size also depends on the header having been put
        // back.
        const TLVHeader &h = *doc.WRList().Header;
        const double t = settings->ExportYMargin / 1000.0;
        const double section = 1.0 + h.HeaderMargin + t; // Header 1 and Footer 1 are 1 in high
        // Depth over scale gives the body in inches; a header and a footer section are added
        // before turning the sum into thousandths.
        const int pageHeight = int(Round(((h.BaseDepth - h.TopDepth) / h.YScale + 2 * section) * 1000));
        const int dpi = settings->ExportDpi;
        const int my = MulDiv(settings->ExportYMargin, dpi, 1000);
        // The vertical margin counts twice at each end: once inside the section height and once
        // around the whole picture.
        const QSize pixels(MulDiv(h.PageWidth, dpi, 1000) + 2 * MulDiv(settings->ExportXMargin, dpi, 1000),
                           MulDiv(pageHeight, dpi, 1000) + 2 * my);

        const TPdfSummary pdf = ReadPdf(fileName);
        ASSERT_EQ(pdf.Pages.size(), 1);
        ASSERT_EQ(pdf.Images.size(), 1);
        // The total depth written under the log's base runs it on a little.
        EXPECT_EQ(pdf.Images[0].width(), pixels.width());
        EXPECT_GT(pdf.Images[0].height(), pixels.height());
        EXPECT_LT(pdf.Images[0].height(), pixels.height() + MulDiv(250, dpi, 1000));
        EXPECT_NEAR(pdf.Pages[0].height(), pdf.Images[0].height() * 72.0 / dpi, 1.0);
        // Both logs run 100 units at 2.5 and 2.54 units per inch: about 40 in
        // of body either way.
        EXPECT_GT(pdf.Pages[0].height(), 39 * 72.0);
        // The log is paged as before.
        EXPECT_EQ(doc.GetPageCount(), kLogFixturePages);
        // The export must not leave its own tall page height in the log's header.
        EXPECT_EQ(h.PageHeight, 11000);
    }
}

TEST_F(PdfExport, AOnePagePdfWithoutAScaleIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(Load());
    settings->PdfOnePage = true;
    const QString fileName = Out(QStringLiteral("one.pdf"));
    // Stands in for an earlier export, so that a target opened for writing before the scale is
    // checked would show as changed bytes.
    WriteBytes(fileName, "%PDF earlier output");
    doc.WRList().Header->YScale = 0; // no scale: the log has no height to draw
    TPdfOptions o = DefaultPdfOptions(doc);
    const TOutputResult result = WritePdf(doc, fileName, o, NoJobFeedback());
    EXPECT_EQ(result.Status, TOutputStatus::OptionError);
    EXPECT_EQ(result.Text, QStringLiteral("The Scale must be greater than 0."));
    EXPECT_EQ(ReadBytes(fileName), QByteArray("%PDF earlier output"));
    EXPECT_EQ(OpensOf(fileName), 0);
}

TEST_F(PdfExport, DisplaysOnlyAfterASuccessAndAFailureKeepsTheEarlierFile)
{
    ASSERT_TRUE(Load());
    settings->PdfAutoDisplay = true;
    const QString fileName = Out(QStringLiteral("shown.pdf"));
    CreatePdfMass(doc, fileName);
    EXPECT_EQ(OpensOf(fileName), 1);
    const QByteArray before = ReadBytes(fileName);
    // Two empty files would compare equal and prove nothing later on.
    ASSERT_FALSE(before.isEmpty());

    // Pages 4 to 6 of five: the third page raises after two were written.
    try {
        CreatePdf(doc, fileName, 4, 6);
        // Without this, an export that raises nothing would skip the checks in the handler and
        // pass.
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        // The message counts pages from 0: the sixth page is reported as Page 5.
        EXPECT_EQ(e.Message(), QStringLiteral("Page 5 is greater than the Page Count 5"));
    }
    // Still the one opening from the successful export above.
    EXPECT_EQ(OpensOf(fileName), 1);
    EXPECT_EQ(ReadBytes(fileName), before);
}

// Cancel in the status window ends a long export at the next page, and the
// progress it showed reached that far.
TEST_F(PdfExport, CancelEndsTheExportAndKeepsTheEarlierFile)
{
    ASSERT_TRUE(Load());
    const QString fileName = Out(QStringLiteral("cancelled.pdf"));
    CreatePdfMass(doc, fileName);
    const QByteArray before = ReadBytes(fileName);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(StatusWindow()->GetProgress(), 80); // the fifth page of five begun

    // Set before the export starts, so the export must not clear the flag on its way in.
    StatusWindow()->SetAborted(true);
    EXPECT_THROW(CreatePdfMass(doc, fileName), EZaruroAbort);
    StatusWindow()->SetAborted(false);
    EXPECT_EQ(ReadBytes(fileName), before);
}

TEST_F(PdfExport, RefusedWhileTheLogCannotBePaged)
{
    ASSERT_TRUE(Load());
    TViewOptions options = doc.FillViewOptions();
    options.Margin = 6.0; // header, footer and their margins fill the page
    // Applied outside the try block: the options themselves are accepted, and the refusal has to
    // come from the export.
    doc.ApplyViewOptions(options);
    const QString fileName = Out(QStringLiteral("none.pdf"));
    try {
        CreatePdfMass(doc, fileName);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        // Only the start of the message is fixed; more text may follow it.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The header and footer height must be less than the page size.")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fileName));
    EXPECT_EQ(doc.WRList().Count() > 0, true);
}

} // namespace
} // namespace wm::test
