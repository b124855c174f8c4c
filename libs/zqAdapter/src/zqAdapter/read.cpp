#include "zqAdapter/read.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/container/static_vector.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/detail/xml_parser_error.hpp>
#include <boost/property_tree/ptree.hpp>

#include "base/DeferredExceptionLog.h"
#include "base/FileInputBuffer.h"
#include "base/fileAccess.h"
#include "base/XmlInput.h"
#include "base/XmlScanner.h"
#include "base/Logging.h"
#include "base/raise.h"
#include "base/storableText.h"
#include "base/stringtools.h"
#include "base/xmlReferences.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/LocatedError.h"
#include "zqAdapter/Logging.h"
#include "zqAdapter/RecordPlace.h"

namespace zqAdapter {

namespace {

namespace fs = boost::filesystem;
using base::stringtools::concat;
using Tree = boost::property_tree::ptree;
using base::XmlScanner;
using Kind = XmlScanner::Token::Kind;

// ---- keys: a record that repeats the key fields of an earlier record of its list is skipped ----

using KeyFields = boost::container::static_vector<std::pair<char const*, std::string const*>, 4>;

KeyFields keyOf(InputChangeoverTime const& a_record) {
    return {{"ChangeoverTimeHardwareTypeID", &a_record.m_changeoverTimeHardwareTypeID},
            {"FromChangeoverTimeRecipeGroupID", &a_record.m_fromChangeoverTimeRecipeGroupID},
            {"ToChangeoverTimeRecipeGroupID", &a_record.m_toChangeoverTimeRecipeGroupID}};
}
KeyFields keyOf(InputControlRun const& a_record) {
    return {{"ToolID", &a_record.m_toolID}, {"RecipeID", &a_record.m_recipeID}};
}
KeyFields keyOf(InputLot const& a_record) {
    return {{"LotID", &a_record.m_lotRouteStepID.m_lotID}, {"RouteStepID", &a_record.m_lotRouteStepID.m_routeStepID}};
}
KeyFields keyOf(TimeConstraintKey const& a_key) {
    return {{"GenericTimeConstraintID", &a_key.m_genericTimeConstraintID},
            {"StartRouteStepID", &a_key.m_startRouteStepID},
            {"EndRouteStepID", &a_key.m_endRouteStepID}};
}
KeyFields keyOf(InputLotUnderTimeConstraint const& a_record) {
    KeyFields fields = keyOf(a_record.m_key.m_tcKey);
    fields.insert(fields.begin(), {"LotID", &a_record.m_key.m_lotID});
    return fields;
}
KeyFields keyOf(InputProcessability const& a_record) {
    return {{"LotID", &a_record.m_lotRouteStepID.m_lotID},
            {"RouteStepID", &a_record.m_lotRouteStepID.m_routeStepID},
            {"ToolID", &a_record.m_toolID}};
}
KeyFields keyOf(InputTimeConstraint const& a_record) { return keyOf(a_record.m_key); }
KeyFields keyOf(InputProductionTarget const& a_record) {
    return {{"ProductionTargetID", &a_record.m_productionTargetID}};
}
KeyFields keyOf(InputRoute const& a_record) { return {{"RouteStepID", &a_record.m_routeStepID}}; }
KeyFields keyOf(InputTool const& a_record) { return {{"ToolID", &a_record.m_toolID}}; }
KeyFields keyOf(InputToolState const& a_record) { return {{"ToolID", &a_record.m_toolID}}; }
KeyFields keyOf(InputTransportTime const& a_record) {
    return {{"FromToolID", &a_record.m_fromToolID}, {"ToToolID", &a_record.m_toToolID}};
}

// `<field>="<text>", ...` of the key fields.
std::string shown(KeyFields const& a_fields) {
    std::string text;
    for (auto const& field : a_fields) {
        text += concat(text.empty() ? "" : ", ", field.first, "=\"", *field.second, "\"");
    }
    return text;
}

// ---- the tree of one record element ----

// Makes the text, taken from the raw text at its place in the document, one
// that every document can hold: each byte that is not UTF-8 and each
// character XML cannot hold (raw or referenced) becomes U+FFFD, with a warning
// naming the file, line and column of the first one and the text as kept:
// the attribute's or the element's text. References count outside CDATA.
void makeStorable(RecordPlace const& a_place, std::string_view a_raw, bool a_references, std::string& a_text,
                  std::string_view a_name, bool a_isAttribute) {
    if (base::isStorableText(a_text)) {
        return;
    }
    a_text = base::toStorableText(a_text);
    std::size_t const offset = base::xml::findUnstorable(a_raw, a_references);
    char const* const at = a_raw.data() + (offset == std::string_view::npos ? 0 : offset);
    BASE_LOG(getLogger(), warning) << locatedText(
        "Bytes that are not UTF-8 and characters XML cannot hold replaced by U+FFFD", a_place.describe(at),
        a_isAttribute ? concat(a_name, "=\"", a_text, "\"") : concat("text of <", a_name, "> \"", a_text, "\""));
}

// Sets the node's "<xmlattr>" child as the property-tree XML reader makes it
// (none without attributes), reusing the nodes it holds; values that XML
// cannot hold are made storable (see makeStorable).
void setAttributes(Tree& a_node, std::vector<XmlScanner::Attribute> const& a_attributes, RecordPlace const& a_place) {
    bool const has = !a_node.empty() && a_node.front().first == "<xmlattr>";
    if (a_attributes.empty()) {
        if (has) {
            a_node.pop_front();
        }
        return;
    }
    if (!has) {
        a_node.push_front(Tree::value_type("<xmlattr>", Tree()));
    }
    Tree& attributes = a_node.front().second;
    auto it = attributes.begin();
    for (XmlScanner::Attribute const& attribute : a_attributes) {
        if (it == attributes.end() || it->first != attribute.name) {
            attributes.erase(it, attributes.end());
            attributes.push_back(Tree::value_type(std::string(attribute.name), Tree()));
            it = std::prev(attributes.end());
        }
        std::string& value = it->second.data();
        value.clear();
        attribute.appendValue(value);
        makeStorable(a_place, attribute.value, true, value, attribute.name, true);
        ++it;
    }
    attributes.erase(it, attributes.end());
}

// Appends a text or CDATA section of an element inside the record, made
// storable (see makeStorable).
void appendText(RecordPlace const& a_place, XmlScanner::Token const& a_token, std::string_view a_element,
                std::string& a_text) {
    bool const references = a_token.kind == Kind::text;
    std::string text;
    if (references) {
        base::xml::decodeText(a_token.text, text);
    } else {
        base::xml::appendWithLineFeeds(a_token.text, text);
    }
    makeStorable(a_place, a_token.text, references, text, a_element, false);
    a_text += text;
}

// Reads the rest of the record element whose start tag the scanner just gave
// into the tree, as the property-tree XML reader reads it: attributes under
// "<xmlattr>", texts joined into the data, comments as "<xmlcomment>"
// children. The tree of the record before is reused. Attribute values and the
// texts of the elements inside the record are made storable; the record's own
// text, which no record reads, is kept as it is.
void readRecordTree(XmlScanner& scanner, RecordPlace const& a_place, Tree& a_record) {
    std::size_t const depth = scanner.getDepth();
    a_record.data().clear();
    setAttributes(a_record, scanner.getAttributes(), a_place);
    auto const content = !a_record.empty() && a_record.front().first == "<xmlattr>" ? std::next(a_record.begin())
                                                                                     : a_record.begin();
    a_record.erase(content, a_record.end());
    std::vector<std::pair<Tree*, std::string_view>> open{{&a_record, {}}};  // with the element names
    while (true) {
        XmlScanner::Token const& token = scanner.next();
        Tree& node = *open.back().first;
        bool const inRecord = open.size() == 1;
        switch (token.kind) {
            case Kind::startElement: {
                Tree& child = node.push_back(Tree::value_type(std::string(token.name), Tree()))->second;
                setAttributes(child, scanner.getAttributes(), a_place);
                open.emplace_back(&child, token.name);
                break;
            }
            case Kind::endElement:
                open.pop_back();
                if (scanner.getDepth() < depth) {
                    return;
                }
                break;
            case Kind::text:
            case Kind::cdata:
                if (!inRecord) {
                    appendText(a_place, token, open.back().second, node.data());
                } else if (token.kind == Kind::text) {
                    base::xml::decodeText(token.text, node.data());
                } else {
                    base::xml::appendWithLineFeeds(token.text, node.data());
                }
                break;
            case Kind::comment: node.push_back(Tree::value_type("<xmlcomment>", Tree(std::string(token.text)))); break;
            case Kind::end: return;  // the scanner fails before
        }
    }
}

// ---- lists ----

// What the first pass learns of a list file. Comments and processing
// instructions count for nothing, wherever they stand.
struct Structure {
    std::size_t nmbRootElements = 0;
    std::string rootName;
    std::size_t secondRootLine = 0;  // 0: none
    std::size_t nmbRecordNodes = 0;  // child elements of the root
};

// Ends at a second root element, which refuses the file whatever follows.
Structure scanStructure(XmlScanner& a_scanner) {
    Structure structure;
    while (true) {
        XmlScanner::Token const& token = a_scanner.next();
        if (token.kind == Kind::end) {
            return structure;
        }
        if (token.kind != Kind::startElement) {
            continue;
        }
        std::size_t const depth = a_scanner.getDepth();
        if (depth == 1 && ++structure.nmbRootElements == 1) {
            structure.rootName = std::string(token.name);
        } else if (depth == 1) {
            structure.secondRootLine = a_scanner.getLine(token.position);
            return structure;
        } else if (depth == 2) {
            ++structure.nmbRecordNodes;
        }
    }
}

// Reads the records of one list file into a member of the request.
class ListFile {
public:
    ListFile(XmlScanner& a_scanner, std::string_view a_document, std::string a_fileText, Request& a_request)
        : m_scanner(a_scanner), m_document(a_document), m_fileText(std::move(a_fileText)), m_request(a_request) {}

    template <typename Record>
    void read(std::string const& a_listName, char const* a_recordName, RecordList a_list,
              std::vector<Record>& a_member, std::size_t a_nmbRecordNodes) {
        XmlScanner::Token token = m_scanner.next();
        while (token.kind != Kind::startElement) {
            token = m_scanner.next();  // comments before the list element
        }
        if (!m_scanner.getAttributes().empty()) {
            raiseUnexpected(a_recordName, token.position,
                            concat("attribute ", m_scanner.getAttributes().front().name, " of ", a_listName));
        }
        // The records by their key fields, as indices into the member.
        auto const fieldsAt = [&a_member](std::uint32_t a_index) { return keyOf(a_member[a_index]); };
        auto const hash = [&fieldsAt](std::uint32_t a_index) {
            std::size_t value = 0;
            for (auto const& field : fieldsAt(a_index)) {
                value = value * 1000003 ^ std::hash<std::string>()(*field.second);
            }
            return value;
        };
        auto const equal = [&fieldsAt](std::uint32_t a_lhs, std::uint32_t a_rhs) {
            KeyFields const lhs = fieldsAt(a_lhs);
            KeyFields const rhs = fieldsAt(a_rhs);
            return std::equal(lhs.begin(), lhs.end(), rhs.begin(),
                              [](auto const& a, auto const& b) { return *a.second == *b.second; });
        };
        std::unordered_set<std::uint32_t, decltype(hash), decltype(equal)> keys(a_nmbRecordNodes, hash, equal);
        std::uint32_t position = 0;
        Tree tree;
        RecordPlace place(m_document, m_fileText, a_recordName);
        while (true) {
            token = m_scanner.next();
            if (token.kind == Kind::endElement && m_scanner.getDepth() == 0) {
                return;
            }
            if (token.kind != Kind::startElement) {
                continue;  // text and comments between the records
            }
            if (token.name != a_recordName) {
                raiseUnexpected(a_recordName, token.position, concat("element ", token.name));
            }
            auto const line = static_cast<std::uint32_t>(m_scanner.getLine(token.position));
            if (position++ == 0) {
                startList(a_listName, a_recordName, a_list, a_member.empty(), line);
                a_member.reserve(a_nmbRecordNodes);
            }
            place.setRecord(token.position, line, position);
            readRecordTree(m_scanner, place, tree);
            try {
                base::DeferredExceptionLog const deferred;
                RecordPlace::Current const current(place);
                a_member.emplace_back(tree);
            } catch (...) {
                rethrowLocated(RecordOrigins::describe(m_fileText, line, position, a_recordName));
            }
            auto const index = static_cast<std::uint32_t>(a_member.size() - 1);
            m_request.origins.add(a_list, position, line);
            auto const inserted = keys.insert(index);
            if (!inserted.second) {
                BASE_LOG(getLogger(), warning)
                    << "Skipped the record at " << m_request.origins.describe(a_list, index) << ": its "
                    << shown(keyOf(a_member.back())) << " repeat those of record "
                    << m_request.origins.getPosition(a_list, *inserted.first) << " (line "
                    << m_request.origins.getLine(a_list, *inserted.first) << ")";
                a_member.pop_back();
                m_request.origins.removeLast(a_list);
            }
        }
    }

private:
    [[noreturn]] void raiseUnexpected(char const* a_recordName, char const* a_position, std::string const& a_what) {
        base::raise<Exception>(locatedText(concat("Expected Tag ", a_recordName),
                                           concat(m_fileText, " line ", m_scanner.getLine(a_position)), a_what));
    }

    void startList(std::string const& a_listName, char const* a_recordName, RecordList a_list, bool a_isFirst,
                   std::uint32_t a_line) {
        if (!a_isFirst) {
            base::raise<Exception>(locatedText(concat("List ", a_listName, " must be given only once."),
                                               concat(m_fileText, " line ", a_line),
                                               "its records were read from " + m_request.origins.getFile(a_list)));
        }
        m_request.origins.setFile(a_list, m_fileText, a_recordName);
    }

    XmlScanner& m_scanner;
    std::string_view m_document;
    std::string m_fileText;
    Request& m_request;
};

// The number of single-character insertions, deletions and replacements that
// turn one text into the other, letter case aside.
std::size_t editDistance(std::string_view a_from, std::string_view a_to) {
    auto const lower = [](char a_character) {
        return a_character >= 'A' && a_character <= 'Z' ? static_cast<char>(a_character - 'A' + 'a') : a_character;
    };
    std::vector<std::size_t> row(a_to.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a_from.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= a_to.size(); ++j) {
            std::size_t const above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1,
                               diagonal + (lower(a_from[i - 1]) == lower(a_to[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// Reads the list the root element names. A file whose root names none is
// skipped, as other XML files may lie in the folder, with a warning naming
// the file, the root and, for a root a letter or two off, the list meant.
void readList(ListFile& a_file, fs::path const& a_path, std::string const& a_name, std::size_t a_nmbRecordNodes,
              Request& a_request) {
    struct Entry {
        char const* list;
        char const* record;
        void (*read)(ListFile&, std::string const&, char const*, std::size_t, Request&);
    };
#define ZQ_LIST(listName, recordName, member)                                                                    \
    Entry {                                                                                                      \
        listName, recordName, [](ListFile& f, std::string const& n, char const* r, std::size_t c, Request& q) { \
            f.read(n, r, RecordList::member, q.member, c);                                                       \
        }                                                                                                        \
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
    char const* nearest = nullptr;
    std::size_t nearestDistance = 3;  // farther roots name no list in particular
    for (Entry const& entry : lists) {
        if (a_name == entry.list) {
            entry.read(a_file, a_name, entry.record, a_nmbRecordNodes, a_request);
            return;
        }
        if (std::size_t const distance = editDistance(a_name, entry.list); distance < nearestDistance) {
            nearest = entry.list;
            nearestDistance = distance;
        }
    }
    BASE_LOG(getLogger(), warning) << "Skipped " << a_path << ": its root element <" << a_name << "> names no list"
                                   << (nearest == nullptr ? "" : concat(" (nearest list: <", nearest, ">)"));
}

// ---- files ----

// The list files of the directory in name order: every entry whose extension
// is exactly ".xml" is one, read when it is a regular file (links followed).
// Anything else so named (a directory, FIFO, device, socket, link to nothing
// or link loop) is refused as a file that cannot be read, before any file is
// read; so is a directory that cannot be listed (base/fileAccess.h).
std::vector<fs::path> listFiles(fs::path const& a_directory) {
    std::vector<fs::path> files;
    for (fs::path const& path : base::listDirectory(a_directory)) {
        if (path.extension() == ".xml") {
            files.push_back(path);
        }
    }
    // By name, so that every machine reads (and reports) the files in one order.
    std::sort(files.begin(), files.end());
    // A file gone since the listing is not given.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](fs::path const& a_file) { return !base::isDataFileGiven(a_file); }),
                files.end());
    return files;
}

// Opens the file without waiting. A file that cannot be opened, or is no
// regular file any more, raises naming it and the reason.
void openListFile(fs::path const& a_file, base::FileInputBuffer& a_buffer) {
    std::string reason;
    if (!a_buffer.open(a_file.string(), reason)) {
        if (a_buffer.getOpenError() == 0) {
            base::raiseNotRegularFile(a_file);
        }
        base::raiseCannotOpen(a_file, a_buffer.getOpenError());
    }
}

// Raises the XML error of a list file: the file and the line as the
// property-tree reader names them, the column in the message; logged on the
// adapter's channel. While the file is read (a_reading), a read that failed
// is raised instead, naming the file and the reason: it cut the document.
XmlScanner::Failure xmlError(fs::path const& a_file, base::FileInputBuffer const* a_reading = nullptr) {
    return [a_file, a_reading](std::size_t a_line, std::size_t a_column, std::string const& a_reason) {
        if (a_reading != nullptr && a_reading->getReadError() != 0) {
            base::raiseCannotRead(a_file, a_reading->getReadError());
        }
        boost::property_tree::xml_parser::xml_parser_error const error(
            concat("column ", a_column, ": ", a_reason), a_file.string(), static_cast<unsigned long>(a_line));
        base::log::writeExceptionRecord(getLogger(), error);
        throw error;
    };
}

void readFile(fs::path const& a_file, Request& a_request) {
    // First the file is checked as it is read, a block at a time, so that a
    // fault refuses it before the rest is read; then its records are read
    // from what was read.
    base::FileInputBuffer file;
    openListFile(a_file, file);
    base::XmlInput input(file, false, file.getSize());
    Structure structure;
    {
        XmlScanner check(input, xmlError(a_file, &file));
        structure = scanStructure(check);
    }
    if (file.getReadError() != 0) {
        base::raiseCannotRead(a_file, file.getReadError());
    }
    if (structure.nmbRootElements != 1) {
        std::string const text = concat(a_file, " does not contain exactly one root element.");
        base::raise<Exception>(structure.secondRootLine == 0 ? text
                                                             : concat(text, " (line ", structure.secondRootLine, ")"));
    }
    std::string_view const text = input.getText();
    XmlScanner scanner(text, xmlError(a_file));
    ListFile list(scanner, text, concat(a_file), a_request);
    readList(list, a_file, structure.rootName, structure.nmbRecordNodes, a_request);
}

}  // namespace

Request read(fs::path const& a_directory) {
    fs::file_status const status = base::statusOf(a_directory);
    if (!fs::exists(status)) {
        base::raise<Exception>(concat("Directory ", a_directory, " does not exist."));
    }
    if (!fs::is_directory(status)) {
        base::raise<Exception>(concat(a_directory, " is not a directory."));
    }
    Request request;
    for (fs::path const& file : listFiles(a_directory)) {
        readFile(file, request);
    }
    if (request.lots.empty()) {
        base::raise<Exception>(concat("No input lots found. (", a_directory, ")"));
    }
    return request;
}

}  // namespace zqAdapter
