/*
 * Describes which numbers a field takes and reads a typed text against that. Whole numbers go to
 * the strict reader with both ends first moved to whole numbers inside the range; fractions go
 * with the ends as they are. The reader has no rule here for a maximum left out, so read checks
 * that end itself and describeFraction words the refusal.
 */
#include "calvora/tree/NumberRange.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/text/NumberRefused.h"
#include "base/text/strictNumbers.h"

namespace calvora {

namespace {

// The whole numbers of the range as the reader's ends: an end left out
// moves to the next whole number inside, an infinite end to the last
// 64-bit number.
double lowestWhole(NumberRange const& a_range) {
    // Above 0 gives floor(0) + 1 = 1, and above 0.5 gives 1 too; from 0.5 gives ceil(0.5) = 1.
    double const lowest = a_range.minExcluded ? std::floor(a_range.min) + 1.0 : std::ceil(a_range.min);
    return std::max(lowest, static_cast<double>(std::numeric_limits<std::int64_t>::min()));
}

double highestWhole(NumberRange const& a_range) {
    // Below 1 gives ceil(1) - 1 = 0, below 2.5 gives 2, and up to 2.5 gives 2. The cap keeps the
    // later cast to 64 bits defined, since 2^64 - 1 as a double would round up to 2^64.
    double const highest = a_range.maxExcluded ? std::ceil(a_range.max) - 1.0 : std::floor(a_range.max);
    // The largest double below 2^64.
    return std::min(highest, 18446744073709549568.0);
}

}  // namespace

// The values are given by position, so they follow the order of the fields in the struct.
NumberRange NumberRange::from(double a_min, double a_max) { return NumberRange{a_min, a_max, false, false}; }

NumberRange NumberRange::above(double a_min, double a_max) { return NumberRange{a_min, a_max, true, false}; }

NumberRange NumberRange::strictlyBetween(double a_min, double a_max) {
    return NumberRange{a_min, a_max, true, true};
}

// The tighter end wins and brings its own exclusion along; at equal ends the excluded one wins.
// Ranges that do not meet come out with the minimum above the maximum: from 5 to 6 within 0 to 3
// gives 5 to 3.
NumberRange NumberRange::within(NumberRange const& a_outer) const {
    NumberRange range = *this;
    if (a_outer.min > range.min || (a_outer.min == range.min && a_outer.minExcluded)) {
        range.min = a_outer.min;
        range.minExcluded = a_outer.minExcluded;
    }
    if (a_outer.max < range.max || (a_outer.max == range.max && a_outer.maxExcluded)) {
        range.max = a_outer.max;
        range.maxExcluded = a_outer.maxExcluded;
    }
    return range;
}

double NumberRange::read(std::string_view a_text, bool a_whole) const {
    if (a_whole) {
        double const lowest = lowestWhole(*this);
        double const highest = highestWhole(*this);
        // Without negative numbers the unsigned reader is used, which reaches beyond 2^63.
        if (lowest >= 0.0) {
            return static_cast<double>(base::numbers::readWholeUnsigned(a_text, static_cast<std::uint64_t>(lowest),
                                                                        static_cast<std::uint64_t>(highest)));
        }
        // The largest double below 2^63, so that the cast to a signed number cannot overflow.
        double const highestSigned = std::min(highest, 9223372036854774784.0);
        return static_cast<double>(base::numbers::readWhole(a_text, static_cast<std::int64_t>(lowest),
                                                            static_cast<std::int64_t>(highestSigned)));
    }
    base::numbers::FractionRule rule;
    rule.min = min;
    rule.max = max;
    rule.minExcluded = minExcluded;
    if (!maxExcluded) {
        return base::numbers::readFraction(a_text, rule);
    }
    // The reader takes its maximum; a range below it is named here.
    double value = 0.0;
    try {
        value = base::numbers::readFraction(a_text, rule);
    } catch (base::NumberRefused const&) {
        // The reader's own refusal would name the maximum as taken, so it is replaced.
        throw base::NumberRefused(describeFraction(), a_text);
    }
    // For a range strictly between 0 and 1 the reader lets "1" pass, and 1 < 1 refuses it here.
    if (!(value < max)) {
        throw base::NumberRefused(describeFraction(), a_text);
    }
    return value;
}

std::string NumberRange::describeFraction() const {
    base::numbers::FractionRule rule;
    rule.min = min;
    rule.max = max;
    rule.minExcluded = minExcluded;
    if (!maxExcluded) {
        return base::numbers::describeFraction(rule);
    }
    return std::string("a number ") + (minExcluded ? "above " : "of at least ") + base::numbers::format(min) +
           ", below " + base::numbers::format(max);
}

}  // namespace calvora
