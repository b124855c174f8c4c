#pragma once

#include <cstdint>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace veltrinGenerator {

// Writes a made-up Veltrin site: the site configuration file "site.cfg" and
// its CSV exports in "input/", with an empty "output/" beside them. Every lot
// is processable on a fixed number of tools of one hardware type cycle, with
// sequence-dependent changeovers between recipe groups, one mask each, tool
// down periods, transport times between neighbouring tools, every tenth lot
// frozen on its first tool and every second lot counting towards one of
// twenty production targets. The same settings give the same files.
class SiteGenerator {
public:
    struct Settings {
        unsigned nmbLots = 5000;
        unsigned nmbTools = 300;
        unsigned nmbToolsPerLot = 10;
        unsigned nmbMasks = 3000;
        // Every (nmbLots / nmbFrozenLots)-th lot is frozen; 0 freezes none.
        unsigned nmbFrozenLots = 500;
        std::uint32_t seed = 20200817;

        // The largest site written: at most this many lots, tools, tools per
        // lot, masks and processabilities (lots times tools per lot; some 56
        // bytes of files each, so about 60 MB at the largest).
        static constexpr unsigned maxNmbLots = 100000;
        static constexpr unsigned maxNmbTools = 10000;
        static constexpr unsigned maxNmbToolsPerLot = 100;
        static constexpr unsigned maxNmbMasks = 100000;
        static constexpr std::uint64_t maxNmbProcessabilities = 1000000;
    };

    // Settings for a site of the given number of lots, with one frozen lot in
    // ten and the other sizes as for 5,000 lots.
    static Settings withLots(unsigned a_nmbLots);

    // Writes the site below the directory, which is created when missing.
    // Raises std::invalid_argument on settings that describe no site (no
    // tools, more tools per lot than tools, no masks) or go beyond a maximum,
    // before anything is created or written, and
    // std::runtime_error naming the file when a file cannot be written. Each
    // file is written as base::TemporaryFile writes it: a file in the place
    // of one that is no regular file (also behind a link) is refused before
    // any file is written, and the files are put in place only once all are
    // complete.
    static void generate(boost::filesystem::path const& a_directory, Settings const& a_settings);

    // The configuration file of a site written by generate.
    static boost::filesystem::path configurationFile(boost::filesystem::path const& a_directory);
    // Every file generate writes below the directory (the configuration file
    // and the exports), so that a run can count them among its files before
    // it writes them.
    static std::vector<boost::filesystem::path> files(boost::filesystem::path const& a_directory);
    // The folders generate makes below the directory where missing (the
    // exports' and the solution's).
    static std::vector<boost::filesystem::path> folders(boost::filesystem::path const& a_directory);
};

}  // namespace veltrinGenerator
