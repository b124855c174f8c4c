#pragma once

#include <map>
#include <string>
#include <vector>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Parameters.h"
#include "scheduler/model/Request.h"

namespace dorvanTest {

template <typename T>
T load(fs::path const& a_file) {
    fs::ifstream file(a_file, std::ios::binary);
    T object;
    base::persistence::loadFromStream(file, object);
    return object;
}

template <typename T>
void save(fs::path const& a_file, T const& a_object) {
    fs::ofstream file(a_file, std::ios::binary);
    base::persistence::saveToStream(a_object, file);
}

bool contains(std::string const& a_text, std::string const& a_part);

// The result files below the directory grouped by their name before "_<time stamp>".
std::map<std::string, std::vector<std::string>> resultsByBase(fs::path const& a_out, std::string const& a_extension);

// A run of the built program on an input, an output and a parameters
// directory of a temporary directory of its own.
class DorvanRun : public ::testing::Test {
protected:
    void SetUp() override;

    // The fixture tree, a stored request without identifier and a parameters
    // tree with one set beside a file that is none.
    void prepareTree();

    // The request of the fixture a.fjs without identifier, under list scheduling.
    static scheduler::Request storedRequest();

    void writeParameters(fs::path const& a_file, scheduler::Parameters const& a_parameters);

    TemporaryDirectory m_directory;
    fs::path const m_in = m_directory.path() / "in";
    fs::path const m_out = m_directory.path() / "out";
    fs::path const m_parameters = m_directory.path() / "parameters";
};

}  // namespace dorvanTest
