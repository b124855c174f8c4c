// A ZQ lot list written on one line whose every lot warns (an empty
// ContainerID), 2,000 and 20,000 lots, read by zqAdapter::read: each warning
// names its line and column, counted on as the list is read, never searched
// back to the line's start. Time per lot (items per second) stays the same
// as the line grows: the places cost time linear in the list. The warnings
// go to standard error (run it with 2>/dev/null).
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "zqAdapter/read.h"

namespace {

namespace fs = boost::filesystem;

void BM_ZqOneLineOfWarnings(benchmark::State& a_state) {
    auto const nmb = static_cast<std::size_t>(a_state.range(0));
    fs::path const fab = fs::temp_directory_path() / fs::unique_path("zqPlaces-%%%%-%%%%");
    fs::create_directories(fab);
    {
        std::ofstream lots(fab.string() + "/lots.xml");
        lots << "<XmlInputLotsList>";
        for (std::size_t i = 0; i < nmb; ++i) {
            lots << "<XmlInputLot LotID=\"L" << i
                 << "\" RouteStepID=\"S1\" ContainerID=\"\" WafersCount=\"25\" Priority=\"1\" Status=\"Wait\" "
                    "StepStartDateTime=\"2017-03-01T10:00:00\" ReportRunDateTime=\"2017-03-01T10:00:00\"/>";
        }
        lots << "</XmlInputLotsList>\n";
    }
    for (auto _ : a_state) {
        zqAdapter::Request request = zqAdapter::read(fab);
        benchmark::DoNotOptimize(request.lots.data());
    }
    a_state.SetItemsProcessed(static_cast<std::int64_t>(a_state.iterations() * nmb));
    a_state.counters["fileMiB"] = static_cast<double>(fs::file_size(fab / "lots.xml")) / (1024.0 * 1024.0);
    fs::remove_all(fab);
}

BENCHMARK(BM_ZqOneLineOfWarnings)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
