#pragma once

#include <stdexcept>
#include <string>

namespace dv {

// Text that is not an ISO date ("2024/03/05", "2024-03-05T10:00", "").
class DateFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A date outside the span of the Umm al-Qura table (1356-01-01 to 1500-12-end,
// 14 March 1937 to 16 November 2077), or a Hijri month or day that does not exist.
class HijriRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

}  // namespace dv
