// A log sink's names meet other entries while the program runs: a second
// process swaps the sink's file for a link to the program's input as fast
// as it can, or plants links at the names a counter comes to next. The
// input stays whole, the program does its work, and every record a sink
// kept reaches one of its files.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/instrumentedBuild.h"

namespace {

namespace fs = boost::filesystem;
using programTest::prepare;
using programTest::snapshot;
using testSupport::SiteCopy;

std::string const TRACE = "[Core]\nFilter=\"%Severity% >= trace\"\n";

// A sink of every record; its lines are "LOG|<line id>|<message>".
std::string sink(std::string const& a_name, std::string const& a_keys) {
    return "[Sinks." + a_name + "]\nDestination=TextFile\nFormat=\"LOG|%LineID%|%Message%\"\n" + a_keys;
}

// A process that repeats a_step until it is ended (or the test is), counting
// the steps that did something in memory shared with the test.
class BusyProcess {
public:
    explicit BusyProcess(std::function<bool()> const& a_step) {
        void* const shared = ::mmap(nullptr, sizeof(std::atomic<unsigned long>), PROT_READ | PROT_WRITE,
                                    MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) {
            throw std::runtime_error("mmap failed");
        }
        m_count = new (shared) std::atomic<unsigned long>(0);
        pid_t const parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) {
                ::_exit(0);
            }
            for (;;) {
                if (a_step()) {
                    ++*m_count;
                }
            }
        }
    }
    ~BusyProcess() {
        stop();
        ::munmap(m_count, sizeof(std::atomic<unsigned long>));
    }
    BusyProcess(BusyProcess const&) = delete;
    BusyProcess& operator=(BusyProcess const&) = delete;

    // Ends the process; the number of steps that did something.
    unsigned long stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        return m_count->load();
    }

private:
    pid_t m_pid = -1;
    std::atomic<unsigned long>* m_count = nullptr;
};

// While gantt_png starts with a sink "run.log" beside the request it reads,
// another process swaps run.log for a symbolic or a hard link to the
// request, and back, again and again. Whatever the name is when the sink
// opens it, the request is never emptied or written: each run draws its
// chart (a sink that finds the request at its name is left out and says
// so). (The request was emptied to one log line in a few runs of a hundred,
// and the program failed on it.)
TEST(ProgramSinkFileRaces, ARequestSwappedWithTheSinksFileStaysWhole) {
    unsigned const nmbRuns = 100;
    for (bool const hardLink : {false, true}) {
        char const* const kind = hardLink ? "a hard link" : "a symbolic link";
        SiteCopy const directory(fs::path(), "sinkRaces-");
        fs::path const root = fs::canonical(directory.root());
        prepare(root);
        std::string const request = SiteCopy::read(root / "req.xml");
        SiteCopy::write("log.ini", TRACE + sink("F", "FileName=\"run.log\"\n"));
        SiteCopy::write("run.log", "earlier\n");
        if (hardLink) {
            fs::create_hard_link(root / "req.xml", root / ".other");
        } else {
            fs::create_symlink("req.xml", root / ".other");
        }
        std::string const name = (root / "run.log").string();
        std::string const other = (root / ".other").string();
        unsigned nmbChanged = 0;
        unsigned nmbFailed = 0;
        unsigned nmbLeftOut = 0;
        unsigned long nmbSwaps = 0;
        {
            BusyProcess swapper([&name, &other] {
                return ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
            });
            for (unsigned run = 0; run < nmbRuns; ++run) {
                fs::remove(root / "p.png");
                programTest::Run const result = programTest::runIn(
                    root, programTest::CaseCommands().gantt + "req.xml resp.xml p.png", root);
                nmbChanged += SiteCopy::read(root / "req.xml") != request ? 1 : 0;
                bool const drawn = result.exitCode == 0 && fs::is_regular_file(root / "p.png");
                nmbFailed += drawn ? 0 : 1;
                nmbLeftOut += result.err.find("sink [Sinks.F] left out") != std::string::npos ? 1 : 0;
                EXPECT_TRUE(drawn) << kind << ", run " << run << ": " << result.err;
            }
            nmbSwaps = swapper.stop();
        }
        std::cout << "[ figures  ] " << kind << ": runs " << nmbRuns << ", swaps " << nmbSwaps
                  << ", requests changed " << nmbChanged << ", runs failed " << nmbFailed << ", sinks left out "
                  << nmbLeftOut << std::endl;
        EXPECT_EQ(nmbChanged, 0u) << kind;
        EXPECT_EQ(fs::hard_link_count(root / "req.xml"), hardLink ? 2u : 1u) << kind;
    }
}

// The line ids of the records in the files, each as often as it is there.
std::multiset<std::string> lineIds(std::vector<std::string> const& a_files) {
    std::multiset<std::string> ids;
    for (std::string const& file : a_files) {
        std::istringstream lines(SiteCopy::read(file));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("LOG|", 0) == 0) {
                ids.insert(line.substr(4, line.find('|', 4) - 4));
            }
        }
    }
    return ids;
}

// Links (symbolic and hard) to the program's input at names a sink's counter
// comes to, planted before the run and, by another process, while it runs:
// each such name is passed, the counter goes on, and every record reaches
// the sink's files once, as a sink beside it with a fixed name has them;
// the input is unchanged and no record is said to be dropped. (Such a link
// refused the whole folder: the records of its name were lost, with a
// notice that the sink drops its records while the next ones were written.)
TEST(ProgramSinkFileRaces, LinksAtACountersComingNamesTakeNoRecord) {
    struct Case {
        char const* program;
        std::string command;
        fs::path input;  // the file the links lead to
        fs::path inputFolder;
    };
    programTest::CaseCommands const c;
    std::vector<Case> const cases{
        {"dorvan", std::string(DORVAN) + " --maxTime " + testSupport::scheduleTime(1000) + " -i qin -o o -s",
         "qin/ta01.txt", "qin"},
        {"zq_bench", c.zq + "--in fab --out r.xml", "fab/lots.xml", "fab"},
    };
    for (Case const& k : cases) {
        SiteCopy const directory(fs::path(), "sinkRaces-");
        fs::path const root = fs::canonical(directory.root());
        prepare(root);
        fs::create_directories(root / "qin");
        fs::create_directories(root / "o");
        fs::create_directories(root / "logs");
        fs::copy_file(TA01_FILE, root / "qin" / "ta01.txt");
        SiteCopy::write("log.ini",
                        TRACE + sink("Kept", "FileName=\"kept.log\"\nFilter=\"%LineID% <= 60\"\n") +
                            sink("F", "FileName=\"logs/p_%N.log\"\nRotationSize=1\nFilter=\"%LineID% <= 60\"\n"));
        fs::path const input = root / k.input;
        fs::create_symlink(input, root / "logs" / "p_3.log");
        fs::create_symlink("../" + k.input.string(), root / "logs" / "p_6.log");
        fs::create_hard_link(input, root / "logs" / "p_7.log");
        std::map<std::string, std::string> const inputs = snapshot(root / k.inputFolder);

        // Once the sink has made p_<n>.log, links at p_<n+2>.log and
        // p_<n+3>.log, unless they are taken.
        fs::path const logs = root / "logs";
        unsigned long nmbPlanted = 0;
        programTest::Run run;
        {
            unsigned next = 8;
            BusyProcess planter([&logs, &input, next]() mutable {
                if (next > 60 || !fs::exists(logs / ("p_" + std::to_string(next) + ".log"))) {
                    ::usleep(200);
                    return false;
                }
                bool const made =
                    ::symlink(input.c_str(), (logs / ("p_" + std::to_string(next + 2) + ".log")).c_str()) == 0;
                bool const linked =
                    ::link(input.c_str(), (logs / ("p_" + std::to_string(next + 3) + ".log")).c_str()) == 0;
                next += 4;
                return made || linked;
            });
            run = programTest::runIn(root, k.command, root);
            nmbPlanted = planter.stop();
        }
        EXPECT_EQ(run.exitCode, 0) << k.program << ": " << run.err;
        EXPECT_EQ(run.err.find("drops its records"), std::string::npos) << k.program << ": " << run.err;
        EXPECT_EQ(snapshot(root / k.inputFolder), inputs) << k.program;
        std::multiset<std::string> const kept = lineIds({(root / "kept.log").string()});
        std::multiset<std::string> const written = lineIds(programTest::regularFiles(logs));
        EXPECT_GE(kept.size(), 10u) << k.program;
        EXPECT_EQ(written, kept) << k.program;
        std::cout << "[ figures  ] " << k.program << ": records " << written.size() << " of " << kept.size()
                  << ", links planted while it ran " << nmbPlanted << std::endl;
    }
}

}  // namespace
