/*
 * Drives TWRCompiler from data tables and design items built in memory, then inspects the log it
 * produces, and also checks the free functions for interval questions, automatic scales and
 * smoothing. The fixture sets up settings, status window, scripted messages and test builders
 * before each test. Creating a compiler reads the settings and libraries into the log header.
 * Process then turns design items into objects in WRList, which the tests read directly, reload
 * from a saved file or hand to a view. Settings must therefore be in place before the compiler is
 * created, and tables and items before Process runs.
 */
#include "compile/data_compile.h"

#include "compile/compile_builders.h"
#include "compile/log_view_handover.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_kinds.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_types.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/history_list.h"
#include "foundation/log_file.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"
#include "test_feedback.h"
#include "test_support.h"

#include "compile/data_compile_fixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <memory>
#include <vector>

using namespace wm;
using namespace wm::test;

// GoogleTest finds PrintTo by argument-dependent lookup, so this has to stand in the global
// namespace, where QString lives. Inside the unnamed namespace below it would not be found, and a
// failing comparison would print the text as a container of characters.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

QString fixture(const char *name) { return FixturePath(QStringLiteral("compile/") + QLatin1String(name)); }

// The question for a row with top 12.5 and base 10. The exact text matters: two decimals for each
// depth, the label made of table name and suffix, and a carriage return with line feed between the
// sentences.
const QString kInvertedText =
    QStringLiteral("Moisture (Interval Data): the Top (12.50) is lower than the Base (10.00).\r\n"
                   "Do you want to plot this interval?");
const QString kEqualText = QStringLiteral("Moisture (Interval Data): the Top (10.00) is equal to the Base (10.00).\r\n"
                                          "This interval will be skipped.");

TMessageAnswer answer(int modalResult) { return TMessageAnswer{modalResult, false}; }

// Puts a hand-over in place for the lifetime of the object.
class ScopedHandover {
public:
    // SetLogViewHandover returns the hand-over it replaces, which is kept here so that the
    // destructor can put it back, even when a failed ASSERT leaves the test early. A null pointer
    // is allowed and stands for no registered hand-over.
    explicit ScopedHandover(std::shared_ptr<ILogViewHandover> handover)
        : saved_(SetLogViewHandover(std::move(handover)))
    {
    }
    ~ScopedHandover() { SetLogViewHandover(saved_); }

private:
    std::shared_ptr<ILogViewHandover> saved_;
};

// Gives each test its own temporary folder, settings, data set and message script. GoogleTest
// makes a new fixture object per test, so tables, filter values and scripted answers do not carry
// over. Tests change the settings first and then call compile(), or create a TWRCompiler
// themselves when they need to look at it before Process or expect Process to fail or stop.
class CompilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with paths
        // into a folder that does not exist. TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        // No default library files to fall back on.
        settings->PrgData = dir.filePath(QStringLiteral("programdata/"));
        UseFixtureLibraries(*settings);
        // Off, so that a saved log with an empty design can be compared with the bytes of its
        // header alone.
        settings->EmbedSysFiles = false;
        settings->WrLogHistory = std::make_unique<THistoryList>(dir.filePath(QStringLiteral("LogHistory.txt")));
        // With both Hide settings off, the compiler starts with mrYes and mrOk, the values under
        // which inverted and zero intervals raise a question. Tests that script answers rely on
        // this; tests of silent behaviour switch the settings on themselves.
        settings->HideSwapErrors = false;
        settings->AlwaysSwap = true;
        settings->HideZeroInterval = false;
        // A run log of this test's own.
        TLogFile::ResetRunState();
        // The second path is the run log that the library warning test reads back, so it has to
        // lie in this test's folder.
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), logPath());
        registerTestDesignKinds();
        // Done here and again in TearDown, so that a system pattern list loaded under one test's
        // settings is not met by the next test.
        FreeSystemPatternList();
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the folder and the scoped settings still exist
        // while the window and the registered kinds are taken down.
        FreeSystemPatternList();
        unregisterTestDesignKinds();
        FreeStatusWindow();
    }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QString logPath() const { return dir.filePath(QStringLiteral("run.log")); }

    // Create and Process.
    std::unique_ptr<TWRCompiler> compile(TldBaseList &design, const QString &source = QStringLiteral("Test Well"))
    {
        auto compiler = std::make_unique<TWRCompiler>(data, design, source, &filter);
        // Process returns false when a feedback stops it; without a feedback it has to finish.
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(compiler->Process());
        return compiler;
    }
    // The compiled test columns, in log order.
    static std::vector<TTestColumn *> columns(const TWRCompiler &compiler)
    {
        // The pointers still belong to the compiler's WRList and must not be used after the
        // compiler or its log is gone. Header rectangles fail the cast and are left out, so an
        // index here can differ from the index in the log.
        std::vector<TTestColumn *> out;
        for (TWRBase *object : *compiler.WRList)
            if (auto *column = dynamic_cast<TTestColumn *>(object))
                out.push_back(column);
        return out;
    }
    // Members are built in this order and destroyed in reverse. The folder comes first and
    // therefore outlives everything that may hold a path into it. The compilers take data by
    // reference and filter by address, and as locals of the test body they are gone before either
    // is destroyed.
    QTemporaryDir dir;
    ScopedScriptedMessages messages_;
    ScopedTestBuilders builders;
    ScopedSettings settings;
    TWRDataModule data;
    TTimeDateFilter filter{nullptr};
};

// ---- Header ----------------------------------------------------------------------------

TEST_F(CompilerTest, HeaderTakesCentimetreSettingsTheDataSetAndTheDesign)
{
    // Centimetre settings, with values chosen so that the converted results are easy to recognise:
    // 0.635 cm is 0.25 inch.
    settings->Inches = false;
    settings->ScaleY = 100;
    settings->ScaleX = 2.54;
    settings->HeaderMargin = 0.635;
    settings->BaseMargin = 0.635;
    settings->PageStyle = psPaged;
    settings->MarginX = 250;
    settings->MarginY = 300;
    settings->PageWidth = 8500;
    settings->PageHeight = 11000;
    // The three page headers are all different, so a mix-up between first, middle and last page
    // shows up in the checks below.
    settings->Page1Header = hHeader2;
    settings->Page1Footer = fFooter2;
    settings->PageMidHeader = hHeader1;
    settings->PageMidFooter = fFooter1;
    settings->PageNHeader = hNone;
    settings->PageNFooter = fFooter2;
    // Collar and Elevation get different values below, so the header shows which of the two was
    // taken as the reference height.
    settings->UseCollar = false;
    settings->StartDepth = 12.5;
    settings->EndDepth = 250;
    settings->PlotReport = true;
    settings->StartingPage = 3;
    settings->PatternFactor = 1.5;
    data.Collar = 105.5;
    data.Elevation = 100.25;
    data.Easting = 512000.5;
    data.Northing = 4100200.75;

    TldBaseList design;
    ASSERT_TRUE(design.LoadFromXMLFile(fixture("sections.ldfx8")));
    TWRCompiler compiler(data, design, QStringLiteral("Well 7.dat8"), &filter);
    const TLVHeader &h = *compiler.WRList->Header;

    EXPECT_EQ(h.version, 8000);
    // The factor is 1 / 2.54. Lengths are multiplied by it, 0.635 * 0.3937 = 0.25, while scales
    // are divided by it: 100 * 2.54 = 254 and 2.54 * 2.54 = 6.4516. Converted values are compared
    // with a tolerance, values that are merely copied exactly.
    EXPECT_NEAR(h.UnitScalar, 0.3937007874015748, 1e-15);
    EXPECT_NEAR(h.YScale, 254.0, 1e-9);
    EXPECT_NEAR(h.XScale, 6.4516, 1e-9);
    EXPECT_NEAR(h.HeaderMargin, 0.25, 1e-9);
    // Same unit as the header margin, so also 0.25 inch (not 0.635).
    EXPECT_NEAR(h.BaseMargin, 0.25, 1e-9);
    EXPECT_EQ(h.marginX, 250);
    EXPECT_EQ(h.marginY, 300);
    EXPECT_EQ(h.PageWidth, 8500);
    EXPECT_EQ(h.PageHeight, 11000);
    EXPECT_EQ(h.FirstPageHeader, hHeader2);
    EXPECT_EQ(h.FirstPageFooter, fFooter2);
    EXPECT_EQ(h.MidPageHeader, hHeader1);
    EXPECT_EQ(h.MidPageFooter, fFooter1);
    EXPECT_EQ(h.LastPageHeader, hNone);
    EXPECT_EQ(h.LastPageFooter, fFooter2);
    EXPECT_EQ(h.Collar, 100.25); // the ground, since UseCollar is off
    // Both heights are kept whatever UseCollar says; the setting decides just the Collar field
    // checked above.
    EXPECT_EQ(h.MacroCollar, 105.5);
    EXPECT_EQ(h.MacroElev, 100.25);
    EXPECT_EQ(h.X, 512000.5);
    EXPECT_EQ(h.Y, 4100200.75);
    EXPECT_EQ(h.TopDepth, 12.5);
    EXPECT_EQ(h.BaseDepth, 250.0);
    EXPECT_TRUE(h.Report);
    // No setting above gives these heights. They come with the design loaded from sections.ldfx8.
    EXPECT_DOUBLE_EQ(h.Header1Ht, 1.5);
    EXPECT_DOUBLE_EQ(h.Header2Ht, 0.75);
    EXPECT_DOUBLE_EQ(h.Footer1Ht, 0.5);
    EXPECT_DOUBLE_EQ(h.Footer2Ht, 0.5);
    EXPECT_EQ(h.DataSource, QStringLiteral("Well 7.dat8"));
    EXPECT_EQ(h.StartPage, 3);
    EXPECT_EQ(h.PatternFactor, 1.5);
    EXPECT_FALSE(h.EmbedSysFiles);
    // Create reads no item yet.
    EXPECT_EQ(compiler.WRList->Count(), 0);

    // Saving works on a compiler whose Process has not run. The reloaded doubles are compared
    // exactly, even the converted ones such as 0.3937007874015748, so the file has to keep them at
    // full precision.
    const QString file = path("header.wrt8");
    ASSERT_TRUE(compiler.SaveLog(file));
    TWRBaseList loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    const TLVHeader &l = *loaded.Header;
    EXPECT_EQ(l.UnitScalar, h.UnitScalar);
    EXPECT_EQ(l.YScale, h.YScale);
    EXPECT_EQ(l.XScale, h.XScale);
    EXPECT_EQ(l.HeaderMargin, h.HeaderMargin);
    EXPECT_EQ(l.BaseMargin, h.BaseMargin);
    EXPECT_EQ(l.marginY, 300);
    EXPECT_EQ(l.FirstPageHeader, hHeader2);
    EXPECT_EQ(l.LastPageHeader, hNone);
    EXPECT_EQ(l.Collar, 100.25);
    EXPECT_EQ(l.X, 512000.5);
    EXPECT_EQ(l.Y, 4100200.75);
    EXPECT_EQ(l.TopDepth, 12.5);
    EXPECT_EQ(l.BaseDepth, 250.0);
    EXPECT_EQ(l.Header1Ht, 1.5);
    EXPECT_EQ(l.Header2Ht, 0.75);
    EXPECT_EQ(l.Footer1Ht, 0.5);
    EXPECT_EQ(l.Footer2Ht, 0.5);
    EXPECT_EQ(l.DataSource, QStringLiteral("Well 7.dat8"));
    EXPECT_EQ(l.StartPage, 3);
    EXPECT_EQ(l.PatternFactor, 1.5);
    EXPECT_EQ(loaded.Count(), 0);
}

TEST_F(CompilerTest, ContinuousLogsKeepOnlyTheFirstHeaderAndTheLastFooter)
{
    // With inches the factor is 1, so scales and margins arrive unchanged and can be compared
    // exactly.
    settings->Inches = true;
    settings->ScaleY = 20;
    settings->HeaderMargin = 0.5;
    settings->BaseMargin = 0.75;
    settings->PageStyle = psContinuous;
    // Set to a value other than zero on purpose: a continuous log has to override it with 0, not
    // just pass on a zero that was there already.
    settings->MarginY = 300;
    settings->Page1Header = hHeader1;
    settings->Page1Footer = fFooter1;
    settings->PageMidHeader = hHeader2;
    settings->PageMidFooter = fFooter2;
    settings->PageNHeader = hHeader2;
    settings->PageNFooter = fFooter2;
    settings->UseCollar = true;
    data.Collar = 105.5;
    data.Elevation = 100.25;

    TldBaseList design;
    TWRCompiler compiler(data, design, QString(), &filter);
    const TLVHeader &h = *compiler.WRList->Header;
    EXPECT_EQ(h.PageStyle, psContinuous);
    EXPECT_EQ(h.UnitScalar, 1.0);
    EXPECT_EQ(h.YScale, 20.0);
    EXPECT_EQ(h.HeaderMargin, 0.5);
    EXPECT_EQ(h.BaseMargin, 0.75);
    // One endless page has no breaks, so the vertical margin, the middle page's header and footer,
    // the first page's footer and the last page's header are all dropped. What stays is hHeader1
    // from page one and fFooter2 from the last page.
    EXPECT_EQ(h.marginY, 0);
    EXPECT_EQ(h.FirstPageHeader, hHeader1);
    EXPECT_EQ(h.FirstPageFooter, fNone);
    EXPECT_EQ(h.MidPageHeader, hNone);
    EXPECT_EQ(h.MidPageFooter, fNone);
    EXPECT_EQ(h.LastPageHeader, hNone);
    EXPECT_EQ(h.LastPageFooter, fFooter2);
    // With UseCollar on, the collar height 105.5 is taken instead of the elevation 100.25.
    EXPECT_EQ(h.Collar, 105.5);
    EXPECT_EQ(h.MacroCollar, 105.5);
}

TEST_F(CompilerTest, SettingsPresetTheIntervalAnswers)
{
    // HideSwapErrors decides whether AlwaysSwap counts at all. While it is off, the preset is
    // mrYes for either value of AlwaysSwap; once on, AlwaysSwap picks mrYesToAll or mrNoToAll.
    // HideZeroInterval on its own turns mrOk into mrYesToAll. The "to all" values are the ones
    // CheckInterval accepts without asking.
    struct Case {
        bool hideSwap, alwaysSwap, hideZero;
        int swap, zero;
    };
    const Case cases[] = {
        {false, true, false, mrYes, mrOk},
        {false, false, false, mrYes, mrOk},
        {true, true, false, mrYesToAll, mrOk},
        {true, false, false, mrNoToAll, mrOk},
        {false, true, true, mrYes, mrYesToAll},
    };
    TldBaseList design;
    for (const Case &c : cases) {
        settings->HideSwapErrors = c.hideSwap;
        settings->AlwaysSwap = c.alwaysSwap;
        settings->HideZeroInterval = c.hideZero;
        // A new compiler for each case, because the presets are taken from the settings when it is
        // created.
        TWRCompiler compiler(data, design, QString(), &filter);
        EXPECT_EQ(compiler.gmrSwap, c.swap) << c.hideSwap << c.alwaysSwap;
        EXPECT_EQ(compiler.gmr0int, c.zero) << c.hideZero;
    }
}

TEST_F(CompilerTest, LibrariesComeFromTheSettingsFiles)
{
    TldBaseList design;
    TWRCompiler compiler(data, design, QString(), &filter);
    const TLVHeader &h = *compiler.WRList->Header;
    EXPECT_EQ(h.KeyWordList->Count(), 3);
    EXPECT_EQ(h.SymbolList->Count(), 2);
    // The expected count is read from the fixture file itself. The check that it is above zero
    // keeps two empty lists from passing as a match.
    TPatternList patterns;
    patterns.LoadFromFile(fixture("two_patterns.DnPat"), false);
    EXPECT_EQ(h.PatternList->Count(), patterns.Count());
    EXPECT_GT(patterns.Count(), 0);
    // A clean load leaves no trace: no warning line, no message and no request for a file.
    EXPECT_TRUE(StatusWindow()->MemoLines().isEmpty());
    EXPECT_TRUE(messages_->Seen.isEmpty());
    EXPECT_TRUE(messages_->FileDialogs.isEmpty());
}

TEST_F(CompilerTest, ALibraryThatFailsToLoadIsNamedInAWarningAndTheCompileGoesOn)
{
    // Missing, and no default beside it: the path getter asks for a file, which
    // nobody picks here.
    settings->SetWrKeyWords(path("gone.wrkey"));
    // Unlike the keyword file, this one exists but holds no bytes. It is found, so no file is
    // asked for, and then fails to load. That is why a single file dialog is expected below, but
    // two warnings.
    const QString damaged = path("damaged.sym");
    WriteBytes(damaged, QByteArray());
    settings->SetWrSymbols(damaged);

    TldBaseList design;
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    TWRCompiler compiler(data, design, QString(), &filter);
    // Neither failure stops the compilation: the histogram still becomes a column.
    EXPECT_TRUE(compiler.Process());
    EXPECT_EQ(compiler.WRList->Count(), 1);

    // Read back after the compile, since the warning has to name the path the settings hold by
    // then.
    const QString keywordFile = settings->StoredWrKeyWords();
    EXPECT_EQ(messages_->FileDialogs.size(), 1);
    const QStringList lines = StatusWindow()->MemoLines();
    // Fatal, because the next checks index both lines. The keyword warning comes before the symbol
    // warning.
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Warning: the keyword file [") + keywordFile + QStringLiteral("]")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Warning: the symbol library [") + damaged + QStringLiteral("]")))
        << lines[1].toStdString();
    EXPECT_TRUE(messages_->Windows.isEmpty()); // nothing modal
    // The warning is written to the run log as well as shown in the status window.
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(logPath())).contains(damaged));
    const TLVHeader &h = *compiler.WRList->Header;
    // A library that failed stays in the header as an empty list, not a null pointer, and the
    // pattern library that loaded well is unaffected.
    EXPECT_EQ(h.KeyWordList->Count(), 0);
    EXPECT_EQ(h.SymbolList->Count(), 0);
    EXPECT_GT(h.PatternList->Count(), 0);

    // Without a status window the message service carries the warning.
    FreeStatusWindow();
    // Process is not called on this one: creating the compiler is enough to raise the warnings.
    TWRCompiler headless(data, design, QString(), &filter);
    // Counts from the start of the test, so it also shows that the first compiler, which had a
    // status window, sent nothing to the message service. Entry 0 is the keyword file, entry 1 the
    // symbol library.
    ASSERT_EQ(messages_->Seen.size(), 2);
    EXPECT_EQ(messages_->Seen[1].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(messages_->Seen[1].Text.contains(damaged));
    // TearDown frees a status window, so one is put back.
    CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), logPath());
}

// ---- Process ---------------------------------------------------------------------------

TEST_F(CompilerTest, AnEmptyDesignSavesAsTheHeaderAlone)
{
    TldBaseList design;
    auto compiler = compile(design);
    EXPECT_EQ(compiler->WRList->Count(), 0);
    const QString file = path("empty.wrt8");
    ASSERT_TRUE(compiler->SaveLog(file));

    QByteArray headerOnly;
    {
        // The block ends the buffer before its bytes are compared.
        QBuffer buffer(&headerOnly);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(compiler->WRList->SaveToStream(buffer));
    }
    // With no objects and no embedded files, the saved file must equal the stream of the list byte
    // for byte.
    EXPECT_EQ(ReadBytes(file), headerOnly);
    TWRBaseList loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.Count(), 0);
}

TEST_F(CompilerTest, HeaderObjectsComeFirstThenTheColumnsInDesignOrder)
{
    TldBaseList design;
    // The body item is added before the header item, so the expected order can come about only if
    // the header pass runs first.
    addItem(design, liBody, ldHistogram, QStringLiteral("B1"), MakeRect(500, 0, 1500, 200));
    addItem(design, liHeader1, ldStatText, QStringLiteral("H1"), MakeRect(100, 200, 3000, 700));
    // None of these compiles: a body kind in a header, a header kind in the body,
    // a kind neither pass knows, a kind without a builder.
    addItem(design, liHeader2, ldHistogram, QStringLiteral("misplaced"));
    addItem(design, liBody, ldStatText, QStringLiteral("misplaced"));
    addItem(design, liBody, ldMultiCurve, QStringLiteral("unknown"));
    addItem(design, liBody, ldOutline, QStringLiteral("no builder"));
    addItem(design, liBody, ldHistogram, QStringLiteral("B2"), MakeRect(1500, 0, 4000, 200));

    auto compiler = compile(design);
    TWRBaseList &log = *compiler->WRList;
    // Seven items go in and three come out. The four others are passed over without an error,
    // since compile() still expects Process to return true.
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Items(0)->ClassName(), QStringLiteral("TWRRectangle"));
    EXPECT_EQ(log.Items(0)->LocID, liHeader1);
    // MakeRect takes left, top, right, bottom, so the header item's 100, 200, 3000, 700 gives Left
    // 100 and Bottom 700.
    EXPECT_EQ(log.Items(0)->BoundRect().Left, 100);
    EXPECT_EQ(log.Items(0)->BoundRect().Bottom, 700);
    const std::vector<TTestColumn *> cols = columns(*compiler);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0]->Name, QStringLiteral("B1"));
    EXPECT_EQ(cols[1]->Name, QStringLiteral("B2"));
    EXPECT_EQ(cols[1]->BoundRect().Left, 1500);
    EXPECT_EQ(cols[1]->BoundRect().Right, 4000);
    EXPECT_EQ(cols[1]->LocID, liBody);

    // The file keeps that order.
    const QString file = path("order.wrt8");
    ASSERT_TRUE(compiler->SaveLog(file));
    TWRBaseList loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Items(0)->ClassName(), QStringLiteral("TWRRectangle"));
    // The left edges tell the reloaded columns apart: 500 is B1 and 1500 is B2.
    EXPECT_EQ(loaded.Items(1)->BoundRect().Left, 500);
    EXPECT_EQ(loaded.Items(2)->BoundRect().Left, 1500);
}

TEST_F(CompilerTest, ColumnsGetTheFirstTableOfTheirNameAndAnAcceptedKind)
{
    // A table with the right name but a kind that histograms do not accept. It comes first, so a
    // lookup by name alone would pick it. The references are held while more tables are added, and
    // their addresses are compared later, so adding a table must not move the earlier ones.
    TBaseDataList &points = addTable(data, wrPoint, QStringLiteral("Moisture"));
    TBaseDataList &moisture = addTable(data, wrInterval, QStringLiteral("Moisture"));
    addInterval(moisture, 10, 12, 1);
    // Differs from the table before it in letter case alone. Names are matched without regard to
    // case, so this later table is never chosen, not even for an item spelled "MOISTURE".
    TBaseDataList &upper = addTable(data, wrInterval, QStringLiteral("MOISTURE"));
    addInterval(upper, 50, 60, 2);
    // The interbeds are found for the item "Geology" although the case differs. They go to ldLith
    // alone; ldLithDesc uses the same lithology table and gets none.
    TBaseDataList &interbeds = addTable(data, wrInterbed, QStringLiteral("GEOLOGY"));
    TBaseDataList &lithology = addTable(data, wrLithology, QStringLiteral("Geology"));
    addTable(data, wrHorzLine, QStringLiteral("Marker"));
    (void)points;

    struct Case {
        DesignType kind;
        const char *name;
        const TBaseDataList *table;
        const TBaseDataList *interbeds;
    };
    const Case cases[] = {
        {ldHistogram, "Moisture", &moisture, nullptr},
        {ldHistogram, "MOISTURE", &moisture, nullptr},
        {ldHistogram, "Geology", nullptr, nullptr}, // only a table of another kind
        {ldHistogram, "Nothing", nullptr, nullptr},
        {ldLith, "Geology", &lithology, &interbeds},
        {ldLithDesc, "Geology", &lithology, nullptr},
        {ldBodyLine, "Marker", nullptr, nullptr}, // a kind that looks nothing up
    };
    TldBaseList design;
    for (const Case &c : cases)
        addItem(design, liBody, c.kind, QLatin1String(c.name));

    auto compiler = compile(design);
    const std::vector<TTestColumn *> cols = columns(*compiler);
    // Each case has to yield a column, with or without a table, or the index used below would no
    // longer pair columns with cases.
    ASSERT_EQ(cols.size(), std::size(cases));
    for (std::size_t i = 0; i < cols.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Compares addresses, so an equal copy of the table would not do.
        EXPECT_EQ(cols[i]->Table, cases[i].table);
        EXPECT_EQ(cols[i]->Interbeds, cases[i].interbeds);
    }
    // One row: the 50 to 60 row of the second table with this name is not merged in.
    EXPECT_EQ(records(*cols[0]), (std::vector<std::array<double, 3>>{{10, 12, 1}}));
    // A column without a table is still made, empty, with a range nothing widened.
    EXPECT_TRUE(cols[3]->Data.isEmpty());
    EXPECT_TRUE(cols[3]->DText.isEmpty());
    // The range starts inside out, with the top at 1e27 and the base at -1e27, so that the first
    // real depth replaces both. The column with the row from 10 to 12 ends with exactly those two
    // numbers.
    EXPECT_EQ(cols[3]->DataTop, 1e27);
    EXPECT_EQ(cols[3]->DataBase, -1e27);
    EXPECT_EQ(cols[0]->DataTop, 10.0);
    EXPECT_EQ(cols[0]->DataBase, 12.0);
}

TEST_F(CompilerTest, RowsAreReadInTableOrderUnlessTheKindSortsThem)
{
    TBaseDataList &moisture = addTable(data, wrInterval, QStringLiteral("Moisture"));
    addInterval(moisture, 20, 30, 1);
    addInterval(moisture, 5, 10, 2);
    TldBaseList design;
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    TCompileTestItem &sorted = addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    // Both items read the same table, so the flag on the item is the one difference between the
    // two columns.
    sorted.SortRows = true;

    auto compiler = compile(design);
    const std::vector<TTestColumn *> cols = columns(*compiler);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(records(*cols[0]), (std::vector<std::array<double, 3>>{{20, 30, 1}, {5, 10, 2}}));
    EXPECT_EQ(records(*cols[1]), (std::vector<std::array<double, 3>>{{5, 10, 2}, {20, 30, 1}}));
    // The range covers all rows: the smallest top is 5 and the largest base 30.
    EXPECT_EQ(cols[1]->DataTop, 5.0);
    EXPECT_EQ(cols[1]->DataBase, 30.0);
}

TEST_F(CompilerTest, WhatABuilderRaisesReachesTheCaller)
{
    // Takes the place of the fixture's test builder for this kind.
    RegisterBuilder(ldHistogram, [](TWRCompiler &, TldBase &, const TBuilderTables &) {
        throw Exception(QStringLiteral("unreadable picture"));
    });
    TldBaseList design;
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    TWRCompiler compiler(data, design, QString(), &filter);
    // Process lets the exception through, whereas a library that fails to load becomes a warning.
    // The compile() helper is not used, as the call has to sit inside EXPECT_THROW.
    EXPECT_THROW(compiler.Process(), Exception);
}

// One step per item that compiles, header items first; a feedback that asks to
// stop ends the compilation before the next item, keeping what was compiled.
TEST_F(CompilerTest, FeedbackHearsEveryItemAndCancelStopsBeforeTheNext)
{
    TldBaseList design;
    addItem(design, liBody, ldHistogram, QStringLiteral("B1"));
    addItem(design, liHeader1, ldStatText, QStringLiteral("H1"));
    // Has no builder, so it must neither be reported nor counted in the total.
    addItem(design, liBody, ldOutline, QStringLiteral("no builder"));
    addItem(design, liBody, ldHistogram, QStringLiteral("B2"));
    addItem(design, liBody, ldHistogram, QStringLiteral("B3"));
    const struct {
        int StopAfter;
        bool Finished;
        QStringList Compiled;
    } cases[] = {
        {-1, true, {QStringLiteral("header"), QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}},
        {2, false, {QStringLiteral("header"), QStringLiteral("B1")}},
        {0, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.StopAfter);
        TTestFeedback feedback(c.StopAfter);
        // A new compiler for each case, so that the log starts empty and holds just this run's
        // objects.
        TWRCompiler compiler(data, design, QString(), &filter);
        EXPECT_EQ(compiler.Process(feedback), c.Finished);
        QStringList compiled;
        for (TWRBase *object : *compiler.WRList) {
            const auto *column = dynamic_cast<TTestColumn *>(object);
            compiled << (column ? column->Name : QStringLiteral("header"));
        }
        EXPECT_EQ(compiled, c.Compiled);
        QList<QPair<int, int>> reports;
        QStringList steps;
        for (int i = 0; i < c.Compiled.size(); ++i) {
            // The step counts from 0 and the total is 4, the items that can compile out of the
            // five in the design. A run stopped after two items has reported (0, 4) and (1, 4) and
            // nothing for the item it did not start.
            reports << qMakePair(i, 4);
            const bool header = c.Compiled[i] == QStringLiteral("header");
            // The status window names the item being compiled, kind and table.
            steps << QStringLiteral("Compiling %1 \"%2\"")
                         .arg(DesignTypeName(header ? ldStatText : ldHistogram), header ? QStringLiteral("H1")
                                                                                          : c.Compiled[i]);
        }
        EXPECT_EQ(feedback.Reports, reports);
        EXPECT_EQ(feedback.Steps, steps);
    }
}

// ---- Interval check ---------------------------------------------------------------------

TEST(CheckInterval, AnswersDecideAndAreKept)
{
    // The In values are the answers remembered so far and the Out values what is remembered
    // afterwards. Top and base are changed in place, and only when an inverted interval is
    // plotted.
    struct Case {
        const char *what;
        double top, base;
        bool allowZero;
        int swapIn, zeroIn;
        QList<int> answers; // one per question expected
        bool plotted;
        double topOut, baseOut;
        int swapOut, zeroOut;
    };
    // An inverted interval asks again unless the remembered answer is a "to all" one; a plain Yes
    // or No is stored but does not silence the next question. A closed box counts as Yes, so 12.5
    // to 10 becomes 10 to 12.5, though mrCancel is what is stored. Equal depths are never plotted
    // unless zero is allowed, whatever is answered, and allowing zero has no effect on inverted
    // intervals.
    const Case cases[] = {
        {"inverted, Yes", 12.5, 10, false, mrYes, mrOk, {mrYes}, true, 10, 12.5, mrYes, mrOk},
        {"inverted, No", 12.5, 10, false, mrYes, mrOk, {mrNo}, false, 12.5, 10, mrNo, mrOk},
        {"inverted, No to All", 12.5, 10, false, mrYes, mrOk, {mrNoToAll}, false, 12.5, 10, mrNoToAll, mrOk},
        {"inverted, Yes to All", 12.5, 10, false, mrYes, mrOk, {mrYesToAll}, true, 10, 12.5, mrYesToAll, mrOk},
        {"inverted, closed", 12.5, 10, false, mrYes, mrOk, {mrCancel}, true, 10, 12.5, mrCancel, mrOk},
        {"inverted after a No", 12.5, 10, false, mrNo, mrOk, {mrYes}, true, 10, 12.5, mrYes, mrOk},
        {"inverted, preset Yes to All", 12.5, 10, false, mrYesToAll, mrOk, {}, true, 10, 12.5, mrYesToAll, mrOk},
        {"inverted, preset No to All", 12.5, 10, false, mrNoToAll, mrOk, {}, false, 12.5, 10, mrNoToAll, mrOk},
        {"inverted, zero allowed", 12.5, 10, true, mrYesToAll, mrOk, {}, true, 10, 12.5, mrYesToAll, mrOk},
        {"equal, OK", 10, 10, false, mrYes, mrOk, {mrOk}, false, 10, 10, mrYes, mrOk},
        {"equal, Yes to All", 10, 10, false, mrYes, mrOk, {mrYesToAll}, false, 10, 10, mrYes, mrYesToAll},
        {"equal, preset Yes to All", 10, 10, false, mrYes, mrYesToAll, {}, false, 10, 10, mrYes, mrYesToAll},
        {"equal, zero allowed", 10, 10, true, mrYes, mrOk, {}, true, 10, 10, mrYes, mrOk},
        {"in order", 10, 12.5, false, mrYes, mrOk, {}, true, 10, 12.5, mrYes, mrOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so that Seen starts empty and no unused answer is left for
        // the next one.
        ScopedScriptedMessages messages;
        for (int a : c.answers)
            messages->Answers << answer(a);
        double top = c.top, base = c.base;
        TModalAnswer swap = TModalAnswer(c.swapIn), zero = TModalAnswer(c.zeroIn);
        EXPECT_EQ(CheckInterval(QStringLiteral("Moisture (Interval Data)"), c.allowZero, top, base, swap, zero),
                  c.plotted);
        EXPECT_EQ(top, c.topOut);
        EXPECT_EQ(base, c.baseOut);
        EXPECT_EQ(swap, c.swapOut);
        EXPECT_EQ(zero, c.zeroOut);
        // Catches both a question too many and one that was not asked.
        EXPECT_EQ(messages->Seen.size(), c.answers.size());
    }
}

TEST(CheckInterval, QuestionsAreErrorBoxesCentredWithTheirButtons)
{
    ScopedScriptedMessages messages;
    double top = 12.5, base = 10;
    TModalAnswer swap = mrYes, zero = mrOk;
    CheckInterval(QStringLiteral("Moisture (Interval Data)"), false, top, base, swap, zero);
    // The first call may have swapped the depths, so both are set again to make an equal pair.
    top = base = 10;
    CheckInterval(QStringLiteral("Moisture (Interval Data)"), false, top, base, swap, zero);
    ASSERT_EQ(messages->Seen.size(), 2);
    const TMessageRequest &inverted = messages->Seen[0];
    EXPECT_EQ(inverted.Text, kInvertedText);
    EXPECT_EQ(inverted.Type, TMsgDlgType::mtError);
    EXPECT_EQ(inverted.Buttons, TMsgDlgButtons(mbYes | mbNo | mbNoToAll | mbYesToAll));
    // Negative coordinates stand for a centred box.
    EXPECT_LT(inverted.X, 0);
    EXPECT_LT(inverted.Y, 0);
    const TMessageRequest &equal = messages->Seen[1];
    EXPECT_EQ(equal.Text, kEqualText);
    EXPECT_EQ(equal.Type, TMsgDlgType::mtError);
    EXPECT_EQ(equal.Buttons, TMsgDlgButtons(mbOK | mbYesToAll));

    // The numbers follow the user's locale.
    ScopedLocale german(QStringLiteral("de_DE"));
    top = 1234.5;
    base = 10;
    // Set back, because an earlier call may have stored an answer here that would silence the
    // question.
    swap = mrYes;
    CheckInterval(QStringLiteral("Moisture (Interval Data)"), false, top, base, swap, zero);
    ASSERT_EQ(messages->Seen.size(), 3);
    EXPECT_EQ(messages->Seen[2].Text,
              QStringLiteral("Moisture (Interval Data): the Top (1234,50) is lower than the Base (10,00).\r\n"
                             "Do you want to plot this interval?"));
}

TEST(CheckInterval, NobodyToAnswerPlotsTheIntervalSwapped)
{
    // The previous service is put back by the last line of the test. The checks between are
    // therefore EXPECT: an ASSERT would leave the function first and the headless service would
    // stay in place for later tests.
    const std::shared_ptr<IMessageService> saved = SetMessageService(std::make_shared<THeadlessMessages>());
    double top = 12.5, base = 10;
    TModalAnswer swap = mrYes, zero = mrOk;
    EXPECT_TRUE(CheckInterval(QStringLiteral("Moisture (Interval Data)"), false, top, base, swap, zero));
    EXPECT_EQ(top, 10.0);
    EXPECT_EQ(base, 12.5);
    top = base = 10;
    // Without anyone to answer, equal depths are still skipped; only the inverted interval is
    // rescued by swapping.
    EXPECT_FALSE(CheckInterval(QStringLiteral("Moisture (Interval Data)"), false, top, base, swap, zero));
    SetMessageService(saved);
}

TEST_F(CompilerTest, AnAnswerToAllHoldsToTheEndOfItsColumn)
{
    // Two inverted rows and one in order. The last is kept in every column and never asks.
    TBaseDataList &moisture = addTable(data, wrInterval, QStringLiteral("Moisture"));
    addInterval(moisture, 12.5, 10, 1);
    addInterval(moisture, 30, 20, 2);
    addInterval(moisture, 40, 50, 3);
    TldBaseList design;
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    // Column 1: Yes to All. Column 2 asks again, for each interval: Yes, then No.
    // Column 3: No to All.
    messages_->Answers << answer(mrYesToAll) << answer(mrYes) << answer(mrNo) << answer(mrNoToAll);

    auto compiler = compile(design);
    const std::vector<TTestColumn *> cols = columns(*compiler);
    ASSERT_EQ(cols.size(), 3u);
    // Column 1 swaps both inverted rows on a single answer. Column 2 swaps the first and drops the
    // second. Column 3 drops both. That makes 1 + 2 + 1 = 4 questions.
    EXPECT_EQ(records(*cols[0]), (std::vector<std::array<double, 3>>{{10, 12.5, 1}, {20, 30, 2}, {40, 50, 3}}));
    EXPECT_EQ(records(*cols[1]), (std::vector<std::array<double, 3>>{{10, 12.5, 1}, {40, 50, 3}}));
    EXPECT_EQ(records(*cols[2]), (std::vector<std::array<double, 3>>{{40, 50, 3}}));
    ASSERT_EQ(messages_->Seen.size(), 4);
    // Seen[2] is left out because it asks about the row from 30 to 20, so its text has other
    // numbers.
    EXPECT_EQ(messages_->Seen[0].Text, kInvertedText);
    EXPECT_EQ(messages_->Seen[1].Text, kInvertedText);
    EXPECT_EQ(messages_->Seen[3].Text, kInvertedText);
    // The presets themselves never change.
    EXPECT_EQ(compiler->gmrSwap, mrYes);
}

TEST_F(CompilerTest, PresetsSwapOrDropInvertedIntervalsWithoutAsking)
{
    TBaseDataList &moisture = addTable(data, wrInterval, QStringLiteral("Moisture"));
    addInterval(moisture, 12.5, 10, 1);
    addInterval(moisture, 40, 50, 3);
    TldBaseList design;
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));

    settings->HideSwapErrors = true;
    settings->AlwaysSwap = true;
    // The compiler is a temporary that lives to the end of the full expression, so the column is
    // still valid while records() reads it. Storing the column pointer and using it in a later
    // statement would leave it dangling.
    EXPECT_EQ(records(*columns(*compile(design))[0]),
              (std::vector<std::array<double, 3>>{{10, 12.5, 1}, {40, 50, 3}}));
    // Takes effect because the next compile() creates a new compiler, which reads the settings
    // again.
    settings->AlwaysSwap = false;
    EXPECT_EQ(records(*columns(*compile(design))[0]), (std::vector<std::array<double, 3>>{{40, 50, 3}}));
    EXPECT_TRUE(messages_->Seen.isEmpty());
}

TEST_F(CompilerTest, ZeroThicknessIsDroppedUnlessTheKindAllowsIt)
{
    TBaseDataList &moisture = addTable(data, wrInterval, QStringLiteral("Moisture"));
    addInterval(moisture, 10, 10, 1);
    addInterval(moisture, 20, 20, 2);
    addInterval(moisture, 40, 50, 3);
    TldBaseList design;
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    // This kind takes its rows from the well construction table, not from the interval table of
    // the same name, so it ends up with one row.
    addItem(design, liBody, ldWellCol, QStringLiteral("Moisture")).AllowZero = true;
    // Added after the design items, which is fine because tables are looked up during Process. The
    // row is given no value, so the column stores CompiledMissingValue.
    addInterval(addTable(data, wrWellConstruction, QStringLiteral("Moisture")), 10, 10);
    messages_->Answers << answer(mrOk) << answer(mrOk) << answer(mrYesToAll);

    auto compiler = compile(design);
    const std::vector<TTestColumn *> cols = columns(*compiler);
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(records(*cols[0]), (std::vector<std::array<double, 3>>{{40, 50, 3}}));
    EXPECT_EQ(records(*cols[1]), (std::vector<std::array<double, 3>>{{40, 50, 3}}));
    EXPECT_EQ(records(*cols[2]), (std::vector<std::array<double, 3>>{{10, 10, CompiledMissingValue}}));
    // Two for the first column, one for the second (Yes to All silences its
    // second), none for the construction column.
    ASSERT_EQ(messages_->Seen.size(), 3);
    EXPECT_EQ(messages_->Seen[0].Text, kEqualText);
    EXPECT_EQ(messages_->Seen[2].Text, kEqualText);

    settings->HideZeroInterval = true;
    // Empties the list so that the check below sees just the second compilation.
    messages_->Seen.clear();
    EXPECT_EQ(records(*columns(*compile(design))[0]), (std::vector<std::array<double, 3>>{{40, 50, 3}}));
    EXPECT_TRUE(messages_->Seen.isEmpty());
}

TEST_F(CompilerTest, TheDateFilterDecidesWhichSamplesAColumnTakes)
{
    // Set before any compiler is used. The compilers get the address of this object, not a filter
    // of their own built from the settings.
    filter.FilterType = ftExact;
    filter.ExactDate = 45000;
    TldBaseList design;
    TTestColumn column;
    TWRCompiler filtered(data, design, QString(), &filter);
    TColumnWriter writer(filtered, column, QStringLiteral("Moisture (Time Data)"));
    // The fraction of a date is the time of day, so 45000.5 is still the exact day 45000, while
    // 45001 is the next day.
    EXPECT_TRUE(writer.DateAccepted(45000.5));
    EXPECT_FALSE(writer.DateAccepted(45001));
    // A null filter is valid and lets through the same date that the exact filter refused.
    TWRCompiler unfiltered(data, design, QString(), nullptr);
    EXPECT_TRUE(TColumnWriter(unfiltered, column, QString()).DateAccepted(45001));
}

TEST(IntervalLabel, NamesTheData)
{
    EXPECT_EQ(IntervalLabel(QStringLiteral("Moisture"), TIntervalLabel::ilIntervalData),
              QStringLiteral("Moisture (Interval Data)"));
    // The suffix carries its own leading space, so a label is simply the table name followed by
    // it.
    EXPECT_EQ(IntervalSuffix(TIntervalLabel::ilFillBar), QStringLiteral(" (FillBar)"));
    EXPECT_EQ(IntervalSuffix(TIntervalLabel::ilLithologyPattern), QStringLiteral(" (Lithology Pattern)"));
    EXPECT_EQ(IntervalSuffix(TIntervalLabel::ilWaterLevel), QStringLiteral(" (Water Level)"));
}

// ---- Automatic scale and smoothing --------------------------------------------------------

TEST(CalcAutoScale, RoundsTheDataRange)
{
    struct Case {
        double min, max;
        bool linear;
        double scaleMin, scaleMax;
    };
    // Logarithmic scales widen to powers of ten: 3 to 470 gives 1 to 1000. A minimum of 0 has no
    // logarithm, so it becomes 0.1 as long as the maximum is positive. Linear scales round
    // outwards to simple numbers: 1000 halved twice gives 250, which still holds 180. Two zeros
    // stay as they are.
    const Case cases[] = {
        {3, 47, true, 0, 50},
        {-30, 47, true, -50, 50},
        {3, 470, false, 1, 1000},
        {0, 47, false, 0.1, 100},
        {-5, -1, false, -5, -1}, // no positive value: unchanged
        {-5, 0, false, -5, 0},
        {0.02, 0.7, true, 0, 1},
        {120, 180, true, 100, 250}, // at most two halvings from 1000
        {-47, -3, true, -50, -2},
        {0, 0, true, 0, 0},
    };
    for (const Case &c : cases) {
        // Copies, because CalcAutoScale overwrites its arguments and the failure text needs the
        // original range.
        double min = c.min, max = c.max;
        CalcAutoScale(min, max, c.linear);
        EXPECT_NEAR(min, c.scaleMin, 1e-12) << c.min << ".." << c.max << (c.linear ? " linear" : " log");
        EXPECT_NEAR(max, c.scaleMax, 1e-12) << c.min << ".." << c.max << (c.linear ? " linear" : " log");
    }
}

// Packs each pair as two little-endian doubles, depth first and then value, so a record takes 16
// bytes. SmoothData works on this layout.
QByteArray depthValues(const std::vector<std::array<double, 2>> &records)
{
    QByteArray bytes;
    for (const auto &r : records)
        for (double v : r) {
            char b[8];
            qToLittleEndian(v, b);
            bytes.append(b, 8);
        }
    return bytes;
}

std::vector<double> valuesOf(const QByteArray &bytes)
{
    std::vector<double> out;
    // Skips the 8 bytes of depth in each record. The loop condition leaves out an incomplete
    // record at the end, which the stray tail check below depends on.
    for (qsizetype at = 0; at + 16 <= bytes.size(); at += 16)
        out.push_back(qFromLittleEndian<double>(bytes.constData() + at + 8));
    return out;
}

TEST(SmoothData, AveragesNeighboursAndLeavesMissingValuesAlone)
{
    const QByteArray input = depthValues({{1, 1}, {2, 2}, {3, CompiledMissingValue}, {4, 4}});
    struct Case {
        int width;
        std::vector<double> values;
    };
    // The width is the number of records taken on each side. With 1, the first value becomes (1 +
    // 2) / 2 = 1.5, and so does the second, as its right neighbour is a missing value and does not
    // count. That second 1.5 also shows that averages use the original values, since the smoothed
    // neighbour would give 1.75. The last has no valid neighbour and stays 4. With 10, all three
    // valid values are averaged: 7 / 3. Zero and negative widths change nothing.
    const Case cases[] = {
        {1, {1.5, 1.5, CompiledMissingValue, 4}},
        {0, {1, 2, CompiledMissingValue, 4}},
        {-1, {1, 2, CompiledMissingValue, 4}},
        {10, {7.0 / 3, 7.0 / 3, CompiledMissingValue, 7.0 / 3}},
    };
    for (const Case &c : cases) {
        QByteArray data = input;
        SmoothData(c.width, data);
        EXPECT_EQ(valuesOf(data), c.values) << "width " << c.width;
        // Depths stay.
        EXPECT_EQ(qFromLittleEndian<double>(data.constData() + 48), 4.0);
    }
    QByteArray empty;
    SmoothData(1, empty);
    EXPECT_TRUE(empty.isEmpty());
    // A stray tail after the last whole record is left as it was.
    QByteArray tail = depthValues({{1, 1}, {2, 3}}) + QByteArray("abc");
    SmoothData(1, tail);
    // Both records average to (1 + 3) / 2 = 2.
    EXPECT_EQ(valuesOf(tail), (std::vector<double>{2, 2}));
    EXPECT_TRUE(tail.endsWith("abc"));
}

// ---- Hand-over -----------------------------------------------------------------------------

TEST_F(CompilerTest, DisplayFromListHandsTheLogToTheRegisteredView)
{
    auto holder = std::make_shared<TLogViewHolder>();
    ScopedHandover installed(holder);
    settings->SeparateLogView = true;
    addInterval(addTable(data, wrInterval, QStringLiteral("Moisture")), 10, 12, 1);
    TldBaseList design;
    addItem(design, liHeader1, ldStatText, QStringLiteral("H1"));
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));

    // Declared outside the block because they are used after the compiler has been destroyed.
    ILogViewPage *view = nullptr;
    const TWRBaseList *first = nullptr;
    {
        auto compiler = compile(design);
        // Remembered to prove that the view receives this very object and not a copy. It is only
        // compared, never dereferenced, since the view replaces its log later on.
        first = compiler->WRList.get();
        compiler->fTabFileName = QStringLiteral("Well 7");
        view = compiler->DisplayFromList();
        ASSERT_NE(view, nullptr);
        // Ownership moved to the view. From here on the compiler has no log, so showing it again
        // returns null and saving returns false.
        EXPECT_EQ(compiler->WRList, nullptr);
        // Handed over once only.
        EXPECT_EQ(compiler->DisplayFromList(), nullptr);
        EXPECT_FALSE(compiler->SaveLog(path("after.wrt8")));
    }
    // The compiler is gone; the log lives on in the view.
    THeldLogView *held = holder->Find(view);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Log.get(), first);
    EXPECT_EQ(held->Caption, QStringLiteral("Well 7"));
    // Follows from SeparateLogView, as the caption follows from fTabFileName.
    EXPECT_TRUE(held->Undocked);
    ASSERT_EQ(held->Log->Count(), 2);
    // Item 0 is the header rectangle, so the column is item 1.
    EXPECT_EQ(records(*dynamic_cast<TWRBodyRect *>(held->Log->Items(1))),
              (std::vector<std::array<double, 3>>{{10, 12, 1}}));

    {
        auto compiler = compile(design);
        const TWRBaseList *second = compiler->WRList.get();
        // Gives the new log to the existing view in place of the old one. Like DisplayFromList, it
        // leaves the compiler without a log.
        compiler->UpdateLogView(*view);
        EXPECT_EQ(compiler->WRList, nullptr);
        EXPECT_EQ(held->Log.get(), second);
    }
    // One load from DisplayFromList and one from UpdateLogView, both into the same view, so the
    // holder still counts one.
    EXPECT_EQ(held->Loads, 2);
    EXPECT_EQ(holder->Count(), 1);
    std::unique_ptr<TWRBaseList> taken = holder->TakeLog(view);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Count(), 2);
    // Taking the log moves it out of the view, so a second attempt finds nothing.
    EXPECT_EQ(holder->TakeLog(view), nullptr);

    // A view the holder did not make cannot be updated.
    THeldLogView stranger;
    auto compiler = compile(design);
    EXPECT_THROW(compiler->UpdateLogView(stranger), Exception);
    // The compiler has given up its log even though the update failed, so a caller cannot try
    // again with another view.
    EXPECT_EQ(compiler->WRList, nullptr);
}

TEST_F(CompilerTest, WithoutARegisteredViewTheLogGoesIntoAHolder)
{
    ScopedHandover none(nullptr);
    // With no hand-over registered, LogViewHandover() still returns a usable object, which has to
    // be a TLogViewHolder. The cast gives null for any other type, hence the fatal check before
    // use.
    auto *holder = dynamic_cast<TLogViewHolder *>(&LogViewHandover());
    ASSERT_NE(holder, nullptr);
    TldBaseList design;
    auto compiler = compile(design);
    ILogViewPage *view = compiler->DisplayFromList();
    EXPECT_EQ(holder->Count(), 1);
    EXPECT_NE(holder->TakeLog(view), nullptr);
}

TEST_F(CompilerTest, SaveLogAndSaveToFileWriteTheSameBytes)
{
    addInterval(addTable(data, wrInterval, QStringLiteral("Moisture")), 10, 12, 1);
    TldBaseList design;
    addItem(design, liHeader1, ldStatText, QStringLiteral("H1"));
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"));
    // Switched on, unlike in the fixture, so that the two ways of saving are compared with this
    // setting active too.
    settings->EmbedSysFiles = true;
    auto compiler = compile(design);
    ASSERT_TRUE(compiler->SaveLog(path("a.wrt8")));
    ASSERT_TRUE(compiler->SaveToFile(path("b.wrt8")));
    const QByteArray a = ReadBytes(path("a.wrt8"));
    // Two empty results would also be equal, so the content is checked first.
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, ReadBytes(path("b.wrt8")));
}

} // namespace
