/*
 * Passes the call to a forked child and gets its outcome back as text through a pipe. The child
 * writes either the result or the exception's message and exits with 0 in both cases, so a thrown
 * exception still counts as success here, and describeFailure serves only a child that ended
 * otherwise.
 */
#include "testSupport/inChildWithAddressSpaceLimit.h"

#include <unistd.h>

#include <exception>
#include <optional>

#include "testSupport/AddressSpaceLimit.h"
#include "testSupport/ChildEnd.h"
#include "testSupport/instrumentedBuild.h"

namespace testSupport {

namespace {

// The child's part: limits itself, runs the call and writes what it gave.
[[noreturn]] void runChild(int a_output, std::size_t a_headroom, std::function<std::string()> const& a_call) {
    std::string result;
    try {
        // Declared inside the try block, so the limit object is destroyed before a handler copies
        // the exception's text.
        std::optional<AddressSpaceLimit> limit;
        if (!INSTRUMENTED_BUILD) {
            limit.emplace(a_headroom);
        }
        result = a_call();
    } catch (std::exception const& exception) {
        result = exception.what();
    } catch (...) {
        result = "an exception of an unknown type";
    }
    // A write may take only part of the text: if 65536 of 100000 bytes go out, the next round
    // starts at 65536.
    for (std::size_t at = 0; at < result.size();) {
        ssize_t const written = ::write(a_output, result.data() + at, result.size() - at);
        if (written <= 0) {
            break;
        }
        at += static_cast<std::size_t>(written);
    }
    ::_exit(0);
}

}  // namespace

std::string inChildWithAddressSpaceLimit(std::size_t a_headroom, std::function<std::string()> const& a_call) {
    ChildEnd const end =
        ChildEnd::of([a_headroom, &a_call](int a_pipe) { runChild(a_pipe, a_headroom, a_call); });
    return end.succeeded() ? end.output : end.describeFailure();
}

}  // namespace testSupport
