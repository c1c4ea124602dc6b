/*
 * Checks that the memory of an image let go by its last holder serves the next request of the same
 * size, even when it was let go on another thread, and that the idle memory stays within a cap.
 * The pool is shared by the whole process, so each test empties it first to make the byte counts
 * its own.
 */
#include "platform/band_image_pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace wm {
namespace {

TEST(BandImagePool, ABandLetGoIsTheNextBandOfItsSizeOnAnyThread)
{
    ReleasePooledImages();
    const uchar *first = nullptr;
    {
        QImage band = PooledImage(301, 17, QImage::Format_RGB32);
        ASSERT_FALSE(band.isNull());
        EXPECT_EQ(band.size(), QSize(301, 17));
        band.fill(Qt::white);
        first = band.constBits();
        // Let go on a worker, as the export's writer thread does.
        std::thread([b = std::move(band)]() mutable { b = QImage(); }).join();
    }
    // 301 pixels of 4 bytes make a row of 1,204 bytes; 17 rows are 20,468.
    EXPECT_EQ(PooledImageBytes(), std::size_t(301 * 4 * 17));
    const QImage again = PooledImage(301, 17, QImage::Format_RGB32);
    EXPECT_EQ(again.constBits(), first);
    EXPECT_EQ(PooledImageBytes(), 0u);

    // Another size is made afresh; a copy drawn on keeps the pooled band apart.
    const QImage other = PooledImage(300, 17, QImage::Format_RGB32);
    EXPECT_NE(other.constBits(), first);
    QImage copy = again;
    copy.fill(Qt::black);
    EXPECT_NE(copy.constBits(), again.constBits());
}

TEST(BandImagePool, KeepsAtMostItsCapAndLetsEverythingGoWhenAsked)
{
    ReleasePooledImages();
    {
        std::vector<QImage> bands;
        // 24 images of 4 MiB are 96 MiB, well over the 64 MiB cap checked below.
        for (int i = 0; i < 24; ++i)
            bands.push_back(PooledImage(1024, 1024, QImage::Format_RGB32)); // 4 MiB each
        for (const QImage &b : bands)
            ASSERT_FALSE(b.isNull());
    }
    EXPECT_LE(PooledImageBytes(), std::size_t(64) << 20);
    EXPECT_GT(PooledImageBytes(), 0u);
    ReleasePooledImages();
    EXPECT_EQ(PooledImageBytes(), 0u);
    EXPECT_TRUE(PooledImage(0, 5, QImage::Format_RGB32).isNull());
}

} // namespace
} // namespace wm
