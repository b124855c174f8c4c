/*
 * Checks what a value row shows when it is built straight from a chain of references into a
 * request, without a model around it. A table pairs functions that make a row with the display
 * value and check state expected of it, and one parameterised test asks the row for columns 0 to
 * 2. These cases read one shared request, while the test that changes fields makes its own, since
 * a row reads the request anew when asked. Times are expected as plain seconds, which needs the
 * raw-seconds switch on, as RawSeconds leaves it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TreeTestSupport.h"
#include "calvora/tree/ReferenceObjects/MemberFunctionReference.h"

namespace calvora::test {
namespace {

using namespace refs;
using ReferenceObjects::MemberFunctionReference;
using ParametersRef = MemberReference<RequestRef, scheduler::Parameters, Request>;
using ObjectiveRef = MemberReference<RequestRef, scheduler::ObjectiveFunction, Request>;
using CriterionRef = MemberReference<ObjectiveRef, scheduler::CriterionImpact, scheduler::ObjectiveFunction>;

// Three jobs; job 1 is due at 3600; operation 0 of job 2 is in batch family 7,
// demands resource 3 with acquire and setup family 1, then resource 3 with
// release, and is followed by operation 2.
scheduler::Request& fixture() {
    // Built at the first call and shared from then on. Rows read it through references, so it has
    // to outlive them. A test that changes fields needs a request of its own, or the results of
    // the others would depend on the order in which the tests run.
    static scheduler::Request request = [] {
        // No demands from makeRequest, so the two added below get positions 0 and 1, which the
        // demand cases ask for.
        scheduler::Request result = makeRequest(3, 3, 0);
        result.m_scenario.m_jobs[1].m_dueDate = base::PointInTime(3600);
        scheduler::Operation& operation = result.m_scenario.m_jobs[2].m_operations[0];
        operation.m_batchFamilyIndex = 7u;
        operation.m_resources.emplace_back(3, true);
        operation.m_resources.back().m_setupFamilyIndex = 1u;
        operation.m_resources.emplace_back(3, false);
        // Replaces the successor 1 set by makeRequest. The entry at position 0 now holds 2, so a
        // row showing the position instead of the value would be noticed.
        operation.m_successorOperations = {2};
        return result;
    }();
    return request;
}

// The row is made by a function because the request is handed over when the test runs, not when
// the cases are registered.
struct DataCase {
    std::string m_name;
    std::function<std::shared_ptr<MasterModelItem>(Request&)> m_make;
    QVariant m_display;  // column 1, role 0
    QVariant m_check;    // column 1, role 10
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the struct would be printed as bytes.
void PrintTo(DataCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// The type of the reference decides which ValueItem is made, so a case has to spell out the
// reference and nothing else.
template <typename Reference>
std::shared_ptr<MasterModelItem> row(Reference a_reference) {
    // An empty parent will do, as the tests ask the row itself. The caption is the text the test
    // expects in column 0.
    return makeValueItem(std::weak_ptr<MasterModelItem>(), "caption", std::move(a_reference));
}

// Start of the chain for the parameter rows. It passes through no list, hence their index level of
// 0.
ParametersRef parameters(Request& a_request) { return ParametersRef(RequestRef(a_request), &Request::m_parameters); }

class TreeValueItemData : public ::testing::TestWithParam<DataCase> {};

// Column 0 has the caption under the display role alone. Column 1 has the value and, for a
// checkable row, a check state. Column 2 lies past the row's data and has to be invalid for all
// three roles.
TEST_P(TreeValueItemData, ColumnsAndRoles) {
    auto const item = GetParam().m_make(fixture());
    EXPECT_EQ(item->data(0, 0, Qt::DisplayRole), QVariant("caption"));
    EXPECT_FALSE(item->data(0, 0, Qt::EditRole).isValid());
    EXPECT_FALSE(item->data(0, 0, Qt::CheckStateRole).isValid());
    EXPECT_EQ(item->data(0, 1, Qt::DisplayRole), GetParam().m_display);
    // QVariant's equality converts between number types, so QVariant(3) equals QVariant(3u).
    // Comparing the types as well catches a value of the right size but the wrong type.
    EXPECT_EQ(item->data(0, 1, Qt::DisplayRole).userType(), GetParam().m_display.userType());
    EXPECT_FALSE(item->data(0, 1, Qt::EditRole).isValid());
    EXPECT_EQ(item->data(0, 1, Qt::CheckStateRole), GetParam().m_check);
    // An unchecked box is a valid value too, so the expected check state is invalid just for rows
    // without a box.
    EXPECT_EQ(item->isCheckable(), GetParam().m_check.isValid());
    for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole}) {
        EXPECT_FALSE(item->data(0, 2, role).isValid()) << "role " << role;
    }
}

// An invalid QVariant stands for "nothing in this column and role". It is not the same as
// UNCHECKED, which is a valid number.
QVariant const NONE;
QVariant const CHECKED(static_cast<int>(Qt::Checked));
QVariant const UNCHECKED(static_cast<int>(Qt::Unchecked));

// The last argument names each test after its case, as in
// Values/TreeValueItemData.ColumnsAndRoles/boolTrue. GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, TreeValueItemData,
    ::testing::Values(
        DataCase{"boolTrue",
                 [](Request& a_request) {
                     // Neither makeRequest nor fixture() sets a parameter, so the parameter cases
                     // rest on the defaults of scheduler::Parameters and change with them.
                     return row(MemberReference<ParametersRef, bool, scheduler::Parameters>(
                         parameters(a_request), &scheduler::Parameters::m_performHillClimbing));
                 },
                 QVariant(true), CHECKED},
        DataCase{"boolFalse",
                 [](Request& a_request) {
                     return row(MemberReference<ParametersRef, bool, scheduler::Parameters>(
                         parameters(a_request), &scheduler::Parameters::m_performSimulatedAnnealing));
                 },
                 QVariant(false), UNCHECKED},
        DataCase{"emptyOptional",
                 [](Request& a_request) {
                     // Job 0 has no due date: an empty optional shows no value but still has a
                     // box, unchecked.
                     return row(MemberReference<JobRef, boost::optional<base::PointInTime>, Job>(job(a_request, 0),
                                                                                                 &Job::m_dueDate));
                 },
                 NONE, UNCHECKED},
        DataCase{"setOptionalPointInTime",
                 [](Request& a_request) {
                     // A set optional shows the value it holds and a checked box. The time comes
                     // as the int 3600 because raw seconds are on; otherwise it would be a
                     // QDateTime.
                     return row(MemberReference<JobRef, boost::optional<base::PointInTime>, Job>(job(a_request, 1),
                                                                                                 &Job::m_dueDate));
                 },
                 QVariant(3600), CHECKED},
        DataCase{"setOptionalNumber",
                 [](Request& a_request) {
                     return row(MemberReference<OperationRef, boost::optional<unsigned>, Operation>(
                         operation(a_request, 2, 0), &Operation::m_batchFamilyIndex));
                 },
                 QVariant(7u), CHECKED},
        DataCase{"enumeration",
                 [](Request& a_request) {
                     return row(MemberReference<ParametersRef, scheduler::Parameters::StartDatePolicy,
                                                scheduler::Parameters>(parameters(a_request),
                                                                       &scheduler::Parameters::m_startDatePolicy));
                 },
                 QVariant("Latest"), NONE},
        DataCase{"acquiringDemand", [](Request& a_request) { return row(demand(a_request, 2, 0, 0)); },
                 QVariant("(3, acquire, 1)"), NONE},
        DataCase{"releasingDemand", [](Request& a_request) { return row(demand(a_request, 2, 0, 1)); },
                 QVariant("(3, release)"), NONE},
        DataCase{"successorEntry", [](Request& a_request) { return row(successor(a_request, 2, 0, 0)); }, QVariant(2u),
                 NONE},
        DataCase{"elementPosition", [](Request& a_request) { return row(job(a_request, 2)); }, QVariant(2u), NONE},
        DataCase{"criterion",
                 [](Request& a_request) {
                     // The value here is the result of a const member function called on the
                     // object at the end of the chain, not a field. The function's type has to be
                     // written out as a template argument.
                     return row(MemberFunctionReference<CriterionRef, std::string,
                                                        std::string (scheduler::CriterionImpact::*)() const>(
                         CriterionRef(ObjectiveRef(RequestRef(a_request), &Request::m_objectiveFunction),
                                      &scheduler::ObjectiveFunction::m_makespan),
                         &scheduler::CriterionImpact::toString));
                 },
                 QVariant("0, 1"), NONE},
        DataCase{"disabledCriterion",
                 [](Request& a_request) {
                     return row(MemberFunctionReference<CriterionRef, std::string,
                                                        std::string (scheduler::CriterionImpact::*)() const>(
                         CriterionRef(ObjectiveRef(RequestRef(a_request), &Request::m_objectiveFunction),
                                      &scheduler::ObjectiveFunction::m_totalScore),
                         &scheduler::CriterionImpact::toString));
                 },
                 QVariant(QString("")), NONE},
        DataCase{"recordText",
                 [](Request& a_request) {
                     return row(MemberFunctionReference<ParametersRef, std::string,
                                                        std::string (scheduler::Parameters::*)() const>(
                         parameters(a_request), &scheduler::Parameters::toString));
                 },
                 QVariant(QString("")), NONE},
        DataCase{"listSize",
                 [](Request& a_request) {
                     using Jobs = std::vector<scheduler::Job>;
                     // The same reference type also takes a plain function that gets the
                     // referenced object, here the list of the fixture's three jobs.
                     return row(MemberFunctionReference<JobsRef, unsigned, unsigned (*)(Jobs const&)>(
                         JobsRef(ScenarioRef(RequestRef(a_request), &Request::m_scenario), &Scenario::m_jobs),
                         &ReferenceObjects::sizeOf<Jobs>));
                 },
                 QVariant(3u), NONE},
        DataCase{"interval",
                 [](Request& a_request) {
                     return row(MemberReference<ScenarioRef, base::Interval, Scenario>(
                         ScenarioRef(RequestRef(a_request), &Request::m_scenario), &Scenario::m_schedulingHorizon));
                 },
                 QVariant("[0, INF]"), NONE},
        DataCase{"duration",
                 [](Request& a_request) {
                     // Operation 1 of job 2 lasts 100 * 2 + 10 * 1 = 210 seconds by the rule of
                     // makeRequest.
                     return row(MemberReference<OperationRef, base::Duration, Operation>(
                         operation(a_request, 2, 1), &Operation::m_processingDuration));
                 },
                 QVariant(210), NONE},
        DataCase{"identifier",
                 [](Request& a_request) {
                     return row(MemberReference<JobRef, std::string, Job>(job(a_request, 1), &Job::m_identifier));
                 },
                 QVariant("J1"), NONE}),
    [](::testing::TestParamInfo<DataCase> const& a_info) { return a_info.param.m_name; });

// Each step from a list to one of its elements adds one level; steps to a plain member add none. A
// job's weight passes through the jobs alone and gets 1.
TEST(TreeValueItem, IndexLevelCountsTheListsOfTheChain) {
    Request& request = fixture();
    EXPECT_EQ(row(MemberReference<ParametersRef, unsigned, scheduler::Parameters>(
                      parameters(request), &scheduler::Parameters::m_randomSeed))
                  ->getIndexLevel(),
              0u);
    EXPECT_EQ(row(MemberReference<JobRef, double, Job>(job(request, 0), &Job::m_weight))->getIndexLevel(), 1u);
    EXPECT_EQ(row(MemberReference<OperationRef, base::Duration, Operation>(operation(request, 0, 0),
                                                                          &Operation::m_processingDuration))
                  ->getIndexLevel(),
              2u);
    // Jobs, operations and demands make three levels. The chain goes to operation 0 of job 2, the
    // one operation of the fixture with demands.
    EXPECT_EQ(row(MemberReference<DemandRef, bool, ResourceDemand>(demand(request, 2, 0, 0), &ResourceDemand::m_acquire))
                  ->getIndexLevel(),
              3u);
}

// An enumeration row offers the names of its values as a list. A row of another type has to say
// that it is none and give an empty list.
TEST(TreeValueItem, EnumerationRowsListTheirNames) {
    auto const policy = row(MemberReference<ParametersRef, scheduler::Parameters::StartDatePolicy, scheduler::Parameters>(
        parameters(fixture()), &scheduler::Parameters::m_startDatePolicy));
    EXPECT_TRUE(policy->isEnumeration());
    EXPECT_EQ(policy->getEnumerationValues(), (QStringList{"Earliest", "Latest", "ELBest"}));
    auto const weight = row(MemberReference<JobRef, double, Job>(job(fixture(), 0), &Job::m_weight));
    EXPECT_FALSE(weight->isEnumeration());
    EXPECT_TRUE(weight->getEnumerationValues().isEmpty());
    EXPECT_FALSE(weight->isEditable());
    // A plain ValueItem refuses the write. Since 5.0 differs from the weight 1 of job 0, the false
    // cannot come from an unchanged value.
    EXPECT_FALSE(weight->setData(1, 5.0, Qt::EditRole));
}

TEST(TreeValueItem, ShowsTheFieldAsItIsNow) {
    // A local request, because this test changes it after the rows are made.
    scheduler::Request request = makeRequest(1, 1, 0);
    using Jobs = std::vector<scheduler::Job>;
    auto const count = row(MemberFunctionReference<JobsRef, unsigned, unsigned (*)(Jobs const&)>(
        JobsRef(ScenarioRef(RequestRef(request), &Request::m_scenario), &Scenario::m_jobs),
        &ReferenceObjects::sizeOf<Jobs>));
    auto const dueDate =
        row(MemberReference<JobRef, boost::optional<base::PointInTime>, Job>(job(request, 0), &Job::m_dueDate));
    // A due date of 0 is still a due date: the box follows whether the optional is set, not
    // whether its value is zero.
    request.m_scenario.m_jobs.front().m_dueDate = base::PointInTime(0);
    // Growing the vector may move the jobs in memory, so the due-date row has to reach job 0
    // through the list again; a kept address of the job would dangle.
    request.m_scenario.m_jobs.emplace_back();
    EXPECT_EQ(count->data(0, 1, Qt::DisplayRole), QVariant(2u));
    EXPECT_EQ(dueDate->data(0, 1, Qt::CheckStateRole), CHECKED);
    {
        // The same row switches to a date inside this block and back to a number after it, so the
        // format is chosen at each call and not when the row is made.
        RawSeconds const dates(false);
        EXPECT_EQ(dueDate->data(0, 1, Qt::DisplayRole), QVariant(QDateTime::fromSecsSinceEpoch(0)));
    }
    EXPECT_EQ(dueDate->data(0, 1, Qt::DisplayRole), QVariant(0));
}

}  // namespace
}  // namespace calvora::test
