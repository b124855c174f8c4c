#pragma once

#include <cstdint>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace zqGenerator {

// Writes a ZQ XML directory of a made-up fab on the rules of the adapter's
// hand-made fixture: a linear route S1..S<steps>, two alternative tools per
// step whose machine kind cycles through single-wafer tools (with
// changeovers), batch chambers, tube furnaces (two boats of one tube, with
// furnace and robot) and wet benches; lots of every status starting at the
// first step or at a later one, one maximum time constraint with the lots
// already under it, and transport times between the tools.
class FabGenerator {
public:
    struct Settings {
        unsigned nmbLots = 50;
        unsigned nmbSteps = 5;
        std::uint32_t seed = 1;

        // The largest fab written: at most this many lots, route steps and
        // lot steps (lots times steps; some 570 bytes of files each, so about
        // 570 MB at the largest).
        static constexpr unsigned maxNmbLots = 100000;
        static constexpr unsigned maxNmbSteps = 1000;
        static constexpr std::uint64_t maxNmbLotSteps = 1000000;
    };

    // Writes the list files into the directory, which is created when missing.
    // Settings without a route step or beyond a maximum raise
    // std::invalid_argument before anything is created or written.
    // Each file is written as base::TemporaryFile writes it: a file in the
    // place of one that is no regular file (also behind a link) is refused
    // before any file is written, naming it and the reason, and the files are
    // put in place only once all are complete.
    static void generate(boost::filesystem::path const& a_directory, Settings const& a_settings);

    // The files generate writes into the directory with these settings, so
    // that a run can count them among its files before it writes them.
    static std::vector<boost::filesystem::path> files(boost::filesystem::path const& a_directory,
                                                      Settings const& a_settings);
};

}  // namespace zqGenerator
