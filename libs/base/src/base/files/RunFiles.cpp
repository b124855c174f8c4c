/*
 * Keeps a run from overwriting what it reads. The add functions collect named entries,
 * checkEntries() then turns each into a FilePlace and throws on the first pair in conflict, and
 * findName() tells which entry a path belongs to. Two tests work together: the resolved text,
 * which also serves for files not there yet, and the device and inode, which find a file reached
 * through a link. An entry added after checkEntries() is not covered until the next call.
 */
#include "base/files/RunFiles.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <boost/filesystem/operations.hpp>

#include "base/core/Exception.h"
#include "base/files/FilePlace.h"

namespace base {

namespace fs = boost::filesystem;

namespace {

// The absolute path with its longest leading part that exists resolved by
// the system (links, "." and ".."), the rest appended as text, its "." and
// ".." taken lexically.
fs::path resolveExisting(fs::path const& a_path) {
    // For "/data/new/x.txt" where only "/data" exists, head climbs to "/data" while rest collects
    // "x.txt" and "new"; they are appended back to front.
    fs::path head = a_path;
    std::vector<fs::path> rest;
    std::unique_ptr<char, decltype(&::free)> real(nullptr, &::free);
    for (;;) {
        real.reset(::realpath(head.c_str(), nullptr));
        if (real || !head.has_relative_path()) {
            break;
        }
        rest.push_back(head.filename());
        head = head.parent_path();
    }
    fs::path resolved = real ? fs::path(real.get()) : head;
    for (auto part = rest.rbegin(); part != rest.rend(); ++part) {
        resolved /= *part;
    }
    return resolved.lexically_normal();
}

// True when the entry (a file, or a directory walked as the readers walk:
// links to files followed, links to directories not entered) is or holds the
// existing file.
bool isOrHoldsFile(fs::path const& a_entry, dev_t a_device, ino_t a_inode) {
    struct stat status {};
    if (::stat(a_entry.c_str(), &status) != 0) {
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        return status.st_dev == a_device && status.st_ino == a_inode;
    }
    boost::system::error_code error;
    fs::recursive_directory_iterator it(a_entry, error);
    for (fs::recursive_directory_iterator const end; !error && it != end; it.increment(error)) {
        if (::stat(it->path().c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && status.st_dev == a_device &&
            status.st_ino == a_inode) {
            return true;
        }
    }
    return false;
}

bool holdsExistingFile(RunFiles::Entry const& a_directory, dev_t a_device, ino_t a_inode) {
    fs::path const path = RunFiles::systemForm(a_directory.path);
    // A prefix whose last part is "." or "..", such as "run/.", has no name to match, so the whole
    // directory is searched.
    if (!a_directory.isPrefix || !path.has_relative_path() || path.filename_is_dot() || path.filename_is_dot_dot()) {
        return isOrHoldsFile(path, a_device, a_inode);
    }
    // The entries of the prefix's directory whose names begin with it.
    std::string const begin = path.filename().string();
    boost::system::error_code error;
    for (fs::directory_iterator entry(path.has_parent_path() ? path.parent_path() : fs::path("."), error), end;
         !error && entry != end; entry.increment(error)) {
        // With the prefix "/in/run_" the entries "run_1" and "run_2.txt" are searched, "old_run_1"
        // is not; a matching directory is walked as a whole.
        if (entry->path().filename().string().compare(0, begin.size(), begin) == 0 &&
            isOrHoldsFile(entry->path(), a_device, a_inode)) {
            return true;
        }
    }
    return false;
}

// The path of a standard stream that is a regular file: the file's own
// path where it is still there under it, else the stream's entry in /proc.
fs::path pathOfStream(int a_descriptor, struct stat const& a_status) {
    fs::path const entry = "/proc/self/fd/" + std::to_string(a_descriptor);
    boost::system::error_code error;
    fs::path const target = fs::read_symlink(entry, error);
    struct stat status {};
    // The link text alone is not enough: the file may have been deleted or another may have taken
    // its name, so the identity is compared with that of the open stream.
    if (!error && target.is_absolute() && ::stat(target.c_str(), &status) == 0 &&
        status.st_dev == a_status.st_dev && status.st_ino == a_status.st_ino) {
        return target;
    }
    return entry;
}

std::string describe(RunFiles::Entry const& a_entry) {
    std::string const kind = a_entry.isOutput ? (a_entry.isDirectory ? "output directory " : "output ")
                                              : (a_entry.isDirectory ? "input directory " : "input ");
    return kind + a_entry.name + " \"" + a_entry.path.string() + "\"";
}

[[noreturn]] void refuse(RunFiles::Entry const& a_output, char const* a_relation, RunFiles::Entry const& a_other) {
    std::string text = describe(a_output) + " " + a_relation + " " + describe(a_other) +
                       ": a run never writes over a file it reads, nor two outputs into one file.";
    // describe() starts with "output" for an output entry, so replacing one letter gives the
    // sentence its capital; a_output must therefore be an output.
    text[0] = 'O';
    throw Exception(text);
}

}  // namespace

void RunFiles::addInput(std::string const& a_name, fs::path const& a_path) {
    m_entries.push_back({a_name, a_path, false, false});
}

// a_leavesOutOutputDirectories states that the walk over this directory skips output directories;
// checkEntries() then accepts outputs inside them.
void RunFiles::addInputDirectory(std::string const& a_name, fs::path const& a_path,
                                 bool a_leavesOutOutputDirectories) {
    m_entries.push_back({a_name, a_path, true, false, a_leavesOutOutputDirectories, false});
}

void RunFiles::addInputPrefix(std::string const& a_name, fs::path const& a_prefix,
                              bool a_leavesOutOutputDirectories) {
    m_entries.push_back({a_name, a_prefix, true, false, a_leavesOutOutputDirectories, false, true});
}

void RunFiles::addOutput(std::string const& a_name, fs::path const& a_path) {
    m_entries.push_back({a_name, a_path, false, true});
}

// With a_onlyRegisteredFiles checkEntries() does not compare the directory itself with the inputs;
// only files added as outputs of their own are compared.
void RunFiles::addOutputDirectory(std::string const& a_name, fs::path const& a_path, bool a_onlyRegisteredFiles) {
    m_entries.push_back({a_name, a_path, true, true, false, a_onlyRegisteredFiles});
}

// Registers the topmost directory that has to be made for a_path: where only "out" exists,
// "out/a/b" gives "out/a". Climbing stops at the first path that exists or fails for another
// reason than ENOENT; if a_path itself exists, nothing is added.
void RunFiles::addMadeDirectory(std::string const& a_name, fs::path const& a_path) {
    fs::path first;
    for (fs::path path = systemForm(a_path); !path.empty(); path = path.parent_path()) {
        struct stat status {};
        if (path.filename_is_dot() && path.has_parent_path()) {
            continue;  // "dir/" is "dir"
        }
        if (::lstat(path.c_str(), &status) == 0 || errno != ENOENT) {
            break;
        }
        first = path;
        if (!path.has_relative_path()) {
            break;
        }
    }
    if (first.empty()) {
        return;
    }
    for (Entry const& entry : m_entries) {
        // Two outputs below the same missing directory share one entry, which keeps the first
        // name.
        if (entry.isMade && entry.path == first) {
            return;
        }
    }
    m_entries.push_back({a_name, first, true, true, false, false, false, true});
}

// Collapses each run of slashes to one, so "//a///b" becomes "/a/b": Linux reads it that way,
// whereas Boost would take a leading "//a" for a root name.
fs::path RunFiles::systemForm(fs::path const& a_path) {
    std::string text = a_path.native();
    text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == '/' && b == '/'; }), text.end());
    return text;
}

fs::path RunFiles::resolve(fs::path const& a_path) {
    boost::system::error_code error;
    fs::path path = fs::absolute(systemForm(a_path), fs::current_path(error));
    fs::path resolved;
    // A link to a file that does not exist yet stands for the file it names:
    // it is created there.
    for (int nmbLinks = 0;; ++nmbLinks) {
        resolved = resolveExisting(path);
        struct stat linkStatus {};
        // realpath has already followed the links it could, so one still found here could not be
        // followed to an existing file. The limit of 40 ends a ring of links.
        if (nmbLinks == 40 || ::lstat(resolved.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode)) {
            break;
        }
        fs::path const target = systemForm(fs::read_symlink(resolved, error));
        if (error) {
            break;
        }
        // A relative target counts from the link's own directory: "/out/log" linked to
        // "../data/log" goes on as "/out/../data/log" and resolves to "/data/log".
        path = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    // "dir/" and "dir/." name the directory itself.
    while (resolved.filename_is_dot() && resolved.has_parent_path()) {
        resolved = resolved.parent_path();
    }
    return resolved;
}

void RunFiles::checkEntries() const {
    std::vector<FilePlace> places;
    places.reserve(m_entries.size());
    for (Entry const& entry : m_entries) {
        // places[i] belongs to m_entries[i]; the indexes below rely on it.
        places.emplace_back(entry.path, entry.isPrefix);
    }
    // An output file that lies in an output directory of a walk that leaves
    // such directories out is never read by that walk.
    auto const leftOutBy = [&](std::size_t a_file, std::size_t a_inputDirectory) {
        if (!m_entries[a_inputDirectory].leavesOutOutputDirectories) {
            return false;
        }
        for (std::size_t k = 0; k < m_entries.size(); ++k) {
            // With input "/in" and output directory "/in/out", the file "/in/out/r" is left out.
            // An input directory that itself lies in the output directory gets no such exception,
            // as its walk starts inside it.
            if (m_entries[k].isOutput && m_entries[k].isDirectory && k != a_file &&
                places[a_file].liesIn(places[k]) && !places[a_inputDirectory].liesIn(places[k])) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t o = 0; o < m_entries.size(); ++o) {
        Entry const& output = m_entries[o];
        if (!output.isOutput) {
            continue;
        }
        FilePlace const& place = places[o];
        for (std::size_t k = 0; k < m_entries.size(); ++k) {
            Entry const& other = m_entries[k];
            FilePlace const& otherPlace = places[k];
            // Two outputs are compared once, when the earlier one is at o; an input is compared at
            // any position, since the outer loop passes over inputs.
            if (k == o || (other.isOutput && k < o)) {
                continue;
            }
            if (!output.isDirectory) {
                if (other.isOutput) {
                    if (!other.isDirectory && place.isFile(otherPlace)) {
                        refuse(output, "is the file of", other);
                    }
                } else if (!other.isDirectory) {
                    if (place.isFile(otherPlace)) {
                        refuse(output, "is the file of", other);
                    }
                } else if (place.liesIn(otherPlace, other.isPrefix)) {
                    if (!leftOutBy(o, k)) {
                        refuse(output, "lies in", other);
                    }
                } else if (place.exists() && holdsExistingFile(other, place.getDevice(), place.getInode())) {
                    // Reached when the output lies elsewhere but the input directory holds a link
                    // to it: with "/in/a" linked to "/out/r", writing "/out/r" would change what
                    // is read from "/in".
                    refuse(output, "is a file of", other);
                }
            } else if (!output.onlyRegisteredFiles && !other.isOutput) {
                // An input file that no entry names (log settings a user has
                // not written) is made only by an output of its path, not by
                // every directory that could hold it.
                if (otherPlace.isNamed() || other.isDirectory ? otherPlace.liesIn(place) : otherPlace.isFile(place)) {
                    refuse(output, other.isDirectory ? "is or holds" : "holds", other);
                }
                // The reverse nesting: an output directory "/in/out" below the input "/in" would
                // put new files in the way of the walk, unless that walk skips output directories.
                if (other.isDirectory && place.liesIn(otherPlace, other.isPrefix) &&
                    !other.leavesOutOutputDirectories) {
                    refuse(output, "lies in", other);
                }
            }
        }
    }
}

void RunFiles::addStandardStreams() {
    struct stat in {};
    struct stat out {};
    struct stat err {};
    bool const inIsFile = ::fstat(0, &in) == 0 && S_ISREG(in.st_mode);
    bool const outIsFile = ::fstat(1, &out) == 0 && S_ISREG(out.st_mode);
    bool const errIsFile = ::fstat(2, &err) == 0 && S_ISREG(err.st_mode);
    auto const isIn = [&in](bool a_isFile, struct stat const& a_status) {
        return a_isFile && a_status.st_dev == in.st_dev && a_status.st_ino == in.st_ino;
    };
    // Standard input that is the same file as an output stream is not added, since checkEntries()
    // would refuse the pair.
    if (inIsFile && !isIn(outIsFile, out) && !isIn(errIsFile, err)) {
        addInput("standard input", pathOfStream(0, in));
    }
    // With ">log 2>&1" both streams are one file; added twice, they would be refused as two
    // outputs into one file.
    bool const same = outIsFile && errIsFile && out.st_dev == err.st_dev && out.st_ino == err.st_ino;
    if (outIsFile) {
        addOutput(same ? "standard output and standard error" : "standard output", pathOfStream(1, out));
    }
    if (errIsFile && !same) {
        addOutput("standard error", pathOfStream(2, err));
    }
}

bool RunFiles::holdsFile(Entry const& a_directory, fs::path const& a_path) {
    FilePlace const place(a_path);
    // A path that does not exist has no inode to look for, so the answer is false without a walk.
    return place.exists() && holdsExistingFile(a_directory, place.getDevice(), place.getInode());
}

bool RunFiles::holdsFile(Entry const& a_directory, dev_t a_device, ino_t a_inode) {
    return holdsExistingFile(a_directory, a_device, a_inode);
}

std::string RunFiles::findName(fs::path const& a_path) const {
    FilePlace const place(a_path);
    // The first entry added wins where several match, and an empty string is returned when none
    // does. Each call resolves the entries anew, so it sees links and files as they are now.
    for (Entry const& entry : m_entries) {
        FilePlace const entryPlace(entry.path, entry.isPrefix);
        if (entry.isDirectory ? place.liesIn(entryPlace, entry.isPrefix) : place.isFile(entryPlace)) {
            return entry.name;
        }
    }
    return {};
}

}  // namespace base
