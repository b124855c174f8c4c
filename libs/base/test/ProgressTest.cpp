// What counts as progress of a program on its way out (base::Progress), and
// the watch of a stopping program (base::Interruption) that judges by it: a
// program that makes progress saves its result however little processor time
// it gets; one that makes none is ended after the grace period, saying so.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "base/progress/Progress.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/LoadedCore.h"
#include "testSupport/NoLeakCheckAtExit.h"
#include "testSupport/ThreadTurns.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/countOccurrences.h"

namespace progressTest {
namespace {

namespace fs = boost::filesystem;
using namespace std::chrono_literals;

// A thread that begins an activity (or none) and then, until the end, either
// uses the processor or stands still in a read that returns only at the end.
class Worker {
public:
    Worker(bool a_activity, bool a_busy) {
        if (::pipe(m_ends) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_thread = std::thread([this, a_activity, a_busy] {
            m_id.store(::gettid());
            std::optional<base::Progress::Activity> activity;
            if (a_activity) {
                activity.emplace("working");
            }
            m_started.store(true);
            if (a_busy) {
                volatile double sum = 0;
                while (!m_done.load()) {
                    for (int i = 0; i < 1000; ++i) {
                        sum = sum + i * 0.5;
                    }
                }
            } else {
                char byte = 0;
                [[maybe_unused]] ssize_t const read = ::read(m_ends[0], &byte, 1);
            }
        });
        while (!m_started.load()) {
            std::this_thread::sleep_for(1ms);
        }
        // In its read by then, or well under way.
        std::this_thread::sleep_for(20ms);
    }
    ~Worker() {
        m_done.store(true);
        [[maybe_unused]] ssize_t const written = ::write(m_ends[1], "x", 1);
        m_thread.join();
        ::close(m_ends[0]);
        ::close(m_ends[1]);
    }
    Worker(Worker const&) = delete;
    Worker& operator=(Worker const&) = delete;

    pid_t id() const { return m_id.load(); }  // the kernel's id of the thread
    // The processor time the thread has used (ns).
    std::int64_t processorTime() {
        clockid_t clock{};
        timespec time{};
        if (::pthread_getcpuclockid(m_thread.native_handle(), &clock) != 0 || ::clock_gettime(clock, &time) != 0) {
            throw std::runtime_error("no processor time");
        }
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    }

private:
    int m_ends[2] = {-1, -1};
    std::atomic<pid_t> m_id{0};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A file open for writing, whose growth counts as progress where a save
// writes it (base::Progress::WrittenFile).
class File {
public:
    explicit File(bool a_written) : m_directory("progress-") {
        m_descriptor = ::open((m_directory.path() / "file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (m_descriptor < 0) {
            throw std::runtime_error("open failed");
        }
        if (a_written) {
            m_written.emplace(m_descriptor);
        }
    }
    ~File() {
        m_written.reset();
        ::close(m_descriptor);
    }
    File(File const&) = delete;
    File& operator=(File const&) = delete;

    // As a write the kernel holds does: no mark, but the file grows.
    void grow() const { [[maybe_unused]] ssize_t const written = ::write(m_descriptor, "grown\n", 6); }
    // As a write that rewrites what is there.
    void rewrite() const { [[maybe_unused]] ssize_t const written = ::pwrite(m_descriptor, "x", 1, 0); }

private:
    testSupport::TemporaryDirectory m_directory;
    int m_descriptor = -1;
    std::optional<base::Progress::WrittenFile> m_written;
};

// Between two looks of an observer, made while the setting lives.
TEST(Progress, WhatCountsAsProgressBetweenTwoLooks) {
    std::unique_ptr<base::Progress::Activity> activity;  // of this thread, during one case
    std::shared_ptr<File> file;                          // of one case
    struct Case {
        char const* name;
        std::function<std::shared_ptr<void>()> setting;  // what lives during both looks
        std::function<void()> between;                   // what happens between them
        bool progress;
    };
    auto const worker = [](bool a_activity, bool a_busy) {
        return [a_activity, a_busy] { return std::make_shared<Worker>(a_activity, a_busy); };
    };
    auto const nothing = [] { return std::shared_ptr<void>(); };
    auto const begin = [&activity] { activity = std::make_unique<base::Progress::Activity>("a"); };
    auto const end = [&activity] { activity.reset(); };
    auto const open = [&file](bool a_written) {
        return [&file, a_written] {
            file = std::make_shared<File>(a_written);
            file->grow();  // before the first look
            return file;
        };
    };
    auto const grow = [&file] { file->grow(); };
    auto const rewrite = [&file] { file->rewrite(); };
    std::vector<Case> const cases{
        {"nothing", nothing, [] {}, false},
        {"a mark", nothing, [] { base::Progress::mark(); }, true},
        {"an activity begun", nothing, begin, true},
        {"an activity ended", [&] { begin(); return nullptr; }, end, true},
        {"an activity whose thread works", worker(true, true), [] {}, true},
        {"an activity whose thread stands in a read", worker(true, false), [] {}, false},
        {"a thread that works without an activity", worker(false, true), [] {}, false},
        {"a written file that grows", open(true), grow, true},
        {"a written file that keeps its size", open(true), rewrite, false},
        {"a file that grows, written by no save", open(false), grow, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<void> const setting = c.setting();
        base::Progress::Observer observer;
        c.between();
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(observer.look(), c.progress);
        activity.reset();
        file.reset();
    }
}

// A thread kept ready to run but off the processor for longer than the grace
// period (at the lowest priority beside many busy threads on its core,
// testSupport::LoadedCore::Share::Starved), as on a machine
// far busier than its cores: while it does an activity, every look sees
// progress, though its processor time stays as it was; without an activity,
// or standing in a read there, no look does. Where the machine cannot keep
// the thread off the processor that long (the test runs at the idle policy,
// with one core, or the scheduler gives it turns all the same), the looks are
// still checked and the test says that it could not be made.
TEST(Progress, AThreadReadyToRunButWithoutAProcessorIsWorking) {
    if (testSupport::LoadedCore::nmbUsableCores() < 2) {
        GTEST_SKIP() << "a starved thread needs a core of its own beside the test's: the test may use one core only";
    }
    struct Case {
        char const* name;
        bool activity;
        bool busy;  // ready to run throughout, or standing in a read
        bool progress;
    };
    std::vector<Case> const cases{
        {"an activity whose thread is ready to run", true, true, true},
        {"a thread ready to run without an activity", false, true, false},
        {"an activity whose thread stands in a read", true, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Worker worker(c.activity, c.busy);
        // Ends first: the busy threads leave the core to the worker, which
        // can then see that it is done.
        testSupport::LoadedCore const core(testSupport::LoadedCore::Share::Starved);
        if (!core.holds()) {
            GTEST_SKIP() << "the test runs at a priority so low (the idle policy) that the busy threads it may start "
                            "cannot keep a thread that is ready to run off the processor";
        }
        core.takeThread(worker.id());
        std::this_thread::sleep_for(100ms);  // any turn it still had is over
        base::Progress::Observer observer;
        std::int64_t lastTime = worker.processorTime();
        auto const start = std::chrono::steady_clock::now();
        auto lastTurn = start;  // when its processor time last grew
        int nmbLooks = 0;
        int nmbTurns = 0;
        int nmbOtherwise = 0;  // looks that saw otherwise
        while (std::chrono::steady_clock::now() - lastTurn < 5500ms &&
               std::chrono::steady_clock::now() - start < 60s) {
            std::this_thread::sleep_for(100ms);
            bool const progress = observer.look();
            std::int64_t const time = worker.processorTime();
            if (time != lastTime) {
                lastTime = time;
                lastTurn = std::chrono::steady_clock::now();
                ++nmbTurns;
            }
            ++nmbLooks;
            nmbOtherwise += progress != c.progress ? 1 : 0;
        }
        // What a look sees does not depend on how often the thread got turns.
        EXPECT_EQ(nmbOtherwise, 0) << "of " << nmbLooks << " looks";
        if (std::chrono::steady_clock::now() - lastTurn < 5500ms) {
            GTEST_SKIP() << "the machine could not keep a thread that is ready to run off the processor for 5.5 s: "
                         << "it got " << nmbTurns << " turns in 60 s beside busy threads of "
                         << core.weightRatio() << " times its weight";
        }
    }
}

// The activity begun last of those that live and name their work names what
// the program does, whichever thread began it.
TEST(Progress, TheActivityBegunLastNamesWhatTheProgramDoes) {
    EXPECT_EQ(base::Progress::describe(), "");
    auto outer = std::make_unique<base::Progress::Activity>("scheduling 'fab'");
    EXPECT_EQ(base::Progress::describe(), "scheduling 'fab'");
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    std::thread other([&] {
        base::Progress::Activity const inner("writing the response to 'response.xml'");
        base::Progress::Activity const unnamed("");  // names no work
        std::unique_lock<std::mutex> lock(mutex);
        step = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return step == 2; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return step == 1; });
    }
    EXPECT_EQ(base::Progress::describe(), "writing the response to 'response.xml'");
    // The outer one ends first: the inner one still names it.
    outer.reset();
    EXPECT_EQ(base::Progress::describe(), "writing the response to 'response.xml'");
    {
        std::lock_guard<std::mutex> const lock(mutex);
        step = 2;
    }
    changed.notify_all();
    other.join();
    EXPECT_EQ(base::Progress::describe(), "");
}

std::string readText(fs::path const& a_file) {
    std::ifstream file(a_file.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits until the probe in the directory waits for the stop: for 30 s, as
// many times longer as a_slowdown tells that other work of the machine slowed
// the test down since the wait began.
void awaitStoppable(fs::path const& a_directory, std::function<double()> const& a_slowdown = [] { return 1.0; }) {
    auto const start = std::chrono::steady_clock::now();
    while (!fs::exists(a_directory / "stoppable") && std::chrono::steady_clock::now() - start < 30s * a_slowdown()) {
        std::this_thread::sleep_for(1ms);
    }
}

// The probe (saveProbe compute or stall) in a directory, its standard error
// into a file there, or into a full pipe that no one reads.
class Probe {
public:
    Probe(fs::path const& a_directory, std::vector<std::string> a_arguments, bool a_fullPipe = false) {
        a_arguments.insert(a_arguments.begin(), SAVE_PROBE);
        std::vector<char*> argv;
        for (std::string& argument : a_arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::string const error = (a_directory / "stderr.txt").string();
        if (a_fullPipe) {
            fillPipe();
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            int const file =
                a_fullPipe ? m_pipe[1] : ::open(error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || ::chdir(a_directory.c_str()) != 0) {
                ::_exit(127);
            }
            ::dup2(file, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Probe() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int const end : m_pipe) {
            if (end >= 0) {
                ::close(end);
            }
        }
    }
    Probe(Probe const&) = delete;
    Probe& operator=(Probe const&) = delete;

    pid_t pid() const { return m_pid; }
    // Whether it has ended; it is left for ended() to collect.
    bool hasEnded() const {
        siginfo_t info{};
        return m_pid > 0 && ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == m_pid;
    }
    // The wait status once it has ended.
    std::optional<int> ended() {
        int status = 0;
        if (m_pid < 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid) {
            return std::nullopt;
        }
        m_pid = -1;
        return status;
    }

private:
    // A pipe whose buffer is full: a write to it stands still.
    void fillPipe() {
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            throw std::runtime_error("pipe failed");
        }
        std::string const block(4096, 'x');
        while (::write(m_pipe[1], block.data(), block.size()) > 0) {
        }
        ::fcntl(m_pipe[1], F_SETFL, 0);  // blocking again
    }

    pid_t m_pid = -1;
    int m_pipe[2] = {-1, -1};
};

std::string const FILE_LOG =
    "[Core]\nFilter=\"%Severity% >= warning\"\n[Sinks.File]\nDestination=TextFile\nFileName=\"run.log\"\n"
    "Format=\"%Severity%|%Message%\"\nAutoFlush=true\n";
// The same with a console sink beside the file: each still has the message once.
std::string const CONSOLE_AND_FILE_LOG = FILE_LOG + "[Sinks.Console]\nDestination=Console\nFormat=\"console|%Message%\"\n";

// After a first SIGTERM the probe computes for 100 ms of processor time on
// its way out (or stands still), with a processor of its own or on a loaded
// one, where its threads get about 1.5 % of the core and 100 ms last several
// seconds: a probe that makes progress, by the processor time its activity's
// thread gets or by marks, saves its result and exits with 143 however long
// it takes; so does one whose working thread is starved (it waits for each
// turn longer than the grace period, and computes for 1 ms). One that stands
// still is ended about 5 s after the signal (its end takes longer where other
// work of the machine slows it down), saying once what it was doing, on
// standard error and in its log (once on standard error also where the log
// has a console sink; in its log also when its standard error is a full pipe,
// where its line stands still). The probes run side by side. A loaded probe
// that ends within the grace period all the same shows nothing of the watch:
// where the machine cannot load the cores so (one or two cores, a test at the
// idle policy), the test says so after checking the rest.
TEST(InterruptionWatch, AProgramThatMakesProgressSavesHoweverLittleProcessorTimeItGets) {
    if (testSupport::LoadedCore::nmbUsableCores() < 3) {
        GTEST_SKIP() << "a loaded and a starving core and one for the test are needed: the test may use "
                     << testSupport::LoadedCore::nmbUsableCores() << " cores";
    }
    enum class Load {
        None,
        Loaded,   // the process on the loaded core
        Starved,  // its main thread, which works on its way out, on the starving core
    };
    struct Case {
        char const* name;
        std::vector<std::string> arguments;  // after the target
        Load load;
        std::string const* logIni;  // none: the built-in settings
        bool fullPipe;  // standard error is a full pipe
        bool saved;
    };
    std::vector<Case> const cases{
        {"activity, a processor of its own", {"compute", "100"}, Load::None, nullptr, false, true},
        {"activity, loaded", {"compute", "100"}, Load::Loaded, nullptr, false, true},
        {"marks, loaded", {"compute", "100", "marks"}, Load::Loaded, nullptr, false, true},
        {"activity, starved", {"compute", "1"}, Load::Starved, nullptr, false, true},
        {"standing still", {"stall"}, Load::None, nullptr, false, false},
        {"standing still, loaded", {"stall"}, Load::Loaded, nullptr, false, false},
        {"standing still, log file", {"stall"}, Load::None, &FILE_LOG, false, false},
        {"standing still, log file and console", {"stall"}, Load::None, &CONSOLE_AND_FILE_LOG, false, false},
        {"standing still, log file, standard error a full pipe", {"stall"}, Load::None, &FILE_LOG, true, false},
        {"standing still, log file, standard error a full pipe, loaded", {"stall"}, Load::Loaded, &FILE_LOG, true,
         false},
    };
    struct Running {
        Case const* c;
        std::unique_ptr<testSupport::TemporaryDirectory> directory;
        std::unique_ptr<Probe> probe;
        std::chrono::steady_clock::time_point signalled;
        std::optional<int> status;
        double seconds = 0;  // from the signal to the end
        testSupport::LoadedCore const* core = nullptr;  // that it was taken onto
        testSupport::LoadedCore::Reading load{};        // of that core (else the loaded one) at the signal
        double slowdown = 1;  // from the signal to the end, as other work of the machine slows that core
    };
    std::vector<Running> running;
    testSupport::LoadedCore const loaded;
    std::optional<testSupport::LoadedCore> starving;
    // How many times slower than with their cores to themselves the busy
    // threads of either core ran since the readings: as many times longer
    // the test waits.
    using Readings = std::pair<testSupport::LoadedCore::Reading, testSupport::LoadedCore::Reading>;
    auto const readNow = [&] {
        return Readings(loaded.loadNow(), starving ? starving->loadNow() : testSupport::LoadedCore::Reading{});
    };
    auto const slowdownSince = [&](Readings const& a_then) {
        return std::max(loaded.slowdownSince(a_then.first), starving ? starving->slowdownSince(a_then.second) : 1.0);
    };
    for (Case const& c : cases) {
#if defined(__SANITIZE_THREAD__)
        // Instrumented, a program on a loaded core needs far more than the
        // grace period to say that it ends and to end.
        if (c.load != Load::None) {
            continue;
        }
#endif
        Running run{&c, std::make_unique<testSupport::TemporaryDirectory>("watch-"), nullptr, {}, {}};
        fs::path const target = run.directory->path() / "target.xml";
        run.directory->write("target.xml", "old\n");
        if (c.logIni != nullptr) {
            run.directory->write("log.ini", *c.logIni);
        }
        std::vector<std::string> arguments{c.arguments.front(), target.string()};
        arguments.insert(arguments.end(), c.arguments.begin() + 1, c.arguments.end());
        std::unique_ptr<testSupport::NoLeakCheckAtExit> const noLeakCheck =
            c.load != Load::None ? std::make_unique<testSupport::NoLeakCheckAtExit>() : nullptr;
        if (c.load == Load::Starved && !starving) {
            starving.emplace(testSupport::LoadedCore::Share::Starved);
            if (!starving->holds()) {
                GTEST_SKIP() << "the test runs at a priority so low (the idle policy) that the busy threads it may "
                                "start cannot starve a probe's thread";
            }
        }
        run.probe = std::make_unique<Probe>(run.directory->path(), arguments, c.fullPipe);
        running.push_back(std::move(run));
    }
    for (Running& run : running) {
        // Signalled in its stoppable phase, waiting for the stop.
        awaitStoppable(run.directory->path(), [&slowdownSince, begun = readNow()] { return slowdownSince(begun); });
        if (run.c->load == Load::Loaded) {
            run.core = &loaded;
            loaded.take(run.probe->pid());
        } else if (run.c->load == Load::Starved) {
            run.core = &*starving;
            starving->takeThread(run.probe->pid());
        }
        ::kill(run.probe->pid(), SIGTERM);
        run.signalled = std::chrono::steady_clock::now();
        run.load = (run.core != nullptr ? *run.core : loaded).loadNow();
    }
    // For two minutes (the starved probe takes about one), as much longer as
    // other work of the machine slows the cores down.
    Readings const begun = readNow();
    auto const start = std::chrono::steady_clock::now();
    for (std::size_t nmbEnded = 0;
         nmbEnded < running.size() && std::chrono::steady_clock::now() - start < 120s * slowdownSince(begun);) {
        std::this_thread::sleep_for(5ms);
        for (Running& run : running) {
            if (!run.status && (run.status = run.probe->ended())) {
                run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.signalled).count();
                run.slowdown = (run.core != nullptr ? *run.core : loaded).slowdownSince(run.load);
                ++nmbEnded;
            }
        }
    }
    std::string notHeld;  // the loaded probes that ended within the grace period
    for (Running& run : running) {
        Case const& c = *run.c;
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run.status) << "still running after the wait";
        int const status = *run.status;
        fs::path const directory = run.directory->path();
        std::string const error = readText(directory / "stderr.txt");
        std::string const said = "Stopped by SIGTERM: computing the probe's result made no progress for 5 s; "
                                 "the result was not saved.";
        if (c.saved) {
            ASSERT_TRUE(WIFEXITED(status)) << status << ": " << error;
            EXPECT_EQ(WEXITSTATUS(status), 143) << error;
            EXPECT_EQ(readText(directory / "target.xml"), "new\n");
            EXPECT_EQ(testSupport::countOccurrences(error, "Stopped by"), 0u) << error;
            if (c.load != Load::None && run.seconds <= 5.0) {
                notHeld += std::string(notHeld.empty() ? "" : "; ") + c.name + " ended " +
                           std::to_string(run.seconds) + " s after the signal";
            }
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status << ": " << error;
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
            EXPECT_GE(run.seconds, 5.0);
            // An instrumented probe takes longer to say so and to end.
            EXPECT_LT(run.seconds, 5.0 + 3.0 * testSupport::INSTRUMENTED_SLOWDOWN * run.slowdown)
                << "slowed down " << run.slowdown << " times";
            EXPECT_EQ(readText(directory / "target.xml"), "old\n");
            if (c.fullPipe) {
                // Its line stands in the pipe: its record is written all the same.
                EXPECT_EQ(readText(directory / "run.log"), "error|" + said + "\n");
                continue;
            }
            EXPECT_EQ(testSupport::countOccurrences(error, said), 1u) << error;
            if (c.logIni != nullptr) {
                EXPECT_EQ(error, said + "\n");
                EXPECT_EQ(readText(directory / "run.log"), "error|" + said + "\n");
            }
        }
    }
    if (!notHeld.empty()) {
        GTEST_SKIP() << "the machine gave the loaded probes more than their share, so that their computation did not "
                        "outlast the grace period: "
                     << notHeld;
    }
}

// A probe that saves its result after a first SIGTERM and whose exit then
// stands still, after its log is closed: it is ended about 5 s later, saying
// so once on standard error; the record that its log would have had is left
// out, with no object of the closed log touched. Where other work of the
// machine slows it down, its end comes as much later as its threads (and the
// test's, which looks for the end) waited for a processor meanwhile, as the
// system counts it for each thread.
TEST(InterruptionWatch, AnExitThatStandsStillOnceTheLogIsClosedIsEndedWithItsLineAlone) {
    testSupport::TemporaryDirectory const directory("watch-exit-");
    directory.write("target.xml", "old\n");
    directory.write("log.ini", FILE_LOG);
    Probe probe(directory.path(), {"compute", (directory.path() / "target.xml").string(), "100", "exitStandsStill"});
    pid_t const self = ::gettid();
    {
        testSupport::ThreadTurns probeTurns(probe.pid());
        testSupport::ThreadTurns ownTurns(::getpid(), self);
        awaitStoppable(directory.path(), [&probeTurns, &ownTurns] {
            probeTurns.look();
            ownTurns.look();
            return 1.0 + (probeTurns.waitedSeconds() + ownTurns.waitedSeconds()) / 30.0;
        });
    }
    ::kill(probe.pid(), SIGTERM);
    auto const signalled = std::chrono::steady_clock::now();
    testSupport::ThreadTurns probeTurns(probe.pid());
    testSupport::ThreadTurns ownTurns(::getpid(), self);
    double lastOwnWait = 0;  // the test's wait for the turn in which it last looked
    while (std::chrono::steady_clock::now() - signalled <
           60s + std::chrono::duration<double>(probeTurns.waitedSeconds())) {
        std::this_thread::sleep_for(5ms);
        double const before = ownTurns.waitedSeconds();
        ownTurns.look();
        lastOwnWait = ownTurns.waitedSeconds() - before;
        // Once it has ended, before it is collected: its main thread's account.
        probeTurns.look();
        if (probe.hasEnded()) {
            break;
        }
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    std::optional<int> const status = probe.ended();
    ASSERT_TRUE(status) << "still running after the wait";
    std::string const error = readText(directory.path() / "stderr.txt");
    ASSERT_TRUE(WIFSIGNALED(*status)) << *status << ": " << error;
    EXPECT_EQ(WTERMSIG(*status), SIGTERM);
    EXPECT_GE(seconds, 5.0);
    double const bound = 5.0 + 3.0 * testSupport::INSTRUMENTED_SLOWDOWN;
    bool const waitsKnown = probeTurns.known() && ownTurns.known();
    if (waitsKnown) {
        EXPECT_LT(seconds, bound + probeTurns.waitedSeconds() + lastOwnWait)
            << "its threads waited " << probeTurns.waitedSeconds() << " s for a processor, the test "
            << lastOwnWait << " s for its turn to see the end";
    }
    EXPECT_EQ(readText(directory.path() / "target.xml"), "new\n");
    EXPECT_EQ(error, "Stopped by SIGTERM: the program made no progress for 5 s; the result was saved.\n");
    EXPECT_EQ(readText(directory.path() / "run.log"), "");
    if (!waitsKnown && seconds >= bound) {
        GTEST_SKIP() << "the probe ended " << seconds << " s after the signal, and the system does not tell how long "
                     << "its threads waited for a processor meanwhile";
    }
}

}  // namespace
}  // namespace progressTest
