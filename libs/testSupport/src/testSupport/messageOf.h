#pragma once

#include <exception>
#include <functional>
#include <string>

namespace testSupport {

// The text of the exception that the call throws, or "nothing thrown".
inline std::string messageOf(std::function<void()> const& a_call) {
    try {
        a_call();
    } catch (std::exception const& exception) {
        return exception.what();
    }
    return "nothing thrown";
}

}  // namespace testSupport
