#include <gtest/gtest.h>
#include "base/Interval.h"
TEST(PointInTime, Placeholder) { EXPECT_EQ(base::PointInTime(3).getSeconds(), 3); }
