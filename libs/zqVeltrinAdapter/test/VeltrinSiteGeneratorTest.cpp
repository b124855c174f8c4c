/*
 * Checks the generator of site directories from outside, by what it leaves on disk. Settings that
 * are too large and an empty path must raise std::invalid_argument and leave the surrounding
 * temporary directory without entries. For a small valid site, the list of files it announces must
 * equal the files found after generating.
 */
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "testSupport/TemporaryDirectory.h"
#include "testSupport/WorkingDirectory.h"
#include "veltrinGenerator/SiteGenerator.h"

namespace {

using SiteSettings = veltrinGenerator::SiteGenerator::Settings;

// Sizes beyond a maximum (lots, tools, tools per lot, masks, lots times tools
// per lot) are refused before the site's directories are created.
TEST(VeltrinSiteGenerator, SizesBeyondTheMaximaAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        char const* name;
        std::function<void(SiteSettings&)> change;
    };
    // A case changes only what it needs and keeps the other defaults. 4294967295 is the largest
    // 32-bit value, where adding or multiplying could wrap to a small number that seems allowed.
    std::vector<Case> const cases{
        {"lots", [](SiteSettings& a_settings) { a_settings.nmbLots = SiteSettings::maxNmbLots + 1; }},
        {"lots wrapped", [](SiteSettings& a_settings) { a_settings.nmbLots = 4294967295u; }},
        {"tools", [](SiteSettings& a_settings) { a_settings.nmbTools = SiteSettings::maxNmbTools + 1; }},
        {"tools per lot",
         [](SiteSettings& a_settings) { a_settings.nmbToolsPerLot = SiteSettings::maxNmbToolsPerLot + 1; }},
        {"masks", [](SiteSettings& a_settings) { a_settings.nmbMasks = SiteSettings::maxNmbMasks + 1; }},
        {"processabilities",
         [](SiteSettings& a_settings) {
             // Both values are allowed on their own; only their product is too large: 100000 x 11
             // = 1100000, above 1000000.
             a_settings.nmbLots = SiteSettings::maxNmbLots;
             a_settings.nmbToolsPerLot = 11;
         }},
    };
    for (Case const& c : cases) {
        // A new directory for every case, so leftovers of one cannot be counted against the next.
        testSupport::TemporaryDirectory const temporary("veltrinSiteLimits-");
        boost::filesystem::path const directory = temporary.path() / "site";
        SiteSettings settings;
        c.change(settings);
        try {
            veltrinGenerator::SiteGenerator::generate(directory, settings);
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << c.name << " not refused";
        } catch (std::invalid_argument const& exception) {
            std::string const message = exception.what();
            EXPECT_NE(message.find("A generated site has at most 100000 lots, 10000 tools, 100 tools per lot, 100000 "
                                   "masks and 1000000 processabilities (lots times tools per lot), not " +
                                   std::to_string(settings.nmbLots) + " lots, " + std::to_string(settings.nmbTools) +
                                   " tools, " + std::to_string(settings.nmbToolsPerLot) + " tools per lot and " +
                                   std::to_string(settings.nmbMasks) + " masks."),
                      std::string::npos)
                << c.name << ": " << message;
        }
        // The site would be a subdirectory here, so even creating it empty would count as an
        // entry.
        EXPECT_EQ(temporary.nmbEntries(), 0u) << c.name;
    }
}

// An empty path names no directory: nothing is written into the working one.
TEST(VeltrinSiteGenerator, AnEmptyDirectoryIsRefused) {
    testSupport::TemporaryDirectory const temporary("veltrinSiteEmpty-");
    // Makes the temporary directory the working one, so files written to a relative path by
    // mistake would be counted below.
    testSupport::WorkingDirectory const working(temporary.path());
    EXPECT_THROW(veltrinGenerator::SiteGenerator::generate("", SiteSettings()), std::invalid_argument);
    EXPECT_EQ(temporary.nmbEntries(), 0u);
}

// The files a site's run is told of are the files generate writes, all of
// them, in place: a run checks them before it writes them.
TEST(VeltrinSiteGenerator, FilesNamesEveryFileItWrites) {
    testSupport::TemporaryDirectory const temporary("veltrinSiteFiles-");
    boost::filesystem::path const directory = temporary.path() / "site";
    // Keeps the site small: 20 lots with 2 tools each give 40 processabilities.
    SiteSettings settings = veltrinGenerator::SiteGenerator::withLots(20);
    settings.nmbTools = 5;
    settings.nmbToolsPerLot = 2;
    settings.nmbMasks = 5;
    veltrinGenerator::SiteGenerator::generate(directory, settings);
    std::vector<boost::filesystem::path> written;
    for (boost::filesystem::recursive_directory_iterator entry(directory), end; entry != end; ++entry) {
        // Directories are passed over, and symlink_status does not follow links, so a link would
        // not count as a regular file.
        if (boost::filesystem::is_regular_file(entry->symlink_status())) {
            written.push_back(entry->path());
        }
    }
    std::vector<boost::filesystem::path> named = veltrinGenerator::SiteGenerator::files(directory);
    // Directory iteration has no defined order, so both lists are sorted before comparing.
    // Equality then also rules out a file named twice.
    std::sort(written.begin(), written.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, written);
}

}  // namespace
