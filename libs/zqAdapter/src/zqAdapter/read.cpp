#include "zqAdapter/read.h"

#include <algorithm>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "base/raise.h"
#include "base/stringtools.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/Logging.h"

namespace zqAdapter {

namespace {

namespace fs = boost::filesystem;
using Tree = boost::property_tree::ptree;

// Builds the records of one list element into its member.
template <typename Record>
void readRecords(Tree const& a_list, std::string const& a_listName, char const* a_recordName,
                 std::vector<Record>& a_member, fs::path const& a_file) {
    if (!a_member.empty()) {
        base::raise<Exception>(base::stringtools::concat("List ", a_listName, " must be given only once."));
    }
    a_member.reserve(a_list.size());
    std::size_t position = 0;
    for (auto const& child : a_list) {
        ++position;
        if (child.first != a_recordName) {
            base::raise<Exception>(base::stringtools::concat("Expected Tag ", a_recordName));
        }
        try {
            a_member.emplace_back(child.second);
        } catch (std::exception const& error) {
            BASE_LOG(getLogger(), error) << "Cannot read record " << position << " (" << a_recordName << ") of "
                                         << a_file << ": " << error.what();
            throw;
        }
    }
}

// Fills the member of the list the root element names; false when it names none.
bool readList(Tree const& a_list, std::string const& a_name, Request& a_request, fs::path const& a_file) {
    struct Entry {
        char const* list;
        char const* record;
        void (*read)(Tree const&, std::string const&, char const*, Request&, fs::path const&);
    };
#define ZQ_LIST(listName, recordName, member)                                                               \
    Entry {                                                                                                 \
        listName, recordName, [](Tree const& t, std::string const& n, char const* r, Request& q,            \
                                 fs::path const& f) { readRecords(t, n, r, q.member, f); }                  \
    }
    static Entry const lists[] = {
        ZQ_LIST("XmlInputChangeoverTimesList", "XmlInputChangeoverTime", changeoverTimes),
        ZQ_LIST("XmlInputControlRunsList", "XmlInputControlRun", controlRuns),
        ZQ_LIST("XmlInputLotsList", "XmlInputLot", lots),
        ZQ_LIST("XmlInputProductionTargetsList", "XmlInputProductionTarget", productionTargets),
        ZQ_LIST("XmlInputProcessabilitiesList", "XmlInputProcessability", processabilities),
        ZQ_LIST("XmlInputQTimesList", "XmlInputQTime", timeConstraints),
        ZQ_LIST("XmlInputTimeConstraintsList", "XmlInputTimeConstraint", timeConstraints),
        ZQ_LIST("XmlInputLotsInQTimeList", "XmlInputLotInQTime", lotsUnderTimeConstraint),
        ZQ_LIST("XmlInputLotsUnderTimeConstraintList", "XmlInputLotUnderTimeConstraint", lotsUnderTimeConstraint),
        ZQ_LIST("XmlInputRoutesList", "XmlInputRoute", routes),
        ZQ_LIST("XmlInputToolsList", "XmlInputTool", tools),
        ZQ_LIST("XmlInputToolStatusesList", "XmlInputToolStatus", toolStates),
        ZQ_LIST("XmlInputTransportTimesList", "XmlInputTransportTime", transportTimes),
    };
#undef ZQ_LIST
    for (Entry const& entry : lists) {
        if (a_name == entry.list) {
            entry.read(a_list, a_name, entry.record, a_request, a_file);
            return true;
        }
    }
    return false;
}

}  // namespace

Request read(fs::path const& a_directory) {
    fs::file_status const status = fs::status(a_directory);
    if (!fs::exists(status)) {
        base::raise<Exception>(base::stringtools::concat("Directory ", a_directory, " does not exist."));
    }
    if (!fs::is_directory(status)) {
        base::raise<Exception>(base::stringtools::concat(a_directory, " is not a directory."));
    }

    // By name, so that every machine reads (and reports) the files in one order.
    std::vector<fs::path> files;
    for (fs::directory_iterator it(a_directory), end; it != end; ++it) {
        fs::path const& path = it->path();
        if (path.extension() == ".xml" && fs::is_regular_file(fs::status(path))) {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());

    Request request;
    for (fs::path const& file : files) {
        Tree document;
        // The parser gets the file name, so that its errors name file and line.
        boost::property_tree::read_xml(file.string(), document);
        if (document.size() != 1) {
            base::raise<Exception>(base::stringtools::concat(file, " does not contain exactly one root element."));
        }
        auto const& root = document.front();
        readList(root.second, root.first, request, file);
    }
    if (request.lots.empty()) {
        base::raise<Exception>("No input lots found.");
    }
    return request;
}

}  // namespace zqAdapter
