#pragma once

namespace wm {

// Pixels per inch of every value stored in a file or compared across runs,
// whatever the screen: layouts found by drawing are found at this resolution.
inline constexpr int ReferencePPI = 96;

// The screen the defaults of window bounds depend on. Values stored in files or
// compared across runs use these, never a device's real pixels.
struct TScreenMetrics {
    int Width = 1920;
    int Height = 1080;
    int PixelsPerInch = 96;
};

// The installed metrics, else the primary screen's when a GUI application runs on
// a real screen, else 1920 by 1080 at 96.
TScreenMetrics ScreenMetrics();
// Installs fixed metrics (tests); nullptr goes back to the screen's.
void SetScreenMetrics(const TScreenMetrics *metrics);

} // namespace wm
