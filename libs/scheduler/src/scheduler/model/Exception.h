#pragma once

#include <string>

#include "base/core/Exception.h"

namespace scheduler {

// Root of the scheduling library's exceptions; logged on the "scheduler" channel.
class Exception : public base::Exception {
public:
    explicit Exception(const char* a_message);
    explicit Exception(std::string const& a_message);
    ~Exception() override;

    void log() const override;
};

}  // namespace scheduler
