#include "base/DocumentScanner.h"

#include <algorithm>

#include "base/stringtools.h"
#include "base/xmlPrescan.h"
#include "base/xmlReferences.h"

namespace base::persistence::detail {

namespace {

using stringtools::concat;
using Kind = XmlScanner::Token::Kind;

bool isSpace(int a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n'; }

// Ends the check at a fault.
struct Fault {};

}  // namespace

TakenDocument DocumentScanner::scan() {
    take();
    TakenDocument document;
    try {
        check();
    } catch (Fault const&) {
        m_scanner = nullptr;
        m_text.resize(m_faultOffset);
        document.fault = std::move(m_fault);
    }
    document.text = std::move(m_text);
    return document;
}

int DocumentScanner::next() {
    int const c = m_source.sbumpc();
    if (c != EOF_CHAR) {
        m_text.push_back(static_cast<char>(c));
    }
    return c;
}

// Only tags, comments, CDATA sections, processing instructions and the
// document type are told apart here, so that the end of the root element is
// found; the check reads the text as XML.
void DocumentScanner::take() {
    long depth = 0;
    int c = 0;
    while ((c = next()) != EOF_CHAR) {
        if (c != '<') {
            continue;
        }
        c = next();
        if (c == '?') {
            takePast("?>");
        } else if (c == '!') {
            c = next();
            if (c == '-') {
                takePast("-->");
            } else if (c == '[') {
                takePast("]]>");
            } else if (c != EOF_CHAR && c != '>') {
                takeDocumentType();
            }
        } else if (c == '/') {
            takeTag();
            if (--depth <= 0) {
                takeRest();
                return;
            }
        } else if (c != EOF_CHAR && c != '>') {
            if (!takeTag()) {
                ++depth;
            } else if (depth == 0) {
                takeRest();
                return;
            }
        }
    }
}

void DocumentScanner::takePast(std::string_view a_terminator) {
    std::size_t matched = 0;
    int c = 0;
    while (matched < a_terminator.size() && (c = next()) != EOF_CHAR) {
        if (c == a_terminator[matched]) {
            ++matched;
        } else if (c != a_terminator[0]) {
            matched = 0;
        } else if (matched == 0 || a_terminator[matched - 1] != c) {
            matched = 1;
        }  // else a repeated mark keeps what was matched: "--->", "]]]>", "??>"
    }
}

bool DocumentScanner::takeTag() {
    int quote = 0;
    int previous = 0;
    int c = 0;
    while ((c = next()) != EOF_CHAR) {
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return previous == '/';
        }
        previous = c;
    }
    return false;
}

void DocumentScanner::takeDocumentType() {
    int brackets = 0;
    int quote = 0;
    int c = 0;
    while ((c = next()) != EOF_CHAR) {
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '<' && brackets > 0 && peek() == '!') {
            next();
            if (peek() == '-') {
                next();
                takePast("-->");  // a comment may hold quotes and brackets
            }
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return;
        }
    }
}

void DocumentScanner::takeRest() {
    while (true) {
        while (isSpace(peek())) {
            next();
        }
        int c = peek();
        if (c == EOF_CHAR) {
            return;
        }
        next();
        if (c != '<') {
            return;  // text after the root element, which the check refuses
        }
        c = peek();
        if (c == '!') {
            next();
            if (peek() != '-') {
                takeTag();  // refused by the check
                return;
            }
            takePast("-->");
            continue;
        }
        if (c != '?') {
            takeTag();  // a second root element or a stray closing tag, refused by the check
            return;
        }
        next();
        std::string target;
        while ((c = peek()) != EOF_CHAR && !isSpace(c) && c != '?' && target.size() < 4) {
            target.push_back(static_cast<char>(next()));
        }
        if (target == "xml" && isSpace(c) && !m_toTheEnd) {
            // The next document begins: hand "<?xml" back to the stream.
            bool handedBack = true;
            for (auto it = m_text.rbegin(); it != m_text.rbegin() + 5 && handedBack; ++it) {
                handedBack = m_source.sputbackc(*it) != EOF_CHAR;
            }
            if (handedBack) {
                m_text.resize(m_text.size() - 5);
                return;
            }
        }
        takePast("?>");
    }
}

void DocumentScanner::check() {
    XmlScanner scanner(m_text, [this](std::size_t a_line, std::size_t a_column, std::string const& a_reason) {
        m_fault = concat("line ", a_line, ", column ", a_column, ": ", a_reason);
        // The offset of the place: the start of its line and the column.
        std::size_t offset = 0;
        for (std::size_t line = 1; line < a_line; ++line) {
            offset = m_text.find('\n', offset) + 1;
        }
        m_faultOffset = std::min(m_text.size(), offset + a_column - 1);
        throw Fault();
    });
    m_scanner = &scanner;
    while (true) {
        XmlScanner::Token const& token = scanner.next();
        switch (token.kind) {
            case Kind::end: m_scanner = nullptr; return;
            case Kind::startElement: {
                if (scanner.getDepth() == 1 && scanner.isAfterRootElement()) {
                    fail(token.position, concat("a second root element <", shortened(std::string(token.name)), ">"));
                }
                for (XmlScanner::Attribute const& attribute : scanner.getAttributes()) {
                    checkData(attribute.value, true);
                }
                Element element;
                element.name = token.name;
                element.position = token.position;
                element.isCount = token.name == "count";
                m_open.push_back(std::move(element));
                break;
            }
            case Kind::endElement: close(); break;
            case Kind::text:
                checkData(token.text, true);
                if (m_open.back().isCount && m_open.back().countText.size() < MAX_COUNT_TEXT) {
                    m_open.back().countText.append(token.text.substr(0, MAX_COUNT_TEXT));
                }
                break;
            case Kind::cdata: checkData(token.text, false); break;
            case Kind::comment: break;
        }
    }
}

void DocumentScanner::fail(char const* a_position, std::string const& a_reason) {
    m_scanner->fail(a_position, a_reason);
}

void DocumentScanner::checkData(std::string_view a_raw, bool a_references) {
    std::size_t const offset = xml::findUnstorable(a_raw, a_references);
    if (offset != std::string_view::npos) {
        fail(a_raw.data() + offset, "the document holds " + xml::describeUnstorable(a_raw, offset));
    }
    if (!a_references) {
        return;
    }
    // The archive decodes a character reference into one byte.
    for (std::size_t at = a_raw.find("&#"); at != std::string_view::npos; at = a_raw.find("&#", at + 2)) {
        unsigned long code = 0;
        if (xml::readCharacterReference(a_raw.substr(at), code) && code > 0x7F) {
            fail(a_raw.data() + at,
                 concat("the document holds a reference to the character U+", std::hex, std::uppercase, code,
                        "; only references to ASCII characters are read, the character itself must be written"));
        }
    }
}

void DocumentScanner::checkCount(Element const& a_element) {
    if (a_element.hasCount && a_element.count != a_element.nmbItems) {
        fail(a_element.countPosition, concat("the list '", shortened(std::string(a_element.name)),
                                             "' gives the count ", a_element.count, " but holds ",
                                             a_element.nmbItems, " items"));
    }
}

void DocumentScanner::close() {
    Element element = std::move(m_open.back());
    m_open.pop_back();
    checkCount(element);
    if (m_open.empty()) {
        return;
    }
    Element& parent = m_open.back();
    if (element.name == "item") {
        ++parent.nmbItems;
    } else if (element.isCount) {
        // A number as the archive reads it; anything else it refuses itself.
        std::size_t const begin = element.countText.find_first_not_of(" \t\r\n");
        std::size_t const end = element.countText.find_last_not_of(" \t\r\n");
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
        parent.countPosition = element.position;
    }
}

}  // namespace base::persistence::detail
