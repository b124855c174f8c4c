#pragma once

// The workbench's behaviour switches: the two assertion flags take effect
// through update, the others are read by the shell when it starts a computation.
class BehaviourConfiguration {
public:
    // The defaults; connects the logging reaction to failed assertions and applies the assertion flags.
    BehaviourConfiguration();

    // Switches assertion checking after checkAssertions and the throwing
    // reaction after throwIfAssertionFails, for every thread at once.
    void update() const;

    bool checkAssertions = false;
    bool throwIfAssertionFails = true;
    bool setRandomSeed = false;
    bool showConstructionSteps = false;
    bool showEachStep = false;
    bool showIntermediateSteps = false;
};
