/*
 * Cuts a stream into tokens at blanks, fetching a new line when the current one has no token left.
 * nextToken leaves the token, the position behind it and its line number in members, from which
 * the conversions and the fault messages work.
 */
#include "importer/TokenScanner.h"

#include "base/core/stringtools.h"
#include "importer/readerSupport.h"

namespace importer {

namespace {
char const* const BLANKS = " \t\r\n\v\f";
}

TokenScanner::TokenScanner(std::istream& a_stream) : m_parser(a_stream) {}

bool TokenScanner::nextToken() {
    m_token.clear();
    std::string::size_type begin = m_line.find_first_not_of(BLANKS, m_position);
    while (begin == std::string::npos) {
        if (!m_parser) {
            m_atEnd = true;
            return false;
        }
        m_line = m_parser.getLine();
        ++m_lineNumber;
        m_position = 0;
        begin = m_line.find_first_not_of(BLANKS);
    }
    std::string::size_type const end = m_line.find_first_of(BLANKS, begin);
    m_position = end == std::string::npos ? m_line.size() : end;
    m_token.assign(m_line, begin, m_position - begin);
    return true;
}

boost::optional<UnreadText> TokenScanner::unreadText() {
    if (!nextToken()) {
        return boost::none;
    }
    // The position stands just behind the token, so going back by its length finds its start: for
    // "ab" in "12 ab cd" that is 5 - 2 = 3, which gives "ab cd".
    return UnreadText{m_lineNumber, m_line.substr(m_position - m_token.size()), std::string()};
}

void TokenScanner::raiseReadFailure(char const* a_what) const {
    // Without the end of the input, a token was there but did not convert.
    std::string const found =
        m_atEnd ? std::string("the end of the input") : base::stringtools::concat('"', shownToken(m_token), '"');
    m_parser.throwException(base::stringtools::concat("Failed to read from stream. Expected ", a_what, ", found ",
                                                      found, "."));
}

}  // namespace importer

namespace importer {

void TokenScanner::raiseNegativeDuration(base::Duration::Rep a_seconds, char const* a_what) const {
    importer::raiseNegativeDuration(a_seconds, m_lineNumber, a_what);
}

}  // namespace importer
