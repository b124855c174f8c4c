#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include "base/log/LogFileNamePattern.h"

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

// "%%" is one percent sign, and a name is a pattern exactly when a
// placeholder is left after it: each reading of a name agrees (the name made,
// the names matched, the names another pattern shares, a prefix, the counter
// read back). Before, the time facet read "%%T" as "%" and a time, so that
// "pT%%T.log" made a new name every second although it counted as fixed.
TEST(LogFileNamePattern, APercentSignTwiceIsOnePercentSign) {
    struct Case {
        char const* pattern;
        char const* fixed;            // the file it names; none: a pattern
        char const* madeWithCounter7;  // when the name has no date or time in it
        std::vector<std::string> matched;
        std::vector<std::string> notMatched;
    };
    std::vector<Case> const cases{
        {"pT%%T.log", "pT%T.log", "pT%T.log", {"pT%T.log"}, {"pT12:00:00.log", "pT%%T.log"}},
        {"a%%f.log", "a%f.log", "a%f.log", {"a%f.log"}, {"a123456.log"}},
        {"a%%s.log", "a%s.log", "a%s.log", {"a%s.log"}, {"a12.5.log"}},
        {"a%%F.log", "a%F.log", "a%F.log", {"a%F.log"}, {"a.log"}},
        {"f_%%N.log", "f_%N.log", "f_%N.log", {"f_%N.log"}, {"f_7.log", "f_%7.log"}},
        {"f_%%%N.log", nullptr, "f_%7.log", {"f_%7.log", "f_%12.log"}, {"f_%N.log", "f_7.log"}},
        {"100%%.log", "100%.log", "100%.log", {"100%.log"}, {"100%%.log"}},
        {"%%%%N", "%%N", "%%N", {"%%N"}, {"%N", "%7"}},
        {"%%Y_%Y.log", nullptr, nullptr, {"%Y_2026.log"}, {"2026_2026.log", "%Y_%Y.log"}},
    };
    for (Case const& c : cases) {
        boost::filesystem::path const pattern = boost::filesystem::path("logs") / c.pattern;
        base::LogFileNamePattern const names(pattern);
        boost::optional<boost::filesystem::path> const fixed = base::LogFileNamePattern::fixedName(pattern);
        if (c.fixed != nullptr) {
            EXPECT_EQ(fixed, boost::filesystem::path("logs") / c.fixed) << c.pattern;
        } else {
            EXPECT_EQ(fixed, boost::none) << c.pattern;
        }
        EXPECT_EQ(names.hasPlaceholders(), c.fixed == nullptr) << c.pattern;
        if (c.madeWithCounter7 != nullptr) {
            EXPECT_EQ(names.makeName(7).filename(), boost::filesystem::path(c.madeWithCounter7)) << c.pattern;
        }
        EXPECT_TRUE(names.matches(names.makeName(7).filename().string())) << c.pattern;
        for (std::string const& name : c.matched) {
            EXPECT_TRUE(names.matches(name)) << c.pattern << ", " << name;
            EXPECT_TRUE(names.sharesANameWith(base::LogFileNamePattern::ofFile("logs/" + name), false))
                << c.pattern << ", " << name;
            EXPECT_TRUE(names.makesANameBeginningWith(name.substr(0, name.size() - 1))) << c.pattern << ", " << name;
        }
        for (std::string const& name : c.notMatched) {
            EXPECT_FALSE(names.matches(name)) << c.pattern << ", " << name;
            EXPECT_FALSE(names.sharesANameWith(base::LogFileNamePattern::ofFile("logs/" + name), false))
                << c.pattern << ", " << name;
            EXPECT_FALSE(names.makesANameBeginningWith(name)) << c.pattern << ", " << name;
        }
    }
    // A counter after "%%" is the counter the Target folder's scan reads back.
    base::LogFileNamePattern const counted(boost::filesystem::path("f_%%%N.log"));
    EXPECT_EQ(counted.readCounter("f_%41.log"), 41u);
    EXPECT_EQ(counted.readCounter("f_41.log"), boost::none);
    EXPECT_EQ(base::LogFileNamePattern(boost::filesystem::path("f_%%N.log")).readCounter("f_%N.log"), boost::none);
    EXPECT_FALSE(base::LogFileNamePattern(boost::filesystem::path("f_%%N.log"))
                     .sharesANameWith(base::LogFileNamePattern(boost::filesystem::path("f_%N.log")), true));
}

}  // namespace
