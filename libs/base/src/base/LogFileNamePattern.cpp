/*
 * Splits the last part of a path pattern once, at construction, around its first counter
 * placeholder, and builds names from the pieces on request. The constructor only finds the
 * counter; time placeholders stay in the two pieces until makeName passes each through formatTime.
 * The counter's digits are put between them afterwards, so the time facet never sees them.
 */
#include "base/LogFileNamePattern.h"

#include <cctype>
#include <locale>
#include <sstream>
#include <stdexcept>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/operations.hpp>

namespace base {

namespace {

// A file name has at most 255 bytes: a wider counter could never be used.
constexpr unsigned MAX_COUNTER_WIDTH = 255;

// The text with the time facet's placeholders filled in.
std::string formatTime(std::string const& a_format, boost::posix_time::ptime const& a_time) {
    if (a_format.find('%') == std::string::npos) {
        return a_format;
    }
    std::ostringstream stream;
    // The locale owns the facet and deletes it, so the new needs no matching delete.
    stream.imbue(std::locale(std::locale::classic(), new boost::posix_time::time_facet(a_format.c_str())));
    stream << a_time;
    return stream.str();
}

}  // namespace

LogFileNamePattern::LogFileNamePattern(boost::filesystem::path const& a_pattern)
    : m_folder(a_pattern.has_parent_path() ? boost::filesystem::absolute(a_pattern.parent_path())
                                           : boost::filesystem::current_path()),
      m_fileNamePattern(a_pattern.filename()) {
    std::string const name = m_fileNamePattern.string();
    std::size_t position = 0;
    while ((position = name.find('%', position)) != std::string::npos && position + 1 < name.size()) {
        if (name[position + 1] == '%') {
            // Skipping both characters keeps "%%N" from being read as a counter.
            position += 2;
            continue;
        }
        std::size_t end = position + 1;
        unsigned width = 0;
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) != 0) {
            width = width * 10 + static_cast<unsigned>(name[end] - '0');
            // Checked after each digit, so width never exceeds 2559 and cannot overflow, however
            // many digits follow.
            if (width > MAX_COUNTER_WIDTH) {
                throw std::invalid_argument("the counter of '" + a_pattern.string() + "' is wider than " +
                                            std::to_string(MAX_COUNTER_WIDTH) + " digits");
            }
            ++end;
        }
        if (end < name.size() && name[end] == 'N') {
            m_hasCounter = true;
            // "run_%3N.log" gives "run_", 3 and ".log"; a plain "%N" gives width 0, hence no
            // padding.
            m_counterWidth = width;
            m_beforeCounter = name.substr(0, position);
            m_afterCounter = name.substr(end + 1);
            return;
        }
        position += 2;
    }
    m_beforeCounter = name;
}

boost::filesystem::path LogFileNamePattern::makeName(unsigned a_counter) const {
    // Read once, so that the text on both sides of the counter shows the same moment.
    boost::posix_time::ptime const now = boost::posix_time::microsec_clock::local_time();
    std::string name = formatTime(m_beforeCounter, now);
    if (m_hasCounter) {
        std::string const counter = std::to_string(a_counter);
        // With width 3, 7 becomes "007", while 1234 stays whole.
        if (counter.size() < m_counterWidth) {
            name.append(m_counterWidth - counter.size(), '0');
        }
        name += counter;
        name += formatTime(m_afterCounter, now);
    }
    return m_folder / name;
}

}  // namespace base
