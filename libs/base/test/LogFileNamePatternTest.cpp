#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include "base/LogFileNamePattern.h"

namespace {

// A pattern is taken apart as the system reads it: a leading "//" is the
// root, not a network root name holding the whole pattern.
TEST(LogFileNamePattern, ALeadingDoubleSlashIsTheRoot) {
    for (char const* const pattern : {"//run_%N.log", "///run_%N.log"}) {
        base::LogFileNamePattern const names{boost::filesystem::path(pattern)};
        EXPECT_EQ(names.getFolder(), boost::filesystem::path("/")) << pattern;
        EXPECT_EQ(names.getFileNamePattern(), boost::filesystem::path("run_%N.log")) << pattern;
        EXPECT_TRUE(names.matches("run_12.log")) << pattern;
    }
    base::LogFileNamePattern const nested{boost::filesystem::path("//tmp//logs/run.log")};
    EXPECT_EQ(nested.getFolder(), boost::filesystem::path("/tmp/logs"));
}

}  // namespace
