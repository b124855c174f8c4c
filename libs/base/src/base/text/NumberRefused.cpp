/*
 * Builds the message of a refused number and keeps its parts, so that at can compose it again
 * behind a place without cutting the text twice.
 */
#include "base/text/NumberRefused.h"

#include <utility>

#include "base/text/storableText.h"

namespace base {

namespace {

constexpr std::size_t SHOWN_BYTES = 64;

std::string shownText(std::string_view a_text) {
    if (a_text.size() <= SHOWN_BYTES) {
        return toStorableText(std::string(a_text));
    }
    // The cut may split a UTF-8 character, so toStorableText runs after it and replaces the broken
    // bytes.
    return toStorableText(std::string(a_text.substr(0, SHOWN_BYTES))) + "... (" + std::to_string(a_text.size()) +
           " bytes)";
}

}  // namespace

NumberRefused::NumberRefused(std::string a_expected, std::string_view a_text)
    : NumberRefused(std::string(), std::move(a_expected), shownText(a_text)) {}

// The base is initialised first, so the message is built before the strings are moved from.
NumberRefused::NumberRefused(std::string a_message, std::string a_expected, std::string a_shownText)
    : std::invalid_argument(a_message + "expected " + a_expected + ", got '" + a_shownText + "'"),
      m_expected(std::move(a_expected)),
      m_shownText(std::move(a_shownText)) {}

NumberRefused NumberRefused::at(std::string const& a_place) const {
    return NumberRefused(a_place + ": ", m_expected, m_shownText);
}

}  // namespace base
