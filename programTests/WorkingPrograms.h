#pragma once

#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "testSupport/instrumentedBuild.h"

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
// directory "in", with the empty output directory "results". Without search
// parameters dorvan only constructs a schedule, which takes milliseconds; its
// time limit only bounds a construction that dozens of programs starting
// side by side, instrumented, may slow down.
inline std::string dorvanCommand(std::string const& a_options) {
    boost::filesystem::create_directory("in");
    boost::filesystem::create_directory("results");
    boost::filesystem::copy_file(DRAWING_DATA + "request.xml", "in/twoJobs.request.xml");
    return std::string(DORVAN) + " --in in --out results --maxTime " + testSupport::scheduleTime(2000) + " " +
           a_options;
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

// How each working program's save is slowed down so that it outlasts the
// grace period of a stopping program while it makes progress, and what the
// program says it was doing when it stands still in a write of its result.
// (Held writes: "pieces:<temporary>:1000:7", testSupport::FileCallShim, where
// each write of the first file of its result lasts 6 s as the file grows.)
struct StoppingWork {
    char const* name;  // as in workingPrograms()
    // Writes of the first file of its result ("write:<text>:<milliseconds>:<bytes>",
    // testSupport::FileCallShim): about 24 writes of a quarter of a second.
    char const* slowWrites;
    char const* activity;  // a regular expression
};

inline std::vector<StoppingWork> stoppingWork() {
    return {
        {"dorvan", "write:/results/:250:280", "writing the result to '[^']*/results/twoJobs[^']*\\.response\\.xml'"},
        {"zqVeltrinRunner", "write:/CalvoraRequest.request.xml.:250:1260",
         "writing '[^']*output/CalvoraRequest\\.request\\.xml'"},
        {"zq_bench", "write:/response.xml.:250:5200", "writing the response to 'response\\.xml'"},
        {"veltrin_bench", "write:/CalvoraRequest.request.xml.:250:1260",
         "writing '[^']*output/CalvoraRequest\\.request\\.xml'"},
        {"runner_bench", "write:/CalvoraRequest.request.xml.:250:1260",
         "writing '[^']*output/CalvoraRequest\\.request\\.xml'"},
        {"gantt_png", "write:/picture.png.:250:350", "writing the picture to 'picture\\.png'"},
        {"chart_png", "write:/picture.png.:250:230", "writing the picture to 'picture\\.png'"},
        {"workbench_run_bench", "write:/lastRequest.request.xml.:250:9000",
         "writing 'lastRequest\\.request\\.xml'"},
    };
}

}  // namespace programTest
