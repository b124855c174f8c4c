// The main of a test program whose tests make its own file calls fail
// (testSupport::FileFailures): the program runs with the file-call shim
// preloaded, also when started by hand.
#include <gtest/gtest.h>

#include "testSupport/FileFailures.h"

int main(int argc, char** argv) {
    testSupport::preloadFileCallShim(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
