#include <exception>
#include <iostream>

#include "base/Interruption.h"
#include "zqVeltrinRunner/ZqVeltrinRunner.h"

int main(int argc, char* argv[]) {
    base::Interruption::installHandlers();
    ZqVeltrinRunner runner;
    try {
        return runner.run(argc, argv);
    } catch (std::exception const& exception) {
        std::cerr << exception.what() << std::endl;
        return 1;
    } catch (...) {
        std::cerr << "Unknown error." << std::endl;
        return 2;
    }
}
