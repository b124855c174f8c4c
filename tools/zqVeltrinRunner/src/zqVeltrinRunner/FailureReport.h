#pragma once

#include <iosfwd>
#include <mutex>
#include <set>
#include <string>

namespace zqVeltrinRunner {

// The failures that end or spoil a run, each reported once: one error record
// on the program's channel (unless the log is the error stream) and its text
// on a line of the error stream. A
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
