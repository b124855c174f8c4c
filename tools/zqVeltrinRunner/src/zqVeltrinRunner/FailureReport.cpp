/*
 * Writes each distinct failure text to the log and the stream, with one mutex guarding both the
 * set of known texts and the output.
 */
#include "zqVeltrinRunner/FailureReport.h"

#include <ostream>

#include "zqVeltrinRunner/Logging.h"

namespace zqVeltrinRunner {

FailureReport::FailureReport(std::ostream& a_stream) : m_stream(a_stream) {}

void FailureReport::report(std::string const& a_text) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    // insert yields false for a known text, which is then dropped.
    if (!m_reported.insert(a_text).second) {
        return;
    }
    base::log::writeReportRecord(getLogger(), a_text);
    m_stream << a_text << std::endl;
}

bool FailureReport::empty() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_reported.empty();
}

}  // namespace zqVeltrinRunner
