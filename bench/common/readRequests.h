#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/files/fileAccess.h"
#include "base/files/regularFile.h"
#include "importer/Collection.h"
#include "scheduler/model/Request.h"

namespace bench {

// The requests of an instance or request file that a reader takes. A file
// that cannot be opened or read is refused with the system's reason
// (base/fileAccess.h), one that no reader takes or that holds no request as
// such, and one that its reader refuses with the reader's message after the
// file's name ("'<file>': Error in line 3: ...").
inline std::vector<scheduler::Request> readRequests(std::string const& a_file) {
    int error = 0;
    bool isDirectory = false;
    int const descriptor = base::openRegularFile(a_file.c_str(), error, isDirectory);
    if (descriptor < 0) {
        if (error != 0) {
            base::raiseCannotOpen(a_file, error);
        }
        throw std::runtime_error("Cannot read '" + a_file + "': " +
                                 (isDirectory ? std::string("a directory, not a file")
                                              : std::string("not a regular file")));
    }
    ::close(descriptor);
    std::vector<scheduler::Request> requests;
    try {
        requests = importer::Collection::instance().getRequests(a_file);
    } catch (std::exception const& exception) {
        // A reader's refusal names the line; the file is named here.
        std::string const message = exception.what();
        if (message.find(a_file) != std::string::npos) {
            throw;
        }
        throw std::runtime_error("'" + a_file + "': " + message);
    }
    if (requests.empty()) {
        throw std::runtime_error("No request read from '" + a_file +
                                 "': no reader takes the file by its name, or it holds no request");
    }
    return requests;
}

}  // namespace bench
