// The main of the workbench's window and journey tests: the workbench's
// application object, made only when tests run (not while they are listed),
// kept to the end of the process.
#include <gtest/gtest.h>

#include <boost/log/utility/setup/common_attributes.hpp>

#include "calvora/CalvoraApp.h"

using calvora::CalvoraApp;

#ifdef CALVORA_FILE_FAILURE_TESTS
#include "testSupport/FileFailures.h"
#endif

int main(int argc, char** argv) {
#ifdef CALVORA_FILE_FAILURE_TESTS
    // Tests that make the workbench's own file calls fail run it with the file-call shim.
    testSupport::preloadFileCallShim(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    static int appArgc = 1;
    static char name[] = "calvora_tests";
    static char* appArgv[] = {name, nullptr};
    bool const listing = ::testing::GTEST_FLAG(list_tests);
    if (!listing) {
        // what the program's log set-up adds; no filter, so the log view gets every record
        boost::log::add_common_attributes();
        new CalvoraApp(appArgc, appArgv);
    }
    return RUN_ALL_TESTS();
}
