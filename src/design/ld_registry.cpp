/*
 * Keeps one process-wide list that pairs element names with the factories that build their items.
 * Registration, replacement, removal and look-up share one linear search without regard to case,
 * so a name occurs at most once however it is spelled. The list takes no lock, and it stays empty
 * until the kind table is registered or single kinds are added.
 */
#include "design/ld_registry.h"

#include "design/ld_kinds.h"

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
    // A repeated name swaps only the factory: the entry keeps its place in the order and the
    // spelling it was first registered with.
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
    for (const TDesignKind &kind : DesignKinds())
        if (kind.Make)
            RegisterDesignKind(QString::fromLatin1(kind.Element), kind.Make);
}

} // namespace wm
