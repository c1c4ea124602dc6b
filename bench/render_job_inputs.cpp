// The render job's borehole; see render_job_inputs.h.
#include "render_job_inputs.h"

#include <cmath>
#include <cstdio>

namespace wm::bench {
namespace {

// Builds the text of a synthetic borehole file in one string, with nothing random, so the same
// metres and step give the same bytes. BigBoreholeText writes the header, then has
// appendPointTable sample a curve function at rounded depths for GR and RES, and last adds the
// lithology items. Formatted pieces pass through append; fixed text is added directly.
const char *const kLithologyKeys[] = {"Sand", "Clay", "Limestone", "Shale", "Sandstone", "Gravel"};

// printf into a std::string.
template <typename... Args>
void append(std::string &text, const char *format, Args... args)
{
    // A formatted piece has to stay under 256 characters, because snprintf returns the length the
    // whole text needs and append takes that many from the buffer. The longest piece, a lithology
    // item, comes to about 220. A negative return adds nothing.
    char line[256];
    const int n = std::snprintf(line, sizeof line, format, args...);
    text.append(line, std::size_t(n > 0 ? n : 0));
}

// Depths as the generator rounds them: start + i * step, rounded half to even
// at four decimals.
double depthAt(int i, double step) { return std::nearbyint(double(i) * step * 1e4) / 1e4; }

// Stays between 15 and 135, since the two sines swing 60 at most around 75.
double gammaRay(double d) { return 75.0 + 45.0 * std::sin(d / 7.0) + 15.0 * std::sin(d * 1.7); }
// The exponent runs from 0.7 to 4.3, so the values lie between about 2 and 74 and stay positive.
double resistivity(double d) { return std::exp(2.5 + 1.8 * std::sin(d / 11.0)); }

void appendPointTable(std::string &text, const char *name, int samples, double step, double (*value)(double))
{
    append(text, "\t<point>\r\n\t\t<name>%s</name>\r\n\t\t<group>Wireline</group>\r\n\t\t<rowData><![CDATA[", name);
    for (int i = 0; i < samples; ++i) {
        const double d = depthAt(i, step);
        append(text, "%g\t%.4f\r\n", d, value(d));
    }
    text += "]]></rowData>\r\n\t\t<columnWidth>80</columnWidth>\r\n\t\t<columnWidth>80</columnWidth>\r\n\t</point>\r\n";
}

} // namespace

// The half step keeps the end depth in: 10 m at 0.5 m gives ceil(10.25 / 0.5) = 21 samples, 0 to
// 10. The step must be above zero.
std::string BigBoreholeText(double metres, double step, TBoreholeSize *size)
{
    // As many samples as a half-open range to metres + step / 2 holds.
    const int samples = int(std::ceil((metres + step / 2.0) / step));
    // A part metre at the end gets a whole interval: 10.5 m gives 11, the last one with its base
    // at 11.
    const int intervals = int(std::ceil(metres));
    std::string text;
    text.reserve(std::size_t(samples) * 2 * 20 + std::size_t(intervals) * 200 + 4096);
    text += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"Welmora8.xsd\">\r\n";
    text += "\t<version>1</version>\r\n\t<header>\r\n\t\t<modified>2026-01-01T00:00:00Z</modified>\r\n"
            "\t\t<easting>500000.000000000</easting>\r\n\t\t<northing>6700000.000000000</northing>\r\n";
    append(text,
           "\t\t<elevation>100</elevation>\r\n\t\t<collarElevation>100</collarElevation>\r\n"
           "\t\t<startDepth>0</startDepth>\r\n\t\t<endDepth>%g</endDepth>\r\n"
           "\t\t<comments>Synthetic borehole for timing</comments>\r\n\t</header>\r\n",
           metres);
    appendPointTable(text, "GR", samples, step, gammaRay);
    appendPointTable(text, "RES", samples, step, resistivity);
    text += "\t<lithology>\r\n\t\t<name>Lithology</name>\r\n";
    for (int t = 0; t < intervals; ++t) {
        // Seven is one more than six, so the key moves on by one per metre, and by two at
        // multiples of 13: t = 12 gives Sand, t = 13 gives 92 % 6 = 2, Limestone. Neighbouring
        // intervals therefore differ.
        const char *key = kLithologyKeys[(t * 7 + t / 13) % 6];
        append(text,
               "\t\t<item>\r\n\t\t\t<top>%d</top>\r\n\t\t\t<base>%d</base>\r\n\t\t\t<lithology>%s</lithology>\r\n"
               "\t\t\t<contact>SOLID/1/0/0.00</contact>\r\n\t\t\t<description>%s, interval %d</description>\r\n"
               "\t\t\t<munsell></munsell>\r\n\t\t</item>\r\n",
               t, t + 1, key, key, t);
    }
    text += "\t\t";
    for (int i = 0; i < 5; ++i)
        text += "<columnWidth>80</columnWidth>";
    text += "\r\n\t</lithology>\r\n</WelmoraData>\r\n";
    if (size)
        *size = TBoreholeSize{samples, intervals};
    return text;
}

} // namespace wm::bench
