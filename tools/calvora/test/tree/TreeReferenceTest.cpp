/*
 * Checks that a tree item reaching a value through nested vectors of a request (jobs, operations,
 * demands) erases or shifts at the list level it is asked for. Levels count from 1 at the
 * outermost list. The first tests build single items with makeChainItem and call remove or
 * offsetIndex on them directly. The later ones build rows in a model, call removeRows and compare
 * what the rows show with the request. Items work on the request passed in, not on a copy, so it
 * has to stay alive while they are used. Failed checks are gathered by an AssertionRecorder, which
 * must exist before the call under test.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "TreeTestSupport.h"
#include "base/core/AssertionFailedException.h"
#include "calvora/tree/CaptionItem.h"

namespace calvora::test {
namespace {

using namespace refs;

// A chain through 0 to 3 lists, each passing the element at index 1: the
// request's random seed, job 1's weight, operation 1's duration, demand 1's
// resource index. a_indexes replaces the index of each list.
std::shared_ptr<MasterModelItem> makeChainItem(scheduler::Request& a_request, unsigned a_nmbLists,
                                               std::array<unsigned, 3> a_indexes = {1, 1, 1}) {
    // An empty parent lets the item stand alone, so remove and offsetIndex can be called without a
    // model around it.
    std::weak_ptr<MasterModelItem> const noParent;
    switch (a_nmbLists) {
        case 0:
            // The path runs through members alone and has no list, so a_indexes is unused and no
            // level is valid for this item.
            return makeValueItem(noParent, "schedulingHorizon",
                                 MemberReference<ScenarioRef, base::Interval, Scenario>(
                                     ScenarioRef(RequestRef(a_request), &Request::m_scenario), &Scenario::m_schedulingHorizon));
        case 1:
            return makeValueItem(noParent, "weight",
                                 MemberReference<JobRef, double, Job>(job(a_request, a_indexes[0]), &Job::m_weight));
        case 2:
            return makeValueItem(noParent, "processingDuration",
                                 MemberReference<OperationRef, base::Duration, Operation>(
                                     operation(a_request, a_indexes[0], a_indexes[1]), &Operation::m_processingDuration));
        default:
            // The value tells which element was reached: with makeRequest(3, 3, 3), indexes 2, 2,
            // 1 read 221 and 2, 2, 0 read 220.
            return makeValueItem(noParent, "resourceIndex",
                                 MemberReference<DemandRef, unsigned, ResourceDemand>(
                                     demand(a_request, a_indexes[0], a_indexes[1], a_indexes[2]),
                                     &ResourceDemand::m_resourceIndex));
    }
}

// Erases the element at index 1 of the list at that level along the chain's path.
void eraseAt(scheduler::Request& a_request, unsigned a_level) {
    // Works on the plain vectors, so the expected request does not depend on the tree code under
    // test. Levels 0 and above 3 fall through and erase nothing. The lists on the path need at
    // least two elements.
    std::vector<scheduler::Job>& jobs = a_request.m_scenario.m_jobs;
    if (a_level == 1) {
        jobs.erase(jobs.begin() + 1);
    } else if (a_level == 2) {
        jobs[1].m_operations.erase(jobs[1].m_operations.begin() + 1);
    } else if (a_level == 3) {
        std::vector<scheduler::ResourceDemand>& demands = jobs[1].m_operations[1].m_resources;
        demands.erase(demands.begin() + 1);
    }
}

// Remove stands for remove(level), Offset for offsetIndex(level, 1).
enum class ListEdit { Remove, Offset };
// Levels relative to the length of the chain; levelOf turns them into numbers. The order matters,
// because caseName uses the value as an array index.
enum class Level { Own, Zero, Above };

// One parameter set: how many lists the chain passes, what is called on the item, and at which
// level.
struct ChainCase {
    unsigned m_nmbLists;
    ListEdit m_operation;
    Level m_level;
};

// For a chain of two lists Own gives 2, Zero gives 0 and Above gives 3, one more than the chain
// has.
unsigned levelOf(ChainCase const& a_case) {
    switch (a_case.m_level) {
        case Level::Own:
            return a_case.m_nmbLists;
        case Level::Zero:
            return 0;
        default:
            return a_case.m_nmbLists + 1;
    }
}

// GoogleTest needs unique names made of letters, digits and underscores. Two lists, Remove and
// Above give "2Lists_remove_AboveChain".
std::string caseName(ChainCase const& a_case) {
    // Must keep the order of the enumerators in Level.
    static char const* const levels[] = {"OwnLevel", "LevelZero", "AboveChain"};
    return std::to_string(a_case.m_nmbLists) + "Lists_" + (a_case.m_operation == ListEdit::Remove ? "remove_" : "offsetIndex_") +
           levels[static_cast<int>(a_case.m_level)];
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChainCase. Failure messages then show the case name instead of raw bytes.
void PrintTo(ChainCase const& a_case, std::ostream* a_stream) { *a_stream << caseName(a_case); }

class TreeReferenceChain : public ::testing::TestWithParam<ChainCase> {};

// With checking on but not throwing, so that each failed check is counted.
TEST_P(TreeReferenceChain, ActsOnlyOnItsOwnLevel) {
    ChainCase const chain = GetParam();
    unsigned const level = levelOf(chain);
    scheduler::Request request = makeRequest(3, 3, 3);
    // A copy taken before the edit; eraseAt changes it by hand wherever the item is expected to
    // change the request.
    scheduler::Request expected = request;
    auto const item = makeChainItem(request, chain.m_nmbLists);
    // Read before the edit, as the value that must remain when the level does not belong to the
    // item.
    QVariant expectedValue = item->data(0, 1, Qt::DisplayRole);
    // The second condition matters for the chain without lists: there level 0 equals the number of
    // lists, yet nothing may happen.
    bool const acts = level == chain.m_nmbLists && level > 0;
    AssertionRecorder recorder;

    if (chain.m_operation == ListEdit::Remove) {
        item->remove(level);
        if (acts) {
            eraseAt(expected, level);
        }
    } else {
        item->offsetIndex(level, 1);
        if (acts) {
            std::array<unsigned, 3> indexes{1, 1, 1};
            // Levels start at 1 and the array at 0. Level 2 gives the indexes 1, 2, 1, and a fresh
            // item built from them supplies the value that the shifted item must show.
            indexes[level - 1] = 2;
            expectedValue = makeChainItem(request, chain.m_nmbLists, indexes)->data(0, 1, Qt::DisplayRole);
        }
    }

    // Holds for offsets too: they move the item's index and must leave the request as it was.
    EXPECT_TRUE(request == expected);
    // The value is compared after an offset but not after a removal, when position 1 holds the
    // element that came next.
    if (chain.m_operation == ListEdit::Offset) {
        EXPECT_EQ(item->data(0, 1, Qt::DisplayRole), expectedValue);
    }
    // Only remove checks at the lists it passes, and only level 0 fails there.
    std::size_t const expectedFailures =
        chain.m_operation == ListEdit::Remove && level == 0 ? chain.m_nmbLists : 0;
    // With three lists, remove(0) fails three times because the recorder lets execution go on
    // after a failure. With no lists it fails zero times.
    EXPECT_EQ(recorder.m_failed.size(), expectedFailures);
    for (std::string const& failed : recorder.m_failed) {
        // The recorder stores the source text of the condition, so rewording the check in the
        // tested code means changing this string as well.
        EXPECT_EQ(failed, "a_indexLevel > 0");
    }
}

// Yields 22 cases: four for the chain without lists and six for each of the lengths 1 to 3.
std::vector<ChainCase> chainCases() {
    std::vector<ChainCase> cases;
    for (unsigned lists = 0; lists <= 3; ++lists) {
        for (ListEdit operation : {ListEdit::Remove, ListEdit::Offset}) {
            for (Level level : {Level::Own, Level::Zero, Level::Above}) {
                if (lists == 0 && level == Level::Own) {
                    continue;  // the same as level 0
                }
                cases.push_back({lists, operation, level});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Chains, TreeReferenceChain, ::testing::ValuesIn(chainCases()),
                         [](::testing::TestParamInfo<ChainCase> const& a_info) { return caseName(a_info.param); });

// An item three lists deep is asked to remove at level 2, then at level 1. The operation and then
// the job on its path must go, not the demand it points to.
TEST(TreeReference, DeeperRowRemovesTheElementOfTheAskedLevel) {
    scheduler::Request request = makeRequest(3, 3, 3);
    scheduler::Request expected = request;
    makeChainItem(request, 3)->remove(2);
    expected.m_scenario.m_jobs[1].m_operations.erase(expected.m_scenario.m_jobs[1].m_operations.begin() + 1);
    EXPECT_TRUE(request == expected);

    // Continues on the request already edited. Job 1 still has two operations, so the indexes 1,
    // 1, 1 remain in range for the new item.
    makeChainItem(request, 3)->remove(1);
    expected.m_scenario.m_jobs.erase(expected.m_scenario.m_jobs.begin() + 1);
    EXPECT_TRUE(request == expected);
}

// Starting at 0, 2, 1, a shift of level 1 by 2 leads to 2, 2, 1 and the value 221. A shift of
// level 3 by -1 then leads to 2, 2, 0 and 220. An index lost at another level would change a
// digit.
TEST(TreeReference, OffsetKeepsTheOtherLevelsIndexes) {
    scheduler::Request request = makeRequest(3, 3, 3);
    auto const item = makeChainItem(request, 3, {0, 2, 1});
    item->offsetIndex(1, 2);
    EXPECT_EQ(item->data(0, 1, Qt::DisplayRole), QVariant(221u));
    item->offsetIndex(3, -1);
    EXPECT_EQ(item->data(0, 1, Qt::DisplayRole), QVariant(220u));
}

TEST(TreeReference, OffsetByZeroStillChecks) {
    scheduler::Request request = makeRequest(3, 1, 0);
    // Points to the last of three jobs, so that one pop_back is enough to put index 2 out of
    // range.
    auto const item = makeChainItem(request, 1, {2, 0, 0});
    AssertionRecorder recorder;
    item->offsetIndex(1, 0);
    EXPECT_TRUE(recorder.m_failed.empty());
    // Checked against the list as it stands: the element has gone.
    request.m_scenario.m_jobs.pop_back();
    // Index 2 is no longer below the size 2, so the check fails although the shift is zero. The
    // value is not read afterwards, since the position is past the end.
    item->offsetIndex(1, 0);
    EXPECT_EQ(recorder.m_failed, std::vector<std::string>{"m_index < m_container.get().size()"});
}

// The bound is checked when the reference is built. In a list of two jobs index 1 passes and index
// 2 fails; the returned references are dropped, so nothing is read through the bad one.
TEST(TreeReference, BuildingBeyondTheListFails) {
    scheduler::Request request = makeRequest(2, 0, 0);
    AssertionRecorder recorder;
    job(request, 1);
    EXPECT_TRUE(recorder.m_failed.empty());
    job(request, 2);
    EXPECT_EQ(recorder.m_failed, std::vector<std::string>{"a_index < m_container.get().size()"});
}

TEST(TreeReference, ShiftBelowZeroFailsBeforeTheChange) {
    scheduler::Request request = makeRequest(3, 0, 0);
    auto const item = makeChainItem(request, 1, {1, 0, 0});
    {
        // Throwing mode stops the call at the failed check. The inner block ends the recorder's
        // life, and with it this mode, before the value is read below.
        AssertionRecorder recorder(true);
        EXPECT_THROW(item->offsetIndex(1, -2), base::AssertionFailedException);
        // Index 1 shifted by -2 would be -1. The condition compares 1 with 2 as signed numbers and
        // fails.
        EXPECT_EQ(recorder.m_failed, std::vector<std::string>{"static_cast<int>(m_index) >= -a_diff"});
    }
    // Unchanged: still job 1.
    EXPECT_EQ(item->data(0, 1, Qt::DisplayRole), QVariant(2.0));
}

// Without throwing, the same call on three lists records three failures. Here the first one leaves
// the call, so a single entry is expected and the request is untouched.
TEST(TreeReference, RemoveAtLevelZeroThrowsOnceAndErasesNothing) {
    scheduler::Request request = makeRequest(3, 3, 3);
    scheduler::Request const before = request;
    auto const item = makeChainItem(request, 3);
    AssertionRecorder recorder(true);
    EXPECT_THROW(item->remove(0), base::AssertionFailedException);
    EXPECT_EQ(recorder.m_failed, std::vector<std::string>{"a_indexLevel > 0"});
    EXPECT_TRUE(request == before);
}

// The smallest case: one job, one operation, one demand. The demand list becomes empty while the
// job and operation holding it remain.
TEST(TreeReference, RemovingTheOnlyElementLeavesAnEmptyList) {
    scheduler::Request request = makeRequest(1, 1, 1);
    makeChainItem(request, 3, {0, 0, 0})->remove(3);
    EXPECT_TRUE(request.m_scenario.m_jobs[0].m_operations[0].m_resources.empty());
}

// The Explorer's lists: rows keep their elements through removals.
class TreeReferenceRemoval : public ::testing::Test {
protected:
    // The request has to be filled first, because the rows are created from its lists and refer to
    // m_request itself. Call it once per test, before anything that uses m_jobs.
    void build(unsigned a_nmbJobs, unsigned a_nmbOperations, unsigned a_nmbDemands) {
        m_request = makeRequest(a_nmbJobs, a_nmbOperations, a_nmbDemands);
        m_jobs = addJobRows(m_model, m_model.getRoot(), m_request);
    }
    // Removes rows below the "Jobs" caption through the model, as a view would, rather than by
    // calling the items.
    void removeJobs(int a_row, int a_count) {
        EXPECT_TRUE(m_model.removeRows(a_row, a_count, m_model.createIndexIntern(0, *m_jobs)));
    }

    TestModel m_model;
    // Declared after m_model, so it watches the still empty model before build adds rows, and is
    // destroyed before the model.
    CheckedModel m_checked{m_model};
    scheduler::Request m_request;
    std::shared_ptr<MasterModelItem> m_jobs;
};

TEST_F(TreeReferenceRemoval, RowsOneAndTwoOfFive) {
    build(5, 2, 2);
    for (unsigned j = 0; j < 5; ++j) {
        // Letters make the surviving jobs recognisable after their positions have changed.
        m_request.m_scenario.m_jobs[j].m_identifier = std::string(1, static_cast<char>('A' + j));
    }
    removeJobs(1, 2);
    std::vector<std::string> identifiers;
    for (scheduler::Job const& job : m_request.m_scenario.m_jobs) {
        identifiers.push_back(job.m_identifier);
    }
    EXPECT_EQ(identifiers, (std::vector<std::string>{"A", "D", "E"}));
    // D and E with their subtrees read positions 1 and 2.
    expectRowsMatch(m_model, *m_jobs, m_request);
    // Row 1 is now D, formerly job 3, and row 0 below it is its weight. The weight 4 shows that
    // the row follows the element; the old job 1 had 2.
    EXPECT_EQ(m_model.index(0, 1, m_model.index(1, 0, m_model.createIndexIntern(0, *m_jobs))).data(), QVariant(4.0));
}

// Removing row 0 shifts every remaining job, so the references in both remaining subtrees must
// move down by one.
TEST_F(TreeReferenceRemoval, FirstOfThreeJobs) {
    build(3, 3, 2);
    scheduler::Request expected = m_request;
    expected.m_scenario.m_jobs.erase(expected.m_scenario.m_jobs.begin());
    removeJobs(0, 1);
    EXPECT_TRUE(m_request == expected);
    expectRowsMatch(m_model, *m_jobs, m_request);
}

// The list row itself stays and merely loses its children.
TEST_F(TreeReferenceRemoval, AllElements) {
    build(4, 1, 1);
    removeJobs(0, 4);
    EXPECT_TRUE(m_request.m_scenario.m_jobs.empty());
    EXPECT_EQ(m_jobs->getNumberOfChildren(), 0u);
}

// No row follows the removed one, so no index needs shifting. The recorder confirms that no check
// fails along the way.
TEST_F(TreeReferenceRemoval, LastElementMovesNothing) {
    build(3, 2, 2);
    AssertionRecorder recorder;
    removeJobs(2, 1);
    EXPECT_TRUE(recorder.m_failed.empty());
    EXPECT_EQ(m_request.m_scenario.m_jobs.size(), 2u);
    expectRowsMatch(m_model, *m_jobs, m_request);
}

TEST_F(TreeReferenceRemoval, NestedListsAtTheirOwnLevel) {
    build(2, 3, 3);
    AssertionRecorder recorder;
    QModelIndex const jobs = m_model.createIndexIntern(0, *m_jobs);
    // Row 0 below a job is its weight and row 1 its "Operations" caption, so this is the operation
    // list of job 1.
    QModelIndex const operations = m_model.index(1, 0, m_model.index(1, 0, jobs));
    EXPECT_TRUE(m_model.removeRows(0, 2, operations));
    // Read from the inside out: job 0, its operations, operation 0, its demands. This is a level 3
    // list in the other job.
    QModelIndex const demands = m_model.index(1, 0, m_model.index(0, 0, m_model.index(1, 0, m_model.index(0, 0, jobs))));
    EXPECT_TRUE(m_model.removeRows(1, 1, demands));
    EXPECT_TRUE(recorder.m_failed.empty());
    // Stops the test here if the count is wrong, because the next line reads element 0.
    ASSERT_EQ(m_request.m_scenario.m_jobs[1].m_operations.size(), 1u);
    // Operations 0 and 1 are gone, so the former operation 2 with its 120 seconds now stands
    // first.
    EXPECT_EQ(m_request.m_scenario.m_jobs[1].m_operations[0].m_processingDuration.getSeconds(), 120);
    EXPECT_EQ(m_request.m_scenario.m_jobs[0].m_operations[0].m_resources.size(), 2u);
    expectRowsMatch(m_model, *m_jobs, m_request);
}

}  // namespace
}  // namespace calvora::test
