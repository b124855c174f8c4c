#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

// A text that base::numbers refused as a number: "expected <what>, got
// '<text>'", where <what> names the kind and the range ("a whole number from 0
// to 100") and the text is shown as given (cut after 64 bytes, made storable).
// at() puts the place in front: "bounds.csv, line 3, field "upper": expected
// ...".
class NumberRefused : public std::invalid_argument {
public:
    NumberRefused(std::string a_expected, std::string_view a_text);

    // What was expected: "a whole number from 0 to 100".
    std::string const& getExpected() const { return m_expected; }
    // The text as the message shows it, without quotes.
    std::string const& getShownText() const { return m_shownText; }

    // The same refusal with the place in front of its text: "<place>: expected ...".
    NumberRefused at(std::string const& a_place) const;

private:
    NumberRefused(std::string a_message, std::string a_expected, std::string a_shownText);

    std::string m_expected;
    std::string m_shownText;
};

}  // namespace base
