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

#include "base/core/DeferredExceptionLog.h"
#include "base/core/Logger.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/files/FileInputBuffer.h"
#include "base/files/fileAccess.h"
#include "base/text/CountedWarning.h"
#include "base/text/storableText.h"
#include "base/xml/XmlCuts.h"
#include "base/xml/XmlInput.h"
#include "base/xml/XmlScanner.h"
#include "base/xml/xmlLimits.h"
#include "base/xml/xmlNames.h"
#include "base/xml/xmlReferences.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/ListKind.h"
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
        text += concat(text.empty() ? "" : ", ", field.first, "=\"", base::xml::shown(*field.second), "\"");
    }
    return text;
}

// ---- the tree of one record element ----

// Makes the text, taken from the raw text at its place in the document, one
// that every document can hold: each byte that is not UTF-8 and each
// character XML cannot hold (raw or referenced) becomes U+FFFD, with a warning
// naming the file, line and column of the first one and the text as kept:
// the attribute's or the element's text, counted per file (base::CountedWarning).
// References count outside CDATA.
void makeStorable(RecordPlace const& a_place, std::string_view a_raw, bool a_references, std::string& a_text,
                  std::string_view a_name, bool a_isAttribute, base::CountedWarning& a_replaced) {
    if (base::isStorableText(a_text)) {
        return;
    }
    a_text = base::toStorableText(a_text);
    a_replaced.add(a_place.line(), [&] {
        std::size_t const offset = base::xml::findUnstorable(a_raw, a_references);
        char const* const at = a_raw.data() + (offset == std::string_view::npos ? 0 : offset);
        return locatedText(
            "Bytes that are not UTF-8 and characters XML cannot hold replaced by U+FFFD", a_place.describe(at),
            a_isAttribute ? concat(a_name, "=\"", base::xml::shown(a_text), "\"")
                          : concat("text of <", base::xml::shown(a_name), "> \"", base::xml::shown(a_text), "\""));
    });
}

// The attributes of a list's records that no record reads: left out as the
// scan reads them; a counted warning per file names the records that hold
// them (base::CountedWarning), the first few with their place and names.
class UnreadAttributes {
public:
    UnreadAttributes(std::string const& a_fileText, char const* a_recordName)
        : m_recordName(a_recordName),
          m_warning(getLogger(), a_fileText, concat("attributes that no ", a_recordName, " reads left out"),
                    base::CountedWarning::Unit::records) {}

    // Of the record whose start tag the scan reads.
    void add(std::string_view a_name) {
        if (m_names.size() < NMB_NAMED) {
            m_names.push_back(a_name);
        }
        ++m_nmbNames;
    }

    // Counts the record whose place is given, if it held any.
    void locate(RecordPlace const& a_place, std::uint32_t a_line) {
        if (m_nmbNames == 0) {
            return;
        }
        m_warning.add(a_line, [&] {
            std::string names;
            for (std::string_view const name : m_names) {
                names += (names.empty() ? "" : ", ") + base::xml::shown(name);
            }
            if (m_nmbNames > m_names.size()) {
                names += concat(" and ", m_nmbNames - m_names.size(), " more");
            }
            return locatedText(concat("Attributes that no ", m_recordName, " reads left out"),
                               a_place.describe(m_names.front().data()), names);
        });
        m_names.clear();
        m_nmbNames = 0;
    }

    void tell() { m_warning.tell(); }

private:
    // The names a warning shows of one record.
    static constexpr std::size_t NMB_NAMED = 3;

    char const* m_recordName;
    // The first names of the record's unread attributes, in the document.
    boost::container::static_vector<std::string_view, NMB_NAMED> m_names;
    std::size_t m_nmbNames = 0;
    base::CountedWarning m_warning;
};

// Sets the node's "<xmlattr>" child as the property-tree XML reader makes it
// (none without attributes), reusing the nodes it holds; values that XML
// cannot hold are made storable (see makeStorable).
void setAttributes(Tree& a_node, std::vector<XmlScanner::Attribute> const& a_attributes, RecordPlace const& a_place,
                   base::CountedWarning& a_replaced) {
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
        makeStorable(a_place, attribute.value, true, value, attribute.name, true, a_replaced);
        ++it;
    }
    attributes.erase(it, attributes.end());
}

// Appends a text or CDATA section of an element inside the record, made
// storable (see makeStorable).
void appendText(RecordPlace const& a_place, XmlScanner::Token const& a_token, std::string_view a_element,
                std::string& a_text, base::CountedWarning& a_replaced) {
    bool const references = a_token.kind == Kind::text;
    std::string text;
    if (references) {
        base::xml::decodeText(a_token.text, text);
    } else {
        base::xml::appendWithLineFeeds(a_token.text, text);
    }
    makeStorable(a_place, a_token.text, references, text, a_element, false, a_replaced);
    a_text += text;
}

// The texts no record reads (around the records, and the records' own texts)
// that hold bytes that are not UTF-8 or characters XML cannot hold: they are
// ignored, with a counted warning per file (base::CountedWarning), the first
// few naming their places. They are checked by the first scan, which passes
// over them piece by piece as it reads them, however long.
class IgnoredTexts {
public:
    explicit IgnoredTexts(std::string const& a_fileText)
        : m_fileText(a_fileText),
          m_warning(getLogger(), a_fileText, "texts around the records that XML cannot hold ignored",
                    base::CountedWarning::Unit::places) {}

    // Of a text or CDATA section (or a piece of one) that the scanner just gave.
    void check(XmlScanner& a_scanner, XmlScanner::Token const& a_token) {
        std::string_view const raw = a_token.text;
        std::size_t const offset = base::xml::findUnstorable(raw, a_token.kind == Kind::text);
        if (offset == std::string_view::npos) {
            return;
        }
        char const* const at = raw.data() + offset;
        std::size_t const line = a_scanner.getLine(at);
        m_warning.add(line, [&] {
            return concat("Text around the records that holds bytes that are not UTF-8 or characters XML cannot "
                          "hold ignored (",
                          m_fileText, " line ", line, ", column ", a_scanner.getColumn(at), ": ",
                          base::xml::describeUnstorable(raw, offset), ")");
        });
    }

    void tell() { m_warning.tell(); }

private:
    std::string const& m_fileText;
    base::CountedWarning m_warning;
};

// Reads the rest of the record element whose start tag the scanner just gave
// into the tree, as the property-tree XML reader reads it: attributes under
// "<xmlattr>", the texts of an element inside the record that holds no
// element joined into its data. The tree of the record before is reused.
// Attribute values and those texts are made storable. What no record reads
// is not kept: the record's own text (checked by the first scan, see
// IgnoredTexts), the texts of elements that hold elements, and comments.
void readRecordTree(XmlScanner& scanner, RecordPlace const& a_place, Tree& a_record,
                    base::CountedWarning& a_replaced) {
    std::size_t const depth = scanner.getDepth();
    a_record.data().clear();
    setAttributes(a_record, scanner.getAttributes(), a_place, a_replaced);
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
                setAttributes(child, scanner.getAttributes(), a_place, a_replaced);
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
                if (!inRecord && node.size() == (node.empty() || node.front().first != "<xmlattr>" ? 0 : 1)) {
                    appendText(a_place, token, open.back().second, node.data(), a_replaced);
                }
                break;
            case Kind::comment: break;
            case Kind::end: return;  // the scanner fails before
        }
    }
}

// ---- lists ----

// Raises "Expected Tag <record element>" for what stands in a list in place of
// a record, located at the file's line.
[[noreturn]] void raiseUnexpected(std::string const& a_fileText, char const* a_recordName, std::size_t a_line,
                                  std::string const& a_what) {
    base::raise<Exception>(
        locatedText(concat("Expected Tag ", a_recordName), concat(a_fileText, " line ", a_line), a_what));
}

// What the first pass learns of a list file. Comments and processing
// instructions count for nothing, wherever they stand.
struct Structure {
    std::size_t nmbRootElements = 0;
    std::string rootName;
    ListKind const* kind = nullptr;  // of the root
    std::size_t secondRootLine = 0;  // 0: none
    std::size_t nmbRecordNodes = 0;  // child elements of the root
};

// Ends at a second root element, which refuses the file whatever follows. In
// a list, what stands in place of a record (an element of another name, an
// attribute of the list element) is refused as soon as its name is read; no
// attribute is kept. The texts that no record reads (the list's and the
// records' own) are passed over, however long, and checked (a_ignored); the
// others and the attribute values are bounded.
void scanStructure(XmlScanner& a_scanner, std::string const& a_fileText, Structure& a_structure,
                   IgnoredTexts& a_ignored) {
    XmlScanner::Rules rules;
    rules.maxValueLength = base::xml::MAX_TEXT_LENGTH;
    rules.maxTextLength = base::xml::MAX_TEXT_LENGTH;
    rules.passedTextDepth = 2;
    using Use = XmlScanner::AttributeUse;
    rules.element = [&](std::string_view a_element, std::size_t a_depth, char const* a_position) {
        if (a_depth == 1) {
            // The first list element has no attribute (see attribute).
            return a_structure.nmbRootElements == 0 && listKindOf(a_element) != nullptr ? Use::judge : Use::drop;
        }
        if (a_depth == 2 && a_structure.kind != nullptr && a_element != a_structure.kind->recordName) {
            raiseUnexpected(a_fileText, a_structure.kind->record, a_scanner.getLine(a_position),
                            concat("element ", base::xml::shown(a_element)));
        }
        return Use::drop;
    };
    rules.attribute = [&](std::string_view a_element, std::size_t, std::string_view a_name,
                          char const* a_position) -> bool {
        ListKind const* const kind = listKindOf(a_element);
        raiseUnexpected(a_fileText, kind->record, a_scanner.getLine(a_position),
                        concat("attribute ", base::xml::shown(a_name), " of ", kind->list));
    };
    a_scanner.setRules(std::move(rules));
    while (true) {
        XmlScanner::Token const& token = a_scanner.next();
        if (token.kind == Kind::end) {
            return;
        }
        if ((token.kind == Kind::text || token.kind == Kind::cdata) && a_structure.kind != nullptr &&
            a_scanner.getDepth() <= 2) {
            a_ignored.check(a_scanner, token);
        }
        if (token.kind != Kind::startElement) {
            continue;
        }
        std::size_t const depth = a_scanner.getDepth();
        if (depth == 1 && ++a_structure.nmbRootElements == 1) {
            a_structure.rootName = std::string(token.name);
            a_structure.kind = listKindOf(token.name);
        } else if (depth == 1) {
            a_structure.secondRootLine = a_scanner.getLine(token.position);
            return;
        } else if (depth == 2) {
            ++a_structure.nmbRecordNodes;
        }
    }
}

// Reads the records of one list file into a member of the request.
class ListFile {
public:
    ListFile(XmlScanner& a_scanner, std::string_view a_document, base::XmlCuts const& a_cuts,
             std::string const& a_fileText, IgnoredTexts& a_ignored, Request& a_request)
        : m_scanner(a_scanner),
          m_document(a_document),
          m_cuts(a_cuts),
          m_fileText(a_fileText),
          m_ignored(a_ignored),
          m_request(a_request) {}

    template <typename Record>
    void read(ListKind const& a_kind, std::string const& a_listName, std::vector<Record>& a_member,
              std::size_t a_nmbRecordNodes) {
        char const* const recordName = a_kind.record;
        std::uint32_t position = 0;
        // The records keep the attributes they read; the first pass refused
        // those of the list element.
        UnreadAttributes unread(m_fileText, recordName);
        XmlScanner::Rules rules;
        rules.element = [](std::string_view, std::size_t a_depth, char const*) {
            return a_depth == 2 ? XmlScanner::AttributeUse::judge : XmlScanner::AttributeUse::keep;
        };
        rules.attribute = [&a_kind, &unread](std::string_view, std::size_t, std::string_view a_name, char const*) {
            if (a_kind.reads(a_name)) {
                return true;
            }
            unread.add(a_name);
            return false;
        };
        m_scanner.setRules(std::move(rules));
        base::CountedWarning replaced(getLogger(), m_fileText, "values made storable",
                                      base::CountedWarning::Unit::places);
        base::CountedWarning repeated(getLogger(), m_fileText,
                                      "records whose key fields repeat an earlier record's skipped",
                                      base::CountedWarning::Unit::records);
        XmlScanner::Token token = m_scanner.next();
        while (token.kind != Kind::startElement) {
            token = m_scanner.next();  // comments before the list element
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
        Tree tree;
        RecordPlace place(m_document, m_fileText, recordName, &m_cuts);
        while (true) {
            token = m_scanner.next();
            if (token.kind == Kind::endElement && m_scanner.getDepth() == 0) {
                unread.tell();
                replaced.tell();
                m_ignored.tell();
                repeated.tell();
                return;
            }
            if (token.kind != Kind::startElement) {
                continue;
            }
            auto const line = static_cast<std::uint32_t>(m_scanner.getLine(token.position));
            if (position++ == 0) {
                startList(a_listName, recordName, a_kind.member, a_member.empty(), line);
                a_member.reserve(a_nmbRecordNodes);
            }
            // Counted on by the scanner as it reads: never searched back.
            place.setRecord(token.position, line, m_scanner.getColumn(token.position), position);
            unread.locate(place, line);
            readRecordTree(m_scanner, place, tree, replaced);
            try {
                base::DeferredExceptionLog const deferred;
                RecordPlace::Current const current(place);
                a_member.emplace_back(tree);
            } catch (...) {
                rethrowLocated(RecordOrigins::describe(m_fileText, line, position, recordName));
            }
            auto const index = static_cast<std::uint32_t>(a_member.size() - 1);
            m_request.origins.add(a_kind.member, position, line);
            auto const inserted = keys.insert(index);
            if (!inserted.second) {
                repeated.add(line, [&] {
                    return concat("Skipped the record at ", m_request.origins.describe(a_kind.member, index), ": its ",
                                  shown(keyOf(a_member.back())), " repeat those of record ",
                                  m_request.origins.getPosition(a_kind.member, *inserted.first), " (line ",
                                  m_request.origins.getLine(a_kind.member, *inserted.first), ")");
                });
                a_member.pop_back();
                m_request.origins.removeLast(a_kind.member);
            }
        }
    }

private:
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
    base::XmlCuts const& m_cuts;
    std::string const& m_fileText;
    IgnoredTexts& m_ignored;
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
void readList(ListFile& a_file, fs::path const& a_path, Structure const& a_structure, Request& a_request) {
    if (ListKind const* const kind = a_structure.kind) {
        std::string const& name = a_structure.rootName;
        std::size_t const nmb = a_structure.nmbRecordNodes;
        switch (kind->member) {
            case RecordList::changeoverTimes: a_file.read(*kind, name, a_request.changeoverTimes, nmb); break;
            case RecordList::controlRuns: a_file.read(*kind, name, a_request.controlRuns, nmb); break;
            case RecordList::lots: a_file.read(*kind, name, a_request.lots, nmb); break;
            case RecordList::lotsUnderTimeConstraint:
                a_file.read(*kind, name, a_request.lotsUnderTimeConstraint, nmb);
                break;
            case RecordList::processabilities: a_file.read(*kind, name, a_request.processabilities, nmb); break;
            case RecordList::timeConstraints: a_file.read(*kind, name, a_request.timeConstraints, nmb); break;
            case RecordList::productionTargets: a_file.read(*kind, name, a_request.productionTargets, nmb); break;
            case RecordList::routes: a_file.read(*kind, name, a_request.routes, nmb); break;
            case RecordList::tools: a_file.read(*kind, name, a_request.tools, nmb); break;
            case RecordList::toolStates: a_file.read(*kind, name, a_request.toolStates, nmb); break;
            case RecordList::transportTimes: a_file.read(*kind, name, a_request.transportTimes, nmb); break;
        }
        return;
    }
    char const* nearest = nullptr;
    std::size_t nearestDistance = 3;  // farther roots name no list in particular
    for (ListKind const& kind : listKinds()) {
        if (std::size_t const distance = editDistance(a_structure.rootName, kind.list); distance < nearestDistance) {
            nearest = kind.list;
            nearestDistance = distance;
        }
    }
    BASE_LOG(getLogger(), warning) << "Skipped " << a_path << ": its root element <"
                                   << base::xml::shown(a_structure.rootName) << "> names no list"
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
    // from what was kept of it.
    base::FileInputBuffer file;
    openListFile(a_file, file);
    base::XmlInput input(file, false, file.getSize());
    std::string const fileText = concat(a_file);
    Structure structure;
    IgnoredTexts ignored(fileText);
    {
        XmlScanner check(input, xmlError(a_file, &file));
        scanStructure(check, fileText, structure, ignored);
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
    XmlScanner scanner(text, xmlError(a_file), &input.getCuts());
    ListFile list(scanner, text, input.getCuts(), fileText, ignored, a_request);
    readList(list, a_file, structure, a_request);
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
