/*
 * Checks how JobShopImporter finds instances embedded in free text and turns them into one request
 * each. The helper block assembles a complete instance around the marker line, so that a test
 * states just the name line, the counts and the job lines. Tests call readText and not readOne
 * where they need several requests, none, or a custom file name. Its fixed layout also determines
 * the line numbers that the error messages and the warning are compared with.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/JobShopImporter.h"
#include "importer/LineParser.h"

namespace importer::test {
namespace {

// The leading blank belongs to the marker. Lines are compared whole, so a blank or letter after it
// makes a different line.
std::string const MARKER = " +++++++++++++++++++++++++++++";

std::string block(std::string const& a_nameLine, std::string const& a_counts, std::string const& a_jobs) {
    return MARKER + "\n \n" + a_nameLine + "\n \n" + MARKER + "\n description\n" + a_counts + "\n" + a_jobs;
}

TEST(JobShopImporter, ReadsEveryInstanceBetweenFreeText) {
    // The first instance has 2 jobs on 3 machines. Its second job visits machine 2 for 1, machine
    // 1 for 2 and machine 0 for 3. Text before, between and after the blocks must be passed over,
    // including a last line of plus signs that is not the marker.
    std::string const text = "free text\n" + MARKER + " \n" +  // a marker with a trailing blank is none
                             block(" instance abz5", " 2 3", " 0 5 1 6 2 7\n 2 1 1 2 0 3\n") +
                             "between\n" + block(" instance x1", "1 1", "0 9\n") + "+++ EOF +++\n";
    JobShopImporter reader;
    std::vector<scheduler::Request> const requests = readText(reader, text);
    ASSERT_EQ(2u, requests.size());

    scheduler::Request const& first = requests[0];
    EXPECT_EQ("abz5", first.m_identifier);
    ASSERT_EQ(3u, first.m_scenario.m_resources.size());
    EXPECT_EQ("Resource 3", first.m_scenario.m_resources[2].m_identifier);
    ASSERT_EQ(2u, first.m_scenario.m_jobs.size());
    scheduler::Job const& job2 = first.m_scenario.m_jobs[1];
    EXPECT_EQ("Job 2", job2.m_identifier);
    // A job has one operation per machine and no separators, unlike the jobs of the other formats,
    // so operation indices follow the pairs of the line directly.
    ASSERT_EQ(3u, job2.m_operations.size());
    std::vector<std::vector<unsigned>> const successors = {{1}, {2}, {}};
    for (unsigned index = 0; index < 3; ++index) {
        EXPECT_EQ(successors[index], job2.m_operations[index].m_successorOperations);
        EXPECT_EQ(base::Duration(static_cast<int>(index) + 1), job2.m_operations[index].m_processingDuration);
        // The machine order of this job runs backwards, 2, 1, 0, which tells a demand taken from
        // the text apart from one derived from the position.
        EXPECT_EQ(scheduler::ResourceDemand(2 - index, false), job2.m_operations[index].m_resources.at(0));
    }
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), first.m_objectiveFunction.m_makespan);
    EXPECT_NO_THROW(first.assertValid());

    scheduler::Request const& second = requests[1];
    EXPECT_EQ("x1", second.m_identifier);
    EXPECT_EQ("Resource 1", second.m_scenario.m_resources.at(0).m_identifier);
    EXPECT_EQ("Job 1", second.m_scenario.m_jobs.at(0).m_identifier);
}

TEST(JobShopImporter, IdentifierDropsTheFirstTenCharacters) {
    JobShopImporter reader;
    // The prefix is cut by length and not by content: " instance " has ten characters. A name line
    // of exactly ten characters or fewer gives an empty identifier and no error, and blanks at the
    // end are kept.
    EXPECT_EQ("", readText(reader, block("0123456789", "1 1", "0 1\n")).at(0).m_identifier);
    EXPECT_EQ("", readText(reader, block("short", "1 1", "0 1\n")).at(0).m_identifier);
    EXPECT_EQ("swv01 ", readText(reader, block(" instance swv01 ", "1 1", "0 1\n")).at(0).m_identifier);
}

TEST(JobShopImporter, IdentifierBytesThatCannotBeStoredAreReplacedWithAWarning) {
    // A control character, a byte that is no UTF-8, a cut sequence and
    // U+FFFE; the valid two-byte character and a delete stay.
    JobShopImporter reader;
    // The capture has to exist before the text is read, as the warning is logged during reading.
    testSupport::LogCapture records;
    // The literals are split because a hexadecimal escape takes in all hexadecimal digits that
    // follow: written together, "\x01b" would be one character and not a control character
    // followed by the letter b.
    std::string const identifier =
        readText(reader, block(" instance a\x01" "b\xFF" "c\xC3" "d\xC3\xA9\x7F" "e\xEF\xBF\xBE", "1 1", "0 1\n"),
                 "jobshop.txt")
            .at(0)
            .m_identifier;
    // Four faults give four replacement characters. The three bytes of U+FFFE are replaced as one
    // unit, and the cut sequence \xC3 costs just its own byte, so the d after it survives.
    EXPECT_EQ("a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xC3\xA9\x7F" "e\xEF\xBF\xBD", identifier);
    std::vector<std::string> const lines = records.lines();
    // One warning covers the whole name, however many bytes were replaced. It quotes the
    // identifier after the replacement, so the log receives valid text too.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("warning importer: jobshop.txt, line 3: bytes that are not UTF-8 or characters XML cannot hold are "
              "replaced by U+FFFD in '" + identifier + "'",
              lines[0]);
}

TEST(JobShopImporter, TextWithoutMarkersHoldsNoInstance) {
    JobShopImporter reader;
    // Finding no instance is a valid result and not an error, so the caller gets an empty list.
    // readOne would fail here, since it demands one request.
    EXPECT_TRUE(readText(reader, "only\ntext\n").empty());
    EXPECT_TRUE(readText(reader, "").empty());
}

TEST(JobShopImporter, AcceptsTheFileNameExactly) {
    JobShopImporter reader;
    EXPECT_EQ("jobshop.txt", reader.getFileFilter());
    // The filter is a full file name and not an extension: the directory is irrelevant, but
    // different case or a further suffix leads to refusal.
    EXPECT_TRUE(reader.canRead("some/dir/jobshop.txt"));
    EXPECT_FALSE(reader.canRead("some/dir/Jobshop.txt"));
    EXPECT_FALSE(reader.canRead("some/dir/jobshop.txt.bak"));
}

TEST(JobShopImporter, Errors) {
    // The message for a wrong marker ends in a line feed, which has to be part of the expected
    // text.
    std::string const expectedMarker = "Expected: " + MARKER + "\n";
    std::vector<std::pair<std::string, std::string>> const cases = {
        {MARKER + "\n \n instance a\n \n" + MARKER + "x\n", "Error in line 5: " + expectedMarker},
        {MARKER + "\n \n", "Error in line 3: Unexpected end of input"},
        {block(" instance a", "2", ""), "Error in line 7: Expected the number of jobs and the number of machines"},
        {block(" instance a", "2 2", "0 1 1 2\n"), "Error in line 9: Unexpected end of input"},
        {block(" instance a", "1 2", "0 1 1\n"), "Error in line 8: Expected a machine index and a processing time"},
        {block(" instance a", "1 2", "0 1 2 1\n"), "Error in line 8: Machine index 2 is out of range 0 to 1"},
        {block(" instance a", "1 2", "-1 1 0 1\n"), "Error in line 8: Machine index -1 is out of range 0 to 1"},
        {block(" instance a", "4000000000 2", "0 1 1 2\n"), "Error in line 9: Unexpected end of input"},
    };
    for (auto const& [text, message] : cases) {
        SCOPED_TRACE(text);
        JobShopImporter reader;
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readText(reader, text); }));
    }
    JobShopImporter reader;
    // The negative duration raises the exception type of Duration, so it cannot be one of the
    // cases above, which expect LineParser::Exception.
    EXPECT_EQ("Invalid Duration: -4 (line 8: a duration is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>(
                  [&] { readText(reader, block(" instance a", "1 1", "0 -4\n")); }));
}

}  // namespace
}  // namespace importer::test
