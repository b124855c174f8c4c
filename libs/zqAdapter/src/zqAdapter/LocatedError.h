#pragma once

#include <string>
#include <utility>

namespace zqAdapter {

// An exception of the type E whose text tells where in the fab's data it arose.
template <typename E>
class LocatedError : public E {
public:
    LocatedError(E const& a_error, std::string a_text) : E(a_error), m_text(std::move(a_text)) {}

    char const* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// Marks an error whose text names its place already: rethrowLocated passes it
// on (logged) without adding another.
class Placed {
public:
    virtual ~Placed() = default;
};

template <typename E>
class PlacedError : public LocatedError<E>, public Placed {
public:
    using LocatedError<E>::LocatedError;
};

// "<message> (<where>: <detail>)", or without ": <detail>" when it is empty;
// the message alone when where is empty (data that was not read from files).
std::string locatedText(std::string const& a_message, std::string const& a_where, std::string const& a_detail = {});

// Within a catch handler: throws the exception being handled again with the
// location in its text (see locatedText), logged on the adapter's channel. The
// adapter's own exceptions (but a Placed one, which keeps its text), the property-tree errors and the overflows of time
// values become a LocatedError of their type; the system's other exceptions
// keep their type and take the location into their text; any other exception,
// and any exception when where is empty, is thrown again unchanged. The
// system's exceptions are logged here, with their place (unless a
// base::DeferredExceptionLog around the call takes them: its catcher reports
// them); the try block whose handler calls this holds a
// base::DeferredExceptionLog taking what the handler catches, so that
// base::raise does not log them first without it.
[[noreturn]] void rethrowLocated(std::string const& a_where, std::string const& a_detail = {});

// The same, not logged: for a location that a caller extends.
[[noreturn]] void rethrowWithDetail(std::string const& a_detail);

}  // namespace zqAdapter
