#pragma once

#include <string>

#include "base/core/Exception.h"

namespace zqVeltrinAdapter {

// The adapter's exception; logged on the "zqVeltrinAdapter" channel.
class Exception : public base::Exception {
public:
    explicit Exception(char const* a_message);
    explicit Exception(std::string const& a_message);
    ~Exception() override;

    void log() const override;
};

}  // namespace zqVeltrinAdapter
