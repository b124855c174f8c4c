/*
 * Passes messages on to base::Exception and overrides log so that the record goes to this
 * adapter's own logger.
 */
#include "zqVeltrinAdapter/Exception.h"

#include "zqVeltrinAdapter/Logging.h"

namespace zqVeltrinAdapter {

Exception::Exception(char const* a_message) : base::Exception(a_message) {}

Exception::Exception(std::string const& a_message) : base::Exception(a_message) {}

Exception::~Exception() = default;

void Exception::log() const { base::log::writeExceptionRecord(getLogger(), *this); }

}  // namespace zqVeltrinAdapter
