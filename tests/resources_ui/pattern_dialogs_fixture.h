#pragma once
// What the pattern dialogs need around them: settings whose pattern library is a
// copy of a library in a temporary folder (so saves touch no fixture), a status
// window with the error table, a message recorder, a 96 pixels per inch screen and
// the headless hooks put back afterwards.
#include "foundation/dna_resources.h"
#include "foundation/zaruro.h"
#include "platform/printer_service.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"
#include "resources/ui/choose_pattern_form.h"
#include "dialog_controls.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace wm::test {

class TPatternDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetScreenMetrics(&metrics);
        CreateStatusWindow(ResourcePath(QStringLiteral("Help/dunm.err")), dir.filePath(QStringLiteral("log.txt")));
        savedPrinters = SetPrinterService(std::make_shared<TNoPrinters>());
        UseLibrary(FixturePath(QStringLiteral("patterns/small.DnPat")));
    }
    void TearDown() override
    {
        UninstallPatternDialogs();
        FreeSystemPatternList();
        SetPrinterService(savedPrinters);
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
    }

    // A copy of source becomes the configured (and shared) pattern library.
    QString UseLibrary(const QString &source, const QString &name = QStringLiteral("library.DnPat"))
    {
        const QString copy = dir.filePath(name);
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(source, copy)) << source.toStdString();
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        SetPatternFileName(copy);
        FreeSystemPatternList();
        return copy;
    }

    template <typename T>
    static T *Find(QWidget *dialog, const char *name)
    {
        return FindControl<T>(dialog, name);
    }
    static void Type(QWidget *dialog, const char *name, const QString &text) { TypeInto(dialog, name, text); }
    QStringList Texts() const
    {
        QStringList out;
        for (const TMessageRequest &r : messages_()->Seen)
            out << r.Text;
        return out;
    }

    QTemporaryDir dir;
    TScreenMetrics metrics{1920, 1080, 96};
    ScopedSettings settings;
    ScopedScriptedMessages messages;
    std::shared_ptr<IPrinterService> savedPrinters;

private:
    ScopedScriptedMessages &messages_() const { return const_cast<ScopedScriptedMessages &>(messages); }
};

} // namespace wm::test
