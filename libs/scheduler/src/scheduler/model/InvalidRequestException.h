#pragma once

#include <string>

#include "scheduler/model/Exception.h"

namespace scheduler {

// Raised by the validation of a request when one of its rules is broken.
class InvalidRequestException : public Exception {
public:
    explicit InvalidRequestException(const char* a_message);
    explicit InvalidRequestException(std::string const& a_message);
    ~InvalidRequestException() override;
};

}  // namespace scheduler
