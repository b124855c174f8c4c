#include "zqAdapter/Duration.h"

#include <cstdint>
#include <string_view>

#include "base/time/format.h"

namespace zqAdapter {

namespace {

bool isDigit(char a_c) { return a_c >= '0' && a_c <= '9'; }

// The seconds of the plain form: "P", then parts of digits and a unit, the
// units in the order Y, M, D, then optionally "T" and H, M, S, each at most
// once; at least one part, one after "T" when it is given; blanks after a
// time. a_plain tells whether the text has that form. None for any other
// text and for numbers of more than nine digits or totals from 2147483647
// seconds on, which the general reader reads (or refuses); it gives the same
// value for the others.
std::optional<std::int64_t> readPlainDuration(std::string const& a_text, bool& a_plain) {
    // Most durations are one part of time, such as "PT20S".
    std::size_t const size = a_text.size();
    if (size >= 4 && size <= 12 && a_text[0] == 'P' && a_text[1] == 'T') {
        std::int64_t number = 0;
        std::size_t i = 2;
        for (; i + 1 < size && isDigit(a_text[i]); ++i) {
            number = number * 10 + (a_text[i] - '0');
        }
        std::int64_t const unit = i + 1 < size || i == 2 ? 0
                                  : a_text[i] == 'H'       ? 3600
                                  : a_text[i] == 'M'       ? 60
                                  : a_text[i] == 'S'       ? 1
                                                           : 0;
        if (unit != 0) {
            a_plain = true;
            if (number * unit >= base::Duration::INFINITE_SECONDS) {
                return std::nullopt;
            }
            return number * unit;
        }
    }
    a_plain = false;
    std::size_t end = size;
    while (end > 0 && a_text[end - 1] == ' ') {
        --end;
    }
    if (end < 3 || a_text[0] != 'P' || a_text[end - 1] == 'T') {
        return std::nullopt;
    }
    // The units in order, "T" among them: a part's unit comes after the last.
    static constexpr std::int64_t SECONDS[] = {31536000, 2592000, 86400, 0, 3600, 60, 1};
    std::size_t next = 0;
    std::int64_t total = 0;
    std::int64_t number = 0;
    std::size_t nmbDigits = 0;
    bool fits = true;
    for (std::size_t i = 1; i < end; ++i) {
        char const c = a_text[i];
        if (isDigit(c)) {
            number = number * 10 + (c - '0');
            fits = fits && ++nmbDigits <= 9;
            continue;
        }
        std::size_t unit = 0;
        switch (c) {
            case 'Y': unit = 0; break;
            case 'M': unit = next <= 3 ? 1 : 5; break;
            case 'D': unit = 2; break;
            case 'T': unit = 3; break;
            case 'H': unit = 4; break;
            case 'S': unit = 6; break;
            default: return std::nullopt;
        }
        // A unit out of its place, without digits, digits before "T", a unit
        // of the time before "T".
        if (unit < next || (nmbDigits > 0) == (c == 'T') || (next <= 3 && unit > 3 && c != 'T')) {
            return std::nullopt;
        }
        total += fits ? number * SECONDS[unit] : 0;
        next = unit + 1;
        number = 0;
        nmbDigits = 0;
    }
    // Blanks after a date alone are no duration to the general reader.
    if (nmbDigits > 0 || (end < a_text.size() && next <= 3)) {
        return std::nullopt;
    }
    a_plain = true;
    if (!fits || total >= base::Duration::INFINITE_SECONDS) {
        return std::nullopt;
    }
    return total;
}

}  // namespace

boost::optional<Duration> Duration::Translator::get_value(std::string const& a_text) const {
    bool plain = false;
    if (std::optional<std::int64_t> const seconds = readPlainDuration(a_text, plain)) {
        return Duration(base::Duration(static_cast<base::Duration::Rep>(*seconds)));
    }
    std::optional<base::Duration> const duration = base::format::durationFromIso8601(a_text);
    if (!duration) {
        return boost::none;
    }
    return Duration(*duration);
}

boost::optional<std::string> Duration::Translator::put_value(Duration const& /*a_value*/) const { return boost::none; }

boost::optional<Duration> Duration::Translator::read(std::string const& a_text, std::string& a_irregularity) const {
    bool plain = false;
    if (std::optional<std::int64_t> const seconds = readPlainDuration(a_text, plain)) {
        return Duration(base::Duration(static_cast<base::Duration::Rep>(*seconds)));
    }
    std::optional<base::Duration> const duration = base::format::durationFromIso8601(a_text);
    if (!duration) {
        return boost::none;
    }
    Duration const value(*duration);
    if (plain) {
        return value;
    }
    std::size_t const blanks = a_text.find_last_not_of(' ') + 1;  // where the blanks at the end begin
    bool const fraction = a_text.find('.') != std::string::npos;
    bool otherText = false;
    for (std::size_t i = 1; i < blanks; ++i) {
        otherText = otherText ||
                    (!isDigit(a_text[i]) && std::string_view(".YMDTHS").find(a_text[i]) == std::string_view::npos);
    }
    if (fraction && otherText) {
        a_irregularity = "Fraction and text in the duration ignored";
    } else if (fraction) {
        a_irregularity = "Fraction of the duration ignored";
    } else if (otherText) {
        a_irregularity = "Text in the duration ignored";
    } else {
        a_irregularity = "Duration not of the form PnYnMnDTnHnMnS";
    }
    return value;
}

std::string Duration::Translator::expected() const { return "a duration PnYnMnDTnHnMnS such as PT1H30M"; }

std::string Duration::Translator::shown(Duration const& a_value) const {
    return std::to_string(a_value.m_duration.getSeconds()) + " seconds";
}

}  // namespace zqAdapter
