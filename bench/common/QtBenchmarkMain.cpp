// The main of the Qt benchmarks: an application object, offscreen unless
// QT_QPA_PLATFORM says otherwise, then the registered benchmarks.
#include <QApplication>

#include "base/run/StandardOutput.h"
#include "common/runBenchmarks.h"

int main(int argc, char** argv) {
    base::StandardOutput::prepare();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    return base::StandardOutput::checkAtEnd(bench::runBenchmarks(argc, argv));
}
