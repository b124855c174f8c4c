#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "base/archive/persistence.h"
#include "base/core/Exception.h"
#include "base/files/TemporaryFile.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/makeSocket.h"

namespace temporaryFileTest {
namespace {

namespace fs = boost::filesystem;

std::string readText(fs::path const& a_file) {
    std::ifstream file(a_file.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeText(fs::path const& a_file, std::string const& a_text) {
    std::ofstream file(a_file.string(), std::ios::binary);
    file << a_text;
}

std::vector<std::string> entries(fs::path const& a_directory) {
    std::vector<std::string> names;
    for (fs::directory_iterator it(a_directory), end; it != end; ++it) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}


struct RefusedTarget {
    std::string name;
    std::function<void(fs::path const&)> make;  // makes the entry "target"
    std::string reason;
};

void PrintTo(RefusedTarget const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class TemporaryFileRefusedTarget : public ::testing::TestWithParam<RefusedTarget> {};

// The check before a run and the save itself refuse the target with the same
// text, and leave it and its directory as they were.
TEST_P(TemporaryFileRefusedTarget, IsNamedAndLeftAsItWas) {
    testSupport::TemporaryDirectory const directory("refused-", fs::current_path());
    fs::path const target = directory.path() / "target";
    GetParam().make(target);
    fs::file_type const type = fs::symlink_status(target).type();
    std::string const message = "Cannot save '" + target.string() + "': " + GetParam().reason;
    try {
        base::TemporaryFile::checkTarget(target);
        ADD_FAILURE() << "checkTarget accepted it";
    } catch (base::Exception const& exception) {
        EXPECT_EQ(std::string(exception.what()), message);
    }
    try {
        base::persistence::replaceFile(target.wstring(), "new\n");
        ADD_FAILURE() << "replaceFile accepted it";
    } catch (base::Exception const& exception) {
        EXPECT_EQ(std::string(exception.what()), message);
    }
    EXPECT_EQ(fs::symlink_status(target).type(), type);
    EXPECT_EQ(directory.nmbEntries(), fs::exists(directory.path() / "fifo") ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    TemporaryFile, TemporaryFileRefusedTarget,
    ::testing::Values(
        RefusedTarget{"Fifo", [](fs::path const& a_path) { ASSERT_EQ(::mkfifo(a_path.c_str(), 0644), 0); },
                      "not a regular file but a FIFO"},
        RefusedTarget{"Socket", testSupport::makeSocket, "not a regular file but a socket"},
        RefusedTarget{"LinkToADevice", [](fs::path const& a_path) { fs::create_symlink("/dev/null", a_path); },
                      "not a regular file but a device"},
        // As a link to /proc/self/fd/1 when the standard output is a pipe.
        RefusedTarget{"LinkToAPipeOfTheProcess",
                      [](fs::path const& a_path) {
                          int ends[2];
                          ASSERT_EQ(::pipe(ends), 0);
                          fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), a_path);
                      },
                      "not a regular file but a FIFO"},
        RefusedTarget{"LinkToAFifo",
                      [](fs::path const& a_path) {
                          ASSERT_EQ(::mkfifo((a_path.parent_path() / "fifo").c_str(), 0644), 0);
                          fs::create_symlink("fifo", a_path);
                      },
                      "not a regular file but a FIFO"},
        RefusedTarget{"Directory", [](fs::path const& a_path) { fs::create_directory(a_path); }, "Is a directory"}),
    [](auto const& a_info) { return a_info.param.name; });

// A link to a regular file, also one that does not exist yet, stays a link:
// the file it names is replaced (or created) with the permissions it had.
TEST(TemporaryFile, ALinkIsWrittenThrough) {
    testSupport::TemporaryDirectory const directory("link-", fs::current_path());
    fs::create_directory(directory.path() / "elsewhere");
    fs::path const file = directory.path() / "elsewhere" / "file.xml";
    writeText(file, "old, longer than the new\n");
    fs::permissions(file, fs::owner_read | fs::owner_write);
    fs::create_symlink("elsewhere/file.xml", directory.path() / "link.xml");
    fs::create_symlink("link.xml", directory.path() / "chain.xml");
    fs::create_symlink("elsewhere/missing.xml", directory.path() / "dangling.xml");

    base::persistence::replaceFile((directory.path() / "chain.xml").wstring(), "new\n");
    base::persistence::replaceFile((directory.path() / "dangling.xml").wstring(), "created\n");

    EXPECT_TRUE(fs::is_symlink(directory.path() / "link.xml"));
    EXPECT_TRUE(fs::is_symlink(directory.path() / "chain.xml"));
    EXPECT_TRUE(fs::is_symlink(directory.path() / "dangling.xml"));
    EXPECT_EQ(readText(file), "new\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::owner_read | fs::owner_write);
    EXPECT_EQ(readText(directory.path() / "elsewhere" / "missing.xml"), "created\n");
    EXPECT_EQ(entries(directory.path() / "elsewhere"), (std::vector<std::string>{"file.xml", "missing.xml"}));
}

// A new file never replaces an entry, whatever its kind, and stays in its
// directory even when the first name is a link elsewhere.
TEST(TemporaryFile, ANewFileTakesTheFirstFreeName) {
    testSupport::TemporaryDirectory const directory("new-", fs::current_path());
    fs::path const results = directory.path() / "results";
    fs::create_directories(results);
    fs::create_directories(directory.path() / "elsewhere");
    writeText(directory.path() / "elsewhere" / "kept.xml", "kept\n");
    fs::create_symlink("../elsewhere/kept.xml", results / "r.xml");
    writeText(results / "r-2.xml", "second\n");
    ASSERT_EQ(::mkfifo((results / "r-3.xml").c_str(), 0644), 0);
    auto const nameOf = [](unsigned a_number) {
        return a_number == 1 ? std::string("r.xml") : "r-" + std::to_string(a_number) + ".xml";
    };
    base::TemporaryFile file(results / "r.xml", base::TemporaryFile::Mode::CreateNew);
    file.getStream() << "new\n";
    EXPECT_EQ(file.commitAsNew(nameOf, 10), results / "r-4.xml");
    EXPECT_EQ(readText(results / "r-4.xml"), "new\n");
    EXPECT_EQ(readText(directory.path() / "elsewhere" / "kept.xml"), "kept\n");
    EXPECT_EQ(readText(results / "r-2.xml"), "second\n");
    EXPECT_EQ(fs::symlink_status(results / "r-3.xml").type(), fs::fifo_file);
    EXPECT_EQ(entries(results), (std::vector<std::string>{"r-2.xml", "r-3.xml", "r-4.xml", "r.xml"}));
    EXPECT_EQ(entries(directory.path() / "elsewhere"), std::vector<std::string>{"kept.xml"});
}

// What the process has saved: each committed target once, named as given,
// while it is still a regular file there; a file dropped uncommitted or
// removed since is none of them.
TEST(TemporaryFile, TheSavedFilesAreTheCommittedOnesStillThere) {
    testSupport::TemporaryDirectory const directory("saved-", fs::current_path());
    fs::path const folder = directory.path().filename();  // relative
    for (int k = 0; k < 2; ++k) {
        base::TemporaryFile again(folder / "again.xml");
        again.commit();
    }
    base::TemporaryFile first(folder / "first.xml");
    base::TemporaryFile second(folder / "second.xml");
    base::TemporaryFile::commitTogether(first, second);
    base::TemporaryFile created(folder / "new.xml", base::TemporaryFile::Mode::CreateNew);
    created.commitAsNew([](unsigned a_number) { return "new-" + std::to_string(a_number) + ".xml"; }, 3);
    { base::TemporaryFile const dropped(folder / "dropped.xml"); }
    fs::remove(folder / "second.xml");

    std::vector<fs::path> saved;
    for (fs::path const& file : base::TemporaryFile::getSavedFiles()) {
        if (file.parent_path() == folder) {  // not those of other tests
            saved.push_back(file);
        }
    }
    EXPECT_EQ(saved, (std::vector<fs::path>{folder / "again.xml", folder / "first.xml", folder / "new-1.xml"}));
}

// The probe program with the file-call shim; the test sends it signals. With
// a file-size limit (bytes) it runs under that limit, SIGXFSZ at its default
// action. Its standard error goes to a pipe, which the limit does not bound,
// and output() reads it.
class Probe {
public:
    explicit Probe(std::vector<std::string> a_arguments, rlim_t a_fileSizeLimit = RLIM_INFINITY) {
        a_arguments.insert(a_arguments.begin(), SAVE_PROBE);
        std::vector<char*> argv;
        for (std::string& argument : a_arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int ends[2] = {-1, -1};
        bool const piped = ::pipe(ends) == 0;
        m_pid = ::fork();
        if (m_pid == 0) {
            if (a_fileSizeLimit != RLIM_INFINITY) {
                struct rlimit const limit {a_fileSizeLimit, a_fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::signal(SIGXFSZ, SIG_DFL);
            }
            if (piped) {
                ::dup2(ends[1], 2);
                ::close(ends[0]);
                ::close(ends[1]);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (piped) {
            ::close(ends[1]);
            m_error = ends[0];
        }
    }
    ~Probe() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_error >= 0) {
            ::close(m_error);
        }
    }
    Probe(Probe const&) = delete;
    Probe& operator=(Probe const&) = delete;

    // Sends the signal and waits until the process has taken it (or ended),
    // so that a further one is not merged into it.
    void signal(int a_signal) {
        ::kill(m_pid, a_signal);
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (isPending(a_signal) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The standard error of the probe, to its end.
    std::string output() const {
        std::string text;
        char buffer[4096];
        for (ssize_t size; m_error >= 0 && (size = ::read(m_error, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(size));
        }
        return text;
    }
    // The wait status.
    int wait() {
        int status = -1;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

private:
    bool isPending(int a_signal) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("ShdPnd:", 0) == 0) {
                return (std::stoull(line.substr(7), nullptr, 16) >> (a_signal - 1) & 1u) != 0;
            }
        }
        return false;
    }

    pid_t m_pid = -1;
    int m_error = -1;
};

TEST(TemporaryFile, TheFileIsSyncedBeforeItsRenameAndTheDirectoryAfterIt) {
    testSupport::TemporaryDirectory const directory("sync-", fs::current_path());
    fs::path const target = fs::canonical(directory.path()) / "target.xml";
    writeText(target, "old\n");
    std::vector<std::string> calls;
    {
        testSupport::FileCallShim const shim;
        Probe probe({"replace", target.string()});
        int const status = probe.wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        calls = shim.getCalls();
    }
    EXPECT_EQ(readText(target), "new\n");
    ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
    std::string const temporary = calls[0].substr(std::string("fsync ").size());
    EXPECT_EQ(calls[0].rfind("fsync " + target.string() + ".", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "rename " + temporary + " " + target.string());
    EXPECT_EQ(calls[2], "fsync " + directory.path().string());
}

std::vector<std::string> const pair = {"first.xml", "second.xml"};

// Held between its two renames, a save is completed before the second signal
// ends the process: never one new file beside an old one.
TEST(TemporaryFileSignal, ASecondSignalBetweenTheRenamesOfAPairEndsTheProcessAfterBoth) {
    testSupport::TemporaryDirectory const directory("pair-", fs::current_path());
    for (std::string const& name : pair) {
        writeText(directory.path() / name, "old\n");
    }
    testSupport::FileCallShim const shim("rename:first.xml");
    Probe probe({"pair", (directory.path() / "first.xml").string(), (directory.path() / "second.xml").string()});
    ASSERT_TRUE(shim.waitUntilHeld());
    probe.signal(SIGTERM);
    probe.signal(SIGTERM);
    shim.release();
    int const status = probe.wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(entries(directory.path()), pair);
    EXPECT_EQ(readText(directory.path() / "first.xml"), "new\n");
    EXPECT_EQ(readText(directory.path() / "second.xml"), "new\n");
}

// A signal while the file is being written: in a stoppable phase the first
// lets the save finish and a second ends the process at once; outside one the
// first ends it at once. Ended at once, the process removes the file.
TEST(TemporaryFileSignal, SignalsWhileAFileIsWrittenLeaveNoTemporaryFile) {
    struct Case {
        char const* mode;
        int nmbSignals;
        bool saved;  // the save finished, and the probe exited with 130; else SIGINT ended it
    };
    for (Case const& c : {Case{"replace", 1, true}, Case{"replace", 2, false}, Case{"write", 1, false}}) {
        SCOPED_TRACE(std::string(c.mode) + ", signals: " + std::to_string(c.nmbSignals));
        testSupport::TemporaryDirectory const directory("written-", fs::current_path());
        fs::path const target = directory.path() / "target.xml";
        writeText(target, "old\n");
        testSupport::FileCallShim const shim("fsync:target.xml.");
        Probe probe({c.mode, target.string()});
        ASSERT_TRUE(shim.waitUntilHeld());
        for (int i = 0; i < c.nmbSignals; ++i) {
            probe.signal(SIGINT);
        }
        if (c.saved) {
            shim.release();
        }
        // Ended at once: while the save still stands still.
        int const status = probe.wait();
        shim.release();
        if (c.saved) {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 130);
            EXPECT_EQ(readText(target), "new\n");
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGINT);
            EXPECT_EQ(readText(target), "old\n");
        }
        EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"target.xml"});
    }
}

// After a first signal a save that writes goes on for as long as it needs,
// longer than a stopping program is given without work: with slow writes
// (one block of 1 MiB every 250 ms, 8 s in all), or with one write that the
// kernel holds for 8 s while the file grows, as on a busy disk. It completes,
// and the probe exits with 128 plus the signal. A save that stands still in a
// write (a hung network file system) neither returns nor grows: the process
// is ended as by a second signal within seconds, saying so, and the old file
// stays.
TEST(TemporaryFileSignal, AFirstSignalLetsAWorkingSaveFinishAndEndsABlockedOne) {
    struct Case {
        char const* name;
        char const* hold;
        char const* delay;
        std::size_t size;
        bool saved;
    };
    for (Case const& c : {Case{"slow writes", "", "write:target.xml.:250", 32u << 20, true},
                          Case{"a write held while the file grows", "", "pieces:target.xml.:200:41", 1u << 20, true},
                          Case{"a write that does not return", "write:target.xml.", "", 32u << 20, false}}) {
        SCOPED_TRACE(c.name);
        testSupport::TemporaryDirectory const directory("working-", fs::current_path());
        fs::path const target = directory.path() / "target.xml";
        writeText(target, "old\n");
        testSupport::FileCallShim const shim(c.hold, c.delay);
        Probe probe({"replace", target.string(), std::to_string(c.size)});
        // Signalled once the save has begun: its temporary file exists.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (directory.nmbEntries() < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(directory.nmbEntries(), 2u);
        probe.signal(SIGTERM);
        auto const signalled = std::chrono::steady_clock::now();
        int const status = probe.wait();
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        shim.release();
        std::string const error = probe.output();
        if (c.saved) {
            ASSERT_TRUE(WIFEXITED(status)) << status << ": " << error;
            EXPECT_EQ(WEXITSTATUS(status), 143);
            EXPECT_EQ(fs::file_size(target), c.size);
            EXPECT_EQ(error, "");
            EXPECT_GT(seconds, 6.0) << "the save outlasted the grace period";
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
            EXPECT_EQ(readText(target), "old\n");
            EXPECT_EQ(error, "Stopped by SIGTERM: writing '" + target.string() +
                                 "' made no progress for 5 s; the result was not saved.\n");
        }
        EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"target.xml"});
    }
}

// Past the file-size limit a write fails (the programs ignore SIGXFSZ): the
// save names the target and the reason, and leaves the old file and no
// temporary one. A small file fails as it is closed, a large one while it is
// written.
TEST(TemporaryFileLimit, AWritePastTheFileSizeLimitIsNamedAndLeavesTheOldFile) {
    for (char const* const size : {"4096", "3000000"}) {
        SCOPED_TRACE(size);
        testSupport::TemporaryDirectory const directory("limit-", fs::current_path());
        fs::path const target = directory.path() / "target.xml";
        writeText(target, "old\n");
        Probe probe({"replace", target.string(), size}, 1024);
        std::string const output = probe.output();
        int const status = probe.wait();
        ASSERT_TRUE(WIFEXITED(status)) << status << ": " << output;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(output, "Cannot save '" + target.string() + "': File too large\n");
        EXPECT_EQ(readText(target), "old\n");
        EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"target.xml"});
    }
}

}  // namespace
}  // namespace temporaryFileTest
