#pragma once

#include <functional>
#include <string>

namespace base {

// Runs the body of a command-line program and returns its exit code. An
// exception it raises is reported once (base::reportFailure) and ends it with
// exit code 1; anything thrown that is no std::exception reports "Unknown
// error." and gives 2. Exceptions raised on the calling thread while the body
// runs are not logged where they are raised (base::DeferredExceptionLog), so
// that no record with a stack trace comes before the report. The body runs
// as an activity of the calling thread (base::Progress). Its end is checked
// by base::StandardOutput::checkAtEnd: a body that succeeds but whose
// standard output cannot be written out fails with that report and exit code
// 1; a run that SIGINT or SIGTERM asked to stop (base::Interruption), or that
// a signal reached as it ended, ends with 128 plus the signal's number, also
// when the body failed afterwards, its last line saying that it was stopped
// and what it saved. The program calls base::StandardOutput::prepare first
// thing in main.
int runReportingErrors(std::function<int()> const& a_body);

// Runs a step of a program's work with its failures reported as
// runReportingErrors reports them (1, or 2 for what is no std::exception),
// without the checks of the program's end: for a program that ends on its
// own way.
int runStepReportingErrors(std::function<int()> const& a_step);

// Reports a failure that ends or spoils a run, once on each destination: its
// text as one line (line breaks become blanks) on standard error and as one
// error record without a stack trace in every other sink whose filter takes
// it (base::log::writeReportRecord). Programs set up their logging first.
void reportFailure(std::string const& a_text);

}  // namespace base
