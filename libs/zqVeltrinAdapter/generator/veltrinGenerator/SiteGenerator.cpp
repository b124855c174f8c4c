#include "veltrinGenerator/SiteGenerator.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/files/TemporaryFile.h"
#include "base/files/fileAccess.h"

namespace veltrinGenerator {

namespace {

namespace fs = boost::filesystem;

constexpr unsigned NMB_HARDWARE_TYPES = 10;
constexpr unsigned NMB_RECIPE_GROUPS = 10;
constexpr unsigned NMB_TARGETS = 20;
constexpr unsigned NMB_ROUTE_STEPS = 7;

char const* const reportTime = "2020-08-17T05:55:00";

std::string tool(unsigned a_index) { return "T" + std::to_string(a_index); }
std::string hardwareType(unsigned a_tool) { return "HW" + std::to_string(a_tool % NMB_HARDWARE_TYPES); }

// The site's files, each written to a new file beside its target and put in
// place only once every file is complete (base::TemporaryFile): a target that
// is no regular file is refused before anything is written, and a failure
// leaves the targets as they were.
class SiteFiles {
public:
    std::ostream& add(fs::path const& a_target) {
        m_files.push_back(std::make_unique<base::TemporaryFile>(a_target));
        m_pointers.push_back(m_files.back().get());
        return m_files.back()->getStream();
    }
    void commit() { base::TemporaryFile::commitAll(m_pointers); }

private:
    std::vector<std::unique_ptr<base::TemporaryFile>> m_files;
    std::vector<base::TemporaryFile*> m_pointers;
};

// The exports of a site in its input folder, in the order they are written:
// the file's name and its header.
struct Export {
    char const* name;
    char const* header;
};

enum ExportIndex { TOOLS, TOOL_STATUS, TRANSPORTS, CHANGEOVERS, MASKS, LOTS, PROCESSABILITIES, FROZEN, TARGETS };

Export const EXPORTS[] = {
    {"tools.csv", "ToolID;LotsLoadPortsCount;MasksLoadPortsCount;MasksLibrarysize;ChangeoverTimeHardwareType"},
    {"toolstatus.csv", "ToolId;LoadPortIndex;StartDateTime;EndDateTime;ReportRunDateTime"},
    {"transports.csv", "FromTool;ToTool;TransportTime"},
    {"changeovers.csv",
     "ChangeoverTimeHardwareType;FromChangeoverTimeRecipeGroup;ToChangeoverTimeRecipeGroup;ChangeoverTime"},
    {"masks.csv", "MaskID;Status;Location;PodIDNew;ReportRunDateTime"},
    {"lots.csv",
     "LotNumber;RouteStepID;WafersCount;Priority;PriorityClass;OperationStartDateTime;Location;MaskID;Status;"
     "ReportRunDateTime"},
    {"processabilities.csv", "LotNumber;RouteStepID;ToolID;ChangeoverTimeRecipeGroup;PTime;CTime;ReportRunDateTime"},
    {"frozen.csv", "LotId;RouteStepId;ToolId;inst;ReportRunDateTime;Rank"},
    {"targets.csv", "Type;ProductionTargetID;MovesTarget;MovesDone;StartDateTime;EndDateTime;LotID;RouteStepID"}};

fs::path inputFolder(fs::path const& a_directory) { return a_directory / "input"; }

}  // namespace

SiteGenerator::Settings SiteGenerator::withLots(unsigned a_nmbLots) {
    Settings settings;
    settings.nmbLots = a_nmbLots;
    settings.nmbFrozenLots = a_nmbLots / 10;
    return settings;
}

fs::path SiteGenerator::configurationFile(fs::path const& a_directory) { return a_directory / "site.cfg"; }

std::vector<fs::path> SiteGenerator::files(fs::path const& a_directory) {
    std::vector<fs::path> files{configurationFile(a_directory)};
    for (Export const& file : EXPORTS) {
        files.push_back(inputFolder(a_directory) / file.name);
    }
    return files;
}

std::vector<fs::path> SiteGenerator::folders(fs::path const& a_directory) {
    return {inputFolder(a_directory), a_directory / "output"};
}

void SiteGenerator::generate(fs::path const& a_directory, Settings const& a_settings) {
    if (a_directory.empty()) {
        // It would write into the working directory, over a site.cfg there.
        throw std::invalid_argument("A generated site needs a directory; the path is empty.");
    }
    if (a_settings.nmbTools == 0 || a_settings.nmbMasks == 0 || a_settings.nmbToolsPerLot == 0 ||
        a_settings.nmbToolsPerLot > a_settings.nmbTools) {
        throw std::invalid_argument("A site needs tools, masks and between 1 and the number of tools per lot.");
    }
    if (a_settings.nmbLots > Settings::maxNmbLots || a_settings.nmbTools > Settings::maxNmbTools ||
        a_settings.nmbToolsPerLot > Settings::maxNmbToolsPerLot || a_settings.nmbMasks > Settings::maxNmbMasks ||
        std::uint64_t{a_settings.nmbLots} * a_settings.nmbToolsPerLot > Settings::maxNmbProcessabilities) {
        throw std::invalid_argument(
            "A generated site has at most " + std::to_string(Settings::maxNmbLots) + " lots, " +
            std::to_string(Settings::maxNmbTools) + " tools, " + std::to_string(Settings::maxNmbToolsPerLot) +
            " tools per lot, " + std::to_string(Settings::maxNmbMasks) + " masks and " +
            std::to_string(Settings::maxNmbProcessabilities) + " processabilities (lots times tools per lot), not " +
            std::to_string(a_settings.nmbLots) + " lots, " + std::to_string(a_settings.nmbTools) + " tools, " +
            std::to_string(a_settings.nmbToolsPerLot) + " tools per lot and " + std::to_string(a_settings.nmbMasks) +
            " masks.");
    }
    std::vector<fs::path> const madeFolders = folders(a_directory);
    fs::path const input = fs::absolute(madeFolders[0]);
    fs::path const output = fs::absolute(madeFolders[1]);
    base::createDirectories(input);
    base::createDirectories(output);

    std::mt19937 random(a_settings.seed);
    std::uniform_int_distribution<unsigned> anyTool(0, a_settings.nmbTools - 1);
    std::uniform_int_distribution<unsigned> anyMask(0, a_settings.nmbMasks - 1);
    std::uniform_int_distribution<unsigned> anyGroup(0, NMB_RECIPE_GROUPS - 1);
    std::uniform_int_distribution<unsigned> minutes(1, 30);
    SiteFiles files;
    std::ostream& configuration = files.add(configurationFile(a_directory));
    auto const csv = [&files, &input](ExportIndex a_index) -> std::ostream& {
        return files.add(input / EXPORTS[a_index].name) << EXPORTS[a_index].header << '\n';
    };
    std::ostream& tools = csv(TOOLS);
    std::ostream& statuses = csv(TOOL_STATUS);
    std::ostream& transports = csv(TRANSPORTS);
    std::ostream& changeovers = csv(CHANGEOVERS);
    std::ostream& masks = csv(MASKS);
    std::ostream& lots = csv(LOTS);
    std::ostream& processabilities = csv(PROCESSABILITIES);
    std::ostream& frozen = csv(FROZEN);
    std::ostream& targets = csv(TARGETS);

    configuration << "INPUT_DATA_PATH=" << input.string() << "\nOUTPUT_DATA_PATH=" << output.string()
                  << "\nORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\nMOVES_WINDOW_IN_HOURS=24\n";
    for (unsigned index = 0; index < a_settings.nmbTools; ++index) {
        tools << tool(index) << ";2;1;8;" << hardwareType(index) << '\n';
        statuses << tool(index) << ";0;2020-08-17T1" << index % 10 << ":00:00;2020-08-17T1" << index % 10
                 << ":30:00;" << reportTime << '\n';
        for (unsigned next = 1; next <= 10 && next < a_settings.nmbTools; ++next) {
            transports << tool(index) << ';' << tool((index + next) % a_settings.nmbTools) << ';' << 60 * next << '\n';
        }
    }
    for (unsigned type = 0; type < NMB_HARDWARE_TYPES; ++type) {
        for (unsigned from = 0; from < NMB_RECIPE_GROUPS; ++from) {
            for (unsigned to = 0; to < NMB_RECIPE_GROUPS; ++to) {
                if (from != to) {
                    changeovers << "HW" << type << ";RG" << from << ";RG" << to << ';' << 60 * minutes(random) << '\n';
                }
            }
        }
    }
    for (unsigned index = 0; index < a_settings.nmbMasks; ++index) {
        masks << 'M' << index << ";UP;" << tool(anyTool(random)) << ";P" << index << ';' << reportTime << '\n';
    }

    char const* const classes[] = {"High_PIT", "Standard_PIT", "Customer_PIT", ""};
    unsigned const frozenEvery =
        a_settings.nmbFrozenLots == 0 ? 0 : std::max(1u, a_settings.nmbLots / a_settings.nmbFrozenLots);
    unsigned nmbFrozen = 0;
    // Alternatives seven tools apart, or neighbours where seven would wrap onto a tool taken already.
    unsigned const stride = 7 * (a_settings.nmbToolsPerLot - 1) < a_settings.nmbTools ? 7 : 1;
    for (unsigned index = 0; index < a_settings.nmbLots; ++index) {
        std::string const lot = "L" + std::to_string(index);
        unsigned const step = index % NMB_ROUTE_STEPS;
        lots << lot << ";S" << step << ';' << 1 + index % 25 << ';' << 1 + index % 9 << ';' << classes[index % 4]
             << ";;STK;M" << anyMask(random) << ';' << (index % 50 == 1 ? "Hold" : "Wait") << ';' << reportTime
             << '\n';
        std::string const group = "RG" + std::to_string(anyGroup(random));
        unsigned const firstTool = anyTool(random);
        for (unsigned alternative = 0; alternative < a_settings.nmbToolsPerLot; ++alternative) {
            processabilities << lot << ";S" << step << ';'
                             << tool((firstTool + stride * alternative) % a_settings.nmbTools) << ';' << group << ';'
                             << 30 + index % 60 << ';' << 200 + index % 300 << ';' << reportTime << '\n';
        }
        if (frozenEvery != 0 && index % frozenEvery == 0 && nmbFrozen < a_settings.nmbFrozenLots) {
            ++nmbFrozen;
            frozen << lot << ";S" << step << ';' << tool(firstTool) << ";2020-08-17T05:" << 10 + index % 40 << ":00;"
                   << reportTime << ';' << index % 3 << '\n';
        }
        if (index % 2 == 0) {
            unsigned const target = index % NMB_TARGETS;
            targets << (target % 2 == 0 ? 'F' : 'S') << ";TG" << target << ';' << 100 + target << ';' << target
                    << ";2020-08-17T00:00:00;2020-08-18T00:00:00;" << lot << ";S" << step << '\n';
        }
    }
    files.commit();
}

}  // namespace veltrinGenerator
