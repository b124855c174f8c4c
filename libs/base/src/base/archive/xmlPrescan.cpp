#include "base/archive/xmlPrescan.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/archive/DocumentScanner.h"
#include "base/archive/persistence.h"
#include "base/core/stringtools.h"

namespace base::persistence::detail {

namespace {

bool isSpace(char a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n'; }

// Skips white space and takes everything up to and including the next '>'.
// Returns the taken text (white space included), so that it can be handed
// back whole.
std::string takeTag(std::istream& a_stream, std::string& a_tag) {
    std::string taken;
    std::streambuf& buffer = *a_stream.rdbuf();
    int c = buffer.sgetc();
    while (c != std::char_traits<char>::eof() && isSpace(static_cast<char>(c))) {
        taken.push_back(static_cast<char>(buffer.sbumpc()));
        c = buffer.sgetc();
    }
    std::size_t const tagBegin = taken.size();
    while (c != std::char_traits<char>::eof() && taken.size() - tagBegin < MAX_TAG_LENGTH) {
        taken.push_back(static_cast<char>(buffer.sbumpc()));
        if (taken.back() == '>') {
            break;
        }
        c = buffer.sgetc();
    }
    a_tag = taken.substr(tagBegin);
    return taken;
}

// The element name of a start or end tag ("<Name ...>" or "</Name>").
std::string tagName(std::string const& a_tag, std::size_t a_nameBegin) {
    std::size_t end = a_nameBegin;
    while (end < a_tag.size() && !isSpace(a_tag[end]) && a_tag[end] != '>' && a_tag[end] != '/') {
        ++end;
    }
    return a_tag.substr(a_nameBegin, end - a_nameBegin);
}

// The value of the named attribute of a start tag, if it has one.
bool attributeValue(std::string const& a_tag, std::string const& a_name, std::string& a_value) {
    std::size_t position = 1 + tagName(a_tag, 1).size();
    while (position < a_tag.size()) {
        while (position < a_tag.size() && isSpace(a_tag[position])) {
            ++position;
        }
        std::size_t const nameBegin = position;
        while (position < a_tag.size() && !isSpace(a_tag[position]) && a_tag[position] != '=' &&
               a_tag[position] != '>' && a_tag[position] != '/') {
            ++position;
        }
        std::string const name = a_tag.substr(nameBegin, position - nameBegin);
        while (position < a_tag.size() && isSpace(a_tag[position])) {
            ++position;
        }
        if (name.empty() || position >= a_tag.size() || a_tag[position] != '=') {
            return false;
        }
        ++position;
        while (position < a_tag.size() && isSpace(a_tag[position])) {
            ++position;
        }
        if (position >= a_tag.size() || (a_tag[position] != '"' && a_tag[position] != '\'')) {
            return false;
        }
        char const quote = a_tag[position++];
        std::size_t const valueEnd = a_tag.find(quote, position);
        if (valueEnd == std::string::npos) {
            return false;
        }
        if (name == a_name) {
            a_value = a_tag.substr(position, valueEnd - position);
            return true;
        }
        position = valueEnd + 1;
    }
    return false;
}

// What the tag is when it is no element's: "a comment" and the like.
char const* markupKind(std::string const& a_tag) {
    for (auto const& [begin, kind] : {std::pair<char const*, char const*>{"<!--", "a comment"},
                                      {"<![CDATA[", "a CDATA section"},
                                      {"<?", "a processing instruction"},
                                      {"<!", "a declaration"}}) {
        if (a_tag.rfind(begin, 0) == 0) {
            return kind;
        }
    }
    return nullptr;
}

}  // namespace

std::string shortened(std::string const& a_text) {
    constexpr std::size_t shown = 60;
    return a_text.size() <= shown ? a_text : a_text.substr(0, shown) + "...";
}

long readRootElement(std::istream& a_stream, PushbackStreambuf& a_buffer, std::string const& a_rootName) {
    std::string tag;
    std::string const taken = takeTag(a_stream, tag);
    a_buffer.pushBack(taken);
    if (tag.size() < 2 || tag[0] != '<' || tag[1] == '/') {
        raiseLoadError(
            stringtools::concat("expected the root element '", a_rootName, "', found '", shortened(tag), "'"));
    }
    // Markup the archive cannot read before its object.
    if (char const* const kind = markupKind(tag)) {
        raiseLoadError(stringtools::concat("expected the root element '", a_rootName, "', found ", kind));
    }
    std::string const name = tagName(tag, 1);
    if (name != a_rootName) {
        raiseLoadError(
            stringtools::concat("the root element is '", shortened(name), "', expected '", a_rootName, "'"));
    }
    std::string version;
    if (!attributeValue(tag, "version", version)) {
        return -1;
    }
    // A malformed number is left to the archive, which reports it.
    char* end = nullptr;
    errno = 0;
    unsigned long const value = std::strtoul(version.c_str(), &end, 10);
    if (version.empty() || *end != '\0' || errno != 0 || version[0] == '-' || value > 0xFFFFFFFFul) {
        return -1;
    }
    return static_cast<long>(value);
}

TakenDocument takeDocument(std::streambuf& a_source, bool a_toTheEnd, std::size_t a_sizeHint) {
    return DocumentScanner(a_source, a_toTheEnd, a_sizeHint).scan();
}

void TakenDocument::check() const {
    if (!fault.empty()) {
        raiseLoadError(fault);
    }
}

void checkDocumentEnd(std::istream& a_stream, PushbackStreambuf& a_buffer) {
    std::string tag;
    std::string const taken = takeTag(a_stream, tag);
    a_buffer.pushBack(taken);
    bool closes =
        tag.size() > 3 && tag.compare(0, 2, "</") == 0 && tag.back() == '>' && tagName(tag, 2) == "boost_serialization";
    if (closes) {
        for (std::size_t i = 2 + std::strlen("boost_serialization"); i + 1 < tag.size(); ++i) {
            closes = closes && isSpace(tag[i]);
        }
    }
    if (!closes) {
        char const* const kind = markupKind(tag);
        raiseLoadError(tag.empty()       ? std::string("the document ends before '</boost_serialization>'")
                       : kind != nullptr ? stringtools::concat("expected '</boost_serialization>', found ", kind)
                                         : "expected '</boost_serialization>', found '" + shortened(tag) + "'");
    }
}

}  // namespace base::persistence::detail
