#pragma once
// What the design tool dialogs need around them: settings in inches, a status
// window for their warnings, a message recorder, a 96 pixels per inch screen and
// no printers unless a test installs one.
#include "foundation/zaruro.h"
#include "platform/printer_service.h"
#include "platform/screen_metrics.h"
#include "dialog_controls.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace wm::test {

class TDesignDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DNA->Inches = true;
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        savedPrinters = SetPrinterService(std::make_shared<TNoPrinters>());
    }
    void TearDown() override
    {
        SetPrinterService(savedPrinters);
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
    }

    // The control of a dialog by its name.
    template <typename T>
    static T *Find(QWidget *dialog, const char *name)
    {
        return FindControl<T>(dialog, name);
    }
    static QString TextOf(QWidget *dialog, const char *name) { return SpinText(dialog, name); }
    // Replaces what a number edit holds by typing.
    static void Type(QWidget *dialog, const char *name, const QString &text) { TypeInto(dialog, name, text); }
    static void Click(QWidget *dialog, const char *name) { ClickControl(dialog, name); }

    QTemporaryDir dir;
    TScreenMetrics metrics{1920, 1080, 96};
    ScopedSettings settings;
    ScopedScriptedMessages messages;
    std::shared_ptr<IPrinterService> savedPrinters;
};

} // namespace wm::test
