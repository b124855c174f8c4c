// One element with 10^4, 10^5 and 10^6 attributes (about 12 bytes each), as
// the XML readers take it: the scanner, which checks that no attribute
// repeats, and the ZQ reader on a lot record with that many attributes it
// does not read (left out, one warning). Time per attribute (items per
// second) stays the same as the attributes grow: the check is linear.
#include <fstream>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include "base/xml/XmlScanner.h"
#include "zqAdapter/read.h"

namespace {

namespace fs = boost::filesystem;

// ` a0="1" a1="1" ...`
std::string attributes(std::size_t a_nmb) {
    std::string text;
    for (std::size_t i = 0; i < a_nmb; ++i) {
        text += " a" + std::to_string(i) + "=\"1\"";
    }
    return text;
}

void BM_ScanElementWithAttributes(benchmark::State& a_state) {
    auto const nmb = static_cast<std::size_t>(a_state.range(0));
    std::string const document = "<r" + attributes(nmb) + "/>";
    for (auto _ : a_state) {
        base::XmlScanner scanner(document, [](std::size_t, std::size_t, std::string const& a_reason) {
            throw std::runtime_error(a_reason);
        });
        while (scanner.next().kind != base::XmlScanner::Token::Kind::end) {
        }
        benchmark::DoNotOptimize(scanner.getAttributes().data());
    }
    a_state.SetItemsProcessed(static_cast<std::int64_t>(a_state.iterations() * nmb));
    a_state.counters["documentMiB"] = static_cast<double>(document.size()) / (1024.0 * 1024.0);
}

BENCHMARK(BM_ScanElementWithAttributes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ZqLotWithAttributes(benchmark::State& a_state) {
    auto const nmb = static_cast<std::size_t>(a_state.range(0));
    fs::path const fab = fs::temp_directory_path() / fs::unique_path("zqAttributes-%%%%-%%%%");
    fs::create_directories(fab);
    std::ofstream(fab.string() + "/lots.xml")
        << "<XmlInputLotsList>\n<XmlInputLot LotID=\"L1\" RouteStepID=\"S1\" ContainerID=\"C1\" WafersCount=\"25\" "
           "Priority=\"1\" Status=\"wait\" StepStartDateTime=\"2017-03-01T10:00:00\" "
           "ReportRunDateTime=\"2017-03-01T10:00:00\""
        << attributes(nmb) << "/>\n</XmlInputLotsList>\n";
    for (auto _ : a_state) {
        zqAdapter::Request request = zqAdapter::read(fab);
        benchmark::DoNotOptimize(request.lots.data());
    }
    a_state.SetItemsProcessed(static_cast<std::int64_t>(a_state.iterations() * nmb));
    a_state.counters["fileMiB"] = static_cast<double>(fs::file_size(fab / "lots.xml")) / (1024.0 * 1024.0);
    fs::remove_all(fab);
}

BENCHMARK(BM_ZqLotWithAttributes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
