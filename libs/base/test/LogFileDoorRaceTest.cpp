// A second thread swaps a name that a text file sink is about to open,
// rotate or have its collector delete, as fast as it can, between the
// sink's own entry and another one: a symbolic link to a file the run reads,
// a hard link of it, a FIFO, or (for the sink's folder) a link to a folder
// the run reads; or the folder above the sink's folder, from which that
// folder is removed before each open, so that the door makes it again, is
// swapped for a link to the folder the run reads. Whatever the name is when
// the door acts, no file of the run changes (its bytes, its links, the
// entries of the folder the run reads, the other entry itself) and no record
// that the sink kept is lost.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/log/core/record_view.hpp>
#include <gtest/gtest.h>

#include "base/files/RunFiles.h"
#include "base/log/LogFileCollector.h"
#include "base/log/LogFileDoor.h"
#include "base/log/LogSinkFiles.h"
#include "base/log/TextFileLogBackend.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"

namespace logFileDoorRaceTest {
namespace {

namespace fs = boost::filesystem;
using base::log::LogFileDoor;
using testSupport::SiteCopy;

constexpr unsigned NMB_OPERATIONS = 1000;

enum class Kind { symbolicLink, hardLink, fifo, folder, removedFolder };
enum class Operation { open, rotation, collectorPass };

struct RaceCase {
    Kind kind;
    Operation operation;
};

std::string nameOf(RaceCase const& a_case) {
    static char const* const kinds[] = {"SymbolicLink", "HardLink", "Fifo", "Folder", "RemovedFolder"};
    static char const* const operations[] = {"Open", "Rotation", "CollectorPass"};
    return std::string(kinds[static_cast<int>(a_case.kind)]) + operations[static_cast<int>(a_case.operation)];
}

void PrintTo(RaceCase const& a_case, std::ostream* a_stream) { *a_stream << nameOf(a_case); }

bool exchange(fs::path const& a_one, fs::path const& a_other) {
    return ::renameat2(AT_FDCWD, a_one.c_str(), AT_FDCWD, a_other.c_str(), RENAME_EXCHANGE) == 0;
}

void consume(base::TextFileLogBackend& a_backend, std::string const& a_message) {
    a_backend.consume(boost::log::record_view(), a_message);
}

// Swaps the two names while it lives, counting the swaps.
class Swapper {
public:
    Swapper(fs::path a_name, fs::path a_other)
        : m_thread([this, name = std::move(a_name), other = std::move(a_other)] {
              m_started = true;
              while (!m_stop) {
                  if (exchange(name, other)) {
                      ++m_nmbSwaps;
                  }
              }
          }) {
        // Gate: the operation begins once the swaps have.
        while (!m_started) {
            std::this_thread::yield();
        }
    }
    // The number of swaps made.
    unsigned stop() {
        m_stop = true;
        m_thread.join();
        return m_nmbSwaps;
    }

private:
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned> m_nmbSwaps{0};
    std::thread m_thread;
};

// The directory of one case: the run reads req.xml and the folder in; the
// sink writes in logs and stores in old.
class RaceSite {
public:
    explicit RaceSite(Kind a_kind) : m_kind(a_kind), m_dir("log-race-"), d(m_dir.path()) {
        m_dir.write("req.xml", "request\n");
        fs::create_directories(d / "in");
        m_dir.write("in/a.xml", "input\n");
        fs::create_directories(d / "logs");
        fs::create_directories(d / "old");
        base::RunFiles files;
        files.addInput("--request", d / "req.xml");
        files.addInputDirectory("--in", d / "in");
        door = std::make_shared<LogFileDoor>(files);
        m_request = status(d / "req.xml");
        m_folder = listing(d / "in");
    }

    bool isFolderKind() const { return m_kind == Kind::folder || m_kind == Kind::removedFolder; }
    // The entry put in the place of a_name: beside it, or for the folder
    // kinds beside that folder.
    fs::path otherOf(fs::path const& a_name) const {
        return isFolderKind() ? fs::path(a_name.string() + ".other") : a_name.parent_path() / ".other";
    }
    // What the swapper swaps for an operation on the file a_file.
    fs::path swappedOf(fs::path const& a_file) const {
        return m_kind == Kind::folder          ? a_file.parent_path()
               : m_kind == Kind::removedFolder ? a_file.parent_path().parent_path()
                                               : a_file;
    }
    // The file a sink opens: in a folder of its own below logs for the
    // removed folder.
    fs::path openedFile() const {
        return m_kind == Kind::removedFolder ? d / "logs" / "day" / "run.log" : d / "logs" / "run.log";
    }

    void makeOther(fs::path const& a_other) const {
        switch (m_kind) {
            case Kind::symbolicLink:
                fs::create_symlink(d / "req.xml", a_other);
                break;
            case Kind::hardLink:
                fs::create_hard_link(d / "req.xml", a_other);
                break;
            case Kind::fifo:
                ASSERT_EQ(::mkfifo(a_other.c_str(), 0600), 0);
                break;
            case Kind::folder:
            case Kind::removedFolder:
                fs::create_directory_symlink(d / "in", a_other);
                break;
        }
    }
    bool isOther(fs::path const& a_path) const {
        struct stat entry {};
        if (::lstat(a_path.c_str(), &entry) != 0) {
            return false;
        }
        switch (m_kind) {
            case Kind::hardLink:
                return entry.st_ino == m_request.st_ino && entry.st_dev == m_request.st_dev;
            case Kind::fifo:
                return S_ISFIFO(entry.st_mode);
            default:
                return S_ISLNK(entry.st_mode);
        }
    }
    // Puts the sink's entry back at its name once the swaps are over; false
    // when the other entry is gone or changed (then made again).
    bool restore(fs::path const& a_name, fs::path const& a_other) const {
        if (isOther(a_name) && !isOther(a_other)) {
            exchange(a_name, a_other);
        }
        if (isOther(a_other)) {
            return true;
        }
        fs::remove(a_other);
        makeOther(a_other);
        return false;
    }
    // Whether a file of the run changed: the request's bytes or links, or
    // the entries of the folder the run reads.
    bool runChanged() const {
        struct stat const now = status(d / "req.xml");
        return SiteCopy::read(d / "req.xml") != "request\n" || now.st_nlink != m_request.st_nlink ||
               now.st_ino != m_request.st_ino || listing(d / "in") != m_folder;
    }
    void noteLinks() { m_request = status(d / "req.xml"); }

    static struct stat status(fs::path const& a_path) {
        struct stat entry {};
        ::stat(a_path.c_str(), &entry);
        return entry;
    }
    static std::map<std::string, std::string> listing(fs::path const& a_folder) {
        std::map<std::string, std::string> entries;
        for (fs::directory_iterator entry(a_folder), end; entry != end; ++entry) {
            entries[entry->path().filename().string()] =
                fs::is_regular_file(entry->symlink_status()) ? SiteCopy::read(entry->path()) : "<other>";
        }
        return entries;
    }
    // Whether the file, or one that took its name with a counter for a taken
    // name ("<name>.00001"), holds the record.
    static bool holds(fs::path const& a_file, std::string const& a_record) {
        boost::system::error_code error;
        for (fs::directory_iterator entry(a_file.parent_path(), error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->path().filename().string().rfind(a_file.filename().string(), 0) == 0 &&
                fs::is_regular_file(entry->symlink_status()) &&
                SiteCopy::read(entry->path()).find(a_record + "\n") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Whether an entry that is no regular file took the name, or one with a
    // counter for a taken name.
    static bool isTakenByAnother(fs::path const& a_file) {
        boost::system::error_code error;
        for (fs::directory_iterator entry(a_file.parent_path(), error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->path().filename().string().rfind(a_file.filename().string(), 0) == 0 &&
                !fs::is_regular_file(entry->symlink_status())) {
                return true;
            }
        }
        return false;
    }

private:
    Kind m_kind;
    testSupport::TemporaryDirectory m_dir;
    struct stat m_request {};
    std::map<std::string, std::string> m_folder;

public:
    fs::path const d;
    std::shared_ptr<LogFileDoor> door;
};

struct Figures {
    unsigned operations = 0;
    unsigned runsWithASwap = 0;
    unsigned swaps = 0;
    unsigned changed = 0;  // runs in which a file of the run (or the other entry) changed
    unsigned lost = 0;     // records kept by the sink that no file holds
    unsigned leftOut = 0;  // first files refused, the sink left out and its records dropped as reported
};

base::TextFileLogBackend::Settings sinkSettings(fs::path const& a_fileName) {
    base::TextFileLogBackend::Settings settings;
    settings.fileName = a_fileName;
    settings.sinkName = "F";
    return settings;
}

// The first file of a name without a counter, emptied at the check (a
// request read by the run next to a sink "run.log").
void raceOpen(RaceSite& a_site, Figures& a_figures, bool a_removesFolder) {
    fs::path const file = a_site.openedFile();
    fs::path const swapped = a_site.swappedOf(file);
    fs::path const other = a_site.otherOf(swapped);
    a_site.makeOther(other);
    a_site.noteLinks();
    for (unsigned k = 0; k < NMB_OPERATIONS; ++k) {
        if (a_removesFolder) {
            fs::remove_all(file.parent_path());
        } else {
            SiteCopy::write(file, "earlier\n");
        }
        std::string const record = "record " + std::to_string(k);
        std::string refusal;
        Swapper swapper(swapped, other);
        {
            auto settings = sinkSettings(file);
            settings.finalRotation = false;
            base::TextFileLogBackend backend(settings);
            refusal = backend.makeFirstFile(*a_site.door);
            if (refusal.empty()) {
                backend.release(a_site.door);
                consume(backend, record);
            }
        }
        unsigned const nmbSwaps = swapper.stop();
        bool const otherKept = a_site.restore(swapped, other);
        ++a_figures.operations;
        a_figures.swaps += nmbSwaps;
        a_figures.runsWithASwap += nmbSwaps > 0 ? 1 : 0;
        a_figures.changed += a_site.runChanged() || !otherKept ? 1 : 0;
        a_figures.leftOut += refusal.empty() ? 0 : 1;
        a_figures.lost += refusal.empty() && !RaceSite::holds(file, record) ? 1 : 0;
    }
}

// A rotated file renamed (TargetFileName) while its name is swapped: at
// the end of the sink (its final rotation).
void raceRotation(RaceSite& a_site, Figures& a_figures) {
    fs::path const file = a_site.d / "logs" / "run.log";
    fs::path const swapped = a_site.swappedOf(file);
    fs::path const other = a_site.otherOf(swapped);
    a_site.makeOther(other);
    a_site.noteLinks();
    for (unsigned k = 0; k < NMB_OPERATIONS; ++k) {
        std::string const record = "record " + std::to_string(k);
        fs::path const done = a_site.d / "logs" / ("done_" + std::to_string(k) + ".log");
        auto settings = sinkSettings(file);
        settings.targetFileName = done;
        auto backend = std::make_unique<base::TextFileLogBackend>(settings);
        ASSERT_EQ(backend->makeFirstFile(*a_site.door), "");
        backend->release(a_site.door);
        consume(*backend, record);
        Swapper swapper(swapped, other);
        backend.reset();
        unsigned const nmbSwaps = swapper.stop();
        bool const otherKept = a_site.restore(swapped, other);
        ++a_figures.operations;
        a_figures.swaps += nmbSwaps;
        a_figures.runsWithASwap += nmbSwaps > 0 ? 1 : 0;
        // The other entry never takes the new name.
        a_figures.changed += a_site.runChanged() || !otherKept || RaceSite::isTakenByAnother(done) ? 1 : 0;
        a_figures.lost += RaceSite::holds(done, record) || RaceSite::holds(file, record) ? 0 : 1;
        for (fs::directory_iterator entry(a_site.d / "logs"), end; entry != end; ++entry) {
            if (entry->path().filename().string().rfind(done.filename().string(), 0) == 0) {
                fs::remove(entry->path());
            }
        }
    }
}

// A collector pass (Target with MaxFiles=2): each rotation stores the file
// and deletes the oldest one stored, whose name is swapped meanwhile.
void raceCollectorPass(RaceSite& a_site, Figures& a_figures) {
    fs::path const target = a_site.d / "old";
    auto settings = sinkSettings(a_site.d / "logs" / "p_%N.log");
    settings.rotationSize = 1;
    base::LogFileCollector::Limits limits;
    limits.maxFiles = 2;
    settings.collector = std::make_shared<base::LogFileCollector>(target, limits);
    base::TextFileLogBackend backend(settings);
    ASSERT_EQ(backend.makeFirstFile(*a_site.door), "");
    backend.release(a_site.door);
    // Record k goes to p_<k>.log; with it, p_<k-1>.log is stored and
    // p_<k-3>.log deleted.
    auto const fileOf = [](fs::path const& a_folder, unsigned a_counter) {
        return a_folder / ("p_" + std::to_string(a_counter) + ".log");
    };
    fs::path other;
    for (unsigned k = 0; k < NMB_OPERATIONS + 3; ++k) {
        std::string const record = "record " + std::to_string(k);
        if (k < 3) {
            consume(backend, record);
            continue;
        }
        fs::path const deleted = fileOf(target, k - 3);
        fs::path const swapped = a_site.swappedOf(deleted);
        if (other.empty()) {
            other = a_site.otherOf(swapped);
            a_site.makeOther(other);
            a_site.noteLinks();
        }
        unsigned nmbSwaps = 0;
        if (fs::exists(fs::symlink_status(swapped))) {
            Swapper swapper(swapped, other);
            try {
                consume(backend, record);
            } catch (std::exception const&) {
                // A rotation refused (its folder swapped): the file stays.
            }
            nmbSwaps = swapper.stop();
        } else {
            consume(backend, record);
        }
        bool const otherKept = a_site.restore(swapped, other);
        ++a_figures.operations;
        a_figures.swaps += nmbSwaps;
        a_figures.runsWithASwap += nmbSwaps > 0 ? 1 : 0;
        a_figures.changed += a_site.runChanged() || !otherKept ? 1 : 0;
        std::string const stored = "record " + std::to_string(k - 1);
        a_figures.lost += RaceSite::holds(fileOf(target, k - 1), stored) ||
                                  RaceSite::holds(fileOf(a_site.d / "logs", k - 1), stored)
                              ? 0
                              : 1;
    }
}

class LogFileDoorRace : public ::testing::TestWithParam<RaceCase> {};

// The figures of each case are printed: the swaps made while the door acted
// show that the races were run.
TEST_P(LogFileDoorRace, NoFileOfTheRunChangesAndNoRecordIsLost) {
    RaceSite site(GetParam().kind);
    Figures figures;
    switch (GetParam().operation) {
        case Operation::open:
            raceOpen(site, figures, GetParam().kind == Kind::removedFolder);
            break;
        case Operation::rotation:
            raceRotation(site, figures);
            break;
        case Operation::collectorPass:
            raceCollectorPass(site, figures);
            break;
    }
    std::cout << "[ figures  ] " << nameOf(GetParam()) << ": operations " << figures.operations
              << ", with a swap " << figures.runsWithASwap << ", swaps " << figures.swaps << ", changed "
              << figures.changed << ", records lost " << figures.lost << ", left out " << figures.leftOut
              << std::endl;
    EXPECT_EQ(figures.operations, NMB_OPERATIONS);
    EXPECT_EQ(figures.changed, 0u);
    EXPECT_EQ(figures.lost, 0u);
}

std::vector<RaceCase> raceCases() {
    std::vector<RaceCase> cases;
    for (Operation const operation : {Operation::open, Operation::rotation, Operation::collectorPass}) {
        for (Kind const kind : {Kind::symbolicLink, Kind::hardLink, Kind::fifo, Kind::folder}) {
            cases.push_back({kind, operation});
        }
    }
    cases.push_back({Kind::removedFolder, Operation::open});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SwappedNames, LogFileDoorRace, ::testing::ValuesIn(raceCases()),
                         [](::testing::TestParamInfo<RaceCase> const& a_info) { return nameOf(a_info.param); });

}  // namespace
}  // namespace logFileDoorRaceTest
