#pragma once

#include <stdexcept>
#include <string>

namespace base {

// Root of every exception class of the system. log() writes the exception's
// record; libraries override it to log on their own channel.
class Exception : public std::runtime_error {
public:
    explicit Exception(const char* a_message);
    explicit Exception(std::string const& a_message);
    ~Exception() override;

    virtual void log() const;

    // Appends to the text, for a caller that knows where the failure arose;
    // the exception keeps its type and can be rethrown with throw;.
    void appendToText(std::string const& a_text);
    // Puts the text before the exception's own, likewise.
    void prependToText(std::string const& a_text);
};

// Writes "Exception thrown: <what>\n<stack trace>" at error on the "base" channel.
void logException(std::exception const& a_exception);
// Dispatches to the exception's virtual log(), so it lands on its library's channel.
void logException(Exception const& a_exception);

}  // namespace base
