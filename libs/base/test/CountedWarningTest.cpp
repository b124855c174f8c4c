#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/Logger.h"
#include "base/text/CountedWarning.h"
#include "testSupport/LogCapture.h"

namespace {

// The first places are told with their own texts, the rest in one count that
// names the last line; the texts of counted places are never built. Places
// that no file holds are counted without a file and a line.
TEST(CountedWarning, TellsTheFirstPlacesThenOneCount) {
    struct Case {
        unsigned nmbPlaces;
        base::CountedWarning::Unit unit;
        std::vector<std::string> lines;
        std::string file = "f.csv";
        bool withLines = true;
    };
    auto const place = [](unsigned a_line) { return "warning base: f.csv, line " + std::to_string(a_line) + ": odd"; };
    std::vector<Case> const cases{
        {0, base::CountedWarning::Unit::lines, {}},
        {1, base::CountedWarning::Unit::lines, {place(10)}},
        {3, base::CountedWarning::Unit::lines, {place(10), place(12), place(14)}},
        {4,
         base::CountedWarning::Unit::lines,
         {place(10), place(12), place(14), "warning base: f.csv: 1 more line alike (odd value), up to line 16"}},
        {100000,
         base::CountedWarning::Unit::records,
         {place(10), place(12), place(14),
          "warning base: f.csv: 99997 more records alike (odd value), up to line 200008"}},
        {100000,
         base::CountedWarning::Unit::records,
         {place(10), place(12), place(14), "warning base: 99997 more records alike (odd value)"},
         "",
         false},
        {5,
         base::CountedWarning::Unit::places,
         {place(10), place(12), place(14), "warning base: f.csv: 2 more places alike (odd value)"},
         "f.csv",
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.nmbPlaces);
        testSupport::LogCapture capture;
        unsigned nmbBuilt = 0;
        {
            base::CountedWarning warning(base::getLogger(), c.file, "odd value", c.unit);
            for (unsigned k = 0; k < c.nmbPlaces; ++k) {
                unsigned const line = 10 + 2 * k;
                warning.add(c.withLines ? line : 0, [&] {
                    ++nmbBuilt;
                    return "f.csv, line " + std::to_string(line) + ": odd";
                });
            }
            EXPECT_EQ(warning.getCount(), c.nmbPlaces);
            EXPECT_EQ(warning.getFirstLine(), c.nmbPlaces == 0 || !c.withLines ? 0u : 10u);
        }
        EXPECT_EQ(capture.lines(), c.lines);
        EXPECT_EQ(nmbBuilt, std::min<unsigned>(c.nmbPlaces, base::CountedWarning::NMB_TOLD));
    }
}

// tell() says the count once; the end says nothing more.
TEST(CountedWarning, CountIsToldOnce) {
    testSupport::LogCapture capture;
    {
        base::CountedWarning warning(base::getLogger(), "g.cfg", "no value");
        for (unsigned line = 1; line <= 5; ++line) {
            warning.add(line, std::string("g.cfg, line ") + std::to_string(line));
        }
        warning.tell();
        warning.tell();
    }
    std::vector<std::string> const lines = capture.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "warning base: g.cfg: 2 more lines alike (no value), up to line 5");
}

// A run of places counts as its places one by one: those still to be told
// are told with their lines, the rest counted up to the run's last line.
TEST(CountedWarning, RunsCountAsTheirPlaces) {
    testSupport::LogCapture capture;
    {
        base::CountedWarning warning(base::getLogger(), "s.cfg", "no value");
        warning.add(2, std::string("s.cfg, line 2"));
        warning.addRun(5, 1000000, [](std::uint64_t a_line) { return "s.cfg, line " + std::to_string(a_line); });
        warning.addRun(2000000, 0, [](std::uint64_t) { return std::string("never"); });
        EXPECT_EQ(warning.getCount(), 1000001u);
    }
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{
                  "warning base: s.cfg, line 2", "warning base: s.cfg, line 5", "warning base: s.cfg, line 6",
                  "warning base: s.cfg: 999998 more lines alike (no value), up to line 1000004"}));
}

}  // namespace
