// Every writer of the program meets a save that fails at each step: it keeps the
// old file byte for byte and names the file in what it reports.
#include "design/ld_controller.h"
#include "foundation/exceptions.h"
#include "foundation/history_list.h"
#include "foundation/us_ini_file.h"
#include "logview/btc8_list.h"
#include "platform/image_codec.h"
#include "platform/pdf_graphic.h"
#include "resources/dn_colors.h"
#include "resources/en_raster_tools.h"
#include "resources/key_list.h"
#include "resources/symbol_list.h"
#include "sample_road_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace wm::test {
namespace {

// Drives a table of save functions through injected faults, inside the folders and settings that
// the sample fixture sets up. The writers report failure in three ways: by raising, by returning
// false with a window shown, or by filling an error string. Each table entry reduces its own way
// to one text, where empty means the save succeeded, so a single loop can judge them alike. The
// loop puts known bytes at the path, arms a fault, saves, and then compares the bytes, the text
// and the folder listing.
class SaveFaults : public TSampleRoad {
protected:
    // The error windows shown since the last call, one text.
    QString ShownErrors()
    {
        QString text;
        for (const TStatusWindowMessage &w : messages->Windows)
            text += w.MemoText;
        // Emptying the list keeps rounds apart: a window left from an earlier fault would already
        // name the file and hide a later save that reported nothing.
        messages->Windows.clear();
        return text;
    }

    // What a writer that raises reported; empty when it did not raise.
    template <typename Save>
    static QString Raised(Save save)
    {
        // Only Exception becomes a report; any other thrown type passes through to the test.
        try {
            save();
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    }

    static QImage Page()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        // A QImage built from a size starts with uninitialised pixels, so it is filled before use.
        // 3780 dots per metre times 0.0254 is about 96 dots per inch.
        image.fill(Qt::white);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }
};

// The save functions capture the test's locals by reference, so an entry must not outlive the test
// body.
struct Writer {
    const char *name;
    const char *file;
    // The writer names the file without its folder.
    bool nameOnly;
    // Saves to the path; what the writer reported, empty when it reported nothing.
    std::function<QString(const QString &path)> save;
};

// Thirteen writers times three faults gives 39 failing saves, plus one plain save each. Loading
// uses ASSERT because the writers need those objects; the loop's checks use EXPECT, so one bad
// writer does not hide the rest.
TEST_F(SaveFaults, EveryWriterKeepsTheOldFileAndNamesIt)
{
    ASSERT_TRUE(LoadDataFile(ResourcePath(QStringLiteral("samples/BH-101.ldat8")), sampleData) && sampleData);
    TPatternList patterns;
    ASSERT_GT(patterns.LoadFromFile(ResourcePath(QStringLiteral("Welmora8.DnPat")), false), 0);
    TKeyList keys;
    ASSERT_TRUE(keys.LoadKeysFromFile(ResourcePath(QStringLiteral("Welmora8.wrkey"))));
    TSymbolList symbols;
    ASSERT_TRUE(symbols.LoadFromFile(FixturePath(QStringLiteral("compile/two_symbols.sym"))));

    const Writer writers[] = {
        {"data file", "BH-101.ldat8", false,
         [&](const QString &p) { return Raised([&] { SaveDataFile(p, sampleData.get()); }); }},
        {"design file", "log.ldfx8", false,
         [&](const QString &p) { return TldController::Create()->SaveFile(p) ? QString() : ShownErrors(); }},
        {"compiled log", "BH-101.wrt8", true,
         [&](const QString &p) { return TWRBaseList().SaveToFile(p) ? QString() : ShownErrors(); }},
        {"pattern library", "Welmora8.DnPat", false,
         [&](const QString &p) { return Raised([&] { patterns.SaveToFile(p); }); }},
        {"keyword file", "Welmora8.wrkey", false,
         [&](const QString &p) { return Raised([&] { keys.SaveKeysToFile(p); }); }},
        {"symbol file", "dn_sym.Sym", false,
         [&](const QString &p) { return Raised([&] { symbols.SaveToFile(p); }); }},
        {"custom colours", "CustColor.Txt", false,
         [&](const QString &p) {
             QString error;
             return WriteCustomColorsFile(p, CustomColorLines({clRed}), &error) ? QString() : error;
         }},
        {"settings", "Welmora.ini", false,
         [&](const QString &p) {
             return Raised([&] {
                 // Built inside the callable, so an exception from opening, writing or updating
                 // all ends up in the report.
                 TUSIniFile ini(p);
                 ini.WriteString(QStringLiteral("Log"), QStringLiteral("Scale"), QStringLiteral("4"));
                 ini.UpdateFile();
             });
         }},
        {"recent files", "history.txt", false,
         [&](const QString &p) {
             return Raised([&] {
                 THistoryList list(p);
                 list.Add(ResourcePath(QStringLiteral("samples/BH-101.ldat8")));
                 list.Save();
             });
         }},
        {"batch list", "list.btc8", true,
         [&](const QString &p) {
             TBtc8List list;
             list.Add(std::make_unique<TBtc8Rec>(QStringLiteral("BH-101.ldat8")));
             return list.SaveToFile(p) ? QString() : ShownErrors();
         }},
        {"PDF", "log.pdf", false,
         [&](const QString &p) {
             TPdfGraphic pdf;
             pdf.Assign(Page());
             // The failure text is read from the graphic itself, which must therefore still exist
             // after the save.
             return pdf.SaveToFile(p) ? QString() : pdf.Error;
         }},
        {"raster image", "page.png", false,
         [&](const QString &p) {
             QString error;
             return WriteImageFile(p, {Page(), TImageFormat::ifTrueColor}, TImageCodec::Png, {}, error) ? QString()
                                                                                                        : error;
         }},
        {"picture", "preview.png", false,
         [&](const QString &p) {
             return Raised([&] {
                 TPngGraphic png;
                 png.SetPixels(Page());
                 png.SaveToFile(p);
             });
         }},
    };
    const TSaveFault faults[] = {TSaveFault::Open, TSaveFault::Write, TSaveFault::Commit};
    const QString folder = dir.filePath(QStringLiteral("saves"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString path = QDir(folder).filePath(QString::fromLatin1(w.file));
        // For the batch list this is "list.btc8" alone; for the PDF it is the whole path ending in
        // "saves/log.pdf".
        const QString named = w.nameOnly ? QFileInfo(path).fileName() : path;
        const QByteArray old = QByteArray("the old ") + w.name + "\r\n";
        for (TSaveFault f : faults) {
            SCOPED_TRACE(int(f));
            // Written before the fault is armed and again for each fault, so a file damaged in one
            // round cannot affect the next.
            WriteBytes(path, old);
            QString reported;
            {
                ScopedSaveFault fault(f);
                reported = w.save(path);
                // Zero hits would mean the writer never reached the faulted step, so the round
                // would not have tested it. The count is read while the fault object still exists.
                EXPECT_GE(fault.Hits(), 1);
            }
            EXPECT_EQ(ReadBytes(path), old);
            EXPECT_TRUE(reported.contains(named)) << reported.toStdString();
            // The pattern needs a further dot after the name: "log.pdf.*" matches a leftover such
            // as "log.pdf.x1" but not "log.pdf" itself.
            EXPECT_EQ(QDir(folder).entryList({QString::fromLatin1(w.file) + QStringLiteral(".*")}, QDir::Files),
                      QStringList());
        }
        // Without a fault the same save replaces the file.
        EXPECT_EQ(w.save(path), QString());
        // The old text is still there from the last fault round, so a save that claims success
        // without writing fails here.
        EXPECT_NE(ReadBytes(path), old);
    }
}

} // namespace
} // namespace wm::test
