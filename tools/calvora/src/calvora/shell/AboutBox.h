#pragma once

#include <QString>

namespace calvora {

// The about box of the workbench: the version, the authors in a random order
// and what the program was built with.
class AboutBox {
public:
    // "Scheduler Version: " and the version text.
    static QString getText();
    // The authors (shuffled anew at each call) and the build information.
    static QString getInformativeText();
    // Shows the box modally, without parent, and returns when it is closed.
    static void exec();
};

}  // namespace calvora
