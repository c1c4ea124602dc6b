// The starter pattern library shipped with the program: what it holds, that it
// survives a load and save unchanged, and a contact sheet of all fifty fills for
// looking at (written to the test output folder).
#include "platform/canvas.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"
#include "image_probes.h"
#include "test_support.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace wm {
namespace {

// The tile every pattern is meant to repeat: its extent in pattern units. Tiles are
// whole screen pixels at density 3 on a 96 dpi screen (1250 units make 72 pixels).
struct TStarter {
    int Number;
    const char *Name;
    int Width;
    int Height;
};

constexpr std::array<TStarter, 50> kStarters = {{
    {1, "Sand", 1250, 1250},
    {2, "Fine sand", 1250, 1250},
    {3, "Coarse sand", 1250, 1250},
    {4, "Sandstone", 1250, 625},
    {5, "Silt", 1250, 625},
    {6, "Siltstone", 1250, 625},
    {7, "Clay", 1250, 625},
    {8, "Claystone", 1250, 625},
    {9, "Shale", 1250, 417},
    {10, "Mudstone", 1250, 278},
    {11, "Sandy clay", 1250, 556},
    {12, "Clayey sand", 1250, 1250},
    {13, "Silty sand", 1250, 1250},
    {14, "Gravel", 1250, 1250},
    {15, "Sandy gravel", 1250, 1250},
    {16, "Conglomerate", 1250, 833},
    {17, "Breccia", 1250, 1250},
    {18, "Till", 1250, 1250},
    {19, "Boulders", 1250, 1250},
    {20, "Limestone", 833, 417},
    {21, "Dolomite", 833, 417},
    {22, "Dolomitic limestone", 833, 417},
    {23, "Chalk", 833, 417},
    {24, "Marl", 833, 417},
    {25, "Oolitic limestone", 833, 417},
    {26, "Chert", 1250, 1250},
    {27, "Coal", 625, 625},
    {28, "Lignite", 1250, 278},
    {29, "Peat", 1250, 625},
    {30, "Topsoil", 1250, 625},
    {31, "Fill", 625, 625},
    {32, "Anhydrite", 625, 625},
    {33, "Gypsum", 833, 417},
    {34, "Halite", 625, 625},
    {35, "Granite", 1250, 1250},
    {36, "Basalt", 1250, 347},
    {37, "Tuff", 1250, 625},
    {38, "Igneous", 1250, 1250},
    {39, "Gneiss", 1250, 417},
    {40, "Schist", 1250, 417},
    {41, "Slate", 1250, 208},
    {42, "Quartzite", 625, 313},
    {43, "Metamorphic", 1250, 625},
    {44, "Bentonite", 625, 625},
    {45, "Grout", 1250, 1250},
    {46, "Gravel pack", 1250, 1250},
    {47, "Sand pack", 625, 174},
    {48, "Screen", 833, 278},
    {49, "Casing", 625, 625},
    {50, "Water", 833, 208},
}};

QString starterFile() { return test::ResourcePath(QStringLiteral("Welmora8.DnPat")); }

QString testOutputFolder()
{
    QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("test-output"));
    QDir().mkpath(folder);
    return folder;
}

QImage whitePage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 96 dpi, so the fills tile at the screen size the library was drawn for.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

Pattern_Rec blackOnWhite(int number) { return MakePatternRec(number, 3.0, 0xFFFFFF, 0x000000, 1); }

// Dark pixels of a region of the image.
int inkIn(const QImage &image, const QRect &r) { return test::CountPixels(image, r, test::IsDark); }

TEST(StarterPatterns, HoldsFiftyPatternsBehindTheReservedEmptyOne)
{
    TPatternList library;
    ASSERT_EQ(library.LoadFromFile(starterFile(), false), 51);
    EXPECT_TRUE(library.Items(0)->Empty());
    for (int i = 1; i <= 50; ++i)
        EXPECT_FALSE(library.Items(i)->Empty()) << "pattern " << i;
    EXPECT_EQ(library.NonEmptyCount(), 50);
    EXPECT_EQ(library.LastNonEmptyIndex(), 50);
}

TEST(StarterPatterns, EveryStarterKeywordNamesADrawnPattern)
{
    TPatternList library;
    ASSERT_EQ(library.LoadFromFile(starterFile(), false), 51);
    TKeyList keys;
    ASSERT_TRUE(keys.LoadKeysFromFile(test::ResourcePath(QStringLiteral("Welmora8.wrkey"))));
    ASSERT_GT(keys.Count(), 0);
    for (int i = 0; i < keys.Count(); ++i) {
        const TKeyPattern *key = keys.Items(i);
        ASSERT_GT(key->Index, 0) << key->Name.toStdString();
        ASSERT_LT(key->Index, library.Count()) << key->Name.toStdString();
        EXPECT_FALSE(library.Items(key->Index)->Empty()) << key->Name.toStdString();
    }
}

TEST(StarterPatterns, SavingTheLoadedLibraryGivesTheShippedBytes)
{
    TPatternList library;
    ASSERT_EQ(library.LoadFromFile(starterFile(), false), 51);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("Copy.DnPat"));
    ASSERT_TRUE(library.SaveToFile(copy));
    const QByteArray shipped = test::ReadBytes(starterFile());
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_TRUE(test::ReadBytes(copy) == shipped) << "the shipped file is not in the writer's layout";
}

TEST(StarterPatterns, EveryPatternRepeatsItsIntendedTile)
{
    TPatternList library;
    ASSERT_EQ(library.LoadFromFile(starterFile(), false), 51);
    for (const TStarter &s : kStarters) {
        TPatternLst *pattern = library.Items(s.Number);
        const std::pair<int, int> intended{s.Width, s.Height};
        EXPECT_EQ(std::make_pair(pattern->Size.x(), pattern->Size.y()), intended) << s.Number << " " << s.Name;
        // The extent is what the graphics reach, not a stale figure.
        const QPoint reached = pattern->GetSize();
        EXPECT_EQ(std::make_pair(reached.x(), reached.y()), intended) << s.Number << " " << s.Name;
    }
}

// Each pattern drawn as a legend box of 144 by 144 pixels (two tiles of 1250 units
// each way) at density 3 on 96 dpi, labelled with its number and name.
TEST(StarterPatterns, WritesAContactSheetOfAllFifty)
{
    TPatternList library;
    ASSERT_EQ(library.LoadFromFile(starterFile(), false), 51);

    constexpr int kColumns = 5, kBox = 144, kCellW = 176, kCellH = 176, kMargin = 16, kLabel = 18;
    const int rows = int(kStarters.size() + kColumns - 1) / kColumns;
    QImage sheet = whitePage(kMargin * 2 + kColumns * kCellW, kMargin * 2 + rows * kCellH);
    std::array<QRect, 50> boxes;
    {
        QPainter painter(&sheet);
        TCanvas canvas(painter);
        canvas.Font.Name = QStringLiteral("Arial");
        canvas.Font.Height = -12;
        canvas.Font.Color = Qt::black;
        canvas.Brush.Style = bsClear;
        for (std::size_t i = 0; i < kStarters.size(); ++i) {
            const int left = kMargin + int(i % kColumns) * kCellW;
            const int top = kMargin + int(i / kColumns) * kCellH;
            canvas.Brush.Style = bsClear;
            canvas.TextAlign = taLeft | taTop;
            canvas.TextOut(left, top, QStringLiteral("%1  %2").arg(kStarters[i].Number).arg(
                                          QString::fromLatin1(kStarters[i].Name)));
            const TRect area{left, top + kLabel, left + kBox, top + kLabel + kBox};
            library.Draw_Pattern(canvas, blackOnWhite(kStarters[i].Number), area, true, true, 96, 96);
            boxes[i] = QRect(area.Left + 1, area.Top + 1, kBox - 2, kBox - 2);
        }
    }
    const QString path = QDir(testOutputFolder()).filePath(QStringLiteral("starter_patterns.png"));
    ASSERT_TRUE(sheet.save(path, "PNG")) << path.toStdString();

    // Every fill puts ink inside its box, and only coal covers it.
    for (std::size_t i = 0; i < kStarters.size(); ++i) {
        const int ink = inkIn(sheet, boxes[i]);
        const int all = boxes[i].width() * boxes[i].height();
        EXPECT_GT(ink, all / 50) << kStarters[i].Name;
        if (kStarters[i].Number == 27)
            EXPECT_EQ(ink, all) << kStarters[i].Name;
        else
            EXPECT_LT(ink, all / 2) << kStarters[i].Name;
    }
}

} // namespace
} // namespace wm
