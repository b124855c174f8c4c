#pragma once

#include <functional>
#include <string>

#include "base/progress/Progress.h"

namespace base {

// SIGINT and SIGTERM ask the program to stop while it is in a phase that looks
// for the request (a Stoppable lives): it finishes what it is doing as at its
// time limit, stores its best result and starts nothing new. Outside such a
// phase (reading, translating, writing files made up from the input) the first
// one ends the process at once, as a second one and SIGHUP always do: with
// that signal, after removing the files of saves in progress
// (base::TemporaryFile, waiting for a commit in progress) and restoring the
// terminal (base::keyboard). SIGPIPE and SIGXFSZ are ignored, so a closed pipe
// cannot end the run and a write past the file-size limit fails (EFBIG)
// instead of ending the process.
//
// A program asked to stop is watched until it ends: as long as it makes
// progress on its way out (base::Progress: a search winding down, a schedule
// translated back, a save writing or syncing its file, a file that grows
// while a slow disk holds its write, or a working thread that waits for a
// processor), it is given the time it needs, however little processor time
// it gets on a loaded machine. Once it has made no
// progress for 5 seconds (it stands in a call that does not return, such as
// the write to a full pipe or the open of a file on a hung network file
// system), it is ended as by a second signal, with the first signal, after
// saying so once on each destination (a line on standard error, and an error
// record in the log's other sinks: base::log::writeReportRecord; a thread of
// its own for each says it, waited for as long as it runs or waits for a
// processor, so that one standing in a call does not silence the other):
// "Stopped by SIGTERM: <what it was
// doing> made no progress for 5 s; the result was not saved." (or "...; the
// result was saved." once the program has noted that it stored its result).
//
// However it ends after a signal, a program first writes out what it printed
// on standard output (given up once that write stands still for a second, a
// full pipe, as the line below is), and its last line on standard error (and
// an error record in the log's other sinks) says that it was stopped, by which
// signal and what it saved (describeStop), or why it was ended (above).
//
// The signals are held back in every thread and taken by one thread of their
// own, so that none interrupts a thread in the middle of a save. A signal is
// taken, and what it does decided, under one lock with the end of the run
// (signalAtEnd), so that a signal that has arrived when the program ends its
// work is never left unanswered by an exit code of its own.
class Interruption {
public:
    // Call once, first thing in main, before any other thread starts: threads
    // started later inherit the held-back signals. The calling thread does an
    // activity (base::Progress) that names no work of its own until the
    // process ends, also while it exits once main has returned.
    static void installHandlers();

    // The signal that asked to stop, 0 while none did.
    static int getSignal();
    static bool isRequested() { return getSignal() != 0; }

    // "SIGINT", "SIGTERM", "SIGHUP", or "a signal" for any other.
    static char const* getSignalName(int a_signal);

    // The last line of a program stopped by the signal: "Stopped by SIGTERM;
    // saved 'response.xml'.", "...; saved 3 files ('fab/lots.xml' and 2
    // more)." or "...; nothing was saved.", with the files the run saved that
    // are still there (base::TemporaryFile::getSavedFiles).
    static std::string describeStop(int a_signal);

    // The end of the run, once the program has done its work and written out
    // its standard output (base::StandardOutput::checkAtEnd): the signal that
    // asked to stop, or a signal that has arrived but has not been taken yet
    // (the first of them, as a stop), else 0. Waits for the end where a signal
    // ends the program already. A signal that comes later finds no stoppable
    // phase and ends the program at once, also while it exits.
    static int signalAtEnd();

    // Runs a_removal (of files the run saved) unless a signal ends the program
    // already, and keeps such an end waiting until it is done, so that the
    // last line names the saved files that are there as the program ends.
    // False where it did not run.
    static bool removeUnlessEnding(std::function<void()> const& a_removal);

    // The exit code of a run stopped by the signal: 128 plus its number.
    static int getExitCode(int a_signal) { return 128 + a_signal; }

    // What a signal does, for callers and tests that stop without a signal.
    static void request(int a_signal);
    static void reset();

    // Tells that the program has stored the result of its stoppable phase
    // (all of it): a program ended afterwards for making no progress says
    // that its result was saved. A new stoppable phase (the first Stoppable
    // made while none lives) has no result stored yet.
    static void noteResultSaved();

    // While one lives (on any thread; they nest), the program looks for a
    // request to stop (isRequested) and stores its result: a first SIGINT or
    // SIGTERM asks it to stop instead of ending the process. The thread that
    // made it works on the way out: it does an activity (base::Progress) that
    // names no work of its own.
    class Stoppable {
    public:
        Stoppable();
        ~Stoppable();
        Stoppable(Stoppable const&) = delete;
        Stoppable& operator=(Stoppable const&) = delete;

    private:
        Progress::Activity m_activity;
    };
};

}  // namespace base
