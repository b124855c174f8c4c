#pragma once

#include <cstdlib>
#include <string>

#include <sys/wait.h>

#include <boost/filesystem/path.hpp>

#include "testSupport/SiteCopy.h"

namespace programTest {

struct Run {
    int exitCode = -1;  // -1 when the program did not exit normally
    int signal = 0;     // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
};

// Runs the shell command in the directory, with no standard input, killed
// after 60 s; its output goes through files below a_outputDirectory.
inline Run runIn(boost::filesystem::path const& a_directory, std::string const& a_command,
                 boost::filesystem::path const& a_outputDirectory) {
    boost::filesystem::path const out = a_outputDirectory / "stdout.txt";
    boost::filesystem::path const err = a_outputDirectory / "stderr.txt";
    std::string const line = "cd '" + a_directory.string() + "' && exec timeout -s KILL 60 " + a_command +
                             " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
    int const status = std::system(line.c_str());
    Run run;
    if (WIFEXITED(status)) {
        // The shell reports a program ended by a signal as 128 plus its number.
        int const code = WEXITSTATUS(status);
        if (code > 128 && code < 160) {
            run.signal = code - 128;
        } else {
            run.exitCode = code;
        }
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.out = testSupport::SiteCopy::read(out);
    run.err = testSupport::SiteCopy::read(err);
    return run;
}

inline std::string quoted(boost::filesystem::path const& a_path) { return "'" + a_path.string() + "'"; }

}  // namespace programTest
