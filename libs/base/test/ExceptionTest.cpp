/*
 * Checks that raising an exception first logs its text with a stack trace, on the channel its type
 * chooses, and then throws it with its full type. The tests of records create a LogCapture before
 * they raise and read its entries afterwards, where order and number count as much as the text.
 * Deferral scopes, a filter and a failing sink then show when no record is written and that the
 * exception still reaches its catcher. The logging core is shared by the whole process, so tests
 * that change it put it back before they end.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include <boost/filesystem.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>
#include <gtest/gtest.h>

#include "testSupport/LogCapture.h"
#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stacktrace.h"
#include "base/log/Logging.h"
#include "testSupport/TemporaryDirectory.h"

namespace testlib {

// A library exception that logs on its own channel.
class Exception : public base::Exception {
public:
    using base::Exception::Exception;
    // Overriding this is what moves the record to another channel. ParseException has no override
    // of its own and so logs through this one too.
    void log() const override {
        // Created at the first call and then shared by later ones; the language makes this
        // initialisation safe when threads meet here.
        static base::log::Logger logger(boost::log::keywords::channel = "testlib");
        base::log::writeExceptionRecord(logger, *this);
    }
};

class ParseException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace testlib

namespace {

TEST(Stacktrace, HasRealFrames) {
    // GoogleTest builds the name of the test's class from suite and test name, so "HasRealFrames"
    // appears in the trace only if addresses are resolved to function names.
    std::string const trace = base::stacktrace::toString();
    EXPECT_NE(trace.find(" 0# "), std::string::npos) << trace;
    EXPECT_NE(trace.find("HasRealFrames"), std::string::npos) << trace;
}

// Taken where nothing may be allocated, written later: the frames of the
// place where they were taken, its caller first, as toString writes them.
__attribute__((noinline)) std::size_t captureInANamedFunction(void const** a_frames, std::size_t a_maxFrames) {
    std::size_t const nmbFrames = base::stacktrace::capture(a_frames, a_maxFrames);
    asm volatile("" ::: "memory");  // no tail call: this function keeps its frame
    return nmbFrames;
}

TEST(Stacktrace, FramesTakenEarlierAreWrittenAsAStackTrace) {
    void const* frames[64] = {};
    std::size_t const nmbFrames = captureInANamedFunction(frames, 64);
    ASSERT_GE(nmbFrames, 2u);
    // One slot is taken by the null end mark, so the count stays below the size of the buffer even
    // when the stack is deeper.
    ASSERT_LT(nmbFrames, 64u);
    std::string const trace = base::stacktrace::toString(frames, nmbFrames);
    // With start position 0, rfind looks at the very beginning and nowhere else, so 0 means
    // "starts with". The tests below use the same form.
    EXPECT_EQ(trace.rfind(" 0# ", 0), 0u) << trace;
    std::string const first = trace.substr(0, trace.find('\n'));
    EXPECT_NE(first.find("captureInANamedFunction"), std::string::npos) << trace;
    EXPECT_NE(trace.find("FramesTakenEarlierAreWrittenAsAStackTrace"), std::string::npos) << trace;

    // A short buffer: its end mark and the innermost frames.
    void const* few[3] = {};
    // Three slots hold two frames and the null after them, and the count leaves the null out.
    EXPECT_EQ(captureInANamedFunction(few, 3), 2u);
    EXPECT_EQ(few[2], nullptr);
    std::string const fewTrace = base::stacktrace::toString(few, 2);
    // Only the first lines are compared: both captures return to the same place in
    // captureInANamedFunction, while the second frames differ, since the test calls it from
    // different lines.
    EXPECT_EQ(fewTrace.substr(0, fewTrace.find('\n')), first) << fewTrace;
    // Each frame's line ends with a line break, the last one included, so two frames give two.
    EXPECT_EQ(std::count(fewTrace.begin(), fewTrace.end(), '\n'), 2) << fewTrace;
    // A single slot has room for the end mark alone. The count is then 0, for which toString gives
    // an empty text.
    EXPECT_EQ(captureInANamedFunction(few, 1), 0u);
    EXPECT_EQ(base::stacktrace::toString(few, 0), "");
}

TEST(Raise, LogsOnBaseChannelWithStackTraceThenThrows) {
    testSupport::LogCapture capture;
    try {
        base::raise<std::runtime_error>("boom");
        FAIL() << "no exception";
    } catch (std::runtime_error const& e) {
        EXPECT_STREQ(e.what(), "boom");
    }
    auto const entries = capture.entries();
    // Stops the test here when the number is wrong, as the lines below index into the entries.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].channel, "base");
    EXPECT_EQ(entries[0].severity, base::log::Severity::error);
    std::string const& message = entries[0].message;
    // Must hold before the prefix is cut off: substr throws when its start lies beyond the end of
    // a shorter message.
    ASSERT_EQ(message.rfind("Exception thrown: boom\n", 0), 0u) << message;
    std::string const trace = message.substr(std::string("Exception thrown: boom\n").size());
    EXPECT_NE(trace.find(" 0# "), std::string::npos) << message;
}

TEST(Raise, EmptyTextGivesPrefixAndLineBreak) {
    testSupport::LogCapture capture;
    EXPECT_THROW(base::raise<base::Exception>(""), base::Exception);
    ASSERT_EQ(capture.entries().size(), 1u);
    // The blank after the colon stays, and the line break still separates the empty text from the
    // trace.
    EXPECT_EQ(capture.entries()[0].message.rfind("Exception thrown: \n", 0), 0u);
}

TEST(Raise, LibraryExceptionsLogOnTheirChannel) {
    testSupport::LogCapture capture;
    // The text may be given as a std::string, or as a literal as in the next call.
    EXPECT_THROW(base::raise<testlib::Exception>(std::string("lib")), base::Exception);
    try {
        base::raise<testlib::ParseException>("derived");
    } catch (testlib::Exception const& e) {
        EXPECT_STREQ(e.what(), "derived");
    }
    auto const entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].channel, "testlib");
    EXPECT_EQ(entries[1].channel, "testlib");
    EXPECT_EQ(entries[1].message.rfind("Exception thrown: derived\n", 0), 0u);
}

// Where the catcher adds the place and logs, the exceptions it takes are not
// logged by raise: each failure is logged once, with its place. Exceptions
// such a catcher does not take are logged as ever.
TEST(Raise, LeavesTheLogToTheCatcherWhileDeferred) {
    testSupport::LogCapture capture;
    // Constructed directly, not raised, so it leaves no record. It serves as a sample for defers
    // and logException.
    base::Exception const system("system");
    {
        base::DeferredExceptionLog const outer;
        {
            base::DeferredExceptionLog const inner;
            EXPECT_THROW(base::raise<testlib::Exception>("located later"), testlib::Exception);
        }
        // The inner scope has ended by now, so its end must bring back the outer deferral instead
        // of switching deferral off.
        EXPECT_TRUE(base::DeferredExceptionLog::defers(system));
        EXPECT_THROW(base::raise<base::Exception>("located later too"), base::Exception);
        // The default scope takes base::Exception and what derives from it. std::runtime_error is
        // outside that family, so this gives the first record.
        EXPECT_THROW(base::raise<std::runtime_error>("logged"), std::runtime_error);
        // An inner catcher's record of what the outer one takes is left to the
        // outer one as well.
        base::logException(system);
        // Only on the deferring thread.
        std::thread([] { EXPECT_THROW(base::raise<base::Exception>("on another thread"), base::Exception); }).join();
    }
    EXPECT_FALSE(base::DeferredExceptionLog::defers(system));
    EXPECT_THROW(base::raise<base::Exception>("logged again"), base::Exception);
    {
        // A catcher of one type defers that type and those derived from it.
        base::DeferredExceptionLog const typed(&base::DeferredExceptionLog::takes<testlib::Exception>);
        EXPECT_THROW(base::raise<testlib::ParseException>("located by the typed catcher"), testlib::Exception);
        // base::Exception is the base of the type taken, not derived from it, so it is logged.
        EXPECT_THROW(base::raise<base::Exception>("not its type"), base::Exception);
    }
    auto const entries = capture.entries();
    // Seven raises and one logException leave four records. Their order is fixed because the other
    // thread is joined before the test goes on.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].message.rfind("Exception thrown: logged\n", 0), 0u);
    EXPECT_EQ(entries[1].message.rfind("Exception thrown: on another thread\n", 0), 0u);
    EXPECT_EQ(entries[2].message.rfind("Exception thrown: logged again\n", 0), 0u);
    EXPECT_EQ(entries[3].message.rfind("Exception thrown: not its type\n", 0), 0u);
}

TEST(Raise, CaughtAsAnyBase) {
    EXPECT_THROW(base::raise<testlib::ParseException>("x"), testlib::ParseException);
    EXPECT_THROW(base::raise<testlib::ParseException>("x"), base::Exception);
    EXPECT_THROW(base::raise<testlib::ParseException>("x"), std::runtime_error);
}

TEST(Raise, FilteredOutExceptionWritesNoRecord) {
    {
        testSupport::TemporaryDirectory const dir("raise-");
        // The filter sits in the core, ahead of the sinks. raise logs with severity error, which
        // is below fatal, so the record is dropped before a sink sees it.
        base::log::setup(dir.write("log.ini", "[Core]\nFilter=\"%Severity% >= fatal\"\n").wstring());
    }

    testSupport::LogCapture capture;
    EXPECT_THROW(base::raise<std::runtime_error>("quiet"), std::runtime_error);
    EXPECT_TRUE(capture.entries().empty());
    // The filter would otherwise stay in force and silence the records that later tests wait for.
    testSupport::resetLoggingCore();
}

// A sink that fails on every record, as a full disk would.
class FailingBackend : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
public:
    // With no exception handler set on the sink or the core, Boost.Log passes this exception on to
    // the code that writes the record, here inside raise.
    void consume(boost::log::record_view const&) { throw std::runtime_error("sink failed"); }
};

TEST(Raise, FailingLogSinkDoesNotReplaceTheException) {
    auto sink = boost::make_shared<boost::log::sinks::synchronous_sink<FailingBackend>>();
    boost::log::core::get()->add_sink(sink);
    try {
        // A std::logic_error is raised because the sink throws a std::runtime_error. Neither
        // derives from the other, so the handlers below can tell which of the two arrived.
        base::raise<std::logic_error>("the real failure");
        FAIL() << "no exception";
    } catch (std::logic_error const& e) {
        EXPECT_STREQ(e.what(), "the real failure");
    } catch (std::exception const& e) {
        FAIL() << "replaced by " << e.what();
    }
    // Left in the core, the sink would throw for records of later tests as well.
    boost::log::core::get()->remove_sink(sink);
}

}  // namespace
