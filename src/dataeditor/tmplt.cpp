/*
 * Builds a data set with the tables a log design refers to, and adds what is missing from such a
 * set to another one. Process walks the design, tablesOf turns each item into table requests, and
 * the loader of each requested kind enters them in fBigMama. DataSetFromDesign runs this once and
 * hands the set to its caller; Process throws when the set is gone. AddMissingFromTemplate works
 * on finished sets and leaves tables and entries already present as they are.
 */
#include "dataeditor/tmplt.h"

#include "design/ld_kinds.h"
#include "dataeditor/grid_loaders.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "platform/clock.h"

#include <QSet>

#include <vector>

namespace wm {

namespace {

// One table a design item asks for.
struct TTemplateTable {
    TWRData Kind;
    QString Name;
    QString Group;
    // Filled only for the kinds in EditKinds, with the item's own text; empty for the others.
    QString Value;
};

// The group a header text without one is filed under, as the designer names it.
const QString kEditTextGroup = QStringLiteral("Edit-Text");

// The tables an item reads, in the order primary, colour table, scale table.
std::vector<TTemplateTable> tablesOf(const TldBase &item)
{
    const QString &name = item.EntName;
    const QString &group = item.Group;
    // The two curves name their own tables; the column's name is not used.
    if (const auto *cross = dynamic_cast<const TldCrossFill *>(&item))
        return {{wrPoint, cross->Curve1.EntName, cross->Curve1.Group, {}},
                {wrPoint, cross->Curve2.EntName, cross->Curve2.Group, {}}};
    // Only the styles that draw along the borehole path read a survey.
    if (const auto *bar = dynamic_cast<const TldScalebar *>(&item);
        bar && bar->ScaleStyle != sbSurvey && bar->ScaleStyle != sbTVD && bar->ScaleStyle != sbTVDabs)
        return {};
    // An item whose kind is unknown or has no table of its own asks for nothing, not even a colour
    // or scale table.
    const TDesignKind *kind = DesignKindOf(item.ldID);
    if (!kind || kind->Template == wrBase)
        return {};
    std::vector<TTemplateTable> tables;
    if (EditKinds.Contains(kind->Template))
        tables.push_back({kind->Template, name, group.isEmpty() && kind->Template == wrText ? kEditTextGroup : group,
                          DesignEntityText(item)});
    else
        tables.push_back({kind->Template, name, group, {}});
    // The colour and scale tables have names of their own but share the curve's group, and are
    // asked for only when the style reads them.
    if (const auto *curve = dynamic_cast<const TldCurve *>(&item)) {
        if (curve->ColorStyle == csTable)
            tables.push_back({wrColorTable, curve->TableName, group, {}});
        if (curve->ScaleStyle == ssTable)
            tables.push_back({wrScales, curve->ScaleName, group, {}});
    }
    if (const auto *bars = dynamic_cast<const TldHistogram *>(&item); bars && bars->ColorStyle == csTable)
        tables.push_back({wrColorTable, bars->TableName, group, {}});
    return tables;
}

} // namespace

TTmplt::TTmplt() : fBigMama(std::make_unique<TWRDataModule>())
{
    fBigMama->TopDepth = DNA->StartDepth;
    fBigMama->BaseDepth = DNA->EndDepth;
    fBigMama->LastModified = DateTimeToDaySerial(NowLocal());
}

TTmplt::~TTmplt() = default;

void TTmplt::Process(const TldBaseList &design)
{
    if (!fBigMama)
        throw Exception(QStringLiteral("The template data set was already handed over."));
    TDataListIndex index(*fBigMama);
    for (const TldBase *item : design) {
        for (const TTemplateTable &table : tablesOf(*item)) {
            // A kind without a loader is passed over and the rest of the design still goes
            // through.
            if (std::unique_ptr<TLoadBase> loader = NewLoader(table.Kind))
                loader->TemplateFromDesign(table.Name, table.Group, table.Value, *fBigMama);
        }
    }
}

std::unique_ptr<TWRDataModule> DataSetFromDesign(const TldBaseList &design)
{
    TTmplt builder;
    builder.Process(design);
    return builder.TakeBigMama();
}

bool AddMissingFromTemplate(TWRDataModule &data, const TWRDataModule &tmplt)
{
    bool changed = false;
    for (int i = 0; i < tmplt.Count(); ++i) {
        const TBaseDataList &table = *tmplt.Items(i);
        const TWRData kind = table.TableType();
        // Matched by name and kind alone, so a table of that name in a different group counts as
        // present.
        TBaseDataList *own = data.FindDataList(table.TableName, TWRDataSet{kind});
        if (!own) {
            own = data.AddNewList(table.TableName, table.GroupName, kind);
            changed = true;
        }
        // Other kinds get just the table, without rows. A note or text table added a moment ago
        // carries on, so its entries are filled in below.
        if (!own || (kind != wrNote && kind != wrText))
            continue;
        // The names held, apart for the unit rows and the other texts.
        QSet<QString> names[2];
        // Letter case is ignored: "Kb" counts as held when "KB" is. The bool from IsCurveUnitRow
        // picks the set, so a unit row and another text may share a name.
        const auto key = [](const TEditData &row) { return row.FieldName.toCaseFolded(); };
        for (int r = 0; r < own->Count(); ++r)
            if (const auto *row = dynamic_cast<const TEditData *>(own->GetData(r)))
                names[IsCurveUnitRow(*row)].insert(key(*row));
        for (int r = 0; r < table.Count(); ++r) {
            const auto *row = dynamic_cast<const TEditData *>(table.GetData(r));
            if (!row)
                continue;
            QSet<QString> &held = names[IsCurveUnitRow(*row)];
            if (held.contains(key(*row)))
                continue;
            own->AddData(std::make_unique<TEditData>(row->Group, row->FieldName, row->Text, 0));
            // Recorded at once, so a name that occurs twice in the template is added only the
            // first time.
            held.insert(key(*row));
            changed = true;
        }
    }
    return changed;
}

} // namespace wm
