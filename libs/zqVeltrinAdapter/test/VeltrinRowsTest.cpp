/*
 * Checks how one line of semicolon-separated text becomes a typed row, and how the parsers and
 * translators beneath the rows behave. The text goes into a string stream, a CSVParser reads the
 * header and then a data line, and the row's constructor takes its fields from that parser. The
 * parser has to stand on a data line before a row is built from it. Parameterised suites cover the
 * reading of single fields, a case giving name, text and expected value; the plain tests after
 * them cover whole rows, absent columns, ordering and log output.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "SiteFixture.h"
#include "base/core/raise.h"
#include "base/time/Duration.h"
#include "importer/LineParser.h"
#include "zqVeltrinAdapter/BoolTranslator.h"
#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/InputFrozenLot.h"
#include "zqVeltrinAdapter/InputLot.h"
#include "zqVeltrinAdapter/InputMask.h"
#include "zqVeltrinAdapter/InputProcessability.h"
#include "zqVeltrinAdapter/InputProductionTarget.h"
#include "zqVeltrinAdapter/InputTool.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

// A parser standing on the first data line below the header.
struct Line {
    // The stream is declared before the parser, so it already holds the text when the parser is
    // built on it. Swapping the two members would hand the parser a stream that is not yet
    // constructed.
    Line(std::string const& a_header, std::string const& a_line) : stream(a_header + "\n" + a_line + "\n"), parser(stream, ';') {
        parser.readHeader();
        parser.getLine();
    }
    std::istringstream stream;
    CSVParser parser;
};

// Nine names without Status. A test that wants a status appends it as the tenth, and its data line
// then needs ten fields too.
std::string const lotHeader =
    "LotNumber;RouteStepID;WafersCount;Priority;PriorityClass;OperationStartDateTime;Location;MaskID;ReportRunDateTime";
std::string const processabilityHeader =
    "LotNumber;RouteStepID;ToolID;ChangeoverTimeRecipeGroup;PTime;CTime;ReportRunDateTime";

// Both texts are pasted into the line as they are, so a semicolon in either would shift the
// columns after it.
InputLot lotWith(std::string const& a_wafers, std::string const& a_class) {
    Line line(lotHeader + ";Status", "L1;S1;" + a_wafers + ";5;" + a_class + ";;STK;M1;;Wait");
    return InputLot(line.parser);
}

struct CountCase {
    // GoogleTest prints parameters through this operator, so a failure shows the name of the case
    // instead of the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& a_stream, CountCase const& a_case) { return a_stream << a_case.name; }
    std::string name;
    std::string field;
    std::uint32_t count;
};

class VeltrinRowsCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(VeltrinRowsCount, ReadsTheLeadingNumber) {
    EXPECT_EQ(lotWith(GetParam().field, "").m_wafersCount, GetParam().count);
}

// Reading skips leading blanks and stops where the whole number ends: "  25 wafers" gives 25 and
// "2.5" gives 2. Text without a number gives 0 and no exception. "-1" wraps round to 4294967295,
// the 32-bit maximum; "99999999999" is held at that same maximum, whereas plain wrapping would
// give 1215752191.
INSTANTIATE_TEST_SUITE_P(VeltrinRows, VeltrinRowsCount,
                         ::testing::Values(CountCase{"Plain", "25", 25}, CountCase{"BlanksAndWord", "  25 wafers", 25},
                                           CountCase{"Fraction", "2.5", 2}, CountCase{"Empty", "", 0},
                                           CountCase{"Letters", "abc", 0}, CountCase{"MinusOne", "-1", 4294967295u},
                                           CountCase{"ElevenDigits", "99999999999", 4294967295u}),
                         [](auto const& a_info) { return a_info.param.name; });

// The field seconds doubles as a switch: below 0 the row must raise, and failure is then the whole
// text of the exception. Otherwise failure stays unused.
struct DurationCase {
    friend std::ostream& operator<<(std::ostream& a_stream, DurationCase const& a_case) { return a_stream << a_case.name; }
    std::string name;
    std::string field;
    int seconds;  // -1: the reading raises
    std::string failure;
};

class VeltrinRowsDuration : public ::testing::TestWithParam<DurationCase> {};

// Rows round half away from zero (the configuration cuts).
TEST_P(VeltrinRowsDuration, RoundsToWholeSeconds) {
    // Only PTime varies. CTime stays at 60, which the normal path checks to show that the
    // neighbouring column is read independently.
    Line line(processabilityHeader, "L1;S1;T1;RG;" + GetParam().field + ";60;2020-08-17T05:55:00");
    // The raising cases return early: the constructor itself throws, so there is no row left to
    // inspect.
    if (GetParam().seconds < 0) {
        try {
            InputProcessability row(line.parser);
            FAIL() << "no exception";
        } catch (base::Duration::OverflowException const& exception) {
            EXPECT_EQ(exception.what(), GetParam().failure);
        }
        return;
    }
    InputProcessability const row(line.parser);
    EXPECT_EQ(row.m_pTime.get().getSeconds(), GetParam().seconds);
    EXPECT_EQ(row.m_cTime.get().getSeconds(), 60);
}

// The sign is judged after rounding: "-0.4" becomes 0 and passes, while "-0.5" becomes -1 and is
// refused, the message giving the rounded number. "3e9" shows that exponents are read; 3000000000
// is above 2147483647, the largest signed 32-bit value. Text without a number counts as 0, as with
// the wafers.
INSTANTIATE_TEST_SUITE_P(
    VeltrinRows, VeltrinRowsDuration,
    ::testing::Values(DurationCase{"HalfUp", "12.5", 13, ""}, DurationCase{"Down", "90.4", 90, ""},
                      DurationCase{"LeadingBlanks", "  7", 7, ""}, DurationCase{"Word", "abc", 0, ""},
                      DurationCase{"Empty", "", 0, ""}, DurationCase{"SmallNegative", "-0.4", 0, ""},
                      DurationCase{"NegativeHalf", "-0.5", -1, "Invalid Duration: -1"},
                      DurationCase{"Negative", "-3", -1, "Invalid Duration: -3"},
                      DurationCase{"TooLarge", "3e9", -1, "Invalid Duration: 3000000000"}),
    [](auto const& a_info) { return a_info.param.name; });

struct ClassCase {
    friend std::ostream& operator<<(std::ostream& a_stream, ClassCase const& a_case) { return a_stream << a_case.name; }
    std::string name;
    std::string field;
    // Holds boost::none where the text names no class; the row must still be built then.
    boost::optional<InputLot::LotPriorityClass> priorityClass;
};

class VeltrinRowsPriorityClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(VeltrinRowsPriorityClass, IsTheFirstWordInAnyCase) {
    EXPECT_EQ(lotWith("25", GetParam().field).m_priorityClass, GetParam().priorityClass);
}

using Class = InputLot::LotPriorityClass;
// The text is cut at the first blank after the word and then compared without regard to case. So
// "High_PIT tail" still matches, but "High PIT" is cut to "High", which is no class.
INSTANTIATE_TEST_SUITE_P(VeltrinRows, VeltrinRowsPriorityClass,
                         ::testing::Values(ClassCase{"Lower", "high_pit", Class::High_PIT},
                                           ClassCase{"Upper", "HIGH_PIT", Class::High_PIT},
                                           ClassCase{"LeadingBlanks", "  High_PIT", Class::High_PIT},
                                           ClassCase{"FirstWord", "High_PIT tail", Class::High_PIT},
                                           ClassCase{"Customer", "Customer_PIT", Class::Customer_PIT},
                                           ClassCase{"InnerBlank", "High PIT", boost::none},
                                           ClassCase{"NoUnderscore", "HighPIT", boost::none},
                                           ClassCase{"Empty", "", boost::none}),
                         [](auto const& a_info) { return a_info.param.name; });

struct TypeCase {
    friend std::ostream& operator<<(std::ostream& a_stream, TypeCase const& a_case) { return a_stream << a_case.name; }
    std::string name;
    std::string field;
    boost::optional<InputProductionTarget::ProductionTargetType> type;
};

class VeltrinRowsTargetType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(VeltrinRowsTargetType, IsTheWholeField) {
    // MovesTarget "120.7" is cut to 120, unlike the durations, which round, and the empty
    // MovesDone counts as 0.
    Line line("Type;ProductionTargetID;MovesTarget;MovesDone;StartDateTime;EndDateTime;LotID;RouteStepID",
              GetParam().field + ";X;120.7;;;;L1;S1");
    InputProductionTarget const row(line.parser);
    EXPECT_EQ(row.m_type, GetParam().type);
    EXPECT_EQ(row.m_movesTarget, 120u);
    EXPECT_EQ(row.m_movesDone, 0u);
    EXPECT_EQ(row.m_lotRouteStepID, LotRouteStepID("L1", "S1"));
}

using Type = InputProductionTarget::ProductionTargetType;
// Case does not matter here either, but nothing is cut off: the blank in "F " is part of the field
// and prevents the match.
INSTANTIATE_TEST_SUITE_P(VeltrinRows, VeltrinRowsTargetType,
                         ::testing::Values(TypeCase{"F", "F", Type::F}, TypeCase{"LowerF", "f", Type::F},
                                           TypeCase{"S", "S", Type::S}, TypeCase{"LowerS", "s", Type::S},
                                           TypeCase{"TrailingBlank", "F ", boost::none},
                                           TypeCase{"Both", "FS", boost::none}, TypeCase{"Empty", "", boost::none}),
                         [](auto const& a_info) { return a_info.param.name; });

// "On Hold" is cut to "On" and so gives no status, while "Down for repair" is cut to "Down" and
// matches.
TEST(VeltrinRows, LotStatusAndMaskStatusAreFirstWords) {
    Line hold(lotHeader + ";Status", "L1;S1;25;1;;;STK;M1;;hold");
    EXPECT_EQ(InputLot(hold.parser).m_status, InputLot::LotStatus::Hold);
    Line onHold(lotHeader + ";Status", "L1;S1;25;1;;;STK;M1;;On Hold");
    EXPECT_EQ(InputLot(onHold.parser).m_status, boost::none);
    Line down("MaskID;Status;Location;PodIDNew;ReportRunDateTime", "M1;Down for repair;STK;P1;2020-08-17T05:55:00");
    EXPECT_EQ(InputMask(down.parser).m_status, InputMask::MaskStatus::DOWN);
    EXPECT_EQ(toString(InputLot::LotStatus::Hold), "Hold");
    EXPECT_EQ(toString(InputLot::LotStatus::Wait), "Wait");
}

TEST(VeltrinRows, LotRowReadsEveryColumn) {
    // The lot ID is a first word too: " L1 x" gives "L1". The last field is no date, which leaves
    // the report date not given instead of raising.
    Line line(lotHeader, " L1 x;S1;25;4;Standard_PIT;2020-08-17T06:00:00;STK1;M1;garbage");
    InputLot const lot(line.parser);
    EXPECT_EQ(lot.m_lotRouteStepID, LotRouteStepID("L1", "S1"));
    EXPECT_EQ(lot.m_wafersCount, 25u);
    EXPECT_EQ(lot.m_priority, 4u);
    EXPECT_EQ(lot.m_priorityClass, InputLot::LotPriorityClass::Standard_PIT);
    // 1597644000 is 06:00:00 of that day in UTC, so the text is read without any shift by a local
    // time zone.
    EXPECT_EQ(lot.m_operationStartDateTime.get().getSeconds(), 1597644000);
    EXPECT_EQ(lot.m_location, "STK1");
    EXPECT_EQ(lot.m_maskID, "M1");
    EXPECT_EQ(lot.m_status, boost::none);  // no Status column: not on hold
    EXPECT_FALSE(lot.m_reportRunDateTime.isGiven());

    // A lot built without a parser must start from zeros and empty options, since a plain integer
    // member without an initialiser would hold an indeterminate value.
    InputLot const empty;
    EXPECT_EQ(empty.m_wafersCount, 0u);
    EXPECT_EQ(empty.m_priority, 0u);
    EXPECT_EQ(empty.m_priorityClass, boost::none);
    EXPECT_EQ(empty.m_status, boost::none);
}

TEST(VeltrinRows, ProcessabilityTakesWholeFields) {
    Line line(processabilityHeader, " L1;S1;T1;RG 1;60;300;2020-08-17T05:55:00");
    InputProcessability const row(line.parser);
    // The leading blank that a lot row drops is kept here, so " L1" and "L1" are different lot
    // IDs. It shows again as the second blank after "LotID:" below.
    EXPECT_EQ(row.m_lotRouteStepID.m_lotID, " L1");
    EXPECT_EQ(row.m_changeoverTimeRecipeGroup, "RG 1");
    EXPECT_EQ(row.getLogIdentifier(), "LotID:  L1, RouteStepID: S1 ToolID: T1");
    EXPECT_EQ(row.getProcessabilityKey(), "LotID:  L1, RouteStepID: S1_T1_T1");
}

TEST(VeltrinRows, OptionalColumnBeyondTheLineRaises) {
    // Nine fields cover the nine signature names, but "Status" stands tenth.
    Line line(lotHeader + ";Status", "L1;S1;25;1;;;STK;M1;2020-08-17T05:55:00");
    // The parser counts the fields of the current line, not the ten names of the header. Columns
    // are numbered from 0, so nine fields end at column 8 and Status would be column 9.
    ASSERT_EQ(line.parser.getNmbColumns(), 9u);
    try {
        InputLot lot(line.parser);
        FAIL() << "no exception";
    } catch (CSVParser::Exception const& exception) {
        EXPECT_STREQ(exception.what(), "Column 9 cannot be accessed because there are only 9");
    }
}

TEST(VeltrinRows, MandatoryColumnsOfShortLinesAreEmpty) {
    Line line("LotId;RouteStepId;ToolId;inst;ReportRunDateTime;Rank", "L1;S1;T1;2020-08-17T05:50:00;x;abc");
    InputFrozenLot const frozen(line.parser);
    EXPECT_EQ(frozen.m_inst.get().getSeconds(), 1597643400);
    EXPECT_FALSE(frozen.m_reportRunDateTime.isGiven());
    EXPECT_EQ(frozen.m_rank, 0u);

    // Two fields for five columns: the absent ones are read as empty texts, which turns a count
    // into 0.
    Line shortLine("ToolID;LotsLoadPortsCount;MasksLoadPortsCount;MasksLibrarysize;ChangeoverTimeHardwareType", "T1;2");
    InputTool const tool(shortLine.parser);
    EXPECT_EQ(tool.m_lotsLoadPortsCount, 2u);
    EXPECT_EQ(tool.m_masksLoadPortsCount, 0u);
    EXPECT_EQ(tool.m_changeoverTimeHardwareType, "");
    // A mandatory name that the header itself lacks does raise; only the data line may be short.
    Line missing("LotNumber", "L1");
    EXPECT_THROW(InputLot{missing.parser}, CSVParser::Exception);
}

TEST(VeltrinRows, LotRouteStepIdsCompareTextsBytewise) {
    // The lot ID decides before the route step, and "A10" comes first because '1' is below '9';
    // digits are not compared as numbers.
    EXPECT_LT(LotRouteStepID("A10", "1"), LotRouteStepID("A9", "0"));
    EXPECT_LT(LotRouteStepID("A", "10"), LotRouteStepID("A", "2"));
    // This holds only if bytes compare as unsigned: \xC3 is 195, above 'A' with 65, but would be
    // negative as a signed char and sort first.
    EXPECT_LT(LotRouteStepID("A", "x"), LotRouteStepID("\xC3\xA9", "a"));  // bytes above 127 sort last
    EXPECT_FALSE(LotRouteStepID("A", "1") < LotRouteStepID("A", "1"));
    std::ostringstream text;
    text << LotRouteStepID("L1", "S1");
    EXPECT_EQ(text.str(), "LotID: L1, RouteStepID: S1");
}

TEST(VeltrinRows, CsvParserKeepsTheHeadersNames) {
    std::istringstream stream("a;b;a\n1;2\n");
    CSVParser parser(stream, ';');
    parser.readHeader();
    EXPECT_EQ(parser.getFileSignature(), (std::set<std::string>{"a", "b"}));
    // The name "a" stands at columns 0 and 2, and the last one wins. The signature is a set and
    // lists it once.
    EXPECT_EQ(parser.getColumnof("a"), 2u);
    EXPECT_EQ(parser.getColumnof("c"), boost::none);
    EXPECT_EQ(parser.getCurrentLine(), (std::vector<std::string>{"a", "b", "a"}));
    parser.getLine();
    EXPECT_EQ(parser.getCurrentLine(), (std::vector<std::string>{"1", "2"}));
    // The data line ends at column 1, so column 2 reads as empty, whereas the unknown name "c"
    // raises.
    EXPECT_EQ(parser.get("a"), "");
    EXPECT_EQ(parser.get(1u), "2");
    EXPECT_THROW(parser.get("c"), CSVParser::Exception);
    EXPECT_FALSE(parser);
}

TEST(VeltrinRows, LineParserNamesTheLine) {
    std::istringstream stream("x\ny\n");
    importer::LineParser parser(stream);
    parser.expectLine("x");
    try {
        // The second line is "y". It is consumed although it does not match, which is why the
        // parser reports its end afterwards.
        parser.expectLine("z");
        FAIL() << "no exception";
    } catch (importer::LineParser::Exception const& exception) {
        EXPECT_STREQ(exception.what(), "Error in line 2: Expected: z\n");
    }
    EXPECT_FALSE(parser);
}

TEST(VeltrinRows, Translators) {
    DateTime::Translator const dates;
    auto const date = dates.get_value("2020-08-17T06:00:00");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->get().getSeconds(), 1597644000);
    // Dates are written with milliseconds that the text read did not have, so a round trip does
    // not restore the same text.
    EXPECT_EQ(dates.put_value(*date), std::string("2020-08-17T06:00:00.000"));
    EXPECT_FALSE(dates.get_value("tomorrow"));
    EXPECT_FALSE(dates.get_value(""));

    Duration::Translator const durations;
    EXPECT_FALSE(durations.get_value(""));
    EXPECT_EQ(durations.put_value(Duration(base::Duration(180))), std::string("P0Y0M0DT0H3M0.000S"));
    std::ostringstream text;
    // 90061 s are 86400 + 3600 + 60 + 1: one day, one hour, one minute and one second.
    text << Duration(base::Duration(90061));
    EXPECT_EQ(text.str(), "P0Y0M1DT1H1M1.000S");

    BoolTranslator const truth;
    EXPECT_EQ(truth.get_value("Yes"), true);
    EXPECT_EQ(truth.get_value("TRUE"), true);
    EXPECT_EQ(truth.get_value("1"), true);
    // Text that is present but not recognised gives false, and blanks are not trimmed; the empty
    // text gives no value at all.
    EXPECT_EQ(truth.get_value("2"), false);
    EXPECT_EQ(truth.get_value("true "), false);
    EXPECT_EQ(truth.get_value(""), boost::none);
}

TEST(VeltrinRows, AdapterExceptionsAreLoggedOnItsChannel) {
    // The capture has to stand before the raise, which writes its log entry while throwing.
    testSupport::LogCapture capture;
    EXPECT_THROW(base::raise<Exception>("No input lots found."), Exception);
    auto const errors = messages(capture, Severity::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(countStartingWith(errors, "Exception thrown: No input lots found.\n"), 1u);
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
