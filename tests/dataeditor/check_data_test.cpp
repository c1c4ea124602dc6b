// The report of "Check Data against LogDesign" on small data sets built here.
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/packed_points.h"
#include "data/point_data.h"
#include "dataeditor/check_data.h"

#include <gtest/gtest.h>

#include <memory>

namespace wm {
namespace {

// A data set from "kind:name" for tables and "kind:name=entry,entry" for the
// entries of an Edit Note or Edit Text table.
std::unique_ptr<TWRDataModule> dataSet(std::initializer_list<std::pair<TWRData, const char *>> tables)
{
    auto data = std::make_unique<TWRDataModule>();
    for (const auto &[kind, lines] : tables) {
        const QString text = QString::fromLatin1(lines);
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        // A text without '=' gives indexOf -1, so the whole of it is the table name.
        // "=Client,Driller" has its '=' at 0, which leaves the name empty and makes the rest two
        // entries.
        TBaseDataList *table = data->AddNewList(eq < 0 ? text : text.left(eq), QString(), kind);
        // Splitting keeps empty parts, so a text ending in '=' still adds one entry, with an empty
        // name; leave the '=' out for a table without entries.
        if (eq >= 0)
            for (const QString &entry : text.mid(eq + 1).split(QLatin1Char(',')))
                table->AddData(std::make_unique<TEditData>(QString(), entry, QString(), 0));
    }
    return data;
}

// Builds the whole expected report, both headings included. Callers give only the finished "name -
// kind" lines, and since the lists are compared whole, the order of those lines counts too.
QStringList report(std::initializer_list<QString> dataLines, std::initializer_list<QString> designLines)
{
    const QString rule(40, QLatin1Char('='));
    QStringList lines{rule, QStringLiteral(" Entities in Data but not in LogDesign"), rule};
    // A section without lines still holds one line, the "none" marker, so report({}, {}) is never
    // an empty list.
    lines << (dataLines.size() ? QStringList(dataLines) : QStringList{QStringLiteral(" -- none --")});
    lines << QString() << rule << QStringLiteral(" Entities in LogDesign but not in Data") << rule;
    lines << (designLines.size() ? QStringList(designLines) : QStringList{QStringLiteral(" -- none --")});
    return lines;
}

TEST(CheckDataReport, MatchingSetsReportNothingInEitherSection)
{
    // The design differs from the data only in letter case and in the order of the two header
    // entries, so neither may count as a difference.
    const auto data = dataSet({{wrText, "=Client,Driller"}, {wrPoint, "Gamma"}, {wrLithology, "Lith"}});
    const auto design = dataSet({{wrText, "=driller,CLIENT"}, {wrPoint, "GAMMA"}, {wrLithology, "lith"}});
    EXPECT_EQ(CheckDataReport(*data, *design), report({}, {}));
}

TEST(CheckDataReport, EntriesAndTablesMissingOnEitherSide)
{
    struct Case {
        const char *what;
        std::unique_ptr<TWRDataModule> data;
        std::unique_ptr<TWRDataModule> design;
        QStringList expected;
    };
    // A plain array lets each Case be built in place; an initializer_list would have to copy its
    // elements, which the unique_ptr members forbid. Empty lists on both sides of an expected
    // report mean that the match was found from the data and from the design alike.
    Case cases[] = {
        {"an entry of a matched Edit Text table, each way",
         dataSet({{wrText, "=Client,Driller"}}), dataSet({{wrText, "=Client,Rig"}}),
         report({QStringLiteral("Driller - Edit Text")}, {QStringLiteral("Rig - Edit Text")})},
        {"an unmatched Edit Note table lists every entry",
         dataSet({{wrNote, "=Remarks,Weather"}}), dataSet({}),
         report({QStringLiteral("Remarks - Edit Note"), QStringLiteral("Weather - Edit Note")}, {})},
        {"a table of the same name but another kind is no match",
         dataSet({{wrPoint, "Moisture"}}), dataSet({{wrInterval, "Moisture"}}),
         report({QStringLiteral("Moisture - Point Data")}, {QStringLiteral("Moisture - Interval Data")})},
        {"a curve shown as a header text, and the text kept as a curve",
         dataSet({{wrPoint, "Gamma"}}), dataSet({{wrText, "=gamma"}}), report({}, {})},
        {"interval data shown as interval text, each way",
         dataSet({{wrInterval, "Recovery"}}), dataSet({{wrIntervalText, "RECOVERY"}}), report({}, {})},
        {"a stand-in of another name does not count",
         dataSet({{wrPoint, "Gamma"}, {wrInterval, "Recovery"}}),
         dataSet({{wrText, "=Neutron"}, {wrIntervalText, "Core"}}),
         report({QStringLiteral("Gamma - Point Data"), QStringLiteral("Recovery - Interval Data")},
                {QStringLiteral("Neutron - Edit Text"), QStringLiteral("Core - Interval Text")})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckDataReport(*c.data, *c.design), c.expected);
    }
}

// Curves held side by side are checked where they lie: none is made a table of
// its own, and the report is the one their tables give.
TEST(CheckDataReport, ShortCurvesHeldSideBySideStayThere)
{
    const auto data = dataSet({{wrText, "=Client"}, {wrPoint, "Gamma"}, {wrPoint, "Sonic"}, {wrPoint, "Neutron"}});
    // Starts at 1 because table 0 is the Edit Text table, which is no curve.
    for (int i = 1; i < data->Count(); ++i) {
        auto *curve = dynamic_cast<TPointDataList *>(data->Items(i));
        ASSERT_NE(curve, nullptr);
        // Each curve gets its values in packed form first and is bundled after that. These are
        // assertions because the report below would prove nothing about bundled curves if either
        // step failed.
        ASSERT_TRUE(curve->TakePacked(std::make_unique<TPackedPoints>(std::make_shared<std::vector<double>>(
            std::vector<double>{1, 2}))));
        data->Bundle(i);
        ASSERT_TRUE(data->IsBundled(i));
    }
    // "sonic" is a header entry here and stands in for the Sonic curve, while GAMMA matches Gamma.
    // That leaves Neutron only in the data and Density only in the design.
    const auto design = dataSet({{wrText, "=client,sonic"}, {wrPoint, "GAMMA"}, {wrPoint, "Density"}});
    EXPECT_EQ(CheckDataReport(*data, *design),
              report({QStringLiteral("Neutron - Point Data")}, {QStringLiteral("Density - Point Data")}));
    // Looked at again after the report, since a check that unbundled a curve could still give the
    // right lines.
    for (int i = 1; i < data->Count(); ++i)
        EXPECT_TRUE(data->IsBundled(i)) << i;
}

} // namespace
} // namespace wm
