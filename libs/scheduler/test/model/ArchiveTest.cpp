/*
 * Checks that scheduler objects survive being written as XML and read back, that documents of
 * earlier versions load with the expected replacements, and that a bad document raises and leaves
 * its target as it was. toXml and fromXml work on strings in memory, and load feeds a fixture file
 * through fromXml. Both readers start from an object the caller may pass, which lets tests see
 * what a document leaves untouched. The bad documents are made from the rich request by replacing
 * or cutting text, so they follow the current written form.
 */
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <sstream>
#include <string>

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include "RequestFixtures.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Exception.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/model/Request.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/xmllint.h"

namespace schedulerTest {
namespace {

using scheduler::ConstructionHeuristicParameters;
using scheduler::CriterionImpact;
using scheduler::HillClimbingParameters;
using scheduler::Indicators;
using scheduler::ObjectiveFunction;
using scheduler::Parameters;
using scheduler::Request;

// Binary mode matters because carriage returns in the text are compared. A file that cannot be
// opened gives an empty string, which then fails in the loader or in the comparison.
std::string readFile(std::string const& a_path) {
    std::ifstream file(a_path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives the exact characters written, so that tests can look for stored forms and compare two
// objects by their text.
template <typename T>
std::string toXml(T const& a_object) {
    std::ostringstream text;
    base::persistence::saveToStream(a_object, text);
    return text.str();
}

// Loads over a_object, which is the caller's copy or a default object, and returns it, so the
// caller's own object does not change. T cannot be deduced from the text alone: calls with one
// argument name it, as in fromXml<Request>(document). Exceptions of the loader pass through.
template <typename T>
T fromXml(std::string const& a_text, T a_object = T()) {
    std::istringstream stream(a_text);
    base::persistence::loadFromStream(stream, a_object);
    return a_object;
}

// The fixture is named relative to the data directory. With a second argument T follows from that
// object, as in load("objectiveFunction.v5.objectiveFunction.xml", before).
template <typename T>
T load(std::string const& a_fixture, T a_object = T()) {
    return fromXml(readFile(dataPath(a_fixture)), std::move(a_object));
}

// The archive library writes its own version in the header; the documents
// compare without it.
std::string withoutLibraryVersion(std::string const& a_document) {
    // The pattern is tied to the signature, so only the header's version goes. The version
    // attributes of the classes stay in the text and are still compared:
    // signature="serialization::archive" version="15" loses its second half, while version="7" on
    // a request does not.
    return std::regex_replace(a_document, std::regex("signature=\"serialization::archive\" version=\"[0-9]+\""),
                              "signature=\"serialization::archive\"");
}

// Covers three separate things: the written form against a stored document, the loaded object
// against the original, and the second writing against the first.
TEST(RequestArchive, RichRequestRoundTripsAndMatchesTheGoldenDocument) {
    Request const rich = makeRichRequest();
    std::string const document = toXml(rich);
    // A round trip alone would not notice a changed format, because writer and reader could change
    // together. The golden document pins the form that other readers and stored files depend on.
    EXPECT_EQ(withoutLibraryVersion(document), withoutLibraryVersion(readFile(dataPath("rich.request.xml"))));
    Request const loaded = fromXml<Request>(document);
    EXPECT_TRUE(loaded == rich);
    EXPECT_EQ(toXml(loaded), document);
    EXPECT_NO_THROW(loaded.assertValid());
    // The identifier holds <, > and &, so this shows that the escapes of the writer are undone by
    // the reader.
    EXPECT_EQ(loaded.m_identifier, "rich <request> & co");
    // 0.25 has an exact binary form, so the float can be compared without a tolerance.
    EXPECT_EQ(loaded.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize, 0.25f);
}

// Identifiers holding tab, line feed and carriage return come back as written
// from a conforming reader (xmllint) and from the loader; a document that holds
// them raw, as earlier versions wrote it, loads the same.
TEST(RequestArchive, IdentifiersWithTabsAndLineEndsComeBackFromAnyReader) {
    // The first half of the test needs a reader independent of the archive code. Where the program
    // is missing, the whole test is skipped, the loader's part included.
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    Request request = makeRichRequest();
    // An XML reader turns a raw carriage return, alone or before a line feed, into a line feed.
    // These characters therefore come back only if they are written as character references. The
    // text has them at its start, middle and end, where trimming would show as well.
    request.m_identifier = "\trich\r\nrequest\r";
    request.m_scenario.m_jobs.at(0).m_identifier = "J\r0";
    request.m_scenario.m_resources.at(1).m_identifier = "R\t1\n";
    testSupport::TemporaryDirectory const directory;
    boost::filesystem::path const path = directory.path() / "whiteSpace.request.xml";
    base::persistence::saveToFile(path.wstring(), request);
    using testSupport::xmllint::stringOf;
    std::string const scenario = "/boost_serialization/Request/scenario";
    EXPECT_EQ(request.m_identifier, stringOf(path, "/boost_serialization/Request/identifier"));
    // XPath counts items from 1, so item[1] is the job at index 0 and item[2] below is the
    // resource at index 1.
    EXPECT_EQ("J\r0", stringOf(path, scenario + "/jobs/item[1]/identifier"));
    EXPECT_EQ("R\t1\n", stringOf(path, scenario + "/resources/item[2]/identifier"));
    Request loaded;
    base::persistence::loadFromFile(path.wstring(), loaded);
    EXPECT_TRUE(loaded == request);

    std::string const written = readFile(path.string());
    // No carriage return may reach the file as a raw byte, in any of the spoiled identifiers or
    // elsewhere.
    EXPECT_EQ(written.find('\r'), std::string::npos);
    // Rebuilds the raw form by turning the references back into the character itself. The loader
    // has to keep these, although a conforming reader would turn them into line feeds.
    std::string const raw = std::regex_replace(written, std::regex("&#13;"), "\r");
    // Shows that there were references to replace. Otherwise the last check would only load the
    // same document again.
    EXPECT_NE(raw, written);
    EXPECT_TRUE(fromXml<Request>(raw) == request);
}

// The first check makes sure that two default requests are equal at all, without which the round
// trip below could not pass.
TEST(RequestArchive, DefaultRequestRoundTripsEqual) {
    EXPECT_TRUE(Request() == Request());
    EXPECT_TRUE(fromXml<Request>(toXml(Request())) == Request());
}

// Request and Scenario compare stricter than ObjectiveFunction does: the smallest change of a
// number counts, and so does a change that the objective function's own comparison overlooks.
TEST(RequestArchive, EqualityComparesBinaryImagesBitForBit) {
    Request a = makeRichRequest();
    Request b = makeRichRequest();
    EXPECT_TRUE(a == b);
    b.m_identifier = "other";
    EXPECT_TRUE(a != b);
    // A copy, so that a keeps its values for the comparisons that follow.
    scheduler::Scenario scenario = a.m_scenario;
    EXPECT_TRUE(scenario == a.m_scenario);
    // Moves the weight by the smallest step a double allows, which a comparison with a tolerance
    // would miss. The fixture's weight must not be 2.0 itself, because nextafter would then return
    // it unchanged.
    scenario.m_jobs[1].m_weight = std::nextafter(scenario.m_jobs[1].m_weight, 2.0);
    EXPECT_TRUE(scenario != a.m_scenario);
    // The objective functions are equal by tolerance but their images differ.
    b = a;
    // The assignment above took back the changed identifier, so this criterion is the only
    // difference left between a and b.
    b.m_objectiveFunction.m_weightedWaitingRatio = CriterionImpact(5, 0.0);
    EXPECT_EQ(b.m_objectiveFunction, a.m_objectiveFunction);
    EXPECT_TRUE(a != b);
}

TEST(RequestArchive, StoredFormsOfIndicesOptionalsAndEnumerations) {
    std::string const objective = toXml(ObjectiveFunction());
    // The default makespan has rank 0 and weight 1. The search text includes line breaks and tabs,
    // so the indentation is pinned along with the class attributes and the 17 decimals.
    EXPECT_NE(objective.find("<makespan class_id=\"1\" tracking_level=\"0\" version=\"0\">\n\t\t<rank>0</rank>\n\t\t"
                             "<weight>1.00000000000000000e+00</weight>"),
              std::string::npos)
        << objective;
    // Counts the ranks stored as a word. Searching on from at + 1 is enough, since the text cannot
    // overlap itself. A criterion added to the objective function with no rank by default raises
    // the number.
    std::size_t invalidRanks = 0;
    for (std::size_t at = objective.find("<rank>INVALID_INDEX</rank>"); at != std::string::npos;
         at = objective.find("<rank>INVALID_INDEX</rank>", at + 1)) {
        ++invalidRanks;
    }
    EXPECT_EQ(invalidRanks, 9u);

    scheduler::Operation operation;
    // An invalid index has two stored forms: the target index is written as the word
    // INVALID_INDEX, the resource index of a default demand as the plain number 4294967295.
    // Documents already stored hold both, so neither may be switched to the other.
    operation.m_targetContributions = {scheduler::TargetContribution(INVALID_INDEX, 1.0)};
    operation.m_resources = {scheduler::ResourceDemand()};
    std::string const text = toXml(operation);
    EXPECT_NE(text.find("<targetIndex>INVALID_INDEX</targetIndex>"), std::string::npos);
    EXPECT_NE(text.find("<resourceIndex>4294967295</resourceIndex>"), std::string::npos);
    // An optional without a value is stored as the flag 0 alone, with no value element after it.
    EXPECT_NE(text.find("<batchFamilyIndex class_id=\"2\" tracking_level=\"0\" version=\"1\">\n\t\t<initialized>0</initialized>\n\t</batchFamilyIndex>"),
              std::string::npos)
        << text;
    EXPECT_EQ(fromXml<scheduler::Operation>(text).m_targetContributions.front().m_targetIndex, INVALID_INDEX);

    Parameters parameters;
    // Enumerations are stored as their number, here 1 for ListScheduling. Reordering the
    // enumerators would change the meaning of stored documents.
    parameters.m_constructionHeuristicParameters.m_method = ConstructionHeuristicParameters::Method::ListScheduling;
    EXPECT_NE(toXml(parameters).find("<method>1</method>"), std::string::npos);
}

// Goes through files rather than strings and saves both types as roots of their own, outside a
// request.
TEST(RequestArchive, ParametersAndObjectiveFunctionFilesRoundTrip) {
    std::string const directory = ::testing::TempDir();
    Parameters parameters = makeRichRequest().m_parameters;
    // A relative path, so both files go to the working directory; they are removed at the end of
    // the test.
    std::wstring const parametersPath(L"set.parameters.xml");
    base::persistence::saveToFile(parametersPath, parameters);
    Parameters loadedParameters;
    base::persistence::loadFromFile(parametersPath, loadedParameters);
    // Parameters are compared by their written text, which takes in whatever members are stored.
    EXPECT_EQ(toXml(loadedParameters), toXml(parameters));
    EXPECT_EQ(loadedParameters.m_constructionHeuristicParameters.m_tournamentSize, boost::optional<unsigned>(3));

    ObjectiveFunction const objective = makeRichRequest().m_objectiveFunction;
    std::wstring const objectivePath(L"set.objectiveFunction.xml");
    base::persistence::saveToFile(objectivePath, objective);
    // Starts from the undefined objective function and not from a default one, so that equality
    // afterwards shows the values came from the file.
    ObjectiveFunction loadedObjective = scheduler::getUndefinedObjectiveFunction();
    base::persistence::loadFromFile(objectivePath, loadedObjective);
    EXPECT_EQ(loadedObjective, objective);
    EXPECT_EQ(loadedObjective.m_totalScore.m_rank, 1u);
    std::remove("set.parameters.xml");
    std::remove("set.objectiveFunction.xml");
}

// Checks both what the old document says and what the loader fills in for members it does not
// give. The final assertValid makes sure that the two together form a usable request.
TEST(RequestArchiveOldVersions, RequestVersion5) {
    Request const request = load<Request>("request.v5.request.xml");
    EXPECT_EQ(request.m_identifier, "old five");
    EXPECT_EQ(request.m_objectiveFunction.m_totalWeightedCompletionTime, CriterionImpact(1, 0.5));
    EXPECT_TRUE(request.m_objectiveFunction.m_totalScore.isDisabled());
    Parameters const& parameters = request.m_parameters;
    EXPECT_EQ(parameters.m_startDatePolicy, Parameters::StartDatePolicy::Latest);
    EXPECT_EQ(parameters.m_nmbInitialSolutions, 3u);
    EXPECT_EQ(parameters.m_randomSeed, 9u);
    EXPECT_EQ(parameters.m_constructionHeuristicParameters.m_method,
              ConstructionHeuristicParameters::Method::ListScheduling);
    // The old lookahead becomes a candidate list size relative to the number of jobs. Lookahead 0
    // means one candidate, and with the two jobs of this request that is 1 / 2 = 0.5. The number
    // of jobs is in the scenario, so the parameters alone are not enough for the conversion.
    EXPECT_EQ(parameters.m_constructionHeuristicParameters.m_lookahead, 0u);
    EXPECT_EQ(parameters.m_constructionHeuristicParameters.m_relativeRCLSize, 0.5f);  // min(0 + 1, 2) / 2
    HillClimbingParameters const& hillClimbing = parameters.m_hillClimbingParameters;
    EXPECT_EQ(hillClimbing.m_strategy, HillClimbingParameters::Strategy::FirstImprovement);
    EXPECT_FALSE(hillClimbing.m_performResequencing);
    EXPECT_EQ(hillClimbing.m_historyLength, 1u);
    EXPECT_EQ(hillClimbing.m_growthFactor, 1.25);
    // 10000 is also the limit of a default Parameters object, as the test of the zero history
    // length further down shows.
    EXPECT_EQ(hillClimbing.m_relativeIterationLimit, 10000u);
    EXPECT_EQ(parameters.m_simulatedAnnealingParameters.m_initialTemperatureNmbSamples, 50u);
    scheduler::Scenario const& scenario = request.m_scenario;
    EXPECT_EQ(scenario.m_schedulingHorizon, Interval(PointInTime(0), PointInTime::infinity()));
    EXPECT_EQ(scenario.m_targetDemand.m_alpha, 1.0);
    EXPECT_TRUE(scenario.m_targetDemand.m_targets.empty());
    // ASSERT and not EXPECT, because the lines below index into the list and would read beyond its
    // end if it were shorter. The check of the operations works the same way.
    ASSERT_EQ(scenario.m_jobs.size(), 2u);
    scheduler::Job const& job = scenario.m_jobs[0];
    EXPECT_TRUE(job.m_maximumTimeLags.empty());
    EXPECT_EQ(job.m_dueDate, boost::optional<PointInTime>(PointInTime(50)));
    EXPECT_EQ(job.m_nmbItems, 2u);
    ASSERT_EQ(job.m_operations.size(), 2u);
    EXPECT_EQ(job.m_operations[0].m_resources.front(), makeDemand(0, false, 0u));
    EXPECT_EQ(job.m_operations[1].m_batchFamilyIndex, boost::optional<unsigned>(0));
    EXPECT_FALSE(job.m_operations[1].m_rank);
    EXPECT_EQ(job.m_operations[1].m_score, 0.0);
    EXPECT_TRUE(scenario.m_resources[0].m_unavailabilityPeriods.empty());
    EXPECT_EQ(scenario.m_resources[0].m_availabilityDate, PointInTime(3));
    EXPECT_EQ(scenario.m_setupFamilies[0].m_setupConstraints.front(), scheduler::SetupConstraint(0, Duration(5)));
    EXPECT_NO_THROW(request.assertValid());
}

TEST(RequestArchiveOldVersions, RequestVersion6ConvertsTheLookahead) {
    Request const request = load<Request>("request.v6.request.xml");
    // Lookahead 1 allows two candidates, out of the ten jobs counted below: 2 / 10. The comparison
    // is exact, so the conversion has to round to the same float as the literal.
    EXPECT_EQ(request.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize, 0.2f);  // min(1 + 1, 10) / 10
    EXPECT_EQ(request.m_parameters.m_startDatePolicy, Parameters::StartDatePolicy::Earliest);
    HillClimbingParameters const& hillClimbing = request.m_parameters.m_hillClimbingParameters;
    EXPECT_EQ(hillClimbing.m_historyLength, 4u);
    EXPECT_EQ(hillClimbing.m_growthFactor, 1.0);
    EXPECT_EQ(hillClimbing.m_relativeIterationLimit, 250u);
    EXPECT_FALSE(hillClimbing.m_performReassignment);
    ObjectiveFunction const& objective = request.m_objectiveFunction;
    EXPECT_EQ(objective.m_timeLagViolationExceedance, CriterionImpact(1, 2.0));
    // Of the two time lag criteria only the exceedance comes with an impact; the number of
    // violations ends up disabled instead of taking a value from it.
    EXPECT_TRUE(objective.m_nmbTimeLagViolations.isDisabled());
    EXPECT_TRUE(objective.m_totalScore.isDisabled());
    EXPECT_TRUE(objective.m_overallTargetSatisfaction.isDisabled());
    EXPECT_EQ(request.m_scenario.m_schedulingHorizon, Interval(PointInTime(5), PointInTime(100000)));
    EXPECT_TRUE(request.m_scenario.m_targetDemand.m_targets.empty());
    ASSERT_EQ(request.m_scenario.m_jobs.size(), 10u);
    EXPECT_EQ(request.m_scenario.m_jobs[1].m_operations[0].m_rank, boost::optional<unsigned>(1));
    EXPECT_EQ(request.m_scenario.m_jobs[1].m_operations[0].m_score, 0.0);
    EXPECT_EQ(request.m_scenario.m_resources[0].m_unavailabilityPeriods.size(), 1u);
    EXPECT_NO_THROW(request.assertValid());
}

// With no jobs the conversion would divide by zero, so the size stays at 0.1. The other values,
// such as the iteration limit 7, are still taken from the document.
TEST(RequestArchiveOldVersions, RequestVersion6WithoutJobsKeepsTheDefaultCandidateListSize) {
    Request const request = load<Request>("request.v6-noJobs.request.xml");
    EXPECT_EQ(request.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize, 0.1f);
    EXPECT_EQ(request.m_parameters.m_constructionHeuristicParameters.m_method,
              ConstructionHeuristicParameters::Method::ListScheduling);
    EXPECT_EQ(request.m_parameters.m_hillClimbingParameters.m_relativeIterationLimit, 7u);
}

// Parameter sets loaded on their own, with no request and so no jobs around them. The relative
// list size 0.3 is therefore one that needs no conversion.
TEST(RequestArchiveOldVersions, ParameterSets) {
    Parameters const v12 = load<Parameters>("parameters.v12.parameters.xml");
    EXPECT_EQ(v12.m_startDatePolicy, Parameters::StartDatePolicy::Latest);
    EXPECT_EQ(v12.m_constructionHeuristicParameters.m_method, ConstructionHeuristicParameters::Method::ListScheduling);
    EXPECT_EQ(v12.m_constructionHeuristicParameters.m_relativeRCLSize, 0.3f);
    // The tournament size is optional: it stays unset for the version 12 set, while the version 13
    // set below gives 5.
    EXPECT_FALSE(v12.m_constructionHeuristicParameters.m_tournamentSize);
    EXPECT_EQ(v12.m_hillClimbingParameters.m_strategy, HillClimbingParameters::Strategy::BestImprovement);
    EXPECT_EQ(v12.m_hillClimbingParameters.m_historyLength, 6u);
    EXPECT_EQ(v12.m_hillClimbingParameters.m_growthFactor, 2.0);
    EXPECT_EQ(v12.m_hillClimbingParameters.m_relativeIterationLimit, 30u);
    EXPECT_EQ(v12.m_randomSeed, 4u);

    Parameters const v13 = load<Parameters>("parameters.v13.parameters.xml");
    EXPECT_EQ(v13.m_startDatePolicy, Parameters::StartDatePolicy::ELBest);
    EXPECT_EQ(v13.m_constructionHeuristicParameters.m_tournamentSize, boost::optional<unsigned>(5));
    EXPECT_EQ(v13.m_hillClimbingParameters.m_strategy, HillClimbingParameters::Strategy::FirstImprovement);
    EXPECT_EQ(v13.m_hillClimbingParameters.m_relativeIterationLimit, 40u);
    EXPECT_EQ(v13.m_hillClimbingParameters.m_growthFactor, 1.1);

    // Nested classes carry version numbers of their own, so a set of version 14 may hold hill
    // climbing parameters of another version. Each is read by its own number.
    Parameters const v14 = load<Parameters>("parameters.v14-hillClimbing4.parameters.xml");
    EXPECT_EQ(v14.m_hillClimbingParameters.m_historyLength, 8u);
    EXPECT_EQ(v14.m_hillClimbingParameters.m_relativeIterationLimit, 9u);
    EXPECT_FALSE(v14.m_hillClimbingParameters.m_performResequencing);
}

// An operation can be the root of a document as well, and then its version is the only guide to
// what it holds.
TEST(RequestArchiveOldVersions, LoneOperationVersion9) {
    scheduler::Operation const operation = load<scheduler::Operation>("operation.v9.xml");
    EXPECT_EQ(operation.m_rank, boost::optional<unsigned>(2));
    EXPECT_EQ(operation.m_score, 2.5);
    EXPECT_TRUE(operation.m_targetContributions.empty());
    // The parentheses keep the preprocessor from splitting the list at its comma into two macro
    // arguments.
    EXPECT_EQ(operation.m_successorOperations, (std::vector<unsigned>{3, 4}));
    EXPECT_TRUE(operation.m_resources.front().m_acquire);
}

// A criterion that an old document does not know keeps the value the target had before, and is
// neither reset nor disabled. Callers that load over an existing objective function depend on
// this.
TEST(RequestArchiveOldVersions, ObjectiveFunctionsKeepCriteriaTheyDoNotHold) {
    ObjectiveFunction before = scheduler::getUndefinedObjectiveFunction();
    // Rank 9 with weight 9 is a marker that the fixtures do not use for these criteria, so it
    // tells a kept value from a loaded one. load works on a copy, which lets the same start serve
    // three documents.
    before.m_nmbTimeLagViolations = CriterionImpact(9, 9.0);
    before.m_timeLagViolationExceedance = CriterionImpact(9, 9.0);
    before.m_totalScore = CriterionImpact(9, 9.0);
    before.m_overallTargetSatisfaction = CriterionImpact(9, 9.0);

    ObjectiveFunction const v5 = load("objectiveFunction.v5.objectiveFunction.xml", before);
    EXPECT_EQ(v5.m_maximumLateness, CriterionImpact(1, 3.0));
    EXPECT_EQ(v5.m_timeLagViolationSeverity, CriterionImpact(2, 5.0));
    EXPECT_EQ(v5.m_nmbTimeLagViolations, CriterionImpact(9, 9.0));
    EXPECT_EQ(v5.m_timeLagViolationExceedance, CriterionImpact(9, 9.0));
    EXPECT_EQ(v5.m_totalScore, CriterionImpact(9, 9.0));

    // Each later version overwrites more of the markers: version 7 brings both time lag criteria,
    // version 8 the total score. The overall target satisfaction is still kept there.
    ObjectiveFunction const v7 = load("objectiveFunction.v7.objectiveFunction.xml", before);
    EXPECT_EQ(v7.m_nmbTimeLagViolations, CriterionImpact(2, 4.0));
    EXPECT_EQ(v7.m_timeLagViolationExceedance, CriterionImpact(3, 6.0));
    EXPECT_EQ(v7.m_totalScore, CriterionImpact(9, 9.0));

    ObjectiveFunction const v8 = load("objectiveFunction.v8.objectiveFunction.xml", before);
    EXPECT_EQ(v8.m_totalScore, CriterionImpact(4, 7.0));
    EXPECT_EQ(v8.m_overallTargetSatisfaction, CriterionImpact(9, 9.0));
}

TEST(IndicatorsArchive, CurrentFormRoundTrips) {
    Indicators indicators;
    indicators.m_makespan = PointInTime(100);
    indicators.m_maximumLateness = -7;
    indicators.m_totalScore = 6.0;
    indicators.m_overallTargetSatisfaction = 0.75;
    std::string const document = toXml(indicators);
    // Pins the current class version, 9, and the nested form of a point in time. A new version of
    // the class has to change this text on purpose.
    EXPECT_NE(document.find("<Indicators class_id=\"0\" tracking_level=\"0\" version=\"9\">\n\t<makespan class_id=\"1\" "
                            "tracking_level=\"0\" version=\"1\">\n\t\t<pointInTime>100</pointInTime>"),
              std::string::npos)
        << document;
    EXPECT_NE(document.find("<maximumLateness>-7</maximumLateness>"), std::string::npos);
    // The closing tag in the search text shows that this is the last element. 0.75 is exact in
    // binary, so its digits do not depend on rounding.
    EXPECT_NE(document.find("<overallTargetSatisfaction>7.50000000000000000e-01</overallTargetSatisfaction>\n</Indicators>"),
              std::string::npos);
    Indicators const loaded = fromXml<Indicators>(document);
    EXPECT_EQ(loaded, indicators);
    EXPECT_EQ(fromXml<Indicators>(toXml(Indicators())), Indicators());
    // A default makespan is stored as the largest signed 32-bit number, written out in digits and
    // not as a word.
    EXPECT_NE(toXml(Indicators()).find("<pointInTime>2147483647</pointInTime>"), std::string::npos);
}

// Time lag values that an old version does not hold become 0, while a missing total score or
// target satisfaction keeps the target's value. Zeroing them alike, or keeping them alike, would
// break one half of this.
TEST(IndicatorsArchive, OldVersionsResetTimeLagValuesAndKeepGains) {
    Indicators before;
    // 99 stands in the target before each load. A 0 afterwards therefore means the loader reset
    // the value, and a 99 that it left it alone.
    before.m_nmbTimeLagViolations = 99;
    before.m_timeLagViolationSeverity = 99.0;
    before.m_timeLagViolationExceedance = 99.0;
    before.m_totalScore = 99.0;
    before.m_overallTargetSatisfaction = 0.5;

    // The values expected after loading one version over the target above. The fields follow the
    // order in which the rows below are written, since they are initialized by position.
    struct Expected {
        int m_version;
        unsigned m_nmbViolations;
        double m_severity;
        double m_exceedance;
        double m_totalScore;
    };
    // Reading down the rows, version 5 adds the severity 4, version 6 the exceedance 5, version 7
    // the 2 violations and version 8 the total score 6. Until then the first three are 0 and the
    // score is 99.
    for (Expected const& expected : {Expected{4, 0, 0.0, 0.0, 99.0}, Expected{5, 0, 4.0, 0.0, 99.0},
                                     Expected{6, 0, 4.0, 5.0, 99.0}, Expected{7, 2, 4.0, 5.0, 99.0},
                                     Expected{8, 2, 4.0, 5.0, 6.0}}) {
        // The checks are shared by five documents, so a failure has to say which version it
        // belongs to.
        SCOPED_TRACE(expected.m_version);
        Indicators const loaded = load("indicators.v" + std::to_string(expected.m_version) + ".xml", before);
        EXPECT_EQ(loaded.m_makespan, PointInTime(100));
        EXPECT_EQ(loaded.m_maximumLateness, -7);
        EXPECT_EQ(loaded.m_totalWeightedCompletionTime, 20.0);
        EXPECT_EQ(loaded.m_nmbTimeLagViolations, expected.m_nmbViolations);
        EXPECT_EQ(loaded.m_timeLagViolationSeverity, expected.m_severity);
        EXPECT_EQ(loaded.m_timeLagViolationExceedance, expected.m_exceedance);
        EXPECT_EQ(loaded.m_totalScore, expected.m_totalScore);
        // 0.5 comes from the target: none of these five versions brings a value for it.
        EXPECT_EQ(loaded.m_overallTargetSatisfaction, 0.5);
    }
}

// One way of spoiling the rich request. Unlike a comparison of whole messages, a case here asks
// only that a part of the text be present, and the point of the test is the untouched target.
struct BadDocument {
    const char* m_name;
    std::function<std::string(std::string const&)> m_spoil;
    // The empty part works without a special case, because find returns 0 for it in any text and
    // so never npos.
    const char* m_messagePart;  // empty: any exception will do
};

// Lets GoogleTest show a failing parameter by its name instead of its bytes.
void PrintTo(BadDocument const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// Takes the text by value and edits that copy, so calls can be nested. If a_from is absent, the
// failure is recorded and the text returned unchanged, after which the test fails again because
// the document loads.
std::string replaceFirst(std::string a_text, std::string const& a_from, std::string const& a_to) {
    std::size_t const at = a_text.find(a_from);
    EXPECT_NE(at, std::string::npos) << a_from;
    return at == std::string::npos ? a_text : a_text.replace(at, a_from.size(), a_to);
}

// The cases work on the first match in the document. CountBeyondTheItems puts its digits in front
// of the count that is there, so 100000000 and 3 read as 1000000003; the loader has to compare
// this with the 3 items present and not trust it as a size. IndexTooLarge is one more than the
// largest unsigned value.
std::vector<BadDocument> const badDocuments = {
    {"Truncated", [](std::string const& d) { return d.substr(0, d.size() / 2); }, ""},
    {"TruncatedBeforeTheEnd", [](std::string const& d) { return d.substr(0, d.rfind("</scenario>")); }, ""},
    {"WrongElement",
     [](std::string const& d) {
         // Renames the opening and the closing tag together. The document stays well formed, so it
         // is the unexpected name that is refused and not a tag that fails to close.
         return replaceFirst(replaceFirst(d, "<parameters ", "<settings "), "</parameters>", "</settings>");
     },
     ""},
    {"BadIndexText",
     [](std::string const& d) { return replaceFirst(d, "<rank>INVALID_INDEX</rank>", "<rank>abc</rank>"); },
     "Invalid index 'abc' in element 'rank'"},
    {"IndexTooLarge",
     [](std::string const& d) { return replaceFirst(d, "<targetIndex>0</targetIndex>", "<targetIndex>4294967296</targetIndex>"); },
     "Invalid index '4294967296' in element 'targetIndex'"},
    {"NegativeIndex", [](std::string const& d) { return replaceFirst(d, "<rank>0</rank>", "<rank>-1</rank>"); },
     "Invalid index '-1' in element 'rank'"},
    {"BadStartDatePolicy",
     [](std::string const& d) { return replaceFirst(d, "<startDatePolicy>2</startDatePolicy>", "<startDatePolicy>3</startDatePolicy>"); },
     "Invalid value 3 of element 'startDatePolicy'"},
    {"BadMethod", [](std::string const& d) { return replaceFirst(d, "<method>0</method>", "<method>-1</method>"); },
     "Invalid value -1 of element 'method'"},
    {"BadStrategy", [](std::string const& d) { return replaceFirst(d, "<strategy>1</strategy>", "<strategy>7</strategy>"); },
     "Invalid value 7 of element 'strategy'"},
    {"NegativeDuration",
     [](std::string const& d) { return replaceFirst(d, "<duration>20</duration>", "<duration>-20</duration>"); },
     "Invalid Duration: -20"},
    {"ReversedInterval",
     [](std::string const& d) { return replaceFirst(d, "<pointInTime>100000</pointInTime>", "<pointInTime>-1</pointInTime>"); },
     "Interval operation caused an overflow"},
    {"NumberThatDoesNotParse", [](std::string const& d) { return replaceFirst(d, "<nmbItems>2</nmbItems>", "<nmbItems>two</nmbItems>"); },
     ""},
    // The archive library itself would read beyond the expected name here.
    {"LongerClosingTag",
     [](std::string const& d) {
         // Both tags get the longer name, which begins with the expected one. A comparison of only
         // the expected length would accept it, so the names have to be compared whole.
         return replaceFirst(d, "<startDatePolicy>2</startDatePolicy>",
                             "<startDatePolicyXXXXXXXX>2</startDatePolicyXXXXXXXX>");
     },
     "line 49, column 3: expected <startDatePolicy>, found <startDatePolicyXXXXXXXX>"},
    {"ClosingTagOfAnotherElement",
     [](std::string const& d) { return replaceFirst(d, "</startDatePolicy>", "</startDatePolicies>"); },
     "</startDatePolicies> does not close <startDatePolicy>"},
    {"CountBeyondTheItems", [](std::string const& d) { return replaceFirst(d, "<count>", "<count>100000000"); },
     "gives the count 1000000003 but holds 3 items"},
    {"ControlCharacter", [](std::string const& d) { return replaceFirst(d, "<identifier>", "<identifier>\x01"); },
     "the document holds the character U+1, which XML cannot hold"},
    {"NotUtf8", [](std::string const& d) { return replaceFirst(d, "<identifier>", "<identifier>\xFF"); },
     "the document holds a byte that is not UTF-8"},
};

// Carries only the parameter; the target and the document are local to the test.
class BadRequestDocumentTest : public ::testing::TestWithParam<BadDocument> {};

// Loading must be all or nothing. TruncatedBeforeTheEnd shows why this is worth checking: the
// identifier, parameters and jobs come before the cut, so a loader that filled the target as it
// read would leave it half changed.
TEST_P(BadRequestDocumentTest, RaisesAndLeavesTheTargetUnchanged) {
    std::string const document = GetParam().m_spoil(toXml(makeRichRequest()));
    Request target;
    // The target differs from a default request and from the document, with one job of its own. A
    // loader that cleared it or wrote into it before failing would be noticed either way.
    target.m_identifier = "untouched";
    target.m_scenario.m_jobs.resize(1);
    Request const before = target;
    std::istringstream stream(document);
    try {
        base::persistence::loadFromStream(stream, target);
        // Records the failure and returns from the test, so the comparison with before runs only
        // after an exception.
        FAIL() << "loaded a bad document";
    } catch (std::exception const& e) {
        // Adds the whole text to a failure, since the search itself would only report a position.
        EXPECT_NE(std::string(e.what()).find(GetParam().m_messagePart), std::string::npos) << e.what();
    }
    EXPECT_TRUE(target == before);
}

// The case name completes the test's name, so it may hold only letters, digits and underscores and
// must not repeat.
INSTANTIATE_TEST_SUITE_P(RequestArchive, BadRequestDocumentTest, ::testing::ValuesIn(badDocuments),
                         [](::testing::TestParamInfo<BadDocument> const& a_info) { return a_info.param.m_name; });

// The document is well-formed XML, but its history length of 0 cannot be converted. The refusal
// comes from the model and not from the parser, and still the target must stay as it was.
TEST(RequestArchive, HillClimbingVersion3WithoutHistoryIsAFormatError) {
    Parameters target;
    // 77 marks the target, so that a reset to default values would show as well as a partly loaded
    // set.
    target.m_randomSeed = 77;
    std::istringstream stream(readFile(dataPath("bad.hillClimbing3-zeroHistory.parameters.xml")));
    try {
        base::persistence::loadFromStream(stream, target);
        FAIL();
    } catch (scheduler::Exception const& e) {
        EXPECT_NE(std::string(e.what()).find("historyLength is 0"), std::string::npos) << e.what();
    }
    EXPECT_EQ(target.m_randomSeed, 77u);
    EXPECT_EQ(target.m_hillClimbingParameters.m_relativeIterationLimit, 10000u);
}

// The counterpart of the bad index cases: both the word and the number 4294967295 give
// INVALID_INDEX, 4294967294 is the largest real index, and blanks around the digits are skipped,
// so " 12\n" reads as 12.
TEST(RequestArchive, IndexTextsThatAreAccepted) {
    for (auto const& [text, index] : std::vector<std::pair<std::string, unsigned>>{
             {"0", 0u}, {"4294967294", 4294967294u}, {"4294967295", INVALID_INDEX}, {"INVALID_INDEX", INVALID_INDEX}, {" 12\n", 12u}}) {
        // In a default objective function the makespan holds the first rank 0, so this is the rank
        // that the next line reads back.
        std::string const document = replaceFirst(toXml(ObjectiveFunction()), "<rank>0</rank>", "<rank>" + text + "</rank>");
        EXPECT_EQ(fromXml<ObjectiveFunction>(document).m_makespan.m_rank, index) << text;
    }
}

}  // namespace
}  // namespace schedulerTest
