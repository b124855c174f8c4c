/*
 * Gathers like warnings and logs them as one message, with the text of the first occurrence and a
 * count of the rest.
 */
#include "importer/RepeatedWarning.h"

#include <utility>

#include "base/core/stringtools.h"
#include "importer/Logging.h"

namespace importer {

RepeatedWarning::RepeatedWarning(std::string a_fileName) : m_fileName(std::move(a_fileName)) {}

RepeatedWarning::~RepeatedWarning() {
    try {
        // An exception leaving a destructor would end the program, hence the catch.
        tell();
    } catch (...) {
        // A warning that cannot be logged is lost, not a second failure.
    }
}

void RepeatedWarning::add(unsigned a_line, std::string const& a_text) {
    if (m_nmbOccurrences == 0) {
        m_firstText = a_text;
        m_firstLine = a_line;
    }
    m_lastLine = a_line;
    ++m_nmbOccurrences;
}

void RepeatedWarning::tell() {
    if (m_told || m_nmbOccurrences == 0) {
        return;
    }
    // Set before logging, so that the destructor does not try again if logging throws.
    m_told = true;
    std::string const more =
        m_nmbOccurrences == 1
            ? std::string()
            : base::stringtools::concat(" (and ", m_nmbOccurrences - 1, m_nmbOccurrences == 2 ? " more line" : " more lines",
                                        " alike, up to line ", m_lastLine, ")");
    BASE_LOG(getLogger(), warning) << m_fileName << ", line " << m_firstLine << ": " << m_firstText << more;
}

}  // namespace importer
