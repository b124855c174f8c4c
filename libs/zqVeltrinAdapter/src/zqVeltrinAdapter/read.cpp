#include "zqVeltrinAdapter/read.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/DeferredExceptionLog.h"
#include "base/persistence.h"
#include "base/raise.h"
#include "base/regularFile.h"
#include "base/storableText.h"
#include "base/stringtools.h"
#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/rowLocation.h"
#include "zqVeltrinAdapter/textStream.h"

namespace zqVeltrinAdapter {

namespace {

namespace fs = boost::filesystem;

// Reads the rows of a file whose header holds the kind's signature into the
// kind's rows, unless an earlier file of the kind gave rows already; true when
// the header holds the signature. A failure while building a row names the
// file, the line, the column and the value.
template <typename Row>
bool add(CSVParser& a_parser, std::set<std::string> const& a_signature, std::vector<Row>& a_rows,
         fs::path const& a_path, RowOrigins& a_origins) {
    std::set<std::string> const fileSignature = a_parser.getFileSignature();
    if (!std::includes(fileSignature.begin(), fileSignature.end(), a_signature.begin(), a_signature.end())) {
        return false;
    }
    if (!a_rows.empty()) {
        BASE_LOG(getLogger(), warning) << "File with header " << base::stringtools::join(a_signature, ";")
                                       << " is given more than once." << rowLocation::ofFile(a_path);
        return true;
    }
    a_origins.m_file = a_path;
    a_origins.m_lines.clear();
    try {
        base::DeferredExceptionLog const deferred;
        while (a_parser) {
            a_parser.getLine();
            if (a_parser.getNmbColumns() < a_signature.size()) {
                BASE_LOG(getLogger(), warning)
                    << "Line " << base::toStorableText(base::stringtools::join(a_parser.getCurrentLine(), ";"))
                    << " in File with header " << base::stringtools::join(a_signature, ";")
                    << " is skipped as the number of elements is less than the number of mandatory columns. (file "
                    << a_path << ", line " << a_parser.getLineNumber() << ')';
                continue;
            }
            a_rows.emplace_back(a_parser);
            a_origins.m_lines.push_back(a_parser.getLineNumber());
        }
    } catch (base::Exception& exception) {
        rowLocation::addTo(exception, rowLocation::ofCurrentField(a_path, a_parser));
        throw;
    }
    return true;
}

// Loaded once, after the data files, from a regular file only (opening it never
// waits), into a copy so that a failing file leaves the parameters as they were.
void loadSchedulerParameters(Request& a_request) {
    fs::path const& path = a_request.m_configuration.m_schedulerParametersPath;
    if (path.empty()) {
        return;
    }
    scheduler::Parameters parameters;
    try {
        base::DeferredExceptionLog const deferred;  // logged once, here, with the file
        std::istringstream document(base::readRegularFile(path));
        base::persistence::loadFromStream(document, parameters);
    } catch (std::exception const& exception) {
        BASE_LOG(getLogger(), error) << "Cannot read parameter file " << path << ": " << exception.what();
        return;
    }
    a_request.m_schedulerParameters = std::move(parameters);
    a_request.m_schedulerParametersLoaded = true;
}

// The UTF-8 byte-order mark that some spreadsheet programs write first.
char const* const BYTE_ORDER_MARK = "\xEF\xBB\xBF";

void readFile(fs::path const& a_path, Request& a_request) {
    std::istringstream text = openText(a_path);
    CSVParser parser(text, ';');
    parser.setFile(a_path);
    parser.readHeader();
    Request::Origins& origins = a_request.m_origins;
    // Every kind is offered the file, also after one has taken it.
    bool taken = add(parser, InputTool::getSignature(), a_request.m_tools, a_path, origins.m_tools);
    taken |= add(parser, InputChangeoverTime::getSignature(), a_request.m_changeoverTimes, a_path,
                 origins.m_changeoverTimes);
    taken |= add(parser, InputTransportTime::getSignature(), a_request.m_transportTimes, a_path,
                 origins.m_transportTimes);
    taken |= add(parser, InputToolStatus::getSignature(), a_request.m_toolStatuses, a_path, origins.m_toolStatuses);
    taken |= add(parser, InputMask::getSignature(), a_request.m_masks, a_path, origins.m_masks);
    taken |= add(parser, InputLot::getSignature(), a_request.m_lots, a_path, origins.m_lots);
    taken |= add(parser, InputFrozenLot::getSignature(), a_request.m_frozenLots, a_path, origins.m_frozenLots);
    taken |= add(parser, InputProcessability::getSignature(), a_request.m_processabilities, a_path,
                 origins.m_processabilities);
    taken |= add(parser, InputProductionTarget::getSignature(), a_request.m_productionTargets, a_path,
                 origins.m_productionTargets);
    if (!taken) {
        bool const marked = parser.getColumnName(0).compare(0, 3, BYTE_ORDER_MARK) == 0;
        BASE_LOG(getLogger(), warning) << "Skipped " << a_path << ": its header holds the columns of no kind of data"
                                       << (marked ? " (it begins with a byte-order mark, which becomes part of the "
                                                    "first column name)"
                                                  : "");
    }
}

// A lot row whose lot and route step repeat those of an earlier row is
// skipped with a warning; the earlier row stays.
void skipRepeatedLots(Request& a_request) {
    std::vector<InputLot>& lots = a_request.m_lots;
    std::vector<std::uint32_t>& lines = a_request.m_origins.m_lots.m_lines;
    std::map<LotRouteStepID, std::size_t> keptRows;
    std::size_t nmbKept = 0;
    for (std::size_t row = 0; row < lots.size(); ++row) {
        auto const kept = keptRows.emplace(lots[row].m_lotRouteStepID, nmbKept);
        if (!kept.second) {
            BASE_LOG(getLogger(), warning)
                << "Duplicated LotRouteStepID in InputLots"
                << rowLocation::ofRepeatedRow(a_request.m_origins.m_lots, row, kept.first->second)
                << "; the later row is skipped";
            continue;
        }
        if (nmbKept != row) {
            lots[nmbKept] = std::move(lots[row]);
            if (row < lines.size()) {
                lines[nmbKept] = lines[row];
            }
        }
        ++nmbKept;
    }
    lots.resize(nmbKept);
    if (lines.size() > nmbKept) {
        lines.resize(nmbKept);
    }
}

// The entries of a directory, sorted by name. A subdirectory that cannot be
// listed raises the error of a recursive walk with its path.
std::vector<fs::path> listDirectory(fs::path const& a_directory, bool a_isSubdirectory) {
    std::vector<fs::path> entries;
    boost::system::error_code error;
    fs::directory_iterator entry(a_directory, error);
    for (fs::directory_iterator const end; !error && entry != end; entry.increment(error)) {
        entries.push_back(entry->path());
    }
    if (error) {
        throw fs::filesystem_error(a_isSubdirectory ? "filesystem::recursive_directory_iterator directory error"
                                                    : "boost::filesystem::directory_iterator::construct",
                                   a_directory, error);
    }
    std::sort(entries.begin(), entries.end(),
              [](fs::path const& a_lhs, fs::path const& a_rhs) { return a_lhs.filename() < a_rhs.filename(); });
    return entries;
}

// Depth first, each directory's entries sorted by name so that the first file
// of a kind does not depend on the file system's listing order. Directories
// reached through a symbolic link are not entered. Regular files are read
// (links followed); FIFOs, devices, sockets, link loops and dangling links
// are skipped with a warning naming them.
void readDirectory(fs::path const& a_directory, Request& a_request, bool a_isSubdirectory) {
    for (fs::path const& entry : listDirectory(a_directory, a_isSubdirectory)) {
        boost::system::error_code error;
        fs::file_status const linkStatus = fs::symlink_status(entry, error);
        if (fs::is_directory(linkStatus)) {
            readDirectory(entry, a_request, true);
            continue;
        }
        fs::file_status const status = fs::status(entry, error);
        if (fs::is_regular_file(status)) {
            readFile(entry, a_request);
        } else if (error || !fs::is_directory(status)) {
            BASE_LOG(getLogger(), warning)
                << "Skipped " << entry << ": "
                << (fs::is_symlink(linkStatus) && status.type() == fs::file_not_found
                        ? std::string("a link to nothing")
                        : error ? error.message() : std::string(base::describeFileType(status.type())));
        }
    }
}

// The site's exports below the configured input directory, with the
// configuration read from the file.
Request readSite(fs::path const& a_configurationFile, InputConfiguration a_configuration) {
    Request request;
    request.m_configuration = std::move(a_configuration);
    request.m_origins.m_configurationFile = a_configurationFile;
    readDirectory(request.m_configuration.m_inputDataPath, request, false);
    skipRepeatedLots(request);
    loadSchedulerParameters(request);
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

}  // namespace

Request read(fs::path const& a_configurationFile) {
    BASE_LOG(getLogger(), trace) << "Start Reading  the input data";
    return readSite(a_configurationFile, InputConfiguration(a_configurationFile));
}

Request read(fs::path const& a_configurationFile, InputConfiguration a_configuration) {
    BASE_LOG(getLogger(), trace) << "Start Reading  the input data";
    return readSite(a_configurationFile, std::move(a_configuration));
}

}  // namespace zqVeltrinAdapter
