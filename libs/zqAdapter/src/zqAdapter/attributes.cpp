#include "zqAdapter/attributes.h"

#include <cctype>
#include <limits>
#include <locale>
#include <sstream>

#include "zqAdapter/Logging.h"
#include "zqAdapter/RecordPlace.h"

namespace zqAdapter::attributes {

namespace {

bool isBlankCharacter(char a_c) { return std::isspace(static_cast<unsigned char>(a_c)) != 0; }

}  // namespace

bool equalsIgnoringCase(std::string const& a_text, char const* a_other) {
    std::string const other(a_other);
    if (a_text.size() != other.size()) {
        return false;
    }
    std::locale const locale;
    for (std::size_t i = 0; i < a_text.size(); ++i) {
        if (std::toupper(a_text[i], locale) != std::toupper(other[i], locale)) {
            return false;
        }
    }
    return true;
}

template <typename Integer>
boost::optional<Integer> IntegerTranslator<Integer>::get_value(std::string const& a_text) const {
    std::size_t begin = 0;
    std::size_t end = a_text.size();
    while (begin < end && isBlankCharacter(a_text[begin])) {
        ++begin;
    }
    while (end > begin && isBlankCharacter(a_text[end - 1])) {
        --end;
    }
    bool negative = false;
    if (begin < end && (a_text[begin] == '+' || a_text[begin] == '-')) {
        negative = a_text[begin] == '-';
        ++begin;
    }
    if (begin == end || (negative && std::is_unsigned<Integer>::value)) {
        return boost::none;
    }
    std::int64_t value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        char const c = a_text[i];
        if (c < '0' || c > '9') {
            return boost::none;
        }
        value = value * 10 + (c - '0');
        if (value > std::int64_t{std::numeric_limits<std::uint32_t>::max()} + 1) {
            return boost::none;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value < std::int64_t{std::numeric_limits<Integer>::min()} ||
        value > std::int64_t{std::numeric_limits<Integer>::max()}) {
        return boost::none;
    }
    return static_cast<Integer>(value);
}

template <typename Integer>
std::string IntegerTranslator<Integer>::expected() const {
    return "a whole number from " + std::to_string(std::numeric_limits<Integer>::min()) + " to " +
           std::to_string(std::numeric_limits<Integer>::max());
}

template class IntegerTranslator<std::int32_t>;
template class IntegerTranslator<std::uint32_t>;

boost::optional<double> RealTranslator::get_value(std::string const& a_text) const {
    std::istringstream stream(a_text);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    if (stream.fail()) {
        return boost::none;
    }
    stream >> std::ws;
    if (!stream.eof()) {
        return boost::none;
    }
    return value;
}

boost::optional<std::string> RealTranslator::put_value(double a_value) const {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << a_value;
    return stream.str();
}

Tree const& of(Tree const& a_element) { return a_element.get_child("<xmlattr>"); }

bool isBlank(std::string const& a_text) {
    return a_text.find_first_not_of(" \t\n\r") == std::string::npos;
}

std::string shown(char const* a_name, std::string const& a_text) { return std::string(a_name) + "=\"" + a_text + "\""; }

boost::optional<Tree const&> find(Tree const& a_attributes, char const* a_name) {
    for (auto const& attribute : a_attributes) {
        if (attribute.first == a_name) {
            return attribute.second;
        }
    }
    return boost::none;
}

void warn(char const* a_name, std::string const& a_text, std::string const& a_message) {
    RecordPlace const* const place = RecordPlace::current();
    BASE_LOG(getLogger(), warning) << (place != nullptr
                                           ? locatedText(a_message, place->describeAttribute(a_name),
                                                         shown(a_name, a_text))
                                           : a_message + " (" + shown(a_name, a_text) + ")");
}

bool has(Tree const& a_attributes, char const* a_name) { return static_cast<bool>(find(a_attributes, a_name)); }

}  // namespace zqAdapter::attributes
