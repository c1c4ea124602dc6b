/*
 * Maps class names to factories so that objects can be made from the names a file holds. One table
 * serves the whole program: registering fills it, and creating, testing and listing read it. Every
 * lookup lower-cases the name first, so registration and lookup must keep folding names the same
 * way. registerCompiledClasses has to run before the first object is created by name.
 */
#include "compile/wr_registry.h"

#include "compile/wr_cross_fill.h"
#include "compile/wr_curve.h"
#include "compile/wr_fill_column.h"
#include "compile/wr_graphics.h"
#include "compile/wr_header.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_histogram.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_lithology.h"
#include "compile/wr_percent.h"
#include "compile/wr_primitives.h"
#include "compile/wr_aquifer.h"
#include "compile/wr_fracture.h"
#include "compile/wr_outline.h"
#include "compile/wr_scale_bar.h"
#include "compile/wr_vert_line.h"
#include "compile/wr_bitmap_column.h"
#include "compile/wr_well_column.h"
#include "compile/wr_symbol_column.h"
#include "compile/wr_text_column.h"

#include <QHash>

#include <utility>

namespace wm {

namespace {

// Name keeps the spelling given at registration, because the key has lost it; the list of classes
// shows this one.
struct TRegisteredClass {
    QString Name;
    TWRClassFactory Factory;
};

// Keyed by the lower-case name: files written by hand or by older versions do not
// always keep the spelling.
QHash<QString, TRegisteredClass> &classes()
{
    // Built on the first call, so a registration made at any point finds the table ready. It has
    // no lock: finish registering before several threads look names up.
    static QHash<QString, TRegisteredClass> registry;
    return registry;
}

} // namespace

void RegisterWRClass(const QString &name, TWRClassFactory factory)
{
    // Inserting under an existing key replaces the entry, so a later registration wins, even one
    // spelled in other letter case.
    classes().insert(name.toLower(), TRegisteredClass{name, std::move(factory)});
}

void UnregisterWRClass(const QString &name) { classes().remove(name.toLower()); }

bool IsWRClassRegistered(const QString &name) { return classes().contains(name.toLower()); }

std::unique_ptr<TWRBase> CreateWRObject(const QString &name)
{
    const auto it = classes().constFind(name.toLower());
    // An empty factory is treated like an unknown name, since calling an empty std::function would
    // throw.
    if (it == classes().constEnd() || !it->Factory)
        return nullptr;
    return it->Factory();
}

QStringList RegisteredWRClasses()
{
    QStringList names;
    // The const view keeps the loop from detaching the implicitly shared hash.
    for (const TRegisteredClass &c : std::as_const(classes()))
        names.append(c.Name);
    // A hash has no dependable order; sorting gives callers the same list each time.
    names.sort(Qt::CaseInsensitive);
    return names;
}

void registerCompiledClasses()
{
    // A plain base object draws nothing; it is registered so that a file naming
    // it still loads.
    RegisterWRClass<TWRBase>(QStringLiteral("TWRBase"));
    registerPrimitiveClasses();
    registerCurveClasses();
    registerHistogramClasses();
    registerHistTextClasses();
    registerIntervalTextClasses();
    registerCrossFillClasses();
    registerLithologyClasses();
    registerFillColumnClasses();
    registerTextColumnClasses();
    registerPercentClasses();
    registerSymbolColumnClasses();
    registerHeaderClasses();
    registerAquiferClasses();
    registerFractureClasses();
    registerOutlineClasses();
    registerScaleBarClasses();
    registerVertLineClasses();
    registerBitmapColumnClasses();
    registerWellColumnClasses();
}

} // namespace wm
