#pragma once

#include <functional>

namespace calvora {

class MainWindow;

// Runs the workbench in the running CalvoraApp: checks its own files and the
// text file sinks of the log settings against them (checkLogFiles; every sink
// left out, also as the settings were read, is told with its reason in a
// warning box "Log settings"; one of its files
// that is the log settings file is reported once, told in a box "Log
// settings" and gives 1 before any file is read or written), builds and
// shows the main window, restores "calvora.state.xml" from the working
// directory, runs the event loop until the window is closed, ends the work
// that closing it stopped (MainWindow::endWork), saves the state and returns
// the event loop's result. A failure of that work that no box told is written
// as a line on standard error and gives 1. a_onShown, when set, is called once
// the state is restored and before the event loop starts (tests drive the
// window from it).
// An exception outside event delivery (building the window, saving the
// state) is logged and gives 1; a state that cannot be saved is told in a
// warning box naming the file and the reason, and logged once: its text
// without a stack trace, or, for an internal error, its record with the
// stack trace.
int startWorkbench(std::function<void(MainWindow&)> const& a_onShown = nullptr);

// The whole program calvora, for main and for the tests that run it in a
// process of their own: prepares standard output and the signal handling,
// sets up logging from "log.ini", makes the CalvoraApp and runs
// startWorkbench (with a_onShown); an exception that leaves it is reported
// (one record, and its text on standard error) and gives 1. Returns the exit
// code, after base::StandardOutput::checkAtEnd.
int runWorkbenchProgram(int& a_argc, char** a_argv, std::function<void(MainWindow&)> const& a_onShown = nullptr);

}  // namespace calvora
