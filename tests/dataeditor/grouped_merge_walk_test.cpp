// The grouped loaders' merge against a literal transcription of the row-by-row
// walk it replaces: a row index R stepping down a plain grid, inserting rows into
// the middle of it. The loaders must give the same grid cell for cell.
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/grid_loaders.h"
#include "foundation/dn_text.h"
#include "foundation/job_feedback.h"
#include "platform/format_settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace wm {
namespace {

using TPlainGrid = std::vector<std::vector<QString>>;

struct TWalkRow {
    std::vector<QString> keys;  // Depth; Top, Base; Top, Base, Sample Date
    QString value;
};

// ---- The transcription ----

bool delphiSameValue(double a, double b)
{
    double epsilon = std::min(std::fabs(a), std::fabs(b)) * 1e-12;
    if (epsilon < 1e-12)
        epsilon = 1e-12;
    return a > b ? (a - b) <= epsilon : (b - a) <= epsilon;
}

double gridKey(const QString &text, bool isDate)
{
    if (isDate) {
        const QDateTime value = StrToDateTimeDefLocal(text, QDateTime());
        return value.isValid() ? DateTimeToDaySerial(value) : 0;
    }
    return StrToFloatDefLocal(text, -1.7e308);
}

// Steps 3 to 7 of showing a table on a grouped page, one grid row at a time. The
// keys are compared signed (the mended rule); everything else as the walk has it.
void literalWalk(TPlainGrid &grid, TWRData kind, const QString &tableName, int tableCount,
                 const std::vector<TWalkRow> &rows)
{
    const bool point = kind == wrPoint || kind == wrPointText;
    const int fixed = point ? 1 : (kind == wrTmInterval ? 3 : 2);
    const bool exact = kind == wrPointText || kind == wrIntervalText || kind == wrVerticalText;
    int colCount = int(grid[0].size());
    const auto resizeRows = [&](int count) {
        const size_t old = grid.size();
        grid.resize(size_t(count));
        for (size_t r = old; r < grid.size(); ++r)
            grid[r].assign(size_t(colCount), QString());
    };

    int valueCol = 0;
    if (grid[0][0] != (point ? "Depth" : "Top")) {
        const TDataFields &fields = KindFields(kind);
        colCount = fields.Count();
        for (auto &row : grid)
            row.resize(size_t(colCount));
        for (int c = 0; c < colCount; ++c)
            grid[0][size_t(c)] = QString::fromLatin1(fields.At(c).Title);
        resizeRows(std::max(tableCount + 5, 10));
        valueCol = fixed;
    } else {
        valueCol = colCount;
        ++colCount;
        for (auto &row : grid)
            row.resize(size_t(colCount));
        if (!point && int(grid.size()) < tableCount + 1)
            resizeRows(tableCount + 1);
    }
    grid[0][size_t(valueCol)] = tableName;

    const auto write = [&](int r, const TWalkRow &row) {
        for (int k = 0; k < fixed; ++k)
            grid[size_t(r)][size_t(k)] = row.keys[size_t(k)];
        grid[size_t(r)][size_t(valueCol)] = row.value;
    };
    const auto insertAt = [&](int r) { grid.insert(grid.begin() + r, std::vector<QString>(size_t(colCount))); };

    int R = 0;
    for (const TWalkRow &row : rows) {
        for (;;) {
            ++R;
            if (R == int(grid.size()))
                resizeRows(R + 1);
            const bool keysEmpty = point ? grid[size_t(R)][0].isEmpty()
                                         : grid[size_t(R)][0].isEmpty() && grid[size_t(R)][1].isEmpty();
            if (keysEmpty) {
                if (kind == wrTmInterval)
                    insertAt(R);
                write(R, row);
                break;
            }
            int order = 0;  // -1: the grid's key is smaller
            for (int k = 0; k < fixed && order == 0; ++k) {
                const double g = gridKey(grid[size_t(R)][size_t(k)], k == 2);
                const double t = gridKey(row.keys[size_t(k)], k == 2);
                if (exact ? g == t : delphiSameValue(g, t))
                    continue;
                order = g < t ? -1 : 1;
            }
            if (order == 0) {
                grid[size_t(R)][size_t(valueCol)] = row.value;
                break;
            }
            if (order < 0)
                continue;
            insertAt(R);
            write(R, row);
            if (kind == wrPointText)
                resizeRows(int(grid.size()) + 1);
            break;
        }
    }
}

// ---- Random tables ----

const QStringList kKeyPool = {"", "", "1", "2", "2.0000000000001", "-2", "3.5", "10", "abc", "-0.5", "1,000"};
const QStringList kValuePool = {"", "7", "1.25", "x", "  ", "<b>b</b>", "-3"};
const double kDatePool[] = {0, 45000, 45000.25, 45001};

QString pick(QRandomGenerator &random, const QStringList &pool) { return pool[int(random.bounded(pool.size()))]; }

TBaseDataList &randomTable(TWRDataModule &set, TWRData kind, const QString &name, QRandomGenerator &random)
{
    TBaseDataList &table = *set.AddNewList(name, "G", kind);
    const int count = int(random.bounded(14));
    // Mostly ascending keys, as stored tables are, with the odd row out of order.
    QStringList sortedKeys = {"-2", "-0.5", "1", "2", "2.0000000000001", "3.5", "10", "1,000"};
    int at = 0;
    for (int i = 0; i < count; ++i) {
        QString top;
        if (random.bounded(4) == 0) {
            top = pick(random, kKeyPool);
        } else {
            at = std::min(at + int(random.bounded(2)), int(sortedKeys.size()) - 1);
            top = sortedKeys[at];
        }
        const QString base = random.bounded(5) == 0 ? pick(random, kKeyPool) : top;
        const QString value = pick(random, kValuePool);
        std::unique_ptr<TBaseData> row;
        switch (kind) {
        case wrPoint: {
            auto r = std::make_unique<TPointData>();
            r->Depth.SetValue(top);
            r->Value.SetValue(value);
            row = std::move(r);
            break;
        }
        case wrPointText: {
            auto r = std::make_unique<TPointTextData>();
            r->Depth.SetValue(top);
            r->Text = value;
            row = std::move(r);
            break;
        }
        case wrInterval:
        case wrTmInterval: {
            auto r = kind == wrTmInterval ? std::make_unique<TTmIntervalData>() : std::make_unique<TIntervalData>();
            r->Top.SetValue(top);
            r->Base.SetValue(base);
            r->Value.SetValue(value);
            if (auto *timed = dynamic_cast<TTmIntervalData *>(r.get()))
                timed->SampleDate = kDatePool[random.bounded(4)];
            row = std::move(r);
            break;
        }
        default: {
            auto r = std::make_unique<TIntervalTextData>();
            r->Top.SetValue(top);
            r->Base.SetValue(base);
            r->Text = value;
            row = std::move(r);
            break;
        }
        }
        table.AddData(std::move(row));
    }
    return table;
}

// The texts the walk writes for each row of the table, in the table's order.
std::vector<TWalkRow> walkRows(const TBaseDataList &table)
{
    std::vector<TWalkRow> rows;
    for (const auto &data : table.Rows()) {
        TWalkRow row;
        if (const auto *point = dynamic_cast<const TPointData *>(data.get())) {
            row.keys = {point->Depth.AsText()};
            row.value = point->Value.AsText();
        } else if (const auto *text = dynamic_cast<const TPointTextData *>(data.get())) {
            row.keys = {text->Depth.AsText()};
            row.value = text->Text;
        } else if (const auto *timed = dynamic_cast<const TTmIntervalData *>(data.get())) {
            row.keys = {timed->Top.AsText(), timed->Base.AsText(),
                        DateTimeToStr(DaySerialToDateTime(timed->SampleDate), LocalFormatSettings)};
            row.value = timed->Value.AsText();
        } else if (const auto *interval = dynamic_cast<const TIntervalData *>(data.get())) {
            row.keys = {interval->Top.AsText(), interval->Base.AsText()};
            row.value = interval->Value.AsText();
        } else if (const auto *textRow = dynamic_cast<const TIntervalTextData *>(data.get())) {
            row.keys = {textRow->Top.AsText(), textRow->Base.AsText()};
            row.value = textRow->Text;
        }
        rows.push_back(row);
    }
    return rows;
}

TPlainGrid snapshot(const TBaseGridModel &grid)
{
    TPlainGrid plain(size_t(grid.RowCount()));
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            plain[size_t(r)].push_back(grid.Cells(c, r));
    return plain;
}

TEST(GroupedMergeWalk, TheLinearMergeEqualsTheRowByRowWalkOnRandomTables)
{
    const TWRData kinds[] = {wrPoint, wrPointText, wrInterval, wrTmInterval, wrIntervalText, wrVerticalText};
    int insertions = 0;
    for (TWRData kind : kinds) {
        for (quint32 seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(WRDataName(kind).toStdString() + " seed " + std::to_string(seed));
            QRandomGenerator random(seed);
            TWRDataModule set;
            TBaseGridModel grid;
            const auto loader = NewLoader(kind);
            const int tables = 1 + int(random.bounded(8));
            TPlainGrid expected = snapshot(grid);
            for (int t = 0; t < tables; ++t) {
                TBaseDataList &table = randomTable(set, kind, QStringLiteral("T%1").arg(t), random);
                loader->FillDataSheet(table, grid);  // sorts a point table first
                const size_t before = expected.size();
                literalWalk(expected, kind, table.TableName, table.Count(), walkRows(table));
                insertions += int(expected.size() - before);
                ASSERT_EQ(snapshot(grid), expected) << "after table " << t;
            }
            EXPECT_FALSE(grid.Modified());
        }
    }
    EXPECT_GT(insertions, 100) << "the random tables must exercise insertions";
}

TEST(GroupedMergeWalk, AHundredThousandInterleavedRowsMergeIntoOnePage)
{
    TWRDataModule set;
    TBaseDataList &a = *set.AddNewList("A", "G", wrPoint);
    TBaseDataList &b = *set.AddNewList("B", "G", wrPoint);
    const int rows = 100'000;
    for (int i = 0; i < rows; ++i) {
        auto first = std::make_unique<TPointData>();
        first->Depth.SetValue(double(2 * i), fkReal);
        first->Value.SetValue(double(i), fkReal);
        a.AddData(std::move(first));
        auto second = std::make_unique<TPointData>();
        second->Depth.SetValue(double(2 * i + 1), fkReal);
        second->Value.SetValue(double(-i), fkReal);
        b.AddData(std::move(second));
    }
    TBaseGridModel grid;
    const auto loader = NewLoader(wrPoint);
    loader->FillDataSheet(a, grid);
    loader->FillDataSheet(b, grid);
    // Every row of B but the last goes in between two rows of A; the last takes the
    // first empty row after them.
    ASSERT_EQ(grid.RowCount(), rows + 5 + rows - 1);
    for (int r = 1; r <= 2 * rows; ++r) {
        ASSERT_EQ(StrToFloatDefLocal(grid.CellRef(0, r), -1), double(r - 1)) << r;
        ASSERT_EQ(grid.CellRef(r % 2 == 1 ? 1 : 2, r).isEmpty(), false) << r;
    }
}

// ---- Curves with null readings left out ----

// A curve as a LAS import leaves it with its null readings left out: packed over
// the depth column of its section, at the positions it has a reading for.
struct TGappedCurve {
    QString Name;
    QString Group;
    int Column = 0;                        // which of the case's depth columns
    std::vector<std::pair<int, double>> Readings;  // position, value (NaN: an empty cell)
};

struct TGappedCase {
    const char *Name;
    std::vector<std::vector<double>> Columns;
    std::vector<TGappedCurve> Curves;
};

// Readings at every position of a column of n but those in gaps.
std::vector<std::pair<int, double>> readingsBut(int n, std::initializer_list<int> gaps, double offset)
{
    std::vector<std::pair<int, double>> readings;
    for (int i = 0; i < n; ++i) {
        if (std::find(gaps.begin(), gaps.end(), i) == gaps.end())
            readings.emplace_back(i, offset + i * 0.25);
    }
    return readings;
}

std::vector<double> depthColumn(int n, double top, double step)
{
    std::vector<double> depths;
    for (int i = 0; i < n; ++i)
        depths.push_back(top + i * step);
    return depths;
}

std::vector<TGappedCase> gappedCases()
{
    constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
    std::vector<TGappedCase> cases;
    // The first curve lacks the top, a run in the middle and the last eight depths
    // (more than the empty rows a fresh page keeps); each later curve has readings
    // where every curve before it had none, and lacks depths of its own.
    cases.push_back({"curves missing different depths",
                     {depthColumn(24, 1000.1, 0.1)},
                     {{"GR", "Log", 0, readingsBut(24, {0, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23}, 40)},
                      {"RHOB", "Log", 0, readingsBut(24, {1, 6, 12, 23}, 2.1)},
                      {"NPHI", "Log", 0, readingsBut(24, {0, 2, 3, 5, 7, 9, 22}, -0.5)},
                      {"DT", "Log", 0, {{0, 88}, {7, kEmpty}, {23, 91.125}}},
                      {"SP", "Log", 0, {}}}});
    // Two sections' curves on two pages, the curves of one page interleaved with
    // the other's; a depth column of negative and fractional depths.
    cases.push_back({"two depth columns on two pages",
                     {depthColumn(12, -3.5, 0.5), depthColumn(9, 0.001, 0.002)},
                     {{"A1", "Log", 0, readingsBut(12, {0, 11}, 1)},
                      {"B1", "Tops", 1, readingsBut(9, {4}, 7)},
                      {"A2", "Log", 0, readingsBut(12, {3, 4, 5, 6, 7, 8, 9, 10}, 2)},
                      {"B2", "Tops", 1, readingsBut(9, {0, 1, 2, 3, 5, 6, 7, 8}, 8)},
                      {"A3", "Log", 0, readingsBut(12, {1, 2}, 3)}}});
    // Random gaps through many curves, a few percent of the readings missing.
    std::mt19937 random(103);
    TGappedCase scattered{"scattered nulls", {depthColumn(400, 250, 0.125)}, {}};
    for (int c = 0; c < 12; ++c) {
        TGappedCurve curve{QStringLiteral("CV%1").arg(c), "Log", 0, {}};
        for (int i = 0; i < 400; ++i) {
            if (random() % 100 >= 4)
                curve.Readings.emplace_back(i, double(int(random() % 200000)) / 1000.0 - 50);
        }
        scattered.Curves.push_back(curve);
    }
    cases.push_back(scattered);
    return cases;
}

// Shown on the editor's pages, curves each missing different depths give each
// page the cells the row-by-row walk gives from their rows (later curves' rows
// merged in before, between and after the page's rows); saved back, every curve
// holds its own rows again, its empty ones too, and no row at a depth only
// another curve has, packed, with the page's cell texts.
// In the user's locale of a decimal comma as well.
TEST(GroupedMergeWalk, CurvesMissingDifferentDepthsMergeAsTheWalkDoes)
{
    test::ScopedSettings settings;
    for (const char *locale : {"en_US", "de_DE"}) {
        test::ScopedLocale scoped{QString::fromLatin1(locale)};
        for (const TGappedCase &c : gappedCases()) {
            SCOPED_TRACE(std::string(c.Name) + " in " + locale);
            TDataEditorModel editor;
            editor.WrData = std::make_unique<TWRDataModule>();
            std::vector<std::shared_ptr<const std::vector<double>>> columns;
            for (const auto &column : c.Columns)
                columns.push_back(std::make_shared<const std::vector<double>>(column));
            for (const TGappedCurve &curve : c.Curves) {
                auto *points = dynamic_cast<TPointDataList *>(editor.WrData->AddNewList(curve.Name, curve.Group, wrPoint));
                ASSERT_TRUE(points && points->BeginPacked(columns[size_t(curve.Column)]));
                for (const auto &[position, value] : curve.Readings)
                    ASSERT_TRUE(points->AppendPacked(position, value));
            }
            editor.LoadEditor(NoJobFeedback());

            // The walk over each page's curves in the data set's order; reading
            // their rows makes row objects of them, so only after the load.
            std::map<QString, TPlainGrid> expected;
            for (int t = 0; t < editor.WrData->Count(); ++t) {
                TBaseDataList &table = *editor.WrData->Items(t);
                TPlainGrid &page = expected.try_emplace(table.GroupName, TPlainGrid(5, std::vector<QString>(5))).first->second;
                literalWalk(page, wrPoint, table.TableName, table.Count(), walkRows(table));
            }
            ASSERT_EQ(editor.PageCount(), int(expected.size()));
            for (int p = 0; p < editor.PageCount(); ++p) {
                const QString &caption = editor.Page(p).Caption;
                ASSERT_EQ(snapshot(editor.Grid(p)), expected.at(caption)) << caption.toStdString();
            }

            editor.SaveEditor(NoJobFeedback());
            for (int p = 0; p < editor.PageCount(); ++p) {
                const TBaseGridModel &grid = editor.Grid(p);
                for (int col = 1; col < grid.ColCount(); ++col) {
                    TBaseDataList *saved = editor.WrData->FindDataList(grid.Cells(col, 0), wrPoint);
                    ASSERT_NE(saved, nullptr);
                    EXPECT_TRUE(saved->IsPacked()) << grid.Cells(col, 0).toStdString();
                    std::vector<QString> rows;
                    for (const auto &row : saved->Rows()) {
                        const auto &point = dynamic_cast<const TPointData &>(*row);
                        rows.push_back(point.Depth.AsText() + "=" + point.Value.AsText());
                    }
                    std::vector<QString> cells;
                    for (int r = 1; r < grid.RowCount(); ++r) {
                        if (!grid.CellIsEmpty(0, r) && (!grid.CellIsEmpty(col, r) || grid.CellIsEmptyRow(col, r)))
                            cells.push_back(grid.Cells(0, r) + "=" + grid.Cells(col, r));
                    }
                    ASSERT_EQ(rows, cells) << grid.Cells(col, 0).toStdString();
                }
            }
        }
    }
}

} // namespace
} // namespace wm
