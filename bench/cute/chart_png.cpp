// Draws a demonstration chart (coloured bars, date indicators, horizon, row
// labels, timeline) fitted into a window and writes it as PNG:
//   chart_png <out.png> [--rows N] [--bars N] [--width W] [--height H] [--show]
// With --show the chart is shown as a real window (a display is needed) and
// grabbed once it has been painted; otherwise it is painted offscreen. Every
// number is checked before any work (base::commandLine); a bad argument ends
// it with one line (an unknown argument with the usage's first line) and
// exit code 1.

#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>

#include <QApplication>

#include "DemoChart.h"
#include "base/files/RunFiles.h"
#include "base/files/TemporaryFile.h"
#include "base/log/Logging.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/checkRunFiles.h"
#include "base/run/runReportingErrors.h"
#include "base/text/commandLineNumbers.h"
#include "common/forEachOption.h"

namespace {

char const* const USAGE =
    "Usage: chart_png <out.png> [--rows N] [--bars N] [--width W] [--height H] [--show]\n"
    "  --rows N    rows of the chart (default 10; 1 to 10000)\n"
    "  --bars N    bars per row (default 12; 1 to 10000; rows x bars at most 200000)\n"
    "  --width W   width of the window and the picture in pixels (default 1200; 1 to 10000)\n"
    "  --height H  height of the window and the picture in pixels (default 600; 1 to 10000)\n";

// The largest chart and picture.
constexpr unsigned MAX_NMB_ROWS = 10000;
constexpr unsigned MAX_NMB_BARS_PER_ROW = 10000;
constexpr std::uint64_t MAX_NMB_BARS = 200000;
constexpr unsigned MAX_PIXELS = 10000;
static_assert(MAX_NMB_ROWS == 10000 && MAX_NMB_BARS_PER_ROW == 10000 && MAX_NMB_BARS == 200000 &&
                  MAX_PIXELS == 10000,
              "the maxima stated in the usage text");

// The usage's first line, for a refusal in one line.
std::string usageLine() {
    std::string const usage = USAGE;
    return usage.substr(0, usage.find('\n'));
}

int run(int argc, char** argv) {
    base::log::setup(L"log.ini");
    std::string output;
    int nmbRows = 10;
    int nmbBars = 12;
    int width = 1200;
    int height = 600;
    bool show = false;
    // Every number is checked before any work (base::commandLine).
    try {
        bench::forEachOption(argc, argv, [&](std::string const& a_argument, auto const& a_value) {
            auto const count = [&](std::uint64_t a_max) {
                return static_cast<int>(base::commandLine::readCount(a_argument, a_value(), 1, a_max));
            };
            if (a_argument == "--rows") {
                nmbRows = count(MAX_NMB_ROWS);
            } else if (a_argument == "--bars") {
                nmbBars = count(MAX_NMB_BARS_PER_ROW);
            } else if (a_argument == "--width") {
                width = count(MAX_PIXELS);
            } else if (a_argument == "--height") {
                height = count(MAX_PIXELS);
            } else if (a_argument == "--show") {
                show = true;
            } else if (output.empty() && !a_argument.empty() && a_argument[0] != '-') {
                output = a_argument;
            } else {
                throw std::invalid_argument("unknown argument " + a_argument + "; " + usageLine());
            }
        });
        base::commandLine::checkProduct("--rows", static_cast<std::uint64_t>(nmbRows), "--bars",
                                        static_cast<std::uint64_t>(nmbBars), MAX_NMB_BARS, "bars");
        if (output.empty()) {
            throw std::invalid_argument("no output file given; " + usageLine());
        }
    } catch (std::invalid_argument const& error) {
        throw std::invalid_argument("chart_png: " + std::string(error.what()));
    }
    base::RunFiles runFiles;
    runFiles.addOutput("argument 1 (picture)", output);
    base::checkRunFiles(runFiles);
    base::TemporaryFile::checkTarget(output);
    demo::chooseOffscreenPlatform(show);
    QApplication application(argc, argv);
    // starting 2026-03-28 12:00 UTC
    demo::Chart chart = demo::makeChart(nmbRows, nmbBars, 4, 1774699200);
    return demo::writePng(application, *chart.m_view, width, height, "chart_png", output, show);
}

}  // namespace

int main(int argc, char** argv) {
    base::StandardOutput::prepare();
    // A signal leaves no temporary file; a write past the file-size limit fails with a message.
    base::Interruption::installHandlers();
    return base::runReportingErrors([argc, argv] { return run(argc, argv); });
}
