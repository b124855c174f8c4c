#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace base {

// The files one run of a program reads and writes, each with what names it
// (an option such as "--out", or "argument 2"). A program registers them
// right after reading its command line and checks them before any work
// (base::checkRunFiles), so
// that no output is one of its inputs (a file of an input directory included)
// or another of its outputs. Two paths are one file when they name the same
// device and inode; where a file does not exist yet, when their resolved
// paths (resolve) are equal.
class RunFiles {
public:
    struct Entry {
        std::string name;               // what names the path: "--out", "argument 3", ...
        boost::filesystem::path path;
        bool isDirectory = false;       // every file under it counts
        bool isOutput = false;
        // An input directory whose walk leaves out the output directories
        // that lie in it (files written there are never read).
        bool leavesOutOutputDirectories = false;
        // An output directory whose files the run writes only where they are
        // registered with addOutput: only those files count.
        bool onlyRegisteredFiles = false;
        // An input path prefix (isDirectory too): the run reads the files
        // whose paths begin with it, in its directory and below.
        bool isPrefix = false;
        // An output directory that the run makes (addMadeDirectory).
        bool isMade = false;
    };

    void add(Entry const& a_entry) { m_entries.push_back(a_entry); }

    void addInput(std::string const& a_name, boost::filesystem::path const& a_path);
    void addInputDirectory(std::string const& a_name, boost::filesystem::path const& a_path,
                           bool a_leavesOutOutputDirectories = false);
    void addInputPrefix(std::string const& a_name, boost::filesystem::path const& a_prefix,
                        bool a_leavesOutOutputDirectories = false);
    void addOutput(std::string const& a_name, boost::filesystem::path const& a_path);
    // A directory whose files the run writes anywhere below it; with
    // a_onlyRegisteredFiles, a directory holding only the files registered
    // with addOutput.
    void addOutputDirectory(std::string const& a_name, boost::filesystem::path const& a_path,
                            bool a_onlyRegisteredFiles = false);
    // A directory that the run makes (a folder of results, a generated one):
    // the first of it and the directories above it that are missing now,
    // which holds every directory the run makes on that way, is an output
    // directory that holds only the run's own files: no log file may take
    // its name or a name in it. Nothing when the directory exists, and one
    // entry for one first missing directory.
    void addMadeDirectory(std::string const& a_name, boost::filesystem::path const& a_path);

    // Adds standard input, where it is a regular file (a redirection from a
    // file), as an input, and standard output and standard error, where they
    // are regular files, as outputs: no other output and no log file may be
    // one of them. Both one file: one entry; standard input on the file of
    // one of them (as the user redirected them): that entry.
    void addStandardStreams();

    // Throws base::Exception naming both names and the path when an output is
    // an input, lies in an input directory or is another output. An input
    // that no entry names (not even a link to nothing) conflicts only with an
    // output of its path, not with an output directory that could hold it.
    // Programs check their files through base::checkRunFiles, which adds the
    // log settings file and the standard streams first.
    void checkEntries() const;

    // Whether an existing file below the input directory (or, for a path
    // prefix, a file whose path begins with it) is the file a_path names,
    // by device and inode: a hard link or a link to a file that the run
    // reads through a directory. Links to files are followed, links to
    // directories not entered, as the readers walk.
    static bool holdsFile(Entry const& a_directory, boost::filesystem::path const& a_path);
    // The same for the file of that device and inode (an opened file).
    static bool holdsFile(Entry const& a_directory, dev_t a_device, ino_t a_inode);

    // The name of the entry that a_path is (or lies in, for a directory), or
    // an empty text.
    std::string findName(boost::filesystem::path const& a_path) const;

    std::vector<Entry> const& getEntries() const { return m_entries; }

    // The path as the system reads it: each run of slashes one slash, so that
    // a leading "//" (which Boost.Filesystem takes for a network root name)
    // is the root, as it is to Linux. Paths are put in this form before they
    // are compared or taken apart.
    static boost::filesystem::path systemForm(boost::filesystem::path const& a_path);

    // The path as the system resolves it: in its system form, made absolute,
    // the part that exists resolved by the system (links, "." and ".."), the
    // rest taken lexically; a last part that is a link to nothing stands for
    // the file it names, and "dir/" for "dir".
    static boost::filesystem::path resolve(boost::filesystem::path const& a_path);

private:
    std::vector<Entry> m_entries;
};

}  // namespace base
