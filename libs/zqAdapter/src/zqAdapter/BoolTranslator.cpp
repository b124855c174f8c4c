/*
 * Turns boolean attribute texts into values and back, with get_value making the decision and read
 * adding a remark when a text counts as false merely because it matched nothing.
 */
#include "zqAdapter/BoolTranslator.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

boost::optional<bool> BoolTranslator::get_value(std::string const& a_text) const {
    if (a_text.empty()) {
        return boost::none;
    }
    return attributes::equalsIgnoringCase(a_text, "true") || attributes::equalsIgnoringCase(a_text, "yes") ||
           a_text == "1";
}

boost::optional<std::string> BoolTranslator::put_value(bool a_value) const {
    return std::string(a_value ? "true" : "false");
}

std::string BoolTranslator::expected() const { return "true, yes, 1, false, no or 0"; }

boost::optional<bool> BoolTranslator::read(std::string const& a_text, std::string& a_irregularity) const {
    boost::optional<bool> const value = get_value(a_text);
    if (!value || a_text == "1" || a_text == "0") {
        return value;
    }
    // A text such as "on" gets this far with the value false and matches none of the four words,
    // so it is reported, while "No" matches and leaves a_irregularity untouched.
    for (char const* plain : {"true", "yes", "false", "no"}) {
        if (attributes::equalsIgnoringCase(a_text, plain)) {
            return value;
        }
    }
    a_irregularity = "Boolean other than true, yes, 1, false, no or 0";
    return value;
}

}  // namespace zqAdapter
