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
// The factory of an element name; an empty function when none is registered.
TldItemFactory FindDesignKind(const QString &element);
// The registered element names, in the order of registration.
QStringList RegisteredDesignKinds();
// Removes every registration (tests).
void ClearDesignKinds();

// Registers every kind with a class (design/ld_kinds.cpp) under its element name.
// The application and the test mains call it once before any design is loaded.
void RegisterDesignKinds();

} // namespace wm
