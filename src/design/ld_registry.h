#pragma once
// The item kinds the design loader can build, by element name. The application
// and the test executables fill it with an explicit call at start-up; an element
// whose name is not registered is an unidentified item.
#include "design/ld_base.h"
#include "design/ld_types.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace wm {

// Registers the kind read from elements of this name (compared without regard to
// case), replacing an earlier registration of the name; an empty factory removes it.
void RegisterDesignKind(const QString &element, TldItemFactory factory);
// Registers kind T under its kind's element name (DesignTypeElement).
template <typename T>
void RegisterDesignKindOf(DesignType kind)
{
    RegisterDesignKind(DesignTypeElement(kind), [](TldBaseList *l, TldController *c, TLocId s) {
        return std::unique_ptr<TldBase>(std::make_unique<T>(l, c, s));
    });
}
// The factory of an element name; an empty function when none is registered.
TldItemFactory FindDesignKind(const QString &element);
// The registered element names, in the order of registration.
QStringList RegisteredDesignKinds();
// Removes every registration (tests).
void ClearDesignKinds();

// Registers the kinds of the title page, page headers and page footers.
void RegisterHeaderKinds();

// Registers every item kind the design model builds. The application and the test
// mains call it once before any design is loaded.
void RegisterDesignKinds();
// The items of the title page, the page headers and the page footers; part of
// RegisterDesignKinds.
void RegisterHeaderKinds();

} // namespace wm
