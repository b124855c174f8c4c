#pragma once

#include <string>

#include "base/core/Exception.h"

namespace drawer {

// The drawing library's exception; logged on the "drawer" channel.
class Exception : public base::Exception {
public:
    explicit Exception(const char* a_message);
    explicit Exception(std::string const& a_message);
    ~Exception() override;

    void log() const override;
};

}  // namespace drawer
