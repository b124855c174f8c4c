#include "base/DocumentScanner.h"

#include <algorithm>

#include "base/storableText.h"
#include "base/stringtools.h"
#include "base/utf8Lead.h"
#include "base/xmlLimits.h"
#include "base/xmlPrescan.h"

namespace base::persistence::detail {

std::string DocumentScanner::scan() {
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

int DocumentScanner::next() {
    int const c = m_source.sbumpc();
    if (c != EOF_CHAR) {
        m_text.push_back(static_cast<char>(c));
        if (c == '\n') {
            ++m_line;
        }
    }
    return c;
}

void DocumentScanner::fail(std::string const& a_reason) const {
    raiseLoadError(stringtools::concat("line ", m_line, ": ", a_reason));
}

void DocumentScanner::checkByte(int a_c) {
    auto const byte = static_cast<unsigned char>(a_c);
    if (m_continuation > 0) {
        if ((byte & 0xC0) != 0x80 || (m_continuation == m_sequenceRest && byte < m_lowest) ||
            (m_continuation == m_sequenceRest && byte > m_highest)) {
            fail("the document holds a byte that is not UTF-8");
        }
        m_codePoint = (m_codePoint << 6) | (byte & 0x3Fu);
        if (--m_continuation == 0 && !isXmlChar(m_codePoint)) {
            fail(stringtools::concat("the document holds the character U+", std::hex, std::uppercase, m_codePoint,
                                     ", which XML cannot hold"));
        }
        return;
    }
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
        fail(stringtools::concat("the document holds the control character ", static_cast<unsigned>(byte)));
    }
    if (byte < 0x80) {
        return;
    }
    // Lead byte: the number of continuation bytes and the range of the first one.
    unsigned lowest = 0;
    unsigned highest = 0;
    if (!readUtf8Lead(byte, m_continuation, lowest, highest)) {
        fail("the document holds a byte that is not UTF-8");
    }
    m_codePoint = byte & (0x3Fu >> m_continuation);
    m_lowest = static_cast<unsigned char>(lowest);
    m_highest = static_cast<unsigned char>(highest);
    m_sequenceRest = m_continuation;
}

void DocumentScanner::character(int a_c) {
    checkByte(a_c);
    checkReference(a_c);
    if (!m_open.empty() && m_open.back().isCount && m_open.back().countText.size() < MAX_COUNT_TEXT) {
        m_open.back().countText.push_back(static_cast<char>(a_c));
    }
}

void DocumentScanner::checkReference(int a_c) {
    // A character reference "&#<decimal>;" or "&#x<hex>;" in text, which the
    // archive decodes into one byte: what it names must be an ASCII character
    // XML can hold.
    constexpr unsigned long TOO_LARGE = 0x110000;
    switch (m_reference) {
    case Reference::None:
        break;
    case Reference::Ampersand:
        m_reference = a_c == '#' ? Reference::Hash : Reference::None;
        m_referenceValue = 0;
        m_referenceDigits = 0;
        return;
    case Reference::Hash:
        if (a_c == 'x') {
            m_reference = Reference::Hexadecimal;
            return;
        }
        m_reference = Reference::Decimal;
        [[fallthrough]];
    case Reference::Decimal:
    case Reference::Hexadecimal: {
        bool const hexadecimal = m_reference == Reference::Hexadecimal;
        int digit = -1;
        if (a_c >= '0' && a_c <= '9') {
            digit = a_c - '0';
        } else if (hexadecimal && a_c >= 'a' && a_c <= 'f') {
            digit = a_c - 'a' + 10;
        } else if (hexadecimal && a_c >= 'A' && a_c <= 'F') {
            digit = a_c - 'A' + 10;
        }
        if (digit >= 0) {
            ++m_referenceDigits;
            m_referenceValue = std::min(TOO_LARGE, m_referenceValue * (hexadecimal ? 16 : 10) + digit);
            return;
        }
        m_reference = Reference::None;
        if (a_c != ';' || m_referenceDigits == 0 || (m_referenceValue <= 0x7F && isXmlChar(m_referenceValue))) {
            break;
        }
        if (m_referenceValue >= TOO_LARGE) {
            fail("the document holds a reference to a character beyond U+10FFFF");
        }
        std::string const reference = stringtools::concat("the document holds a reference to the character U+",
                                                          std::hex, std::uppercase, m_referenceValue);
        if (!isXmlChar(m_referenceValue)) {
            fail(reference + ", which XML cannot hold");
        }
        // The archive would keep only the reference's lowest byte.
        fail(reference + "; only references to ASCII characters are read, the character itself must be written");
    }
    }
    if (a_c == '&') {
        m_reference = Reference::Ampersand;
    }
}

void DocumentScanner::skipPast(std::string const& a_terminator) {
    std::size_t matched = 0;
    int c = 0;
    while (matched < a_terminator.size() && (c = next()) != EOF_CHAR) {
        checkByte(c);
        matched = c == a_terminator[matched] ? matched + 1 : (c == a_terminator[0] ? 1 : 0);
    }
}

std::string DocumentScanner::name() {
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

bool DocumentScanner::restOfStartTag() {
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

bool DocumentScanner::tag() {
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

void DocumentScanner::checkCount(Element const& a_element) const {
    if (a_element.hasCount && a_element.count > a_element.nmbItems) {
        raiseLoadError(stringtools::concat("line ", a_element.countLine, ": the list '",
                                           shortened(a_element.name), "' gives the count ", a_element.count,
                                           " but holds ", a_element.nmbItems, " items"));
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

}  // namespace base::persistence::detail
