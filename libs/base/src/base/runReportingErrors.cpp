#include "base/runReportingErrors.h"

#include <exception>
#include <iostream>

namespace base {

int runReportingErrors(std::function<int()> const& a_body) {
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

}  // namespace base
