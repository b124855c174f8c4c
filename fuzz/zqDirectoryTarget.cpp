// Feeds arbitrary bytes to the ZQ directory reader: the input, cut at its NUL
// bytes, gives the list files of a directory (at most 16), which is read and,
// when that succeeds, translated (lots of every status). The built request is
// stored and loaded back, as zq_bench --request writes it, and a schedule that
// places every operation at its job's release date is translated back and
// written as the response file, which must pass the checks of a loaded
// document, hold the lot steps' texts exactly and embed a request that loads
// back equal. Errors are expected; crashes, reads outside buffers, hangs,
// unbounded memory and written documents that are not XML or do not load back
// are not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "base/archive/persistence.h"
#include "base/xml/xmlDocumentCheck.h"
#include "scheduler/model/Response.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/read.h"

#include "fuzzSupport.h"

namespace {

namespace fs = boost::filesystem;

// The directory the inputs are written to, removed at exit.
class Directory {
public:
    Directory() : m_path(fs::temp_directory_path() / fs::unique_path("fuzzZqDirectory-%%%%-%%%%-%%%%")) {
        fs::create_directories(m_path);
    }
    ~Directory() {
        boost::system::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    fs::path const& path() const { return m_path; }

    // Replaces the files by the parts of the input.
    void fill(std::string const& a_input) const {
        for (fs::directory_iterator it(m_path), end; it != end; ++it) {
            fs::remove(it->path());
        }
        std::size_t begin = 0;
        for (int file = 0; begin <= a_input.size(); ++file) {
            std::size_t end = a_input.find('\0', begin);
            if (end == std::string::npos || file == 15) {
                end = a_input.size();
            }
            std::ofstream((m_path / ("list" + std::to_string(file) + ".xml")).string(), std::ios::binary)
                << a_input.substr(begin, end - begin);
            begin = end + 1;
        }
    }

private:
    fs::path m_path;
};

// Every operation of every job at the job's release date.
scheduler::Response atReleaseDates(scheduler::Request const& a_request) {
    scheduler::Response response;
    response.m_type = scheduler::ResponseType::Initial;
    response.m_statistics.m_nmbConstructedSolutions = 1;
    for (scheduler::Job const& job : a_request.m_scenario.m_jobs) {
        scheduler::ScheduledJob scheduledJob;
        for (std::size_t i = 0; i < job.m_operations.size(); ++i) {
            scheduler::ScheduledOperation operation;
            operation.m_originalIndex = static_cast<unsigned>(i);
            operation.m_processingInterval = base::Interval(job.m_releaseDate, job.m_releaseDate);
            scheduledJob.m_operations.push_back(operation);
        }
        response.m_jobs.push_back(scheduledJob);
    }
    return response;
}

[[noreturn]] void reject(char const* a_what, std::string const& a_detail, std::string const& a_document) {
    std::fprintf(stderr, "the response file %s: %s\n%s\n", a_what, a_detail.c_str(), a_document.c_str());
    std::abort();
}

// The response file is a document the system's loader and the property-tree
// reader take, whose lot steps hold the response's texts and whose embedded
// request loads as a request document equal to the response's.
void assertResponseFileLoadsBack(zqAdapter::Response const& a_response) {
    namespace pt = boost::property_tree;
    std::ostringstream written;
    a_response.writeXml(written);
    std::string const text = written.str();
    pt::ptree loaded;
    try {
        if (std::string const fault = base::xml::findDocumentFault(text); !fault.empty()) {
            throw std::runtime_error(fault);
        }
        std::istringstream document(text);
        pt::read_xml(document, loaded);
    } catch (std::exception const& exception) {
        reject("is no document", exception.what(), text);
    }
    auto const& steps = loaded.get_child("ZQResponse.OutputLotRouteStepList");
    if (steps.size() != a_response.m_outputLotRouteSteps.size()) {
        reject("holds another number of lot steps", std::to_string(steps.size()), text);
    }
    auto step = a_response.m_outputLotRouteSteps.begin();
    for (auto const& element : steps) {
        auto const& attributes = element.second.get_child("<xmlattr>");
        if (attributes.get<std::string>("LotID") != step->m_lotID ||
            attributes.get<std::string>("RouteStepID") != step->m_routeStepID ||
            attributes.get<std::string>("ToolID") != step->m_toolID) {
            reject("changes the texts of a lot step", step->m_lotID, text);
        }
        ++step;
    }
    std::size_t const begin = text.find("<boost_serialization");
    std::size_t const end = text.find("</boost_serialization>");
    if (begin == std::string::npos || end == std::string::npos) {
        reject("embeds no request", "", text);
    }
    scheduler::Request request;
    try {
        std::istringstream document("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                    "<!DOCTYPE boost_serialization>\n" +
                                    text.substr(begin, end + 22 - begin) + "\n");
        base::persistence::loadFromStream(document, request);
    } catch (std::exception const& exception) {
        reject("embeds a request that does not load", exception.what(), text);
    }
    if (!(request == a_response.m_schedulerRequest)) {
        reject("embeds a request that loads changed", "", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* a_data, std::size_t a_size) {
    fuzz::quietLogging();
    static Directory const directory;
    directory.fill(std::string(reinterpret_cast<char const*>(a_data), a_size));
    zqAdapter::Parameters parameters;
    parameters.importLotStatusHold = true;
    zqAdapter::Transformation transformation;
    try {
        transformation.setRequest(parameters, zqAdapter::read(directory.path()));
    } catch (std::exception const&) {
        return 0;
    }
    scheduler::Request const& request = transformation.getSchedulerRequest();
    fuzz::assertLoadsBack(request);
    try {
        transformation.setSchedulerResponse(request, atReleaseDates(request));
    } catch (std::exception const&) {
        return 0;
    }
    if (transformation.isResponseAvailable()) {
        assertResponseFileLoadsBack(transformation.getResponse());
    }
    return 0;
}
