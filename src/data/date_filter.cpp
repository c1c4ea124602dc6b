/*
 * Tests a date against nothing, one exact date or a range, keeping each limit twice: as set, to be
 * handed back to the settings, and as tested, with the time of day cut off unless times are in
 * use.
 */
#include "data/date_filter.h"

#include <cmath>

namespace wm {

namespace {
constexpr double kSameDate = 1e-7; // days
}

TTimeDateFilter::TTimeDateFilter(TDNA *settings) : fSettings(settings)
{
    if (!fSettings)
        return;
    FilterType = fSettings->DateFilterType;
    UseTime = fSettings->UseTime;
    ExactDateTime = fSettings->ExactDate;
    // The setters derive the tested dates from UseTime, so it has to be loaded before they run.
    SetStartDateTime(fSettings->StartDate);
    SetEndDateTime(fSettings->EndDate);
    ExactDate = testedDate(ExactDateTime);
}

TTimeDateFilter::~TTimeDateFilter()
{
    if (!fSettings)
        return;
    // The settings object is written here, so it must outlive the filter.
    fSettings->DateFilterType = FilterType;
    fSettings->UseTime = UseTime;
    fSettings->ExactDate = ExactDateTime;
    fSettings->StartDate = fStartDateTime;
    fSettings->EndDate = fEndDateTime;
}

// With times on, a range set here must test the same as one read from the
// settings at the next compile, so both follow one rule.
double TTimeDateFilter::testedDate(double value) const
{
    return UseTime ? value : std::trunc(value);
}

void TTimeDateFilter::SetStartDateTime(double value)
{
    fStartDateTime = value;
    StartDate = testedDate(value);
}

void TTimeDateFilter::SetEndDateTime(double value)
{
    fEndDateTime = value;
    EndDate = testedDate(value);
}

bool TTimeDateFilter::DateWithinRange(double aDate) const
{
    if (FilterType == ftNone)
        return true;
    if (!UseTime)
        aDate = std::trunc(aDate);
    if (FilterType == ftExact)
        return std::fabs(aDate - ExactDate) <= kSameDate;
    // Both ends count as inside: with times off, 45000.75 is cut to 45000 and passes an EndDate of
    // 45000.
    return std::fabs(aDate - StartDate) <= kSameDate || std::fabs(aDate - EndDate) <= kSameDate
        || (aDate > StartDate && aDate < EndDate);
}

} // namespace wm
