// The main of the Qt benchmarks: an application object, offscreen unless
// QT_QPA_PLATFORM says otherwise, then the registered benchmarks.
#include <QApplication>

#include "common/runBenchmarks.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
