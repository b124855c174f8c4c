/*
 * Adds the place in the input data to an exception that is being handled and throws it again. Both
 * public functions pass rethrowAs a function that makes the new text; it rethrows the current
 * exception internally to find its type and picks the treatment. They must be called from within a
 * catch handler, since a bare throw without a current exception terminates the program. An inner
 * caller can add a detail unlogged and an outer one the place: "bad" becomes "bad: X" and then
 * "bad: X (lots.xml)".
 */
#include "zqAdapter/LocatedError.h"

#include <boost/property_tree/exceptions.hpp>

#include "base/core/Exception.h"
#include "base/core/Logger.h"
#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/InvalidRequestException.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/Logging.h"

namespace zqAdapter {

namespace {

// E is the type named in the handler, so an object of a class derived from it is thrown on as
// LocatedError<E> with just its E part copied.
template <typename E>
[[noreturn]] void throwLocated(E const& a_error, std::string const& a_text, bool a_log) {
    LocatedError<E> const located(a_error, a_text);
    if (a_log) {
        base::log::writeExceptionRecord(getLogger(), located);
    }
    throw located;
}

// Throws the exception being handled as a LocatedError of its own type with
// the text the function makes of its text.
template <typename MakeText>
[[noreturn]] void rethrowAs(MakeText const& a_makeText, bool a_log) {
    try {
        throw;
    } catch (Placed const& placed) {
        // Handlers are tried in order, so this one stands first: a PlacedError is also an E and
        // would otherwise get a second place. Placed has no what(), hence the cross-cast to
        // std::exception.
        if (a_log) {
            base::log::writeExceptionRecord(getLogger(), dynamic_cast<std::exception const&>(placed));
        }
        throw;
    } catch (Exception const& error) {
        throwLocated(error, a_makeText(error.what()), a_log);
    } catch (boost::property_tree::ptree_bad_path const& error) {
        throwLocated(error, a_makeText(error.what()), a_log);
    } catch (boost::property_tree::ptree_bad_data const& error) {
        throwLocated(error, a_makeText(error.what()), a_log);
    } catch (base::Duration::OverflowException const& error) {
        throwLocated(error, a_makeText(error.what()), a_log);
    } catch (base::PointInTime::OverflowException const& error) {
        throwLocated(error, a_makeText(error.what()), a_log);
    } catch (scheduler::InvalidRequestException const& error) {
        throwLocated(error, a_makeText(error.what()), a_log);
    } catch (base::Exception& error) {
        // The system's other exceptions keep their type and take the text.
        error.appendToText(a_makeText(""));
        // For an empty message a_makeText gave the suffix alone, such as " (lots.xml: X)" or ":
        // X".
        if (a_log) {
            base::logException(error);
        }
        // Rethrows the same object, which was caught by non-const reference, so the added text
        // travels with it and its dynamic type is kept.
        throw;
    } catch (...) {
        throw;  // any other type unchanged: base::raise logged it
    }
}

}  // namespace

std::string locatedText(std::string const& a_message, std::string const& a_where, std::string const& a_detail) {
    // Without a place the detail is dropped as well.
    if (a_where.empty()) {
        return a_message;
    }
    return a_message + " (" + a_where + (a_detail.empty() ? std::string() : ": " + a_detail) + ")";
}

void rethrowLocated(std::string const& a_where, std::string const& a_detail) {
    if (a_where.empty()) {
        // Exceptions not derived from base::Exception pass through this block without being
        // logged.
        try {
            throw;
        } catch (base::Exception const& error) {
            base::logException(error);  // its log was deferred to this place
            throw;
        }
    }
    rethrowAs([&](char const* a_text) { return locatedText(a_text, a_where, a_detail); }, true);
}

void rethrowWithDetail(std::string const& a_detail) {
    rethrowAs([&](char const* a_text) { return std::string(a_text) + ": " + a_detail; }, false);
}

}  // namespace zqAdapter
