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

}  // namespace zqAdapter
