// A data set open in the data editor, saved, saved again and reopened and saved:
// the files are the same byte for byte apart from the time a save stamps, and
// every table keeps the column widths it was shown with. Over the sample borehole
// and over real AGS boreholes brought in through the AGS import.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_module.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_field_map.h"
#include "exchange/ags/ags_import_session.h"
#include "foundation/dna.h"
#include "foundation/error_obj.h"
#include "foundation/history_list.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "editor_window_fixture.h"
#include "test_feedback.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <utility>

namespace wm {
namespace {

// The file without the one line a save must stamp: the time of the save.
QByteArray unstamped(const QByteArray &file)
{
    static const QRegularExpression stamp(QStringLiteral("[ \\t]*<modified>[^<]*</modified>\\r?\\n"));
    return QString::fromUtf8(file).remove(stamp).toUtf8();
}

// The column widths of every table of a data file, by the table's element, name
// and group.
std::map<QString, QStringList> widthsOf(const QByteArray &file)
{
    std::map<QString, QStringList> tables;
    QXmlStreamReader xml(file);
    QString kind, name, group;
    QStringList widths;
    const auto flush = [&] {
        if (!kind.isEmpty())
            tables[kind + QLatin1Char('/') + name + QLatin1Char('/') + group] = widths;
        kind.clear();
        name.clear();
        group.clear();
        widths.clear();
    };
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && xml.name() != QLatin1String("header") && xml.name() != QLatin1String("version"))
                kind = xml.name().toString();
            else if (depth == 3 && !kind.isEmpty()) {
                const QString field = xml.name().toString();
                if (field == QLatin1String("name"))
                    name = xml.readElementText(), --depth;
                else if (field == QLatin1String("group"))
                    group = xml.readElementText(), --depth;
                else if (field == QLatin1String("columnWidth"))
                    widths << xml.readElementText(), --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2)
                flush();
            --depth;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return tables;
}

class EditorSaveTwice : public test::EditorWindowFixture {
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        settings->PrgData = QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES);
    }

    // The user's Save, and the file it wrote.
    static QByteArray save(TDataEditorFrm &page)
    {
        page.NamedAction(QStringLiteral("cmdFileSave"))->trigger();
        EXPECT_FALSE(page.Modified());
        return test::ReadBytes(page.GetFilename());
    }

    // Saved twice from the page, then reopened in a new page and saved once more:
    // three files that differ only in their stamps, the widths of the first save
    // those the data set was shown with (stored, or 80 where none were).
    void saveTwiceAndReopen(TDataEditorFrm &page, const std::map<QString, QStringList> &opened)
    {
        const QByteArray first = save(page);
        ASSERT_FALSE(first.isEmpty());
        const QByteArray second = save(page);
        EXPECT_EQ(unstamped(second), unstamped(first)) << "a second save with no edit between";
        EXPECT_NE(unstamped(first), first) << "the stamp is there to be left out";

        const std::map<QString, QStringList> written = widthsOf(first);
        for (const auto &[table, widths] : opened) {
            const auto found = written.find(table);
            if (found == written.end())
                continue; // a table the page renamed (an untitled point group)
            SCOPED_TRACE(table.toStdString());
            EXPECT_EQ(found->second.mid(0, widths.size()), widths) << "the widths it was opened with";
        }

        const QString path = page.GetFilename();
        TDataEditorFrm *again = newPage();
        again->OpenDataFile(true, path, false);
        EXPECT_EQ(unstamped(save(*again)), unstamped(first)) << "reopened and saved";
    }
};

TEST_F(EditorSaveTwice, TheSampleBoreholeKeepsItsBytesAndItsWidths)
{
    const QString path = dir.filePath(QStringLiteral("BH-101.ldat8"));
    const QByteArray original = test::ReadBytes(test::ResourcePath(QStringLiteral("samples/BH-101.ldat8")));
    test::WriteBytes(path, original);
    const std::map<QString, QStringList> stored = widthsOf(original);
    ASSERT_TRUE(stored.count(QStringLiteral("text//Site"))) << "the header texts store their widths";

    TDataEditorFrm *page = newPage();
    page->OpenDataFile(true, path, false);
    ASSERT_FALSE(page->Modified());
    // The header texts' and notes' names are fitted to their content when shown
    // ("Drilling Method" is wider than the stored 80), and the save writes what
    // the grid shows.
    std::map<QString, QStringList> shown = stored;
    for (const auto &[kind, key] : {std::pair{wrText, QStringLiteral("text//Site")},
                                    std::pair{wrNote, QStringLiteral("note//Site")}}) {
        const int index = page->Model().FindDataPage(QStringLiteral("Site"), kind);
        ASSERT_GE(index, 0) << key.toStdString();
        shown[key][0] = QString::number(page->Model().Grid(index).ColWidths(0));
    }
    EXPECT_GT(shown[QStringLiteral("text//Site")][0].toInt(), 80) << "no name shows cut";
    saveTwiceAndReopen(*page, shown);
}

TEST_F(EditorSaveTwice, RealAgsBoreholesKeepTheirBytesAndWidths)
{
    const QString folder = test::FixturePath(QStringLiteral("ags/real"));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.ags")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    test::ScopedScriptedMessages messages;
    TErrorObjHolder job{QString(), QString()};
    TdmAGSHolder dictionary;
    test::TTestFeedback feedback;
    int saved = 0;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        TAGSImportSession session;
        session.LoadFile(QDir(folder).filePath(name), QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES));
        // The geology as lithology, matched by name; the rest as the wizard leaves it.
        for (int i = 0; i < session.PageCount(); ++i)
            if (session.Page(i).ImportTable() == QLatin1String("GEOL"))
                session.Page(i).SetDnTable(QStringLiteral("Lithology"));
        ASSERT_TRUE(session.Import(feedback));
        auto sets = session.TakeDataSets();
        ASSERT_FALSE(sets.empty());
        // The import's road into the editor, then the user's Save.
        std::unique_ptr<TWRDataModule> &set = sets.front();
        const QString source = dir.filePath(QStringLiteral("ags-%1.ldat8").arg(saved));
        TDataEditorFrm *page = newPage();
        page->Model().WrData = std::move(set);
        page->LoadEditor();
        page->SetModified(true);
        page->SetDataSource(source);
        saveTwiceAndReopen(*page, {});
        const std::map<QString, QStringList> first = widthsOf(test::ReadBytes(source));
        EXPECT_FALSE(first.empty());
        for (const auto &[table, widths] : first)
            EXPECT_TRUE(widths.size() >= 1 && widths.count(QStringLiteral("80")) == widths.size())
                << table.toStdString() << ": " << widths.join(',').toStdString() << " (80 where none was stored)";
        ++saved;
    }
    EXPECT_EQ(saved, files.size());
}

} // namespace
} // namespace wm
