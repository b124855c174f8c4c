// Every file a program opens in a typical run is a file of that run, as shown
// by what it opens: each program runs once with the file-call shim, which
// records every file it opens (a file written under a temporary name counts
// as the one it is put in place as), and then once per such file of its case
// (its folders, not the system's) and spelling of it (its path, "./" before
// it, its absolute path, a symbolic link, a hard link, the /proc/self/fd entry
// of a descriptor that has the file open when the program starts; standard
// input also as /dev/stdin and /dev/fd/0) with a log sink of that name. Each
// file it read stays byte for byte as it was, each file it wrote holds its
// output and no record, and the sink is left out with its reason (or, on a
// /proc/self/fd name of its own descriptor that is no open file yet when the
// sink is checked, cannot make its file). A sink may take the name of a
// result that the program names only as it runs (dorvan's), which then
// stores the result under a free name. A file that is gone by the end of the
// run (a temporary one) and a folder or other file that is no regular file
// are named by a sink too (a folder where it is there before the run): the
// run then makes all that it made without the sink, no file of it holding a
// record but the sink's own. Each folder the run makes itself (dorvan's
// results of a parameter set, a generated site's folders) is a name no sink
// may take either: with a sink of that name the program makes the same files
// as without it, none holding a record, and the sink is left out. The cases
// come from what the programs open and make: a file a program begins to
// open, or a folder it begins to make, later is covered without a new case.
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/instrumentedBuild.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

// A time budget in seconds, as long as the build's instrumentation needs.
std::string seconds(double a_seconds) { return std::to_string(a_seconds * testSupport::INSTRUMENTED_SLOWDOWN); }

// A run of a program as a user makes it, in a case directory that
// programTest::prepare has filled: what it adds there, and the command.
struct TypicalRun {
    char const* name;  // also the test's
    std::function<std::string(fs::path const& a_root)> prepare;
    char const* standardInput;  // a file of the case directory, or none
};

void PrintTo(TypicalRun const& a_run, std::ostream* a_stream) { *a_stream << a_run.name; }

std::string program(char const* a_path) { return std::string("'") + a_path + "' "; }

// The case's parameters, params.xml, made to construct one schedule and no
// more: a run ends as soon as it has its first schedule, long before its
// time budget.
void constructOnce(fs::path const& a_root) {
    std::string parameters = SiteCopy::read(a_root / "params.xml");
    for (auto const& [from, to] : {std::pair<char const*, char const*>{"<nmbInitialSolutions>1000000<", "<nmbInitialSolutions>1<"},
                                   {"<performHillClimbing>1<", "<performHillClimbing>0<"}}) {
        std::size_t const position = parameters.find(from);
        ASSERT_NE(position, std::string::npos) << from;
        parameters.replace(position, std::string(from).size(), to);
    }
    SiteCopy::write(a_root / "params.xml", parameters);
}

// A site whose parameters are the case's.
void writeSite(fs::path const& a_root) {
    SiteCopy::write(a_root / "site.cfg", "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=output\n"
                                         "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\n"
                                         "SOLVING_DURATION_IN_SECONDS=" + seconds(20) + "\n"
                                         "SCHEDULER_PARAMETERS_PATH=params.xml\n");
}

// Runs a command in the case directory before the typical run, its standard
// output into a file there.
[[maybe_unused]] void outputOf(fs::path const& a_root, std::string const& a_command, std::string const& a_file) {
    testSupport::TemporaryDirectory const output("openedFiles-before-");
    programTest::Run const run =
        programTest::Process(a_root, a_command, output.path()).wait(120.0 * testSupport::INSTRUMENTED_SLOWDOWN);
    ASSERT_EQ(run.exitCode, 0) << a_command << ": " << run.err;
    SiteCopy::write(a_root / a_file, run.out);
}

std::vector<TypicalRun> typicalRuns() {
    auto const dorvan = [](std::string const& a_options, std::string const& a_in = "in") {
        return [a_options, a_in](fs::path const& a_root) {
            fs::create_directories(a_root / "pdir");
            fs::copy_file(a_root / "params.xml", a_root / "pdir/p.parameters.xml");
            return program(DORVAN) + "--in " + a_in + " --out results --maxTime " + testSupport::scheduleTime(200) +
                   " --storeRequest " + a_options;
        };
    };
    std::vector<TypicalRun> runs{
        {"dorvan", dorvan(""), nullptr},
        {"dorvan_p", dorvan("-p pdir"), nullptr},
        // An input prefix, a parameter file, the initial responses and the
        // stores while it runs; summaries alone.
        {"dorvan_prefix", dorvan("--parameters pdir/p.parameters.xml --storeInitialResponse --updatePeriod 1", "in/a"),
         nullptr},
        {"dorvan_summaries", dorvan("--onlySummaries"), nullptr},
        {"zqVeltrinRunner",
         [](fs::path const& a_root) {
             writeSite(a_root);
             SiteCopy::write(a_root / "keys.txt", "\n");
             return program(ZQVELTRINRUNNER) + "-i site.cfg";
         },
         "keys.txt"},
        {"zq_bench",
         [](fs::path const&) {
             return program(ZQ_BENCH) + "--in fab --parameters params.xml --out r.xml --request q.xml --seconds " +
                    seconds(20);
         },
         nullptr},
        {"zq_bench_generate",
         [](fs::path const& a_root) {
             fs::create_directories(a_root / "g");
             return program(ZQ_BENCH) + "--generate g --lots 20 --steps 3";
         },
         nullptr},
        {"veltrin_bench",
         [](fs::path const& a_root) {
             writeSite(a_root);
             return program(VELTRIN_BENCH) + "--in site.cfg --save --parameters params.xml --seconds " + seconds(20);
         },
         nullptr},
        {"veltrin_bench_generate",
         [](fs::path const& a_root) {
             fs::create_directories(a_root / "g");
             return program(VELTRIN_BENCH) + "--generate g --lots 20 --tools 5 --tools-per-lot 2 --masks 5";
         },
         nullptr},
        {"runner_bench",
         [](fs::path const& a_root) {
             writeSite(a_root);
             return program(RUNNER_BENCH) + "--in site.cfg --parameters params.xml --seconds " + seconds(20);
         },
         nullptr},
        {"engine_bench",
         [](fs::path const&) { return program(ENGINE_BENCH) + "--file in/a.request.xml --runs 1 --threads 1"; }, nullptr},
        {"move_rate_bench",
         [](fs::path const&) { return program(MOVE_RATE_BENCH) + "--parameters params.xml --budget 1000 in/a.request.xml"; },
         nullptr},
        {"move_rate_bench_results",
         [](fs::path const& a_root) {
             for (char const* const file : {"recordedResults.tsv", "ta12.txt", "lateAcceptance.parameters.xml"}) {
                 fs::copy_file(std::string(SCHEDULER_CLI_DATA_DIR) + "/" + file, a_root / file);
             }
             return program(MOVE_RATE_BENCH) +
                    "--parameters lateAcceptance.parameters.xml --budget 20000 --results recordedResults.tsv ta12.txt";
         },
         nullptr},
        {"gantt_png", [](fs::path const&) { return program(GANTT_PNG) + "req.xml resp.xml picture.png"; }, nullptr},
        {"chart_png", [](fs::path const&) { return program(CHART_PNG) + "picture.png --width 200 --height 100"; },
         nullptr},
        {"workbench_run_bench",
         [](fs::path const& a_root) {
             fs::create_directories(a_root / "tmp");
             fs::copy_file(TA01_FILE, a_root / "ta01.txt");
             return "env QT_QPA_PLATFORM=offscreen TMPDIR='" + (a_root / "tmp").string() + "' " +
                    program(WORKBENCH_RUN_BENCH) + "--instance ta01.txt --seconds " + seconds(0.5);
         },
         nullptr},
        {"workbench_run_bench_generate",
         [](fs::path const& a_root) {
             fs::create_directories(a_root / "tmp");
             return "env QT_QPA_PLATFORM=offscreen TMPDIR='" + (a_root / "tmp").string() + "' " +
                    program(WORKBENCH_RUN_BENCH) + "--generate 20 --threads 1 --seconds " + seconds(0.5);
         },
         nullptr},
    };
#ifdef QUALITY_BENCH
    runs.push_back({"quality_bench_site",
                    [](fs::path const& a_root) {
                        writeSite(a_root);
                        return program(QUALITY_BENCH) + "--seeds 1 --methods list site.cfg";
                    },
                    nullptr});
    runs.push_back({"quality_bench_zq",
                    [](fs::path const&) { return program(QUALITY_BENCH) + "--seeds 1 --methods list fab"; }, nullptr});
    // Two outputs of a run before, compared.
    runs.push_back({"quality_bench_compare",
                    [](fs::path const& a_root) {
                        outputOf(a_root, program(QUALITY_BENCH) + "--seeds 1 --methods list in/a.request.xml",
                                 "before.tsv");
                        fs::copy_file(a_root / "before.tsv", a_root / "after.tsv");
                        return program(QUALITY_BENCH) + "--compare before.tsv after.tsv";
                    },
                    nullptr});
#endif
#ifdef SEARCH_TIME_BENCH
    runs.push_back({"search_time_bench",
                    [](fs::path const& a_root) {
                        SiteCopy::write(a_root / "bounds.csv", "instance,lower_bound,upper_bound\na.request,1,1000\n");
                        return program(SEARCH_TIME_BENCH) + "--parameters params.xml --threads 1 --seeds 1 "
                               "--checkpoints " + seconds(0.2) + " --bounds bounds.csv in/a.request.xml";
                    },
                    nullptr});
    // The results of a run before, summed up.
    runs.push_back({"search_time_bench_summary",
                    [](fs::path const& a_root) {
                        outputOf(a_root,
                                 program(SEARCH_TIME_BENCH) + "--parameters params.xml --threads 1 --seeds 1 "
                                 "--checkpoints " + seconds(0.2) + " in/a.request.xml",
                                 "results.tsv");
                        return program(SEARCH_TIME_BENCH) + "--summary results.tsv";
                    },
                    nullptr});
#endif
    return runs;
}

// Log settings with one sink of every record, whose lines begin with "LOG|".
std::string logSettings(std::string const& a_fileName) {
    return "[Core]\nFilter=\"%Severity% >= trace\"\n[Sinks.F]\nDestination=TextFile\nFormat=\"LOG|%Message%\"\n"
           "FileName=\"" + a_fileName + "\"\n";
}

// The file of the sink of the recording run.
char const* const RECORDING_SINK = "recording.log";

// A case directory with the run prepared in it; returns the command.
std::string prepareCase(TypicalRun const& a_run, fs::path const& a_root, std::string const& a_sinkFile) {
    programTest::prepare(a_root);
    constructOnce(a_root);
    std::string const command = a_run.prepare(a_root);
    SiteCopy::write(a_root / "log.ini", logSettings(a_sinkFile));
    return command;
}

programTest::Run runCase(TypicalRun const& a_run, fs::path const& a_root, std::string const& a_command,
                         fs::path const& a_output, programTest::Process::Inherited const& a_inherited = {}) {
    return programTest::Process(a_root, a_command, a_output, RLIM_INFINITY,
                                a_run.standardInput != nullptr ? a_root / a_run.standardInput : fs::path("/dev/null"),
                                a_inherited)
        .wait(120.0 * testSupport::INSTRUMENTED_SLOWDOWN);
}

// The folders below the directory (links not followed), relative to it.
std::set<fs::path> foldersBelow(fs::path const& a_root) {
    std::set<fs::path> folders;
    for (fs::recursive_directory_iterator it(a_root), end; it != end; ++it) {
        if (fs::is_directory(it->symlink_status())) {
            folders.insert(it->path().lexically_relative(a_root));
        }
    }
    return folders;
}

// The regular files below the directory, relative to it.
std::set<fs::path> filesBelow(fs::path const& a_root) {
    std::set<fs::path> files;
    for (std::string const& file : programTest::regularFiles(a_root)) {
        files.insert(fs::path(file).lexically_relative(a_root));
    }
    return files;
}

// What a file of the case that the program opened is by the end of the run.
enum class Kind {
    Kept,          // a regular file that is there
    Gone,          // a regular file that is not (a temporary one, removed)
    NoRegularFile  // a folder, or a file of another kind
};

// A file of the case that the program opened: below the case directory,
// relative to it, on the first descriptor it had it on (standard input: 0).
struct OpenedFile {
    fs::path path;
    int descriptor;
    bool wasThere;  // before the run: a file it reads (or writes over)
    bool written;
    Kind kind;
};

// The recording run: what the program opened of its case, and the files it
// left there.
struct Recording {
    std::vector<OpenedFile> opened;
    std::set<fs::path> made;  // not there before the run, there after it
    std::set<fs::path> madeFolders;
    std::string err;
};

Recording record(TypicalRun const& a_run) {
    testSupport::TemporaryDirectory const directory("openedFiles-");
    testSupport::TemporaryDirectory const output("openedFiles-output-");
    fs::path const root = fs::canonical(directory.path());
    std::string const command = prepareCase(a_run, root, RECORDING_SINK);
    std::set<fs::path> const before = filesBelow(root);
    std::set<fs::path> const foldersBefore = foldersBelow(root);
    testSupport::FileCallShim const shim;
    programTest::Run const run = runCase(a_run, root, command, output.path());
    Recording recording;
    recording.err = run.err;
    EXPECT_EQ(run.exitCode, 0) << a_run.name << ": " << run.err;
    std::set<fs::path> const after = filesBelow(root);
    if (a_run.standardInput != nullptr) {
        recording.opened.push_back({a_run.standardInput, 0, true, false, Kind::Kept});
    }
    // A file written under a temporary name is the file it is put in place
    // as (renamed or linked).
    std::map<fs::path, fs::path> placedAs;
    for (std::string const& call : shim.getCalls()) {
        std::istringstream words(call);
        std::string name;
        std::string from;
        std::string to;
        if (words >> name >> from >> to && (name == "rename" || name == "link")) {
            placedAs[fs::absolute(from, root).lexically_normal()] = fs::absolute(to, root).lexically_normal();
        }
    }
    for (testSupport::FileCallShim::Open const& open : shim.getOpens()) {
        fs::path placed = open.path;
        for (int k = 0; k < 10 && placedAs.count(placed) != 0; ++k) {
            placed = placedAs[placed];
        }
        fs::path const path = placed.lexically_relative(root);
        // A file of the case other than the recording's own log.
        if (path.empty() || path == "." || *path.begin() == ".." || path == RECORDING_SINK) {
            continue;
        }
        Kind const kind = open.kind != 'f' ? Kind::NoRegularFile : after.count(path) != 0 ? Kind::Kept : Kind::Gone;
        // A folder that the run makes is left out: a sink's file that takes
        // its name keeps the run from making it.
        if (kind == Kind::NoRegularFile && open.kind == 'd' && foldersBefore.count(path) == 0) {
            continue;
        }
        auto const known = std::find_if(recording.opened.begin(), recording.opened.end(),
                                        [&path](OpenedFile const& a_file) { return a_file.path == path; });
        if (known != recording.opened.end()) {
            known->written = known->written || open.writes();
            continue;
        }
        recording.opened.push_back({path, open.descriptor, before.count(path) != 0, open.writes(), kind});
    }
    for (fs::path const& file : after) {
        if (before.count(file) == 0 && file != RECORDING_SINK) {
            recording.made.insert(file);
        }
    }
    for (fs::path const& folder : foldersBelow(root)) {
        if (foldersBefore.count(folder) == 0) {
            recording.madeFolders.insert(folder);
        }
    }
    return recording;
}

// A name by which a sink can take the file, and what the test makes for it
// before the run (the absolute path: the name in the case directory).
struct Spelling {
    enum class Make { Nothing, Absolute, HardLink, SymbolicLink, OpenDescriptor };
    std::string name;
    Make make;
};

char const* const HARD_LINK = "hardLink.log";
char const* const SYMBOLIC_LINK = "symbolicLink.log";

std::vector<Spelling> spellings(OpenedFile const& a_file) {
    using Make = Spelling::Make;
    std::vector<Spelling> names{{a_file.path.string(), Make::Nothing},
                                {"./" + a_file.path.string(), Make::Nothing},
                                {a_file.path.string(), Make::Absolute}};
    if (a_file.kind != Kind::Kept) {
        return names;
    }
    // To a file the run makes: a link that dangles until then.
    names.push_back({SYMBOLIC_LINK, Make::SymbolicLink});
    if (a_file.wasThere) {
        names.push_back({HARD_LINK, Make::HardLink});
    }
    std::string const descriptor = "/proc/self/fd/" + std::to_string(a_file.descriptor);
    if (a_file.descriptor == 0) {
        names.push_back({descriptor, Make::Nothing});
        names.push_back({"/dev/stdin", Make::Nothing});
        names.push_back({"/dev/fd/0", Make::Nothing});
    } else {
        // Open on that descriptor as the program starts, where the file is
        // there; its own descriptor, which names nothing yet, where it is not.
        names.push_back({descriptor, a_file.wasThere ? Make::OpenDescriptor : Make::Nothing});
    }
    return names;
}

std::string const LEFT_OUT = "Error reading log.ini: sink [Sinks.F] left out: ";

// Runs the program with a sink named a_spelling (after the file); returns
// what went wrong, or nothing.
std::string runWithSinkOn(TypicalRun const& a_run, Recording const& a_recording, OpenedFile const& a_file,
                          Spelling const& a_spelling) {
    testSupport::TemporaryDirectory const directory("openedFiles-");
    testSupport::TemporaryDirectory const output("openedFiles-output-");
    fs::path const root = fs::canonical(directory.path());
    fs::path const file = root / a_file.path;
    std::string const name = a_spelling.make == Spelling::Make::Absolute ? file.string() : a_spelling.name;
    std::string const command = prepareCase(a_run, root, name);
    programTest::Process::Inherited inherited;
    switch (a_spelling.make) {
        case Spelling::Make::HardLink:
            fs::create_hard_link(file, root / HARD_LINK);
            break;
        case Spelling::Make::SymbolicLink:
            fs::create_symlink(file, root / SYMBOLIC_LINK);
            break;
        case Spelling::Make::OpenDescriptor:
            inherited.emplace_back(a_file.descriptor, file);
            break;
        case Spelling::Make::Nothing:
        case Spelling::Make::Absolute:
            break;
    }
    bool const wasDirectory = fs::is_directory(file);
    std::string const contents = a_file.wasThere && fs::is_regular_file(file) ? SiteCopy::read(file) : std::string();
    std::set<fs::path> const before = filesBelow(root);
    programTest::Run const run = runCase(a_run, root, command, output.path(), inherited);
    std::string failures;
    auto const fail = [&failures](std::string const& a_what) { failures += "\n  " + a_what; };
    if (run.exitCode != 0) {
        fail("exit code " + std::to_string(run.exitCode) + ", signal " + std::to_string(run.signal));
    }
    // The files the run made, and those of them that hold records.
    std::set<fs::path> made;
    std::set<fs::path> withRecords;
    for (fs::path const& path : filesBelow(root)) {
        if (before.count(path) == 0) {
            made.insert(path);
            if (SiteCopy::read(root / path).find("LOG|") != std::string::npos) {
                withRecords.insert(path);
            }
        }
    }
    bool const leftOut = run.err.find(LEFT_OUT) != std::string::npos;
    bool const cannotBeMade = run.err.find("Cannot write a log record") != std::string::npos;
    // The sink's file, where it kept one: every other file the run made holds
    // no record, and it made as many as without the sink.
    auto const sinkKeptOnlyItsFile = [&](fs::path const& a_sinkFile) {
        return withRecords == std::set<fs::path>{a_sinkFile} && made.size() == a_recording.made.size() + 1 &&
               SiteCopy::read(root / a_sinkFile).rfind("LOG|", 0) == 0;
    };
    if (a_file.kind == Kind::Gone) {
        // A sink of a temporary name keeps its file, or is left out.
        if (!withRecords.empty() && !sinkKeptOnlyItsFile(a_file.path)) {
            fail("records outside the sink's file: " + (withRecords.empty() ? "" : withRecords.begin()->string()));
        }
        if (withRecords.empty() && made.size() < a_recording.made.size()) {
            fail("the run made " + std::to_string(made.size()) + " files, not " +
                 std::to_string(a_recording.made.size()));
        }
    } else if (a_file.kind == Kind::NoRegularFile) {
        if (fs::is_directory(file) != wasDirectory || !withRecords.empty()) {
            fail("the folder changed or holds records");
        }
        if (!leftOut && !cannotBeMade) {
            fail("the sink is neither left out nor unable to make its file");
        }
    } else if (a_file.wasThere) {
        std::string const fileNow = fs::exists(file) ? SiteCopy::read(file) : std::string("(none)");
        if (fileNow != contents) {
            fail("the file changed: " + fileNow.substr(0, 200));
        }
        // A name of /proc/self/fd that is no open file when the sink's files
        // are checked cannot be made.
        bool const unopened =
            name.rfind("/proc/self/fd/", 0) == 0 && a_spelling.make != Spelling::Make::OpenDescriptor && cannotBeMade;
        if (!leftOut && !unopened) {
            fail("the sink is not left out");
        }
    } else {
        // The sink may take the name of a result whose name the program
        // chooses as it runs (dorvan's): the result is then stored under a
        // free name, so that the run makes every result it made without the
        // sink, none of them holding a record, and the sink's file besides.
        bool const tookTheName = !withRecords.empty() && sinkKeptOnlyItsFile(a_file.path);
        if (!withRecords.empty() && !tookTheName) {
            fail("the output holds log records: " + withRecords.begin()->string());
        }
        bool const unopened = name.rfind("/proc/self/fd/", 0) == 0 && cannotBeMade;
        if (!leftOut && !unopened && !tookTheName) {
            fail("the sink is not left out");
        }
    }
    return failures.empty() ? failures
                            : "sink '" + name + "' on " + a_file.path.string() + ":" + failures +
                                  "\n  standard error: " + run.err.substr(0, 2000);
}

// A made file's name with each run of digits as '#': results stored as a run
// goes (dorvan's updates) bear times and counts, and are more or fewer, from
// run to run.
std::string shapeOf(fs::path const& a_file) {
    static std::regex const digits("[0-9]+");
    return std::regex_replace(a_file.string(), digits, "#");
}

// Runs the program with a sink named at a folder it makes; returns what
// went wrong, or nothing.
std::string runWithSinkOnFolder(TypicalRun const& a_run, Recording const& a_recording, fs::path const& a_folder) {
    testSupport::TemporaryDirectory const directory("openedFiles-");
    testSupport::TemporaryDirectory const output("openedFiles-output-");
    fs::path const root = fs::canonical(directory.path());
    std::string const command = prepareCase(a_run, root, a_folder.string());
    std::set<fs::path> const before = filesBelow(root);
    programTest::Run const run = runCase(a_run, root, command, output.path());
    std::string failures;
    auto const fail = [&failures](std::string const& a_what) { failures += "\n  " + a_what; };
    if (run.exitCode != 0) {
        fail("exit code " + std::to_string(run.exitCode) + ", signal " + std::to_string(run.signal));
    }
    if (!fs::is_directory(fs::symlink_status(root / a_folder))) {
        fail("the folder is not made");
    }
    std::set<std::string> madeShapes;
    for (fs::path const& made : filesBelow(root)) {
        if (before.count(made) == 0) {
            madeShapes.insert(shapeOf(made));
            if (SiteCopy::read(root / made).find("LOG|") != std::string::npos) {
                fail(made.string() + " holds log records");
            }
        }
    }
    // The files of the run without the sink and no others; those stored as
    // it went (names with times and counts) are more or fewer each time.
    std::set<std::string> recordedShapes;
    for (fs::path const& made : a_recording.made) {
        recordedShapes.insert(shapeOf(made));
        if (shapeOf(made) == made.string() && madeShapes.count(made.string()) == 0) {
            fail("did not make " + made.string());
        }
    }
    for (std::string const& shape : madeShapes) {
        bool const storedAsItWent = shape.find('#') != std::string::npos;
        if (!storedAsItWent && recordedShapes.count(shape) == 0) {
            fail("made a file " + shape + " that the run without the sink does not make");
        }
    }
    if (run.err.find(LEFT_OUT) == std::string::npos) {
        fail("the sink is not left out");
    }
    return failures.empty() ? failures
                            : "sink '" + a_folder.string() + "' on the folder it makes:" + failures +
                                  "\n  standard error: " + run.err.substr(0, 2000);
}

class OpenedFiles : public ::testing::TestWithParam<TypicalRun> {};

TEST_P(OpenedFiles, AreFilesOfTheRun) {
    TypicalRun const& typicalRun = GetParam();
    Recording const recording = record(typicalRun);
    ASSERT_FALSE(recording.opened.empty()) << typicalRun.name << ": " << recording.err;
    std::string table;
    for (OpenedFile const& file : recording.opened) {
        table += "\n  " + file.path.string() + " fd " + std::to_string(file.descriptor) +
                 (file.wasThere ? " read" : " made") + (file.written ? " written" : "") +
                 (file.kind == Kind::Gone ? ", gone by the end" : file.kind == Kind::NoRegularFile ? ", no regular file" : "");
    }
    for (fs::path const& folder : recording.madeFolders) {
        table += "\n  " + folder.string() + "/ made";
    }
    std::cout << typicalRun.name << " opens:" << table << std::endl;
    for (OpenedFile const& file : recording.opened) {
        for (Spelling const& spelling : spellings(file)) {
            std::string const failure = runWithSinkOn(typicalRun, recording, file, spelling);
            EXPECT_EQ(failure, "") << typicalRun.name;
        }
    }
    for (fs::path const& folder : recording.madeFolders) {
        EXPECT_EQ(runWithSinkOnFolder(typicalRun, recording, folder), "") << typicalRun.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, OpenedFiles, ::testing::ValuesIn(typicalRuns()),
                         [](::testing::TestParamInfo<TypicalRun> const& a_info) { return a_info.param.name; });

}  // namespace
