/*
 * Tests the assertion macro together with its switch and its two slots, one that logs and one that
 * throws. A failed check runs the connected slots in the order of their connection, and the tests
 * tell from the captured log records which slots ran. The throwing slot leaves a record of its own
 * in the channel "base", the logging slot one in "assertions".
 */
#include <string>

#include <gtest/gtest.h>

#include "testSupport/LogCapture.h"
#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "base/core/AssertionFailedLogger.h"

namespace {

using base::AssertionChecker;
using base::AssertionFailedException;
using base::AssertionFailedLogger;

class Assertions : public ::testing::Test {
protected:
    // Switch and connections are static and outlive a test. Without this reset they would leak
    // into the next one, and the first test relies on checks being off without turning them off
    // itself.
    void TearDown() override {
        AssertionFailedLogger::disconnect();
        AssertionFailedException::disconnect();
        AssertionChecker::disable();
    }
    testSupport::LogCapture m_capture;
};

TEST_F(Assertions, OffDoesNotEvaluateTheCondition) {
    AssertionFailedLogger::connect();
    AssertionFailedException::connect();
    int evaluations = 0;
    // Were the condition evaluated, the counter would be 1 and the check would fail into both
    // connected slots.
    BASE_ASSERT(++evaluations < 0);
    EXPECT_EQ(evaluations, 0);
    EXPECT_TRUE(m_capture.entries().empty());
}

TEST_F(Assertions, LoggingSlotWritesRecordAndContinues) {
    AssertionChecker::enable();
    AssertionFailedLogger::connect();
    // Gives the line of the check below, so the two lines must stay adjacent.
    long const line = __LINE__ + 1;
    BASE_ASSERT(false);
    auto const entries = m_capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].channel, "assertions");
    EXPECT_EQ(entries[0].severity, base::log::Severity::error);
    EXPECT_EQ(entries[0].message, "Assertion failed: false in " + std::string(__FILE__) + " on line " + std::to_string(line));
}

TEST_F(Assertions, LoggingThenThrowingSlot) {
    AssertionChecker::enable();
    AssertionFailedLogger::connect();
    AssertionFailedException::connect();
    int const value = 3;
    try {
        BASE_ASSERT(value == 4);
        FAIL() << "no exception";
    } catch (AssertionFailedException const& e) {
        // Searching backwards from position 0 compares only the beginning; the path and line that
        // follow are left open.
        EXPECT_EQ(std::string(e.what()).rfind("AssertionFailedException: Assertion failed: value == 4 in ", 0), 0u);
    }
    auto const entries = m_capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].channel, "assertions");
    EXPECT_EQ(entries[1].channel, "base");
    EXPECT_EQ(entries[1].message.rfind("Exception thrown: AssertionFailedException: " + entries[0].message + "\n", 0), 0u)
        << entries[1].message;
}

// The exception leaves the check before the logging slot has its turn, so the only record is the
// exception's own.
TEST_F(Assertions, ThrowingSlotFirstStopsTheEmission) {
    AssertionChecker::enable();
    AssertionFailedException::connect();
    AssertionFailedLogger::connect();
    EXPECT_THROW(BASE_ASSERT(1 + 1 == 3), AssertionFailedException);
    auto const entries = m_capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].channel, "base");
}

// Had the logging slot kept its first place, there would be two records, as when logging precedes
// throwing.
TEST_F(Assertions, ReconnectingMovesSlotToTheBack) {
    AssertionChecker::enable();
    AssertionFailedLogger::connect();
    AssertionFailedException::connect();
    AssertionFailedLogger::disconnect();
    AssertionFailedLogger::connect();
    EXPECT_THROW(BASE_ASSERT(false), AssertionFailedException);
    EXPECT_EQ(m_capture.entries().size(), 1u);
}

// A second connection of the same slot would show as a second record for one failed check.
TEST_F(Assertions, ConnectIsIdempotentAndDisconnectOfUnconnectedDoesNothing) {
    AssertionFailedException::disconnect();
    EXPECT_FALSE(AssertionFailedException::isConnected());
    AssertionChecker::enable();
    AssertionFailedLogger::connect();
    AssertionFailedLogger::connect();
    EXPECT_TRUE(AssertionFailedLogger::isConnected());
    BASE_ASSERT(false);
    EXPECT_EQ(m_capture.entries().size(), 1u);
}

TEST_F(Assertions, PassingCheckEmitsNothing) {
    AssertionChecker::enable();
    AssertionFailedLogger::connect();
    AssertionFailedException::connect();
    EXPECT_NO_THROW(BASE_ASSERT(2 > 1));
    EXPECT_TRUE(m_capture.entries().empty());
}

TEST_F(Assertions, EnabledWithoutSlotsHasNoEffect) {
    AssertionChecker::enable();
    EXPECT_NO_THROW(BASE_ASSERT(false));
    EXPECT_TRUE(m_capture.entries().empty());
}

TEST(AssertionChecker, MakeString) {
    EXPECT_EQ(AssertionChecker::makeString("a < b", "x/y.cpp", 73), "Assertion failed: a < b in x/y.cpp on line 73");
}

}  // namespace
