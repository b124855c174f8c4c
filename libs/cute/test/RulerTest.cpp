#include <gtest/gtest.h>

#include <climits>

#include "cute/ruler.h"

namespace cute::ruler {
namespace {

std::vector<int> const timelineLevels{1,     5,     15,    30,     60,     300,    900,     1800,    3600,
                                      10800, 21600, 43200, 86400, 172800, 432000, 864000, 2592000, 7776000};
std::vector<int> const graduationLevels{1,        5,        10,       20,       50,        100,      200,
                                        500,      1000,     2000,     5000,     10000,     20000,    50000,
                                        100000,   200000,   500000,   1000000,  2000000,   5000000,  10000000,
                                        20000000, 50000000, 100000000, 200000000, 500000000, 1000000000, 2000000000};

TEST(Ruler, StepFromLabelSpaceAndLevels) {
    // label space 60 + 14 = 74, n = 1000 / 74 = 13, q = 3600 / 13 = 276
    EXPECT_EQ(300, getStep(60, 14, 3600, 1000, timelineLevels));
    EXPECT_EQ(500, getStep(60, 14, 3600, 1000, graduationLevels));
    // beyond the last level the step is the width per label itself
    EXPECT_EQ(2100000000, getStep(60, 14, 2100000000.0, 74, graduationLevels));
    EXPECT_EQ(INT_MAX, getStep(60, 14, 1e12, 74, graduationLevels));
}

TEST(Ruler, NarrowViewportKeepsStepOneOnlyWhileValuesFitThePixels) {
    // not even one label fits 20 pixels; at scale 1 one value per column
    EXPECT_EQ(1, getStep(60, 14, 20, 20, graduationLevels));
    EXPECT_EQ(1, getStep(60, 14, 10, 20, graduationLevels));
    // zoomed out to 1e-5: 2e6 units on 20 columns are taken as one label
    int const step = getStep(60, 14, 2e6, 20, graduationLevels);
    EXPECT_EQ(5000000, step);
    EXPECT_LE(getValues(0, 2e6, step, 0, std::nullopt).size(), 3u);
}

TEST(Ruler, ValuesAreOnThePhaseOfTheOffset) {
    std::vector<int> const values = getValues(0, 50, 10, 3, std::nullopt);
    // one step beyond the right edge
    EXPECT_EQ((std::vector<int>{7, 17, 27, 37, 47, 57, 67}), values);
}

TEST(Ruler, NegativeValuesAndLargeOffsetsStayOnPhase) {
    int const offset = 1700000123;  // an epoch second
    std::vector<int> const values = getValues(-7200.4, 7200.4, 3600, offset, GraduationRange{-536870912, 1073741823});
    ASSERT_GE(values.size(), 4u);
    EXPECT_LE(values.front(), -3600);
    EXPECT_GE(values.back(), 7200);
    for (int const value : values) {
        EXPECT_EQ(0, (static_cast<long long>(value) + offset) % 3600) << value;
    }
}

TEST(Ruler, MinimumGraduationRaisesTheFirstValue) {
    GraduationRange const range{1, 1073741823};
    EXPECT_EQ((std::vector<int>{1, 5, 10, 15}), getValues(-12, 12, 5, 0, range));
    // a minimum graduation of 0 keeps the 0
    EXPECT_EQ((std::vector<int>{0, 5, 10, 15}), getValues(-12, 12, 5, 0, GraduationRange{0, 1073741823}));
    EXPECT_EQ((std::vector<int>{1, 2, 4}), getValues(-1, 3, 2, 0, range));
}

TEST(Ruler, MaximumGraduationLowersTheLastValue) {
    GraduationRange const range{-536870912, 100};
    std::vector<int> const values = getValues(0, 1000, 50, 0, range);
    EXPECT_EQ(100, values.back());
}

TEST(Ruler, ValuesNearTheIntRangeEndTerminate) {
    // the offset pushes every label beyond 2^31 and the right edge lies beyond int
    std::vector<int> const values = getValues(-1e10, 1e10, 2000000000, INT_MAX - 5, std::nullopt);
    ASSERT_FALSE(values.empty());
    EXPECT_LE(values.size(), 3u);
    for (int const value : values) {
        EXPECT_EQ(0, (static_cast<long long>(value) + INT_MAX - 5) % 2000000000);
    }
    // the default maximum graduation plus one step lies beyond int
    EXPECT_LE(getValues(0, 3e9, 2000000000, 0, GraduationRange{-536870912, 1073741823}).size(), 2u);
}

struct TimeOfDayCase {
    char const* name;
    long long seconds;
    char const* text;
};

void PrintTo(TimeOfDayCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class TimeOfDay : public ::testing::TestWithParam<TimeOfDayCase> {};

TEST_P(TimeOfDay, Text) { EXPECT_EQ(GetParam().text, formatTimeOfDay(GetParam().seconds)); }

INSTANTIATE_TEST_SUITE_P(Ruler, TimeOfDay,
                         ::testing::Values(TimeOfDayCase{"Midnight", 0, "00:00:00"},
                                           TimeOfDayCase{"AllFields", 3661, "01:01:01"},
                                           TimeOfDayCase{"LastSecond", 86399, "23:59:59"},
                                           TimeOfDayCase{"NextDay", 86400 + 7200, "02:00:00"},
                                           TimeOfDayCase{"MinuteBeforeZero", -60, "23:59:00"},
                                           TimeOfDayCase{"DayBeforeZero", -86400 - 1, "23:59:59"},
                                           TimeOfDayCase{"Epoch", 1700000000, "22:13:20"},
                                           TimeOfDayCase{"BeyondInt", 2147483647LL + 3600, "04:14:07"}),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

TEST(Ruler, DateMarksSeparateAtMidnightAndDateAtNoon) {
    // local offset: the scene's x 0 is local 2026-07-01 06:00 (1782885600 local seconds)
    std::int64_t const offset = 1782885600;
    std::vector<DateMark> const marks = getDateMarks(3600, offset, 0, 2 * 86400);
    ASSERT_FALSE(marks.empty());
    for (DateMark const& mark : marks) {
        EXPECT_EQ(mark.m_value, mark.m_localSeconds - offset);
        EXPECT_EQ(mark.m_isSeparator, mark.m_localSeconds % 86400 == 0);
        EXPECT_EQ(0, mark.m_localSeconds % 43200);
    }
    EXPECT_EQ(-6 * 3600, marks.front().m_value);  // the midnight before the left edge
    EXPECT_TRUE(marks.front().m_isSeparator);
    EXPECT_EQ(6 * 3600, marks[1].m_value);  // noon
    EXPECT_FALSE(marks[1].m_isSeparator);
    EXPECT_GE(marks.back().m_value, 2 * 86400);
}

TEST(Ruler, DateMarksFollowLargeSteps) {
    std::vector<DateMark> const marks = getDateMarks(86400, 0, 0, 10 * 86400);
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(86400, marks[1].m_localSeconds - marks[0].m_localSeconds);
    EXPECT_TRUE(marks[0].m_isSeparator);
    EXPECT_FALSE(marks[1].m_isSeparator);
}

TEST(Ruler, DateMarksStayWithinPointsInTime) {
    // before 1970 nothing is marked left of 0
    EXPECT_TRUE(getDateMarks(3600, 0, -5 * 86400, 86400).empty());
    for (DateMark const& mark : getDateMarks(3600, 0, -5 * 86400, 6 * 86400)) {
        EXPECT_GE(mark.m_localSeconds, 0);
    }
    // near 2038 the marks end below the infinite point in time
    std::vector<DateMark> const late = getDateMarks(3600, 2147400000, 0, 1e6);
    ASSERT_FALSE(late.empty());
    EXPECT_LT(late.back().m_localSeconds, 2147483647);
}

TEST(Ruler, LabelsShowOnlyWhileTheThinnestRowIsTallerThanTheFont) {
    // rows 1.0 and 2.5 high, font 15: the thinnest is 10 pixels at scale 10
    EXPECT_FALSE(shouldShowLabels(10, 1.0, 15));
    EXPECT_FALSE(shouldShowLabels(15, 1.0, 15));
    EXPECT_TRUE(shouldShowLabels(20, 1.0, 15));
}

}  // namespace
}  // namespace cute::ruler
