#pragma once
// What the tests of compiled objects share (compile and logview tests): an
// object's tags and a whole log as the file holds them, read back, and settings
// whose library files are the small fixture libraries.
#include "compile/wr_graphics.h"
#include "compile/wr_reader_writer.h"
#include "resources/pattern_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <memory>

namespace wm::test {

// The object's saved tags without its class name (vaString, length, characters),
// as its Load reads them; a failed save is a test failure.
inline QByteArray ObjectBytes(TWRBase &object)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWRWriter writer(buffer);
        EXPECT_TRUE(object.Save(writer));
        writer.Flush();
    }
    return buffer.data().mid(2 + object.ClassName().size());
}

// Loads the object from its tags (the bytes after its class name).
inline bool LoadObject(TWRBase &object, QByteArray tags)
{
    QBuffer buffer(&tags);
    buffer.open(QIODevice::ReadOnly);
    TWRReader reader(buffer);
    return object.Load(reader);
}

// The whole log as its file holds it; a failed save is a test failure.
inline QByteArray LogBytes(TWRBaseList &log)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(log.SaveToStream(buffer));
    return buffer.data();
}

// Loads a log from the bytes of its file.
inline bool LoadLog(TWRBaseList &log, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return log.LoadFromStream(buffer);
}

// A log that owns its objects, loaded from the bytes of its file as far as they go.
inline std::unique_ptr<TWRBaseList> LogFromBytes(QByteArray bytes)
{
    auto log = std::make_unique<TWRBaseList>();
    LoadLog(*log, std::move(bytes));
    return log;
}

// Settings whose library files are the small fixture libraries, so that a log
// that does not carry its libraries loads them from there; the shared pattern
// library read from them is freed before the settings go.
class ScopedLibrarySettings : public ScopedSettings {
public:
    ScopedLibrarySettings() : ScopedSettings(UseFixtureLibraries) {}
    ~ScopedLibrarySettings() { FreeSystemPatternList(); }
};

} // namespace wm::test
