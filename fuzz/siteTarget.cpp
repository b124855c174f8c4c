// Feeds arbitrary bytes to the Veltrin site reader and the translation into a
// scheduling request. The input is split at lines "----" into sections; the
// k-th section replaces the k-th file of the fixture site (all other files
// stay), so every input is a whole site of which some exports are mutated.
// A read site's request is stored and loaded back, and a solution that runs
// each job's first chain from its release date is translated and written as
// the solution document, which must be well-formed and read back to the same
// tree. Errors are expected; crashes, reads outside buffers, hangs, unbounded
// memory and documents that do not load back are not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "base/xml/xmlDocumentCheck.h"
#include "scheduler/model/Response.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"

#include "fuzzSupport.h"

namespace {

namespace fs = boost::filesystem;

// A site in a directory of its own: the configuration file and the fixture's
// exports (names and contents), flattened into one input directory.
class Site {
public:
    Site() : m_root(fs::temp_directory_path() / fs::unique_path("fuzz-site-%%%%-%%%%-%%%%")) {
        fs::create_directories(m_root / "input");
        fs::create_directories(m_root / "output");
        for (fs::recursive_directory_iterator entry(fs::path(FUZZ_SITE_DIR) / "input"), end; entry != end; ++entry) {
            if (fs::is_regular_file(entry->status())) {
                std::ifstream file(entry->path().string(), std::ios::binary);
                m_files.emplace_back(entry->path().filename().string(),
                                     std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
            }
        }
        std::sort(m_files.begin(), m_files.end());
        std::ofstream((m_root / "site.cfg").string())
            << "INPUT_DATA_PATH=" << (m_root / "input").string() << "\nOUTPUT_DATA_PATH=" << (m_root / "output").string()
            << "\nORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\n";
    }

    fs::path configuration() const { return m_root / "site.cfg"; }

    void write(std::vector<std::string> const& a_sections) const {
        for (std::size_t k = 0; k < m_files.size(); ++k) {
            std::ofstream((m_root / "input" / m_files[k].first).string(), std::ios::binary | std::ios::trunc)
                << (k < a_sections.size() ? a_sections[k] : m_files[k].second);
        }
    }

private:
    fs::path m_root;
    std::vector<std::pair<std::string, std::string>> m_files;
};

std::vector<std::string> split(std::string const& a_text) {
    std::string const separator = "\n----\n";
    std::vector<std::string> sections;
    std::size_t begin = 0;
    for (std::size_t end; (end = a_text.find(separator, begin)) != std::string::npos; begin = end + separator.size()) {
        sections.push_back(a_text.substr(begin, end + 1 - begin));
    }
    sections.push_back(a_text.substr(begin));
    return sections;
}

// A constructed response: each job's first operation, first chain and final
// operation one after the other from its release date.
scheduler::Response firstChains(scheduler::Request const& a_request) {
    scheduler::Response response;
    response.m_type = scheduler::ResponseType::Initial;
    response.m_statistics.m_nmbConstructedSolutions = 1;
    for (scheduler::Job const& job : a_request.m_scenario.m_jobs) {
        auto const& operations = job.m_operations;
        base::PointInTime const begin = job.m_releaseDate;
        base::PointInTime const middle = begin + operations[1].m_processingDuration;
        base::PointInTime const end = middle + operations[2].m_processingDuration;
        scheduler::ScheduledJob scheduledJob;
        auto const scheduled = [](std::size_t a_index, base::PointInTime a_from, base::PointInTime a_to) {
            scheduler::ScheduledOperation operation;
            operation.m_originalIndex = static_cast<unsigned>(a_index);
            operation.m_processingInterval = base::Interval(a_from, a_to);
            return operation;
        };
        scheduledJob.m_operations = {scheduled(0, begin, begin), scheduled(1, begin, middle),
                                     scheduled(2, middle, end), scheduled(operations.size() - 1, end, end)};
        response.m_jobs.push_back(scheduledJob);
    }
    response.m_targetSatisfactions.resize(a_request.m_scenario.m_targetDemand.m_targets.size());
    return response;
}

// The solution document passes the checks of a loaded document and reads
// back into the tree it was written from.
void assertSolutionLoadsBack(zqVeltrinAdapter::Response const& a_response) {
    namespace pt = boost::property_tree;
    std::ostringstream written;
    a_response.writeSolutionDocument(written);
    pt::ptree loaded;
    try {
        if (std::string const fault = base::xml::findDocumentFault(written.str()); !fault.empty()) {
            throw std::runtime_error(fault);
        }
        std::istringstream document(written.str());
        pt::read_xml(document, loaded, pt::xml_parser::trim_whitespace);
    } catch (std::exception const& exception) {
        std::fprintf(stderr, "the solution document does not load back: %s\n%s\n", exception.what(),
                     written.str().c_str());
        std::abort();
    }
    if (loaded != a_response.getPropertyTree()) {
        std::ostringstream again;
        pt::write_xml(again, loaded, pt::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
        std::fprintf(stderr, "the solution document loads back changed:\n%s\n%s\n", written.str().c_str(),
                     again.str().c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* a_data, std::size_t a_size) {
    fuzz::quietLogging();
    static Site const site;
    site.write(split(std::string(reinterpret_cast<char const*>(a_data), a_size)));
    zqVeltrinAdapter::Transformation transformation;
    try {
        transformation.setRequest(zqVeltrinAdapter::read(site.configuration()));
    } catch (std::exception const&) {
        return 0;
    }
    scheduler::Request const& request = transformation.getSchedulerRequest();
    fuzz::assertLoadsBack(request);
    try {
        transformation.setSchedulerResponse(request, firstChains(request));
    } catch (std::exception const&) {
        return 0;
    }
    if (transformation.isResponseAvailable()) {
        assertSolutionLoadsBack(transformation.getResponse());
    }
    return 0;
}
