/*
 * Forwards messages to the base exception and overrides log, so even through a base reference the
 * adapter's own logger is used.
 */
#include "zqAdapter/Exception.h"

#include "zqAdapter/Logging.h"

namespace zqAdapter {

Exception::Exception(const char* a_message) : base::Exception(a_message) {}

Exception::Exception(std::string const& a_message) : base::Exception(a_message) {}

Exception::~Exception() = default;

void Exception::log() const { base::log::writeExceptionRecord(getLogger(), *this); }

}  // namespace zqAdapter
