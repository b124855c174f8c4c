/*
 * Turns the text of a log sink's settings into the values the logging library takes. Each reader
 * fetches its key through valueOf and falls back to a default when the key is absent. Flags and
 * newline modes are matched without regard to case and end in refuse when no accepted word fits,
 * while filter and format texts go to Boost.Log's own parsers.
 */
#include "base/log/logSinkSettings.h"

#include <stdexcept>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/log/utility/setup/filter_parser.hpp>
#include <boost/log/utility/setup/formatter_parser.hpp>

namespace base::logSinkSettings {

// An absent key gives none, but a key with an empty value gives an empty string, so readFlag takes
// its default only for the former and refuses the latter.
boost::optional<std::string> valueOf(Section const& a_settings, char const* a_key) {
    return a_settings.property_tree().get_optional<std::string>(a_key);
}

void refuse(char const* a_key, std::string const& a_expected, std::string const& a_value) {
    throw std::invalid_argument(std::string(a_key) + " must be " + a_expected + ", not \"" + a_value + "\"");
}

bool readFlag(Section const& a_settings, char const* a_key, bool a_default) {
    boost::optional<std::string> const value = valueOf(a_settings, a_key);
    if (!value) {
        return a_default;
    }
    std::string const word = boost::algorithm::to_lower_copy(*value);
    if (word == "true" || word == "1") {
        return true;
    }
    if (word == "false" || word == "0") {
        return false;
    }
    // Quotes the value as written, not the lower-case copy: "Yes" is refused as "Yes". As refuse
    // never returns, no return value is needed here.
    refuse(a_key, "true or false", *value);
}

boost::log::sinks::auto_newline_mode readAutoNewline(Section const& a_settings) {
    boost::optional<std::string> const value = valueOf(a_settings, "AutoNewline");
    if (!value || boost::algorithm::iequals(*value, "InsertIfMissing")) {
        return boost::log::sinks::insert_if_missing;
    }
    if (boost::algorithm::iequals(*value, "Disabled")) {
        return boost::log::sinks::disabled_auto_newline;
    }
    if (boost::algorithm::iequals(*value, "AlwaysInsert")) {
        return boost::log::sinks::always_insert;
    }
    refuse("AutoNewline", "Disabled, AlwaysInsert or InsertIfMissing", *value);
}

boost::log::filter readFilter(Section const& a_settings) {
    boost::optional<std::string> const text = valueOf(a_settings, "Filter");
    return text ? boost::log::parse_filter(*text) : boost::log::filter();
}

boost::log::formatter readFormat(Section const& a_settings) {
    boost::optional<std::string> const text = valueOf(a_settings, "Format");
    return text ? boost::log::parse_formatter(*text) : boost::log::formatter();
}

}  // namespace base::logSinkSettings
