#pragma once

#include <string>

#include "base/core/Exception.h"

namespace zqAdapter {

// Every failure the adapter raises itself; logged on the channel "zqAdapter".
class Exception : public base::Exception {
public:
    explicit Exception(const char* a_message);
    explicit Exception(std::string const& a_message);
    ~Exception() override;

    void log() const override;
};

}  // namespace zqAdapter
