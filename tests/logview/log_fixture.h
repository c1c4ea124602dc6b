#pragma once
// A small borehole (a curve and three lithology intervals over 0-100) compiled
// with a letter-page design that has a one-inch Header 1 and Footer 1 on every
// page, each with its page number, a depth axis, a lithology column, a
// description column and a curve column. The description column is what
// settles the calculated depth, so the log leaves
// the compiler with CalcDepth still unknown and pages once to five pages: a body
// of 8.5 in (11 in less header, footer and their 0.25 in margins) at 2.5 units
// per inch, or 2.54 units per inch for the centimetre twin (1 unit per cm).
#include "data/data_file.h"
#include "data/data_module.h"
#include "design/ld_base_list.h"
#include "logview/log_document.h"
#include "sample_road_fixture.h"

#include <memory>

namespace wm::test {

inline constexpr int kLogFixturePages = 5;

// The sample road's settings and registrations with the fixture's pages.
class TLogFixture : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
        settings->ProjectFolder = dir.filePath(QStringLiteral("project/"));
        QDir().mkpath(settings->ProjectFolder);
        settings->MarginY = 250;
        settings->EndDepth = 100;
        settings->StartingPage = 1;
        settings->Page1Header = hHeader1;
        settings->Page1Footer = fFooter1;
        settings->PageMidHeader = hHeader1;
        settings->PageMidFooter = fFooter1;
        settings->PageNHeader = hHeader1;
        settings->PageNFooter = fFooter1;
        settings->BaseMargin = 0;
        useUnits(true);
    }

    // Compiles the fixture with the settings as they stand, after setting the
    // unit, its depth scale and its header margin (0.25 in either way). Null,
    // with a test failure, when the fixture does not load or compile. Another
    // design of the fixture's data may stand in for its own.
    std::unique_ptr<TWRBaseList> CompileFixtureLog(bool inches = true,
                                                   const QString &designFixture = QStringLiteral("logview/fixture.ldfx8"))
    {
        useUnits(inches);
        std::unique_ptr<TWRDataModule> data;
        if (!LoadDataFile(FixturePath(QStringLiteral("logview/fixture.ldat8")), data) || !data) {
            ADD_FAILURE() << "the fixture data file does not load";
            return nullptr;
        }
        TldBaseList design;
        if (!design.LoadFromXMLFile(FixturePath(designFixture))) {
            ADD_FAILURE() << "the fixture design does not load";
            return nullptr;
        }
        TWRCompiler compiler(*data, design, QStringLiteral("fixture.ldat8"), &filter);
        if (!compiler.Process()) {
            ADD_FAILURE() << "the fixture does not compile";
            return nullptr;
        }
        return std::move(compiler.WRList);
    }

    // The fixture's log handed to a document, which pages it: true with the
    // fixture's page count.
    bool LoadFixtureDocument(TLogDocument &doc, bool inches = true)
    {
        auto log = CompileFixtureLog(inches);
        if (!log)
            return false;
        doc.LoadFromList(log);
        return doc.GetPageCount() == kLogFixturePages;
    }

private:
    void useUnits(bool inches)
    {
        settings->Inches = inches;
        settings->ScaleY = inches ? 2.5 : 1.0;          // depth units per inch, or per cm
        settings->HeaderMargin = inches ? 0.25 : 0.635; // inches, or cm
    }
};

} // namespace wm::test
