/*
 * Checks that the do-nothing callbacks keep the computation running, turn down the listed response
 * types and leave a response handed to them untouched.
 */
#include <gtest/gtest.h>

#include "ResponseFixtures.h"
#include "scheduler/model/VoidCallbacks.h"

namespace scheduler::test {
namespace {

TEST(VoidCallbacks, ContinuesWantsNothingAndIgnoresWhatItGets) {
    VoidCallbacks voidCallbacks;
    Callbacks& callbacks = voidCallbacks;
    EXPECT_TRUE(callbacks.shouldContinueComputation());
    for (ResponseType type : {ResponseType::Invalid, ResponseType::Incomplete, ResponseType::Initial,
                              ResponseType::Updated, ResponseType::Intermediate, ResponseType::Improved,
                              ResponseType::Final}) {
        EXPECT_FALSE(callbacks.shouldEmit(type)) << type;
    }

    Response response = validResponse();
    // std::move is only a cast here; the response would lose its content only if set() moved from
    // it.
    callbacks.set(std::move(response));
    EXPECT_TRUE(response == validResponse());  // not taken
    EXPECT_TRUE(callbacks.shouldContinueComputation());
}

}  // namespace
}  // namespace scheduler::test
