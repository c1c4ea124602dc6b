#pragma once
// The render job's borehole, made here rather than read from anywhere. The
// numbers and the text follow the Python generator of the side-by-side run, so
// both programs draw the same log.
#include <string>

namespace wm::bench {

// What the borehole holds, for the report.
struct TBoreholeSize {
    int CurveSamples = 0;
    int LithologyIntervals = 0;
};

// The data file text (.ldat8) of a borehole from 0 to metres: point tables GR and
// RES in group Wireline sampled every step metres, and a Lithology table of 1 m
// intervals cycling through six lithology keys.
std::string BigBoreholeText(double metres, double step, TBoreholeSize *size = nullptr);

} // namespace wm::bench
