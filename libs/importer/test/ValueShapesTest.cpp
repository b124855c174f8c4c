/*
 * Writes small instance files to a temporary directory, reads them through Collection::instance()
 * and compares requests, refusal text and logged warnings with the expected ones. Two
 * parameterised suites share the sample texts: ValueShapes varies the values within a format, and
 * LineEnds reads one text with three kinds of line end and takes the LF result as the reference.
 * The samples are joined from parts, so the line numbers in the expected messages depend on how
 * many lines each part has. Warnings reach the tests through the log, so a capture has to exist
 * before the file is read.
 */
#include <algorithm>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "base/archive/persistence.h"
#include "importer/Collection.h"
#include "testSupport/TemporaryDirectory.h"

namespace importer::test {
namespace {

// Every reader with values that are short, long, not numbers, beyond their
// type, or followed by text where its format ends. Where the format's reading
// turns such text into values (lists that end at the first text that is no
// number, text after the end that is not read), the values are kept and a
// warning names the file, the line and the text; where the result would be
// plainly wrong (a number beyond its type, an operation left without a
// machine), the file is refused with the line and what was expected.
struct ShapeCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and may
    // hold letters, digits and underscores.
    char const* name;
    // Takes part in choosing the reader and appears in the expected warnings without its
    // directory. b.dat and m.dat share an extension, so for these two the content has to decide
    // between the readers.
    char const* fileName;
    std::string text;
    std::string refusal;  // empty: read, with exactly the warnings
    // In the order in which they are logged. A refused file can have some too, when the reader
    // warns about an earlier line first.
    std::vector<std::string> warnings;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name. Without
// it, a failure would print the bytes of the struct.
void PrintTo(ShapeCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ValueShapes : public testing::TestWithParam<ShapeCase> {};

// Reduces the captured log to its warnings, in their order, so that lines of other levels don't
// disturb the comparison.
std::vector<std::string> warningsOf(testSupport::LogCapture const& a_records) {
    std::vector<std::string> warnings;
    for (std::string const& line : a_records.lines()) {
        // With position 0, rfind can match at the start of the line and nowhere else, so a line
        // that has the word further on is left out.
        if (line.rfind("warning ", 0) == 0) {
            warnings.push_back(line);
        }
    }
    return warnings;
}

// One body serves both outcomes: an empty refusal means that the read has to succeed, and any
// other text is the exact message it has to fail with.
TEST_P(ValueShapes, AreReadWithAWarningOrRefusedWithTheirLine) {
    ShapeCase const& shape = GetParam();
    testSupport::TemporaryDirectory const directory;
    boost::filesystem::path const file = directory.write(shape.fileName, shape.text);
    // Declared before the read, as warnings logged earlier than the capture would be missing from
    // the comparison.
    testSupport::LogCapture const records;
    std::string refusal;
    std::vector<scheduler::Request> requests;
    // The readers throw different exception types, so their common base is caught and just the
    // message is kept. If a file that should be read is refused, the comparison below then shows
    // the unexpected message next to the empty string.
    try {
        requests = Collection::instance().getRequests(file);
    } catch (std::exception const& exception) {
        refusal = exception.what();
    }
    EXPECT_EQ(shape.refusal, refusal);
    if (shape.refusal.empty()) {
        // Stops here on an empty result, since the loop below would otherwise pass without having
        // checked a request.
        ASSERT_FALSE(requests.empty());
        for (scheduler::Request const& request : requests) {
            EXPECT_NO_THROW(request.assertValid());
        }
    }
    EXPECT_EQ(shape.warnings, warningsOf(records));
}

// Twenty nines, more than the largest unsigned 64-bit value 18446744073709551615, so the number
// fits none of the built-in integer types of up to 64 bits.
std::string const huge = "99999999999999999999";

std::string const fjs = "2 2\n1 2 1 5 2 7\n1 1 2 3\n";
std::string const jstl = "2 2\n0 3 1 4\n1 2 0 5\nlags\nabc 1 10\n0 6\n";
std::string const jobShopMarker = " +++++++++++++++++++++++++++++";
std::string jobShop(std::string const& a_counts, std::string const& a_jobs) {
    return jobShopMarker + "\n \n instance a\n \n" + jobShopMarker + "\n description\n" + a_counts + "\n" + a_jobs;
}
std::string taillard(std::string const& a_counts, std::string const& a_times, std::string const& a_machines) {
    return "Nb of jobs, Nb of Machines, Time seed, Machine seed, Upper bound, Lower bound\n" + a_counts +
           "\nTimes\n" + a_times + "Machines\n" + a_machines;
}
std::string const uzsoy = "2 2 1\n1 1 0 10 50 1\n2 2 0 20 60 1\n";
std::string const bruckerThiele = "2 2 2\n2 4 1 1 3 2 2\n1 6 2 1\n1 2\n0 5\n";
std::string const cjs = "2 1 1 1 0 twt\n0 100 1 1 0\n0 200 2 1 0\n2\n1 0 30\n0 -1 0 10 20 1\n";
std::string const seq = "1 1 1 1 0 30 0 m\n0 0 -1 1 1\n0\n0 0 0 5 0 -1\n0\n";
// Fields are numbered from 0 in the messages: 2 is the due date and 5 the ready time. The closing
// ';' leaves a seventh field, number 6, empty. A case may fill it, as with "note", without a
// warning, and the text after it is what gets reported.
std::string const moench = "f;j1;1.5;2;0.25;0;\nf;j2;3;1;0.25;0.1;\n";

// The Mason fixture with the first occurrence of a_old replaced.
std::string mason(std::string const& a_old, std::string const& a_new) {
    // An empty a_old is found at position 0 with length 0, so mason("", "") gives the fixture
    // unchanged. A text that the fixture does not hold makes replace throw std::out_of_range,
    // which shows up while the parameters are built and not as a failed comparison.
    std::string text = fileText(dataPath("mason/two-jobs.dat"));
    return text.replace(text.find(a_old), a_old.size(), a_new);
}
// The fixture's warnings about its setup table: rows 3, 4 and 6 short of
// values, row 5 without a label and text in row 7, in the order of their
// lines (no kind reaches the count of base::CountedWarning).
std::vector<std::string> masonTable(std::string const& a_file, std::vector<std::string> const& a_after = {},
                                    std::vector<std::string> const& a_before = {}) {
    std::vector<std::string> warnings = a_before;
    std::vector<std::string> const table = {
        "warning importer: " + a_file + ", line 27: row 3 of the setup table holds 3 of 7 values, the missing ones "
                                        "read as 0",
        "warning importer: " + a_file + ", line 28: row 4 of the setup table holds 0 of 7 values, the missing ones "
                                        "read as 0",
        "warning importer: " + a_file + ", line 29: row 5 of the setup table has no number as its label, read as "
                                        "zeros: 'x'",
        "warning importer: " + a_file + ", line 30: row 6 of the setup table holds 1 of 7 values, the missing ones "
                                        "read as 0",
        "warning importer: " + a_file + ", line 31: Text in row 7 of the setup table ignored: '99'"};
    // Every Mason case that is read expects these five, even the plain one, because they come from
    // the fixture itself.
    warnings.insert(warnings.end(), table.begin(), table.end());
    warnings.insert(warnings.end(), a_after.begin(), a_after.end());
    return warnings;
}

// The end of the message for a value kept as a 32-bit int, -2^31 to 2^31 - 1. Values with other
// limits spell out their range, such as the job-shop count with 0 to 4294967295.
std::string const outOfInt = " is out of range -2147483648 to 2147483647";
// The level and the source that open a captured line. The level has to stay in front, as
// warningsOf selects by it.
std::string const warn = "warning importer: ";

INSTANTIATE_TEST_SUITE_P(
    Readers, ValueShapes,
    testing::Values(
        // FJS: job lines of a fixed shape with optional release, due date and weight.
        ShapeCase{"FJS_Plain", "a.fjs", fjs, "", {}},
        ShapeCase{"FJS_Short", "a.fjs", "2 2\n1 2 1 5 2\n1 1 2 3\n", "Error in line 2: Excpected value", {}},
        ShapeCase{"FJS_Long", "a.fjs", "2 2\n1 2 1 5 2 7 0 100 2 9\n1 1 2 3\n",
                  "Error in line 2: Unexpected text after the job's values: '9'", {}},
        ShapeCase{"FJS_NotANumber", "a.fjs", "2 2\n1 2 1 5 2 x\n1 1 2 3\n", "Error in line 2: Excpected value", {}},
        ShapeCase{"FJS_BeyondItsType", "a.fjs", "2 2\n1 2 1 5 2 " + huge + "\n1 1 2 3\n",
                  "Error in line 2: Value " + huge + outOfInt, {}},
        ShapeCase{"FJS_WeightBeyondItsTypeAtTheLineEnd", "a.fjs", "2 2\n1 2 1 5 2 7\n1 1 2 3 0 100 " + huge + "\n",
                  "Error in line 3: Value " + huge + outOfInt, {}},
        ShapeCase{"FJS_TextAfterTheLastJob", "a.fjs", fjs + "\n end of file \t\n", "",
                  {warn + "a.fjs, line 5: Text after the last job line ignored: 'end of file'"}},
        ShapeCase{"FJS_FurtherHeaderValues", "a.fjs", "2 2 1.5 x\n1 2 1 5 2 7\n1 1 2 3\n", "", {}},
        ShapeCase{"FJS_MachinesWithAFraction", "a.fjs", "2 2.5\n1 2 1 5 2 7\n1 1 2 3\n", "",
                  {warn + "a.fjs, line 1: Text after the number of machines ignored: '.5' (the number 2 before it is "
                          "kept)"}},
        // JSTL: route and lag lines of a fixed shape.
        ShapeCase{"JSTL_Plain", "a.jstl", jstl, "", {}},
        ShapeCase{"JSTL_Short", "a.jstl", "2 2\n0 3 1\n1 2 0 5\nlags\nabc 1 10\n0 6\n",
                  "Error in line 2: Excpected value", {}},
        ShapeCase{"JSTL_Long", "a.jstl", "2 2\n0 3 1 4\n1 2 0 5\nlags\nabc 1 10\n0 6 7\n",
                  "Error in line 6: Unexpected text after the job's time lags: '7'", {}},
        ShapeCase{"JSTL_NotANumber", "a.jstl", "2 2\n0 3 1 4\n1 2 0 5\nlags\nabc 1 1O\n0 6\n",
                  "Error in line 5: Unexpected text after the job's time lags: 'O'", {}},
        ShapeCase{"JSTL_BeyondItsTypeAtTheLineEnd", "a.jstl", "2 2\n0 3 1 4\n1 2 0 5\nlags\nabc 1 10\n0 " + huge + "\n",
                  "Error in line 6: Value " + huge + outOfInt, {}},
        ShapeCase{"JSTL_TextOnALagLineWithoutLags", "a.jstl", "1 1\n0 3\nlags\nabc 7\n",
                  "Error in line 4: Unexpected text after the job's time lags: '7'", {}},
        ShapeCase{"JSTL_TextAfterTheLastLagLine", "a.jstl", jstl + "more\n", "",
                  {warn + "a.jstl, line 7: Text after the last time-lag line ignored: 'more'"}},
        // Job-shop collection: counts and job lines of a fixed shape; text
        // between and after the instances is free.
        ShapeCase{"JobShop_PlainWithFreeText", "jobshop.txt", jobShop("1 2", "0 3 1 4\n") + "free text\n", "", {}},
        ShapeCase{"JobShop_Short", "jobshop.txt", jobShop("1 2", "0 3 1\n"),
                  "Error in line 8: Expected a machine index and a processing time", {}},
        ShapeCase{"JobShop_Long", "jobshop.txt", jobShop("1 2", "0 3 1 4 5\n"),
                  "Error in line 8: Unexpected text after the job's machines and processing times: '5'", {}},
        ShapeCase{"JobShop_NotANumber", "jobshop.txt", jobShop("1 2", "0 3 1 4x\n"),
                  "Error in line 8: Unexpected text after the job's machines and processing times: 'x'", {}},
        ShapeCase{"JobShop_CountBeyondItsType", "jobshop.txt", jobShop("1 " + huge, "0 3 1 4\n"),
                  "Error in line 7: Value " + huge + " is out of range 0 to 4294967295", {}},
        ShapeCase{"JobShop_TimeBeyondItsTypeAtTheLineEnd", "jobshop.txt", jobShop("1 2", "0 3 1 " + huge + "\n"),
                  "Error in line 8: Value " + huge + outOfInt, {}},
        // Taillard: one operation per processing time, each with a machine.
        ShapeCase{"Taillard_Plain", "a.txt", taillard(" 2 2 0 0 0 0", "5 7\n3 4\n", "1 2\n2 1\n"), "", {}},
        ShapeCase{"Taillard_FewerMachinesThanTimes", "a.txt", taillard(" 2 2 0 0 0 0", "5 7\n3 4\n", "1\n2 1\n"),
                  "Error in line 7: Expected 2 machine numbers, one per processing time of job 1, found 1", {}},
        ShapeCase{"Taillard_MoreTimesThanMachines", "a.txt", taillard(" 2 2 0 0 0 0", "5 7 9\n3 4\n", "1 2 1\n2 1\n"),
                  "",
                  {warn + "a.txt, line 4: 3 processing times for 2 machines, read as 3 operations"}},
        ShapeCase{"Taillard_MoreTimesThanMachineNumbers", "a.txt",
                  taillard(" 2 2 0 0 0 0", "5 7 9\n3 4\n", "1 2\n2 1\n"),
                  "Error in line 7: Expected 3 machine numbers, one per processing time of job 1, found 2",
                  {warn + "a.txt, line 4: 3 processing times for 2 machines, read as 3 operations"}},
        ShapeCase{"Taillard_MoreMachinesThanTimes", "a.txt", taillard(" 2 2 0 0 0 0", "5 7\n3 4\n", "1 2 1\n2 1\n"),
                  "Error in line 7: Too many machines given.", {}},
        ShapeCase{"Taillard_NotANumber", "a.txt", taillard(" 2 2 0 0 0 0", "5 7\n3 4\n", "1 2.5\n2 1\n"),
                  "Error in line 7: Expected a number instead of \".5\"", {}},
        ShapeCase{"Taillard_MachineBeyondItsType", "a.txt",
                  taillard(" 2 2 0 0 0 0", "5 7\n3 4\n", "1 " + huge + "\n2 1\n"),
                  "Error in line 7: Machine number " + huge + " is out of range 1 to 2", {}},
        ShapeCase{"Taillard_TimeBeyondItsType", "a.txt", taillard(" 2 2 0 0 0 0", "5 3000000000\n3 4\n", "1 2\n2 1\n"),
                  "Error in line 4: Processing time 3000000000 is out of range 0 to 2147483647", {}},
        ShapeCase{"Taillard_BoundBeyondItsType", "a.txt", taillard(" 2 2 0 0 0 " + huge, "5 7\n3 4\n", "1 2\n2 1\n"),
                  "Error in line 2: Value " + huge + " is out of range -9223372036854775808 to 9223372036854775807",
                  {}},
        // Uzsoy: records of six values, then setup triples to the end.
        ShapeCase{"Uzsoy_Plain", "a.sch", uzsoy + "0 1 5\n1 2 3\n", "", {}},
        ShapeCase{"Uzsoy_ShortRecord", "a.sch", "2 2 1\n1 1 0 10 50 1\n2 2 0 20 60\n",
                  "Error in line 3: Expected a value of operation record 2", {}},
        ShapeCase{"Uzsoy_RecordNotANumber", "a.sch", "2 2 1\n1 1 0 1O 50 1\n2 2 0 20 60 1\n",
                  "Error in line 2: Expected a value of operation record 1", {}},
        ShapeCase{"Uzsoy_DueDateBeyondItsType", "a.sch", "2 2 1\n1 1 0 10 " + huge + " 1\n2 2 0 20 60 1\n",
                  "Error in line 2: Value " + huge + outOfInt, {}},
        ShapeCase{"Uzsoy_SetupNotANumber", "a.sch", uzsoy + "0 1 x\n", "",
                  {warn + "a.sch, line 4: Incomplete setup triple ignored: '0 1 x'"}},
        ShapeCase{"Uzsoy_SetupWithAFraction", "a.sch", uzsoy + "0 1 5.9\n", "",
                  {warn + "a.sch, line 4: Text after the last setup triple ignored: '.9' (the number 5 before it is "
                          "kept)"}},
        ShapeCase{"Uzsoy_ShortTriple", "a.sch", uzsoy + "0 1 5\n1 2\n", "",
                  {warn + "a.sch, line 5: Incomplete setup triple ignored: '1 2'"}},
        ShapeCase{"Uzsoy_TextAfterTheLastTriple", "a.sch", uzsoy + "0 1 5\n\n end\n", "",
                  {warn + "a.sch, line 6: Text after the last setup triple ignored: 'end'"}},
        ShapeCase{"Uzsoy_SetupBeyondItsType", "a.sch", uzsoy + "0 1 " + huge + "\n",
                  "Error in line 4: Setup duration " + huge + " is out of range 0 to 2147483647", {}},
        ShapeCase{"Uzsoy_FamilyBeyondItsType", "a.sch", uzsoy + huge + " 1 5\n",
                  "Error in line 4: Family " + huge + " is out of range 0 to 2", {}},
        // Brucker-Thiele: counts, jobs and setup times, then nothing.
        ShapeCase{"BruckerThiele_Plain", "b.dat", bruckerThiele + "7 0\n", "", {}},
        ShapeCase{"BruckerThiele_Short", "b.dat", bruckerThiele + "7\n",
                  "Error in line 6: Expected the setup time from family 2 to family 2", {}},
        ShapeCase{"BruckerThiele_NotANumber", "b.dat", "2 2 2\n2 4 1 1 x 2 2\n1 6 2 1\n1 2\n0 5\n7 0\n",
                  "Error in line 2: Expected the operations of job 1", {}},
        ShapeCase{"BruckerThiele_BeyondItsType", "b.dat", bruckerThiele + "7 " + huge + "\n",
                  "Error in line 6: Value " + huge + outOfInt, {}},
        ShapeCase{"BruckerThiele_LastValueWithAFraction", "b.dat", bruckerThiele + "7 1.5\n", "",
                  {warn + "b.dat, line 6: Text after the end of the instance ignored: '.5' (the number 1 before it "
                          "is kept)"}},
        ShapeCase{"BruckerThiele_TextAfterTheEnd", "b.dat", bruckerThiele + "7 0 junk\n", "",
                  {warn + "b.dat, line 6: Text after the end of the instance ignored: 'junk'"}},
        // CJS and SEQ: whole tokens of the type asked for, then nothing.
        ShapeCase{"CJS_Plain", "a.cjs.input", cjs, "", {}},
        ShapeCase{"CJS_Short", "a.cjs.input", "2 1 1 1 0 twt\n0 100 1 1 0\n0 200 2 1 0\n2\n1 0 30\n0 0 0 10 20\n",
                  "Error in line 6: Failed to read from stream. Expected the violation cost of a time lag, found the "
                  "end of the input.",
                  {}},
        ShapeCase{"CJS_NotANumber", "a.cjs.input",
                  "2 1 1 1 0 twt\n0 100 1.5 1 0\n0 200 2 1 0\n2\n1 0 30\n0 -1 0 10 20 1\n",
                  "Error in line 2: Failed to read from stream. Expected the weight of a job, found \"1.5\".", {}},
        ShapeCase{"CJS_BeyondItsType", "a.cjs.input", "2 1 1 1 0 twt\n0 " + huge + " 1 1 0\n0 200 2 1 0\n2\n1 0 30\n",
                  "Error in line 2: Failed to read from stream. Expected the due date of a job, found \"" + huge +
                      "\".",
                  {}},
        ShapeCase{"CJS_TextAfterTheEnd", "a.cjs.input", cjs + "\n0 0 0 10 20 1\n", "",
                  {warn + "a.cjs.input, line 8: Text after the end of the instance ignored: '0 0 0 10 20 1'"}},
        ShapeCase{"SEQ_Plain", "a.seq.input", seq, "", {}},
        ShapeCase{"SEQ_Short", "a.seq.input", "1 1 1 1 0 30 0 m\n0 0 -1 1 1\n0\n0 0 0 5 0\n",
                  "Error in line 4: Failed to read from stream. Expected the setup family of a qualification, found "
                  "the end of the input.",
                  {}},
        ShapeCase{"SEQ_NotANumber", "a.seq.input", "1 1 1 1 0 30 0 m\n0 0 -1 1 1\n0\n0 0 0 5s 0 -1\n0\n",
                  "Error in line 4: Failed to read from stream. Expected the processing duration of a qualification, "
                  "found \"5s\".",
                  {}},
        ShapeCase{"SEQ_BeyondItsType", "a.seq.input", "1 1 1 1 0 30 0 m\n0 0 -1 1 1\n" + huge + "\n0 0 0 5 0 -1\n0\n",
                  "Error in line 3: Failed to read from stream. Expected the availability date of a machine, found \"" +
                      huge + "\".",
                  {}},
        ShapeCase{"SEQ_TextAfterTheEnd", "a.seq.input", seq + "0 x\n", "",
                  {warn + "a.seq.input, line 6: Text after the end of the instance ignored: '0 x'"}},
        // Mason: statement lists end at the line's end or a ';'; setup rows
        // read up to the first text that is no number, missing values as 0.
        ShapeCase{"Mason_Plain", "m.dat", mason("", ""), "", masonTable("m.dat")},
        ShapeCase{"Mason_BeyondItsTypeAtTheLineEnd", "m.dat", mason("w := 1 2 2 3 ;", "w := 1 2 2 " + huge),
                  "Error in line 4: Value " + huge + " of w is out of range", {}},
        ShapeCase{"Mason_SetupBeyondItsType", "m.dat", mason("2 0 5 15", "2 0 5 " + huge),
                  "Error in line 26: Value " + huge + " of row 2 of the setup table is out of range", {}},
        ShapeCase{"Mason_SetupWithAFraction", "m.dat", mason("2 0 5 15", "2 0 5.5 15"), "",
                  masonTable("m.dat", {},
                             {warn + "m.dat, line 26: Text in row 2 of the setup table ignored: '.5 15 0 0 0 0' (the "
                                     "number 5 before it is kept)"})},
        ShapeCase{"Mason_TextAfterTheTable", "m.dat", mason("", "") + "end\n", "",
                  masonTable("m.dat", {warn + "m.dat, line 33: Text after the setup table ignored: 'end'"})},
        ShapeCase{"Mason_FurtherRecipeCounts", "m.dat", mason("num_recipe := 3 ;", "num_recipe := 3 4 ;"), "",
                  masonTable("m.dat", {},
                             {warn + "m.dat, line 16: num_recipe holds 2 values, the first one is read: 3"})},
        ShapeCase{"Mason_TextAfterTheColumnLabels", "m.dat", mason("6 7 :=", "6 7.5 :="), "",
                  masonTable("m.dat", {}, {warn + "m.dat, line 24: Text after the column labels of the setup table "
                                                  "ignored: '.5 :=' (the number 7 before it is kept)"})},
        // Moench: six fields read, the seventh the format's own.
        ShapeCase{"Moench_Plain", "test_data_3.txt", moench, "", {}},
        ShapeCase{"Moench_Short", "test_data_3.txt", moench + "f;j3;3;1;0.25\n",
                  "Error in line 3: Expected at least 6 fields separated by ';', found 5", {}},
        ShapeCase{"Moench_NotANumber", "test_data_3.txt", moench + "f;j3;3;1;0.25;1,5;\n",
                  "Error in line 3: Field 5 (ready time) is not a number: \"1,5\"", {}},
        ShapeCase{"Moench_BeyondWholeSeconds", "test_data_3.txt", moench + "f;j3;1e20;1;0.25;1;\n",
                  "Error in line 3: Field 2 (due date) does not fit whole seconds: 1e+20", {}},
        ShapeCase{"Moench_TextAfterTheSeventhField", "test_data_3.txt", moench + "f;j3;3;1;0.25;1;note;x;y\n", "",
                  {warn + "test_data_3.txt, line 3: Text after field 6 ignored: 'x;y'"}},
        // The same on many lines: the first three told, the others counted.
        ShapeCase{"Moench_TextAfterTheSeventhFieldOnManyLines", "test_data_3.txt",
                  moench + "f;j3;3;1;0.25;1;note;x;y\nf;j4;3;1;0.25;1;;z\nf;j5;3;1;0.25;1;\nf;j6;3;1;0.25;1;;w\n" +
                      "f;j7;3;1;0.25;1;;v\nf;j8;3;1;0.25;1;;u\n",
                  "",
                  {warn + "test_data_3.txt, line 3: Text after field 6 ignored: 'x;y'",
                   warn + "test_data_3.txt, line 4: Text after field 6 ignored: 'z'",
                   warn + "test_data_3.txt, line 6: Text after field 6 ignored: 'w'",
                   warn + "test_data_3.txt: 2 more lines alike (text after field 6 ignored), up to line 8"}}),
    [](testing::TestParamInfo<ShapeCase> const& a_info) { return std::string(a_info.param.name); });

// Every reader reads a file with LF, CR LF or CR line ends (old Mac files)
// alike, with the same warnings: no CR is left in a value or identifier.
struct LineEndCase {
    // Follows the same rules as the name in ShapeCase, as it also ends up in a test name.
    char const* name;
    // Used for all three variants of the text, because warnings name the file and could not be
    // equal otherwise.
    char const* fileName;
    std::string text;  // with LF line ends
};

// Keeps the text of the case, which can be a whole stored request, out of the test output.
void PrintTo(LineEndCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class LineEnds : public testing::TestWithParam<LineEndCase> {};

// Replaces each '\n' and copies all other characters. The input must use LF alone: a "\r\n"
// already in it would become "\r\r\n" with a_lineEnd "\r\n". For "a\nb" and "\r" the result is
// "a\rb".
std::string withLineEnds(std::string const& a_text, std::string const& a_lineEnd) {
    std::string text;
    for (char const character : a_text) {
        text += character == '\n' ? a_lineEnd : std::string(1, character);
    }
    return text;
}

// Reads the LF text first and then compares the other two variants with that result, so a case
// needs no expected values of its own. What the values themselves should be is left to other
// tests.
TEST_P(LineEnds, ReadAlike) {
    LineEndCase const& lineEnds = GetParam();
    testSupport::TemporaryDirectory const directory;
    std::vector<scheduler::Request> lf;
    std::vector<std::string> lfWarnings;
    {
        // The inner block ends this capture before the loop starts its own, so the warnings of the
        // LF read and those of a later read are collected separately.
        testSupport::LogCapture const records;
        lf = Collection::instance().getRequests(directory.write(lineEnds.fileName, lineEnds.text));
        lfWarnings = warningsOf(records);
    }
    // Two empty results would compare equal, so the reference has to hold a request before the
    // comparison means anything.
    ASSERT_FALSE(lf.empty());
    // "\r" alone is the harder variant: code that splits at '\n' would see the whole file as a
    // single line, and line numbers in warnings would differ from the LF read.
    for (std::string const lineEnd : {"\r\n", "\r"}) {
        // PrintToString shows the control characters as escapes. Written raw, a carriage return
        // would garble the failure message.
        SCOPED_TRACE(testing::PrintToString(lineEnd));
        testSupport::LogCapture const records;
        // Writes under the same name as the LF text, so the path given to the reader does not
        // differ between the variants.
        std::vector<scheduler::Request> const read = Collection::instance().getRequests(
            directory.write(lineEnds.fileName, withLineEnds(lineEnds.text, lineEnd)));
        // EXPECT_TRUE on the comparison keeps a failure short, where EXPECT_EQ would print both
        // lists of requests in full.
        EXPECT_TRUE(lf == read);
        // Equal warnings include equal line numbers, so a CR LF pair has to count as one line end
        // and a single CR as one too.
        EXPECT_EQ(lfWarnings, warningsOf(records));
    }
}

// Makes the XML text of a stored request by reading an FJS fixture and saving the result, so the
// sample follows the current archive format and needs no file of its own. It runs while the
// parameters are built, before a test body starts; at(0) throws there if the fixture gives no
// request.
std::string storedRequest() {
    std::vector<scheduler::Request> requests = Collection::instance().getRequests(dataPath("real/mk01.fjs"));
    requests.at(0).m_identifier = "stored";
    std::ostringstream text;
    // Saves the request after its identifier was replaced, so the stored text carries "stored" and
    // not the identifier from the import.
    base::persistence::saveToStream(requests.at(0), text);
    return text.str();
}

// Some texts are longer than in ValueShapes to cover more places where a line end counts: JobShop
// has free text before and after its instance, and Taillard holds two instances in a row, so the
// start of the second has to be found with each line end. An XML parser turns CR LF and CR into LF
// by the standard, which lets the stored request take part as well.
INSTANTIATE_TEST_SUITE_P(
    Readers, LineEnds,
    testing::Values(LineEndCase{"FJS", "a.fjs", fjs}, LineEndCase{"JSTL", "a.jstl", jstl},
                    LineEndCase{"JobShop", "jobshop.txt", "notes\n" + jobShop("1 2", "0 3 1 4\n") + "more notes\n"},
                    LineEndCase{"Taillard", "a.txt",
                                taillard(" 2 2 0 0 0 0", "5 7\n3 4\n", "1 2\n2 1\n") +
                                    taillard(" 1 1 0 0 0 0", "5\n", "1\n")},
                    LineEndCase{"Uzsoy", "a.sch", uzsoy + "0 1 5\n"},
                    LineEndCase{"BruckerThiele", "b.dat", bruckerThiele + "7 0\n"},
                    LineEndCase{"CJS", "a.cjs.input", cjs}, LineEndCase{"SEQ", "a.seq.input", seq},
                    LineEndCase{"Mason", "m.dat", fileText(dataPath("mason/two-jobs.dat"))},
                    LineEndCase{"Moench", "test_data_3.txt", moench},
                    LineEndCase{"StoredRequest", "a.request.xml", storedRequest()}),
    [](testing::TestParamInfo<LineEndCase> const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace importer::test
