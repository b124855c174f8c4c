#pragma once

#include <boost/filesystem.hpp>

#include "zqGenerator/FabGenerator.h"

namespace bench {

// A generated ZQ XML directory of the given lots with 20 route steps and two
// tools per step, written below the temporary directory and removed with the
// object.
class GeneratedFab {
public:
    explicit GeneratedFab(unsigned a_nmbLots)
        : m_path(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zqFab-%%%%-%%%%")) {
        zqGenerator::FabGenerator::Settings settings;
        settings.nmbLots = a_nmbLots;
        settings.nmbSteps = 20;
        zqGenerator::FabGenerator::generate(m_path, settings);
    }
    ~GeneratedFab() {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_path, ignored);
    }
    GeneratedFab(GeneratedFab const&) = delete;
    GeneratedFab& operator=(GeneratedFab const&) = delete;

    boost::filesystem::path const& path() const { return m_path; }

private:
    boost::filesystem::path m_path;
};

}  // namespace bench
