#include "data/data_fields.h"
#include "data/data_file.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/packed_points.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "platform/input_bounds.h"
#include "data_set_cells.h"
#include "full_data_set.h"
#include "test_support.h"
#include "xml_text_cases.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <variant>

#include <gtest/gtest.h>

namespace wm {
namespace {

using test::addRow;
using test::below;
using test::fixed;
using test::fullDataSet;
using test::shortest;
using test::us;

class DataFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString project;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        project = dir.filePath(QStringLiteral("Project")) + QLatin1Char('/');
        QDir().mkpath(project);
        DNA->ProjectFolder = project;
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override
    {
        SetDataFileWindowForTesting(0);
        SetDataFileReadWholeForTesting(false);
        Logger = nullptr;
        FreeStatusWindow();
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    std::unique_ptr<TWRDataModule> load(const QString &file)
    {
        std::unique_ptr<TWRDataModule> ds;
        EXPECT_TRUE(LoadDataFile(file, ds)) << file.toStdString();
        EXPECT_FALSE(StatusWindow()->Visible());
        return ds;
    }

    QString loadFixture(const QString &name)
    {
        const QString target = path(name);
        QFile::remove(target);
        QFile::copy(test::FixturePath(QStringLiteral("datafile/") + name), target);
        return target;
    }

    // Writes the bytes to the file and expects its load refused with exactly the
    // message a parse of the whole file gives, and nothing else shown before it.
    void expectRefusedAsParsedWhole(const QString &file, const QByteArray &bytes)
    {
        messages->Seen.clear();
        test::WriteBytes(file, bytes);
        QString whole;
        try {
            TXmlDocument doc;
            XmlLoadFromBytes(doc, bytes, file);
        } catch (const EXmlError &e) {
            whole = e.Message();
        }
        ASSERT_FALSE(whole.isEmpty());
        std::unique_ptr<TWRDataModule> ds;
        EXPECT_FALSE(LoadDataFile(file, ds));
        EXPECT_FALSE(ds);
        ASSERT_EQ(messages->Seen.size(), 1);
        EXPECT_EQ(messages->Seen.at(0).Title, QStringLiteral("Data Load Failure"));
        EXPECT_EQ(messages->Seen.at(0).Text, whole);
        EXPECT_FALSE(StatusWindow()->Visible());
    }

    QStringList boxTexts()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            texts << r.Title + QStringLiteral(" | ") + r.Text;
        return texts;
    }
};

void expectCell(const TFloatValue &got, TFloatKind kind, double value, int decimals, const char *what)
{
    EXPECT_EQ(got.FloatKind, kind) << what;
    if (kind == fkReal) {
        EXPECT_DOUBLE_EQ(got.Value, value) << what;
    }
    EXPECT_EQ(got.Decimals, decimals) << what;
}

TEST_F(DataFileTest, EveryKindRoundTripsAndSavingTwiceGivesTheSameBytes)
{
    auto ds = fullDataSet(project);
    const QString file = path(QStringLiteral("Full.ldat8"));
    SaveDataFile(file, ds.get());
    const QByteArray first = test::ReadBytes(file);

    auto back = load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, file);
    ASSERT_EQ(back->Count(), ds->Count());
    for (int i = 0; i < ds->Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back->Items(i)->TableType(), ds->Items(i)->TableType());
        EXPECT_EQ(back->Items(i)->TableName, ds->Items(i)->TableName);
        EXPECT_EQ(back->Items(i)->GroupName, ds->Items(i)->GroupName);
        EXPECT_EQ(back->Items(i)->Count(), ds->Items(i)->Count());
    }
    EXPECT_EQ(back->LastModified, ds->LastModified);
    EXPECT_DOUBLE_EQ(back->Easting, 512345.6789);
    EXPECT_DOUBLE_EQ(back->Collar, 102.25);
    EXPECT_DOUBLE_EQ(back->BaseDepth, 55.5);
    EXPECT_EQ(back->Comments, ds->Comments);

    // Header texts: one table, groups and orders kept.
    auto *text = dynamic_cast<TEditList *>(back->Items(1));
    ASSERT_TRUE(text);
    ASSERT_EQ(text->Count(), 3);
    EXPECT_EQ(text->GetData(0)->Group, QStringLiteral("Drilling"));
    EXPECT_EQ(text->GetData(1)->FieldName, QStringLiteral("Client"));
    EXPECT_EQ(text->GetData(1)->Order, 0);
    EXPECT_EQ(text->GetData(2)->FieldName, QStringLiteral("Well"));
    EXPECT_EQ(text->GetData(2)->Order, 1);
    EXPECT_EQ(text->Columns, (QList<qint32>{80, 80}));

    auto *point = dynamic_cast<TPointDataList *>(back->Items(2));
    expectCell(point->GetData(0)->Depth, fkReal, 1234.5, 2, "fixed");
    expectCell(point->GetData(0)->Value, fkReal, 12, -1, "shortest");
    expectCell(point->GetData(1)->Depth, fkReal, 2, 1, "2.0");
    EXPECT_EQ(point->GetData(1)->Value.FloatKind, fkString);
    EXPECT_EQ(point->GetData(1)->Value.Text, QStringLiteral("n/a"));
    EXPECT_EQ(point->GetData(2)->Value.FloatKind, fkEmpty);  // below detection comes back empty

    auto *interval = dynamic_cast<TIntervalDataList *>(back->Items(3));
    expectCell(interval->GetData(0)->Top, fkReal, 1.5, 2, "1.50");
    expectCell(interval->GetData(0)->Value, fkReal, 1.5e-7, -1, "exponent");

    auto *tm = dynamic_cast<TTmIntervalDataList *>(back->Items(4));
    EXPECT_EQ(DaySerialToDateTime(tm->GetData(0)->SampleDate), QDateTime(QDate(2021, 3, 4), QTime(13, 45, 10)));

    auto *lith = dynamic_cast<TLithologyList *>(back->Items(5));
    EXPECT_EQ(lith->Columns, (QList<qint32>{11, 12, 13, 14, 15}));
    EXPECT_EQ(lith->GetData(0)->Description, QStringLiteral("Fine sand\r\nwith shells"));
    EXPECT_EQ(lith->GetData(0)->Munsell, QStringLiteral("10YR 5/4"));
    EXPECT_EQ(lith->GetData(0)->Contact, QStringLiteral("1/0/1"));

    auto *pct = dynamic_cast<TPercentDataList *>(back->Items(11));
    ASSERT_TRUE(pct);
    EXPECT_EQ(pct->Fields, (QStringList{"Limestone", "Shale", "Sandstone"}));
    EXPECT_EQ(pct->Columns, (QList<qint32>{31, 32, 80}));
    ASSERT_EQ(pct->GetData(0)->Values.Values.size(), 3u);
    expectCell(pct->GetData(0)->Values.Values[1], fkReal, 30.5, 1, "percent");
    EXPECT_EQ(pct->GetData(0)->Values.Values[2].FloatKind, fkEmpty);

    auto *frac = dynamic_cast<TFractureDataList *>(back->Items(15));
    EXPECT_EQ(frac->GetData(0)->Color, -1);
    expectCell(frac->GetData(0)->Radius, fkReal, 1.25, 2, "radius");

    auto *bitmap = dynamic_cast<TBitmapDataList *>(back->Items(18));
    EXPECT_EQ(bitmap->GetData(0)->Filename, QStringLiteral("core.png"));
    EXPECT_EQ(bitmap->GetData(0)->FooterPixels, -3);
    EXPECT_EQ(bitmap->GetData(1)->Filename, QStringLiteral("C:\\Elsewhere\\core2.png"));

    auto *sym = dynamic_cast<TSymbolDataList *>(back->Items(9));
    EXPECT_EQ(sym->GetData(0)->Symbol.AsString(QLatin1Char('/')),
              dynamic_cast<TSymbolDataList *>(ds->Items(9))->GetData(0)->Symbol.AsString(QLatin1Char('/')));

    // Writing what was read gives the same bytes, and so does saving again.
    EXPECT_EQ(DataFileBytes(*back), first);
    SaveDataFile(file, back.get());
    EXPECT_EQ(test::ReadBytes(file), first);

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), file}), 0);
    }
}

// Every data file the tests and the samples ship loads and saves to known bytes:
// the file itself where this program wrote it, else the bytes it was first saved
// as, kept beside the fixtures. The refused files are named so that a new data
// file cannot slip past the table.
TEST_F(DataFileTest, EveryShippedDataFileSavesToItsKnownBytes)
{
    // Files without a modified date take the day of the load.
    test::FakeClock clock(QDateTime(QDate(2022, 1, 1), QTime(9, 0)));
    struct Case {
        QString file;
        QString saved;  // empty: the file itself; "-": refused on load
    };
    const QString refused = QStringLiteral("-");
    const auto fixture = [](const char *name) { return test::FixturePath(QString::fromLatin1(name)); };
    const Case cases[] = {
        {test::ResourcePath(QStringLiteral("samples/BH-101.ldat8")), QString()},
        {fixture("datafile/golden_small.ldat8"), QString()},
        {fixture("datafile/every_kind.ldat8"), QString()},
        {fixture("dataeditor/page_commands.ldat8"), QString()},
        {fixture("datafile/tolerant.ldat8"), fixture("datafile/resaved/tolerant.ldat8")},
        {fixture("datafile/two_percentage.ldat8"), fixture("datafile/resaved/two_percentage.ldat8")},
        {fixture("datafile/empty_first_cell.ldat8"), fixture("datafile/resaved/empty_first_cell.ldat8")},
        {fixture("logview/fixture.ldat8"), fixture("datafile/resaved/logview_fixture.ldat8")},
        {fixture("values/values.ldat8"), fixture("datafile/resaved/values.ldat8")},
        {fixture("datafile/bad_color.ldat8"), refused},
        {fixture("datafile/wrong_root.ldat8"), refused},
        {fixture("datafile/version_09.ldat8"), refused},
    };
    QStringList listed;
    for (const Case &c : cases) {
        listed << QFileInfo(c.file).canonicalFilePath();
        if (!c.saved.isEmpty() && c.saved != refused)
            listed << QFileInfo(c.saved).canonicalFilePath();
    }
    for (const QString &root : {test::FixturePath(QString()), test::ResourcePath(QStringLiteral("samples"))}) {
        QDirIterator it(root, {QStringLiteral("*.ldat8"), QStringLiteral("*.ldat8x")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString found = QFileInfo(it.next()).canonicalFilePath();
            EXPECT_TRUE(listed.contains(found)) << "not in the table: " << found.toStdString();
        }
    }

    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray original = test::ReadBytes(c.file);
        ASSERT_FALSE(original.isEmpty());
        if (c.saved == refused)
            continue;
        const QString copy = path(QStringLiteral("in.ldat8"));
        test::WriteBytes(copy, original);
        auto ds = load(copy);
        ASSERT_TRUE(ds);
        const QString out = path(QStringLiteral("out.ldat8"));
        QFile::remove(out);
        SaveDataFile(out, ds.get());
        const QByteArray expected = c.saved.isEmpty() ? original : test::ReadBytes(c.saved);
        ASSERT_FALSE(expected.isEmpty());
        const QByteArray saved = test::ReadBytes(out);
        EXPECT_EQ(saved, expected);
        // The file is written as it is made; the document built whole holds the
        // same bytes, and the file reads back cell for cell.
        EXPECT_EQ(saved, DataFileBytes(*ds));
        auto back = load(out);
        ASSERT_TRUE(back);
        EXPECT_EQ(test::DataSetCells(*back), test::DataSetCells(*ds));
    }
}

// The data set with every kind writes the bytes it was first written as, also
// as the file is written, item by item, with a table of items without rows.
TEST_F(DataFileTest, EveryKindWritesItsKnownBytes)
{
    auto ds = fullDataSet(project);
    EXPECT_EQ(DataFileBytes(*ds), test::ReadBytes(test::FixturePath(QStringLiteral("datafile/every_kind.ldat8"))));
    ds->AddNewList(QStringLiteral("No rows"), QString(), wrLithology);
    const QString out = path(QStringLiteral("every.ldat8"));
    SaveDataFile(out, ds.get());
    EXPECT_EQ(test::ReadBytes(out), DataFileBytes(*ds));
}

// A value of its own for each field, and a field's value as text to compare.
struct TFieldFiller {
    TBaseData &Row;
    int N;

    void operator()(std::monostate) const {}
    void operator()(TCellRef ref) const { ref(Row).USSetValue(QString::number(N) + QStringLiteral(".5")); }
    void operator()(TTextRef ref) const { ref(Row) = QStringLiteral("text %1").arg(N); }
    void operator()(TIntegerRef ref) const { ref(Row) = N; }
    void operator()(TDateRef ref) const { ref(Row) = 40000 + N + 0.25; }
    void operator()(TSymbolRef ref) const { ref(Row).SetSymbol(QStringLiteral("B/%1/255/65280/Y").arg(N), QLatin1Char('/')); }
};

struct TFieldText {
    const TBaseData &Row;

    QString operator()(std::monostate) const { return QString(); }
    QString operator()(TCellRef ref) const { return ValueIn(ref, Row).AsUSText(); }
    QString operator()(TTextRef ref) const { return ValueIn(ref, Row); }
    QString operator()(TIntegerRef ref) const { return QString::number(ValueIn(ref, Row)); }
    QString operator()(TDateRef ref) const { return QString::number(ValueIn(ref, Row), 'f', 6); }
    QString operator()(TSymbolRef ref) const { return ValueIn(ref, Row).AsString(QLatin1Char('/')); }
};

// Every field every kind declares comes back from the file with its own value, so a
// field added to a row class reaches the data file with no other edit.
TEST_F(DataFileTest, EveryDeclaredFieldSurvivesSaveAndLoad)
{
    for (int k = wrNote; k < WRDataCount; ++k) {
        const TWRData kind = TWRData(k);
        SCOPED_TRACE(WRDataName(kind).toStdString());
        TWRDataModule ds;
        TBaseDataList *table = ds.AddNewList(QStringLiteral("T"), QStringLiteral("G"), kind);
        std::unique_ptr<TBaseData> row = NewDataRow(kind);
        int n = 0;
        for (const TDataField &field : KindFields(kind))
            std::visit(TFieldFiller{*row, ++n}, field.Ref);
        const TBaseData &written = *row;
        table->AddData(std::move(row));

        const QString file = path(QStringLiteral("fields.ldat8"));
        SaveDataFile(file, &ds);
        auto back = load(file);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->Count(), 1);
        ASSERT_EQ(back->Items(0)->Count(), 1);
        const TBaseData &read = *back->Items(0)->GetData(0);
        for (const TDataField &field : KindFields(kind)) {
            SCOPED_TRACE(field.Title);
            EXPECT_EQ(std::visit(TFieldText{read}, field.Ref).toStdString(),
                      std::visit(TFieldText{written}, field.Ref).toStdString());
        }
    }
}

TEST_F(DataFileTest, TextXmlCannotHoldComesBackWhole)
{
    QStringList files;
    int n = 0;
    for (const test::TXmlTextCase &c : test::XmlUnsafeTexts()) {
        SCOPED_TRACE(c.Label);
        TWRDataModule ds;
        ds.Comments = c.Text;
        auto *lith = ds.AddNewList(QStringLiteral("Lith"), QString(), wrLithology);
        auto &layer = addRow<TLithologyData>(lith);
        layer.Top = us(QStringLiteral("0"));
        layer.Base = us(QStringLiteral("1"));
        layer.Description = c.Text;
        // A text cell of a point table goes into the table's CDATA rows.
        auto *point = ds.AddNewList(QStringLiteral("Gamma"), QString(), wrPoint);
        auto &row = addRow<TPointData>(point);
        row.Depth = us(QStringLiteral("1"));
        row.Value = us(c.Text);
        const QString file = path(QStringLiteral("unsafe%1.ldat8").arg(++n));
        SaveDataFile(file, &ds);
        files << file;

        auto back = load(file);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comments, c.Text);
        auto *lithBack = dynamic_cast<TLithologyList *>(back->Items(0));
        ASSERT_TRUE(lithBack);
        ASSERT_EQ(lithBack->Count(), 1);
        EXPECT_EQ(lithBack->GetData(0)->Description, c.Text);
        auto *pointBack = dynamic_cast<TPointDataList *>(back->Items(1));
        ASSERT_TRUE(pointBack);
        ASSERT_EQ(pointBack->Count(), 1);
        EXPECT_EQ(pointBack->GetData(0)->Value.FloatKind, fkString);
        EXPECT_EQ(pointBack->GetData(0)->Value.Text, c.Text);
    }
    const QString xmllint = test::FindXmllint();
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    for (const QString &file : files)
        EXPECT_EQ(test::XmllintComplaint(xmllint, file), QString()) << file.toStdString();
}

TEST_F(DataFileTest, DataSetWithoutTablesWritesVersionAndHeaderOnly)
{
    TWRDataModule ds;
    TXmlDocument doc;
    BuildDataDocument(ds, doc);
    QStringList names;
    for (const TXmlNode &c : XmlRoot(doc).children())
        names << XmlName(c);
    EXPECT_EQ(names, (QStringList{"version", "header"}));
    // An Edit Text table without rows leaves no element either.
    ds.AddNewList(QString(), QString(), wrText);
    EXPECT_EQ(DataFileBytes(ds), XmlWriteReadable(doc));
}

TEST_F(DataFileTest, GoldenBytesOfASmallDataSet)
{
    // Files hold US numbers whatever the user's locale.
    test::ScopedLocale locale(QStringLiteral("de_DE"));
    TWRDataModule ds;
    ds.LastModified = DateTimeToDaySerial(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    ds.Easting = 512345.6789;
    ds.Elevation = 0.5;
    ds.Collar = 1234.56789;
    ds.BaseDepth = 0.001234;
    ds.Comments = QStringLiteral("A & B");
    auto *text = ds.AddNewList(QString(), QString(), wrText);
    text->AddData(std::make_unique<TEditData>(QStringLiteral("Site"), QStringLiteral("Client"), QStringLiteral("ACME"), 0));
    text->AddData(std::make_unique<TEditData>(QStringLiteral("Drilling"), QStringLiteral("Rig"), QStringLiteral("R1"), 0));
    auto *interval = ds.AddNewList(QStringLiteral("Moisture"), QStringLiteral("Lab"), wrInterval);
    {
        auto &r = addRow<TIntervalData>(interval);
        r.Top = fixed(1234.5, 2);
        r.Base = us(QStringLiteral("1240"));
        r.Value = us(QStringLiteral("0.1"));
        auto &r2 = addRow<TIntervalData>(interval);
        r2.Base = us(QStringLiteral("20"));
        r2.Value = us(QStringLiteral("3.5"));
    }
    auto *pct = dynamic_cast<TPercentDataList *>(ds.AddNewList(QStringLiteral("Grain"), QString(), wrPercentage));
    pct->AddCol(QStringLiteral("Limestone"));
    pct->AddCol(QStringLiteral("Shale"));
    pct->AddCol(QStringLiteral("Sandstone"));
    {
        auto row = std::make_unique<TPercentData>(3);
        row->Top = us(QStringLiteral("0"));
        row->Base = us(QStringLiteral("1"));
        row->Values.Values = {us(QStringLiteral("20")), us(QStringLiteral("30")), us(QStringLiteral("50"))};
        pct->AddData(std::move(row));
    }
    const QString file = path(QStringLiteral("Small.ldat8"));
    SaveDataFile(file, &ds);
    const QByteArray golden = test::ReadBytes(test::FixturePath(QStringLiteral("datafile/golden_small.ldat8")));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(test::ReadBytes(file), golden);
}

TEST_F(DataFileTest, ToleratesSpellingsWarnsOnUnknownElementsAndMergesTables)
{
    test::FakeClock clock(QDateTime(QDate(2022, 1, 1), QTime(9, 0)));
    auto ds = load(loadFixture(QStringLiteral("tolerant.ldat8")));
    ASSERT_TRUE(ds);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Data Load Failure | No reader found for node \"lithologyx\"")});
    EXPECT_EQ(messages->Seen.at(0).Type, TMsgDlgType::mtWarning);
    EXPECT_DOUBLE_EQ(ds->Elevation, 10);
    EXPECT_DOUBLE_EQ(ds->Collar, 10);
    // Missing modified keeps the new data set's value: today at 00:00.
    EXPECT_EQ(ds->LastModified, double(DateToDaySerial(QDate(2022, 1, 1))));
    ASSERT_EQ(ds->Count(), 2);
    auto *lith = dynamic_cast<TLithologyList *>(ds->Items(0));
    ASSERT_TRUE(lith);
    EXPECT_EQ(lith->TableName, QStringLiteral("Lith"));
    ASSERT_EQ(lith->Count(), 2);
    expectCell(lith->GetData(0)->Top, fkReal, 1.5, 1, "TOP");
    EXPECT_EQ(lith->GetData(1)->Key, QStringLiteral("Clay"));
    EXPECT_EQ(lith->Columns, (QList<qint32>{50, 60, 80, 80, 80}));
    auto *tm = dynamic_cast<TTmIntervalDataList *>(ds->Items(1));
    ASSERT_EQ(tm->Count(), 2);
    EXPECT_EQ(tm->GroupName, QStringLiteral("G"));
    EXPECT_EQ(DaySerialToDateTime(tm->GetData(0)->SampleDate), QDateTime(QDate(2021, 3, 4), QTime(13, 45, 10)));
    EXPECT_EQ(DaySerialToDateTime(tm->GetData(1)->SampleDate), QDateTime(QDate(2021, 3, 4), QTime(0, 0)));
}

TEST_F(DataFileTest, RefusedFilesGiveTheirMessagesAndNoDataSet)
{
    test::ScopedLocale locale(QStringLiteral("en_US"));
    struct Case {
        QString file;
        QString text;
    } cases[] = {
        {loadFixture(QStringLiteral("wrong_root.ldat8")), QStringLiteral("The file \"%1\" is not in the correct format (WelmoraData).")},
        {loadFixture(QStringLiteral("version_09.ldat8")), QStringLiteral("The file \"%1\" is not the correct version (required:1.00 actual:0.90).")},
        {path(QStringLiteral("nothere.ldat8")), QStringLiteral("Unable to locate file \"%1\".")},
    };
    for (const Case &c : cases) {
        messages->Seen.clear();
        std::unique_ptr<TWRDataModule> ds = std::make_unique<TWRDataModule>();
        EXPECT_FALSE(LoadDataFile(c.file, ds));
        EXPECT_FALSE(ds);
        ASSERT_EQ(messages->Seen.size(), 1);
        EXPECT_EQ(messages->Seen.at(0).Title, QStringLiteral("Data Load Failure"));
        EXPECT_EQ(messages->Seen.at(0).Text, c.text.arg(c.file));
        EXPECT_EQ(messages->Seen.at(0).Type, TMsgDlgType::mtError);
        EXPECT_FALSE(StatusWindow()->Visible());
    }
}

TEST_F(DataFileTest, UnreadableIntegerEndsTheLoadWithAnException)
{
    std::unique_ptr<TWRDataModule> ds;
    EXPECT_THROW(LoadDataFile(loadFixture(QStringLiteral("bad_color.ldat8")), ds), EConvertError);
    EXPECT_FALSE(ds);
    EXPECT_FALSE(StatusWindow()->Visible());

}

// A file is read an element at a time where its elements can be told apart; a
// damage anywhere still refuses it whole, with the message of a parse of the
// whole file, and before any element of it has been read.
TEST_F(DataFileTest, DamagedXmlIsRefusedWithAMessageNamingTheFile)
{
    const QByteArray head = "<WelmoraData><version>1</version><point><name>A</name><group>G</group>"
                            "<rowData><![CDATA[1\t2\n]]></rowData></point><lithologyx/>";
    const struct {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"the root left open", "<WelmoraData><version>1</version>"},
        {"a later table closed by another name", head + "<point><name>B</name></pointx></WelmoraData>"},
        {"a later table the scan passes but the parser refuses",
         head + "<point><name a=1>B</name></point></WelmoraData>"},
    };
    // The usual window, and one that ends inside every element.
    for (const qsizetype window : {0, 40}) {
        SetDataFileWindowForTesting(window);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.label << ", window " << window);
            // No warning of the unknown element before the damage: nothing was read.
            expectRefusedAsParsedWhole(path(QStringLiteral("broken.ldat8")), c.bytes);
        }
    }
}

// A large element of items (the Curve Units of many curves) is read a batch of
// items at a time as they come, through a window far smaller than the element
// whose edges fall inside items: every row comes back, in order, with the group
// and widths around the items wherever they stand; a damaged item deep inside
// it still refuses the file with the whole parse's message alone, and a value
// past its bound with the line it stands on.
TEST_F(DataFileTest, ALargeElementOfItemsIsReadInBatchesAsItWasWhole)
{
    constexpr int kRows = 20000;
    const auto itemsFrom = [](int from, int to) {
        QByteArray items;
        for (int i = from; i < to; ++i) {
            items += "\r\n\t\t<item>\r\n\t\t\t<entity>CV" + QByteArray::number(i) + "</entity>\r\n\t\t\t<value>U&amp;"
                     + QByteArray::number(i) + "</value>\r\n\t\t</item>";
            if (i == kRows / 2)
                items += "<!-- halfway -->";
        }
        return items;
    };
    const QByteArray group = "\r\n\t\t<group>Curve Units</group>";
    const QByteArray width70 = "\r\n\t\t<columnWidth>70</columnWidth>";
    const QByteArray width90 = "\r\n\t\t<columnWidth>90</columnWidth>";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData><version>1</version>"
                            "<lithologyx/><text>";
    const QByteArray tail = "\r\n\t</text>\r\n<point><name>After</name><rowData><![CDATA[1\t2\r\n]]></rowData>"
                            "</point>\r\n</WelmoraData>\r\n";
    const QByteArray items = itemsFrom(0, kRows);
    ASSERT_GT(items.size(), 1 << 20);
    const struct {
        const char *label;
        QByteArray body;
    } layouts[] = {
        {"as written", group + items + width70 + width90},
        {"group last, a width between the items",
         itemsFrom(0, 7) + width70 + itemsFrom(7, kRows) + width90 + group},
    };

    // The usual window, and ones far smaller than the element.
    for (const qsizetype window : {0, 300, 4096}) {
        SetDataFileWindowForTesting(window);
        for (const auto &layout : layouts) {
            SCOPED_TRACE(testing::Message() << layout.label << ", window " << window);
            messages->Seen.clear();
            const QString whole = path(QStringLiteral("units.ldat8"));
            test::WriteBytes(whole, head + layout.body + tail);
            auto ds = load(whole);
            ASSERT_TRUE(ds);
            EXPECT_EQ(boxTexts(),
                      QStringList{QStringLiteral("Data Load Failure | No reader found for node \"lithologyx\"")});
            ASSERT_EQ(ds->Count(), 2);
            EXPECT_EQ(ds->NameAt(1), QStringLiteral("After"));
            auto *text = dynamic_cast<TEditList *>(ds->Items(0));
            ASSERT_TRUE(text);
            ASSERT_EQ(text->Count(), kRows);
            for (const int i : {0, 1, 6, 7, kRows / 2, kRows / 2 + 1, kRows - 1}) {
                const TEditData *row = text->GetData(i);
                EXPECT_EQ(row->FieldName, QStringLiteral("CV%1").arg(i));
                EXPECT_EQ(row->Text, QStringLiteral("U&%1").arg(i));
                EXPECT_EQ(row->Group, QStringLiteral("Curve Units"));
                EXPECT_EQ(row->Order, i);
            }
            EXPECT_EQ(text->Columns, (QList<qint32>{70, 90}));
        }

        SCOPED_TRACE(testing::Message() << "damaged, window " << window);
        QByteArray damaged = items;
        const qsizetype at = damaged.indexOf("<entity>CV" + QByteArray::number(kRows - 3) + "<");
        ASSERT_GT(at, 0);
        damaged.replace(at, 7, "<entity a=1");
        expectRefusedAsParsedWhole(path(QStringLiteral("broken_units.ldat8")), head + group + damaged + tail);

        QByteArray tooLong = head + group + items;
        tooLong.replace("<value>U&amp;" + QByteArray::number(kRows - 5) + "<",
                        "<value>" + QByteArray(kMaxValueChars + 1, 'x') + "<");
        const qint64 line = tooLong.left(tooLong.indexOf(QByteArray(20, 'x'))).count('\n') + 1;
        const QString file = path(QStringLiteral("long_unit.ldat8"));
        test::WriteBytes(file, tooLong + tail);
        messages->Seen.clear();
        std::unique_ptr<TWRDataModule> ds;
        EXPECT_FALSE(LoadDataFile(file, ds));
        EXPECT_EQ(boxTexts().join('\n').toStdString(),
                  QStringLiteral("Data Load Failure | No reader found for node \"lithologyx\"\n"
                                 "Data Load Failure | Cannot read \"%1\": the value at line %2 is longer than 1048576 "
                                 "characters (1 MiB), the most a value may hold.")
                      .arg(file)
                      .arg(line)
                      .toStdString());
    }
}

// A file is read through a window of its bytes, an element at a time: windows
// of a few bytes to a few hundred, whose edges fall anywhere in the elements,
// the comments and instructions between them and the lines, give the data set
// and the warnings of the usual window. A file whose version does not come
// first, or whose bytes the scan cannot follow, is read whole.
TEST_F(DataFileTest, SmallWindowsReadWhatTheUsualWindowReads)
{
    const QString full = path(QStringLiteral("Full.ldat8"));
    SaveDataFile(full, fullDataSet(project).get());
    const QByteArray spread = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- by hand -->\n<WelmoraData a=\"x>y\">"
                              "\n<version>1</version><?pi a?>\n<!-- <point> -->\n<lithologyx/>\n"
                              "<point><name>A &amp; B</name><rowData><![CDATA[1\t2\n2\t]]]]><![CDATA[>\n]]></rowData>"
                              "</point>\r\n<point>\r\n<name>C</name>\r\n</point></WelmoraData>\n<!-- end -->\n";
    const QString files[] = {
        loadFixture(QStringLiteral("every_kind.ldat8")),
        loadFixture(QStringLiteral("tolerant.ldat8")),
        full,
        [&] {
            const QString file = path(QStringLiteral("spread.ldat8"));
            test::WriteBytes(file, spread);
            return file;
        }(),
        [&] {
            const QString file = path(QStringLiteral("version_later.ldat8"));
            test::WriteBytes(file, "<WelmoraData><point><name>A</name></point><version>1</version></WelmoraData>");
            return file;
        }(),
        [&] {
            const QString file = path(QStringLiteral("latin1.ldat8"));
            test::WriteBytes(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><WelmoraData><version>1</version>"
                                   "<point><name>\xE9</name></point></WelmoraData>");
            return file;
        }(),
    };
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        messages->Seen.clear();
        auto usual = load(file);
        ASSERT_TRUE(usual);
        const QStringList usualBoxes = boxTexts();
        const QByteArray usualBytes = DataFileBytes(*usual);
        for (const qsizetype window : {1, 7, 64, 333}) {
            SCOPED_TRACE(window);
            SetDataFileWindowForTesting(window);
            messages->Seen.clear();
            auto read = load(file);
            ASSERT_TRUE(read);
            EXPECT_EQ(boxTexts(), usualBoxes);
            EXPECT_EQ(DataFileBytes(*read), usualBytes);
        }
        SetDataFileWindowForTesting(0);
    }
}

TEST_F(DataFileTest, BareFileNameIsReadFromTheProjectFolder)
{
    QFile::copy(test::FixturePath(QStringLiteral("datafile/tolerant.ldat8")), project + QStringLiteral("Bare.ldat8"));
    auto ds = load(QStringLiteral("Bare.ldat8"));
    ASSERT_TRUE(ds);
    EXPECT_EQ(ds->Name, project + QStringLiteral("Bare.ldat8"));
}

TEST_F(DataFileTest, SaveWithoutDataSetOnlyShowsTheMessage)
{
    const QString file = path(QStringLiteral("none.ldat8"));
    SaveDataFile(file, nullptr);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("No data | The Welmora data is missing")});
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(DataFileTest, RowsBeginningWithAnEmptyCellKeepTheirCells)
{
    auto ds = load(loadFixture(QStringLiteral("empty_first_cell.ldat8")));
    ASSERT_TRUE(ds);
    auto *interval = dynamic_cast<TIntervalDataList *>(ds->Items(0));
    ASSERT_EQ(interval->Count(), 2);  // the blank-and-tab line is skipped
    EXPECT_EQ(interval->GetData(0)->Top.FloatKind, fkEmpty);
    expectCell(interval->GetData(0)->Base, fkReal, 20, -1, "base");
    expectCell(interval->GetData(0)->Value, fkReal, 3.5, 1, "value");
    expectCell(interval->GetData(1)->Top, fkReal, 10, -1, "second row");
    auto *point = dynamic_cast<TPointDataList *>(ds->Items(1));
    ASSERT_EQ(point->Count(), 2);
    EXPECT_EQ(point->GetData(0)->Depth.FloatKind, fkEmpty);
    expectCell(point->GetData(0)->Value, fkReal, 3.5, 1, "value only");
    EXPECT_EQ(point->GetData(1)->Value.FloatKind, fkEmpty);  // a line with only a depth

    const QString file = path(QStringLiteral("again.ldat8"));
    SaveDataFile(file, ds.get());
    auto back = load(file);
    EXPECT_EQ(DataFileBytes(*back), test::ReadBytes(file));
    EXPECT_TRUE(test::ReadBytes(file).contains("<![CDATA[\t20\t3.5\r\n10\t20\t7\r\n]]>"));
    EXPECT_EQ(dynamic_cast<TIntervalDataList *>(back->Items(0))->GetData(0)->Top.FloatKind, fkEmpty);
}

TEST_F(DataFileTest, ExponentCellSurvivesRepeatedCycles)
{
    TWRDataModule ds;
    auto *point = ds.AddNewList(QStringLiteral("P"), QString(), wrPoint);
    auto &r = addRow<TPointData>(point);
    r.Depth = us(QStringLiteral("1"));
    r.Value = shortest(1.5e-7);
    auto *tm = ds.AddNewList(QStringLiteral("T"), QString(), wrTmInterval);
    addRow<TTmIntervalData>(tm).Value = shortest(1.5e-7);

    const QString file = path(QStringLiteral("exp.ldat8"));
    SaveDataFile(file, &ds);
    for (int cycle = 0; cycle < 3; ++cycle) {
        auto back = load(file);
        ASSERT_TRUE(back);
        const TFloatValue &cell = dynamic_cast<TPointDataList *>(back->Items(0))->GetData(0)->Value;
        EXPECT_DOUBLE_EQ(cell.Value, 1.5e-7) << cycle;
        EXPECT_EQ(cell.AsUSText(), QStringLiteral("1.5E-7")) << cycle;
        SaveDataFile(file, back.get());
    }
    const QByteArray bytes = test::ReadBytes(file);
    EXPECT_TRUE(bytes.contains("1\t1.5E-7\r\n"));
    EXPECT_TRUE(bytes.contains("<value>1.5E-7</value>"));
}

// The cells of the middle row of every table, with the table's kind for messages.
std::vector<std::pair<QString, const TFloatValue *>> middleCells(const TWRDataModule &ds)
{
    std::vector<std::pair<QString, const TFloatValue *>> cells;
    for (int t = 0; t < ds.Count(); ++t) {
        const TBaseDataList *table = ds.Items(t);
        if (table->Count() != 3)
            continue;
        const TBaseData &row = *table->GetData(1);
        for (const TDataField &field : KindFields(table->TableType()))
            if (const TCellRef *ref = std::get_if<TCellRef>(&field.Ref))
                cells.emplace_back(WRDataName(table->TableType()) + QStringLiteral(" ") +
                                       QString::fromLatin1(field.Title),
                                   &ValueIn(*ref, row));
    }
    return cells;
}

// The same rows, and in the middle rows cells that show the same; exact: the same
// numbers to the last bit, as a file read twice must give.
void expectSameCells(const TWRDataModule &got, const TWRDataModule &want, bool exact)
{
    ASSERT_EQ(got.Count(), want.Count());
    for (int t = 0; t < want.Count(); ++t)
        EXPECT_EQ(got.Items(t)->Count(), want.Items(t)->Count()) << WRDataName(want.Items(t)->TableType()).toStdString();
    const auto gotCells = middleCells(got);
    const auto wantCells = middleCells(want);
    ASSERT_EQ(gotCells.size(), wantCells.size());
    for (size_t i = 0; i < wantCells.size(); ++i) {
        SCOPED_TRACE(wantCells[i].first.toStdString());
        const TFloatValue &g = *gotCells[i].second;
        const TFloatValue &w = *wantCells[i].second;
        EXPECT_EQ(g.FloatKind, w.FloatKind);
        EXPECT_EQ(g.Decimals, w.Decimals);
        EXPECT_EQ(g.AsUSText().toStdString(), w.AsUSText().toStdString());
        if (exact && w.IsReal()) {
            EXPECT_EQ(g.Value, w.Value);
        }
    }
}

// A cell of any content, in every cell of a row between two plain rows of every
// kind, keeps its row and its value through save, load and save, and the second
// save writes the bytes of the first.
TEST_F(DataFileTest, CellsKeepTheirRowsAndValuesThroughSaveLoadSave)
{
    struct Case {
        const char *name;
        const char *text;   // as a file or the user gives it in US notation
        const char *shown;  // the cell read back, in US notation
    };
    const Case cases[] = {
        {"text in quotes", "\"N/A\"", "\"N/A\""},
        {"text in quotes with quotes inside", "\"a\" or \"b\"", "\"a\" or \"b\""},
        {"two quotes", "\"\"", "\"\""},
        {"empty", "", ""},
        {"blank only", " ", " "},
        {"text with leading blanks", "  core", "  core"},
        {"text with a trailing blank", "core ", "core "},
        {"point without decimals", "3599.", "3,599"},
        {"small number with a point without decimals", "599.", "599"},
        {"trailing blank after decimals", "120.2 ", "120.2"},
        {"leading blanks before a number", "  42.50", "42.50"},
        {"negative zero", "-0", "0"},
        {"negative zero with decimals", "-0.0", "0.0"},
        {"exponent", "1e5", "100000"},
        {"long number with decimals", "123456789012345678901234.5", "123,456,789,012,345,685,803,008.0"},
        // Shown, and so saved, with the fifteen digits of the shortest form.
        {"long whole number", "12345678901234567890", "1.23456789012346E19"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWRDataModule ds;
        for (int k = wrNote; k < WRDataCount; ++k) {
            const TWRData kind = TWRData(k);
            TBaseDataList *table = ds.AddNewList(WRDataName(kind), QString(), kind);
            for (const char *text : {"1", c.text, "2"}) {
                std::unique_ptr<TBaseData> row = NewDataRow(kind);
                for (const TDataField &field : KindFields(kind))
                    if (const TCellRef *ref = std::get_if<TCellRef>(&field.Ref))
                        (*ref)(*row).USSetValue(QString::fromLatin1(text));
                table->AddData(std::move(row));
            }
        }
        const QString file = path(QStringLiteral("cells.ldat8"));
        SaveDataFile(file, &ds);
        const QByteArray first = test::ReadBytes(file);
        auto back = load(file);
        ASSERT_TRUE(back);
        expectSameCells(*back, ds, false);
        for (const auto &[name, cell] : middleCells(*back))
            EXPECT_EQ(cell->AsUSText().toStdString(), c.shown) << name.toStdString();
        SaveDataFile(file, back.get());
        EXPECT_EQ(test::ReadBytes(file), first);
        auto again = load(file);
        ASSERT_TRUE(again);
        expectSameCells(*again, *back, true);
    }
}

// Texts a user can put into a cell, each saved by the program and read back: every
// one keeps its kind and every character, in row lines and in items alike.
TEST_F(DataFileTest, TextCellsComeBackExactlyAsTyped)
{
    const QString texts[] = {
        QStringLiteral("a\tb"),
        QStringLiteral("line1\nline2"),
        QStringLiteral("line1\r\nline2"),
        QStringLiteral("ends in a break\n"),
        QStringLiteral("\r"),
        QStringLiteral("1,5"),
        QStringLiteral("1.234,5"),
        QStringLiteral("2.5"),
        QStringLiteral("1e5"),
        QString(QChar(0x0001)) + QStringLiteral("5"),
        QStringLiteral("5") + QChar(0x000B),
        QStringLiteral("  lead"),
        QStringLiteral("trail  "),
        QStringLiteral(" 12"),
        QStringLiteral("\"N/A\""),
        QStringLiteral("say \"hi\""),
        QStringLiteral("\""),
        QStringLiteral("\"open"),
        QStringLiteral("C:\\new\\tab"),
        QStringLiteral("\\t is no tab"),
        QStringLiteral("\\u0041"),
        QStringLiteral("ends in \\"),
        QStringLiteral("ND"),
        QStringLiteral("<0.5"),
    };
    const auto expectText = [](const TFloatValue &cell, const QString &text, const char *where) {
        EXPECT_EQ(cell.FloatKind, fkString) << where;
        EXPECT_EQ(cell.Text, text) << where;
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const TFloatValue cell = TReadCustom::TextCell(text);
        TWRDataModule ds;
        auto *point = ds.AddNewList(QStringLiteral("Gamma"), QString(), wrPoint);
        // The text first, in the middle and last on its line, between numbers.
        auto &first = addRow<TPointData>(point);
        first.Depth = cell;
        first.Value = us(QStringLiteral("1.5"));
        auto &last = addRow<TPointData>(point);
        last.Depth = us(QStringLiteral("2"));
        last.Value = cell;
        auto *interval = ds.AddNewList(QStringLiteral("Rqd"), QString(), wrInterval);
        auto &middle = addRow<TIntervalData>(interval);
        middle.Top = us(QStringLiteral("1"));
        middle.Base = cell;
        middle.Value = us(QStringLiteral("3"));
        auto *timed = ds.AddNewList(QStringLiteral("Level"), QString(), wrTmInterval);
        addRow<TTmIntervalData>(timed).Value = cell;
        auto *percent = dynamic_cast<TPercentDataList *>(ds.AddNewList(QStringLiteral("Rock"), QString(), wrPercentage));
        percent->AddCol(QStringLiteral("Sand"));
        auto &share = addRow<TPercentData>(percent);
        share.Values.Values.assign(1, cell);
        auto *lith = ds.AddNewList(QStringLiteral("Lith"), QString(), wrLithology);
        addRow<TLithologyData>(lith).Description = text;

        const QString file = path(QStringLiteral("texts.ldat8"));
        SaveDataFile(file, &ds);
        const QByteArray bytes = test::ReadBytes(file);
        auto back = load(file);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->Count(), 5);
        auto *pointBack = dynamic_cast<TPointDataList *>(back->Items(0));
        ASSERT_TRUE(pointBack);
        ASSERT_EQ(pointBack->Count(), 2);
        expectText(pointBack->GetData(0)->Depth, text, "first cell of a line");
        expectCell(pointBack->GetData(0)->Value, fkReal, 1.5, 1, "number after it");
        expectCell(pointBack->GetData(1)->Depth, fkReal, 2, -1, "number before the last cell");
        expectText(pointBack->GetData(1)->Value, text, "last cell of a line");
        auto *intervalBack = dynamic_cast<TIntervalDataList *>(back->Items(1));
        ASSERT_TRUE(intervalBack);
        ASSERT_EQ(intervalBack->Count(), 1);
        expectText(intervalBack->GetData(0)->Base, text, "middle cell of a line");
        expectCell(intervalBack->GetData(0)->Value, fkReal, 3, -1, "cell after it");
        auto *timedBack = dynamic_cast<TTmIntervalDataList *>(back->Items(2));
        ASSERT_TRUE(timedBack);
        ASSERT_EQ(timedBack->Count(), 1);
        expectText(timedBack->GetData(0)->Value, text, "item cell");
        auto *percentBack = dynamic_cast<TPercentDataList *>(back->Items(3));
        ASSERT_TRUE(percentBack);
        ASSERT_EQ(percentBack->Count(), 1);
        expectText(percentBack->GetData(0)->Values.Values.at(0), text, "percentage cell");
        auto *lithBack = dynamic_cast<TLithologyList *>(back->Items(4));
        ASSERT_TRUE(lithBack);
        ASSERT_EQ(lithBack->Count(), 1);
        EXPECT_EQ(lithBack->GetData(0)->Description, text);

        SaveDataFile(file, back.get());
        EXPECT_EQ(test::ReadBytes(file), bytes) << "saved again";
    }
}

// Cells at the edges of what a file's text gives back, each through a save and
// two reopens in every place a cell is written: the largest numbers, whose
// fifteen-digit form lies past the largest double, and texts that begin with a
// byte-order mark, first in a row block among them.
TEST_F(DataFileTest, EdgeCellsKeepTheirKindAndNumberThroughTwoReopens)
{
    const double most = std::numeric_limits<double>::max();
    const QChar bom(0xFEFF);
    const auto number = [](double v) {
        TFloatValue cell = EmptyFloatValue();
        cell.SetValue(v, fkReal);
        return cell;
    };
    const TFloatValue cells[] = {
        number(most),
        number(-most),
        number(std::nextafter(most, 0.0)),
        number(1.7976931348623e308),
        number(std::numeric_limits<double>::denorm_min()),
        TReadCustom::TextCell(QString(bom) + QStringLiteral("5")),
        TReadCustom::TextCell(QString(bom) + QStringLiteral("N/A")),
        TReadCustom::TextCell(QString(bom)),
    };
    const auto same = [](const TFloatValue &got, const TFloatValue &want, const char *where) {
        EXPECT_EQ(got.FloatKind, want.FloatKind) << where;
        if (want.FloatKind == fkReal)
            EXPECT_EQ(got.Value, want.Value) << where;
        else
            EXPECT_EQ(got.Text, want.Text) << where;
    };
    for (const TFloatValue &cell : cells) {
        SCOPED_TRACE(cell.AsUSText().toStdString());
        TWRDataModule ds;
        auto *point = ds.AddNewList(QStringLiteral("Gamma"), QString(), wrPoint);
        auto &first = addRow<TPointData>(point);
        first.Depth = cell;
        first.Value = cell;
        addRow<TPointData>(point).Depth = number(2);
        auto *timed = ds.AddNewList(QStringLiteral("Level"), QString(), wrTmInterval);
        addRow<TTmIntervalData>(timed).Value = cell;
        const QString file = path(QStringLiteral("edges.ldat8"));
        SaveDataFile(file, &ds);
        std::unique_ptr<TWRDataModule> back = load(file);
        for (int reopen = 1; reopen <= 2 && back; ++reopen) {
            SCOPED_TRACE(reopen);
            auto *points = dynamic_cast<TPointDataList *>(back->Items(0));
            auto *times = dynamic_cast<TTmIntervalDataList *>(back->Items(1));
            ASSERT_TRUE(points && times && points->Count() == 2 && times->Count() == 1);
            same(points->GetData(0)->Depth, cell, "the first cell of a row block");
            same(points->GetData(0)->Value, cell, "the last cell of a line");
            same(times->GetData(0)->Value, cell, "an item's cell");
            SaveDataFile(file, back.get());
            back = load(file);
        }
    }
}

// Files past the reader's bounds are refused with a message naming the file and
// the line at fault, before a long line or value is taken in (a line or a text
// as soon as its bound is passed: a file that ends inside it is refused as long,
// not as cut), through windows as when parsed whole; a data set read before
// stays as it was. Files within them read: the "<" of a row block or a comment
// are no elements.
TEST_F(DataFileTest, FilesPastTheReadersBoundsAreRefusedNamingTheLine)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData>\r\n<version>1</version>\r\n";
    const QByteArray tail = "</WelmoraData>\r\n";
    const auto curve = [](const QByteArray &rows) {
        return "<point>\r\n<name>GR</name>\r\n<rowData><![CDATA[1\t2\r\n" + rows + "]]></rowData>\r\n</point>\r\n";
    };
    const auto tinyTables = [](int count) {
        QByteArray tables;
        for (int i = 0; i < count; ++i)
            tables += "<point><name>c" + QByteArray::number(i) + "</name></point>\r\n";
        return tables;
    };
    const QByteArray longValue(kMaxValueChars + 1, 'x');
    // A character of two bytes: the bound counts characters.
    const QByteArray twoByteValue = QString(kMaxValueChars / 2 + 1, QChar(0x00E9)).toUtf8();
    const auto nested = [](int levels) {
        return QByteArray("<x>").repeated(levels) + "<rowData><![CDATA[1\t2\r\n]]></rowData>" +
               QByteArray("</x>").repeated(levels);
    };
    const struct {
        const char *Name;
        QByteArray Body;
        QString Said; // %1 the file; empty where the file reads
        bool Cut = false; // read through windows alone: whole, it is not well-formed
    } cases[] = {
        {"a row line past the line bound", curve("3\t" + QByteArray(kMaxLineBytes, '4') + "\r\n"),
         QStringLiteral("Cannot read \"%1\": line 7 is longer than 8388608 bytes (8 MiB), the most a line may hold.")},
        {"a row cell past the value bound", curve("3\t4\r\n5\t" + longValue + "\r\n"),
         QStringLiteral("Cannot read \"%1\": the value at line 8 is longer than 1048576 characters (1 MiB), the most "
                        "a value may hold.")},
        {"an item's value past the value bound",
         "<lithology>\r\n<name>L</name>\r\n<item>\r\n<top>1</top>\r\n<description>" + longValue +
             "</description>\r\n</item>\r\n</lithology>\r\n",
         QStringLiteral("Cannot read \"%1\": the value at line 8 is longer than 1048576 characters (1 MiB), the most "
                        "a value may hold.")},
        {"a value of as many characters as the bound, in more bytes",
         "<lithology>\r\n<name>L</name>\r\n<item>\r\n<description>" + twoByteValue.left(twoByteValue.size() - 2) +
             "</description>\r\n</item>\r\n</lithology>\r\n",
         QString()},
        {"comments within the text bound", "<header>\r\n<comments>" + longValue + "</comments>\r\n</header>\r\n",
         QString()},
        {"comments past the text bound",
         "<header>\r\n<comments>" + QByteArray(kMaxTextChars + 1, 'c') + "</comments>\r\n</header>\r\n",
         QStringLiteral("Cannot read \"%1\": the value at line 5 is longer than 4194304 characters (4 MiB), the most "
                        "a value may hold.")},
        {"as many tiny tables as the bound", tinyTables(50), QString()},
        {"a tiny table past the bound", tinyTables(51),
         QStringLiteral("Cannot read \"%1\": the table at line 54 is one more than the 50 a data set may hold.")},
        {"more elements than the bound",
         "<lithology>\r\n<name>L</name>\r\n" + QByteArray("<item/>").repeated(1000) + "</lithology>\r\n",
         QStringLiteral("Cannot read \"%1\": it holds more than 1000 elements, the most a data file may hold.")},
        {"more \"<\" than the bound in a comment and a row block",
         tinyTables(10) + "<!--" + QByteArray(1000, '<') + "-->\r\n" + curve("3\t" + QByteArray(1000, '<') + "\r\n"),
         QString()},
        {"a row nested inside a row block",
         "<point>\r\n<name>GR</name>\r\n<rowData>0\t1\r\n<x>1\t2</x>\r\n3\t4</rowData>\r\n</point>\r\n",
         QStringLiteral("Cannot read \"%1\": the element at line 7 stands inside a row block, which holds rows only.")},
        {"a row block as deep as the bound", "<point>\r\n<name>N</name>\r\n" + nested(62) + "</point>\r\n", QString()},
        {"a row block deeper than the bound", "<point>\r\n<name>N</name>\r\n" + nested(63) + "</point>\r\n",
         QStringLiteral("Cannot read \"%1\": the element at line 6 lies more than 64 levels deep, the most a data file "
                        "may hold.")},
        {"a row line past the line bound, the file ending inside it",
         "<point>\r\n<name>GR</name>\r\n<rowData><![CDATA[1\t2\r\n3\t" + QByteArray(kMaxLineBytes, '4'),
         QStringLiteral("Cannot read \"%1\": line 7 is longer than 8388608 bytes (8 MiB), the most a line may hold."),
         true},
        {"a value past four times the value bound, the file ending inside it",
         "<lithology>\r\n<name>L</name>\r\n<item>\r\n<top>1</top>\r\n<description>" +
             QByteArray(4 * kMaxValueChars + 1, 'x'),
         QStringLiteral("Cannot read \"%1\": the value at line 8 is longer than 1048576 characters (1 MiB), the most "
                        "a value may hold."),
         true},
    };
    SetDataFileCountBoundsForTesting(1000, 50);
    std::unique_ptr<TWRDataModule> open = load(loadFixture(QStringLiteral("every_kind.ldat8")));
    ASSERT_TRUE(open);
    const QByteArray openBytes = DataFileBytes(*open);
    // The usual window, one whose edges fall inside the lines counted, and the
    // parse of the whole file.
    for (const auto &[window, whole] : {std::pair{0, false}, std::pair{50, false}, std::pair{0, true}}) {
    SetDataFileWindowForTesting(window);
    SetDataFileReadWholeForTesting(whole);
    for (const auto &c : cases) {
        if (whole && c.Cut)
            continue;
        SCOPED_TRACE(testing::Message() << c.Name << ", window " << window << (whole ? ", whole" : ""));
        const QString file = path(QStringLiteral("bounds.ldat8"));
        test::WriteBytes(file, head + c.Body + tail);
        messages->Seen.clear();
        std::unique_ptr<TWRDataModule> ds;
        EXPECT_EQ(LoadDataFile(file, ds), c.Said.isEmpty());
        EXPECT_EQ(ds != nullptr, c.Said.isEmpty());
        if (c.Said.isEmpty()) {
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').left(300).toStdString();
        } else {
            ASSERT_EQ(boxTexts().size(), 1);
            EXPECT_EQ(boxTexts()[0].toStdString(), ("Data Load Failure | " + c.Said.arg(file)).toStdString());
        }
        EXPECT_FALSE(StatusWindow()->Visible());
    }
    }
    SetDataFileCountBoundsForTesting(0, 0);
    SetDataFileReadWholeForTesting(false);
    EXPECT_EQ(DataFileBytes(*open), openBytes) << "the data set read before is as it was";
}

// Files written before text cells were escaped read as they always did: a row
// line's "1,5" is the number 15 there, and a quoted cell is unquoted and then read.
TEST_F(DataFileTest, OlderFilesReadAsBefore)
{
    const QString file = path(QStringLiteral("older.ldat8"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData>\r\n<version>1</version>\r\n"
              "<point><name>Gamma</name><rowData><![CDATA[1,5\t\" 12\"\r\n"
              "2\t\"\"\"N/A\"\"\"\r\n3\tC:\\temp\\new\r\n]]></rowData></point>\r\n"
              "<timeinterval><name>Level</name><item><value>1,5</value></item>"
              "<item><value>\"x\\ty\"</value></item></timeinterval>\r\n"
              "<lithology><name>Lith</name><item><description>a\\nb</description></item></lithology>\r\n"
              "</WelmoraData>\r\n");
    out.close();
    auto ds = load(file);
    ASSERT_TRUE(ds);
    auto *point = dynamic_cast<TPointDataList *>(ds->Items(0));
    ASSERT_TRUE(point);
    ASSERT_EQ(point->Count(), 3);
    expectCell(point->GetData(0)->Depth, fkReal, 15, -1, "1,5 in a row line");
    expectCell(point->GetData(0)->Value, fkReal, 12, -1, "a quoted number");
    EXPECT_EQ(point->GetData(1)->Value.Text, QStringLiteral("\"N/A\""));
    EXPECT_EQ(point->GetData(2)->Value.Text, QStringLiteral("C:\\temp\\new"));
    auto *timed = dynamic_cast<TTmIntervalDataList *>(ds->Items(1));
    ASSERT_TRUE(timed);
    ASSERT_EQ(timed->Count(), 2);
    expectCell(timed->GetData(0)->Value, fkReal, 15, -1, "1,5 in an item");
    EXPECT_EQ(timed->GetData(1)->Value.Text, QStringLiteral("\"x\\ty\""));
    auto *lith = dynamic_cast<TLithologyList *>(ds->Items(2));
    ASSERT_TRUE(lith);
    ASSERT_EQ(lith->Count(), 1);
    EXPECT_EQ(lith->GetData(0)->Description, QStringLiteral("a\\nb"));
}

// CR LF, CR and LF each end a row line; lines of blanks and tabs are passed over,
// and blanks around a line are not part of its cells.
TEST_F(DataFileTest, RowLinesEndAtAnyLineBreak)
{
    const QString file = path(QStringLiteral("breaks.ldat8"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData>\r\n<version>1</version>\r\n"
              "<point><name>Gamma</name><rowData><![CDATA[1\t2\r3\t4\n5\t6\r\n\r\n \t \n  7\t8  \r\r\n9]]>"
              "</rowData></point>\r\n</WelmoraData>\r\n");
    out.close();
    auto ds = load(file);
    ASSERT_TRUE(ds);
    auto *point = dynamic_cast<TPointDataList *>(ds->Items(0));
    ASSERT_TRUE(point);
    ASSERT_EQ(point->Count(), 5);
    const double depths[] = {1, 3, 5, 7, 9};
    for (int i = 0; i < 5; ++i)
        expectCell(point->GetData(i)->Depth, fkReal, depths[i], -1, "depth");
    expectCell(point->GetData(3)->Value, fkReal, 8, -1, "blanks at the line's end");
    EXPECT_EQ(point->GetData(4)->Value.FloatKind, fkEmpty);
}

// Point Data tables read from a file hold their rows packed, curves with the same
// depths share them, and whatever only reads them leaves them so: their count,
// depth range, sort by depth, a save, a look at every cell. The first edit makes
// the rows, each cell as reading its text gives it.
TEST_F(DataFileTest, CurvesReadFromAFileStayPackedUntilAnEdit)
{
    const QStringList gamma = {"1000.5\t12.50", "1,001.25\tN/A", "1002\t", "1003\t-0.0", "1004\t1.5E-7"};
    const QStringList resistivity = {"1000.5\t3", "1,001.25\t4", "1002\t5", "1003\t6", "1004\t7"};
    const QStringList odd = {"\t7", "007\t+5", "2"};
    const auto block = [](const QStringList &lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); };
    const QString file = path(QStringLiteral("curves.ldat8"));
    test::WriteBytes(file, (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData>\r\n"
                                           "<version>1</version>\r\n"
                                           "<point><name>GR</name><group>Logs</group><rowData><![CDATA[")
                            + block(gamma) + QStringLiteral("]]></rowData></point>\r\n"
                                                            "<point><name>RES</name><group>Logs</group><rowData><![CDATA[")
                            + block(resistivity) + QStringLiteral("]]></rowData></point>\r\n"
                                                                  "<point><name>Odd</name><rowData><![CDATA[")
                            + block(odd) + QStringLiteral("]]></rowData></point>\r\n</WelmoraData>\r\n"))
                               .toUtf8());
    // Each cell as reading its text gives it, with the text it keeps.
    const auto cells = [](const QStringList &lines) {
        QStringList out;
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            for (int i = 0; i < 2; ++i) {
                const TFloatValue c = us(i < fields.size() ? fields[i] : QString());
                out << test::CellText(c) + QLatin1Char('|') + c.Text;
            }
        }
        return out;
    };
    const auto cellsOf = [](const TBaseDataList &table) {
        QStringList out;
        table.ForEachRow([&](const TBaseData &row) {
            const auto &point = static_cast<const TPointData &>(row);
            for (const TFloatValue *c : {&point.Depth, &point.Value})
                out << test::CellText(*c) + QLatin1Char('|') + c->Text;
        });
        return out;
    };

    auto ds = load(file);
    ASSERT_TRUE(ds);
    ASSERT_EQ(ds->Count(), 3);
    TBaseDataList &gr = *ds->Items(0);
    TBaseDataList &res = *ds->Items(1);
    TBaseDataList &other = *ds->Items(2);
    for (const TBaseDataList *table : {&gr, &res, &other})
        ASSERT_TRUE(table->IsPacked()) << table->TableName.toStdString();
    EXPECT_EQ(gr.Packed()->Depths(), res.Packed()->Depths()) << "one column for the depths of both";
    EXPECT_NE(other.Packed()->Depths(), gr.Packed()->Depths());

    EXPECT_EQ(gr.Count(), 5);
    double top = 0, base = 0;
    gr.GetMinMaxDepth(top, base);
    EXPECT_EQ(top, 1000.5);
    EXPECT_EQ(base, 1004);
    gr.DoSort(sfDepth);
    SaveDataFile(path(QStringLiteral("again.ldat8")), ds.get());
    EXPECT_EQ(cellsOf(gr), cells(gamma));
    EXPECT_EQ(cellsOf(res), cells(resistivity));
    EXPECT_EQ(cellsOf(other), cells(odd));
    for (const TBaseDataList *table : {&gr, &res, &other})
        EXPECT_TRUE(table->IsPacked()) << table->TableName.toStdString();

    auto added = std::make_unique<TPointData>();
    added->Depth = us(QStringLiteral("1005"));
    gr.AddData(std::move(added));
    EXPECT_FALSE(gr.IsPacked());
    EXPECT_EQ(cellsOf(gr), cells(gamma + QStringList{"1005"}));
    EXPECT_TRUE(res.IsPacked()) << "a curve sharing the depths changes alone";
    EXPECT_EQ(cellsOf(res), cells(resistivity));

    // Saved packed or not, the file holds the same bytes.
    auto back = load(path(QStringLiteral("again.ldat8")));
    ASSERT_TRUE(back);
    const QByteArray packedBytes = DataFileBytes(*back);
    for (int i = 0; i < back->Count(); ++i)
        back->Items(i)->Rows();
    EXPECT_EQ(DataFileBytes(*back), packedBytes);
    EXPECT_EQ(test::ReadBytes(path(QStringLiteral("again.ldat8"))), packedBytes);
}

// Curve tables of one name, alone or with another table between them, join into
// one table whose rows stand in the file's order.
TEST_F(DataFileTest, CurveTablesOfOneNameJoinInTheFilesOrder)
{
    const auto point = [](const char *name, const char *row) {
        return QByteArray("<point><name>") + name + "</name><rowData><![CDATA[" + row + "\r\n]]></rowData></point>\r\n";
    };
    const QString file = path(QStringLiteral("joined.ldat8"));
    test::WriteBytes(file, QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData>\r\n"
                                      "<version>1</version>\r\n")
                               + point("GR", "1\t10") + point("GR", "2\t20") + point("GR", "3\t30")
                               + point("RES", "1\t5") + point("GR", "4\t40") + point("RES", "2\t6")
                               + "</WelmoraData>\r\n");
    auto ds = load(file);
    ASSERT_TRUE(ds);
    ASSERT_EQ(ds->Count(), 2);
    const auto depths = [](const TBaseDataList &table) {
        QStringList out;
        table.ForEachRow([&](const TBaseData &row) {
            const auto &p = static_cast<const TPointData &>(row);
            out << test::CellText(p.Depth) + QLatin1Char(':') + test::CellText(p.Value);
        });
        return out;
    };
    EXPECT_EQ(depths(*ds->FindDataList(QStringLiteral("GR"), TWRDataSet{wrPoint})),
              QStringList({"1/-1:10/-1", "2/-1:20/-1", "3/-1:30/-1", "4/-1:40/-1"}));
    EXPECT_EQ(depths(*ds->FindDataList(QStringLiteral("RES"), TWRDataSet{wrPoint})), QStringList({"1/-1:5/-1", "2/-1:6/-1"}));
}

TEST_F(DataFileTest, SecondPercentageElementMapsColumnsByName)
{
    auto ds = load(loadFixture(QStringLiteral("two_percentage.ldat8")));
    ASSERT_TRUE(ds);
    ASSERT_EQ(ds->Count(), 1);
    auto *pct = dynamic_cast<TPercentDataList *>(ds->Items(0));
    ASSERT_TRUE(pct);
    EXPECT_EQ(pct->Fields, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(pct->Columns, (QList<qint32>{40, 80}));
    ASSERT_EQ(pct->Count(), 2);
    const auto text = [&](int row) {
        QStringList cells;
        for (const TFloatValue &v : pct->GetData(row)->Values.Values)
            cells << v.AsUSText();
        return cells;
    };
    EXPECT_EQ(text(0), (QStringList{"10", "20", ""}));
    EXPECT_EQ(text(1), (QStringList{"", "30", "40"}));
}

TEST_F(DataFileTest, FailedWriteKeepsTheOldFileAndReachesTheCaller)
{
    // A name one character short of the limit: the backup copy and the file's
    // taking its name need longer names, so both fail even for root.
    const QString file = path(QString(251, QLatin1Char('w')) + QStringLiteral(".ld8"));
    const QByteArray old("old contents\r\n");
    test::WriteBytes(file, old);
    ASSERT_EQ(test::ReadBytes(file), old);

    TWRDataModule ds;
    EXPECT_THROW(SaveDataFile(file, &ds), EInOutError);
    EXPECT_EQ(test::ReadBytes(file), old);
    ASSERT_FALSE(messages->Seen.isEmpty());
    EXPECT_EQ(messages->Seen.at(0).Title, QStringLiteral("Backup Failed"));
}

// A Cancel while a large file is parsed (on a thread of its own) or its tables
// read ends the read with EZaruroAbort and no data set, whichever step heard it.
TEST_F(DataFileTest, ACancelledReadEndsWithNoDataSet)
{
    QByteArray rows;
    for (int r = 0; r < 400000; ++r)
        rows += QByteArray::number(100 + r * 0.25, 'f', 2) + '\t' + QByteArray::number(r % 997) + '\n';
    QByteArray text("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WelmoraData>\n<version>1</version>\n");
    for (int t = 0; t < 3; ++t)
        text += "<point><name>Curve " + QByteArray::number(t) + "</name><group/><rowData><![CDATA[" + rows
                + "]]></rowData></point>\n";
    text += "</WelmoraData>\n";
    const QString file = path(QStringLiteral("large.ldat8"));
    test::WriteBytes(file, text);
    ASSERT_GT(text.size(), 4 << 20) << "parsed apart";

    class TCancelAtLine final : public IZaruroView {
    public:
        explicit TCancelAtLine(QString line) : fLine(std::move(line)) {}
        void Sync() override
        {
            TZaruro *status = StatusWindow();
            if (!fPressed && status->InOperation() && status->MemoLines().join('\n').contains(fLine)) {
                fPressed = true;
                status->CancelButtonClick();
            }
        }

    private:
        QString fLine;
        bool fPressed = false;
    };
    for (const char *line : {"Reading data from", "Adding data for"}) {
        SCOPED_TRACE(line);
        StatusWindow()->SetView(std::make_unique<TCancelAtLine>(QString::fromLatin1(line)));
        std::unique_ptr<TWRDataModule> ds;
        {
            const TStatusOperation job;
            EXPECT_THROW(LoadDataFile(file, ds), EZaruroAbort);
        }
        StatusWindow()->SetView(nullptr);
        EXPECT_EQ(ds, nullptr);
    }
    std::unique_ptr<TWRDataModule> whole;
    EXPECT_TRUE(LoadDataFile(file, whole));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->Count(), 3);
}

// The write of a data file reports the bytes it wrote and is asked for Cancel
// every megabyte: a Cancel at any of a sample of those points ends the save
// with the old file whole, no backup made of it and nothing left beside it; the
// save run to its end replaces the file.
TEST_F(DataFileTest, ACancelledWriteLeavesTheOldFileWhole)
{
    class TCancelAt final : public IJobFeedback {
    public:
        explicit TCancelAt(int at) : fAt(at) {}
        void Progress(int done, int total) override
        {
            ++Reports;
            Last = qMakePair(done, total);
        }
        void Step(const QString &text) override { Steps << text; }
        bool Cancelled() override { return fAt > 0 && Reports >= fAt; }
        int Reports = 0;
        QPair<int, int> Last;
        QStringList Steps;

    private:
        int fAt;
    };
    TWRDataModule ds;
    for (int c = 0; c < 6; ++c) {
        TBaseDataList *curve = ds.AddNewList(QStringLiteral("Curve %1").arg(c), QStringLiteral("Logs"), wrPoint);
        for (int r = 0; r < 50000; ++r) {
            auto row = std::make_unique<TPointData>();
            row->Depth.SetValue(100 + r * 0.1, fkReal);
            row->Value.SetValue(c * 1000.25 + r, fkReal);
            curve->AddData(std::move(row));
        }
    }
    const QString file = path(QStringLiteral("saved.ldat8"));
    const QByteArray old("the borehole as it was\r\n");
    test::WriteBytes(file, old);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    TCancelAt whole(0);
    const QString other = path(QStringLiteral("sizes.ldat8"));
    SaveDataFile(other, &ds, whole);
    const int reports = whole.Reports;
    ASSERT_GE(reports, 3) << "a megabyte apart";
    EXPECT_EQ(whole.Steps, QStringList{QStringLiteral("Writing data to \"sizes.ldat8\" ...")});
    QFile::remove(other);
    for (const int at : {1, 2, reports}) {
        SCOPED_TRACE(at);
        TCancelAt cancel(at);
        EXPECT_THROW(SaveDataFile(file, &ds, cancel), EZaruroAbort);
        EXPECT_EQ(test::ReadBytes(file), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    }
    SaveDataFile(file, &ds, whole);
    EXPECT_NE(test::ReadBytes(file), old);
    EXPECT_TRUE(messages->Seen.isEmpty());
}

// A save that may write only a new file never replaces one: a file under its
// name before it began, or one that came there while it was written, stays as
// it is, with no backup made of it and nothing left beside it, and the caller
// hears that the name is taken.
TEST_F(DataFileTest, ASaveAsANewFileLeavesAFileThatTookItsName)
{
    class TFileComes final : public IJobFeedback {
    public:
        explicit TFileComes(QString file) : fFile(std::move(file)) {}
        void Progress(int, int) override
        {
            if (!QFileInfo::exists(fFile))
                test::WriteBytes(fFile, "another program's");
        }
        void Step(const QString &) override {}
        bool Cancelled() override { return false; }

    private:
        QString fFile;
    };
    TWRDataModule ds;
    ds.AddNewList(QStringLiteral("GR"), QString(), wrPoint);
    const QString file = project + QStringLiteral("BH1.ldat8");
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "there before" : "came while written");
        QFile::remove(file);
        if (before)
            test::WriteBytes(file, "another program's");
        TFileComes comes(file);
        EXPECT_THROW(SaveDataFile(file, &ds, comes, TSaveMode::NewOnly), EDataFileTaken);
        EXPECT_EQ(test::ReadBytes(file), "another program's");
        EXPECT_EQ(QDir(project).entryList(QDir::Files | QDir::Hidden), QStringList{"BH1.ldat8"});
    }
    EXPECT_TRUE(messages->Seen.isEmpty());
}

} // namespace
} // namespace wm
