#include "base/runReportingErrors.h"

#include <exception>
#include <iostream>

#include "base/Interruption.h"

namespace base {

namespace {

int runBody(std::function<int()> const& a_body) {
    try {
        return a_body();
    } catch (std::exception const& exception) {
        std::cerr << exception.what() << std::endl;
        return 1;
    } catch (...) {
        std::cerr << "Unknown error." << std::endl;
        return 2;
    }
}

}  // namespace

int runReportingErrors(std::function<int()> const& a_body) {
    int const exitCode = runBody(a_body);
    int const signal = Interruption::getSignal();
    return signal != 0 ? Interruption::getExitCode(signal) : exitCode;
}

}  // namespace base
