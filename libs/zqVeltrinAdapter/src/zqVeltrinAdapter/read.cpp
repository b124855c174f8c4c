#include "zqVeltrinAdapter/read.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <istream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/archive/persistence.h"
#include "base/core/DeferredExceptionLog.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/files/fileAccess.h"
#include "base/files/regularFile.h"
#include "base/text/storableText.h"
#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/numberText.h"
#include "zqVeltrinAdapter/SiteTextBuffer.h"
#include "zqVeltrinAdapter/rowLocation.h"
#include "zqVeltrinAdapter/textExcerpt.h"

namespace zqVeltrinAdapter {

namespace {

namespace fs = boost::filesystem;

// What the reading of the files tells about a kind that gave no rows, for
// the message that refuses the site without it.
struct KindNotes {
    // A file whose header holds the kind's columns but which gave no row.
    boost::optional<fs::path> m_fileWithoutRows;
    // The first file whose header lacks few of the kind's columns, with them.
    boost::optional<std::pair<fs::path, std::vector<std::string>>> m_nearMiss;
};

// The nine kinds in the order every file is offered to them: their names in
// messages and their signatures.
struct Kind {
    char const* m_name;
    std::set<std::string> m_signature;
};

std::vector<Kind> const& kinds() {
    static std::vector<Kind> const table = {
        {"tools", InputTool::getSignature()},
        {"changeover times", InputChangeoverTime::getSignature()},
        {"transport times", InputTransportTime::getSignature()},
        {"tool status", InputToolStatus::getSignature()},
        {"masks", InputMask::getSignature()},
        {"lots", InputLot::getSignature()},
        {"frozen lots", InputFrozenLot::getSignature()},
        {"processabilities", InputProcessability::getSignature()},
        {"production targets", InputProductionTarget::getSignature()}};
    return table;
}

// What the reading of the files tells about the kinds that gave no rows, and
// the first file that is no text file, which may have been one of them.
struct SiteNotes {
    std::map<std::string, KindNotes> m_kinds;
    boost::optional<std::pair<fs::path, std::string>> m_noText;
};

// An export being read: its text, judged as it is read, and the parser on it.
struct ExportFile {
    explicit ExportFile(fs::path const& a_path) : m_path(a_path), m_text(a_path), m_stream(&m_text) {}

    fs::path m_path;
    SiteTextBuffer m_text;
    std::istream m_stream;
    CSVParser m_parser{m_stream, ';'};
};

std::string quotedNames(std::vector<std::string> const& a_names) {
    std::vector<std::string> quoted;
    for (std::string const& name : a_names) {
        quoted.push_back('"' + base::toStorableText(name) + '"');
    }
    return (a_names.size() == 1 ? "column " : "columns ") + base::stringtools::join(quoted, ", ");
}

// The columns a row kind reads: its signature, and optional columns beside it.
template <typename Row, typename = void>
struct ColumnsRead {
    static std::set<std::string> get() { return Row::getSignature(); }
};
template <typename Row>
struct ColumnsRead<Row, std::void_t<decltype(Row::getColumns())>> {
    static std::set<std::string> get() { return Row::getColumns(); }
};

// The columns a file of the kind may leave out, with what is done without them.
template <typename Row, typename = void>
struct OptionalColumns {
    static std::map<std::string, std::string> get() { return {}; }
};
template <typename Row>
struct OptionalColumns<Row, std::void_t<decltype(Row::getOptionalColumns())>> {
    static std::map<std::string, std::string> get() { return Row::getOptionalColumns(); }
};

// The positions in the header of the columns the kind reads, in field order.
std::vector<std::pair<unsigned, std::string>> readPositions(CSVParser const& a_parser,
                                                             std::set<std::string> const& a_columns) {
    std::vector<std::pair<unsigned, std::string>> positions;
    for (std::string const& name : a_columns) {
        if (auto const column = a_parser.getColumnof(name)) {
            positions.emplace_back(*column, name);
        }
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

// A line that stops before a column the kind reads is skipped with a warning
// naming the first column it lacks, whatever the order of the columns; true
// when the line is taken. Of the empty lines, and of the other short lines,
// of a file the first few are told, the others counted (base::CountedWarning);
// the empty lines right after an empty one are taken with it at once.
bool isLongEnough(CSVParser& a_parser, std::vector<std::pair<unsigned, std::string>> const& a_positions,
                  std::set<std::string> const& a_signature, fs::path const& a_path) {
    unsigned const nmbFields = a_parser.getNmbColumns();
    auto const missing = std::find_if(a_positions.begin(), a_positions.end(),
                                      [nmbFields](auto const& a_position) { return a_position.first >= nmbFields; });
    if (missing == a_positions.end()) {
        return true;
    }
    auto const header = [&] {
        return " in File with header " + base::stringtools::join(a_signature, ";") + " is skipped";
    };
    if (nmbFields == 0) {
        auto const emptyLine = [&](std::uint64_t a_line) {
            std::ostringstream text;
            text << "Empty line" << header() << " (file " << a_path << ", line " << a_line << ')';
            return text.str();
        };
        std::uint64_t const line = a_parser.getLineNumber();
        a_parser.noteWarning("empty line", [&] { return emptyLine(line); });
        a_parser.noteWarningRun("empty line", line + 1, a_parser.takeEmptyLines(), emptyLine);
        return false;
    }
    a_parser.noteWarning("short line", [&] {
        std::ostringstream text;
        text << "Line " << excerpt(base::stringtools::join(a_parser.getCurrentLine(), ";")) << header() << ": it has "
             << nmbFields << (nmbFields == 1 ? " field" : " fields") << ", and column \""
             << base::toStorableText(missing->second) << "\" is field " << missing->first + 1 << " (file " << a_path
             << ", line " << a_parser.getLineNumber() << ')';
        return text.str();
    });
    return false;
}

// Fields after the header's last column are ignored; a warning names them
// when they hold text (the first few lines of a file, the others counted).
void checkLineEnd(CSVParser const& a_parser, fs::path const& a_path) {
    unsigned const nmbColumns = a_parser.getNmbHeaderColumns();
    unsigned const nmbFields = a_parser.getNmbColumns();
    if (nmbFields <= nmbColumns) {
        return;
    }
    bool blank = true;
    for (unsigned field = nmbColumns; field < nmbFields && blank; ++field) {
        blank = isBlankFrom(a_parser.get(field), 0);
    }
    if (blank) {
        return;
    }
    a_parser.noteWarning("fields after the header's columns", [&] {
        std::vector<std::string> const line = a_parser.getCurrentLine();
        std::vector<std::string> const extra(line.begin() + nmbColumns, line.end());
        std::ostringstream text;
        text << "Fields after the header's " << nmbColumns << " columns ignored (file " << a_path << ", line "
             << a_parser.getLineNumber() << (nmbFields == nmbColumns + 1 ? ", field " : ", fields ")
             << nmbColumns + 1 << (nmbFields == nmbColumns + 1 ? std::string() : " to " + std::to_string(nmbFields))
             << ", value \"" << excerpt(base::stringtools::join(extra, ";")) << "\")";
        return text.str();
    });
}

// Reads the rows of a file whose header holds the kind's signature into the
// kind's rows, unless an earlier file of the kind gave rows already; true when
// the header holds the signature. A failure while building a row names the
// file, the line, the column and the value. A file whose text ends early (a
// NUL byte, a line too long, a failed read) is refused at that place: the
// rows after it cannot be read.
template <typename Row>
bool add(ExportFile& a_file, std::set<std::string> const& a_signature, std::vector<Row>& a_rows,
         RowOrigins& a_origins, KindNotes& a_notes) {
    CSVParser& parser = a_file.m_parser;
    fs::path const& path = a_file.m_path;
    std::set<std::string> const fileSignature = parser.getFileSignature();
    if (!std::includes(fileSignature.begin(), fileSignature.end(), a_signature.begin(), a_signature.end())) {
        return false;
    }
    if (!a_rows.empty()) {
        BASE_LOG(getLogger(), warning) << "File with header " << base::stringtools::join(a_signature, ";")
                                       << " is given more than once; its rows are not read (file "
                                       << path << ", line 1)";
        return true;
    }
    a_origins.m_file = path;
    a_origins.m_lines.clear();

    std::vector<std::pair<unsigned, std::string>> const positions =
        readPositions(parser, ColumnsRead<Row>::get());
    try {
        base::DeferredExceptionLog const deferred;
        while (parser) {
            parser.getLine();
            if (a_file.m_text.stopsIn(parser.getLineNumber())) {
                break;
            }
            if (!isLongEnough(parser, positions, a_signature, path)) {
                continue;
            }
            checkLineEnd(parser, path);
            a_rows.emplace_back(parser);
            a_origins.m_lines.push_back(parser.getLineNumber());
        }
    } catch (base::Exception& exception) {
        parser.tellWarnings();
        rowLocation::addTo(exception, rowLocation::ofCurrentField(path, parser));
        throw;
    }
    parser.tellWarnings();
    if (a_file.m_text.getStop() != SiteTextBuffer::Stop::None) {
        a_file.m_text.raiseStop(path);
    }
    parser.tellEmptyFields();
    if (!a_rows.empty()) {
        for (auto const& [name, instead] : OptionalColumns<Row>::get()) {
            if (!parser.getColumnof(name)) {
                BASE_LOG(getLogger(), warning) << "Column \"" << name << "\" not in the header, " << instead
                                               << " (file " << path << ", line 1)";
            }
        }
    }
    if (a_rows.empty() && !a_notes.m_fileWithoutRows) {
        a_notes.m_fileWithoutRows = path;
    }
    return true;
}

// Loaded once, after the data files, from a regular file only (opening it never
// waits), into a copy so that a failing file leaves the parameters as they were.
// Values the scheduler would refuse make the file one that cannot be read.
void loadSchedulerParameters(Request& a_request) {
    fs::path const& path = a_request.m_configuration.m_schedulerParametersPath;
    if (path.empty()) {
        return;
    }
    scheduler::Parameters parameters;
    try {
        base::DeferredExceptionLog const deferred;  // logged once, here, with the file
        // Not opened when too long to name a file, so that no message quotes it whole.
        if (path.native().size() >= PATH_MAX) {
            throw std::runtime_error(base::systemReason(ENAMETOOLONG));
        }
        base::readRegularFile(path, [&parameters](std::istream& a_document) {
            base::persistence::loadFromStream(a_document, parameters);
        });
        parameters.assertValid();
    } catch (std::exception const& exception) {
        std::string reason = exception.what();
        if (reason.empty() || reason.back() != '.') {
            reason += '.';
        }
        BASE_LOG(getLogger(), error) << "Cannot read parameter file " << fs::path(excerpt(path.string())) << ": "
                                     << reason
                                     << " The run only constructs solutions"
                                     << rowLocation::ofKey(a_request.m_origins.m_configurationFile,
                                                           "SCHEDULER_PARAMETERS_PATH");
        return;
    }
    a_request.m_schedulerParameters = std::move(parameters);
    a_request.m_schedulerParametersLoaded = true;
}

// The UTF-8 byte-order mark that some spreadsheet programs write first.
char const* const BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// The kind whose signature the header holds most of, with the names it lacks,
// when it holds more than half of them: most likely a file of that kind with
// a misspelt or missing column.
boost::optional<std::pair<Kind const*, std::vector<std::string>>> nearestKind(
    std::set<std::string> const& a_fileSignature) {
    boost::optional<std::pair<Kind const*, std::vector<std::string>>> nearest;
    for (Kind const& kind : kinds()) {
        std::vector<std::string> missing;
        std::set_difference(kind.m_signature.begin(), kind.m_signature.end(), a_fileSignature.begin(),
                            a_fileSignature.end(), std::back_inserter(missing));
        // Fewest missing in proportion to the signature's size.
        if (2 * missing.size() < kind.m_signature.size() &&
            (!nearest || missing.size() * nearest->first->m_signature.size() <
                             nearest->second.size() * kind.m_signature.size())) {
            nearest.emplace(&kind, std::move(missing));
        }
    }
    return nearest;
}

// A file whose first line holds what no text file holds (a NUL byte, as a
// spreadsheet or other binary file does, or a line too long) is no export and
// is skipped with a warning naming the place, having read no further; a file
// of no kind is skipped with a warning once read to its end (or to what no
// text file holds), so that a read that fails is never passed over.
void readFile(fs::path const& a_path, Request& a_request, SiteNotes& a_notes) {
    ExportFile file(a_path);
    CSVParser& parser = file.m_parser;
    parser.setFile(a_path);
    parser.readHeader();
    std::string const where = " (file " + base::stringtools::concat(a_path) + ", line 1)";
    if (file.m_text.stopsIn(1)) {
        if (file.m_text.getStop() == SiteTextBuffer::Stop::ReadError) {
            file.m_text.raiseStop(a_path);
        }
        std::string const reason = file.m_text.describeStop();
        BASE_LOG(getLogger(), warning) << "Skipped " << a_path << ": " << reason << where;
        if (!a_notes.m_noText) {
            a_notes.m_noText.emplace(a_path, reason);
        }
        return;
    }
    Request::Origins& origins = a_request.m_origins;
    std::map<std::string, KindNotes>& notes = a_notes.m_kinds;
    // Every kind is offered the file, also after one has taken it.
    bool taken = add(file, InputTool::getSignature(), a_request.m_tools, origins.m_tools, notes["tools"]);
    taken |= add(file, InputChangeoverTime::getSignature(), a_request.m_changeoverTimes, origins.m_changeoverTimes,
                 notes["changeover times"]);
    taken |= add(file, InputTransportTime::getSignature(), a_request.m_transportTimes, origins.m_transportTimes,
                 notes["transport times"]);
    taken |= add(file, InputToolStatus::getSignature(), a_request.m_toolStatuses, origins.m_toolStatuses,
                 notes["tool status"]);
    taken |= add(file, InputMask::getSignature(), a_request.m_masks, origins.m_masks, notes["masks"]);
    taken |= add(file, InputLot::getSignature(), a_request.m_lots, origins.m_lots, notes["lots"]);
    taken |= add(file, InputFrozenLot::getSignature(), a_request.m_frozenLots, origins.m_frozenLots,
                 notes["frozen lots"]);
    taken |= add(file, InputProcessability::getSignature(), a_request.m_processabilities, origins.m_processabilities,
                 notes["processabilities"]);
    taken |= add(file, InputProductionTarget::getSignature(), a_request.m_productionTargets,
                 origins.m_productionTargets, notes["production targets"]);
    file.m_text.skipRest();
    if (file.m_text.getStop() == SiteTextBuffer::Stop::ReadError) {
        file.m_text.raiseStop(a_path);
    }
    if (taken) {
        return;
    }
    std::ostringstream warning;
    warning << "Skipped " << a_path << ": ";
    if (parser.getNmbHeaderColumns() == 0) {
        BASE_LOG(getLogger(), warning) << warning.str() << (parser ? "its header line is empty" : "it is empty")
                                       << where;
        return;
    }
    warning << "its header holds the columns of no kind of data";
    auto const nearest = nearestKind(parser.getFileSignature());
    if (parser.getColumnName(0).compare(0, 3, BYTE_ORDER_MARK) == 0) {
        warning << " (it begins with a byte-order mark, which becomes part of the first column name)";
    } else if (nearest) {
        warning << " (for " << nearest->first->m_name << " it lacks " << quotedNames(nearest->second) << ')';
    }
    if (nearest) {
        KindNotes& notes = a_notes.m_kinds[nearest->first->m_name];
        if (!notes.m_nearMiss) {
            notes.m_nearMiss.emplace(a_path, nearest->second);
        }
    }
    BASE_LOG(getLogger(), warning) << warning.str() << where;
}

// A lot row whose lot and route step repeat those of an earlier row is
// skipped with a warning (the first few, the others counted); the earlier
// row stays.
void skipRepeatedLots(Request& a_request) {
    std::vector<InputLot>& lots = a_request.m_lots;
    std::vector<std::uint32_t>& lines = a_request.m_origins.m_lots.m_lines;
    std::map<LotRouteStepID, std::size_t> keptRows;
    std::uint32_t const* const rowLines = lines.data();
    std::size_t const nmbLines = lines.size();
    base::CountedWarning warnings(getLogger(), a_request.m_origins.m_lots.m_file.string(), "repeated lot route step");
    std::size_t nmbKept = 0;
    for (std::size_t row = 0; row < lots.size(); ++row) {
        auto const kept = keptRows.emplace(lots[row].m_lotRouteStepID, nmbKept);
        if (!kept.second) {
            warnings.add(row < nmbLines ? rowLines[row] : 0, [&] {
                return "Duplicated LotRouteStepID in InputLots" +
                       rowLocation::ofRepeatedRow(a_request.m_origins.m_lots, row, kept.first->second) +
                       "; the later row is skipped";
            });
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

// The entries of a directory, sorted by name; one that cannot be listed
// raises naming it and the system's reason.
std::vector<fs::path> listDirectory(fs::path const& a_directory) {
    std::vector<fs::path> entries = base::listDirectory(a_directory);
    std::sort(entries.begin(), entries.end(),
              [](fs::path const& a_lhs, fs::path const& a_rhs) { return a_lhs.filename() < a_rhs.filename(); });
    return entries;
}

// Depth first, each directory's entries sorted by name so that the first file
// of a kind does not depend on the file system's listing order. Every entry
// that is no directory is a data file, whatever its name: read when it is a
// regular file (links followed), refused otherwise as a file that cannot be
// read (a FIFO, device, socket, link to nothing or link loop). A directory is
// walked, unless it has an export's name (".csv"): it is then refused as a
// directory in place of a data file. One reached through a symbolic link is
// not entered, with a warning naming it. An entry whose kind cannot be told
// (no rights to search its directory) raises naming it and the reason.
void readDirectory(fs::path const& a_directory, Request& a_request, SiteNotes& a_notes) {
    for (fs::path const& entry : listDirectory(a_directory)) {
        fs::file_status const linkStatus = base::linkStatusOf(entry);
        bool const isExportName = entry.extension() == ".csv";
        if (fs::is_directory(linkStatus) && !isExportName) {
            readDirectory(entry, a_request, a_notes);
            continue;
        }
        if (fs::is_symlink(linkStatus) && !isExportName) {
            boost::system::error_code error;
            if (fs::is_directory(fs::status(entry, error))) {
                BASE_LOG(getLogger(), warning) << "Skipped " << entry << ": a link to a directory is not entered";
                continue;
            }
        }
        if (base::isDataFileGiven(entry)) {
            readFile(entry, a_request, a_notes);
        }
    }
}

// Where a kind of rows was looked for, and why none was found: a file of the
// kind without rows, one whose header lacks some of its columns, or none.
std::string whyNotFound(fs::path const& a_directory, std::string const& a_kind, SiteNotes const& a_notes) {
    std::ostringstream text;
    text << " (directory " << a_directory << ": ";
    auto const notes = a_notes.m_kinds.find(a_kind);
    if (notes != a_notes.m_kinds.end() && notes->second.m_fileWithoutRows) {
        text << "file " << *notes->second.m_fileWithoutRows << " holds no row that could be read";
    } else if (notes != a_notes.m_kinds.end() && notes->second.m_nearMiss) {
        text << "file " << notes->second.m_nearMiss->first << ", line 1, lacks "
             << quotedNames(notes->second.m_nearMiss->second);
    } else {
        auto const kind = std::find_if(kinds().begin(), kinds().end(),
                                       [&a_kind](Kind const& a_entry) { return a_kind == a_entry.m_name; });
        text << "no file has the columns " << base::stringtools::join(kind->m_signature, ";");
        // It may have been the file that is no text.
        if (a_notes.m_noText) {
            text << "; file " << a_notes.m_noText->first << " was skipped: " << a_notes.m_noText->second;
        }
    }
    text << ')';
    return text.str();
}

// The site's exports below the configured input directory, with the
// configuration read from the file.
Request readSite(fs::path const& a_configurationFile, InputConfiguration a_configuration) {
    Request request;
    request.m_configuration = std::move(a_configuration);
    request.m_origins.m_configurationFile = a_configurationFile;
    SiteNotes notes;
    readDirectory(request.m_configuration.m_inputDataPath, request, notes);
    skipRepeatedLots(request);
    loadSchedulerParameters(request);
    auto const assertFound = [&](bool a_found, char const* a_kind, char const* a_message) {
        if (!a_found) {
            base::raise<Exception>(a_message + whyNotFound(request.m_configuration.m_inputDataPath, a_kind, notes));
        }
    };
    assertFound(!request.m_lots.empty(), "lots", "No input lots found.");
    assertFound(!request.m_tools.empty(), "tools", "No input tools found.");
    assertFound(!request.m_masks.empty(), "masks", "No input masks found.");
    assertFound(!request.m_processabilities.empty(), "processabilities", "No input processabilities found.");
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
