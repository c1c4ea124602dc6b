// One design with an item of every kind the design table gives a class, and a
// borehole with a table for each of its columns, from end to end: the design
// file loads without a question, the log compiles one object per item in the
// order and of the class each kind names, every page draws at screen and print
// resolution, design and log survive their files byte for byte, and the command
// batch writes the same log with ink in every column. A page of it is written
// under the test output for review.
#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/wr_body.h"
#include "compile/wr_graphics.h"
#include "compile/wr_scale_bar.h"
#include "compile/wr_vert_line.h"
#include "data/data_file.h"
#include "data/header_texts.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "foundation/dn_math.h"
#include "foundation/ordered_run.h"
#include "logview/log_document.h"
#include "logview/log_page_renderer.h"
#include "logview/log_print.h"
#include "logview/text_commands.h"
#include "platform/printer_service.h"
#include "resources/en_raster_tools.h"

#include "compile/data_rows.h"
#include "design_builder.h"
#include "drawing_record.h"
#include "image_probes.h"
#include "sample_road_fixture.h"
#include "test_feedback.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

using namespace wm;
using namespace wm::test;

namespace {

constexpr TColor kGreenColor = 0x00A000;

// ---- The design -----------------------------------------------------------------------

// The title block in the first page's header, a note in its footer, and the
// columns across the body: every kind with a class, 13 of the header and 21 of
// the body.
void buildDesign(TldController &c)
{
    c.Header->PageWidth = 14000;
    c.Header->PageHeight = 8500;

    place<TldRectangle>(c, liHeader1, TRect{125, 125, 13875, 2375});
    placeText<TldStaticText>(c, QPoint(24, 18), QStringLiteral("Every kind of item"));
    placeText<TldEditText>(c, QPoint(24, 40), QString(), QStringLiteral("Project"));
    place<TldLine>(c, liHeader1, TRect{125, 750, 13875, 750});
    auto *picture = place<TldPicture>(c, liHeader1, TRect{250, 875, 1000, 1625});
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    auto graphic = std::make_unique<TBitmapGraphic>();
    graphic->SetPixels(image);
    picture->SetPicture(std::move(graphic));
    picture->Stretch = true;
    place<TldSymbol>(c, liHeader1, TRect{1250, 875, 1625, 1250});
    place<TldPattern>(c, liHeader1, TRect{1875, 875, 2625, 1625});
    place<TldEditNote>(c, liHeader1, TRect{2875, 875, 4750, 1625}, QStringLiteral("Remarks"));
    place<TldStaticNote>(c, liFooter1, TRect{250, 125, 6000, 375})->Text = QStringLiteral("A <b>static</b> note");
    place<TldLegend>(c, liHeader1, TRect{5000, 875, 7000, 1625}, QStringLiteral("Gamma"))->Title1 =
        QStringLiteral("Gamma");
    auto *patterns = place<TldPatternLegend>(c, liHeader1, TRect{7250, 875, 9250, 2250});
    auto *symbols = place<TldSymbolLegend>(c, liHeader1, TRect{9500, 875, 11250, 2250});
    fillLegends(*patterns, *symbols);
    auto *heading = place<TldColumnLegend>(c, liHeader1, TRect{11500, 875, 13750, 2250});
    heading->Title = QStringLiteral("Columns");
    // A compiled column legend does not keep its frame in the file.
    heading->Border = false;

    int n = 0;
    column<TldLithology>(c, n++, QStringLiteral("Lithology"));
    column<TldDescription>(c, n++, QStringLiteral("Lithology"));
    auto *gamma = column<TldCurve>(c, n++, QStringLiteral("Gamma"));
    gamma->MaxVal = 150;
    gamma->ldPen.Width = 2;
    auto *bars = column<TldHistogram>(c, n++, QStringLiteral("Moisture"));
    bars->maxVal = 40;
    column<TldHistText>(c, n++, QStringLiteral("Moisture"));
    auto *cross = column<TldCrossFill>(c, n++, QStringLiteral("Porosity"));
    cross->Curve1.EntName = QStringLiteral("Neutron");
    cross->Curve2.EntName = QStringLiteral("Density");
    cross->Curve1.MaxVal = 50;
    cross->Curve2.MaxVal = 50;
    column<TldFillColumn>(c, n++, QStringLiteral("Weathering"));
    // As a design file gives it: the bit a new text column starts with is dropped on reading.
    column<TldTextColumn>(c, n++, QStringLiteral("Notes"))->Alignment = 0;
    column<TldPatternPercent>(c, n++, QStringLiteral("Composition"));
    column<TldSymbolColumn>(c, n++, QStringLiteral("Fossils"));
    column<TldRasterColumn>(c, n++, QStringLiteral("Cores"))->Stretch = true;
    auto *well = column<TldWellColumn>(c, n++, QStringLiteral("Well"));
    well->Diameter = 10;
    auto *formation = column<TldVerticalText>(c, n++, QStringLiteral("Formation"));
    formation->Background = 0xC0FFC0;
    formation->ForceLarger = true;
    auto *markers = column<TldHorzLine>(c, n++, QStringLiteral("Markers"));
    markers->ldPen.Color = clRed;
    markers->ldPen.Width = 2;
    column<TldTadpole>(c, n++, QStringLiteral("Dips"));
    column<TldIntervalText>(c, n++, QStringLiteral("Samples"));
    column<TldAquifer>(c, n++, QStringLiteral("Water"));
    auto *joints = column<TldFracture>(c, n++, QStringLiteral("Joints"));
    joints->FixedWidth = 2;
    auto *outline = column<TldOutline>(c, n++, QString());
    outline->FillBG = true;
    outline->FillColor = 0xE0E0E0;
    auto *scale = place<TldScalebar>(c, liBody, columnAt(n), QStringLiteral("Survey"));
    scale->Xpos = MulDiv(columnAt(n++).Left + 100, 96, 1000);
    scale->MajTickInc = 5;
    scale->MinTickInc = 1;
    scale->UpdateBounds();
    auto *line = place<TldVertLine>(c, liBody, TRect{columnAt(n).Left + 200, 0, columnAt(n).Left + 200, 200});
    line->ldPen.Width = 2;
}

// ---- The borehole ----------------------------------------------------------------------

// A table for each column of the design, 0 to 20 m; the cores picture is written
// to picture.
void buildData(TWRDataModule &data, const QString &picture)
{
    data.Elevation = 120;
    data.TopDepth = 0;
    data.BaseDepth = 20;
    data.Collar = 120.5;
    addText(addTable(data, wrText), QStringLiteral("Project"), QStringLiteral("Every kind"));
    addText(addTable(data, wrNote), QStringLiteral("Remarks"), QStringLiteral("Water struck at <b>8 m</b>."));

    TBaseDataList &lithology = addTable(data, wrLithology, QStringLiteral("Lithology"));
    const struct {
        double Top, Base;
        const char *Key;
    } layers[] = {{0, 6, "Sand"}, {6, 13, "Clay"}, {13, 20, "Limestone"}};
    for (const auto &l : layers) {
        auto &row = addSpan<TLithologyData>(lithology, l.Top, l.Base);
        row.Key = QString::fromLatin1(l.Key);
        row.Description = QStringLiteral("%1, grey, firm.").arg(row.Key);
    }

    TBaseDataList &gamma = addTable(data, wrPoint, QStringLiteral("Gamma"));
    TBaseDataList &neutron = addTable(data, wrPoint, QStringLiteral("Neutron"));
    TBaseDataList &density = addTable(data, wrPoint, QStringLiteral("Density"));
    for (int i = 0; i <= 40; ++i) {
        const double depth = i * 0.5;
        addPoint(gamma, depth, 40.0 + 60.0 * ((i / 4) % 2));
        addPoint(neutron, depth, 20.0 + (i % 10));
        addPoint(density, depth, 15.0 + (i % 7));
    }
    TBaseDataList &moisture = addTable(data, wrInterval, QStringLiteral("Moisture"));
    for (int i = 0; i < 10; ++i)
        addInterval(moisture, 2.0 * i, 2.0 * i + 2, 10.0 + 2 * i);

    TBaseDataList &weathering = addTable(data, wrFill, QStringLiteral("Weathering"));
    addSpan<TFillData>(weathering, 0, 8).Key = QStringLiteral("Sand");
    addSpan<TFillData>(weathering, 8, 20).Key = QStringLiteral("Clay");

    TBaseDataList &notes = addTable(data, wrPointText, QStringLiteral("Notes"));
    for (double depth : {1.0, 9.0, 16.0})
        addAt<TPointTextData>(notes, depth).Text = QStringLiteral("Note at %1 m").arg(depth);

    addComposition(data, 4, 5.0, 20);
    addFossils(data, {2.0, 11.0, 17.0});
    addCores(data, picture, {3.0, 7.0, 11.0});

    TBaseDataList &well = addTable(data, wrWellConstruction, QStringLiteral("Well"));
    const struct {
        double Top, Base, Inner, Outer;
        const char *Key;
    } parts[] = {{0, 12, 5, 6, "Casing"}, {12, 18, 5, 6, "Screen"}, {0, 18, 6, 9, "Grout"}};
    for (const auto &p : parts)
        addWellPart(well, p.Top, p.Base, p.Inner, p.Outer, p.Key);

    TBaseDataList &formation = addTable(data, wrVerticalText, QStringLiteral("Formation"));
    addSpan<TIntervalTextData>(formation, 0, 9).Text = QStringLiteral("Upper formation<br>second line");
    addSpan<TIntervalTextData>(formation, 9, 20).Text = QStringLiteral("Lower formation");

    TBaseDataList &markers = addTable(data, wrHorzLine, QStringLiteral("Markers"));
    for (double depth : {4.0, 12.0, 19.0})
        addSpan<THorizLineData>(markers, depth, std::nullopt);

    addOrientations(data, 1.0, 2.5);

    TBaseDataList &samples = addTable(data, wrIntervalText, QStringLiteral("Samples"));
    addSpan<TIntervalTextData>(samples, 2, 3).Text = QStringLiteral("S-1 <i>sand</i>");
    addSpan<TIntervalTextData>(samples, 10, 11.5).Text = QStringLiteral("S-2 clay");

    TBaseDataList &water = addTable(data, wrWaterLevel, QStringLiteral("Water"));
    addSpan<TWaterLevelData>(water, 8, 12).Key = QStringLiteral("Aquifer");
}

// ---- Fixture ----------------------------------------------------------------------------

class EveryKind : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
        settings->ScaleY = 2; // metres per inch: the borehole runs over two pages
        settings->StartDepth = 0;
        settings->EndDepth = 20;
        settings->Page1Header = hHeader1;
        settings->Page1Footer = fFooter1;
        settings->CreatePreviews = false;
        settings->DesignBackupOps = 2; // no backups
        settings->PdfAutoDisplay = false;
        work = dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        settings->ProjectFolder = work + QLatin1Char('/');
        buildData(data, In(QStringLiteral("core.bmp")));
        designer = TldController::Create();
        buildDesign(*designer);
        ASSERT_TRUE(designer->SaveFile(In(QStringLiteral("every.ldfx8"))));
    }

    QString In(const QString &name) const { return work + QLatin1Char('/') + name; }

    // The design file as a compile without a designer reads it.
    std::unique_ptr<TldBaseList> LoadDesign()
    {
        auto design = std::make_unique<TldBaseList>();
        EXPECT_TRUE(design->LoadFromXMLFile(In(QStringLiteral("every.ldfx8"))));
        return design;
    }

    // Pixels of ink inside each body column over every page of the log, by the
    // column's index in the log.
    static std::map<int, int> InkByColumn(std::unique_ptr<TWRBaseList> log)
    {
        std::vector<int> columns;
        for (int i = 0; i < log->Count(); ++i)
            if (log->Items(i)->LocID == liBody)
                columns.push_back(i);
        std::vector<TWRBase *> objects;
        for (int i : columns)
            objects.push_back(log->Items(i));
        TLogPageRenderer renderer(std::move(log));
        std::map<int, int> ink;
        for (int page = 0; page < renderer.PageCount(); ++page) {
            const QImage sheet = renderer.RenderPage(page, 96);
            TWRDraw &draw = renderer.Context();
            for (std::size_t k = 0; k < columns.size(); ++k) {
                TRect r;
                if (const auto *body = dynamic_cast<const TWRBodyRect *>(objects[k])) {
                    r = body->Frame(draw);
                } else {
                    // The vertical line, down the body at its left edge.
                    const int x = draw.UnitsToPixels(objects[k]->BoundRect().Left) + draw.CurrPageRect.Left;
                    r = TRect{x, draw.BodyRect.Top, x, draw.BodyRect.Bottom};
                }
                // Inside the frame's lines; a line kind by a few pixels either side.
                if (r.Right - r.Left < 6)
                    r = TRect{r.Left - 3, r.Top + 3, r.Left + 4, r.Bottom - 3};
                else
                    r = TRect{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3};
                ink[columns[k]] += CountInk(sheet, QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
            }
        }
        return ink;
    }

    QString work;
    TWRDataModule data;
    std::unique_ptr<TldController> designer;
};

// ---- Tests ------------------------------------------------------------------------------

TEST_F(EveryKind, EveryKindCompilesDrawsAndSurvivesItsFiles)
{
    // The design holds one item of every kind either pass compiles.
    std::set<int> kinds;
    for (TldBase *item : *designer->OList)
        kinds.insert(int(item->ldID));
    std::set<int> compiled;
    for (int k = 0; k <= int(ldColLegend); ++k)
        if (CompilePassOf(DesignType(k)) != TCompilePass::cpNone)
            compiled.insert(k);
    ASSERT_EQ(compiled.size(), 34u);
    EXPECT_EQ(kinds, compiled);

    // The design file reads back without a question and saves to the same bytes.
    const std::unique_ptr<TldBaseList> design = LoadDesign();
    EXPECT_TRUE(design->Unidentified.isEmpty());
    ASSERT_EQ(design->Count(), 34);
    auto reopened = TldController::Create();
    TXmlDocument doc;
    XmlLoadFromFile(doc, In(QStringLiteral("every.ldfx8")));
    ASSERT_TRUE(reopened->OList->LoadFromXml(doc, reopened.get()));
    ASSERT_TRUE(reopened->SaveFile(In(QStringLiteral("every-again.ldfx8"))));
    EXPECT_TRUE(ReadBytes(In(QStringLiteral("every.ldfx8"))) == ReadBytes(In(QStringLiteral("every-again.ldfx8"))))
        << "the design saved again differs";

    TWRCompiler compiler(data, *design, QStringLiteral("every.ldat8"), &filter);
    ASSERT_TRUE(compiler.Process());
    EXPECT_TRUE(messages->Seen.isEmpty()) << messages->Seen.value(0).Text.toStdString();
    EXPECT_TRUE(messages->Windows.isEmpty()) << messages->Windows.value(0).MemoText.toStdString();

    // One object per item: the title block, headers and footers first, then the
    // body columns, each in design order and of the class its kind names.
    TWRBaseList &log = *compiler.WRList;
    std::vector<const TldBase *> order;
    for (const TldBase *item : *design)
        if (item->LocID != liBody)
            order.push_back(item);
    const std::size_t headerItems = order.size();
    EXPECT_EQ(headerItems, 13u);
    for (const TldBase *item : *design)
        if (item->LocID == liBody)
            order.push_back(item);
    ASSERT_EQ(log.Count(), int(order.size()));
    for (int i = 0; i < log.Count(); ++i) {
        SCOPED_TRACE(DesignTypeName(order[std::size_t(i)]->ldID).toStdString());
        EXPECT_EQ(log.Items(i)->ClassName(), CompiledClassName(order[std::size_t(i)]->ldID));
        EXPECT_EQ(log.Items(i)->LocID, order[std::size_t(i)]->LocID);
    }

    // The log survives its file; the one read back draws the same pixels.
    const QString folder = OutputFolder(QStringLiteral("every-kind"));
    std::unique_ptr<TWRBaseList> loaded = SaveLoadSaveAgain(compiler, folder);
    ASSERT_TRUE(loaded);
    TLogPageRenderer fresh(std::move(compiler.WRList));
    TLogPageRenderer reread(std::move(loaded));
    const int pages = fresh.PageCount();
    ASSERT_GE(pages, 2);
    ASSERT_EQ(reread.PageCount(), pages);
    for (int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE(page);
            const QImage sheet = fresh.RenderPage(page, dpi);
            ASSERT_FALSE(sheet.isNull());
            EXPECT_GT(CountInk(sheet), 1000);
            if (dpi == 96) {
                EXPECT_TRUE(sheet == reread.RenderPage(page, dpi)) << "the log read back draws other pixels";
                if (page == 0) {
                    const QString review = TestOutputPath(QStringLiteral("every-kind/page-1-96dpi.png"));
                    EXPECT_TRUE(sheet.save(review));
                    std::printf("every kind, page 1: %s\n", qPrintable(review));
                }
            }
        }
    }
}

TEST_F(EveryKind, CommandBatchWritesTheLogWithInkInEveryColumn)
{
    SaveDataFile(In(QStringLiteral("every.ldat8")), &data);
    WriteBytes(In(QStringLiteral("commands.txt")), "DATAFILE=every.ldat8\nFORMATFILE=every.ldfx8\n"
                                                   "SAVEFILE=every.WRT8\nPNG=every.png\nDPI=96\n");
    EXPECT_TRUE(RunCommandBatch(In(QStringLiteral("commands.txt"))))
        << ReadBytes(In(QStringLiteral("commands.err.txt"))).toStdString();
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("commands.err.txt"))));
    EXPECT_FALSE(QImage(In(QStringLiteral("every.png"))).isNull());

    auto log = std::make_unique<TWRBaseList>();
    ASSERT_TRUE(log->LoadFromFile(In(QStringLiteral("every.WRT8"))));
    std::vector<QString> classes;
    for (int i = 0; i < log->Count(); ++i)
        classes.push_back(log->Items(i)->ClassName());
    const std::map<int, int> ink = InkByColumn(std::move(log));
    ASSERT_EQ(ink.size(), 21u);
    for (const auto &[index, pixels] : ink)
        EXPECT_GT(pixels, 100) << classes[std::size_t(index)].toStdString();
}

TEST_F(EveryKind, CancelWhileEmbeddingPicturesWritesNoLog)
{
    // A design of the cores alone: the gauge shows the compilation's one step,
    // then each of the three pictures; Cancel is pressed at the second.
    auto cores = TldController::Create();
    cores->Header->PageWidth = 14000;
    cores->Header->PageHeight = 8500;
    column<TldRasterColumn>(*cores, 0, QStringLiteral("Cores"));
    ASSERT_TRUE(cores->SaveFile(In(QStringLiteral("cores.ldfx8"))));
    const TZaruroViewFactory saved = SetZaruroViewFactory([](TZaruro &window) {
        class TCancelAtSecondPicture final : public IZaruroView {
        public:
            explicit TCancelAtSecondPicture(TZaruro &w) : fWindow(w) {}
            void Sync() override
            {
                if (!fPressed && fWindow.Caption() == QStringLiteral("Processing 33%")) {
                    fPressed = true;
                    fWindow.CancelButtonClick();
                }
            }

        private:
            TZaruro &fWindow;
            bool fPressed = false;
        };
        return std::make_unique<TCancelAtSecondPicture>(window);
    });
    CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
    SaveDataFile(In(QStringLiteral("every.ldat8")), &data);
    WriteBytes(In(QStringLiteral("commands.txt")), "DATAFILE=every.ldat8\nFORMATFILE=cores.ldfx8\n"
                                                   "SAVEFILE=every.WRT8\nPNG=every.png\n");
    EXPECT_FALSE(RunCommandBatch(In(QStringLiteral("commands.txt"))));
    SetZaruroViewFactory(saved);
    EXPECT_TRUE(StatusWindow()->GetAborted());
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("every.WRT8"))));
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("every.png"))));
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(In(QStringLiteral("commands.err.txt"))))
                    .contains(QStringLiteral("ERROR: Operation aborted")));
}

} // namespace

// A PDF viewer searches and copies the text a printed page keeps, so a page
// keeps the text it shows and no more: on pages of 1.3 m a block of interval
// text runs over several breaks, descriptions and labels are carried on, and
// each page, on each road a print takes, holds the letters of the texts a
// recording of it finds shown by their clips, every text it draws among them.
TEST_F(EveryKind, PrintedPagesKeepAsTextWhatTheyShowAndNothingElse)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TBaseDataList *samples = nullptr;
    for (int i = 0; i < data.Count(); ++i)
        if (data.Items(i)->TableName == QStringLiteral("Samples"))
            samples = data.Items(i);
    ASSERT_TRUE(samples);
    addSpan<TIntervalTextData>(*samples, 13, 17).Text =
        QStringLiteral("[13.0-17.0 thk 4.0] Limestone grey fine<br>second line<br>third line<br>fourth line<br>fifth line");
    const std::unique_ptr<TldBaseList> design = LoadDesign();
    TWRCompiler compiler(data, *design, QStringLiteral("every.ldat8"), &filter);
    ASSERT_TRUE(compiler.Process());
    compiler.WRList->Header->EnableCustomPage = true;
    compiler.WRList->Header->CustomPageLength = 1.3;
    TLogDocument doc;
    doc.LoadFromList(compiler.WRList);
    const int pages = doc.GetPageCount();
    ASSERT_GE(pages, 12);

    // The letters of a text, one each, as a reader copies them (ligatures apart).
    const auto letters = [](const QString &text) {
        QString kept = text.normalized(QString::NormalizationForm_KC);
        kept.remove(QRegularExpression(QStringLiteral("\\s")));
        std::sort(kept.begin(), kept.end());
        return kept.toStdString();
    };
    std::vector<std::string> shown;
    for (int page = 0; page < pages; ++page) {
        QString texts;
        for (const TDrawnText &text : RecordPage(doc.Renderer(), page, 300).Texts) {
            EXPECT_TRUE(text.Visible) << "page " << page + 1 << " draws \"" << text.Text.toStdString()
                                      << "\" where its clip hides it";
            if (text.Visible)
                texts += text.Text;
        }
        shown.push_back(letters(texts));
    }

    const struct {
        const char *road;
        int threads;
        bool apart;
    } roads[] = {{"drawn on the printer", 1, true}, {"recorded and played", 4, false}, {"made apart and joined", 4, true}};
    struct TThreadsBack {
        ~TThreadsBack() { SetRenderThreads(0); }
    } threadsBack;
    auto printer = std::make_shared<TPdfFilePrinter>(QString());
    printer->Paper = QPageSize(QPageSize::Legal); // the log's 14 by 8.5 inches
    printer->PaperOrientation = TPaperOrientation::Landscape;
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        SetRenderThreads(road.threads);
        printer->PagesApart = road.apart;
        printer->FileName = In(QStringLiteral("printed.pdf"));
        TTestFeedback feedback;
        const TOutputResult result = WritePrintJob(doc, *printer, TPrintOptions{}, feedback);
        ASSERT_TRUE(result.Ok()) << result.Text.toStdString();
        for (int page = 0; page < pages; ++page) {
            const QString kept = PdfPageText(printer->FileName, page + 1, In(QStringLiteral("page.txt")));
            EXPECT_EQ(letters(kept), shown[std::size_t(page)])
                << "page " << page + 1 << " keeps " << kept.simplified().toStdString();
        }
    }
}

