#include "dorvan/resultFolders.h"

#include <exception>
#include <functional>
#include <string>

#include <boost/filesystem/operations.hpp>

#include "base/files/RunFiles.h"
#include "dorvan/OutputNames.h"
#include "importer/Collection.h"

namespace dorvan {

namespace fs = boost::filesystem;

namespace {

bool isParameterFile(fs::path const& a_path) {
    return a_path.extension() == ".xml" && a_path.stem().extension() == ".parameters";
}

bool isFolder(fs::path const& a_path) {
    boost::system::error_code error;
    return fs::is_directory(fs::symlink_status(a_path, error));
}

// Whether the folder holds, at any depth, a regular file that a_isWanted
// takes, walked as the run walks: links to folders not entered, the output
// directory left out.
bool holds(fs::path const& a_folder, fs::path const& a_out, std::function<bool(fs::path const&)> const& a_isWanted) {
    boost::system::error_code error;
    for (fs::recursive_directory_iterator entry(a_folder, error), end; !error && entry != end;
         entry.increment(error)) {
        boost::system::error_code ignored;
        if (isFolder(entry->path())) {
            if (fs::equivalent(entry->path(), a_out, ignored)) {
                entry.disable_recursion_pending();
            }
        } else if (fs::is_regular_file(entry->path(), ignored) && a_isWanted(entry->path())) {
            return true;
        }
    }
    return false;
}

// Each entry of the folder, none when it cannot be listed.
void forEachEntry(fs::path const& a_folder, std::function<void(fs::path const&)> const& a_visit) {
    boost::system::error_code error;
    for (fs::directory_iterator entry(a_folder, error), end; !error && entry != end; entry.increment(error)) {
        a_visit(entry->path());
    }
}

}  // namespace

std::vector<fs::path> firstResultFolders(fs::path const& a_in, fs::path const& a_parameters, fs::path const& a_out) {
    std::vector<fs::path> folders;
    boost::system::error_code error;
    if (!a_parameters.empty()) {
        if (!fs::is_directory(a_parameters, error)) {
            if (isParameterFile(a_parameters)) {
                folders.push_back(a_out / OutputNames::toPathElement(a_parameters.stem().stem().string()));
            }
            return folders;
        }
        forEachEntry(a_parameters, [&](fs::path const& a_entry) {
            if (isFolder(a_entry)) {
                if (holds(a_entry, fs::path(), isParameterFile)) {
                    folders.push_back(a_out / a_entry.filename());
                }
            } else if (isParameterFile(a_entry)) {
                folders.push_back(a_out / OutputNames::toPathElement(a_entry.stem().stem().string()));
            }
        });
        return folders;
    }
    // The files of the input's folders (below a path prefix, those whose
    // folders' paths begin with it) go to folders of the same names.
    fs::path const in = base::RunFiles::systemForm(a_in);
    bool const isDirectory = fs::is_directory(in, error);
    fs::path const root = isDirectory ? in : in.has_parent_path() ? in.parent_path() : fs::path(".");
    std::string const prefix = isDirectory ? std::string() : (in.has_parent_path() ? in : fs::path(".") / in).string();
    auto const takes = [](fs::path const& a_file) {
        try {
            return importer::Collection::instance().takes(a_file);
        } catch (std::exception const&) {
            return false;  // reported when the run reads it
        }
    };
    forEachEntry(root, [&](fs::path const& a_entry) {
        boost::system::error_code ignored;
        if (isFolder(a_entry) && a_entry.string().compare(0, prefix.size(), prefix) == 0 &&
            !fs::equivalent(a_entry, a_out, ignored) && holds(a_entry, a_out, takes)) {
            folders.push_back(a_out / a_entry.filename());
        }
    });
    return folders;
}

}  // namespace dorvan
