#pragma once

#include <iosfwd>
#include <mutex>
#include <set>
#include <string>

namespace zqVeltrinRunner {

// The failures that end or spoil a run, each reported once on each
// destination: its text on a line of the error stream and one error record on
// the program's channel in every other sink (base::log::writeReportRecord). A
// failure whose text was reported already (a save that fails again when it is
// tried once more) is not repeated. Safe to call from several threads.
class FailureReport {
public:
    explicit FailureReport(std::ostream& a_stream);

    void report(std::string const& a_text);
    bool empty() const;

private:
    std::ostream& m_stream;
    mutable std::mutex m_mutex;
    std::set<std::string> m_reported;
};

}  // namespace zqVeltrinRunner
