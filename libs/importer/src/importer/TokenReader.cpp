/*
 * Hands out the numbers of a stream one after another, whichever lines they stand on. Each read
 * first has findValue make sure that m_values holds a line with something left, and then leaves
 * the parsing to it. At the end of the input the try methods return false, while the others raise
 * the caller's message.
 */
#include "importer/TokenReader.h"

namespace importer {

TokenReader::TokenReader(std::istream& a_stream) : m_parser(a_stream) {}

bool TokenReader::findValue(std::string const* a_message) {
    // There are no values before the first line; after that, the loop also passes over blank
    // lines.
    while (!m_values || m_values->atEnd()) {
        if (!m_parser) {
            if (a_message) {
                m_parser.throwException(*a_message);
            }
            return false;
        }
        std::string const line = m_parser.getLine();
        m_values = std::make_unique<LineValues>(m_parser, line);
    }
    return true;
}

bool TokenReader::tryReadInteger(std::int64_t& a_value) { return findValue(nullptr) && m_values->tryReadInteger(a_value); }

bool TokenReader::tryReadInteger(std::int64_t& a_value, std::int64_t a_min, std::int64_t a_max,
                                 std::string const& a_what) {
    return findValue(nullptr) && m_values->tryReadInteger(a_value, a_min, a_max, a_what);
}

bool TokenReader::tryReadDuration(base::Duration& a_value, std::string const& a_what) {
    return findValue(nullptr) && m_values->tryReadDuration(a_value, a_what);
}

std::int64_t TokenReader::readInteger(std::string const& a_message) {
    // The result needs no check: given a message, findValue raises at the end of the input, so
    // m_values is set afterwards.
    findValue(&a_message);
    return m_values->readInteger(a_message);
}

unsigned TokenReader::readUnsigned(std::string const& a_message) {
    findValue(&a_message);
    return m_values->readUnsigned(a_message);
}

int TokenReader::readInt(std::string const& a_message) {
    findValue(&a_message);
    return m_values->readInt(a_message);
}

base::Duration TokenReader::readDuration(std::string const& a_message) {
    findValue(&a_message);
    return m_values->readDuration(a_message);
}

base::PointInTime TokenReader::readPointInTime(std::string const& a_message) {
    findValue(&a_message);
    return m_values->readPointInTime(a_message);
}

boost::optional<UnreadText> TokenReader::unreadText() {
    if (!findValue(nullptr)) {
        return boost::none;
    }
    // findValue has already left used-up lines behind, so the parser's line number is that of the
    // text returned.
    return UnreadText{m_parser.getLineNumber(), m_values->rest(), m_values->valueBeforeRest()};
}

void TokenReader::throwException(std::string const& a_message) const { m_parser.throwException(a_message); }

}  // namespace importer
