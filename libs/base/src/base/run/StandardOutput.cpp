#include "base/run/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "base/files/TemporaryFile.h"
#include "base/run/Interruption.h"
#include "base/run/runReportingErrors.h"

namespace base {

namespace {

// Whether descriptor 1 was closed when the program started (prepare).
std::atomic<bool> g_outputClosedAtStart{false};

// Gives the descriptor /dev/null when it is closed; whether it was closed.
bool occupyIfClosed(int a_descriptor, int a_flags) {
    if (::fcntl(a_descriptor, F_GETFD) != -1 || errno != EBADF) {
        return false;
    }
    // The lowest free number: this one, as the lower ones are open.
    int const opened = ::open("/dev/null", a_flags);
    if (opened >= 0 && opened != a_descriptor) {
        ::dup2(opened, a_descriptor);
        ::close(opened);
    }
    return true;
}

// The files the run has saved, for the end of the failure's line.
std::string savedFilesText() {
    std::vector<boost::filesystem::path> const saved = TemporaryFile::getSavedFiles();
    if (saved.empty()) {
        return "";
    }
    std::string const first = "'" + saved.front().string() + "'";
    if (saved.size() == 1) {
        return "; the run's saved file " + first + " stays saved";
    }
    return "; the run's " + std::to_string(saved.size()) + " saved files (" + first + " and " +
           std::to_string(saved.size() - 1) + " more) stay saved";
}

}  // namespace

// Passes everything on to std::cout's own buffer, which has none of its own
// (C stdio's stdout holds the text), and keeps the system's reason for the
// first write that fails: std::cout writes nothing more after that, so a
// final flush may find nothing to fail on.
class StandardOutput::ErrorRecorder : public std::streambuf {
public:
    explicit ErrorRecorder(std::streambuf* a_target) : m_target(a_target) {}

    int getError() const { return m_error.load(); }

protected:
    int_type overflow(int_type a_c) override {
        if (traits_type::eq_int_type(a_c, traits_type::eof())) {
            return sync() == 0 ? traits_type::not_eof(a_c) : traits_type::eof();
        }
        int_type result = traits_type::eof();
        forward([&] {
            result = m_target->sputc(traits_type::to_char_type(a_c));
            return !traits_type::eq_int_type(result, traits_type::eof());
        });
        return result;
    }

    std::streamsize xsputn(char const* a_data, std::streamsize a_size) override {
        std::streamsize written = 0;
        forward([&] {
            written = m_target->sputn(a_data, a_size);
            return written == a_size;
        });
        return written;
    }

    int sync() override {
        int result = 0;
        forward([&] {
            result = m_target->pubsync();
            return result == 0;
        });
        return result;
    }

private:
    // Runs the call; keeps errno as the reason when it fails, and leaves errno
    // as it was when it does not.
    template <class Call>
    void forward(Call a_call) {
        int const before = errno;
        errno = 0;
        if (a_call()) {
            errno = before;
            return;
        }
        int const error = errno;
        int none = 0;
        if (error != 0) {
            m_error.compare_exchange_strong(none, error);
        }
    }

    std::streambuf* m_target;
    std::atomic<int> m_error{0};
};

StandardOutput::ErrorRecorder* StandardOutput::s_recorder = nullptr;

void StandardOutput::prepare() {
    occupyIfClosed(0, O_WRONLY);
    if (occupyIfClosed(1, O_RDONLY)) {
        g_outputClosedAtStart.store(true);
    }
    occupyIfClosed(2, O_RDONLY);
    std::signal(SIGPIPE, SIG_IGN);
    if (s_recorder == nullptr) {
        // Never destroyed: std::cout is flushed once more as the process exits.
        s_recorder = new ErrorRecorder(std::cout.rdbuf());
        std::cout.rdbuf(s_recorder);
    }
}

std::string StandardOutput::flush() {
    std::cout.flush();
    errno = 0;
    int const flushed = std::fflush(stdout);
    int const flushError = errno;
    if (flushed == 0 && std::ferror(stdout) == 0 && !std::cout.fail()) {
        return "";
    }
    if (g_outputClosedAtStart.load()) {
        return "it was closed when the program started";
    }
    int error = flushed != 0 ? flushError : 0;
    if (error == 0 && s_recorder != nullptr) {
        error = s_recorder->getError();
    }
    return error != 0 ? std::strerror(error) : "a write to it failed";
}

int StandardOutput::checkAtEnd(int a_exitCode) {
    std::string const reason = flush();
    int const signal = Interruption::signalAtEnd();
    if (!reason.empty() && (a_exitCode == 0 || signal != 0)) {
        reportFailure("Cannot write standard output: " + reason + savedFilesText());
    }
    if (signal != 0) {
        reportFailure(Interruption::describeStop(signal));
        return Interruption::getExitCode(signal);
    }
    return reason.empty() ? a_exitCode : a_exitCode == 0 ? 1 : a_exitCode;
}

}  // namespace base
