/*
 * Computes steps, values and texts for rulers and decides when row labels fit. getStep picks a
 * distance between values, and getValues lists the values whose sum with the offset falls on that
 * distance. getDateMarks does the like for dates, on a grid of half days or coarser. Intermediate
 * results are 64 bits wide, and doubles are limited before they are cast, because casting a double
 * that does not fit the integer type is undefined.
 */
#include "cute/ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace cute::ruler {

namespace {

constexpr std::int64_t INT_LOW = std::numeric_limits<int>::min();
constexpr std::int64_t INT_HIGH = std::numeric_limits<int>::max();

std::int64_t roundTo64(double a_value) {
    // NaN would pass through the clamp below unchanged, so it is turned into 0 first.
    if (std::isnan(a_value)) {
        return 0;
    }
    double const rounded = std::round(a_value);
    // well inside the 64-bit range, far outside every int
    double const bound = 4.0e18;
    return static_cast<std::int64_t>(std::clamp(rounded, -bound, bound));
}

int clampToInt(std::int64_t a_value) { return static_cast<int>(std::clamp(a_value, INT_LOW, INT_HIGH)); }

// Remainders and phase as the ruler defines them: v is on phase when its
// label value v + offset is a multiple of the step.
struct Phase {
    std::int64_t m_step;
    std::int64_t m_phase;

    bool isOn(std::int64_t a_value) const {
        std::int64_t const remainder = a_value % m_step;
        // In C++ the remainder takes the sign of the dividend, so negative values need the second
        // comparison: with step 5 and phase 3, -2 leaves -2, and 5 - 2 is 3.
        return remainder == m_phase || m_step + remainder == m_phase;
    }
    std::int64_t down(std::int64_t a_value) const {
        // Replaces the remainder by the phase: with step 5 and phase 3, 9 becomes 9 - 4 + 3 = 8,
        // and up adds one more step for 13.
        return isOn(a_value) ? a_value : a_value - a_value % m_step + m_phase;
    }
    std::int64_t up(std::int64_t a_value) const {
        return isOn(a_value) ? a_value : a_value - a_value % m_step + m_step + m_phase;
    }
};

}  // namespace

int roundToInt(double a_value) { return clampToInt(roundTo64(a_value)); }

int getStep(int a_labelWidth, int a_fontHeight, double a_sceneWidth, double a_pixelWidth,
            std::vector<int> const& a_levels) {
    // At least 1, as it is a divisor. Labels of 50 with a font height of 10 need 60 pixels, so 600
    // pixels hold 10; a scene width of 1000 then leaves 100 per label.
    std::int64_t const labelSpace = std::max<std::int64_t>(1, std::int64_t{a_labelWidth} + a_fontHeight);
    std::int64_t nmbLabels = a_pixelWidth > 0 ? static_cast<std::int64_t>(a_pixelWidth) / labelSpace : 0;
    if (nmbLabels <= 0) {
        if (!(a_sceneWidth > a_pixelWidth)) {
            return 1;
        }
        nmbLabels = 1;
    }
    double const perLabel = std::max(0.0, a_sceneWidth) / static_cast<double>(nmbLabels);
    std::int64_t const quantity = static_cast<std::int64_t>(std::min(perLabel, static_cast<double>(INT_HIGH)));
    for (int const level : a_levels) {
        // The comparison is strict because quantity was cut to an integer: 100.9 became 100, and a
        // level of 100 would be too narrow.
        if (level > quantity) {
            return level;
        }
    }
    return clampToInt(std::max<std::int64_t>(1, quantity));
}

std::vector<int> getValues(double a_left, double a_right, int a_step, int a_offset,
                           std::optional<GraduationRange> a_range) {
    // A step of zero or less would break the remainders and the loop below.
    std::int64_t const step = std::max(1, a_step);
    // For step 5 and offset 2 the phase is 3. An area from 0 to 12 then yields 3, 8, 13 and 18,
    // whose labels are 5, 10, 15 and 20.
    Phase const on{step, (step - a_offset) % step};
    std::int64_t first = roundTo64(a_left);
    std::int64_t last = roundTo64(a_right);
    if (a_range) {
        first = std::max(first, on.down(a_range->m_minimum));
        last = std::min(last, on.up(a_range->m_maximum));
    }
    first = on.down(first);
    last = on.up(last);
    // Values outside the int range cannot be scene x values of a ruler.
    first = std::max(first, on.up(INT_LOW));
    last = std::min(last, on.down(INT_HIGH));

    std::vector<int> values;
    // An empty span must skip the reservation, where a negative count would turn into a huge size.
    if (first <= last) {
        values.reserve(static_cast<std::size_t>((last - first) / on.m_step + 1));
    }
    for (std::int64_t value = first; value <= last; value += on.m_step) {
        values.push_back(static_cast<int>(value));
    }
    // With step 10, offset 0 and a minimum of 1, the values 0, 10, 20 become 1, 10, 20. The test
    // of the second value keeps them strictly ascending.
    if (values.size() >= 2 && values[0] == 0 && values[1] > 1 && a_range && a_range->m_minimum > 0) {
        values[0] = 1;
    }
    return values;
}

std::string formatTimeOfDay(std::int64_t a_localSeconds) {
    constexpr std::int64_t DAY = 86400;
    // The second addition and remainder lift negative results: -1 becomes 86399, which reads
    // 23:59:59.
    std::int64_t const ofDay = ((a_localSeconds % DAY) + DAY) % DAY;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ofDay / 3600),
                  static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
    return text;
}

std::vector<DateMark> getDateMarks(int a_quantity, std::int64_t a_offset, double a_left, double a_width) {
    std::int64_t step = 43200;
    std::int64_t dayStep = 86400;
    // From half a day upwards the marks follow the ruler's step, and separators and dates simply
    // alternate.
    if (a_quantity >= 43200) {
        step = a_quantity;
        dayStep = 2 * std::int64_t{a_quantity};
    }
    // Seconds of a 32-bit point in time below its infinity.
    constexpr std::int64_t LAST_SECOND = std::numeric_limits<std::int32_t>::max() - 1;
    double const leftSeconds = std::clamp(static_cast<double>(a_offset) + a_left, -4.0e18, 4.0e18);
    std::int64_t const left = static_cast<std::int64_t>(leftSeconds);
    std::int64_t const right = left + static_cast<std::int64_t>(std::clamp(a_width, 0.0, 4.0e18));
    // One step past the right edge is included, so that a date just outside is still there for
    // drawing.
    std::int64_t const end = std::min(right + step, LAST_SECOND + 1);

    std::vector<DateMark> marks;
    // Starts on a multiple of the step, not before 0. Offset 3600, left 0, width 100000 and a
    // small quantity give local seconds 0, 43200, 86400 and 129600, placed at -3600, 39600, 82800
    // and 126000, the first and third as separators.
    for (std::int64_t g = std::max<std::int64_t>(0, left - left % step); g < end; g += step) {
        marks.push_back(DateMark{g, clampToInt(g - a_offset), g % dayStep == 0});
    }
    return marks;
}

bool shouldShowLabels(double a_scaleY, double a_smallestRowHeight, int a_fontHeight) {
    return a_scaleY * a_smallestRowHeight > a_fontHeight;
}

}  // namespace cute::ruler
