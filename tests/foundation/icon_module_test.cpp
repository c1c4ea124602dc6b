/*
 * Checks that TIconModule gives a drawable icon for a set of known indexes and a null icon where
 * it has no image, and writes the three page icons to a picture to be looked at. The icons are
 * judged by their rendered pixels and not against stored images.
 */
#include "foundation/ui/icon_module.h"

#include "image_probes.h"
#include "test_support.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <iostream>

namespace wm {
namespace {

// A pixel counts from alpha 129 up, so the faint edges of a smoothed drawing are left out.
int opaquePixels(const QImage &image)
{
    return test::CountPixels(image, image.rect(), [](QRgb c) { return qAlpha(c) > 128; });
}

TEST(IconModule, ThePageIconsDrawAtBothTabSizes)
{
    const TIconModule icons;
    QImage previous;
    for (int index : {TIconModule::VertDesignerIcon, TIconModule::DataEditorIcon, TIconModule::LogViewerIcon}) {
        const QIcon icon = icons.Icon(index);
        ASSERT_FALSE(icon.isNull()) << index;
        for (int size : {16, 32}) {
            const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(size, size)) << index;
            // A drawing, not a filled square and not nothing.
            const int ink = opaquePixels(image);
            // At 16 pixels the ink must exceed 51 of 256 pixels, at 32 it must exceed 204 of 1024.
            EXPECT_GT(ink, size * size / 5) << index << " at " << size;
            EXPECT_LT(ink, size * size) << index << " at " << size;
            // Only the large size is compared, with the icon just before it; the first one meets a
            // null image and so differs.
            if (size == 32) {
                EXPECT_NE(image, previous) << index << " looks like the icon before it";
                previous = image;
            }
        }
    }
}

TEST(IconModule, AnIndexWithoutAnImageGivesANullIcon)
{
    const TIconModule icons;
    // 83 and 89 lie between indexes that do have images, so a check of the range alone would not
    // be enough.
    for (int index : {-1, 0, 83, 89, 100000}) {
        EXPECT_TRUE(icons.Icon(index).isNull()) << index;
        EXPECT_FALSE(icons.HasIcon(index)) << index;
    }
    EXPECT_TRUE(icons.HasIcon(TIconModule::DataEditorIcon));
    // The data editor's kinds, its header page and its edit actions.
    for (int index : {29, 27, 5, 8, 80, 2, 79, 15, 19, 88, 12, 7, 4, 62, 63, 87, 13, 16, 14, 10, 61, 11, 90, 75, 68,
                      69, 70, 71, 72})
        EXPECT_FALSE(icons.Icon(index).pixmap(16, 16).isNull()) << index;
}

TEST(IconModule, ReviewSheetOfThePageIcons)
{
    const TIconModule icons;
    // Each icon at 32 and 16 pixels, enlarged four times for review.
    QImage sheet(3 * 40, 60, QImage::Format_ARGB32);
    // The pixels of a new QImage are uninitialised, so the fill has to come before the drawing.
    sheet.fill(Qt::white);
    {
        // The inner block ends the painter before the sheet is scaled and saved.
        QPainter p(&sheet);
        // Each column is 40 wide: the large icon leaves 4 on either side, and the offset of 8
        // centres the small one below it.
        int x = 4;
        for (int index : {TIconModule::VertDesignerIcon, TIconModule::DataEditorIcon, TIconModule::LogViewerIcon}) {
            p.drawPixmap(x, 4, icons.Icon(index).pixmap(32, 32));
            p.drawPixmap(x + 8, 40, icons.Icon(index).pixmap(16, 16));
            x += 40;
        }
    }
    const QString path = test::TestOutputPath(QStringLiteral("page_icons.png"));
    ASSERT_TRUE(sheet.scaled(sheet.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path));
    std::cout << "page icons: " << path.toStdString() << std::endl;
}

} // namespace
} // namespace wm
