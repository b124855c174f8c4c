#pragma once

#include <string>

#include <boost/log/expressions/filter.hpp>
#include <boost/log/expressions/formatter.hpp>
#include <boost/log/sinks/auto_newline_mode.hpp>
#include <boost/log/utility/setup/from_settings.hpp>
#include <boost/optional.hpp>

// The keys that the sinks of log.ini made by this system's own factories
// (base::TextFileSinkFactory, base::ConsoleSinkFactory) share, read as the
// logging library reads them. A value that cannot be read raises
// std::invalid_argument naming the key and the value.
namespace base::logSinkSettings {

using Section = boost::log::sink_factory<char>::settings_section;

boost::optional<std::string> valueOf(Section const& a_settings, char const* a_key);

// Raises std::invalid_argument "<key> must be <expected>, not "<value>"".
[[noreturn]] void refuse(char const* a_key, std::string const& a_expected, std::string const& a_value);

// true, false, 1 or 0 (in any case); a_default without the key.
bool readFlag(Section const& a_settings, char const* a_key, bool a_default);

// AutoNewline: Disabled, AlwaysInsert or InsertIfMissing (the default).
boost::log::sinks::auto_newline_mode readAutoNewline(Section const& a_settings);

// Filter and Format: without the key every record passes, and the message
// alone is written.
boost::log::filter readFilter(Section const& a_settings);
boost::log::formatter readFormat(Section const& a_settings);

}  // namespace base::logSinkSettings
