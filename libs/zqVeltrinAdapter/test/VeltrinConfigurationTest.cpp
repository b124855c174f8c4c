#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "base/Duration.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/InputConfiguration.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

class VeltrinConfiguration : public ::testing::Test {
protected:
    VeltrinConfiguration() : m_site(false) {
        fs::create_directory("in");
        fs::create_directory("out");
    }

    // A configuration of the two directories and the further lines.
    InputConfiguration readWith(std::string const& a_lines) {
        SiteDirectory::write("site.cfg", "INPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=out\n" + a_lines);
        return InputConfiguration("site.cfg");
    }

    template <typename E>
    std::string failureOf(std::string const& a_text) {
        SiteDirectory::write("site.cfg", a_text);
        try {
            InputConfiguration configuration("site.cfg");
        } catch (E const& exception) {
            return exception.what();
        }
        return "no exception";
    }

    SiteDirectory m_site;
};

TEST_F(VeltrinConfiguration, OnlyTheTwoDirectoriesGiveEveryDefault) {
    InputConfiguration const configuration = readWith("");
    EXPECT_EQ(configuration.m_inputDataPath, fs::path("in"));
    EXPECT_EQ(configuration.m_outputDataPath, fs::path("out"));
    EXPECT_TRUE(configuration.m_schedulerParametersPath.empty());
    EXPECT_FALSE(configuration.m_originOfTheSchedule.isGiven());
    EXPECT_EQ(configuration.m_movesWindow.get().getSeconds(), 10800);
    EXPECT_EQ(configuration.m_solvingDuration.get().getSeconds(), 180);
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
    EXPECT_TRUE(configuration.m_skipHold);
    EXPECT_EQ(configuration.m_inputFilesValuesSeparator, ',');
}

struct SecondsCase {
    friend std::ostream& operator<<(std::ostream& a_stream, SecondsCase const& a_case) { return a_stream << a_case.name; }
    std::string name;
    std::string line;
    int movesWindow;
    int solvingDuration;
};

class VeltrinConfigurationSeconds : public VeltrinConfiguration,
                                    public ::testing::WithParamInterface<SecondsCase> {};

// The configuration cuts toward zero (the rows round).
TEST_P(VeltrinConfigurationSeconds, AreCutTowardZero) {
    InputConfiguration const configuration = readWith(GetParam().line + "\n");
    EXPECT_EQ(configuration.m_movesWindow.get().getSeconds(), GetParam().movesWindow);
    EXPECT_EQ(configuration.m_solvingDuration.get().getSeconds(), GetParam().solvingDuration);
}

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
    EXPECT_EQ(failureOf<base::Duration::OverflowException>(directories + "MOVES_WINDOW_IN_HOURS=1000000\n"),
              "Invalid Duration: 3600000000 (file \"site.cfg\", line 3, key \"MOVES_WINDOW_IN_HOURS\", value "
              "\"1000000\")");
}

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

TEST_F(VeltrinConfiguration, WindowsLineEndsAreFolded) {
    SiteDirectory::write("site.cfg", "INPUT_DATA_PATH=in\r\nOUTPUT_DATA_PATH=out\r\nSKIP_HOLD=no\r\n"
                                     "SOLVING_DURATION_IN_SECONDS=5\r\n");
    InputConfiguration const configuration("site.cfg");
    EXPECT_EQ(configuration.m_inputDataPath, fs::path("in"));
    EXPECT_EQ(configuration.m_solvingDuration.get().getSeconds(), 5);
}

TEST_F(VeltrinConfiguration, LinesWithoutEqualSignAreWarnedAbout) {
    testSupport::LogCapture capture;
    readWith("\nSKIP_HOLD\n");
    auto const warnings = messages(capture, Severity::warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Configuration parameter  is not given a corresponding value in the file site.cfg");
    EXPECT_EQ(warnings[1], "Configuration parameter SKIP_HOLD is not given a corresponding value in the file site.cfg");
}

TEST_F(VeltrinConfiguration, PathChecksNameThePath) {
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=missing\nOUTPUT_DATA_PATH=gone\n"),
              "Input directory \"missing\" does not exist.");
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=in \nOUTPUT_DATA_PATH=out\n"),
              "Input directory \"in \" does not exist.");
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=gone\n"),
              "Output directory \"gone\" does not exist.");
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=site.cfg\n"),
              "\"site.cfg\" is not a directory.");
    EXPECT_EQ(failureOf<Exception>("INPUT_DATA_PATH=site.cfg\n"), "\"site.cfg\" is not a directory.");
    // A byte-order mark stays part of the first key.
    EXPECT_EQ(failureOf<Exception>("\xEF\xBB\xBFINPUT_DATA_PATH=in\nOUTPUT_DATA_PATH=out\n"),
              "Input directory \"\" does not exist.");
    EXPECT_THROW(InputConfiguration("nope.cfg"), Exception);
    try {
        InputConfiguration("nope.cfg");
    } catch (Exception const& exception) {
        EXPECT_STREQ(exception.what(), "Configuration file \"nope.cfg\" does not exist.");
    }
    try {
        InputConfiguration("in");
    } catch (Exception const& exception) {
        EXPECT_STREQ(exception.what(), "\"in\" is not a file.");
    }
}

TEST_F(VeltrinConfiguration, FailuresAreLoggedOnTheAdapterChannel) {
    testSupport::LogCapture capture;
    failureOf<Exception>("INPUT_DATA_PATH=missing\n");
    auto const errors = messages(capture, Severity::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(countStartingWith(errors, "Exception thrown: Input directory \"missing\" does not exist.\n"), 1u);
}

TEST_F(VeltrinConfiguration, WeightsOfLotsAndTargets) {
    InputConfiguration const configuration = readWith("WEIGHT_FOR_FOCUS_MOVES=0.4\nWEIGHT_FOR_SHIFTONLINE_MOVES=0.2\n");
    InputLot lot;
    lot.m_priority = 7;
    EXPECT_EQ(configuration.getLotWeight(lot), 7.0);
    lot.m_priorityClass = InputLot::LotPriorityClass::Standard_PIT;
    EXPECT_EQ(configuration.getLotWeight(lot), 2.0);
    lot.m_priorityClass = InputLot::LotPriorityClass::High_PIT;
    EXPECT_EQ(configuration.getLotWeight(lot), 3.0);
    EXPECT_EQ(configuration.getTargetWeight(InputProductionTarget::ProductionTargetType::F), 0.4);
    EXPECT_EQ(configuration.getTargetWeight(InputProductionTarget::ProductionTargetType::S), 0.2);
    EXPECT_EQ(configuration.getTargetWeight(boost::none), 1.0);
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
