#include <gtest/gtest.h>

#include <QApplication>

namespace {

// The application object exists only while tests run, not while they are
// listed for discovery (which runs without a display setting).
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "calvora_tree_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

// Fontconfig keeps its font patterns until the process ends; address
// sanitizer builds are not to report them as leaks.
extern "C" char const* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
