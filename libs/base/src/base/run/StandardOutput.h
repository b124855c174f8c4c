#pragma once

#include <string>

namespace base {

// The standard output of a command-line program: what it prints there (a
// report, figures, a version) must not be lost without a word when it cannot
// be written (a full disk, /dev/full, a pipe whose reader went away, a closed
// descriptor).
class StandardOutput {
public:
    // Call first thing in main, before anything opens a file. Each of the
    // descriptors 0, 1 and 2 that is closed gets /dev/null, opened so that
    // reads from 0 and writes to 1 and 2 fail: no file the program opens takes
    // one of these numbers, so nothing meant for standard output or error
    // lands in an output or log file. Ignores SIGPIPE, so that a pipe whose
    // reader went away makes the writes fail (EPIPE) instead of ending the
    // program without a word, and notes the reason of the first write to
    // std::cout that fails.
    static void prepare();

    // Writes out what std::cout and C stdio's stdout hold. Empty when all that
    // was ever written to them has been written out, else the reason.
    static std::string flush();

    // The end of a program that ends with a_exitCode: standard output is
    // flushed. When that fails after a run that succeeded (a_exitCode 0) or
    // that a signal stopped, it is reported once (base::reportFailure) as
    // "Cannot write standard output: <reason>", followed by the files that the
    // run saved where it saved any ("; the run's saved file 'out.xml' stays
    // saved"), and 1 is returned. A run that a signal stopped, or that a
    // signal reached as it ended (base::Interruption::signalAtEnd), ends with
    // 128 plus the signal's number, and its last line says so
    // (base::Interruption::describeStop, reported as a failure is). Otherwise
    // a_exitCode is returned: a run that failed keeps its own report.
    static int checkAtEnd(int a_exitCode);

private:
    class ErrorRecorder;
    static ErrorRecorder* s_recorder;  // std::cout's buffer once prepared
};

}  // namespace base
