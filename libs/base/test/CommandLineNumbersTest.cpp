/*
 * Tests how numbers of the command line are read, written and refused. Tables pair each text with
 * its value or with none for a refusal, and a refusal is compared by its whole message, which
 * names the option, the allowed range and the text as given. Seconds are also formatted and read
 * back, which ties the writer to what the reader accepts. The last test covers the limit on the
 * product of two options.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text/commandLineNumbers.h"

namespace {

namespace commandLine = base::commandLine;

// Gives an empty string when nothing is thrown, so a value wrongly accepted fails the comparison
// with the expected message. Exceptions of other types pass through and fail the test.
std::string refusalOf(std::function<void()> const& a_read) {
    try {
        a_read();
    } catch (std::invalid_argument const& exception) {
        return exception.what();
    }
    return "";
}

TEST(CommandLineNumbers, CountsAreDecimalDigitsWithinTheirRange) {
    // Both bounds belong to the range: with 1 to 100000, the text "100000" is accepted and
    // "100001" refused.
    struct Case {
        std::string text;
        std::uint64_t min;
        std::uint64_t max;
        std::optional<std::uint64_t> value;  // none: refused
    };
    // Leading zeros do not count towards the size, however many there are. Signs, blanks,
    // exponents, hexadecimal forms and digits beyond ASCII are refused even where the number meant
    // would lie in the range, as with "+5" or "-0".
    std::vector<Case> const cases{
        {"100", 0, 4294967295u, 100},
        {"000100", 0, 4294967295u, 100},
        {"00000000000000000000100", 0, 4294967295u, 100},
        {"0", 0, 10, 0},
        {"4294967295", 0, 4294967295u, 4294967295u},
        {"4294967296", 0, 4294967295u, std::nullopt},
        {"18446744073709551616", 0, UINT64_MAX, std::nullopt},  // would wrap to 0
        {"18446744073709551615", 0, UINT64_MAX, UINT64_MAX},
        {"100000", 1, 100000, 100000},
        {"100001", 1, 100000, std::nullopt},
        {"0", 1, 100000, std::nullopt},
        {"7", 0, 5, std::nullopt},
        {"-1", 0, 10, std::nullopt},
        {"-0", 0, 10, std::nullopt},
        {"+5", 0, 10, std::nullopt},
        {" 5", 0, 10, std::nullopt},
        {"5 ", 0, 10, std::nullopt},
        {"", 0, 10, std::nullopt},
        {"0x10", 0, 100, std::nullopt},
        {"1e3", 0, 10000, std::nullopt},
        {"5.0", 0, 10, std::nullopt},
        {"nan", 0, 10, std::nullopt},
        {"inf", 0, 10, std::nullopt},
        {"\xd9\xa5", 0, 10, std::nullopt},  // an Arabic-Indic five
    };
    for (Case const& c : cases) {
        if (c.value) {
            EXPECT_EQ(commandLine::readCount("--n", c.text, c.min, c.max), *c.value) << c.text;
        } else {
            EXPECT_EQ(refusalOf([&c] { commandLine::readCount("--n", c.text, c.min, c.max); }),
                      "--n: expected a whole number from " + std::to_string(c.min) + " to " + std::to_string(c.max) +
                          ", got '" + c.text + "'")
                << c.text;
        }
    }
}

TEST(CommandLineNumbers, SecondsAreDecimalFractionsWithinTheirRange) {
    struct Case {
        std::string text;
        bool zeroAllowed;
        std::optional<double> value;  // none: refused
    };
    // A point may have digits on one side only, but "." alone is refused. Zero depends on the
    // flag, however it is written. The 1 with 400 zeros lies beyond the range of a double and must
    // be refused like any other value that is too large.
    std::vector<Case> const cases{
        {"10", false, 10.0},
        {"0.5", false, 0.5},
        {".5", false, 0.5},
        {"5.", false, 5.0},
        {"0010.250", false, 10.25},
        {"0.000001", false, 0.000001},
        {"1000000", false, 1000000.0},
        {"1000000.000", true, 1000000.0},
        {"0", true, 0.0},
        {"0.0", true, 0.0},
        {"0", false, std::nullopt},
        {"0.000", false, std::nullopt},
        {"1000000.001", true, std::nullopt},
        {"9300000000", true, std::nullopt},
        {"1" + std::string(400, '0'), true, std::nullopt},
        {"-1", true, std::nullopt},
        {"-0", true, std::nullopt},
        {"+1", true, std::nullopt},
        {"nan", true, std::nullopt},
        {"NaN", true, std::nullopt},
        {"inf", true, std::nullopt},
        {"infinity", true, std::nullopt},
        {"1e20", true, std::nullopt},
        {"1e3", true, std::nullopt},
        {"0x10", true, std::nullopt},
        {"1,5", true, std::nullopt},
        {"1.2.3", true, std::nullopt},
        {".", true, std::nullopt},
        {"", true, std::nullopt},
        {" 1", true, std::nullopt},
    };
    for (Case const& c : cases) {
        if (c.value) {
            EXPECT_DOUBLE_EQ(commandLine::readSeconds("--seconds", c.text, c.zeroAllowed), *c.value) << c.text;
        } else {
            // The wording of the range follows the flag, since zero is either the lower bound or
            // just outside it.
            EXPECT_EQ(refusalOf([&c] { commandLine::readSeconds("--seconds", c.text, c.zeroAllowed); }),
                      std::string("--seconds: expected seconds ") +
                          (c.zeroAllowed ? "from 0 to 1000000" : "above 0, at most 1000000") + ", got '" + c.text +
                          "'")
                << c.text;
        }
    }
    // The fourth argument replaces the usual maximum of 1000000, and the message names the new
    // one.
    EXPECT_EQ(refusalOf([] { commandLine::readSeconds("--t", "2.5", true, 2.0); }),
              "--t: expected seconds from 0 to 2, got '2.5'");
}

// The text of seconds is the shortest one that the command line reads back as
// exactly the value, so that two values never share a text.
TEST(CommandLineNumbers, SecondsAreFormattedAsTheShortestTextThatReadsBackExactly) {
    struct Case {
        double value;
        std::string text;  // empty: only read back
    };
    // 0.1 + 0.2 is not the double nearest to 0.3, so it needs all 17 digits to stay apart from it.
    // The neighbour of 1000000 must likewise not be rounded up to it. The extremes of the type
    // have no expected text, as only the way back matters for them.
    std::vector<Case> const cases{
        {0.3, "0.3"},
        {0.3000001, "0.3000001"},
        {0.3000002, "0.3000002"},
        {0.0000001, "0.0000001"},
        {0.000001, "0.000001"},
        {1.0, "1"},
        {60.0, "60"},
        {10.25, "10.25"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1000000.0, "1000000"},
        {std::nextafter(1000000.0, 0.0), "999999.9999999999"},
        {0.0, "0"},
        {std::numeric_limits<double>::min(), ""},
        {std::numeric_limits<double>::max(), ""},
        {std::numeric_limits<double>::denorm_min(), ""},
        {std::nextafter(0.3, 1.0), ""},
        {123456.789012345, ""},
    };
    for (Case const& c : cases) {
        std::string const text = commandLine::formatSeconds(c.value);
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text) << c.value;
        }
        // No exponent may appear, even for the largest and smallest doubles, because readSeconds
        // refuses texts such as "1e20".
        EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
        // The largest double is passed as the maximum, since the usual one would refuse several of
        // these values.
        double const read = commandLine::readSeconds("--seconds", text, true, std::numeric_limits<double>::max());
        // Compares exactly; EXPECT_DOUBLE_EQ would also accept a neighbouring double and so miss a
        // lost last digit.
        EXPECT_EQ(read, c.value) << text;
    }
    // Values the default stream form merges stay apart.
    EXPECT_NE(commandLine::formatSeconds(0.3), commandLine::formatSeconds(0.3000001));
    // By default a stream writes six significant digits, so both would read 1.23457e+06.
    EXPECT_NE(commandLine::formatSeconds(1234567.0), commandLine::formatSeconds(1234567.5));
}

// The maximum itself is allowed: 50000 x 20 is exactly 1000000. Zero factors are accepted too. A
// refusal shows both factors and their product; for the factors that would wrap, only the presence
// of a message is checked.
TEST(CommandLineNumbers, AProductBeyondItsMaximumNamesBothOptions) {
    EXPECT_NO_THROW(commandLine::checkProduct("--lots", 50000, "--steps", 20, 1000000, "lot steps"));
    EXPECT_NO_THROW(commandLine::checkProduct("--lots", 0, "--steps", 0, 10, "lot steps"));
    EXPECT_EQ(refusalOf([] { commandLine::checkProduct("--lots", 100000, "--steps", 20, 1000000, "lot steps"); }),
              "--lots x --steps: expected at most 1000000 lot steps, got 100000 x 20 = 2000000");
    // Factors whose product would wrap are still refused.
    EXPECT_NE(refusalOf([] { commandLine::checkProduct("--a", UINT64_MAX, "--b", 3, 10, "items"); }), "");
}

}  // namespace
