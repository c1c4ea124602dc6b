// The LAS section writer: header variables into Edit Text rows, data sections into
// curve and section tables with the import's window, decimation, null, depth
// conversion and "if a curve exists" choices, Cancel, and the orientation import.
#include "exchange/las/las_section_writer.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/data_set_change.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/packed_texts.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "exchange/las/las_curve_units.h"
#include "foundation/compare_az.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/file_saver.h"
#include "resources/key_list.h"
#include "test_feedback.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace wm {
namespace {

QString fixture(const char *name) { return test::FixturePath(QStringLiteral("las/") + QLatin1String(name)); }

// Rows of a point-family table as "depth:value" texts ("-" for an empty cell).
QStringList pointRows(const TBaseDataList *table)
{
    // A missing table comes back as a row of its own, so a lookup that finds nothing shows up as a
    // mismatch with the expected list and the null pointer is never followed.
    QStringList rows;
    if (!table)
        return {QStringLiteral("<no table>")};
    // Twelve significant digits hide the binary noise of a converted depth: 100 * 0.3048 prints as
    // 30.48. A cell of any kind but fkReal gives "-", so a text cell looks the same here as an
    // empty one; cellRows tells them apart.
    auto text = [](const TFloatValue &c) {
        return c.FloatKind == fkReal ? QString::number(c.Value, 'g', 12) : QStringLiteral("-");
    };
    for (int i = 0; i < table->Count(); ++i) {
        const auto *row = RowAs<TPointData>(*table, i);
        if (!row) {
            rows << QStringLiteral("<other row>");
            continue;
        }
        QString line = text(row->Depth) + QLatin1Char(':') + text(row->Value);
        // An orientation row passes as a point row too, so it gets this far with a plain depth and
        // value text. The cast finds it and replaces that text with "depth:azimuth/dip", as in
        // "100:120/2".
        if (const auto *o = dynamic_cast<const TOrientationData *>(row))
            line = text(o->Depth) + QLatin1Char(':') + text(o->Azimuth) + QLatin1Char('/') + text(o->Dip);
        rows << line;
    }
    return rows;
}

// Every cell of a point table: kind, decimals, number and text.
QStringList cellRows(const TBaseDataList *table)
{
    // Stricter than pointRows: 17 significant digits tell any two different doubles apart, and the
    // kind, the decimals and the text count as well. The table is used without a null check, so
    // the caller must pass one that exists.
    QStringList rows;
    auto text = [](const TFloatValue &c) {
        return QStringLiteral("%1/%2/%3/%4").arg(int(c.FloatKind)).arg(c.Decimals).arg(c.Value, 0, 'g', 17).arg(c.Text);
    };
    for (int i = 0; i < table->Count(); ++i) {
        const auto *row = RowAs<TPointData>(*table, i);
        rows << (row ? text(row->Depth) + QLatin1Char(' ') + text(row->Value) : QStringLiteral("<other row>"));
    }
    return rows;
}

// Holds the one reader, data set and feedback that a test's steps share. The steps have a fixed
// order: parse the file, set the options on the reader, make a writer for it, prepare the
// section's columns, then import. Googletest builds a new object for each test, so nothing carries
// over between tests, but a loop inside a test must itself empty the data set and set the options
// again.
class LasSectionWriterTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder with the LAS files and the logs outlives
    // the reader and the data set.
    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
    TLASReader reader;
    TWRDataModule data;
    test::TTestFeedback feedback;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // into a folder that could not be made.
        ASSERT_TRUE(dir.isValid());
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override { FreeStatusWindow(); }

    TLASSection *dataSection(int nth = 0)
    {
        // Only column data sections are counted, since the decrement runs only once the type
        // matches. With nth = 2 the first such section lowers it to 1, the second to 0, and the
        // third is returned. With fewer sections the result is null.
        for (const auto &s : reader.Sections) {
            if (s->SectionType == lasColumnData && nth-- == 0)
                return s.get();
        }
        return nullptr;
    }

    // Every column included under its mnemonic, the key columns under the kind's
    // titles.
    TLasColList columns(TLASSection *section, TWRData kind)
    {
        // The curve names stand in the definition that belongs to the data section, not in the
        // data section itself. Without a definition the list stays empty, so a caller that indexes
        // cols must know its section has one.
        TLasColList cols;
        TLASSection *definition = LASColumnDefinition(reader, section);
        if (!definition)
            return cols;
        for (int i = 0; i < definition->Count(); ++i)
            cols.push_back({true, definition->Items(i)->VarName(), definition->Items(i)});
        // A kind with top and base needs two key columns, the others just the first. The savers
        // find the keys by these titles, whatever mnemonics the file uses. A section with a single
        // column gets "Depth" even for a top and base kind, as there is no second column to be the
        // base.
        if (HasTopAndBase(kind) && cols.size() > 1) {
            cols[0].FieldName = QStringLiteral("Top");
            cols[1].FieldName = QStringLiteral("Base");
        } else if (!cols.empty()) {
            cols[0].FieldName = QStringLiteral("Depth");
        }
        return cols;
    }

    // The usual path from a parsed section to the data set. The same column list goes to
    // PrepToExtractData and then to ImportDataSection, so the reader's extraction and the writer's
    // columns agree. It neither parses nor finishes: options must be set on the reader before the
    // call, and Finish is left to the caller.
    void importSection(TLASWriter &writer, TWRData kind, TLASSection *section = nullptr)
    {
        section = section ? section : dataSection();
        // A failed assertion returns from this helper only; the test that called it runs on.
        ASSERT_NE(section, nullptr);
        const TLasColList cols = columns(section, kind);
        reader.PrepToExtractData(section, cols, IsLASCurveKind(kind));
        writer.ImportDataSection(kind, cols);
    }

    // Parse, import and Finish in one call, with the reader's options as they stand. Tests that
    // need an option set do these steps themselves, between the parse and the import.
    void importFile(const char *name, TWRData kind = wrPoint)
    {
        ASSERT_TRUE(reader.ParseFile(fixture(name)));
        TLASWriter writer(reader, data, feedback);
        importSection(writer, kind);
        writer.Finish();
    }

    // Searches within one kind, so a point curve and a text table cannot be taken for each other.
    // Gives a null pointer where there is none, which pointRows accepts but a direct Count() does
    // not.
    TBaseDataList *table(const char *name, TWRData kind = wrPoint)
    {
        return data.FindDataList(QLatin1String(name), TWRDataSet{kind});
    }
};

// Starts from an empty data set, so the slots can be checked by number: the four curves take 0 to
// 3 in the file's order and the unit texts come after them in slot 4.
TEST_F(LasSectionWriterTest, PointDataGivesOneTablePerCurveWithTheExactRows)
{
    importFile("las20_basic.las");
    // The curves, then the header texts that keep their units.
    ASSERT_EQ(data.Count(), 5);
    ASSERT_EQ(data[4]->TableType(), wrText);
    QStringList units;
    for (int i = 0; i < data[4]->Count(); ++i) {
        const auto *row = RowAs<TEditData>(*data[4], i);
        units << row->Group + QLatin1Char('/') + row->FieldName + QLatin1Char('=') + row->Text;
    }
    EXPECT_EQ(units, QStringList({"Curve Units/Depth=M", "Curve Units/GR=GAPI", "Curve Units/DT=US/M",
                                  "Curve Units/RHOB=K/M3", "Curve Units/NPHI=V/V"}));
    const char *names[] = {"GR", "DT", "RHOB", "NPHI"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data[i]->TableName, QLatin1String(names[i]));
        EXPECT_EQ(data[i]->GroupName, QStringLiteral("Point Data"));
        EXPECT_EQ(data[i]->TableType(), wrPoint);
    }
    // Without null conversion the null value is an ordinary number.
    EXPECT_EQ(pointRows(table("GR")),
              QStringList({"1200:45.21", "1200.25:48.67", "1200.5:-999.25", "1200.75:52.04", "1201:50.99"}));
    EXPECT_EQ(pointRows(table("RHOB")),
              QStringList({"1200:2450", "1200.25:2461.5", "1200.5:2470.25", "1200.75:2468", "1201:2459.75"}));
    EXPECT_TRUE(messages->Windows.isEmpty());
}

// The unit rows of a section whose units repeat, a curve whose name folds to the
// depth row's, and a second import whose units replace the first's.
TEST_F(LasSectionWriterTest, CurveUnitsRepeatedAndReplacedKeepOneRowPerName)
{
    // Imports a small file made of the given curve lines and a single data row. The path is the
    // same for each call and the data set is kept, so a second call meets the units the first one
    // left. Finish is not called: the unit rows do not wait for it.
    const auto import = [&](const char *curves, const char *row) {
        const QByteArray text = QByteArray("~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :\n~WELL INFORMATION\n"
                                           " NULL. -999.25 :\n~CURVE INFORMATION\n")
                                + curves + "~A\n" + row + "\n";
        const QString path = dir.filePath(QStringLiteral("units.las"));
        test::WriteBytes(path, text);
        ASSERT_TRUE(reader.ParseFile(path));
        TLASWriter writer(reader, data, feedback);
        importSection(writer, wrPoint);
    };
    const auto units = [&] {
        QStringList rows;
        // An empty name with the text kind finds the Edit Text table. If there is none, the loop's
        // condition ends it at once and the list is empty.
        const TBaseDataList *texts = data.FindDataList(QString(), TWRDataSet{wrText});
        for (int i = 0; texts && i < texts->Count(); ++i)
            rows << RowAs<TEditData>(*texts, i)->FieldName + QLatin1Char('=') + RowAs<TEditData>(*texts, i)->Text;
        return rows;
    };
    import(" DEPT.M : depth\n GR.GAPI : gamma\n RES.OHMM : deep\n RES2.OHMM : shallow\n depth.FT : again\n", "1 2 3 4 5");
    const auto *texts = dynamic_cast<const TEditList *>(data.FindDataList(QString(), TWRDataSet{wrText}));
    ASSERT_NE(texts, nullptr);
    EXPECT_NE(texts->PackedTexts(), nullptr) << "the unit rows are held packed, no row object each";
    // Five columns give four rows. DEPT goes in under the key title Depth with M, and the curve
    // named depth folds to the same name, so its FT is what the row ends up with, still in the
    // first place.
    EXPECT_EQ(units(), QStringList({"Depth=FT", "GR=GAPI", "RES=OHMM", "RES2=OHMM"}));

    import(" DEPT.M : depth\n GR.API : gamma\n RES. : deep\n", "1 2 3");
    // Depth and GR take the units of the second file. RES has no unit there and RES2 is not in it
    // at all, and both keep OHMM: an import without a unit does not clear the one held.
    EXPECT_EQ(units(), QStringList({"Depth=M", "GR=API", "RES=OHMM", "RES2=OHMM"}));
}

// The new curves of a section of short curves go into a bundle as their rows
// are read, each written as the table made for it would be: nulls left out, a
// reading the bundle cannot take (a text), two curves of one mnemonic, a table
// held before replaced, appended to or renamed, depths converted. A table the
// data set held before keeps its object, and a change given back leaves the data
// set as it was.
TEST_F(LasSectionWriterTest, ShortCurvesGoIntoABundleAsTheirRowsAreRead)
{
    QByteArray text = "~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :\n~WELL INFORMATION\n NULL. -999.25 :\n"
                      "~CURVE INFORMATION\n DEPT.M : depth\n";
    // One text per data row, starting with its depth; the loop below adds a reading per curve to
    // each of them.
    QByteArray rows[3] = {"1", "2", "3"};
    for (int c = 0; c < 300; ++c) {
        // C7 twice: the second goes to a table of its own.
        const int name = c == 8 ? 7 : c;
        text += " C" + QByteArray::number(name) + ".U" + QByteArray::number(c % 4) + " : curve\n";
        // The reading is c * 0.25 + r, except where (c + r) % 9 is 4, which gives the null value.
        // So C3 reads 0.75, null, 2.75, and C5 reads 1.25, 2.25, 3.25. The nulls fall on different
        // rows from curve to curve, and curves side by side must not share one pattern of gaps.
        // C11 has a word in its second row, which a bundle cannot take.
        for (int r = 0; r < 3; ++r) {
            if (c == 11 && r == 1)
                rows[r] += " abc";
            else
                rows[r] += (c + r) % 9 == 4 ? " -999.25" : " " + QByteArray::number(c * 0.25 + r);
        }
    }
    text += "~A\n" + rows[0] + "\n" + rows[1] + "\n" + rows[2] + "\n";
    const QString path = dir.filePath(QStringLiteral("short.las"));
    test::WriteBytes(path, text);
    // Fills a data set with two tables of one row each before the import. "Mine" is no curve of
    // the file and must be left alone; "C3" is one, so it meets the replace, append or rename
    // option. They take slots 0 and 1, which the checks below rely on.
    const auto mine = [](TWRDataModule &into) {
        for (const char *name : {"Mine", "C3"}) {
            auto row = std::make_unique<TPointData>();
            row->Depth.SetValue(5, fkReal);
            row->Value.SetValue(1, fkReal);
            into.AddNewList(QLatin1String(name), QStringLiteral("Point Data"), wrPoint)->AddData(std::move(row));
        }
    };
    struct Case {
        const char *what;
        std::function<void(TLASReader &)> options;
    };
    const Case cases[] = {
        {"as read", [](TLASReader &) {}},
        {"nulls left out",
         [](TLASReader &r) {
             // Replacing the null value by itself is how the options ask for nulls to be left out;
             // any other number would be stored as a reading.
             r.ConvertNullVals = true;
             r.NullConversion = r.NullVal;
         }},
        {"a curve held before renamed", [](TLASReader &r) { r.ReplaceOpt = lroRename; }},
        {"a curve held before appended to", [](TLASReader &r) { r.ReplaceOpt = lroAppend; }},
        {"depths in feet", [](TLASReader &r) {
             r.ConvertDepths = true;
             r.DepthConversion = kLASMetersToFeet;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One import of the file with or without bundles. With finish false the writer is dropped
        // without its Finish, and with a change given the import can be taken back. Parsing keeps
        // the reader's options, so they are set back by hand before the case sets its own;
        // otherwise the renaming of one case would carry on into the next.
        const auto import = [&](TWRDataModule &into, bool bundle, bool finish, TDataSetChange *change = nullptr) {
            ASSERT_TRUE(reader.ParseFile(path));
            reader.ConvertNullVals = reader.ConvertDepths = false;
            reader.ReplaceOpt = lroReplace;
            c.options(reader);
            TLASWriter writer(reader, into, feedback);
            writer.BundleShortCurves = bundle;
            writer.Change = change;
            importSection(writer, wrPoint);
            if (finish)
                writer.Finish();
        };
        // The yardstick: the same file and options with bundling off, on top of the same two
        // tables. Each bundled result below is compared with it by the bytes of its data file.
        TWRDataModule tables;
        mine(tables);
        import(tables, false, false);
        TWRDataModule bundled;
        mine(bundled);
        const QByteArray before = DataFileBytes(bundled);
        // Slot 1 is the table C3 made before the import. The check below compares the pointer,
        // since others may hold the table itself and not just its name.
        const TBaseDataList *held = bundled[1];
        import(bundled, true, true);
        ASSERT_EQ(bundled.Count(), tables.Count());
        int inBundles = 0;
        for (int t = 0; t < bundled.Count(); ++t) {
            inBundles += bundled.IsBundled(t) ? 1 : 0;
            EXPECT_FALSE(tables.IsBundled(t));
        }
        // A bound, not an exact count: of the 300 curves a few go to tables, such as the second
        // C7, C11 with its word, and C3 where it goes into the table held before.
        EXPECT_GE(inBundles, 290);
        EXPECT_FALSE(bundled.IsBundled(0)) << "the table held before";
        EXPECT_EQ(bundled[1], held);
        EXPECT_EQ(DataFileBytes(bundled), DataFileBytes(tables));

        // Given back before any Finish, so the rollback has to take away curves whose import was
        // not brought to its end, and to restore C3 as well.
        TWRDataModule again;
        mine(again);
        {
            TDataSetChange change(again);
            import(again, true, false, &change);
            change.Rollback();
        }
        EXPECT_EQ(DataFileBytes(again), before);

        // Imported again into the data set that holds its curves side by side:
        // as into tables, a curve replaced staying in a bundle; given back, the
        // data set is as it was.
        import(tables, false, false);
        // The state after the first import, which an import given back must restore.
        const QByteArray once = DataFileBytes(bundled);
        // The order matters: the round that is given back comes first and leaves the data set as
        // it was, so the kept round starts from the same state. Only a commit keeps the changes; a
        // change that goes out of scope without one undoes them.
        for (const bool keep : {false, true}) {
            {
                TDataSetChange change(bundled);
                import(bundled, true, true, &change);
                if (keep)
                    change.Commit();
            }
            EXPECT_EQ(DataFileBytes(bundled), keep ? DataFileBytes(tables) : once) << keep;
            int stillBundled = 0;
            for (int t = 0; t < bundled.Count(); ++t)
                stillBundled += bundled.IsBundled(t) ? 1 : 0;
            // Only where curves are replaced, or the change was given back, must they still lie in
            // bundles. For a committed append or rename only the contents are checked, not how
            // they are held.
            if (reader.ReplaceOpt == lroReplace || !keep) {
                EXPECT_GE(stillBundled, 290) << keep;
            }
        }

        // Curves of other widths than the import's own (an editor's save gives
        // them its widths) keep them, in a bundle beside the open one.
        TWRDataModule widened, widenedTables;
        // Both sets get the same tables and the same widths, but only widened is put into bundles
        // afterwards. Its twin stays in tables and shows what the second import must give.
        for (TWRDataModule *set : {&widened, &widenedTables}) {
            mine(*set);
            import(*set, false, false);
            for (int t = 0; t < set->Count(); ++t) {
                // Only point tables without widths are changed, so that they differ from what an
                // import sets up. Widths already there are left as they are.
                if (set->KindAt(t) == wrPoint && set->Items(t)->Columns.isEmpty())
                    set->Items(t)->Columns = {80, 80};
                if (set == &widened)
                    set->Bundle(t);
            }
        }
        import(widenedTables, false, false);
        {
            TDataSetChange change(widened);
            import(widened, true, true, &change);
            change.Commit();
        }
        EXPECT_EQ(DataFileBytes(widened), DataFileBytes(widenedTables));
        int widenedBundled = 0;
        for (int t = 0; t < widened.Count(); ++t)
            widenedBundled += widened.IsBundled(t) ? 1 : 0;
        // As above, an appended or renamed curve is not held to stay in a bundle.
        if (reader.ReplaceOpt == lroReplace) {
            EXPECT_GE(widenedBundled, 290);
        }
    }
}

// A null left out is the curve's row without a value; replaced, a reading.
TEST_F(LasSectionWriterTest, NullsLeftOutOrReplacedPerCurve)
{
    struct Case {
        double replacement;
        QStringList gr;
    };
    const Case cases[] = {
        {-999.25, {"1200:45.21", "1200.25:48.67", "1200.5:-", "1200.75:52.04", "1201:50.99"}},
        {0, {"1200:45.21", "1200.25:48.67", "1200.5:0", "1200.75:52.04", "1201:50.99"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.replacement);
        // Empties the data set so that the second case does not meet the curves of the first.
        data.ClearLists();
        while (data.Count() > 0)
            data.Extract(0);
        ASSERT_TRUE(reader.ParseFile(fixture("las20_basic.las")));
        reader.ConvertNullVals = true;
        // The file's own null value means "leave out": the row at 1200.5 stays, with an empty
        // cell. With 0 the same row holds a reading of 0.
        reader.NullConversion = c.replacement;
        TLASWriter writer(reader, data, feedback);
        importSection(writer, wrPoint);
        EXPECT_EQ(pointRows(table("GR")), c.gr);
        // A null costs no curve a row: each keeps one for each of the five depths in both cases.
        EXPECT_EQ(table("DT")->Count(), 5);
        EXPECT_EQ(table("NPHI")->Count(), 5);
    }
}

// In the file the depth goes up by 2, GR by 1 and RHOB by 0.01 per row, from 90, 40 and 2.3. Row 5
// is therefore 100:45 and 100:2.35, and a decimation of 5 gives depths 10 apart. Both curves are
// checked, as they must keep the same rows.
TEST_F(LasSectionWriterTest, DepthWindowDecimationAndRoundingApplyToEveryCurve)
{
    struct Case {
        const char *what;
        // When false, min and max are not looked at: the third case gives 0 for both and still
        // gets its rows.
        bool filter;
        double min, max;
        int decimate;
        // -1 leaves the decimals as the file gives them. With 1 the RHOB of 2.31 at depth 92
        // becomes 2.3, while the depths and GR, being whole numbers, do not change.
        int decimals;
        QStringList gr;
        QStringList rhob;
    };
    const Case cases[] = {
        // The decimation counts the rows of the section, the window the file's depths.
        {"window and decimation", true, 100, 200, 5, -1, {"100:45", "110:50", "120:55", "130:60"},
         {"100:2.35", "110:2.4", "120:2.45", "130:2.5"}},
        {"window only, bounds included", true, 126, 128, 1, -1, {"126:58", "128:59"}, {"126:2.48", "128:2.49"}},
        {"decimation only", false, 0, 0, 10, -1, {"90:40", "110:50", "130:60"}, {"90:2.3", "110:2.4", "130:2.5"}},
        {"one decimal place", true, 90, 92, 1, 1, {"90:40", "92:41"}, {"90:2.3", "92:2.3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        while (data.Count() > 0)
            data.Extract(0);
        ASSERT_TRUE(reader.ParseFile(fixture("las20_window.las")));
        // Set after the parse and before the import. Every case sets all five, because the reader
        // would otherwise keep those of the case before.
        reader.FilterDepths = c.filter;
        reader.FilterMin = c.min;
        reader.FilterMax = c.max;
        reader.DecimateInterval = c.decimate;
        reader.DecimalPlcs = c.decimals;
        TLASWriter writer(reader, data, feedback);
        importSection(writer, wrPoint);
        EXPECT_EQ(pointRows(table("GR")), c.gr);
        EXPECT_EQ(pointRows(table("RHOB")), c.rhob);
    }
}

// A cancel must not leave curves of different lengths, nor a last row that is only half read.
TEST_F(LasSectionWriterTest, CancelEndsTheSectionWithTheSameRowsInEveryCurve)
{
    QByteArray text = "~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :\n~WELL INFORMATION\n STRT.M 0 :\n"
                      " STOP.M 19999 :\n STEP.M 1 :\n NULL. -999.25 :\n~CURVE INFORMATION\n DEPT.M :\n A.  :\n"
                      " B.  :\n~A\n";
    // Long enough for the import to report more than once before its end. The depth is the row
    // number and the readings repeat after 97 and 13 rows, so any row can be worked out from its
    // number and the two curves cannot be mistaken for each other.
    for (int i = 0; i < 20000; ++i)
        text += QByteArray::number(i) + ' ' + QByteArray::number(i % 97) + ' ' + QByteArray::number(i % 13) + '\n';
    const QString path = dir.filePath(QStringLiteral("long.las"));
    test::WriteBytes(path, text);
    ASSERT_TRUE(reader.ParseFile(path));

    test::TTestFeedback cancelling(2);
    TLASWriter writer(reader, data, cancelling);
    importSection(writer, wrPoint);
    ASSERT_GE(cancelling.Reports.size(), 2);
    EXPECT_TRUE(writer.Cancelled());
    // Where the cancel falls is not fixed, so only the bounds are checked: some rows were kept,
    // but not all of them.
    const int kept = table("A")->Count();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 20000);
    EXPECT_EQ(table("B")->Count(), kept);
    // The last row kept must be whole and in its place. If 8000 rows were kept, it is row 7999 and
    // its reading is 7999 % 97 = 45, so the text is "7999:45".
    EXPECT_EQ(pointRows(table("A")).last(), QStringLiteral("%1:%2").arg(kept - 1).arg((kept - 1) % 97));
    EXPECT_TRUE(messages->Windows.isEmpty()) << "a cancel is no error";
}

// Packed point curves hold exactly the cells the record path makes, with every
// option that changes a row; curves the records must take are not packed.
TEST_F(LasSectionWriterTest, PackedCurvesHoldTheRowsTheirRecordsGive)
{
    struct Case {
        const char *what;
        const char *file;
        int section;
        std::function<void(TLASReader &)> options;
        QString depthKey = QStringLiteral("Depth");
        // Checked by name and in order, so a curve that stops being packed fails the test even
        // when its cells are right. An empty list means that all the curves go through records.
        QStringList packed; // the tables the import packs
    };
    const QStringList basic = {"GR", "DT", "RHOB", "NPHI"};
    const QStringList window = {"GR", "RHOB"};
    // The key title decides too: "depth" is taken like "Depth" and still packs, while "DEPT" is no
    // title of the point rows and sends the curves to the records.
    const Case cases[] = {
        {"as read", "las20_basic.las", 0, [](TLASReader &) {}, "Depth", basic},
        {"nulls dropped", "las20_basic.las", 0,
         [](TLASReader &r) {
             r.ConvertNullVals = true;
             r.NullConversion = r.NullVal;
         },
         "Depth", basic},
        {"nulls replaced", "las20_basic.las", 0,
         [](TLASReader &r) {
             r.ConvertNullVals = true;
             r.NullConversion = 0.5;
         },
         "Depth", basic},
        {"window and decimation", "las20_window.las", 0,
         [](TLASReader &r) {
             r.FilterDepths = true;
             r.FilterMin = 99;
             r.FilterMax = 121;
             r.DecimateInterval = 3;
         },
         "Depth", window},
        {"decimal places", "las20_window.las", 0, [](TLASReader &r) { r.DecimalPlcs = 1; }, "Depth", window},
        {"no decimals, depth in metres", "las20_basic.las", 0,
         [](TLASReader &r) {
             r.DecimalPlcs = 0;
             r.ConvertDepths = true;
             r.DepthConversion = 0.3048;
         },
         "depth", basic},
        {"a key the point rows do not know", "las20_basic.las", 0, [](TLASReader &) {}, "DEPT", {}},
        {"empty values, text, whole numbers, dates and angles", "las30_comma.las", 1, [](TLASReader &) {}, "Depth",
         {"CPOR", "CLAT"}},
        {"a short row", "las30_comma.las", 0, [](TLASReader &) {}, "Depth", {"GR", "RHOB"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TWRDataModule byRecords;
        TWRDataModule packed;
        // The file is parsed anew for each of the two ways, with the options set again, so that
        // neither import depends on what the other did to the reader.
        for (const bool pack : {false, true}) {
            TWRDataModule &target = pack ? packed : byRecords;
            ASSERT_TRUE(reader.ParseFile(fixture(c.file)));
            // A parse keeps the import's options; each case starts from none.
            reader.FilterDepths = reader.ConvertDepths = reader.ConvertNullVals = false;
            reader.DecimateInterval = 1;
            reader.DecimalPlcs = -1;
            c.options(reader);
            TLasColList cols = columns(dataSection(c.section), wrPoint);
            // Has to come before PrepToExtractData, which is given the same columns as the import.
            cols[0].FieldName = c.depthKey;
            reader.PrepToExtractData(dataSection(c.section), cols, true);
            TLASWriter writer(reader, target, feedback);
            writer.PackCurves = pack;
            writer.ImportDataSection(wrPoint, cols);
        }
        QStringList packedNames;
        for (int i = 0; i < packed.Count(); ++i) {
            if (packed[i]->Packed())
                packedNames << packed[i]->TableName;
        }
        EXPECT_EQ(packedNames, c.packed);
        ASSERT_EQ(packed.Count(), byRecords.Count());
        // The bytes compare the data sets as they would be saved; the cells below name the table
        // and the row that differ. The count above zero rules out two empty tables that agree only
        // because nothing was read.
        EXPECT_EQ(DataFileBytes(packed), DataFileBytes(byRecords));
        for (int i = 0; i < packed.Count(); ++i) {
            SCOPED_TRACE(packed[i]->TableName.toStdString());
            EXPECT_EQ(cellRows(packed[i]), cellRows(byRecords[i]));
            EXPECT_GT(packed[i]->Count(), 0);
        }
    }
    EXPECT_TRUE(messages->Windows.isEmpty());
}

// Covers the two ways a header variable meets a row of its name: without the check it gets a new
// numbered name, with it the row held is updated in place.
TEST_F(LasSectionWriterTest, HeaderVariablesBecomeEditTextRows)
{
    ASSERT_TRUE(reader.ParseFile(fixture("las20_basic.las")));
    TLASSection *params = nullptr;
    ASSERT_TRUE(reader.FindSection(QStringLiteral("Log"), 0, lasParameter, params));
    TLASVar *bht = nullptr;
    ASSERT_TRUE(params->FindVar(QStringLiteral("BHT"), 0, bht));

    TLASWriter writer(reader, data, feedback);
    // Gives the name the variable ended up with. The import writes that name back into the
    // variable, so it must be set to BHT again each time; otherwise the third call would start
    // from "BHT (1)".
    auto importBht = [&](bool checkExisting, const QString &value) {
        bht->SetName(QStringLiteral("BHT"));
        bht->SetValue(QStringList{value});
        TLasColList cols{{true, QString(), bht}};
        writer.ImportDataParams(QStringLiteral("Log_txt"), cols, checkExisting);
        return cols[0].FieldName;
    };
    importBht(false, QStringLiteral("61.5"));
    EXPECT_EQ(importBht(false, QStringLiteral("62")), QStringLiteral("BHT (1)"));
    EXPECT_EQ(bht->Name(), QStringLiteral("BHT (1)")) << "the variable takes the new name too";
    importBht(false, QStringLiteral("63"));
    importBht(true, QStringLiteral("70"));

    auto *list = dynamic_cast<TEditList *>(table("", wrText));
    ASSERT_NE(list, nullptr);
    QStringList rows;
    for (int i = 0; i < list->Count(); ++i) {
        const TEditData *row = list->GetData(i);
        rows << row->Group + "|" + row->FieldName + "=" + row->Text + "#" + QString::number(row->Order);
    }
    // The four calls leave three rows: 61.5 makes BHT, 62 makes "BHT (1)", 63 makes "BHT (2)", and
    // 70 with the check on overwrites the first. The updated row keeps its place and its order
    // number 0.
    EXPECT_EQ(rows, QStringList({"Log_txt|BHT=70#0", "Log_txt|BHT (1)=62#1", "Log_txt|BHT (2)=63#2"}));

    // An update named like a curve leaves that curve's unit row as it was and
    // keeps a row of its own, which the next update finds.
    list->AppendText(QLatin1String(CurveUnitsGroup), QStringLiteral("GR"), QStringLiteral("API"), 3);
    // The first pass finds GR only among the curve units and so adds a Log_txt row with 5; the
    // second pass finds that row and turns it into 6. Two passes are needed to show that no second
    // row is added.
    for (const char *value : {"5", "6"}) {
        bht->SetName(QStringLiteral("GR"));
        bht->SetValue(QStringList{QLatin1String(value)});
        TLasColList cols{{true, QString(), bht}};
        writer.ImportDataParams(QStringLiteral("Log_txt"), cols, true);
    }
    rows.clear();
    // The first three rows are the BHT ones checked above.
    for (int i = 3; i < list->Count(); ++i)
        rows << list->GetData(i)->Group + "|" + list->GetData(i)->FieldName + "=" + list->GetData(i)->Text;
    EXPECT_EQ(rows, QStringList({"Curve Units|GR=API", "Log_txt|GR=6"}));

    // A section whose entries are all excluded leaves no Edit Text list behind.
    TWRDataModule other;
    TLASWriter second(reader, other, feedback);
    TLasColList none{{false, QString(), bht}};
    second.ImportDataParams(QStringLiteral("Log_txt"), none, false);
    EXPECT_EQ(other.Count(), 0);
}

// A parameter value with blanks (LAS 2.0 has no arrays) or an array of a LAS 3.0
// file becomes the text the file gives, not its first word.
TEST_F(LasSectionWriterTest, AParameterKeepsItsWholeValue)
{
    // The blanks around the value go, those within it stay. In the second case the comma is also
    // the file's delimiter, and the array still comes back as one text, "216, 311".
    const struct {
        const char *version;
        const char *line;
        const char *text;
    } cases[] = {
        {"VERS. 2.0 :", "MUD .  WATER BASED  : MUD TYPE", "WATER BASED"},
        {"VERS. 3.0 :\nDLM. COMMA :", "BS .MM 216, 311 : BIT SIZES", "216, 311"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const QString path = dir.filePath(QStringLiteral("param.las"));
        test::WriteBytes(path, QByteArray("~Version\n") + c.version + "\n~Well\nSTRT.M 1 :\nSTOP.M 1 :\nSTEP.M 1 :\n"
                                   "~Parameter\n" + c.line + "\n~Curve\nDEPT.M :\n~Ascii\n1\n");
        ASSERT_TRUE(reader.ParseFile(path));
        TLASSection *params = nullptr;
        ASSERT_TRUE(reader.FindSection(QStringLiteral("Log"), 0, lasParameter, params));
        ASSERT_EQ(params->Count(), 1);
        // A data set of its own for each case, so the list holds just the one row of that case.
        TWRDataModule set;
        TLASWriter writer(reader, set, feedback);
        TLasColList cols{{true, QString(), params->Items(0)}};
        writer.ImportDataParams(QStringLiteral("Log"), cols, false);
        auto *list = dynamic_cast<TEditList *>(set.FindDataList(QString(), TWRDataSet{wrText}));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->GetData(0)->Text, QLatin1String(c.text));
    }
}

// The option only matters when a curve is already there, so each case imports the same file twice:
// the first run fills an empty data set and the second meets its curves.
TEST_F(LasSectionWriterTest, AnExistingCurveIsReplacedAppendedOrRenamed)
{
    struct Case {
        TLASReplaceOpt opt;
        QStringList tables;
        int rowsOfFirst;
    };
    const Case cases[] = {
        {lroReplace, {"GR", "DT", "RHOB", "NPHI"}, 5},
        {lroAppend, {"GR", "DT", "RHOB", "NPHI"}, 10},
        {lroRename, {"GR", "DT", "RHOB", "NPHI", "GR_las20", "DT_las20", "RHOB_las20", "NPHI_las20"}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.opt));
        while (data.Count() > 0)
            data.Extract(0);
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(reader.ParseFile(fixture("las20_basic.las")));
            reader.ReplaceOpt = c.opt;
            reader.CurveSuffix = QStringLiteral("_las20");
            TLASWriter writer(reader, data, feedback);
            importSection(writer, wrPoint);
        }
        QStringList names;
        // The text table with the units stands among the curves and is left out of the names.
        for (int i = 0; i < data.Count(); ++i)
            if (data[i]->TableType() == wrPoint)
                names << data[i]->TableName;
        EXPECT_EQ(names, c.tables);
        // Appending gives 5 + 5 = 10 rows. A rename leaves the table held before at its 5 rows and
        // puts the new ones under the name with the suffix.
        EXPECT_EQ(table("GR")->Count(), c.rowsOfFirst);
        // A renamed curve keeps its unit under its new name.
        EXPECT_EQ(CurveUnits(data).value(QStringLiteral("GR_LAS20")),
                  c.opt == lroRename ? QStringLiteral("GAPI") : QString());
    }
    // A third renaming import takes the first free numbered name.
    ASSERT_TRUE(reader.ParseFile(fixture("las20_basic.las")));
    // Goes on with the data set of the last case, where both GR and GR_las20 are taken; reordering
    // the cases would break this step.
    reader.ReplaceOpt = lroRename;
    reader.CurveSuffix = QStringLiteral("_las20");
    TLASWriter writer(reader, data, feedback);
    importSection(writer, wrPoint);
    EXPECT_NE(table("GR_las20 (1)"), nullptr);
    EXPECT_EQ(table("GR_las20")->Count(), 5);
}

// Two curves of one section under one mnemonic (a repeat pass logged beside the
// main one) stay two curves: the later one takes the first free numbered name.
TEST_F(LasSectionWriterTest, CurvesSharingAMnemonicKeepTheirOwnTables)
{
    for (const TLASReplaceOpt opt : {lroAppend, lroReplace}) {
        SCOPED_TRACE(int(opt));
        while (data.Count() > 0)
            data.Extract(0);
        // The second run shows that the names hold from one import to the next: the repeat pass
        // must find "GR (1)" again, not take "GR (2)".
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(reader.ParseFile(fixture("las20_duplicate_curves.las")));
            reader.ReplaceOpt = opt;
            TLASWriter writer(reader, data, feedback);
            importSection(writer, wrPoint);
        }
        const QStringList once = {"10:41.5", "10.5:42.5"};
        const QStringList repeat = {"10:400", "10.5:410"};
        EXPECT_EQ(pointRows(table("GR")), opt == lroAppend ? once + once : once);
        EXPECT_EQ(pointRows(table("GR (1)")), opt == lroAppend ? repeat + repeat : repeat);
        EXPECT_EQ(pointRows(table("RHOB")).size(), opt == lroAppend ? 4 : 2);
        const auto units = CurveUnits(data);
        // The units are held under folded names, so the name has to be folded before it is looked
        // up.
        EXPECT_EQ(units.value(FoldedAZ(QStringLiteral("GR"))), QStringLiteral("GAPI"));
        EXPECT_EQ(units.value(FoldedAZ(QStringLiteral("GR (1)"))), QStringLiteral("CPS"));
    }
}

TEST_F(LasSectionWriterTest, DepthConversionAppliesToNewRowsOnlyAfterTheWindow)
{
    TBaseDataList *gr = data.AddNewList(QStringLiteral("GR"), QStringLiteral("Point Data"), wrPoint);
    auto old = std::make_unique<TPointData>();
    old->Depth.SetValue(5, fkReal);
    old->Value.SetValue(1, fkReal);
    gr->AddData(std::move(old));

    ASSERT_TRUE(reader.ParseFile(fixture("las20_window.las")));
    reader.ReplaceOpt = lroAppend;
    reader.FilterDepths = true;
    reader.FilterMin = 99;
    reader.FilterMax = 101;
    reader.ConvertDepths = true;
    reader.DepthConversion = 0.3048;
    TLASWriter writer(reader, data, feedback);
    importSection(writer, wrPoint);
    // The row held before stays at 5; converted with the rest it would read 1.524. Appending keeps
    // the table object, so the pointer taken before the import still holds.
    EXPECT_EQ(pointRows(gr), QStringList({"5:1", "30.48:45"}));
}

// The survey has the same kind as the imported table but another name, so it shows that the
// replacing goes by the name and not by the kind.
TEST_F(LasSectionWriterTest, OrientationReplacesOnlyLogOrientation)
{
    TBaseDataList *survey = data.AddNewList(QStringLiteral("Survey"), QString(), wrOrientation);
    // Only the depth is set, so the azimuth and the dip print as "-" in the check at the end.
    auto row = std::make_unique<TOrientationData>();
    row->Depth.SetValue(1, fkReal);
    survey->AddData(std::move(row));

    ASSERT_TRUE(reader.ParseFile(fixture("las20_orientation.las")));
    // Run twice, because only the second import meets a Log Orientation table. Had it been
    // appended to, there would be eight rows and not four.
    for (int run = 0; run < 2; ++run) {
        reader.ReplaceOpt = lroAppend; // the orientation table is replaced whatever this says
        TLASWriter writer(reader, data, feedback);
        writer.ImportOrientation(dataSection(), QStringLiteral("AZIM"), QStringLiteral("DEVI"), 3);
    }
    EXPECT_EQ(reader.DecimateInterval, 1) << "the orientation decimation holds for its import only";
    EXPECT_EQ(pointRows(table("Log Orientation", wrOrientation)),
              QStringList({"100:120/2", "115:123/3.5", "130:126/5", "145:129/6.5"}));
    EXPECT_EQ(pointRows(survey), QStringList({"1:-/-"}));
}

// Unlike a curve section, where each column makes a table, the section becomes one table under its
// title and each data row one record with its columns as fields.
TEST_F(LasSectionWriterTest, RecordKindsTakeOneTablePerSection)
{
    ASSERT_TRUE(reader.ParseFile(fixture("las30_sections.las")));
    TLasColList cols;
    TLASSection *tops = dataSection(2);
    ASSERT_NE(tops, nullptr);
    ASSERT_EQ(tops->Title, QStringLiteral("Tops"));
    TLASWriter writer(reader, data, feedback);
    cols = columns(tops, wrLithology);
    // The first two columns have their titles from columns(); the third must be named by hand for
    // the code to reach the lithology field.
    cols[2].FieldName = QStringLiteral("Lithology");
    reader.PrepToExtractData(tops, cols, false);
    writer.ImportDataSection(wrLithology, cols);
    TBaseDataList *lith = table("Tops", wrLithology);
    ASSERT_NE(lith, nullptr);
    ASSERT_EQ(lith->Count(), 2);
    const auto *first = RowAs<TLithologyData>(*lith, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Top.Value, 200);
    EXPECT_EQ(first->Base.Value, 201.2);
    EXPECT_EQ(first->Key, QStringLiteral("Sandstone"));
    EXPECT_TRUE(messages->Windows.isEmpty());
}

// Lithology codes given as words in a LAS 2.0 file, whose columns are numbers:
// each row keeps its word, a number code stays a number, and a row that gives
// none (the file's null) makes no nameless keyword and is said.
TEST_F(LasSectionWriterTest, ALithologyColumnOfWordsKeepsItsCodesAndMakesNoNamelessKeyword)
{
    const QString path = dir.filePath(QStringLiteral("words.las"));
    test::WriteBytes(path, "~V\nVERS. 2.0 :\nWRAP. NO :\n~W\nSTRT.M 0 :\nSTOP.M 3 :\nSTEP.M 1 :\nNULL. -999.25 :\n"
                           "~C\nDEPT.M :\nBASE.M :\nLITH. :\n~A\n0 1 SAND\n1 2 Clay\n2 3 -999.25\n3 4 12.50\n");
    ASSERT_TRUE(reader.ParseFile(path));
    // Null readings left out, as the wizard leaves them by default.
    reader.ConvertNullVals = true;
    reader.NullConversion = reader.NullVal;
    TLasColList cols = columns(dataSection(), wrLithology);
    cols[2].FieldName = QStringLiteral("Lithology");
    reader.PrepToExtractData(dataSection(), cols, false);
    TLASWriter writer(reader, data, feedback);
    writer.ImportDataSection(wrLithology, cols);
    const TBaseDataList *lith = table("Log", wrLithology);
    ASSERT_NE(lith, nullptr);
    QStringList keys;
    for (int i = 0; i < lith->Count(); ++i)
        keys << RowAs<TLithologyData>(*lith, i)->Key;
    // The number written 12.50 comes back as 12.5, as it is read as a number and not kept as a
    // word. The row with the null stays in the table with an empty key.
    EXPECT_EQ(keys, QStringList({"SAND", "Clay", "", "12.5"}));
    ASSERT_NE(ImportKeyList(), nullptr);
    EXPECT_GE(ImportKeyList()->IndexOfName(QStringLiteral("SAND")), 0);
    // A negative index means the name is not in the list.
    EXPECT_LT(ImportKeyList()->IndexOfName(QString()), 0) << "no keyword without a name";
    EXPECT_EQ(reader.DataWarnings.filter(QStringLiteral("1 row(s) give no Lithology")).size(), 1)
        << reader.DataWarnings.join('\n').toStdString();
}

// An error in a value must reach the caller as an exception that names the section, without a
// window of its own.
TEST_F(LasSectionWriterTest, ASaverErrorEndsTheSectionWithItsMessage)
{
    ASSERT_TRUE(reader.ParseFile(fixture("las30_sections.las")));
    TLASSection *tops = dataSection(2);
    TLasColList cols = columns(tops, wrTmInterval);
    // The formation names go to the sample date, which takes only ISO dates.
    cols[2].FieldName = QStringLiteral("Sample Date");
    reader.PrepToExtractData(tops, cols, false);
    TLASWriter writer(reader, data, feedback);
    QString text;
    try {
        writer.ImportDataSection(wrWaterLevel, cols);
        // Reached only when nothing was thrown. It does not throw itself, so the checks on the
        // text below still run and fail on an empty string.
        ADD_FAILURE() << "the section's error is not let out";
    } catch (const Exception &e) {
        text = e.Message();
    }
    // The section's title comes first, then after a line break the saver's own message with the
    // value it could not take.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error saving Tops\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("'Sandstone' is not a valid ISO 8601 date"))) << text.toStdString();
    EXPECT_TRUE(messages->Windows.isEmpty()) << "the import that called it says it, once";
    EXPECT_FALSE(writer.Cancelled());
}

TEST_F(LasSectionWriterTest, NewKeywordsAreHandedOverAtTheEndAndAFailedWriteIsShown)
{
    // Works on a copy in the temporary folder, so that the fixture is never written to. The
    // settings point to the copy for as long as this test runs.
    const QString keys = dir.filePath("keys.wrkey");
    test::WriteBytes(keys, test::ReadBytes(test::FixturePath("las/savers_keywords.wrkey")));
    test::ScopedSettings settings([&](TDNA &dna) { dna.SetWrKeyWords(keys); });
    const QByteArray before = test::ReadBytes(keys);
    // The failing round has to come first: it leaves the file as it was, so the comparison with
    // before also holds at the start of the second round. The other way round the keywords would
    // already be saved.
    for (const bool fail : {true, false}) {
        SCOPED_TRACE(fail);
        messages->Windows.clear();
        ASSERT_TRUE(reader.ParseFile(fixture("las30_sections.las")));
        TLASSection *tops = dataSection(2);
        TLasColList cols = columns(tops, wrLithology);
        cols[2].FieldName = QStringLiteral("Lithology");
        TLASWriter writer(reader, data, feedback);
        reader.PrepToExtractData(tops, cols, false);
        writer.ImportDataSection(wrLithology, cols);
        writer.Finish();
        // Taken after Finish. It holds what is to be written, and nothing reaches the file until
        // WriteImportKeywords is called with it.
        const TKeyFileSave save = writer.TakeKeywordSave();
        EXPECT_EQ(test::ReadBytes(keys), before) << "the caller writes it once the import is kept";
        {
            // Filled only in the failing round, and gone at the closing brace, so the key file is
            // read back below without the fault.
            std::optional<test::ScopedSaveFault> fault;
            if (fail)
                fault.emplace(TSaveFault::Open);
            WriteImportKeywords(save);
        }
        TKeyList saved;
        ASSERT_TRUE(saved.LoadKeysFromFile(keys));
        if (fail) {
            ASSERT_EQ(messages->Windows.size(), 1);
            EXPECT_TRUE(messages->Windows[0].MemoText.contains(QStringLiteral("keys.wrkey")));
            EXPECT_EQ(test::ReadBytes(keys), before) << "the old file stays whole";
        } else {
            EXPECT_TRUE(messages->Windows.isEmpty());
            EXPECT_GE(saved.IndexOfName(QStringLiteral("Sandstone")), 0);
            EXPECT_GE(saved.IndexOfName(QStringLiteral("Shale")), 0);
        }
    }
}


// A LAS file rewritten between the wizard's parse and its import: the import ends
// with the error naming the file, and the change gives the data set back as it was.
TEST_F(LasSectionWriterTest, AFileChangedBeforeTheImportLeavesTheDataSetAsItWas)
{
    QByteArray bytes = "~V\nVERS. 2.0 :\nWRAP. NO :\n~W\nSTRT.M 0 :\nSTOP.M 299 :\nSTEP.M 1 :\nNULL. -999.25 :\n"
                       "~C\nDEPT.M :\nGR.API :\nRES.OHMM :\n~A\n";
    for (int row = 0; row < 300; ++row)
        bytes += QByteArray::number(row) + ' ' + QByteArray::number(row * 3) + ' ' + QByteArray::number(row + 0.5) + '\n';
    const QString path = dir.filePath(QStringLiteral("moving.las"));
    test::WriteBytes(path, bytes);
    // One reader and one parse serve both imports, so the second one meets a file that no longer
    // matches what was parsed.
    TLASReader windowed(256);
    const auto import = [&](TLASReader &r, TDataSetChange *change) {
        TLASSection *section = nullptr;
        ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnData, section));
        TLasColList cols;
        TLASSection *definition = LASColumnDefinition(r, section);
        for (int i = 0; i < definition->Count(); ++i)
            cols.push_back({true, definition->Items(i)->VarName(), definition->Items(i)});
        cols[0].FieldName = QStringLiteral("Depth");
        // The second import would replace the curves of the first, so the rollback has real tables
        // to bring back and not just new ones to remove.
        r.ReplaceOpt = lroReplace;
        r.PrepToExtractData(section, cols, true);
        TLASWriter writer(r, data, feedback);
        writer.Change = change;
        writer.ImportDataSection(wrPoint, cols);
    };
    ASSERT_TRUE(windowed.ParseFile(path));
    import(windowed, nullptr);
    ASSERT_EQ(pointRows(table("GR")).size(), 300);
    const QByteArray before = DataFileBytes(data);

    // The last row, "299 897 299.5" with its line end, is 14 bytes, so 40 bytes take away the last
    // two rows and all of row 297 but its "29". The header still promises depths up to 299.
    test::WriteBytes(path, bytes.left(bytes.size() - 40));
    QString text;
    {
        TDataSetChange change(data);
        try {
            import(windowed, &change);
            ADD_FAILURE() << "a changed file must not be imported";
        } catch (const Exception &e) {
            text = e.Message();
        }
        // The exception is caught inside the scope of the change, so the data set is given back
        // here, before it is compared.
        change.Rollback();
    }
    // The message names the file without its folder, below the same first line that a value's
    // error gets.
    EXPECT_EQ(text, QStringLiteral("Error saving Log\r\nThe file \"moving.las\" changed while it was read; open it again."));
    EXPECT_EQ(DataFileBytes(data), before);
}

} // namespace
} // namespace wm
