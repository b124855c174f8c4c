#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include <boost/optional.hpp>
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/ptree.hpp>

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

// Reads a whole decimal integer of the type's range, optionally signed and
// surrounded by white space; a minus sign makes an unsigned value unreadable.
template <typename Integer>
class IntegerTranslator {
public:
    using internal_type = std::string;
    using external_type = Integer;

    boost::optional<Integer> get_value(std::string const& a_text) const;
    boost::optional<std::string> put_value(Integer a_value) const { return std::to_string(a_value); }
};

// Reads the whole text as a number of the stream conversion, optionally surrounded
// by white space.
class RealTranslator {
public:
    using internal_type = std::string;
    using external_type = double;

    boost::optional<double> get_value(std::string const& a_text) const;
    boost::optional<std::string> put_value(double a_value) const;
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

// The child "<xmlattr>"; raises boost::property_tree::ptree_bad_path when the
// element has no attribute.
Tree const& of(Tree const& a_element);

// The first attribute of that name, or none; as the tree's own look-up finds it,
// without making a path of the name.
boost::optional<Tree const&> find(Tree const& a_attributes, char const* a_name);

// `<name>="<text>"`, the attribute as a message shows it.
std::string shown(char const* a_name, std::string const& a_text);

// The attribute's text through the translator; an overflow of a time value
// while reading it raises with the attribute added to the text.
template <typename T, typename Translator>
boost::optional<T> translated(Tree const& a_attribute, char const* a_name, Translator a_translator) {
    try {
        return a_translator.get_value(a_attribute.data());
    } catch (...) {
        rethrowWithDetail(shown(a_name, a_attribute.data()));
    }
}

// A required attribute: ptree_bad_path when absent, ptree_bad_data when its
// text cannot be read (with the library's texts, the latter followed by the
// attribute and its text).
template <typename T, typename Translator = typename DefaultTranslator<T>::type>
T required(Tree const& a_attributes, char const* a_name, Translator a_translator = Translator()) {
    boost::optional<Tree const&> const child = find(a_attributes, a_name);
    if (!child) {
        throw boost::property_tree::ptree_bad_path("No such node", Tree::path_type(a_name, '\0'));
    }
    boost::optional<T> value = translated<T>(*child, a_name, a_translator);
    if (!value) {
        throw boost::property_tree::ptree_bad_data(std::string("conversion of data to type \"") + typeid(T).name() +
                                                       "\" failed: " + shown(a_name, child->data()),
                                                   child->data());
    }
    return std::move(*value);
}

// An optional attribute: the default when absent or unreadable.
template <typename T, typename Translator = typename DefaultTranslator<T>::type>
T withDefault(Tree const& a_attributes, char const* a_name, T const& a_default,
              Translator a_translator = Translator()) {
    boost::optional<Tree const&> const child = find(a_attributes, a_name);
    if (!child) {
        return a_default;
    }
    boost::optional<T> value = translated<T>(*child, a_name, a_translator);
    return value ? std::move(*value) : a_default;
}

// An optional value: none when absent or unreadable.
template <typename T, typename Translator = typename DefaultTranslator<T>::type>
boost::optional<T> optional(Tree const& a_attributes, char const* a_name, Translator a_translator = Translator()) {
    boost::optional<Tree const&> const child = find(a_attributes, a_name);
    if (!child) {
        return boost::none;
    }
    return translated<T>(*child, a_name, a_translator);
}

// True when the element has an attribute of exactly that name.
bool has(Tree const& a_attributes, char const* a_name);

}  // namespace zqAdapter::attributes
