#pragma once

namespace scheduler {

// Source of the random numbers of one run.
class RandomNumberProvider {
public:
    virtual ~RandomNumberProvider();
    // Uniform in [0, 2147483647].
    virtual int generateInteger() = 0;
    // Uniform in [0.0, 1.0).
    virtual double generateDouble() = 0;
};

}  // namespace scheduler
