// The LAS 2.0 writer: the golden file, the depth grid and fields, the file's
// validity by the CWLS rules and its round trip through our reader, the three
// resamplings, the mended header texts, and a failed or cancelled save.
#include "exchange/las/las_export.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "exchange/las/las_export_options.h"
#include "exchange/las/las_reader.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "test_feedback.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace wm {
namespace {

void addPoint(TBaseDataList *table, double depth, double value)
{
    // MissingValue stands for an empty cell: the row keeps its depth but its value is cleared,
    // which is not the same as having no row at that depth.
    auto row = std::make_unique<TPointData>();
    row->Depth.SetValue(depth, fkReal);
    if (value != MissingValue)
        row->Value.SetValue(value, fkReal);
    else
        row->Value.Clear();
    table->AddData(std::move(row));
}

void addInterval(TBaseDataList *table, double top, double base, double value)
{
    auto row = std::make_unique<TIntervalData>();
    row->Top.SetValue(top, fkReal);
    row->Base.SetValue(base, fkReal);
    row->Value.SetValue(value, fkReal);
    table->AddData(std::move(row));
}

void addText(TBaseDataList *table, const QString &field, const QString &text)
{
    // The table's count before the addition is passed as the last argument, so the texts are
    // numbered from 0 in the order in which they are added.
    table->AddData(std::make_unique<TEditData>(QString(), field, text, table->Count()));
}

// The data set of the golden file: two curves, an interval table, a percentage
// table of two fields, a tadpole table, three header texts and a long comment.
std::unique_ptr<TWRDataModule> goldenData()
{
    auto data = std::make_unique<TWRDataModule>();
    data->Name = "BH-12";
    data->TopDepth = 0;
    data->BaseDepth = 10;
    // Twelve words of nine equal letters, each followed by a blank, make 120 characters, too long
    // for one line of the Other section. The export breaks them into two, which the read-back test
    // counts.
    QString comment;
    for (int i = 0; i < 12; ++i)
        comment += QString(9, QChar(u'a' + i)) + QLatin1Char(' ');
    data->Comments = comment;
    TBaseDataList *texts = data->AddNewList(QString(), QString(), wrText);
    addText(texts, "Well", "Quillan Creek 4");
    addText(texts, "Company", "Marlowe Drilling");
    addText(texts, "Driller", "J. Okafor");
    TBaseDataList *gr = data->AddNewList("GR", "Point Data", wrPoint);
    // The readings lie 0.25 below the whole depths, so a grid of step 1 has to resample them. The
    // step at 10 takes the reading at 10.25, which is 40 + 10 * 1.5 = 55, when the closest point
    // is used.
    for (int d = 0; d <= 10; ++d)
        addPoint(gr, d + 0.25, 40 + d * 1.5);
    TBaseDataList *res = data->AddNewList("DEEPRESIST", "Point Data", wrPoint);
    // Readings come every 0.5 and those with d % 4 == 3 are empty: 1.5, 3.5, 5.5, 7.5 and 9.5.
    // None of these is a whole depth, so each step of 1 finds a reading of its own.
    for (int d = 0; d <= 20; ++d)
        addPoint(res, d * 0.5, d % 4 == 3 ? MissingValue : 10.0 / (d + 1));
    TBaseDataList *poro = data->AddNewList("Porosity", "Interval Data", wrInterval);
    // The intervals leave depths 0, 5 and 10 uncovered, which gives the exports cells that must be
    // written as the null value.
    addInterval(poro, 1, 4, 0.21);
    addInterval(poro, 6, 9.5, 0.18);
    auto *grain = static_cast<TPercentDataList *>(data->AddNewList("Grain", "Percent", wrPercentage));
    grain->AddCol("Sand");
    grain->AddCol("Clay");
    // The rows cover 0 to 5 and 5 to 10, with 60 and 40 in the first and 70 and 30 in the second,
    // so the two fields add up to 100 in both.
    for (int i = 0; i < 2; ++i) {
        auto row = std::make_unique<TPercentData>(2);
        row->Top.SetValue(i * 5.0, fkReal);
        row->Base.SetValue(i * 5.0 + 5, fkReal);
        row->Values.Values[0].SetValue(60.0 + i * 10, fkReal);
        row->Values.Values[1].SetValue(40.0 - i * 10, fkReal);
        grain->AddData(std::move(row));
    }
    TBaseDataList *dips = data->AddNewList("DIPS", "Tadpole", wrTadpole);
    for (int i = 0; i < 3; ++i) {
        auto row = std::make_unique<TTadpoleData>();
        row->Depth.SetValue(2.0 + i * 3, fkReal);
        row->Azimuth.SetValue(100.0 + i * 20, fkReal);
        row->Dip.SetValue(10.0 + i, fkReal);
        row->Value.SetValue(i * 0.5, fkReal);
        row->Color = 0x0000FF;
        dips->AddData(std::move(row));
    }
    return data;
}

// Reads a LAS file line by line in the file's own terms.
QStringList fileLines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // A final line feed would make split return an empty last line, which would be taken for a
    // blank data line. A CR at the end of a line stays, so callers can test for it or strip it.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// The CWLS LAS 2.0 rules a file of ours must keep, checked without our reader.
// Empty when the file keeps them all.
QStringList lasProblems(const QByteArray &bytes, const QString &nullText)
{
    QStringList problems;
    QStringList lines = fileLines(bytes);
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    QStringList order;
    QHash<QChar, QStringList> items;
    QStringList data;
    QChar section;
    for (const QString &line : lines) {
        // This test comes first because the data block runs to the end of the file: what follows
        // ~A is data, so a section title there is not recognised and fails later as a line of
        // non-numbers.
        if (section == QLatin1Char('A')) {
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                problems << QStringLiteral("blank or comment line in ~A");
            data << line;
            continue;
        }
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('~'))) {
            // Only the letter after the tilde decides the section, so "~Curve Information" and
            // "~C" count the same.
            section = line.at(1).toUpper();
            order << QString(section);
            continue;
        }
        if (section == QLatin1Char('O') || line.trimmed().isEmpty())
            continue;
        // MNEM.UNIT DATA : DESCRIPTION (blanks allowed before the dot), the
        // description after the last colon.
        static const QRegularExpression form(QStringLiteral("^\\s*([^.\\s]+)\\s*\\.(\\S*)\\s(.*):([^:]*)$"));
        // The mnemonic ends at the first dot and the unit at the first blank, so "DEEPRESIST.OHM.M
        // " gives DEEPRESIST and the unit OHM.M. The data part takes as much as it can, which
        // leaves the text after the last colon as description.
        const auto match = form.match(line);
        if (!match.hasMatch()) {
            problems << QStringLiteral("not a header line: ") + line;
            continue;
        }
        items[section] << match.captured(1) + QLatin1Char('|') + match.captured(3).trimmed();
    }
    const QString sections = order.join(QString());
    // Curve, parameter and other sections may be absent here and the rest must follow in this
    // order, each one once. A missing curve section is still reported below, as there is then no
    // first curve.
    static const QRegularExpression sectionOrder(QStringLiteral("^VWC?P?O?A$"));
    if (!sectionOrder.match(sections).hasMatch())
        problems << QStringLiteral("sections in the order ") + sections;
    // Looks up the first item of a section by its mnemonic. The marker returned when there is none
    // differs from an empty text, so a mnemonic that is present without data does not count as
    // missing.
    const auto value = [&items](QChar s, const char *mnemonic) -> QString {
        for (const QString &item : items.value(s))
            if (item.section(QLatin1Char('|'), 0, 0) == QLatin1String(mnemonic))
                return item.section(QLatin1Char('|'), 1);
        return QStringLiteral("<missing>");
    };
    if (value(QLatin1Char('V'), "VERS") != QLatin1String("2.0") || value(QLatin1Char('V'), "WRAP") != QLatin1String("NO"))
        problems << QStringLiteral("VERS or WRAP");
    for (const char *required : {"STRT", "STOP", "STEP", "NULL", "COMP", "WELL", "FLD", "LOC", "CNTY", "STAT",
                                 "CTRY", "SRVC", "DATE", "UWI"})
        if (value(QLatin1Char('W'), required) == QLatin1String("<missing>"))
            problems << QStringLiteral("no ") + QLatin1String(required);
    const QStringList curves = items.value(QLatin1Char('C'));
    if (curves.isEmpty() || !curves.first().startsWith(QLatin1String("DEPTH|")))
        problems << QStringLiteral("the first curve is not DEPTH");
    bool ok = false;
    const double start = value(QLatin1Char('W'), "STRT").toDouble(&ok);
    const double stop = value(QLatin1Char('W'), "STOP").toDouble();
    const double step = value(QLatin1Char('W'), "STEP").toDouble();
    value(QLatin1Char('W'), "NULL").toDouble(&ok);
    if (!ok || value(QLatin1Char('W'), "NULL") != nullText)
        problems << QStringLiteral("NULL is no number");
    // The decimals of STRT tell how far each depth was rounded: with four, by up to 0.00005. Two
    // neighbouring depths can be off in opposite directions, so their distance may differ from
    // STEP by twice that. With two decimals and a step of 0.125, the tolerance is just over 0.01.
    const QString decimals = value(QLatin1Char('W'), "STRT").section(QLatin1Char('.'), 1);
    const double half = 0.5 * std::pow(10.0, -double(decimals.size())) + 1e-9;
    double previous = 0;
    for (int i = 0; i < data.size(); ++i) {
        // Fixed columns are padded with blanks, so empty parts are dropped before the values are
        // counted against the curves.
        const QStringList fields = data[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != curves.size())
            problems << QStringLiteral("line %1 holds %2 values").arg(i).arg(fields.size());
        for (const QString &field : fields) {
            field.toDouble(&ok);
            if (!ok)
                problems << QStringLiteral("no number: ") + field;
        }
        // The first and last depths are compared exactly, since the header and the data block must
        // show the same rounded numbers. A stop that no step reaches must therefore not be written
        // as STOP.
        const double depth = fields.value(0).toDouble();
        if (i == 0 && depth != start)
            problems << QStringLiteral("first depth is not STRT");
        if (i > 0 && std::fabs(depth - previous - step) > 2 * half)
            problems << QStringLiteral("line %1 is no STEP from the one before").arg(i);
        if (i == data.size() - 1 && depth != stop)
            problems << QStringLiteral("last depth is not STOP");
        previous = depth;
    }
    return problems;
}

// Keeps what surrounds an export the same from run to run, namely the program title, the clock,
// the settings and the logger, so that the files written can be compared byte by byte. Each test
// has a temporary folder of its own.
class LasExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Logger is a global, so the earlier one is kept and put back in TearDown; otherwise it
        // would point into a fixture that no longer exists.
        savedLogger = Logger;
        Logger = &silent;
    }
    void TearDown() override { Logger = savedLogger; }

    // The wizard's proposals with the default settings, and the golden curve texts.
    TLASExportOptions optionsFor(const TWRDataModule &data, const QString &name)
    {
        // The order matters: the preset rows must exist before LoadCurves fills them, and the
        // curve rows exist only after it. The file name comes last and goes into the test's
        // folder.
        TLASExportOptions options;
        options.WellInfo = PresetWellRows();
        ReadLASSettings(options, *settings->WrINI);
        LoadCurves(options, data);
        options.FileName = dir.filePath(name);
        // A curve row does not give its name by itself; the names are looked up through the source
        // that LoadCurves left in the options.
        const TLASCurveTexts texts(options.Source);
        for (TLASCurveRow &row : options.Curves) {
            const QString name = texts.Name(row);
            if (name == QLatin1String("GR")) {
                row.SetUnits("API");
                row.SetAPI("45 310");
                row.SetDescription("Gamma Ray");
            } else if (name == QLatin1String("DEEPRESIST")) {
                row.SetUnits("OHM.M");
            } else if (name == QLatin1String("Sand") || name == QLatin1String("Clay")) {
                row.SetUnits("%");
            }
        }
        return options;
    }
    // The data set of a data file, read as the program reads it (through the
    // status window); null when it is refused.
    std::unique_ptr<TWRDataModule> loadDataFile(const QString &file)
    {
        std::unique_ptr<TWRDataModule> read;
        CreateStatusWindow(dir.filePath("none.err"), dir.filePath("log.txt"));
        const bool loaded = LoadDataFile(file, read);
        FreeStatusWindow();
        // The silent logger is set again after the status window is gone, so the exports that
        // follow do not depend on what the window left in the global.
        Logger = &silent;
        return loaded ? std::move(read) : nullptr;
    }
    QByteArray exportBytes(const TLASExportOptions &options, const TWRDataModule &data)
    {
        // A failed check or save is recorded without ending the test, and whatever the file then
        // holds is returned.
        EXPECT_EQ(CheckLASFinish(options).Check, TLASCheck::Ok) << CheckLASFinish(options).Message.toStdString();
        const TSaveResult result = RunLASExport(options, data, NoJobFeedback());
        EXPECT_TRUE(result.Ok) << result.Error.toStdString();
        return test::ReadBytes(options.FileName);
    }
    static QStringList dataLines(const QByteArray &bytes)
    {
        const QStringList lines = fileLines(bytes);
        // The data lines begin after the section title, with or without a CR. If the title is not
        // found, indexOf gives -1 and the whole file is returned, which makes the row counts of
        // the callers fail.
        return lines.mid(lines.indexOf(QRegularExpression(QStringLiteral("^~ASCII Data Block\\r?$"))) + 1);
    }
    // A difference is reported by name only, and the bytes written are kept in the test output
    // folder, where they can be compared with the fixture.
    void expectGolden(const QByteArray &bytes, const char *name)
    {
        const QString path = test::FixturePath(QStringLiteral("las/") + QLatin1String(name));
        if (bytes != test::ReadBytes(path)) {
            test::WriteBytes(test::TestOutputPath(QLatin1String(name)), bytes);
            ADD_FAILURE() << name << " differs; the file written is " << test::TestOutputPath(name).toStdString();
        }
    }

    // Answers that nothing was aborted, so no export stops because of the logger, and drops the
    // texts and percentages it gets.
    class TSilentLogger final : public ILogger {
    public:
        using ILogger::Add;
        bool GetAborted() override { return false; }
        int GetProgress() override { return 0; }
        bool GetGaugeVisible() override { return false; }
        void SetProgress(int) override {}
        void SetGaugeVisible(bool) override {}
        void SetAborted(bool) override {}
        void Add(const QString &) override {}
        void Overall_Percent(const QString &, double, double) override {}
        void Percent(double, double) override {}
        void Hide_Gauges() override {}
        void Hides() override {}
    } silent;
    ILogger *savedLogger = nullptr;
    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
    test::ScopedSettings settings{[](TDNA &dna) { dna.AppTitle = QStringLiteral("Welmora 8"); }};
    // A fixed time, since the golden files can only match if nothing in them depends on the day of
    // the run.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
};

TEST_F(LasExportTest, GoldenFilesWithAndWithoutTheParameterBlock)
{
    const auto data = goldenData();
    TLASExportOptions options = optionsFor(*data, "golden.las");
    const QByteArray bytes = exportBytes(options, *data);
    expectGolden(bytes, "export_golden.las");

    const QStringList lines = fileLines(bytes);
    const qsizetype gr = lines.indexOf(QRegularExpression(QStringLiteral("^GR  \\.API.*")));
    ASSERT_GE(gr, 0);
    // Columns counted from 1: four characters for the mnemonic, the dot and seven for the unit
    // make twelve, so the data starts at 13. The part before the colon is padded to 41 characters,
    // which puts the colon at 42.
    EXPECT_EQ(lines[gr].indexOf(QLatin1String("45 310")) + 1, 13);
    EXPECT_EQ(lines[gr].indexOf(QLatin1Char(':')) + 1, 42);
    const qsizetype deep = lines.indexOf(QRegularExpression(QStringLiteral("^DEEPRESIST\\..*")));
    ASSERT_GE(deep, 0);
    // A mnemonic longer than four characters pushes the rest to the right; the dot must still
    // follow it at once and a blank must end the unit.
    EXPECT_TRUE(lines[deep].startsWith(QLatin1String("DEEPRESIST.OHM.M "))) << lines[deep].toStdString();

    // The second export goes to another file from the same options, so the parameter block is the
    // one difference asked for.
    options.IncludeParameters = false;
    options.FileName = dir.filePath("noparam.las");
    const QByteArray noParameters = exportBytes(options, *data);
    expectGolden(noParameters, "export_golden_noparam.las");
    EXPECT_FALSE(noParameters.contains("~Parameter")) << "no parameter block at all";
}

TEST_F(LasExportTest, DepthGridAndFields)
{
    // All cases have eleven lines, from 0 to 10 by 1. In the last, columns are not fixed and a
    // single blank stands before each value; in the fixed ones the depth is right-aligned in ten
    // characters, so 10.0000 has three blanks before it.
    struct TCase {
        double stop;
        bool fixed;
        bool positive;
        bool windows;
        int lines;
        const char *line11;   // the eleventh data line, up to its second value
        const char *stopText;
    } cases[] = {
        {10, true, true, true, 11, "   10.0000   55.0000", "10.0000"},
        // No line past the stop: its readings would come from beyond the range.
        {10.5, true, true, true, 11, "   10.0000   55.0000", "10.0000"},
        {10, true, false, false, 11, "  -10.0000   55.0000", "-10.0000"},
        {10, false, true, false, 11, " 10.0000 55.0000", "10.0000"},
    };
    auto data = goldenData();
    for (const TCase &c : cases) {
        // The options are proposed anew from the changed data set in each pass, so the stop depth
        // reaches the export through the proposal.
        data->BaseDepth = c.stop;
        TLASExportOptions options = optionsFor(*data, "grid.las");
        options.FixedColumnWidth = c.fixed;
        options.PositiveDepth = c.positive;
        options.Windows = c.windows;
        const QByteArray bytes = exportBytes(options, *data);
        const QString label = QStringLiteral("stop %1 fixed %2 positive %3").arg(c.stop).arg(c.fixed).arg(c.positive);
        EXPECT_EQ(bytes.contains('\r'), c.windows) << label.toStdString();
        QStringList rows = dataLines(bytes);
        for (QString &row : rows)
            row.remove(QLatin1Char('\r'));
        ASSERT_EQ(rows.size(), c.lines) << label.toStdString();
        EXPECT_TRUE(rows[10].startsWith(QLatin1String(c.line11))) << label.toStdString() << rows[10].toStdString();
        const QString stop = fileLines(bytes).filter(QRegularExpression(QStringLiteral("^STOP"))).value(0);
        // The data part starts at the 13th character and ends at the next blank, which cuts the
        // depth out of the STOP line.
        EXPECT_EQ(stop.mid(12).section(QLatin1Char(' '), 0, 0), QLatin1String(c.stopText)) << label.toStdString();
        if (!c.positive) {
            for (const QString &row : rows)
                EXPECT_TRUE(row.trimmed().startsWith(QLatin1Char('-'))) << row.toStdString();
            EXPECT_TRUE(fileLines(bytes).filter(QRegularExpression(QStringLiteral("^STRT"))).value(0).contains(
                QLatin1String(" -0.0000 ")));
        }
    }

    // The last step lies at or above the stop, also where the stop misses a whole
    // number of steps only by the rounding of its decimals.
    const struct {
        // From 10 to 10.3 by 0.5 there is just the start, while 10 to 10.5 has two steps. In
        // binary 0.3 / 0.1 comes out a little below 3 and 0.7 / 0.1 a little below 7, and rounding
        // down would lose the last step. The stop of 100.0999 is really short of 100.1 and must
        // not gain one.
        double start, stop, step;
        qint64 steps;
    } grids[] = {{0, 10, 1, 11}, {0, 10.5, 1, 11}, {10, 10.3, 0.5, 1}, {10, 10.5, 0.5, 2}, {0, 0.3, 0.1, 4},
                 {0, 0.7, 0.1, 8}, {100, 100.0999, 0.1, 1}};
    for (const auto &g : grids)
        EXPECT_EQ(LASStepCount(g.start, g.stop, g.step), g.steps) << g.start << " " << g.stop << " " << g.step;

    // A depth and a missing value of a fixed column of 10 with 4 decimals.
    TLASExport writer(dir.filePath("fields.las"), 4, 4);
    writer.InitData(12.5, 13, 0.5, QStringLiteral("-999.25"), true, true, QStringLiteral("FT"), 2);
    // The second curve names a table that the empty data set does not have, so its cell is
    // missing. The null text is written as it was given, right-aligned in ten characters, and not
    // padded to four decimals like the depth.
    std::vector<TDataRec> curves(2);
    curves[0].Name = "Depth";
    curves[1].WRData = wrPoint;
    curves[1].Name = "None";
    curves[0].ColWidth = curves[1].ColWidth = 10;
    TWRDataModule empty;
    ASSERT_TRUE(writer.ExportLas(empty, curves, {}, true, NoJobFeedback()).Ok);
    EXPECT_EQ(dataLines(test::ReadBytes(dir.filePath("fields.las"))).value(0), QStringLiteral("   12.5000   -999.25\r"));
}

TEST_F(LasExportTest, FilesKeepTheLasRulesAndReadBackThroughOurReader)
{
    auto data = goldenData();
    // Empty cells for the weighted average to leave empty.
    struct TVariant {
        // Each variant differs from the first in one respect: line ends, column widths, resampling
        // or a stop between two steps.
        const char *name;
        double stop;
        bool windows;
        bool fixed;
        bool closest;
    } variants[] = {{"crlf", 10, true, true, true},
                    {"lf", 10, false, true, true},
                    {"unfixed", 10, true, false, true},
                    {"weighted", 10, true, true, false},
                    {"stop10.5", 10.5, true, true, true}};
    for (const TVariant &v : variants) {
        data->BaseDepth = v.stop;
        TLASExportOptions options = optionsFor(*data, QLatin1String(v.name) + QStringLiteral(".las"));
        options.Windows = v.windows;
        options.FixedColumnWidth = v.fixed;
        options.ClosestPt = v.closest;
        const QByteArray bytes = exportBytes(options, *data);
        EXPECT_EQ(lasProblems(bytes, QStringLiteral("-999.25")), QStringList()) << v.name;

        // The values written, before reading them back.
        TLASExport writer(dir.filePath("values.las"), 4, 4);
        const TLASExportJob job = BuildLASExport(options);
        // This second writer repeats the export with the same grid and columns. Its DataBlock
        // gives the values as numbers, by column and then by step, which the file shows only after
        // rounding.
        writer.InitData(0, v.stop, 1, options.NullText, true, true, "FT", job.Count());
        ASSERT_TRUE(writer.ExportLas(*data, job, job.Info, v.closest, NoJobFeedback()).Ok);
        const std::vector<std::vector<double>> block = writer.DataBlock(*data, job, v.closest);

        TLASReader reader;
        ASSERT_TRUE(reader.ParseFile(options.FileName)) << v.name;
        EXPECT_EQ(reader.Version(), lasv20);
        EXPECT_FALSE(reader.Wrap());
        EXPECT_EQ(reader.StartVal, 0.0);
        // Eleven rows from 0 by 1 end at 10. The same holds for the stop of 10.5, whose header
        // must name the last depth written.
        EXPECT_EQ(reader.StopVal, double(writer.OutRowCnt - 1));
        EXPECT_EQ(reader.StepVal, 1.0);
        EXPECT_EQ(reader.NullVal, -999.25);
        EXPECT_EQ(reader.WellName, QStringLiteral("Quillan Creek 4"));
        EXPECT_EQ(reader.Other.size(), 2) << v.name;
        const auto sectionOf = [&reader](TLASSectionType type) -> TLASSection * {
            for (const auto &section : reader.Sections)
                if (section->SectionType == type)
                    return section.get();
            return nullptr;
        };
        TLASSection *curveSection = sectionOf(lasColumnDef);
        ASSERT_NE(curveSection, nullptr);
        QStringList names;
        QStringList units;
        for (int i = 0; i < curveSection->Count(); ++i) {
            names << curveSection->Items(i)->Name();
            units << curveSection->Items(i)->Units();
        }
        // Names come back in capitals. The fields of a percentage table stand under their own
        // names, while those of the tadpole table are prefixed with the name of the table.
        EXPECT_EQ(names, QStringList({"DEPTH", "GR", "DEEPRESIST", "POROSITY", "SAND", "CLAY", "DIPS_AZIMUTH",
                                      "DIPS_DIP", "DIPS_COLOR", "DIPS_VALUE"}));
        EXPECT_EQ(units, QStringList({"FT", "API", "OHM.M", "", "%", "%", "", "", "", ""}));
        TLASSection *dataSection = sectionOf(lasColumnData);
        ASSERT_NE(dataSection, nullptr);
        // Must come before the first NextLine: it sets up DataLine with one value for each curve
        // of the file.
        reader.PrepToExtractData(dataSection, QString());
        ASSERT_EQ(reader.DataLine.size(), size_t(job.Count()));
        int row = 0;
        int empties = 0;
        while (reader.NextLine()) {
            for (size_t c = 0; c < size_t(job.Count()); ++c) {
                double read = 0;
                ASSERT_TRUE(reader.DataLine[c]->NumericValue(read));
                const double written = block[c][size_t(row)];
                if (c == 0) {
                    // The depths in the block have the opposite sign of those read from the file,
                    // hence the minus.
                    EXPECT_EQ(read, -written) << v.name << " row " << row;
                } else if (written == MissingValue) {
                    EXPECT_EQ(read, -999.25);
                    ++empties;
                } else {
                    // The file has four decimals, so the written value is rounded in the same way
                    // before the comparison. At depth 1, DEEPRESIST is 10 / 3 and reads back as
                    // 3.3333.
                    EXPECT_NEAR(read, std::round(written * 1e4) / 1e4, 1e-9) << v.name << " row " << row;
                }
            }
            ++row;
        }
        EXPECT_EQ(row, writer.OutRowCnt);
        EXPECT_GT(empties, 0) << "the file has empty cells to check";
    }
}

TEST_F(LasExportTest, Resampling)
{
    const double M = MissingValue;
    using TReadings = std::vector<std::pair<double, double>>;
    // The grid runs from 0 to 10 by 1, so a step's number is also its depth. The closest reading
    // counts only when it is less than one step away from a step that has no neighbour on the
    // other side: 0.4 and 0.5 do, 1.0 does not. The weighted mean of 10 at depth 2 and 30 at depth
    // 6 is 10 + 20 * 1/4 = 15 at depth 3.
    struct TPointCase {
        const char *what;
        TReadings readings;
        bool closest;
        int step;
        double expected;
    } points[] = {
        {"first reading 0.4 below a step", {{0.4, 5}, {3, 6}}, true, 0, 5},
        {"first reading 1.0 below a step", {{1.0, 5}, {3, 6}}, true, 0, M},
        {"equal distance: the deeper", {{2.5, 1}, {3.5, 2}}, true, 3, 2},
        {"nearer one above", {{2.6, 1}, {3.5, 2}}, true, 3, 1},
        {"last reading 0.5 above", {{1, 1}, {5.5, 7}}, true, 6, 7},
        {"last reading 1.0 above", {{1, 1}, {5, 7}}, true, 6, M},
        {"interpolated", {{2, 10}, {4, 20}}, false, 3, 15},
        {"interpolated at a quarter", {{2, 10}, {6, 30}}, false, 3, 15},
        {"a neighbour without value", {{2, M}, {4, 20}}, false, 3, M},
        {"exact depth", {{3, 8}, {3, 9}}, false, 3, 8},
        {"rows out of depth order", {{4, 20}, {2, 10}}, false, 3, 15},
        {"rows out of depth order, closest", {{6, 3}, {2.5, 1}, {3.5, 2}}, true, 3, 2},
    };
    for (const TPointCase &c : points) {
        // No file is written by this writer, so its path is empty; InitData must still come first,
        // as it sets the grid that the resampling fills.
        TLASExport writer(QString(), 4, 4);
        writer.InitData(0, 10, 1, "-999.25", true, true, "FT", 2);
        EXPECT_EQ(writer.ResamplePoints(c.readings, c.closest)[size_t(c.step)], c.expected) << c.what;
    }

    using TRows = std::vector<std::array<double, 3>>;
    // Each row is a top, a base and a value. The first row in table order that holds the depth
    // wins, even if another starts higher up, and both ends belong to the interval: at depth 5 the
    // row from 0 to 5 still gives its value.
    struct TIntervalCase {
        const char *what;
        TRows rows;
        int step;
        double expected;
    } intervals[] = {
        {"the first row that holds the depth", {{0, 5, 1}, {3, 8, 2}}, 4, 1},
        {"row order, not top order", {{3, 8, 2}, {0, 5, 1}}, 4, 2},
        {"a base holds its depth", {{0, 5, 1}, {3, 8, 2}}, 5, 1},
        {"after the first has ended", {{0, 5, 1}, {3, 8, 2}}, 6, 2},
        {"below every interval", {{0, 5, 1}, {3, 8, 2}}, 9, M},
        {"a gap", {{0, 2, 1}, {5, 8, 2}}, 3, M},
    };
    for (const TIntervalCase &c : intervals) {
        TLASExport writer(QString(), 4, 4);
        writer.InitData(0, 10, 1, "-999.25", true, true, "FT", 2);
        EXPECT_EQ(writer.ResampleIntervals(c.rows)[size_t(c.step)], c.expected) << c.what;
    }

    // Orientation readings sparser than the steps, and every 0.1 (each step takes
    // the reading at its own depth, not one from ever shallower depths).
    TLASExport sparse(QString(), 4, 4);
    sparse.InitData(0, 10, 1, "-999.25", true, true, "FT", 3);
    // Orientation readings are held and not interpolated: a step takes the last reading at or
    // above it, and steps above the first reading take the first. Step 4 keeps the 10 from depth
    // 2.5 although the reading at 5 is nearer.
    const auto [azimuth, dip] = sparse.ResampleOrientation({{2.5, 10, 1}, {5, 20, 2}});
    EXPECT_EQ(azimuth, std::vector<double>({10, 10, 10, 10, 10, 20, 20, 20, 20, 20, 20}));
    EXPECT_EQ(dip[4], 1.0);
    TLASExport dense(QString(), 4, 4);
    dense.InitData(0, 10, 1, "-999.25", true, true, "FT", 3);
    // Reading i lies at depth i / 10 with azimuth i, so the step at depth 3 must give reading 30
    // and the azimuth 30.
    TRows readings;
    for (int i = 0; i <= 100; ++i)
        readings.push_back({i / 10.0, i * 1.0, i / 100.0});
    const std::vector<double> denseAzimuth = dense.ResampleOrientation(readings)[0];
    for (int step = 0; step <= 10; ++step)
        EXPECT_EQ(denseAzimuth[size_t(step)], step * 10.0) << step;
}

// A 0.5 curve with a hole from 2 to 5 (a run of nulls the import left out), on a
// grid of 0.1: between neighbours the nearer reading or the depth-weighted mean fills each step; inside the hole
// only the steps within one spacing of a reading take its value.
TEST_F(LasExportTest, PointsNeverBridgeAHole)
{
    const double M = MissingValue;
    std::vector<std::pair<double, double>> readings;
    for (int i = 0; i <= 4; ++i)
        readings.push_back({i * 0.5, 10.0 + i});  // 0 .. 2: 10 .. 14
    for (int i = 10; i <= 14; ++i)
        readings.push_back({i * 0.5, 10.0 + i});  // 5 .. 7: 20 .. 24
    // Readings are 0.5 apart. At 1.7 the neighbours are 13 at 1.5 and 14 at 2.0, so the mean is 13
    // + 0.2 / 0.5 = 13.4 and the nearer one is 13. In the hole, 2.4 is 0.4 from the last reading
    // and takes its 14 in both modes, while 2.5 is a full spacing away and stays missing.
    struct Case {
        const char *what;
        double depth;
        double closest;
        double weighted;
    } cases[] = {
        {"a reading's own depth", 1.5, 13, 13},
        {"between neighbours", 1.7, 13, 13.4},
        {"between neighbours, nearer the deeper", 1.8, 14, 13.6},
        {"in the hole, near its top", 2.4, 14, 14},
        {"in the hole, one spacing from its top", 2.5, M, M},
        {"in the middle of the hole", 3.5, M, M},
        {"in the hole, one spacing from its base", 4.5, M, M},
        {"in the hole, near its base", 4.6, 20, 20},
        {"below the hole", 5.2, 20, 20.4},
    };
    for (const bool closest : {true, false}) {
        TLASExport writer(QString(), 4, 4);
        writer.InitData(0, 7, 0.1, "-999.25", true, true, "M", 2);
        const std::vector<double> column = writer.ResamplePoints(readings, closest);
        for (const Case &c : cases) {
            // The depth is rounded to a step number, since a product a hair below a whole number
            // would otherwise be cut to the step before.
            const size_t step = size_t(std::lround(c.depth * 10));
            const double expected = closest ? c.closest : c.weighted;
            if (expected == M)
                EXPECT_EQ(column[step], M) << c.what << (closest ? " (closest)" : " (weighted)");
            else
                EXPECT_NEAR(column[step], expected, 1e-9) << c.what << (closest ? " (closest)" : " (weighted)");
        }
    }
    // A single null of a regular curve (two spacings between its neighbours) stays null.
    TLASExport single(QString(), 4, 4);
    single.InitData(0, 2, 0.5, "-999.25", true, true, "M", 2);
    // The reading at 1.0 is absent. Its neighbours at 0.5 and 1.5 are each exactly one spacing
    // away, which is not near enough to fill the step.
    EXPECT_EQ(single.ResamplePoints({{0, 1}, {0.5, 2}, {1.5, 4}, {2, 5}}, true), std::vector<double>({1, 2, M, 4, 5}));
}

// A curve whose NULL runs (left out by the import) meet its readings at both ends
// and in the middle, on a grid of its own step: the steps of the runs stay
// missing, although a reading one step away from them lies a rounding error less
// than one step away in binary fractions.
TEST_F(LasExportTest, NullRunsGetNoReadingAtTheirEnds)
{
    // The runs lie at the start, in the middle and at the end, so the steps beside a single
    // reading and those between two readings are both covered.
    struct Case {
        double start;
        double step;
        int steps;         // grid steps after the start
        QList<int> nulls;  // the steps the file gave as NULL
    } cases[] = {
        {10.0, 0.05, 12, {0, 1, 5, 6, 11, 12}},
        {10.0, 0.1, 12, {0, 1, 6, 7, 11, 12}},
        {0.2, 0.5, 8, {0, 4, 5, 8}},
    };
    for (const Case &c : cases) {
        // Depths as a LAS file writes them, read back as the import reads them.
        std::vector<std::pair<double, double>> readings;
        // The value 1000 + i names the step a reading belongs to, so a step filled from its
        // neighbour is told apart. In the first case the first reading is at 10.1 and the null
        // step before it at 10.05; in binary they are a little less than 0.05 apart, so a plain
        // comparison with the step would fill it.
        for (int i = 0; i <= c.steps; ++i)
            if (!c.nulls.contains(i))
                readings.push_back({QString::number(c.start + i * c.step, 'f', 4).toDouble(), 1000.0 + i});
        for (const bool closest : {true, false}) {
            SCOPED_TRACE(QStringLiteral("step %1, %2").arg(c.step).arg(closest ? "closest" : "weighted").toStdString());
            TLASExport writer(QString(), 4, 4);
            writer.InitData(c.start, c.start + c.steps * c.step, c.step, "-999.25", true, true, "M", 2);
            // The row count is asserted first because the loop below indexes the column by step.
            ASSERT_EQ(writer.OutRowCnt, c.steps + 1);
            const std::vector<double> column = writer.ResamplePoints(readings, closest);
            for (int i = 0; i <= c.steps; ++i)
                EXPECT_EQ(column[size_t(i)], c.nulls.contains(i) ? MissingValue : 1000.0 + i) << "step " << i;
        }
    }
}

// A curve counts as in the range where the export would give it a value at some
// step, as the resampling fills it: not only where a reading lies in the range.
TEST_F(LasExportTest, ACurveIsInTheRangeWhereTheExportGivesItAValue)
{
    // The range asked for is 4 to 6 by 1. Two readings at 0 and 10 are neighbours with nothing
    // between them, so the steps are filled although neither reading is in the range. In the last
    // case the readings are mostly 1 apart, so 2 to 9 is a hole and the steps at 4, 5 and 6 stay
    // empty.
    struct Case {
        const char *what;
        std::vector<std::pair<double, double>> readings;
        bool inRange;
    } cases[] = {
        {"readings on both sides fill the steps between", {{0.0, 1.0}, {10.0, 2.0}}, true},
        {"a reading less than a step above the start", {{3.5, 1.0}}, true},
        {"a reading in the range", {{5.0, 1.0}}, true},
        {"readings only far above", {{0.0, 1.0}, {1.0, 2.0}}, false},
        {"readings on both sides of a hole", {{0.0, 1.0}, {1.0, 1.0}, {2.0, 1.0}, {9.0, 1.0}, {10.0, 1.0}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TWRDataModule data;
        TBaseDataList *gr = data.AddNewList("GR", "Point Data", wrPoint);
        for (const auto &[depth, value] : c.readings)
            addPoint(gr, depth, value);
        TDataRec curve;
        curve.WRData = wrPoint;
        curve.Name = "GR";
        curve.Group = "Point Data";
        for (const bool closest : {true, false}) {
            const auto covers = LASCurveCovers(data, {curve}, 4.0, 6.0, 1.0, closest);
            ASSERT_EQ(covers.size(), 1u);
            EXPECT_EQ(covers[0].InRange, c.inRange) << (closest ? "closest" : "weighted");
            // Any is separate from the range: it is true in the cases that are out of range too,
            // as the curve does have values somewhere.
            EXPECT_TRUE(covers[0].Any);
        }
    }
}

TEST_F(LasExportTest, TableFieldsAndAnInvalidSubCurve)
{
    TWRDataModule data;
    auto *grain = static_cast<TPercentDataList *>(data.AddNewList("Grain", "Percent", wrPercentage));
    grain->AddCol("Sand");
    grain->AddCol("Clay");
    // Each table gets one row that applies at depth 2, and its fields have different values, so a
    // column filled from the wrong field shows.
    auto pc = std::make_unique<TPercentData>(2);
    pc->Top.SetValue(0, fkReal);
    pc->Base.SetValue(4, fkReal);
    pc->Values.Values[0].SetValue(70, fkReal);
    pc->Values.Values[1].SetValue(30, fkReal);
    grain->AddData(std::move(pc));
    TBaseDataList *tadpoles = data.AddNewList("DIPS", "Tadpole", wrTadpole);
    auto tp = std::make_unique<TTadpoleData>();
    tp->Depth.SetValue(2, fkReal);
    tp->Azimuth.SetValue(120, fkReal);
    tp->Dip.SetValue(15, fkReal);
    tp->Value.SetValue(3, fkReal);
    tp->Color = 255;
    tadpoles->AddData(std::move(tp));
    TBaseDataList *fractures = data.AddNewList("FRAC", "Fracture", wrFracture);
    auto fr = std::make_unique<TFractureData>();
    fr->Depth.SetValue(2, fkReal);
    fr->Azimuth.SetValue(200, fkReal);
    fr->Dip.SetValue(45, fkReal);
    fr->Aperture().SetValue(0.5, fkReal);
    fr->Radius.SetValue(7, fkReal);
    fr->Color = 16;
    fractures->AddData(std::move(fr));

    // Kind, column name, group and the value expected at depth 2. For tadpoles and fractures the
    // group is the table name with an underscore and the column name starts with it; a percentage
    // field has the plain table name as group.
    const std::tuple<TWRData, const char *, const char *, double> columns[] = {
        {wrPercentage, "Clay", "Grain", 30},         {wrTadpole, "DIPS_Azimuth", "DIPS_", 120},
        {wrTadpole, "DIPS_Dip", "DIPS_", 15},        {wrTadpole, "DIPS_Color", "DIPS_", 255},
        {wrTadpole, "DIPS_Value", "DIPS_", 3},       {wrFracture, "FRAC_Azimuth", "FRAC_", 200},
        {wrFracture, "FRAC_Dip", "FRAC_", 45},       {wrFracture, "FRAC_Color", "FRAC_", 16},
        {wrFracture, "FRAC_Radius", "FRAC_", 7},     {wrFracture, "FRAC_Aperture", "FRAC_", 0.5},
    };
    // The first, default record is the depth column, so the column of entry i is found at i + 1 in
    // the block.
    std::vector<TDataRec> curves(1);
    for (const auto &[kind, name, group, value] : columns) {
        TDataRec rec;
        rec.WRData = kind;
        rec.Name = QLatin1String(name);
        rec.Group = QLatin1String(group);
        curves.push_back(rec);
    }
    TLASExport writer(dir.filePath("fields.las"), 4, 4);
    writer.InitData(0, 4, 1, "-999.25", true, true, "FT", int(curves.size()));
    ASSERT_TRUE(writer.ExportLas(data, curves, {}, true, NoJobFeedback()).Ok);
    const std::vector<std::vector<double>> block = writer.DataBlock(data, curves, true);
    for (size_t i = 0; i < std::size(columns); ++i)
        EXPECT_EQ(block[i + 1][2], std::get<3>(columns[i])) << std::get<1>(columns[i]);

    // The table exists but has no field Foo. This is raised as an exception that names the curve,
    // and is not written as a column of nulls or returned as a failed save.
    TDataRec foo;
    foo.WRData = wrTadpole;
    foo.Name = "DIPS_Foo";
    foo.Group = "DIPS_";
    curves = {curves[0], foo};
    // The column count given to InitData must match the list, which has shrunk from eleven columns
    // to two.
    writer.InitData(0, 4, 1, "-999.25", true, true, "FT", 2);
    try {
        writer.ExportLas(data, curves, {}, true, NoJobFeedback());
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid curve \"DIPS_Foo\"."));
    }
}

TEST_F(LasExportTest, MendedHeaderTexts)
{
    EXPECT_EQ(FormatLASLine("SAND", "%", "", "Sand"), QStringLiteral("SAND.%").leftJustified(41) + ":Sand");
    // Blanks around a unit are removed, and in the next check also the one inside "OHM M": a
    // reader takes the unit to end at the first blank, so the rest would be read as data.
    EXPECT_TRUE(FormatLASLine("RHOB", " G/C3 ", "", "").startsWith(QLatin1String("RHOB.G/C3   ")));
    EXPECT_TRUE(FormatLASLine("RES", "OHM M", "", "").startsWith(QLatin1String("RES .OHMM ")));
    // A colon within the description is replaced by a blank, because the description is what
    // follows the last colon of the line.
    EXPECT_EQ(FormatLASLine("DEPT", "FT", "", "Depth: KB").section(QLatin1Char(':'), 1), QStringLiteral("Depth  KB"));
    // CR and LF each become a blank, which is why two stand between the words, and a tab becomes
    // one. A line break left in would split the header line.
    EXPECT_EQ(FormatLASLine("WELL", "", "Line one\r\nline two", "Well\tName"),
              QStringLiteral("WELL.       Line one  line two").leftJustified(41) + ":Well Name");
    EXPECT_EQ(LASPlainText("Line one<br>line <b>two</b> &amp; more"), QStringLiteral("Line one line two & more"));
    // Percent signs are dropped from a mnemonic. An underscore stands in when nothing is left and
    // is put before a leading digit; blanks are removed and letters are raised to capitals.
    EXPECT_EQ(LASMnemonic("%%"), QStringLiteral("_"));
    EXPECT_EQ(LASMnemonic("%_%"), QStringLiteral("_"));
    EXPECT_EQ(LASMnemonic("9%"), QStringLiteral("_9"));
    EXPECT_EQ(LASMnemonic("_a"), QStringLiteral("_A"));
    EXPECT_EQ(LASMnemonic("gr 2"), QStringLiteral("GR2"));
    // The step keeps the decimals it needs even if fewer are set: rounded to two, 0.125 would no
    // longer match the distance of the depths. Where the set number is enough it is filled up, so
    // 0.1 gives 0.10.
    EXPECT_EQ(LASStepText(0.125, 2, true), QStringLiteral("0.125"));
    EXPECT_EQ(LASStepText(1, 4, false), QStringLiteral("-1.0000"));
    EXPECT_EQ(LASStepText(0.1, 2, true), QStringLiteral("0.10"));

    auto data = goldenData();
    // The breaks divide the comment into lines of its own. A line that begins with a tilde would
    // open a new section for a reader, so the tilde is written as a hyphen.
    data->Comments = QStringLiteral("First line<br>~approx. depths<br><b>bold</b> &amp; plain");
    // The text list is the first table that goldenData adds, which makes the cast of item 0 valid.
    static_cast<TEditList *>(data->Items(0))->SetText("Well", "Line one<br>line <b>two</b>");
    TBaseDataList *pct = data->AddNewList("%%", "Point Data", wrPoint);
    addPoint(pct, 1, 2);
    TLASExportOptions options = optionsFor(*data, "mended.las");
    const QByteArray first = exportBytes(options, *data);
    // Exporting must not change the options or the data set, or the second file would differ.
    EXPECT_EQ(exportBytes(options, *data), first) << "a second export is byte-identical";
    const QStringList lines = fileLines(first);
    EXPECT_GE(lines.indexOf(QRegularExpression(QStringLiteral("^WELL\\.\\s+Line one line two\\s+:Well Name\\r$"))), 0);
    EXPECT_GE(lines.indexOf(QStringLiteral("-approx. depths\r")), 0);
    EXPECT_GE(lines.indexOf(QStringLiteral("bold & plain\r")), 0);
    // "%%" is the 11th curve, after DEPTH and nine others.
    EXPECT_GE(lines.indexOf(QRegularExpression(QStringLiteral("^_11 \\..*:%%\\r$"))), 0);
    EXPECT_EQ(lasProblems(first, "-999.25"), QStringList());

    // With two decimals the depths 0.125 and 0.25 are written as rounded numbers whose distance is
    // not quite the step, while STEP itself still says 0.125. The rule check allows for that
    // rounding.
    options.StepText = "0.125";
    options.DepthDec = 2;
    options.FileName = dir.filePath("step.las");
    const QByteArray step = exportBytes(options, *data);
    EXPECT_GE(fileLines(step).indexOf(QRegularExpression(QStringLiteral("^STEP\\.FT\\s+0\\.125\\s+:Step\\r$"))), 0);
    EXPECT_EQ(lasProblems(step, "-999.25"), QStringList());
}

// A data set whose export runs to many blocks of lines: a packed curve with gaps,
// empty values and a hole, a curve of row objects in reverse order with text
// cells, overlapping intervals and orientation readings.
std::unique_ptr<TWRDataModule> longData()
{
    // Numbers a data file gives back exactly, so that the set read back from
    // one is the same.
    const auto decimal = [](double v, int decimals) { return QString::number(v, 'f', decimals).toDouble(); };
    auto data = std::make_unique<TWRDataModule>();
    data->Name = "BH-40";
    // The 180000 depths run from 0.013 to just under 7200, 0.04 apart, so they do not fall on the
    // steps of the export grid. The packed curve refers to this shared list instead of storing a
    // depth for each reading.
    auto depths = std::make_shared<std::vector<double>>();
    for (int i = 0; i < 180000; ++i)
        depths->push_back(decimal(i * 0.04 + 0.013, 3));
    auto *gr = dynamic_cast<TPointDataList *>(data->AddNewList("GR", "Logs", wrPoint));
    EXPECT_TRUE(gr && gr->BeginPacked(depths));
    for (int i = 0; i < 180000; ++i) {
        // An index passed over has no reading at all, singly or in the long run between 50000 and
        // 52000, whereas NaN below gives a reading that is there but empty. The export has to
        // handle both.
        if (i % 37 == 5 || (i > 50000 && i < 52000))
            continue;
        gr->AppendPacked(i, i % 101 == 7 ? std::nan("") : decimal(40 + 30 * std::sin(i * 0.001), 6));
    }
    TBaseDataList *res = data->AddNewList("RES", "Logs", wrPoint);
    for (int i = 0; i < 24000; ++i) {
        auto row = std::make_unique<TPointData>();
        // The depths fall from 7200 to 0.3, so the writer has to bring the rows into depth order
        // itself.
        row->Depth.SetValue(decimal(7200 - i * 0.3, 1), fkReal);
        if (i % 500 == 3)
            row->Value.USSetValue("n/a");
        else
            row->Value.USSetValue(QString::number(2 + std::cos(i * 0.01), 'f', 3));
        res->AddData(std::move(row));
    }
    TBaseDataList *poro = data->AddNewList("PORO", "Logs", wrInterval);
    // Tops are 3.5 apart. Every third interval is 6 long and overlaps the next, as 0 to 6 does
    // with 3.5 to 6.5; the others are 3 long and leave a gap of 0.5.
    for (int i = 0; i < 2000; ++i)
        addInterval(poro, i * 3.5, i * 3.5 + (i % 3 == 0 ? 6 : 3), i * 0.01);
    TBaseDataList *dips = data->AddNewList("DIPS", "Orientation", wrOrientation);
    for (int i = 0; i < 500; ++i) {
        auto row = std::make_unique<TOrientationData>();
        row->Depth.SetValue(i * 13.7, fkReal);
        row->Azimuth.SetValue((i * 37) % 360, fkReal);
        row->Dip.SetValue(i % 90, fkReal);
        dips->AddData(std::move(row));
    }
    return data;
}

QByteArray longExport(const TWRDataModule &data, const QString &path, bool closest, bool fixed)
{
    // The first record is the depth column, and the others follow in the order of the table below.
    // A data set read from a file is passed through here in the same way as one built in memory.
    std::vector<TDataRec> curves(1);
    curves[0].Name = QStringLiteral("Depth");
    const std::tuple<TWRData, const char *, const char *> columns[] = {
        {wrPoint, "GR", "Logs"}, {wrPoint, "RES", "Logs"}, {wrInterval, "PORO", "Logs"},
        {wrOrientation, "Azimuth", "DIPS"}, {wrOrientation, "Dip", "DIPS"}};
    for (const auto &[kind, name, group] : columns) {
        TDataRec rec;
        rec.WRData = kind;
        rec.Name = QLatin1String(name);
        rec.Group = QLatin1String(group);
        curves.push_back(rec);
    }
    for (TDataRec &curve : curves)
        curve.ColWidth = fixed ? 11 : -1;
    TLASExport writer(path, 3, 4);
    // From 0 to 7000 by 0.05 gives 140001 data lines, which is what the test's count of line feeds
    // relies on.
    writer.InitData(0, 7000, 0.05, QStringLiteral("-999.25"), true, !fixed, QStringLiteral("M"),
                    int(curves.size()));
    EXPECT_TRUE(writer.ExportLas(data, curves, {}, closest, NoJobFeedback()).Ok);
    return test::ReadBytes(path);
}

std::string sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// A header longer than the piece the export writes at a time: the pieces join
// into the whole header, every curve in its place and found by its name.
TEST_F(LasExportTest, TheHeaderOfManyCurvesIsWrittenWhole)
{
    auto data = std::make_unique<TWRDataModule>();
    data->BaseDepth = 1;
    QStringList names{QStringLiteral("DEPTH")};
    // Each curve has its own number as reading at depth 0, and its name carries the same number
    // padded to four digits, so name, position and value can be checked against each other.
    for (int c = 1; c <= 6000; ++c) {
        const QString name = QStringLiteral("C%1").arg(c, 4, 10, QLatin1Char('0'));
        TBaseDataList *curve = data->AddNewList(name, QStringLiteral("Logs"), wrPoint);
        addPoint(curve, 0, c);
        addPoint(curve, 1, c + 0.5);
        names << name;
    }
    TLASExportOptions options = optionsFor(*data, QStringLiteral("many.las"));
    options.StepText = LocalNumberText(1);
    const QByteArray bytes = exportBytes(options, *data);
    // 1 << 18 is 262144 bytes. Without this check a shorter header would pass without crossing
    // from one piece to the next.
    EXPECT_GT(bytes.indexOf("~A"), 1 << 18);  // longer than a piece written at a time
    EXPECT_EQ(lasProblems(bytes, QStringLiteral("-999.25")), QStringList());

    TLASReader reader;
    ASSERT_TRUE(reader.ParseFile(options.FileName));
    TLASSection *curves = nullptr;
    TLASSection *block = nullptr;
    for (const auto &section : reader.Sections) {
        if (section->SectionType == lasColumnDef)
            curves = section.get();
        if (section->SectionType == lasColumnData)
            block = section.get();
    }
    ASSERT_TRUE(curves && block);
    QStringList read;
    for (int i = 0; i < curves->Count(); ++i)
        read << curves->Items(i)->Name();
    EXPECT_EQ(read, names);
    reader.PrepToExtractData(block, QString());
    ASSERT_TRUE(reader.NextLine());
    double value = 0;
    // Index 0 is the depth, so curve C4321 is at index 4321 and its first reading is 4321.
    ASSERT_TRUE(reader.DataLine[4321]->NumericValue(value));
    EXPECT_EQ(value, 4321);
}

// The bytes of a long export are those the writer gave when it held the whole
// grid of values at once, whether the curves are packed, row objects or read
// back from a data file.
TEST_F(LasExportTest, ALongExportWritesTheBytesItAlwaysWrote)
{
    const auto data = longData();
    // The two exports together cover both resamplings and both column forms.
    const QByteArray closest = longExport(*data, dir.filePath("closest.las"), true, true);
    const QByteArray weighted = longExport(*data, dir.filePath("weighted.las"), false, false);
    EXPECT_GT(closest.count('\n'), 140000);
    // The hashes stand for whole files too large to keep as fixtures, so they tell that a byte
    // changed but not where. An intended change of the format needs new values here.
    EXPECT_EQ(sha256(closest), "a82b859fd33581038588ac6878c36123107fb8208fe54af45a162663c3c30829");
    EXPECT_EQ(sha256(weighted), "39f18e2090568cf563ddef5c10a11763f35463bdfb437c980080458abcad788b");

    const QString file = dir.filePath("long.ldat8");
    SaveDataFile(file, data.get());
    std::unique_ptr<TWRDataModule> read = loadDataFile(file);
    ASSERT_TRUE(read);
    EXPECT_TRUE(longExport(*read, dir.filePath("read.las"), true, true) == closest);
    // After the round trip the point tables are packed, including RES, which was built of row
    // objects, and the interval and orientation tables are not. The equal bytes above thus come
    // from differently stored data.
    for (int t = 0; t < read->Count(); ++t)
        EXPECT_EQ(read->Items(t)->IsPacked(), read->Items(t)->TableType() == wrPoint) << t;
}

// The golden data set and many short curves as an import leaves them: packed
// over one depth column of three depths, some missing one of them or holding an
// empty cell, every fiftieth of row objects on depths of its own in reverse
// order, names that are no mnemonic as they stand and one that is a well
// mnemonic, and an orientation table. clash: a reading is the null value.
std::unique_ptr<TWRDataModule> shortCurvesData(int curves, bool clash)
{
    auto data = goldenData();
    auto depths = std::make_shared<std::vector<double>>(std::vector<double>{4.0, 4.1, 4.2});
    for (int c = 1; c <= curves; ++c) {
        QString name = QStringLiteral("CV%1").arg(c, 4, 10, QLatin1Char('0'));
        // "gr 2" and "%%" have to be mended to make mnemonics, and STRT is also the name of a well
        // item.
        if (c == 7)
            name = QStringLiteral("gr 2");
        else if (c == 8)
            name = QStringLiteral("%%");
        else if (c == 9)
            name = QStringLiteral("STRT");
        const double value = c * 0.37 - 20;
        // The rows go in from the deepest, 4.26, up to 3.93 by 0.11, and the one at 4.15 is empty.
        // These depths are not those of the shared column, so such a table cannot be packed over
        // it.
        if (c % 50 == 0) {
            TBaseDataList *table = data->AddNewList(name, QStringLiteral("Short"), wrPoint);
            for (int i = 3; i >= 0; --i)
                addPoint(table, 3.93 + i * 0.11, i == 2 ? MissingValue : value + i);
            continue;
        }
        auto *table = dynamic_cast<TPointDataList *>(data->AddNewList(name, QStringLiteral("Short"), wrPoint));
        EXPECT_TRUE(table && table->BeginPacked(depths));
        // The remainder c % 7 is the position left out, so a curve with remainder 0, 1 or 2 lacks
        // one depth and the others have all three. Curve 601 has the remainder 6 and keeps its
        // middle reading at 4.1, which becomes the null value when a clash is wanted.
        for (int i = 0; i < 3; ++i)
            if (i != c % 7)
                table->AppendPacked(i, c % 11 == 5 && i == 2  ? std::nan("")
                                       : clash && c == 601 && i == 1 ? -999.25
                                                                      : value + i * 0.5);
    }
    TBaseDataList *survey = data->AddNewList("Survey", "Orientation", wrOrientation);
    for (int i = 0; i < 4; ++i) {
        auto row = std::make_unique<TOrientationData>();
        row->Depth.SetValue(i * 2.5, fkReal);
        row->Azimuth.SetValue(30.0 * i, fkReal);
        row->Dip.SetValue(5.0 + i, fkReal);
        survey->AddData(std::move(row));
    }
    return data;
}

// Exports of many short curves, of a few lines and of several blocks of lines,
// write the bytes they always wrote; a reading that would read back as the null
// value is named as it always was.
TEST_F(LasExportTest, ManyShortCurvesWriteTheBytesTheyAlwaysWrote)
{
    // Three lines and 1001 lines are the two sizes, from 4.0 to 4.2 by 0.1 and from 0 to 10 by
    // 0.01. When clash is set, expected is compared with the message of the exception and not with
    // a hash.
    struct TShape {
        const char *name;
        double start, stop, step;
        bool fixed, closest, clash;
        const char *expected; // the file's SHA-256, or the message of a clash
    };
    // The clash is reported at the first step that takes the reading. On the coarse grid that is
    // 4.1 itself; on the fine one it is already 4.05, which lies midway between 4.0 and 4.1 and
    // goes to the deeper reading.
    const TShape shapes[] = {
        {"lines", 4.0, 4.2, 0.1, false, true, false, "46dd1c107508c286957b621c43360691e1922b34c4f3644472711b12e4fbd4d5"},
        {"lines fixed weighted", 4.0, 4.2, 0.1, true, false, false,
         "183b9f99ff6bff2ca47425d2650af857f2f5f6f4c97fce10cfd79c7fdd9e0a31"},
        {"blocks", 0, 10, 0.01, false, true, false, "382d5c5cfd553c8a4c53b69dc94802eec8b8344a32139cdd2262b8cbe6b72eb3"},
        {"blocks fixed weighted", 0, 10, 0.01, true, false, false,
         "4c00f3305d34922eeda90b43ee096437b8f652ed2357f338befdd991d756e106"},
        {"lines clash", 4.0, 4.2, 0.1, false, true, true,
         "The null value -999.25 is also a reading of CV0601 (at the depth 4.1000), which the file would show as "
         "missing. Enter another null value."},
        {"blocks clash", 0, 10, 0.01, false, true, true,
         "The null value -999.25 is also a reading of CV0601 (at the depth 4.0500), which the file would show as "
         "missing. Enter another null value."},
    };
    for (const TShape &shape : shapes) {
        const auto data = shortCurvesData(1200, shape.clash);
        TLASExportOptions options = optionsFor(*data, QLatin1String(shape.name) + QStringLiteral(".las"));
        options.StartText = LocalNumberText(shape.start);
        options.StopText = LocalNumberText(shape.stop);
        options.StepText = LocalNumberText(shape.step);
        options.FixedColumnWidth = shape.fixed;
        options.ClosestPt = shape.closest;
        // The proposal would have chosen a null text no reading is written as.
        options.NullText = QStringLiteral("-999.25");
        // A few curves differ from the rest, by being left out, by a width of their own and by a
        // description with a colon, so the hashes also cover settings made for single curves.
        options.Curves[20].SetEnabled(false);
        options.Curves[30].SetFixedWidth(QStringLiteral("15"));
        options.Curves[40].SetDescription(QStringLiteral(" Short: one "));
        options.Parameters[0] = {"BHT", "DEGC", "61.5", "Bottom hole temperature"};
        ASSERT_TRUE(options.IncludeOrientation);
        if (!shape.clash) {
            const QByteArray bytes = exportBytes(options, *data);
            EXPECT_EQ(sha256(bytes), shape.expected) << shape.name;
            // The same curves read from their data file, held side by side: the
            // same bytes, and no curve made a table of its own for it.
            const QString file = dir.filePath(QStringLiteral("short.ldat8"));
            SaveDataFile(file, data.get());
            std::unique_ptr<TWRDataModule> read = loadDataFile(file);
            ASSERT_TRUE(read);
            // Counts the tables that are still held together. Asking for a table as an object
            // could take it out of the bundle, so the count is taken before and after the export.
            const auto bundled = [&read] {
                int count = 0;
                for (int t = 0; t < read->Count(); ++t)
                    count += read->IsBundled(t) ? 1 : 0;
                return count;
            };
            const int before = bundled();
            // Of the 1200 curves, every fiftieth, 24 in all, has depths of its own, which leaves
            // 1176 over the shared column.
            EXPECT_GT(before, 1100) << shape.name;
            TLASExportOptions proposed;
            LoadCurves(proposed, *read);
            // Proposing curves from the set that was read must find the same number as from the
            // one in memory, without taking curves out of the bundle.
            EXPECT_EQ(proposed.Curves.size(), options.Curves.size()) << shape.name;
            EXPECT_EQ(sha256(exportBytes(options, *read)), shape.expected) << shape.name;
            EXPECT_EQ(bundled(), before) << shape.name;
            continue;
        }
        QString message;
        try {
            // A clash is raised as an exception and not returned in the result. If nothing is
            // raised, the message stays empty and the comparison below fails.
            RunLASExport(options, *data, NoJobFeedback());
        } catch (const Exception &e) {
            message = e.Message();
        }
        EXPECT_EQ(message, QLatin1String(shape.expected)) << shape.name;
    }
}

TEST_F(LasExportTest, FailedAndCancelledSavesLeaveTheEarlierFile)
{
    const auto data = goldenData();
    TLASExportOptions options = optionsFor(*data, "kept.las");
    test::WriteBytes(options.FileName, "earlier file");
    {
        // The fault lasts as long as this block, so the export that is cancelled afterwards fails
        // for no other reason than the cancelling.
        test::ScopedSaveFault fault(TSaveFault::Write);
        const TSaveResult result = RunLASExport(options, *data, NoJobFeedback());
        EXPECT_FALSE(result.Ok);
        EXPECT_TRUE(result.Error.contains(options.FileName)) << result.Error.toStdString();
    }
    EXPECT_EQ(test::ReadBytes(options.FileName), QByteArray("earlier file"));

    // The feedback cancels at its third report, which the number of reports below confirms. The
    // result is then marked as abandoned, which keeps a cancelled save apart from a failed one.
    test::TTestFeedback feedback(3);
    const TSaveResult cancelled = RunLASExport(options, *data, feedback);
    EXPECT_TRUE(cancelled.Abandoned);
    EXPECT_EQ(feedback.Reports.size(), 3);
    EXPECT_EQ(test::ReadBytes(options.FileName), QByteArray("earlier file"));
    // The save may put its bytes in a temporary file, so after both a failure and a cancelled run
    // the folder must hold the earlier file alone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.las"}) << "no temporary file left";
}

} // namespace
} // namespace wm
