#include <exception>
#include <iostream>

#include "base/Logging.h"
#include "dorvan/Arguments.h"
#include "dorvan/Dorvan.h"
#include "base/Interruption.h"
#include "dorvan/Logging.h"

int main(int argc, char* argv[]) {
    try {
        base::Interruption::installHandlers();
        base::log::setup(L"log.ini");
        BASE_LOG(dorvan::getLogger(), trace) << "Start dorvan";
        Arguments const arguments(argc, argv);
        Dorvan dorvan(arguments);
        return dorvan.run();
    } catch (std::exception const& exception) {
        std::cerr << exception.what() << std::endl;
        return 1;
    } catch (...) {
        std::cerr << "Unknown error." << std::endl;
        return 2;
    }
}
