/*
 * Tests which rows and bars the drawing modes give, and in what order. The first part runs
 * JobDrawingStrategy::computeJobPermutation on four equal jobs that a sorting case has made
 * different and compares the job indices in drawing order. The rest draws small scenarios and
 * reads back the labels, texts, colours and dates, for job rows, job-and-target rows and resource
 * rows. The resource-row tests leave the mode unset and so rely on the default configuration
 * drawing resources.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawerTestSupport.h"
#include "drawer/JobDrawingStrategy.h"
#include "drawer/ResourceDrawingStrategy.h"

namespace drawer::test {
namespace {

// Four jobs Job0..Job3, each with one operation on R0 over [0, 10].
Drawing fourJobs() {
    // The jobs differ in identifier alone, so a criterion for which a case sets nothing sees four
    // equal values and falls back to the index order.
    Drawing drawing;
    drawing.addResources(1);
    for (unsigned j = 0; j < 4; ++j) {
        drawing.addJob("Job" + std::to_string(j), {operation({0})}, {scheduled(0, 0, 10)});
    }
    return drawing;
}

// Needs at most as many identifiers as there are jobs, since the index is not checked.
void setIdentifiers(Drawing& a_drawing, std::vector<std::string> const& a_identifiers) {
    for (unsigned j = 0; j < a_identifiers.size(); ++j) {
        a_drawing.m_scenario.m_jobs[j].m_identifier = a_identifiers[j];
    }
}

// Gives job j the scheduled operations with the values of a_values[j] (one
// operation per value), each setting one field.
void setScheduledValues(Drawing& a_drawing, std::vector<std::vector<double>> const& a_values,
                        std::function<void(scheduler::ScheduledOperation&, double)> const& a_set) {
    for (unsigned j = 0; j < a_values.size(); ++j) {
        auto& operations = a_drawing.m_response.m_jobs[j].m_operations;
        // The operation from fourJobs goes first, so an empty value list leaves the job with no
        // scheduled operation at all.
        operations.clear();
        for (double const value : a_values[j]) {
            // The operations all name operation 0 over [0, 10]; they differ in what a_set writes,
            // so that a sum over a job's operations depends on the given values alone.
            operations.push_back(scheduled(0, 0, 10));
            a_set(operations.back(), value);
        }
    }
}

// One criterion with the data that makes the four jobs differ. The expected list holds job indices
// by position: {1, 2, 3, 0} means that job 1 comes first and job 0 last.
struct SortingCase {
    std::string name;
    SortingCriterion criterion;
    std::function<void(Drawing&)> prepare;
    std::vector<unsigned> expected;
};

// googletest finds this overload through the namespace of SortingCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(SortingCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class JobSorting : public ::testing::TestWithParam<SortingCase> {};

TEST_P(JobSorting, GivesThePermutation) {
    Drawing drawing = fourJobs();
    // The criterion is set before prepare runs, so a case could still override it.
    drawing.m_configuration.m_sortingCriterion = GetParam().criterion;
    GetParam().prepare(drawing);
    EXPECT_EQ(GetParam().expected, JobDrawingStrategy::computeJobPermutation(drawing.request()));
}

// Returns a preparation step for a SortingCase. The weights are captured by copy because the step
// runs long after this call has ended; weight j goes to job j.
auto const setWeights = [](std::vector<double> a_weights) {
    return [a_weights](Drawing& a_drawing) {
        for (unsigned j = 0; j < a_weights.size(); ++j) {
            a_drawing.m_scenario.m_jobs[j].m_weight = a_weights[j];
        }
    };
};

// Weights, violation values and operation counts sort from high to low, identifiers and dates from
// low to high, and ties keep the index order. Weights {1, 3, 3, 2} thus give jobs 1 and 2, then 3,
// then 0. Identifiers compare byte by byte, so Job10 comes before Job2 and AB before a.
INSTANTIATE_TEST_SUITE_P(
    DrawingStrategy, JobSorting,
    ::testing::Values(
        SortingCase{"Index", SortingCriterion::Index, setWeights({1, 3, 3, 2}), {0, 1, 2, 3}},
        SortingCase{"WeightDescendingTiesByIndex", SortingCriterion::Weight, setWeights({1, 3, 3, 2}), {1, 2, 3, 0}},
        SortingCase{"IdentifierByteByByte", SortingCriterion::Identifier,
                    [](Drawing& d) { setIdentifiers(d, {"Job2", "Job10", "Job3", "Job1"}); }, {3, 1, 0, 2}},
        SortingCase{"IdentifierUpperCaseAndPrefixFirst", SortingCriterion::Identifier,
                    [](Drawing& d) { setIdentifiers(d, {"a", "AB", "b", "A"}); }, {3, 1, 0, 2}},
        SortingCase{"DueDateUndatedFirst", SortingCriterion::DueDate,
                    [](Drawing& d) {
                        // Jobs 1 and 3 have no due date and come first in index order, followed by
                        // job 2 at 10 and job 0 at 50.
                        d.m_scenario.m_jobs[0].m_dueDate = at(50);
                        d.m_scenario.m_jobs[2].m_dueDate = at(10);
                    },
                    {1, 3, 2, 0}},
        SortingCase{"InitiationDate", SortingCriterion::InitiationDate,
                    [](Drawing& d) {
                        // Jobs 1 and 3 tie at 10 and keep their index order, then come 20 and 30.
                        int const dates[] = {30, 10, 20, 10};
                        for (unsigned j = 0; j < 4; ++j) d.m_scenario.m_jobs[j].m_initiationDate = at(dates[j]);
                    },
                    {1, 3, 2, 0}},
        SortingCase{"ReleaseDate", SortingCriterion::ReleaseDate,
                    [](Drawing& d) {
                        // Job 3 at 1 leads, jobs 0 and 2 tie at 5, and job 1 at 40 ends the list.
                        int const dates[] = {5, 40, 5, 1};
                        for (unsigned j = 0; j < 4; ++j) d.m_scenario.m_jobs[j].m_releaseDate = at(dates[j]);
                    },
                    {3, 0, 2, 1}},
        SortingCase{"StartDateEmptyJobAtZero", SortingCriterion::StartDate,
                    [](Drawing& d) {
                        // The starts are 5, none, 3 and 7. A job without scheduled operations
                        // counts as starting at 0 and so precedes job 2.
                        d.m_response.m_jobs[0].m_operations = {scheduled(0, 5, 10)};
                        d.m_response.m_jobs[1].m_operations.clear();
                        d.m_response.m_jobs[2].m_operations = {scheduled(0, 3, 10)};
                        d.m_response.m_jobs[3].m_operations = {scheduled(0, 7, 10)};
                    },
                    {1, 2, 0, 3}},
        SortingCase{"EndDateOfLastOperation", SortingCriterion::EndDate,
                    [](Drawing& d) {
                        // The ends are 40, 15, none and 15. Job 2 counts as 0 and leads, jobs 1
                        // and 3 tie, and job 0 is last with the end of its second operation.
                        d.m_response.m_jobs[0].m_operations = {scheduled(0, 0, 30), scheduled(0, 30, 40)};
                        d.m_response.m_jobs[1].m_operations = {scheduled(0, 0, 15)};
                        d.m_response.m_jobs[2].m_operations.clear();
                        d.m_response.m_jobs[3].m_operations = {scheduled(0, 0, 15)};
                    },
                    {2, 1, 3, 0}},
        SortingCase{"TimeLagViolationCostOfAllLags", SortingCriterion::TimeLagViolationCost,
                    [](Drawing& d) {
                        // The costs of a job's lags add up to 0, 3, 3 and 1, so jobs 1 and 2 tie
                        // at the top and the job without lags comes last.
                        std::vector<std::vector<double>> const costs = {{}, {2, 1}, {3}, {1}};
                        for (unsigned j = 0; j < 4; ++j) {
                            for (double const cost : costs[j]) {
                                scheduler::MaximumTimeLag lag;
                                lag.m_startDate = at(0);
                                lag.m_endOperationIndex = 0;
                                lag.m_violationCost = cost;
                                d.m_scenario.m_jobs[j].m_maximumTimeLags.push_back(lag);
                            }
                        }
                    },
                    {1, 2, 3, 0}},
        SortingCase{"TimeLagViolationSeverity", SortingCriterion::TimeLagViolationSeverity,
                    [](Drawing& d) {
                        // The sums over the operations are 1, 0, 2 and 2. Job 2 ties with job 3
                        // just because both of its operations count.
                        setScheduledValues(d, {{1}, {0}, {1, 1}, {2}}, [](scheduler::ScheduledOperation& o, double v) {
                            o.m_timeLagViolationSeverity = v;
                        });
                    },
                    {2, 3, 0, 1}},
        SortingCase{"TimeLagViolationExceedance", SortingCriterion::TimeLagViolationExceedance,
                    [](Drawing& d) {
                        // The sums are 0, 4, 1 and 1; the two halves of job 3 bring it level with
                        // job 2.
                        setScheduledValues(d, {{0}, {4}, {1}, {0.5, 0.5}}, [](scheduler::ScheduledOperation& o,
                                                                             double v) {
                            o.m_timeLagViolationExceedance = v;
                        });
                    },
                    {1, 2, 3, 0}},
        SortingCase{"NmbOperations", SortingCriterion::NmbOperations,
                    [](Drawing& d) {
                        // The values do not matter here, as the setter ignores them: the lengths
                        // of the lists give 1, 3, 2 and 3 operations.
                        setScheduledValues(d, {{0}, {0, 0, 0}, {0, 0}, {0, 0, 0}},
                                           [](scheduler::ScheduledOperation&, double) {});
                    },
                    {1, 3, 2, 0}},
        SortingCase{"CriterionOutsideTheList", static_cast<SortingCriterion>(12), setWeights({1, 3, 3, 2}),
                    {0, 1, 2, 3}},
        SortingCase{"OnlyTheScheduledJobs", SortingCriterion::Weight,
                    [](Drawing& d) {
                        setWeights({1, 2, 3, 4})(d);
                        // Job 3 has the largest weight but no scheduled job any more, so the
                        // permutation covers jobs 0 to 2 alone.
                        d.m_response.m_jobs.pop_back();
                    },
                    {2, 1, 0}}),
    [](::testing::TestParamInfo<SortingCase> const& a_info) { return a_info.param.name; });

// One job whose only operation demands R1 (setup family 4) and R0, and
// contributes to targets T1 (volume 2.5) and T0 (volume 1).
Drawing twoDemandsTwoContributions() {
    Drawing drawing;
    drawing.addResources(2);
    drawing.m_scenario.m_targetDemand.m_targets.resize(2);
    drawing.m_scenario.m_targetDemand.m_targets[0].m_identifier = "T0";
    drawing.m_scenario.m_targetDemand.m_targets[1].m_identifier = "T1";
    // The resources and, below, the targets are given in descending index order, so that a test
    // can tell the order of the demands from the order of the indices.
    scheduler::Operation op = operation({1, 0});
    // Entry 0 is the demand of R1. The demand of R0 gets no family, which the colour tests expect
    // to see as -1.
    op.m_resources[0].m_setupFamilyIndex = 4u;
    // The arguments are the target index and the volume.
    op.m_targetContributions = {scheduler::TargetContribution(1, 2.5), scheduler::TargetContribution(0, 1.0)};
    drawing.addJob("J", {op}, {scheduled(0, 0, 10)});
    return drawing;
}

// Keeps the order in which the drawer stored the bars, so comparisons also check that order.
std::vector<std::string> texts(Row const& a_row) {
    std::vector<std::string> result;
    for (auto const& bar : a_row.m_intervals) {
        result.push_back(bar.m_text);
    }
    return result;
}

std::vector<double> colors(Row const& a_row) {
    std::vector<double> result;
    for (auto const& bar : a_row.m_intervals) {
        result.push_back(bar.m_color);
    }
    return result;
}

TEST(DrawingStrategy, JobsModeDrawsOneBarPerResourceDemand) {
    Drawing drawing = twoDemandsTwoContributions();
    drawing.m_configuration.m_mode = Mode::Jobs;
    // The configuration starts from its defaults, so mode and criterion are both set before the
    // first drawing.
    drawing.m_configuration.m_colorCriterion = ColorCriterion::Resource;
    Response const resourceColors = drawing.draw();
    ASSERT_EQ(1u, resourceColors.m_rows.size());
    // The bars follow the order of the operation's demands, R1 before R0, not the resource
    // indices.
    EXPECT_EQ((std::vector<std::string>{"R1", "R0"}), texts(resourceColors.m_rows[0]));
    EXPECT_EQ((std::vector<double>{1, 0}), colors(resourceColors.m_rows[0]));
    // Both bars cover the whole operation: two demands do not split its time.
    for (auto const& bar : resourceColors.m_rows[0].m_intervals) {
        EXPECT_EQ(at(0), bar.m_begin);
        EXPECT_EQ(at(10), bar.m_end);
    }

    // The family belongs to the demand, not to the operation: 4 for R1 and -1 for R0, which has
    // none.
    drawing.m_configuration.m_colorCriterion = ColorCriterion::SetupFamily;
    EXPECT_EQ((std::vector<double>{4, -1}), colors(drawing.draw().m_rows[0]));
    // Coloured by the index of the job, which is 0 for both bars.
    drawing.m_configuration.m_colorCriterion = ColorCriterion::Job;
    EXPECT_EQ((std::vector<double>{0, 0}), colors(drawing.draw().m_rows[0]));
}

TEST(DrawingStrategy, JobsAndTargetsModeDrawsOneBarPerContribution) {
    Drawing drawing = twoDemandsTwoContributions();
    drawing.m_configuration.m_mode = Mode::JobsAndTargets;
    drawing.m_configuration.m_colorCriterion = ColorCriterion::TargetIndex;
    Response const indexColors = drawing.draw();
    // Bars stand for contributions here, so the text is the target's identifier, in the order of
    // the contributions.
    EXPECT_EQ((std::vector<std::string>{"T1", "T0"}), texts(indexColors.m_rows[0]));
    EXPECT_EQ((std::vector<double>{1, 0}), colors(indexColors.m_rows[0]));
    drawing.m_configuration.m_colorCriterion = ColorCriterion::TargetVolume;
    EXPECT_EQ((std::vector<double>{2.5, 1}), colors(drawing.draw().m_rows[0]));
    // A bar drawn for a contribution has no demand behind it, so a resource criterion has no value
    // and gives -1.
    drawing.m_configuration.m_colorCriterion = ColorCriterion::Resource;
    EXPECT_EQ((std::vector<double>{-1, -1}), colors(drawing.draw().m_rows[0]));
}

TEST(DrawingStrategy, OperationWithoutDemandsOrContributionsGetsOneBarWithoutText) {
    // Both job modes keep an operation visible that has nothing to draw a bar for. Without that
    // single bar its time would be missing from the job's row.
    for (Mode const mode : {Mode::Jobs, Mode::JobsAndTargets}) {
        Drawing drawing;
        drawing.addResources(1);
        drawing.addJob("J", {operation({})}, {scheduled(0, 0, 10)});
        drawing.m_configuration.m_mode = mode;
        drawing.m_configuration.m_colorCriterion = ColorCriterion::Resource;
        Response const response = drawing.draw();
        ASSERT_EQ(1u, response.m_rows.size());
        EXPECT_EQ((std::vector<std::string>{""}), texts(response.m_rows[0])) << mode;
        EXPECT_EQ((std::vector<double>{-1}), colors(response.m_rows[0])) << mode;
    }
}

TEST(DrawingStrategy, ResourceModeDrawsEveryDemandInItsResourceRow) {
    Drawing drawing = twoDemandsTwoContributions();
    // Entry 0 is the demand of R1. An acquiring demand is expected to be drawn like the others.
    drawing.m_scenario.m_jobs[0].m_operations[0].m_resources[0].m_acquire = true;
    drawing.addJob("K", {operation({0})}, {scheduled(0, 20, 30)});
    drawing.m_configuration.m_colorCriterion = ColorCriterion::Resource;
    Response const response = drawing.draw();
    EXPECT_EQ((std::vector<std::string>{"R0", "R1"}), labels(response));
    // The text of a bar in a resource row is the job's identifier, while the row label names the
    // resource. J demands both resources and appears in both rows; K appears in R0 alone.
    EXPECT_EQ((std::vector<std::string>{"J", "K"}), texts(response.m_rows[0]));
    EXPECT_EQ((std::vector<double>{0, 0}), colors(response.m_rows[0]));
    EXPECT_EQ((std::vector<std::string>{"J"}), texts(response.m_rows[1]));
    EXPECT_EQ((std::vector<double>{1}), colors(response.m_rows[1]));

    drawing.m_configuration.m_colorCriterion = ColorCriterion::SetupFamily;
    Response const families = drawing.draw();
    // Neither J's demand of R0 nor K's has a setup family; the 4 shows up in the row of R1.
    EXPECT_EQ((std::vector<double>{-1, -1}), colors(families.m_rows[0]));
    EXPECT_EQ((std::vector<double>{4}), colors(families.m_rows[1]));
}

TEST(DrawingStrategy, ResourceRowsCarryTheAvailabilityDate) {
    Drawing drawing = twoDemandsTwoContributions();
    // A negative date differs from the dates of the bars, so the value can come from nowhere but
    // the resource.
    drawing.m_scenario.m_resources[1].m_availabilityDate = at(-7);
    Response const response = drawing.draw();
    // A resource has one date, which fills both date fields of its row; the due date stays empty.
    EXPECT_EQ(at(-7), response.m_rows[1].m_initiationDate);
    EXPECT_EQ(at(-7), response.m_rows[1].m_releaseDate);
    EXPECT_FALSE(response.m_rows[1].m_dueDate);
}

// R0 is used by the job; R1 by nothing, but it has a setup interval and an
// unavailability period.
Drawing oneUnreferencedResource() {
    Drawing drawing;
    drawing.addResources(2);
    drawing.addJob("J", {operation({0})}, {scheduled(0, 0, 10)});
    drawing.m_scenario.m_resources[1].m_unavailabilityPeriods.emplace_back().m_interval = span(40, 50);
    // The setup interval belongs to R1 although no operation demands R1, so it alone must not make
    // the resource a referenced one.
    scheduler::ScheduledSetupInterval setup;
    setup.m_resourceIndex = 1;
    setup.m_interval = span(20, 25);
    drawing.m_response.m_setupIntervals.push_back(setup);
    return drawing;
}

TEST(DrawingStrategy, UnreferencedResourcesAreLeftOutWithTheirExtraBars) {
    Drawing drawing = oneUnreferencedResource();
    drawing.m_configuration.m_showUnreferencedResources = false;
    Response const response = drawing.draw();
    EXPECT_EQ((std::vector<std::string>{"R0"}), labels(response));
    // The one bar left is the operation's: the setup and unavailability bars of R1 vanish with its
    // row instead of moving to another.
    EXPECT_EQ(1u, response.m_rows[0].m_intervals.size());
}

TEST(DrawingStrategy, UnreferencedResourcesShownWithOnlyTheirExtraBars) {
    Drawing drawing = oneUnreferencedResource();
    drawing.m_configuration.m_showUnreferencedResources = true;
    Response const response = drawing.draw();
    // Asserted, because the next line reads row 1 and would run past the list if R1 were missing.
    ASSERT_EQ((std::vector<std::string>{"R0", "R1"}), labels(response));
    auto const& bars = response.m_rows[1].m_intervals;
    ASSERT_EQ(2u, bars.size());
    // Setup bars are stored before unavailability bars, here [20, 25] before the period from 40
    // on.
    EXPECT_TRUE(bars[0].m_setup);
    EXPECT_EQ(at(20), bars[0].m_begin);
    EXPECT_EQ(at(25), bars[0].m_end);
    EXPECT_TRUE(bars[1].m_unavailability);
    EXPECT_EQ(at(40), bars[1].m_begin);
    for (auto const& bar : bars) {
        // Neither kind of bar stands for an operation, so it has no colour value, no text and no
        // critical mark.
        EXPECT_EQ(-1.0, bar.m_color);
        EXPECT_EQ("", bar.m_text);
        EXPECT_FALSE(bar.m_critical);
        // Two booleans that differ mean that exactly one of the flags is set.
        EXPECT_NE(bar.m_setup, bar.m_unavailability);
    }
}

TEST(DrawingStrategy, ReferencedResourcesAreThoseOfAnyDemand) {
    Drawing drawing = oneUnreferencedResource();
    // Adds R2, R3 and R4 to the two existing resources; R1 and R3 stay without a demand.
    drawing.addResources(3);
    // K has an empty scheduled job, and its demands of R4 and R2 count all the same: references
    // come from the operations, scheduled or not.
    drawing.addJob("K", {operation({}), operation({4, 2})}, {});
    EXPECT_EQ((std::set<unsigned>{0, 2, 4}), ResourceDrawingStrategy(drawing.request()).computeReferencedResources());
}

}  // namespace
}  // namespace drawer::test
