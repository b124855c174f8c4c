/*
 * Looks up the attributes of a record and turns them into texts and numbers, with warnings and
 * errors that tell where the record stands. of() gives the attribute tree and find() searches it;
 * text(), routeStep() and optionalText() build on find() and differ in how they treat a missing,
 * empty or blank value. The translators return none for text they cannot read and leave the
 * reaction to their caller. The place comes from RecordPlace::current(), not from a parameter;
 * when it is null, messages go out without a location.
 */
#include "zqAdapter/attributes.h"

#include <cctype>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>

#include "base/core/stringtools.h"
#include "base/xml/xmlNames.h"
#include "zqAdapter/Logging.h"
#include "zqAdapter/RecordPlace.h"

namespace zqAdapter::attributes {

using base::stringtools::concat;
using boost::property_tree::ptree_bad_data;
using boost::property_tree::ptree_bad_path;

namespace {

// The cast matters: std::isspace is undefined for negative values, which a plain char may have.
bool isBlankCharacter(char a_c) { return std::isspace(static_cast<unsigned char>(a_c)) != 0; }

}  // namespace

// Compares byte by byte in the global locale, so letters of several bytes are not folded as a
// whole. The sizes are compared first, which also keeps other[i] in range.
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

// Takes decimal digits with an optional sign and blanks around them: " +42 " gives 42, while "-
// 5", "4.0" and an empty text give none.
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
    // A minus sign is refused for unsigned types whatever follows, so "-0" gives none there.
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
        // Testing after each digit bounds the value at 2^32, so the next multiplication by ten
        // stays far within 64 bits, however long the text is.
        if (value > std::int64_t{std::numeric_limits<std::uint32_t>::max()} + 1) {
            return boost::none;
        }
    }
    // Negated while still 64 bits wide: 2147483648 has no 32-bit signed form, but -2147483648 does
    // and passes the range check.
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

// The member bodies stand in this file, so other files can use just the types instantiated here.
// The limit in get_value() suits types of up to 32 bits.
template class IntegerTranslator<std::int32_t>;
template class IntegerTranslator<std::uint32_t>;

boost::optional<double> RealTranslator::get_value(std::string const& a_text) const {
    std::istringstream stream(a_text);
    // Makes '.' the decimal separator whatever the global locale says.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    if (stream.fail()) {
        return boost::none;
    }
    // Blanks may follow the number, anything else may not: "1.5 " is read, "1.5x" is not. The test
    // asks eof() and not fail(), since skipping blanks in a stream already at its end can set the
    // fail bit.
    stream >> std::ws;
    if (!stream.eof()) {
        return boost::none;
    }
    return value;
}

boost::optional<std::string> RealTranslator::put_value(double a_value) const {
    std::ostringstream stream;
    // The same locale as in get_value(), so the decimal separator written is the one read there.
    stream.imbue(std::locale::classic());
    stream << a_value;
    return stream.str();
}

Tree const& of(Tree const& a_element) {
    // "<xmlattr>" is the key under which the property-tree XML reader files an element's
    // attributes. The reference returned points into a_element and lives no longer than it.
    boost::optional<Tree const&> const attributes = a_element.get_child_optional("<xmlattr>");
    if (!attributes) {
        RecordPlace const* const place = RecordPlace::current();
        std::string const message = "Record without attributes, expected the attributes of its record element";
        throw PlacedError<ptree_bad_path>(ptree_bad_path(message, Tree::path_type("<xmlattr>", '\0')),
                                          place != nullptr ? locatedText(message, place->describe(place->start()))
                                                           : message);
    }
    return *attributes;
}

// An empty text counts as blank too; callers that treat the two differently test empty() as well.
bool isBlank(std::string const& a_text) {
    return a_text.find_first_not_of(" \t\n\r") == std::string::npos;
}

std::string shown(char const* a_name, std::string const& a_text) {
    return std::string(a_name) + "=\"" + base::xml::shown(a_text) + "\"";
}

std::string shown(char const* a_name, base::Duration a_duration) {
    // Infinity is tested first and written as a word, without asking for seconds.
    return a_duration.isInfinite() ? concat(a_name, "=infinite") : concat(a_name, "=", a_duration.getSeconds(), " s");
}

// Compares whole names, so a '.' in one is not taken as a path separator. If a name occurs twice,
// the first one is returned. The result refers into a_attributes.
boost::optional<Tree const&> find(Tree const& a_attributes, char const* a_name) {
    std::string_view const name(a_name);  // measured once, compared by length first
    for (auto const& attribute : a_attributes) {
        if (std::string_view(attribute.first) == name) {
            return attribute.second;
        }
    }
    return boost::none;
}

// a_fault is the fixed part of the message and is handed to warningOf() with the name; a_rest
// supplies the part that is built with the message.
void warn(char const* a_name, std::string const& a_text, std::string_view a_fault,
          std::function<std::string()> const& a_rest) {
    RecordPlace const* const place = RecordPlace::current();
    if (place == nullptr) {
        BASE_LOG(getLogger(), warning) << a_fault << a_rest() << " (" << shown(a_name, a_text) << ")";
        return;
    }
    // The function passed to add() captures the parameters by reference, so it must run before
    // warn() returns.
    place->warningOf(a_name, a_fault).add(place->line(), [&] {
        return locatedText(concat(a_fault, a_rest()), place->describeAttribute(a_name), shown(a_name, a_text));
    });
}

char const* const UNUSED = "the translation does not use it";
char const* const AS_NAMED = "it matches only the same text elsewhere";

// Does not return: text() dereferences the attribute straight after calling it.
void refuseMissing(char const* a_name, std::string const& a_expected) {
    RecordPlace const* const place = RecordPlace::current();
    std::string const message = concat("Missing attribute ", a_name, ", expected ", a_expected);
    // With '\0' as separator a '.' in the name does not split it into several path steps.
    throw PlacedError<ptree_bad_path>(ptree_bad_path(message, Tree::path_type(a_name, '\0')),
                                      place != nullptr ? locatedText(message, place->describeAttribute(a_name))
                                                       : message);
}

void refuseText(char const* a_name, std::string const& a_text, std::string const& a_expected) {
    RecordPlace const* const place = RecordPlace::current();
    // empty() is asked first because isBlank() holds for an empty text as well.
    std::string const message = concat(a_text.empty()     ? "Empty value"
                                       : isBlank(a_text) ? "Value of blanks only"
                                                         : "Value that cannot be read",
                                       ", expected ", a_expected);
    std::string const found = shown(a_name, a_text);
    throw PlacedError<ptree_bad_data>(ptree_bad_data(message, a_text),
                                      place != nullptr ? locatedText(message, place->describeAttribute(a_name), found)
                                                       : concat(message, " (", found, ")"));
}

// Throws with the original exception type and adds the attribute's text to the message.
void refuseOutOfRange(char const* a_name, std::string const& a_text,
                      base::PointInTime::OutOfRangeException const& a_error) {
    RecordPlace const* const place = RecordPlace::current();
    std::string const found = shown(a_name, a_text);
    throw PlacedError<base::PointInTime::OutOfRangeException>(
        a_error, place != nullptr ? locatedText(a_error.what(), place->describeAttribute(a_name), found)
                                  : concat(a_error.what(), " (", found, ")"));
}

std::string text(Tree const& a_attributes, char const* a_name, Empty a_empty, char const* a_whatFollows) {
    boost::optional<Tree const&> const child = find(a_attributes, a_name);
    if (!child) {
        refuseMissing(a_name, a_empty == Empty::refused ? "an identifier, not empty or blank" : "a text");
    }
    std::string const& value = child->data();
    // Empty::allowed lets an empty value pass silently but warns about blanks; Empty::refused
    // throws for both; otherwise both are kept with a warning. A value that is kept is returned as
    // it stands, untrimmed.
    if (isBlank(value) && (a_empty != Empty::allowed || !value.empty())) {
        if (a_empty == Empty::refused) {
            refuseText(a_name, value, "an identifier, not empty or blank");
        }
        warn(a_name, value, value.empty() ? "Empty value kept" : "Value of blanks only kept",
             [a_whatFollows] { return concat(": ", a_whatFollows); });
    }
    return value;
}

// A missing and an empty attribute both give an empty string after a warning, so the caller cannot
// tell them apart by the result. Blanks are returned as they are.
std::string routeStep(Tree const& a_attributes, char const* a_name) {
    char const* const ignored = "route record ignored, so no route goes on through it";
    boost::optional<Tree const&> const child = find(a_attributes, a_name);
    if (!child) {
        RecordPlace const* const place = RecordPlace::current();
        auto const message = [&] { return concat("Missing attribute ", a_name, "; ", ignored); };
        if (place == nullptr) {
            BASE_LOG(getLogger(), warning) << message();
        } else {
            // Located at the start of the record, as there is no attribute to point to.
            place->warningOf(a_name, "Missing attribute").add(place->line(), [&] {
                return locatedText(message(), place->describe(place->start()));
            });
        }
        return std::string();
    }
    std::string const& value = child->data();
    if (value.empty()) {
        warn(a_name, value, "Empty value", [ignored] { return concat("; ", ignored); });
    } else if (isBlank(value)) {
        warn(a_name, value, "Value of blanks only kept",
             [] { return std::string(": taken as a route step of that name"); });
    }
    return value;
}

// A missing and an empty attribute both give an empty string, here without a warning; a value of
// blanks is kept and reported.
std::string optionalText(Tree const& a_attributes, char const* a_name, char const* a_whatFollows) {
    boost::optional<Tree const&> const child = find(a_attributes, a_name);
    if (!child) {
        return std::string();
    }
    std::string const& value = child->data();
    if (!value.empty() && isBlank(value)) {
        warn(a_name, value, "Value of blanks only kept", [a_whatFollows] { return concat(": ", a_whatFollows); });
    }
    return value;
}

// True for an attribute with an empty value as well.
bool has(Tree const& a_attributes, char const* a_name) { return static_cast<bool>(find(a_attributes, a_name)); }

}  // namespace zqAdapter::attributes
