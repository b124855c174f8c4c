#include "importer/LineValues.h"

#include <limits>

#include "base/stringtools.h"
#include "importer/readerSupport.h"

namespace importer {

namespace {

template <typename T>
T checkedCast(LineParser const& a_parser, std::int64_t a_value) {
    if (a_value < std::numeric_limits<T>::min() || a_value > std::numeric_limits<T>::max()) {
        a_parser.throwException(base::stringtools::concat("Value ", a_value, " is out of range ",
                                                          std::int64_t{std::numeric_limits<T>::min()}, " to ",
                                                          std::int64_t{std::numeric_limits<T>::max()}));
    }
    return static_cast<T>(a_value);
}

}  // namespace

LineValues::LineValues(LineParser const& a_parser, std::string const& a_line) : m_parser(a_parser), m_stream(a_line) {}

bool LineValues::tryReadInteger(std::int64_t& a_value) {
    std::int64_t value = 0;
    if (!(m_stream >> value)) {
        return false;
    }
    a_value = value;
    return true;
}

std::int64_t LineValues::readInteger(std::string const& a_message) {
    std::int64_t value = 0;
    if (!tryReadInteger(value)) {
        m_parser.throwException(a_message);
    }
    return value;
}

unsigned LineValues::readUnsigned(std::string const& a_message) {
    return checkedCast<unsigned>(m_parser, readInteger(a_message));
}

int LineValues::readInt(std::string const& a_message) { return checkedCast<int>(m_parser, readInteger(a_message)); }

base::Duration LineValues::readDuration(std::string const& a_message) {
    std::int64_t const value = readInteger(a_message);
    if (value < 0) {
        raiseNegativeDuration(value, m_parser.getLineNumber(), "a duration");
    }
    return base::Duration(checkedCast<base::Duration::Rep>(m_parser, value));
}

base::PointInTime LineValues::readPointInTime(std::string const& a_message) {
    return base::PointInTime(checkedCast<base::PointInTime::Rep>(m_parser, readInteger(a_message)));
}

bool LineValues::skipCharacters(unsigned a_nmbCharacters) {
    char character = 0;
    for (unsigned count = 0; count < a_nmbCharacters; ++count) {
        if (!(m_stream >> character)) {
            return false;
        }
    }
    return true;
}

bool LineValues::atEnd() {
    if (m_stream.eof()) {
        return true;
    }
    if (m_stream.fail()) {
        return false;  // a value that could not be read stands here
    }
    m_stream >> std::ws;
    return m_stream.eof();
}

std::string LineValues::rest() {
    m_stream.clear();
    m_stream >> std::ws;
    std::string text;
    std::getline(m_stream, text);
    return text;
}

void LineValues::expectEnd(std::string const& a_what) {
    if (!atEnd()) {
        m_parser.throwException("Unexpected text after " + a_what + ": '" + rest() + "'");
    }
}

}  // namespace importer
