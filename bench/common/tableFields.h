#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text/NumberRefused.h"
#include "base/text/strictNumbers.h"
#include "common/Figure.h"

namespace bench {

// The fields of a table line, split at each separator, without quoting or
// trimming; an empty line has none.
inline std::vector<std::string> splitFields(std::string const& a_line, char a_separator) {
    std::vector<std::string> fields;
    if (a_line.empty()) {
        return fields;
    }
    std::string::size_type begin = 0;
    while (true) {
        std::string::size_type const end = a_line.find(a_separator, begin);
        if (end == std::string::npos) {
            fields.emplace_back(a_line, begin);
            return fields;
        }
        fields.emplace_back(a_line, begin, end - begin);
        begin = end + 1;
    }
}

// A number of a table, read by the one rule of every table and command line
// (base::numbers); a refusal names the file, the line and the field:
// "bounds.csv, line 3, field "upper": expected a whole number from 0 to
// 9223372036854775807, got '0x10'".
template <typename Integer>
Integer readWholeField(std::string const& a_text, std::string const& a_file, unsigned a_line, char const* a_field,
                       Integer a_min, Integer a_max) {
    try {
        return base::numbers::read<Integer>(a_text, a_min, a_max);
    } catch (base::NumberRefused const& refusal) {
        throw refusal.at(base::numbers::fieldPlace(a_file, a_line, a_field));
    }
}

inline double readFractionField(std::string const& a_text, std::string const& a_file, unsigned a_line,
                                char const* a_field, base::numbers::FractionRule const& a_rule = {}) {
    try {
        return base::numbers::readFraction(a_text, a_rule);
    } catch (base::NumberRefused const& refusal) {
        throw refusal.at(base::numbers::fieldPlace(a_file, a_line, a_field));
    }
}

// A figure field of a bench program's output: none for NO_FIGURE, else the
// number the whole field holds; a refusal says "expected <number> or '-'".
inline std::optional<double> readFigureField(std::string const& a_text, std::string const& a_file, unsigned a_line,
                                             std::string const& a_field,
                                             base::numbers::FractionRule const& a_rule = {}) {
    if (a_text == NO_FIGURE) {
        return std::nullopt;
    }
    try {
        return base::numbers::readFraction(a_text, a_rule);
    } catch (base::NumberRefused const& refusal) {
        throw base::NumberRefused(refusal.getExpected() + " or '" + NO_FIGURE + "'", a_text)
            .at(base::numbers::fieldPlace(a_file, a_line, a_field));
    }
}

// The same for a figure that is a whole number.
template <typename Integer>
std::optional<Integer> readWholeFigureField(std::string const& a_text, std::string const& a_file, unsigned a_line,
                                            std::string const& a_field, Integer a_min, Integer a_max) {
    if (a_text == NO_FIGURE) {
        return std::nullopt;
    }
    try {
        return base::numbers::read<Integer>(a_text, a_min, a_max);
    } catch (base::NumberRefused const& refusal) {
        throw base::NumberRefused(refusal.getExpected() + " or '" + NO_FIGURE + "'", a_text)
            .at(base::numbers::fieldPlace(a_file, a_line, a_field));
    }
}

}  // namespace bench
