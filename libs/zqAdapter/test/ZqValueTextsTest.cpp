// Attribute texts through the directory reader: a text read that is not
// plainly the value it gives keeps that value with a warning, an optional
// attribute that cannot be read, empty or blank takes its default with a
// warning, and a required one that cannot be read is refused saying what was
// expected; a date-time outside the range the system holds is refused naming
// that range, also in an optional attribute; each names the file, line,
// column, record, attribute and text.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "zqAdapter/read.h"

using namespace zqAdapter;
namespace fs = boost::filesystem;

namespace {

using zqTest::Attributes;

// One list file with one record besides the lots file.
struct ListOf {
    // Name the file gets in the test directory. writeFab compares this pointer with that of lots
    // to see which list it was handed.
    char const* file;
    char const* list;
    // Name of the record's element. It also appears in the expected place of a message and starts
    // the generated case names, because attributes such as ReportRunDateTime occur in several
    // records.
    char const* record;
    // The attributes a record has before a test sets one of them. Each value must be readable
    // without a warning, since the tests compare the complete list of warnings and allow for the
    // one attribute under test only.
    Attributes attributes;
};

// Must stay above lots, which copies it while the namespace-scope constants are initialized in the
// order they are written. This record is also written beside each other list, so a value here that
// drew a warning would fail tests of all the lists.
Attributes const lotAttributes = {{"LotID", "L1"},
                                  {"RouteStepID", "S10"},
                                  {"ContainerID", "C1"},
                                  {"WafersCount", "25"},
                                  {"Priority", "1"},
                                  {"Status", "wait"},
                                  {"StepStartDateTime", "2017-03-01T08:00:00"},
                                  {"ReportRunDateTime", "2017-03-01T12:00:00"}};

ListOf const lots{"lots.xml", "XmlInputLotsList", "XmlInputLot", lotAttributes};
// The optional attributes of a tool that the table of attributes tests, such as BatchLoadingTime,
// are left out here. Each is added only by the case that tests it.
ListOf const tools{"tools.xml",
                   "XmlInputToolsList",
                   "XmlInputTool",
                   {{"ToolID", "T1"},
                    {"Type", "parent"},
                    {"EqptProcessTimeModel", "wetbench"},
                    {"ChangeoverTimeHardwareTypeID", "H"}}};
// UnavailabilityType and UnavailabilityDateTime are optional and left out, so they are present
// only when a case sets them.
ListOf const toolStatuses{"toolStatuses.xml",
                          "XmlInputToolStatusesList",
                          "XmlInputToolStatus",
                          {{"ToolID", "T1"},
                           {"CurrentBoatState", "standby"},
                           {"InitialBoatStateEndDateTime", "2017-03-01T06:00:00"},
                           {"InternalBufferCount", "0"},
                           {"ReportRunDateTime", "2017-03-01T12:00:00"}}};
// Holds both booleans because they are required. The durations, ReworkPossible and
// ConstraintViolationCost are optional and left to the cases.
ListOf const timeConstraints{"qtimes.xml",
                             "XmlInputTimeConstraintsList",
                             "XmlInputTimeConstraint",
                             {{"GenericTimeConstraintID", "Q1"},
                              {"StartRouteStepID", "S10"},
                              {"EndRouteStepID", "S20"},
                              {"StartBeforeProcessing", "true"},
                              {"EndAfterProcessing", "false"}}};
// Used for refusals only: an unknown Behavior, and the two date-times outside the range.
ListOf const productionTargets{"productionTargets.xml",
                               "XmlInputProductionTargetsList",
                               "XmlInputProductionTarget",
                               {{"ProductionTargetID", "P1"},
                                {"MovesTargetMaximum", "100"},
                                {"MovesTargetMinimum", "5"},
                                {"EndDateTime", "2017-03-02T00:00:00"},
                                {"Behavior", "soft"},
                                {"SampleNumber", "3"},
                                {"ReportRunDateTime", "2017-03-01T12:00:00"}}};
// Its lot and route step, L1 and S10, are those of the lots file that writeFab puts beside it.
// Tool T1 has no tools file in the same directory.
ListOf const processabilities{"processabilities.xml",
                              "XmlInputProcessabilitiesList",
                              "XmlInputProcessability",
                              {{"LotID", "L1"},
                               {"RouteStepID", "S10"},
                               {"ToolID", "T1"},
                               {"ComponentsSet", "all"},
                               {"FamilyKey", "F"},
                               {"ChangeoverTimeRecipeGroupID", "g"},
                               {"PTime", "PT1M"},
                               {"CTime", "PT5M"},
                               {"BatchProcessingTime", "PT1H"},
                               {"BatchWafersMin", "1"},
                               {"BatchWafersMax", "50"},
                               {"InitialBathTime", "PT20M"},
                               {"ReportRunDateTime", "2017-03-01T12:00:00"}}};

// Used only for its ReportRunDateTime outside the range.
ListOf const controlRuns{"controlRuns.xml",
                         "XmlInputControlRunsList",
                         "XmlInputControlRun",
                         {{"ToolID", "T1"},
                          {"RecipeID", "R"},
                          {"RunCountBeforeControlRun", "5"},
                          {"DefaultCounterValue", "20"},
                          {"ReportRunDateTime", "2017-03-01T12:00:00"}}};
// Used only for its ConstraintStartDateTime outside the range. The directory then holds this file
// and the lots file, so no time constraint list declares Q1, and the date-time must be what gets
// refused.
ListOf const lotsUnderTimeConstraint{"lotsUnderTimeConstraint.xml",
                                     "XmlInputLotsUnderTimeConstraintList",
                                     "XmlInputLotUnderTimeConstraint",
                                     {{"LotID", "L1"},
                                      {"GenericTimeConstraintID", "Q1"},
                                      {"StartRouteStepID", "S10"},
                                      {"EndRouteStepID", "S20"},
                                      {"ConstraintStartDateTime", "2017-03-01T10:00:00"}}};

// The list file with its one record, the attribute set to the text.
std::string listFile(ListOf const& a_list, char const* a_attribute, std::string const& a_text) {
    return std::string("<") + a_list.list + ">\n" +
           zqTest::makeElement(a_list.record, a_list.attributes, {{a_attribute, a_text}}) + "\n</" + a_list.list +
           ">\n";
}

// Writes the lots file and the list file, the list's attribute set to the
// text; the path of the list file.
fs::path writeFab(zqTest::TemporaryDirectory const& a_directory, ListOf const& a_list, char const* a_attribute,
                  std::string const& a_text) {
    // This compares pointers, not characters. It is false for lots itself, whose single file then
    // carries the attribute under test, and true for the other lists, which each have a file name
    // of their own.
    if (a_list.file != lots.file) {
        // LotID is set to the L1 it already has in lotAttributes, which leaves the lot record as
        // it stands there.
        a_directory.write(lots.file, listFile(lots, "LotID", "L1"));
    }
    return a_directory.write(a_list.file, listFile(a_list, a_attribute, a_text));
}

// ` ("<file>" line 2, column <C>, record 1 <record>: <attribute>="<text>")`,
// where a warning about the attribute places it.
std::string placeOf(fs::path const& a_file, ListOf const& a_list, char const* a_attribute, std::string const& a_text) {
    // Takes the column from the file as written, so the expected place follows the record's layout
    // and needs no column numbers in the tables. The file must exist and contain the attribute.
    std::string const content = zqTest::contentOf(a_file);
    // The leading blank keeps the search from stopping inside a longer name, as RouteStepID would
    // inside StartRouteStepID. Adding 1 steps over that blank to the first letter of the name.
    std::size_t const at = content.find(std::string(" ") + a_attribute + "=\"") + 1;
    // Subtracting the index of the preceding line break gives a column that counts from 1. With
    // the line break at index 18 and the name starting at index 32, the column is 14.
    std::size_t const column = at - content.rfind('\n', at);
    return " (\"" + a_file.string() + "\" line 2, column " + std::to_string(column) + ", record 1 " + a_list.record +
           ": " + a_attribute + "=\"" + a_text + "\")";
}

// ---- texts read ----

enum class Type { count, unsignedCount, real, boolean, duration, dateTime, enumeration };

// An attribute and the value read from it, as the warnings show values.
struct Attribute {
    // Points at one of the list constants above, which live until the program ends.
    ListOf const* list;
    char const* name;
    // Selects which rows of texts apply to the attribute and which description expectedOf gives.
    // Signed and unsigned counts are separate types because their ranges differ, so -7 is a value
    // for one and unreadable for the other.
    Type type;
    // The default as warnings show it; nullptr for a required attribute,
    // "not given" for an optional value.
    char const* defaultValue;
    // Fetches the attribute's field from the first record of its list in the request and turns it
    // into text, so that a single test body can compare fields of different types.
    std::function<std::string(Request const&)> value;
};

// Using the translator's own shown gives the same form as the expected texts, with milliseconds
// and offset, for example 2017-03-01T12:30:00.000+00:00.
std::string shown(DateTime const& a_value) { return DateTime::Translator().shown(a_value); }
std::string shown(Duration const& a_value) { return Duration::Translator().shown(a_value); }
// An empty optional gives the same "not given" that the table lists as the default of these
// attributes, so an absent duration stays distinct from one of 0 seconds.
std::string shown(boost::optional<Duration> const& a_value) { return a_value ? shown(*a_value) : "not given"; }
std::string shown(bool a_value) { return a_value ? "true" : "false"; }
// Default stream formatting drops trailing zeros: 2.5e3 becomes "2500" and a cost of 1 becomes
// "1", as the tables expect. std::to_string would give "2500.000000".
std::string shown(double a_value) {
    std::ostringstream text;
    text << a_value;
    return text.str();
}

// Default of the optional date-times. It must be defined before attributes, which stores its
// c_str() while being initialized, and it must stay unchanged because those pointers are used
// throughout the tests.
std::string const epoch = "1970-01-01T00:00:00.000+00:00";

// Each row is combined with every text of its type by textCases, which keeps pointers to the rows,
// so the vector must not change afterwards. A nullptr default marks a required attribute and
// limits it to texts that give a value. A default has to be spelled exactly as the value function
// shows it, since the same text is compared with the value and expected in the warning.
std::vector<Attribute> const attributes = {
    // required: irregular texts only
    {&lots, "StepStartDateTime", Type::dateTime, nullptr,
     [](Request const& r) { return shown(r.lots.at(0).m_stepStartDateTime); }},
    {&processabilities, "PTime", Type::duration, nullptr,
     [](Request const& r) { return shown(r.processabilities.at(0).m_pTime); }},
    {&timeConstraints, "StartBeforeProcessing", Type::boolean, nullptr,
     [](Request const& r) { return shown(r.timeConstraints.at(0).m_startBeforeProcessing); }},
    // optional: every one of every record
    {&lots, "ProcessStartDateTime", Type::dateTime, epoch.c_str(),
     [](Request const& r) { return shown(r.lots.at(0).m_processStartDateTime); }},
    {&lots, "LoadPortID", Type::unsignedCount, "0",
     [](Request const& r) { return std::to_string(r.lots.at(0).m_loadPortID); }},
    {&lots, "Rank", Type::count, "0", [](Request const& r) { return std::to_string(r.lots.at(0).m_rank); }},
    {&tools, "InternalBufferCapacity", Type::count, "-1",
     [](Request const& r) { return std::to_string(r.tools.at(0).m_internalBufferCapacity); }},
    {&tools, "BatchCarriersMax", Type::count, "-1",
     [](Request const& r) { return std::to_string(r.tools.at(0).m_batchCarriersMax); }},
    {&tools, "MaxParallelProcessingJobsCount", Type::count, "-1",
     [](Request const& r) { return std::to_string(r.tools.at(0).m_maxParallelProcessingJobsCount); }},
    {&tools, "BatchLoadingTime", Type::duration, "0 seconds",
     [](Request const& r) { return shown(r.tools.at(0).m_batchLoadingTime); }},
    {&tools, "BatchUnloadingTime", Type::duration, "0 seconds",
     [](Request const& r) { return shown(r.tools.at(0).m_batchUnloadingTime); }},
    {&tools, "MinStandbyDuration", Type::duration, "0 seconds",
     [](Request const& r) { return shown(r.tools.at(0).m_minStandbyDuration); }},
    {&tools, "BoatCoolingTime", Type::duration, "0 seconds",
     [](Request const& r) { return shown(r.tools.at(0).m_boatCoolingTime); }},
    {&tools, "BoatSwapDuration", Type::duration, "0 seconds",
     [](Request const& r) { return shown(r.tools.at(0).m_boatSwapDuration); }},
    {&tools, "MasksLoadPortsCount", Type::count, "-1",
     [](Request const& r) { return std::to_string(r.tools.at(0).m_masksLoadPortsCount); }},
    {&tools, "MasksLibrarySize", Type::count, "-1",
     [](Request const& r) { return std::to_string(r.tools.at(0).m_masksLibrarySize); }},
    {&toolStatuses, "UnavailabilityType", Type::enumeration, "alwaysavailable",
     [](Request const& r) {
         // The translator turns the enumerator back into its lower-case name, so STOPAT in the
         // file is compared as "stopat".
         return InputToolState::UnavailabilityTypeTranslator().shown(r.toolStates.at(0).m_unavailabilityType);
     }},
    {&toolStatuses, "UnavailabilityDateTime", Type::dateTime, epoch.c_str(),
     [](Request const& r) { return shown(r.toolStates.at(0).m_unavailabilityDateTime); }},
    {&timeConstraints, "ConstraintMinDuration", Type::duration, "not given",
     [](Request const& r) { return shown(r.timeConstraints.at(0).m_constraintMinDuration); }},
    {&timeConstraints, "ConstraintMaxDuration", Type::duration, "not given",
     [](Request const& r) { return shown(r.timeConstraints.at(0).m_constraintMaxDuration); }},
    {&timeConstraints, "ReworkPossible", Type::boolean, "false",
     [](Request const& r) { return shown(r.timeConstraints.at(0).m_reworkPossible); }},
    {&timeConstraints, "ConstraintViolationCost", Type::real, "1",
     [](Request const& r) { return shown(r.timeConstraints.at(0).m_constraintViolationCost); }},
    {&timeConstraints, "DeadlineDuration", Type::duration, "not given",
     [](Request const& r) { return shown(r.timeConstraints.at(0).m_deadlineDuration); }},
};

// A text of a type: the value read (nullptr: none) and the warning's start
// before ", read as" (empty: none; nullptr: an empty or blank text, which
// gives the default with a warning of its own).
struct Text {
    Type type;
    char const* name;
    // Written into the file as it stands and expected unchanged in the message's place, so it
    // should hold no characters that XML would need escaped.
    char const* text;
    // Spelled as the shown overloads print the value, not as in the file: PT1H30M is listed as
    // "5400 seconds".
    char const* value;
    char const* irregularity;
};

// Names must be unique within a type, as they end the case name; Negative may recur under another
// type. The values show what is kept of irregular texts. PT1.5M loses its fraction and gives 60
// seconds, PT-5M loses the sign and gives 300, and PT5S3H still adds up to 5 + 3 * 3600 = 10805.
// The offset +01:00 moves 12:30 to 11:30 UTC, whereas +0100 is ignored as trailing text and leaves
// 12:30. A time of day alone falls on 1970-01-01.
std::vector<Text> const texts = {
    {Type::count, "Word", "four", nullptr, ""},
    {Type::count, "BeyondTheRange", "99999999999", nullptr, ""},
    {Type::count, "Fraction", "4.5", nullptr, ""},
    {Type::count, "Empty", "", nullptr, nullptr},
    {Type::count, "Blanks", "  ", nullptr, nullptr},
    {Type::count, "BlanksAround", " 4 ", "4", ""},
    {Type::count, "Negative", "-7", "-7", ""},
    {Type::unsignedCount, "Negative", "-1", nullptr, ""},
    {Type::unsignedCount, "BeyondTheRange", "4294967296", nullptr, ""},
    {Type::unsignedCount, "Plain", "7", "7", ""},
    {Type::real, "Word", "expensive", nullptr, ""},
    {Type::real, "BeyondTheRange", "1e999", nullptr, ""},
    {Type::real, "NotANumber", "nan", nullptr, ""},
    {Type::real, "Empty", "", nullptr, nullptr},
    {Type::real, "Exponent", "2.5e3", "2500", ""},
    {Type::boolean, "On", "on", "false", "Boolean other than true, yes, 1, false, no or 0"},
    {Type::boolean, "LeadingBlank", " true", "false", "Boolean other than true, yes, 1, false, no or 0"},
    {Type::boolean, "Letter", "Y", "false", "Boolean other than true, yes, 1, false, no or 0"},
    {Type::boolean, "Upper", "TRUE", "true", ""},
    {Type::boolean, "No", "no", "false", ""},
    {Type::boolean, "Zero", "0", "false", ""},
    {Type::boolean, "Empty", "", nullptr, nullptr},
    {Type::duration, "Words", "5 minutes", nullptr, ""},
    {Type::duration, "Empty", "", nullptr, nullptr},
    {Type::duration, "Hours", "4h", nullptr, ""},
    {Type::duration, "Negative", "PT-5M", "300 seconds", "Text in the duration ignored"},
    {Type::duration, "Fraction", "PT1.5M", "60 seconds", "Fraction of the duration ignored"},
    {Type::duration, "HalfASecond", "PT0.5S", "0 seconds", "Fraction of the duration ignored"},
    {Type::duration, "UnknownUnit", "PT5Q", "0 seconds", "Text in the duration ignored"},
    {Type::duration, "FractionAndText", "PT1.5Mx", "60 seconds", "Fraction and text in the duration ignored"},
    {Type::duration, "NoPart", "PT", "0 seconds", "Duration not of the form PnYnMnDTnHnMnS"},
    {Type::duration, "NothingAfterT", "P1DT", "86400 seconds", "Duration not of the form PnYnMnDTnHnMnS"},
    {Type::duration, "UnitsOutOfOrder", "PT5S3H", "10805 seconds", "Duration not of the form PnYnMnDTnHnMnS"},
    {Type::duration, "Plain", "PT1H30M", "5400 seconds", ""},
    {Type::duration, "BlankAfterATime", "PT5M ", "300 seconds", ""},
    {Type::dateTime, "OffsetWithoutColon", "2017-03-01T12:30:00-0200", "2017-03-01T12:30:00.000+00:00",
     "Text after the date-time ignored"},
    {Type::dateTime, "FourDigitOffset", "2017-03-01T12:30:00+0100", "2017-03-01T12:30:00.000+00:00",
     "Text after the date-time ignored"},
    {Type::dateTime, "OneDigitOffsetHour", "2017-03-01T12:30:00+1:00", "2017-03-01T12:30:00.000+00:00",
     "Text after the date-time ignored"},
    {Type::dateTime, "OffsetHoursOnly", "2017-03-01T12:30:00+01", "2017-03-01T12:30:00.000+00:00",
     "Text after the date-time ignored"},
    {Type::dateTime, "TrailingX", "2017-03-01T12:30:00x", "2017-03-01T12:30:00.000+00:00",
     "Text after the date-time ignored"},
    {Type::dateTime, "LowerCaseZ", "2017-03-01T12:30:00z", "2017-03-01T12:30:00.000+00:00",
     "Text after the date-time ignored"},
    {Type::dateTime, "OtherSeparators", "2017x03x01x12x30x00", "2017-03-01T12:30:00.000+00:00",
     "Date-time not of the form YYYY-MM-DDThh:mm:ss"},
    {Type::dateTime, "OneDigitMonth", "2017-3-01T12:30:00", "2017-03-01T12:30:00.000+00:00",
     "Date-time with a one-digit month"},
    {Type::dateTime, "TimeOfDayWithTextAfterIt", "12:30:00x", "1970-01-01T12:30:00.000+00:00",
     "Text after the date-time ignored"},
    {Type::dateTime, "Z", "2017-03-01T12:30:00Z", "2017-03-01T12:30:00.000+00:00", ""},
    {Type::dateTime, "Offset", "2017-03-01T12:30:00+01:00", "2017-03-01T11:30:00.000+00:00", ""},
    {Type::dateTime, "BlankForT", "2017-03-01 12:30:00", "2017-03-01T12:30:00.000+00:00", ""},
    {Type::dateTime, "TimeOfDay", "12:30:00", "1970-01-01T12:30:00.000+00:00", ""},
    {Type::dateTime, "Word", "yesterday", nullptr, ""},
    {Type::dateTime, "Blank", " ", nullptr, nullptr},
    {Type::dateTime, "Month13", "2017-13-01T12:30:00", nullptr, ""},
    {Type::enumeration, "Unknown", "broken", nullptr, ""},
    {Type::enumeration, "Empty", "", nullptr, nullptr},
    {Type::enumeration, "UpperCase", "STOPAT", "stopat", ""},
};

// Gives the words a warning uses for what could have been read. They have to match the reader's
// message exactly, so a change of wording there needs the same change here and in the refusal
// table.
std::string expectedOf(Type a_type) {
    switch (a_type) {
        case Type::count: return "a whole number from -2147483648 to 2147483647";
        case Type::unsignedCount: return "a whole number from 0 to 4294967295";
        case Type::real: return "a decimal number such as 2.5 or 2.5e3";
        case Type::boolean: return "true, yes, 1, false, no or 0";
        case Type::duration: return "a duration PnYnMnDTnHnMnS such as PT1H30M";
        case Type::dateTime:
            return "a date-time YYYY-MM-DDThh:mm:ss with an optional +hh:mm or -hh:mm offset, or a time of day "
                   "hh:mm:ss";
        // These are the values of UnavailabilityType, the one enumeration in attributes. Another
        // enumeration in that table would need a description of its own, so the type alone would
        // no longer decide the text.
        case Type::enumeration: return "startat, stopat, longstop or alwaysavailable in any letter case";
    }
    // Reached only for a value outside the enumerators. The switch has no default label, so
    // compilers can warn when a new Type is not handled, and this return keeps the function from
    // ending without a value.
    return std::string();
}

struct TextCase {
    std::string name;
    // Points into attributes, and the next member into texts. Both tables outlive the tests, so
    // copies of a case stay valid.
    Attribute const* attribute;
    Text const* text;
};

// GoogleTest finds this overload through the parameter's namespace and prints the name. Otherwise
// it would print the bytes of the struct, including pointers that can change from run to run.
void PrintTo(TextCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// Every text of its type for every attribute; only the texts read for the
// required attributes.
std::vector<TextCase> textCases() {
    std::vector<TextCase> cases;
    for (Attribute const& attribute : attributes) {
        for (Text const& text : texts) {
            // Leaves out a required attribute with a text that gives no value, as that read is
            // refused and ZqConversionMessages covers it. StartBeforeProcessing thus gets six of
            // the seven boolean texts, without Empty, while the optional ReworkPossible gets all
            // seven. The filter also ensures that the test never has both a missing default and a
            // missing value.
            if (text.type == attribute.type && (attribute.defaultValue != nullptr || text.value != nullptr)) {
                // Builds names such as XmlInputLot_LoadPortID_Plain. GoogleTest needs the names in
                // a suite to be unique and made of letters, digits and underscores, so table names
                // must keep to these characters.
                cases.push_back({std::string(attribute.list->record) + "_" + attribute.name + "_" + text.name,
                                 &attribute, &text});
            }
        }
    }
    return cases;
}

class ZqValueTexts : public testing::TestWithParam<TextCase> {};

// Writes one file with the text, reads the directory, then checks both the value in the request
// and the exact warnings.
TEST_P(ZqValueTexts, KeepTheValueReadOrTheDefaultWithAWarningNamingThePlace) {
    Attribute const& attribute = *GetParam().attribute;
    Text const& text = *GetParam().text;
    zqTest::TemporaryDirectory const directory;
    fs::path const file = writeFab(directory, *attribute.list, attribute.name, text.text);
    testSupport::LogCapture const log;
    Request const request = read(directory.path());
    // Stays empty for a text read plainly, such as PT1H30M. The comparison at the end then
    // requires that the read gave no warning.
    std::vector<std::string> expected;
    std::string const place = placeOf(file, *attribute.list, attribute.name, text.text);
    // Checked first because the rows for empty and blank texts have no value either and would
    // otherwise fall into the next branch. The last branch relies on it too, as it dereferences
    // irregularity.
    if (text.irregularity == nullptr) {
        // The default cannot be nullptr here or in the next branch, since textCases drops those
        // combinations. Comparing a C string with a std::string compares the characters.
        EXPECT_EQ(attribute.defaultValue, attribute.value(request));
        expected.push_back(std::string("Empty value, taken as ") + attribute.defaultValue + place);
    } else if (text.value == nullptr) {
        EXPECT_EQ(attribute.defaultValue, attribute.value(request));
        expected.push_back(std::string("Value that cannot be read, taken as ") + attribute.defaultValue +
                           " (expected " + expectedOf(attribute.type) + ")" + place);
    } else {
        EXPECT_EQ(text.value, attribute.value(request));
        // An empty irregularity means the value is taken silently. Otherwise the warning is put
        // together from the row: PT1.5M gives "Fraction of the duration ignored, read as 60
        // seconds" and then the place.
        if (*text.irregularity != '\0') {
            expected.push_back(std::string(text.irregularity) + ", read as " + text.value + place);
        }
    }
    // Other warnings (the preprocessor's) come later, from the translation.
    EXPECT_EQ(expected, zqTest::warnings(log));
}

// textCases reads attributes and texts, which are defined earlier in the same source file and so
// are already initialized.
INSTANTIATE_TEST_SUITE_P(Table, ZqValueTexts, testing::ValuesIn(textCases()), zqTest::CaseName());

// ---- required texts that cannot be read ----

struct RefusalCase {
    char const* name;
    ListOf const* list;
    char const* attribute;
    char const* text;
    // What the refusal says was expected.
    std::string expected;
};

void PrintTo(RefusalCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqConversionMessages : public testing::TestWithParam<RefusalCase> {};

// A required attribute has no default to fall back on, so the read must throw, and the exception
// and the log must carry the same message.
TEST_P(ZqConversionMessages, SayWhatWasExpectedBeforeThePlace) {
    RefusalCase const& refusal = GetParam();
    zqTest::TemporaryDirectory const directory;
    fs::path const file = writeFab(directory, *refusal.list, refusal.attribute, refusal.text);
    // Only an empty text changes the opening words. The Boolean case has one and expects "Empty
    // value, expected true, yes, 1, false, no or 0" followed by the place.
    std::string const expected = std::string(*refusal.text == '\0' ? "Empty value" : "Value that cannot be read") +
                                 ", expected " + refusal.expected +
                                 placeOf(file, *refusal.list, refusal.attribute, refusal.text);
    testSupport::LogCapture const log;
    try {
        read(directory.path());
        // FAIL returns from the test, so the log is not checked when nothing was thrown. An
        // exception of a type other than the one caught below leaves the body and is reported as a
        // failure by GoogleTest.
        FAIL() << "no exception";
    } catch (boost::property_tree::ptree_bad_data const& error) {
        EXPECT_EQ(expected, error.what());
    }
    auto const errors = zqTest::messages(log, base::log::Severity::error);
    // Has to be an ASSERT, as front() below is undefined on an empty vector. It also requires that
    // the refusal is logged once only.
    ASSERT_EQ(1u, errors.size());
    // Position 0 means the entry starts with this text. The line break after it pins the end of
    // the message, while further lines may follow.
    EXPECT_EQ(0u, errors.front().find("Exception thrown: " + expected + "\n"));
}

// Some refused texts look close to valid ones: 50.0 is a whole number in value but not in form,
// 0x10 is not taken as hexadecimal, and an offset of +24:00 is too large. The five-digit year
// counts as a text that cannot be read, not as a date-time outside the range, so it belongs here
// and not in the suite below. Each enumeration's description lists its values, so a new value
// changes the row.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqConversionMessages,
    testing::Values(
        RefusalCase{"SignedCount", &lots, "Priority", "high", "a whole number from -2147483648 to 2147483647"},
        RefusalCase{"UnsignedCount", &lots, "WafersCount", "-1", "a whole number from 0 to 4294967295"},
        RefusalCase{"HexadecimalCount", &lots, "WafersCount", "0x10", "a whole number from 0 to 4294967295"},
        RefusalCase{"FullwidthDigits", &lots, "WafersCount", "\xEF\xBC\x92\xEF\xBC\x95",
                    "a whole number from 0 to 4294967295"},
        RefusalCase{"YearBeyond9999", &lots, "StepStartDateTime", "10000-01-01T10:00:03",
                    "a date-time YYYY-MM-DDThh:mm:ss with an optional +hh:mm or -hh:mm offset, or a time of day "
                    "hh:mm:ss"},
        RefusalCase{"LotStatus", &lots, "Status", "waiting", "running, frozen, wait or hold in any letter case"},
        RefusalCase{"DateTime", &lots, "StepStartDateTime", "2017-03-01T12:30:00+24:00",
                    "a date-time YYYY-MM-DDThh:mm:ss with an optional +hh:mm or -hh:mm offset, or a time of day "
                    "hh:mm:ss"},
        RefusalCase{"Duration", &processabilities, "PTime", "1 minute", "a duration PnYnMnDTnHnMnS such as PT1H30M"},
        RefusalCase{"Boolean", &timeConstraints, "EndAfterProcessing", "", "true, yes, 1, false, no or 0"},
        RefusalCase{"ToolType", &tools, "Type", "robots",
                    "parent, tube, boat, loadport or robot in any letter case"},
        RefusalCase{"ProcessTimeModel", &tools, "EqptProcessTimeModel", "serial",
                    "singlewaferserial, singlewaferparalleldisjoint, batchsinglechamber, batchonetube, batchtwotubes "
                    "or wetbench in any letter case"},
        RefusalCase{"BoatState", &toolStatuses, "CurrentBoatState", "idle",
                    "swapinstandby, standby, swapoutstandby, coolingempty, waitingempty, loading, unloading, "
                    "waitingbeforeprocessing, swapin, processing, swapout, coolingloaded or waitingbeforeunloading in "
                    "any letter case"},
        RefusalCase{"Behavior", &productionTargets, "Behavior", "hard",
                    "soft, standard or aggressive in any letter case"},
        RefusalCase{"BatchWafers", &processabilities, "BatchWafersMax", "50.0",
                    "a whole number from -2147483648 to 2147483647"}),
    zqTest::CaseName());

// ---- date-times outside the range the system holds ----

struct DateTimeAttribute {
    // Needs no default or value function, unlike Attribute, because a date-time outside the range
    // is refused whether the attribute is required or optional.
    ListOf const* list;
    char const* name;
};

struct OutOfRangeCase {
    std::string name;
    DateTimeAttribute attribute;
    char const* text;
};

void PrintTo(OutOfRangeCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// Every date-time attribute, required or optional, with a moment just after
// the infinite point and one long before the first point the system holds.
std::vector<OutOfRangeCase> outOfRangeCases() {
    // ProcessStartDateTime and UnavailabilityDateTime are the optional ones. With two texts each,
    // the eleven attributes give 22 cases. A new date-time attribute has to be added here by hand.
    DateTimeAttribute const dateTimes[] = {
        {&lots, "StepStartDateTime"},          {&lots, "ProcessStartDateTime"},
        {&lots, "ReportRunDateTime"},          {&toolStatuses, "InitialBoatStateEndDateTime"},
        {&toolStatuses, "UnavailabilityDateTime"}, {&toolStatuses, "ReportRunDateTime"},
        {&productionTargets, "EndDateTime"},   {&productionTargets, "ReportRunDateTime"},
        {&processabilities, "ReportRunDateTime"}, {&controlRuns, "ReportRunDateTime"},
        {&lotsUnderTimeConstraint, "ConstraintStartDateTime"},
    };
    std::vector<OutOfRangeCase> cases;
    for (DateTimeAttribute const& attribute : dateTimes) {
        // The upper text is 2147483648 seconds after 1970-01-01T00:00:00 UTC, one second past the
        // last moment the message names. The lower one lies almost two years before the first.
        // Both name and text point to string literals, so they remain valid after the temporary
        // list of pairs is gone.
        for (auto const& [name, text] : {std::make_pair("JustAfter", "2038-01-19T03:14:08"),
                                         std::make_pair("LongBefore", "1900-01-01T00:00:00")}) {
            cases.push_back({std::string(attribute.list->record) + "_" + attribute.name + "_" + name, attribute, text});
        }
    }
    return cases;
}

class ZqDateTimesOutOfRange : public testing::TestWithParam<OutOfRangeCase> {};

// Such a text has the right form, so the message names the range in place of the expected form,
// and the exception type differs from that of an unreadable text.
TEST_P(ZqDateTimesOutOfRange, AreRefusedNamingTheRangeAndThePlace) {
    DateTimeAttribute const& attribute = GetParam().attribute;
    zqTest::TemporaryDirectory const directory;
    fs::path const file = writeFab(directory, *attribute.list, attribute.name, GetParam().text);
    // The two ends are the first and last moments still accepted, given in UTC. They are fixed
    // text here and must match the reader's message.
    std::string const expected =
        "Date-time outside the range the system holds, 1901-12-13T20:45:52 to 2038-01-19T03:14:07 UTC" +
        placeOf(file, *attribute.list, attribute.name, GetParam().text);
    testSupport::LogCapture const log;
    try {
        read(directory.path());
        FAIL() << "no exception";
    } catch (base::PointInTime::OutOfRangeException const& error) {
        EXPECT_EQ(expected, error.what());
    }
    // Shows that an optional attribute does not take its default with a warning before the
    // refusal.
    EXPECT_EQ(std::vector<std::string>(), zqTest::warnings(log));
    auto const errors = zqTest::messages(log, base::log::Severity::error);
    ASSERT_EQ(1u, errors.size());
    // As with unreadable texts, the log entry must start with the exception's message and may
    // continue on further lines.
    EXPECT_EQ(0u, errors.front().find("Exception thrown: " + expected + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Table, ZqDateTimesOutOfRange, testing::ValuesIn(outOfRangeCases()), zqTest::CaseName());

}  // namespace
