// Saves through base::TemporaryFile with the stop signals handled by
// base::Interruption and a few other threads running, as the programs do, for
// the tests of saves that meet signals or the file-size limit.
//   saveProbe replace <target> [<bytes>]  replaces the target with "new\n" (or
//                                         that many bytes, written in blocks
//                                         of 1 MiB) as a result stored in a
//                                         stoppable phase
//   saveProbe write <target> [<bytes>]    the same outside a stoppable phase,
//                                         as a generator writes its files
//   saveProbe pair <first> <second>       replaces both with "new\n" together,
//                                         in a stoppable phase
//   saveProbe compute <target> <ms> [marks|exitStandsStill]
//                                         in a stoppable phase, waits for a
//                                         stop, then uses that many
//                                         milliseconds of processor time as
//                                         the activity "computing the probe's
//                                         result" (with "marks": as no
//                                         activity, marking progress each
//                                         millisecond) and replaces the target
//                                         with "new\n" (with "exitStandsStill":
//                                         then its exit stands still for a
//                                         minute once its log is closed)
//   saveProbe stall <target>              the same, standing still in a read
//                                         that does not return instead
//                                         (both make the file "stoppable" in
//                                         the working directory once they
//                                         wait for the stop)
// The last two read log.ini from the working directory (base::log::setup).
// Ends with 0, 1 with the message on a failed save, or with 128 plus the
// signal that asked to stop.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/archive/persistence.h"
#include "base/files/RunFiles.h"
#include "base/files/TemporaryFile.h"
#include "base/log/Logging.h"
#include "base/progress/Progress.h"
#include "base/run/Interruption.h"
#include "base/run/checkRunFiles.h"
#include "base/text/filename.h"

namespace {

std::size_t const BLOCK_SIZE = 1u << 20;

double processorMilliseconds() {
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// The modes compute and stall.
int computeOnTheWayOut(std::string const& a_mode, char const* a_target, double a_milliseconds, bool a_marks) {
    base::log::setup(L"log.ini");
    // As a program does before any work: the log files may write from here on.
    base::RunFiles files;
    files.addOutput("target", a_target);
    base::checkRunFiles(files);
    base::Interruption::Stoppable const stoppable;
    std::ofstream("stoppable").close();  // for the test, which then signals
    while (!base::Interruption::isRequested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        std::unique_ptr<base::Progress::Activity> const activity =
            a_marks ? nullptr : std::make_unique<base::Progress::Activity>("computing the probe's result");
        if (a_mode == "stall") {
            int ends[2] = {-1, -1};
            char byte = 0;
            if (::pipe(ends) != 0 || ::read(ends[0], &byte, 1) < 0) {
                return 1;
            }
        }
        double const start = processorMilliseconds();
        double lastMark = start;
        volatile double sum = 0;
        for (double used = start; used - start < a_milliseconds; used = processorMilliseconds()) {
            for (int i = 0; i < 1000; ++i) {
                sum = sum + i * 0.5;
            }
            if (a_marks && used - lastMark >= 1) {
                base::Progress::mark();
                lastMark = used;
            }
        }
    }
    base::persistence::replaceFile(base::filename::fromFsString(a_target), std::string("new\n"));
    base::Interruption::noteResultSaved();
    return base::Interruption::getExitCode(base::Interruption::getSignal());
}

// Registered before the log is set up, it runs at exit after the log is
// closed and its core destroyed.
void standStill() { std::this_thread::sleep_for(std::chrono::minutes(1)); }

}  // namespace

int main(int a_argc, char* a_argv[]) {
    std::string const mode = a_argc > 2 ? a_argv[1] : "";
    std::string const option = a_argc == 5 ? a_argv[4] : "";
    if (option == "exitStandsStill") {
        std::atexit(standStill);
    }
    base::Interruption::installHandlers();
    if ((mode == "compute" && (a_argc == 4 || option == "marks" || option == "exitStandsStill")) ||
        (mode == "stall" && a_argc == 3)) {
        return computeOnTheWayOut(mode, a_argv[2], a_argc > 3 ? std::strtod(a_argv[3], nullptr) : 0,
                                  option == "marks");
    }
    bool const single = (mode == "replace" || mode == "write") && (a_argc == 3 || a_argc == 4);
    if (!single && !(mode == "pair" && a_argc == 4)) {
        std::fprintf(stderr,
                     "usage: saveProbe replace|write <target> [<bytes>] | pair <first> <second> | "
                     "compute <target> <ms> [marks|exitStandsStill] | stall <target>\n");
        return 2;
    }
    // Threads that do not save, like the engine's.
    std::atomic<bool> done{false};
    std::vector<std::thread> others;
    for (int i = 0; i < 4; ++i) {
        others.emplace_back([&done] {
            while (!done.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    int exitCode = 0;
    try {
        std::unique_ptr<base::Interruption::Stoppable> const stoppable =
            mode == "write" ? nullptr : std::make_unique<base::Interruption::Stoppable>();
        if (single) {
            std::string const contents =
                a_argc == 4 ? std::string(std::strtoul(a_argv[3], nullptr, 10), 'x') : std::string("new\n");
            // In blocks of 1 MiB, each one write of the file.
            auto const writeBlocks = [&contents](std::ostream& a_stream) {
                for (std::size_t begin = 0; begin < contents.size(); begin += BLOCK_SIZE) {
                    a_stream.write(contents.data() + begin,
                                   static_cast<std::streamsize>(std::min(BLOCK_SIZE, contents.size() - begin)));
                }
            };
            base::persistence::replaceFile(base::filename::fromFsString(a_argv[2]), writeBlocks);
        } else {
            base::TemporaryFile first(a_argv[2]);
            first.getStream() << "new\n";
            base::TemporaryFile second(a_argv[3]);
            second.getStream() << "new\n";
            base::TemporaryFile::commitTogether(first, second);
        }
    } catch (std::exception const& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        exitCode = 1;
    }
    done.store(true);
    for (std::thread& thread : others) {
        thread.join();
    }
    int const signal = base::Interruption::getSignal();
    return signal != 0 ? base::Interruption::getExitCode(signal) : exitCode;
}
