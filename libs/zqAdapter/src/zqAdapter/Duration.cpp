#include "zqAdapter/Duration.h"

#include "base/format.h"

namespace zqAdapter {

boost::optional<Duration> Duration::Translator::get_value(std::string const& a_text) const {
    std::optional<base::Duration> const duration = base::format::durationFromIso8601(a_text);
    if (!duration) {
        return boost::none;
    }
    return Duration(*duration);
}

boost::optional<std::string> Duration::Translator::put_value(Duration const& /*a_value*/) const { return boost::none; }

}  // namespace zqAdapter
