/*
 * Supplies the log design to compile, or the reason why there is none. GetCompileDesign asks the
 * installed source first and otherwise loads the file named in the settings. The result is a
 * TCompileDesign that borrows a list, owns one or carries just a failure text.
 */
#include "design/compile_design.h"

#include "design/ld_base_list.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "platform/hook_slot.h"
#include "platform/xml_tree.h"

namespace wm {

namespace {

using TCompileDesignSlot = THookSlot<TCompileDesignSource, struct TCompileDesignTag>;

} // namespace

// Defined here, where TldBaseList is a complete type, as deleting the owned list requires. A move
// leaves fDesign valid because the list keeps its place on the heap.
TCompileDesign::TCompileDesign() = default;
TCompileDesign::~TCompileDesign() = default;
TCompileDesign::TCompileDesign(TCompileDesign &&) noexcept = default;
TCompileDesign &TCompileDesign::operator=(TCompileDesign &&) noexcept = default;

// The caller's list must outlive the result. An empty list is still borrowed and shown, but with a
// failure text beside it.
TCompileDesign TCompileDesign::Borrow(TldBaseList &list, const QString &name)
{
    TCompileDesign design;
    design.fDesign = &list;
    design.fFailure = EmptyDesignFailure(list, name);
    return design;
}

TCompileDesign TCompileDesign::Own(std::unique_ptr<TldBaseList> list)
{
    TCompileDesign design;
    // Taken before the move, which leaves list null.
    design.fDesign = list.get();
    design.fOwned = std::move(list);
    return design;
}

TCompileDesign TCompileDesign::Failed(const QString &failure)
{
    TCompileDesign design;
    design.fFailure = failure;
    return design;
}

// A failed design has no list, so callers get a shared empty one and need no null check.
const TldBaseList &TCompileDesign::Shown() const
{
    static const TldBaseList empty;
    return fDesign ? *fDesign : empty;
}

void TCompileDesign::Replace(std::unique_ptr<TldBaseList> loaded)
{
    if (!loaded)
        return;
    // Frees a list owned before; a borrowed one is only let go.
    fOwned = std::move(loaded);
    fDesign = fOwned.get();
    fFailure.clear();
}

QString EmptyDesignFailure(const TldBaseList &list, const QString &name)
{
    if (list.Count() > 0)
        return QString();
    // A log compiled from nothing is a grey page that looks like a fault of the
    // data; the user is told which design is empty instead.
    return QStringLiteral("The log design \"%1\" holds no item: there is nothing to compile. Open or choose a log design "
                          "that has columns.")
        .arg(name.isEmpty() ? QStringLiteral("untitled") : name);
}

// Returns an empty text on success. After a failure the list may be partly filled, so discard it,
// as LoadSettingsDesign does.
QString LoadDesignForCompile(TldBaseList &list, const QString &file)
{
    const QString cannot = QStringLiteral("The log design cannot be used: ");
    if (file.isEmpty())
        return cannot + QStringLiteral("no log design file is chosen.");
    // A half-read design would compile as if it were the whole one.
    try {
        if (!list.LoadFromXMLFile(file))
            return cannot + file + QStringLiteral(" is not a Log Design File.");
    } catch (const Exception &e) {
        return cannot + e.Message();
    } catch (const EXmlError &e) {
        return cannot + e.Message();
    }
    return EmptyDesignFailure(list, file);
}

TCompileDesign LoadSettingsDesign()
{
    // Without DNA the name is empty, which LoadDesignForCompile reports as no file chosen.
    const QString file = DNA ? DNA->DesignFile : QString();
    auto list = std::make_unique<TldBaseList>();
    const QString failure = LoadDesignForCompile(*list, file);
    if (!failure.isEmpty())
        return TCompileDesign::Failed(failure);
    return TCompileDesign::Own(std::move(list));
}

TCompileDesignSource SetCompileDesignSource(TCompileDesignSource source)
{
    return TCompileDesignSlot::Set(std::move(source));
}

TCompileDesign GetCompileDesign()
{
    const TCompileDesignSource &source = TCompileDesignSlot::Get();
    return source ? source() : LoadSettingsDesign();
}

} // namespace wm
