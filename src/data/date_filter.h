#pragma once
#include "foundation/dna.h" // TFilterType

namespace wm {

// Decides which time-stamped samples a compile draws. Made from the settings
// object before a compile and writing its settings back when freed. Date-times
// are days since 30 December 1899 with the time of day as the fraction.
class TTimeDateFilter {
public:
    // Reads the filter from settings (the global settings object unless given);
    // without settings the filter passes everything and writes nothing back.
    explicit TTimeDateFilter(TDNA *settings = DNA);
    ~TTimeDateFilter();

    TTimeDateFilter(const TTimeDateFilter &) = delete;
    TTimeDateFilter &operator=(const TTimeDateFilter &) = delete;

    double StartDateTime() const { return fStartDateTime; }
    double EndDateTime() const { return fEndDateTime; }
    // Store the value and derive the date the test uses by the UseTime in force.
    void SetStartDateTime(double value);
    void SetEndDateTime(double value);

    bool DateWithinRange(double aDate) const;

private:
    double fStartDateTime = 0;
    double fEndDateTime = 0;

public:
    TFilterType FilterType = ftNone;
    bool UseTime = false;
    double ExactDate = 0;     // the exact date the test uses
    double ExactDateTime = 0; // the exact date as set
    double StartDate = 0;     // the start the test uses
    double EndDate = 0;       // the end the test uses

private:
    double testedDate(double value) const;

    TDNA *fSettings = nullptr;
};

} // namespace wm
