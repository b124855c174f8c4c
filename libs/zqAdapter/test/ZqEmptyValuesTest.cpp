// Every attribute the reader or the translation uses, of every record kind,
// missing, empty and blank in the hand-made fab: a refusal or a warning that
// names the file, the line and the attribute (or the record, where the
// translation finds what follows), in the adapter's own words; or, for an
// optional attribute that is absent, its default without a word.
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "zqAdapter/TransformationImpl.h"
#include "zqAdapter/read.h"

using namespace zqAdapter;
namespace fs = boost::filesystem;

namespace emptyValues {
namespace {

fs::path const fabDir = fs::path(TEST_DATA_DIR) / "fab";

// The fixture has no production target; this one stands on line 3.
std::string const productionTargets =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XmlInputProductionTargetsList>\n"
    "    <XmlInputProductionTarget ProductionTargetID=\"P1\" MovesTargetMaximum=\"100\" MovesTargetMinimum=\"5\" "
    "EndDateTime=\"2017-03-02T00:00:00\" Behavior=\"soft\" SampleNumber=\"3\" "
    "ReportRunDateTime=\"2017-03-01T12:00:00\"/>\n</XmlInputProductionTargetsList>\n";

// What a missing, empty or blank value gives, one letter each:
// R  refused, naming the file, the line and the attribute;
// r  refused by the translation, naming the file and the line of the record;
// W  a warning naming the file, the line and the attribute (a refusal of
//    what follows from the value kept may come after it);
// w  a warning of the translation naming the file and the line of the record;
// D  an optional attribute's default, without a word about it.
struct Attribute {
    char const* name;
    unsigned line;
    char const* outcomes;      // missing, empty, blank
    char const* named = nullptr;  // the attribute the messages name when it is missing, where it is another
};

struct RecordKind {
    char const* name;
    char const* file;
    std::vector<Attribute> attributes;
};

void PrintTo(RecordKind const& a_kind, std::ostream* a_stream) { *a_stream << a_kind.name; }

// The file with the attribute of the record on the line removed (a_text
// null) or set to the text (added where the record has none).
std::string mutated(std::string a_content, unsigned a_line, char const* a_attribute, char const* a_text) {
    std::size_t begin = 0;
    for (unsigned line = 1; line < a_line; ++line) {
        begin = a_content.find('\n', begin) + 1;
    }
    std::size_t const end = a_content.find('\n', begin);
    std::string const key = std::string(" ") + a_attribute + "=\"";
    std::size_t const at = a_content.find(key, begin);
    if (at != std::string::npos && at < end) {
        std::size_t const close = a_content.find('"', at + key.size());
        if (a_text == nullptr) {
            a_content.erase(at, close + 1 - at);
        } else {
            a_content.replace(at + key.size(), close - at - key.size(), a_text);
        }
    } else if (a_text != nullptr) {
        std::size_t const nameEnd = a_content.find(' ', a_content.find('<', begin));
        a_content.insert(nameEnd, key + a_text + "\"");
    }
    return a_content;
}

class ZqEmptyValues : public testing::TestWithParam<RecordKind> {};

TEST_P(ZqEmptyValues, AreRefusedOrWarnedAboutWithTheirPlace) {
    RecordKind const& kind = GetParam();
    char const* const forms[] = {nullptr, "", "  "};
    char const* const formNames[] = {"missing", "empty", "blank"};
    for (Attribute const& attribute : kind.attributes) {
        for (std::size_t form = 0; form < 3; ++form) {
            SCOPED_TRACE(std::string(attribute.name) + " " + formNames[form]);
            char const outcome = attribute.outcomes[form];
            zqTest::TemporaryDirectory const directory;
            for (fs::directory_iterator it(fabDir), end; it != end; ++it) {
                std::string const name = it->path().filename().string();
                if (it->path().extension() == ".xml") {
                    std::string content =
                        name == "productionTargets.xml" ? productionTargets : zqTest::contentOf(it->path());
                    if (name == kind.file) {
                        content = mutated(content, attribute.line, attribute.name, forms[form]);
                    }
                    directory.write(name, content);
                }
            }
            std::string const file = "\"" + (directory.path() / kind.file).string() + "\" line " +
                                     std::to_string(attribute.line) + ",";
            std::string const named = attribute.named != nullptr && form == 0 ? attribute.named : attribute.name;
            auto const isPlaced = [&](std::string const& a_text, bool a_named) {
                return a_text.find(file) != std::string::npos &&
                       (!a_named || a_text.find(named) != std::string::npos);
            };
            testSupport::LogCapture const log;
            std::string refusal;
            try {
                TransformationImpl const impl(Parameters{}, read(directory.path()));
            } catch (std::exception const& error) {
                refusal = error.what();
            }
            std::vector<std::string> const warnings = zqTest::warnings(log);
            for (std::string const& text : warnings) {
                for (char const* library : {"N9", "ptree", "No such node", "conversion of data", "<xmlattr>"}) {
                    EXPECT_EQ(std::string::npos, text.find(library)) << text;
                    EXPECT_EQ(std::string::npos, refusal.find(library)) << refusal;
                }
            }
            bool const warned = std::any_of(warnings.begin(), warnings.end(), [&](std::string const& a_text) {
                return isPlaced(a_text, outcome == 'W');
            });
            switch (outcome) {
                case 'R':
                case 'r': EXPECT_TRUE(isPlaced(refusal, outcome == 'R')) << refusal; break;
                case 'W':
                case 'w':
                    EXPECT_TRUE(warned) << testing::PrintToString(warnings);
                    EXPECT_TRUE(refusal.empty() || refusal.find(" line ") != std::string::npos) << refusal;
                    break;
                case 'D':
                    EXPECT_EQ("", refusal);
                    for (std::string const& text : warnings) {
                        EXPECT_EQ(std::string::npos, text.find(named)) << text;
                    }
                    break;
                default: FAIL() << outcome;
            }
        }
    }
}

// Lines: the first record of its file (line 3) unless another one shows the
// case: L2 is running on SW1 and L3 frozen with a rank; line 11 is L1 at S20
// on the batch tool BC1; TU1 is the tube whose boat BT1 is used; the second
// time constraint is the minimum one named by GenericTimeConstraintID.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqEmptyValues,
    testing::Values(
        RecordKind{"Lot",
                   "lots.xml",
                   {{"LotID", 3, "RRR"},
                    {"RouteStepID", 3, "RRR"},
                    {"ContainerID", 3, "RWW"},
                    {"WafersCount", 3, "RRR"},
                    {"Priority", 3, "RRR"},
                    {"Status", 3, "RRR"},
                    {"StepStartDateTime", 3, "RRR"},
                    {"ProcessStartDateTime", 4, "rWW"},
                    {"ToolID", 4, "wwW"},
                    {"LoadPortID", 4, "DWW"},
                    {"Rank", 5, "DWW"},
                    {"ReportRunDateTime", 3, "RRR"}}},
        RecordKind{"Route", "routes.xml", {{"RouteStepID", 3, "WWW"}, {"NextRouteStepID", 3, "WWW"}}},
        RecordKind{"ControlRun",
                   "controlRuns.xml",
                   {{"ToolID", 3, "RWW"},
                    {"RecipeID", 3, "RWW"},
                    {"RunCountBeforeControlRun", 3, "RRR"},
                    {"DefaultCounterValue", 3, "RRR"},
                    {"ReportRunDateTime", 3, "RRR"}}},
        RecordKind{"ProductionTarget",
                   "productionTargets.xml",
                   {{"ProductionTargetID", 3, "RWW"},
                    {"MovesTargetMaximum", 3, "RRR"},
                    {"MovesTargetMinimum", 3, "RRR"},
                    {"EndDateTime", 3, "RRR"},
                    {"Behavior", 3, "RRR"},
                    {"SampleNumber", 3, "RRR"},
                    {"ReportRunDateTime", 3, "RRR"}}},
        RecordKind{"Processability",
                   "processabilities.xml",
                   {{"LotID", 3, "RWW"},
                    {"RouteStepID", 3, "RWW"},
                    {"ToolID", 3, "RRR"},
                    {"ComponentsSet", 3, "RWW"},
                    {"FamilyKey", 11, "RWW"},
                    {"ChangeoverTimeRecipeGroupID", 3, "RWW", "ChangeOverTimeRecipeGroupID"},
                    {"PTime", 3, "RRR"},
                    {"CTime", 3, "RRR"},
                    {"BatchProcessingTime", 3, "RRR"},
                    {"BatchWafersMin", 3, "RRR"},
                    {"BatchWafersMax", 3, "RRR"},
                    {"InitialBathTime", 3, "RRR"},
                    {"ReportRunDateTime", 3, "RRR"}}},
        RecordKind{"ChangeoverTime",
                   "changeovers.xml",
                   {{"ChangeoverTimeHardwareTypeID", 3, "RWW"},
                    {"FromChangeoverTimeRecipeGroupID", 3, "RWW"},
                    {"ToChangeoverTimeRecipeGroupID", 3, "RWW"},
                    {"ChangeoverTime", 3, "RRR"}}},
        RecordKind{"TransportTime",
                   "transportTimes.xml",
                   {{"FromToolID", 3, "RWW"}, {"ToToolID", 3, "RWW"}, {"TransportTime", 3, "RRR"}}},
        RecordKind{"Tool",
                   "tools.xml",
                   {{"ToolID", 3, "RWW"},
                    {"ParentToolID", 7, "RRW"},
                    {"Type", 3, "RRR"},
                    {"EqptProcessTimeModel", 3, "RRR"},
                    {"ChangeoverTimeHardwareTypeID", 3, "RWW"},
                    {"InternalBufferCapacity", 3, "DWW"},
                    {"BatchCarriersMax", 3, "DWW"},
                    {"MaxParallelProcessingJobsCount", 3, "DWW"},
                    {"BatchLoadingTime", 3, "DWW"},
                    {"BatchUnloadingTime", 3, "DWW"},
                    {"MinStandbyDuration", 3, "DWW"},
                    {"BoatCoolingTime", 3, "DWW"},
                    {"BoatSwapDuration", 3, "DWW"},
                    {"MasksLoadPortsCount", 3, "DWW"},
                    {"MasksLibrarySize", 3, "DWW"}}},
        RecordKind{"ToolStatus",
                   "toolStatuses.xml",
                   {{"ToolID", 3, "RWW"},
                    {"UnavailabilityType", 3, "DWW"},
                    {"UnavailabilityDateTime", 3, "DWW"},
                    {"CurrentBoatState", 3, "RRR"},
                    {"InitialBoatStateEndDateTime", 3, "RRR"},
                    {"InternalBufferCount", 3, "RRR"},
                    {"ReportRunDateTime", 3, "RRR"}}},
        RecordKind{"TimeConstraint",
                   "qtimes.xml",
                   {{"QTimeID", 3, "RWW", "GenericTimeConstraintID"},
                    {"GenericTimeConstraintID", 4, "RWW"},
                    {"StartRouteStepID", 3, "RWW"},
                    {"EndRouteStepID", 3, "RWW"},
                    {"StartBeforeProcessing", 3, "RRR"},
                    {"EndAfterProcessing", 3, "RRR"},
                    {"ConstraintMinDuration", 4, "wWW"},
                    {"ConstraintMaxDuration", 3, "wWW"},
                    {"ReworkPossible", 3, "DWW"},
                    {"ConstraintViolationCost", 3, "DWW"},
                    {"DeadlineDuration", 3, "DWW"}}},
        RecordKind{"LotUnderTimeConstraint",
                   "lotsUnderTimeConstraint.xml",
                   {{"LotID", 3, "RWW"},
                    {"GenericTimeConstraintID", 3, "RWW"},
                    {"StartRouteStepID", 3, "wwW"},
                    {"EndRouteStepID", 3, "wwW"},
                    {"ConstraintStartDateTime", 3, "RRR"}}}),
    zqTest::CaseName());

}  // namespace
}  // namespace emptyValues
