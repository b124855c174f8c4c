#include <exception>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/Collection.h"

namespace importer::test {
namespace {

// A file that breaks a line's fixed number of values, or holds a value the
// model would refuse, is refused by its reader with the line.
struct RefusedCase {
    char const* name;
    char const* file;  // below data/refused
    char const* message;
};

void PrintTo(RefusedCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class RefusedLines : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLines, NamesTheLine) {
    RefusedCase const& refused = GetParam();
    std::string message;
    try {
        Collection::instance().getRequests(dataPath(std::string("refused/") + refused.file));
        ADD_FAILURE() << "nothing thrown";
    } catch (std::exception const& exception) {
        message = exception.what();
    }
    EXPECT_EQ(refused.message, message);
}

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

}  // namespace
}  // namespace importer::test
