#pragma once
// What the tests of the compiler's builders share: a data set, a design and a
// date filter to compile, settings whose program folders lie in a temporary
// folder, a status window, a 96 dpi screen, every message recorded, and the
// builders of the kinds under test registered for the test alone.
#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/wr_graphics.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "design/ld_base_list.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace wm::test {

class TBuilderTest : public ::testing::Test {
protected:
    // The kinds whose builders registerBuilders registers; theirs are put back
    // as they were afterwards.
    TBuilderTest(std::vector<DesignType> kinds, std::function<void()> registerBuilders)
        : fKinds(std::move(kinds)), fRegister(std::move(registerBuilders))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings->PrgData = dir.filePath(QStringLiteral("programdata/"));
        settings->TrfData = dir.filePath(QStringLiteral("trfdata/"));
        settings->EmbedSysFiles = false;
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
        for (DesignType kind : fKinds)
            saved.push_back(FindBuilder(kind));
        fRegister();
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < saved.size(); ++i)
            RegisterBuilder(fKinds[i], saved[i]);
        FreeStatusWindow();
        FreeSystemPatternList();
        SetScreenMetrics(nullptr);
    }

    // A body column of the design from 1 to 2 inches.
    template <class Item>
    Item &addColumn(const QString &name)
    {
        auto item = std::make_unique<Item>(&design, nullptr, liBody);
        item->EntName = name;
        item->Location = MakeRect(1000, 0, 2000, 200);
        Item &added = *item;
        design.Add(std::move(item));
        return added;
    }

    std::unique_ptr<TWRCompiler> compile()
    {
        auto compiler = std::make_unique<TWRCompiler>(data, design, QStringLiteral("Test Well"), &filter);
        EXPECT_TRUE(compiler->Process());
        return compiler;
    }
    template <class Column>
    static Column &column(const TWRCompiler &compiler, int index)
    {
        return dynamic_cast<Column &>(*compiler.WRList->Items(index));
    }
    // The texts of the message boxes (questions included) shown so far.
    QStringList seen()
    {
        QStringList out;
        for (const TMessageRequest &r : messages_->Seen)
            out.append(r.Text);
        return out;
    }
    // The texts of the error windows shown so far.
    QStringList errors()
    {
        QStringList out;
        for (const TStatusWindowMessage &m : messages_->Windows)
            out.append(m.MemoText);
        return out;
    }

    QTemporaryDir dir;
    ScopedScriptedMessages messages_;
    std::vector<TWRBuilder> saved;
    ScopedSettings settings;
    TScreenMetrics metrics;
    TWRDataModule data;
    TldBaseList design;
    TTimeDateFilter filter{nullptr};

private:
    std::vector<DesignType> fKinds;
    std::function<void()> fRegister;
};

} // namespace wm::test
