// The cell transforms of the AGS import and the code lists of its lookups.
#include "exchange/ags/ags_transforms.h"

#include "exchange/ags/ags_dictionary.h"
#include "exchange/text/column_block_readers.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

TEST(AgsTransforms, CodeListsKeepTheFirstEntryOfACodeAndRefuseAnEmptyOne)
{
    // AddIdCodeItem returns the index of the entry it added, or -1 for an empty code, which leaves
    // the list as it was.
    TIdCodeList list;
    EXPECT_EQ(list.AddIdCodeItem(QString(), QStringLiteral("nothing"), 1), -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.AddIdCodeItem(QStringLiteral("CP"), QStringLiteral("Cable percussion"), 1), 0);
    EXPECT_EQ(list.AddIdCodeItem(QStringLiteral("RC"), QStringLiteral("Rotary core"), 2), 1);
    // A code that repeats an earlier one in other letters is still appended, here at index 2. Only
    // the search decides between the two: Find takes the first match, so "Cp" gives 0 and never
    // reaches the later entry.
    EXPECT_EQ(list.AddIdCodeItem(QStringLiteral("cp"), QStringLiteral("Second cable"), 3), 2);

    // 99 is no index of this three-entry list, so it shows whether a search wrote to the variable.
    int index = 99;
    EXPECT_TRUE(list.Find(QStringLiteral("Cp"), index));
    EXPECT_EQ(index, 0) << "the first of two entries of one code";
    EXPECT_TRUE(list.FindDesc(QStringLiteral("ROTARY CORE"), index));
    EXPECT_EQ(index, 1);
    index = 99;
    EXPECT_FALSE(list.Find(QStringLiteral("XX"), index));
    EXPECT_FALSE(list.FindDesc(QStringLiteral("XX"), index));
    EXPECT_EQ(index, 99) << "untouched when not found";
}

TEST(AgsTransforms, CellsPassAsTheyStandOrThroughTheirLookupList)
{
    TInputBlock block;
    block.ColTitles = {QStringLiteral("LOCA_ID"), QStringLiteral("LOCA_TYPE")};
    block.ColCount = 2;
    block.AddRow({QStringLiteral("BH1"), QStringLiteral("cp")});
    block.AddRow({QStringLiteral("BH2"), QStringLiteral("ZZ")});
    // The empty type is a case of its own: it must come out of the lookup empty.
    block.AddRow({QStringLiteral("BH3"), QString()});

    const TImportTransform copy(block, QStringLiteral("Name"), QStringLiteral("loca_type"));
    EXPECT_EQ(copy.AGS_Idx, 1) << "headings are found ignoring case";
    EXPECT_EQ(copy.ASGValue(block, 0), QStringLiteral("cp"));

    // The pairs run from code to description. Row 0 holds "cp", which matches "CP" ignoring case;
    // row 1 holds "ZZ", which has no pair and so passes unchanged.
    const TImportLookupTransform lookup(block, QStringLiteral("Name"), QStringLiteral("LOCA_TYPE"),
                                        {{QStringLiteral("CP"), QStringLiteral("Cable percussion")},
                                         {QStringLiteral("RO"), QStringLiteral("Rotary open hole")}});
    EXPECT_EQ(lookup.ASGValue(block, 0), QStringLiteral("Cable percussion"));
    EXPECT_EQ(lookup.ASGValue(block, 1), QStringLiteral("ZZ"));
    EXPECT_EQ(lookup.ASGValue(block, 2), QString());

    // Until AGSTitle_Idx points at a column, the title value is the text of AGSTitleField itself.
    // With the index at 0 it is the cell of that column in the same row, so row 1 gives "BH2".
    TImportValueTransform title(block, QStringLiteral("Value"), QStringLiteral("LOCA_TYPE"));
    title.AGSTitleField = QStringLiteral("LOCA_TYPE");
    EXPECT_EQ(title.ASGTitleValue(block, 1), QStringLiteral("LOCA_TYPE"));
    title.AGSTitle_Idx = 0;
    EXPECT_EQ(title.ASGTitleValue(block, 1), QStringLiteral("BH2"));

    // The heading is looked up in the constructor, so the refusal comes before any cell is asked
    // for.
    try {
        TImportTransform missing(block, QStringLiteral("Name"), QStringLiteral("LOCA_NONE"));
        ADD_FAILURE() << "a heading the block lacks is refused";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The column 'LOCA_NONE' was not found in input block"));
    }
}

TEST(AgsTransforms, DatesAreReadInTheUnitsOfTheirColumnAndHandedOnInIso8601)
{
    struct Case {
        const char *Cell;
        const char *Unit;
        const char *Expected;  // ISO 8601 text, or the error
    };
    // ISO dates are read whatever the unit says, so a sheet with mixed forms still converts. An
    // empty cell is no error but becomes 1899-12-30, the zero day of Delphi and OLE dates. 31
    // February is refused, not rolled over into March.
    const Case cases[] = {
        {"2019-05-13", "", "2019-05-13T00:00:00.000Z"},
        {"2019-05-13", "dd/mm/yyyy", "2019-05-13T00:00:00.000Z"},
        {"2019-05-13T10:30:00", "", "2019-05-13T10:30:00.000Z"},
        {"13/05/2019", "dd/mm/yyyy", "2019-05-13T00:00:00.000Z"},
        {"05/13/2019", "MM/DD/YYYY", "2019-05-13T00:00:00.000Z"},
        {"20190513", "", "2019-05-13T00:00:00.000Z"},
        {"", "dd/mm/yyyy", "1899-12-30T00:00:00.000Z"},
        {"2019-13-45", "", "'2019-13-45' is not a valid date"},
        {"31/02/2019", "dd/mm/yyyy", "'31/02/2019' is not a valid date"},
        {"soon", "dd/mm/yyyy", "'soon' is not a valid date"},
        {"2019", "", "'2019' is not a valid date"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Cell);
        TInputBlock block;
        block.ColTitles = {QStringLiteral("LOCA_ID"), QStringLiteral("MONG_DATE")};
        // Units stand parallel to the titles, so the date format belongs at index 1, under
        // MONG_DATE.
        block.ColUnits = {QString(), QLatin1String(c.Unit)};
        block.ColCount = 2;
        block.AddRow({QStringLiteral("BH1"), QLatin1String(c.Cell)});
        const TImportDateTransform date(block, QStringLiteral("Sample Date"), QStringLiteral("MONG_DATE"));
        QString result;
        // The error text goes into the same variable as a good result, so one Expected column
        // serves both. Other exception types are not caught and fail the test.
        try {
            result = date.ASGValue(block, 0);
        } catch (const EConvertError &e) {
            result = e.Message();
        }
        EXPECT_EQ(result, QLatin1String(c.Expected));
    }
}

} // namespace
} // namespace wm
