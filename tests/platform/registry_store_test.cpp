/*
 * Exercises the file-backed registry store: where the file of each scope lies, which values and
 * types survive a save and a load, and how damaged lines are read. The value tests give the store
 * a path in a temporary directory, while the first test takes its places from environment
 * variables of the test run.
 */
#include "platform/registry_store.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

const QString kKey = QStringLiteral("Software\\Dunmarch\\Welmora");

TEST(RegistryStore, KeyExistsOnlyWhenTheStoreFileExists)
{
    TRegistryStore machine(TRegScope::LocalMachine);
    // Holds as long as nothing in the run has saved a machine store.
    EXPECT_FALSE(machine.KeyExists());
    EXPECT_TRUE(machine.FilePath().startsWith(qEnvironmentVariable("WELMORA_PROGRAM_DATA")));
    TRegistryStore user(TRegScope::CurrentUser);
    EXPECT_TRUE(user.FilePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

TEST(RegistryStore, ValuesKeepTheirTypesAcrossSaveAndLoad)
{
    QTemporaryDir dir;
    // The directory sub is not there yet, so the save succeeds only if the store makes it.
    const QString path = dir.filePath(QStringLiteral("sub/registry.ini"));
    {
        TRegistryStore store(path);
        EXPECT_FALSE(store.KeyExists());
        // The backslash before the n and the blank at the end would be lost if the file were
        // unescaped or trimmed carelessly.
        store.WriteString(kKey, QStringLiteral("Patterns"), QStringLiteral("C:\\new\\lith ^.DnPat "));
        store.WriteExpandString(kKey, QStringLiteral("UserData"), QStringLiteral("%USERPROFILE%\\Welmora"));
        store.WriteInteger(kKey, QStringLiteral("SamplesCopied"), -7);
        store.WriteString(kKey, QStringLiteral("Multi"), QStringLiteral("a\r\nb"));
        ASSERT_TRUE(store.Save());
    }
    // A second store on the same path, so the values come from the file and not from the memory of
    // the first.
    TRegistryStore store(path);
    EXPECT_TRUE(store.KeyExists());
    // Key and value names compare without regard to case, as in the registry.
    const QString key = kKey.toUpper();
    EXPECT_EQ(store.ReadString(key, QStringLiteral("patterns")), QStringLiteral("C:\\new\\lith ^.DnPat "));
    EXPECT_EQ(store.Value(kKey, QStringLiteral("UserData")).Type, TRegValueType::ExpandText);
    EXPECT_EQ(store.ReadInteger(kKey, QStringLiteral("SamplesCopied")), -7);
    EXPECT_EQ(store.ReadString(kKey, QStringLiteral("Multi")), QStringLiteral("a\r\nb"));
    // Wrong type or missing: the default.
    EXPECT_EQ(store.ReadInteger(kKey, QStringLiteral("Patterns"), 5), 5);
    EXPECT_EQ(store.ReadString(kKey, QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    store.DeleteValue(kKey, QStringLiteral("Multi"));
    EXPECT_FALSE(store.ValueExists(kKey, QStringLiteral("Multi")));
}

TEST(RegistryStore, DamagedLinesAreSkipped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("orphan=text:x\r\n[Software\\Dunmarch\\Welmora]\r\nbad line\r\nN=integer:abc\r\nT=unknown:1\r\nOk=text:yes\r\n");
    f.close();
    TRegistryStore store(path);
    EXPECT_FALSE(store.ValueExists(kKey, QStringLiteral("N")));
    EXPECT_FALSE(store.ValueExists(kKey, QStringLiteral("T")));
    EXPECT_EQ(store.ReadString(kKey, QStringLiteral("Ok")), QStringLiteral("yes"));
}

} // namespace
} // namespace wm
