#pragma once

#include <chrono>

#include <boost/filesystem/path.hpp>

#include "base/files/OutputDirectoryLock.h"

namespace dorvan {

// The parsed command line of the batch runner; read, unchanged, by the run
// driver and the result-storing callbacks.
class Arguments {
public:
    // Parses and checks the command line and switches assertion checking.
    // Option errors print the usage text on std::cerr and are rethrown as
    // boost::program_options::error; a missing or non-empty output directory
    // and a missing parameters path throw base::FilesystemException; an
    // output directory that another run holds, or that is not writable,
    // throws base::Exception, and so does an output directory that is or
    // holds an input or lies in the parameters directory. The output
    // directory stays locked for the object's lifetime.
    Arguments(int a_argc, char const* const a_argv[]);
    Arguments(Arguments const&) = delete;
    Arguments& operator=(Arguments const&) = delete;

    boost::filesystem::path m_in;
    boost::filesystem::path m_parameters;  // empty: no parameter sets
    boost::filesystem::path m_out;
    std::chrono::milliseconds m_maxTime{0};
    std::chrono::milliseconds m_updatePeriod{0};
    bool m_storeRequest = false;
    bool m_storeInitialResponse = false;
    bool m_onlySummaries = false;
    bool m_version = false;
    bool m_license = false;
    bool m_generateRandomSeeds = false;
    base::OutputDirectoryLock m_outLock;

private:
    // Refuses an output directory that is or holds an input, or lies in the
    // parameters directory (base::RunFiles); the folders the run makes in it
    // are outputs too, whose names no log sink may take.
    void checkRunFiles() const;
};

}  // namespace dorvan
