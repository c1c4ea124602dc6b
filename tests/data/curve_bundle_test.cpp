/*
 * Checks that short curves read from a data file are held bundled, and that the module still gives
 * the same tables and writes the same bytes whatever is done with them. Generated curves are saved
 * and loaded, and the bytes of that first save are the reference for later states. Asking for a
 * table through Items turns a bundled curve into a table of its own, while ReadTable leaves it
 * bundled. The tests therefore count the bundled curves before they call Items, and compare the
 * bytes again after it.
 */
#include "data/curve_bundle.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/data_set_change.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dna.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "full_data_set.h"
#include "data_file_fixture.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace wm {
namespace {

using test::addRow;
using test::shortest;
using test::us;

// A cell of every form a data file keeps, picked by n.
TFloatValue anyCell(std::mt19937 &random)
{
    // Five results have a case of their own and the other three fall to the default, so about
    // three cells in eight are numbers below 1000 with up to three decimals.
    switch (random() % 8) {
    case 0:
        return EmptyFloatValue();
    case 1:
        // Set as text so that the trailing zero counts: 57.50 keeps two decimals, which the number
        // 57.5 alone would not tell.
        return us(QString::number(int(random() % 100000)) + QStringLiteral(".50"));
    case 2:
        return us(QStringLiteral("1,234.5"));
    case 3:
        return TReadCustom::TextCell(QStringLiteral("no reading"));
    case 4:
        return us(QStringLiteral("1.5E-7"));
    default:
        return shortest(double(random() % 1000000) / 1000.0);
    }
}

// Many short curves of several groups and widths, with a long curve
// and a text table among them, and depth columns alike and not.
void fillManyCurves(TWRDataModule &data, int curves)
{
    // The fixed seed gives the same tables for the same count on every call. The first test relies
    // on this when it fills a second module to compare with, and one more draw anywhere would
    // change all that follows.
    std::mt19937 random(114);
    for (int c = 0; c < curves; ++c) {
        // With 600 curves, 0 to 199 are in Run 1, 200 to 299 have no group and 300 to 599 are in
        // Run 2.
        const QString group = c < curves / 3 ? QStringLiteral("Run 1") : c < curves / 2 ? QString() : QStringLiteral("Run 2");
        auto *curve = data.AddList(QStringLiteral("CV%1").arg(c), group, wrPoint);
        if (c % 11 == 0)
            curve->AddColumn(120);
        // Curve 7 is the long one. The others have 0 to 5 rows, so curves without rows occur as
        // well.
        const int rows = c == 7 ? 200 : int(random() % 6);
        for (int r = 0; r < rows; ++r) {
            auto &row = addRow<TPointData>(curve);
            // Every third curve has even depths of 0, 0.5, 1 and so on. The others may have empty,
            // repeated or text depths.
            row.Depth = c % 3 == 0 ? shortest(r * 0.5) : anyCell(random);
            row.Value = anyCell(random);
        }
        // The text table goes in after one curve only, number 150 of 600, and moves the later
        // curves up by one place: CV5 is at index 5, but CV599 is at 600.
        if (c == curves / 4) {
            auto *text = data.AddList(QStringLiteral("Notes"), QString(), wrText);
            auto &note = addRow<TEditData>(text);
            note.FieldName = QStringLiteral("Curve");
            note.Text = QStringLiteral("UNIT");
        }
    }
}

// The first line where two files differ, or an empty text where they are the same.
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> linesA = a.split('\n');
    const QList<QByteArray> linesB = b.split('\n');
    for (qsizetype i = 0; i < std::max(linesA.size(), linesB.size()); ++i) {
        // Past the end of the shorter list, value gives an empty line, so no index check is
        // needed.
        const QByteArray lineA = linesA.value(i);
        const QByteArray lineB = linesB.value(i);
        if (lineA != lineB)
            return QStringLiteral("line %1: \"%2\" against \"%3\"").arg(i + 1).arg(QString::fromUtf8(lineA), QString::fromUtf8(lineB));
    }
    return QString();
}

class CurveBundleTest : public test::DataFileFixture {
protected:
    // The file of the generated curves, read back.
    std::unique_ptr<TWRDataModule> savedAndRead(QString &file, int curves)
    {
        TWRDataModule made;
        fillManyCurves(made, curves);
        file = dir.filePath(QStringLiteral("many.ldat8"));
        SaveDataFile(file, &made);
        std::unique_ptr<TWRDataModule> read;
        // An ASSERT cannot be used in a function that returns a value, so each caller checks the
        // pointer itself.
        EXPECT_TRUE(LoadDataFile(file, read));
        return read;
    }
    // Every table's kind, name, group, widths and cells as text.
    static QStringList listing(const TWRDataModule &data)
    {
        QStringList lines;
        for (int i = 0; i < data.Count(); ++i) {
            // Going through ReadTable is what lets a listing be taken while the curves are still
            // bundled.
            data.ReadTable(i, [&](TBaseDataList &table) {
                QStringList widths;
                for (const qint32 w : table.Columns)
                    widths << QString::number(w);
                lines << QStringLiteral("%1 %2 [%3] %4").arg(int(table.TableType())).arg(table.TableName, table.GroupName,
                                                                                          widths.join(QLatin1Char(',')));
                table.ForEachRow([&](const TBaseData &row) {
                    // Rows of other kinds, such as those of the text table, fail the cast and add
                    // no line, so that table shows only its heading.
                    if (const auto *point = dynamic_cast<const TPointData *>(&row))
                        lines << point->Depth.AsUSText() + QLatin1Char('|') + point->Value.AsUSText()
                                     + QLatin1Char('|') + QString::number(point->Value.Decimals);
                });
            });
        }
        return lines;
    }
};

TEST_F(CurveBundleTest, ShortCurvesReadFromAFileAreBundledAndWriteTheirBytesWhateverIsMadeOfThem)
{
    QString file;
    std::unique_ptr<TWRDataModule> read = savedAndRead(file, 600);
    ASSERT_TRUE(read);
    const QByteArray bytes = test::ReadBytes(file);
    const QStringList before = listing(*read);

    int bundled = 0;
    for (int i = 0; i < read->Count(); ++i)
        bundled += read->IsBundled(i) ? 1 : 0;
    // There are 601 tables with the notes. The bound is loose on purpose of the check: it asks
    // that nearly all are bundled, not which rule picks them.
    EXPECT_GT(bundled, 550);
    EXPECT_FALSE(read->IsBundled(7)) << "a long curve keeps its table";
    EXPECT_EQ(firstDifference(DataFileBytes(*read), bytes).toStdString(), "");

    // Tables made at random places: each the table it was, once, at its place.
    std::mt19937 random(7);
    // The pointers are kept to show that making later tables neither moves nor remakes earlier
    // ones. A place drawn twice must give the same pointer again.
    std::vector<std::pair<int, TBaseDataList *>> made;
    for (int n = 0; n < 120; ++n) {
        const int at = int(random() % unsigned(read->Count()));
        made.emplace_back(at, read->Items(at));
        EXPECT_FALSE(read->IsBundled(at));
    }
    for (const auto &[at, table] : made)
        EXPECT_EQ(read->Items(at), table) << at;
    EXPECT_EQ(listing(*read), before);
    EXPECT_EQ(firstDifference(DataFileBytes(*read), bytes).toStdString(), "");

    // The first table of a name is found, whether bundled or made.
    TBaseDataList *five = read->FindDataList(QStringLiteral("cv5"), wrPoint);
    // The name is asked for in lower case, so CV5 must be found without regard to case.
    ASSERT_TRUE(five);
    EXPECT_EQ(five, read->Items(5));
    {
        // Built before the extraction on purpose: CV599 moves down one place and CV3 leaves the
        // module, and the same index has to answer rightly for both afterwards.
        TDataListIndex index(*read);
        EXPECT_EQ(index.Find(QStringLiteral("CV5"), wrPoint), five);
        EXPECT_EQ(index.Find(QStringLiteral("CV599"), wrPoint), read->Items(read->Count() - 1));
        std::unique_ptr<TBaseDataList> gone = read->Extract(3);
        EXPECT_EQ(index.Find(QStringLiteral("CV599"), wrPoint), read->Items(read->Count() - 1));
        EXPECT_EQ(index.Find(QStringLiteral("CV3"), wrPoint), nullptr);
    }

    read->UnbundleAll();
    for (int i = 0; i < read->Count(); ++i)
        ASSERT_FALSE(read->IsBundled(i));
    TWRDataModule again;
    // This module never went through a file. With its own table 3 taken out as well, it must write
    // the same bytes as the one that was bundled and then unbundled.
    fillManyCurves(again, 600);
    std::unique_ptr<TBaseDataList> third = again.Extract(3);
    EXPECT_EQ(firstDifference(DataFileBytes(*read), DataFileBytes(again)).toStdString(), "");
}

TEST_F(CurveBundleTest, AChangeGivenBackLeavesBundledCurvesAsTheyWere)
{
    QString file;
    std::unique_ptr<TWRDataModule> read = savedAndRead(file, 200);
    ASSERT_TRUE(read);
    const QByteArray bytes = test::ReadBytes(file);
    {
        // Nothing here keeps the change, so its end at the closing brace has to bring back the
        // cleared rows and drop the added table. The bytes are compared only after that.
        TDataSetChange change(*read);
        // Items makes this curve a table of its own first, so the undo is tried on a curve that is
        // no longer bundled.
        auto *curve = dynamic_cast<TPointDataList *>(read->Items(20));
        ASSERT_TRUE(curve);
        change.ClearRows(*curve);
        read->AddList(QStringLiteral("New"), QString(), wrPoint);
    }
    EXPECT_EQ(firstDifference(DataFileBytes(*read), bytes).toStdString(), "");
}

} // namespace
} // namespace wm
