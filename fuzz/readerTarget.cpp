// Feeds arbitrary bytes to one instance reader (FUZZ_READER, handed the file
// name FUZZ_FILE_NAME). Errors are expected; crashes, reads outside buffers,
// hangs and unbounded memory are not. Every request read must be stored as a
// document that loads back unchanged; requests with more than a few thousand
// list elements (up to the readers' limit) are only validated, as their
// documents take seconds to write and read under the sanitizers and show
// nothing that smaller ones do not.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "base/archive/persistence.h"
#include "importer/BruckerThieleImporter.h"
#include "importer/CJSImporter.h"
#include "importer/FJSImporter.h"
#include "importer/JSTLImporter.h"
#include "importer/JobShopImporter.h"
#include "importer/MasonImporter.h"
#include "importer/MoenchImporter.h"
#include "importer/RequestImporter.h"
#include "importer/SeqImporter.h"
#include "importer/TaillardImporter.h"
#include "importer/UzsoyImporter.h"
#include "scheduler/model/Request.h"

#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* a_data, std::size_t a_size) {
    fuzz::quietLogging();
    static importer::FUZZ_READER reader;
    std::istringstream stream(std::string(reinterpret_cast<char const*>(a_data), a_size));
    std::vector<scheduler::Request> requests;
    try {
        requests = reader.getRequests(stream, FUZZ_FILE_NAME);
    } catch (std::exception const&) {
        return 0;
    }
    for (scheduler::Request const& request : requests) {
        try {
            request.assertValid();
        } catch (std::exception const&) {
        }
        scheduler::Scenario const& scenario = request.m_scenario;
        std::size_t nmbElements = scenario.m_resources.size() + scenario.m_batchFamilies.size();
        for (scheduler::SetupFamily const& family : scenario.m_setupFamilies) {
            nmbElements += 1 + family.m_setupConstraints.size();
        }
        for (scheduler::Job const& job : scenario.m_jobs) {
            nmbElements += 1 + job.m_operations.size();
        }
        if (nmbElements <= 5000) {
            fuzz::assertLoadsBack(request);
        }
    }
    return 0;
}
