/*
 * Gives tests a value to send through an archive and the means to inspect or alter the resulting
 * text. makeSample fills a Sample, whose serialize also passes its Inner through the archive, and
 * operator== tells whether what was loaded equals what was saved. readText, replaced and writeText
 * together turn one document into a variant to load from the fixture's directory.
 */
#pragma once
// What the tests of persistence share: a stored type holding every kind of
// value, documents as texts, and a fixture working in a directory of its own.

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/serialization/vector.hpp>
#include <gtest/gtest.h>

#include "base/archive/persistence.h"
#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "testSupport/TemporaryDirectory.h"

namespace fs = boost::filesystem;
using boost::serialization::make_nvp;

namespace {

struct Inner {
    unsigned int m_number = 0;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        base::persistence::checkClassVersion<Inner>(a_version);
        a_archive& make_nvp("number", m_number);
    }
};

struct Sample {
    std::string m_name;
    base::PointInTime m_point;
    base::Duration m_duration;
    base::Interval m_interval;
    std::vector<base::Duration> m_durations;
    double m_weight = 0.0;
    Inner m_inner;

    static std::string persistence_getRootName() { return "Sample"; }

    // Serves both saving and loading, so the order of these lines is the order of the elements in
    // the document, and each name is an element's tag.
    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        base::persistence::checkClassVersion<Sample>(a_version);
        a_archive& make_nvp("name", m_name);
        a_archive& make_nvp("point", m_point);
        a_archive& make_nvp("duration", m_duration);
        a_archive& make_nvp("interval", m_interval);
        a_archive& make_nvp("durations", m_durations);
        a_archive& make_nvp("weight", m_weight);
        a_archive& make_nvp("inner", m_inner);
    }

    // Compares the weight exactly, without a tolerance, so a save must write enough digits to
    // restore the same double. A field left out here could be lost in a round trip unnoticed.
    bool operator==(Sample const& a_other) const {
        return m_name == a_other.m_name && m_point == a_other.m_point && m_duration == a_other.m_duration &&
               m_interval == a_other.m_interval && m_durations == a_other.m_durations && m_weight == a_other.m_weight &&
               m_inner.m_number == a_other.m_inner.m_number;
    }
};

}  // namespace

// Stands outside the unnamed namespace because the macro specializes a Boost template, which must
// happen at global scope and before any code serializes the types.
BOOST_CLASS_VERSION(Sample, 2)
BOOST_CLASS_VERSION(Inner, 1)

namespace {

Sample makeSample() {
    Sample sample;
    sample.m_name = "night shift";
    sample.m_point = base::PointInTime(1500000000);
    sample.m_duration = base::Duration(3600);
    sample.m_interval = base::Interval(base::PointInTime(100), base::PointInTime::infinity());
    sample.m_durations = {base::Duration(0), base::Duration::infinity()};
    // 0.1 has no exact binary form, so it shows digits lost in the text.
    sample.m_weight = 0.1;
    sample.m_inner.m_number = 7;
    return sample;
}

std::string readText(fs::path const& a_path) {
    // Binary mode keeps carriage returns as they are. A file that cannot be opened gives an empty
    // text.
    std::ifstream file(a_path.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeText(fs::path const& a_path, std::string const& a_text) {
    std::ofstream file(a_path.string(), std::ios::binary);
    file << a_text;
}

template <typename Aspect = base::persistence::XmlAspect, typename T>
std::string saveToString(T const& a_object) {
    std::ostringstream stream;
    base::persistence::saveToStream<Aspect>(a_object, stream);
    return stream.str();
}

// Replaces the first occurrence only. If there is none, the test is marked as failed but runs on
// with the text unchanged.
std::string replaced(std::string a_text, std::string const& a_from, std::string const& a_to) {
    std::size_t const position = a_text.find(a_from);
    EXPECT_NE(position, std::string::npos) << a_from;
    return position == std::string::npos ? a_text : a_text.replace(position, a_from.size(), a_to);
}

}  // namespace

// Each test works in a directory of its own below the working directory. One
// type in every file of the suite, as GoogleTest asks of a suite's fixture.
namespace persistenceTest {

class Persistence : public ::testing::Test {
protected:
    testSupport::TemporaryDirectory const m_temporary{"persistence-", boost::filesystem::current_path()};
    // Initialized from m_temporary, so it must stay declared after it.
    boost::filesystem::path const m_directory = m_temporary.path();
};

}  // namespace persistenceTest

using persistenceTest::Persistence;
