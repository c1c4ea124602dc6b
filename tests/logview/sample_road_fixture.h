#pragma once
// The settings, registrations and temporary folders under which the sample borehole
// is compiled with the sample design: the shipped keyword list, patterns and colour
// names, letter pages at 4 metres per inch, no headers or footers, and every builder
// of the body and header kinds (put back as they were afterwards).
#include "compile/compile_registrations.h"
#include "compile/data_rows.h"
#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/wr_graphics.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_base_list.h"
#include "compile/compile_interval_columns.h"
#include "compile/compile_point_columns.h"
#include "compile/line_builders.h"
#include "compile/lithology_builders.h"
#include "compile/value_builders.h"
#include "compile/compile_header_items.h"
#include "compile/wr_registry.h"
#include "data/date_filter.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_registry.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/munsell_colors.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace wm::test {

inline constexpr DesignType kSampleRoadKinds[] = {
    // The header pass.
    ldStatText, ldEdText, ldHeadLine, ldHeadRect, ldHeadPict, ldHdrSym, ldHdrPat, ldStaticNote, ldNote, ldHLegend,
    ldPatLegend, ldSymLegend, ldColLegend,
    // The body pass.
    ldLith, ldLithDesc, ldCurve, ldCrossFill, ldHistogram, ldHistValues, ldScaleBar, ldBodyLine, ldAquifer, ldBMPCol,
    ldFillCol, ldWellCol, ldPatPerc, ldSymCol, ldIntervalText, ldVertText, ldHorzLine, ldTextCol, ldTadpole,
    ldFracture, ldOutline};

// BH-101 with its lithology replaced by a thin clay of many description lines
// between thick layers of one line each: moved up into the topsoil, the clay's
// text lies where page breaks further down put it.
inline void ThinClayOfManyLines(TWRDataModule &data, int clayLines)
{
    TBaseDataList *lithology = data.FindDataList(QStringLiteral("Lithology"), wrLithology);
    ASSERT_TRUE(lithology);
    lithology->ClearRows();
    QStringList clay;
    for (int line = 1; line <= clayLines; ++line)
        clay << QStringLiteral("Clay line %1 gq").arg(line, 2, 10, QLatin1Char('0'));
    const struct {
        double Top, Base;
        const char *Key;
        QString Description;
    } layers[] = {
        {0, 20, "Topsoil", QStringLiteral("Topsoil line gq")},
        {20, 21, "Clay", clay.join(QStringLiteral("<br>"))},
        {21, 25, "Sand", QStringLiteral("Sand line gq")},
        {25, 30, "Gravel", QStringLiteral("Gravel line gq")},
        {30, 35, "Shale", QStringLiteral("Shale line gq")},
        {35, 45, "Limestone", QStringLiteral("Limestone line gq")},
    };
    for (const auto &layer : layers) {
        auto &row = addSpan<TLithologyData>(*lithology, layer.Top, layer.Base);
        row.Key = QString::fromLatin1(layer.Key);
        row.Description = layer.Description;
    }
}

class TSampleRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings->PrgData = dir.filePath(QStringLiteral("programdata/"));
        settings->TrfData = dir.filePath(QStringLiteral("trfdata/"));
        settings->SetWrKeyWords(ResourcePath(QStringLiteral("Welmora8.wrkey")));
        settings->SetWrPatterns(ResourcePath(QStringLiteral("Welmora8.DnPat")));
        settings->SetWrSymbols(FixturePath(QStringLiteral("compile/two_symbols.sym")));
        WriteBytes(settings->TrfData + QStringLiteral("Welmora/Color Names.Tab"),
                   ReadBytes(ResourcePath(QStringLiteral("Color Names.Tab"))));
        FreeMunsell();
        settings->EmbedSysFiles = true;
        settings->Inches = true;
        settings->PageStyle = psPaged;
        settings->PageWidth = 8500;
        settings->PageHeight = 11000;
        settings->MarginX = 250;
        settings->MarginY = 500;
        settings->ScaleY = 4; // metres per inch: the borehole runs over two pages
        settings->StartDepth = 0;
        settings->EndDepth = 45;
        settings->Page1Header = hNone;
        settings->Page1Footer = fNone;
        settings->PageMidHeader = hNone;
        settings->PageMidFooter = fNone;
        settings->PageNHeader = hNone;
        settings->PageNFooter = fNone;
        settings->HideSwapErrors = false;
        settings->HideZeroInterval = false;
        QDir().mkpath(QFileInfo(settings->WrLogHistory->FileName()).absolutePath());
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
        RegisterDesignKinds();
        for (DesignType kind : kSampleRoadKinds)
            savedBuilders.push_back(FindBuilder(kind));
        RegisterCompileKinds();
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < savedBuilders.size(); ++i)
            RegisterBuilder(kSampleRoadKinds[i], savedBuilders[i]);
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
        FreeSystemPatternList();
        FreeMunsell();
    }

    // The program's default page, margins, sections and scale in place of the
    // fixture's, as the demo's batch pages the sample.
    void UseProgramPages()
    {
        const TDNA defaults(QStringList{});
        settings->PageWidth = defaults.PageWidth;
        settings->PageHeight = defaults.PageHeight;
        settings->MarginX = defaults.MarginX;
        settings->MarginY = defaults.MarginY;
        settings->ScaleY = defaults.ScaleY;
        settings->HeaderMargin = defaults.HeaderMargin;
        settings->BaseMargin = defaults.BaseMargin;
        settings->Page1Header = defaults.Page1Header;
        settings->Page1Footer = defaults.Page1Footer;
        settings->PageMidHeader = defaults.PageMidHeader;
        settings->PageMidFooter = defaults.PageMidFooter;
        settings->PageNHeader = defaults.PageNHeader;
        settings->PageNFooter = defaults.PageNFooter;
    }

    // The file of a sample design by name (sample-log, sample-well), or with
    // pageHeight given a copy of it in the fixture's folder whose page is that
    // many thousandths of an inch tall; empty (with a test failure) when it
    // does not open.
    QString SampleDesign(const char *name, int pageHeight = 0)
    {
        const QString path = ResourcePath(QStringLiteral("samples/%1.ldfx8").arg(QLatin1String(name)));
        if (pageHeight <= 0)
            return path;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the sample design " << name << " does not open";
            return {};
        }
        QString design = QString::fromUtf8(file.readAll());
        design.replace(QRegularExpression(QStringLiteral("<PAGEHEIGHT>\\d+</PAGEHEIGHT>")),
                       QStringLiteral("<PAGEHEIGHT>%1</PAGEHEIGHT>").arg(pageHeight));
        const QString copy = dir.filePath(QStringLiteral("%1-%2.ldfx8").arg(QLatin1String(name)).arg(pageHeight));
        WriteBytes(copy, design.toUtf8());
        return copy;
    }

    // The sample borehole compiled with the sample design, nothing asked; null
    // (with a test failure) when either does not load or the compile fails.
    // The data and design stay with the fixture. Given kinds, the design keeps
    // only its items of those kinds; another design file may stand in for the
    // sample design, and the borehole may be changed before the compile.
    std::unique_ptr<TWRCompiler> CompileSample(const std::vector<DesignType> &onlyKinds = {},
                                               const QString &designFile = QString(),
                                               const std::function<void(TWRDataModule &)> &changeData = {})
    {
        if (!LoadDataFile(ResourcePath(QStringLiteral("samples/BH-101.ldat8")), sampleData) || !sampleData) {
            ADD_FAILURE() << "the sample borehole does not load";
            return nullptr;
        }
        if (changeData)
            changeData(*sampleData);
        sampleDesign.Clear(); // a design loads on top of what the list holds
        const QString design =
            designFile.isEmpty() ? ResourcePath(QStringLiteral("samples/sample-log.ldfx8")) : designFile;
        if (!sampleDesign.LoadFromXMLFile(design)) {
            ADD_FAILURE() << "the sample design does not load";
            return nullptr;
        }
        const auto unwanted = [&](const TldBase *item) {
            return !onlyKinds.empty() && std::find(onlyKinds.begin(), onlyKinds.end(), item->ldID) == onlyKinds.end();
        };
        for (int i = sampleDesign.Count() - 1; i >= 0; --i)
            if (unwanted(sampleDesign.Items(i)))
                sampleDesign.Delete(i);
        sampleBody.clear();
        for (TldBase *item : sampleDesign)
            if (item->LocID == liBody)
                sampleBody.push_back(item);
        auto compiler = std::make_unique<TWRCompiler>(*sampleData, sampleDesign, QStringLiteral("BH-101.ldat8"), &filter);
        if (!compiler->Process()) {
            ADD_FAILURE() << "the sample does not compile";
            return nullptr;
        }
        return compiler;
    }

    // The index of the first body column of the compiled sample: the title page,
    // headers and footers come first, then one column per body item in design
    // order (checked); -1 after a failure.
    int FirstBodyColumn(const TWRBaseList &log) const
    {
        const int first = log.Count() - int(sampleBody.size());
        if (first < 0) {
            ADD_FAILURE() << "fewer compiled objects than body items";
            return -1;
        }
        for (int i = 0; i < first; ++i)
            EXPECT_NE(log.Items(i)->LocID, liBody) << i;
        for (int i = 0; i < int(sampleBody.size()); ++i)
            EXPECT_EQ(log.Items(first + i)->ClassName(), CompiledClassName(sampleBody[i]->ldID)) << i;
        return first;
    }

    // A fresh folder of that name under the test output, for files to review.
    static QString OutputFolder(const QString &name)
    {
        QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
        if (folder.isEmpty())
            folder = QDir::current().filePath(QStringLiteral("test-output"));
        folder = QDir(folder).filePath(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

    // Saves the compiled log into folder, loads it and saves it again, expecting
    // the same bytes and every object back. The loaded log, null after a failure.
    static std::unique_ptr<TWRBaseList> SaveLoadSaveAgain(TWRCompiler &compiler, const QString &folder)
    {
        const QString first = QDir(folder).filePath(QStringLiteral("BH-101.wrt8"));
        const QString second = QDir(folder).filePath(QStringLiteral("BH-101-saved-again.wrt8"));
        auto loaded = std::make_unique<TWRBaseList>();
        if (!compiler.SaveLog(first) || !loaded->LoadFromFile(first) || !loaded->SaveToFile(second)) {
            ADD_FAILURE() << "the compiled log does not save, load and save again";
            return nullptr;
        }
        EXPECT_TRUE(loaded->DroppedObjects().isEmpty());
        EXPECT_EQ(loaded->Count(), compiler.WRList->Count());
        const QByteArray bytes = ReadBytes(first);
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes == ReadBytes(second)) << "the compiled log saved again differs";
        return loaded;
    }

    std::unique_ptr<TWRDataModule> sampleData;
    TldBaseList sampleDesign;
    // The design's body items in design order: the compiled columns follow them.
    std::vector<const TldBase *> sampleBody;
    QTemporaryDir dir;
    ScopedScriptedMessages messages;
    std::vector<TWRBuilder> savedBuilders;
    ScopedSettings settings;
    TScreenMetrics metrics;
    TTimeDateFilter filter{nullptr};
};

} // namespace wm::test
