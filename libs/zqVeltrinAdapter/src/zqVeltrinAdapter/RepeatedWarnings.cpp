/*
 * Sends repeated-fault warnings to the log, with whatever is still held back going out at
 * destruction at the latest.
 */
#include "zqVeltrinAdapter/RepeatedWarnings.h"

#include "zqVeltrinAdapter/Logging.h"

namespace zqVeltrinAdapter {

RepeatedWarnings::~RepeatedWarnings() { tell(); }

void RepeatedWarnings::say(std::string const& a_text) { BASE_LOG(getLogger(), warning) << a_text; }

void RepeatedWarnings::tell() {
    for (Fault const& fault : m_faults) {
        if (fault.m_nmbLines > NMB_TOLD_EACH) {
            // The held text itself stands for one line, hence the extra 1: of 5 lines, 3 were
            // told, 1 is quoted and 1 is counted.
            say(fault.m_firstCounted + moreLinesAlike(fault.m_nmbLines - NMB_TOLD_EACH - 1));
        }
    }
    // Cleared together, since m_indices holds positions in m_faults.
    m_faults.clear();
    m_indices.clear();
}

std::string moreLinesAlike(std::size_t a_nmbMore) {
    if (a_nmbMore == 0) {
        return std::string();
    }
    return ", and " + std::to_string(a_nmbMore) + (a_nmbMore == 1 ? " more line" : " more lines") +
           " of the file alike";
}

}  // namespace zqVeltrinAdapter
