#pragma once

#include <string>

#include <boost/optional.hpp>

namespace zqAdapter {

// "true"/"yes" in any letter case and "1" read as true, every other non-empty
// text as false; the empty text gives no value.
class BoolTranslator {
public:
    using internal_type = std::string;
    using external_type = bool;

    boost::optional<bool> get_value(std::string const& a_text) const;
    boost::optional<std::string> put_value(bool a_value) const;
};

}  // namespace zqAdapter
