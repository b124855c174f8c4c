#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SiteFixture.h"
#include "base/time/Duration.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/InputConfiguration.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

// The tests use bare relative names such as site.cfg and in; they resolve inside the directory
// that m_site provides, so a test can overwrite its files freely.
class VeltrinConfiguration : public ::testing::Test {
protected:
    // The argument false leaves out the copy of data/site. m_site is built before this body runs,
    // so the two directories are created inside the fresh working directory and not where the
    // tests were started.
    VeltrinConfiguration() : m_site(false) {
        fs::create_directory("in");
        fs::create_directory("out");
    }

    // A configuration of the two directories and the further lines.
    InputConfiguration readWith(std::string const& a_lines) {
        SiteDirectory::write("site.cfg", "INPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=out\n" + a_lines);
        return InputConfiguration("site.cfg");
    }

    // Returns the text of the exception that reading a_text raises. The caller has to name E, as
    // it cannot be deduced, and an exception of an unrelated type passes through and fails the
    // test. Unlike in readWith, a_text is the whole file, so the directory lines have to be in it
    // where the case needs them.
    template <typename E>
    std::string failureOf(std::string const& a_text) {
        SiteDirectory::write("site.cfg", a_text);
        try {
            InputConfiguration configuration("site.cfg");
        } catch (E const& exception) {
            return exception.what();
        }
        // Returned instead of failing here, so that the caller's comparison shows it beside the
        // expected text.
        return "no exception";
    }

    SiteDirectory m_site;
};

// Pins each default to its number, so that a changed default shows up here and not only in the
// schedules of sites that leave the key out.
TEST_F(VeltrinConfiguration, OnlyTheTwoDirectoriesGiveEveryDefault) {
    InputConfiguration const configuration = readWith("");
    EXPECT_EQ(configuration.m_inputDataPath, fs::path("in"));
    EXPECT_EQ(configuration.m_outputDataPath, fs::path("out"));
    // An empty path stands for no parameters file; addSiteFiles relies on the same convention.
    EXPECT_TRUE(configuration.m_schedulerParametersPath.empty());
    EXPECT_FALSE(configuration.m_originOfTheSchedule.isGiven());
    // 3 hours of 3600 seconds, the horizon that the rows of SiteRows.h count on.
    EXPECT_EQ(configuration.m_movesWindow.get().getSeconds(), 10800);
    EXPECT_EQ(configuration.m_solvingDuration.get().getSeconds(), 180);
    // The three lot weights differ by default, so a mix-up between them shows, while the weights
    // in the loop below are all 1.
    EXPECT_EQ(configuration.m_weightForHighPriorityLots, 3.0);
    EXPECT_EQ(configuration.m_weightForStandardPriorityLots, 2.0);
    EXPECT_EQ(configuration.m_weightForCustomerPriorityLots, 1.0);
    for (double const weight :
         {configuration.m_weightOfMovesCriterion, configuration.m_weightOfCycleTimeCriterion,
          configuration.m_weightOfTargetSatisfactionIndicatorCriterion, configuration.m_weightOfMaskTransfersCriterion,
          configuration.m_weightForFocusMoves, configuration.m_weightForShiftOnlineMoves,
          configuration.m_alphaForTargetSatisfactionIndicator}) {
        EXPECT_EQ(weight, 1.0);
    }
    EXPECT_FALSE(configuration.m_skipHold);
    EXPECT_EQ(configuration.m_inputFilesValuesSeparator, ';');
}

// The values are chosen to differ from the defaults, apart from the blank one, and the four
// criterion weights differ from one another, so a key that is dropped or stored in the wrong field
// fails a comparison. The two durations and the weight of focus moves are covered by the tests
// further down.
TEST_F(VeltrinConfiguration, EveryKeyIsRead) {
    InputConfiguration const configuration = readWith(
        "SCHEDULER_PARAMETERS_PATH=p.parameters.xml\n"
        "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\n"
        "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0.1\n"
        "WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0.2\n"
        "WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0.3\n"
        "WEIGHT_OF_\"MASKTRANSFERS\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=0.4\n"
        "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR=5\n"
        "WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR=4\n"
        "WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR=abc\n"
        "WEIGHT_FOR_SHIFTONLINE_MOVES=  \n"
        "ALPHA_FOR_TARGET_SATISFACTION_INDICATOR=0.5\n"
        "SKIP_HOLD=YES\n"
        "INPUT_FILES_VALUES_SEPARATOR= ,x\n");
    EXPECT_EQ(configuration.m_schedulerParametersPath, fs::path("p.parameters.xml"));
    EXPECT_EQ(configuration.m_originOfTheSchedule.get().getSeconds(), 1597644000);
    EXPECT_EQ(configuration.m_weightOfMovesCriterion, 0.1);
    EXPECT_EQ(configuration.m_weightOfCycleTimeCriterion, 0.2);
    EXPECT_EQ(configuration.m_weightOfTargetSatisfactionIndicatorCriterion, 0.3);
    EXPECT_EQ(configuration.m_weightOfMaskTransfersCriterion, 0.4);
    EXPECT_EQ(configuration.m_weightForHighPriorityLots, 5.0);
    EXPECT_EQ(configuration.m_weightForStandardPriorityLots, 4.0);
    EXPECT_EQ(configuration.m_weightForCustomerPriorityLots, 0.0);  // no leading number
    EXPECT_EQ(configuration.m_weightForShiftOnlineMoves, 1.0);      // only blanks: not given
    EXPECT_EQ(configuration.m_alphaForTargetSatisfactionIndicator, 0.5);
    // The upper-case YES counts as true: the case of letters does not matter in a truth value,
    // though it does in a key.
    EXPECT_TRUE(configuration.m_skipHold);
    // The text is a blank, a comma and an x: the blank is passed over, the comma becomes the
    // separator and the x is dropped.
    EXPECT_EQ(configuration.m_inputFilesValuesSeparator, ',');
}

// One line of the file with both durations expected after reading it. Each case checks both, so
// the duration that the line does not set has to show its default, 10800 or 180.
struct SecondsCase {
    // GoogleTest prints parameters through this operator; without it a failure would show the
    // bytes of the struct instead of the case's name.
    friend std::ostream& operator<<(std::ostream& a_stream, SecondsCase const& a_case) { return a_stream << a_case.name; }
    std::string name;
    std::string line;
    int movesWindow;
    int solvingDuration;
};

// TEST_P needs a class with the parameter interface. The fixture's constructor still runs for each
// case, so no case sees the file of another.
class VeltrinConfigurationSeconds : public VeltrinConfiguration,
                                    public ::testing::WithParamInterface<SecondsCase> {};

// The configuration cuts toward zero (the rows round).
TEST_P(VeltrinConfigurationSeconds, AreCutTowardZero) {
    InputConfiguration const configuration = readWith(GetParam().line + "\n");
    EXPECT_EQ(configuration.m_movesWindow.get().getSeconds(), GetParam().movesWindow);
    EXPECT_EQ(configuration.m_solvingDuration.get().getSeconds(), GetParam().solvingDuration);
}

// 1.5 hours give 1.5 * 3600 = 5400 seconds. 59.9 becomes 59, and -0.5 becomes 0, where rounding
// down would give -1, a value that raises. Letters read as 0, but an empty or blank value counts
// as not given and leaves the default: 180 for the solving duration, 10800 for the window.
INSTANTIATE_TEST_SUITE_P(
    VeltrinConfiguration, VeltrinConfigurationSeconds,
    ::testing::Values(SecondsCase{"SolvingEmpty", "SOLVING_DURATION_IN_SECONDS=", 10800, 180},
                      SecondsCase{"SolvingFraction", "SOLVING_DURATION_IN_SECONDS=59.9", 10800, 59},
                      SecondsCase{"SolvingSmallNegative", "SOLVING_DURATION_IN_SECONDS=-0.5", 10800, 0},
                      SecondsCase{"SolvingTrailingText", "SOLVING_DURATION_IN_SECONDS=30 s", 10800, 30},
                      SecondsCase{"WindowHours", "MOVES_WINDOW_IN_HOURS=1.5", 5400, 180},
                      SecondsCase{"WindowLetters", "MOVES_WINDOW_IN_HOURS=abc", 0, 180},
                      SecondsCase{"WindowBlanks", "MOVES_WINDOW_IN_HOURS=  ", 10800, 180}),
    [](auto const& a_info) { return a_info.param.name; });

TEST_F(VeltrinConfiguration, NegativeSecondsRaiseNamingTheLine) {
    std::string const directories = "INPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=out\n";
    EXPECT_EQ(failureOf<base::Duration::OverflowException>(directories + "SOLVING_DURATION_IN_SECONDS=-2\n"),
              "Invalid Duration: -2 (file \"site.cfg\", line 3, key \"SOLVING_DURATION_IN_SECONDS\", value \"-2\")");
    // The last line that sets a key is the one in force.
    EXPECT_EQ(failureOf<base::Duration::OverflowException>(directories +
                                                           "MOVES_WINDOW_IN_HOURS=1\nMOVES_WINDOW_IN_HOURS=-1=x\n"),
              "Invalid Duration: -3600 (file \"site.cfg\", line 4, key \"MOVES_WINDOW_IN_HOURS\", value \"-1\")");
    // The same exception guards the upper end: 1000000 * 3600 = 3600000000 seconds is too many.
    EXPECT_EQ(failureOf<base::Duration::OverflowException>(directories + "MOVES_WINDOW_IN_HOURS=1000000\n"),
              "Invalid Duration: 3600000000 (file \"site.cfg\", line 3, key \"MOVES_WINDOW_IN_HOURS\", value "
              "\"1000000\")");
}

// The value 2=3 ends at its second equal sign and gives 2, and the later of two lines with the
// same key wins, so 8 replaces 7. Keys have to match exactly: neither the one with a leading blank
// nor the one in lower case is SKIP_HOLD, so the flag keeps its default false.
TEST_F(VeltrinConfiguration, LinesSplitAtEqualSignsWithoutTrimming) {
    InputConfiguration const configuration = readWith(
        "WEIGHT_FOR_FOCUS_MOVES=2=3\n"
        "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR=7\n"
        "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR=8\n"
        " SKIP_HOLD=true\n"
        "skip_hold=true");  // no line feed after the last line
    EXPECT_EQ(configuration.m_weightForFocusMoves, 2.0);
    EXPECT_EQ(configuration.m_weightForHighPriorityLots, 8.0);
    EXPECT_FALSE(configuration.m_skipHold);
}

TEST_F(VeltrinConfiguration, WindowsAndOldMacLineEndsAreFolded) {
    // A CR alone ends a line as CR LF does, so no value holds a CR.
    for (std::string const lineEnd : {"\r\n", "\r"}) {
        // Printed in escaped form, as a raw CR in the trace would garble the failure message.
        SCOPED_TRACE(testing::PrintToString(lineEnd));
        // No line feed stands alone here, so with the second line end the whole file is one line
        // to a reader that splits at line feeds only.
        SiteDirectory::write("site.cfg", "INPUT_DATA_PATH=in" + lineEnd + "OUTPUT_DATA_PATH=out" + lineEnd +
                                             "SKIP_HOLD=no" + lineEnd + "SOLVING_DURATION_IN_SECONDS=5" + lineEnd);
        testSupport::LogCapture capture;
        InputConfiguration const configuration("site.cfg");
        EXPECT_EQ(configuration.m_inputDataPath, fs::path("in"));
        // With a CR left at its end the value would name a directory that does not exist, and the
        // constructor would have raised before this line.
        EXPECT_EQ(configuration.m_outputDataPath, fs::path("out"));
        EXPECT_EQ(configuration.m_solvingDuration.get().getSeconds(), 5);
        // A CR kept after the word no could make it a truth value of no known kind, which draws a
        // warning; the empty list shows that this does not happen.
        EXPECT_TRUE(withoutSiteDefaults(messages(capture, Severity::warning)).empty());
    }
    // A directory that does not exist is named without a raw CR, and control
    // characters in its name are shown as in the line's value.
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=input\rOUTPUT_DATA_PATH=out\r"),
              "Input directory \"input\" does not exist. (file \"site.cfg\", line 1, key \"INPUT_DATA_PATH\", value "
              "\"input\")");
    // The hex escape ends before the p, which is no hex digit, so the name holds a single escape
    // character. Both the message and the quoted value show it as U+FFFD.
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=in\x1bput\rOUTPUT_DATA_PATH=out\r"),
              "Input directory \"in\uFFFDput\" does not exist. (file \"site.cfg\", line 1, key \"INPUT_DATA_PATH\", "
              "value \"in\uFFFDput\")");
}

TEST_F(VeltrinConfiguration, LinesWithoutEqualSignAreWarnedAbout) {
    testSupport::LogCapture capture;
    readWith("\nSKIP_HOLD\n");
    auto const warnings = withoutSiteDefaults(messages(capture, Severity::warning));
    ASSERT_EQ(warnings.size(), 2u);
    // The two blanks in a row are intended: the name between them is that of the empty line.
    EXPECT_EQ(warnings[0], "Configuration parameter  is not given a corresponding value in the file site.cfg (line 3)");
    EXPECT_EQ(warnings[1],
              "Configuration parameter SKIP_HOLD is not given a corresponding value in the file site.cfg (line 4)");
}

// The input directory is checked before the output directory: in the first case neither exists and
// only the input is reported. The order of the checks therefore decides which text a site with
// several faults gets.
TEST_F(VeltrinConfiguration, PathChecksNameThePath) {
    // Each names the line that gives the directory, or says that none does.
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=missing\nOUTPUT_DATA_PATH=gone\n"),
              "Input directory \"missing\" does not exist. (file \"site.cfg\", line 1, key \"INPUT_DATA_PATH\", "
              "value \"missing\")");
    // Path values are not trimmed, so the blank at the end belongs to the name and the existing
    // directory in does not match it. The quotes in the message make the blank visible.
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=in \nOUTPUT_DATA_PATH=out\n"),
              "Input directory \"in \" does not exist. (file \"site.cfg\", line 1, key \"INPUT_DATA_PATH\", value "
              "\"in \")");
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=gone\n"),
              "Output directory \"gone\" does not exist. (file \"site.cfg\", line 2, key \"OUTPUT_DATA_PATH\", "
              "value \"gone\")");
    // The configuration file itself serves as a path that exists without being a directory, which
    // gets a text of its own.
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=site.cfg\n"),
              "\"site.cfg\" is not a directory. (file \"site.cfg\", line 2, key \"OUTPUT_DATA_PATH\", value "
              "\"site.cfg\")");
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=site.cfg\n"),
              "\"site.cfg\" is not a directory. (file \"site.cfg\", line 1, key \"INPUT_DATA_PATH\", value "
              "\"site.cfg\")");
    // Without the key the path stays empty and there is no line to point at, so the place names
    // the missing key instead.
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=in\n"),
              "Output directory \"\" does not exist. (file \"site.cfg\": no line gives the key \"OUTPUT_DATA_PATH\")");
    // This shows that the read raises at all; the block after it compares the text.
    EXPECT_THROW(InputConfiguration("nope.cfg"), Exception);
    try {
        InputConfiguration("nope.cfg");
    } catch (Exception const& exception) {
        EXPECT_STREQ(exception.what(), "Configuration file \"nope.cfg\" does not exist.");
    }
    // The fixture made in as a directory, so the path exists and the failure is about its kind.
    try {
        InputConfiguration("in");
    } catch (Exception const& exception) {
        EXPECT_STREQ(exception.what(), "\"in\" is not a file.");
    }
}

// The bytes EF BB BF are the UTF-8 byte order mark. Kept as part of the first key, they would turn
// it into an unknown one and leave the input directory without a value. The second read puts
// another key first to show that its line is still counted as 1.
TEST_F(VeltrinConfiguration, ByteOrderMarkBeforeTheFirstKeyIsSkipped) {
    SiteDirectory::write("site.cfg", "\xEF\xBB\xBFINPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=out\n");
    testSupport::LogCapture capture;
    EXPECT_EQ(InputConfiguration("site.cfg").m_inputDataPath, fs::path("in"));
    EXPECT_TRUE(withoutSiteDefaults(messages(capture, Severity::warning)).empty());
    // Lines are counted as the file has them.
    EXPECT_EQ(failureOf<base::Duration::OverflowException>(
                  "\xEF\xBB\xBFSOLVING_DURATION_IN_SECONDS=-2\nINPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=out\n"),
              "Invalid Duration: -2 (file \"site.cfg\", line 1, key \"SOLVING_DURATION_IN_SECONDS\", value \"-2\")");
}

// A solving duration without a number reads as 0 s, which ends the run at
// once: the warning names the line.
TEST_F(VeltrinConfiguration, SolvingDurationWithoutANumberIsReadAsZeroWithAWarning) {
    // The C library's number conversion accepts nan, yet here it has to count as no number,
    // exactly as letters do: a duration cannot be made from it.
    for (std::string const value : {"abc", "nan"}) {
        SCOPED_TRACE(value);
        SiteDirectory::write("site.cfg", "INPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=out\nSOLVING_DURATION_IN_SECONDS=" +
                                             value + "\n");
        testSupport::LogCapture capture;
        EXPECT_EQ(InputConfiguration("site.cfg").m_solvingDuration.get().getSeconds(), 0);
        EXPECT_EQ(withoutSiteDefaults(messages(capture, Severity::warning)),
                  std::vector<std::string>{"Value without a number read as 0 seconds (file \"site.cfg\", line 3, key "
                                           "\"SOLVING_DURATION_IN_SECONDS\", value \"" +
                                           value + "\")"});
    }
}

// One text for the file, the single warning it has to draw and a check of the value kept. The
// check is a function because the cases look at fields of different types, and one of them has no
// value to look at.
struct SettingCase {
    friend std::ostream& operator<<(std::ostream& a_stream, SettingCase const& a_case) { return a_stream << a_case.name; }
    std::string name;
    std::string lines;    // after the two directories, so the first is line 3
    std::string warning;  // the whole text of the one warning
    std::function<void(InputConfiguration const&)> check;  // the value kept
};

class VeltrinConfigurationSetting : public VeltrinConfiguration,
                                    public ::testing::WithParamInterface<SettingCase> {};

// A value read as something its text does not plainly say keeps what the
// reading gives, and one warning names the line, the key and the text.
TEST_P(VeltrinConfigurationSetting, KeepsTheValueAndNamesTheLine) {
    // Warnings are logged while the constructor runs, so the capture has to come before the read.
    testSupport::LogCapture capture;
    InputConfiguration const configuration = readWith(GetParam().lines);
    // Comparing the whole list catches a second warning as well as a missing one. The warnings
    // about keys left to their defaults are filtered out first, since each of these short files
    // draws them.
    EXPECT_EQ(withoutSiteDefaults(messages(capture, Severity::warning)), std::vector<std::string>{GetParam().warning});
    GetParam().check(configuration);
}

// The same constants build the file's line and the expected text, so the two cannot drift apart.
std::string const focusKey = "WEIGHT_FOR_FOCUS_MOVES";
std::string const alphaKey = "ALPHA_FOR_TARGET_SATISFACTION_INDICATOR";
std::string const solvingKey = "SOLVING_DURATION_IN_SECONDS";
std::string const windowKey = "MOVES_WINDOW_IN_HOURS";

// Spells out the place in the form given for rowLocation::ofSetting instead of calling it, so that
// a change of that form fails the tests. The key and the value go in as they are, without
// escaping.
std::string settingAt(std::string const& a_line, std::string const& a_key, std::string const& a_value) {
    return " (file \"site.cfg\", line " + a_line + ", key \"" + a_key + "\", value \"" + a_value + "\")";
}

// 0.0001 hours are 0.36 seconds and drop to 0, while 1.5h gives 5400 seconds. An offset counts
// only when it is complete and ends the text: -0200 lacks its colon and +02:00 is followed by a
// blank, so both are ignored as trailing text and the time stays 06:00 instead of being shifted.
// An unreadable date leaves the origin not given, and an unknown key leaves the default of the
// real one, such as 180 seconds for the misspelt solving duration.
INSTANTIATE_TEST_SUITE_P(
    VeltrinConfiguration, VeltrinConfigurationSetting,
    ::testing::Values(
        SettingCase{"SolvingTrailingText", solvingKey + "=2x\n",
                    "Text after the number ignored, read as 2 seconds" + settingAt("3", solvingKey, "2x"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_solvingDuration.get().getSeconds(), 2); }},
        SettingCase{"SolvingUnderASecond", solvingKey + "=0.9\n",
                    "Fraction of a second dropped, read as 0 seconds" + settingAt("3", solvingKey, "0.9"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_solvingDuration.get().getSeconds(), 0); }},
        SettingCase{"SolvingHalfASecond", solvingKey + "=0.5\n",
                    "Fraction of a second dropped, read as 0 seconds" + settingAt("3", solvingKey, "0.5"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_solvingDuration.get().getSeconds(), 0); }},
        SettingCase{"SolvingTenthWithAnExponent", solvingKey + "=1e-1\n",
                    "Fraction of a second dropped, read as 0 seconds" + settingAt("3", solvingKey, "1e-1"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_solvingDuration.get().getSeconds(), 0); }},
        SettingCase{"SolvingFraction", solvingKey + "=59.9\n",
                    "Fraction of a second dropped, read as 59 seconds" + settingAt("3", solvingKey, "59.9"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_solvingDuration.get().getSeconds(), 59); }},
        SettingCase{"SolvingSmallNegative", solvingKey + "=-0.5\n",
                    "Fraction of a second dropped, read as 0 seconds" + settingAt("3", solvingKey, "-0.5"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_solvingDuration.get().getSeconds(), 0); }},
        SettingCase{"SolvingFractionAndText", solvingKey + "=0.9 s\n",
                    "Text after the number ignored and the fraction of a second dropped, read as 0 seconds" +
                        settingAt("3", solvingKey, "0.9 s"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_solvingDuration.get().getSeconds(), 0); }},
        SettingCase{"WindowUnderASecond", windowKey + "=0.0001\n",
                    "Fraction of a second dropped, read as 0 seconds" + settingAt("3", windowKey, "0.0001"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_movesWindow.get().getSeconds(), 0); }},
        SettingCase{"WindowWithoutNumber", windowKey + "=abc\n",
                    "Value without a number read as 0 hours" + settingAt("3", windowKey, "abc"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_movesWindow.get().getSeconds(), 0); }},
        SettingCase{"WindowTrailingText", windowKey + "=1.5h\n",
                    "Text after the number ignored, read as 1.5 hours" + settingAt("3", windowKey, "1.5h"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_movesWindow.get().getSeconds(), 5400); }},
        SettingCase{"WeightWithoutNumber", focusKey + "=abc\n",
                    "Value without a number read as 0" + settingAt("3", focusKey, "abc"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_weightForFocusMoves, 0.0); }},
        SettingCase{"WeightTrailingText", focusKey + "=0.5 x\n",
                    "Text after the number ignored, read as 0.5" + settingAt("3", focusKey, "0.5 x"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_weightForFocusMoves, 0.5); }},
        SettingCase{"AlphaNotANumber", alphaKey + "=nan\n",
                    "Value without a number read as 0" + settingAt("3", alphaKey, "nan"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_alphaForTargetSatisfactionIndicator, 0.0); }},
        SettingCase{"AlphaBeyondTheRange", alphaKey + "=1e999\n",
                    "Number beyond the range of real numbers read as inf" + settingAt("3", alphaKey, "1e999"),
                    [](auto const& a_read) { EXPECT_TRUE(std::isinf(a_read.m_alphaForTargetSatisfactionIndicator)); }},
        SettingCase{"OriginThatIsNoDate", "ORIGIN_OF_THE_SCHEDULE=yesterday\n",
                    "Date-time that cannot be read ignored" + settingAt("3", "ORIGIN_OF_THE_SCHEDULE", "yesterday"),
                    [](auto const& a_read) { EXPECT_FALSE(a_read.m_originOfTheSchedule.isGiven()); }},
        SettingCase{"OriginWithTextAfterIt", "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00x\n",
                    "Text after the date-time ignored, read as 2020-08-17T06:00:00.000" +
                        settingAt("3", "ORIGIN_OF_THE_SCHEDULE", "2020-08-17T06:00:00x"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_originOfTheSchedule.get().getSeconds(), 1597644000); }},
        SettingCase{"OriginWithAnOffsetWithoutColon", "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00-0200\n",
                    "Text after the date-time ignored, read as 2020-08-17T06:00:00.000" +
                        settingAt("3", "ORIGIN_OF_THE_SCHEDULE", "2020-08-17T06:00:00-0200"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_originOfTheSchedule.get().getSeconds(), 1597644000); }},
        SettingCase{"OriginWithAnOffsetBeforeABlank", "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00+02:00 \n",
                    "Text after the date-time ignored, read as 2020-08-17T06:00:00.000" +
                        settingAt("3", "ORIGIN_OF_THE_SCHEDULE", "2020-08-17T06:00:00+02:00 "),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_originOfTheSchedule.get().getSeconds(), 1597644000); }},
        SettingCase{"OriginWithOtherSeparators", "ORIGIN_OF_THE_SCHEDULE=2020/08/17T06.00.00\n",
                    "Date-time not of the form YYYY-MM-DDThh:mm:ss, read as 2020-08-17T06:00:00.000" +
                        settingAt("3", "ORIGIN_OF_THE_SCHEDULE", "2020/08/17T06.00.00"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_originOfTheSchedule.get().getSeconds(), 1597644000); }},
        SettingCase{"OriginWithAOneDigitMonthAndTextAfterIt", "ORIGIN_OF_THE_SCHEDULE=2020-8-17T06:00:00 UTC\n",
                    "Date-time with a one-digit month, text after it ignored, read as 2020-08-17T06:00:00.000" +
                        settingAt("3", "ORIGIN_OF_THE_SCHEDULE", "2020-8-17T06:00:00 UTC"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_originOfTheSchedule.get().getSeconds(), 1597644000); }},
        SettingCase{"TruthValueOfNoKind", "SKIP_HOLD=maybe\n",
                    "Truth value that is none of true, yes, 1, false, no and 0 read as false" +
                        settingAt("3", "SKIP_HOLD", "maybe"),
                    [](auto const& a_read) { EXPECT_FALSE(a_read.m_skipHold); }},
        SettingCase{"SeparatorWithMoreText", "INPUT_FILES_VALUES_SEPARATOR= ,x\n",
                    "Text after the first character ignored, read as ','" +
                        settingAt("3", "INPUT_FILES_VALUES_SEPARATOR", " ,x"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_inputFilesValuesSeparator, ','); }},
        SettingCase{"SecondEqualSign", focusKey + "=2=3\n",
                    "Text after a second '=' ignored" + settingAt("3", focusKey, "2=3"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_weightForFocusMoves, 2.0); }},
        SettingCase{"KeyWithALeadingBlank", " SKIP_HOLD=true\n",
                    "Unknown configuration parameter ignored" + settingAt("3", " SKIP_HOLD", "true"),
                    [](auto const& a_read) { EXPECT_FALSE(a_read.m_skipHold); }},
        SettingCase{"MisspeltKey", "SOLVING_DURATION_IN_SECOND=60\n",
                    "Unknown configuration parameter ignored" + settingAt("3", "SOLVING_DURATION_IN_SECOND", "60"),
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_solvingDuration.get().getSeconds(), 180); }},
        SettingCase{"KeyGivenTwice", solvingKey + "=7\n" + solvingKey + "=8\n",
                    "Configuration parameter given more than once; the last line is in force (file \"site.cfg\", "
                    "line 4 repeats line 3, key \"" + solvingKey + "\", value \"8\")",
                    [](auto const& a_read) { EXPECT_EQ(a_read.m_solvingDuration.get().getSeconds(), 8); }},
        SettingCase{"LineWithoutEqualSign", "BADLINE\n",
                    "Configuration parameter BADLINE is not given a corresponding value in the file site.cfg (line 3)",
                    [](auto const&) {}}),
    [](auto const& a_info) { return a_info.param.name; });

// The counterpart of the cases above: blanks around the number 60, the exponent form 1e-1 and the
// mixed-case No are ordinary input. A check that became too strict would warn about them and fail
// here.
TEST_F(VeltrinConfiguration, PlainValuesDrawNoWarning) {
    testSupport::LogCapture capture;
    readWith("ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\nMOVES_WINDOW_IN_HOURS=2.5\n"
             "SOLVING_DURATION_IN_SECONDS= 60 \nWEIGHT_FOR_FOCUS_MOVES=1e-1\nSKIP_HOLD=No\n"
             "INPUT_FILES_VALUES_SEPARATOR=;\n");
    auto const warnings = withoutSiteDefaults(messages(capture, Severity::warning));
    // The list is printed on failure, since the condition alone would only say that it was not
    // empty.
    EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings);
}

// Values that read as they stand: whole seconds (also a product of hours that
// lies a rounding error above them) and the date-time forms the reading takes.
TEST_F(VeltrinConfiguration, PlainForms) {
    // In doubles 1.1 * 3600 gives about 3960.0000000000005, which must not be reported as a
    // dropped fraction of a second. The element type is std::string and not a character pointer,
    // because the loop body appends to the line and searches it.
    for (std::string const line :
         {"MOVES_WINDOW_IN_HOURS=1.1", "SOLVING_DURATION_IN_SECONDS=1e2", "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00Z",
          "ORIGIN_OF_THE_SCHEDULE=2020-08-17T08:00:00+02:00", "ORIGIN_OF_THE_SCHEDULE=2020-08-17 06:00",
          "ORIGIN_OF_THE_SCHEDULE= 2020-08-17T06:00:00.5 "}) {
        SCOPED_TRACE(line);
        testSupport::LogCapture capture;
        InputConfiguration const configuration = readWith(line + "\n");
        auto const warnings = withoutSiteDefaults(messages(capture, Severity::warning));
        EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings);
        // Only these lines set an origin. The forms name the same second: 08:00 at +02:00 is 06:00
        // UTC, the form without seconds means second 0, and the half second of the last form does
        // not show in getSeconds.
        if (line.rfind("ORIGIN", 0) == 0) {
            EXPECT_EQ(configuration.m_originOfTheSchedule.get().getSeconds(), 1597644000);
        }
    }
}

// The key and the value are kept apart because the expected place quotes each of them separately.
struct WeightCase {
    friend std::ostream& operator<<(std::ostream& a_stream, WeightCase const& a_case) { return a_stream << a_case.name; }
    std::string name;
    std::string key;
    std::string value;
    std::string failure;  // the text before the place; empty: the value is taken
};

class VeltrinConfigurationWeight : public VeltrinConfiguration, public ::testing::WithParamInterface<WeightCase> {};

// The scheduler refuses a negative weight of a criterion or of production
// targets, and an infinite weight of these or of lots leaves it no finite
// rating: such a weight is refused naming its line before any data is read.
TEST_P(VeltrinConfigurationWeight, ThatTheSchedulerCannotTakeIsRefusedNamingTheLine) {
    std::string const line = GetParam().key + "=" + GetParam().value + "\n";
    // An empty text marks a value that is taken. Only the absence of an exception is checked then,
    // not the warnings: an infinite alpha passes here although it draws one.
    if (GetParam().failure.empty()) {
        EXPECT_NO_THROW(readWith(line));
        return;
    }
    // Both directories exist, so the weight is the only reason left to fail. The type is the
    // adapter's Exception, unlike for durations, whose own overflow exception leaves the read.
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=out\n" + line),
              GetParam().failure + " (file \"site.cfg\", line 3, key \"" + GetParam().key + "\", value \"" +
                  GetParam().value + "\")");
}

// The quote marks around the middle word belong to the key as the file spells it, and they appear
// unchanged inside the quoted key of the message.
std::string const movesKey = "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE";
// Negative and infinite weights share this text, so a case's name tells which of the two it is
// about.
std::string const negativeOrInfinite = "Weight must not be negative or infinite";

// 1e999 lies beyond the largest double, about 1.8e308, and reads as infinity, and -1e999 as its
// negative. The lower bound is inclusive: 0 is taken, for a lot weight as for a target weight.
// Alpha and the weight of mask transfers are not subject to this check, which their cases at the
// end of the list pin down.
INSTANTIATE_TEST_SUITE_P(
    VeltrinConfiguration, VeltrinConfigurationWeight,
    ::testing::Values(
        WeightCase{"NegativeMoves", movesKey, "-0.5", negativeOrInfinite},
        WeightCase{"NegativeCycleTime", "WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", "-1",
                   negativeOrInfinite},
        WeightCase{"NegativeTargetSatisfaction",
                   "WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", "-1",
                   negativeOrInfinite},
        WeightCase{"InfiniteMoves", movesKey, "1e999", negativeOrInfinite},
        WeightCase{"NegativeFocusMoves", focusKey, "-1", negativeOrInfinite},
        WeightCase{"InfiniteShiftOnlineMoves", "WEIGHT_FOR_SHIFTONLINE_MOVES", "1e999", negativeOrInfinite},
        WeightCase{"InfiniteHighPriority", "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "-1e999",
                   negativeOrInfinite},
        // A negative lot weight would give negative scores and solution priorities.
        WeightCase{"NegativeHighPriority", "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "-3", negativeOrInfinite},
        WeightCase{"NegativeStandardPriority", "WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "-0.5",
                   negativeOrInfinite},
        WeightCase{"NegativeCustomerPriority", "WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "-1",
                   negativeOrInfinite},
        // Values the scheduler takes.
        WeightCase{"ZeroHighPriority", "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "0", ""},
        WeightCase{"ZeroFocusMoves", focusKey, "0", ""},
        WeightCase{"InfiniteAlpha", alphaKey, "1e999", ""},
        // Read and not used.
        WeightCase{"NegativeMaskTransfers", "WEIGHT_OF_\"MASKTRANSFERS\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
                   "-1", ""}),
    [](auto const& a_info) { return a_info.param.name; });

// An exception that gets its place added on the way out could be logged twice or without that
// place. The test asks for exactly one error record, on the default channel of messages, with the
// place already in its text.
TEST_F(VeltrinConfiguration, FailuresAreLoggedOnTheAdapterChannel) {
    testSupport::LogCapture capture;
    // The returned text is dropped on purpose, as the test is about the log.
    failureOf<Exception>("INPUT_DATA_PATH=missing\n");
    auto const errors = messages(capture, Severity::error);
    ASSERT_EQ(errors.size(), 1u);
    // Only the beginning up to the line feed is compared, so the rest of the record may change
    // without failing the test.
    EXPECT_EQ(countStartingWith(errors, "Exception thrown: Input directory \"missing\" does not exist. (file "
                                        "\"site.cfg\", line 1, key \"INPUT_DATA_PATH\", value \"missing\")\n"),
              1u);
}

TEST_F(VeltrinConfiguration, WeightsOfLotsAndTargets) {
    // 0.4 and 0.2 differ from each other and from the default 1, so a swapped or ignored key would
    // show in the target weights below.
    InputConfiguration const configuration = readWith("WEIGHT_FOR_FOCUS_MOVES=0.4\nWEIGHT_FOR_SHIFTONLINE_MOVES=0.2\n");
    InputLot lot;
    // Without a class the lot's own priority is its weight, so 7 comes back. Once a class is set,
    // the configured weight of that class replaces it: the priority stays 7, yet the results are 2
    // and 3, the defaults of the two classes.
    lot.m_priority = 7;
    EXPECT_EQ(configuration.getLotWeight(lot), 7.0);
    lot.m_priorityClass = InputLot::LotPriorityClass::Standard_PIT;
    EXPECT_EQ(configuration.getLotWeight(lot), 2.0);
    lot.m_priorityClass = InputLot::LotPriorityClass::High_PIT;
    EXPECT_EQ(configuration.getLotWeight(lot), 3.0);
    EXPECT_EQ(configuration.getTargetWeight(InputProductionTarget::ProductionTargetType::F), 0.4);
    EXPECT_EQ(configuration.getTargetWeight(InputProductionTarget::ProductionTargetType::S), 0.2);
    // A target without a type takes neither of the configured weights and counts as 1.
    EXPECT_EQ(configuration.getTargetWeight(boost::none), 1.0);
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
