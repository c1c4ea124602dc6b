#include "design/ld_registry.h"

#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_text.h"
#include "design/ld_header_shapes.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_text_columns.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"

#include <utility>
#include <vector>

namespace wm {

namespace {

struct TKindEntry {
    QString Element;
    TldItemFactory Factory;
};

std::vector<TKindEntry> &Kinds()
{
    static std::vector<TKindEntry> kinds;
    return kinds;
}

std::vector<TKindEntry>::iterator FindEntry(const QString &element)
{
    auto &kinds = Kinds();
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        if (it->Element.compare(element, Qt::CaseInsensitive) == 0)
            return it;
    }
    return kinds.end();
}

} // namespace

void RegisterDesignKind(const QString &element, TldItemFactory factory)
{
    auto it = FindEntry(element);
    if (!factory) {
        if (it != Kinds().end())
            Kinds().erase(it);
        return;
    }
    if (it != Kinds().end())
        it->Factory = std::move(factory);
    else
        Kinds().push_back(TKindEntry{element, std::move(factory)});
}

TldItemFactory FindDesignKind(const QString &element)
{
    const auto it = FindEntry(element);
    return it == Kinds().end() ? TldItemFactory() : it->Factory;
}

QStringList RegisteredDesignKinds()
{
    QStringList names;
    for (const TKindEntry &e : Kinds())
        names << e.Element;
    return names;
}

void ClearDesignKinds() { Kinds().clear(); }

void RegisterDesignKinds()
{
    // The concrete kinds register here as they are built, each under
    // DesignTypeElement of its kind.
    RegisterDesignKind(DesignTypeElement(ldCurve), [](TldBaseList *l, TldController *c, TLocId s) {
        return std::make_unique<TldCurve>(l, c, s);
    });
    RegisterDesignKind(DesignTypeElement(ldCrossFill), [](TldBaseList *l, TldController *c, TLocId s) {
        return std::make_unique<TldCrossFill>(l, c, s);
    });
    RegisterDesignKind(DesignTypeElement(ldHistogram), [](TldBaseList *l, TldController *c, TLocId s) {
        return std::make_unique<TldHistogram>(l, c, s);
    });
    RegisterDesignKind(DesignTypeElement(ldHistValues), [](TldBaseList *l, TldController *c, TLocId s) {
        return std::make_unique<TldHistText>(l, c, s);
    });
    RegisterLithologyKinds();
    RegisterTextColumnKinds();
    RegisterBodyLineKinds();
    RegisterSimpleColumnKinds();
    RegisterHeaderKinds();
    RegisterAquiferFractureOutlineKinds();
    RegisterRasterWellTadpoleKinds();
}

void RegisterHeaderKinds()
{
    RegisterDesignKindOf<TldStaticText>(ldStatText);
    RegisterDesignKindOf<TldEditText>(ldEdText);
    RegisterDesignKindOf<TldStaticNote>(ldStaticNote);
    RegisterDesignKindOf<TldEditNote>(ldNote);
    RegisterHeaderShapeKinds();
    RegisterLegendKinds();
}

} // namespace wm
