/*
 * Checks that records written through the workbench's logger reach the log with the right channel
 * and severity, also when two threads log at the same time. Each test captures the log first,
 * writes its records and then searches the captured entries by message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include <boost/log/attributes/value_extraction.hpp>

#include "testSupport/LogCapture.h"
#include "calvora/Logging.h"

namespace calvora::test {
namespace {

// Run by CTest in a process of its own, so the two threads make the first
// calls: each record arrives once, on the workbench's channel.
TEST(CalvoraLogger, TwoThreadsLoggingFirstBothReachTheChannel) {
    // The capture has to exist before the threads start, or their records could be missed.
    testSupport::LogCapture const log;
    std::thread one([] { BASE_LOG(getLogger(), warning) << "first thread"; });
    std::thread two([] { BASE_LOG(getLogger(), warning) << "second thread"; });
    one.join();
    two.join();
    auto const entries = log.entries();
    for (std::string const message : {"first thread", "second thread"}) {
        auto const isTheRecord = [&message](auto const& a_entry) { return a_entry.message == message; };
        // Stops the test unless exactly one entry matches, so the find below cannot return end and
        // be dereferenced.
        ASSERT_EQ(1, std::count_if(entries.begin(), entries.end(), isTheRecord)) << message;
        EXPECT_EQ("calvora", std::find_if(entries.begin(), entries.end(), isTheRecord)->channel) << message;
    }
}

TEST(CalvoraLogger, RecordsCarryTheChannel) {
    testSupport::LogCapture const log;
    BASE_LOG(getLogger(), warning) << "tree record";
    auto const entries = log.entries();
    auto const record = std::find_if(entries.begin(), entries.end(),
                                     [](auto const& a_entry) { return a_entry.message == "tree record"; });
    ASSERT_NE(record, entries.end());
    EXPECT_EQ(record->channel, "calvora");
    EXPECT_EQ(record->severity, base::log::Severity::warning);
}

}  // namespace
}  // namespace calvora::test
