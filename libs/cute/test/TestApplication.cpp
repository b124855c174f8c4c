#include <gtest/gtest.h>

#include <QApplication>

namespace {

// The application object exists only while tests run, not while they are
// listed for discovery (which runs without a display setting). It is kept to
// the end of the process, since shared fonts and brushes outlive the tests.
// The workbench's test programs link this file too.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "qt_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
