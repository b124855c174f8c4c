/*
 * Carries the two assertion flags over into the settings of the base library.
 */
#include "calvora/tree/BehaviourConfiguration.h"

#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "base/core/AssertionFailedLogger.h"

namespace calvora {

BehaviourConfiguration::BehaviourConfiguration() {
    base::AssertionFailedLogger::connect();
    update();
}

// A changed flag has no effect until this runs. Both settings are applied on each call, whichever
// flag was changed.
void BehaviourConfiguration::update() const {
    if (checkAssertions) {
        base::AssertionChecker::enable();
    } else {
        base::AssertionChecker::disable();
    }
    if (throwIfAssertionFails) {
        base::AssertionFailedException::connect();
    } else {
        base::AssertionFailedException::disconnect();
    }
}

}  // namespace calvora
