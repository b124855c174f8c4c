/*
 * Pins down the small value types of the scheduler model: index text and matching, capacity
 * arithmetic, demand ordering, operation equality, parameter defaults and the logging of an
 * invalid request. Most checks build values in place or through the shared builders, then compare
 * results or streamed text. The tests share no state among themselves. The exception test alone
 * touches the process-wide logging core, through a recorder that lives for that one test.
 */
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "RequestFixtures.h"
#include "base/core/raise.h"
#include "scheduler/model/Capacity.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/Parameters.h"
#include "scheduler/model/indices.h"

namespace schedulerTest {

// The family-index text lives in the global namespace.
std::string familyIndexText(boost::optional<unsigned> const& a_index) {
    // Argument-dependent lookup searches namespace boost for this type, so an operator in the
    // global namespace is reached by ordinary scope lookup. An operator<< declared in
    // schedulerTest ahead of this function would hide it.
    std::ostringstream text;
    text << a_index;
    return text.str();
}

namespace {

template <typename T>
std::string text(T const& a_value) {
    std::ostringstream stream;
    stream << a_value;
    return stream.str();
}

// Two unset indices do not match each other: compatibility needs both set and equal. 4294967294,
// one below the 32-bit maximum, must still print as a number.
TEST(Indices, TextAndCompatibility) {
    EXPECT_EQ(scheduler::toString(INVALID_INDEX), "INVALID_INDEX");
    EXPECT_EQ(scheduler::toString(0), "0");
    EXPECT_EQ(scheduler::toString(4294967294u), "4294967294");
    EXPECT_FALSE(scheduler::isCompatible(boost::none, boost::none));
    EXPECT_FALSE(scheduler::isCompatible(3u, boost::none));
    EXPECT_TRUE(scheduler::isCompatible(3u, 3u));
    EXPECT_FALSE(scheduler::isCompatible(3u, 4u));
    EXPECT_EQ(familyIndexText(boost::none), "noFamilyIndex");
    EXPECT_EQ(familyIndexText(7u), "7");
}

TEST(Capacity, SumsSaturateInsteadOfWrapping) {
    scheduler::Capacity sum = scheduler::Capacity(1, 5) + scheduler::Capacity(1, 3);
    EXPECT_EQ(sum, scheduler::Capacity(2, 8));
    EXPECT_TRUE(scheduler::Capacity(2, 8) <= scheduler::Capacity(4, 8));
    EXPECT_FALSE(scheduler::Capacity(2, 9) <= scheduler::Capacity(4, 8));
    // The order is partial. (2, 1) and (1, 2) each win in one component, so neither <= nor >=
    // holds, and !(a <= b) must not be read as a > b.
    EXPECT_FALSE(scheduler::Capacity(2, 1) <= scheduler::Capacity(1, 2));
    EXPECT_FALSE(scheduler::Capacity(2, 1) >= scheduler::Capacity(1, 2));

    unsigned const max = std::numeric_limits<unsigned>::max();
    // Both components overflow 32 bits in the next addition. Wrapping would turn max - 1 + 5 into
    // 3, which looks like a tiny batch; the sum has to stop at max instead.
    scheduler::Capacity big(max - 1, 4000000000u);
    big += scheduler::Capacity(5, 4000000000u);
    EXPECT_EQ(big, scheduler::Capacity(max, max));
    // A saturated batch never fits a limited family, and still fits an unlimited one.
    scheduler::BatchFamily limited;
    limited.m_maxNmbItemsPerBatch = 3000000000u;
    EXPECT_FALSE(big <= scheduler::Capacity::createBatchFamilyCapacity(limited));
    EXPECT_TRUE(big <= scheduler::Capacity::createBatchFamilyCapacity(scheduler::BatchFamily()));
    // Subtraction works per component and stops at zero: 1 - 2 gives 0, not a huge unsigned value.
    EXPECT_EQ(scheduler::Capacity(3, 4) - scheduler::Capacity(1, 4), scheduler::Capacity(2, 0));
    EXPECT_EQ(scheduler::Capacity(1, 1) - scheduler::Capacity(2, 0), scheduler::Capacity(0, 1));

    scheduler::Job job;
    // A job counts as one job plus its items, hence (1, 6).
    job.m_nmbItems = 6;
    EXPECT_EQ(scheduler::Capacity::createJobCapacity(job), scheduler::Capacity(1, 6));
}

// Resource index decides first, then release before acquire, then the setup family, with an unset
// family ahead of family 0.
TEST(ResourceDemand, OrderEqualityAndText) {
    EXPECT_TRUE(makeDemand(2, false) < makeDemand(2, true));
    EXPECT_TRUE(makeDemand(2, true) < makeDemand(3, false));
    EXPECT_TRUE(makeDemand(2, true) < makeDemand(2, true, 0u));
    EXPECT_TRUE(makeDemand(2, true, 0u) < makeDemand(2, true, 1u));
    EXPECT_FALSE(makeDemand(2, true, 1u) < makeDemand(2, true, 1u));
    EXPECT_EQ(makeDemand(1, true, 4u), makeDemand(1, true, 4u));
    EXPECT_NE(makeDemand(1, true, 4u), makeDemand(1, true));
    EXPECT_EQ(text(makeDemand(3, true)), "(3, acquire)");
    EXPECT_EQ(text(makeDemand(3, false, 1u)), "(3, release, 1)");
    EXPECT_TRUE(scheduler::contains({makeDemand(0, false), makeDemand(5, true)}, 5));
    EXPECT_FALSE(scheduler::contains({makeDemand(0, false)}, 5));
}

TEST(Operation, EqualityAndBatchCompatibility) {
    scheduler::Operation a = makeOperation(5, {1}, {makeDemand(0, false)});
    a.m_score = 1.0;
    scheduler::Operation b = a;
    // 2^-52 is one step of a double at 1.0 and still counts as equal; 2^-50, four steps, does not.
    b.m_score = 1.0 + std::ldexp(1.0, -52);
    EXPECT_EQ(a, b);
    b.m_score = 1.0 + std::ldexp(1.0, -50);
    EXPECT_NE(a, b);
    b = a;
    // A NaN contribution makes an operation unequal even to itself.
    b.m_targetContributions = {scheduler::TargetContribution(0, std::numeric_limits<double>::quiet_NaN())};
    EXPECT_NE(b, b);
    b = a;
    // Rank, successors and score break equality but leave batch compatibility intact; a differing
    // batch family ends it.
    b.m_rank = 1;
    b.m_successorOperations = {2};
    b.m_score = 9.0;
    EXPECT_NE(a, b);
    EXPECT_TRUE(scheduler::batchCompatible(a, b));
    b.m_batchFamilyIndex = 0;
    EXPECT_FALSE(scheduler::batchCompatible(a, b));
}

TEST(Parameters, DefaultsAndEnumeratorNames) {
    scheduler::Parameters const parameters;
    EXPECT_NO_THROW(parameters.assertValid());
    EXPECT_EQ(text(parameters.m_startDatePolicy), "Latest");
    EXPECT_EQ(text(parameters.m_constructionHeuristicParameters.m_method), "GreedyJobInsertions");
    EXPECT_EQ(text(parameters.m_hillClimbingParameters.m_strategy), "Stochastic");
    EXPECT_EQ(text(scheduler::Parameters::StartDatePolicy::ELBest), "ELBest");
    EXPECT_EQ(text(scheduler::HillClimbingParameters::Strategy::BestImprovement), "BestImprovement");
    EXPECT_EQ(text(scheduler::ConstructionHeuristicParameters::Method::ListScheduling), "ListScheduling");
    // A value outside the enumeration prints as empty text rather than failing.
    EXPECT_EQ(text(static_cast<scheduler::Parameters::StartDatePolicy>(9)), "");
    EXPECT_EQ(parameters.m_constructionHeuristicParameters.m_relativeRCLSize, 0.1f);
    EXPECT_EQ(parameters.m_simulatedAnnealingParameters.m_maxNmbOfNonimprovingMoves, 4294967295u);
}

TEST(Exception, InvalidRequestIsLoggedOnceOnTheSchedulerChannel) {
    LogRecorder recorder;
    try {
        base::raise<scheduler::InvalidRequestException>("x");
    } catch (std::runtime_error const& e) {
        EXPECT_STREQ(e.what(), "x");
    }
    // Stops the test here on a wrong count, since front() on an empty vector is undefined.
    ASSERT_EQ(recorder.getRecords().size(), 1u);
    LogRecorder::Record const& record = recorder.getRecords().front();
    EXPECT_EQ(record.m_severity, base::log::Severity::error);
    EXPECT_EQ(record.m_channel, "scheduler");
    // rfind with position 0 tests for a prefix, so whatever follows the first line of the message
    // stays free.
    EXPECT_EQ(record.m_message.rfind("Exception thrown: x\n", 0), 0u);
}

}  // namespace
}  // namespace schedulerTest
