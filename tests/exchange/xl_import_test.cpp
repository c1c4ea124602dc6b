/*
 * Tests the workbook importer from three sides: data sets exported and read back, workbooks
 * written by hand, and the sheet loaders called directly on rows in memory. The fixture's
 * exportEditors and write put a workbook into a temporary directory and return its path, which
 * import turns into data sets owned by the test. Results are flattened to text listings, so that
 * one comparison covers every table and a failure shows readable differences. Workbooks that
 * cannot be opened are reported through the importer's Error, those with a wrong layout through an
 * exception.
 */
#include "exchange/workbook/xl_import_export.h"
#include "exchange/workbook/xl_loaders.h"

#include "data/data_fields.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_text.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "full_data_set.h"
#include "test_support.h"
#include "xl_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

// The status window is created before each test and freed in TearDown. That runs before the
// members are destroyed, so its log file goes away together with the directory and not before.
class XLImport : public ::testing::Test {
protected:
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    QTemporaryDir dir;

    void SetUp() override
    {
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override { FreeStatusWindow(); }

    QString exportEditors(const std::vector<const TDataEditorModel *> &editors, const QStringList &names,
                          bool depthOut = true)
    {
        // The Bore column is written only for two editors or more. A single log therefore carries
        // no borehole name in the workbook, and its data set comes back as "untitled".
        const bool multi = editors.size() > 1;
        TXLExport exporter(false, multi, depthOut);
        TBoreList list;
        for (size_t i = 0; i < editors.size(); ++i) {
            auto bore = std::make_unique<TBore>();
            bore->PopulateBore(*editors[i]);
            bore->Name = names.value(int(i));
            bore->Index = editors[i];
            list.Add(std::move(bore));
        }
        list.Sort();
        exporter.AddSETUP(list);
        for (int i = 0; i < list.Count(); ++i)
            {
            int done = 0;
            exporter.AddEditor(list.Items(i), NoJobFeedback(), done, 0);
        }
        const QString path = dir.filePath(QStringLiteral("export.xlsx"));
        EXPECT_TRUE(exporter.Save(path).Ok);
        return path;
    }
    // The file is closed when this function returns, so the workbook is complete on disk before
    // the caller opens it. Opening for writing empties an existing file, which lets a test use the
    // default name repeatedly.
    QString write(const QList<test::TSheetRows> &sheets, const QString &name = QStringLiteral("hand.xlsx"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::WorkbookBytes(sheets));
        return path;
    }
    // The data sets are moved out of the importer and stay valid after it is destroyed here. A
    // failed import is only recorded, so callers may still get an empty vector.
    std::vector<std::unique_ptr<TWRDataModule>> import(const QString &path)
    {
        TXLImport importer(path);
        EXPECT_TRUE(importer.ImportSheets()) << importer.Error.toStdString();
        return importer.TakeDataSets();
    }
};

// The every-kind data set less what the layout does not carry: a point reading
// without a value (the grid shows it as an empty cell) and a curve without rows.
std::unique_ptr<TWRDataModule> everyKind(const QString &project)
{
    auto ds = test::fullDataSet(project);
    // The index is zero-based, so this removes the third reading of Gamma. The kind is passed
    // along with the name to look among point tables only.
    ds->FindDataList(QStringLiteral("Gamma"), TWRDataSet{wrPoint})->DeleteData(2);
    ds->Extract(ds->FindDataList(QStringLiteral("Empty"), TWRDataSet{wrPoint}));
    return ds;
}

TEST_F(XLImport, AnExportedDataSetComesBackWithEveryTableRowAndValue)
{
    // One locale writes decimals with a point and the other with a comma. Numbers must pass
    // through the workbook unchanged under both.
    for (const char *locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        // Set before the editor is built, so that export, import and both listings run under the
        // same locale.
        test::ScopedLocale scoped(QString::fromLatin1(locale));
        auto original = test::EditorOf(everyKind(dir.path() + u'/'));
        const QString path = exportEditors({original.get()}, {QString()});
        auto sets = import(path);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0]->Name, "untitled");
        // The double is compared exactly, so no digit may be lost on the way. Name and header
        // values are read here because the next step moves the data set away.
        EXPECT_EQ(sets[0]->Easting, 512345.6789);
        EXPECT_EQ(sets[0]->BaseDepth, 55.5);
        // The result goes through an editor too, as both listings have to be taken from the same
        // kind of object.
        auto back = test::EditorOf(std::move(sets[0]));
        EXPECT_EQ(test::EditorListing(*back).join(u'\n').toStdString(),
                  test::EditorListing(*original).join(u'\n').toStdString());
    }
}

// Each table of a data set as "kind|name|group|rows", sorted, after its comment.
QStringList tableListing(const TWRDataModule &ds)
{
    // The rows are sorted so that the order of tables does not matter. The comment is put in front
    // afterwards, or it would be sorted in among them.
    QStringList out;
    for (int i = 0; i < ds.Count(); ++i) {
        const TBaseDataList &t = *ds.Items(i);
        out << QStringLiteral("%1|%2|%3|%4").arg(int(t.TableType())).arg(t.TableName, t.GroupName).arg(t.Count());
    }
    out.sort();
    out.prepend(QStringLiteral("comments: ") + ds.Comments);
    return out;
}

TEST_F(XLImport, ARoundTripKeepsTableNamesGroupsAndComments)
{
    auto ds = everyKind(dir.path() + u'/');
    // The angle brackets and the ampersand must be escaped in XML, and the line break has to
    // survive as carriage return and line feed.
    ds->Comments = QStringLiteral("Drilled <fast> & deep\r\nsecond line");
    // A picture without a top is no row of the layout.
    ds->FindDataList(QStringLiteral("Pics"), TWRDataSet{wrBitmap})->DeleteData(1);
    // A curve without a group, which the editor puts on a page of its kind.
    auto *caliper = ds->AddNewList(QStringLiteral("Caliper"), QString(), wrPoint);
    auto reading = std::make_unique<TPointData>();
    reading->Depth.USSetValue(QStringLiteral("1.5"));
    reading->Value.USSetValue(QStringLiteral("8.25"));
    caliper->AddData(std::move(reading));
    auto editor = test::EditorOf(std::move(ds));
    // What the user exports is the data set as the editor holds it.
    editor->SaveEditor(NoJobFeedback());
    // Taken after SaveEditor, so the expected groups are the ones the editor assigned, including
    // that of Caliper, which started without one.
    const QStringList expected = tableListing(*editor->WrData);
    auto sets = import(exportEditors({editor.get()}, {QString()}));
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(tableListing(*sets[0]).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(XLImport, AllOpenLogsComeBackAsOneDataSetPerBoreholeInNameOrder)
{
    // The first vector owns the editors, the second only points to them for the export. The
    // pointers stay valid while the first one grows, since it moves the unique_ptrs and not the
    // editors.
    std::vector<std::unique_ptr<TDataEditorModel>> editors;
    std::vector<const TDataEditorModel *> shown;
    for (int i = 0; i < 3; ++i) {
        auto ds = everyKind(dir.path() + u'/');
        // Easting marks each data set, so that a name attached to the wrong borehole shows up.
        ds->Easting = i;
        editors.push_back(test::EditorOf(std::move(ds)));
        shown.push_back(editors.back().get());
    }
    const QString path = exportEditors(shown, {"C-3", "a-1", "B-2"});
    auto sets = import(path);
    ASSERT_EQ(sets.size(), 3u);
    QStringList names;
    for (const auto &set : sets)
        names << set->Name + u'=' + QString::number(set->Easting);
    // Upper and lower case are sorted together: "a-1" precedes "B-2", although a plain comparison
    // of character codes would put the capitals first. The numbers show that each name kept its
    // own data, "C-3" being the first editor with Easting 0.
    EXPECT_EQ(names, (QStringList{"a-1=1", "B-2=2", "C-3=0"}));
    // The three data sets differ only in Easting, which was checked above, so one listing serves
    // for all of them.
    const std::string expected = test::EditorListing(*editors[0]).join(u'\n').toStdString();
    for (auto &set : sets)
        EXPECT_EQ(test::EditorListing(*test::EditorOf(std::move(set))).join(u'\n').toStdString(), expected);
}

TEST_F(XLImport, HandMadeSheetsAreReadByTheirCodes)
{
    // The part before the first underscore picks the kind: MCR and CRV give point tables, MHS an
    // interval table. The rest names the table, with further underscores read as spaces, so
    // "CRV_two_words" is found as "Two Words".
    const QString path = write({
        {"SETUPGRD", {{"Start Depth", "End Depth", "Easting", "Northing", "Elevation"}, {"0", "10", "1", "2", "3"}}},
        {"MCR_Old Gamma", {{"Depth", "Value"}, {"1", "5"}}},
        {"MHS_Old Zones", {{"Top", "Base", "Value"}, {"1", "2", "7"}}},
        {"CRV_two_words", {{"Depth", "Value"}, {"3", "9"}}},
        {"XYZ_Unknown", {{"Depth"}, {"1"}}},
    });
    // While a reporter exists, the unknown sheet is recorded there and the import goes on. Without
    // one the user is asked, as another test below shows.
    TErrorObjHolder holder(QString(), dir.filePath(QStringLiteral("ImportError.log")));
    holder.Reporter().SetSuppressDlg(true);
    holder.Reporter().SetMode(elmFile);
    auto sets = import(path);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0]->FindDataList(QStringLiteral("Old Gamma"), TWRDataSet{wrPoint}), nullptr);
    EXPECT_NE(sets[0]->FindDataList(QStringLiteral("Old Zones"), TWRDataSet{wrInterval}), nullptr);
    EXPECT_NE(sets[0]->FindDataList(QStringLiteral("Two Words"), TWRDataSet{wrPoint}), nullptr);
    // The XYZ sheet adds no table, not even an empty one.
    EXPECT_EQ(sets[0]->Count(), 3);
    EXPECT_EQ(holder.Reporter().ErrorCount, 1);
    // Closed before the test reads the log back, so that no entry is still waiting to be written.
    holder.Reporter().CloseErrFile();
    QFile log(dir.filePath(QStringLiteral("ImportError.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Worksheet Error")));
    EXPECT_TRUE(text.contains(QStringLiteral("Can't determine data type from worksheet name. [XYZ_Unknown]")));
}

TEST_F(XLImport, AWorkbookFilledInByHandInACalcProgramIsRead)
{
    TErrorObjHolder holder(QString(), dir.filePath(QStringLiteral("ImportError.log")));
    holder.Reporter().SetSuppressDlg(true);
    holder.Reporter().SetMode(elmFile);
    auto sets = import(test::FixturePath("xlsx/excel_import/four_boreholes.xlsx"));
    EXPECT_EQ(holder.Reporter().ErrorCount, 1) << "the XYZ_ sheet";
    QStringList names;
    for (const auto &set : sets)
        names << set->Name;
    // The order ignores case but compares character by character, not by number: a space comes
    // before a hyphen, a hyphen before an underscore, and "Bh-1" before "BH-10". This is an ASSERT
    // because the checks below use fixed positions in the list.
    ASSERT_EQ(names, (QStringList{"BH 3", "Bh-1", "BH-10", "bh_2"}));
    const TWRDataModule &bh1 = *sets[1];
    EXPECT_EQ(bh1.Collar, 81);
    EXPECT_EQ(bh1.Elevation, 80);
    EXPECT_EQ(bh1.BaseDepth, 15);
    // A missing table gives an empty list, so the comparison fails with a message and not with a
    // null pointer. The cast is valid for point tables only.
    const auto values = [](const TBaseDataList *table) {
        QStringList out;
        for (int i = 0; table && i < table->Count(); ++i)
            out << static_cast<const TPointData *>(table->GetData(i))->Value.AsText();
        return out;
    };
    EXPECT_EQ(values(bh1.FindDataList(QStringLiteral("Old Gamma"), TWRDataSet{wrPoint})), (QStringList{"11", "13"}));
    EXPECT_EQ(values(sets[3]->FindDataList(QStringLiteral("Old Gamma"), TWRDataSet{wrPoint})), (QStringList{"21", "22"}));
    EXPECT_EQ(values(bh1.FindDataList(QStringLiteral("Two Words"), TWRDataSet{wrPoint})), QStringList{"14"});
    const auto *zones = bh1.FindDataList(QStringLiteral("Old Zones"), TWRDataSet{wrInterval});
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(static_cast<const TIntervalData *>(zones->GetData(0))->Value.AsText(), "1.5");
    const auto *water = bh1.FindDataList(QStringLiteral("Water"), TWRDataSet{wrWaterLevel});
    ASSERT_NE(water, nullptr);
    const auto *level = static_cast<const TWaterLevelData *>(water->GetData(0));
    EXPECT_EQ(level->Key, "Upper");
    // The date is held as a workbook serial number and has to be converted before it can be
    // compared.
    EXPECT_EQ(XlsxSerialToDateTime(level->SampleDate).date(), QDate(2019, 3, 4));
    EXPECT_TRUE(level->Base.IsEmpty());
}

TEST_F(XLImport, AnUnknownSheetWithoutReporterAsksToAbortOrIgnore)
{
    // The setup sheet has headings but no data row, and still yields one data set.
    const QString path = write({{"SETUPGRD", {{"Start Depth", "End Depth", "Easting", "Northing", "Elevation"}}},
                                {"XYZ_Unknown", {{"Depth"}, {"1"}}}});
    messages->Answers << TMessageAnswer{mrIgnore};
    EXPECT_EQ(import(path).size(), 1u);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Buttons, mbAbort | mbIgnore);
    // The first answer was used up by the import above, so this one meets the second run. Abort
    // leaves ImportSheets as an exception, whereas Ignore only skips the sheet.
    messages->Answers << TMessageAnswer{mrAbort};
    TXLImport importer(path);
    EXPECT_THROW(importer.ImportSheets(), EZaruroAbort);
}

TEST_F(XLImport, EachBoreholeOfAnUnsortedWorkbookGetsExactlyItsRows)
{
    // Names are matched without regard to case or surrounding spaces: "bh-1" belongs to "Bh-1" and
    // " BH_2 " to "bh_2". "Bh-1" must still not pick up rows of "BH-10", which begins with the
    // same letters. Rows without a name are dropped on both sheets, so neither Easting 99 nor
    // value 99 may appear.
    const QString path = write({
        {"SETUPGRD",
         {{"Bore", "Start Depth", "End Depth", "Easting", "Northing", "Elevation"},
          {"BH-10", "0", "5", "10", "0", "0"},
          {"", "0", "5", "99", "0", "0"},
          {"bh_2", "0", "5", "2", "0", "0"},
          {"BH 3", "0", "5", "3", "0", "0"},
          {"Bh-1", "0", "5", "1", "0", "0"}}},
        {"CRV_Logs",
         {{"Bore", "Depth", "Value"},
          {"bh_2", "2", "22"},
          {"Bh-1", "3", "13"},
          {"BH-10", "1", "101"},
          {"", "9", "99"},
          {"BH 3", "1", "31"},
          {"bh-1", "1", "11"},
          {" BH_2 ", "1", "21"}}},
    });
    auto sets = import(path);
    QStringList got;
    for (const auto &set : sets) {
        QStringList values;
        const TBaseDataList *curve = set->FindDataList(QStringLiteral("Logs"), TWRDataSet{wrPoint});
        for (int i = 0; curve && i < curve->Count(); ++i)
            values << static_cast<const TPointData *>(curve->GetData(i))->Value.AsText();
        got << set->Name + u':' + values.join(u',');
    }
    // The values also show the sort by depth. For "Bh-1" the sheet has depth 3 with 13 before
    // depth 1 with 11, and the result is 11,13.
    EXPECT_EQ(got, (QStringList{"BH 3:31", "Bh-1:11,13", "BH-10:101", "bh_2:21,22"}));
}

TEST_F(XLImport, WorkbooksThatDoNotFitTheLayoutAreRefused)
{
    // The %1 in an expected message stands for the path of the workbook. In the second case the
    // empty heading in C1 ends the count at 2 columns, although more headings follow.
    struct TCase {
        QList<test::TSheetRows> Sheets;
        QString Error;
    } cases[] = {
        {{{"CRV_Logs", {{"Depth"}}}}, "One Worksheet must be the Setup info. (SETUPGRD) The workbook \"%1\" has none."},
        {{{"SETUPGRD", {{"Start Depth", "End Depth", "", "Northing", "Elevation"}}}},
         "The Setup info had 2 columns, expected 5 or 6. The worksheet \"SETUPGRD\" of \"%1\" has no heading in C1."},
    };
    for (const TCase &c : cases) {
        const QString path = write(c.Sheets);
        TXLImport importer(path);
        try {
            importer.ImportSheets();
            // Unlike FAIL, this does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << c.Error.toStdString();
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.Error.arg(path));
        }
    }
    for (const char *name : {"old.xls", "notes.xlsx"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Neither content is a zip package, which an xlsx file has to be, whatever its extension
        // says.
        file.write(QByteArray(name).endsWith(".xls") ? QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')
                                                     : QByteArray("just some text\n"));
        // The file is written out before the importer opens it; its destructor would run too late
        // for that.
        file.close();
        TXLImport importer(path);
        // A file that cannot be opened does not throw. The constructor stores the message,
        // ImportSheets then returns false and the list stays empty. Only the start of the message
        // is compared, not the reason given after the dash.
        EXPECT_TRUE(importer.Error.startsWith(QStringLiteral("Unable to open [") + path + QStringLiteral("] - ")))
            << importer.Error.toStdString();
        EXPECT_FALSE(importer.ImportSheets());
        EXPECT_TRUE(importer.list.empty());
    }
}

TEST_F(XLImport, OnlyAStartBelowTheEndNegatesDepths)
{
    // Start and end are varied for borehole A only. B keeps 0 and 0, to show that the sign is
    // decided for each borehole by itself.
    const auto workbook = [this](const QString &start, const QString &end) {
        return write({{"SETUPGRD", {{"Bore", "Start Depth", "End Depth", "Easting", "Northing", "Elevation"},
                                    {"A", start, end, "0", "0", "0"},
                                    {"B", "0", "0", "0", "0", "0"}}},
                      {"HST_Lab", {{"Bore", "Top", "Base", "Value"}, {"A", "1", "2", "5"}, {"A", "3", "4", "6"},
                                   {"B", "1", "2", "7"}}}});
    };
    const auto tops = [](const TWRDataModule &set) {
        QStringList out;
        const TBaseDataList *table = set.FindDataList(QStringLiteral("Lab"), TWRDataSet{wrInterval});
        for (int i = 0; table && i < table->Count(); ++i)
            out << static_cast<const TIntervalData *>(table->GetData(i))->Top.AsText();
        return out;
    };
    // Equal start and end do not count as reversed, so the depths keep their sign.
    auto same = import(workbook(QStringLiteral("0"), QStringLiteral("0")));
    EXPECT_EQ(tops(*same[0]), (QStringList{"1", "3"}));
    EXPECT_EQ(same[0]->TopDepth, 0);
    // Start 100 is greater than end 0, so A is negated: its tops are read as 3, 1 and become -3,
    // -1, which is ascending again. B on the same sheet keeps its top of 1.
    auto reversed = import(workbook(QStringLiteral("100"), QStringLiteral("0")));
    EXPECT_EQ(reversed[0]->TopDepth, -100);
    // The first borehole's sheets are sorted with descending depths.
    EXPECT_EQ(tops(*reversed[0]), (QStringList{"-3", "-1"}));
    EXPECT_EQ(tops(*reversed[1]), (QStringList{"1"}));
}

// ---- Loaders ----

TXlsxCell cellOf(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return text.isEmpty() ? TXlsxCell() : ok ? TXlsxCell::Number(v) : TXlsxCell::Text(text);
}

TXlsxRow rowOf(const QStringList &texts)
{
    // Empty texts add a cell too, so the positions stay in line with the headings.
    TXlsxRow row;
    for (const QString &text : texts)
        row << cellOf(text);
    return row;
}

QStringList tablesOf(const TWRDataModule &set)
{
    // Writes each table as name/group:rows, with commas between cells and semicolons between rows.
    // Two points of a table would read "Page/Page:1,5;2,6".
    QStringList out;
    for (int i = 0; i < set.Count(); ++i) {
        const TBaseDataList &table = *set[i];
        QStringList rows;
        for (const auto &row : table.Rows()) {
            QStringList cells;
            // Only number and text cells are listed; fields with another kind of reference are
            // passed over.
            for (const TDataField &field : row->Fields()) {
                if (const auto *cell = std::get_if<TCellRef>(&field.Ref))
                    cells << ValueIn(*cell, *row).AsText();
                else if (const auto *text = std::get_if<TTextRef>(&field.Ref))
                    cells << ValueIn(*text, *row);
            }
            // The percentages are kept in a list of their own on the row, so they are appended
            // after its fields. Their column names are added to the table's name further down.
            if (const auto *pct = dynamic_cast<const TPercentData *>(row.get()))
                for (const TFloatValue &v : pct->Values.Values)
                    cells << v.AsText();
            rows << cells.join(u',');
        }
        QString name = table.TableName + u'/' + table.GroupName;
        if (const auto *pct = dynamic_cast<const TPercentDataList *>(&table))
            name += u'(' + pct->Fields.join(u',') + u')';
        out << name + u':' + rows.join(u';');
    }
    return out;
}

TEST(XLLoaders, RowsBecomeTablesOfTheirKind)
{
    // The listings contain decimals such as -12.5, so the locale is fixed to one with a decimal
    // point.
    test::ScopedLocale locale(QStringLiteral("en_US"));
    // In the first case each column after Depth makes its own table. The one headed "Value" takes
    // the page's name, "GR" keeps its heading, and "Empty" gives no table because it has no
    // values. An empty cell adds no row, so depth 1 is in the first table only and depth 2 in the
    // other.
    struct TCase {
        const char *Label;
        TWRData Kind;
        QStringList Headings;
        QList<QStringList> Rows;
        // Negation applies to numbers only: 12.5 becomes -12.5, while the text "deep" in the depth
        // column is kept as it is.
        bool Neg;
        QStringList Tables;
    } cases[] = {
        {"point columns", wrPoint, {"Depth", "Value", "GR", "Empty"}, {{"1", "5", ""}, {"2", "", "7"}}, false,
         {"Page/Page:1,5", "GR/Page:2,7"}},
        {"negated depths", wrPoint, {"Depth", "Value"}, {{"12.5", "1"}, {"deep", "2"}}, true,
         {"Page/Page:-12.5,1;deep,2"}},
        {"interval text without value column", wrIntervalText, {"Top", "Base"}, {{"1", "2"}}, false, {}},
        {"formatted text", wrLithology, {"Top", "Base", "Lithology", "Contact", "Description"},
         {{"1", "2", "Sand", "", "first/*second"}, {"2", "3", "Clay", "", "a<br>b/*c"}}, false,
         {"Page/:1,2,Sand,,first<br>second,;2,3,Clay,,a<br>b/*c,"}},
        {"percentages", wrPercentage, {"Top", "Base", "Sand", "Clay"}, {{"0", "1", "20", "80"}}, false,
         {"Page/(Sand,Clay):0,1,20,80"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TWRDataModule set;
        TXlRows rows;
        for (const QStringList &row : c.Rows)
            rows << rowOf(row);
        // The kind selects the loader, which is used for this single call. Rows may be shorter
        // than the headings, as in the first case with three cells under four of them.
        SheetLoaderClasses[c.Kind]()->ReadData(rows, rowOf(c.Headings), QStringLiteral("Page"), set, c.Neg);
        EXPECT_EQ(tablesOf(set), c.Tables);
    }
}

TEST(XLLoaders, TheSetupRowSetsTheHeaderByItsHeadings)
{
    TWRDataModule set;
    // Collar Elevation stands before Elevation here, the reverse of the order the exporter writes,
    // so values assigned by position would end up swapped. The last argument negates the start and
    // end depth but none of the other values.
    TReadXlBase().ReadData({rowOf({"1", "2", "3", "4", "5", "6"})},
                           rowOf({"Start Depth", "End Depth", "Easting", "Northing", "Collar Elevation", "Elevation"}),
                           QString(), set, true);
    EXPECT_EQ(set.TopDepth, -1);
    EXPECT_EQ(set.BaseDepth, -2);
    EXPECT_EQ(set.Easting, 3);
    EXPECT_EQ(set.Northing, 4);
    EXPECT_EQ(set.Collar, 5);
    EXPECT_EQ(set.Elevation, 6);
    try {
        // A lone heading without any row is refused with an exception and does not leave the
        // header at its defaults.
        TReadXlBase().ReadData({}, rowOf({"Start Depth"}), QString(), set, false);
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "No column headers found on the SETUP worksheet");
    }
}

TEST(XLLoaders, EachKindReadsTheColumnsOfItsTable)
{
    // The columns each loader expects, as the layout defines them.
    const std::vector<std::pair<TWRData, QStringList>> layout = {
        {wrLithology, {"Top", "Base", "Lithology", "Contact", "Description", "Munsell Color"}},
        {wrWaterLevel, {"Top", "Base", "Aquifer Name", "Sample Date"}},
        {wrWellConstruction, {"Top", "Base", "Outer Dia", "Inner Dia", "Material", "Offset", "Description"}},
        {wrInterbed, {"Top", "Base", "Lithology", "Munsell Color"}},
        {wrSymbol, {"Top", "Base", "Symbol", "Size"}},
        {wrPtSymbol, {"Depth", "Symbol", "Description"}},
        {wrOrientation, {"Depth", "Azimuth", "Dip"}},
        {wrScales, {"Top", "Base", "Min Value", "Max Value"}},
        {wrTadpole, {"Depth", "Azimuth", "Dip", "Color", "Value"}},
        {wrFracture, {"Depth", "Dip Direction", "Dip Angle", "Color", "Aperture", "Radius"}},
        {wrHorzLine, {"Left", "Right", "Line"}},
        {wrBitmap, {"Top", "Base", "Header", "Footer", "Filename"}},
        {wrColorTable, {"Min Value", "Max Value", "Color"}},
    };
    // Titles are compared in order, so a renamed, added or moved column fails here until the table
    // above is changed with it. Points, intervals, interval texts, percentages and edit texts are
    // not in the table and so are not checked by this test.
    for (const auto &[kind, titles] : layout) {
        QStringList fields;
        for (const TDataField &field : KindFields(kind))
            fields << QString::fromLatin1(field.Title);
        EXPECT_EQ(fields, titles) << WRDataName(kind).toStdString();
    }
}

} // namespace
} // namespace wm
