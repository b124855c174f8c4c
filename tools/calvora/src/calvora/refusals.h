#pragma once

#include <exception>
#include <string>

namespace calvora {

// The workbench tells a refusal once, as one record without stack trace, and
// an internal error with its stack trace. A refusal is a failure of the input,
// of a request, of a file or of what the program runs on: a
// std::runtime_error but a failed assertion (every base::Exception, such as
// scheduler::InvalidRequestException, the readers' and the adapters'
// exceptions and the checks of files and values, and the XML readers'
// property-tree errors, the file system's errors). Each thread whose failures the
// workbench reports holds a base::DeferredExceptionLog that takes the
// refusals while it works (CalvoraApp::notify and guard, the computation's
// worker, the chart's builder, the generator of random requests), so that
// base::raise writes no record of them; the code that catches one reports it
// with logRefusal. Any other failure (a failed assertion, a std::logic_error,
// std::bad_alloc and the other std::bad_ exceptions) is an internal error:
// base::raise writes its record with the stack trace where it arises; for
// exhausted memory, which no base::raise throws, the code that catches it
// writes that record (logInternalError).
bool isRefusal(std::exception const& a_exception) noexcept;

// Writes the refusal's one record: an error on the workbench's channel, its
// text with line breaks as blanks, without stack trace.
void logRefusal(std::string const& a_text);

// Writes the record of an internal error that no base::raise has written:
// exhausted memory (a std::bad_alloc, thrown by the allocation itself), as
// "Exception thrown: std::bad_alloc" and the stack trace where the allocation
// failed (OutOfMemory), or where it is caught when that is not known, on the
// workbench's channel. Any other exception has its record already: nothing.
void logInternalError(std::exception const& a_exception);

// The record of a failure, written by the code that reports it: a refusal's
// one record (logRefusal with its text), or that of an internal error
// (logInternalError).
void logFailure(std::exception const& a_exception);

}  // namespace calvora
