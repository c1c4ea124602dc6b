// The drawn log, item by item: one composite design holding every header, footer,
// legend and body column kind, on a short landscape page, and a borehole whose
// page break at 7.5 m cuts an interval, a text, a fill and a label of every
// column, and whose last texts are pushed below the end of the hole. Probes
// check the pixels a geologist would see wrong on the printed sheet; control
// images guard everything else. Saved and reopened, this log and the sample
// logs draw as compiled. Pages are written under the test output at 300 dpi
// for review.
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/wr_body.h"
#include "compile/wr_cross_fill.h"
#include "compile/wr_curve.h"
#include "compile/wr_graphics.h"
#include "compile/wr_header_legends.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_histogram.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_lithology.h"
#include "compile/wr_records.h"
#include "compile/wr_scale_bar.h"
#include "compile/wr_well_column.h"
#include "data/data_file.h"
#include "foundation/dna.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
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
#include "foundation/dn_records.h"
#include "logview/log_document.h"
#include "logview/log_page_renderer.h"
#include "resources/en_raster_tools.h"

#include "compile/data_rows.h"
#include "control_image.h"
#include "design_builder.h"
#include "image_probes.h"
#include "printed_text_check.h"
#include "sample_road_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

using namespace wm;
using namespace wm::test;

namespace {

constexpr TColor kNavy = 0x800000;
constexpr TColor kTitleFill = 0x603010;
constexpr TColor kFooterFill = 0xC0E0F0;
constexpr TColor kHatch = 0x008000; // the cross plot's second fill, apart from the red overlap
constexpr double kBreak = 7.5; // metres: the depth where the first page ends

// The logarithmic curve column, right of the last slot: 0.75 inch wide.
constexpr TRect kLogColumn{250 + 625 * 25, 0, 250 + 625 * 25 + 750, 200};
// The dashed divider between the description column and the gamma curve.
constexpr int kDividerX = 2063;

// Two column slots wide.
TRect wideColumnAt(int n) { return TRect{columnAt(n).Left, 0, columnAt(n + 1).Right, 200}; }

template <class Kind>
Kind *wideColumn(TldController &c, int n, const QString &name)
{
    Kind *item = place<Kind>(c, liBody, wideColumnAt(n), name);
    item->AddToEntList();
    return item;
}

// ---- The design -----------------------------------------------------------------------

// A title bar filled without an outline with white text on it, a framed filled
// box, every other header kind and the four legends in the header; a filled
// band and a note in the footer; every body column kind across the body.
void buildDesign(TldController &c)
{
    c.Header->Header1Height = 1000;
    c.Header->FooterHeight1 = 500;

    auto *bar = place<TldRectangle>(c, liHeader1, TRect{125, 125, 6000, 500});
    bar->FillBG = true;
    bar->Background = kTitleFill;
    bar->ldPen.Style = psClear;
    auto *title = placeText<TldStaticText>(c, QPoint(24, 18), QStringLiteral("Composite log"));
    title->Font.Color = Qt::white;
    title->Font.Height = -16;
    title->Font.Style = fsBold;
    auto *box = place<TldRectangle>(c, liHeader1, TRect{6250, 125, 8000, 500});
    box->FillBG = true;
    box->Background = 0xA0FFFF;
    placeText<TldEditText>(c, QPoint(610, 18), QString(), QStringLiteral("Project"));
    place<TldLine>(c, liHeader1, TRect{125, 625, 8000, 625});
    auto *picture = place<TldPicture>(c, liHeader1, TRect{8250, 125, 8625, 500});
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    auto graphic = std::make_unique<TBitmapGraphic>();
    graphic->SetPixels(image);
    picture->SetPicture(std::move(graphic));
    picture->Stretch = true;
    place<TldSymbol>(c, liHeader1, TRect{8750, 125, 9125, 500});
    place<TldPattern>(c, liHeader1, TRect{9250, 125, 9750, 500});
    place<TldEditNote>(c, liHeader1, TRect{125, 700, 4000, 950}, QStringLiteral("Remarks"));
    place<TldStaticNote>(c, liHeader1, TRect{4125, 700, 8000, 950})->Text = QStringLiteral("Logged by <b>JS</b>");
    place<TldLegend>(c, liHeader1, TRect{9875, 125, 11250, 950}, QStringLiteral("Gamma"))->Title1 =
        QStringLiteral("Gamma");
    auto *patterns = place<TldPatternLegend>(c, liHeader1, TRect{11375, 125, 12875, 950});
    auto *symbols = place<TldSymbolLegend>(c, liHeader1, TRect{13000, 125, 14125, 950});
    fillLegends(*patterns, *symbols);
    auto *heading = place<TldColumnLegend>(c, liHeader1, TRect{14250, 125, 15250, 950});
    heading->Title = QStringLiteral("Columns");
    heading->Border = false;

    auto *band = place<TldRectangle>(c, liFooter1, TRect{125, 0, 15250, 375});
    band->FillBG = true;
    band->Background = kFooterFill;
    band->ldPen.Style = psClear;
    place<TldStaticNote>(c, liFooter1, TRect{250, 50, 6000, 325})->Text = QStringLiteral("Footer: <i>page</i> note");

    auto *lithology = column<TldLithology>(c, 0, QStringLiteral("Lithology"));
    lithology->Profile = true;
    lithology->ProfileName = QStringLiteral("Gamma");
    lithology->ProfileLeftVal = 0;
    lithology->ProfileRightVal = 100;
    lithology->ProfileLeft2Right = false;
    auto *description = wideColumn<TldDescription>(c, 1, QStringLiteral("Lithology"));
    description->ShowDepth = true;
    description->DepthMacro = QStringLiteral("T.D. # m");
    // A dashed divider through the body's margins between the descriptions and
    // the gamma curve.
    auto *divider = place<TldVertLine>(c, liBody, TRect{kDividerX, 0, kDividerX, 200});
    divider->ldPen.Style = psDash;
    divider->IgnoreMargins = true;
    auto *gamma = column<TldCurve>(c, 3, QStringLiteral("Gamma"));
    gamma->MaxVal = 100;
    gamma->ldPen.Width = 2;
    auto *cross = column<TldCrossFill>(c, 4, QStringLiteral("Porosity"));
    cross->Curve1.EntName = QStringLiteral("Neutron");
    cross->Curve2.EntName = QStringLiteral("Density");
    cross->Curve1.MaxVal = 50;
    cross->Curve2.MaxVal = 50;
    cross->Curve1.Brush = TldBrush{bsSolid, 0xFFC080};
    cross->Curve2.Brush = TldBrush{bsVertical, kHatch};
    cross->Curve2.FillLeft2Right = false;
    auto *bars = column<TldHistogram>(c, 5, QStringLiteral("Moisture"));
    bars->maxVal = 40;
    column<TldHistText>(c, 6, QStringLiteral("Moisture"));
    auto *formation = column<TldVerticalText>(c, 7, QStringLiteral("Formation"));
    formation->Background = 0xC0FFC0;
    auto *samples = wideColumn<TldIntervalText>(c, 8, QStringLiteral("Samples"));
    samples->IncludeDepthLabel = true;
    auto *well = place<TldWellColumn>(c, liBody, TRect{columnAt(10).Left, 0, columnAt(12).Right, 200},
                                      QStringLiteral("Well"));
    well->AddToEntList();
    well->Diameter = 10;
    well->PlotText = true;
    well->Split = 30;
    column<TldFillColumn>(c, 13, QStringLiteral("Weathering"));
    column<TldTextColumn>(c, 14, QStringLiteral("Notes"))->Alignment = 0;
    column<TldPatternPercent>(c, 15, QStringLiteral("Composition"));
    column<TldSymbolColumn>(c, 16, QStringLiteral("Fossils"));
    column<TldRasterColumn>(c, 17, QStringLiteral("Cores"))->Stretch = true;
    auto *markers = column<TldHorzLine>(c, 18, QStringLiteral("Markers"));
    markers->ldPen.Color = clRed;
    markers->ldPen.Width = 2;
    column<TldTadpole>(c, 19, QStringLiteral("Dips"));
    column<TldAquifer>(c, 20, QStringLiteral("Water"));
    column<TldFracture>(c, 21, QStringLiteral("Joints"))->FixedWidth = 2;
    auto *outline = column<TldOutline>(c, 22, QString());
    outline->FillBG = true;
    outline->FillColor = 0xE0E0E0;
    auto *scale = place<TldScalebar>(c, liBody, columnAt(23), QStringLiteral("Survey"));
    scale->Xpos = MulDiv(columnAt(23).Left + 100, 96, 1000);
    scale->MajTickInc = 5;
    scale->MinTickInc = 1;
    scale->UpdateBounds();
    auto *line = place<TldVertLine>(c, liBody, TRect{columnAt(24).Left + 200, 0, columnAt(24).Left + 200, 200});
    line->ldPen.Width = 2;
    // Four decades on three quarters of an inch, labelled every two metres; a
    // red line, so that the labels' ink is told from the curve's.
    auto *resistivity = place<TldCurve>(c, liBody, kLogColumn, QStringLiteral("Resistivity"));
    resistivity->AddToEntList();
    resistivity->Linear = false;
    resistivity->MinVal = 1;
    resistivity->MaxVal = 1000;
    resistivity->ldPen.Color = clRed;
    resistivity->Legend.font.Name = QStringLiteral("Arial");
    resistivity->Legend.font.Height = -8;
    resistivity->Legend.enabled = true;
    resistivity->Legend.depth_interval = 2;
    resistivity->Legend.offset = 1;
}

// ---- The borehole ----------------------------------------------------------------------

// 0 to 12 m; the page break at 7.5 m falls inside an interval of every column,
// and the last descriptions run on below 12 m. The cores picture is written to
// picture.
void buildData(TWRDataModule &data, const QString &picture, bool longDescription)
{
    data.Elevation = 120;
    data.TopDepth = 0;
    data.BaseDepth = 12;
    data.Collar = 120;
    addText(addTable(data, wrText), QStringLiteral("Project"), QStringLiteral("Composite"));
    addText(addTable(data, wrNote), QStringLiteral("Remarks"), QStringLiteral("Water struck at <b>8 m</b>."));

    TBaseDataList &lithology = addTable(data, wrLithology, QStringLiteral("Lithology"));
    const struct {
        double Top, Base;
        const char *Key;
        const char *Description;
        LType Contact;
    } layers[] = {
        {0, 3, "Sand", "Brown fine sand, loose.", LType{}},
        {3, 9.5, "Clay", "Grey silty clay, firm, with thin sand partings.", LType{psDashDot, 2, clRed, 2.0}},
        {9.5, 12, "Limestone", "Pale grey limestone, fossiliferous, with shell fragments and stylolites.",
         LType{}},
    };
    for (const auto &l : layers) {
        auto &row = addSpan<TLithologyData>(lithology, l.Top, l.Base);
        row.Key = QString::fromLatin1(l.Key);
        row.Description = QString::fromLatin1(l.Description);
        if (longDescription && l.Key[0] == 'L')
            row.Description += QStringLiteral(" Karstic voids below 11 m, partly filled with red clay; drilling slow, "
                                              "core recovery poor in the lowest metre, the last run ending in hard "
                                              "dolomitic limestone with chert nodules.");
        if (l.Contact.Color == clRed)
            row.Contact = LTypeToStr(l.Contact);
    }

    TBaseDataList &gamma = addTable(data, wrPoint, QStringLiteral("Gamma"));
    TBaseDataList &neutron = addTable(data, wrPoint, QStringLiteral("Neutron"));
    TBaseDataList &density = addTable(data, wrPoint, QStringLiteral("Density"));
    TBaseDataList &resistivity = addTable(data, wrPoint, QStringLiteral("Resistivity"));
    for (int i = 0; i <= 48; ++i) {
        const double depth = i * 0.25;
        addPoint(gamma, depth, 40.0 + 40.0 * ((i / 6) % 2));
        addPoint(neutron, depth, 20.0 + (i % 10));
        addPoint(resistivity, depth, std::pow(10.0, 0.5 + 2.0 * (i % 8) / 7.0));
    }
    // The second curve of the cross plot has a reading a metre, at 7.3 and
    // 8.3 m around the page break: the lower page's fill starts from the one
    // above it.
    for (int i = 0; i < 12; ++i)
        addPoint(density, 0.3 + i, 25.0 + (i % 7));
    // One value a metre; the one of 7 to 8 m sits on the page break.
    TBaseDataList &moisture = addTable(data, wrInterval, QStringLiteral("Moisture"));
    for (int i = 0; i < 12; ++i)
        addInterval(moisture, i, i + 1, 10.0 + 2 * i);

    TBaseDataList &weathering = addTable(data, wrFill, QStringLiteral("Weathering"));
    addSpan<TFillData>(weathering, 0, 4).Key = QStringLiteral("Sand");
    addSpan<TFillData>(weathering, 4, 12).Key = QStringLiteral("Clay");

    TBaseDataList &notes = addTable(data, wrPointText, QStringLiteral("Notes"));
    for (double depth : {1.0, 7.0, 11.0})
        addAt<TPointTextData>(notes, depth).Text = QStringLiteral("Note at %1 m").arg(depth);

    addComposition(data, 3, 4.0, 30);
    addFossils(data, {2.0, 7.0, 10.0});
    addCores(data, picture, {1.0, 6.0});

    // Descriptions in the last metres of the first page push each other past
    // its end.
    TBaseDataList &well = addTable(data, wrWellConstruction, QStringLiteral("Well"));
    const struct {
        double Top, Base, Inner, Outer;
        const char *Key;
        const char *Description;
    } parts[] = {
        {0, 6.2, 5, 6, "Casing", "Steel casing"},
        {6.2, 10, 5, 6, "Screen", "Slotted screen"},
        {0, 6.4, 6, 9, "Grout", "Cement bentonite grout"},
        {6.4, 7.0, 6, 9, "Seal", "Bentonite seal of pellets, hydrated in place"},
        {7.0, 7.4, 6, 9, "Sand", "Fine filter sand, 0.5 to 1 mm"},
        {7.4, 10.5, 6, 9, "Sand", "Filter sand 1 to 2 mm"},
    };
    for (const auto &p : parts)
        addWellPart(well, p.Top, p.Base, p.Inner, p.Outer, p.Key).Description =
            QString::fromLatin1(p.Description);

    TBaseDataList &formation = addTable(data, wrVerticalText, QStringLiteral("Formation"));
    addSpan<TIntervalTextData>(formation, 0, 2.5).Text = QStringLiteral("Quaternary");
    addSpan<TIntervalTextData>(formation, 2.5, 9.5).Text = QStringLiteral("Upper formation, glacial");
    addSpan<TIntervalTextData>(formation, 9.5, 12).Text = QStringLiteral("Jurassic");

    TBaseDataList &markers = addTable(data, wrHorzLine, QStringLiteral("Markers"));
    for (double depth : {3.0, 7.0, 11.0})
        addSpan<THorizLineData>(markers, depth, std::nullopt);

    addOrientations(data, 0.75, 1.5);

    // The second block starts on the first page and ends on the second.
    TBaseDataList &samples = addTable(data, wrIntervalText, QStringLiteral("Samples"));
    addSpan<TIntervalTextData>(samples, 1, 2).Text = QStringLiteral("S-1 <i>sand</i>");
    addSpan<TIntervalTextData>(samples, 6.5, 9).Text = QStringLiteral("S-2 clay");
    addSpan<TIntervalTextData>(samples, 10, 11).Text = QStringLiteral("S-3 lime");

    TBaseDataList &water = addTable(data, wrWaterLevel, QStringLiteral("Water"));
    addSpan<TWaterLevelData>(water, 6, 9).Key = QStringLiteral("Aquifer");
}

// ---- Fixture ----------------------------------------------------------------------------

class DrawnLog : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
        // Landscape sheets 17 by 5.825 inches at 2 metres to the inch: a body
        // of 3.75 inches shows 7.5 metres, so the log runs over two pages.
        settings->PageWidth = 17000;
        settings->PageHeight = 5825;
        settings->ScaleY = 2;
        settings->StartDepth = 0;
        settings->EndDepth = 12;
        settings->HeaderMargin = 0.25;
        settings->BaseMargin = 0.25;
        settings->Page1Header = hHeader1;
        settings->Page1Footer = fFooter1;
        settings->PageMidHeader = hHeader1;
        settings->PageMidFooter = fFooter1;
        settings->PageNHeader = hHeader1;
        settings->PageNFooter = fFooter1;
        settings->CreatePreviews = false;
        settings->DesignBackupOps = 2; // no backups
        work = dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        buildData(data, work + QStringLiteral("/core.bmp"), LongDescription());
        designer = TldController::Create();
        buildDesign(*designer);
        ASSERT_TRUE(designer->SaveFile(work + QStringLiteral("/composite.ldfx8")));
    }

    // The last description so long that it cannot fit below the end of the log.
    virtual bool LongDescription() const { return false; }

    // The borehole compiled with the design as read from its file; the renderer
    // holds the log. Null with a failure when the compile fails.
    std::unique_ptr<TLogPageRenderer> Compile()
    {
        std::unique_ptr<TWRBaseList> log = CompileLog();
        return log ? std::make_unique<TLogPageRenderer>(std::move(log)) : nullptr;
    }

    std::unique_ptr<TWRBaseList> CompileLog()
    {
        design.Clear();
        if (!design.LoadFromXMLFile(work + QStringLiteral("/composite.ldfx8"))) {
            ADD_FAILURE() << "the design does not load";
            return nullptr;
        }
        TWRCompiler compiler(data, design, QStringLiteral("composite.ldat8"), &filter);
        if (!compiler.Process()) {
            ADD_FAILURE() << "the compile fails";
            return nullptr;
        }
        return std::move(compiler.WRList);
    }

    // The same log in a document, for the outputs.
    std::unique_ptr<TLogDocument> CompileDocument()
    {
        std::unique_ptr<TWRBaseList> log = CompileLog();
        if (!log)
            return nullptr;
        auto doc = std::make_unique<TLogDocument>();
        doc->LoadFromList(log);
        return doc;
    }

    // The whole log on one page with header 1 and footer 1, at the paged log's scale.
    static QImage WholeLog(TLogDocument &doc, int dpi)
    {
        const TLVHeader &h = *doc.WRList().Header;
        return doc.OnePageToRaster(1, 1, h.YScale * h.UnitScalar, dpi, 1.0, 0, 0);
    }

    // The first object of the class in the log.
    template <class Kind>
    static Kind *Find(TLogPageRenderer &renderer)
    {
        for (int i = 0; i < renderer.Log().Count(); ++i)
            if (auto *found = dynamic_cast<Kind *>(renderer.Log().Items(i)))
                return found;
        return nullptr;
    }

    QString work;
    TWRDataModule data;
    TldBaseList design;
    std::unique_ptr<TldController> designer;
};


// ---- The log reopened from its file ----------------------------------------------------

// Puts back to what a log read from its file has the few settings the file does
// not hold: the ground and collar elevations of the text macros, a scale
// legend's sample markers, line style and bar fill, a column legend's frame, the
// value range that sizes tadpoles, the automatic scales of a cross plot, and
// besides these a scale bar's hidden axis and whether depth grids step in depth
// or elevation. Drawn after that, the compiled log must show what the reopened
// one shows, pixel for pixel: anything else is a property lost on the way
// through the file.
void forgetWhatTheFileLeavesOut(TWRBaseList &log)
{
    log.Header->MacroCollar = 0.0;
    log.Header->MacroElev = 0.0;
    const TWRLegend legend;
    const TWRColumnLegend heading;
    const TWRCrossCurve curve;
    const TWRTadpole tadpoles;
    const TVertGrid grid;
    for (int i = 0; i < log.Count(); ++i) {
        TWRBase *item = log.Items(i);
        if (auto *l = dynamic_cast<TWRLegend *>(item)) {
            l->PlotSymbol = legend.PlotSymbol;
            l->Symbol = legend.Symbol;
            l->SymbolColor = legend.SymbolColor;
            l->SymbolSize = legend.SymbolSize;
            l->Pen2 = legend.Pen2;
            l->BarBrushStyle = legend.BarBrushStyle;
            l->BarBrushColor = legend.BarBrushColor;
            l->Style = legend.Style;
        } else if (auto *h = dynamic_cast<TWRColumnLegend *>(item)) {
            h->FillBG = heading.FillBG;
            h->FillColor = heading.FillColor;
            h->Border = heading.Border;
        } else if (auto *c = dynamic_cast<TWRCrossFill *>(item)) {
            for (TWRCrossCurve *own : {&c->Curve1, &c->Curve2}) {
                own->DataMin = curve.DataMin;
                own->DataMax = curve.DataMax;
            }
            c->VertGrid.UseDepth = grid.UseDepth;
        } else if (auto *t = dynamic_cast<TWRTadpole *>(item)) {
            t->ValueMin = tadpoles.ValueMin;
            t->ValueMax = tadpoles.ValueMax;
            t->VertGrid.UseDepth = grid.UseDepth;
        } else if (auto *bar = dynamic_cast<TWRScaleBar *>(item)) {
            bar->HideAxis = TWRScaleBar().HideAxis;
        } else if (auto *values = dynamic_cast<TWRCurve *>(item)) {
            values->VertGrid.UseDepth = grid.UseDepth;
        } else if (auto *bars = dynamic_cast<TWRHistogram *>(item)) {
            bars->VertGrid.UseDepth = grid.UseDepth;
        }
    }
}

// Saves the compiled log to file as the command batch does (paged first, then
// written from its document), reopens the file as the viewer does and expects
// every page of it to draw as the compiled log draws, the settings the file
// leaves out aside. Both drawings of each page go under the test output
// (folder) for review.
void expectReopenedLogDrawsAsCompiled(std::unique_ptr<TWRBaseList> compiled, const QString &file,
                                      const QString &folder)
{
    ASSERT_TRUE(compiled);
    TLogDocument direct;
    direct.LoadFromList(compiled);
    const int pages = direct.GetPageCount();
    ASSERT_GT(pages, 0);
    ASSERT_TRUE(direct.SaveFile(file));
    forgetWhatTheFileLeavesOut(direct.WRList());
    TLogDocument reopened;
    ASSERT_TRUE(reopened.LoadFromFile(file));
    ASSERT_EQ(reopened.GetPageCount(), pages);
    const QString review = TestOutputPath(QStringLiteral("reopened/") + folder);
    QDir().mkpath(review);
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page + 1);
        const QImage drawn = direct.Renderer().RenderPage(page, 96);
        const QImage read = reopened.Renderer().RenderPage(page, 96);
        ASSERT_FALSE(drawn.isNull());
        drawn.save(review + QStringLiteral("/compiled-page-%1.png").arg(page + 1));
        read.save(review + QStringLiteral("/reopened-page-%1.png").arg(page + 1));
        EXPECT_EQ(ImageDifferences(drawn, read), std::string()) << "review: " << qPrintable(review);
    }
}

// ---- Review ---------------------------------------------------------------------------

TEST_F(DrawnLog, PagesAt300DpiForReview)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->PageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        EXPECT_DOUBLE_EQ(renderer->Page(page)->Top, page == 0 ? 0.0 : kBreak);
        const QImage sheet = renderer->RenderPage(page, 300);
        ASSERT_FALSE(sheet.isNull());
        const QString review = TestOutputPath(QStringLiteral("drawn-log/page-%1-300dpi.png").arg(page + 1));
        QDir().mkpath(QFileInfo(review).absolutePath());
        EXPECT_TRUE(sheet.save(review));
        std::printf("composite log, page %d: %s\n", page + 1, qPrintable(review));
    }
    // The whole log on one page, as the raster export writes it.
    const std::unique_ptr<TLogDocument> doc = CompileDocument();
    ASSERT_TRUE(doc);
    const QString whole = TestOutputPath(QStringLiteral("drawn-log/whole-log-100dpi.png"));
    EXPECT_TRUE(WholeLog(*doc, 100).save(whole));
    std::printf("composite log, whole log on one page: %s\n", qPrintable(whole));
    EXPECT_TRUE(messages->Windows.isEmpty()) << messages->Windows.value(0).MemoText.toStdString();
}

// ---- Probes ---------------------------------------------------------------------------

// The probes look at pages drawn at 150 dpi: fine enough to tell a line from
// the row beside it, quick enough to draw both pages for every probe.
constexpr int kProbeDpi = 150;

QRgb rgbOf(TColor color) { return ToQColor(color).rgb() & 0xFFFFFF; }

// Pixels of the colour inside the rectangle (pixels), within a small tolerance.
int countNear(const QImage &sheet, QRgb colour, const QRect &area)
{
    return CountPixels(sheet, area, [colour](QRgb c) {
        return std::abs(qRed(c) - qRed(colour)) <= 24 && std::abs(qGreen(c) - qGreen(colour)) <= 24
               && std::abs(qBlue(c) - qBlue(colour)) <= 24;
    });
}

// One drawn page with the geometry it was drawn with.
struct TDrawnPage {
    QImage Sheet;
    TRect Page;     // the page on the sheet
    TRect Body;     // rows of the body, from its top to the row of its base
    int BodyEnd = 0; // the row below the body's last one
    TLVPage Layout;
    std::function<int(double)> Row;
    std::function<TRect(const TWRBodyRect &)> Frame;
};

TDrawnPage drawnPage(TLogPageRenderer &renderer, int page)
{
    TDrawnPage drawn;
    drawn.Sheet = renderer.RenderPage(page, kProbeDpi);
    TWRDraw &draw = renderer.Context();
    drawn.Page = draw.CurrPageRect;
    drawn.Body = TRect{draw.CurrPageRect.Left, draw.BodyMrgnRect.Top, draw.CurrPageRect.Right,
                       draw.DepthToPixels(std::min(draw.CurrPage.Base, draw.FTotalDepth))};
    drawn.Layout = draw.CurrPage;
    drawn.BodyEnd = draw.BodyMrgnRect.Bottom;
    // Copies: the context moves on with the next page drawn.
    const TLVPage layout = draw.CurrPage;
    const TRect pageRect = draw.CurrPageRect;
    const double scale = draw.FYScale;
    drawn.Row = [layout, pageRect, scale](double depth) {
        return int(Round(pageRect.Top + ((depth - layout.Top) / scale + layout.BodyStart) * kProbeDpi));
    };
    TWRDraw *context = &draw;
    const TRect bodyRect = draw.BodyRect;
    const TRect mrgnRect = draw.BodyMrgnRect;
    drawn.Frame = [context, layout, pageRect, bodyRect, mrgnRect](const TWRBodyRect &column) {
        context->CurrPage = layout;
        context->CurrPageRect = pageRect;
        context->BodyRect = bodyRect;
        context->BodyMrgnRect = mrgnRect;
        return column.Frame(*context);
    };
    return drawn;
}

TEST_F(DrawnLog, FilledHeaderAndFooterRectanglesAreFilledUnderTheirText)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->PageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const TDrawnPage drawn = drawnPage(*renderer, page);
        const auto at = [&](int xUnits, int yUnits) {
            return QPoint(drawn.Page.Left + MulDiv(xUnits, kProbeDpi, 1000), drawn.Page.Top + MulDiv(yUnits, kProbeDpi, 1000));
        };
        // The title bar without an outline: its fill, and the white title on it.
        const QPoint inBar = at(5500, 300);
        EXPECT_EQ(RgbAt(drawn.Sheet, inBar.x(), inBar.y()), rgbOf(kTitleFill));
        const QRect titleArea(at(125, 125), at(3000, 500));
        EXPECT_GT(countNear(drawn.Sheet, 0xFFFFFF, titleArea), 100) << "no white title on the bar";
        EXPECT_GT(countNear(drawn.Sheet, rgbOf(kTitleFill), titleArea), titleArea.width() * titleArea.height() / 2);
        // The framed box: filled inside its outline.
        const QPoint inBox = at(7500, 300);
        EXPECT_EQ(RgbAt(drawn.Sheet, inBox.x(), inBox.y()), rgbOf(0xA0FFFF));
        // The footer's band, beside its note.
        const int footerTop = drawn.Page.Top + int(drawn.Layout.FooterTop * kProbeDpi - drawn.Layout.BaseMargin * kProbeDpi);
        const QPoint inBand(drawn.Page.Left + MulDiv(10000, kProbeDpi, 1000), footerTop + MulDiv(200, kProbeDpi, 1000));
        EXPECT_EQ(RgbAt(drawn.Sheet, inBand.x(), inBand.y()), rgbOf(kFooterFill));
    }
}

TEST_F(DrawnLog, FillsAndLinesOfACutIntervalStayInsideTheBodyOfEachPage)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    auto *lithology = Find<TWRLithologyPattern>(*renderer);
    auto *cross = Find<TWRCrossFill>(*renderer);
    ASSERT_TRUE(lithology && cross);
    const TDrawnPage upper = drawnPage(*renderer, 0);
    const TDrawnPage lower = drawnPage(*renderer, 1);
    const int margin = int(Round(0.25 * kProbeDpi));
    const struct {
        const char *what;
        const TWRBodyRect *column;
    } columns[] = {{"lithology", lithology}, {"cross plot", cross}};
    for (const auto &c : columns) {
        SCOPED_TRACE(c.what);
        const TRect top = upper.Frame(*c.column);
        const TRect bottom = lower.Frame(*c.column);
        // The rows between the upper page's body and its footer, and between
        // the lower page's header and its body, hold no ink of the column.
        const QRect belowUpper(top.Left + 2, upper.Body.Bottom + 2, top.Right - top.Left - 4, margin - 4);
        EXPECT_EQ(CountInk(upper.Sheet, belowUpper), 0);
        const QRect aboveLower(bottom.Left + 2, lower.Body.Top - margin + 2, bottom.Right - bottom.Left - 4,
                               margin - 4);
        EXPECT_EQ(CountInk(lower.Sheet, aboveLower), 0);
    }
    // The clay's contact is red and lies at 3 m; a page break is no contact.
    const TRect lithFrame = lower.Frame(*lithology);
    const QRect breakRows(lithFrame.Left + 1, lower.Body.Top - 4, lithFrame.Right - lithFrame.Left - 2, 12);
    EXPECT_EQ(countNear(lower.Sheet, 0xFF0000, breakRows), 0) << "a contact line at the page break";
    const TRect upperLith = upper.Frame(*lithology);
    const QRect contactRows(upperLith.Left + 1, upper.Row(3.0) - 8, upperLith.Right - upperLith.Left - 2, 16);
    EXPECT_GT(countNear(upper.Sheet, 0xFF0000, contactRows), 5) << "the contact at 3 m";

    // Both fills of the cross plot on both pages: the solid one and the hatch.
    for (const TDrawnPage *drawn : {&upper, &lower}) {
        SCOPED_TRACE(drawn == &upper ? "upper page" : "lower page");
        const TRect f = drawn->Frame(*cross);
        const QRect inside(f.Left + 1, drawn->Body.Top + 1, f.Right - f.Left - 2, drawn->Body.Bottom - drawn->Body.Top - 2);
        EXPECT_GT(countNear(drawn->Sheet, rgbOf(0xFFC080), inside), 500) << "the solid fill";
        EXPECT_GT(countNear(drawn->Sheet, rgbOf(kHatch), inside), 100) << "the hatch";
    }
}

TEST_F(DrawnLog, LabelsAreWrittenWholeOnThePageTheirDepthLiesOn)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    auto *values = Find<TWRHistText>(*renderer);
    auto *samples = Find<TWRIntervaltext>(*renderer);
    ASSERT_TRUE(values && samples);
    const TDrawnPage upper = drawnPage(*renderer, 0);
    const TDrawnPage lower = drawnPage(*renderer, 1);
    const int line = int(Round(0.15 * kProbeDpi));

    // The bar value of 7 to 8 m sits on the page break: whole at the top of the
    // lower page's body, nothing of it at the end of the upper page's.
    const TRect upperValues = upper.Frame(*values);
    EXPECT_EQ(CountInk(upper.Sheet, QRect(upperValues.Left + 1, upper.Body.Bottom - line, upperValues.Right - upperValues.Left - 2,
                                          line)),
              0);
    const TRect lowerValues = lower.Frame(*values);
    // Below the frame's top line.
    const QRect valueArea(lowerValues.Left + 1, lower.Body.Top + 1, lowerValues.Right - lowerValues.Left - 2, 2 * line);
    const QRect ink = InkBox(lower.Sheet.copy(valueArea));
    ASSERT_FALSE(ink.isEmpty()) << "the value on the break is not on the lower page";
    EXPECT_GT(ink.top(), 0) << "the value is cut at the body's top";

    // The sample of 6.5 to 9 m: its top label under 6.5 m on the upper page, its
    // base label above 9 m on the lower page.
    const TRect upperSamples = upper.Frame(*samples);
    const TRect lowerSamples = lower.Frame(*samples);
    const int labelWidth = int(Round(0.4 * kProbeDpi));
    EXPECT_GT(CountInk(upper.Sheet, QRect(upperSamples.Left + 4, upper.Row(6.5) + 2, labelWidth, line)), 10)
        << "the top label";
    EXPECT_GT(CountInk(lower.Sheet, QRect(lowerSamples.Left + 4, lower.Row(9.0) - line, labelWidth, line - 2)), 10)
        << "the base label";
}

TEST_F(DrawnLog, TurnedTextKeepsItsDescendersAndItsArrowsClearOfIt)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    auto *formation = Find<TWRVerticalText>(*renderer);
    ASSERT_TRUE(formation);
    const QImage sheet = renderer->RenderPage(0, 96);
    TWRDraw &draw = renderer->Context();
    const TRect f = formation->Frame(draw);
    // "Quaternary" on its green band from 0 to 2.5 m: the ink across the column
    // is as thick as the word's glyphs, its descenders included.
    const int top = draw.DepthToPixels(0.0);
    const int base = draw.DepthToPixels(2.5);
    const QRect band(f.Left + 1, top + 2, f.Right - f.Left - 2, base - top - 4);
    const QRect ink = InkBox(sheet.copy(band), rgbOf(0xC0FFC0));
    const int glyphs = QFontMetrics(MakeQFont(formation->Font)).tightBoundingRect(QStringLiteral("Quaternary")).height();
    EXPECT_GE(ink.width(), glyphs - 1) << "the turned text is cut";
    // No arrowhead runs into the text: the ink along the column is the word's.
    const int length = QFontMetrics(MakeQFont(formation->Font)).horizontalAdvance(QStringLiteral("Quaternary"));
    EXPECT_LE(ink.height(), length + 2);
}

TEST_F(DrawnLog, TheEndOfTheHoleClosesTheColumnsAtTheBase)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    auto *description = Find<TWRLithologyDescription>(*renderer);
    auto *well = Find<TWRWellColumn>(*renderer);
    ASSERT_TRUE(description && well);
    const TDrawnPage lower = drawnPage(*renderer, 1);
    const int base = lower.Row(12.0);
    // The well column's frame stops at the base of the log like every other.
    const TRect w = lower.Frame(*well);
    EXPECT_EQ(CountInk(lower.Sheet, QRect(w.Left - 2, base + 3, 5, 20)), 0);
    EXPECT_EQ(CountInk(lower.Sheet, QRect(w.Right - 2, base + 3, 5, 20)), 0);
    // The description column: the label of the total depth is written under the
    // last text, below the base, and no line crosses it.
    const TRect d = lower.Frame(*description);
    const QRect below(d.Left + 3, base + 3, d.Right - d.Left - 6, lower.BodyEnd - base - 4);
    ASSERT_FALSE(InkBox(lower.Sheet.copy(below)).isEmpty()) << "nothing below the base";
    // The lowest band of ink rows is the label.
    const auto bands = RowBands(lower.Sheet, below, [](QRgb c) { return IsDark(c); });
    ASSERT_FALSE(bands.empty());
    const auto [labelTop, labelBottom] = bands.back();
    for (int y = labelTop; y <= labelBottom; ++y) {
        const int inked = CountInk(lower.Sheet, QRect(d.Left + 3, y, d.Right - d.Left - 6, 1));
        EXPECT_LT(inked, (d.Right - d.Left - 6) * 3 / 4) << "a line through the label at row " << y;
    }
}

TEST_F(DrawnLog, AWellDescriptionStaysOnThePageOfItsLeader)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    auto *well = Find<TWRWellColumn>(*renderer);
    ASSERT_TRUE(well);
    const TDrawnPage upper = drawnPage(*renderer, 0);
    const TDrawnPage lower = drawnPage(*renderer, 1);
    // The text area: right of the split at 40 percent of the column.
    const auto textArea = [&](const TDrawnPage &drawn, int top, int rows) {
        const TRect f = drawn.Frame(*well);
        const int xs = f.Left + (f.Right - f.Left) * 30 / 100 + 4;
        return QRect(xs, top, f.Right - xs - 2, rows);
    };
    // The fine sand's description, pushed down by the seal's, is written at the
    // end of the upper page where its leader points, not at the top of the next.
    const int rows = int(Round(0.2 * kProbeDpi));
    EXPECT_GT(CountInk(upper.Sheet, textArea(upper, upper.Body.Bottom - rows, rows)), 20);
    EXPECT_EQ(CountInk(lower.Sheet, textArea(lower, lower.Body.Top + 1, rows / 2)), 0);
}

TEST_F(DrawnLog, TheSecondCurvesFillOfTheCrossPlotRunsOnAcrossThePageBreak)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    auto *cross = Find<TWRCrossFill>(*renderer);
    ASSERT_TRUE(cross);
    // The hatch between the second curve and the right edge, in the rows between
    // the page break (7.5 m) and the curve's first reading below it (8.3 m) on
    // the lower page, and above the break on the upper one.
    const TDrawnPage upper = drawnPage(*renderer, 0);
    const TDrawnPage lower = drawnPage(*renderer, 1);
    const struct {
        const char *what;
        const TDrawnPage &drawn;
        double top, base;
    } bands[] = {{"upper page", upper, 7.0, kBreak}, {"lower page", lower, kBreak, 8.3}};
    for (const auto &b : bands) {
        SCOPED_TRACE(b.what);
        const TRect f = b.drawn.Frame(*cross);
        const int top = std::max(b.drawn.Row(b.top), b.drawn.Body.Top) + 2;
        const int base = std::min(b.drawn.Row(b.base), b.drawn.Body.Bottom) - 2;
        const QRect rows(f.Left + 1, top, f.Right - f.Left - 2, base - top);
        EXPECT_GT(countNear(b.drawn.Sheet, rgbOf(kHatch), rows), rows.height() * 2) << "no hatch";
    }
}

TEST_F(DrawnLog, TheDescriptionFrameEndsAtTheTotalDepthOnTheLastPage)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    auto *description = Find<TWRLithologyDescription>(*renderer);
    ASSERT_TRUE(description);
    const TDrawnPage upper = drawnPage(*renderer, 0);
    const TDrawnPage lower = drawnPage(*renderer, 1);
    // The last texts run on below 12 m, and the label of the total depth under
    // them: the side lines stop at 12 m (the leaders to the moved base start
    // there), and no frame base is drawn below it.
    const TRect d = lower.Frame(*description);
    const int base = lower.Row(12.0);
    const int rows = lower.BodyEnd - base - 3;
    ASSERT_GT(rows, 20);
    for (int x : {d.Left - 1, d.Right}) {
        SCOPED_TRACE(x);
        EXPECT_GT(CountInk(lower.Sheet, QRect(x, base - 20, 1, 18)), 15) << "the side line above the end";
        EXPECT_LT(CountInk(lower.Sheet, QRect(x, base + 3, 1, rows)), rows / 4)
            << "the side line below the end of the log";
    }
    // The moved base is drawn between the leaders, inside the edges.
    const QRect frameWidth(d.Left - 1, base + 3, d.Right - d.Left + 2, rows);
    for (int y = frameWidth.top(); y <= frameWidth.bottom(); ++y)
        EXPECT_LT(CountInk(lower.Sheet, QRect(frameWidth.left(), y, frameWidth.width(), 1)), frameWidth.width() - 2)
            << "a frame base at row " << y;
    // The page before the last reaches down to the end of its body.
    const TRect u = upper.Frame(*description);
    EXPECT_GT(CountInk(upper.Sheet, QRect(u.Left - 1, upper.Body.Bottom - 12, 1, 10)), 8);
}

// The labels of one row of scale labels: runs of neutral dark ink along the
// rows, apart where the blank between them is at least gap pixels wide.
std::vector<std::pair<int, int>> labelWords(const QImage &sheet, const QRect &band, int gap)
{
    const auto inked = [&](int x) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QRgb c = sheet.pixel(x, y);
            if (qGray(c) < 160 && std::abs(qRed(c) - qGreen(c)) < 40 && std::abs(qGreen(c) - qBlue(c)) < 40)
                return true;
        }
        return false;
    };
    std::vector<std::pair<int, int>> words;
    int blank = gap;
    for (int x = band.left(); x <= band.right(); ++x) {
        if (!inked(x)) {
            ++blank;
            continue;
        }
        if (blank >= gap || words.empty())
            words.emplace_back(x, x);
        words.back().second = x;
        blank = 0;
    }
    return words;
}

TEST_F(DrawnLog, LogarithmicScaleLabelsReadAsSeparateNumbers)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    TWRCurve *resistivity = nullptr;
    for (int i = 0; i < renderer->Log().Count() && !resistivity; ++i)
        if (auto *curve = dynamic_cast<TWRCurve *>(renderer->Log().Items(i)); curve && !curve->Linear)
            resistivity = curve;
    ASSERT_TRUE(resistivity);
    constexpr int kDpi = 300;
    const QStringList labels{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"),
                             QStringLiteral("1,000")};
    int rows = 0;
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const QImage sheet = renderer->RenderPage(page, kDpi);
        TWRDraw &draw = renderer->Context();
        const TRect f = resistivity->Frame(draw);
        // The labels' widths, a blank's and a line's height in the legend's font
        // at this resolution.
        QImage scratch(8, 8, QImage::Format_RGB32);
        QPainter painter(&scratch);
        TCanvas canvas(painter);
        draw.SetCanvas(&canvas);
        draw.SetFont(resistivity->Legend.font, false);
        QVector<int> widths;
        for (const QString &label : labels)
            widths.append(canvas.TextWidth(label));
        const int blank = canvas.TextWidth(QStringLiteral(" "));
        const int height = canvas.TextHeight(QStringLiteral("0"));
        draw.SetCanvas(nullptr);
        painter.end();

        for (double depth : {1.0, 3.0, 5.0, 7.0, 9.0, 11.0}) {
            if (depth < draw.CurrPage.Top || depth >= draw.CurrPage.Base)
                continue;
            SCOPED_TRACE(depth);
            ++rows;
            const int y = draw.DepthToPixels(depth);
            const auto words = labelWords(sheet, QRect(f.Left, y - height, f.Right - f.Left - 1, height), blank - 1);
            ASSERT_GE(words.size(), 2u) << "the end labels";
            // Every word is one whole label, and the line runs from "1" at the
            // left edge to "1,000" at the right one.
            for (const auto &[left, right] : words) {
                const int w = right - left + 1;
                EXPECT_TRUE(std::any_of(widths.begin(), widths.end(), [w](int lw) { return std::abs(lw - w) <= 4; }))
                    << "a word of " << w << " pixels from " << left;
            }
            EXPECT_LE(words.front().first - f.Left, widths.first() + 4);
            EXPECT_LE(words.front().second - words.front().first + 1, widths.first() + 4) << "\"1\" first";
            EXPECT_GE(words.back().second - words.back().first + 1, widths.last() - 4) << "\"1,000\" last";
            EXPECT_LT(words.back().second, f.Right);
        }
    }
    EXPECT_EQ(rows, 6) << "label rows at 1, 3, 5 and 7 m, and at 9 and 11 m";
}

TEST_F(DrawnLog, TheWholeLogImageEndsTheBodyAtTheFooter)
{
    const std::unique_ptr<TLogDocument> doc = CompileDocument();
    ASSERT_TRUE(doc);
    for (int dpi : {40, 100}) {
        SCOPED_TRACE(dpi);
        const QImage image = WholeLog(*doc, dpi);
        ASSERT_FALSE(image.isNull());
        // The footer's top: where its band starts, in the lower half of the image.
        const int bandX = MulDiv(10000, dpi, 1000);
        int footerTop = -1;
        for (int y = image.height() / 2; y < image.height() && footerTop < 0; ++y)
            if (countNear(image, rgbOf(kFooterFill), QRect(bandX, y, 1, 1)) == 1)
                footerTop = y;
        ASSERT_GT(footerTop, 0) << "no footer";
        const int footerRows = image.height() - footerTop;
        ASSERT_GT(footerRows, MulDiv(250, dpi, 1000));
        // No line, solid or dashed, runs on through the footer from the description
        // column's side lines or the divider: no pixel column there is dark over
        // half the footer's rows (the footer's text and frame take far fewer).
        const auto dark = [](QRgb c) { return IsDark(c); };
        for (int units : {columnAt(1).Left, columnAt(2).Right, kDividerX}) {
            for (int x = MulDiv(units, dpi, 1000) - 2; x <= MulDiv(units, dpi, 1000) + 2; ++x)
                EXPECT_LT(CountPixels(image, QRect(x, footerTop, 1, footerRows), dark), footerRows / 2)
                    << "a line through the footer at x " << x;
        }
        // The description column's side lines and the divider reach the end of
        // the log; the texts pushed below it and the total depth under them
        // come before the footer.
        const TLVHeader &h = *doc->WRList().Header;
        const int end = int(std::lround((h.Header1Ht + h.HeaderMargin + (h.BaseDepth - h.TopDepth) / h.YScale) * dpi));
        EXPECT_LT(end, footerTop - MulDiv(250, dpi, 1000));
        for (int units : {columnAt(1).Left, columnAt(2).Right, kDividerX}) {
            const int x = MulDiv(units, dpi, 1000);
            EXPECT_GT(CountPixels(image, QRect(x - 1, end - 16, 3, 16), dark), 4)
                << "no line at " << units;
        }
    }
}

TEST_F(DrawnLog, PagesMatchTheirControlImages)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->PageCount(), 2);
    constexpr TControlTolerance tolerance{.channel = 8, .edgeChannel = 64, .allowedMismatches = 50};
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(MatchesControlImage(renderer->RenderPage(page, 96), QStringLiteral("composite-page-%1").arg(page + 1),
                                        tolerance));
    }
    const std::unique_ptr<TLogDocument> doc = CompileDocument();
    ASSERT_TRUE(doc);
    EXPECT_TRUE(MatchesControlImage(WholeLog(*doc, 40), QStringLiteral("composite-whole-log"), tolerance));
}

// ---- Every text on pages down to a line --------------------------------------------------

struct TPrintedCase {
    int pageHeight; // thousandths of an inch
    bool sections; // the header and footer on every page
    int dpi;
};

class DrawnLogPrintedTexts : public DrawnLog, public ::testing::WithParamInterface<TPrintedCase> {
};

// The composite log with the gamma curve on a scale that changes from 0-100
// to 200-50 at the record just below the break at 7.5 m, whose scale line
// stands across the break: every text of every column (header texts,
// legends, scale lines, depth scale, values, the total depth, the text
// columns) is printed whole on a page or its column named in the warning, on
// the design's page, pages of 4.5 and 3 inches and pages whose body holds a
// line, with and without the header and footer. The scale line was cut on
// both pages and whole on neither; the depth scale's 0 was cut at the top.
TEST_P(DrawnLogPrintedTexts, EveryTextIsPrintedWholeOnAPageOrItsColumnNamed)
{
    const TPrintedCase c = GetParam();
    std::unique_ptr<TWRBaseList> log = CompileLog();
    ASSERT_TRUE(log);
    TLVHeader &h = *log->Header;
    h.PageHeight = c.pageHeight;
    if (!c.sections) {
        h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = hNone;
        h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = fNone;
    }
    TWRCurve *gamma = nullptr;
    for (int i = 0; i < log->Count() && !gamma; ++i)
        if (auto *curve = dynamic_cast<TWRCurve *>(log->Items(i)); curve && curve->Linear)
            gamma = curve;
    ASSERT_TRUE(gamma);
    gamma->ScaleStyle = ssTable;
    gamma->UserScale = RecordBytes(TScaleValue{0, 7.6, 0, 100}) + RecordBytes(TScaleValue{7.6, 12, 50, 200});
    gamma->LeftMin = false;
    gamma->Legend.enabled = true;
    gamma->Legend.on_change = true;
    gamma->Legend.labels = 4;
    gamma->Legend.depth_interval = 100;
    gamma->Legend.offset = 50;
    gamma->Legend.font.Name = QStringLiteral("Arial");
    gamma->Legend.font.Height = -16;
    TLogPageRenderer renderer(std::move(log));
    ASSERT_GT(renderer.PageCount(), 0);
    const qsizetype seen = messages->Seen.size(), windows = messages->Windows.size();
    renderer.WarnOfTextsCutAtTheEnd(c.dpi);
    const QString warnings = MessagesSince(*messages, seen, windows);
    EXPECT_EQ(CheckPrintedTexts(renderer, c.dpi, warnings), "") << warnings.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, DrawnLogPrintedTexts,
                         ::testing::Values(TPrintedCase{5825, true, 96}, TPrintedCase{5825, true, 300},
                                           TPrintedCase{4500, true, 96}, TPrintedCase{3000, true, 300},
                                           TPrintedCase{2450, true, 96}, TPrintedCase{1750, false, 96},
                                           TPrintedCase{1750, false, 300}, TPrintedCase{400, false, 96}));

TEST_F(DrawnLog, AReopenedLogDrawsEveryPropertyItsFileHolds)
{
    expectReopenedLogDrawsAsCompiled(CompileLog(), work + QStringLiteral("/composite.wrt8"),
                                     QStringLiteral("composite"));
}

// ---- The sample log ---------------------------------------------------------------------

// The sample borehole with the sample design, paged as the demo's batch pages it:
// the program's default page, sections and scale, the borehole's own depths.
class SampleLogPages : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
        UseProgramPages();
        settings->StartDepth = 0;
        settings->EndDepth = 45;
    }

    // The footer prints the day.
    FakeClock clock{QDateTime(QDate(2024, 5, 14), QTime(9, 0))};
};

TEST_F(SampleLogPages, EveryDescriptionEndsOnASheetAboveTheFooter)
{
    const std::unique_ptr<TWRCompiler> compiler = CompileSample();
    ASSERT_TRUE(compiler);
    TLogPageRenderer renderer(std::move(compiler->WRList));
    const int pages = renderer.PageCount();
    ASSERT_GE(pages, 1);
    renderer.WarnOfTextsCutAtTheEnd(96);
    EXPECT_TRUE(messages->Windows.isEmpty()) << messages->Windows.value(0).MemoText.toStdString();
    auto *description = dynamic_cast<TWRLithologyDescription *>([&]() -> TWRBase * {
        for (int i = 0; i < renderer.Log().Count(); ++i)
            if (dynamic_cast<TWRLithologyDescription *>(renderer.Log().Items(i)))
                return renderer.Log().Items(i);
        return nullptr;
    }());
    ASSERT_TRUE(description);
    // The texts as laid out end above the bottom of the last page's body.
    const TLVPage &last = *renderer.Page(pages - 1);
    const double bottom = last.Top + (last.BodyEnd - last.BodyStart) * renderer.Log().Header->YScale;
    const QString cut = description->FirstTextBelow(bottom, renderer.Context());
    EXPECT_TRUE(cut.isEmpty()) << cut.toStdString();
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        const QImage sheet = renderer.RenderPage(page, 96);
        EXPECT_TRUE(MatchesControlImage(sheet, QStringLiteral("sample-log-demo-page-%1").arg(page + 1),
                                        {.channel = 8, .edgeChannel = 64, .allowedMismatches = 50}));
        const QString review = TestOutputPath(QStringLiteral("drawn-log/sample-page-%1-300dpi.png").arg(page + 1));
        EXPECT_TRUE(renderer.RenderPage(page, 300).save(review));
        std::printf("sample log, page %d: %s\n", page + 1, qPrintable(review));
    }
}

class DrawnLogWithTooLongATail : public DrawnLog {
protected:
    bool LongDescription() const override { return true; }
};

TEST_F(DrawnLogWithTooLongATail, DescriptionsCutAtTheEndOfTheLastPageAreNamedOnce)
{
    const std::unique_ptr<TLogPageRenderer> renderer = Compile();
    ASSERT_TRUE(renderer);
    const int pages = renderer->PageCount();
    renderer->WarnOfTextsCutAtTheEnd(96);
    for (int page = 0; page < pages; ++page)
        renderer->RenderPage(page, 96);
    // Asked again for the same output, the paging's warning is not repeated.
    renderer->WarnOfTextsCutAtTheEnd(96);
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows[0].Kind, TMsgDlgType::mtWarning);
    const QString text = messages->Windows[0].MemoText;
    EXPECT_TRUE(text.contains(QStringLiteral("description column \"Lithology\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("from \"Limestone: Pale grey limestone"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A wider column, a smaller font or a larger scale"))) << text.toStdString();
}

TEST_F(SampleLogPages, AReopenedLogDrawsEveryPropertyItsFileHolds)
{
    // Both sample designs, paged and continuous, over the whole hole and part of
    // it, with pages cut to a custom length, and with the bar legend coloured by
    // a ramp and by a table, which the file holds (its single colour it does not).
    const struct Case {
        const char *name;
        const char *design;
        TPageStyle style;
        double top, base;
        double customLength; // metres; 0 for none
        TColorStyle barLegend;
    } cases[] = {
        {"sample-log", "sample-log", psPaged, 0, 45, 0, csSingle},
        {"sample-well", "sample-well", psPaged, 0, 45, 0, csSingle},
        {"sample-log-continuous", "sample-log", psContinuous, 0, 45, 0, csSingle},
        {"sample-well-2-6-continuous", "sample-well", psContinuous, 2, 6, 0, csSingle},
        {"sample-log-15-m-pages", "sample-log", psPaged, 0, 45, 15, csSingle},
        {"sample-log-ramp-legend", "sample-log", psPaged, 0, 45, 0, csVariable},
        {"sample-log-table-legend", "sample-log", psPaged, 0, 45, 0, csTable},
    };
    // The core photographs lie beside the borehole's file and go into the log.
    settings->ProjectFolder = ResourcePath(QStringLiteral("samples/"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings->PageStyle = c.style;
        settings->StartDepth = c.top;
        settings->EndDepth = c.base;
        const QString name = QString::fromLatin1(c.name);
        const std::unique_ptr<TWRCompiler> compiler =
            CompileSample({}, ResourcePath(QStringLiteral("samples/%1.ldfx8").arg(QLatin1String(c.design))));
        ASSERT_TRUE(compiler);
        if (c.customLength > 0) {
            compiler->WRList->Header->EnableCustomPage = true;
            compiler->WRList->Header->CustomPageLength = c.customLength;
        }
        for (int i = 0; i < compiler->WRList->Count() && c.barLegend != csSingle; ++i) {
            auto *legend = dynamic_cast<TWRLegend *>(compiler->WRList->Items(i));
            if (!legend || legend->PType != ldHistogram)
                continue;
            legend->ColorStyle = c.barLegend;
            legend->MinColor = 0x800000;
            legend->MaxColor = 0x0000FF;
            for (TColor colour : {0x00FFFF, 0x00A000, 0xA00000})
                AppendInt32(legend->ColorTable, qint32(colour));
        }
        expectReopenedLogDrawsAsCompiled(std::move(compiler->WRList), dir.filePath(name + QStringLiteral(".wrt8")),
                                         name);
    }
}

} // namespace
