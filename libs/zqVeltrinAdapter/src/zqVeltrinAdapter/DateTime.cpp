/*
 * Converts between ISO 8601 text and points in time through base::format; text that cannot be read
 * gives none, not the 0 meaning no date.
 */
#include "zqVeltrinAdapter/DateTime.h"

#include "base/time/format.h"

namespace zqVeltrinAdapter {

boost::optional<DateTime> DateTime::Translator::get_value(std::string const& a_text) const {
    if (auto const point = base::format::pointInTimeFromIso8601(a_text)) {
        return DateTime(*point);
    }
    return boost::none;
}

boost::optional<std::string> DateTime::Translator::put_value(DateTime const& a_dateTime) const {
    return base::format::asISO8601(a_dateTime.get(), ":", ".", false);
}

}  // namespace zqVeltrinAdapter
