#include "image_probes.h"

namespace wm::test {

int CountPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    const QRect r = area.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

int CountColour(const QImage &image, QRgb colour, const QRect &area)
{
    return CountPixels(image, area, [colour](QRgb c) { return SameRgb(c, colour); });
}

int CountInk(const QImage &image, const QRect &area, QRgb background)
{
    return CountPixels(image, area, [background](QRgb c) { return !SameRgb(c, background); });
}

QRect InkBox(const QImage &image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!SameRgb(image.pixel(x, y), background))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool ColourNear(const QImage &image, int x, int y, QRgb colour, int radius)
{
    return CountColour(image, colour, QRect(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1)) > 0;
}

} // namespace wm::test
