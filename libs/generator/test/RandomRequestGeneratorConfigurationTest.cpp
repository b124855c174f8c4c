/*
 * Checks which generator settings are accepted, which broken rule is reported first, and that
 * settings survive an XML round trip. A table of cases drives the rule test: each case alters
 * fresh defaults, and the test compares the exception text with the expected one. Two helpers
 * write settings to a string and read them back; the rule test uses the written form to see that
 * validation changes nothing, the storage tests to compare names, order and values. The limits
 * lean on the defaults, such as 8 resources and a release delay of 20 s, so changing those moves
 * the limits.
 */
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "DefaultConfiguration.h"
#include "generator/RandomRequestGeneratorConfiguration.h"

namespace {

using base::Duration;
using base::PointInTime;
using Configuration = generator::RandomRequestGeneratorConfiguration;

// Settings are compared through this text, which needs no equality operator and also works for
// NaN: the number is unequal to itself, while its text is equal. The name given here must be the
// one that load asks for and that the layout test looks up.
std::string save(Configuration const& a_configuration) {
    std::ostringstream stream;
    {
        // The archive writes the end of the root element in its destructor, so the block has to
        // close before the string is taken; otherwise the document would be cut short and could
        // not be parsed.
        boost::archive::xml_oarchive archive(stream);
        archive << boost::serialization::make_nvp("generator", a_configuration);
    }
    return stream.str();
}

// Reads into an existing object, so a field that is not in the document keeps the value the caller
// gave it; the round trip test relies on this for the horizon.
void load(std::string const& a_document, Configuration& a_configuration) {
    std::istringstream stream(a_document);
    boost::archive::xml_iarchive archive(stream);
    archive >> boost::serialization::make_nvp("generator", a_configuration);
}

// Child element names of a property tree node, attributes left out.
std::vector<std::string> elementNames(boost::property_tree::ptree const& a_node) {
    std::vector<std::string> names;
    for (auto const& child : a_node) {
        // read_xml collects the attributes of an element in a child of this name, beside the real
        // elements. Without the test, the version attribute of the root would count as one more
        // stored field.
        if (child.first != "<xmlattr>") {
            names.push_back(child.first);
        }
    }
    return names;
}

// One text serves each reversed range, so it tells that a range was refused but not which one. The
// field appears in the name of the case instead.
std::string const REVERSED = "RandomRequestGenerator: Maximum must not be smaller than minimum.";

// Makes a range's minimum one step larger than its maximum.
void reverse(Configuration::Range<unsigned int>& a_range) { a_range.m_min = a_range.m_max + 1; }
// The step has to survive rounding: with a maximum of 2.0 the minimum becomes 2.5, but from 2^53
// on, adding 0.5 gives back the same double and the range would not be reversed.
void reverse(Configuration::Range<double>& a_range) { a_range.m_min = a_range.m_max + 0.5; }
// The minimum is raised and the maximum left alone. Rules that look at a maximum, such as
// resources per operation against resources, therefore still hold, and the reversed range is the
// first rule to break. A maximum of 20 s gives the range 21 to 20.
void reverse(Configuration::Range<Duration>& a_range) { a_range.m_min = Duration(a_range.m_max.getSeconds() + 1); }
void reverse(Configuration::Range<PointInTime>& a_range) {
    a_range.m_min = PointInTime(a_range.m_max.getSeconds() + 1);
}

// One row of the rule table. The change is applied to fresh defaults, so rows share no state and
// can be added or moved freely; how the rules rank shows in the rows at the end of the table,
// which break two at once.
struct RuleCase {
    std::string m_name;
    std::function<void(Configuration&)> m_change;
    std::string m_message;  // empty: the configuration is valid
};

// googletest finds this function through the namespace of the type and uses it to print a
// parameter. Without it, a failing case would be shown as the raw bytes of the object.
void PrintTo(RuleCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// A case that reverses one range: "Reversed_<field>" when assertValid checks it,
// "Unchecked_<field>" when only a draw does.
template <typename T>
RuleCase reversedRange(std::string const& a_field, Configuration::Range<T> Configuration::*a_range, bool a_checked) {
    // The pointer to member is captured by value because the function outlives this call. The
    // overload of reverse follows from T, so a range of a fifth value type does not compile until
    // it has an overload of its own.
    return {(a_checked ? "Reversed_" : "Unchecked_") + a_field, [a_range](Configuration& c) { reverse(c.*a_range); },
            a_checked ? REVERSED : ""};
}

// Valid limits stand beside the first value beyond them: 8 resources per operation pass and 9
// fail, 5 parallel chains pass and 6 fail, an offset of 20 s passes and 21 s fails. Of the 33
// stored ranges, 27 must be refused when reversed and 6 accepted; the horizon, which is not
// stored, is accepted too. A new range needs a row in one of the two groups.
std::vector<RuleCase> makeRuleCases() {
    // Comparisons with NaN are false, so a check of the form "below 0 or above 1" would let it
    // pass. The rule has to ask whether the value lies within 0 and 1 and refuse it otherwise.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    return {
        {"Default", [](Configuration&) {}, ""},
        // 1
        {"ResourcesPerOperationEqualToResources", [](Configuration& c) { c.m_nmbResourcesPerOperation.m_max = 8; }, ""},
        {"ResourcesPerOperationAboveResources", [](Configuration& c) { c.m_nmbResourcesPerOperation.m_max = 9; },
         "RandomRequestGenerator: There must be more resources than resources per operation."},
        // 2
        {"AcquisitionWithChainsOfOne", [](Configuration& c) { c.m_acquireResources = true; },
         "RandomRequestGenerator: Resource acquisitions require chains that are longer than one operation."},
        {"AcquisitionWithoutResources",
         [](Configuration& c) {
             // The other changes clear the way to the rule under test. Chains of two operations
             // satisfy the chain rule, and zero resources per operation keep the comparison with
             // zero resources at 0 against 0; a larger number would be reported first, by the
             // resources rule.
             c.m_acquireResources = true;
             c.m_operationChainLength = {2, 2};
             c.m_nmbResources.m_min = 0;
             c.m_nmbResourcesPerOperation = {0, 0};
         },
         "RandomRequestGenerator: Resource acquisitions require at least one resource."},
        {"AcquisitionWithChainsOfTwo",
         [](Configuration& c) {
             // The minimum stays at one, so a chain of a single operation may still be drawn. The
             // rule is met as soon as the maximum exceeds one.
             c.m_acquireResources = true;
             c.m_operationChainLength = {1, 2};
         },
         ""},
        {"NoAcquisitionWithoutResources",
         [](Configuration& c) {
             // The same resource counts as in the refused row above, but with acquisition off: a
             // shop without resources is then valid, as long as no operation asks for one.
             c.m_nmbResources.m_min = 0;
             c.m_nmbResourcesPerOperation = {0, 0};
         },
         ""},
        // 3
        {"SetupProbabilityZero", [](Configuration& c) { c.m_setupProbability = 0.0; }, ""},
        {"SetupProbabilityOne", [](Configuration& c) { c.m_setupProbability = 1.0; }, ""},
        {"SetupProbabilityNegative", [](Configuration& c) { c.m_setupProbability = -0.01; },
         "RandomRequestGenerator: SetupProbability must be between 0 and 1."},
        {"SetupProbabilityAboveOne", [](Configuration& c) { c.m_setupProbability = 1.01; },
         "RandomRequestGenerator: SetupProbability must be between 0 and 1."},
        {"SetupProbabilityNaN", [nan](Configuration& c) { c.m_setupProbability = nan; },
         "RandomRequestGenerator: SetupProbability must be between 0 and 1."},
        // 4
        {"BatchingProbabilityOne", [](Configuration& c) { c.m_batchingProbability = 1.0; }, ""},
        {"BatchingProbabilityNegative", [](Configuration& c) { c.m_batchingProbability = -0.01; },
         "RandomRequestGenerator: BatchingProbability must be between 0 and 1."},
        {"BatchingProbabilityAboveOne", [](Configuration& c) { c.m_batchingProbability = 1.01; },
         "RandomRequestGenerator: BatchingProbability must be between 0 and 1."},
        // 5
        {"BatchingWithFamiliesAsParallelChains", [](Configuration& c) { c.m_nmbParallelOperationChains.m_max = 5; },
         ""},
        {"BatchingWithFewerFamiliesThanParallelChains",
         [](Configuration& c) { c.m_nmbParallelOperationChains.m_max = 6; },
         "RandomRequestGenerator: There must be at least as many families as parallel operation chains in case "
         "batching operations should be generated."},
        {"NoBatchingWithFewerFamiliesThanParallelChains",
         [](Configuration& c) {
             // At probability 0 the comparison of families with parallel chains does not apply, so
             // having no families is accepted. At the default probability, 5 families against 6
             // parallel chains are refused.
             c.m_batchingProbability = 0.0;
             c.m_nmbBatchFamilies = {0, 0};
         },
         ""},
        // 6
        {"TimeLagProbabilityOne", [](Configuration& c) { c.m_timeLagProbability = 1.0; }, ""},
        {"TimeLagProbabilityZero", [](Configuration& c) { c.m_timeLagProbability = 0.0; }, ""},
        {"TimeLagProbabilityNegative", [](Configuration& c) { c.m_timeLagProbability = -0.01; },
         "RandomRequestGenerator: TimeLagProbability must be between 0 and 1."},
        {"TimeLagProbabilityAboveOne", [](Configuration& c) { c.m_timeLagProbability = 1.01; },
         "RandomRequestGenerator: TimeLagProbability must be between 0 and 1."},
        // 7
        {"TimeLagsPerOperationZero", [](Configuration& c) { c.m_timeLagsNmbPerOperation.m_min = 0; },
         "RandomRequestGenerator: TimeLagsNmbPerOperation must not be zero."},
        // 8 to 10
        {"TimeLagCostZero", [](Configuration& c) { c.m_timeLagViolationCost.m_min = 0.0; }, ""},
        {"TimeLagCostNegative", [](Configuration& c) { c.m_timeLagViolationCost.m_min = -0.5; },
         "RandomRequestGenerator: TimeLagCost must be positive."},
        {"TimeLagMaximumFactorZero", [](Configuration& c) { c.m_timeLagMaximumFactor.m_min = 0.0; }, ""},
        {"TimeLagMaximumFactorNegative", [](Configuration& c) { c.m_timeLagMaximumFactor.m_min = -0.5; },
         "RandomRequestGenerator: TimeLagMaximumFactor must be positive."},
        {"TimeLagUltimateFactorZero", [](Configuration& c) { c.m_timeLagUltimateFactor.m_min = 0.0; }, ""},
        {"TimeLagUltimateFactorNegative", [](Configuration& c) { c.m_timeLagUltimateFactor.m_min = -0.5; },
         "RandomRequestGenerator: TimeLagUltimateFactor must be positive."},
        // 11
        {"OffsetEqualToReleaseDelay", [](Configuration& c) { c.m_timeLagOffset.m_max = Duration(20); }, ""},
        {"OffsetAboveReleaseDelay", [](Configuration& c) { c.m_timeLagOffset.m_max = Duration(21); },
         "RandomRequestGenerator: The maximum of TimeLagOffset must not be greater than the minimum of "
         "JobReleaseDate."},
        // 12
        reversedRange("nmbResources", &Configuration::m_nmbResources, true),
        reversedRange("nmbResourcesPerOperation", &Configuration::m_nmbResourcesPerOperation, true),
        reversedRange("nmbJobs", &Configuration::m_nmbJobs, true),
        reversedRange("jobWeight", &Configuration::m_jobWeight, true),
        reversedRange("jobNmbItems", &Configuration::m_jobNmbItems, true),
        reversedRange("nmbBatchFamilies", &Configuration::m_nmbBatchFamilies, true),
        reversedRange("maxNmbJobsPerBatch", &Configuration::m_maxNmbJobsPerBatch, true),
        reversedRange("maxNmbItemsPerBatch", &Configuration::m_maxNmbItemsPerBatch, true),
        reversedRange("nmbSetupFamilies", &Configuration::m_nmbSetupFamilies, true),
        reversedRange("setupDuration", &Configuration::m_setupDuration, true),
        reversedRange("setupDurationBetweenSameFamily", &Configuration::m_setupDurationBetweenSameFamily, true),
        reversedRange("nmbOperationChains", &Configuration::m_nmbOperationChains, true),
        reversedRange("nmbParallelOperationChains", &Configuration::m_nmbParallelOperationChains, true),
        reversedRange("operationChainLength", &Configuration::m_operationChainLength, true),
        reversedRange("processingDuration", &Configuration::m_processingDuration, true),
        reversedRange("jobInitiationDate", &Configuration::m_jobInitiationDate, true),
        reversedRange("jobReleaseDate", &Configuration::m_jobReleaseDate, true),
        reversedRange("resourceAvailabilityDate", &Configuration::m_resourceAvailabilityDate, true),
        reversedRange("nmbUnavailabilityPeriods", &Configuration::m_nmbUnavailabilityPeriods, true),
        reversedRange("unavailabilityPeriodDuration", &Configuration::m_unavailabilityPeriodDuration, true),
        reversedRange("durationBetweenUnavailabilities", &Configuration::m_durationBetweenUnavailabilities, true),
        reversedRange("dueDateFactor", &Configuration::m_dueDateFactor, true),
        reversedRange("timeLagsNmbPerOperation", &Configuration::m_timeLagsNmbPerOperation, true),
        reversedRange("timeLagViolationCost", &Configuration::m_timeLagViolationCost, true),
        reversedRange("timeLagOffset", &Configuration::m_timeLagOffset, true),
        reversedRange("timeLagMaximumFactor", &Configuration::m_timeLagMaximumFactor, true),
        reversedRange("timeLagUltimateFactor", &Configuration::m_timeLagUltimateFactor, true),
        // Checked only when a value is drawn.
        {"Unchecked_horizonDuration",
         [](Configuration& c) {
             // Both ends are set outright, so this row does not depend on the default maximum,
             // from which reverse would derive the minimum.
             c.m_horizonDuration = {Duration(200), Duration(100)};
         },
         ""},
        reversedRange("operationScore", &Configuration::m_operationScore, false),
        reversedRange("nmbTargets", &Configuration::m_nmbTargets, false),
        reversedRange("nmbTargetsPerOperation", &Configuration::m_nmbTargetsPerOperation, false),
        reversedRange("targetAlpha", &Configuration::m_targetAlpha, false),
        reversedRange("volumePerTargetContribution", &Configuration::m_volumePerTargetContribution, false),
        reversedRange("targetRequestedVolume", &Configuration::m_targetRequestedVolume, false),
        {"CountAboveSignedRange", [](Configuration& c) { c.m_nmbJobs.m_max = 3000000000U; }, ""},
        // The first broken rule wins.
        {"SetupProbabilityBeforeReversedRange",
         [](Configuration& c) {
             // The job range is spoilt first, yet the probability is reported: the ranking comes
             // from assertValid, not from the order in which the settings were changed.
             reverse(c.m_nmbJobs);
             c.m_setupProbability = 2.0;
         },
         "RandomRequestGenerator: SetupProbability must be between 0 and 1."},
        {"ResourcesBeforeAcquisition",
         [](Configuration& c) {
             // Acquisition with the default chains of one operation breaks the second rule, and 9
             // resources per operation against 8 resources break the first. The first is the one
             // reported.
             c.m_acquireResources = true;
             c.m_nmbResourcesPerOperation.m_max = 9;
         },
         "RandomRequestGenerator: There must be more resources than resources per operation."},
        {"ReleaseDelayBeforeReversedRange",
         [](Configuration& c) {
             // The maximum has to be set before reverse, which derives the minimum from it and
             // gives 31 to 30. In the other order the minimum would be at most 21 and the range 21
             // to 30 in order. The maximum of 30 s also exceeds the release delay of 20 s, and
             // that rule ranks before the reversed range.
             c.m_timeLagOffset.m_max = Duration(30);
             reverse(c.m_timeLagOffset);
         },
         "RandomRequestGenerator: The maximum of TimeLagOffset must not be greater than the minimum of "
         "JobReleaseDate."},
    };
}

class RandomRequestGeneratorConfigurationRules : public ::testing::TestWithParam<RuleCase> {};

// The text is taken after the change of the case, so it shows the state that assertValid receives.
// It is compared on both paths, because a validation that throws must leave the settings alone as
// well. The horizon is not in the text and so takes no part in the comparison.
TEST_P(RandomRequestGeneratorConfigurationRules, RaisesTheFirstBrokenRuleAndChangesNothing) {
    Configuration configuration = makeDefaultConfiguration();
    GetParam().m_change(configuration);
    std::string const before = save(configuration);
    if (GetParam().m_message.empty()) {
        EXPECT_NO_THROW(configuration.assertValid());
    } else {
        // EXPECT_THROW would check the type but not the text. An exception of another type passes
        // this handler and fails the test in googletest, and after ADD_FAILURE the comparison
        // below still runs.
        try {
            configuration.assertValid();
            ADD_FAILURE() << "no exception";
        } catch (std::runtime_error const& exception) {
            EXPECT_EQ(GetParam().m_message, exception.what());
        }
    }
    EXPECT_EQ(before, save(configuration));
}

// googletest accepts letters, digits and underscores in these names and requires them to be
// unique, so two rows must not share a name.
INSTANTIATE_TEST_SUITE_P(, RandomRequestGeneratorConfigurationRules, ::testing::ValuesIn(makeRuleCases()),
                         [](::testing::TestParamInfo<RuleCase> const& a_info) { return a_info.param.m_name; });

// Every field holds a value that differs from the defaults and does not round to a
// short decimal.
Configuration makeUnusualConfiguration() {
    Configuration configuration = makeDefaultConfiguration();
    // One third has no finite decimal or binary form. Its double needs 17 significant digits in
    // the text to come back unchanged; with six it would return as 0.333333.
    configuration.m_jobWeight = {0.1, 1.0 / 3.0};
    configuration.m_batchingProbability = 0.7;
    // Puts an infinite end beside a finite one in the same range, so the stored form of a duration
    // has to keep the two kinds apart.
    configuration.m_setupDuration = {Duration(7), Duration::infinity()};
    configuration.m_jobInitiationDate = {PointInTime(-100), PointInTime(1700000000)};
    configuration.m_addDueDates = true;
    // Acquisition needs chains longer than one operation, so the chain length changes together
    // with the flag.
    configuration.m_acquireResources = true;
    configuration.m_operationChainLength = {2, 3};
    // With a fixed number of decimals, 5e-300 would be written as 0. It survives because the text
    // carries an exponent.
    configuration.m_targetAlpha = {-2.0 / 7.0, 5e-300};
    configuration.m_targetContributionUniformForSameJob = false;
    configuration.m_objectiveFunction.m_totalWeightedTardiness.m_rank = 1;
    configuration.m_objectiveFunction.m_totalWeightedTardiness.m_weight = 0.3;
    configuration.m_parameters.m_nmbInitialSolutions = 17;
    configuration.m_parameters.m_randomSeed = 4242;
    return configuration;
}

}  // namespace

// Pins the stored layout. The archive reads elements in the order they were written, so renaming
// or moving a field would keep existing documents from loading; a change in serialize therefore
// has to show up here.
TEST(RandomRequestGeneratorConfiguration, StoresFortyOneElementsInOrder) {
    boost::property_tree::ptree tree;
    std::istringstream stream(save(makeDefaultConfiguration()));
    // Trimming drops the line breaks and indentation that the archive puts between elements, which
    // would otherwise become part of the text of the nodes.
    boost::property_tree::read_xml(stream, tree, boost::property_tree::xml_parser::trim_whitespace);
    // The outer name is the root element that the archive writes itself, the inner one the name
    // given in save. The dot separates the levels of the path.
    boost::property_tree::ptree const& root = tree.get_child("boost_serialization.generator");
    EXPECT_EQ("0", root.get<std::string>("<xmlattr>.version"));
    std::vector<std::string> const expected{"nmbResources",
                                            "nmbResourcesPerOperation",
                                            "nmbJobs",
                                            "jobWeight",
                                            "jobNmbItems",
                                            "nmbBatchFamilies",
                                            "maxNmbJobsPerBatch",
                                            "maxNmbItemsPerBatch",
                                            "batchingProbability",
                                            "nmbSetupFamilies",
                                            "setupDuration",
                                            "setupDurationBetweenSameFamily",
                                            "setupProbability",
                                            "nmbOperationChains",
                                            "nmbParallelOperationChains",
                                            "operationChainLength",
                                            "processingDuration",
                                            "operationScore",
                                            "jobInitiationDate",
                                            "jobReleaseDate",
                                            "resourceAvailabilityDate",
                                            "nmbUnavailabilityPeriods",
                                            "unavailabilityPeriodDuration",
                                            "durationBetweenUnavailabilities",
                                            "addDueDates",
                                            "dueDateFactor",
                                            "acquireResources",
                                            "timeLagProbability",
                                            "timeLagsNmbPerOperation",
                                            "timeLagViolationCost",
                                            "timeLagOffset",
                                            "timeLagMaximumFactor",
                                            "timeLagUltimateFactor",
                                            "nmbTargets",
                                            "nmbTargetsPerOperation",
                                            "targetAlpha",
                                            "volumePerTargetContribution",
                                            "targetRequestedVolume",
                                            "targetContributionUniformForSameJob",
                                            "objectiveFunction",
                                            "parameters"};
    // Comparing the whole lists checks number, names and order at once. A mismatch ends the test
    // here, since the lookups below take these elements for granted and would throw on an absent
    // one.
    ASSERT_EQ(expected, elementNames(root));

    std::vector<std::string> const minMax{"min", "max"};
    for (auto const& element : root) {
        std::string const& name = element.first;
        // The eight names listed are single values or nested records, which leaves 33 of the 41
        // elements as ranges. The attribute node is excluded because this loop visits it too. A
        // new field that is no range has to be added to the condition.
        bool const isRange = name != "<xmlattr>" && name != "batchingProbability" && name != "setupProbability" &&
                             name != "timeLagProbability" && name != "addDueDates" && name != "acquireResources" &&
                             name != "targetContributionUniformForSameJob" && name != "objectiveFunction" &&
                             name != "parameters";
        if (isRange) {
            EXPECT_EQ(minMax, elementNames(element.second)) << name;
        }
    }
    EXPECT_EQ("15", root.get<std::string>("processingDuration.min.duration"));
    EXPECT_EQ("50", root.get<std::string>("jobInitiationDate.max.pointInTime"));
    // A double is written with all the digits it may need, so the text goes on after 1.25 and just
    // its start is compared.
    EXPECT_EQ("1.25", root.get<std::string>("dueDateFactor.min").substr(0, 4));
    EXPECT_EQ("0", root.get<std::string>("addDueDates"));
    EXPECT_EQ("1", root.get<std::string>("targetContributionUniformForSameJob"));
}

// Equal texts alone would not prove that the numbers are kept: if one third were cut to 0.333333,
// the second text would be cut in the same way and match. The single values are therefore compared
// with exact equality as well.
TEST(RandomRequestGeneratorConfiguration, SaveLoadSaveIsByteEqualAndKeepsTheHorizon) {
    Configuration const original = makeUnusualConfiguration();
    std::string const document = save(original);

    // Starts from an empty record and not from the defaults, so a field that was not loaded shows
    // up as a difference in the second text. The horizon is set by hand because the document does
    // not hold it and loading has to leave it as it is.
    Configuration loaded;
    loaded.m_horizonDuration = {Duration(100), Duration(200)};
    load(document, loaded);
    EXPECT_EQ(document, save(loaded));
    EXPECT_EQ(Duration(100), loaded.m_horizonDuration.m_min);
    EXPECT_EQ(Duration(200), loaded.m_horizonDuration.m_max);
    EXPECT_EQ(1.0 / 3.0, loaded.m_jobWeight.m_max);
    EXPECT_EQ(-2.0 / 7.0, loaded.m_targetAlpha.m_min);
    EXPECT_EQ(PointInTime(-100), loaded.m_jobInitiationDate.m_min);
    EXPECT_TRUE(loaded.m_setupDuration.m_max.isInfinite());
    EXPECT_TRUE(loaded.m_acquireResources);
    EXPECT_FALSE(loaded.m_targetContributionUniformForSameJob);
    EXPECT_EQ(17U, loaded.m_parameters.m_nmbInitialSolutions);
    EXPECT_EQ(original.m_objectiveFunction, loaded.m_objectiveFunction);
}
