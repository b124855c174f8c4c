#pragma once

#include <exception>
#include <iostream>
#include <utility>

#include "base/Logging.h"

namespace bench {

// The frame of a bench program's main: logging configured from "log.ini" in
// the working directory, the arguments parsed (the message and exit code 1
// where they are bad), then the work, whose exit code is returned (the
// message and exit code 1 on an error).
template <class Parse, class Work>
int runProgram(char const* a_name, int a_argc, char** a_argv, Parse a_parse, Work a_work) {
    base::log::setup(L"log.ini");
    decltype(a_parse(a_argc, a_argv)) options;
    try {
        options = a_parse(a_argc, a_argv);
    } catch (std::exception const& a_exception) {
        std::cerr << a_name << ": " << a_exception.what() << '\n';
        return 1;
    }
    try {
        return a_work(std::as_const(options));
    } catch (std::exception const& a_exception) {
        std::cerr << a_name << ": " << a_exception.what() << '\n';
        return 1;
    } catch (...) {
        std::cerr << a_name << ": unknown error\n";
        return 1;
    }
}

}  // namespace bench
