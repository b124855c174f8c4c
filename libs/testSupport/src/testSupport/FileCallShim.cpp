/*
 * Talks with the preloaded shim through environment variables and files in a temporary folder. The
 * constructor sets the variables that started programs inherit; the questions about a held call
 * look for files in the folder, and release() writes one. getCalls() and getOpens() read their
 * logs anew each time. preloadFileCallShim() instead replaces the running program with itself,
 * shim loaded.
 */
#include "testSupport/FileCallShim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "testSupport/FileFailures.h"
#include "testSupport/asanOptionsForPreload.h"

namespace testSupport {

FileCallShim::FileCallShim(std::string const& a_hold, std::string const& a_delay)
    : m_directory("file-calls-"),
      m_log((m_directory.path() / "calls").string()),
      // Apart from the folder a held call watches, whose changes wake it.
      m_opens((m_directory.path() / "opens" / "opens").string()),
      m_preload("LD_PRELOAD", FILE_CALL_SHIM),
      m_logVariable("FILE_CALL_LOG", m_log.c_str()),
      m_opensVariable("FILE_CALL_OPENS", m_opens.c_str()),
      m_hold("FILE_CALL_HOLD", a_hold.c_str()),
      m_holdDirectory("FILE_CALL_HOLD_DIR", m_directory.path().c_str()),
      m_delay("FILE_CALL_DELAY", a_delay.c_str()),
      m_asanOptions("ASAN_OPTIONS", asanOptionsForPreload().c_str()) {
    boost::filesystem::create_directory(m_directory.path() / "opens");
}

bool FileCallShim::waitUntilHeld(double a_timeoutSeconds) const {
    auto const deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(a_timeoutSeconds));
    // The file is looked for before the clock is, so a timeout of 0 still reports a call that is
    // already held.
    while (!boost::filesystem::exists(m_directory.path() / "held")) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

pid_t FileCallShim::getHeldThread() const {
    std::ifstream file((m_directory.path() / "thread").string());
    long thread = 0;
    return file >> thread ? static_cast<pid_t>(thread) : 0;
}

void FileCallShim::release() const { m_directory.write("release", ""); }

bool FileCallShim::holdExpired() const { return boost::filesystem::exists(m_directory.path() / "expired"); }

std::vector<std::string> FileCallShim::getCalls() const {
    std::vector<std::string> calls;
    std::ifstream log(m_log);
    for (std::string line; std::getline(log, line);) {
        calls.push_back(line);
    }
    return calls;
}

bool FileCallShim::Open::writes() const {
    // The access mode is a value under a mask, not a single bit. O_RDONLY with O_CREAT counts as
    // writing too, since it may change the folder.
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

std::vector<FileCallShim::Open> FileCallShim::getOpens() const {
    std::vector<Open> opens;
    std::ifstream log(m_opens);
    // "<descriptor> <flags in octal> <kind> <path>"
    for (std::string line; std::getline(log, line);) {
        std::istringstream fields(line);
        Open open;
        // Only the flags are read as octal: "3 101 f /a b" gives descriptor 3, flags 65 and kind
        // 'f'.
        fields >> open.descriptor >> std::oct >> open.flags >> open.kind;
        std::string path;
        // get() takes the one space after the kind, and getline keeps blanks within the path; a
        // line without a path is dropped.
        if (fields.get() == ' ' && std::getline(fields, path)) {
            open.path = path;
            opens.push_back(open);
        }
    }
    return opens;
}

void preloadFileCallShim(int, char** a_argv) {
    // The program started by execv comes through here again; finding the shim loaded is what ends
    // the round.
    if (FileFailures::failHere()) {
        return;
    }
    std::string const asanOptions = asanOptionsForPreload();
    if (::setenv("LD_PRELOAD", FILE_CALL_SHIM, 1) != 0 || ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1) != 0) {
        std::perror("preloadFileCallShim");
        std::exit(1);
    }
    ::execv("/proc/self/exe", a_argv);
    std::perror("preloadFileCallShim: execv");
    std::exit(1);
}

}  // namespace testSupport
