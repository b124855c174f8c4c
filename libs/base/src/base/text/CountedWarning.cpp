/*
 * Words the closing count of a repeated warning and logs it at warning level. The destructor calls
 * tell, so the count comes out at the latest when the object ends. The logger is held by reference
 * and must outlive the object.
 */
#include "base/text/CountedWarning.h"

#include <utility>

namespace base {

CountedWarning::CountedWarning(log::Logger& a_logger, std::string a_file, std::string a_kind, Unit a_unit)
    : m_logger(a_logger), m_file(std::move(a_file)), m_kind(std::move(a_kind)), m_unit(a_unit) {}

CountedWarning::~CountedWarning() {
    try {
        tell();
    } catch (...) {
        // A warning that cannot be logged is lost, not a second failure.
    }
}

void CountedWarning::tell() {
    if (m_told || m_count <= NMB_TOLD) {
        return;
    }
    // Set before logging, so that the destructor does not try again when say throws. With 44
    // places counted, 41 are told here.
    m_told = true;
    say(describeMore(m_file, m_count - NMB_TOLD, m_unit, m_kind, m_lastLine));
}

std::string CountedWarning::describeMore(std::string const& a_file, std::uint64_t a_nmbMore, Unit a_unit,
                                         std::string const& a_kind, std::uint64_t a_lastLine) {
    char const* const unit = a_unit == Unit::lines     ? (a_nmbMore == 1 ? " more line" : " more lines")
                             : a_unit == Unit::records ? (a_nmbMore == 1 ? " more record" : " more records")
                                                       : (a_nmbMore == 1 ? " more place" : " more places");
    std::string text = a_file.empty() ? std::string() : a_file + ": ";
    text += std::to_string(a_nmbMore) + unit + " alike (" + a_kind + ")";
    if (a_lastLine != 0) {
        text += ", up to line " + std::to_string(a_lastLine);
    }
    return text;
}

void CountedWarning::say(std::string const& a_text) { BASE_LOG(m_logger, warning) << a_text; }

}  // namespace base
