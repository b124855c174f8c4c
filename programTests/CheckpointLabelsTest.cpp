// search_time_bench labels each checkpoint with the shortest text that reads
// back as exactly its seconds, in the form its command line takes, so that a
// header's labels given back as --checkpoints name the same checkpoints; its
// summary compares the checkpoints of its files as the values the labels name.
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/taillardJobShop.h"

#ifdef SEARCH_TIME_BENCH

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

// The checkpoint texts of the first header line: the labels "makespan@<text>s".
std::vector<std::string> checkpointLabels(std::string const& a_out) {
    std::istringstream header(a_out.substr(0, a_out.find('\n')));
    std::vector<std::string> labels;
    for (std::string field; std::getline(header, field, '\t');) {
        if (field.rfind("makespan@", 0) == 0 && field.back() == 's') {
            labels.push_back(field.substr(9, field.size() - 10));
        }
    }
    return labels;
}

std::string joined(std::vector<std::string> const& a_texts) {
    std::string text;
    for (std::string const& item : a_texts) {
        text += (text.empty() ? "" : ",") + item;
    }
    return text;
}

// A run's output of the given checkpoint labels: a header, one line.
std::string results(std::vector<std::string> const& a_labels) {
    std::string header = "instance\tsize\tseed\tbestKnown";
    std::string line = "ta\t3x3\t0\t10";
    for (std::string const& label : a_labels) {
        header += "\tmakespan@" + label + "s\tgap%@" + label + "s";
        line += "\t12\t20.00";
    }
    return header + "\tconstructions\tevaluatedMoves\tlastImprovement[s]\n" + line + "\t1\t100\t0.01\n";
}

TEST(ProgramCheckpointLabels, SearchTimeBenchLabelsReadBackAsTheirCheckpoints) {
    SiteCopy const site(fs::path(), "labels-");
    SiteCopy::write(site.root() / "ta.txt", testSupport::taillardJobShop(3, 3));
    struct Case {
        std::string checkpoints;          // as given
        std::vector<std::string> labels;  // as printed
    };
    // Each run lasts its last checkpoint. Its exit code does not count: the
    // shortest ones end before the first schedule.
    std::vector<Case> const cases{
        {"0.0000001,0.0000002", {"0.0000001", "0.0000002"}},
        {"000.0000001,.3,0.3000001", {"0.0000001", "0.3", "0.3000001"}},
        {"0.01000,00.02", {"0.01", "0.02"}},
    };
    for (Case const& c : cases) {
        testSupport::TemporaryDirectory const output("labels-output-");
        std::string const command = std::string(SEARCH_TIME_BENCH) + " --parameters " LOCAL_SEARCH_PARAMETERS
                                                                     " --threads 1 --seeds 1 --checkpoints ";
        programTest::Run const run = programTest::runIn(site.root(), command + c.checkpoints + " ta.txt", output.path());
        EXPECT_EQ(checkpointLabels(run.out), c.labels) << c.checkpoints << "\n" << run.out << run.err;
        // Given back, the labels name the same checkpoints.
        programTest::Run const again =
            programTest::runIn(site.root(), command + joined(c.labels) + " ta.txt", output.path());
        EXPECT_EQ(checkpointLabels(again.out), c.labels) << again.out << again.err;
    }
}

TEST(ProgramCheckpointLabels, SearchTimeBenchSummaryComparesCheckpointsAsValues) {
    SiteCopy const site(fs::path(), "summary-labels-");
    SiteCopy::write(site.root() / "a", results({"0.3", "0.3000001"}));
    SiteCopy::write(site.root() / "b", results({"0.3", "0.3000002"}));
    SiteCopy::write(site.root() / "c", results({"0.30", "0.3000001"}));
    // Labels the program wrote before: in the stream's default form.
    SiteCopy::write(site.root() / "exponent", results({"1e-07"}));
    SiteCopy::write(site.root() / "merged", results({"0.3", "0.3"}));
    SiteCopy::write(site.root() / "unpaired",
                    "instance\tsize\tseed\tbestKnown\tmakespan@0.3s\tgap%@0.30s\tconstructions\tevaluatedMoves\t"
                    "lastImprovement[s]\nta\t3x3\t0\t10\t12\t20.00\t1\t100\t0.01\n");
    struct Case {
        std::string files;
        int exitCode;
        std::string line;  // of the standard output, or the error's
    };
    std::vector<Case> const cases{
        {"a c", 0, "| Class | Runs | Mean gap 0.3s | Worst 0.3s | Mean gap 0.3000001s | Worst 0.3000001s |"},
        {"c a", 0, "runs=2 worseLater=0 withoutSchedule=0"},
        {"a b", 1,
         "search_time_bench: 'b': other checkpoints (0.3s, 0.3000002s) than the files before (0.3s, 0.3000001s)"},
        {"exponent", 1,
         "search_time_bench: 'exponent' line 1: the label 'makespan@1e-07s' names no checkpoint in the seconds "
         "--checkpoints takes"},
        {"merged", 1, "search_time_bench: 'merged' line 1: the label 'makespan@0.3s' does not follow a smaller checkpoint"},
        {"unpaired", 1, "search_time_bench: 'unpaired' line 1: the label 'makespan@0.3s' is not followed by 'gap%@0.3s'"},
    };
    for (Case const& c : cases) {
        testSupport::TemporaryDirectory const output("summary-labels-output-");
        programTest::Run const run =
            programTest::runIn(site.root(), std::string(SEARCH_TIME_BENCH) + " --summary " + c.files, output.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.files << ": " << run.err;
        std::string const& text = c.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.line + "\n"), std::string::npos) << c.files << ": " << run.out << run.err;
        if (c.exitCode != 0) {
            EXPECT_EQ(run.out, "") << c.files;
        }
    }
}

}  // namespace

#endif
