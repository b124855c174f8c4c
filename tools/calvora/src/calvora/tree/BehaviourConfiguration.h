#pragma once

#include "calvora/tree/BehaviourSwitches.h"

namespace calvora {

// The workbench's behaviour switches: the two assertion flags take effect
// through update, the others are read by the shell when it starts a computation.
class BehaviourConfiguration : public BehaviourSwitches {
public:
    // The defaults; connects the logging reaction to failed assertions and applies the assertion flags.
    BehaviourConfiguration();

    // Switches assertion checking after checkAssertions and the throwing
    // reaction after throwIfAssertionFails, for every thread at once.
    void update() const;
};

}  // namespace calvora
