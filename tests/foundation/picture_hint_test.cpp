/*
 * Checks that a tool tip naming a JPEG file is replaced by a popup with the picture, and that
 * other hints stay plain text. TDNHintWindow works as an event filter on the application: a test
 * sets a hint, sends the tool-tip event through hover(), and then looks at the popup, the load
 * count and QToolTip. Events are sent directly, so their effect can be checked on the next line.
 * The filter remembers the last file, which is why the tests count loads as well as looking at
 * what is visible.
 */
#include "foundation/ui/picture_hint.h"

#include "platform/image_codec.h"

#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

namespace wm {
namespace {

// A JPEG (10 x 10 unless told), red on the left half and blue on the right,
// written under name.
QString writeJpeg(const QTemporaryDir &dir, const QString &name, QSize size = QSize(10, 10))
{
    TRasterImage image;
    image.Pixels = QImage(size, QImage::Format_RGB32);
    image.Pixels.fill(Qt::blue);
    // The temporary painter ends with this statement, which releases the image before it is
    // encoded. With the default size columns 0 to 4 turn red and 5 to 9 stay blue.
    QPainter(&image.Pixels).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(EncodeImage(image, TImageCodec::Jpeg, TImageEncodeOptions{95}, bytes, error)) << error.toStdString();
    const QString path = dir.filePath(name);
    test::WriteBytes(path, bytes);
    return path;
}

// A hint window filtering the application's events while the test runs, over a
// label whose hint the test sets.
class PictureHintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // On the application rather than on host, so that events for any widget pass through it,
        // such as the table's viewport in a later test.
        qApp->installEventFilter(&hints);
        host.resize(260, 140);
        host.move(40, 40);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override
    {
        // Taken off while hints still exists; the members are destroyed only after TearDown.
        qApp->removeEventFilter(&hints);
        // The text tool tip belongs to the whole application and not to the fixture, so it has to
        // be told to go.
        QToolTip::hideText();
    }
    // The tool-tip event the platform sends when the pointer rests at pos.
    void hover(QWidget *widget, const QPoint &pos)
    {
        // The event carries the position twice: in the widget's own coordinates and on the screen.
        QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
        QApplication::sendEvent(widget, &event);
    }

    QTemporaryDir dir;
    TDNHintWindow hints;
    QLabel host{QStringLiteral("a widget with a picture hint")};
};

TEST_F(PictureHintTest, AJpgHintShowsThePictureAtItsNaturalSizeAndIsReadOnce)
{
    // The extension is in capitals, so this also shows that its letter case does not matter.
    const QString path = writeJpeg(dir, QStringLiteral("core.JPG"));
    host.setToolTip(path);
    hover(&host, QPoint(20, 20));
    // The popup is a pointer that may be null, so the test stops here rather than follow it.
    ASSERT_NE(hints.Popup(), nullptr);
    EXPECT_TRUE(hints.Popup()->isVisible());
    EXPECT_EQ(hints.Popup()->size(), QSize(10, 10));
    EXPECT_TRUE(hints.Popup()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(hints.bmpname, path);
    EXPECT_EQ(hints.LoadCount(), 1);
    EXPECT_FALSE(QToolTip::isVisible()) << "the picture replaces the text";

    // The picture itself, within what JPEG keeps of its colours.
    const QImage shown = hints.Popup()->grab().toImage();
    // Columns 1 and 8 lie well away from the border between 4 and 5, where JPEG blends red and
    // blue.
    const QRgb left = shown.pixel(1, 5);
    const QRgb right = shown.pixel(8, 5);
    EXPECT_TRUE(qRed(left) > 200 && qBlue(left) < 80) << std::hex << left;
    EXPECT_TRUE(qBlue(right) > 200 && qRed(right) < 80) << std::hex << right;

    // Leaving hides it; naming the same file again shows it without reading it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&host, &leave);
    EXPECT_FALSE(hints.Popup()->isVisible());
    // The hint is still the same path, so the popup returns while LoadCount stays at 1.
    hover(&host, QPoint(30, 30));
    EXPECT_TRUE(hints.Popup()->isVisible());
    EXPECT_EQ(hints.LoadCount(), 1);

    // Another file is read.
    const QString other = writeJpeg(dir, QStringLiteral("other.jpg"));
    host.setToolTip(other);
    hover(&host, QPoint(30, 30));
    EXPECT_EQ(hints.LoadCount(), 2);
    EXPECT_EQ(hints.bmpname, other);

    // The review picture: the host with the popup where it stands over it, on a
    // picture large enough to see.
    host.setToolTip(writeJpeg(dir, QStringLiteral("review.jpg"), QSize(96, 64)));
    hover(&host, QPoint(60, 20));
    // Grabbing host takes only host itself, as the popup is a window of its own; it is painted in
    // below at its screen position mapped back to host.
    QImage picture = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.drawImage(host.mapFromGlobal(hints.Popup()->pos()), hints.Popup()->grab().toImage());
    painter.end();
    test::SaveReviewPicture(picture, QStringLiteral("picture-hint.png"));
}

TEST_F(PictureHintTest, EveryOtherHintStaysAnOrdinaryToolTip)
{
    const QString jpg = writeJpeg(dir, QStringLiteral("shown.jpg"));
    const QString jpeg = writeJpeg(dir, QStringLiteral("core.jpeg"));
    // Real JPEG data under a .png name: the name alone keeps it from being shown as a picture.
    QFile::copy(jpeg, dir.filePath(QStringLiteral("notjpeg.png")));
    // The opposite case: the name fits, but the bytes cannot be decoded.
    test::WriteBytes(dir.filePath(QStringLiteral("broken.jpg")), "not a picture");
    const QString cases[] = {
        jpeg,
        dir.filePath(QStringLiteral("missing.jpg")),
        dir.filePath(QStringLiteral("notjpeg.png")),
        dir.filePath(QStringLiteral("broken.jpg")),
        dir.path() + QStringLiteral("/"),
        QStringLiteral("Sandstone, fine grained"),
    };
    for (const QString &hint : cases) {
        // Each round starts with a visible picture, so the check below proves that the ordinary
        // hint took it down and not that none was ever up.
        host.setToolTip(jpg);
        hover(&host, QPoint(10, 10));
        ASSERT_TRUE(hints.Popup() && hints.Popup()->isVisible());
        host.setToolTip(hint);
        hover(&host, QPoint(10, 10));
        EXPECT_FALSE(hints.Popup()->isVisible()) << hint.toStdString();
        EXPECT_TRUE(QToolTip::isVisible()) << hint.toStdString();
        EXPECT_EQ(QToolTip::text(), hint);
        QToolTip::hideText();
    }
}

TEST_F(PictureHintTest, AnItemViewShowsThePictureTheItemUnderThePointerNames)
{
    const QString path = writeJpeg(dir, QStringLiteral("cell.jpg"));
    QStandardItemModel model(3, 2);
    // Only cell (1, 1) has a hint, and it sits in the model; the view's own tool tip stays empty.
    model.setData(model.index(1, 1), path, Qt::ToolTipRole);
    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // visualRect() answers in viewport coordinates, so the event goes to the viewport and not to
    // the view.
    hover(view.viewport(), view.visualRect(model.index(1, 1)).center());
    ASSERT_NE(hints.Popup(), nullptr);
    EXPECT_TRUE(hints.Popup()->isVisible());
    // Cell (0, 0) has no hint, and moving there must take the picture away.
    hover(view.viewport(), view.visualRect(model.index(0, 0)).center());
    EXPECT_FALSE(hints.Popup()->isVisible());
}

TEST(PictureHints, AreInstalledOnceForTheApplication)
{
    TDNHintWindow *installed = InstallPictureHints();
    ASSERT_NE(installed, nullptr);
    // A second call hands back the first object instead of adding another filter, which would
    // handle each event twice. Its parent is the application, which therefore owns it, so the test
    // must not delete it.
    EXPECT_EQ(InstallPictureHints(), installed);
    EXPECT_EQ(installed->parent(), qApp);
}

} // namespace
} // namespace wm
