/*
 * Checks the strict number readers from three sides, using texts whose results are known in
 * advance. A table first sends each text through the whole-number and the fraction reader, since
 * one text may be valid for one and refused by the other. Single calls then probe range ends,
 * signs and the switches of a fraction rule. Last, refusals are caught and their wording compared,
 * including how long or unprintable text is shown. A refusal is a thrown base::NumberRefused, so
 * no reader has to return a special value for bad input.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text/NumberRefused.h"
#include "base/text/strictNumbers.h"

namespace {

namespace numbers = base::numbers;

// Every form a table or a command line may hold, read as a whole number and
// as a fraction of one range each.
TEST(StrictNumbers, FormsOfWholeNumbersAndFractions) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> whole;  // from 0 to INT64_MAX; none: refused
        std::optional<double> fraction;     // from 0 to DBL_MAX; none: refused
    };
    // 400 nines are about 1e400, past the largest double (about 1.8e308), so the fraction reader
    // must refuse them too instead of returning infinity.
    std::string const hugeDigits(400, '9');
    // 9223372036854775807 has no exact double and rounds to 2^63, so its row and the next expect
    // the same fraction. 1e-999999 is refused, not rounded to 0. The 5000 leading zeros show that
    // the value decides, not the length.
    std::vector<Case> const cases{
        {"5", 5, 5.0},
        {"007", 7, 7.0},
        {"0", 0, 0.0},
        {"9223372036854775807", INT64_MAX, 9223372036854775807.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},
        {"0x10", std::nullopt, std::nullopt},
        {"5x", std::nullopt, std::nullopt},
        {"1e999999", std::nullopt, std::nullopt},
        {"1e-999999", std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt},
        {"5\n", std::nullopt, std::nullopt},
        {"-0", std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt},
        {"1e-1", std::nullopt, 0.1},
        {"2.5E+2", std::nullopt, 250.0},
        {"1e", std::nullopt, std::nullopt},
        {"1e+", std::nullopt, std::nullopt},
        {".5", std::nullopt, 0.5},
        {"5.", std::nullopt, 5.0},
        {".", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {hugeDigits, std::nullopt, std::nullopt},
        {std::string(5000, '0') + "42", 42, 42.0},
    };
    for (Case const& c : cases) {
        // Cut to 40 characters so that the rows of 400 and 5002 characters do not flood a failure
        // report.
        SCOPED_TRACE("text '" + c.text.substr(0, 40) + "'");
        if (c.whole) {
            EXPECT_EQ(numbers::readWhole(c.text, 0, INT64_MAX), *c.whole);
            EXPECT_EQ(numbers::read<std::uint64_t>(c.text), std::uint64_t(*c.whole));
        } else {
            // The unsigned reader is left out here: 9223372036854775808 is refused as a signed
            // number but fits std::uint64_t.
            EXPECT_THROW(numbers::readWhole(c.text, 0, INT64_MAX), base::NumberRefused);
        }
        if (c.fraction) {
            // Compared exactly, not within a tolerance: "1e-1" must give the same double as the
            // literal 0.1.
            EXPECT_EQ(numbers::readFraction(c.text, 0.0, std::numeric_limits<double>::max()), *c.fraction);
        } else {
            EXPECT_THROW(numbers::readFraction(c.text, 0.0, std::numeric_limits<double>::max()), base::NumberRefused);
        }
    }
}

// A minus sign stands only where the range holds negative numbers; the ends
// of each range count.
TEST(StrictNumbers, RangesDecideSignsAndEnds) {
    EXPECT_EQ(numbers::readWhole("-0", -5, 5), 0);
    EXPECT_EQ(numbers::readWhole("-5", -5, 5), -5);
    EXPECT_THROW(numbers::readWhole("-6", -5, 5), base::NumberRefused);
    EXPECT_THROW(numbers::readWhole("6", -5, 5), base::NumberRefused);
    EXPECT_THROW(numbers::readWhole("-", -5, 5), base::NumberRefused);
    EXPECT_THROW(numbers::readWhole("--5", -5, 5), base::NumberRefused);
    // The magnitude of INT64_MIN is one more than INT64_MAX, so it cannot be read as a positive
    // std::int64_t and then negated.
    EXPECT_EQ(numbers::read<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_THROW(numbers::read<std::int64_t>("-9223372036854775809"), base::NumberRefused);
    EXPECT_EQ(numbers::read<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_THROW(numbers::read<std::uint64_t>("18446744073709551616"), base::NumberRefused);
    EXPECT_EQ(numbers::read<std::int32_t>("-2147483648"), INT32_MIN);
    EXPECT_THROW(numbers::read<std::uint32_t>("4294967296"), base::NumberRefused);
    EXPECT_THROW(numbers::readWholeUnsigned("0", 1, 10), base::NumberRefused);

    EXPECT_EQ(numbers::readFraction("-1.5e0", -2.0, 2.0), -1.5);
    // -0.0 compares equal to 0.0, so a check of the value against the minimum would let it pass;
    // the sign itself is refused.
    EXPECT_THROW(numbers::readFraction("-0.0", 0.0, 2.0), base::NumberRefused);
    EXPECT_THROW(numbers::readFraction("2.0000001", 0.0, 2.0), base::NumberRefused);
    numbers::FractionRule above;
    above.min = 0.0;
    above.max = 10.0;
    above.minExcluded = true;
    EXPECT_THROW(numbers::readFraction("0", above), base::NumberRefused);
    EXPECT_EQ(numbers::readFraction("1e-300", above), 1e-300);
    // The other settings stay in force: 1e1 is 10 and within range, so only its exponent gets it
    // refused, while "10." is read at the upper end.
    above.exponentAllowed = false;
    EXPECT_THROW(numbers::readFraction("1e1", above), base::NumberRefused);
    EXPECT_EQ(numbers::readFraction("10.", above), 10.0);
}

// A refusal names the range and quotes the text; the caller puts the place in
// front; a long text is cut.
TEST(StrictNumbers, RefusalsNameRangeTextAndPlace) {
    try {
        numbers::readWhole("0x10", 0, INT64_MAX);
        FAIL() << "0x10 was read";
    } catch (base::NumberRefused const& refusal) {
        EXPECT_STREQ(refusal.what(), "expected a whole number from 0 to 9223372036854775807, got '0x10'");
        EXPECT_STREQ(refusal.at(numbers::fieldPlace("bounds.csv", 3, "upper")).what(),
                     "bounds.csv, line 3, field \"upper\": expected a whole number from 0 to 9223372036854775807, "
                     "got '0x10'");
    }
    numbers::FractionRule above;
    above.min = 0.0;
    above.max = 1e6;
    above.minExcluded = true;
    try {
        // 100 sevens and one control byte make 101 bytes; the first 64 are shown, followed by the
        // full size.
        numbers::readFraction(std::string(100, '7') + "\x01", above);
        FAIL() << "the text was read";
    } catch (base::NumberRefused const& refusal) {
        EXPECT_EQ(refusal.getExpected(), "a number above 0, at most 1000000");
        EXPECT_EQ(refusal.getShownText(), std::string(64, '7') + "... (101 bytes)");
    }
    try {
        numbers::readFraction("x\x01", 0.5, 1e300);
        FAIL() << "the text was read";
    } catch (base::NumberRefused const& refusal) {
        // The control byte is shown as U+FFFD, which is EF BF BD in UTF-8.
        EXPECT_STREQ(refusal.what(), "expected a number from 0.5 to 1e+300, got 'x\xEF\xBF\xBD'");
    }
}

}  // namespace
