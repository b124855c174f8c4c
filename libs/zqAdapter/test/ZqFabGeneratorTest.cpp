#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "testSupport/TemporaryDirectory.h"
#include "testSupport/WorkingDirectory.h"
#include "zqGenerator/FabGenerator.h"

namespace {

using FabSettings = zqGenerator::FabGenerator::Settings;

// Sizes beyond a maximum (lots, steps, lots times steps) and a fab without
// steps are refused before the directory is created; the largest product
// passes.
TEST(ZqFabGenerator, SizesBeyondTheMaximaAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        unsigned lots;
        unsigned steps;
        bool refused;
    };
    std::vector<Case> const cases{
        {FabSettings::maxNmbLots + 1, 1, true},
        {4294967295u, 20, true},
        {1, FabSettings::maxNmbSteps + 1, true},
        {FabSettings::maxNmbLots, 11, true},
        {1001, FabSettings::maxNmbSteps, true},
        {50, 0, true},
        {1, FabSettings::maxNmbSteps, false},
    };
    for (Case const& c : cases) {
        std::string const name = std::to_string(c.lots) + " lots of " + std::to_string(c.steps) + " steps";
        testSupport::TemporaryDirectory const temporary("zqFabLimits-");
        boost::filesystem::path const directory = temporary.path() / "fab";
        FabSettings settings;
        settings.nmbLots = c.lots;
        settings.nmbSteps = c.steps;
        if (!c.refused) {
            zqGenerator::FabGenerator::generate(directory, settings);
            EXPECT_TRUE(boost::filesystem::is_regular_file(directory / "lots.xml")) << name;
            continue;
        }
        try {
            zqGenerator::FabGenerator::generate(directory, settings);
            ADD_FAILURE() << name << " not refused";
        } catch (std::invalid_argument const& exception) {
            std::string const message = exception.what();
            if (c.steps != 0) {
                EXPECT_NE(message.find("at most 100000 lots, 1000 route steps and 1000000 lot steps"),
                          std::string::npos)
                    << message;
                EXPECT_NE(message.find("not " + name + "."), std::string::npos) << message;
            }
        }
        EXPECT_EQ(temporary.nmbEntries(), 0u) << name;
    }
}

// An empty path names no directory: nothing is written into the working one.
TEST(ZqFabGenerator, AnEmptyDirectoryIsRefused) {
    testSupport::TemporaryDirectory const temporary("zqFabEmpty-");
    testSupport::WorkingDirectory const working(temporary.path());
    EXPECT_THROW(zqGenerator::FabGenerator::generate("", FabSettings()), std::invalid_argument);
    EXPECT_EQ(temporary.nmbEntries(), 0u);
}

// The files a run is told of are the files generate writes, all of them, in
// place, with and without the time constraint's list (three steps or more).
TEST(ZqFabGenerator, FilesNamesEveryFileItWrites) {
    for (unsigned const steps : {1u, 2u, 3u, 5u}) {
        testSupport::TemporaryDirectory const temporary("zqFabFiles-");
        boost::filesystem::path const directory = temporary.path() / "fab";
        FabSettings settings;
        settings.nmbLots = 10;
        settings.nmbSteps = steps;
        zqGenerator::FabGenerator::generate(directory, settings);
        std::vector<boost::filesystem::path> written;
        for (boost::filesystem::directory_iterator entry(directory), end; entry != end; ++entry) {
            written.push_back(entry->path());
        }
        std::vector<boost::filesystem::path> named = zqGenerator::FabGenerator::files(directory, settings);
        std::sort(written.begin(), written.end());
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, written) << steps << " steps";
    }
}

}  // namespace
