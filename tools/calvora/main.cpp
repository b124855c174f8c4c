// The workbench program: logging from "log.ini", the application object and
// the main window.
#include "calvora/shell/startWorkbench.h"

int main(int argc, char** argv) { return calvora::runWorkbenchProgram(argc, argv); }
