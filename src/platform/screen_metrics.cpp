/*
 * Answers with the screen's size and pixels per inch, from metrics a caller fixed or else read
 * afresh from the primary screen at each call.
 */
#include "platform/screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <optional>

namespace wm {

namespace {
std::optional<TScreenMetrics> g_fixed;
}

TScreenMetrics ScreenMetrics()
{
    if (g_fixed)
        return *g_fixed;
    TScreenMetrics m;
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // The cast gives null without a GUI application, and the two screenless platforms are left out
    // by name, so m keeps its defaults.
    if (!app || QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal"))
        return m;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        m.Width = screen->geometry().width();
        m.Height = screen->geometry().height();
        m.PixelsPerInch = qRound(screen->logicalDotsPerInch());
    }
    return m;
}

void SetScreenMetrics(const TScreenMetrics *metrics)
{
    if (metrics)
        g_fixed = *metrics;
    else
        g_fixed.reset();
}

} // namespace wm
