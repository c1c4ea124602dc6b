#pragma once
// Compiled-log objects are re-created from the class names in the file. Every
// class that can stand in a file is registered by name here, by an explicit call
// the application and the tests make (static libraries drop self-registering
// objects). Names are looked up without regard to letter case.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace wm {

class TWRBase;

using TWRClassFactory = std::function<std::unique_ptr<TWRBase>()>;

// Registers (or replaces) a class under its name.
void RegisterWRClass(const QString &name, TWRClassFactory factory);
template <class T>
void RegisterWRClass(const QString &name)
{
    RegisterWRClass(name, [] { return std::unique_ptr<TWRBase>(new T()); });
}
// Forgets a class (tests that register classes of their own).
void UnregisterWRClass(const QString &name);
bool IsWRClassRegistered(const QString &name);
// A new object of the class made by its parameterless constructor; nullptr when
// no class of that name is registered.
std::unique_ptr<TWRBase> CreateWRObject(const QString &name);
QStringList RegisteredWRClasses();

// Registers every compiled-log class of the program. Calling it again does no harm.
void registerCompiledClasses();

} // namespace wm
