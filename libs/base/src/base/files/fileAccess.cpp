/*
 * Queries the status of paths, lists and creates directories through Boost's error_code overloads,
 * and turns failures into base::Exception messages. statusOf and linkStatusOf share one query
 * template and differ in whether a final link is followed. isDataFileGiven looks at the entry
 * itself first and at its target second. listDirectory collects through visitDirectory, which
 * reports a listing failure by its result and leaves the raising to its caller. Nothing is kept
 * between calls, so an answer holds only for the moment of its query.
 */
#include "base/files/fileAccess.h"

#include <system_error>

#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/files/regularFile.h"

namespace base {

namespace fs = boost::filesystem;

using stringtools::concat;

std::string systemReason(int a_error) { return std::generic_category().message(a_error); }

void raiseCannotAccess(fs::path const& a_path, std::string const& a_reason) {
    raise<Exception>(concat("Cannot access ", a_path, ": ", a_reason));
}

void raiseCannotOpen(fs::path const& a_path, int a_error) {
    raise<Exception>(concat("Cannot open ", a_path, ": ", systemReason(a_error)));
}

void raiseCannotRead(fs::path const& a_path, int a_error) {
    raise<Exception>(concat("Cannot read ", a_path, ": ", systemReason(a_error)));
}

void raiseNotRegularFile(fs::path const& a_path) {
    raise<Exception>(concat("Cannot read ", a_path, ": not a regular file"));
}

void raiseNotRegularFile(fs::path const& a_path, fs::file_type a_type) {
    raise<Exception>(concat("Cannot read ", a_path, ": ", describeFileType(a_type)));
}

namespace {

// The query's status; its error, unless the path does not exist (the
// library sets one then too), raises.
template <typename Query>
fs::file_status queried(fs::path const& a_path, Query a_query) {
    boost::system::error_code error;
    fs::file_status const status = a_query(a_path, error);
    // For a missing path the status goes back with the type file_not_found, so callers can pass it
    // straight to fs::exists, which is then false.
    if (error && status.type() != fs::file_not_found) {
        raiseCannotAccess(a_path, error.message());
    }
    return status;
}

// A named function for each query, because fs::status is overloaded and could not be deduced as a
// template argument.
fs::file_status followed(fs::path const& a_path, boost::system::error_code& a_error) {
    return fs::status(a_path, a_error);
}

fs::file_status ofLink(fs::path const& a_path, boost::system::error_code& a_error) {
    return fs::symlink_status(a_path, a_error);
}

}  // namespace

fs::file_status statusOf(fs::path const& a_path) { return queried(a_path, followed); }

fs::file_status linkStatusOf(fs::path const& a_path) { return queried(a_path, ofLink); }

bool isDataFileGiven(fs::path const& a_file) {
    // With links followed here, a dangling link would look like a name that is not there and be
    // passed over without a message.
    if (!fs::exists(linkStatusOf(a_file))) {
        return false;
    }
    boost::system::error_code error;
    fs::file_status const status = fs::status(a_file, error);
    // Unlike in queried, absence counts as an error here: a dangling link arrives with ENOENT, and
    // so does an entry deleted between the two queries.
    if (error) {
        raiseCannotOpen(a_file, error.value());  // as opening it would say
    }
    if (!fs::is_regular_file(status)) {
        raiseNotRegularFile(a_file, status.type());
    }
    return true;
}

bool visitDirectory(fs::path const& a_directory, std::function<bool(fs::path const&)> const& a_visit,
                    std::string& a_reason) {
    boost::system::error_code error;
    fs::directory_iterator entry(a_directory, error);
    // The error is tested before the iterator is compared or read. A failing increment thus ends
    // the loop, and the test below tells it from the normal end.
    for (fs::directory_iterator const end; !error && entry != end; entry.increment(error)) {
        if (!a_visit(entry->path())) {
            // Stopping at the visitor's wish counts as success and leaves a_reason untouched.
            return true;
        }
    }
    if (error) {
        a_reason = error.message();
        return false;
    }
    return true;
}

std::vector<fs::path> listDirectory(fs::path const& a_directory, std::size_t a_most) {
    std::vector<fs::path> entries;
    std::string reason;
    // The visitor can stop only after adding an entry, so 0 is handled before the directory is
    // opened; even a missing directory then gives an empty list. With a_most 1, the first entry
    // makes the size 1, 1 < 1 is false and the visit ends.
    if (a_most > 0 && !visitDirectory(
                          a_directory,
                          [&entries, a_most](fs::path const& a_entry) {
                              entries.push_back(a_entry);
                              return entries.size() < a_most;
                          },
                          reason)) {
        raise<Exception>(concat("Cannot list the directory ", a_directory, ": ", reason));
    }
    return entries;
}

void createDirectories(fs::path const& a_directory) {
    // Parents first, so that the message names the one that failed.
    boost::system::error_code error;
    // An empty path, such as the parent of a bare file name, needs no directory. For "a/b/c" with
    // only "a" present, the recursion stops at "a" and then creates "a/b" and "a/b/c". An error of
    // this query is not reported; the attempt to create the directory gives the reason.
    if (a_directory.empty() || fs::is_directory(a_directory, error)) {
        return;
    }
    if (a_directory.has_parent_path()) {
        createDirectories(a_directory.parent_path());
    }
    // create_directory also returns false, without an error, when the directory has come into
    // being since the check, so false alone is no failure.
    if (!fs::create_directory(a_directory, error) && error) {
        raise<Exception>(concat("Cannot create the directory ", a_directory, ": ", error.message()));
    }
}

}  // namespace base
