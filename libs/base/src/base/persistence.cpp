#include "base/persistence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include "base/Exception.h"
#include "base/filename.h"
#include "base/stringtools.h"
#include "base/xmlLimits.h"

namespace base::persistence::detail {

namespace {

// Longest tag taken from a document for the checks; the archive's own tags are
// far shorter, and a longer one is reported as what it is.
constexpr std::size_t MAX_TAG_LENGTH = 4096;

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

std::string shortened(std::string const& a_text) {
    constexpr std::size_t shown = 60;
    return a_text.size() <= shown ? a_text : a_text.substr(0, shown) + "...";
}

thread_local std::string const* t_loadingFile = nullptr;

[[noreturn]] void raiseLoadError(std::string const& a_reason) { raise<Exception>(loadErrorPrefix() + a_reason); }

std::string systemError(int a_errno) { return std::strerror(a_errno); }


}  // namespace

std::string loadErrorPrefix() {
    return t_loadingFile == nullptr ? std::string("Cannot load document: ") : "Cannot load '" + *t_loadingFile + "': ";
}

std::string const* setLoadingFile(std::string const* a_fileName) {
    std::string const* const previous = t_loadingFile;
    t_loadingFile = a_fileName;
    return previous;
}

void raiseUnsupportedClassVersion(std::string const& a_prefix, std::string const& a_className,
                                  unsigned int a_storedVersion, unsigned int a_knownVersion) {
    raise<Exception>(stringtools::concat(a_prefix, "class version ", a_storedVersion, " of ", a_className,
                                         " is newer than the supported version ", a_knownVersion));
}

void checkLibraryVersion(boost::serialization::library_version_type a_version) {
    auto const stored = static_cast<unsigned int>(a_version);
    auto const known = static_cast<unsigned int>(boost::archive::BOOST_ARCHIVE_VERSION());
    if (stored > known) {
        raiseLoadError(
            stringtools::concat("archive library version ", stored, " is newer than the supported version ", known));
    }
}

long readRootElement(std::istream& a_stream, PushbackStreambuf& a_buffer, std::string const& a_rootName) {
    std::string tag;
    std::string const taken = takeTag(a_stream, tag);
    a_buffer.pushBack(taken);
    if (tag.size() < 2 || tag[0] != '<' || tag[1] == '/') {
        raiseLoadError(
            stringtools::concat("expected the root element '", a_rootName, "', found '", shortened(tag), "'"));
    }
    std::string const name = tagName(tag, 1);
    if (name != a_rootName) {
        raiseLoadError(stringtools::concat("the root element is '", name, "', expected '", a_rootName, "'"));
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

namespace {

// Reads one document character by character, keeping the text and the line.
class DocumentScanner {
public:
    explicit DocumentScanner(std::streambuf& a_source) : m_source(a_source) {}

    std::string scan() {
        int c = 0;
        while ((c = next()) != EOF_CHAR) {
            if (c == '<') {
                if (tag()) {
                    return std::move(m_text);  // the outermost element is closed
                }
            } else {
                character(c);
            }
        }
        // The input ended inside the document: the archive reports where,
        // but no list may make it allocate for items that are not there.
        for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
            checkCount(*open);
        }
        return std::move(m_text);
    }

private:
    static constexpr int EOF_CHAR = std::char_traits<char>::eof();
    // Longest count text kept; a longer one is no number the archive reads.
    static constexpr std::size_t MAX_COUNT_TEXT = 40;

    struct Element {
        std::string name;
        unsigned line = 0;
        bool isCount = false;           // a "count" element, whose text is kept
        std::string countText;
        bool hasCount = false;          // a "count" child was closed
        std::uint64_t count = 0;
        unsigned countLine = 0;
        std::uint64_t nmbItems = 0;     // closed "item" children
    };

    int next() {
        int const c = m_source.sbumpc();
        if (c != EOF_CHAR) {
            m_text.push_back(static_cast<char>(c));
            if (c == '\n') {
                ++m_line;
            }
        }
        return c;
    }

    int peek() { return m_source.sgetc(); }

    [[noreturn]] void fail(std::string const& a_reason) const {
        raiseLoadError(stringtools::concat("line ", m_line, ": ", a_reason));
    }

    // A byte of text or of an attribute value: well-formed UTF-8 without
    // control characters other than tab and line ends.
    void checkByte(int a_c) {
        auto const byte = static_cast<unsigned char>(a_c);
        if (m_continuation > 0) {
            if ((byte & 0xC0) != 0x80 || (m_continuation == m_sequenceRest && byte < m_lowest) ||
                (m_continuation == m_sequenceRest && byte > m_highest)) {
                fail("the document holds a byte that is not UTF-8");
            }
            --m_continuation;
            return;
        }
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            fail(stringtools::concat("the document holds the control character ", static_cast<unsigned>(byte)));
        }
        if (byte < 0x80) {
            return;
        }
        // Lead byte: the number of continuation bytes and the range of the
        // first one (no overlong forms, no surrogates, nothing above U+10FFFF).
        m_lowest = 0x80;
        m_highest = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF) {
            m_continuation = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            m_continuation = 2;
            m_lowest = byte == 0xE0 ? 0xA0 : 0x80;
            m_highest = byte == 0xED ? 0x9F : 0xBF;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            m_continuation = 3;
            m_lowest = byte == 0xF0 ? 0x90 : 0x80;
            m_highest = byte == 0xF4 ? 0x8F : 0xBF;
        } else {
            fail("the document holds a byte that is not UTF-8");
        }
        m_sequenceRest = m_continuation;
    }

    void character(int a_c) {
        checkByte(a_c);
        if (!m_open.empty() && m_open.back().isCount && m_open.back().countText.size() < MAX_COUNT_TEXT) {
            m_open.back().countText.push_back(static_cast<char>(a_c));
        }
    }

    // Takes characters up to and including the terminator.
    void skipPast(std::string const& a_terminator) {
        std::size_t matched = 0;
        int c = 0;
        while (matched < a_terminator.size() && (c = next()) != EOF_CHAR) {
            checkByte(c);
            matched = c == a_terminator[matched] ? matched + 1 : (c == a_terminator[0] ? 1 : 0);
        }
    }

    std::string name() {
        std::string text;
        int c = peek();
        while (c != EOF_CHAR && c != '>' && c != '/' && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            checkByte(next());
            if (text.size() < MAX_TAG_LENGTH) {
                text.push_back(static_cast<char>(c));
            }
            c = peek();
        }
        return text;
    }

    // The rest of a start tag after its name, quoted values included;
    // returns whether the tag closes itself ("/>").
    bool restOfStartTag() {
        char quote = 0;
        char previous = 0;
        int c = 0;
        while ((c = next()) != EOF_CHAR) {
            checkByte(c);
            if (quote != 0) {
                if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote = static_cast<char>(c);
            } else if (c == '>') {
                return previous == '/';
            }
            previous = static_cast<char>(c);
        }
        return false;
    }

    // After '<': returns true when the tag closes the outermost element.
    bool tag() {
        int const c = peek();
        if (c == '?') {
            skipPast("?>");
        } else if (c == '!') {
            next();
            if (peek() == '-') {
                skipPast("-->");
            } else if (peek() == '[') {
                skipPast("]]>");
            } else {
                skipPast(">");
            }
        } else if (c == '/') {
            next();
            unsigned const line = m_line;
            std::string const closed = name();
            skipPast(">");
            if (m_open.empty()) {
                return false;  // left to the archive
            }
            if (closed != m_open.back().name && m_open.size() > 1) {
                m_line = line;
                fail(stringtools::concat("'</", shortened(closed), ">' does not close '<", shortened(m_open.back().name),
                                         ">' of line ", m_open.back().line));
            }
            close();
            return m_open.empty();
        } else {
            if (m_open.size() == xml::MAX_NESTING_DEPTH) {
                fail(stringtools::concat("the elements are nested deeper than ", xml::MAX_NESTING_DEPTH, " levels"));
            }
            Element element;
            element.line = m_line;
            element.name = name();
            element.isCount = element.name == "count";
            m_open.push_back(std::move(element));
            if (restOfStartTag()) {
                close();
                return m_open.empty();
            }
        }
        return false;
    }

    void checkCount(Element const& a_element) const {
        if (a_element.hasCount && a_element.count > a_element.nmbItems) {
            raiseLoadError(stringtools::concat("line ", a_element.countLine, ": the list '",
                                               shortened(a_element.name), "' gives the count ", a_element.count,
                                               " but holds ", a_element.nmbItems, " items"));
        }
    }

    void close() {
        Element element = std::move(m_open.back());
        m_open.pop_back();
        checkCount(element);
        if (m_open.empty()) {
            return;
        }
        Element& parent = m_open.back();
        if (element.name == "item") {
            ++parent.nmbItems;
        } else if (element.name == "count") {
            // A number as the archive reads it; anything else it refuses itself.
            std::size_t begin = element.countText.find_first_not_of(" \t\r\n");
            std::size_t end = element.countText.find_last_not_of(" \t\r\n");
            if (begin == std::string::npos) {
                return;
            }
            std::string const digits = element.countText.substr(begin, end - begin + 1);
            if (digits.find_first_not_of("0123456789") != std::string::npos) {
                return;
            }
            std::uint64_t count = 0;
            for (char digit : digits) {
                count = count > (UINT64_MAX - 9) / 10 ? UINT64_MAX : count * 10 + static_cast<unsigned>(digit - '0');
            }
            parent.hasCount = true;
            parent.count = count;
            parent.countLine = element.line;
        }
    }

    std::streambuf& m_source;
    std::string m_text;
    unsigned m_line = 1;
    std::vector<Element> m_open;
    unsigned m_continuation = 0;
    unsigned m_sequenceRest = 0;
    unsigned char m_lowest = 0x80;
    unsigned char m_highest = 0xBF;
};

}  // namespace

std::string takeDocument(std::streambuf& a_source) { return DocumentScanner(a_source).scan(); }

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
        raiseLoadError(tag.empty() ? std::string("the document ends before '</boost_serialization>'")
                                   : "expected '</boost_serialization>', found '" + shortened(tag) + "'");
    }
}

void checkEndOfInput(boost::archive::archive_exception const& a_exception, std::istream& a_stream) {
    if (a_exception.code == boost::archive::archive_exception::input_stream_error &&
        std::char_traits<char>::eq_int_type(a_stream.rdbuf()->sgetc(), std::char_traits<char>::eof())) {
        raiseLoadError("unexpected end of the document");
    }
}

std::string fileNameText(std::wstring const& a_path) { return filename::toFsString(a_path); }

void openForReading(std::wstring const& a_path, FileInputBuffer& a_file) {
    std::string reason;
    if (!a_file.open(filename::toFsString(a_path), reason)) {
        raise<Exception>(stringtools::concat("Cannot load '", fileNameText(a_path), "': ", reason));
    }
}

void checkRead(std::wstring const& a_path, FileInputBuffer const& a_file) {
    if (a_file.getReadError() != 0) {
        raise<Exception>(
            stringtools::concat("Cannot load '", fileNameText(a_path), "': ", systemError(a_file.getReadError())));
    }
}

void writeTo(TemporaryFile& a_file, std::function<void(std::ostream&)> const& a_write) {
    try {
        a_write(a_file.getStream());
    } catch (boost::archive::archive_exception const& exception) {
        std::string const reason = a_file.getWriteError();
        raise<Exception>(stringtools::concat("Cannot save '", a_file.getTarget().string(),
                                             "': ", reason.empty() ? std::string(exception.what()) : reason));
    }
}

void replaceFile(std::wstring const& a_path, std::function<void(std::ostream&)> const& a_write) {
    TemporaryFile file{boost::filesystem::path(filename::toFsString(a_path))};
    writeTo(file, a_write);
    file.commit();
}

void replaceFile(std::wstring const& a_path, std::string const& a_contents) {
    replaceFile(a_path, [&a_contents](std::ostream& a_stream) {
        a_stream.write(a_contents.data(), static_cast<std::streamsize>(a_contents.size()));
    });
}

void raiseWithPrefix(std::string const& a_prefix, std::exception const& a_cause) {
    raise<Exception>(a_prefix + a_cause.what());
}

}  // namespace base::persistence::detail
