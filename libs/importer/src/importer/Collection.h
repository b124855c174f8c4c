#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "importer/Interface.h"
#include "scheduler/model/Request.h"

namespace importer {

// The registry of instance readers: finds the one reader that takes a file and
// returns its requests. Not safe for overlapping calls of getRequests.
class Collection {
public:
    // The process-wide registry, created with all readers on first use.
    static Collection& instance();

    // Registers one instance of each reader, in alphabetical order of class name.
    Collection();
    Collection(Collection const&) = delete;
    Collection& operator=(Collection const&) = delete;

    // Appends a reader; it is asked after all earlier ones.
    void registerImporter(std::unique_ptr<Interface>&& a_importer);

    // The requests of the file, read by the one reader that accepts it. No reader:
    // a debug record "skipped file <path>" and no requests. Two readers:
    // std::logic_error "Could not uniquely identify an importer". A file that
    // cannot be opened or read (also one whose first line a reader looks at)
    // raises base::Exception naming it and the system's reason
    // (base/fileAccess.h), whatever the reader made of what it got, and so
    // does one that is no regular file. Any
    // exception is logged as "Error while reading <path>" and passed on.
    std::vector<scheduler::Request> getRequests(boost::filesystem::path const& a_path) const;

    // Whether a reader accepts the file (by its name and, for some formats,
    // its first line), so that a file without requests can be told from one
    // that no reader takes. A file whose first line cannot be read raises as
    // in getRequests.
    bool takes(boost::filesystem::path const& a_path) const;

    // The readers' file-name patterns, sorted, without repetitions.
    std::vector<std::string> getFileFilters() const;

private:
    std::vector<std::unique_ptr<Interface>> m_importers;
};

}  // namespace importer
