/*
 * Checks how a serialized object tree is made readable: one step strips the archive's wrapping,
 * attributes and counters, the next turns stored times into text. Trees are read from fixture
 * files or from inline XML with the same whitespace trimming, then compared as XML text or queried
 * by path. Times are written in the process's time zone, so a test that depends on their text
 * holds a ScopedTimeZone from its first line to its end.
 */
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <boost/property_tree/xml_parser.hpp>

#include "base/archive/ptree.h"
#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "testSupport/ScopedTimeZone.h"

namespace {

using Tree = boost::property_tree::ptree;

// Without trim_whitespace the line breaks and tabs of an indented file become node text, and the
// pretty fixture could not equal a tree that was built differently. readXmlText uses the same
// flag.
Tree readXml(std::string const& a_path) {
    Tree tree;
    boost::property_tree::read_xml(a_path, tree, boost::property_tree::xml_parser::trim_whitespace);
    return tree;
}

Tree readXmlText(std::string const& a_text) {
    std::istringstream stream(a_text);
    Tree tree;
    boost::property_tree::read_xml(stream, tree, boost::property_tree::xml_parser::trim_whitespace);
    return tree;
}

std::string asXml(Tree const& a_tree) {
    std::ostringstream text;
    boost::property_tree::write_xml(text, a_tree, boost::property_tree::xml_writer_make_settings<std::string>('\t', 1));
    return text.str();
}

TEST(Ptree, TrimmedAndPrettyPrintedSerializationMatchesFixture) {
    ::testSupport::ScopedTimeZone const utc("UTC");
    Tree const serialized = readXml(TEST_DATA_DIR "/ptree/serialized.xml");
    Tree const expected = readXml(TEST_DATA_DIR "/ptree/serialized.pretty.xml");
    Tree const result = base::ptree::prettyPrintTime(base::ptree::trimSerialization(serialized));
    EXPECT_EQ(asXml(result), asXml(expected));
}

TEST(Ptree, TrimmingRemovesEveryAttributeAndCollectionCounter) {
    Tree const trimmed = base::ptree::trimSerialization(readXml(TEST_DATA_DIR "/ptree/serialized.xml"));
    ASSERT_EQ(trimmed.size(), 1u);
    EXPECT_EQ(trimmed.begin()->first, "Request");
    EXPECT_EQ(trimmed.get<int>("Request.releaseDate.pointInTime"), 0);
    EXPECT_EQ(trimmed.get_child("Request.durations").size(), 2u);
    // One child of each name must survive here, so trimming cannot simply drop every element
    // called item_version or count.
    EXPECT_EQ(trimmed.get_child("Request.versioned").count("item_version"), 1u);
    EXPECT_EQ(trimmed.get_child("Request.counted").count("count"), 1u);
    std::string const text = asXml(trimmed);
    EXPECT_EQ(text.find("xmlattr"), std::string::npos);
    EXPECT_EQ(text.find("class_id"), std::string::npos);
}

TEST(Ptree, PointsAreWrittenInTheLocalTimeZone) {
    ::testSupport::ScopedTimeZone const cet("CET-1CEST,M3.5.0,M10.5.0/3");
    // 15638400 seconds are 181 days of 86400, which is 1970-07-01T00:00 UTC. Summer time holds
    // then, hence 02:00 and +02:00, while second 0 falls in winter and gets +01:00.
    Tree const result =
        base::ptree::prettyPrintTime(readXmlText("<times><winter><pointInTime>0</pointInTime></winter>"
                                                 "<summer><pointInTime>15638400</pointInTime></summer></times>"));
    EXPECT_EQ(result.get<std::string>("times.winter"), "1970-01-01T01:00:00.000+01:00");
    EXPECT_EQ(result.get<std::string>("times.summer"), "1970-07-01T02:00:00.000+02:00");
}

TEST(Ptree, StoredNegativeDurationRaises) {
    Tree const tree = readXmlText("<job><processingDuration><duration>-5</duration></processingDuration></job>");
    try {
        base::ptree::prettyPrintTime(tree);
        // Reached only if nothing was thrown. An exception of another type is not caught below and
        // fails the test too.
        FAIL() << "no exception";
    } catch (base::Duration::OverflowException const& exception) {
        EXPECT_STREQ(exception.what(), "Invalid Duration: -5");
    }
}

TEST(Ptree, TrimmingATreeWithoutArchiveFails) {
    EXPECT_THROW(base::ptree::trimSerialization(readXmlText("<Request/>")), boost::property_tree::ptree_bad_path);
}

TEST(Ptree, FullSerializationHoldsTheArchiveAndTheObject) {
    ::testSupport::ScopedTimeZone const utc("UTC");
    Tree const tree = base::ptree::getFullSerialization(base::PointInTime(0));
    ASSERT_EQ(tree.size(), 1u);
    Tree const& archive = tree.get_child("boost_serialization");
    // The two children are the attributes, which come first, and the object under its class name.
    ASSERT_EQ(archive.size(), 2u);
    EXPECT_EQ(archive.begin()->first, "<xmlattr>");
    EXPECT_EQ(archive.get<std::string>("<xmlattr>.signature"), "serialization::archive");
    EXPECT_EQ(std::next(archive.begin())->first, "PointInTime");

    Tree const pretty = base::ptree::prettyPrintTime(base::ptree::trimSerialization(tree));
    EXPECT_EQ(asXml(pretty),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PointInTime>1970-01-01T00:00:00.000+00:00</PointInTime>\n");
}

}  // namespace
