// Every program with file arguments, end to end: a file it would write that
// is one it reads (the same path, a link, a hard link, a ".." form, a file of
// an input directory) or another of its outputs (also one that does not exist
// yet, spelt two ways) is refused before any work, with exit code 1 and one
// line naming both arguments; nothing is read into an output and nothing is
// written. Distinct files still work. Every spelling of a path that the
// system reads as that path is that path.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/PathSpelling.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"

namespace {

namespace fs = boost::filesystem;
using programTest::prepare;
using programTest::snapshot;
using testSupport::SiteCopy;

// A site configuration beside the fixture's, with other lines.
std::function<void()> configuration(std::string const& a_file, std::string const& a_lines) {
    // The step is only built here and runs when called, so a relative a_file is resolved against
    // the working directory of that moment. The lambda captures copies because it outlives the
    // caller's arguments, often string literals turned into temporaries.
    return [a_file, a_lines] {
        // a_lines must not end in a newline, as one is added here. With sameDirectory the file
        // gets four lines: INPUT_DATA_PATH=input, OUTPUT_DATA_PATH=input, the origin and the
        // duration of 1.
        SiteCopy::write(a_file, a_lines + "\nORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\nSOLVING_DURATION_IN_SECONDS=1\n");
    };
}

// One run and what it must lead to. An empty named list turns the expectation round: exit code 0
// instead of a refusal.
struct RunFilesCase {
    // With pair, this only labels failure messages; the executable that runs is the one at the
    // start of command.
    char const* program;
    char const* pair;
    std::string command;
    // Each entry must be spelt just as the program prints it in front of the quoted path, with any
    // parenthesised part, because the test searches for that text.
    std::vector<std::string> named;  // none: a control case, which runs
    std::function<void()> make;      // in the working directory, after prepare()
};

// The table is built in full before the first directory is prepared, so nothing here may touch the
// disk directly. Whatever a case needs on disk goes into its make step.
std::vector<RunFilesCase> cases() {
    // The seven names bind to the members of CaseCommands by position, not by name. Reordering
    // those members would hand a case another program's command without a compile error.
    auto const [zq, veltrin, runnerBench, runner, gantt, chart, dorvan] = programTest::CaseCommands();
    // Both take the existing path first and the new name second, and give back a step to run
    // later. link("req.xml", "pic.png") makes pic.png lead to req.xml, so writing the picture
    // would overwrite the request.
    auto const link = programTest::symbolicLink;
    auto const hardLink = programTest::hardLink;
    std::function<void()> const nothing = [] {};
    // Here the output folder lies below the input folder, while in sameDirectory the two are one
    // folder. Either way a file written as output would land among the inputs.
    std::string const insideInput = "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=input/out";
    std::string const sameDirectory = "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=input";
    // The parameters file is given the very path at which the program would save its solution, so
    // saving would replace a file the same run reads.
    std::string const parametersSolution =
        "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=output\nSCHEDULER_PARAMETERS_PATH=output/Solution.xml";
    // Wraps another step so that the clash concerns paths that exist. It makes both the solution
    // file and input/out whichever of them the case needs, so one wrapper serves the
    // configurations with insideInput and those with parametersSolution.
    auto const withSolution = [](std::function<void()> a_make) {
        return [a_make] {
            a_make();
            // copy_file throws when its target exists or the target's folder does not. So output/
            // must be there beforehand, and a_make must not have created Solution.xml.
            fs::copy_file("params.xml", "output/Solution.xml");
            fs::create_directories("input/out");
        };
    };
    // The first name carries the file in parentheses, since OUTPUT_DATA_PATH is a folder and the
    // clash is about a file the program would write in it.
    std::vector<std::string> const solutionAndInput = {"OUTPUT_DATA_PATH (CalvoraRequest.request.xml)", "INPUT_DATA_PATH"};
    // Paths are relative to the case's directory, where the shell changes to before the program
    // starts. In "--generate sub/.. --parameters params.xml", sub/.. is that directory itself,
    // which holds params.xml, hence a refusal. Each program in the table also has a "distinct
    // files" case, so that one refusing everything would fail.
    return {
        // gantt_png <request> <response> <picture>
        {"gantt_png", "picture = response, same path", gantt + "req.xml resp.xml resp.xml",
         {"argument 3 (picture)", "argument 2 (response)"}, nothing},
        {"gantt_png", "picture = request, a link", gantt + "req.xml resp.xml pic.png",
         {"argument 3 (picture)", "argument 1 (request)"}, link("req.xml", "pic.png")},
        {"gantt_png", "picture = response, a hard link", gantt + "req.xml resp.xml pic.png",
         {"argument 3 (picture)", "argument 2 (response)"}, hardLink("resp.xml", "pic.png")},
        {"gantt_png", "picture = request, a .. form", gantt + "req.xml resp.xml sub/../req.xml",
         {"argument 3 (picture)", "argument 1 (request)"}, nothing},
        {"gantt_png", "distinct files", gantt + "req.xml resp.xml pic.png", {}, nothing},
        // zq_bench --in DIR --parameters FILE --out FILE --request FILE --generate DIR
        {"zq_bench", "--out = a file of --in", zq + "--in fab --out fab/lots.xml", {"--out", "--in"}, nothing},
        {"zq_bench", "--out = a new file in --in", zq + "--in fab --out ./fab/response.xml", {"--out", "--in"}, nothing},
        {"zq_bench", "--request = a hard link of a file of --in", zq + "--in fab --request r.xml",
         {"--request", "--in"}, hardLink("fab/routes.xml", "r.xml")},
        {"zq_bench", "--out = --request, same path", zq + "--in fab --out x.xml --request x.xml",
         {"--out", "--request"}, nothing},
        {"zq_bench", "--out = --request, new, two spellings", zq + "--in fab --out x.xml --request sub/../x.xml",
         {"--out", "--request"}, nothing},
        {"zq_bench", "--out = --request, a link to a new file", zq + "--in fab --out y.xml --request x.xml",
         {"--out", "--request"}, link("x.xml", "y.xml")},
        {"zq_bench", "--out = --parameters", zq + "--in fab --parameters params.xml --out ./params.xml",
         {"--out", "--parameters"}, nothing},
        {"zq_bench", "--request = --parameters, a link", zq + "--in fab --parameters params.xml --request p.xml",
         {"--request", "--parameters"}, link("params.xml", "p.xml")},
        {"zq_bench", "--generate = --in", zq + "--in fab --generate fab/", {"--generate", "--in"}, nothing},
        {"zq_bench", "--generate holds --parameters", zq + "--generate sub/.. --parameters params.xml",
         {"--generate", "--parameters"}, nothing},
        {"zq_bench", "distinct files", zq + "--in fab --parameters params.xml --out x.xml --request r.xml", {}, nothing},
        // veltrin_bench --in CFG (its INPUT_DATA_PATH, SCHEDULER_PARAMETERS_PATH, OUTPUT_DATA_PATH) --parameters --generate
        {"veltrin_bench", "OUTPUT_DATA_PATH = INPUT_DATA_PATH", veltrin + "--in c.cfg --save", solutionAndInput,
         configuration("c.cfg", sameDirectory)},
        {"veltrin_bench", "OUTPUT_DATA_PATH in INPUT_DATA_PATH", veltrin + "--in c.cfg --save", solutionAndInput,
         withSolution(configuration("c.cfg", insideInput))},
        {"veltrin_bench", "Solution.xml = --parameters", veltrin + "--in site.cfg --save --parameters output/Solution.xml",
         {"OUTPUT_DATA_PATH (Solution.xml)", "--parameters"}, withSolution(nothing)},
        {"veltrin_bench", "Solution.xml = SCHEDULER_PARAMETERS_PATH", veltrin + "--in c.cfg --save",
         {"OUTPUT_DATA_PATH (Solution.xml)", "SCHEDULER_PARAMETERS_PATH"},
         withSolution(configuration("c.cfg", parametersSolution))},
        {"veltrin_bench", "Solution.xml = --in", veltrin + "--in output/Solution.xml --save",
         {"OUTPUT_DATA_PATH (Solution.xml)", "--in"},
         [] { configuration("output/Solution.xml", "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=output")(); }},
        {"veltrin_bench", "--generate holds --parameters", veltrin + "--generate . --parameters params.xml",
         {"--generate", "--parameters"}, nothing},
        {"veltrin_bench", "distinct files", veltrin + "--in site.cfg --save --parameters params.xml", {}, nothing},
        // runner_bench --in CFG --parameters
        {"runner_bench", "OUTPUT_DATA_PATH = INPUT_DATA_PATH", runnerBench + "--in c.cfg", solutionAndInput,
         configuration("c.cfg", sameDirectory)},
        {"runner_bench", "Solution.xml = --parameters, a link", runnerBench + "--in site.cfg --parameters p.xml",
         {"OUTPUT_DATA_PATH (Solution.xml)", "--parameters"},
         [] { fs::copy_file("params.xml", "output/Solution.xml"); fs::create_symlink("output/Solution.xml", "p.xml"); }},
        {"runner_bench", "Solution.xml = SCHEDULER_PARAMETERS_PATH", runnerBench + "--in c.cfg",
         {"OUTPUT_DATA_PATH (Solution.xml)", "SCHEDULER_PARAMETERS_PATH"},
         withSolution(configuration("c.cfg", parametersSolution))},
        {"runner_bench", "distinct files", runnerBench + "--in site.cfg --parameters params.xml", {}, nothing},
        // zqVeltrinRunner -i CFG
        {"zqVeltrinRunner", "OUTPUT_DATA_PATH = INPUT_DATA_PATH", runner + "c.cfg", solutionAndInput,
         configuration("c.cfg", sameDirectory)},
        {"zqVeltrinRunner", "OUTPUT_DATA_PATH in INPUT_DATA_PATH", runner + "c.cfg", solutionAndInput,
         withSolution(configuration("c.cfg", insideInput))},
        {"zqVeltrinRunner", "Solution.xml = SCHEDULER_PARAMETERS_PATH", runner + "c.cfg",
         {"OUTPUT_DATA_PATH (Solution.xml)", "SCHEDULER_PARAMETERS_PATH"},
         withSolution(configuration("c.cfg", parametersSolution))},
        {"zqVeltrinRunner", "Solution.xml = --in, a hard link", runner + "c.cfg",
         {"OUTPUT_DATA_PATH (Solution.xml)", "--in"},
         [] {
             // The second pair of parentheses runs the step at once. The configuration has to be
             // on disk before the next line, as a hard link needs an existing file.
             configuration("c.cfg", "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=output")();
             // The two names now share one file, although neither path resolves to the other as a
             // symbolic link would. Comparing path text or following links cannot reveal this
             // clash; the identity of the file does.
             fs::create_hard_link("c.cfg", "output/Solution.xml");
         }},
        {"zqVeltrinRunner", "distinct files", runner + "site.cfg", {}, nothing},
        // dorvan --in DIR|PREFIX --parameters DIR|FILE --out DIR
        {"dorvan", "--out = --in", dorvan + "--in results --out results", {"--out", "--in"}, nothing},
        {"dorvan", "--out = --in, a link", dorvan + "--in link --out results", {"--out", "--in"},
         link("results", "link")},
        {"dorvan", "--out holds --in, a prefix", dorvan + "--in results/a --out ./sub/../results", {"--out", "--in"},
         nothing},
        {"dorvan", "--out = --parameters", dorvan + "--in in --parameters results --out results",
         {"--out", "--parameters"}, nothing},
        {"dorvan", "--out in --parameters", dorvan + "--in in --parameters . --out results",
         {"--out", "--parameters"}, nothing},
        {"dorvan", "distinct files, --out in --in (left out of its walk)",
         dorvan + "--in in --parameters sub --out in/results", {},
         [] {
             // Gives the folder named by --parameters a parameter file of its own, apart from both
             // the input and the output folder.
             fs::copy_file("params.xml", "sub/set.parameters.xml");
             // An output folder inside --in is accepted here, unlike one inside --parameters,
             // which the case before expects to be refused.
             fs::create_directory("in/results");
         }},
    };
}

// One of the paths of a run spelt otherwise, in the command or in the site
// configuration c.cfg.
struct SpeltCase {
    // Unlike RunFilesCase this has no control form: the test expects a refusal for each entry, so
    // named must not be empty.
    char const* program;
    char const* pair;
    std::string spelt;  // the path, relative to the working directory
    // When false, the test skips the spellings marked forFoldersOnly. Of the entries below, x.xml
    // is the one that is no folder.
    bool isFolder;
    // A function, because the spelling is known only inside the test's loop. It may also write
    // c.cfg, so it has to be called in the prepared directory and before the snapshot.
    std::function<std::string(std::string const& a_spelt)> command;
    std::vector<std::string> named;
};

std::vector<SpeltCase> speltCases() {
    programTest::CaseCommands const commands;
    // Plain string copies, which the lambdas below capture by value; they are called after this
    // function and its commands object are gone.
    std::string const zq = commands.zq;
    std::string const dorvan = commands.dorvan;
    // The site of c.cfg: INPUT_DATA_PATH input, OUTPUT_DATA_PATH spelt.
    auto const site = [](std::string const& a_program) {
        // For programs that take the path from their configuration. The spelling goes into c.cfg
        // and the command comes back unchanged: for ./input/out the file says
        // OUTPUT_DATA_PATH=./input/out, and the command still just names c.cfg.
        return [a_program](std::string const& a_spelt) {
            configuration("c.cfg", "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=" + a_spelt)();
            return a_program;
        };
    };
    std::vector<std::string> const solutionAndInput = {"OUTPUT_DATA_PATH (CalvoraRequest.request.xml)", "INPUT_DATA_PATH"};
    // One side of each pair is spelt and the other stays plain. The first entry varies the input
    // folder against the fixed output fab/nn.xml; the others vary an output.
    return {
        {"zq_bench", "--out in --in", "fab", true, [zq](std::string const& s) { return zq + "--in " + s + " --out fab/nn.xml"; },
         {"--out", "--in"}},
        {"zq_bench", "--out = --request, new", "x.xml", false,
         [zq](std::string const& s) { return zq + "--in fab --out " + s + " --request x.xml"; }, {"--out", "--request"}},
        {"zqVeltrinRunner", "OUTPUT_DATA_PATH in INPUT_DATA_PATH", "input/out", true,
         site(std::string(ZQVELTRINRUNNER) + " -i c.cfg"), solutionAndInput},
        {"runner_bench", "OUTPUT_DATA_PATH in INPUT_DATA_PATH", "input/out", true,
         site(std::string(RUNNER_BENCH) + " --seconds 1 --in c.cfg"), solutionAndInput},
        {"veltrin_bench", "OUTPUT_DATA_PATH in INPUT_DATA_PATH", "input/out", true,
         site(std::string(VELTRIN_BENCH) + " --seconds 1 --save --in c.cfg"), solutionAndInput},
        {"dorvan", "--out in --parameters", "sub/o3", true,
         [dorvan](std::string const& s) { return dorvan + "--in in --parameters sub --out " + s; },
         {"--out", "--parameters"}},
    };
}

// The reported cases of an output in an input folder or of two outputs in
// one file, with one of the two paths spelt in every way: each is refused
// before any work, as when spelt plainly.
TEST(ProgramRunFiles, EverySpellingOfAPathIsThatPath) {
    for (SpeltCase const& c : speltCases()) {
        for (testSupport::PathSpelling const& spelling : testSupport::pathSpellings("sub")) {
            // Such a spelling would not stand for the same path when applied to a file, so a
            // refusal could not be expected.
            if (spelling.forFoldersOnly && !c.isFolder) {
                continue;
            }
            std::string const name = std::string(c.program) + ", " + c.pair + ", spelt " + spelling.name;
            // Made anew for each spelling, so that files left by one run cannot change the next
            // one's result.
            SiteCopy const directory(fs::path(), "runFiles-");
            prepare(directory.root());
            testSupport::makeSpellingLinks();
            // The folders named by the entries exist before they are spelt, whichever entry is
            // running. x.xml is deliberately not created, as its entry is about a file that is
            // still new.
            fs::create_directories("input/out");
            fs::create_directories("sub/o3");
            fs::copy_file("params.xml", "sub/set.parameters.xml");
            // Must stay above the snapshot: for the site entries this call writes c.cfg, which
            // would otherwise count as a change made by the program.
            std::string const command = c.command(spelling.spell(c.spelt));
            std::map<std::string, std::string> const before = snapshot(directory.root());

            // The run's stdout.txt and stderr.txt go into the directory being compared, so the
            // check at the end relies on snapshot disregarding them. A program killed at the
            // timeout keeps exitCode -1 and fails the next check.
            programTest::Run const run = programTest::runIn(directory.root(), command, directory.root());
            EXPECT_EQ(run.exitCode, 1) << name << ": " << run.err;
            EXPECT_EQ(programTest::linesBesideWarnings(run.err).size(), 1u) << name << ": " << run.err;
            for (std::string const& argument : c.named) {
                // For --in this looks for a space, --in, a space and an opening quote. The
                // characters around the name keep a longer option that begins alike from matching,
                // and require the path to follow it.
                EXPECT_NE(run.err.find(" " + argument + " \""), std::string::npos) << name << ": " << run.err;
            }
            EXPECT_EQ(snapshot(directory.root()), before) << name;
        }
    }
}

TEST(ProgramRunFiles, AnOutputThatIsAnInputOrAnotherOutputIsRefusedBeforeAnyWork) {
    // The checks are EXPECT, so one failing case does not hide the later ones. An exception from a
    // make step, however, ends the whole test.
    for (RunFilesCase const& c : cases()) {
        std::string const name = std::string(c.program) + ", " + c.pair;
        SiteCopy const directory(fs::path(), "runFiles-");
        prepare(directory.root());
        // Needs the files that prepare lays out, and comes before the snapshot so that the links
        // and configurations it makes belong to the starting state.
        c.make();
        std::map<std::string, std::string> const before = snapshot(directory.root());

        programTest::Run const run = programTest::runIn(directory.root(), c.command, directory.root());
        // A control run writes its outputs, so the comparison with the earlier snapshot does not
        // apply and only the exit code is checked.
        if (c.named.empty()) {
            EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << name << ": " << run.err;
        EXPECT_EQ(programTest::linesBesideWarnings(run.err).size(), 1u) << name << ": " << run.err;
        for (std::string const& argument : c.named) {
            EXPECT_NE(run.err.find(" " + argument + " \""), std::string::npos) << name << ": " << run.err;
        }
        // Output printed before the refusal would show that work had already begun.
        EXPECT_EQ(run.out, "") << name;
        // Compares the whole directory, not just the clashing file, so a partial result left
        // elsewhere in it is noticed too.
        EXPECT_EQ(snapshot(directory.root()), before) << name;
    }
}

}  // namespace
