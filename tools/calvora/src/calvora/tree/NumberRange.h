#pragma once

#include <limits>
#include <string>
#include <string_view>

namespace calvora {

// The numbers a number field of the workbench takes: from a minimum to a
// maximum, each end taken or left out ("above 0" for a volume, "above 0,
// below 1" for the cooling factor). An end without bound is infinite; a
// field's own range is used within its type's (within).
struct NumberRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExcluded = false;
    bool maxExcluded = false;

    // From a_min to a_max, both taken.
    static NumberRange from(double a_min, double a_max = std::numeric_limits<double>::infinity());
    // Above a_min, up to a_max.
    static NumberRange above(double a_min, double a_max = std::numeric_limits<double>::infinity());
    // Above a_min and below a_max.
    static NumberRange strictlyBetween(double a_min, double a_max);

    // The part of this range that lies within a_outer.
    NumberRange within(NumberRange const& a_outer) const;

    // The number the whole text is, read by the strict number reader of every
    // table (base/text/strictNumbers.h): a whole number where a_whole (an end
    // left out then stands for the next whole number inside), else a
    // fraction. Throws base::NumberRefused naming the kind and the range:
    // "expected a number above 0, below 1, got '1'".
    double read(std::string_view a_text, bool a_whole) const;

    // How a refusal names a range of fractions: "a number from 0 to 1", "a
    // number above 0, at most 1", "a number above 0, below 1".
    std::string describeFraction() const;
};

}  // namespace calvora
