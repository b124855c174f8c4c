/*
 * Pins down how a scheduled operation handle prints, compares, judges its own validity and
 * resolves itself against job lists. The lookup tests compare addresses, so a handle has to yield
 * the stored element itself and not an equal copy.
 */
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ResponseFixtures.h"
#include "scheduler/model/ScheduledOperationHandle.h"

namespace scheduler::test {
namespace {

std::string text(ScheduledOperationHandle const& a_handle) {
    std::ostringstream stream;
    stream << a_handle;
    return stream.str();
}

TEST(ScheduledOperationHandle, DefaultIsInvalidAndPrintsInvalidIndices) {
    ScheduledOperationHandle const handle;
    EXPECT_FALSE(handle.isValid());
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value, so the expected text also depends
    // on the width of the index type.
    EXPECT_EQ(text(handle), "((4294967295, 4294967295), 4294967295)");
    EXPECT_EQ(text(ScheduledOperationHandle(OperationHandle(1, 2), 3)), "((1, 2), 3)");
}

TEST(ScheduledOperationHandle, ValidityLooksAtTheOperationHandleOnly) {
    // A first index of 0 is enough for validity although both other indices are INVALID_INDEX; the
    // reverse handle below has a usable last index and is still invalid.
    EXPECT_TRUE(ScheduledOperationHandle(OperationHandle(0, INVALID_INDEX), INVALID_INDEX).isValid());
    EXPECT_FALSE(ScheduledOperationHandle(OperationHandle(), 0).isValid());
}

TEST(ScheduledOperationHandle, ComparesBothParts) {
    ScheduledOperationHandle const a(OperationHandle(1, 2), 3);
    EXPECT_TRUE(a == ScheduledOperationHandle(OperationHandle(1, 2), 3));
    EXPECT_TRUE(a != ScheduledOperationHandle(OperationHandle(1, 2), 4));
    EXPECT_TRUE(a != ScheduledOperationHandle(OperationHandle(1, 3), 3));
}

TEST(ScheduledOperationHandle, FindsOperationAndScheduledOperation) {
    Request const request = smallRequest();
    Response const response = validResponse();
    // Job 1's second scheduled operation is its operation 1, on the setup resource.
    ScheduledOperationHandle const handle(OperationHandle(1, 1), 1);
    EXPECT_EQ(&handle.get(request.m_scenario.m_jobs), &request.m_scenario.m_jobs[1].m_operations[1]);
    EXPECT_EQ(&handle.get(response.m_jobs), &response.m_jobs[1].m_operations[1]);
}

TEST(ScheduledOperationHandle, RefusesIndicesOutsideTheResponse) {
    Response const response = validResponse();
    EXPECT_THROW(ScheduledOperationHandle(OperationHandle(4, 0), 0).get(response.m_jobs), std::out_of_range);
    EXPECT_THROW(ScheduledOperationHandle(OperationHandle(2, 0), 3).get(response.m_jobs), std::out_of_range);
    // The default handle goes through the same range check, so its huge indices raise instead of
    // reading past a vector.
    EXPECT_THROW(ScheduledOperationHandle().get(response.m_jobs), std::out_of_range);
}

}  // namespace
}  // namespace scheduler::test
