/*
 * These tests pin down how the visualization settings appear as text, both through the stream
 * operators of their enumerations and as a Boost XML archive. The enumeration tests cast plain
 * integers, so they fix the number behind each name as well as its spelling. The archive tests
 * send a configuration through save and load, sometimes editing the XML in between to imitate a
 * document with other stored numbers. The numbers link the two groups: an enumerator's place in
 * the name lists is the value found in its XML element. A last test checks the initial state of
 * rows and bars.
 */
#include <sstream>
#include <string>
#include <vector>

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <gtest/gtest.h>

#include "DrawerTestSupport.h"
#include "drawer/Row.h"

namespace drawer::test {
namespace {

// Casts 0 to a_count - 1 in turn, so the result is in numeric order and a renumbered enumerator
// shows up as a shifted name. Each value gets a fresh stream, which keeps the names apart.
template <typename Enumeration>
std::vector<std::string> namesUpTo(int a_count) {
    std::vector<std::string> names;
    for (int value = 0; value < a_count; ++value) {
        std::ostringstream stream;
        stream << static_cast<Enumeration>(value);
        names.push_back(stream.str());
    }
    return names;
}

// Checks the stream state too, because an operator that set a failure bit would also leave the
// text empty. The number is appended to the message since the value has no name to print.
template <typename Enumeration>
void expectNothingWritten(int a_value) {
    std::ostringstream stream;
    stream << static_cast<Enumeration>(a_value);
    EXPECT_EQ("", stream.str()) << a_value;
    EXPECT_TRUE(stream.good()) << a_value;
}

std::string save(VisualizationConfiguration const& a_configuration) {
    std::ostringstream stream;
    {
        // The archive writes its closing tag in its destructor, so this scope must end before the
        // text is read; otherwise the document would be cut short and not well formed.
        boost::archive::xml_oarchive archive(stream);
        archive << boost::serialization::make_nvp("visualization", a_configuration);
    }
    return stream.str();
}

VisualizationConfiguration load(std::string const& a_document) {
    std::istringstream stream(a_document);
    boost::archive::xml_iarchive archive(stream);
    VisualizationConfiguration configuration;
    // The name must match the one used in save, because the XML archive compares tag names while
    // reading.
    archive >> boost::serialization::make_nvp("visualization", configuration);
    return configuration;
}

// Changes the first match only. ASSERT_NE needs a void function and leaves just this helper, so
// after a failure the calling test carries on with unchanged text.
void replace(std::string& a_text, std::string const& a_from, std::string const& a_to) {
    std::size_t const position = a_text.find(a_from);
    ASSERT_NE(std::string::npos, position) << a_from;
    a_text.replace(position, a_from.size(), a_to);
}

TEST(VisualizationConfiguration, StreamsWriteEveryEnumeratorName) {
    EXPECT_EQ((std::vector<std::string>{"Resources", "Jobs", "JobsAndTargets"}), namesUpTo<Mode>(3));
    EXPECT_EQ((std::vector<std::string>{"Job", "Resource", "Weight", "Rank", "BatchFamily", "SetupFamily",
                                        "Lateness", "WeightedTardiness", "TimeLagViolationCost",
                                        "TimeLagViolationSeverity", "TimeLagViolationExceedance", "Score",
                                        "TargetIndex", "TargetVolume"}),
              namesUpTo<ColorCriterion>(14));
    EXPECT_EQ((std::vector<std::string>{"Index", "Identifier", "Weight", "InitiationDate", "ReleaseDate", "DueDate",
                                        "StartDate", "EndDate", "TimeLagViolationCost", "TimeLagViolationSeverity",
                                        "TimeLagViolationExceedance", "NmbOperations"}),
              namesUpTo<SortingCriterion>(12));
    EXPECT_EQ((std::vector<std::string>{"Uniform", "NmbItems"}), namesUpTo<OperationHeight>(2));
}

TEST(VisualizationConfiguration, StreamsWriteNothingForValuesOutsideTheLists) {
    // 3 is the first number after JobsAndTargets, which is 2; -1 covers the side below the list.
    expectNothingWritten<Mode>(3);
    expectNothingWritten<Mode>(-1);
    expectNothingWritten<ColorCriterion>(14);
    expectNothingWritten<SortingCriterion>(12);
    expectNothingWritten<OperationHeight>(2);
}

TEST(VisualizationConfiguration, StoresEightElementsInTheirOwnOrder) {
    VisualizationConfiguration configuration;
    configuration.m_mode = Mode::JobsAndTargets;
    configuration.m_colorCriterion = ColorCriterion::TargetVolume;
    configuration.m_sortingCriterion = SortingCriterion::DueDate;
    configuration.m_operationHeight = OperationHeight::NmbItems;
    configuration.m_highlightCriticalOperations = true;
    configuration.m_showMaximumTimeLags = false;
    configuration.m_showUnreferencedResources = true;
    configuration.m_identifierFilter = "lot <7>";
    std::string const document = save(configuration);

    // Enumerations are stored as numbers: DueDate is sixth in the sorting list, hence 5. The
    // filter's angle brackets must come out escaped.
    std::vector<std::string> const elements = {
        "<mode>2</mode>",
        "<colorCriterion>13</colorCriterion>",
        "<operationHeight>1</operationHeight>",
        "<sortByStartTime>5</sortByStartTime>",
        "<highlightCriticalOperations>1</highlightCriticalOperations>",
        "<showMaximumTimeLags>0</showMaximumTimeLags>",
        "<showUnreferencedResources>1</showUnreferencedResources>",
        "<identifierFilter>lot &lt;7&gt;</identifierFilter>"};
    // Zero works as a start because the XML header precedes the first element, so its position is
    // greater than 0.
    std::size_t previous = 0;
    for (auto const& element : elements) {
        std::size_t const position = document.find(element);
        ASSERT_NE(std::string::npos, position) << element << " in\n" << document;
        EXPECT_LT(previous, position) << element;
        previous = position;
    }
    // Fixes the class attributes as well; giving the class a new serialization version would
    // change this tag.
    EXPECT_NE(std::string::npos, document.find("<visualization class_id=\"0\" tracking_level=\"0\" version=\"0\">"))
        << document;

    VisualizationConfiguration const loaded = load(document);
    EXPECT_EQ(Mode::JobsAndTargets, loaded.m_mode);
    EXPECT_EQ(ColorCriterion::TargetVolume, loaded.m_colorCriterion);
    EXPECT_EQ(SortingCriterion::DueDate, loaded.m_sortingCriterion);
    EXPECT_EQ(OperationHeight::NmbItems, loaded.m_operationHeight);
    EXPECT_TRUE(loaded.m_highlightCriticalOperations);
    EXPECT_FALSE(loaded.m_showMaximumTimeLags);
    EXPECT_TRUE(loaded.m_showUnreferencedResources);
    EXPECT_EQ("lot <7>", loaded.m_identifierFilter);
}

// Despite its name, the element carries the full enumeration value: 5 loads as DueDate and is
// written back as 5, which a plain flag could not do.
TEST(VisualizationConfiguration, SortByStartTimeHoldsTheWholeSortingCriterion) {
    std::string document = save(VisualizationConfiguration());
    replace(document, "<sortByStartTime>0</sortByStartTime>", "<sortByStartTime>5</sortByStartTime>");
    VisualizationConfiguration const loaded = load(document);
    EXPECT_EQ(SortingCriterion::DueDate, loaded.m_sortingCriterion);

    std::string const saved = save(loaded);
    std::size_t const height = saved.find("<operationHeight>");
    std::size_t const sorting = saved.find("<sortByStartTime>5</sortByStartTime>");
    ASSERT_NE(std::string::npos, sorting) << saved;
    // A missing height element also fails here, since npos is larger than any position found.
    EXPECT_LT(height, sorting);
}

// 3 and 14 are the first numbers beyond each list. They load without an error and are compared as
// integers because no enumerator matches them.
TEST(VisualizationConfiguration, LoadingTakesStoredNumbersUnchecked) {
    std::string document = save(VisualizationConfiguration());
    replace(document, "<mode>0</mode>", "<mode>3</mode>");
    replace(document, "<colorCriterion>0</colorCriterion>", "<colorCriterion>14</colorCriterion>");
    VisualizationConfiguration const loaded = load(document);
    EXPECT_EQ(3, static_cast<int>(loaded.m_mode));
    EXPECT_EQ(14, static_cast<int>(loaded.m_colorCriterion));
}

TEST(VisualizationConfiguration, NewRowsAndBarsHaveTheirDefaults) {
    Row const row;
    EXPECT_EQ(1.0, row.m_height);
    // A new row has no due date, which is distinct from having one with a zero value.
    EXPECT_FALSE(row.m_dueDate);
    Interval const bar;
    EXPECT_EQ(-1.0, bar.m_top);
    EXPECT_EQ(1.0, bar.m_height);
    EXPECT_EQ(-1.0, bar.m_color);
    EXPECT_FALSE(bar.m_critical || bar.m_setup || bar.m_unavailability);
}

}  // namespace
}  // namespace drawer::test
