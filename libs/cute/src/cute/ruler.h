#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The arithmetic of the rulers and row labels, free of widgets and fonts so
// that it can be checked with exact numbers. Offsets and labels are epoch
// seconds, so everything is computed in 64 bits and clamped to int on output.
namespace cute::ruler {

// Nearest integer, halves away from zero, clamped to the int range.
int roundToInt(double a_value);

// The step between ruler values: labels a_labelWidth wide plus a_fontHeight of
// spacing must fit a_pixelWidth; the result is the first level above the
// scene width per label, or that width itself beyond the last level. While
// not even one label fits, step 1 is kept as long as it gives no more values
// than there are pixel columns, and one label is assumed beyond that.
int getStep(int a_labelWidth, int a_fontHeight, double a_sceneWidth, double a_pixelWidth,
            std::vector<int> const& a_levels);

// Smallest and largest value a scene lets a graduation show.
struct GraduationRange {
    int m_minimum;
    int m_maximum;
};

// Ruler values between a_left and a_right (scene x): every value v with
// v + a_offset a multiple of a_step, from about the left edge to one step
// beyond the right edge, within the scene's range when there is one. A first
// value 0 becomes 1 on a scene whose minimum is above 0.
std::vector<int> getValues(double a_left, double a_right, int a_step, int a_offset,
                           std::optional<GraduationRange> a_range);

// "hh:mm:ss" of the day of a count of local seconds (floor division, so
// negative counts read as times of the previous day).
std::string formatTimeOfDay(std::int64_t a_localSeconds);

// One entry of the date row: a separator at a day boundary or the date text
// of a_localSeconds, placed at scene x m_value.
struct DateMark {
    std::int64_t m_localSeconds;
    int m_value;
    bool m_isSeparator;
};

// The date row's marks for the value step a_quantity, the local offset and
// the exposed scene span: a separator at each local midnight, a date at each
// local noon (for steps below half a day). Marks before 1970 or beyond the
// 32-bit second range are left out.
std::vector<DateMark> getDateMarks(int a_quantity, std::int64_t a_offset, double a_left, double a_width);

// Row labels show while even the thinnest row is taller on screen than a line.
bool shouldShowLabels(double a_scaleY, double a_smallestRowHeight, int a_fontHeight);

}  // namespace cute::ruler
