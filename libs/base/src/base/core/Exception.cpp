#include "base/core/Exception.h"

#include "base/core/Logger.h"

namespace base {

Exception::Exception(const char* a_message) : std::runtime_error(a_message) {}

Exception::Exception(std::string const& a_message) : std::runtime_error(a_message) {}

Exception::~Exception() = default;

void Exception::log() const { log::writeExceptionRecord(getLogger(), *this); }

void Exception::appendToText(std::string const& a_text) {
    std::runtime_error::operator=(std::runtime_error(what() + a_text));
}

void Exception::prependToText(std::string const& a_text) {
    std::runtime_error::operator=(std::runtime_error(a_text + what()));
}

void logException(std::exception const& a_exception) {
    log::writeExceptionRecord(getLogger(), a_exception);
}

void logException(Exception const& a_exception) { a_exception.log(); }

}  // namespace base
