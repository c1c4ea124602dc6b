// The interval column builders: small data sets built through the data model,
// compiled with real design columns, and the records, lines, ranges, pictures
// and questions they give.
#include "compile/compile_interval_columns.h"

#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/wr_aquifer.h"
#include "compile/wr_bitmap_column.h"
#include "compile/wr_cross_fill.h"
#include "compile/wr_fill_column.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_percent.h"
#include "compile/wr_symbol_column.h"
#include "compile/wr_well_column.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "resources/en_raster_tools.h"
#include "builder_fixture.h"
#include "data_rows.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <functional>
#include <memory>

using namespace wm;
using namespace wm::test;

// Declared static at global scope, so that each test file can have its own copy while GoogleTest
// still finds it through QString's namespace.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Unpacks a column's record block into a vector, so that tests can compare counts and single
// depths without repeating the record size.
std::vector<TIntervalRecord> intervals(const QByteArray &block)
{
    std::vector<TIntervalRecord> out;
    for (int i = 0; i < RecordCount(block, TIntervalRecord::Size); ++i)
        out.push_back(RecordAt<TIntervalRecord>(block, i));
    return out;
}

// A true-colour BMP picture of one colour; its BMP stream is 54 + 12 x height
// bytes for a width of 4 (three bytes a pixel, rows of twelve bytes).
void writePicture(const QString &path, int width, int height, const QColor &colour)
{
    // Three bytes a pixel matter here. With a width of 4 a row is exactly twelve bytes and needs
    // no padding, so a height of 80 gives 54 + 960 = 1014 bytes, a size the tests can state in
    // advance.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    TBitmapGraphic picture;
    picture.SetPixels(image);
    picture.SaveToFile(path);
}

// Presses the status window's Cancel when the gauge shows the given picture.
class TCancelAtPicture final : public IZaruroView {
public:
    // Window and counter are held by reference. Both must outlive the view, which is why the test
    // that uses it takes the view off the window before its counter goes out of scope.
    TCancelAtPicture(TZaruro &window, int picture, int &seen) : fWindow(window), fPicture(picture), fSeen(seen) {}
    void Sync() override
    {
        // Three things are ignored: calls that arrive while Cancel is being pressed, other
        // captions, and repeated calls at the same gauge position. What is left is one count for
        // each picture shown.
        if (fPressing || !fWindow.Caption().startsWith(QStringLiteral("Processing")) ||
            fWindow.GetProgress() == fLastProgress)
            return;
        fLastProgress = fWindow.GetProgress();
        if (++fSeen == fPicture) {
            // Set before the click, because pressing Cancel may make the window call Sync again.
            // It is never reset, so the view presses once at most.
            fPressing = true;
            fWindow.CancelButtonClick();
        }
    }

private:
    TZaruro &fWindow;
    int fPicture;
    // A reference, so that the test can read how many pictures were reached after the compilation
    // has ended.
    int &fSeen;
    // Starts below any gauge position, so that a first position of 0 is counted as a change.
    int fLastProgress = -1;
    bool fPressing = false;
};

// ---- Fixture ----------------------------------------------------------------------------

class IntervalBuilders : public TBuilderTest {
protected:
    // The second argument registers the interval builders for the kinds listed first. A test that
    // adds another column kind has to extend this list.
    IntervalBuilders()
        : TBuilderTest({ldAquifer, ldBMPCol, ldFillCol, ldWellCol, ldPatPerc, ldSymCol, ldIntervalText, ldVertText,
                        ldHorzLine},
                       RegisterIntervalBuilders)
    {
    }

    void SetUp() override
    {
        // The base class goes first, as the lines below already use its settings and its temporary
        // folder.
        TBuilderTest::SetUp();
        // These three settings would otherwise hide questions or answer them silently. With all of
        // them off, each bad interval reaches the user and can be counted through seen().
        settings->HideSwapErrors = false;
        settings->AlwaysSwap = false;
        settings->HideZeroInterval = false;
        project = dir.filePath(QStringLiteral("project"));
        pictures = dir.filePath(QStringLiteral("pictures"));
        // The folders must exist before a test saves pictures into them; saving a file does not
        // create its folder.
        QDir().mkpath(project);
        QDir().mkpath(pictures);
        // Without a trailing separator: the builder adds one.
        settings->ProjectFolder = project;
    }

    // The project folder is where a file name without a folder is looked for. Files in the
    // pictures folder are found only when a row gives their full path.
    QString project;
    QString pictures;
};

// ---- Pictures ---------------------------------------------------------------------------

TEST_F(IntervalBuilders, EmbeddedPicturesLieOneAfterAnother)
{
    // The three heights differ, so each stream has a length of its own and a wrong offset or size
    // shows at once.
    writePicture(project + QStringLiteral("/core-a.bmp"), 4, 80, Qt::red);
    writePicture(pictures + QStringLiteral("/core-b.bmp"), 4, 164, Qt::green);
    writePicture(pictures + QStringLiteral("/core-c.bmp"), 4, 38, Qt::blue);
    WriteBytes(pictures + QStringLiteral("/empty.bmp"), QByteArray());
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end.
    WriteBytes(pictures + QStringLiteral("/old.wmf"), QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0", 8));

    TBaseDataList &table = addTable(data, wrBitmap, QStringLiteral("Cores"));
    struct TRow {
        double Top, Base;
        QString File;
    };
    const TRow rows[] = {
        {0, 1, QStringLiteral("core-a.bmp")}, // found in the project folder
        {1, 2, pictures + QStringLiteral("/core-b.bmp")},
        {2, 3, QStringLiteral("missing.bmp")},
        {3, 4, pictures + QStringLiteral("/empty.bmp")},
        {4, 5, pictures + QStringLiteral("/old.wmf")},
        {5, 6, pictures + QStringLiteral("/core-c.bmp")},
    };
    for (const TRow &r : rows) {
        auto &row = addSpan<TBitmapData>(table, r.Top, r.Base);
        row.Filename = r.File;
        // Three header and seventy footer pixels are more than the 38 rows of core-c. The compiled
        // record must carry them as given, without cutting them to the picture's height.
        row.HeaderPixels = 3;
        row.FooterPixels = 70;
    }
    // Imbed is not set here, yet the column is expected to embed, so the test also fixes the
    // default of a new raster column.
    TldRasterColumn &item = addColumn<TldRasterColumn>(QStringLiteral("Cores"));
    item.Foreground = clRed;
    item.Stretch = true;
    item.ClipWidth = false;
    const auto compiler = compile();

    const auto &column = this->column<TWRBitmapColumn>(*compiler, 0);
    EXPECT_TRUE(column.Imbed);
    EXPECT_TRUE(column.Stretch);
    EXPECT_FALSE(column.ClipWidth);
    EXPECT_EQ(column.Pen.Color, clRed);
    // Three pictures are stored; the missing one and the two that cannot be read
    // leave no record and nothing in the block.
    ASSERT_EQ(RecordCount(column.Data, TBitmapRecord::RecordSize), 3);
    const QByteArray block = column.EmbeddedStreams();
    // 54 bytes plus twelve for each row: 54 + 12 x 80 = 1014, 54 + 12 x 164 = 2022 and 54 + 12 x
    // 38 = 510.
    const qint64 sizes[] = {1014, 2022, 510};
    // Each offset is the sum of the sizes before it; the third is 1014 + 2022 = 3036.
    const qint64 offsets[] = {0, 1014, 3036};
    const double tops[] = {0, 1, 5};
    const int heights[] = {80, 164, 38};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TBitmapRecord r = RecordAt<TBitmapRecord>(column.Data, i);
        EXPECT_EQ(r.Top, tops[i]);
        EXPECT_EQ(r.Base, tops[i] + 1);
        // Counts the stored pictures and not the data rows: core-c is the sixth row but has index
        // 2.
        EXPECT_EQ(r.Index, i);
        EXPECT_EQ(r.Offset, offsets[i]);
        EXPECT_EQ(r.Size, sizes[i]);
        EXPECT_EQ(r.HeaderPixels, 3);
        EXPECT_EQ(r.FooterPixels, 70);
        // Cuts the piece out by offset and size alone and decodes it, which fails if the record
        // points even one byte off.
        QByteArray stream = block.mid(r.Offset, r.Size);
        QBuffer buffer(&stream);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const std::unique_ptr<TDibGraphic> picture = LoadGraphicFromStream(buffer);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Height(), heights[i]);
    }
    // The total equals the sum of the three streams, so nothing lies between or after them.
    EXPECT_EQ(block.size(), 1014 + 2022 + 510);
    EXPECT_EQ(column.EmbeddedSize(), block.size());
    // Names are kept only for linked pictures; an embedded column has no use for them.
    EXPECT_TRUE(column.DText.isEmpty());
    EXPECT_EQ(column.DataTop, 0.0);
    EXPECT_EQ(column.DataBase, 6.0);

    // The names without a folder are completed in the data rows themselves.
    EXPECT_EQ(dynamic_cast<TBitmapData &>(*table.Rows()[0]).Filename, project + QStringLiteral("/core-a.bmp"));
    // The folder is put in front even though the file does not exist there, so a later message or
    // edit shows where it was looked for.
    EXPECT_EQ(dynamic_cast<TBitmapData &>(*table.Rows()[2]).Filename, project + QStringLiteral("/missing.bmp"));
    // The two pictures that cannot be read are named to the user.
    const QStringList texts = seen();
    // The missing picture gives no message here; just the two that exist but cannot be read do.
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("empty.bmp")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("old.wmf")));
}

// Embedded photographs stay their compressed files while the log is in memory; the
// compiled log still holds the BMP stream of each, and every picture decodes from
// what is kept to the pixels of that stream, whatever the kind of its file.
TEST_F(IntervalBuilders, EmbeddedPicturesAreKeptAsTheirFilesAndReadAsTheStoredStreams)
{
    // A gradient rather than one flat colour, so that a mirrored, shifted or channel-swapped
    // picture would differ from the stream.
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 300, y * 255 / 200, (x + y) % 256));
    // Partly transparent, with an alpha of 90. It has to give the same pixels whether decoded from
    // its PNG or from the BMP stream.
    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(qRgba(200, 30, 30, 90));
    // Reduced to a colour table, so that pictures with indexed pixels are covered as well.
    QImage palette = photo.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const struct {
        const char *File;
        QImage Image;
        const char *Format;
    } files[] = {
        {"photo.jpg", photo, "JPG"},
        {"grey.jpg", photo.convertToFormat(QImage::Format_Grayscale8), "JPG"},
        {"clear.png", clear, "PNG"},
        {"palette.png", palette, "PNG"},
        {"photo.tif", photo, "TIFF"},
    };
    TBaseDataList &table = addTable(data, wrBitmap, QStringLiteral("Cores"));
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const QString path = pictures + u'/' + QLatin1String(files[i].File);
        ASSERT_TRUE(files[i].Image.save(path, files[i].Format)) << files[i].File;
        // Full paths and depths one apart, so that the record at index i belongs to file i in the
        // loops below.
        addSpan<TBitmapData>(table, double(i), double(i) + 1.0).Filename = path;
    }
    addColumn<TldRasterColumn>(QStringLiteral("Cores")).Imbed = true;
    const auto compiler = compile();
    const auto &column = this->column<TWRBitmapColumn>(*compiler, 0);
    ASSERT_EQ(RecordCount(column.Data, TBitmapRecord::RecordSize), int(std::size(files)));
    // While in memory the pictures are in KeptPictures, one for each record. ImbeddedPicts stays
    // empty; it is filled only in the copy made further down.
    ASSERT_EQ(column.KeptPictures.size(), std::size(files));
    EXPECT_TRUE(column.ImbeddedPicts.isEmpty());
    // The photograph is held as its JPEG, not as a bitmap.
    EXPECT_EQ(column.KeptPictures[0].FileBytes, ReadBytes(pictures + QStringLiteral("/photo.jpg")));

    // The file holds what it always held: each picture's BMP stream, one after the other.
    QByteArray expected;
    // Builds the expected block without the column: each file is loaded, turned into a BMP stream
    // and appended in row order.
    for (const auto &f : files) {
        const auto graphic = LoadGraphicFromFile(pictures + u'/' + QLatin1String(f.File));
        ASSERT_TRUE(graphic);
        expected += GraphicToBmpStream(*graphic)->data();
    }
    const QByteArray block = column.EmbeddedStreams();
    EXPECT_EQ(block, expected);
    // The size has to agree with the streams that would be written and not with the smaller files
    // held in memory, since offsets and sizes in the records describe the streams.
    EXPECT_EQ(column.EmbeddedSize(), expected.size());

    // The same column as a compiled-log file gives it back.
    TWRBitmapColumn stored;
    // This copy has no KeptPictures, only the block of streams, so Picture must find its data
    // through the offset and size in the record.
    stored.Imbed = true;
    stored.Data = column.Data;
    stored.ImbeddedPicts = block;
    for (int n = 0; n < int(std::size(files)); ++n) {
        SCOPED_TRACE(files[n].File);
        const TBitmapRecord record = RecordAt<TBitmapRecord>(column.Data, n);
        const auto kept = column.Picture(record, n);
        const auto fromStream = stored.Picture(record, n);
        ASSERT_TRUE(kept && fromStream);
        // Both pictures are converted to one format first, because comparing two QImages takes the
        // format into account and the two ways of decoding need not give the same one.
        EXPECT_EQ(kept->Image.convertToFormat(QImage::Format_ARGB32),
                  fromStream->Image.convertToFormat(QImage::Format_ARGB32));
    }
}

// Linked pictures leave just their names in the log. Four rows cover a bare name, backslashes, a
// relative folder and a row without a base.
TEST_F(IntervalBuilders, LinkedPicturesKeepTheirFullNames)
{
    writePicture(project + QStringLiteral("/core-a.bmp"), 4, 10, Qt::red);
    QDir().mkpath(pictures + QStringLiteral("/deep"));
    writePicture(pictures + QStringLiteral("/deep/core-b.bmp"), 4, 10, Qt::green);

    TBaseDataList &table = addTable(data, wrBitmap, QStringLiteral("Cores"));
    addSpan<TBitmapData>(table, 0, 1).Filename = QStringLiteral("core-a.bmp");
    // A folder written the Windows way is read the same.
    addSpan<TBitmapData>(table, 1, 2).Filename = pictures + QStringLiteral("\\deep\\core-b.bmp");
    // A relative name with a folder is not looked for in the project folder.
    addSpan<TBitmapData>(table, 2, 3).Filename = QStringLiteral("deep/core-b.bmp");
    // This row can give no record, as it has no base. Its name is nevertheless completed in the
    // data, which is checked at the end.
    addSpan<TBitmapData>(table, 3, std::nullopt).Filename = QStringLiteral("core-a.bmp");
    addColumn<TldRasterColumn>(QStringLiteral("Cores")).Imbed = false;
    const auto compiler = compile();

    const auto &column = this->column<TWRBitmapColumn>(*compiler, 0);
    EXPECT_FALSE(column.Imbed);
    EXPECT_EQ(column.EmbeddedSize(), 0);
    EXPECT_EQ(column.DText,
              QStringList({project + QStringLiteral("/core-a.bmp"), pictures + QStringLiteral("/deep/core-b.bmp")}));
    ASSERT_EQ(RecordCount(column.Data, TBitmapRecord::RecordSize), 2);
    for (int i = 0; i < 2; ++i) {
        // Index is the position of the name in DText. With nothing embedded, offset and size stay
        // zero.
        const TBitmapRecord r = RecordAt<TBitmapRecord>(column.Data, i);
        EXPECT_EQ(r.Index, i);
        EXPECT_EQ(r.Offset, 0);
        EXPECT_EQ(r.Size, 0);
    }
    EXPECT_EQ(dynamic_cast<TBitmapData &>(*table.Rows()[2]).Filename, QStringLiteral("deep/core-b.bmp"));
    EXPECT_EQ(dynamic_cast<TBitmapData &>(*table.Rows()[3]).Filename, project + QStringLiteral("/core-a.bmp"));
    // Neither the file that was not found nor the row without a base is reported; both are simply
    // left out.
    EXPECT_TRUE(seen().isEmpty());
}

// Drives a real status window with a view that presses Cancel at the second of three pictures, and
// checks that the abort travels out of Process instead of ending in a normal return.
TEST_F(IntervalBuilders, CancelAtTheSecondPictureEndsTheCompilation)
{
    int seenPictures = 0;
    // The factory must be in place before the status window is created below. The earlier one is
    // kept and put back after the run, so that other tests get their usual view.
    const TZaruroViewFactory saved = SetZaruroViewFactory([&seenPictures](TZaruro &window) {
        return std::make_unique<TCancelAtPicture>(window, 2, seenPictures);
    });
    CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));

    TBaseDataList &table = addTable(data, wrBitmap, QStringLiteral("Cores"));
    // One picture more than the view lets through, so that a compilation which ignored Cancel
    // would reach a count of three.
    for (int i = 0; i < 3; ++i) {
        const QString file = pictures + QStringLiteral("/core-%1.bmp").arg(i);
        writePicture(file, 4, 10, Qt::red);
        addSpan<TBitmapData>(table, i, i + 1).Filename = file;
    }
    addColumn<TldRasterColumn>(QStringLiteral("Cores"));
    // Built here instead of through compile(), because Process is meant to throw and the log is
    // looked at afterwards.
    TWRCompiler compiler(data, design, QStringLiteral("Test Well"), &filter);
    try {
        compiler.Process();
        ADD_FAILURE() << "the compilation went on after Cancel";
    } catch (const EZaruroAbort &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Operation aborted"));
    }
    SetZaruroViewFactory(saved);
    EXPECT_EQ(seenPictures, 2);
    EXPECT_TRUE(StatusWindow()->GetAborted());
    // Takes off the view while seenPictures still exists, since the view holds a reference to it
    // and the window outlives this test body.
    StatusWindow()->SetView(nullptr);
    // The column was never finished: the log holds nothing.
    EXPECT_EQ(compiler.WRList->Count(), 0);
}

// ---- Interval questions ---------------------------------------------------------------

// Every kind but the well construction and the horizontal lines drops an interval
// of no thickness, naming its data in the message.
TEST_F(IntervalBuilders, EqualDepthsAreSkippedWithAMessageNamingTheData)
{
    writePicture(pictures + QStringLiteral("/core.bmp"), 4, 10, Qt::red);
    // One column kind to try. Suffix, despite its name, is the beginning of the expected message;
    // Build fills the data and adds the column.
    struct TCase {
        const char *Suffix; // empty: kept without a message
        std::function<void()> Build;
    };
    // Only the design is cleared between cases. The data tables pile up, so each case needs a
    // table name that no other case uses.
    const TCase cases[] = {
        {"",
         [&] {
             auto &row = addSpan<TWellConstructionData>(addTable(data, wrWellConstruction, "Casing"), 10, 10);
             // Both diameters are set, as a well interval without them would be left out for that
             // reason and the case would prove nothing about its depths.
             setCell(row.InnerDiam, 4.0);
             setCell(row.OuterDiam, 6.0);
             addColumn<TldWellColumn>("Casing");
         }},
        {"Fill (FillBar)",
         [&] {
             addSpan<TFillData>(addTable(data, wrFill, "Fill"), 10, 10).Key = "Sand";
             addColumn<TldFillColumn>("Fill");
         }},
        {"Grain (Percent)",
         [&] {
             // The cast gives access to AddCol. The table needs a column because without one it
             // gives no records at all, whatever the depths.
             auto &table = dynamic_cast<TPercentDataList &>(addTable(data, wrPercentage, "Grain"));
             table.AddCol("Sand");
             addSpan<TPercentData>(table, 10, 10).Values.Values.resize(1);
             addColumn<TldPatternPercent>("Grain");
         }},
        {"Fossils (Symbol)",
         [&] {
             addSpan<TSymbolData>(addTable(data, wrSymbol, "Fossils"), 10, 10);
             addColumn<TldSymbolColumn>("Fossils");
         }},
        {"Samples (Interval Text)",
         [&] {
             addSpan<TIntervalTextData>(addTable(data, wrIntervalText, "Samples"), 10, 10).Text = "S-1";
             addColumn<TldIntervalText>("Samples");
         }},
        {"Moisture (Interval Data)",
         [&] {
             // The same column kind as the case before, reading another kind of table. The message
             // names the kind of the data, "Interval Data", and not that of the column.
             addInterval(addTable(data, wrInterval, "Moisture"), 10, 10, 12.0);
             addColumn<TldIntervalText>("Moisture");
         }},
        {"Formation (Vertical Text)",
         [&] {
             addSpan<TIntervalTextData>(addTable(data, wrVerticalText, "Formation"), 10, 10).Text = "Upper";
             addColumn<TldVerticalText>("Formation");
         }},
        {"Water (Water Level)",
         [&] {
             addSpan<TWaterLevelData>(addTable(data, wrWaterLevel, "Water"), 10, 10);
             addColumn<TldAquifer>("Water");
         }},
        {"Cores (Bitmap)",
         [&] {
             // The picture exists and is readable, so the equal depths are the only reason to drop
             // the row.
             addSpan<TBitmapData>(addTable(data, wrBitmap, "Cores"), 10, 10).Filename = pictures + "/core.bmp";
             addColumn<TldRasterColumn>("Cores").Imbed = false;
         }},
        {"",
         [&] {
             addSpan<THorizLineData>(addTable(data, wrHorzLine, "Markers"), 10, 10);
             addColumn<TldHorzLine>("Markers");
         }},
    };
    for (const TCase &c : cases) {
        design.Clear();
        // Messages of the previous case are removed, so that the comparison below covers this case
        // alone.
        messages_->Seen.clear();
        c.Build();
        SCOPED_TRACE(design.Items(0)->EntName.toStdString());
        const auto compiler = compile();
        // Read through the common base, because each case compiles to a class of its own and just
        // the shared fields are needed.
        const auto &body = column<TWRBodyRect>(*compiler, 0);
        const QString suffix = QString::fromLatin1(c.Suffix);
        if (suffix.isEmpty()) {
            // Well construction and horizontal lines keep the row, and its single depth of 10
            // becomes both ends of the range.
            EXPECT_FALSE(body.Data.isEmpty());
            EXPECT_EQ(body.DataTop, 10.0);
            EXPECT_EQ(body.DataBase, 10.0);
            EXPECT_TRUE(seen().isEmpty()) << seen().join(u'|').toStdString();
        } else {
            EXPECT_TRUE(body.Data.isEmpty());
            EXPECT_TRUE(body.DText.isEmpty());
            // The whole list is compared, so a second message fails the test as well. Depths are
            // written with two decimals and the two sentences are parted by a carriage return and
            // line feed.
            EXPECT_EQ(seen(), QStringList(suffix + QStringLiteral(": the Top (10.00) is equal to the Base (10.00).\r\n"
                                                                  "This interval will be skipped.")));
        }
    }
}

// ---- Records of each kind ---------------------------------------------------------------

TEST_F(IntervalBuilders, PercentRecordsHoldOneValuePerColumn)
{
    auto &table = dynamic_cast<TPercentDataList &>(addTable(data, wrPercentage, QStringLiteral("Composition")));
    for (const char *name : {"Limestone", "Shale", "Sandstone"})
        table.AddCol(QString::fromLatin1(name));
    auto &first = addSpan<TPercentData>(table, 0, 2);
    first.Values.Values.resize(3);
    setCell(first.Values.Values[0], 50.0);
    // An empty cell between two filled ones: it has to become 0 so that 30 stays with Sandstone.
    first.Values.Values[1].Clear();
    setCell(first.Values.Values[2], 30.0);
    auto &second = addSpan<TPercentData>(table, 2, 4);
    second.Values.Values.resize(1); // shorter than the table
    // A text where a number is expected also counts as 0, as do the two cells this row does not
    // have.
    setCell(second.Values.Values[0], "n/a");
    // A table with a row but no columns, for the case checked at the end.
    addSpan<TPercentData>(addTable(data, wrPercentage, QStringLiteral("Nothing")), 0, 1);

    addColumn<TldPatternPercent>(QStringLiteral("Composition")).Border = false;
    addColumn<TldPatternPercent>(QStringLiteral("Nothing"));
    const auto compiler = compile();

    const auto &column = this->column<TWRPercent>(*compiler, 0);
    EXPECT_FALSE(column.Border);
    EXPECT_EQ(column.Names, QStringList({"Limestone", "Shale", "Sandstone"}));
    // Two depths and three percentages at eight bytes each make 5 x 8 = 40 bytes. The size depends
    // on the number of columns, so a reader must know that number to step from one record to the
    // next.
    ASSERT_EQ(PercentRecordSize(3), 40);
    ASSERT_EQ(column.Data.size(), 80);
    const TPercentRecord one = PercentRecordAt(column.Data, 3, 0);
    EXPECT_EQ(one.Percent, (std::vector<double>{50, 0, 30}));
    const TPercentRecord two = PercentRecordAt(column.Data, 3, 1);
    EXPECT_EQ(two.Top, 2.0);
    EXPECT_EQ(two.Percent, (std::vector<double>{0, 0, 0}));
    // A table without columns gives no records.
    const auto &empty = this->column<TWRPercent>(*compiler, 1);
    EXPECT_TRUE(empty.Names.isEmpty());
    EXPECT_TRUE(empty.Data.isEmpty());
}

// Covers a sized symbol, one at a single depth, an inverted interval and a row without a top, and
// then the same column kind reading a table of point symbols.
TEST_F(IntervalBuilders, SymbolSizesBecomeInchesAndPointSymbolsHaveNoBase)
{
    // With centimetres chosen, the 2.54 entered below has to be compiled to 1.0 inch.
    settings->Inches = false; // sizes in centimetres
    TSymbolRec symbol;
    symbol.Bitmapped = true;
    symbol.Index = 7;
    symbol.Foreground = clRed;
    TBaseDataList &intervals = addTable(data, wrSymbol, QStringLiteral("Fossils"));
    auto &sized = addSpan<TSymbolData>(intervals, 1, 2);
    sized.Symbol = symbol;
    setCell(sized.Size, 2.54);
    // Neither base nor size is given. Unlike in most interval columns the row is kept, and both
    // values are marked with WRNoValue.
    auto &atOneDepth = addSpan<TSymbolData>(intervals, 3, std::nullopt);
    atOneDepth.Size.Clear();
    addSpan<TSymbolData>(intervals, 6, 5).Symbol = symbol; // inverted: asked, swapped
    addSpan<TSymbolData>(intervals, 8, 8.5).Top.Clear();    // no top: left out
    TBaseDataList &points = addTable(data, wrPtSymbol, QStringLiteral("Markers"));
    // Point symbols have one depth by nature and compile to the same record with its base marked
    // as absent.
    addAt<TPtSymbolData>(points, 7).Symbol = symbol;
    // A row without any depth; the count of one further down shows that it is left out.
    addRow<TPtSymbolData>(points);

    addColumn<TldSymbolColumn>(QStringLiteral("Fossils"));
    addColumn<TldSymbolColumn>(QStringLiteral("Markers"));
    const auto compiler = compile();

    const auto &column = this->column<TWRSymbolColumn>(*compiler, 0);
    ASSERT_EQ(RecordCount(column.Data, TSymbolRecordSize), 3);
    const TSymbolRecord first = SymbolRecordAt(column.Data, 0);
    EXPECT_DOUBLE_EQ(first.Size, 1.0);
    EXPECT_EQ(first.Symbol.Index, 7);
    EXPECT_EQ(first.Symbol.Foreground, clRed);
    const TSymbolRecord second = SymbolRecordAt(column.Data, 1);
    EXPECT_EQ(second.Top, 3.0);
    EXPECT_EQ(second.Base, WRNoValue);
    EXPECT_EQ(second.Size, WRNoValue);
    const TSymbolRecord third = SymbolRecordAt(column.Data, 2);
    // No answer was queued for the question, and the fixture's usual answer lets the swap happen:
    // 6 to 5 becomes 5 to 6.
    EXPECT_EQ(third.Top, 5.0);
    EXPECT_EQ(third.Base, 6.0);
    EXPECT_EQ(column.DataTop, 1.0);
    // The row without a top had its base at 8.5. It does not widen the range, which ends with the
    // swapped interval at 6.
    EXPECT_EQ(column.DataBase, 6.0);
    ASSERT_EQ(seen().size(), 1);
    EXPECT_TRUE(
        seen()[0].startsWith(QStringLiteral("Fossils (Symbol): the Top (6.00) is lower than the Base (5.00).")));

    const auto &markers = this->column<TWRSymbolColumn>(*compiler, 1);
    ASSERT_EQ(RecordCount(markers.Data, TSymbolRecordSize), 1);
    const TSymbolRecord point = SymbolRecordAt(markers.Data, 0);
    EXPECT_EQ(point.Top, 7.0);
    EXPECT_EQ(point.Base, WRNoValue);
    EXPECT_EQ(point.Symbol.Index, 7);
    EXPECT_EQ(point.Size, WRNoValue);
    // With no bases at all, the single depth serves as both top and bottom of the range.
    EXPECT_EQ(markers.DataTop, 7.0);
    EXPECT_EQ(markers.DataBase, 7.0);
}

// Lines are drawn at depths rather than filling an interval, so an inverted or open row is taken
// as it stands and no question is asked.
TEST_F(IntervalBuilders, HorizontalLinesAreNeverChecked)
{
    TBaseDataList &table = addTable(data, wrHorzLine, QStringLiteral("Markers"));
    addSpan<THorizLineData>(table, 12, std::nullopt).Line = QStringLiteral("0/1/255/0.0");
    addSpan<THorizLineData>(table, 20, 15).Line = QStringLiteral("2/3/0/1.5");
    // The top is the one value a line cannot do without, so this row leaves neither a record nor a
    // text.
    addSpan<THorizLineData>(table, 30, 31).Top.Clear();
    TldHorzLine &item = addColumn<TldHorzLine>(QStringLiteral("Markers"));
    item.ldPen = TldPen{psDash, clNavy, 2, 3.5};
    item.AutoInterval = true;
    item.Interval = 5;
    item.UseDepth = false;
    const auto compiler = compile();

    const auto &column = this->column<TWRHorzLIne>(*compiler, 0);
    const std::vector<TIntervalRecord> got = intervals(column.Data);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Top, 12.0);
    // The row has no base, and its top is written in its place. This differs from symbols, which
    // mark the base as absent.
    EXPECT_EQ(got[0].Base, 12.0);
    EXPECT_EQ(got[1].Top, 20.0);
    EXPECT_EQ(got[1].Base, 15.0);
    EXPECT_EQ(column.DText, QStringList({"0/1/255/0.0", "2/3/0/1.5"}));
    EXPECT_EQ(column.DataTop, 12.0);
    // The greatest depth met is the top of the inverted row, 20, so the range is taken from both
    // ends and not just from the bases. The dropped row's 31 has no part in it.
    EXPECT_EQ(column.DataBase, 20.0);
    EXPECT_EQ(column.Pen.Style, psDash);
    EXPECT_EQ(column.Pen.Color, clNavy);
    EXPECT_EQ(column.Pen.Width, 2);
    // Here the pen's wave is carried, in a field of its own.
    EXPECT_EQ(column.LineAmp, 3.5);
    EXPECT_TRUE(column.AutoInterval);
    EXPECT_EQ(column.Interval, 5.0);
    EXPECT_FALSE(column.UseDepth);
    EXPECT_TRUE(seen().isEmpty());
}

// Checks where a vertical text is cut and what is escaped, first for a table of texts and then for
// a table of values.
TEST_F(IntervalBuilders, VerticalTextsWriteTheirFirstLine)
{
    TBaseDataList &texts = addTable(data, wrVerticalText, QStringLiteral("Formation"));
    addSpan<TIntervalTextData>(texts, 0, 5).Text = QStringLiteral("Upper<br>Lower");
    // A known tag, an unknown one, a lone sign and a break in capitals in one text. The b
    // survives, the note tag and the sign are escaped, and everything from the break on is gone.
    addSpan<TIntervalTextData>(texts, 5, 8).Text = QStringLiteral("<b>Shale</b> <note> 2 > 1<BR>more");
    addSpan<TIntervalTextData>(texts, 30, 25).Text = QStringLiteral("skipped");
    TBaseDataList &values = addTable(data, wrInterval, QStringLiteral("Moisture"));
    // Entered as text, because a value below a limit is no plain number. Cut at the break and
    // escaped, it gives "&lt;5".
    addInterval(values, 0, 1, "<5<br>x");
    addInterval(values, 1, 2, 12.0);
    // Answers the only question of this test, about the interval from 30 to 25, with No, so the
    // interval is skipped and not swapped.
    messages_->Answers << TMessageAnswer{mrNo, false};

    TldVerticalText &item = addColumn<TldVerticalText>(QStringLiteral("Formation"));
    item.Background = clRed;
    item.Justify = 2;
    item.ArrowStyle = asBar;
    item.ItemBorder = true;
    addColumn<TldVerticalText>(QStringLiteral("Moisture"));
    const auto compiler = compile();

    const auto &column = this->column<TWRVerticalText>(*compiler, 0);
    EXPECT_EQ(column.DText, QStringList({"Upper", "<b>Shale</b> &lt;note&gt; 2 &gt; 1"}));
    EXPECT_EQ(intervals(column.Data).size(), 2u);
    // The skipped interval still widened the range with its top.
    EXPECT_EQ(column.DataTop, 0.0);
    // 30 is the top of the skipped row; the rows that were kept reach only to 8. The range is
    // therefore widened before the question is answered.
    EXPECT_EQ(column.DataBase, 30.0);
    EXPECT_EQ(column.FillType, TWRFillType::ftStock);
    EXPECT_EQ(column.BrushColor, clRed);
    EXPECT_EQ(column.Justify, 2);
    EXPECT_EQ(column.ArrowStyle, asBar);
    EXPECT_TRUE(column.ItemBorder);
    ASSERT_EQ(seen().size(), 1);
    EXPECT_TRUE(seen()[0].startsWith(QStringLiteral("Formation (Vertical Text): the Top (30.00)")));

    // An interval table gives the value's text, cut and escaped alike.
    const auto &fromValues = this->column<TWRVerticalText>(*compiler, 1);
    // The number 12.0 appears without decimals, as the table shows it.
    EXPECT_EQ(fromValues.DText, QStringList({"&lt;5", "12"}));
}

// An interval text keeps its markup and all its lines, unlike a vertical text. The German locale
// shows that numbers are written the way the user's system does.
TEST_F(IntervalBuilders, IntervalTextsTakeTextsAndValues)
{
    // Restores the former locale when the test ends, so that the decimal comma does not reach
    // other tests.
    ScopedLocale german(QStringLiteral("de_DE"));
    TBaseDataList &texts = addTable(data, wrIntervalText, QStringLiteral("Samples"));
    addSpan<TIntervalTextData>(texts, 0, 1).Text = QStringLiteral("S-1<br><i>clay</i>\r\nwet");
    TBaseDataList &values = addTable(data, wrInterval, QStringLiteral("Moisture"));
    addInterval(values, 0, 1, "<2");
    addRow<TIntervalData>(values); // no depths: left out
    auto &fromFile = addSpan<TIntervalData>(values, 1, 2);
    // Sets the value from its stored form, which has a decimal point in any locale. It is printed
    // as "12,25", so reading and writing follow different rules.
    fromFile.Value.USSetValue(QStringLiteral("12.25"));

    TldIntervalText &item = addColumn<TldIntervalText>(QStringLiteral("Samples"));
    item.IncludeDepthLabel = true;
    item.VAlign = 2;
    item.Margin = 0.125;
    addColumn<TldIntervalText>(QStringLiteral("Moisture"));
    // No table has this name. The column is still compiled, so that a design without its data
    // keeps its layout.
    addColumn<TldIntervalText>(QStringLiteral("Nowhere"));
    const auto compiler = compile();

    const auto &column = this->column<TWRIntervaltext>(*compiler, 0);
    // The text as it stands, only its line break left out.
    EXPECT_EQ(column.DText, QStringList({"S-1<br><i>clay</i>wet"}));
    EXPECT_TRUE(column.IncludeDepth);
    EXPECT_FALSE(column.IncludeElev);
    EXPECT_EQ(column.VAlign, 2);
    EXPECT_EQ(column.Margin, 0.125);
    const auto &fromValues = this->column<TWRIntervaltext>(*compiler, 1);
    // The sign is escaped for values, while the texts above keep their tags: a value is not
    // markup, a text may be.
    EXPECT_EQ(fromValues.DText, QStringList({"&lt;2", "12,25"}));
    EXPECT_EQ(fromValues.DataBase, 2.0);
    const auto &none = this->column<TWRIntervaltext>(*compiler, 2);
    // The starting values of a range, above and below any depth, so that the first real depth
    // replaces both. Unchanged they mean that the column has no data.
    EXPECT_EQ(none.DataTop, 1e27);
    EXPECT_EQ(none.DataBase, -1e27);
}

// A well part can be drawn only when both diameters are known. Three intervals cover an empty
// offset, a negative offset and a missing outer diameter.
TEST_F(IntervalBuilders, WellIntervalsNeedBothDiameters)
{
    TBaseDataList &table = addTable(data, wrWellConstruction, QStringLiteral("Well"));
    auto &casing = addSpan<TWellConstructionData>(table, 0, 20);
    casing.Key = QStringLiteral("Steel");
    casing.Description = QStringLiteral("Casing <8 in>\r\nwelded");
    setCell(casing.InnerDiam, 7.5);
    setCell(casing.OuterDiam, 8.0);
    casing.Offset.Clear();
    auto &screen = addSpan<TWellConstructionData>(table, 20, 25);
    setCell(screen.InnerDiam, 4.0);
    setCell(screen.OuterDiam, 4.5);
    setCell(screen.Offset, -1.0);
    auto &open = addSpan<TWellConstructionData>(table, 25, 30);
    // Left out silently; its base of 30 does not count for the range either, which ends at 25.
    setCell(open.InnerDiam, 4.0); // no outer diameter: left out
    TldWellColumn &item = addColumn<TldWellColumn>(QStringLiteral("Well"));
    item.Leaders = TldPen{psDot, clRed, 2, 0};
    item.Split = 40;
    item.PlotText = true;
    item.Labels.Height = -19;
    const auto compiler = compile();

    const auto &column = this->column<TWRWellColumn>(*compiler, 0);
    ASSERT_EQ(RecordCount(column.Data, TWellRecord::Size), 2);
    const TWellRecord first = RecordAt<TWellRecord>(column.Data, 0);
    EXPECT_EQ(first.InnerDiam, 7.5);
    EXPECT_EQ(first.OuterDiam, 8.0);
    // An empty offset is stored as 0, the centred position, while the -1.0 of the screen is kept
    // with its sign.
    EXPECT_EQ(first.Offset, 0.0);
    EXPECT_EQ(RecordAt<TWellRecord>(column.Data, 1).Offset, -1.0);
    // Each record owns two texts, keyword and description, so record i reads entries 2i and 2i +
    // 1. The screen has neither, and its two empty entries must stay or the pairs of later records
    // would shift.
    EXPECT_EQ(column.DText, QStringList({"Steel", "Casing &lt;8 in&gt;welded", "", ""}));
    EXPECT_EQ(column.Pen.Style, psDot);
    EXPECT_EQ(column.Pen.Color, clRed);
    EXPECT_EQ(column.Split, 40);
    EXPECT_TRUE(column.PlotText);
    EXPECT_EQ(column.Font.Height, -19);
    EXPECT_EQ(column.DataBase, 25.0);
}

// Three levels against a date range: one without a base, one inverted and one sampled too late. It
// also shows that the late one is dropped by the filter.
TEST_F(IntervalBuilders, WaterLevelsWithoutABaseAreNotCheckedAndSetNoRange)
{
    TBaseDataList &table = addTable(data, wrWaterLevel, QStringLiteral("Water"));
    auto &level = addSpan<TWaterLevelData>(table, 3, std::nullopt);
    level.Key = QStringLiteral("Upper aquifer");
    level.SampleDate = 45000;
    auto &inverted = addSpan<TWaterLevelData>(table, 9, 7);
    inverted.SampleDate = 45000;
    auto &late = addSpan<TWaterLevelData>(table, 4, 6);
    late.SampleDate = 45100; // after the filter's range
    // The range runs from 44000 to 45050. The samples of 45000 fall inside it and the one of 45100
    // falls outside.
    filter.FilterType = ftRange;
    filter.SetStartDateTime(44000);
    filter.SetEndDateTime(45050);

    TldAquifer &item = addColumn<TldAquifer>(QStringLiteral("Water"));
    item.Foreground = clNavy;
    item.Background = clRed;
    item.Fill = TWRFillType::ftStock;
    item.Pen = TldPen{psDash, clRed, 3, 0};
    item.FillSymbol = true;
    const auto compiler = compile();

    const auto &column = this->column<TwrAquifer>(*compiler, 0);
    ASSERT_EQ(RecordCount(column.Data, TAquiferRecord::Size), 2);
    EXPECT_EQ(RecordAt<TAquiferRecord>(column.Data, 0).Top, 3.0);
    // Kept without a base and without a question, as there is nothing to compare the top with.
    EXPECT_EQ(RecordAt<TAquiferRecord>(column.Data, 0).Base, WRNoValue);
    EXPECT_EQ(RecordAt<TAquiferRecord>(column.Data, 1).Top, 7.0); // swapped after the question
    EXPECT_EQ(column.DText, QStringList({"Upper aquifer", ""}));
    // Only the inverted interval was asked for.
    ASSERT_EQ(seen().size(), 1);
    EXPECT_TRUE(seen()[0].startsWith(QStringLiteral("Water (Water Level): the Top (9.00)")));
    // The levels set no depth range.
    EXPECT_EQ(column.DataTop, 1e27);
    // The column holds two records and yet its range is still at the starting values, so a reader
    // must not take such a range as a sign that the column is empty.
    EXPECT_EQ(column.DataBase, -1e27);
    // The foreground colours the symbol and the background fills the area, so the two are given
    // different colours to catch an exchange.
    EXPECT_EQ(column.SymbolColor, clNavy);
    EXPECT_EQ(column.BrushColor, clRed);
    EXPECT_EQ(column.FillType, TWRFillType::ftStock);
    EXPECT_EQ(column.Pen.Style, psDash);
    EXPECT_EQ(column.Pen.Width, 3);
    EXPECT_TRUE(column.FillSymbol);
}

TEST_F(IntervalBuilders, FillColumnsTakeTheirBrushAndKeywords)
{
    TBaseDataList &table = addTable(data, wrFill, QStringLiteral("Weathering"));
    addSpan<TFillData>(table, 0, 2).Key = QStringLiteral("Highly weathered");
    // Stands between two complete rows, so that a record or keyword left behind by it would show
    // in the counts and in the order of the keywords.
    addSpan<TFillData>(table, 2, std::nullopt).Key = QStringLiteral("no base: left out");
    addSpan<TFillData>(table, 2, 5).Key = QStringLiteral("Fresh");
    TldFillColumn &item = addColumn<TldFillColumn>(QStringLiteral("Weathering"));
    item.ldBrush = TldBrush{bsDiagCross, clNavy};
    item.Foreground = clRed;
    const auto compiler = compile();

    const auto &column = this->column<TWRFillColumn>(*compiler, 0);
    EXPECT_EQ(intervals(column.Data).size(), 2u);
    EXPECT_EQ(column.DText, QStringList({"Highly weathered", "Fresh"}));
    // Style and colour come from the item's brush, while the foreground becomes the colour of the
    // pen.
    EXPECT_EQ(column.BrushStyle, bsDiagCross);
    EXPECT_EQ(column.BrushColor, clNavy);
    EXPECT_EQ(column.Pen.Color, clRed);
    EXPECT_EQ(column.DataTop, 0.0);
    EXPECT_EQ(column.DataBase, 5.0);
}

// Tests the function by itself, without fixture or compiler, as its result depends on the text
// alone.
TEST(FirstTextLine, EndsAtTheFirstBreakAndEscapesTheRest)
{
    EXPECT_EQ(FirstTextLine(QStringLiteral("Upper<br>Lower")), QStringLiteral("Upper"));
    // Known tags before the break are kept, a break in capitals counts, and the second break plays
    // no part because the text has already ended.
    EXPECT_EQ(FirstTextLine(QStringLiteral("<b>a</b><BR>b<br>c")), QStringLiteral("<b>a</b>"));
    EXPECT_EQ(FirstTextLine(QStringLiteral("no break <x>")), QStringLiteral("no break &lt;x&gt;"));
    // A text that begins with a break has an empty first line; the lines after it are not moved
    // up. The comparison accepts a null string as well as an empty one, since QString treats them
    // as equal.
    EXPECT_EQ(FirstTextLine(QStringLiteral("<br>after")), QString());
}

} // namespace
