/*
 * Turns configuration text into a truth value and back, comparing the text untrimmed, so "true"
 * with a leading blank reads as false, not as none.
 */
#include "zqVeltrinAdapter/BoolTranslator.h"

#include <boost/algorithm/string/predicate.hpp>

namespace zqVeltrinAdapter {

boost::optional<bool> BoolTranslator::get_value(std::string const& a_text) const {
    if (a_text.empty()) {
        return boost::none;
    }
    return boost::algorithm::iequals(a_text, "true") || boost::algorithm::iequals(a_text, "yes") || a_text == "1";
}

boost::optional<std::string> BoolTranslator::put_value(bool a_value) const {
    return std::string(a_value ? "true" : "false");
}

}  // namespace zqVeltrinAdapter
