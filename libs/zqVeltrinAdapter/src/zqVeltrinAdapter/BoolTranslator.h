#pragma once

#include <string>

#include <boost/optional/optional.hpp>

namespace zqVeltrinAdapter {

// Truth values of the site configuration.
struct BoolTranslator {
    using internal_type = std::string;
    using external_type = bool;

    // None for the empty text; true for "true" or "yes" in any case, or "1";
    // false for anything else.
    boost::optional<bool> get_value(std::string const& a_text) const;
    // "true" or "false".
    boost::optional<std::string> put_value(bool a_value) const;
};

}  // namespace zqVeltrinAdapter
