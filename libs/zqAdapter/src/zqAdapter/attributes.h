#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include <boost/optional.hpp>
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/ptree.hpp>

#include "base/time/PointInTime.h"
#include "zqAdapter/BoolTranslator.h"
#include "zqAdapter/DateTime.h"
#include "zqAdapter/Duration.h"
#include "zqAdapter/LocatedError.h"

// Reading the attributes of one record element of a ZQ XML list.
namespace zqAdapter::attributes {

using Tree = boost::property_tree::ptree;

// True when both texts have the same length and agree character by character
// after conversion to upper case under the global locale.
bool equalsIgnoringCase(std::string const& a_text, char const* a_other);

// Besides get_value and put_value, each translator of the records reads a
// text as get_value does saying why a text read is not plainly the value it
// gives (read; the reason stays empty when it is), says what its readable
// texts are (expected) and how messages show a value (shown).

// Reads a whole decimal integer of the type's range, optionally signed and
// surrounded by white space; a minus sign makes an unsigned value unreadable.
template <typename Integer>
class IntegerTranslator {
public:
    using internal_type = std::string;
    using external_type = Integer;

    boost::optional<Integer> get_value(std::string const& a_text) const;
    boost::optional<std::string> put_value(Integer a_value) const { return std::to_string(a_value); }

    // "a whole number from <min> to <max>"
    std::string expected() const;
    boost::optional<Integer> read(std::string const& a_text, std::string& /*a_irregularity*/) const {
        return get_value(a_text);
    }
    std::string shown(Integer a_value) const { return std::to_string(a_value); }
};

// Reads the whole text as a number of the stream conversion, optionally surrounded
// by white space.
class RealTranslator {
public:
    using internal_type = std::string;
    using external_type = double;

    boost::optional<double> get_value(std::string const& a_text) const;
    boost::optional<std::string> put_value(double a_value) const;

    std::string expected() const { return "a decimal number such as 2.5 or 2.5e3"; }
    boost::optional<double> read(std::string const& a_text, std::string& /*a_irregularity*/) const {
        return get_value(a_text);
    }
    std::string shown(double a_value) const { return *put_value(a_value); }
};

// Matches the whole text against the enumerator texts (given in value order)
// ignoring letter case; records are only read, so nothing is written.
template <typename Enumeration>
class EnumerationTranslator {
public:
    using internal_type = std::string;
    using external_type = Enumeration;

    template <std::size_t N>
    explicit EnumerationTranslator(char const* const (&a_texts)[N]) : m_texts(a_texts), m_nmbTexts(N) {}

    boost::optional<Enumeration> get_value(std::string const& a_text) const {
        for (std::size_t i = 0; i < m_nmbTexts; ++i) {
            if (equalsIgnoringCase(a_text, m_texts[i])) {
                return static_cast<Enumeration>(i);
            }
        }
        return boost::none;
    }
    boost::optional<std::string> put_value(Enumeration /*a_value*/) const { return boost::none; }

    // "<text>, <text> or <text> in any letter case"
    std::string expected() const {
        std::string texts;
        for (std::size_t i = 0; i < m_nmbTexts; ++i) {
            texts += (i == 0 ? "" : i + 1 == m_nmbTexts ? " or " : ", ") + std::string(m_texts[i]);
        }
        return texts + " in any letter case";
    }
    boost::optional<Enumeration> read(std::string const& a_text, std::string& /*a_irregularity*/) const {
        return get_value(a_text);
    }
    std::string shown(Enumeration a_value) const { return m_texts[static_cast<std::size_t>(a_value)]; }

private:
    char const* const* m_texts;
    std::size_t m_nmbTexts;
};

template <typename T>
struct DefaultTranslator {
    using type = boost::property_tree::id_translator<std::string>;
};
template <>
struct DefaultTranslator<std::int32_t> {
    using type = IntegerTranslator<std::int32_t>;
};
template <>
struct DefaultTranslator<std::uint32_t> {
    using type = IntegerTranslator<std::uint32_t>;
};
template <>
struct DefaultTranslator<double> {
    using type = RealTranslator;
};
template <>
struct DefaultTranslator<bool> {
    using type = BoolTranslator;
};
template <>
struct DefaultTranslator<DateTime> {
    using type = DateTime::Translator;
};
template <>
struct DefaultTranslator<Duration> {
    using type = Duration::Translator;
};

// The child "<xmlattr>"; refused as a missing attribute (see refuseMissing)
// when the element has none.
Tree const& of(Tree const& a_element);

// The first attribute of that name, or none; as the tree's own look-up finds it,
// without making a path of the name.
boost::optional<Tree const&> find(Tree const& a_attributes, char const* a_name);

// True when the text holds nothing but blanks (space, tab, line feed,
// carriage return), the empty text included.
bool isBlank(std::string const& a_text);

// `<name>="<text>"`, the attribute as a message shows it: a long text cut
// after 60 bytes (see base::xml::shown).
std::string shown(char const* a_name, std::string const& a_text);
// A time value as a message shows it: `<name>=<seconds> s`, or
// `<name>=infinite`.
std::string shown(char const* a_name, base::Duration a_duration);

// Warns about the attribute's text: the message, the fault (as "Empty
// value") followed by a_rest(), then the place of the attribute while the
// reader builds the record (see RecordPlace), the attribute and its text.
// There the warnings of one fault of one attribute are counted per file
// (RecordPlace::warningOf): the first records are told, the others counted,
// and a_rest is called for those told only.
void warn(char const* a_name, std::string const& a_text, std::string_view a_fault,
          std::function<std::string()> const& a_rest);

// The warning about a text read that is not plainly the value it gives.
template <typename T, typename Translator>
[[gnu::cold]] [[gnu::noinline]] void warnIrregular(char const* a_name, std::string const& a_text,
                                                   std::string const& a_irregularity, Translator const& a_translator,
                                                   T const& a_value) {
    warn(a_name, a_text, a_irregularity, [&] { return ", read as " + a_translator.shown(a_value); });
}

// Refuses a date-time outside the range the system holds as refuseText does a
// text that cannot be read, with the exception's text as the message (a
// PlacedError of its type).
[[noreturn]] void refuseOutOfRange(char const* a_name, std::string const& a_text,
                                   base::PointInTime::OutOfRangeException const& a_error);

// The attribute's text through the translator; an overflow of a time value
// while reading it raises with the attribute added to the text, a date-time
// outside the range the system holds is refused (see refuseOutOfRange),
// whether the attribute is required or optional. A text read that is not
// plainly the value it gives draws a warning naming the value.
template <typename T, typename Translator>
[[gnu::always_inline]] inline boost::optional<T> translated(Tree const& a_attribute, char const* a_name,
                                                            Translator a_translator) {
    if constexpr (std::is_same<T, std::string>::value) {
        return a_translator.get_value(a_attribute.data());
    } else {
        boost::optional<T> value;
        std::string irregularity;
        try {
            value = a_translator.read(a_attribute.data(), irregularity);
        } catch (base::PointInTime::OutOfRangeException const& error) {
            refuseOutOfRange(a_name, a_attribute.data(), error);
        } catch (...) {
            rethrowWithDetail(shown(a_name, a_attribute.data()));
        }
        if (!irregularity.empty()) {
            warnIrregular(a_name, a_attribute.data(), irregularity, a_translator, *value);
        }
        return value;
    }
}

// The refusals of a required attribute, a PlacedError whose text is the
// message, what was expected, the place of the attribute (of its record's
// start tag when it is missing) while the reader builds the record (see
// RecordPlace), and the attribute as found: ptree_bad_path for a missing
// attribute, ptree_bad_data for an empty, blank or unreadable text.
[[noreturn]] void refuseMissing(char const* a_name, std::string const& a_expected);
[[noreturn]] void refuseText(char const* a_name, std::string const& a_text, std::string const& a_expected);

// A required attribute read through the translator: refused (see
// refuseMissing and refuseText) when absent, empty or blank, or when the
// translator cannot read its text.
template <typename T, typename Translator = typename DefaultTranslator<T>::type>
T required(Tree const& a_attributes, char const* a_name, Translator a_translator = Translator()) {
    static_assert(!std::is_same<T, std::string>::value, "texts are read by text()");
    boost::optional<Tree const&> const child = find(a_attributes, a_name);
    if (!child) {
        refuseMissing(a_name, a_translator.expected());
    }
    if (isBlank(child->data())) {
        refuseText(a_name, child->data(), a_translator.expected());
    }
    boost::optional<T> value = translated<T>(*child, a_name, a_translator);
    if (!value) {
        refuseText(a_name, child->data(), a_translator.expected());
    }
    return std::move(*value);
}

// What follows from an empty or blank text that is kept: for a value that no
// later stage uses, and for a name that matches only the same text.
extern char const* const UNUSED;
extern char const* const AS_NAMED;

// What an empty or blank text of a text attribute is.
enum class Empty {
    refused,  // an identifier: refused
    warned,   // kept as it stands, with a warning saying what follows from it
    allowed   // empty: a value of the format; blank: kept with a warning
};

// A required text attribute, taken as it stands: refused when absent; when
// empty or blank, refused, kept with a warning saying a_whatFollows, or
// kept (a_empty).
std::string text(Tree const& a_attributes, char const* a_name, Empty a_empty, char const* a_whatFollows = "");

// A step of a route record: the empty text when absent; an absent, empty or
// blank one draws a warning that the record is ignored, or kept.
std::string routeStep(Tree const& a_attributes, char const* a_name);

// An optional text attribute: the empty text when absent; a blank one is
// kept with a warning saying a_whatFollows.
std::string optionalText(Tree const& a_attributes, char const* a_name, char const* a_whatFollows);

// An optional attribute: the default when absent; also when empty or blank,
// or when unreadable, with a warning naming the default (and what the
// translator reads).
template <typename T, typename Translator = typename DefaultTranslator<T>::type>
T withDefault(Tree const& a_attributes, char const* a_name, T const& a_default,
              Translator a_translator = Translator()) {
    static_assert(!std::is_same<T, std::string>::value, "texts are read by optionalText()");
    boost::optional<Tree const&> const child = find(a_attributes, a_name);
    if (!child) {
        return a_default;
    }
    if (isBlank(child->data())) {
        warn(a_name, child->data(), "Empty value", [&] { return ", taken as " + a_translator.shown(a_default); });
        return a_default;
    }
    boost::optional<T> value = translated<T>(*child, a_name, a_translator);
    if (value) {
        return std::move(*value);
    }
    warn(a_name, child->data(), "Value that cannot be read", [&] {
        return ", taken as " + a_translator.shown(a_default) + " (expected " + a_translator.expected() + ")";
    });
    return a_default;
}

// An optional value: none when absent; also when empty or blank, or when
// unreadable, with a warning (saying what the translator reads).
template <typename T, typename Translator = typename DefaultTranslator<T>::type>
boost::optional<T> optional(Tree const& a_attributes, char const* a_name, Translator a_translator = Translator()) {
    boost::optional<Tree const&> const child = find(a_attributes, a_name);
    if (!child) {
        return boost::none;
    }
    if (isBlank(child->data())) {
        warn(a_name, child->data(), "Empty value", [] { return std::string(", taken as not given"); });
        return boost::none;
    }
    boost::optional<T> value = translated<T>(*child, a_name, a_translator);
    if (!value) {
        warn(a_name, child->data(), "Value that cannot be read",
             [&] { return ", taken as not given (expected " + a_translator.expected() + ")"; });
    }
    return value;
}

// True when the element has an attribute of exactly that name.
bool has(Tree const& a_attributes, char const* a_name);

}  // namespace zqAdapter::attributes
