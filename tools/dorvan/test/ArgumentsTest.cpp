/*
 * Builds dorvan::Arguments from word lists as a command line would hand them over, and checks the
 * parsed values, the defaults and the errors. The helper argv lends out pointers into the caller's
 * strings, parse wraps the construction in one call, and errorOf turns an exception into its text
 * so that messages can be compared. Tests that need an existing, empty output directory make a
 * temporary one. The assertion switch outlives the Arguments object that sets it, so its test
 * depends on the order of its two parse calls.
 */
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/program_options/errors.hpp>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/core/AssertionChecker.h"
#include "base/files/FilesystemException.h"
#include "dorvan/Arguments.h"

using dorvan::Arguments;

namespace {

using namespace dorvanTest;

// The strings must outlive the result.
std::vector<char const*> argv(std::vector<std::string> const& a_arguments) {
    // The first element stands where a program's own name stands in argv, so the words of
    // a_arguments begin at index 1.
    std::vector<char const*> result{"dorvan"};
    for (std::string const& argument : a_arguments) {
        result.push_back(argument.c_str());
    }
    return result;
}

// The pointers in values refer to the strings of a_arguments, which the caller keeps alive until
// the constructor has returned.
Arguments parse(std::vector<std::string> const& a_arguments) {
    std::vector<char const*> const values = argv(a_arguments);
    return Arguments(static_cast<int>(values.size()), values.data());
}

// Gives the message of the exception that parse throws, or an empty text if it throws none; a
// missing error then fails the comparison with the expected message.
std::string errorOf(std::vector<std::string> const& a_arguments) {
    try {
        parse(a_arguments);
    } catch (std::exception const& exception) {
        return exception.what();
    }
    return "";
}

TEST(Arguments, DefaultsAndBothValueForms) {
    TemporaryDirectory out;
    std::string const o = out.path().string();
    {
        std::vector<std::string> const words{"--in", "input", "--out", o};
        std::vector<char const*> const values = argv(words);
        Arguments const arguments(static_cast<int>(values.size()), values.data());
        EXPECT_EQ(arguments.m_in, "input");
        EXPECT_EQ(arguments.m_out, o);
        EXPECT_TRUE(arguments.m_parameters.empty());
        EXPECT_EQ(arguments.m_maxTime, std::chrono::milliseconds(3000));
        // Without the option the period is the largest value the option accepts, 2^32 - 1
        // milliseconds, or about 49.7 days.
        EXPECT_EQ(arguments.m_updatePeriod, std::chrono::milliseconds(4294967295LL));
        EXPECT_FALSE(arguments.m_storeRequest || arguments.m_storeInitialResponse || arguments.m_onlySummaries ||
                     arguments.m_generateRandomSeeds || arguments.m_version || arguments.m_license);
    }
    // One pass gives the value as a word of its own after the short name, the other joins it to
    // the long name with '='. Both must yield 500 ms.
    for (auto const& form : {std::vector<std::string>{"-m", "500"}, std::vector<std::string>{"--maxTime=500"}}) {
        std::vector<std::string> arguments{"-i", "input", "-o", o, "-s", "-r", "-y", "-g", "-u", "7"};
        arguments.insert(arguments.end(), form.begin(), form.end());
        std::vector<char const*> const values = argv(arguments);
        Arguments const parsed(static_cast<int>(values.size()), values.data());
        EXPECT_EQ(parsed.m_maxTime, std::chrono::milliseconds(500));
        EXPECT_EQ(parsed.m_updatePeriod, std::chrono::milliseconds(7));
        EXPECT_TRUE(parsed.m_storeRequest && parsed.m_storeInitialResponse && parsed.m_onlySummaries &&
                    parsed.m_generateRandomSeeds);
    }
}

TEST(Arguments, VersionAndLicenseNeedNothingElse) {
    // There is no --in and the output directory does not exist, yet parsing must succeed. With
    // both switches given, --version wins and m_license stays false.
    std::vector<std::string> const versionWords{"--version", "--license", "--out", "does/not/exist"};
    std::vector<char const*> const version = argv(versionWords);
    Arguments const a(static_cast<int>(version.size()), version.data());
    EXPECT_TRUE(a.m_version);
    EXPECT_FALSE(a.m_license);
    std::vector<std::string> const licenseWords{"-l"};
    std::vector<char const*> const license = argv(licenseWords);
    Arguments const b(static_cast<int>(license.size()), license.data());
    EXPECT_TRUE(b.m_license);
}

TEST(Arguments, ErrorsOfTheCommandLineAndOfThePaths) {
    TemporaryDirectory out;
    std::string const o = out.path().string();
    EXPECT_EQ(errorOf({}), "the option '--in' is required but missing");
    EXPECT_THROW(parse({"--in", "x", "--out", o, "--bogus"}), boost::program_options::error);
    // 4294967296 is one above the largest value accepted. The other texts have a sign, a letter,
    // an exponent, a leading space or no digit at all, so a lenient number conversion that took
    // some of them would fail here.
    for (char const* value : {"4294967296", "-1", "x", "", "1e3", "+5", " 5"}) {
        // A bad value is refused in one line, without the usage (std::invalid_argument).
        EXPECT_THROW(parse({"--in", "x", "--out", o, "--maxTime=" + std::string(value)}), std::exception) << value;
    }
    EXPECT_EQ(errorOf({"--in", "x", "--out", o, "-u", "-1"}),
              "--updatePeriod: expected a whole number from 0 to 4294967295, got '-1'");
    EXPECT_EQ(parse({"--in", "x", "--out", o, "-u", "4294967295"}).m_updatePeriod.count(), 4294967295LL);
    // Leading zeros count for nothing, however many there are.
    EXPECT_EQ(parse({"--in", "x", "--out", o, "-m", "000100"}).m_maxTime.count(), 100);
    // Twenty digits are more than any 32-bit number has, so a limit on the length of the text
    // instead of on its value would refuse this 100.
    EXPECT_EQ(parse({"--in", "x", "--out", o, "-m", "00000000000000000100"}).m_maxTime.count(), 100);
    // An option given twice is an error; neither the first nor the last value wins.
    EXPECT_THROW(parse({"--in", "x", "--out", o, "-m", "1", "-m", "2"}), boost::program_options::error);
    EXPECT_THROW(parse({"--in", "x", "--out", o + "/missing"}), base::FilesystemException);
    EXPECT_NE(errorOf({"--in", "x", "--out", o + "/missing"}).find("does not exist."), std::string::npos);
    EXPECT_NE(errorOf({"--in", "x", "--out", o, "-p", o + "/missing"}).find("does not exist."), std::string::npos);
    // From here on the output directory is no longer empty, so the checks that need it to be
    // accepted have to come before. The new file also serves as the output path that is no
    // directory.
    writeText(out.path() / "f", "");
    EXPECT_NE(errorOf({"--in", "x", "--out", o}).find("is not an empty directory."), std::string::npos);
    EXPECT_NE(errorOf({"--in", "x", "--out", o + "/f"}).find("is not a directory."), std::string::npos);
}

TEST(Arguments, AssertionSwitchIsSetExplicitly) {
    TemporaryDirectory out;
    std::string const o = out.path().string();
    // The switch is turned on first so that the second call, without -a, has something to turn
    // off. In the other order a parser that only ever enables it would pass.
    parse({"--in", "x", "--out", o, "-a"});
    EXPECT_TRUE(base::AssertionChecker::isEnabled());
    parse({"--in", "x", "--out", o});
    EXPECT_FALSE(base::AssertionChecker::isEnabled());
}

}  // namespace
