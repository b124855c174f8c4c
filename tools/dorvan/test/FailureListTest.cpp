/*
 * Checks that failures sharing a subject collapse into one printed line, which keeps the first
 * reason and counts the later ones.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "dorvan/FailureList.h"

namespace {

TEST(FailureList, OneLinePerSubjectWithItsFirstReason) {
    dorvan::FailureList failures;
    EXPECT_TRUE(failures.empty());
    // The newline inside this reason is printed as a space, so the entry stays on one line.
    failures.add("\"a.fjs\"", "Error in line 2:\nExpected value");
    failures.add("\"b.txt\" request \"ft06\"", "Cannot write \"x\": No space left on device");
    failures.add("\"b.txt\" request \"ft06\"", "Cannot write \"y\": No space left on device");
    // A differing reason is also only counted: three adds for this subject print the first reason
    // and "2 more".
    failures.add("\"b.txt\" request \"ft06\"", "Cannot write \"z\": Input/output error");
    EXPECT_EQ(failures.size(), 2u);
    std::ostringstream text;
    failures.print(text);
    EXPECT_EQ(text.str(),
              "2 input file(s) or request(s) failed:\n"
              "  \"a.fjs\": Error in line 2: Expected value\n"
              "  \"b.txt\" request \"ft06\": Cannot write \"x\": No space left on device (and 2 more failure(s))\n");
}

}  // namespace
