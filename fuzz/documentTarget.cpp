// Feeds arbitrary bytes to the XML loading of one document type
// (FUZZ_DOCUMENT). Errors are expected; crashes, reads outside buffers, hangs
// and unbounded memory are not. A document that loads must be stored again as
// a document that loads back unchanged.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "base/archive/persistence.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/model/Parameters.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Testcase.h"

#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* a_data, std::size_t a_size) {
    fuzz::quietLogging();
    std::istringstream stream(std::string(reinterpret_cast<char const*>(a_data), a_size));
    scheduler::FUZZ_DOCUMENT document;
    try {
        base::persistence::loadFromStream(stream, document);
    } catch (std::exception const&) {
        return 0;
    }
    fuzz::assertLoadsBack(document);
    return 0;
}
