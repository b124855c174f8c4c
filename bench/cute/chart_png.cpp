// Draws a demonstration chart (coloured bars, date indicators, horizon, row
// labels, timeline) fitted into a window and writes it as PNG:
//   chart_png <out.png> [--rows N] [--bars N] [--width W] [--height H] [--show]
// With --show the chart is shown as a real window (a display is needed) and
// grabbed once it has been painted; otherwise it is painted offscreen.

#include <cstdlib>
#include <iostream>
#include <string>

#include <QApplication>

#include "DemoChart.h"
#include "base/Interruption.h"
#include "base/Logging.h"

int main(int argc, char** argv) {
    // A signal leaves no temporary file; a write past the file-size limit fails with a message.
    base::Interruption::installHandlers();
    std::string output;
    int nmbRows = 10;
    int nmbBars = 12;
    int width = 1200;
    int height = 600;
    bool show = false;
    for (int i = 1; i < argc; ++i) {
        std::string const argument = argv[i];
        auto const next = [&]() -> int {
            if (i + 1 >= argc) {
                std::cerr << "Missing value of " << argument << '\n';
                std::exit(1);
            }
            return std::atoi(argv[++i]);
        };
        if (argument == "--rows") {
            nmbRows = next();
        } else if (argument == "--bars") {
            nmbBars = next();
        } else if (argument == "--width") {
            width = next();
        } else if (argument == "--height") {
            height = next();
        } else if (argument == "--show") {
            show = true;
        } else if (output.empty() && !argument.empty() && argument[0] != '-') {
            output = argument;
        } else {
            std::cerr << "Unknown argument " << argument << '\n';
            return 1;
        }
    }
    if (output.empty() || nmbRows <= 0 || nmbBars <= 0 || width <= 0 || height <= 0) {
        std::cerr << "Usage: chart_png <out.png> [--rows N] [--bars N] [--width W] [--height H] [--show]\n";
        return 1;
    }
    base::log::setup(L"log.ini");
    if (!demo::checkOutput(output)) {
        return 1;
    }
    demo::chooseOffscreenPlatform(show);
    QApplication application(argc, argv);
    // starting 2026-03-28 12:00 UTC
    demo::Chart chart = demo::makeChart(nmbRows, nmbBars, 4, 1774699200);
    return demo::writePng(application, *chart.m_view, width, height, "chart_png", output, show);
}
