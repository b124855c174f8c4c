#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include <boost/log/attributes/value_extraction.hpp>

#include "LogCapture.h"
#include "calvora/Logging.h"

namespace calvora::test {
namespace {

// Run by CTest in a process of its own, so the two threads make the first calls.
TEST(CalvoraLogger, TwoThreadsGetTheSameLogger) {
    base::log::Logger* first = nullptr;
    base::log::Logger* second = nullptr;
    std::thread one([&first] { first = &getLogger(); });
    std::thread two([&second] { second = &getLogger(); });
    one.join();
    two.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, &getLogger());
}

TEST(CalvoraLogger, RecordsCarryTheChannel) {
    base::test::LogCapture const log;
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
