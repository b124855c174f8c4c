/*
 * Passes either message form on to Exception, so a handler can tell broken requests from other
 * scheduling errors.
 */
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

InvalidRequestException::InvalidRequestException(const char* a_message) : Exception(a_message) {}

InvalidRequestException::InvalidRequestException(std::string const& a_message) : Exception(a_message) {}

InvalidRequestException::~InvalidRequestException() = default;

}  // namespace scheduler
