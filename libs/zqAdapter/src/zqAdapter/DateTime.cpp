#include "zqAdapter/DateTime.h"

#include "base/format.h"

namespace zqAdapter {

boost::optional<DateTime> DateTime::Translator::get_value(std::string const& a_text) const {
    // The second reading would take the empty text for midnight of 1970-01-01.
    if (a_text.empty()) {
        return boost::none;
    }
    std::optional<base::PointInTime> point = base::format::pointInTimeFromIso8601(a_text);
    if (!point) {
        point = base::format::pointInTimeFromIso8601("1970-01-01T" + a_text);
    }
    if (!point) {
        return boost::none;
    }
    return DateTime(*point);
}

boost::optional<std::string> DateTime::Translator::put_value(DateTime const& a_value) const {
    return base::format::asISO8601(a_value.m_pointInTime, ":", ".", true);
}

}  // namespace zqAdapter
