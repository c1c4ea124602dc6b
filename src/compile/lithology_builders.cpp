/*
 * Compiles lithology tables into a pattern column and a description column. The pattern column is
 * first gathered in a list: the row step appends the checked lithology intervals, InsertInterbed
 * then places the interbeds among them, and only after that does writeLithList put the list into
 * the column. A profile curve, when the design asks for one, is read last. The description column
 * needs no such list, so its rows go straight into the column as they are read.
 */
#include "compile/lithology_builders.h"

#include "design/ld_curve.h"
#include "design/ld_kinds.h"
#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "design/ld_lithology.h"
#include "foundation/dn_html_convert.h"
#include "foundation/exceptions.h"
#include "foundation/munsell_colors.h"

#include <cmath>
#include <memory>
#include <utility>

namespace wm {

namespace {

constexpr TColor kWhite = 0xFFFFFF;

// The colours of Munsell notations for one column. A table that cannot be
// loaded is tried once per column; its notations then give white like any
// notation the table does not know.
class TMunsellLookup {
public:
    // White stands for an empty notation, an unknown one and a table that failed. Any Exception
    // raised by the lookup, whatever its cause, switches it off for the rest of the column.
    TColor ColorOf(const QString &notation)
    {
        if (notation.isEmpty() || fUnavailable)
            return kWhite;
        try {
            QString title;
            int color = -1;
            GetMunsell().StrToMunsell(notation, title, color);
            return color < 0 ? kWhite : TColor(color);
        } catch (const Exception &) {
            fUnavailable = true;
            return kWhite;
        }
    }

private:
    bool fUnavailable = false;
};

// Adds one entry per record to each of the three streams, an empty keyword or contact included, so
// that they can be matched by position.
void writeLithList(TWRLithologyPattern &column, const std::vector<TListLith> &list)
{
    for (const TListLith &entry : list) {
        AddTextLine(column.DText, entry.Key);
        AppendLith(column.Data, entry.Lith);
        AddTextLine(column.Contacts, entry.Contact);
    }
}

void readProfile(TWRCompiler &compiler, TWRLithologyPattern &column)
{
    TBaseDataList *table = compiler.Data->FindDataList(column.ProfileName, DesignDataKinds(ldCurve));
    if (!table)
        return;
    // Points are appended in row order, so the sort has to come first for the profile to run by
    // depth.
    table->DoSort(sfDepth);
    for (const std::unique_ptr<TBaseData> &row : table->Rows()) {
        const auto *point = dynamic_cast<const TPointData *>(row.get());
        if (point && point->Depth.IsReal() && point->Value.IsReal())
            AppendProfilePoint(column.ProfileStream, point->Depth.Value, point->Value.Value);
    }
}

} // namespace

// Takes the limits in either order and counts both as inside: 7 lies in 10 to 5, and 10 lies in 0
// to 10 as well as in 10 to 20.
bool InInterval(double depth, double top, double base)
{
    if (top > base)
        std::swap(top, base);
    return depth >= top && depth <= base;
}

// Places an interbed behind the record that holds it, which is never shortened: 0 to 10 and 10 to
// 20 with a bed 4 to 6 become 0 to 10, 4 to 6, 10 to 20.
void InsertInterbed(std::vector<TListLith> &list, const TListLith &interbed)
{
    const double top = interbed.Lith.Top;
    const double base = interbed.Lith.Base;
    // The test for an empty list has to come first, as front needs an element. A bed ending above
    // the first record goes to the start.
    if (list.empty() || list.front().Lith.Top > base) {
        list.insert(list.begin(), interbed);
        return;
    }
    // The host is the first record holding both ends of the bed. A bed of 8 to 12 over 0 to 10 and
    // 10 to 20 has none and goes to the end of the list.
    std::size_t host = 0;
    while (host < list.size() &&
           !(InInterval(top, list[host].Lith.Top, list[host].Lith.Base) &&
             InInterval(base, list[host].Lith.Top, list[host].Lith.Base)))
        ++host;
    if (host == list.size()) {
        list.push_back(interbed);
        return;
    }
    if (base > list[host].Lith.Base) {
        // The host is inverted and the interbed reaches below its base: the part of
        // the host under the interbed follows as a record of its own.
        TListLith lower;
        // With a host from 10 to 5 and a bed from 6 to 8, the list holds the host, the bed and
        // then this record from 8 to 5. It takes the host's colour and keyword but no contact.
        lower.Lith.Top = base;
        lower.Lith.Base = list[host].Lith.Base;
        lower.Lith.Munsell = list[host].Lith.Munsell;
        lower.Key = list[host].Key;
        const auto at = list.begin() + std::ptrdiff_t(host) + 1;
        // The first insert may move the list's storage, so the second works from the position it
        // returned and not from at.
        const auto after = list.insert(at, interbed);
        list.insert(after + 1, std::move(lower));
        return;
    }
    // Passes records that start above the bed's base, such as beds placed earlier in the same
    // host: with 0 to 10, 2 to 3 and 10 to 20, a bed 5 to 6 goes between the last two.
    std::size_t at = host + 1;
    while (at < list.size() && list[at].Lith.Top < base)
        ++at;
    list.insert(list.begin() + std::ptrdiff_t(at), interbed);
}

void SaveLithologyPattern(TWRCompiler &compiler, const TldLithology &item, TBaseDataList *lithology,
                          TBaseDataList *interbeds)
{
    // Both are used by the row step and again for the interbeds, so a Munsell table that failed
    // for the lithology is not tried again for them.
    std::vector<TListLith> list;
    TMunsellLookup munsell;

    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilLithologyPattern);
    steps.SortRows = true;
    steps.CopyProperties = CopyPropertiesAs<TWRLithologyPattern, TldLithology>([](auto &column, const auto &design) {
        column.Border = design.Border;
        column.Profile = design.Profile;
        column.ProfileName = design.ProfileName;
        column.ProfileLeftVal = design.ProfileLeftVal;
        column.ProfileRightVal = design.ProfileRightVal;
        column.ProfileLeft2Right = design.ProfileLeft2Right;
        column.ForceBaseline = design.ForceBaseline;
        column.UseMunsell = design.UseMunsell;
    });
    steps.ReadRow = [&list, &munsell](TColumnWriter &writer, TBaseData &row) {
        const auto *lith = dynamic_cast<const TLithologyData *>(&row);
        if (!lith || !lith->Top.IsReal() || !lith->Base.IsReal())
            return;
        double top = lith->Top.Value;
        double base = lith->Base.Value;
        if (!writer.CheckInterval(top, base))
            return;
        writer.WidenRange(top);
        writer.WidenRange(base);
        TListLith entry;
        entry.Lith.Top = top;
        entry.Lith.Base = base;
        entry.Lith.Munsell = munsell.ColorOf(lith->Munsell);
        entry.Key = lith->Key;
        entry.Contact = lith->Contact;
        list.push_back(std::move(entry));
    };
    auto &column = BuildBodyColumn<TWRLithologyPattern>(compiler, item, lithology, steps);

    if (interbeds && interbeds->Count() > 0) {
        interbeds->DoSort(sfDepth);
        TColumnWriter writer(compiler, column, steps.Label);
        for (const std::unique_ptr<TBaseData> &row : interbeds->Rows()) {
            // Interbeds do not go through CheckInterval, so their limits enter the list as stored,
            // inverted ones too, and their contact stays empty.
            const auto *bed = dynamic_cast<const TInterbedData *>(row.get());
            if (!bed || !bed->Top.IsReal() || !bed->Base.IsReal())
                continue;
            writer.WidenRange(bed->Top.Value);
            writer.WidenRange(bed->Base.Value);
            TListLith entry;
            entry.Lith.Top = bed->Top.Value;
            entry.Lith.Base = bed->Base.Value;
            entry.Lith.Munsell = munsell.ColorOf(bed->Munsell);
            entry.Key = bed->Key;
            InsertInterbed(list, entry);
        }
    }

    writeLithList(column, list);
    if (column.Profile)
        readProfile(compiler, column);
}

void SaveLithologyDescription(TWRCompiler &compiler, const TldDescription &item, TBaseDataList *lithology)
{
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilLithology);
    steps.SortRows = true;
    steps.CopyProperties = CopyPropertiesAs<TWRLithologyDescription, TldDescription>([](auto &column, const auto &design) {
        column.Border = design.Border;
        column.ForceBaseline = design.ForceBaseline;
        column.Font = design.Font;
        column.Alignment = unsigned(design.Alignment);
        // A negative (or unreadable) margin would push the text out of the column.
        column.Margin = std::isfinite(design.Margin) && design.Margin > 0 ? design.Margin : 0.0;
        column.AutoOffset = design.AutoOffset;
        column.MoveUp = design.MoveUp;
        column.PlotKeyword = design.PlotKeyword;
        column.PlotKeywordColon = design.PlotKeywordColon;
        column.PlotDescription = design.PlotDescription;
        column.DrawLines = design.DrawLines;
        column.PlotParens = design.PlotParens;
        column.Elevation = design.Elevation;
        column.Thickness = design.Thickness;
        column.UseThickPrefix = design.UseThickPrefix;
        column.NewLine = design.NewLine;
        column.IntTop = design.IntTop;
        column.IntBase = design.IntBase;
        column.IntPrefix = design.IntPrefix;
        column.IntSeparator = design.IntSeparator;
        column.IntPostfix = design.IntPostfix;
        column.ThickPrefix = design.ThickPrefix;
        column.IntDecimals = design.IntDecimals;
        column.TrailingZeros = design.TrailingZeros;
        column.IntThousands = design.IntThousands;
        column.KeyFontStyle = design.KeyFontStyle;
        column.ExtendLine = design.ExtendLine;
        column.ShowDepth = design.ShowDepth;
        column.DepthMacro = design.DepthMacro;
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        const auto *lith = dynamic_cast<const TLithologyData *>(&row);
        if (!lith || !lith->Top.IsReal())
            return;
        double top = lith->Top.Value;
        // The base keeps this marker for a row that has only a top, so its record still fills both
        // fields.
        double base = CompiledMissingValue;
        if (!lith->Base.IsReal()) {
            // A point note: a description at one depth, never checked.
            if (lith->Key.isEmpty() && lith->Description.isEmpty())
                return;
            writer.WidenRange(top);
        } else {
            base = lith->Base.Value;
            if (!writer.CheckInterval(top, base))
                return;
            writer.WidenRange(base);
            writer.WidenRange(top);
        }
        // Contact, record, keyword and description are added together for every kept row, empty
        // texts included; leaving one out would shift the entries of the rows after it.
        auto &column = writer.ColumnAs<TWRLithologyDescription>();
        AddTextLine(column.Contacts, lith->Contact);
        TLith record;
        record.Top = top;
        record.Base = base;
        AppendLith(column.Data, record);
        writer.AddLine(lith->Key);
        writer.AddLine(EscapeUnknownTags(lith->Description));
    };
    BuildBodyColumn<TWRLithologyDescription>(compiler, item, lithology, steps);
}

void RegisterLithologyBuilders()
{
    // Only the pattern column is given interbeds; ldLith is also the one kind for which the
    // compiler looks them up.
    RegisterItemBuilder<TldLithology>(ldLith, [](TWRCompiler &compiler, const TldLithology &item,
                                                 const TBuilderTables &tables) {
        SaveLithologyPattern(compiler, item, tables.Data, tables.Interbeds);
    });
    RegisterItemBuilder<TldDescription>(ldLithDesc, [](TWRCompiler &compiler, const TldDescription &item,
                                                       const TBuilderTables &tables) {
        SaveLithologyDescription(compiler, item, tables.Data);
    });
}

} // namespace wm
