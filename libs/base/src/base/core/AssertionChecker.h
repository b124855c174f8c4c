#pragma once

#include <atomic>
#include <string>

#include <boost/signals2/signal.hpp>

namespace base {

// Process-wide switchable assertions. A failed check emits assertionFailed;
// AssertionFailedLogger and AssertionFailedException provide the reactions.
class AssertionChecker {
public:
    using Signal = boost::signals2::signal<void(const char*, const char*, long)>;

    // The switch, off at program start. Atomic so that it may be flipped while
    // engine threads run checks.
    static std::atomic<bool>& getIsEnabledValue() noexcept {
        static std::atomic<bool> assertionsEnabled{false};
        return assertionsEnabled;
    }
    static bool isEnabled() noexcept { return getIsEnabledValue().load(std::memory_order_relaxed); }

    static void enable() noexcept { getIsEnabledValue().store(true, std::memory_order_relaxed); }
    static void disable() noexcept { getIsEnabledValue().store(false, std::memory_order_relaxed); }

    // Emits assertionFailed when the condition is false; throws only what a slot throws.
    static void check(bool a_condition, const char* a_expression, const char* a_file, long a_line);

    // "Assertion failed: <expression> in <file> on line <line>"
    static std::string makeString(const char* a_expression, const char* a_file, long a_line);

    static Signal assertionFailed;
};

}  // namespace base

// Checks the condition only while assertions are switched on; otherwise the
// condition is not evaluated.
#define BASE_ASSERT(condition)                                                                   \
    do {                                                                                         \
        if (::base::AssertionChecker::isEnabled()) {                                             \
            ::base::AssertionChecker::check(static_cast<bool>(condition), #condition, __FILE__, \
                                            static_cast<long>(__LINE__));                        \
        }                                                                                        \
    } while (false)
