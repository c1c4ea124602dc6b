// The borehole writer and its sheet writers on generated projects: the Location
// row, every sheet in its table, duplicate handling, and the single transaction
// that leaves the database as it was after an error or a Cancel.
#include "borehole_db_fixture.h"
#include "data_set_cells.h"
#include "scripted_transfer_task.h"

#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_text.h"
#include "foundation/job_feedback.h"
#include "platform/db_connection.h"
#include "projectdb/db_base_data.h"
#include "projectdb/projectdb_service.h"
#include "projectdb/sheet_descriptions.h"
#include "projectdb/sheet_writers.h"
#include "projectdb/transfer_options.h"

#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace wm::test {
namespace {

// Stops the job once asked often enough.
class TCancelAfter final : public IJobFeedback {
public:
    explicit TCancelAfter(int asks) : fLeft(asks) {}
    void Progress(int, int) override {}
    void Step(const QString &) override {}
    // Each call uses up one ask. With 2, the first two calls answer no, the third and all later
    // ones yes, so the number fixes the point at which the writer is stopped.
    bool Cancelled() override { return --fLeft < 0; }

private:
    int fLeft;
};

// Stores the number as a real, so the cell counts as filled. Cells not set this way stay empty,
// which several tests rely on.
void setCell(TFloatValue &cell, double value) { cell.SetValue(value, fkReal); }

// Builds the borehole that most tests write: six sheets of different kinds that go to six
// different tables. Gamma comes first and Lith second, and tests that rearrange the sheets count
// on that order. The name in here does not decide where the data goes; the name passed to Write
// does.
std::unique_ptr<TWRDataModule> dataSet()
{
    auto data = std::make_unique<TWRDataModule>();
    data->Name = QStringLiteral("BH-9");
    data->Easting = 10;
    data->Northing = 20;
    data->Elevation = 100;
    data->Collar = 101.5;
    // Starts at 10, not 0, so that the total depth written, 100 - 10 = 90, differs from the base
    // depth.
    data->TopDepth = 10;
    data->BaseDepth = 100;
    // The upper-case tag and the escaped ampersand both have to be turned into plain text on the
    // way to the database.
    data->Comments = QStringLiteral("First<BR>Second &amp; third");
    auto *gamma = data->AddNewList(QStringLiteral("Gamma"), QString(), wrPoint);
    for (int i = 0; i < 3; ++i) {
        auto row = std::make_unique<TPointData>();
        setCell(row->Depth, 1 + i);
        setCell(row->Value, 10 * (i + 1));
        gamma->AddData(std::move(row));
    }
    auto *lith = data->AddNewList(QStringLiteral("Lith"), QString(), wrLithology);
    {
        auto row = std::make_unique<TLithologyData>();
        setCell(row->Top, 0);
        setCell(row->Base, 5);
        row->Key = QStringLiteral("Sand");
        row->Description = QStringLiteral("fine<br>grey");
        lith->AddData(std::move(row));
    }
    auto *dips = data->AddNewList(QStringLiteral("Dips"), QString(), wrOrientation);
    {
        auto row = std::make_unique<TOrientationData>();
        setCell(row->Depth, 3);
        setCell(row->Azimuth, 90);
        setCell(row->Dip, 30);
        dips->AddData(std::move(row));
    }
    auto *vec = data->AddNewList(QStringLiteral("Vec"), QString(), wrTadpole);
    {
        auto row = std::make_unique<TTadpoleData>();
        setCell(row->Depth, 4);
        setCell(row->Azimuth, 10);
        setCell(row->Dip, 20);
        vec->AddData(std::move(row));
    }
    auto *fill = data->AddNewList(QStringLiteral("Fills"), QString(), wrFill);
    {
        auto row = std::make_unique<TFillData>();
        setCell(row->Top, 1);
        setCell(row->Base, 2);
        row->Key = QStringLiteral("Clay");
        fill->AddData(std::move(row));
    }
    auto *water = data->AddNewList(QStringLiteral("Water Levels"), QString(), wrWaterLevel);
    {
        auto row = std::make_unique<TWaterLevelData>();
        setCell(row->Top, 7);
        // A keyword the project does not have yet, so writing this row also has to add a type row
        // for it.
        row->Key = QStringLiteral("Perched");
        water->AddData(std::move(row));
    }
    return data;
}

// Adds writing and direct SQL checks to the borehole fixture. All helpers work on the project in
// folder, so a test that assigns another folder moves every later Write, query and log lookup to
// it.
class DbWriter : public BoreholeDb {
protected:
    void SetUp() override
    {
        // The base has to be set up first, since Project() makes its files in what the base
        // prepares.
        BoreholeDb::SetUp();
        folder = Project();
    }
    void TearDown() override
    {
        // The registered question outlives the test object, so it is cleared here; otherwise the
        // next test could be answered by this one's script.
        RegisterTransferTaskQuestion({});
        BoreholeDb::TearDown();
    }
    // Writes the data set under the given name as the program would, with a script answering the
    // transfer options. The adjust function may change the options before they are used, and
    // cancel makes the script call the transfer off. Failures come back in the result's Kind, so
    // callers check that and not an exception.
    TDbWriteResult Write(TWRDataModule &data, const QString &name,
                         std::function<void(TTransferOptions &)> adjust = {}, IJobFeedback *feedback = nullptr,
                         bool cancel = false)
    {
        // Captures by value, because the question stays registered after this call has returned
        // and its parameters are gone.
        RegisterTransferTaskQuestion([adjust, cancel] { return std::make_unique<TScriptedTask>(adjust, cancel); });
        TDBLoader loader;
        TLoaderSettings s;
        s.FileFldr = folder + QLatin1Char('/');
        s.BhName = name;
        s.Feedback = feedback;
        return loader.DB_Write(s, data);
    }
    QVariant Scalar(const QString &sql)
    {
        TDBBaseData db(folder);
        TDbCursor q(*db.Conn, sql);
        const QVariant v = q.Next() ? q.Value(0) : QVariant();
        q.Finish();
        return v;
    }
    // An empty condition counts the whole table, over all boreholes.
    int Count(const QString &table, const QString &where = QString())
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM {id %1} %2").arg(table, where)).toInt();
    }
    // Every table's rows, as text, for comparing before and after.
    QStringList Dump()
    {
        TDBBaseData db(folder);
        QStringList out;
        for (const QString &table : db.Conn->Tables()) {
            TDbCursor q(*db.Conn, QStringLiteral("SELECT * FROM {id %1}").arg(table));
            while (q.Next()) {
                QStringList row{table};
                // A null and an empty text look the same in this form. Tests that care about the
                // difference ask for typeof in SQL.
                for (int c = 0; c < q.ColumnCount(); ++c)
                    row << q.Value(c).toString();
                out << row.join(QLatin1Char('|'));
            }
        }
        // Sorting takes out the order of tables and rows, so two dumps are equal exactly when they
        // hold the same lines.
        out.sort();
        return out;
    }
    // Every text shown in a box or message window.
    QString Shown()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            texts << r.Text;
        for (const TStatusWindowMessage &w : messages->Windows)
            texts << w.MemoText;
        return texts.join(QLatin1Char('\n'));
    }
    // A project folder of its own whose INI names a database elsewhere; folder
    // becomes it.
    TProjectLayout ProjectWithoutDatabase(const QString &name, const QString &iniText)
    {
        TProjectLayout layout;
        layout.Name = name;
        layout.WithDatabase = false;
        layout.IniText = iniText;
        const QString parent = dir.filePath(name + QStringLiteral("-parent"));
        QDir().mkpath(parent);
        folder = MakeTerrafoldProject(parent, layout);
        return layout;
    }
    // Gives an empty text when there is no log file, so a check for a log line then simply fails,
    // and the helper can be used in any failure message.
    QString LogText()
    {
        QFile f(QDir(folder).filePath(QStringLiteral("ImportError.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString folder;
};

TEST_F(DbWriter, NewBoreholeLandsInEveryTable)
{
    auto data = dataSet();
    const TDbWriteResult result = Write(*data, QStringLiteral("BH-9"));
    ASSERT_EQ(result.Kind, TDbWriteResult::Written) << LogText().toStdString();
    EXPECT_EQ(result.Name, QStringLiteral("BH-9"));
    // The database assigns the BhId, so rows are found through the borehole's name. Restricting
    // every count to it keeps the seeded boreholes out.
    const QString where = QStringLiteral("WHERE {id BhId} = (SELECT {id BhId} FROM {id Location} WHERE {id Name} = 'BH-9')");
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT {id TotalDepth} FROM {id Location} WHERE {id Name} = 'BH-9'")).toDouble(), 90);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT {id Comments} FROM {id Location} WHERE {id Name} = 'BH-9'")).toString(),
              QStringLiteral("First\r\nSecond & third"));
    EXPECT_EQ(Count(QStringLiteral("Point"), where), 3);
    EXPECT_EQ(Count(QStringLiteral("Lithology"), where), 1);
    EXPECT_EQ(Count(QStringLiteral("Orientation"), where), 1);
    EXPECT_EQ(Count(QStringLiteral("Vector"), where), 1) << "tadpoles";
    EXPECT_EQ(Count(QStringLiteral("Pattern"), where), 1) << "fills";
    EXPECT_EQ(Count(QStringLiteral("Aquifer"), where), 1) << "water levels";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT {id Comment} FROM {id Lithology} ") + where).toString(),
              QStringLiteral("fine\r\ngrey"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM {id AquiferType} WHERE {id Name} = 'Perched'")).toInt(), 1)
        << "missing type made";
    EXPECT_TRUE(LogText().contains(QStringLiteral("Borehole does not exist - New")));
    // SQLite answers with the single word "ok" when the file's structure and indexes are sound.
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Writes to a name that is already taken, once for each answer to the duplicate question. Create
// and Replace both add a borehole under the next free suffix, while Skip writes nothing.
TEST_F(DbWriter, DuplicateChoices)
{
    // Takes the first suffix, so that the writer has to look for a free one and not just append
    // _01.
    SeedBorehole(database, {QStringLiteral("BH-1_01")});
    const QStringList before = Dump();
    struct Case {
        TLocReplaceOpts Choice;
        TDbWriteResult::TKind Kind;
        QString Name;
    };
    // The order matters for the names: creating first uses up BH-1_02, which is why the replacing
    // write at the end gets BH-1_03.
    for (const Case &c : {Case{TLocReplaceOpts::lroCreate, TDbWriteResult::Written, QStringLiteral("BH-1_02")},
                          Case{TLocReplaceOpts::lroSkip, TDbWriteResult::Cancelled, QString()}}) {
        auto data = dataSet();
        const TDbWriteResult result =
            Write(*data, QStringLiteral("BH-1"), [&](TTransferOptions &o) { o.ReplaceOpts = c.Choice; });
        EXPECT_EQ(result.Kind, c.Kind);
        EXPECT_EQ(result.Name, c.Name);
        if (c.Choice == TLocReplaceOpts::lroSkip) {
            EXPECT_TRUE(LogText().contains(QStringLiteral("Borehole Exists - Skip")));
            // Leaving out a borehole at the user's own choice is no reason to ask about the log
            // file.
            EXPECT_FALSE(Shown().contains(QStringLiteral("review")));
        }
        messages->Seen.clear();
    }
    // Replace adds a borehole too, and now says so where the user sees it.
    auto data = dataSet();
    const TDbWriteResult replaced =
        Write(*data, QStringLiteral("BH-1"), [](TTransferOptions &o) { o.ReplaceOpts = TLocReplaceOpts::lroReplace; });
    EXPECT_EQ(replaced.Kind, TDbWriteResult::Written);
    EXPECT_EQ(replaced.Name, QStringLiteral("BH-1_03"));
    EXPECT_TRUE(Shown().contains(QStringLiteral("You will need to manually delete the original borehole.")));
    EXPECT_TRUE(Shown().contains(QStringLiteral("Do you wish to review the log file?")));
    // BH-1 itself untouched by Create New.
    const QStringList after = Dump();
    // Looks at point rows alone; the bar in the prefix keeps out PointType. Each old line must
    // still be present, but new ones are allowed, because the writes in between added boreholes.
    for (const QString &line : before) {
        if (line.startsWith(QStringLiteral("Point|"))) {
            EXPECT_TRUE(after.contains(line)) << line.toStdString();
        }
    }
}

// Updating must replace the rows and not pile them up: the second identical update has to leave
// every table with as many rows as the first did.
TEST_F(DbWriter, UpdateTwiceReplacesRowsOnce)
{
    auto counts = [&] {
        QStringList out;
        for (const char *table : {"Symbol", "Pattern", "Bitmap", "Orientation", "Point", "Interval", "Location"})
            out << QStringLiteral("%1=%2").arg(QLatin1String(table)).arg(Count(QLatin1String(table)));
        return out;
    };
    auto update = [](TTransferOptions &o) { o.ReplaceOpts = TLocReplaceOpts::lroUpdate; };
    auto first = dataSet();
    // A second orientation sheet goes to the same table as the first.
    auto *more = first->AddNewList(QStringLiteral("More Dips"), QString(), wrOrientation);
    auto row = std::make_unique<TOrientationData>();
    // A row with a depth and nothing else is enough, since what counts here is that it lands
    // beside the row of the first orientation sheet.
    setCell(row->Depth, 8);
    more->AddData(std::move(row));
    ASSERT_EQ(Write(*first, QStringLiteral("BH-1"), update).Kind, TDbWriteResult::Written) << LogText().toStdString();
    // Taken after the first update, not before it, because that update itself changes the counts
    // of the seeded project.
    const QStringList once = counts();
    auto second = dataSet();
    auto *again = second->AddNewList(QStringLiteral("More Dips"), QString(), wrOrientation);
    auto row2 = std::make_unique<TOrientationData>();
    setCell(row2->Depth, 8);
    again->AddData(std::move(row2));
    ASSERT_EQ(Write(*second, QStringLiteral("BH-1"), update).Kind, TDbWriteResult::Written);
    EXPECT_EQ(counts(), once);
    const QString bh1 = QStringLiteral("WHERE {id BhId} = (SELECT {id BhId} FROM {id Location} WHERE {id Name} = 'BH-1')");
    // The old rows of a table must be deleted once per write. If each sheet deleted before
    // writing, the second would remove the row of the first and leave 1.
    EXPECT_EQ(Count(QStringLiteral("Orientation"), bh1), 2) << "both orientation sheets kept";
    // The data set has no interval sheet, so an update has no business with the interval rows of
    // BH-1.
    EXPECT_GT(Count(QStringLiteral("Interval"), bh1), 0) << "tracks the data set does not hold stay";
}

// Makes the write break off halfway in two ways, by a database error and by a cancel, and compares
// complete dumps. Both times some sheets are already written at that point, so the check passes
// only if the transaction takes them back.
TEST_F(DbWriter, FailureAndCancelLeaveTheDatabaseAsItWas)
{
    // An IntervalType that refuses every new row: the third sheet needs one.
    ExecSql(database, {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON IntervalType BEGIN "
                                      "SELECT RAISE(ABORT, 'refused'); END")});
    // Update deletes old rows before it inserts, and Create adds a borehole. The rollback has to
    // undo both sorts of change.
    for (const TLocReplaceOpts choice : {TLocReplaceOpts::lroUpdate, TLocReplaceOpts::lroCreate}) {
        const QStringList before = Dump();
        auto data = dataSet();
        auto *track = data->AddNewList(QStringLiteral("New Track"), QString(), wrInterval);
        auto row = std::make_unique<TIntervalData>();
        setCell(row->Top, 1);
        track->AddData(std::move(row));
        // Moves the new track from the end to third place. Seven sheets become six, those after
        // Gamma and Lith are set aside, and the new track goes in before them. The error then
        // comes after two sheets have been written, so there is something to roll back.
        auto owned = data->Extract(track);
        std::vector<std::unique_ptr<TBaseDataList>> rest;
        while (data->Count() > 2)
            rest.push_back(data->Extract(2));
        data->Add(std::move(owned));
        for (auto &list : rest)
            data->Add(std::move(list));
        const TDbWriteResult result =
            Write(*data, QStringLiteral("BH-1"), [&](TTransferOptions &o) {
                // Ticks the new track and maps it to its own name, which the project does not
                // have, so the writer must insert a type row and run into the trigger.
                o.ReplaceOpts = choice;
                for (TFieldSelectorRow &r : o.IDGrd.Rows)
                    if (r.WrField == QLatin1String("New Track"))
                        r = {true, r.WrField, r.WrField};
            });
        EXPECT_EQ(result.Kind, TDbWriteResult::Failed) << LogText().toStdString();
        // The reason is in the log, so the result itself carries no text.
        EXPECT_TRUE(result.Message.isEmpty());
        EXPECT_TRUE(LogText().contains(QStringLiteral("Error writing to Terrafold database")));
        EXPECT_EQ(Dump(), before);
    }
    // Cancel during the second sheet of a long write.
    const QStringList before = Dump();
    auto data = dataSet();
    auto *big = data->AddNewList(QStringLiteral("Big"), QString(), wrPoint);
    // Enough rows for the writer to ask about a cancel in the middle of the sheet.
    for (int i = 0; i < 20000; ++i) {
        auto row = std::make_unique<TPointData>();
        setCell(row->Depth, i * 0.01);
        setCell(row->Value, i);
        big->AddData(std::move(row));
    }
    // Puts the long sheet in second place by the same extracting and adding back as above, so that
    // the cancel falls into it after Gamma has been written.
    auto bigList = data->Extract(big);
    std::vector<std::unique_ptr<TBaseDataList>> rest;
    while (data->Count() > 1)
        rest.push_back(data->Extract(1));
    data->Add(std::move(bigList));
    for (auto &list : rest)
        data->Add(std::move(list));
    TCancelAfter feedback(2); // between the sheets, then inside the second
    EXPECT_EQ(Write(*data, QStringLiteral("BH-5"), {}, &feedback).Kind, TDbWriteResult::Cancelled);
    EXPECT_EQ(Dump(), before);
}

// Covers what becomes of rows with gaps. Of four interval rows, the one without a top is dropped
// and the other three are kept, with a missing or unusable value stored as null.
TEST_F(DbWriter, RowRules)
{
    auto data = std::make_unique<TWRDataModule>();
    auto *track = data->AddNewList(QStringLiteral("Porosity"), QString(), wrInterval);
    // A depth of nullopt and an empty value leave the cell untouched, so the writer sees a truly
    // empty cell. Values go in as text, which lets a row carry something that is not a number.
    auto add = [&](std::optional<double> top, std::optional<double> base, const QString &value) {
        auto row = std::make_unique<TIntervalData>();
        if (top)
            setCell(row->Top, *top);
        if (base)
            setCell(row->Base, *base);
        if (!value.isEmpty())
            row->Value.USSetValue(value);
        track->AddData(std::move(row));
    };
    add(1.0, std::nullopt, QStringLiteral("5"));
    add(std::nullopt, 3.0, QStringLiteral("6"));
    add(4.0, 5.0, QString());
    add(6.0, 7.0, QStringLiteral("abc"));
    auto *lith = data->AddNewList(QStringLiteral("Strat"), QString(), wrLithology);
    auto strat = std::make_unique<TLithologyData>();
    setCell(strat->Top, 1);
    strat->Key = QStringLiteral("Upper");
    lith->AddData(std::move(strat));
    ASSERT_EQ(Write(*data, QStringLiteral("BH-8"),
                    [](TTransferOptions &o) {
                        // Both lithology and strata are sheets of the same kind, and the options
                        // decide which table a sheet goes to. Here none is chosen as lithology and
                        // "Strat" goes to Stratigraphy.
                        o.cbLith.SelectName(QString());
                        o.cbStrat.SelectName(QStringLiteral("Strat"));
                    })
                  .Kind,
              TDbWriteResult::Written)
        << LogText().toStdString();
    const QString bh = QStringLiteral("(SELECT {id BhId} FROM {id Location} WHERE {id Name} = 'BH-8')");
    auto value = [&](const QString &sql) { return Scalar(sql.arg(bh)); };
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT {id Depth2} FROM {id Interval} WHERE {id BhId} = %1 AND {id Depth1} = 1")).toDouble(), 1.0)
        << "empty base takes the top";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM {id Interval} WHERE {id BhId} = %1")).toInt(), 3) << "empty top not written";
    EXPECT_EQ(value(QStringLiteral("SELECT typeof({id Value}) FROM {id Interval} WHERE {id BhId} = %1 AND {id Depth1} = 4")).toString(),
              QStringLiteral("null"));
    EXPECT_EQ(value(QStringLiteral("SELECT typeof({id Value}) FROM {id Interval} WHERE {id BhId} = %1 AND {id Depth1} = 6")).toString(),
              QStringLiteral("null"));
    // The rule for an empty base depends on the table: an interval takes over its top, whereas a
    // stratum keeps a null base.
    EXPECT_EQ(value(QStringLiteral("SELECT typeof({id Depth2}) FROM {id Stratigraphy} WHERE {id BhId} = %1")).toString(),
              QStringLiteral("null"))
        << LogText().toStdString();
    const QString log = LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Depth must have a value")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"Value\""))) << "the text cell's row names its column";
    EXPECT_TRUE(log.contains(QStringLiteral("Rows Not Saved")));
}

// Checks the small rules of the sheet writers directly, without a transfer, where an edge case is
// easier to see than through a table.
TEST_F(DbWriter, HelperRules)
{
    // Outer blanks go, the tag becomes CR LF, and named, decimal and hexadecimal entities are
    // decoded: 65 is A, and hexadecimal 42 is B. An unknown entity stays as it stands, so no text
    // is lost.
    EXPECT_EQ(CleanDbComment(QStringLiteral(" a<BR>b &amp;&lt;&#65;&#x42;&bogus; ")), QStringLiteral("a\r\nb &<AB&bogus;"));
    // The empty breaks at the end are dropped as well, which keeps a comment from growing with
    // every round trip.
    EXPECT_EQ(CleanDbComment(QStringLiteral("a<br>\r\nb<BR>\nc<br><br>\r\n")), QStringLiteral("a\r\nb\r\nc"))
        << "a tag and its line break are one break";
    TFloatValue empty;
    empty.Clear();
    // Empty is an error where a depth is required. DepthOrDefault puts its first argument in the
    // empty cell's place instead.
    EXPECT_THROW(RequiredDepth(empty), Exception);
    EXPECT_DOUBLE_EQ(DepthOrDefault(7, empty), 7);
    EXPECT_EQ(DbTableNames(wrTadpole), QStringLiteral("Vector"));
    EXPECT_EQ(DbTableNames(wrPtSymbol), QStringLiteral("Symbol"));
    EXPECT_TRUE(DbTableNames(wrPercentage).isEmpty());
    // A kind without a sheet description has no table name either; the writer reports such sheets
    // and does not write them.
    EXPECT_EQ(SheetOf(wrPercentage), nullptr);
    TDBBaseData db(folder);
    // A type column together with the id 0 means that the track was not found. Going on without
    // the type would delete the points of all tracks of the borehole.
    EXPECT_THROW(DeleteBoreholeRows(*db.Conn, QStringLiteral("Point"), 1, QStringLiteral("PointTypeId"), 0), Exception)
        << "never the unscoped delete for a track";
    bitmap_type equal;
    equal.d1 = 1;
    equal.d2 = 2;
    equal.file_name = QStringLiteral("missing.png");
    QString reason;
    // An image row whose file is not in the project folder is refused, with the reason going into
    // the last argument.
    EXPECT_FALSE(CheckBitmap(folder, equal, reason));
}

// Two ways to end before anything is written: the user cancels the options, or the folder is not a
// project. Neither may throw, and the result's Kind tells them apart.
TEST_F(DbWriter, RefusalsAndCancel)
{
    auto data = dataSet();
    const QStringList before = Dump();
    EXPECT_EQ(Write(*data, QStringLiteral("BH-9"), {}, nullptr, true).Kind, TDbWriteResult::Cancelled);
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("ImportError.log")))) << "no empty log";

    // From here on the helpers look at a folder with no project in it, so this part has to come
    // last.
    folder = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(folder);
    EXPECT_EQ(Write(*data, QStringLiteral("BH-9")).Kind, TDbWriteResult::Failed);
    EXPECT_TRUE(Shown().contains(QStringLiteral("You are not in a Terrafold project folder.")));
}

// Mixes sheets that have no place in the project with a track the user has unticked. The rest of
// the transfer still counts as written, and the user is told about the sheet of an unmapped kind.
TEST_F(DbWriter, MappingsAndSkippedTracks)
{
    auto data = dataSet();
    auto *grain = data->AddNewList(QStringLiteral("Grain Size"), QString(), wrPercentage);
    (void)grain;
    data->AddNewList(QStringLiteral("Notes"), QString(), wrNote);
    auto *symbols = data->AddNewList(QStringLiteral("Symbols"), QString(), wrSymbol);
    auto symbol = std::make_unique<TSymbolData>();
    setCell(symbol->Top, 2);
    symbols->AddData(std::move(symbol));
    // Gamma exists in the project; excluded, its rows there must stay.
    const int gammaBefore = Count(QStringLiteral("Point"));
    ASSERT_EQ(Write(*data, QStringLiteral("BH-1"),
                    [](TTransferOptions &o) {
                        o.ReplaceOpts = TLocReplaceOpts::lroUpdate;
                        // The data set does hold a Gamma sheet. If the update deleted the old rows
                        // before looking at the tick, nothing would replace them and the count
                        // would fall.
                        for (TFieldSelectorRow &r : o.PDGrd.Rows)
                            if (r.WrField == QLatin1String("Gamma"))
                                r.Ticked = false;
                    })
                  .Kind,
              TDbWriteResult::Written);
    EXPECT_EQ(Count(QStringLiteral("Point")), gammaBefore) << "an excluded track deletes nothing";
    const QString shown = Shown();
    EXPECT_TRUE(shown.contains(QStringLiteral("The table \"Grain Size\" (type: Percentage) has no mapping to a Terrafold "
                                              "table, no data was transferred for it.")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("\"Notes\""))) << "Edit Note sheets are silent";
    // The note about values without a counterpart is given once for the whole transfer.
    EXPECT_EQ(shown.count(QStringLiteral("do not have a equivalent field in Terrafold")), 1);
}

// A sheet the options leave out (its name not yet a track of the project, not
// mapped to one) is named with why: in the log, and with data warnings on in one
// box; the result names it, so that the page is not taken as saved.
TEST_F(DbWriter, EverySheetLeftOutIsNamedWithWhy)
{
    for (const bool warnings : {true, false}) {
        SCOPED_TRACE(warnings ? "data warnings on" : "data warnings off");
        settings->ShowDataWarnings = warnings;
        auto data = dataSet();
        // Has valid rows, as has the interval sheet below, so that only the choice in the options
        // can be the reason for leaving them out.
        auto *resistivity = data->AddNewList(QStringLiteral("Resistivity"), QString(), wrPoint);
        for (int i = 0; i < 2; ++i) {
            auto row = std::make_unique<TPointData>();
            setCell(row->Depth, 1 + i);
            setCell(row->Value, 5);
            resistivity->AddData(std::move(row));
        }
        auto *moisture = data->AddNewList(QStringLiteral("Moisture"), QString(), wrInterval);
        auto interval = std::make_unique<TIntervalData>();
        setCell(interval->Top, 0);
        setCell(interval->Base, 2);
        setCell(interval->Value, 12);
        moisture->AddData(std::move(interval));
        messages->Seen.clear();
        // A new name in each pass keeps the question of duplicates out of this test.
        const QString name = warnings ? QStringLiteral("BH-20") : QStringLiteral("BH-21");
        // As the options leave them: neither name is a track of the project yet.
        const TDbWriteResult result = Write(*data, name, [](TTransferOptions &o) {
            // Keeps the tick of every other row as the options set it and can only take ticks
            // away, so Gamma is written if it was ticked before.
            for (TFieldSelectorRow &r : o.PDGrd.Rows)
                r.Ticked = r.Ticked && r.WrField != QLatin1String("Resistivity");
            for (TFieldSelectorRow &r : o.IDGrd.Rows)
                r.Ticked = r.Ticked && r.WrField != QLatin1String("Moisture");
        });
        ASSERT_EQ(result.Kind, TDbWriteResult::Written) << LogText().toStdString();
        const QString where =
            QStringLiteral("WHERE {id BhId} = (SELECT {id BhId} FROM {id Location} WHERE {id Name} = '%1')").arg(name);
        EXPECT_EQ(Count(QStringLiteral("Point"), where), 3) << "Gamma, a track of the project, alone";
        EXPECT_EQ(Count(QStringLiteral("Interval"), where), 0) << LogText().toStdString();
        EXPECT_EQ(Count(QStringLiteral("Lithology"), where), 1);
        const QStringList named{
            QStringLiteral("The Point Data sheet \"Resistivity\" was not written: it is not mapped to a track on the "
                           "\"Point Data\" page of the transfer options"),
            QStringLiteral("The Interval Data sheet \"Moisture\" was not written: it is not mapped to a track on the "
                           "\"Interval Data\" page of the transfer options")};
        // The exact number matters: a sheet that was written, such as Gamma or Lith, must not be
        // listed as left out.
        ASSERT_EQ(result.LeftOut.size(), named.size()) << LogText().toStdString();
        const QString log = LogText(), shown = Shown();
        for (int i = 0; i < named.size(); ++i) {
            EXPECT_TRUE(result.LeftOut[i].startsWith(named[i])) << result.LeftOut[i].toStdString();
            EXPECT_TRUE(log.contains(named[i])) << log.toStdString();
            // Turning data warnings off silences the box but not the log or the result, so the
            // caller can still tell that the page is not fully saved.
            EXPECT_EQ(shown.contains(named[i]), warnings) << shown.toStdString();
        }
        EXPECT_EQ(shown.contains(QStringLiteral("The borehole \"%1\" was written").arg(name)), warnings);
    }
}

// Writes the same curves twice, once from a bundle and once as separate tables, and expects
// identical rows. The bundle is a way of storing curves in memory and must make no difference to
// the project.
TEST_F(DbWriter, BundledCurvesAreWrittenAsTablesOfTheirOwnAre)
{
    // Short curves side by side, as a LAS import leaves them.
    const auto curves = [] {
        auto data = std::make_unique<TWRDataModule>();
        data->BaseDepth = 10;
        const TPointDataList shape{QString(), QString()};
        auto depths = std::make_shared<const std::vector<double>>(std::vector<double>{1, 2, 3});
        // Opens a bundle of 200 curves that share one column of 3 depths.
        const int bundle = data->OpenBundle(QStringLiteral("Run 1"), shape.Columns, depths, 3, 200);
        for (int c = 0; c < 200; ++c) {
            const int at = data->AddOpenCurve(bundle, QStringLiteral("K%1").arg(c));
            for (int r = 0; r < 3; ++r)
                data->AppendToOpenCurve(at, r, c + r * 0.5);
        }
        // The curves are filled while the bundle is open; closing it completes the data set before
        // it is handed out.
        data->CloseBundle(bundle);
        return data;
    };
    // Every third curve left out, each other one a track of its own name; the
    // tracks' writer is kept from curve to curve.
    const auto choose = [](TTransferOptions &o) {
        // Row r of the options belongs to curve K followed by r, and a row is ticked unless r is
        // divisible by 3. K0, K3 and so on up to K198 are left out, which is 67 of the 200 curves.
        for (int r = 0; r < int(o.PDGrd.Rows.size()); ++r)
            o.PDGrd.SetRow(o.PDGrd.Rows[size_t(r)].WrField, r, r % 3 != 0);
        // The depth factor has to reach the bundle's shared depths as well, once for each curve
        // and not repeatedly: 1, 2, 3 become 2, 4, 6.
        o.MultiplyDepths = true;
        o.DepthMult = 2;
    };
    auto bundled = curves();
    auto tables = curves();
    // Splits the second copy into ordinary tables, so both writes start from the same numbers in
    // the two different forms.
    tables->UnbundleAll();
    ASSERT_EQ(Write(*bundled, QStringLiteral("BH-B"), choose).Kind, TDbWriteResult::Written) << LogText().toStdString();
    ASSERT_EQ(Write(*tables, QStringLiteral("BH-T"), choose).Kind, TDbWriteResult::Written) << LogText().toStdString();
    QStringList written[2];
    // The flag also serves as the index: element 1 takes the rows of the bundled borehole and
    // element 0 those of the separate tables. Sorting by track name and depth makes the two lists
    // comparable line by line.
    for (const bool fromBundle : {true, false}) {
        TDBBaseData db(folder);
        TDbCursor q(*db.Conn,
                    QStringLiteral("SELECT {id T}.{id Name}, {id P}.{id Depth}, {id P}.{id Value} FROM {id Point} {id P} "
                                   "JOIN {id PointType} {id T} ON {id T}.{id PointTypeId} = {id P}.{id PointTypeId} "
                                   "JOIN {id Location} {id L} ON {id L}.{id BhId} = {id P}.{id BhId} "
                                   "WHERE {id L}.{id Name} = :n ORDER BY 1, 2"),
                    {{QStringLiteral("n"), fromBundle ? QStringLiteral("BH-B") : QStringLiteral("BH-T")}});
        while (q.Next())
            written[fromBundle] << QStringLiteral("%1|%2|%3").arg(q.Value(0).toString()).arg(q.Value(1).toDouble()).arg(q.Value(2).toDouble());
        q.Finish();
    }
    EXPECT_EQ(written[true], written[false]);
    // Leaves 200 - 67 = 133 curves with 3 rows each, 399 rows in all. The number guards against
    // two lists that are equal because both are empty.
    EXPECT_EQ(written[true].size(), 133 * 3);
    // The last row of K5 has value 5 + 2 * 0.5 = 6 at depth 3, doubled to 6.
    EXPECT_TRUE(written[true].contains(QStringLiteral("K5|6|6"))) << "each curve under its own track";
    EXPECT_FALSE(written[true].filter(QStringLiteral("K6|")).size());
}

// Reads BH-1, writes it back as an update and reads it again. All sheets and the header are
// compared as text, which covers the reader and the writer together: a value that one of them
// changes and the other does not change back shows up here.
TEST_F(DbWriter, RoundTripWithUpdate)
{
    // Written back and read again, BH-1 is what it was, cell by cell, but for what
    // the project cannot hold: a symbol's base and size, a Munsell colour, and the
    // sheets of kinds no writer takes.
    auto cells = [](const TWRDataModule &data) {
        // The function names the columns to leave out of the comparison for each kind; an empty
        // list compares them all.
        auto all = DataSetCells(data, [](TWRData kind) {
            if (kind == wrSymbol)
                return QStringList{QStringLiteral("Base"), QStringLiteral("Size")};
            if (kind == wrLithology)
                return QStringList{QStringLiteral("Munsell Color")};
            return QStringList();
        });
        // The keys begin with the number of the kind and a slash, so the part before the slash
        // tells whether the kind has a sheet description. Erasing gives the next iterator, which
        // is why the loop header does not advance.
        for (auto it = all.begin(); it != all.end();)
            it = SheetOf(TWRData(it->first.section(QLatin1Char('/'), 0, 0).toInt())) ? std::next(it) : all.erase(it);
        // The header joins the map as one more sheet, so the same loop compares it. Seventeen
        // digits are enough to tell any two doubles apart.
        all[QStringLiteral("header")] = QStringList{data.Name,
                                                   QString::number(data.Easting, 'g', 17),
                                                   QString::number(data.Northing, 'g', 17),
                                                   QString::number(data.Elevation, 'g', 17),
                                                   QString::number(data.Collar, 'g', 17),
                                                   QString::number(data.TopDepth, 'g', 17),
                                                   QString::number(data.BaseDepth, 'g', 17),
                                                   data.Comments};
        return all;
    };
    // The seeded image row names core.png: a missing image is not written again.
    QImage core(4, 10, QImage::Format_RGB32);
    core.fill(Qt::gray);
    ASSERT_TRUE(core.save(QDir(folder).filePath(QStringLiteral("core.png")), "PNG"));
    auto first = Read(folder, QStringLiteral("BH-1"));
    ASSERT_TRUE(first);
    // Taken before the write, which receives the data set by a changeable reference, so nothing
    // done to it there can slip into the expectation.
    auto expected = cells(*first);
    // A fill carries only its keyword: one in no keyword file ("odd") is written
    // with the default pattern, which reads back as no keyword.
    for (QString &row : expected[QStringLiteral("%1/Pattern@Pattern").arg(int(wrFill))])
        if (row.endsWith(QStringLiteral("|odd")))
            row.chop(3);
    auto update = [](TTransferOptions &o) { o.ReplaceOpts = TLocReplaceOpts::lroUpdate; };
    ASSERT_EQ(Write(*first, QStringLiteral("BH-1"), update).Kind, TDbWriteResult::Written) << LogText().toStdString();
    auto again = Read(folder, QStringLiteral("BH-1"));
    ASSERT_TRUE(again);
    const auto back = cells(*again);
    for (const auto &[sheet, rows] : expected) {
        SCOPED_TRACE(sheet.toStdString());
        const auto found = back.find(sheet);
        ASSERT_TRUE(found != back.end());
        // The sizes are asserted first, because the loop below uses the expected row numbers on
        // the other list.
        ASSERT_EQ(found->second.size(), rows.size());
        for (qsizetype r = 0; r < rows.size(); ++r)
            EXPECT_EQ(found->second.at(r).toStdString(), rows.at(r).toStdString()) << "row " << r;
    }
    // The loop goes over the expected sheets alone; equal sizes rule out a sheet that the round
    // trip added.
    EXPECT_EQ(back.size(), expected.size());
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(DbWriter, CommentsComeBackAsTheyWentAtEveryRoundTrip)
{
    // Each comment goes to the project and back twice, as a new borehole and then
    // as an Update: no break or line is added after the last line.
    const QStringList comments{QStringLiteral("Drilled by Acme"), QStringLiteral("First line<br>\r\nSecond line"),
                               QStringLiteral("Salt & pepper<br>\r\n<br>\r\nafter an empty line"),
                               QStringLiteral("x")};
    auto update = [](TTransferOptions &o) { o.ReplaceOpts = TLocReplaceOpts::lroUpdate; };
    for (const QString &comment : comments) {
        SCOPED_TRACE(comment.toStdString());
        // A fresh data set for each comment, written under one name throughout. The first comment
        // creates BH-C even though the choice is Update, and the later ones replace what is there.
        auto data = dataSet();
        data->Comments = comment;
        ASSERT_EQ(Write(*data, QStringLiteral("BH-C"), update).Kind, TDbWriteResult::Written) << LogText().toStdString();
        for (int cycle = 1; cycle <= 2; ++cycle) {
            auto back = Read(folder, QStringLiteral("BH-C"));
            ASSERT_TRUE(back);
            // Two cycles, because a change that creeps in with each write may be missing from the
            // first result and appear in the second.
            EXPECT_EQ(back->Comments.toStdString(), comment.toStdString()) << "cycle " << cycle;
            ASSERT_EQ(Write(*back, QStringLiteral("BH-C"), update).Kind, TDbWriteResult::Written);
        }
    }
}

// In a project with a collar offset the writer has to store the difference from the elevation, not
// the collar itself.
TEST_F(DbWriter, CollarOffsetProject)
{
    TProjectLayout layout;
    layout.Name = QStringLiteral("Offset");
    layout.CollarOffset = true;
    // Makes a second project beside the one from SetUp and points the helpers at it.
    folder = MakeTerrafoldProject(dir.path(), layout);
    auto data = dataSet();
    ASSERT_EQ(Write(*data, QStringLiteral("BH-9")).Kind, TDbWriteResult::Written) << LogText().toStdString();
    // The collar of 101.5 less the elevation of 100 gives 1.5, the reverse of the sum the reader
    // forms.
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT {id CollarOffset} FROM {id Location} WHERE {id Name} = 'BH-9'")).toDouble(), 1.5);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT {id SymbolTypeId} FROM {id Location} WHERE {id Name} = 'BH-9'")).toInt(),
              DefaultSymbolRec().Number());
}

// Edit texts have no table of their own. The options either append them to the comments or map
// them to columns of Location, and both ways are tried here with the same items.
TEST_F(DbWriter, EditTextItems)
{
    // The declared length of 10 is what the value is later cut to. SQLite does not enforce such a
    // length, so the cut must come from the writer.
    ExecSql(database, {QStringLiteral("ALTER TABLE Location ADD COLUMN SiteName NVARCHAR(10)")});
    auto withTexts = [] {
        auto data = dataSet();
        auto *texts = data->AddNewList(QString(), QString(), wrText);
        texts->AddData(std::make_unique<TEditData>(QString(), QStringLiteral("Site Name"), QStringLiteral("Twelve chars"), 0));
        // An item without a text tells the two ways apart: it still gets its line in the comments,
        // but causes no report when its column is missing.
        texts->AddData(std::make_unique<TEditData>(QString(), QStringLiteral("Nowhere"), QString(), 1));
        return data;
    };
    {
        auto data = withTexts();
        ASSERT_EQ(Write(*data, QStringLiteral("BH-9"),
                        [](TTransferOptions &o) {
                            o.FieldMap = TOptFieldMap::ofmComment;
                        })
                      .Kind,
                  TDbWriteResult::Written);
        // Each item becomes one line: the name filled up with dots to 20 characters, a colon and
        // the text. The lines follow the cleaned comment, and the last one has no break after it.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT {id Comments} FROM {id Location} WHERE {id Name} = 'BH-9'")).toString(),
                  QStringLiteral("First\r\nSecond & third\r\n") + PadWithDots(QStringLiteral("Site Name"), 20) +
                      QStringLiteral(": Twelve chars\r\n") + PadWithDots(QStringLiteral("Nowhere"), 20) + QStringLiteral(": "));
    }
    {
        auto data = withTexts();
        // The edit texts were added last, so the last list is theirs. The third item has a text
        // but will be mapped to a column that does not exist.
        data->Items(data->Count() - 1)
            ->AddData(std::make_unique<TEditData>(QString(), QStringLiteral("Rig"), QStringLiteral("Auger"), 2));
        ASSERT_EQ(Write(*data, QStringLiteral("BH-10"),
                        [](TTransferOptions &o) {
                            o.FieldMap = TOptFieldMap::ofmMap;
                            for (TFieldSelectorRow &r : o.ETGrd.Rows) {
                                if (r.WrField == QLatin1String("Site Name"))
                                    r = {true, r.WrField, QStringLiteral("SiteName")};
                                if (r.WrField == QLatin1String("Nowhere"))
                                    r = {true, r.WrField, QStringLiteral("Missing")};
                                if (r.WrField == QLatin1String("Rig"))
                                    r = {true, r.WrField, QStringLiteral("Absent")};
                            }
                        })
                      .Kind,
                  TDbWriteResult::Written)
            << LogText().toStdString();
        // "Twelve chars" has 12 characters, of which the column takes the first 10.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT {id SiteName} FROM {id Location} WHERE {id Name} = 'BH-10'")).toString(),
                  QStringLiteral("Twelve cha"));
        const QString log = LogText();
        EXPECT_TRUE(log.contains(QStringLiteral("Value for \"Site Name\" was truncated to 10 characters."))) << log.toStdString();
        // A missing column is reported only where there was a text to put in it.
        for (const auto &[item, reported] : {std::pair{"Nowhere", false}, std::pair{"Rig", true}})
            EXPECT_EQ(log.contains(QStringLiteral("The field \"%1\" was not found in the Terrafold Location table.")
                                       .arg(QLatin1String(item))),
                      reported)
                << item;
        // Two mapped columns are missing, but just the one for Rig had a text to lose.
        EXPECT_EQ(log.count(QStringLiteral("Missing field")), 1) << log.toStdString();
    }
}

// Four image rows go in and two are written. The test follows depths given in reverse, an image
// from outside the project folder, a header that uses up the whole image and a file that is no
// image.
TEST_F(DbWriter, Bitmaps)
{
    const QString other = dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(other);
    auto png = [](const QString &path, int height, Qt::GlobalColor colour) {
        QImage image(4, height, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
    };
    png(QDir(folder).filePath(QStringLiteral("log.png")), 100, Qt::red);
    // Same file name but another height and colour, so the writer cannot take the copy already in
    // the project for this one.
    png(QDir(other).filePath(QStringLiteral("log.png")), 50, Qt::blue);
    WriteBytes(QDir(folder).filePath(QStringLiteral("old.wmf")), QByteArrayLiteral("not an image"));
    auto data = std::make_unique<TWRDataModule>();
    auto *images = data->AddNewList(QStringLiteral("Core"), QString(), wrBitmap);
    auto add = [&](const QString &file, double top, double base, int header, int footer) {
        auto row = std::make_unique<TBitmapData>();
        setCell(row->Top, top);
        setCell(row->Base, base);
        row->Filename = file;
        row->HeaderPixels = header;
        row->FooterPixels = footer;
        images->AddData(std::move(row));
    };
    add(QDir(folder).filePath(QStringLiteral("log.png")), 20, 10, 0, 0); // reversed, whole image
    add(QDir(other).filePath(QStringLiteral("log.png")), 30, 40, 0, -1);  // copied in as log_01.png
    // The image is 100 pixels high, so a header of 100 pixels leaves no part of it between header
    // and footer and the row is not saved.
    add(QDir(folder).filePath(QStringLiteral("log.png")), 50, 60, 100, 0); // header = footer after the rule
    add(QDir(folder).filePath(QStringLiteral("old.wmf")), 70, 80, 0, 0);
    ASSERT_EQ(Write(*data, QStringLiteral("BH-9")).Kind, TDbWriteResult::Written) << LogText().toStdString();
    TDBBaseData db(folder);
    TDbCursor q(*db.Conn, QStringLiteral("SELECT {id Depth1}, {id Depth2}, {id Depth1Adj}, {id Depth2Adj}, {id Filename}, "
                                         "{id BitmapHeight} FROM {id Bitmap} WHERE {id BhId} = (SELECT {id BhId} FROM "
                                         "{id Location} WHERE {id Name} = 'BH-9') ORDER BY {id Depth1}"));
    QStringList rows;
    while (q.Next())
        rows << QStringLiteral("%1/%2/%3/%4/%5/%6")
                    .arg(q.Value(0).toDouble())
                    .arg(q.Value(1).toDouble())
                    .arg(q.Value(2).toDouble())
                    .arg(q.Value(3).toDouble())
                    .arg(q.Value(4).toString())
                    .arg(q.Value(5).toInt());
    q.Finish();
    // The reversed row is stored as 10 to 20, and the heights 100 and 50 show that each row refers
    // to its own image. Both rows use the whole image, so the adjusted depths equal the plain
    // ones.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("10/20/10/20/log.png/100"), QStringLiteral("30/40/30/40/log_01.png/50")}));
    const QString log = LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Bitmap depths are reversed, depths were switched.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Bitmap format not recognized.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Rows Not Saved")));
}

TEST_F(DbWriter, ServerStatementsAsTheServerGetsThem)
{
    // No server here: an SQLite copy of the project stands in for it, and the
    // statements are compared as the text a server would be sent.
    ProjectWithoutDatabase(QStringLiteral("Server"),
                           QStringLiteral("[CONNPARAMS]\r\nDriverId=MSSQL\r\nServer=h\r\nDatabase=Wells\r\nOSAuthent=Yes\r\n"));
    // Keeps the path of the SQLite database that SetUp made; folder already belongs to the server
    // project by now.
    const QString stand = database;
    // The server's catalogue views, attached to every connection to the stand-in.
    const QString catalogue = dir.filePath(QStringLiteral("catalogue.sqlite"));
    {
        QStringList statements{QStringLiteral("CREATE TABLE SCHEMATA (CATALOG_NAME TEXT, SCHEMA_NAME TEXT)"),
                               QStringLiteral("INSERT INTO SCHEMATA VALUES ('Wells', 'dbo')"),
                               QStringLiteral("CREATE TABLE TABLES (TABLE_CATALOG TEXT, TABLE_SCHEMA TEXT, TABLE_NAME TEXT)")};
        TDbConnection project(QStringLiteral("DriverId=SQLite;Database=") + stand);
        // The catalogue has to list the tables the copy really has, under the database name from
        // the INI, so that looking up a table there gives the right answer.
        for (const QString &table : project.Tables())
            statements << QStringLiteral("INSERT INTO TABLES VALUES ('Wells', 'dbo', '%1')").arg(table);
        // SQLite accepts an empty file as a database without tables, so this is all it takes to
        // create one for the statements.
        WriteBytes(catalogue, QByteArray());
        ExecSql(catalogue, statements);
    }
    // Each of these setters returns what was in force before, and that is kept so it can be put
    // back below.
    const TDbOpenSeam savedSeam = SetDbOpenSeam([stand](const QStringList &) { return stand; });
    // An attached database belongs to a single connection, so it has to be attached anew each time
    // one is opened. The alias lets queries name INFORMATION_SCHEMA as they do on the server.
    const TDbStandInSetup savedSetup = SetDbStandInSetup([catalogue](TDbConnection &conn) {
        conn.Execute(QStringLiteral("ATTACH DATABASE :File AS {id INFORMATION_SCHEMA}"),
                     {{QStringLiteral("File"), catalogue}});
    });
    QStringList log;
    // The log is a local variable, so the pointer to it must be taken out again before this test
    // ends.
    QStringList *savedLog = SetDbStatementLogForTesting(&log);
    auto data = dataSet();
    auto *texts = data->AddNewList(QString(), QString(), wrText);
    texts->AddData(std::make_unique<TEditData>(QString(), QStringLiteral("Contractor"), QStringLiteral("Acme"), 0));
    const TDbWriteResult added = Write(*data, QStringLiteral("BH-9"), [](TTransferOptions &o) {
        o.FieldMap = TOptFieldMap::ofmMap;
        // Two named variables, because AddLocationField takes them by reference. The field must be
        // added before the loop below can map the item to it.
        QString name = QStringLiteral("Contractor"), description = name;
        o.AddLocationField(name, description);
        for (TFieldSelectorRow &r : o.ETGrd.Rows)
            if (r.WrField == QLatin1String("Contractor"))
                r = {true, r.WrField, QStringLiteral("Contractor")};
    });
    // Copied before clearing, so the statements of the creating write and of the update can be
    // checked apart.
    const QStringList created = log;
    log.clear();
    auto again = dataSet();
    const TDbWriteResult updated =
        Write(*again, QStringLiteral("BH-1"), [](TTransferOptions &o) { o.ReplaceOpts = TLocReplaceOpts::lroUpdate; });
    // All three hooks are restored before the first ASSERT. A failing ASSERT leaves the test at
    // once, and later tests would then run with this catalogue and write to a list that no longer
    // exists.
    SetDbStatementLogForTesting(savedLog);
    SetDbStandInSetup(savedSetup);
    SetDbOpenSeam(savedSeam);
    ASSERT_EQ(added.Kind, TDbWriteResult::Written) << LogText().toStdString();
    ASSERT_EQ(updated.Kind, TDbWriteResult::Written) << LogText().toStdString();
    // The project's statements, one line each (the dictionary is an SQLite file of
    // the program's own).
    auto project = [](const QStringList &all) {
        QStringList out;
        for (const QString &sql : all)
            if (!sql.contains(QStringLiteral("\"dd")) && !sql.startsWith(QStringLiteral("ATTACH")))
                out << sql.simplified();
        return out;
    };
    const QStringList first = project(created);
    const QStringList second = project(log);
    for (const QString &sql : first + second) {
        EXPECT_FALSE(sql.contains(QLatin1Char('"')) || sql.contains(QStringLiteral("LIMIT")) ||
                     sql.contains(QStringLiteral("last_insert_rowid")) || sql.contains(QStringLiteral("pragma"),
                                                                                          Qt::CaseInsensitive))
            << "SQLite's own form: " << sql.toStdString();
        EXPECT_FALSE(sql.contains(QStringLiteral("BH-9")) || sql.contains(QStringLiteral("Acme")))
            << "values go as parameters: " << sql.toStdString();
    }
    const QString locationInsert =
        QStringLiteral("INSERT INTO [Location] ([SymbolTypeId], [Color], [ShowOnMap], [Surveyed], [Name], [Easting], "
                       "[Northing], [Elevation], [CollarElevation], [TotalDepth], [Contractor], [Comments]) VALUES "
                       "(:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11)");
    // A parameterised INSERT runs in a scope of its own on the server: the key is
    // asked for in the INSERT's batch, never by a statement after it.
    const QString key = QStringLiteral("; SELECT SCOPE_IDENTITY()");
    const qsizetype alter = first.indexOf(QStringLiteral("ALTER TABLE [Location] ADD [Contractor] NVARCHAR (80) NULL ;"));
    // The searches on the list match whole statements, so this finds the INSERT only with the
    // request for the key directly attached.
    const qsizetype insert = first.indexOf(locationInsert + key);
    ASSERT_GE(alter, 0) << first.join(QLatin1Char('\n')).toStdString();
    ASSERT_GT(insert, alter) << "the column is added before the row";
    EXPECT_TRUE(first.contains(
        QStringLiteral("INSERT INTO [AquiferType] ([Background], [Density], [FillPercent], [Foreground], [GValue], "
                       "[Name], [PatternSize], [PatternThick], [PatternTypeId], [ShowInLegend]) VALUES (:v0, :v1, :v2, "
                       ":v3, :v4, :v5, :v6, :v7, :v8, :v9)") +
        key))
        << "a new type row";
    EXPECT_FALSE((first + second).contains(QStringLiteral("SELECT SCOPE_IDENTITY()")));
    // Rows of points and layers have no use for their new key. As whole statements are compared,
    // these texts also prove that no key request follows them.
    for (const char *sql : {"INSERT INTO [Point] ([BhId], [PointTypeId], [Depth], [Value]) VALUES (:BhId, :TypeId, "
                            ":Depth, :Var2)",
                            "INSERT INTO [Lithology] ( [BhId], [Depth1], [Depth2], [LithTypeId], [Comment], "
                            "[LineStyle], [LineWidth], [LineColor], [LineAmp] ) VALUES (:BhId, :Depth1, :Depth2, "
                            ":TypeId, :Comment, :LineStyle, :LineWidth, :LineColor, :LineAmp)"})
        EXPECT_TRUE(first.contains(QLatin1String(sql)) && second.contains(QLatin1String(sql))) << "no key asked: " << sql;
    // The deletes show the scope of an update: points go by borehole and track, so other tracks
    // stay, while layer tables are emptied for the whole borehole.
    for (const char *sql :
         {"UPDATE [Location] SET [Name] = :p0, [Easting] = :p1, [Northing] = :p2, [Elevation] = :p3, "
          "[CollarElevation] = :p4, [TotalDepth] = :p5, [Comments] = :p6 WHERE [BhId] = :BhId",
          "DELETE FROM [Point] WHERE [BhId] = :BhId and [PointTypeId] = :TypeId",
          "DELETE FROM [Lithology] WHERE [BhId] = :BhId", "DELETE FROM [Vector] WHERE [BhId] = :BhId"})
        EXPECT_TRUE(second.contains(QLatin1String(sql))) << sql;
    EXPECT_TRUE(second.filter(QStringLiteral("ALTER")).isEmpty()) << "the column is there now";
}

TEST_F(DbWriter, AccessProjectIsRefusedBeforeAnything)
{
    // The INI text still has its %1 here, because the database path depends on the folder that
    // this call creates.
    const TProjectLayout layout =
        ProjectWithoutDatabase(QStringLiteral("Old"), QStringLiteral("[CONNPARAMS]\r\nDriverId=MSAcc\r\nDatabase=%1\r\n"));
    const QString mdb = QDir(folder).filePath(QStringLiteral("Old.mdb"));
    WriteBytes(mdb, QByteArrayLiteral("placeholder"));
    // Writes the INI again with the real path filled in, now that the folder is known.
    QFile ini(ProjectIniFile(folder, layout));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(layout.IniText.arg(mdb).toUtf8());
    ini.close();
    auto data = dataSet();
    // The refusal is a failed result with a message, not an exception.
    EXPECT_EQ(Write(*data, QStringLiteral("BH-9")).Kind, TDbWriteResult::Failed);
    EXPECT_TRUE(Shown().contains(QStringLiteral("can only be read here"))) << Shown().toStdString();
    // The file began with the 11 bytes of "placeholder", and the same size afterwards shows that
    // the refusal came before any writing.
    EXPECT_EQ(QFile(mdb).size(), qint64(11)) << "nothing written";
}

} // namespace
} // namespace wm::test
