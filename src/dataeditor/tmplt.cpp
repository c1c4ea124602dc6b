#include "dataeditor/tmplt.h"

#include "dataeditor/grid_loaders.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "platform/clock.h"

#include <vector>

namespace wm {

namespace {

// One table a design item asks for.
struct TTemplateTable {
    TWRData Kind;
    QString Name;
    QString Group;
    QString Value;
};

// The group a header text without one is filed under, as the designer names it.
const QString kEditTextGroup = QStringLiteral("Edit-Text");

// The tables an item reads, in the order primary, colour table, scale table.
std::vector<TTemplateTable> tablesOf(const TldBase &item)
{
    const QString &name = item.EntName;
    const QString &group = item.Group;
    switch (item.ldID) {
    case ldEdText: return {{wrText, name, group.isEmpty() ? kEditTextGroup : group, DesignEntityText(item)}};
    case ldNote: return {{wrNote, name, group, DesignEntityText(item)}};
    case ldLith:
    case ldLithDesc: return {{wrLithology, name, group, {}}};
    case ldScaleBar: {
        // Only the styles that draw along the borehole path read a survey.
        const auto *bar = dynamic_cast<const TldScalebar *>(&item);
        if (bar && (bar->ScaleStyle == sbSurvey || bar->ScaleStyle == sbTVD || bar->ScaleStyle == sbTVDabs))
            return {{wrOrientation, name, group, {}}};
        return {};
    }
    case ldCurve: {
        std::vector<TTemplateTable> tables{{wrPoint, name, group, {}}};
        if (const auto *curve = dynamic_cast<const TldCurve *>(&item)) {
            if (curve->ColorStyle == csTable)
                tables.push_back({wrColorTable, curve->TableName, group, {}});
            if (curve->ScaleStyle == ssTable)
                tables.push_back({wrScales, curve->ScaleName, group, {}});
        }
        return tables;
    }
    case ldHistogram: {
        std::vector<TTemplateTable> tables{{wrInterval, name, group, {}}};
        const auto *bars = dynamic_cast<const TldHistogram *>(&item);
        if (bars && bars->ColorStyle == csTable)
            tables.push_back({wrColorTable, bars->TableName, group, {}});
        return tables;
    }
    case ldHistValues: return {{wrInterval, name, group, {}}};
    case ldFillCol: return {{wrFill, name, group, {}}};
    case ldTextCol: return {{wrPointText, name, group, {}}};
    case ldPatPerc: return {{wrPercentage, name, group, {}}};
    case ldSymCol: return {{wrSymbol, name, group, {}}};
    case ldBMPCol: return {{wrBitmap, name, group, {}}};
    case ldWellCol: return {{wrWellConstruction, name, group, {}}};
    case ldVertText: return {{wrVerticalText, name, group, {}}};
    case ldCrossFill: {
        // The two curves name their own tables; the column's name is not used.
        const auto *cross = dynamic_cast<const TldCrossFill *>(&item);
        if (!cross)
            return {};
        return {{wrPoint, cross->Curve1.EntName, cross->Curve1.Group, {}},
                {wrPoint, cross->Curve2.EntName, cross->Curve2.Group, {}}};
    }
    case ldHorzLine: return {{wrHorzLine, name, group, {}}};
    case ldTadpole: return {{wrTadpole, name, group, {}}};
    case ldIntervalText: return {{wrIntervalText, name, group, {}}};
    case ldUserScale: return {{wrScales, name, group, {}}};
    case ldAquifer: return {{wrWaterLevel, name, group, {}}};
    case ldFracture: return {{wrFracture, name, group, {}}};
    default: return {};
    }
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
    for (const TldBase *item : design) {
        for (const TTemplateTable &table : tablesOf(*item)) {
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

} // namespace wm
