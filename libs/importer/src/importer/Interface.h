#pragma once

#include <istream>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "scheduler/model/Request.h"

namespace importer {

// A reader of one instance file format.
class Interface {
public:
    virtual ~Interface();

    // File-name pattern for file dialogs: a glob such as "*.fjs" or a fixed name.
    virtual std::string getFileFilter() const = 0;
    // Whether this reader takes the file, decided from the path and, for some
    // formats, from the file's first line.
    virtual bool canRead(boost::filesystem::path const& a_path) const = 0;
    // Reads the whole stream into requests, in file order. The file name is the
    // last element of the path; failures are thrown as the reader's exceptions.
    virtual std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) = 0;
};

}  // namespace importer
