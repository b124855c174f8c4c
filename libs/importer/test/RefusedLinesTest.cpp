/*
 * Feeds faulty input to the readers through the importer registry and compares the whole text of
 * the resulting exception. One table names files stored with the test data; the other holds the
 * input as text, which is written to a temporary directory first so that it takes the same path.
 * File names matter in both, because they take part in choosing the reader. An input that is
 * accepted fails its case, just as a changed message does.
 */
#include <exception>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/Collection.h"
#include "testSupport/TemporaryDirectory.h"

namespace importer::test {
namespace {

// A file that breaks a line's fixed number of values, or holds a value the
// model would refuse, is refused by its reader with the line.
struct RefusedCase {
    // The name becomes the last part of the test's name, so it must be unique within the table and
    // consist of letters, digits and underscores.
    char const* name;
    char const* file;  // below data/refused
    char const* message;
};

// GoogleTest finds this overload through the argument's type and prints the case name; otherwise
// it would fall back to dumping the bytes of the struct.
void PrintTo(RefusedCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class RefusedLines : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLines, NamesTheLine) {
    RefusedCase const& refused = GetParam();
    std::string message;
    try {
        // ADD_FAILURE records the failure and goes on. The message then stays empty, so an
        // accepted file also fails the comparison below.
        Collection::instance().getRequests(dataPath(std::string("refused/") + refused.file));
        ADD_FAILURE() << "nothing thrown";
    } catch (std::exception const& exception) {
        // The readers throw different types, so they are caught by their common base and told
        // apart by text alone.
        message = exception.what();
    }
    EXPECT_EQ(refused.message, message);
}

// Several cases sit in folders of their own because their file names are fixed: jobshop.txt and
// test_data_3.txt are each needed twice. The reported text is the rest of the line from the first
// value too many, as in '0 7', or from where a number ends, as in '.5 2 3 ;' after a whole number
// was read from a fraction. Limits lie close by: job 2 of 1, machine 3 of 2, and a lag that ends
// at step 1, where it starts. The lambda returns the case name, which replaces the running index
// in the test name.
INSTANTIATE_TEST_SUITE_P(
    Readers, RefusedLines,
    testing::Values(
        RefusedCase{"FJS_NegativeRelease", "release.fjs", "Error in line 2: Release date -3 is negative"},
        RefusedCase{"JSTL_HeaderText", "header-text.jstl",
                    "Error in line 1: Unexpected text after the number of jobs and machines: 'lags follow'"},
        RefusedCase{"JSTL_RouteValue", "route-value.jstl",
                    "Error in line 2: Unexpected text after the job's machines and processing times: '1'"},
        RefusedCase{"JSTL_LagValue", "lag-value.jstl",
                    "Error in line 6: Unexpected text after the job's time lags: '7'"},
        RefusedCase{"JobShop_CountsText", "jobshop-counts/jobshop.txt",
                    "Error in line 7: Unexpected text after the number of jobs and machines: 'jobs'"},
        RefusedCase{"JobShop_RouteValues", "jobshop-route/jobshop.txt",
                    "Error in line 9: Unexpected text after the job's machines and processing times: '0 7'"},
        RefusedCase{"Taillard_SeventhCount", "counts-value.txt",
                    "Error in line 2: Unexpected text after the counts, seeds and bounds: '0'"},
        RefusedCase{"Taillard_CountsText", "counts-text.txt",
                    "Error in line 2: Unexpected text after the counts, seeds and bounds: 'seed'"},
        RefusedCase{"Uzsoy_JobNumber", "job.sch", "Error in line 2: Job number 2 is out of range 1 to 1"},
        RefusedCase{"BruckerThiele_MachineNumber", "machine.dat",
                    "Error in line 2: Machine number 3 is out of range 1 to 2"},
        RefusedCase{"Mason_Fraction", "fraction.dat",
                    "Error in line 4: Unexpected text after the values of w: '.5 2 3 ;'"},
        RefusedCase{"Mason_ListText", "list-text.dat", "Error in line 2: Unexpected text after the values of d: 'x ;'"},
        RefusedCase{"Moench_FieldText", "moench-field/test_data_3.txt",
                    "Error in line 2: Field 2 (due date) is not a number: \"3d\""},
        RefusedCase{"Moench_NegativeReadyTime", "moench-ready/test_data_3.txt",
                    "Error in line 2: Field 5 (ready time) is negative: -0.1"},
        RefusedCase{"CJS_NegativeRelease", "release.cjs.input", "Error in line 2: Release date -5 is negative"},
        RefusedCase{"CJS_ZeroCapacity", "capacity.cjs.input", "Error in line 3: Batch capacity of machine 0 is 0"},
        RefusedCase{"CJS_UltimateBelowMaximum", "ultimate.cjs.input",
                    "Error in line 5: Time lag 0 has an ultimate duration 100 below its maximum duration 200"},
        RefusedCase{"CJS_ZeroViolationCost", "cost.cjs.input", "Error in line 5: Time lag 0 has the violation cost 0"},
        RefusedCase{"CJS_LagEndsAtItsStart", "backwards.cjs.input",
                    "Error in line 5: Time lag 0 ends at step 1, not after its initial step 1"},
        RefusedCase{"SEQ_NegativeRelease", "release.seq.input", "Error in line 2: Release date -100 is negative"}),
    [](testing::TestParamInfo<RefusedCase> const& a_info) { return std::string(a_info.param.name); });

// Values every reader refuses where it reads them (a negative duration, a
// value the model refuses, an objective it cannot name, an index outside its
// list), read through the registry as a program reads them: each refusal
// names the line and what was expected, and never an error of the standard
// library.
struct RefusedText {
    char const* name;
    char const* fileName;
    // Text and message are strings, not pointers, because cases join them from shared pieces; a
    // pointer into such a temporary would dangle.
    std::string text;
    std::string message;
};

void PrintTo(RefusedText const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class RefusedValues : public testing::TestWithParam<RefusedText> {};

TEST_P(RefusedValues, NameTheLineAndWhatWasExpected) {
    testSupport::TemporaryDirectory const directory;
    // The directory object is declared first and lives to the end of the test, so the file is
    // still there when it is read.
    boost::filesystem::path const file = directory.write(GetParam().fileName, GetParam().text);
    std::string message;
    try {
        Collection::instance().getRequests(file);
        ADD_FAILURE() << "nothing thrown";
    } catch (std::exception const& exception) {
        message = exception.what();
    }
    EXPECT_EQ(GetParam().message, message);
}

std::string const taillardHeader =
    "Nb of jobs, Nb of Machines, Time seed, Machine seed, Upper bound, Lower bound\n 1 1 0 0 0 0\nTimes\n";
std::string const jobShopHeader =
    " +++++++++++++++++++++++++++++\n \n instance a\n \n +++++++++++++++++++++++++++++\n one job\n";
// The closing parenthesis belongs to this ending, so the text before it has to open one.
std::string const negative = " is negative, expected 0 seconds or more)";

// The fixture with the first occurrence of a_old replaced.
std::string masonWith(std::string const& a_old, std::string const& a_new) {
    // a_old must occur in the fixture: if find returns npos, replace throws std::out_of_range.
    // Keeping the number of lines unchanged keeps the line numbers in the expected messages valid.
    std::string text = fileText(dataPath("mason/two-jobs.dat"));
    return text.replace(text.find(a_old), a_old.size(), a_new);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, RefusedValues,
    testing::Values(
        RefusedText{"FJS_NegativeTime", "a.fjs", "1 2\n1 1 1 -5\n",
                    "Invalid Duration: -5 (line 2: a processing time" + negative},
        RefusedText{"JSTL_NegativeLag", "a.jstl", "1 2\n0 3 1 4\n\nabc -1 10\n",
                    "Invalid Duration: -1 (line 4: a duration" + negative},
        RefusedText{"JobShop_NegativeTime", "jobshop.txt", jobShopHeader + " 1 1\n 0 -4\n",
                    "Invalid Duration: -4 (line 8: a duration" + negative},
        RefusedText{"Taillard_NegativeTime", "a.txt", taillardHeader + "-3\nMachines\n1\n",
                    "Invalid Duration: -3 (line 4: a processing time" + negative},
        RefusedText{"Uzsoy_NegativeSetup", "a.sch", "1 1 1\n1 1 0 10 50 1\n0 1 -4\n",
                    "Invalid Duration: -4 (line 3: a setup duration" + negative},
        RefusedText{"BruckerThiele_NegativeSetup", "a.dat", "1 1 1\n1 4 1 1\n0 -2\n",
                    "Invalid Duration: -2 (line 3: a duration" + negative},
        RefusedText{"Mason_NegativeTime", "a.dat", masonWith("p := 1 0 2 10", "p := 1 0 2 -10"),
                    "Invalid Duration: -10 (line 8: a value of p" + negative},
        RefusedText{"Mason_BatchCapacityZero", "a.dat", masonWith("b_max := 1 4", "b_max := 1 0"),
                    "Error in line 13: b_max of recipe 1 is 0, expected 1 or more"},
        RefusedText{"Mason_NegativeRelease", "a.dat", masonWith("r := 1 5", "r := 1 -5"),
                    "Error in line 3: r of job 1 is negative: -5"},
        RefusedText{"Moench_NegativeTime", "test_data_0.txt", "f;j;1;1;-0.002;0;\n",
                    "Invalid Duration: -1 (line 1: field 4 (processing time) \"-0.002\" scaled by 1000" + negative},
        RefusedText{"Moench_FamilyTimes", "test_data_0.txt", "f;a;1;1;0.25;0;\ng;b;1;1;1;0;\nf;c;1;1;0.5;0;\n",
                    "Error in line 3: Field 4 (processing time) is 0.5, expected the processing time 0.25 of the "
                    "family's job in line 1"},
        RefusedText{"CJS_Objective", "a.cjs.input", "0 0 0 0 0 twt-x\n",
                    "Parse error in getObjectiveFunctionFromString (line 1: objective \"twt-x\", expected the criteria "
                    "m, makespan, twt, twc, tvs or tve joined by '-')"},
        RefusedText{"CJS_SetupFlag", "a.cjs.input", "1 1 1 0 2 twt\n",
                    "Error while reading cjs file, value for 'withSetupTimes' too large. (line 1: the setup flag is "
                    "2, expected 0 or 1)"},
        RefusedText{"CJS_LagJob", "a.cjs.input", "1 1 1 1 0 twt\n0 0 1 2 0 0\n1\n1 0 5\n1 0 1 10 20 1\n",
                    "Invalid job index (line 5: time lag 0 names job 1, expected a job below 1)"},
        RefusedText{"CJS_LagEndStep", "a.cjs.input", "1 1 1 1 0 twt\n0 0 1 2 0 0\n1\n1 0 5\n0 0 2 10 20 1\n",
                    "Invalid end step index 2 of time lag 0: job 0 has 2 steps (line 5)"},
        RefusedText{"CJS_NegativeTime", "a.cjs.input", "1 1 1 0 0 twt\n0 0 1 1 0\n1\n1 0 -5\n",
                    "Invalid Duration: -5 (line 4: the processing duration of a family" + negative},
        RefusedText{"SEQ_Objective", "a.seq.input", "0 0 0 0 0 0 0 m-\n",
                    "Parse error in getObjectiveFunctionFromString (line 1: objective \"m-\", expected the criteria m, "
                    "makespan, twt, twc, tvs or tve joined by '-')"},
        RefusedText{"SEQ_MaskLocation", "a.seq.input", "1 1 1 1 1 0 0 m\n0 0 -1 1 1\n0\n0 0 0 5 0 0\n1\n0\n",
                    "Invalid location for mask 0 (line 5: the mask stands at machine 1, expected a machine below 1)"},
        RefusedText{"SEQ_NegativeAvailability", "a.seq.input", "1 1 1 1 1 0 0 m\n0 0 -1 1 1\n-1\n0 0 0 5 0 0\n0\n0\n",
                    "Error in line 3: Availability date -1 of machine 0 is negative"},
        RefusedText{"SEQ_NegativeTime", "a.seq.input", "1 1 1 1 1 0 0 m\n0 0 -1 1 1\n0\n0 0 0 -5 0 0\n0\n0\n",
                    "Invalid Duration: -5 (line 4: the processing duration of a qualification" + negative}),
    [](testing::TestParamInfo<RefusedText> const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace importer::test
