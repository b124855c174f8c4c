/*
 * Draws schedules of real example instances in all three modes and checks properties that hold for
 * any of them instead of fixed coordinates. listScheduled reads and schedules an instance once and
 * keeps the result for the other modes. The test then compares the drawing with the schedule: bars
 * inside their rows, rows apart from each other, the number of bars against expectedNmbBars, the
 * earliest time and the total height.
 */
#include <algorithm>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawerTestSupport.h"
#include "importer/Collection.h"
#include "scheduler/schedule.h"
#include "testSupport/ThrowingAssertions.h"

namespace drawer::test {
namespace {

// An empty identifier takes the first request of the file, which suits files that hold a single
// one.
struct Instance {
    std::string file;
    std::string identifier;  // of the request in a file of several
};

void PrintTo(Instance const& a_instance, std::ostream* a_stream) { *a_stream << a_instance.file; }

// The request read from examples/instances with one list-scheduling run.
scheduler::Request const& listScheduled(Instance const& a_instance, scheduler::Response& a_response) {
    // Shared by the test cases of one process, so an instance drawn in three modes is read and
    // scheduled once.
    static std::map<std::string, std::pair<scheduler::Request, scheduler::Response>> cache;
    auto found = cache.find(a_instance.file + a_instance.identifier);
    if (found == cache.end()) {
        auto requests = importer::Collection::instance().getRequests(std::string(EXAMPLE_INSTANCES_DIR) + "/" +
                                                                     a_instance.file);
        // With the identifier "ft06" the request of that name is taken from the file.
        auto const request = std::find_if(requests.begin(), requests.end(), [&a_instance](auto const& a_request) {
            return a_instance.identifier.empty() || a_request.m_identifier == a_instance.identifier;
        });
        // Raises instead of dereferencing end(), so a misspelt name shows up with its file.
        if (request == requests.end()) {
            throw std::runtime_error("no instance " + a_instance.identifier + " in " + a_instance.file);
        }
        // Reduces the run to one list-scheduling construction on one thread, with no improvement
        // phase after it, which keeps the test short. These settings have to be in place before
        // schedule is called.
        scheduler::Parameters& parameters = request->m_parameters;
        parameters.m_constructionHeuristicParameters.m_method =
            scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
        parameters.m_nmbInitialSolutions = 1;
        parameters.m_maxNmbThreads = 1;
        parameters.m_performHillClimbing = false;
        parameters.m_performSimulatedAnnealing = false;
        scheduler::Response response = scheduler::schedule(*request);
        // The request is stored with its changed parameters. The iterator that emplace returns
        // makes the code below the same for a new and a known entry.
        found = cache.emplace(a_instance.file + a_instance.identifier, std::make_pair(*request, std::move(response))).first;
    }
    // The response is copied out, so a test can alter its own without spoiling the cached one.
    a_response = found->second.second;
    // A reference into the map stays valid when later instances are added, because std::map does
    // not move its elements.
    return found->second.first;
}

// The number of bars the mode gives: per operation of non-zero length one per
// demand (resource rows, every resource demanded has a row), one per demand or
// one (Jobs), one per contribution or one (JobsAndTargets); resource rows add
// the setup and unavailability bars.
std::size_t expectedNmbBars(scheduler::Scenario const& a_scenario, scheduler::Response const& a_response, Mode a_mode) {
    std::size_t count = 0;
    for (unsigned j = 0; j < a_response.m_jobs.size(); ++j) {
        for (auto const& scheduledOperation : a_response.m_jobs[j].m_operations) {
            // An operation of length zero gets no bar in any mode, so it is left out before its
            // demands are counted.
            if (scheduledOperation.m_processingInterval.isEmpty()) {
                continue;
            }
            // The scheduled operation may stand at another position than the original, so the
            // look-up goes through m_originalIndex.
            auto const& operation = a_scenario.m_jobs[j].m_operations[scheduledOperation.m_originalIndex];
            std::size_t const demands = operation.m_resources.size();
            std::size_t const contributions = operation.m_targetContributions.size();
            switch (a_mode) {
                case Mode::Resources:
                    count += demands;
                    break;
                case Mode::Jobs:
                    // No demand still gives one bar, three demands give three. The explicit type
                    // is needed because the literal 1 and demands differ in type.
                    count += std::max<std::size_t>(1, demands);
                    break;
                case Mode::JobsAndTargets:
                    count += std::max<std::size_t>(1, contributions);
                    break;
            }
        }
    }
    if (a_mode == Mode::Resources) {
        count += a_response.m_setupIntervals.size();
        for (auto const& resource : a_scenario.m_resources) {
            count += resource.m_unavailabilityPeriods.size();
        }
    }
    return count;
}

class RealSchedule : public ::testing::TestWithParam<std::tuple<Instance, Mode>> {};

TEST_P(RealSchedule, DrawsEveryOperationInOrderedDisjointRows) {
    auto const& [instance, mode] = GetParam();
    Drawing drawing;
    // The call also fills drawing.m_response, so scenario and response come from the same run.
    drawing.m_scenario = listScheduled(instance, drawing.m_response).m_scenario;
    // The checks below count on a finished schedule, so anything else ends the test here.
    ASSERT_EQ(scheduler::ResponseType::Final, drawing.m_response.m_type);
    drawing.m_configuration.m_mode = mode;
    drawing.m_configuration.m_sortingCriterion = SortingCriterion::StartDate;

    Response response;
    {
        // Limited to the drawing by its block; the expectations below run outside its scope.
        testSupport::ThrowingAssertions const checked;
        response = drawing.draw();
    }

    // Counts all resources, which holds because these instances demand each one; an unreferenced
    // resource could be left out of the rows.
    std::size_t const nmbRows = mode == Mode::Resources ? drawing.m_scenario.m_resources.size()
                                                        : drawing.m_scenario.m_jobs.size();
    ASSERT_EQ(nmbRows, response.m_rows.size());
    std::size_t nmbBars = 0;
    double const epsilon = 1e-9;
    for (std::size_t r = 0; r < response.m_rows.size(); ++r) {
        Row const& row = response.m_rows[r];
        if (r > 0) {
            Row const& previous = response.m_rows[r - 1];
            // Strictly greater: a gap has to remain between the bottom of one row and the top of
            // the next.
            EXPECT_GT(row.m_top, previous.m_top + previous.m_height) << row.m_label;
        }
        for (auto const& bar : row.m_intervals) {
            // Tops and heights are sums of rounded values, so the limits of the row get a small
            // tolerance.
            EXPECT_GE(bar.m_top, row.m_top - epsilon) << row.m_label;
            EXPECT_LE(bar.m_top + bar.m_height, row.m_top + row.m_height + epsilon) << row.m_label;
            EXPECT_GT(bar.m_height, 0.0) << row.m_label;
            // Zero-length operations are dropped, so a bar with equal ends would be an error here.
            EXPECT_LT(bar.m_begin, bar.m_end) << row.m_label;
        }
        nmbBars += row.m_intervals.size();
    }
    EXPECT_EQ(expectedNmbBars(drawing.m_scenario, drawing.m_response, mode), nmbBars);
    // Keeps the comparison above from passing with two zeros.
    EXPECT_GT(nmbBars, 0u);

    // Infinity is the neutral start of a minimum. Operation begins, release dates and availability
    // dates take part; initiation and due dates do not.
    base::PointInTime earliest = base::PointInTime::infinity();
    for (auto const& job : drawing.m_response.m_jobs) {
        for (auto const& operation : job.m_operations) {
            earliest = std::min(earliest, operation.m_processingInterval.getBegin());
        }
    }
    for (auto const& job : drawing.m_scenario.m_jobs) {
        earliest = std::min(earliest, job.m_releaseDate);
    }
    for (auto const& resource : drawing.m_scenario.m_resources) {
        earliest = std::min(earliest, resource.m_availabilityDate);
    }
    EXPECT_EQ(earliest, response.m_earliest);
    Row const& last = response.m_rows.back();
    // No gap follows the last row, so its bottom edge is the total height.
    EXPECT_DOUBLE_EQ(last.m_top + last.m_height, response.m_totalHeight);
}

INSTANTIATE_TEST_SUITE_P(ScheduleDrawer, RealSchedule,
                         ::testing::Combine(::testing::Values(Instance{"orlib/jobshop.txt", "ft06"},
                                                              Instance{"fjs/mk01.fjs", ""}),
                                            ::testing::Values(Mode::Resources, Mode::Jobs, Mode::JobsAndTargets)),
                         [](::testing::TestParamInfo<std::tuple<Instance, Mode>> const& a_info) {
                             // The name must be unique for each pair of instance and mode, and
                             // free of the slash and dot in the file name, hence mk01 for the
                             // instance without an identifier.
                             std::ostringstream name;
                             name << (std::get<0>(a_info.param).identifier.empty() ? "mk01" : std::get<0>(a_info.param).identifier) << "_" << std::get<1>(a_info.param);
                             return name.str();
                         });

}  // namespace
}  // namespace drawer::test
