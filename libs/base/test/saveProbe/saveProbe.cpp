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
// Ends with 0, 1 with the message on a failed save, or with 128 plus the
// signal that asked to stop.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Interruption.h"
#include "base/TemporaryFile.h"
#include "base/filename.h"
#include "base/persistence.h"

namespace {

std::size_t const BLOCK_SIZE = 1u << 20;

}  // namespace

int main(int a_argc, char* a_argv[]) {
    base::Interruption::installHandlers();
    std::string const mode = a_argc > 2 ? a_argv[1] : "";
    bool const single = (mode == "replace" || mode == "write") && (a_argc == 3 || a_argc == 4);
    if (!single && !(mode == "pair" && a_argc == 4)) {
        std::fprintf(stderr,
                     "usage: saveProbe replace|write <target> [<bytes>] | pair <first> <second>\n");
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
