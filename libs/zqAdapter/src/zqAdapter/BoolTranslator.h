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

    // What a readable text is, for messages: the texts read plainly.
    std::string expected() const;
    // Reads the text as get_value does; for a text other than true, yes,
    // false, no (in any letter case), 1 and 0 a_irregularity receives why it
    // is not plainly the value read.
    boost::optional<bool> read(std::string const& a_text, std::string& a_irregularity) const;
    // "true" or "false".
    std::string shown(bool a_value) const { return *put_value(a_value); }
};

}  // namespace zqAdapter
