#include "zqVeltrinAdapter/read.h"

#include <algorithm>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/persistence.h"
#include "base/raise.h"
#include "base/stringtools.h"
#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/pathText.h"
#include "zqVeltrinAdapter/textStream.h"

namespace zqVeltrinAdapter {

namespace {

namespace fs = boost::filesystem;

// Reads the rows of a file whose header holds the kind's signature into the
// kind's rows, unless an earlier file of the kind gave rows already.
template <typename Row>
void add(CSVParser& a_parser, std::set<std::string> const& a_signature, std::vector<Row>& a_rows) {
    std::set<std::string> const fileSignature = a_parser.getFileSignature();
    if (!std::includes(fileSignature.begin(), fileSignature.end(), a_signature.begin(), a_signature.end())) {
        return;
    }
    if (!a_rows.empty()) {
        BASE_LOG(getLogger(), warning) << "File with header " << base::stringtools::join(a_signature, ";")
                                       << " is given more than once.";
        return;
    }
    while (a_parser) {
        a_parser.getLine();
        if (a_parser.getNmbColumns() < a_signature.size()) {
            BASE_LOG(getLogger(), warning)
                << "Line " << base::stringtools::join(a_parser.getCurrentLine(), ";") << " in File with header "
                << base::stringtools::join(a_signature, ";")
                << " is skipped as the number of elements is less than the number of mandatory columns.";
            continue;
        }
        a_rows.emplace_back(a_parser);
    }
}

void loadSchedulerParameters(Request& a_request) {
    fs::path const& path = a_request.m_configuration.m_schedulerParametersPath;
    if (path.empty()) {
        return;
    }
    // Loaded into a copy so that a failing file leaves the parameters as they were.
    scheduler::Parameters parameters;
    try {
        base::persistence::loadFromFile(toWide(path), parameters);
    } catch (std::exception const&) {
        BASE_LOG(getLogger(), error) << "Cannot read parameter file " << path;
        return;
    }
    a_request.m_schedulerParameters = std::move(parameters);
    a_request.m_schedulerParametersLoaded = true;
}

void readFile(fs::path const& a_path, Request& a_request) {
    std::istringstream text = openText(a_path);
    CSVParser parser(text, ';');
    parser.readHeader();
    add(parser, InputTool::getSignature(), a_request.m_tools);
    add(parser, InputChangeoverTime::getSignature(), a_request.m_changeoverTimes);
    add(parser, InputTransportTime::getSignature(), a_request.m_transportTimes);
    add(parser, InputToolStatus::getSignature(), a_request.m_toolStatuses);
    add(parser, InputMask::getSignature(), a_request.m_masks);
    add(parser, InputLot::getSignature(), a_request.m_lots);
    add(parser, InputFrozenLot::getSignature(), a_request.m_frozenLots);
    add(parser, InputProcessability::getSignature(), a_request.m_processabilities);
    add(parser, InputProductionTarget::getSignature(), a_request.m_productionTargets);
    loadSchedulerParameters(a_request);
}

// Depth first, each directory's entries sorted by name so that the first file
// of a kind does not depend on the file system's listing order. Directories
// reached through a symbolic link are not entered.
void readDirectory(fs::path const& a_directory, Request& a_request) {
    std::vector<fs::path> entries;
    for (fs::directory_iterator entry(a_directory), end; entry != end; ++entry) {
        entries.push_back(entry->path());
    }
    std::sort(entries.begin(), entries.end(),
              [](fs::path const& a_lhs, fs::path const& a_rhs) { return a_lhs.filename() < a_rhs.filename(); });
    for (fs::path const& entry : entries) {
        fs::file_status const linkStatus = fs::symlink_status(entry);
        if (fs::is_directory(linkStatus)) {
            readDirectory(entry, a_request);
        } else if (fs::is_regular_file(fs::status(entry))) {
            readFile(entry, a_request);
        }
    }
}

}  // namespace

Request read(fs::path const& a_configurationFile) {
    BASE_LOG(getLogger(), trace) << "Start Reading  the input data";
    Request request;
    request.m_configuration = InputConfiguration(a_configurationFile);
    readDirectory(request.m_configuration.m_inputDataPath, request);
    if (request.m_lots.empty()) {
        base::raise<Exception>("No input lots found.");
    }
    if (request.m_tools.empty()) {
        base::raise<Exception>("No input tools found.");
    }
    if (request.m_masks.empty()) {
        base::raise<Exception>("No input masks found.");
    }
    if (request.m_processabilities.empty()) {
        base::raise<Exception>("No input processabilities found.");
    }
    BASE_LOG(getLogger(), trace) << "Finish Reading  the input data";
    return request;
}

}  // namespace zqVeltrinAdapter
