/*
 * Compares a drawn image with a stored PNG pixel by pixel and turns the result into a test
 * assertion. MatchesControlImage brings both images to RGB32, checks that they exist and agree in
 * size, and lets CompareWithControl count the pixels beyond tolerance and paint a picture of them.
 * A failure saves the evidence and names its path. In update mode the drawn image replaces the
 * control and no comparison takes place.
 */
#include "control_image.h"

#include "test_support.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace wm::test {
namespace {

constexpr QRgb kMismatch = 0xFFFF0000;
constexpr QRgb kTolerated = 0xFFFFD700;
// Greys from 97 to 159 count as neither dark nor light, so a soft gradient alone does not make an
// edge.
constexpr int kDark = 96;
constexpr int kLight = 160;

int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Whether the 3 by 3 neighbourhood of (x, y) holds both a dark and a light pixel.
bool onEdge(const QImage &control, int x, int y)
{
    bool dark = false, light = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // Neighbours outside the image are skipped, so a corner pixel is judged by four
            // pixels, itself included.
            if (!control.valid(x + dx, y + dy))
                continue;
            const int grey = qGray(control.pixel(x + dx, y + dy));
            dark = dark || grey <= kDark;
            light = light || grey >= kLight;
        }
    return dark && light;
}

QRgb pale(QRgb c)
{
    // Squeezes the greys into 192 to 255, black becoming 255 - 63 = 192, so that the red and
    // yellow marks stand out.
    const int grey = 255 - (255 - qGray(c)) / 4;
    return qRgb(grey, grey, grey);
}

QString savedForReview(const QImage &image, const QString &name)
{
    const QString path = TestOutputPath(QStringLiteral("control/") + name + QStringLiteral(".png"));
    // A failed save is told in the returned text, so the assertion message does not point to a
    // picture that was not written.
    return image.save(path, "PNG") ? path : QStringLiteral("(not written: ") + path + QLatin1Char(')');
}

bool updating() { return qEnvironmentVariable("WELMORA_UPDATE_CONTROL") == QLatin1String("1"); }

} // namespace

TControlComparison CompareWithControl(const QImage &drawn, const QImage &control, const TControlTolerance &tolerance)
{
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    TControlComparison found;
    found.differences = QImage(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The control is read at the drawn image's coordinates, so the caller must have made
            // sure that the sizes agree.
            const QRgb want = control.pixel(x, y);
            // With the default tolerance a difference of 8 passes anywhere, 40 passes only on an
            // edge of the control, and 65 is a mismatch everywhere.
            const int difference = channelDifference(image.pixel(x, y), want);
            QRgb mark = difference > 0 ? kTolerated : pale(want);
            // The neighbourhood is looked at only for the few pixels that need it.
            if (difference > tolerance.channel && (difference > tolerance.edgeChannel || !onEdge(control, x, y))) {
                ++found.mismatches;
                mark = kMismatch;
            }
            // Tolerated pixels count here too, so the reported worst may not be a mismatch: 60 on
            // an edge outranks 20 on a flat area. On a tie the first pixel in row order stays.
            if (difference > found.worst) {
                found.worst = difference;
                found.worstAt = QPoint(x, y);
            }
            found.differences.setPixel(x, y, mark);
        }
    return found;
}

QString ControlImagePath(const QString &name) { return FixturePath(QStringLiteral("control/") + name + QStringLiteral(".png")); }

::testing::AssertionResult MatchesControlImage(const QImage &drawn, const QString &name,
                                               const TControlTolerance &tolerance)
{
    // Tested before the update branch, so an empty drawing cannot replace a stored control.
    if (drawn.isNull())
        return ::testing::AssertionFailure() << "nothing was drawn for control image " << name.toStdString();
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    const QString controlPath = ControlImagePath(name);

    if (updating()) {
        // Saving an image does not create folders, so a control in a new folder needs this first.
        QDir().mkpath(QFileInfo(controlPath).absolutePath());
        if (!image.save(controlPath, "PNG"))
            return ::testing::AssertionFailure() << "cannot write control image " << controlPath.toStdString();
        std::cout << "[ control ] wrote " << controlPath.toStdString() << std::endl;
        return ::testing::AssertionSuccess();
    }

    const QString hint = QStringLiteral("; after an intended change: WELMORA_UPDATE_CONTROL=1 scripts/test -R ControlImages");
    QImage control(controlPath, "PNG");
    if (control.isNull())
        return ::testing::AssertionFailure() << "no control image " << controlPath.toStdString() << "; drawn: "
                                             << savedForReview(image, name + QStringLiteral("-drawn")).toStdString()
                                             << hint.toStdString();
    control = control.convertToFormat(QImage::Format_RGB32);
    // Must come before the comparison, which relies on equal sizes.
    if (control.size() != image.size())
        return ::testing::AssertionFailure()
               << "drawn " << image.width() << " x " << image.height() << ", control " << control.width() << " x "
               << control.height() << " (" << controlPath.toStdString()
               << "); drawn: " << savedForReview(image, name + QStringLiteral("-drawn")).toStdString()
               << hint.toStdString();

    const TControlComparison found = CompareWithControl(image, control, tolerance);
    if (found.mismatches <= tolerance.allowedMismatches)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << found.mismatches << " pixels differ from control image " << controlPath.toStdString()
           << " beyond the tolerance (" << tolerance.allowedMismatches << " allowed); the largest channel difference, "
           << found.worst << ", is at (" << found.worstAt.x() << ", " << found.worstAt.y()
           << "); drawn: " << savedForReview(image, name + QStringLiteral("-drawn")).toStdString()
           << ", differences: " << savedForReview(found.differences, name + QStringLiteral("-differences")).toStdString()
           << hint.toStdString();
}

} // namespace wm::test
