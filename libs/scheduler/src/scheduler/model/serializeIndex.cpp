/*
 * Turns the text of a stored index into a number: it trims blanks, tries the word INVALID_INDEX,
 * then gathers digits in a 64-bit value whose range is checked before it is narrowed.
 */
#include "scheduler/model/serializeIndex.h"

#include <cstdint>

#include "base/core/raise.h"
#include "base/text/NumberRefused.h"
#include "scheduler/model/Exception.h"

namespace scheduler::detail {

unsigned parseStoredIndex(std::string const& a_text, const char* a_elementName) {
    char const* const blanks = " \t\r\n";
    std::string::size_type const first = a_text.find_first_not_of(blanks);
    // Text made of blanks alone becomes empty and is refused below.
    std::string const text =
        first == std::string::npos ? std::string() : a_text.substr(first, a_text.find_last_not_of(blanks) - first + 1);
    if (text == "INVALID_INDEX") {
        return INVALID_INDEX;
    }
    std::uint64_t value = 0;
    // Ten digits are enough for 4294967295. Longer text is refused here already, even
    // "00000000001", so a value that wraps around in the loop cannot pass.
    bool valid = !text.empty() && text.size() <= 10;
    for (char const c : text) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // 4294967295 is accepted and equals INVALID_INDEX, just like the word; 4294967296 also has ten
    // digits but fails the range check.
    if (!valid || value > INVALID_INDEX) {
        // Shown as every refused number is: cut after 64 bytes, made storable.
        char const* const expected = "an unsigned number or INVALID_INDEX";
        base::raise<Exception>("Invalid index '" + base::NumberRefused(expected, a_text).getShownText() +
                               "' in element '" + a_elementName + "': expected " + expected);
    }
    return static_cast<unsigned>(value);
}

}  // namespace scheduler::detail
