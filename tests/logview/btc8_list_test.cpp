/*
 * Checks a batch list from its text form to finished files: entries are written and read back, bad
 * input is refused with a set message, and whole batches are compiled into logs and PDFs. The
 * tests based on the fixture work on copies in its folder and read the outcome from two places,
 * the files left there and the status messages recorded. Loading and running report differently: a
 * load may fail without a message, while the failing runs here leave exactly one error. The
 * recorded messages pile up within a test, so a test that provokes several failures clears them
 * before each one. The fixture also installs its own log hand-over, through which the tests see
 * whether a compiled document is still held.
 */
#include "logview/btc8_list.h"

#include "compile/log_view_handover.h"
#include "compile/wr_graphics.h"
#include "foundation/exceptions.h"
#include "logview/document_handover.h"
#include "platform/xml_tree.h"
#include "sample_road_fixture.h"
#include "us_date_cases.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace wm;
using namespace wm::test;

namespace {

// Gives a date as days since 30 December 1899, with the time of day as a fraction of 86400
// seconds. For 1 June 2020 at 14:30:15 that is 43983 whole days plus 52215 / 86400, about
// 43983.60434.
double serial(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + double(h * 3600 + min * 60 + s) / 86400.0;
}

// Settings, status window and recorded messages; the sample borehole, design
// and registrations for the runs.
class Btc8 : public TSampleRoad {
protected:
    // The base class sets up first; the hand-over installed before the test is kept so that it can
    // be put back.
    void SetUp() override
    {
        TSampleRoad::SetUp();
        savedHandover = SetLogViewHandover(handover);
    }
    // Undoes SetUp in reverse order. The hand-over is global to the program, so leaving this one
    // installed would carry its documents into the next test, as would the null one that a test
    // installs.
    void TearDown() override
    {
        SetLogViewHandover(savedHandover);
        TSampleRoad::TearDown();
    }

    QString Path(const QString &name) const { return dir.filePath(name); }

    // A batch fixture copied beside copies of the sample borehole and design.
    QString CopyWithSamples(const QString &source)
    {
        // The batch files name their data and design without a folder, and such names resolve
        // beside the batch file, so the samples have to lie in the same folder as the copy.
        for (const char *sample : {"BH-101.ldat8", "sample-log.ldfx8"})
            WriteBytes(Path(QString::fromLatin1(sample)),
                       ReadBytes(ResourcePath(QStringLiteral("samples/") + QString::fromLatin1(sample))));
        const QString target = Path(QFileInfo(source).fileName());
        WriteBytes(target, ReadBytes(source));
        // Returns the copy's path. Tests rewrite that file freely; the fixture in the source tree
        // is only read.
        return target;
    }

    // The recorded messages of one kind in the order they came, without surrounding blanks, so
    // that a test can compare the whole list and notice an extra message as well as a missing one.
    QStringList Texts(TMsgDlgType kind)
    {
        QStringList texts;
        for (const TStatusWindowMessage &w : messages->Windows)
            if (w.Kind == kind)
                texts << w.MemoText.trimmed();
        return texts;
    }
    QStringList Errors() { return Texts(TMsgDlgType::mtError); }

    // Writes the text as given, well formed or not, and returns the path ready for loading.
    QString WriteBatch(const QString &name, const QByteArray &xml)
    {
        WriteBytes(Path(name), xml);
        return Path(name);
    }

    // Held here as well as by the program, so that a test can count the documents still open after
    // a run.
    std::shared_ptr<TDocumentHandover> handover = std::make_shared<TDocumentHandover>();
    std::shared_ptr<ILogViewHandover> savedHandover;
};

// An entry with every field set for the round trip. The three headers differ from each other, and
// so do the three footers, so a mix-up between pages shows. One date carries a time of day and the
// others are whole days, which covers both written forms.
TBtc8Rec FullEntry()
{
    TBtc8Rec r(QStringLiteral("BH-101.ldat8"));
    r.DesignName = QStringLiteral("designs/sample-log.ldfx8");
    r.LogName = QStringLiteral("logs/BH-101.WRT8");
    r.StartDepth = 1234.567;
    r.TotalDepth = 2000.125;
    r.Scale = 12.5;
    r.UseCollar = true;
    r.PageStyle = psCustom;
    r.P1Hdr = hHeader2;
    r.P2Hdr = hHeader1;
    r.PNHdr = hNone;
    r.P1Ftr = fFooter1;
    r.P2Ftr = fFooter2;
    r.PNFtr = fNone;
    r.Report = true;
    r.DateType = ftRange;
    r.UseTime = true;
    r.ExactDate = serial(2020, 6, 1);
    r.StartDate = serial(2020, 6, 1, 14, 30, 15);
    r.EndDate = serial(2020, 12, 31);
    // Sets the eight lowest action bits at once.
    r.Actions = 0xFF;
    r.PdfName = QStringLiteral("BH-101 log.pdf");
    r.PdfDisplay = true;
    r.DpiOut = 600;
    return r;
}

// Compares field by field, so a failure names the field that was lost. A field added to the entry
// needs a line here, or its loss in the file goes unnoticed.
void ExpectSameEntry(const TBtc8Rec &a, const TBtc8Rec &b)
{
    EXPECT_EQ(a.DataName, b.DataName);
    EXPECT_EQ(a.DesignName, b.DesignName);
    EXPECT_EQ(a.LogName, b.LogName);
    // Depths and scale must match exactly: depths are written with all the digits they need, and
    // 12.5 fits the shorter form of the scale.
    EXPECT_EQ(a.StartDepth, b.StartDepth);
    EXPECT_EQ(a.TotalDepth, b.TotalDepth);
    EXPECT_EQ(a.Scale, b.Scale);
    EXPECT_EQ(a.UseCollar, b.UseCollar);
    EXPECT_EQ(a.PageStyle, b.PageStyle);
    EXPECT_EQ(a.P1Hdr, b.P1Hdr);
    EXPECT_EQ(a.P2Hdr, b.P2Hdr);
    EXPECT_EQ(a.PNHdr, b.PNHdr);
    EXPECT_EQ(a.P1Ftr, b.P1Ftr);
    EXPECT_EQ(a.P2Ftr, b.P2Ftr);
    EXPECT_EQ(a.PNFtr, b.PNFtr);
    EXPECT_EQ(a.Report, b.Report);
    EXPECT_EQ(a.DateType, b.DateType);
    EXPECT_EQ(a.UseTime, b.UseTime);
    // Dates pass through a calendar text and are computed anew when read, so the day fraction may
    // differ in its last bits; a few units in the last place are allowed.
    EXPECT_DOUBLE_EQ(a.ExactDate, b.ExactDate);
    EXPECT_DOUBLE_EQ(a.StartDate, b.StartDate);
    EXPECT_DOUBLE_EQ(a.EndDate, b.EndDate);
    EXPECT_EQ(a.Actions, b.Actions);
    EXPECT_EQ(a.PdfName, b.PdfName);
    EXPECT_EQ(a.PdfDisplay, b.PdfDisplay);
    EXPECT_EQ(a.DpiOut, b.DpiOut);
}

// ---- The file ----------------------------------------------------------------------

TEST_F(Btc8, SavedListHasTheFileLayoutAndLoadsBackFieldByField)
{
    TBtc8List list;
    list.Add(std::make_unique<TBtc8Rec>(FullEntry()));
    auto second = std::make_unique<TBtc8Rec>(FullEntry());
    // One action instead of eight, so the two entries must differ in the actions written and a
    // list shared between them would show.
    second->Actions = BatchActionBit(baJpg);
    second->DataName = QStringLiteral("other.ldat8");
    list.Add(std::move(second));

    const QString fn = Path(QStringLiteral("list.btc8"));
    ASSERT_TRUE(list.SaveToFile(fn));
    EXPECT_EQ(list.Filename, fn);
    // Pins the whole layout against a stored file: a change in element order, number form or
    // indentation fails here even if the list would still load its own output.
    EXPECT_EQ(QString::fromUtf8(ReadBytes(fn)), QString::fromUtf8(ReadBytes(FixturePath(QStringLiteral("batch/round_trip.btc8")))));

    TBtc8List loaded;
    ASSERT_TRUE(loaded.LoadFromFile(fn));
    EXPECT_EQ(loaded.Filename, fn);
    ASSERT_EQ(loaded.GetCount(), 2);
    ExpectSameEntry(loaded.Items(0), list.Items(0));
    ExpectSameEntry(loaded.Items(1), list.Items(1));
    // Neither data file exists: each is warned about and kept.
    EXPECT_EQ(Texts(TMsgDlgType::mtWarning).size(), 2);
    EXPECT_TRUE(Texts(TMsgDlgType::mtWarning).value(0).startsWith(QStringLiteral("Unable to find the file: ")));
}

TEST(Btc8Text, NumbersAndDatesInTheirFileForms)
{
    // The scale keeps nine significant digits, drops trailing zeros and uses no exponent. So 1/3
    // stops at 0.333333333, the binary excess of 0.1 + 0.2 vanishes, and 123456789.4 loses its
    // fraction because the whole part already takes all nine.
    struct Case {
        double value;
        const char *scale;
    } const scales[] = {{12.5, "12.5"},          {10, "10"},          {1.0 / 3.0, "0.333333333"},
                        {0.1 + 0.2, "0.3"},      {-2.54, "-2.54"},    {123456789.4, "123456789"},
                        {1e12, "1000000000000"}, {0.00001, "0.00001"}, {0, "0"}};
    for (const Case &c : scales)
        EXPECT_EQ(Btc8ScaleToStr(c.value), QString::fromLatin1(c.scale)) << c.value;

    // Depths come back exactly, whatever their size.
    for (double depth : {1234.567, 0.1, 1e-7, 98765.4321, -12.000001, 3e15}) {
        // The text is read back with the XML number reader and compared without tolerance, so any
        // rounding on the way out fails, even for 1e-7 or 3e15.
        double back = 0;
        ASSERT_TRUE(XmlStrToFloat(Btc8DepthToStr(depth), back)) << depth;
        EXPECT_EQ(back, depth);
    }
    EXPECT_EQ(Btc8DepthToStr(1234.567), QStringLiteral("1234.567"));

    // A whole day is written without a time. Five seconds past midnight is enough to bring the
    // time in, and the hour 0 is then written as 12 AM.
    EXPECT_EQ(Btc8DateToStr(serial(2020, 6, 1)), QStringLiteral("6/1/2020"));
    EXPECT_EQ(Btc8DateToStr(serial(2020, 6, 1, 14, 30, 15)), QStringLiteral("6/1/2020 2:30:15 PM"));
    EXPECT_EQ(Btc8DateToStr(serial(2020, 12, 31, 0, 0, 5)), QStringLiteral("12/31/2020 12:00:05 AM"));
}

TEST_F(Btc8, ReadingIgnoresCaseOrderAndUnknownsAndSkipsForeignEntries)
{
    // Values set apart for this test, so that the entry's resolution and scale, which the file
    // leaves out, can be traced to the settings.
    settings->PdfDpi = 120;
    settings->ScaleY = 7;
    const QString fn = WriteBatch(QStringLiteral("loose.btc8"), R"(<?xml version="1.0" encoding="utf-8"?>
<batch8>
  <FOO><DATA_FILE>x.ldat8</DATA_FILE></FOO>
  <Batch>
    <actions><pdf/><Unknown/><TIFF/></actions>
    <pfd_display>0</pfd_display>
    <Collar>TRUE</Collar>
    <WHATEVER>1</WHATEVER>
    <exact_date>12/31/2020 11:05 pm</exact_date>
    <start_date>1/2/24</start_date>
    <Data_File>BH-101.ldat8</Data_File>
  </Batch>
</batch8>)");
    // The data file only has to exist; without it the load would add a warning and the last check
    // would fail.
    WriteBytes(Path(QStringLiteral("BH-101.ldat8")), "x");

    TBtc8List list;
    ASSERT_TRUE(list.LoadFromFile(fn));
    ASSERT_EQ(list.GetCount(), 1);
    const TBtc8Rec &r = list.Items(0);
    EXPECT_EQ(r.DataName, QStringLiteral("BH-101.ldat8"));
    // The unknown action between the two known ones sets no bit and does not stop the reading of
    // those after it.
    EXPECT_EQ(r.Actions, BatchActionBit(baPdf) | BatchActionBit(baTiff));
    EXPECT_FALSE(r.PdfDisplay);
    EXPECT_TRUE(r.UseCollar);
    // A time without seconds and with a small "pm" is accepted: 11:05 pm becomes 23:05.
    EXPECT_DOUBLE_EQ(r.ExactDate, serial(2020, 12, 31, 23, 5));
    EXPECT_DOUBLE_EQ(r.StartDate, serial(2024, 1, 2)); // a two-digit year of this century
    // Missing elements keep the settings' values.
    EXPECT_EQ(r.DpiOut, 120);
    EXPECT_EQ(r.Scale, 7);
    // Loaded without a name, the entry derives no output names.
    EXPECT_TRUE(r.LogName.isEmpty());
    // The one error comes from the foreign FOO element, which is skipped while the load still
    // succeeds. Unknown elements inside a batch entry pass without a word.
    EXPECT_EQ(Errors(), QStringList{QStringLiteral("Invalid batch entry.")});
    EXPECT_TRUE(Texts(TMsgDlgType::mtWarning).isEmpty());
}

TEST_F(Btc8, FilesThatDoNotLoadSayWhyAndKeepWhatWasRead)
{
    // One complete entry followed by the opening of a second, which each case fills with something
    // unreadable. A bad value therefore keeps one entry. In broken.btc8 the second entry is never
    // closed, the XML itself is invalid, and not even the first entry is kept.
    const QByteArray head = "<?xml version=\"1.0\"?><BATCH8><BATCH><DATA_FILE>a.ldat8</DATA_FILE></BATCH><BATCH>";
    struct Case {
        const char *name;
        QByteArray body;
        int kept;
        const char *error; // empty: no message
    } const cases[] = {
        {"depth.btc8", head + "<START_DEPTH>abc</START_DEPTH></BATCH></BATCH8>", 1,
         "'abc' is not a valid floating point value - Unable to open [depth.btc8]."},
        {"dpi.btc8", head + "<DPI>9.5</DPI></BATCH></BATCH8>", 1, " - Unable to open [dpi.btc8]."},
        {"dpi0.btc8", head + "<DPI>0</DPI></BATCH></BATCH8>", 1, " - Unable to open [dpi0.btc8]."},
        {"style.btc8", head + "<PAGE_STYLE>9</PAGE_STYLE></BATCH></BATCH8>", 1, " - Unable to open [style.btc8]."},
        {"bool.btc8", head + "<REPORT>maybe</REPORT></BATCH></BATCH8>", 1, " - Unable to open [bool.btc8]."},
        {"date.btc8", head + "<END_DATE>2/30/2020</END_DATE></BATCH></BATCH8>", 1, " - Unable to open [date.btc8]."},
        {"broken.btc8", head + "</BATCH8>", 0, " - Unable to open [broken.btc8]."},
        {"bad_root.btc8", ReadBytes(FixturePath(QStringLiteral("batch/bad_root.btc8"))), 0,
         "Not a valid batch file - Unable to open [bad_root.btc8]."},
        {"empty_root.btc8", ReadBytes(FixturePath(QStringLiteral("batch/empty_root.btc8"))), 0, ""},
    };
    for (const Case &c : cases) {
        messages->Windows.clear();
        TBtc8List list;
        // A marker name, to show that a failed load does not take over the name of the file it
        // could not read.
        list.Filename = QStringLiteral("before");
        EXPECT_FALSE(list.LoadFromFile(WriteBatch(QString::fromLatin1(c.name), c.body))) << c.name;
        EXPECT_EQ(list.GetCount(), c.kept) << c.name;
        EXPECT_EQ(list.Filename, QStringLiteral("before")) << c.name;
        const QStringList errors = Errors();
        // A valid root without entries returns false but gives no message and no LoadError, so a
        // caller cannot rely on an error text to explain every failure.
        if (*c.error == 0) {
            EXPECT_TRUE(errors.isEmpty()) << c.name;
            EXPECT_TRUE(list.LoadError.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(errors.size(), 1) << c.name;
            // Only the end of the message is compared; for most cases the table leaves the reason
            // in front of it open.
            EXPECT_TRUE(errors[0].endsWith(QString::fromLatin1(c.error))) << c.name << ": " << errors[0].toStdString();
            EXPECT_EQ(list.LoadError, errors[0]);
        }
    }
}

TEST_F(Btc8, FilterDatesTakeTheirShortYearsFromTheClock)
{
    // Builds a file whose one entry has just a data file and the date under test.
    const auto batch = [](const char *date) {
        return QByteArray("<?xml version=\"1.0\"?><BATCH8><BATCH><DATA_FILE>a.ldat8</DATA_FILE><EXACT_DATE>") + date
            + "</EXACT_DATE></BATCH></BATCH8>";
    };
    for (const TUsDateCase &c : kUsDateCases) {
        SCOPED_TRACE(c.Text);
        // The clock has to be replaced before the load, because a short year is completed while
        // the file is being read.
        FakeClock clock(c.Noon());
        TBtc8List list;
        ASSERT_TRUE(list.LoadFromFile(WriteBatch(QStringLiteral("short_year.btc8"), batch(c.Text))));
        EXPECT_DOUBLE_EQ(list.Items(0).ExactDate, c.Serial());
    }
    // A time of day alone gives no day to filter on.
    messages->Windows.clear();
    TBtc8List list;
    // Taken as a number, 10:30 AM would be 0.4375, a moment on 30 December 1899. The load is
    // refused instead, with the text quoted in the message.
    EXPECT_FALSE(list.LoadFromFile(WriteBatch(QStringLiteral("time_only.btc8"), batch("10:30 AM"))));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral("'10:30 AM' is not a valid date and time"))) << Errors()[0].toStdString();
}

TEST_F(Btc8, SaveFailureIsReportedAndLeavesTheOldFile)
{
    // A plain file takes the place of the folder, so nothing can be created below it.
    WriteBytes(Path(QStringLiteral("blocker")), "not a folder");
    TBtc8List list;
    list.Add(std::make_unique<TBtc8Rec>(QStringLiteral("a.ldat8")));
    EXPECT_FALSE(list.SaveToFile(Path(QStringLiteral("blocker/list.btc8"))));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].endsWith(QStringLiteral(" - Unable to save [list.btc8].")));
    // The list takes on a file name only once the save has succeeded.
    EXPECT_TRUE(list.Filename.isEmpty());
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("blocker"))), QByteArray("not a folder"));
}

TEST_F(Btc8, NewEntryTakesTheSettingsAndNamesFromItsDataFile)
{
    settings->DesignFile = QStringLiteral("/designs/main.ldfx8");
    settings->ScaleY = 25;
    settings->EndDepth = 80;
    settings->PdfDpi = 600;
    settings->Page1Footer = fFooter2;
    // Only the last extension is replaced, so the ".2" stays part of the name, and the folder with
    // its backslashes is carried over unchanged.
    const TBtc8Rec r(QStringLiteral("C:\\wells\\bh.2.ldat8"));
    EXPECT_EQ(r.DesignName, QStringLiteral("/designs/main.ldfx8"));
    EXPECT_EQ(r.LogName, QStringLiteral("C:\\wells\\bh.2.WRT8"));
    EXPECT_EQ(r.PdfName, QStringLiteral("C:\\wells\\bh.2.pdf"));
    EXPECT_EQ(r.Scale, 25);
    EXPECT_EQ(r.TotalDepth, 80);
    EXPECT_EQ(r.DpiOut, 600);
    EXPECT_EQ(r.P1Ftr, fFooter2);
    EXPECT_EQ(r.Actions, 0);
    // Without a data file there is nothing to derive an output name from.
    EXPECT_TRUE(TBtc8Rec().LogName.isEmpty());
}

// ---- Runs -----------------------------------------------------------------------------

TEST_F(Btc8, SampleBatchWritesItsOutputsBesideTheBatchFile)
{
    const QString fn = CopyWithSamples(ResourcePath(QStringLiteral("samples/BH-101.btc8")));
    // Relative names resolve against the batch file, not the working folder.
    ASSERT_NE(QDir::currentPath(), dir.path());
    // On failure the recorded errors are printed with the assertion, since the false result alone
    // does not say which step failed.
    ASSERT_TRUE(RunBatchFile(fn)) << Errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(ReadBytes(Path(QStringLiteral("BH-101.pdf"))).startsWith("%PDF"));
    EXPECT_GT(QFileInfo(Path(QStringLiteral("BH-101.WRT8"))).size(), 0);
    // The entry's settings stay; its document is freed after the outputs.
    EXPECT_EQ(settings->ScaleY, 10);
    EXPECT_EQ(settings->PdfDpi, 150);
    // The sample log's first header and footer on every page, as an interactive
    // log of the sample shows them: the settings the run leaves keep them.
    for (const THeaderType h : {settings->Page1Header, settings->PageMidHeader, settings->PageNHeader})
        EXPECT_EQ(h, hHeader1);
    for (const TFooterType f : {settings->Page1Footer, settings->PageMidFooter, settings->PageNFooter})
        EXPECT_EQ(f, fFooter1);
    // The run released its document, in contrast to an entry compiled directly with
    // Compile(false), which leaves one open.
    EXPECT_EQ(handover->Count(), 0);

    // A hand-over that only holds logs gives the log up to the runner.
    QFile::remove(Path(QStringLiteral("BH-101.pdf")));
    // The PDF was removed just before, so the one found below must come from this second run, made
    // with no document hand-over installed.
    SetLogViewHandover(nullptr);
    EXPECT_TRUE(RunBatchFile(fn));
    EXPECT_TRUE(ReadBytes(Path(QStringLiteral("BH-101.pdf"))).startsWith("%PDF"));
}

TEST_F(Btc8, FirstFailingEntryEndsTheRun)
{
    const QString fn = CopyWithSamples(FixturePath(QStringLiteral("batch/three_entries.btc8")));
    EXPECT_FALSE(RunBatchFile(fn));
    // The second entry's missing design is the only error, which shows that the third entry was
    // not tried. What the first entry wrote before the failure stays on disk.
    EXPECT_EQ(Errors(), QStringList{QStringLiteral("Error: missing file [missing.ldfx8].")});
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("first.WRT8"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("first.pdf"))));
    for (const char *name : {"second.WRT8", "second.pdf", "third.WRT8", "third.pdf"})
        EXPECT_FALSE(QFileInfo::exists(Path(QString::fromLatin1(name)))) << name;
}

TEST_F(Btc8, RunsThatCompileNothingFail)
{
    // Three ways to have nothing to compile. Loading the empty root gives no message of its own,
    // so the text expected for it comes from the run.
    struct Case {
        QString file;
        const char *error;
    } const cases[] = {
        {Path(QStringLiteral("nothere.btc8")), "Error: missing file [nothere.btc8]."},
        {CopyWithSamples(FixturePath(QStringLiteral("batch/bad_root.btc8"))),
         "Not a valid batch file - Unable to open [bad_root.btc8]."},
        {CopyWithSamples(FixturePath(QStringLiteral("batch/empty_root.btc8"))),
         "The batch file [empty_root.btc8] holds no batch entry."},
    };
    for (const Case &c : cases) {
        messages->Windows.clear();
        EXPECT_FALSE(RunBatchFile(c.file)) << c.error;
        EXPECT_EQ(Errors(), QStringList{QString::fromLatin1(c.error)});
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("bad.WRT8"))));
}

TEST_F(Btc8, FailedOutputFailsTheEntryAndStopsTheRun)
{
    const QString fn = CopyWithSamples(FixturePath(QStringLiteral("batch/three_entries.btc8")));
    // A file where the log's folder should be: unwritable even for root.
    WriteBytes(Path(QStringLiteral("blocker")), "x");
    QByteArray xml = ReadBytes(fn);
    xml.replace("<LOG_NAME>first.WRT8</LOG_NAME>", "<LOG_NAME>blocker/first.WRT8</LOG_NAME>");
    // Gives the second entry a design that exists. Otherwise its outputs would be absent for the
    // old reason, and their absence would not prove that the failed output stopped the run.
    xml.replace("<DESIGN_NAME>missing.ldfx8</DESIGN_NAME>", "<DESIGN_NAME>sample-log.ldfx8</DESIGN_NAME>");
    WriteBytes(fn, xml);

    EXPECT_FALSE(RunBatchFile(fn));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral("Unable to save [first.WRT8]"))) << Errors()[0].toStdString();
    // The other output of the entry is still made; the next entry is not compiled.
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("first.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("second.WRT8"))));

    // A PDF that cannot be written fails the entry too.
    messages->Windows.clear();
    // The text still holds the earlier edits, so the log name is put right before the PDF is
    // blocked; just one output fails in each run.
    xml.replace("<LOG_NAME>blocker/first.WRT8</LOG_NAME>", "<LOG_NAME>first.WRT8</LOG_NAME>");
    xml.replace("<PDF>first.pdf</PDF>", "<PDF>blocker/first.pdf</PDF>");
    WriteBytes(fn, xml);
    EXPECT_FALSE(RunBatchFile(fn));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].endsWith(QStringLiteral(" - Unable to write [first.pdf]."))) << Errors()[0].toStdString();
    // The first run could not write this log, so its presence shows that the second run saved it
    // although the PDF failed.
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("first.WRT8"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("second.WRT8"))));
}

TEST_F(Btc8, EveryOutputNotWrittenFailsTheRunAndSaysWhich)
{
    const QString fn = CopyWithSamples(ResourcePath(QStringLiteral("samples/BH-101.btc8")));
    // The unedited text is kept in memory because each case overwrites the file on disk; every
    // edit starts from it and none builds on the one before.
    const QByteArray sample = ReadBytes(fn);
    struct Case {
        QString label;
        QByteArray from, to;
        QString error;
    };
    // The replaced texts must match the sample to the letter: a search that finds nothing leaves
    // the batch unchanged, and the run would then succeed.
    QList<Case> cases = {{QStringLiteral("save without a name"), "<LOG_NAME>BH-101.WRT8</LOG_NAME>", "<LOG_NAME/>",
                          QStringLiteral("No compiled-log file name is given - the log of [BH-101.ldat8] is not saved.")}};
    // Outputs an entry names no file for.
    for (const char *action : {"Html", "Bmp", "Jpg", "Png", "Tiff"})
        cases << Case{QLatin1String(action), "<Pdf/>", QByteArray("<Pdf/><") + action + "/>",
                      QStringLiteral("The entry of [BH-101.ldat8] asks for %1 output, which a batch file cannot "
                                     "write - it is not written.")
                          .arg(QLatin1String(action))};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        messages->Windows.clear();
        // Removes the PDF of the previous case, which would otherwise satisfy the check at the end
        // of this one.
        QFile::remove(Path(QStringLiteral("BH-101.pdf")));
        WriteBytes(fn, QByteArray(sample).replace(c.from, c.to));
        EXPECT_FALSE(RunBatchFile(fn));
        EXPECT_EQ(Errors(), QStringList{c.error});
        // The entry's other outputs are still made.
        EXPECT_TRUE(ReadBytes(Path(QStringLiteral("BH-101.pdf"))).startsWith("%PDF"));
    }
}

TEST_F(Btc8, OutputsNamingAFileTheRunReadsAreRefused)
{
    const QString fn = CopyWithSamples(ResourcePath(QStringLiteral("samples/BH-101.btc8")));
    const QString threeEntries = CopyWithSamples(FixturePath(QStringLiteral("batch/three_entries.btc8")));
    const QByteArray sample = ReadBytes(fn);
    const QByteArray three = ReadBytes(threeEntries);
    // Each case turns one output name into the path of a file the run reads; output, what and
    // input are the three parts of the expected message.
    const struct {
        const char *label;
        QString batch;
        QByteArray original, from, to;
        QString output, what, input;
    } cases[] = {
        {"log over the data file", fn, sample, "<LOG_NAME>BH-101.WRT8</LOG_NAME>", "<LOG_NAME>BH-101.ldat8</LOG_NAME>",
         Path(QStringLiteral("BH-101.ldat8")), "data file", Path(QStringLiteral("BH-101.ldat8"))},
        {"PDF over the design", fn, sample, "<PDF>BH-101.pdf</PDF>", "<PDF>./sample-log.ldfx8</PDF>",
         Path(QStringLiteral("sample-log.ldfx8")), "design file", Path(QStringLiteral("sample-log.ldfx8"))},
        {"PDF over the batch file", fn, sample, "<PDF>BH-101.pdf</PDF>", "<PDF>BH-101.btc8</PDF>",
         Path(QStringLiteral("BH-101.btc8")), "batch file", fn},
        // The second entry's design does not exist yet; the first may not make it.
        {"log over a later entry's design", threeEntries, three, "<LOG_NAME>first.WRT8</LOG_NAME>",
         "<LOG_NAME>missing.ldfx8</LOG_NAME>", Path(QStringLiteral("missing.ldfx8")), "design file",
         Path(QStringLiteral("missing.ldfx8"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        messages->Windows.clear();
        WriteBytes(c.batch, QByteArray(c.original).replace(c.from, c.to));
        // Read after the batch is written, since in one case the batch file is itself the input
        // that must stay unchanged.
        const QByteArray inputBefore = ReadBytes(c.input);
        EXPECT_FALSE(RunBatchFile(c.batch));
        // The names are compared as resolved paths: "./sample-log.ldfx8" is recognised as the
        // design and reported without the "./".
        EXPECT_EQ(Errors(), QStringList{QStringLiteral("The output file [%1] is the %2 [%3] of this run; it is not written.")
                                            .arg(c.output, c.what, c.input)});
        EXPECT_EQ(ReadBytes(c.input), inputBefore);
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("missing.ldfx8"))));
}

TEST_F(Btc8, ADesignThatKeepsNoKnownColumnMakesNoLog)
{
    messages->Headless = true;
    const QString fn = CopyWithSamples(ResourcePath(QStringLiteral("samples/BH-101.btc8")));
    // Must follow the copying, which would put the usable sample design back under the same name.
    WriteBytes(Path(QStringLiteral("sample-log.ldfx8")), ReadBytes(FixturePath(QStringLiteral("batch/unknown_only.ldfx8"))));
    EXPECT_FALSE(RunBatchFile(fn));
    EXPECT_EQ(Texts(TMsgDlgType::mtWarning), QStringList{QStringLiteral("Unidentified item [SEISMIC_TRACE] was skipped.")});
    // The skipped column alone is a warning; it becomes an error because no known column is left
    // to make a log from.
    EXPECT_EQ(Errors(), QStringList{QStringLiteral("The design [sample-log.ldfx8] holds no column the program knows "
                                                   "(skipped: SEISMIC_TRACE) - no log is made.")});
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("BH-101.WRT8"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("BH-101.pdf"))));
}

TEST_F(Btc8, EntryWithoutActionsCompilesAndWritesNothing)
{
    const QString fn = CopyWithSamples(ResourcePath(QStringLiteral("samples/BH-101.btc8")));
    TBtc8List list;
    ASSERT_TRUE(list.LoadFromFile(fn));
    list.Items(0).Actions = 0;
    // Compiles the entry directly, without the batch runner. Having no outputs to write counts as
    // success.
    EXPECT_TRUE(list.Items(0).Compile(false));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("BH-101.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("BH-101.WRT8"))));
    // Outside the command line the compiled page stays open.
    ASSERT_EQ(handover->Count(), 1);
}

TEST_F(Btc8, HandoverKeepsOneDocumentPerLogUntilReleased)
{
    // A hand-over of its own, separate from the installed one, so the counts below include only
    // what this test puts in.
    TDocumentHandover own;
    auto first = std::make_unique<TWRBaseList>();
    // The address is taken before the move empties the owning pointer; it later serves to show
    // that the page holds this very log and not a copy.
    TWRBaseList *firstLog = first.get();
    ILogViewPage *page = own.DisplayLog(std::move(first), QStringLiteral("BH-101 (2)"), true);
    TLogDocumentPage *docPage = own.Find(page);
    ASSERT_NE(docPage, nullptr);
    EXPECT_EQ(&docPage->Document.WRList(), firstLog);
    EXPECT_EQ(docPage->Document.fTabFileName, QStringLiteral("BH-101 (2)"));
    EXPECT_TRUE(docPage->Document.Modified());
    EXPECT_TRUE(docPage->Undocked);

    auto second = std::make_unique<TWRBaseList>();
    TWRBaseList *secondLog = second.get();
    // Replaces the log inside the page and keeps the page itself, so docPage can still be used
    // afterwards.
    own.UpdateLog(*page, std::move(second));
    EXPECT_EQ(&docPage->Document.WRList(), secondLog);

    // A page this hand-over never gave out. Updating it throws, looking it up gives null, and
    // releasing it does nothing, so the count stays at one.
    THeldLogView foreign;
    EXPECT_THROW(own.UpdateLog(foreign, std::make_unique<TWRBaseList>()), Exception);
    EXPECT_EQ(own.Find(&foreign), nullptr);
    own.Release(&foreign);
    EXPECT_EQ(own.Count(), 1);
    own.Release(page);
    EXPECT_EQ(own.Count(), 0);
}

} // namespace
