#pragma once

#include <functional>
#include <string>

namespace base {

// Runs the body of a command-line program and returns its exit code. An
// exception it raises is reported once (base::reportFailure) and ends it with
// exit code 1; anything thrown that is no std::exception reports "Unknown
// error." and gives 2. Exceptions raised on the calling thread while the body
// runs are not logged where they are raised (base::DeferredExceptionLog), so
// that no record with a stack trace comes before the report. A run that
// SIGINT or SIGTERM asked to stop (base::Interruption) ends with 128 plus the
// signal's number, also when the body failed afterwards. The body runs as an
// activity of the calling thread (base::Progress). A body that succeeds but
// whose standard output cannot be written out fails with that report and exit
// code 1 (base::StandardOutput::checkAtEnd; a stopped run keeps its signal's
// code); the program calls base::StandardOutput::prepare first thing in main.
int runReportingErrors(std::function<int()> const& a_body);

// Reports a failure that ends or spoils a run, once on each destination: its
// text as one line (line breaks become blanks) on standard error and as one
// error record without a stack trace in every other sink whose filter takes
// it (base::log::writeReportRecord). Programs set up their logging first.
void reportFailure(std::string const& a_text);

}  // namespace base
