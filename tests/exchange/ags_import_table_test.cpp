// The import tables on authored and real AGS files: the location group makes the
// data sets, the other groups append rows of their kind to them.
#include "exchange/ags/ags_import_table.h"

#include "exchange/ags/ags_field_map.h"

#include "ags_test_support.h"
#include "data/data_fields.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "exchange/ags/import_template.h"
#include "exchange/common/record_savers.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "resources/key_list.h"
#include "test_feedback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <type_traits>
#include <variant>

namespace wm {
namespace {

using test::AgsImportTest;

// The message of the exception of type E the call raises; a marker otherwise.
template <typename E, typename F>
QString thrownBy(F &&call)
{
    try {
        call();
    } catch (const E &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QStringLiteral("another exception: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no exception");
}
#define EXPECT_THROW_MSG(statement, type, text) EXPECT_EQ(thrownBy<type>([&] { statement; }), QStringLiteral(text))

double value(const TFloatValue &cell) { return cell.FloatKind == fkReal ? cell.Value : std::nan(""); }

// Maps a column: the first unmapped line of that name gets the field, else a line is
// added (the value column of a grouped kind and Edit Text take several fields).
void mapField(TImportTable &table, const QString &column, const QString &field)
{
    for (QString &line : table.FieldMap) {
        if (line.compare(column + QLatin1Char('='), Qt::CaseInsensitive) == 0) {
            line = column + QLatin1Char('=') + field;
            return;
        }
    }
    table.FieldMap << column + QLatin1Char('=') + field;
}

using TCodes = QList<QPair<QString, QString>>;

class AgsImportTableTest : public AgsImportTest {
protected:
    TImportKeyListHolder keys;
    TImportControl control;
    test::TTestFeedback feedback;

    void openFile(const QString &path) { control.Reader = open(path); }

    // The location group imported with its coordinates mapped.
    void importLocations(const QString &group = QStringLiteral("LOCA"))
    {
        TImportLocTable loc;
        loc.Control = &control;
        loc.SetImportTable(group);
        loc.SetDnTable(QString());
        const QString easting = group.left(4) + QStringLiteral("_NATE");
        if (control.Reader->Current()->ColTitles.contains(easting))
            mapField(loc, QStringLiteral("Easting"), easting);
        loc.ImportData(feedback);
    }

    std::unique_ptr<TImportTable> table(const QString &group, const QString &kind)
    {
        auto t = std::make_unique<TImportTable>();
        t->Control = &control;
        t->SetImportTable(group);
        t->SetDnTable(kind);
        return t;
    }

    TWRDataModule *dataSet(const QString &name) const
    {
        for (TWRDataModule *d : control.WrDataList) {
            if (d->Name == name)
                return d;
        }
        return nullptr;
    }

    // "name|group|rows" of every table of a data set of the kind.
    static QStringList tables(const TWRDataModule &d, TWRData kind)
    {
        QStringList list;
        for (TBaseDataList *t : d.FindDataLists(TWRDataSet{kind}))
            list << QStringLiteral("%1|%2|%3").arg(t->TableName, t->GroupName).arg(t->Count());
        return list;
    }

    int rowsOf(TWRData kind) const
    {
        int rows = 0;
        for (TWRDataModule *d : control.WrDataList) {
            for (TBaseDataList *t : d->FindDataLists(TWRDataSet{kind}))
                rows += t->Count();
        }
        return rows;
    }

    // The rows the skip warnings so far count.
    int skippedRows()
    {
        static const QRegularExpression count(QStringLiteral(": (\\d+) rows? (is|are) skipped"));
        int n = 0;
        for (const QString &r : reports()) {
            const QRegularExpressionMatch m = count.match(r);
            if (m.hasMatch())
                n += m.captured(1).toInt();
        }
        return n;
    }

    QString lithologyFile(const QString &name, const TCodes &defined, const QStringList &used);
    QStringList lithologies(const QString &path);

    int skippedReports()
    {
        int n = 0;
        for (const QString &r : reports())
            n += r.startsWith(QLatin1String("Unknown Borehole")) || r.startsWith(QLatin1String("Missing Borehole"));
        return n;
    }
};

// ---- The location table -----------------------------------------------------------------

TEST_F(AgsImportTableTest, LocationRowsBecomeDataSetsWithHeaderNumbersAndEditTexts)
{
    // The fixture with points, and the same rows written with commas.
    QString commaFile;
    {
        QFile f(fixture(QStringLiteral("ags4_import.ags")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        text.replace(QStringLiteral("\"412305.50\""), QStringLiteral("\"412305,50\""))
            .replace(QStringLiteral("\"61.40\""), QStringLiteral("\"61,40\""))
            .replace(QStringLiteral("\"12.00\""), QStringLiteral("\"12,00\""));
        commaFile = writeAgs(QStringLiteral("comma.ags"), text);
    }
    for (const auto &[path, separator] : {std::pair{fixture(QStringLiteral("ags4_import.ags")), QLatin1Char('.')},
                                          std::pair{commaFile, QLatin1Char(',')}}) {
        SCOPED_TRACE(path.toStdString());
        TImportControl run;
        run.Reader = open(path);
        // The locale's thousands separator is the comma: the file's decimal one wins.
        run.FmtSettings.DecimalSeparator = separator;
        run.FmtSettings.ThousandSeparator = QLatin1Char(',');
        TImportLocTable loc;
        loc.Control = &run;
        loc.SetImportTable(QStringLiteral("LOCA"));
        loc.SetDnTable(QStringLiteral("Lithology"));
        EXPECT_EQ(loc.DnTable(), QStringLiteral("BH Info"));
        EXPECT_EQ(loc.FieldMap.value(0), QStringLiteral("Borehole Reference=LOCA_ID"));
        mapField(loc, QStringLiteral("Easting"), QStringLiteral("LOCA_NATE"));
        mapField(loc, QStringLiteral("Northing"), QStringLiteral("LOCA_NATN"));
        mapField(loc, QStringLiteral("Elevation"), QStringLiteral("LOCA_GL"));
        mapField(loc, QStringLiteral("End Depth"), QStringLiteral("LOCA_FDEP"));
        mapField(loc, QStringLiteral("Edit Text"), QStringLiteral("LOCA_XCON"));
        mapField(loc, QStringLiteral("Edit Text"), QStringLiteral("LOCA_XSUP"));
        loc.ImportData(feedback);

        ASSERT_EQ(run.WrDataList.Count(), 3);
        const TWRDataModule &bh1 = *run.WrDataList[0];
        EXPECT_EQ(bh1.Name, QStringLiteral("BH1"));
        EXPECT_EQ(run.WrDataList[1]->Name, QStringLiteral("BH2"));
        EXPECT_EQ(run.WrDataList[2]->Name, QStringLiteral("TP3"));
        EXPECT_DOUBLE_EQ(bh1.Easting, 412305.5);
        if (separator == QLatin1Char('.')) {
            EXPECT_DOUBLE_EQ(bh1.Northing, 289110.25);
        }
        EXPECT_DOUBLE_EQ(bh1.Elevation, 61.4);
        EXPECT_DOUBLE_EQ(bh1.BaseDepth, 12);
        EXPECT_DOUBLE_EQ(bh1.TopDepth, 0) << "Start Depth is not mapped";
        EXPECT_DOUBLE_EQ(bh1.Collar, 0);
        EXPECT_DOUBLE_EQ(run.WrDataList[2]->Elevation, 0) << "n/a is no number";
        // A value that is no number is named; an empty cell is not. In the comma file
        // the numbers left with a point are no numbers of the file's form.
        const QString named = separator == QLatin1Char('.')
                                  ? QStringLiteral("Not a Number: Group 'LOCA': 1 value is read as 0 because the text is "
                                                   "not a number: line 48 (TP3, LOCA_GL \"n/a\").")
                                  : QStringLiteral("Not a Number: Group 'LOCA': 9 values are read as 0 because the text "
                                                   "is not a number: line 46 (BH1, LOCA_NATN \"289110.25\"), ");
        EXPECT_TRUE(reports().join('\n').contains(named)) << reports().join('\n').toStdString();
        messages->Seen.clear();

        const auto *texts = dynamic_cast<TEditList *>(bh1.FindDataList(QString(), TWRDataSet{wrText}));
        ASSERT_TRUE(texts);
        ASSERT_EQ(texts->Count(), 2);
        const int xconLine = int(loc.FieldMap.indexOf(QStringLiteral("Edit Text=LOCA_XCON")));
        EXPECT_EQ(texts->GetData(0)->Group, QStringLiteral("Edit Text"));
        EXPECT_EQ(texts->GetData(0)->FieldName, QStringLiteral("Name of the drilling contractor"));
        EXPECT_EQ(texts->GetData(0)->Text, QStringLiteral("Fenwick Drilling"));
        EXPECT_EQ(texts->GetData(0)->Order, xconLine);
        EXPECT_EQ(texts->GetData(1)->FieldName, QStringLiteral("Site shift supervisor ID")) << "24 characters stay whole";
        EXPECT_EQ(texts->GetData(1)->Order, xconLine + 1);
    }
}

// A location row whose key is empty or blank names no borehole: it makes no data
// set (one of no name, whose page would save as "_.ldat8" over every other such
// page), and its group says so, naming each by its line in the file, as an AGS 4
// and an AGS 3 file write it.
TEST_F(AgsImportTableTest, LocationRowsWithoutAKeyMakeNoDataSetAndAreNamedByLine)
{
    const struct {
        const char *Name;
        QString Text;
        QString Group;
        QString Report;
    } cases[] = {
        {"AGS 4", QStringLiteral(R"("GROUP","LOCA"
"HEADING","LOCA_ID","LOCA_NATE"
"UNIT","","m"
"TYPE","ID","2DP"
"DATA","BH1","1.00"
"DATA","","2.00"
"DATA","  ","3.00"
"DATA","BH2","4.00"
"DATA","","5.00"
)"),
         QStringLiteral("LOCA"),
         QStringLiteral("Missing Borehole: Group 'LOCA': 3 rows are skipped because the row names no borehole (its "
                        "LOCA_ID is empty): line 6, line 7, line 9.")},
        {"AGS 3", QStringLiteral(R"("**HOLE"
"*HOLE_ID","*HOLE_NATE"
"<UNITS>","m"
"","1.00"
"BH1","2.00"
" ","3.00"
)"),
         QStringLiteral("HOLE"),
         QStringLiteral("Missing Borehole: Group 'HOLE': 2 rows are skipped because the row names no borehole (its "
                        "HOLE_ID is empty): line 4, line 6.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        messages->Seen.clear();
        control.WrDataList.Clear();
        openFile(writeAgs(QStringLiteral("keys.ags"), c.Text));
        TImportLocTable loc;
        loc.Control = &control;
        loc.SetImportTable(c.Group);
        loc.SetDnTable(QString());
        loc.ImportData(feedback);
        QStringList names;
        for (const TWRDataModule *d : control.WrDataList)
            names << d->Name;
        EXPECT_EQ(names, c.Group == QLatin1String("LOCA") ? QStringList({"BH1", "BH2"}) : QStringList({"BH1"}));
        EXPECT_EQ(reports(), QStringList{c.Report});
        EXPECT_EQ(loc.UnnamedRows, c.Group == QLatin1String("LOCA") ? 3 : 2);
    }
}

// A heading's caption is what its own file's DICT group says of it, else the
// standard's description, else its name: never what another file said of a heading
// of the same name, whichever file came first.
TEST_F(AgsImportTableTest, AHeaderTextIsNamedAsItsOwnFileDescribesTheHeading)
{
    const auto locaFile = [this](const QString &name, const QString &desc) {
        QString text = QStringLiteral(R"("GROUP","PROJ"
"HEADING","PROJ_ID"
"UNIT",""
"TYPE","ID"
"DATA","P1"

"GROUP","DICT"
"HEADING","DICT_TYPE","DICT_GRP","DICT_HDNG","DICT_STAT","DICT_DTYP","DICT_DESC","DICT_UNIT"
"UNIT","","","","","","",""
"TYPE","PA","X","X","PA","PT","X","PU"
)");
        if (!desc.isEmpty())
            text += QStringLiteral("\"DATA\",\"HEADING\",\"LOCA\",\"LOCA_XCHK\",\"OTHER\",\"X\",\"%1\",\"\"\n")
                        .arg(desc);
        text += QStringLiteral(R"(
"GROUP","LOCA"
"HEADING","LOCA_ID","LOCA_TYPE","LOCA_XCHK"
"UNIT","","",""
"TYPE","ID","PA","X"
"DATA","BH1","CP","JS"
)");
        return writeAgs(name, text);
    };
    const QString checked = locaFile(QStringLiteral("checked.ags"), QStringLiteral("Checked by"));
    const QString person = locaFile(QStringLiteral("person.ags"), QStringLiteral("Person who checked the log"));
    const QString silent = locaFile(QStringLiteral("silent.ags"), QString());
    const auto captions = [this](const QString &path) {
        TImportControl run;
        run.Reader = open(path);
        TImportLocTable loc;
        loc.Control = &run;
        loc.SetImportTable(QStringLiteral("LOCA"));
        loc.SetDnTable(QString());
        mapField(loc, QStringLiteral("Edit Text"), QStringLiteral("LOCA_TYPE"));
        mapField(loc, QStringLiteral("Edit Text"), QStringLiteral("LOCA_XCHK"));
        loc.ImportData(feedback);
        QStringList names;
        const auto *texts = run.WrDataList.Count() == 1 ? dynamic_cast<TEditList *>(run.WrDataList[0]->FindDataList(
                                                              QString(), TWRDataSet{wrText}))
                                                        : nullptr;
        for (int i = 0; texts && i < texts->Count(); ++i)
            names << texts->GetData(i)->FieldName;
        return names;
    };
    for (const QStringList &order : {QStringList{checked, person, silent}, QStringList{silent, person, checked}}) {
        test::ScopedLocalAppData user;
        for (const QString &path : order) {
            const QString expected = path == checked ? QStringLiteral("Checked by")
                                     : path == person ? QStringLiteral("Person who checked the log")
                                                      : QStringLiteral("LOCA_XCHK");
            EXPECT_EQ(captions(path), QStringList({"Type of activity", expected}))
                << QFileInfo(path).fileName().toStdString();
        }
    }
}

// ---- Data tables ------------------------------------------------------------------------

TEST_F(AgsImportTableTest, LithologyRowsGoToOneListPerBoreholeThroughTheAbbreviations)
{
    openFile(fixture(QStringLiteral("ags4_import.ags")));
    importLocations();
    auto geol = table(QStringLiteral("GEOL"), QStringLiteral("lithology"));
    EXPECT_EQ(geol->DnTable(), QStringLiteral("Lithology"));
    mapField(*geol, QStringLiteral("Top"), QStringLiteral("GEOL_TOP"));
    mapField(*geol, QStringLiteral("Base"), QStringLiteral("GEOL_BASE"));
    mapField(*geol, QStringLiteral("Lithology"), QStringLiteral("GEOL_LEG"));
    mapField(*geol, QStringLiteral("Description"), QStringLiteral("GEOL_DESC"));
    geol->ImportData(feedback);
    EXPECT_EQ(reports(), QStringList());

    EXPECT_EQ(tables(*dataSet("BH1"), wrLithology), QStringList{"GEOL||3"});
    EXPECT_EQ(tables(*dataSet("BH2"), wrLithology), QStringList{"GEOL||2"});
    EXPECT_EQ(tables(*dataSet("TP3"), wrLithology), QStringList{"GEOL||1"});
    const auto *bh1 = dynamic_cast<TLithologyList *>(dataSet("BH1")->FindDataList("GEOL", TWRDataSet{wrLithology}));
    ASSERT_TRUE(bh1);
    EXPECT_DOUBLE_EQ(value(bh1->GetData(1)->Top), 0.3);
    EXPECT_DOUBLE_EQ(value(bh1->GetData(1)->Base), 2.1);
    EXPECT_EQ(bh1->GetData(1)->Description, QStringLiteral("Firm brown sandy CLAY"));
    // A code in other letter case is looked up; one the list lacks passes unchanged.
    EXPECT_EQ(bh1->GetData(0)->Key, QStringLiteral("Topsoil of the meadow"));
    EXPECT_EQ(bh1->GetData(1)->Key, QStringLiteral("Mill Brook clay"));
    const auto *bh2 = dynamic_cast<TLithologyList *>(dataSet("BH2")->FindDataList("GEOL", TWRDataSet{wrLithology}));
    ASSERT_TRUE(bh2);
    EXPECT_EQ(bh2->GetData(0)->Key, QStringLiteral("MADE GROUND")) << "the shipped dictionary's code";
    EXPECT_EQ(bh2->GetData(1)->Key, QStringLiteral("ZZ9"));

    // Each new name reaches the keyword list once.
    EXPECT_EQ(keys.List().Count(), 4);
    for (const char *name : {"Topsoil of the meadow", "Mill Brook clay", "MADE GROUND", "ZZ9"})
        EXPECT_GE(keys.List().IndexOfName(QLatin1String(name)), 0) << name;

    // A Top mapped to a heading with abbreviations is looked up, not read as a depth.
    auto top = table(QStringLiteral("GEOL"), QStringLiteral("Interval Text"));
    mapField(*top, QStringLiteral("Column Title"), QString());
    mapField(*top, QStringLiteral("Top"), QStringLiteral("GEOL_LEG"));
    mapField(*top, QStringLiteral("Value"), QStringLiteral("GEOL_DESC"));
    top->ImportData(feedback);
    const auto *texts = dynamic_cast<TIntervalTextList *>(dataSet("TP3")->FindDataList("GEOL_DESC", TWRDataSet{wrIntervalText}));
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->GetData(0)->Top.FloatKind, fkString);
    EXPECT_EQ(texts->GetData(0)->Top.Text, QStringLiteral("Topsoil of the meadow"));
}

// ---- A file's own codes -------------------------------------------------------------------

// An AGS 4 file of one borehole whose ABBR group defines GEOL_LEG codes, with one GEOL
// row per code used.
QString AgsImportTableTest::lithologyFile(const QString &name, const TCodes &defined, const QStringList &used)
{
    QString text = QStringLiteral("\"GROUP\",\"PROJ\"\n\"HEADING\",\"PROJ_ID\"\n\"UNIT\",\"\"\n\"TYPE\",\"ID\"\n"
                                  "\"DATA\",\"P1\"\n\n\"GROUP\",\"ABBR\"\n\"HEADING\",\"ABBR_HDNG\",\"ABBR_CODE\",\"ABBR_DESC\"\n"
                                  "\"UNIT\",\"\",\"\",\"\"\n\"TYPE\",\"X\",\"X\",\"X\"\n");
    for (const auto &[code, desc] : defined)
        text += QStringLiteral("\"DATA\",\"GEOL_LEG\",\"%1\",\"%2\"\n").arg(code, desc);
    text += QStringLiteral("\n\"GROUP\",\"LOCA\"\n\"HEADING\",\"LOCA_ID\"\n\"UNIT\",\"\"\n\"TYPE\",\"ID\"\n\"DATA\",\"BH1\"\n\n"
                           "\"GROUP\",\"GEOL\"\n\"HEADING\",\"LOCA_ID\",\"GEOL_TOP\",\"GEOL_BASE\",\"GEOL_LEG\"\n"
                           "\"UNIT\",\"\",\"m\",\"m\",\"\"\n\"TYPE\",\"ID\",\"2DP\",\"2DP\",\"PA\"\n");
    for (int i = 0; i < used.size(); ++i)
        text += QStringLiteral("\"DATA\",\"BH1\",\"%1.00\",\"%2.00\",\"%3\"\n").arg(i).arg(i + 1).arg(used.at(i));
    return writeAgs(name, text);
}

// The lithology names of the file's GEOL rows, imported into the dictionary in use;
// where the group has GEOL_DESC, each name with "|" and the row's description.
QStringList AgsImportTableTest::lithologies(const QString &path)
{
    control.WrDataList.Clear();
    control.Reader = open(path);
    importLocations();
    auto geol = table(QStringLiteral("GEOL"), QStringLiteral("Lithology"));
    mapField(*geol, QStringLiteral("Top"), QStringLiteral("GEOL_TOP"));
    mapField(*geol, QStringLiteral("Base"), QStringLiteral("GEOL_BASE"));
    mapField(*geol, QStringLiteral("Lithology"), QStringLiteral("GEOL_LEG"));
    const bool described = control.Reader->Current()->ColTitles.contains(QStringLiteral("GEOL_DESC"));
    if (described)
        mapField(*geol, QStringLiteral("Description"), QStringLiteral("GEOL_DESC"));
    geol->ImportData(feedback);
    QStringList names;
    if (control.WrDataList.Count() != 1)
        return {QStringLiteral("no borehole")};
    if (const auto *list = dynamic_cast<TLithologyList *>(
            control.WrDataList.Items(0)->FindDataList("GEOL", TWRDataSet{wrLithology}))) {
        for (int i = 0; i < list->Count(); ++i)
            names << list->GetData(i)->Key + (described ? QLatin1Char('|') + list->GetData(i)->Description : QString());
    }
    return names;
}

// The dictionary holds the standard's codes and every file's, in whatever letter
// case each wrote them, and keeps the first description of each; a file's rows still
// read its codes as the file defines them: the exact letter case first, then any.
// A code the file does not define comes from the dictionary; one found nowhere stays.
TEST_F(AgsImportTableTest, EachFileReadsTheCodesItDefinesAsItDefinesThem)
{
    const QString first = lithologyFile(QStringLiteral("first.ags"),
                                        {{"DG", "Dense gravel"}, {"102", "Made Ground"}, {"Cl", "Clayey topsoil"},
                                         {"CL", "Clay"}},
                                        {"DG", "dg", "102", "Cl", "CL", "cl", "101", "ZZ"});
    const QStringList firstRows = {"Dense gravel", "Dense gravel", "Made Ground", "Clayey topsoil", "Clay",
                                   "Clayey topsoil", "TOPSOIL", "ZZ"};
    const QString second = lithologyFile(QStringLiteral("second.ags"),
                                         {{"dg", "Dense GRAVEL"}, {"102", "Made ground, sandy"}}, {"dg", "DG", "102"});
    const QStringList secondRows = {"Dense GRAVEL", "Dense GRAVEL", "Made ground, sandy"};

    EXPECT_EQ(lithologies(first), firstRows);
    EXPECT_EQ(lithologies(second), secondRows);
    EXPECT_EQ(lithologies(first), firstRows) << "read again after the other file";
    EXPECT_EQ(reports(), QStringList());
}

// A file that defines every code it uses imports the same rows into a fresh
// dictionary as into one that twenty other files have described those codes in.
TEST_F(AgsImportTableTest, AFileDefiningEveryCodeItUsesImportsTheSameAloneAndAfterOthers)
{
    const QString own = lithologyFile(QStringLiteral("own.ags"),
                                      {{"DG", "Dense gravel"}, {"102", "Made Ground"}, {"Cl", "Clayey topsoil"},
                                       {"CL", "Clay"}, {"X1", "Peat"}},
                                      {"DG", "dg", "102", "Cl", "CL", "cl", "x1"});
    const QStringList alone = lithologies(own);
    EXPECT_EQ(alone, QStringList({"Dense gravel", "Dense gravel", "Made Ground", "Clayey topsoil", "Clay",
                                  "Clayey topsoil", "Peat"}));
    static const char *const spellings[] = {"dg", "Dg", "DG", "dG"};
    for (int i = 0; i < 20; ++i) {
        const QString n = QString::number(i);
        const QString other = lithologyFile(
            QStringLiteral("other%1.ags").arg(i),
            {{spellings[i % 4], "Gravel " + n}, {i % 2 ? "cl" : "cL", "Silt " + n}, {"102", "Fill " + n},
             {i % 3 ? "x1" : "X1", "Sand " + n}},
            {QLatin1String(spellings[i % 4]), "102"});
        EXPECT_EQ(lithologies(other), QStringList({"Gravel " + n, "Fill " + n})) << i;
    }
    EXPECT_EQ(lithologies(own), alone);
}

// A file that uses codes it does not define (a project's legend code, a free-text
// description another file listed as a code) reads them as the standard has them
// or as it writes them: another file imported before it into the same dictionary
// changes none of its rows, in either order.
TEST_F(AgsImportTableTest, CodesAFileDoesNotDefineNeverTakeAnotherFilesMeaning)
{
    const auto geolFile = [this](const QString &name, const TCodes &defined, const QList<QStringList> &rows) {
        QString text = QStringLiteral("\"GROUP\",\"PROJ\"\n\"HEADING\",\"PROJ_ID\"\n\"UNIT\",\"\"\n\"TYPE\",\"ID\"\n"
                                      "\"DATA\",\"P1\"\n\n\"GROUP\",\"ABBR\"\n"
                                      "\"HEADING\",\"ABBR_HDNG\",\"ABBR_CODE\",\"ABBR_DESC\"\n"
                                      "\"UNIT\",\"\",\"\",\"\"\n\"TYPE\",\"X\",\"X\",\"X\"\n");
        for (const auto &[heading, code] : defined)
            text += QStringLiteral("\"DATA\",\"%1\",\"%2\",\"%3\"\n")
                        .arg(heading, code.section('=', 0, 0), code.section('=', 1));
        text += QStringLiteral("\n\"GROUP\",\"LOCA\"\n\"HEADING\",\"LOCA_ID\"\n\"UNIT\",\"\"\n\"TYPE\",\"ID\"\n"
                               "\"DATA\",\"BH1\"\n\n\"GROUP\",\"GEOL\"\n"
                               "\"HEADING\",\"LOCA_ID\",\"GEOL_TOP\",\"GEOL_BASE\",\"GEOL_LEG\",\"GEOL_DESC\"\n"
                               "\"UNIT\",\"\",\"m\",\"m\",\"\",\"\"\n\"TYPE\",\"ID\",\"2DP\",\"2DP\",\"PA\",\"X\"\n");
        for (int i = 0; i < rows.size(); ++i)
            text += QStringLiteral("\"DATA\",\"BH1\",\"%1.00\",\"%2.00\",\"%3\",\"%4\"\n")
                        .arg(i)
                        .arg(i + 1)
                        .arg(rows.at(i).at(0), rows.at(i).at(1));
        return writeAgs(name, text);
    };
    // The first file defines its project's legend code P22, its own 101 and, as
    // some real files do, its descriptions as GEOL_DESC codes.
    const QString defining = geolFile(QStringLiteral("defining.ags"),
                                      {{"GEOL_LEG", "P22=Sandy gravelly CLAY"},
                                       {"GEOL_LEG", "101=Topsoil of the first project"},
                                       {"GEOL_DESC", "TOPSOIL=TOPSOIL"},
                                       {"GEOL_DESC", "MADE GROUND=MADE GROUND"}},
                                      {{"P22", "TOPSOIL"}, {"101", "MADE GROUND"}});
    const QString borrowing = geolFile(QStringLiteral("borrowing.ags"), {},
                                    {{"P22", "Topsoil"}, {"101", "Made ground"}, {"p22", "M GROUND"}});
    const QStringList definingAlone = {"Sandy gravelly CLAY|TOPSOIL", "Topsoil of the first project|MADE GROUND"};
    // P22 is no code of the standard; 101 is, and it keeps the standard's meaning.
    const QStringList borrowingAlone = {"P22|Topsoil", "TOPSOIL|Made ground", "p22|M GROUND"};
    for (const bool definingFirst : {true, false}) {
        SCOPED_TRACE(definingFirst ? "the defining file first" : "the borrowing file first");
        // A user of their own: one dictionary for both files.
        test::ScopedLocalAppData user;
        const QString first = definingFirst ? defining : borrowing;
        const QString second = definingFirst ? borrowing : defining;
        EXPECT_EQ(lithologies(first), definingFirst ? definingAlone : borrowingAlone);
        EXPECT_EQ(lithologies(second), definingFirst ? borrowingAlone : definingAlone);
        // The dictionary still keeps every code a file added.
        ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("GEOL_DESC")));
        EXPECT_EQ(dmAGS->Abbrs().size(), 2);
    }
}

// An AGS 3 file names its user-defined headings with a "?" in its ABBR group as in
// its headings row: the codes are those of the heading without it.
TEST_F(AgsImportTableTest, Ags3CodesOfAUserDefinedHeadingReachItsCells)
{
    openFile(writeAgs(QStringLiteral("bkfl.ags"), QStringLiteral(R"("**PROJ"
"*PROJ_ID"
"P1"

"**ABBR"
"*ABBR_HDNG","*ABBR_CODE","*ABBR_DESC"
"?BKFL_LEG","PCAP11","Pipe Cap: 1 pipe group, 1 pipe"
"?BKFL_LEG","GRAV","Gravel"

"**HOLE"
"*HOLE_ID"
"BH1"

"**?BKFL"
"*?HOLE_ID","*?BKFL_TOP","*?BKFL_LEG"
"<UNITS>","m",""
"BH1","0.00","PCAP11"
"BH1","0.50","grav"
"BH1","1.00","SAND"
)")));
    importLocations(QStringLiteral("HOLE"));
    auto bkfl = table(QStringLiteral("BKFL"), QStringLiteral("Lithology"));
    mapField(*bkfl, QStringLiteral("Top"), QStringLiteral("BKFL_TOP"));
    mapField(*bkfl, QStringLiteral("Lithology"), QStringLiteral("BKFL_LEG"));
    bkfl->ImportData(feedback);
    const auto *list = dynamic_cast<TLithologyList *>(dataSet("BH1")->FindDataList("BKFL", TWRDataSet{wrLithology}));
    ASSERT_TRUE(list);
    QStringList names;
    for (int i = 0; i < list->Count(); ++i)
        names << list->GetData(i)->Key;
    EXPECT_EQ(names, QStringList({"Pipe Cap: 1 pipe group, 1 pipe", "Gravel", "SAND"}));
}

TEST_F(AgsImportTableTest, PointDataMakesAListPerValueFieldOrPerCode)
{
    openFile(fixture(QStringLiteral("ags4_import.ags")));
    importLocations();

    // Two value fields, no title: two passes, a list named after each field.
    auto ispt = table(QStringLiteral("ISPT"), QStringLiteral("Point Data"));
    EXPECT_EQ(ispt->FieldMap, (QStringList{"Borehole Reference=LOCA_ID", "Column Title=", "Depth=", "Value="}));
    mapField(*ispt, QStringLiteral("Depth"), QStringLiteral("ISPT_TOP"));
    mapField(*ispt, QStringLiteral("Value"), QStringLiteral("ISPT_NVAL"));
    mapField(*ispt, QStringLiteral("Value"), QStringLiteral("ISPT_CAS"));
    ispt->ImportData(feedback);
    EXPECT_EQ(tables(*dataSet("BH1"), wrPoint), (QStringList{"ISPT_NVAL|ISPT|2", "ISPT_CAS|ISPT|2"}));
    EXPECT_EQ(tables(*dataSet("BH2"), wrPoint), (QStringList{"ISPT_NVAL|ISPT|1", "ISPT_CAS|ISPT|1"}));
    const TBaseDataList *cas = dataSet("BH1")->FindDataList("ISPT_CAS", TWRDataSet{wrPoint});
    ASSERT_TRUE(cas);
    EXPECT_DOUBLE_EQ(value(RowAs<TPointData>(*cas, 1)->Depth), 3.0) << "the depth goes into both";
    EXPECT_DOUBLE_EQ(value(RowAs<TPointData>(*cas, 1)->Value), 2.5);

    // A title column: one list per code per borehole; the rows naming no known
    // borehole are reported and skipped, a reference in other letter case is found.
    auto eres = table(QStringLiteral("ERES"), QStringLiteral("Point Data"));
    mapField(*eres, QStringLiteral("Column Title"), QStringLiteral("ERES_CODE"));
    mapField(*eres, QStringLiteral("Depth"), QStringLiteral("SAMP_TOP"));
    mapField(*eres, QStringLiteral("Value"), QStringLiteral("ERES_RVAL"));
    eres->ImportData(feedback);
    EXPECT_EQ(tables(*dataSet("BH1"), wrPoint).mid(2), (QStringList{"7440-50-8|ERES|2", "7439-92-1|ERES|1"}));
    EXPECT_EQ(tables(*dataSet("BH2"), wrPoint).mid(2), (QStringList{"7440-50-8|ERES|1", "7439-92-1|ERES|1"}));
    EXPECT_EQ(tables(*dataSet("TP3"), wrPoint), QStringList());
    EXPECT_EQ(reports(), (QStringList{"Unknown Borehole: Group 'ERES': 1 row is skipped because the borehole is not in "
                                      "the location group: line 77 (BH9).",
                                      "Missing Borehole: Group 'ERES': 1 row is skipped because the row names no "
                                      "borehole (its LOCA_ID is empty): line 73."}));
}

// A group may list its headings in any order (real AGS 4 files list LOCA's
// alphabetically, LOCA_FDEP first): each row's borehole is its key heading wherever
// it stands, two holes of the same final depth stay two, and the key is no column
// the mapping page offers.
TEST_F(AgsImportTableTest, BoreholesAreKnownByTheirKeyHeadingWhereverItStands)
{
    struct TCase {
        const char *File;
        const char *Location;
        QStringList Holes;
        QStringList Lithology; // "hole|rows|description of the last row"
    };
    const TCase cases[] = {
        {"ags4_loca_alphabetical.ags", "LOCA", {"BH01", "BH02", "TP01"},
         {"BH01|2|Firm grey CLAY", "BH02|2|Stiff brown CLAY", "TP01|1|Concrete slab, not broken out"}},
        {"ags3_key_not_first.ags", "HOLE", {"WS1", "WS2"},
         {"WS1|2|Soft grey silty CLAY", "WS2|1|Soft grey silty CLAY with peat"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        TImportControl run;
        run.Reader = open(fixture(QLatin1String(c.File)));
        ASSERT_TRUE(run.Reader);
        messages->Seen.clear();

        TAGSFieldMap locationPage(run, QLatin1String(c.Location), QString());
        QStringList headings;
        for (const TAGSFieldMap::TRow &r : locationPage.Rows())
            headings << r.Heading;
        EXPECT_FALSE(headings.contains(run.Reader->BhRefName)) << headings.join(',').toStdString();
        EXPECT_TRUE(headings.contains(QLatin1String(c.Location) + QStringLiteral("_FDEP")));
        locationPage.Table().ImportData(feedback);
        QStringList names;
        for (const TWRDataModule *d : run.WrDataList)
            names << d->Name;
        EXPECT_EQ(names, c.Holes);

        TImportTable geol;
        geol.Control = &run;
        geol.SetImportTable(QStringLiteral("GEOL"));
        geol.SetDnTable(QStringLiteral("Lithology"));
        mapField(geol, QStringLiteral("Top"), QStringLiteral("GEOL_TOP"));
        mapField(geol, QStringLiteral("Base"), QStringLiteral("GEOL_BASE"));
        mapField(geol, QStringLiteral("Description"), QStringLiteral("GEOL_DESC"));
        geol.ImportData(feedback);
        QStringList lithology;
        for (const TWRDataModule *d : run.WrDataList) {
            const auto *list = dynamic_cast<TLithologyList *>(d->FindDataList("GEOL", TWRDataSet{wrLithology}));
            if (list && list->Count() > 0)
                lithology << QStringLiteral("%1|%2|%3").arg(d->Name).arg(list->Count()).arg(list->GetData(list->Count() - 1)->Description);
        }
        EXPECT_EQ(lithology, c.Lithology);
        EXPECT_EQ(reports(), QStringList());
    }
}

// Rows naming a borehole the location group lacks: one warning for the group with
// the count and the first rows, and every row in the import's log.
TEST_F(AgsImportTableTest, ManyRowsOfAnUnknownBoreholeGiveOneWarningAndALogEntryEach)
{
    QString text = QStringLiteral(R"("GROUP","LOCA"
"HEADING","LOCA_ID"
"UNIT",""
"TYPE","ID"
"DATA","BH1"

"GROUP","GEOL"
"HEADING","LOCA_ID","GEOL_TOP","GEOL_BASE"
"UNIT","","m","m"
"TYPE","ID","2DP","2DP"
"DATA","BH1","0.00","0.10"
)");
    constexpr int kMissing = 849;
    for (int i = 0; i < kMissing; ++i)
        text += QStringLiteral("\"DATA\",\"BH%1\",\"%2.00\",\"%3.00\"\n").arg(2 + i % 3).arg(i).arg(i + 1);
    openFile(writeAgs(QStringLiteral("unknown.ags"), text));
    const QString log = dir.filePath(QStringLiteral("ImportError.log"));
    TErrorObjHolder importJob(QString(), log);
    importJob.Reporter().SetMode(elmScreenAndFile);
    importLocations();
    auto geol = table(QStringLiteral("GEOL"), QStringLiteral("Lithology"));
    mapField(*geol, QStringLiteral("Top"), QStringLiteral("GEOL_TOP"));
    mapField(*geol, QStringLiteral("Base"), QStringLiteral("GEOL_BASE"));
    geol->ImportData(feedback);
    EXPECT_EQ(rowsOf(wrLithology), 1);
    EXPECT_EQ(reports(), QStringList{QStringLiteral(
                             "Unknown Borehole: Group 'GEOL': 849 rows are skipped because the borehole is not in the "
                             "location group: line 12 (BH2), line 13 (BH3), line 14 (BH4), line 15 (BH2), line 16 (BH3) "
                             "and 844 "
                             "more. Every row is listed in \"ImportError.log\".")});
    importJob.Reporter().CloseErrFile();
    const QString logged = QString::fromUtf8(test::ReadBytes(log));
    EXPECT_EQ(logged.count(QStringLiteral("the borehole is not in the location group; the row is skipped.")), kMissing);
    EXPECT_TRUE(logged.contains(QStringLiteral("Group 'GEOL', line 860 (BH4)"))) << "the last row";
}

TEST_F(AgsImportTableTest, RowsOfUnknownOrEmptyReferencesAreSkippedAndTheOthersImported)
{
    const QString path = writeAgs(QStringLiteral("refs.ags"), QStringLiteral(R"("GROUP","LOCA"
"HEADING","LOCA_ID"
"UNIT",""
"TYPE","ID"
"DATA","BH1"
"DATA","BH2"

"GROUP","ISPT"
"HEADING","LOCA_ID","ISPT_TOP","ISPT_NVAL"
"UNIT","","m",""
"TYPE","ID","2DP","0DP"
"DATA","","0.5","1"
"DATA","BH1","1.0","2"
"DATA","bh1","1.5","3"
"DATA","","2.0","4"
"DATA","BH7","2.5","5"
"DATA","","3.0","6"
"DATA","BH2","3.5","7"
)"));
    openFile(path);
    auto ispt = table(QStringLiteral("ISPT"), QStringLiteral("Point Data"));
    mapField(*ispt, QStringLiteral("Depth"), QStringLiteral("ISPT_TOP"));
    mapField(*ispt, QStringLiteral("Value"), QStringLiteral("ISPT_NVAL"));

    // Before any location row was imported: every row skipped, one report a reason.
    ispt->ImportData(feedback);
    EXPECT_EQ(skippedReports(), 2);
    EXPECT_EQ(rowsOf(wrPoint), 0);
    messages->Seen.clear();

    importLocations();
    ispt->ImportData(feedback);
    const auto depths = [&](const char *bh) {
        QList<double> list;
        if (const TBaseDataList *t = dataSet(bh)->FindDataList("ISPT_NVAL", TWRDataSet{wrPoint}))
            for (int i = 0; i < t->Count(); ++i)
                list << value(RowAs<TPointData>(*t, i)->Depth);
        return list;
    };
    EXPECT_EQ(depths("BH1"), (QList<double>{1.0, 1.5})) << "other letter case joins BH1, an empty reference does not";
    EXPECT_EQ(depths("BH2"), (QList<double>{3.5}));
    EXPECT_EQ(reports(),
              (QStringList{"Unknown Borehole: Group 'ISPT': 1 row is skipped because the borehole is not in the location "
                           "group: line 16 (BH7).",
                           "Missing Borehole: Group 'ISPT': 3 rows are skipped because the row names no borehole (its "
                           "LOCA_ID is empty): line 12, line 15, line 17."}));
}

// Every data row names its borehole, and every line inside a group is a row of
// it: a row of an empty key after a borehole's rows, a line that lost its first
// quote, gained a byte before it or became random bytes is skipped, never given
// to the borehole before it, and named with its group and the line of the file,
// in AGS 3 as in AGS 4.
TEST_F(AgsImportTableTest, DamagedOrKeylessDataRowsAreSkippedAndNamedByTheirLine)
{
    const QString ags4 = QStringLiteral(R"("GROUP","LOCA"
"HEADING","LOCA_ID"
"UNIT",""
"TYPE","ID"
"DATA","BH1"
"DATA","BH2"

"GROUP","GEOL"
"HEADING","LOCA_ID","GEOL_TOP","GEOL_BASE","GEOL_DESC"
"UNIT","","m","m",""
"TYPE","ID","2DP","2DP","X"
"DATA","BH1","0.00","1.10","Topsoil"
"DATA","BH1","1.10","1.50","Clay"
"DATA","BH2","0.00","0.40","Made ground"
"DATA","BH2","0.40","2.00","Sand"
)");
    const QString ags3 = QStringLiteral(R"("**HOLE"
"*HOLE_ID"
"BH1"
"BH2"

"**GEOL"
"*HOLE_ID","*GEOL_TOP","*GEOL_BASE","*GEOL_DESC"
"<UNITS>","m","m",""
"BH1","0.00","1.10","Topsoil"
"BH1","1.10","1.50","Clay"
"BH2","0.00","0.40","Made ground"
"BH2","0.40","2.00","Sand"
)");
    const QString unquoted = QStringLiteral("Damaged Row: 1 line(s) of group 'GEOL' do not begin with a double quote, as "
                                            "every row does (line %1); they are not imported.");
    const struct {
        const char *Name;
        bool Ags3;
        int Line; // from 1
        QByteArray Text;
        QString Said; // %1 the line
        const char *Left; // the lithology imported
    } cases[] = {
        {"an empty key after a borehole's rows", false, 14, "\"DATA\",\"\",\"0.00\",\"0.40\",\"Made ground\"",
         QStringLiteral("Missing Borehole: Group 'GEOL': 1 row is skipped because the row names no borehole (its "
                        "LOCA_ID is empty): line %1."),
         "BH1 Topsoil,Clay|BH2 Sand"},
        {"a blank key after a borehole's rows", true, 11, "\"  \",\"0.00\",\"0.40\",\"Made ground\"",
         QStringLiteral("Missing Borehole: Group 'GEOL': 1 row is skipped because the row names no borehole (its "
                        "HOLE_ID is empty): line %1."),
         "BH1 Topsoil,Clay|BH2 Sand"},
        {"a lost first quote", false, 13, "DATA\",\"BH1\",\"1.10\",\"1.50\",\"Clay\"", unquoted,
         "BH1 Topsoil|BH2 Made ground,Sand"},
        {"a lost first quote", true, 10, "BH1\",\"1.10\",\"1.50\",\"Clay\"", unquoted,
         "BH1 Topsoil|BH2 Made ground,Sand"},
        {"a stray byte before the row", false, 13, "x\"DATA\",\"BH1\",\"1.10\",\"1.50\",\"Clay\"", unquoted,
         "BH1 Topsoil|BH2 Made ground,Sand"},
        {"random bytes", false, 14, "\xB7Q\xE2\x7F;&%\xFE\xA0z,\x9C", unquoted, "BH1 Topsoil,Clay|BH2 Sand"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << (c.Ags3 ? ", AGS 3" : ", AGS 4"));
        QByteArrayList lines = (c.Ags3 ? ags3 : ags4).toUtf8().split('\n');
        lines[c.Line - 1] = c.Text;
        const QString path = dir.filePath(QStringLiteral("damaged.ags"));
        test::WriteBytes(path, lines.join("\r\n"));
        control.WrDataList.Clear();
        openFile(path);
        importLocations(c.Ags3 ? QStringLiteral("HOLE") : QStringLiteral("LOCA"));
        messages->Seen.clear();
        auto geol = table(QStringLiteral("GEOL"), QStringLiteral("Lithology"));
        mapField(*geol, QStringLiteral("Top"), QStringLiteral("GEOL_TOP"));
        mapField(*geol, QStringLiteral("Base"), QStringLiteral("GEOL_BASE"));
        mapField(*geol, QStringLiteral("Description"), QStringLiteral("GEOL_DESC"));
        geol->ImportData(feedback);
        QStringList left;
        for (const char *bh : {"BH1", "BH2"}) {
            QStringList descriptions;
            if (const auto *list = dynamic_cast<TLithologyList *>(dataSet(bh)->FindDataList("GEOL", TWRDataSet{wrLithology})))
                for (int i = 0; i < list->Count(); ++i)
                    descriptions << list->GetData(i)->Description;
            left << QLatin1String(bh) + QLatin1Char(' ') + descriptions.join(QLatin1Char(','));
        }
        EXPECT_EQ(left.join(QLatin1Char('|')), QLatin1String(c.Left));
        EXPECT_EQ(reports(), QStringList{c.Said.arg(c.Line)});
    }
}

// A depth that is no number stays in its cell as text, where no depth column
// finds it: the group says how many and names the first, once.
TEST_F(AgsImportTableTest, DepthsThatAreNoNumberAreKeptAsTextAndCounted)
{
    const QString path = writeAgs(QStringLiteral("depths.ags"), QStringLiteral(R"("GROUP","LOCA"
"HEADING","LOCA_ID"
"UNIT",""
"TYPE","ID"
"DATA","BH1"

"GROUP","GEOL"
"HEADING","LOCA_ID","GEOL_TOP","GEOL_BASE","GEOL_DESC"
"UNIT","","m","m",""
"TYPE","ID","2DP","2DP","X"
"DATA","BH1","0.00","0.30","Topsoil"
"DATA","BH1","0.30","c. 2","Clay"
"DATA","BH1","2,10","3.00","Sand"
"DATA","BH1","3.00","","Gravel"
)"));
    openFile(path);
    importLocations();
    auto geol = table(QStringLiteral("GEOL"), QStringLiteral("Lithology"));
    mapField(*geol, QStringLiteral("Top"), QStringLiteral("GEOL_TOP"));
    mapField(*geol, QStringLiteral("Base"), QStringLiteral("GEOL_BASE"));
    mapField(*geol, QStringLiteral("Description"), QStringLiteral("GEOL_DESC"));
    geol->ImportData(feedback);
    EXPECT_EQ(reports(), (QStringList{"Not a Number: Group 'GEOL': 2 values are kept as text because the depth is not a "
                                      "number: line 12 (BH1, GEOL_BASE \"c. 2\"), line 13 (BH1, GEOL_TOP \"2,10\")."}));
    const auto *list = dynamic_cast<TLithologyList *>(dataSet("BH1")->FindDataList("GEOL", TWRDataSet{wrLithology}));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(list->GetData(1)->Base.FloatKind, fkString);
    EXPECT_EQ(list->GetData(1)->Base.Text, QStringLiteral("c. 2"));
}

TEST_F(AgsImportTableTest, FailuresLeaveTheRowsWrittenBeforeThem)
{
    TImportTable bare;
    bare.SetImportTable(QStringLiteral("GEOL"));
    EXPECT_EQ(reports(), QStringList{"Missing Reader: The AGS Reader has not been set."});
    EXPECT_THROW_MSG(bare.ImportData(feedback), Exception, "The connections is not set.");
    TImportLocTable bareLoc;
    EXPECT_THROW_MSG(bareLoc.ImportData(feedback), Exception, "The connections is not set.");

    const QString path = writeAgs(QStringLiteral("fail.ags"), QStringLiteral(R"("GROUP","LOCA"
"HEADING","LOCA_ID"
"UNIT",""
"TYPE","ID"
"DATA","BH1"

"GROUP","MONG"
"HEADING","LOCA_ID","MONG_TOP","MONG_BASE","MONG_DATE","MONG_VAL"
"UNIT","","m","m","",""
"TYPE","ID","2DP","2DP","X","X"
"DATA","BH1","1","2","20190513","5"
"DATA","BH1","2","3","2019-05-14","6"
"DATA","BH1","3","4","2019-13-45","7"
"DATA","BH1","4","5","20190516","8"
)"));
    openFile(path);
    {
        // The location table finds out a missing heading before it makes a data set.
        TImportLocTable loc;
        loc.Control = &control;
        loc.SetImportTable(QStringLiteral("LOCA"));
        loc.SetDnTable(QString());
        mapField(loc, QStringLiteral("Easting"), QStringLiteral("LOCA_NONE"));
        EXPECT_THROW_MSG(loc.ImportData(feedback), Exception, "The column 'LOCA_NONE' was not found in input block");
        EXPECT_EQ(control.WrDataList.Count(), 0);
    }
    importLocations();

    auto mong = table(QStringLiteral("MONG"), QStringLiteral("Time Data"));
    mapField(*mong, QStringLiteral("Top"), QStringLiteral("MONG_TOP"));
    mapField(*mong, QStringLiteral("Base"), QStringLiteral("MONG_BASE"));
    mapField(*mong, QStringLiteral("Sample Date"), QStringLiteral("MONG_DATE"));
    mapField(*mong, QStringLiteral("Value"), QStringLiteral("MONG_VAL"));
    const QStringList map = mong->FieldMap;

    mong->FieldMap.clear();
    EXPECT_THROW_MSG(mong->ImportData(feedback), Exception, "The tables are not set.");

    // A heading the group lacks is found out before any row is written.
    mong->FieldMap = map;
    mapField(*mong, QStringLiteral("Value"), QStringLiteral("MONG_NONE"));
    EXPECT_THROW_MSG(mong->ImportData(feedback), Exception, "The column 'MONG_NONE' was not found in input block");
    EXPECT_EQ(rowsOf(wrTmInterval), 0);

    // A date that is none ends the import; the rows before it stay, and the hook
    // still hears the end.
    mong->FieldMap = map;
    QStringList heard;
    mong->StatusCallback = [&](qint32 major, qint32 minor, const QString &message, bool &) {
        heard << QStringLiteral("%1/%2 %3").arg(major).arg(minor).arg(message);
    };
    EXPECT_THROW_MSG(mong->ImportData(feedback), EConvertError, "'2019-13-45' is not a valid date");
    EXPECT_EQ(heard, QStringList{"100/100 Progress: Done"});
    const auto *rows = dynamic_cast<TTmIntervalDataList *>(dataSet("BH1")->FindDataList("MONG_VAL", TWRDataSet{wrTmInterval}));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Count(), 2);
    EXPECT_DOUBLE_EQ(rows->GetData(0)->SampleDate, QDate(2019, 5, 13).toJulianDay() - QDate(1899, 12, 30).toJulianDay());

    // A grouped kind without a value is refused.
    messages->Seen.clear();
    auto noValue = table(QStringLiteral("MONG"), QStringLiteral("Time Data"));
    mapField(*noValue, QStringLiteral("Top"), QStringLiteral("MONG_TOP"));
    noValue->ImportData(feedback);
    EXPECT_EQ(rowsOf(wrTmInterval), 2);
    EXPECT_EQ(reports().value(0),
              QStringLiteral("Missing Value: The group 'MONG' is mapped as Time Data but no field is mapped to \"Value\"; "
                             "the group is not imported."));

    // A group the reader cannot find is reported and nothing is imported.
    messages->Seen.clear();
    auto missing = table(QStringLiteral("ERES"), QStringLiteral("Time Data"));
    missing->FieldMap = map;
    missing->ImportData(feedback);
    EXPECT_EQ(reports().value(0), QStringLiteral("Missing Block: Block 'ERES' was not found."));
    EXPECT_EQ(rowsOf(wrTmInterval), 2);
}

TEST_F(AgsImportTableTest, AutoMapProposesColumnsByHeadingFragments)
{
    const TImportLocTable loc;
    QStringList out;
    for (const TDnTableField &f : loc.DnTableFieldList())
        out << f.Name;
    EXPECT_EQ(out, (QStringList{"Start Depth", "End Depth", "Easting", "Northing", "Elevation", "Collar Elevation",
                                "Edit Text"}));
    std::vector<int> map;
    loc.AutoMap({"LOCA_ID", "LOCA_NATE", "LOCA_NATN", "LOCA_GL", "LOCA_FDEP"}, out, map);
    EXPECT_EQ(map, (std::vector<int>{-1, 4, 1, 2, 3, -1, -1}));

    TImportTable interval;
    interval.SetDnTable(QStringLiteral("Interval Data"));
    const QList<TDnTableField> offered = interval.DnTableFieldList();
    out.clear();
    for (const TDnTableField &f : offered)
        out << f.Name + (f.Multiple ? QStringLiteral("*") : QString());
    EXPECT_EQ(out, (QStringList{"Column Title", "Top", "Base", "Value*"}));
    interval.AutoMap({"LOCA_ID", "ERES_CODE", "SPEC_TOP", "SPEC_BASE", "ERES_RESL"},
                     {"Column Title", "Top", "Base", "Value"}, map);
    EXPECT_EQ(map, (std::vector<int>{1, 2, 3, 4}));
}

// ---- Templates --------------------------------------------------------------------------

TEST_F(AgsImportTableTest, TemplatesKeepTheMappingAndGiveItBack)
{
    openFile(fixture(QStringLiteral("ags4_import.ags")));
    auto geol = table(QStringLiteral("GEOL"), QStringLiteral("Lithology"));
    mapField(*geol, QStringLiteral("Top"), QStringLiteral("GEOL_TOP"));
    mapField(*geol, QStringLiteral("Lithology"), QStringLiteral("GEOL_LEG"));

    TXMLImportTemplateType doc = CreateImportTemplate();
    TXMLTableTypeList tables = doc.Table();
    geol->SaveToTemplate(tables);
    TImportTable unset;
    unset.SaveToTemplate(tables);
    ASSERT_EQ(tables.Count(), 1);
    const TXMLTableType saved = tables.Item(0);
    EXPECT_EQ(saved.TableName(), QStringLiteral("GEOL"));
    EXPECT_EQ(saved.DnTableName(), QStringLiteral("Lithology"));
    QStringList pairs;
    for (int i = 0; i < saved.Field().Count(); ++i)
        pairs << saved.Field().Item(i).DnField() + QLatin1Char('>') + saved.Field().Item(i).ImField();
    EXPECT_EQ(pairs, (QStringList{"Borehole Reference>LOCA_ID", "Top>GEOL_TOP", "Lithology>GEOL_LEG"}));

    // Read back into a fresh table of the kind: the same mapping.
    auto back = table(QStringLiteral("GEOL"), saved.DnTableName());
    back->SetFromTemplate(saved);
    EXPECT_EQ(back->FieldMap, geol->FieldMap);

    // By column name: a blank column is ignored, a blank field empties the line, a
    // column the kind lacks is passed over.
    TXMLTableType edit = tables.Add();
    for (const auto &[dn, im] : {std::pair{"Base", "GEOL_BASE"}, std::pair{"  ", "GEOL_DESC"},
                                 std::pair{"top", " "}, std::pair{"Depth", "GEOL_TOP"}}) {
        TXMLFieldType f = edit.Field().Add();
        f.SetDnField(QLatin1String(dn));
        f.SetImField(QLatin1String(im));
    }
    back->SetFromTemplate(edit);
    EXPECT_EQ(back->FieldMap, (QStringList{"Borehole Reference=LOCA_ID", "Top=", "Base=GEOL_BASE",
                                           "Lithology=GEOL_LEG", "Description="}));

    // A grouped kind and the location table take the template's lines as they stand.
    auto grouped = table(QStringLiteral("ISPT"), QStringLiteral("Point Data"));
    grouped->SetFromTemplate(edit);
    EXPECT_EQ(grouped->FieldMap, (QStringList{"Base=GEOL_BASE", "  =GEOL_DESC", "top= ", "Depth=GEOL_TOP"}));
    TImportLocTable loc;
    loc.Control = &control;
    loc.SetDnTable(QString());
    loc.SetFromTemplate(saved);
    EXPECT_EQ(loc.FieldMap, (QStringList{"Borehole Reference=LOCA_ID", "Top=GEOL_TOP", "Lithology=GEOL_LEG"}));
}

// ---- Progress and Cancel ----------------------------------------------------------------

TEST_F(AgsImportTableTest, ALargeGroupReportsItsProgressAndStopsAtCancel)
{
    constexpr int kRows = 20000;
    QStringList lines = {R"("GROUP","LOCA")", R"("HEADING","LOCA_ID")", R"("UNIT","")", R"("TYPE","ID")",
                         R"("DATA","BH1")", R"("GROUP","ERES")", R"("HEADING","LOCA_ID","SAMP_TOP","ERES_RVAL")",
                         R"("UNIT","","m","")", R"("TYPE","ID","X","X")"};
    for (int i = 0; i < kRows; ++i)
        lines << QStringLiteral(R"("DATA","BH1","%1","%2")").arg(i).arg(i * 2);

    for (const int stopAfter : {-1, 5}) {
        SCOPED_TRACE(stopAfter);
        TImportControl run;
        auto reader = std::make_unique<TAGS4Reader>();
        reader->OpenFromStringList(lines);
        run.Reader = std::move(reader);
        TImportLocTable loc;
        loc.Control = &run;
        loc.SetImportTable(QStringLiteral("LOCA"));
        loc.SetDnTable(QString());
        loc.ImportData(feedback);

        TImportTable eres;
        eres.Control = &run;
        eres.SetImportTable(QStringLiteral("ERES"));
        eres.SetDnTable(QStringLiteral("Point Data"));
        mapField(eres, QStringLiteral("Depth"), QStringLiteral("SAMP_TOP"));
        mapField(eres, QStringLiteral("Value"), QStringLiteral("ERES_RVAL"));
        test::TTestFeedback watch(stopAfter);
        if (stopAfter < 0) {
            eres.ImportData(watch);
            EXPECT_EQ(watch.Reports.size(), 20);
            EXPECT_EQ(watch.Reports.last(), qMakePair(kRows, kRows));
        } else {
            EXPECT_THROW_MSG(eres.ImportData(watch), EZaruroAbort, "Operation aborted");
        }
        const TBaseDataList *list = run.WrDataList[0]->FindDataList("ERES_RVAL", TWRDataSet{wrPoint});
        ASSERT_TRUE(list);
        const int expected = stopAfter < 0 ? kRows : stopAfter * TImportTable::ProgressRows;
        ASSERT_EQ(list->Count(), expected);
        bool inOrder = true;
        for (int i = 0; i < expected && inOrder; ++i)
            inOrder = value(RowAs<TPointData>(*list, i)->Depth) == i && value(RowAs<TPointData>(*list, i)->Value) == 2 * i;
        EXPECT_TRUE(inOrder) << "each row once, in the group's order";
    }
}

// ---- Real files -------------------------------------------------------------------------

// The real AGS files of the fixtures, the AGS 4 ones first.
QStringList realFiles()
{
    const QDir real(test::FixturePath(QStringLiteral("ags/real")));
    QStringList files;
    for (const QString &name : real.entryList({"*.ags", "*.AGS"}, QDir::Files))
        files << real.filePath(name);
    for (const QString &name : QDir(real.filePath("AGS3")).entryList({"*.ags", "*.AGS"}, QDir::Files))
        files << real.filePath("AGS3/" + name);
    return files;
}

TEST_F(AgsImportTableTest, RealFilesWriteEveryRowOfTheirGroupsLessTheSkipped)
{
    const QStringList files = realFiles();
    ASSERT_EQ(files.size(), 6);

    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        // The rows of each group, as the reader probe counted them.
        QHash<QString, int> counts;
        QFile countsFile(path.left(path.lastIndexOf('.')) + ".counts");
        ASSERT_TRUE(countsFile.open(QIODevice::ReadOnly));
        for (const QString &line : QString::fromUtf8(countsFile.readAll()).split('\n')) {
            const QStringList parts = line.split('\t');
            if (parts.size() >= 2 && !counts.contains(parts[0]))
                counts.insert(parts[0], parts[1].toInt());
        }
        TImportControl run;
        run.Reader = open(path);
        const bool ags3 = run.Reader->Version() == 3;
        const QString bh = ags3 ? QStringLiteral("HOLE") : QStringLiteral("LOCA");
        TImportLocTable loc;
        loc.Control = &run;
        loc.SetImportTable(bh);
        loc.SetDnTable(QString());
        loc.ImportData(feedback);
        ASSERT_GT(run.WrDataList.Count(), 0);

        struct Mapping {
            const char *Group;
            const char *Kind;
            std::vector<std::pair<const char *, const char *>> Fields;
        };
        const std::vector<Mapping> mappings = {
            {"GEOL", "Lithology", {{"Top", "GEOL_TOP"}, {"Base", "GEOL_BASE"}, {"Lithology", "GEOL_LEG"}, {"Description", "GEOL_DESC"}}},
            {"SAMP", "Point Data", {{"Depth", "SAMP_TOP"}, {"Value", "SAMP_REF"}}},
            {"ISPT", "Point Data", {{"Depth", "ISPT_TOP"}, {"Value", "ISPT_NVAL"}}},
        };
        int checked = 0;
        for (const Mapping &m : mappings) {
            if (counts.value(m.Group) == 0)
                continue;
            ++checked;
            SCOPED_TRACE(m.Group);
            const int skippedBefore = skippedRows();
            TImportTable t;
            t.Control = &run;
            t.SetImportTable(m.Group);
            t.SetDnTable(m.Kind);
            for (const auto &[column, field] : m.Fields)
                mapField(t, column, field);
            t.ImportData(feedback);
            int written = 0;
            for (TWRDataModule *d : run.WrDataList)
                for (TBaseDataList *list : d->FindDataLists(TWRDataSet{t.WrDataType}))
                    if (list->TableName == m.Group || list->GroupName == m.Group)
                        written += list->Count();
            EXPECT_GT(written, 0);
            EXPECT_EQ(written, counts.value(m.Group) - (skippedRows() - skippedBefore));
            if (QLatin1String(m.Group) == QLatin1String("GEOL")) {
                EXPECT_EQ(written, counts.value(m.Group)) << "every GEOL row names a hole of the file";
            }
        }
        EXPECT_GE(checked, 2);
    }
}

// Each real file imported whole (its location group with every heading as a header
// text, every heading of every other group through a lookup where it has codes, GEOL
// also as lithology) gives the same rows alone as after the other five, in file
// order and in reverse.
TEST_F(AgsImportTableTest, TheRealFilesGiveTheSameRowsAloneAndAfterEachOther)
{
    const QStringList files = realFiles();
    ASSERT_EQ(files.size(), 6);

    // One text per row: the data set, the list, then every field of the row.
    const auto rowText = [](const TBaseData &row) {
        QStringList cells;
        for (const TDataField &field : row.Fields()) {
            std::visit(
                [&](auto ref) {
                    using TRef = decltype(ref);
                    if constexpr (std::is_same_v<TRef, TCellRef>)
                        cells << ValueIn(ref, row).AsUSText();
                    else if constexpr (std::is_same_v<TRef, TTextRef>)
                        cells << ValueIn(ref, row);
                    else if constexpr (std::is_same_v<TRef, TIntegerRef> || std::is_same_v<TRef, TDateRef>)
                        cells << QString::number(ValueIn(ref, row));
                },
                field.Ref);
        }
        return cells.join(QLatin1Char('|'));
    };
    const auto importWhole = [&](const QString &path) {
        TImportControl run;
        run.Reader = open(path);
        QStringList rows;
        if (!run.Reader)
            return rows;
        const QString location = run.Reader->Version() == 3 ? QStringLiteral("HOLE") : QStringLiteral("LOCA");
        TImportLocTable loc;
        loc.Control = &run;
        loc.SetImportTable(location);
        loc.SetDnTable(QString());
        for (const QString &heading : run.Reader->Current()->ColTitles)
            loc.FieldMap << QStringLiteral("Edit Text=") + heading;
        loc.ImportData(feedback);
        const QString reference = run.Reader->BhRefName;
        for (const QString &group : run.Reader->AvailableBlocks) {
            if (group == location)
                continue;
            // Each heading as the description of a lithology row, the column that
            // reads a heading's codes; a grouped kind's value reads none.
            std::vector<std::unique_ptr<TImportTable>> tables;
            run.Reader->FindBlock(group);
            run.Reader->MoveNext();
            const QStringList headings = run.Reader->Current()->ColTitles;
            QString depth;
            for (const QString &heading : headings) {
                if (depth.isEmpty()
                    && (heading.endsWith(QLatin1String("_TOP")) || heading.endsWith(QLatin1String("_DPTH"))))
                    depth = heading;
            }
            for (const QString &heading : headings) {
                if (heading.compare(reference, Qt::CaseInsensitive) == 0)
                    continue;
                auto texts = std::make_unique<TImportTable>();
                texts->Control = &run;
                texts->SetImportTable(group);
                texts->SetDnTable(QStringLiteral("Lithology"));
                if (!depth.isEmpty())
                    mapField(*texts, QStringLiteral("Top"), depth);
                mapField(*texts, QStringLiteral("Description"), heading);
                tables.push_back(std::move(texts));
            }
            if (group == QLatin1String("GEOL")) {
                auto geol = std::make_unique<TImportTable>();
                geol->Control = &run;
                geol->SetImportTable(group);
                geol->SetDnTable(QStringLiteral("Lithology"));
                for (const auto &[column, field] :
                     {std::pair{"Top", "GEOL_TOP"}, std::pair{"Base", "GEOL_BASE"}, std::pair{"Lithology", "GEOL_LEG"},
                      std::pair{"Description", "GEOL_DESC"}})
                    mapField(*geol, QLatin1String(column), QLatin1String(field));
                tables.push_back(std::move(geol));
            }
            for (const auto &t : tables) {
                try {
                    t->ImportData(feedback);
                } catch (const std::exception &e) {
                    rows << QStringLiteral("%1 %2 refused: %3").arg(group, t->DnTable(), QString::fromUtf8(e.what()));
                }
            }
        }
        for (TWRDataModule *dataSet : run.WrDataList) {
            for (int t = 0; t < dataSet->Count(); ++t) {
                const TBaseDataList &list = *dataSet->Items(t);
                const QString where =
                    dataSet->Name + QLatin1Char('|') + list.TableName + QLatin1Char('|') + list.GroupName;
                for (int r = 0; r < list.Count(); ++r)
                    rows << where + QLatin1Char('|') + rowText(*list.GetData(r));
            }
        }
        return rows;
    };
    // The rows of the file alone, each in a dictionary of its own.
    QList<QStringList> alone;
    for (const QString &path : files) {
        test::ScopedLocalAppData user;
        alone << importWhole(path);
        EXPECT_GT(alone.last().size(), 0) << path.toStdString();
    }
    for (const bool reverse : {false, true}) {
        test::ScopedLocalAppData user;
        for (int k = 0; k < files.size(); ++k) {
            const int i = reverse ? int(files.size()) - 1 - k : k;
            const QStringList rows = importWhole(files.at(i));
            int differing = std::abs(int(rows.size() - alone.at(i).size()));
            QString first;
            for (int r = 0; r < std::min(rows.size(), alone.at(i).size()); ++r) {
                if (rows.at(r) == alone.at(i).at(r))
                    continue;
                if (differing++ == 0)
                    first = alone.at(i).at(r) + QStringLiteral(" became ") + rows.at(r);
            }
            EXPECT_EQ(differing, 0) << QFileInfo(files.at(i)).fileName().toStdString() << " of "
                                    << alone.at(i).size() << " rows, " << (reverse ? "reverse" : "file")
                                    << " order; the first: " << first.toStdString();
        }
    }
}

} // namespace
} // namespace wm
