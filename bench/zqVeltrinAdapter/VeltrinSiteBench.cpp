// A generated Veltrin site of 5,000 lots, 50,000 processabilities, 300 tools,
// 3,000 masks and 500 frozen lots, written once to a temporary directory:
// time and peak heap of the steps of a site run.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/log/core/core.hpp>

#include "common/PeakHeapCounter.h"
#include "scheduler/model/VoidCallbacks.h"
#include "scheduler/schedule.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"

namespace {

namespace fs = boost::filesystem;


constexpr unsigned NMB_LOTS = 5000;
constexpr unsigned NMB_TOOLS_PER_LOT = 10;
constexpr unsigned NMB_TOOLS = 300;
constexpr unsigned NMB_MASKS = 3000;
constexpr unsigned NMB_FROZEN_LOTS = 500;
constexpr unsigned NMB_HARDWARE_TYPES = 10;
constexpr unsigned NMB_RECIPE_GROUPS = 10;
constexpr unsigned NMB_TARGETS = 20;
constexpr unsigned SEED = 20200817;

std::string const reportTime = "2020-08-17T05:55:00";

std::string tool(unsigned a_index) { return "T" + std::to_string(a_index); }
std::string hardwareType(unsigned a_tool) { return "HW" + std::to_string(a_tool % NMB_HARDWARE_TYPES); }

// The site, written on first use and removed when the program ends.
class GeneratedSite {
public:
    GeneratedSite() : m_root(fs::temp_directory_path() / fs::unique_path("veltrin-bench-%%%%-%%%%")) {
        fs::create_directories(m_root / "input");
        fs::create_directories(m_root / "output");
        std::mt19937 random(SEED);
        std::uniform_int_distribution<unsigned> anyTool(0, NMB_TOOLS - 1);
        std::uniform_int_distribution<unsigned> anyMask(0, NMB_MASKS - 1);
        std::uniform_int_distribution<unsigned> anyGroup(0, NMB_RECIPE_GROUPS - 1);
        std::uniform_int_distribution<unsigned> minutes(1, 30);
        std::ofstream configuration((m_root / "site.cfg").string());
        configuration << "INPUT_DATA_PATH=" << (m_root / "input").string() << "\nOUTPUT_DATA_PATH="
                      << (m_root / "output").string() << "\nORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\n"
                      << "MOVES_WINDOW_IN_HOURS=24\n";

        std::ofstream tools(file("tools.csv"));
        tools << "ToolID;LotsLoadPortsCount;MasksLoadPortsCount;MasksLibrarysize;ChangeoverTimeHardwareType\n";
        std::ofstream statuses(file("toolstatus.csv"));
        statuses << "ToolId;LoadPortIndex;StartDateTime;EndDateTime;ReportRunDateTime\n";
        std::ofstream transports(file("transports.csv"));
        transports << "FromTool;ToTool;TransportTime\n";
        for (unsigned index = 0; index < NMB_TOOLS; ++index) {
            tools << tool(index) << ";2;1;8;" << hardwareType(index) << '\n';
            statuses << tool(index) << ";0;2020-08-17T1" << index % 10 << ":00:00;2020-08-17T1" << index % 10
                     << ":30:00;" << reportTime << '\n';
            for (unsigned next = 1; next <= 10; ++next) {
                transports << tool(index) << ';' << tool((index + next) % NMB_TOOLS) << ';' << 60 * next << '\n';
            }
        }
        std::ofstream changeovers(file("changeovers.csv"));
        changeovers << "ChangeoverTimeHardwareType;FromChangeoverTimeRecipeGroup;ToChangeoverTimeRecipeGroup;"
                       "ChangeoverTime\n";
        for (unsigned type = 0; type < NMB_HARDWARE_TYPES; ++type) {
            for (unsigned from = 0; from < NMB_RECIPE_GROUPS; ++from) {
                for (unsigned to = 0; to < NMB_RECIPE_GROUPS; ++to) {
                    if (from != to) {
                        changeovers << "HW" << type << ";RG" << from << ";RG" << to << ';' << 60 * minutes(random)
                                    << '\n';
                    }
                }
            }
        }
        std::ofstream masks(file("masks.csv"));
        masks << "MaskID;Status;Location;PodIDNew;ReportRunDateTime\n";
        for (unsigned index = 0; index < NMB_MASKS; ++index) {
            masks << 'M' << index << ";UP;" << tool(anyTool(random)) << ";P" << index << ';' << reportTime << '\n';
        }
        std::ofstream lots(file("lots.csv"));
        lots << "LotNumber;RouteStepID;WafersCount;Priority;PriorityClass;OperationStartDateTime;Location;MaskID;"
                "Status;ReportRunDateTime\n";
        std::ofstream processabilities(file("processabilities.csv"));
        processabilities << "LotNumber;RouteStepID;ToolID;ChangeoverTimeRecipeGroup;PTime;CTime;ReportRunDateTime\n";
        std::ofstream frozen(file("frozen.csv"));
        frozen << "LotId;RouteStepId;ToolId;inst;ReportRunDateTime;Rank\n";
        std::ofstream targets(file("targets.csv"));
        targets << "Type;ProductionTargetID;MovesTarget;MovesDone;StartDateTime;EndDateTime;LotID;RouteStepID\n";
        char const* const classes[] = {"High_PIT", "Standard_PIT", "Customer_PIT", ""};
        for (unsigned index = 0; index < NMB_LOTS; ++index) {
            std::string const lot = "L" + std::to_string(index);
            lots << lot << ";S" << index % 7 << ';' << 1 + index % 25 << ';' << 1 + index % 9 << ';'
                 << classes[index % 4] << ";;STK;M" << anyMask(random) << ';' << (index % 50 == 1 ? "Hold" : "Wait")
                 << ';' << reportTime << '\n';
            std::string const group = "RG" + std::to_string(anyGroup(random));
            unsigned const firstTool = anyTool(random);
            for (unsigned alternative = 0; alternative < NMB_TOOLS_PER_LOT; ++alternative) {
                processabilities << lot << ";S" << index % 7 << ';' << tool((firstTool + 7 * alternative) % NMB_TOOLS)
                                 << ';' << group << ';' << 30 + index % 60 << ';' << 200 + index % 300 << ';'
                                 << reportTime << '\n';
            }
            if (index % (NMB_LOTS / NMB_FROZEN_LOTS) == 0) {
                frozen << lot << ";S" << index % 7 << ';' << tool(firstTool) << ";2020-08-17T05:" << 10 + index % 40
                       << ":00;" << reportTime << ';' << index % 3 << '\n';
            }
            if (index % 2 == 0) {
                unsigned const target = index % NMB_TARGETS;
                targets << (target % 2 == 0 ? 'F' : 'S') << ";TG" << target << ';' << 100 + target << ';' << target
                        << ";2020-08-17T00:00:00;2020-08-18T00:00:00;" << lot << ";S" << index % 7 << '\n';
            }
        }
    }
    ~GeneratedSite() {
        boost::system::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path configuration() const { return m_root / "site.cfg"; }

private:
    std::string file(char const* a_name) const { return (m_root / "input" / a_name).string(); }

    fs::path m_root;
};

GeneratedSite const& site() {
    static GeneratedSite const generated;
    return generated;
}

// Measures one step; the heap peak above the start is reported as "peakMiB".
template <typename Step>
void measure(benchmark::State& a_state, Step&& a_step) {
    boost::log::core::get()->set_logging_enabled(false);
    std::size_t peakAboveStart = 0;
    for (auto _ : a_state) {
        std::size_t const start = bench::liveHeapBytes().load();
        bench::peakHeapBytes().store(start);
        a_step(a_state);
        peakAboveStart = bench::peakHeapBytes().load() - start;
    }
    a_state.counters["peakMiB"] = static_cast<double>(peakAboveStart) / (1024.0 * 1024.0);
}

void ReadSite(benchmark::State& a_state) {
    fs::path const configuration = site().configuration();
    measure(a_state, [&](benchmark::State& a_measured) {
        zqVeltrinAdapter::Request const request = zqVeltrinAdapter::read(configuration);
        a_measured.PauseTiming();
        if (request.m_lots.size() != NMB_LOTS || request.m_processabilities.size() != NMB_LOTS * NMB_TOOLS_PER_LOT ||
            request.m_frozenLots.size() != NMB_FROZEN_LOTS) {
            a_measured.SkipWithError("wrong site data");
        }
        a_measured.ResumeTiming();
    });
}
BENCHMARK(ReadSite)->Unit(benchmark::kMillisecond);

// Preprocessing, frozen lots and the translation into a scheduling request
// (the peak includes the copy of the site data handed over).
void SetRequest(benchmark::State& a_state) {
    boost::log::core::get()->set_logging_enabled(false);
    zqVeltrinAdapter::Request const siteData = zqVeltrinAdapter::read(site().configuration());
    std::size_t nmbJobs = 0;
    std::size_t nmbOperations = 0;
    measure(a_state, [&](benchmark::State& a_measured) {
        a_measured.PauseTiming();
        zqVeltrinAdapter::Request copy = siteData;
        zqVeltrinAdapter::Transformation transformation;
        a_measured.ResumeTiming();
        transformation.setRequest(std::move(copy));
        a_measured.PauseTiming();
        auto const& jobs = transformation.getSchedulerRequest().m_scenario.m_jobs;
        nmbJobs = jobs.size();
        nmbOperations = 0;
        for (auto const& job : jobs) {
            nmbOperations += job.m_operations.size();
        }
        a_measured.ResumeTiming();
    });
    a_state.counters["jobs"] = static_cast<double>(nmbJobs);
    a_state.counters["operations"] = static_cast<double>(nmbOperations);
}
BENCHMARK(SetRequest)->Unit(benchmark::kMillisecond);

// One save as the runner makes it: translating a response and writing both
// files. The runner's first save holds up every engine worker meanwhile.
void SaveResponse(benchmark::State& a_state) {
    boost::log::core::get()->set_logging_enabled(false);
    zqVeltrinAdapter::Transformation transformation;
    transformation.setRequest(zqVeltrinAdapter::read(site().configuration()));
    // A quick list-scheduling run gives a response of the same scenario.
    scheduler::Request request = transformation.getSchedulerRequest();
    request.m_parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    request.m_parameters.m_performHillClimbing = false;
    request.m_parameters.m_performSimulatedAnnealing = false;
    request.m_parameters.m_nmbInitialSolutions = 1;
    scheduler::VoidCallbacks callbacks;
    scheduler::Response const response = scheduler::schedule(request, callbacks);
    measure(a_state, [&](benchmark::State& a_measured) {
        transformation.setSchedulerResponse(request, response);
        transformation.writeResponse();
        if (!transformation.isResponseAvailable()) {
            a_measured.SkipWithError("response not taken");
        }
    });
    a_state.counters["lotSteps"] =
        static_cast<double>(transformation.getResponse().m_outputLotRouteStepCompleteList.size());
}
BENCHMARK(SaveResponse)->Unit(benchmark::kMillisecond);

}  // namespace
