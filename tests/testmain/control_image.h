#pragma once
// Whole drawn pages checked against stored control images (PNG files under
// tests/fixtures/control/). A page matches when every pixel lies within a small
// difference of the control, allowing more where the control has dark and light
// pixels side by side (the edges of anti-aliased text), and at most a given
// number of pixels beyond that.
//
// After a change that is meant to alter the drawing, write the controls anew:
//     WELMORA_UPDATE_CONTROL=1 scripts/test -R ControlImages
// and look at the new PNG files before committing them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>

namespace wm::test {

struct TControlTolerance {
    // The largest difference of one colour channel that still matches.
    int channel = 8;
    // The same where the control's 3 by 3 neighbourhood holds both a dark and a
    // light pixel, so that text edges may be shaded a little differently.
    int edgeChannel = 64;
    // Pixels that may differ beyond their tolerance.
    int allowedMismatches = 0;
};

// How a drawn image differs from its control (both the same size).
struct TControlComparison {
    // Pixels beyond their tolerance.
    int mismatches = 0;
    // The largest difference of one channel, and where it is.
    int worst = 0;
    QPoint worstAt;
    // Mismatches red, differences within the tolerance yellow, on a pale copy
    // of the control.
    QImage differences;
};
TControlComparison CompareWithControl(const QImage &drawn, const QImage &control, const TControlTolerance &tolerance);

// The stored control image of that name.
QString ControlImagePath(const QString &name);

// Compares the image with the control of that name. On a mismatch the drawn
// image and a picture of the differences (mismatches red, differences within
// the tolerance yellow, on a pale copy of the control) are written to the test
// output and named in the failure. With WELMORA_UPDATE_CONTROL=1 in the
// environment the image is stored as the control instead.
::testing::AssertionResult MatchesControlImage(const QImage &image, const QString &name,
                                               const TControlTolerance &tolerance = {});

} // namespace wm::test
