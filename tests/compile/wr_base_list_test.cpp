/*
 * Exercises loading, saving, drawing, handing over and selecting the objects of a log, mostly
 * through TWRBaseList. Small object classes with known behaviour are registered before each test,
 * so a log written to a temporary folder can be read back through the class registry. Byte-level
 * tests start from a valid header, append objects serialised by hand, and damage the result at
 * chosen offsets. Drawing tests paint into an image and probe single pixels, at 96 pixels to 1000
 * units. Failures are judged by the return value, the captured message windows and what is left on
 * disk.
 */
#include "compile/compile_test_support.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "compile/wr_primitives.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_registry.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <typeinfo>

namespace wm {
namespace {

// Compared after masking a pixel with 0xFFFFFF, because an RGB32 image returns its pixels with the
// top byte set to FF.
constexpr QRgb kWhite = 0xFFFFFF;

// ---- Test-only classes ----------------------------------------------------------------------

// A box filled in its colour over its pixel rectangle, with one tag of its own.
class TTestBox : public TWRBase {
public:
    QString ClassName() const override { return QStringLiteral("TTestBox"); }
    void Draw(TWRDraw &draw) override
    {
        TCanvas *canvas = draw.Canvas();
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = ToQColor(Fill);
        canvas->FillRect(draw.ScaleUnitRectToScreen(BoundRect()));
    }
    // The base writes the class name and the common tags first, so the colour has to follow it.
    // Save does not write the closing tag; objectBytes adds that itself.
    bool Save(TWRWriter &writer) override
    {
        TWRBase::Save(writer);
        writer.SaveColor(TWRFlag::wrColor, Fill);
        return true;
    }
    // Takes the one tag that Save adds and passes the others to the base. A tag taken here must
    // also have its value read, or the reader would take the value's bytes for the next tag.
    void LoadProperty(quint8 tag, TWRReader &reader) override
    {
        if (tag == quint8(TWRFlag::wrColor))
            Fill = reader.ReadInteger();
        else
            TWRBase::LoadProperty(tag, reader);
    }
    // TColor keeps red in its lowest byte, so 0x0000FF is red and shows up as 0xFF0000 when a
    // pixel is read back from the image.
    TColor Fill = 0x0000FF;
};

// Has nothing to store.
class TTestNothing : public TWRBase {
public:
    QString ClassName() const override { return QStringLiteral("TTestNothing"); }
    // Returns false before anything has reached the writer, since even the class name would come
    // from TWRBase::Save. The list then goes on with the next object and the save still succeeds.
    bool Save(TWRWriter &) override { return false; }
};

// The device gives up part-way through the object.
class TTestFailingSave : public TWRBase {
public:
    QString ClassName() const override { return QStringLiteral("TTestFailingSave"); }
    bool Save(TWRWriter &writer) override
    {
        TWRBase::Save(writer);
        // Real output goes ahead of the exception, so the save breaks after data has been produced
        // and not before the first byte.
        writer.WriteBytes(QByteArray(10000, 'x'));
        throw EWriteError(QString::fromLatin1(SWriteError));
    }
};

// Raises while drawing, inside a clip of its own.
class TTestFailingDraw : public TWRBase {
public:
    QString ClassName() const override { return QStringLiteral("TTestFailingDraw"); }
    void Draw(TWRDraw &draw) override
    {
        // The region is still selected when the exception leaves, so the cleanup falls to the
        // caller, TWRBaseList::Draw.
        draw.SelectBodyRegion(cBodyWithMargin);
        throw Exception(QStringLiteral("drawing failed"));
    }
};

// The caller gets ownership and normally passes it straight to TWRBaseList::Add. Tests that need
// the object afterwards fetch a plain pointer through Items, using the index that Add returns.
std::unique_ptr<TTestBox> box(TLocId section, TRect r, TColor fill = 0x0000FF)
{
    auto b = std::make_unique<TTestBox>();
    b->LocID = section;
    b->SetBoundRect(r);
    b->Fill = fill;
    return b;
}

// An object as it stands in a file, under another spelling of its class name.
QByteArray objectBytes(TWRBase &object, const QString &name)
{
    // The object is first saved under its own name, then that name is cut off and a new one put in
    // front. This gives files with unknown or oddly spelled classes without needing a class for
    // each.
    QBuffer own;
    own.open(QIODevice::WriteOnly);
    {
        TWRWriter writer(own);
        EXPECT_TRUE(object.Save(writer));
        // Save leaves the object open, so the closing tag is written here; it is the last byte of
        // the result, which one test relies on to replace it.
        writer.SaveFlag(TWRFlag::wrEnd);
    }
    // A stored name is two bytes of prefix followed by its letters. For TTestBox that is 2 + 8 =
    // 10 bytes to skip, and the tags start at offset 10.
    const QByteArray tags = own.data().mid(2 + object.ClassName().size());
    QBuffer renamed;
    renamed.open(QIODevice::WriteOnly);
    {
        TWRWriter writer(renamed);
        writer.SaveClass(name);
    }
    return renamed.data() + tags;
}

// Gives each test its own folder, settings and message capture. Members are destroyed in reverse
// order after TearDown: the settings go first, then the folder, and the message capture last.
class WRBaseListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        settings->EmbedSysFiles = true; // the libraries travel in the file: no library files needed
        // The history lives in the temporary folder, so the saves and loads made here do not touch
        // a real list of recent logs.
        settings->WrLogHistory = std::make_unique<THistoryList>(dir.filePath(QStringLiteral("LogHistory.txt")));
        registerCompiledClasses();
        // Loading creates objects by name through the registry, so the test classes have to be
        // known there before a file that holds them is read.
        RegisterWRClass<TTestBox>(QStringLiteral("TTestBox"));
        RegisterWRClass<TTestNothing>(QStringLiteral("TTestNothing"));
        RegisterWRClass<TTestFailingSave>(QStringLiteral("TTestFailingSave"));
        RegisterWRClass<TTestFailingDraw>(QStringLiteral("TTestFailingDraw"));
        // Drops whatever the setup itself may have reported, so that tests can count windows from
        // zero.
        messages_->Windows.clear();
    }
    void TearDown() override { FreeStatusWindow(); }

    // The default name matters: the expected messages contain [x.wrt8], the bare file name without
    // its folder.
    QString path(const QString &name = QStringLiteral("x.wrt8")) const { return dir.filePath(name); }

    // The header alone, as a file starts.
    QByteArray headerBytes()
    {
        TWRBaseList list;
        // An unusual height serves as a marker: a test that finds 12345 after loading knows that
        // the header was read from the bytes.
        list.Header->PageHeight = 12345;
        return test::LogBytes(list);
    }

    // The texts of the message windows, in order.
    QStringList texts()
    {
        QStringList out;
        for (const TStatusWindowMessage &m : messages_->Windows)
            out << m.MemoText.trimmed();
        return out;
    }

    test::ScopedScriptedMessages messages_;
    QTemporaryDir dir;
    test::ScopedSettings settings;
};

// ---- Loading ------------------------------------------------------------------------------

TEST_F(WRBaseListTest, AHeaderOnlyFileLoadsAsAnEmptyLog)
{
    test::WriteBytes(path(), headerBytes());
    TWRBaseList list;
    // The list is filled beforehand to show that loading replaces the old contents; a count of 0
    // afterwards could not come from merely adding nothing.
    list.Add(box(liBody, TRect{0, 0, 10, 10}));
    ASSERT_TRUE(list.LoadFromFile(path()));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Header->PageHeight, 12345);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(list.DroppedObjects().isEmpty());
}

// Covers the losses that make LoadFromFile return false. Objects read before the fault stay in the
// list and exactly one error window names the cause. Damage in the last object alone can be
// milder, as the test of lost objects below shows.
TEST_F(WRBaseListTest, FailedLoadsAreReportedOnceWithTheirReason)
{
    TTestBox sample;
    sample.SetBoundRect(TRect{1, 2, 3, 4});
    const QByteArray header = headerBytes();
    const QByteArray object = objectBytes(sample, QStringLiteral("TTestBox"));
    QByteArray version7000 = header;
    // wrVersion, vaInt16, 8000 -> 7000.
    const int at = version7000.indexOf(QByteArray::fromHex("8B03401F"));
    // Without this check a changed header layout would go unnoticed here, and the version case
    // would run on an undamaged header.
    ASSERT_GT(at, 0);
    version7000.replace(at, 4, QByteArray::fromHex("8B03581B"));
    // An object broken after its visible flag: the reader stays inside it.
    QByteArray broken = object;
    // Offset 12 is made up of two prefix bytes, the eight letters of TTestBox and the two bytes of
    // the visible flag.
    broken.insert(2 + 8 + 2, char(99));

    struct Case {
        const char *what;
        QByteArray bytes;
        // Number of objects in front of the fault. In the broken object case the file holds three,
        // but the reader stops at the second, so one is kept and the intact third is not reached.
        int kept;
        const char *message;
    };
    const Case cases[] = {
        {"first byte", QByteArray(1, char(0)) + header.mid(1), 0, "Missing Header"},
        {"version", version7000, 0, "Missing Header"},
        {"unknown class", header + object + object + objectBytes(sample, QStringLiteral("TWRFoo")), 2,
         "Class TWRFoo not found"},
        {"broken object", header + object + broken + object, 1,
         "failed to load class (TTestBox - Invalid property value)"},
        {"no class name", header + QByteArray::fromHex("0709"), 0, "failed to load class ( - Invalid property value)"},
        {"cut header", header.left(20), 0, "Stream read error"},
    };
    for (const Case &c : cases) {
        messages_->Windows.clear();
        test::WriteBytes(path(), c.bytes);
        TWRBaseList list;
        EXPECT_FALSE(list.LoadFromFile(path())) << c.what;
        EXPECT_EQ(list.Count(), c.kept) << c.what;
        ASSERT_EQ(messages_->Windows.size(), 1) << c.what;
        EXPECT_EQ(messages_->Windows.at(0).Kind, TMsgDlgType::mtError);
        EXPECT_EQ(texts().at(0), QStringLiteral("Unable to load [x.wrt8] - ") + QLatin1String(c.message)) << c.what;
    }
}

// A file that cannot be opened leaves as an exception, unlike damaged content, which is reported
// in a window and answered with false. Callers need to handle both.
TEST_F(WRBaseListTest, AFileThatCannotBeOpenedRaises)
{
    TWRBaseList list;
    EXPECT_THROW(list.LoadFromFile(path(QStringLiteral("missing.wrt8"))), EInOutError);
}

// The spelling in the file only serves to find the class. The loaded object answers ClassName with
// its own spelling, so twrrectangle in the file comes back as TWRRectangle.
TEST_F(WRBaseListTest, ClassNamesAreMatchedWithoutRegardToCase)
{
    TWRRectangle rectangle;
    rectangle.SetBoundRect(TRect{10, 20, 30, 40});
    TTestBox sample;
    TWRBase plain;
    const QByteArray bytes = headerBytes() + objectBytes(rectangle, QStringLiteral("twrrectangle")) +
                             objectBytes(sample, QStringLiteral("TTESTBOX")) +
                             objectBytes(plain, QStringLiteral("twrBase"));
    test::WriteBytes(path(), bytes);
    TWRBaseList list;
    ASSERT_TRUE(list.LoadFromFile(path()));
    ASSERT_EQ(list.Count(), 3);
    ASSERT_NE(dynamic_cast<TWRRectangle *>(list.Items(0)), nullptr);
    EXPECT_EQ(list.Items(0)->ClassName(), QStringLiteral("TWRRectangle"));
    EXPECT_EQ(list.Items(0)->BoundRect().Right, 30);
    EXPECT_NE(dynamic_cast<TTestBox *>(list.Items(1)), nullptr);
    EXPECT_EQ(list.Items(2)->ClassName(), QStringLiteral("TWRBase"));
}

// Damage confined to the last object is not a failed load: LoadFromFile returns true, keeps the
// objects before it, and lists the lost one in DroppedObjects with a single warning.
TEST_F(WRBaseListTest, ObjectsLostAtTheEndAreNamedInOneWarning)
{
    TWRBaseList source;
    source.Add(box(liBody, TRect{0, 0, 10, 10}, 0x111111));
    source.Add(box(liBody, TRect{0, 0, 20, 20}, 0x222222));
    source.Add(box(liBody, TRect{0, 0, 30, 30}, 0x333333));
    const QByteArray whole = test::LogBytes(source);

    TTestBox sample;
    // A tag nobody takes in place of the closing tag, as the last bytes of the file.
    QByteArray badTag = objectBytes(sample, QStringLiteral("TTestBox"));
    // Removes the closing tag, the single byte that objectBytes wrote last, so that 99 stands
    // exactly where the reader expects the next tag.
    badTag.chop(1);
    badTag.append(char(99));

    struct Case {
        const char *what;
        QByteArray bytes;
        // The two cases differ because the cut destroys the third of three boxes and leaves two,
        // whereas the bad tag sits in a fourth object appended after three intact ones.
        int kept;
        const char *reason;
    };
    const Case cases[] = {
        {"cut inside the last object", whole.left(whole.size() - 5), 2, "TTestBox - Stream read error"},
        {"unknown tag in the last object", whole + badTag, 3,
         "TTestBox - Invalid proprty flag encountered (99): 99 out of range"},
    };
    for (const Case &c : cases) {
        messages_->Windows.clear();
        test::WriteBytes(path(), c.bytes);
        TWRBaseList list;
        EXPECT_TRUE(list.LoadFromFile(path())) << c.what;
        ASSERT_EQ(list.Count(), c.kept) << c.what;
        // The second box is intact in both cases; its colour shows that the surviving objects kept
        // their contents and their order.
        EXPECT_EQ(static_cast<TTestBox *>(list.Items(1))->Fill, TColor(0x222222)) << c.what;
        ASSERT_EQ(list.DroppedObjects().size(), 1) << c.what;
        ASSERT_EQ(messages_->Windows.size(), 1) << c.what;
        EXPECT_EQ(messages_->Windows.at(0).Kind, TMsgDlgType::mtWarning);
        const QString text = texts().at(0);
        EXPECT_TRUE(text.contains(QStringLiteral("[x.wrt8]"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << text.toStdString();
    }

    // The stream form reports nothing itself but keeps the list of losses.
    QByteArray cut = whole.left(whole.size() - 5);
    // The buffer works directly on the array it is given, so the array must outlive it.
    QBuffer buffer(&cut);
    buffer.open(QIODevice::ReadOnly);
    messages_->Windows.clear();
    TWRBaseList list;
    EXPECT_TRUE(list.LoadFromStream(buffer));
    EXPECT_EQ(list.DroppedObjects().at(0).ClassName, QStringLiteral("TTestBox"));
    EXPECT_EQ(list.DroppedObjects().at(0).Reason, QStringLiteral("Stream read error"));
    EXPECT_TRUE(messages_->Windows.isEmpty());
}

TEST_F(WRBaseListTest, APlainBaseObjectLoadsAndDrawsNothing)
{
    TWRBaseList source;
    auto *plain = source.AddNew<TWRBase>();
    // 2000 units are 192 pixels, so the plain object covers nearly the whole image in red. If it
    // drew anything, the probe at pixel 50 would no longer be white.
    plain->SetBoundRect(TRect{0, 0, 2000, 2000});
    plain->BrushColor = 0x0000FF;
    // From 1000 to 1500 units is pixel 96 to 144, so the probe at 120 falls inside the box and
    // shows that drawing went on past the plain object.
    source.Add(box(liBody, TRect{1000, 1000, 1500, 1500}));
    test::WriteBytes(path(), test::LogBytes(source));

    TWRBaseList list;
    ASSERT_TRUE(list.LoadFromFile(path()));
    ASSERT_EQ(list.Count(), 2);
    // Compares the exact type; a dynamic_cast to TWRBase would accept a derived class as well.
    EXPECT_EQ(typeid(*list.Items(0)), typeid(TWRBase));

    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter);
    TWRDraw draw;
    draw.SetCanvas(&canvas);
    draw.CurrPageRect = TRect{0, 0, 200, 200};
    list.Draw(draw);
    painter.end();
    EXPECT_EQ(image.pixel(50, 50) & 0xFFFFFF, kWhite);
    EXPECT_EQ(image.pixel(120, 120) & 0xFFFFFF, 0xFF0000u);
}

// ---- Saving -------------------------------------------------------------------------------

TEST_F(WRBaseListTest, SavedLogsLoadAndSaveToTheSameBytes)
{
    // Four objects go in and three come back, since TTestNothing stores nothing. Saving the loaded
    // list again must give identical bytes, so a property lost or altered on the way would show
    // up.
    TWRBaseList list;
    list.Header->DataSource = QStringLiteral("Bohrung 7");
    list.Add(box(liBody, TRect{0, 0, 10, 10}, 0x123456));
    list.AddNew<TTestNothing>();
    auto *plain = list.AddNew<TWRBase>();
    plain->Visible = true;
    plain->LocID = liFooter2; // not stored: the section belongs to the classes that have one
    // A negative coordinate and values beyond the signed 16-bit limit of 32767 have to survive the
    // trip as well.
    list.Add(box(liBody, TRect{-5, -5, 50000, 70000}, 0x654321));
    ASSERT_TRUE(list.SaveToFile(path()));
    const QByteArray first = test::ReadBytes(path());

    // The object with nothing to store leaves no bytes at all, not even its name.
    TWRBaseList without;
    without.Header->DataSource = QStringLiteral("Bohrung 7");
    without.Add(box(liBody, TRect{0, 0, 10, 10}, 0x123456));
    // The section is deliberately not set here, although the plain object in the first list had
    // liFooter2. Equal bytes therefore prove that it is not written.
    without.AddNew<TWRBase>()->Visible = true;
    without.Add(box(liBody, TRect{-5, -5, 50000, 70000}, 0x654321));
    EXPECT_EQ(test::LogBytes(without), first);
    EXPECT_FALSE(first.contains("TTestNothing"));

    TWRBaseList loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path()));
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Header->DataSource, QStringLiteral("Bohrung 7"));
    EXPECT_TRUE(loaded.Items(1)->Visible);
    ASSERT_TRUE(loaded.SaveToFile(path(QStringLiteral("y.wrt8"))));
    EXPECT_EQ(test::ReadBytes(path(QStringLiteral("y.wrt8"))), first);
    EXPECT_TRUE(texts().isEmpty());
}

// Loading a file already in the list moves it up: after saving a and then b the order is b, a, and
// loading a turns it into a, b.
TEST_F(WRBaseListTest, SavingAndLoadingPutTheFileAtTheTopOfTheRecentLogs)
{
    TWRBaseList list;
    ASSERT_TRUE(list.SaveToFile(path(QStringLiteral("a.wrt8"))));
    EXPECT_EQ(settings->WrLogHistory->Strings(0), path(QStringLiteral("a.wrt8")));
    ASSERT_TRUE(list.SaveToFile(path(QStringLiteral("b.wrt8"))));
    EXPECT_EQ(settings->WrLogHistory->Strings(0), path(QStringLiteral("b.wrt8")));
    ASSERT_TRUE(list.LoadFromFile(path(QStringLiteral("a.wrt8"))));
    EXPECT_EQ(settings->WrLogHistory->Strings(0), path(QStringLiteral("a.wrt8")));
    EXPECT_EQ(settings->WrLogHistory->Strings(1), path(QStringLiteral("b.wrt8")));
}

// The log itself matters more than the list of recent files. Trouble with the list must not turn a
// completed save or load into a failure.
TEST_F(WRBaseListTest, ARecentLogListThatCannotBeWrittenIsOnlyAWarning)
{
    // A file where the list's folder should be: unwritable even for root.
    test::WriteBytes(path(QStringLiteral("blocker")), "not a folder");
    const QString listFile = dir.filePath(QStringLiteral("blocker/LogHistory.txt"));
    settings->WrLogHistory = std::make_unique<THistoryList>(listFile);
    TWRBaseList list;
    list.Add(box(liBody, TRect{0, 0, 10, 10}));
    ASSERT_TRUE(list.SaveToFile(path()));
    EXPECT_FALSE(test::ReadBytes(path()).isEmpty());
    TWRBaseList loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path()));
    EXPECT_EQ(loaded.Count(), 1);

    // Neither the save nor the load failed; each warned once about the list.
    EXPECT_TRUE(texts().isEmpty());
    ASSERT_EQ(messages_->Seen.size(), 2);
    for (const TMessageRequest &r : messages_->Seen) {
        EXPECT_EQ(r.Type, TMsgDlgType::mtWarning);
        EXPECT_TRUE(r.Text.startsWith(QStringLiteral("Unable to write the recent-file list \"%1\".").arg(listFile)))
            << r.Text.toStdString();
    }
}

// A failed save must leave the target as it was, add nothing to the recent logs and leave no stray
// file in the folder. The first case breaks while writing, the second has no folder to write into.
TEST_F(WRBaseListTest, AFailedSaveLeavesTheOldFileWhole)
{
    const QByteArray old = QByteArray("the previous log, which must survive");
    struct Case {
        const char *what;
        std::function<QString()> prepare; // answers the target
        const char *reason; // empty: any
    };
    const Case cases[] = {
        {"write fails part-way",
         [&] {
             test::WriteBytes(path(), old);
             return path();
         },
         "Stream write error"},
        {"folder missing", [&] { return dir.filePath(QStringLiteral("gone/x.wrt8")); }, ""},
    };
    for (const Case &c : cases) {
        messages_->Windows.clear();
        // Runs the case's preparation, which for the first case puts the old log in place before
        // the save is tried.
        const QString target = c.prepare();
        TWRBaseList list;
        list.Add(box(liBody, TRect{0, 0, 10, 10}));
        list.AddNew<TTestFailingSave>();
        // Taken before the save, since a target that was not written must not appear among the
        // recent logs.
        const int historyCount = settings->WrLogHistory->Count();
        EXPECT_FALSE(list.SaveToFile(target)) << c.what;
        ASSERT_EQ(messages_->Windows.size(), 1) << c.what;
        EXPECT_EQ(messages_->Windows.at(0).Kind, TMsgDlgType::mtError);
        const QString text = texts().at(0);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Unable to save [x.wrt8] - "))) << text.toStdString();
        EXPECT_GT(text.size(), QStringLiteral("Unable to save [x.wrt8] - ").size()) << c.what;
        if (*c.reason) {
            EXPECT_TRUE(text.endsWith(QLatin1String(c.reason))) << text.toStdString();
        }
        EXPECT_EQ(settings->WrLogHistory->Count(), historyCount) << c.what;
    }
    // Checked after both cases. The file dates from the first one, and the second aimed at another
    // folder, so its contents must still be the old ones.
    EXPECT_EQ(test::ReadBytes(path()), old);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone/x.wrt8"))));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*wrt8*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("x.wrt8")});
}

TEST_F(WRBaseListTest, ASaveThatCannotMakeItsTemporaryFileLeavesTheOldFileWhole)
{
    const QString target = dir.filePath(QStringLiteral("locked/x.wrt8"));
    const QByteArray old = QByteArray("old bytes");
    test::WriteBytes(target, old);
    TWRBaseList list;
    list.Add(box(liBody, TRect{0, 0, 10, 10}));
    {
        // As in a folder the user may not write into.
        test::ScopedSaveFault fault(TSaveFault::Open);
        EXPECT_FALSE(list.SaveToFile(target));
    }
    EXPECT_EQ(test::ReadBytes(target), old);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().at(0).startsWith(QStringLiteral("Unable to save [x.wrt8] - ")));
}

// ---- Drawing --------------------------------------------------------------------------------

struct Page {
    QImage image{400, 100, QImage::Format_RGB32};
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TCanvas> canvas;
    TWRDraw draw;
    // The order is fixed by the dependencies: the painter works on the image, the canvas on the
    // painter, and draw gets a plain pointer to the canvas.
    Page()
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<TCanvas>(*painter);
        draw.SetCanvas(canvas.get());
        draw.CurrPageRect = TRect{0, 0, 400, 100};
    }
    // Taken down in the opposite order. The canvas goes while its painter still exists, and
    // painting ends before the image is destroyed.
    ~Page()
    {
        canvas.reset();
        painter->end();
    }
};

TEST_F(WRBaseListTest, DrawChoosesTheSectionsOfTheCurrentPage)
{
    // One box per section, side by side (section n at pixels n x 60 ..).
    TWRBaseList list;
    // The loop relies on the sections being consecutive values. 625 units are 60 pixels and 500
    // units are 48, so section 2 covers pixels 120 to 168 and a gap of 12 separates neighbours.
    for (int section = liBody; section <= liHeaderR; ++section)
        list.Add(box(TLocId(section), TRect{section * 625, 0, section * 625 + 500, 500}));

    struct Case {
        const char *what;
        bool report;
        THeaderType header;
        TFooterType footer;
        // Indexed directly by section number, so the letters must stay in the order of the
        // enumeration. In 100010 the body and footer 2 are drawn.
        const char *drawn; // one letter per section: body, header 1, header 2, footer 1, footer 2, title
    };
    const Case cases[] = {
        {"no header, footer 2", false, hNone, fFooter2, "10001" "0"},
        {"header 1, footer 1", false, hHeader1, fFooter1, "11010" "0"},
        {"header 2, no footer", false, hHeader2, fNone, "10100" "0"},
        {"title page", true, hHeader1, fFooter1, "00000" "1"},
    };
    for (const Case &c : cases) {
        Page page;
        page.draw.CurrPage.Report = c.report;
        page.draw.CurrPage.header = c.header;
        page.draw.CurrPage.footer = c.footer;
        list.Draw(page.draw);
        for (int section = liBody; section <= liHeaderR; ++section) {
            const bool drawn = c.drawn[section] == '1';
            // The probe sits 20 pixels inside the box on both axes, well clear of its edges.
            // Section 3 is probed at pixel 200.
            EXPECT_EQ(page.image.pixel(section * 60 + 20, 20) & 0xFFFFFF, drawn ? 0xFF0000u : kWhite)
                << c.what << " section " << section;
        }
        // Draw must take back the clip regions it used, or they would still be in force for the
        // next drawing.
        EXPECT_FALSE(page.draw.HasBodyClipRegions());
    }
}

TEST_F(WRBaseListTest, DrawDeletesTheClipRegionsWhenAnObjectRaises)
{
    TWRBaseList list;
    list.AddNew<TTestFailingDraw>();
    Page page;
    page.draw.CurrPage.BodyEnd = 1.0;
    // The exception has to reach the caller, but only after the clipping is undone. Both the
    // regions held by draw and the clip of the painter itself are checked.
    EXPECT_THROW(list.Draw(page.draw), Exception);
    EXPECT_FALSE(page.draw.HasBodyClipRegions());
    EXPECT_FALSE(page.painter->hasClipping());
}

// ---- Handing over and selection -------------------------------------------------------------

TEST_F(WRBaseListTest, MoveObjectsToListHandsEverythingOver)
{
    TWRBaseList compiled;
    compiled.Header->PageHeight = 12345;
    compiled.Header->DataSource = QStringLiteral("B-1");
    compiled.Header->CalcDepth = 50;
    TWRBase *a = compiled.Items(compiled.Add(box(liBody, TRect{})));
    TWRBase *b = compiled.Items(compiled.Add(box(liHeader1, TRect{})));

    TWRBaseList view;
    TWRBase *old = view.Items(view.Add(box(liBody, TRect{})));
    // The objects change owner without being copied, so the plain pointers taken above stay valid
    // and are compared directly. They are added behind what the target already holds, in their old
    // order.
    compiled.MoveObjectsToList(view);
    EXPECT_EQ(compiled.Count(), 0);
    ASSERT_EQ(view.Count(), 3);
    EXPECT_EQ(view.Items(0), old);
    EXPECT_EQ(view.Items(1), a);
    EXPECT_EQ(view.Items(2), b);
    EXPECT_EQ(view.Header->PageHeight, 12345);
    EXPECT_EQ(view.Header->DataSource, QStringLiteral("B-1"));
    // The value 50 stays behind with the source, and the view keeps the -999 it had before.
    EXPECT_EQ(view.Header->CalcDepth, -999.0); // not part of the settings handed over
}

TEST_F(WRBaseListTest, SelectionFindsMovesAndDrawsRubberBands)
{
    TWRBaseList log;
    TWRBase *first = log.Items(log.Add(box(liBody, TRect{1000, 0, 2000, 500})));
    TWRBase *second = log.Items(log.Add(box(liBody, TRect{3000, 0, 4000, 500})));

    Page page;
    // Scrolled by 1000 units, the first box appears at pixels 0 to 96 and the second at 192 to
    // 288. Hence x = 0 hits the first, 200 the second, and 130 falls in the gap and gives -1.
    page.draw.SetOffsetX(96); // 1000 units
    EXPECT_EQ(log.FindItem(0, 20, page.draw), 0);
    EXPECT_EQ(log.FindItem(200, 20, page.draw), 1);
    EXPECT_EQ(log.FindItem(130, 20, page.draw), -1);

    TWRSelection selection;
    EXPECT_EQ(selection.AddSelected(second), 0);
    EXPECT_EQ(selection.AddSelected(first), 1);
    // Adding an object that is already selected returns its existing position, so the count stays
    // at 2.
    EXPECT_EQ(selection.AddSelected(second), 0);
    EXPECT_EQ(selection.Count(), 2);
    EXPECT_TRUE(first->Selected);

    const QImage before = page.image.copy();
    selection.DrawRubber(page.draw, QPoint(5, 5));
    EXPECT_NE(page.image, before);
    // Drawing the same band a second time with the same offset erases it. Callers must therefore
    // repeat the old offset before drawing at a new one, or traces remain.
    selection.DrawRubber(page.draw, QPoint(5, 5));
    EXPECT_EQ(page.image, before);

    // Distances are given in pixels and stored in units: 96 becomes +1000 and -48 becomes -500.
    // The scroll offset does not enter into it, so the left edge goes from 1000 to 2000.
    selection.MoveItems(page.draw, 96, -48);
    EXPECT_EQ(first->BoundRect().Left, 2000);
    EXPECT_EQ(first->BoundRect().Top, -500);
    EXPECT_EQ(second->BoundRect().Right, 5000);

    // Clears the Selected flag of the objects too, not only the list, while the objects themselves
    // stay with the log.
    selection.ClearSelected();
    EXPECT_EQ(selection.Count(), 0);
    EXPECT_FALSE(first->Selected);
    EXPECT_FALSE(second->Selected);
    ASSERT_EQ(log.Count(), 2); // the selection owned nothing
    EXPECT_EQ(log.Items(1), second);
}

// ---- Registry and layers ---------------------------------------------------------------------

TEST_F(WRBaseListTest, TheRegistryKnowsTheBaseAndThePrimitives)
{
    const QStringList names = RegisteredWRClasses();
    for (const char *name : {"TWRBase", "TWRRectangle", "TWRLine", "TWRArrow", "TWRPolyline", "TWRPolygon",
                             "TWRTextRect", "TWRText", "TWRSymbol"}) {
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
        // Creates an object for each name as well, since a name registered with the wrong class
        // would pass a mere lookup.
        std::unique_ptr<TWRBase> object = CreateWRObject(QLatin1String(name));
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(object->ClassName(), QLatin1String(name));
    }
    EXPECT_FALSE(IsWRClassRegistered(QStringLiteral("TWRBodyRect")));
    // An unknown name gives a null pointer and no exception, so callers have to test the result.
    EXPECT_FALSE(CreateWRObject(QStringLiteral("TWRFoo")));
    // The name is free to differ from what the class reports as ClassName. It is removed again
    // below, in another spelling, so it does not linger in the registry.
    RegisterWRClass<TTestBox>(QStringLiteral("TTempClass"));
    EXPECT_TRUE(IsWRClassRegistered(QStringLiteral("ttempCLASS")));
    UnregisterWRClass(QStringLiteral("TTEMPCLASS"));
    EXPECT_FALSE(IsWRClassRegistered(QStringLiteral("TTempClass")));
    registerCompiledClasses(); // again: no harm
    EXPECT_TRUE(IsWRClassRegistered(QStringLiteral("TWRBase")));
}

} // namespace
} // namespace wm
