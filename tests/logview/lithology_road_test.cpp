// The lithology road from end to end: the sample borehole compiled with the
// sample design, saved as a compiled log, read back, saved again and drawn page
// by page. The log and the page images stay in a folder of the build tree (the
// test prints it) so that the pages can be looked at.
#include "compile/data_compile.h"
#include "design/ld_kinds.h"
#include "compile/lithology_builders.h"
#include "compile/lv_header.h"
#include "compile/value_builders.h"
#include "compile/wr_graphics.h"
#include "compile/wr_lithology.h"
#include "compile/wr_registry.h"
#include "data/base_data_list.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "data/text_data.h"
#include "design/ld_base_list.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/munsell_colors.h"
#include "foundation/zaruro.h"
#include "logview/log_page_renderer.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"
#include "sample_road_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <iostream>
#include <memory>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

// The colour expected for a Munsell notation the table does not know.
constexpr TColor kWhite = 0xFFFFFF;

// The data rows a record of the pattern column came from: a lithology row or an
// interbed with the same depths and keyword.
const TFillData *sourceRow(const TWRDataModule &data, const QString &key, double top, double base)
{
    // Both tables go by the name "Lithology" and are told apart by kind. Lithology rows are
    // searched first, so one of them wins over an interbed with the same keyword and depths.
    for (TWRData kind : {wrLithology, wrInterbed}) {
        const TBaseDataList *table = data.FindDataList(QStringLiteral("Lithology"), kind);
        if (!table)
            continue;
        for (const std::unique_ptr<TBaseData> &row : table->Rows()) {
            const auto *fill = dynamic_cast<const TFillData *>(row.get());
            // Depths are compared without a tolerance, so a match needs the compiled record to
            // carry the row's numbers unchanged. IsReal comes first to keep a depth that is not a
            // number out of the comparison.
            if (fill && fill->Key == key && fill->Top.IsReal() && fill->Base.IsReal() &&
                fill->Top.Value == top && fill->Base.Value == base)
                return fill;
        }
    }
    return nullptr;
}

// The notation is a field of the two row types and is reached by a cast to each; a row of another
// type gives an empty text.
QString munsellOf(const TFillData &row)
{
    if (const auto *lith = dynamic_cast<const TLithologyData *>(&row))
        return lith->Munsell;
    if (const auto *bed = dynamic_cast<const TInterbedData *>(&row))
        return bed->Munsell;
    return QString();
}

using LithologyRoad = TSampleRoad;

TEST_F(LithologyRoad, SampleBoreholeCompilesSavesLoadsAndDraws)
{
    const std::unique_ptr<TWRCompiler> compiled = CompileSample();
    ASSERT_TRUE(compiled);
    TWRCompiler &compiler = *compiled;
    // The rows the compiler read, kept at hand so that each compiled record can be traced back to
    // its source.
    const std::unique_ptr<TWRDataModule> &data = sampleData;
    // A sample compiles without a question.
    EXPECT_TRUE(messages->Seen.isEmpty());

    // ---- The compiled columns ----
    TWRBaseList &log = *compiler.WRList;
    const int first = FirstBodyColumn(log);
    ASSERT_GE(first, 0);

    const TBaseDataList *lithology = data->FindDataList(QStringLiteral("Lithology"), wrLithology);
    const TBaseDataList *interbeds = data->FindDataList(QStringLiteral("Lithology"), wrInterbed);
    ASSERT_NE(lithology, nullptr);
    ASSERT_NE(interbeds, nullptr);
    // A row with both depths is an interval. One with a top only is a note, provided it has a
    // keyword or a description; a row with neither counts as nothing.
    int intervals = 0;
    int notes = 0;
    for (const std::unique_ptr<TBaseData> &row : lithology->Rows()) {
        // The cast is to a reference, so a row of another type throws and fails the test instead
        // of being passed over.
        const auto &lith = dynamic_cast<const TLithologyData &>(*row);
        if (lith.Top.IsReal() && lith.Base.IsReal())
            ++intervals;
        else if (lith.Top.IsReal() && !(lith.Key.isEmpty() && lith.Description.isEmpty()))
            ++notes;
    }
    EXPECT_GE(intervals, 8);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(interbeds->Count(), 2);

    int patternColumns = 0;
    int munsellColumns = 0;
    int descriptionColumns = 0;
    for (TWRBase *object : log) {
        if (auto *pattern = dynamic_cast<TWRLithologyPattern *>(object)) {
            ++patternColumns;
            // Pattern columns take the intervals and the interbeds but no notes: 8 intervals and 2
            // interbeds would make 10 records, with one text and one contact for each.
            const int records = intervals + interbeds->Count();
            EXPECT_EQ(pattern->Data.size(), qsizetype(TLithSize) * records);
            EXPECT_EQ(pattern->DText.size(), records);
            EXPECT_EQ(pattern->Contacts.size(), records);
            if (!pattern->UseMunsell)
                continue;
            ++munsellColumns;
            int found = 0;
            // Record i, its keyword DText[i] and its contact share one index, so the three lists
            // must stay in step.
            for (int i = 0; i < LithCount(pattern->Data); ++i) {
                const TLith lith = ReadLith(pattern->Data, i);
                const TFillData *row = sourceRow(*data, pattern->DText[i], lith.Top, lith.Base);
                ASSERT_NE(row, nullptr) << i;
                // FindColor gives a negative number for an unknown notation, and the record must
                // then be white.
                const int known = GetMunsell().FindColor(munsellOf(*row));
                EXPECT_EQ(lith.Munsell, known >= 0 ? TColor(known) : kWhite) << munsellOf(*row).toStdString();
                found += known >= 0;
            }
            // Most rows name a notation of the shipped table.
            EXPECT_GT(found, LithCount(pattern->Data) / 2);
        } else if (auto *description = dynamic_cast<TWRLithologyDescription *>(object)) {
            ++descriptionColumns;
            const int records = LithCount(description->Data);
            // The description column takes the notes but no interbeds, the reverse of the pattern
            // columns.
            EXPECT_EQ(records, intervals + notes);
            // Two texts belong to each record here, against one in a pattern column, so 9 records
            // would need 18 texts.
            EXPECT_EQ(description->DText.size(), 2 * records);
            EXPECT_EQ(description->Contacts.size(), records);
            // A note has no base, and its record carries -1e27 there. Exactly one such record must
            // come out, matching the one note counted in the source rows.
            int pointNotes = 0;
            for (int i = 0; i < records; ++i)
                pointNotes += ReadLith(description->Data, i).Base == -1e27;
            EXPECT_EQ(pointNotes, 1);
        }
    }
    EXPECT_EQ(patternColumns, 2);
    EXPECT_EQ(munsellColumns, 1);
    EXPECT_EQ(descriptionColumns, 1);

    // ---- File round trip ----
    const QString folder = OutputFolder(QStringLiteral("lithology-road"));
    std::cout << "[ lithology road ] compiled log and pages in " << folder.toStdString() << std::endl;
    // The compiler still has to hold its list here; further down the list is moved into the first
    // renderer.
    std::unique_ptr<TWRBaseList> loaded = SaveLoadSaveAgain(compiler, folder);
    ASSERT_TRUE(loaded);

    // ---- Pages ----
    TLogPageRenderer before(std::move(compiler.WRList));
    // Drawn from the list as compiled, to be compared with the first page of the list that went
    // through the file.
    const QImage beforePage = before.RenderPage(0, 96);
    ASSERT_FALSE(beforePage.isNull());

    TLogPageRenderer after(std::move(loaded));
    const int pages = after.PageCount();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(before.PageCount(), pages);
    for (int page = 0; page < pages; ++page) {
        const QImage sheet = after.RenderPage(page, 96);
        ASSERT_FALSE(sheet.isNull()) << page;
        const QString png = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(page + 1));
        EXPECT_TRUE(sheet.save(png, "PNG")) << png.toStdString();
        // Page 1 alone is compared pixel by pixel; the later pages have to be drawn and saved.
        if (page == 0) {
            ASSERT_EQ(sheet.size(), beforePage.size());
            // QImage finds images of different formats unequal, so both are brought to RGB32,
            // where the comparison also leaves out the unused alpha byte.
            EXPECT_TRUE(sheet.convertToFormat(QImage::Format_RGB32) ==
                        beforePage.convertToFormat(QImage::Format_RGB32))
                << "page 1 drawn from the loaded log differs from page 1 drawn before saving";
        }
    }
    // Checked last, so that it covers compiling, saving, loading and drawing together.
    EXPECT_TRUE(messages->Windows.isEmpty());
}

} // namespace
