#pragma once

#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

namespace programTest {

// A program that does its work on small inputs and writes its result there.
struct WorkingProgram {
    char const* name;
    // Prepares the working directory (the current one, a copy of the Veltrin
    // site fixture) and gives the command that runs the program there.
    std::function<std::string()> command;
    // What it writes, relative to the working directory: a file, a folder
    // ("/" at the end) that gets one, or nothing (empty).
    char const* result;
    // The text that the path of the temporary file of its result holds (the
    // first one it writes).
    char const* temporary;
    bool makesRecords;  // at severity trace
};

inline std::string const DRAWING_DATA = std::string(GANTT_PNG_DATA_DIR) + "/twoJobs.";

// The request of the drawing fixture as the only instance of dorvan's input
// directory "in", with the empty output directory "results".
inline std::string dorvanCommand(std::string const& a_options) {
    boost::filesystem::create_directory("in");
    boost::filesystem::create_directory("results");
    boost::filesystem::copy_file(DRAWING_DATA + "request.xml", "in/twoJobs.request.xml");
    return std::string(DORVAN) + " --in in --out results --maxTime 200 " + a_options;
}

// Every program that writes a file, with a first signal stopping the work
// (a stoppable phase) while it writes it.
inline std::vector<WorkingProgram> workingPrograms() {
    return {
        {"dorvan", [] { return dorvanCommand(""); }, "results/", "/results/", true},
        {"zqVeltrinRunner", [] { return std::string(ZQVELTRINRUNNER) + " -i site.cfg"; }, "output/Solution.xml",
         "/CalvoraRequest.request.xml.", true},
        {"zq_bench", [] { return std::string(ZQ_BENCH) + " --in " ZQ_FAB_DIR " --seconds 1 --out response.xml"; },
         "response.xml", "/response.xml.", true},
        {"veltrin_bench", [] { return std::string(VELTRIN_BENCH) + " --in site.cfg --seconds 1 --save"; },
         "output/Solution.xml", "/CalvoraRequest.request.xml.", true},
        {"runner_bench", [] { return std::string(RUNNER_BENCH) + " --in site.cfg --seconds 1"; },
         "output/Solution.xml", "/CalvoraRequest.request.xml.", true},
        {"gantt_png",
         [] {
             return std::string(GANTT_PNG) + " '" + DRAWING_DATA + "request.xml' '" + DRAWING_DATA +
                    "response.xml' picture.png";
         },
         "picture.png", "/picture.png.", true},
        // Draws a chart of its own: nothing to log.
        {"chart_png", [] { return std::string(CHART_PNG) + " picture.png --width 200 --height 100"; }, "picture.png",
         "/picture.png.", false},
        // The workbench's main window: it saves the request of each run in a
        // folder of its own, below TMPDIR.
        {"workbench_run_bench",
         [] {
             boost::filesystem::create_directory("tmp");
             return "env TMPDIR=" + (boost::filesystem::current_path() / "tmp").string() + " " +
                    WORKBENCH_RUN_BENCH + " --instance " TA01_FILE " --seconds 1";
         },
         "", "/lastRequest.request.xml.", true},
    };
}

}  // namespace programTest
