/*
 * Decides how a path of a sink stands to an entry of the run's files, and puts a conflict into
 * words. relate gives one exact Relation, the first that fits, which describeConflict turns into
 * the message; mayRelate is the looser yes-or-no test, working largely on resolved paths. The
 * remaining functions recognise particular entries, match file names against a pattern and list a
 * folder's files. Nothing here keeps state, but several answers depend on what is on disk at the
 * moment of the call.
 */
#include "base/log/logFileRelations.h"

#include <boost/filesystem/operations.hpp>

#include "base/log/LogFileNamePattern.h"
#include "base/log/LogSinkFiles.h"

namespace base::log {

namespace fs = boost::filesystem;

namespace {

// Whether the path is the other one or lies below it, part by part, or, for
// a path prefix, begins with its text.
bool beginsWith(fs::path const& a_path, fs::path const& a_other, bool a_asText) {
    // As text, "/out/run" begins "/out/run_1.log"; part by part it does not, but it does begin
    // "/out/run/a.log".
    if (a_asText) {
        return a_path.native().compare(0, a_other.native().size(), a_other.native()) == 0;
    }
    auto part = a_path.begin();
    for (fs::path const& otherPart : a_other) {
        if (part == a_path.end() || *part != otherPart) {
            return false;
        }
        ++part;
    }
    return true;
}

}  // namespace

bool isSinkEntry(RunFiles::Entry const& a_entry) { return a_entry.name.rfind(LogSinkFiles::ENTRY_PREFIX, 0) == 0; }

// The name alone is not enough: an output or a folder that bears it is treated like any other
// entry.
bool isSettingsFile(RunFiles::Entry const& a_entry) {
    return a_entry.name == LogSinkFiles::SETTINGS_FILE && !a_entry.isOutput && !a_entry.isDirectory;
}

std::string describeConflict(std::string const& a_key, std::string const& a_value, fs::path const& a_path,
                             RunFiles::Entry const& a_entry, Relation a_relation) {
    std::string text = a_key + " '" + a_value + "'";
    // The path is added only when it differs from the value as given, so "logs" at "/work/logs"
    // reads: Target 'logs': '/work/logs'.
    if (a_path.string() != a_value) {
        text += ": '" + a_path.string() + "'";
    }
    bool const isSink = isSinkEntry(a_entry);
    // Who reads or writes the entry, and the entry with its path.
    std::string const doer = isSink ? a_entry.name : std::string("the run");
    std::string const verb = a_entry.isOutput ? " writes" : " reads";
    // For a sink the doer is already the entry's name, so the reference gives only the path and
    // the name is not said twice.
    std::string const reference =
        (isSink ? std::string() : a_entry.name + " ") + "'" + a_entry.path.string() + "'";
    switch (a_relation) {
        case Relation::file:
            // Tested ahead of the general wording, which would call the settings file merely a
            // file read by the run.
            if (isSettingsFile(a_entry)) {
                return text + " is the logging settings file";
            }
            if (isSink) {
                // For a key other than Target the message starts afresh with "Cannot save", so the
                // text built above, with its key and path, is not used.
                return a_key == "Target" ? text + " is written by " + a_entry.name + " already"
                                         : "Cannot save '" + a_value + "': the file is written by " + a_entry.name +
                                               " already";
            }
            return text + " is " + (a_entry.isOutput ? "written" : "read") + " by the run (" + a_entry.name + ")";
        case Relation::folder:
            return isSink            ? text + " is the Target folder of " + a_entry.name
                   : a_entry.isMade ? text + " is a folder the run makes (" + a_entry.name + ")"
                                     : text + " is a folder of the run (" + a_entry.name + ")";
        case Relation::inInputFolder:
            return text + " lies in a folder the run reads (" + a_entry.name + " '" + a_entry.path.string() + "')";
        case Relation::inMadeFolder:
            return text + " lies in a folder the run makes (" + a_entry.name + " '" + a_entry.path.string() + "')";
        case Relation::fileOfInputFolder:
            return text + " is a file the run reads in " + a_entry.name + " '" + a_entry.path.string() + "'";
        case Relation::belowFile:
            if (isSettingsFile(a_entry)) {
                return text + " lies below the logging settings file";
            }
            return text + " lies below a file " + doer + verb + " (" + reference + ")";
        // Meant for Relation::holds, but Relation::none would land here too and read as a
        // conflict, so a caller has to rule out none first.
        default:
            return text + " holds a " + (a_entry.isDirectory ? "folder " : "file ") + doer + verb + " (" +
                   reference + ")";
    }
}

bool isNameOf(LogFileNamePattern const& a_pattern, std::string const& a_name, bool a_withTakenCounter) {
    if (a_pattern.matches(a_name)) {
        return true;
    }
    // With a pattern that matches "app.log", the name "app.log.00002" is cut at its last dot, the
    // rest is all digits, and "app.log" is matched again. "app.log." fails here because no digit
    // follows the dot. The number of digits is not checked.
    std::size_t const dot = a_name.rfind('.');
    return a_withTakenCounter && dot != std::string::npos && dot + 1 < a_name.size() &&
           a_name.find_first_not_of("0123456789", dot + 1) == std::string::npos &&
           a_pattern.matches(a_name.substr(0, dot));
}

// Looks at the folder itself, not below it, and takes links to regular files as well. Errors are
// not reported: a folder that cannot be opened gives an empty list, and a failure midway ends the
// list with the files found so far.
std::vector<fs::path> regularFilesIn(fs::path const& a_folder) {
    std::vector<fs::path> files;
    boost::system::error_code error;
    for (fs::directory_iterator entry(a_folder, error), end; !error && entry != end; entry.increment(error)) {
        boost::system::error_code ignored;
        if (fs::is_regular_file(entry->path(), ignored)) {
            files.push_back(entry->path());
        }
    }
    return files;
}


// The order of the tests decides the answer when several fit: being the entry comes before lying
// in it, and holding it comes last.
Relation relate(FilePlace const& a_path, RunFiles::Entry const& a_entry, EntrySight const& a_sight, bool a_mayHold) {
    if (a_path.isFile(a_sight.whole)) {
        return a_entry.isDirectory ? Relation::folder : Relation::file;
    }
    if (a_path.liesIn(a_sight.place, a_entry.isPrefix)) {
        if (!a_entry.isDirectory) {
            return Relation::belowFile;
        }
        if (!a_entry.isOutput) {
            return Relation::inInputFolder;
        }
        // An output folder that the run does not make gives no relation by itself, so control goes
        // on to the tests below, where the path may still turn out to hold the entry.
        if (a_entry.isMade) {
            return Relation::inMadeFolder;
        }
    }
    // Comparing device and inode finds a file of the read folder even when the path reaches it
    // under a name outside that folder. This needs an existing file, hence the check before it.
    if (a_entry.isDirectory && !a_entry.isOutput && a_path.exists() &&
        RunFiles::holdsFile(a_entry, a_path.getDevice(), a_path.getInode())) {
        return Relation::fileOfInputFolder;
    }
    if (a_mayHold && a_sight.whole.liesIn(a_path)) {
        return Relation::holds;
    }
    return Relation::none;
}

// It is the entry or one file with it, lies in it (in an output folder that
// the run does not make is no relation), holds it (a_mayHold), or is a file
// while the entry is a folder the run reads (a link or a hard link there).
bool mayRelate(FilePlace const& a_path, RunFiles::Entry const& a_entry, EntrySight const& a_sight, bool a_mayHold) {
    // Any existing path that is not a folder passes against a folder the run reads, without the
    // holdsFile lookup that relate makes, so true here can still end as Relation::none there.
    if (a_path.isExistingFile(a_sight.place) || a_path.isExistingFile(a_sight.whole) ||
        a_path.getResolved() == a_sight.whole.getResolved() ||
        (a_entry.isDirectory && !a_entry.isOutput && a_path.exists() && !a_path.isDirectory())) {
        return true;
    }
    if (!(a_entry.isDirectory && a_entry.isOutput && !a_entry.isMade) &&
        beginsWith(a_path.getResolved(), a_sight.place.getResolved(), a_entry.isPrefix)) {
        return true;
    }
    // The roles are swapped to ask whether the entry lies below the path. The comparison goes part
    // by part even for a prefix entry, so "/work/a" does not hold "/work/ab.txt".
    return a_mayHold && beginsWith(a_sight.whole.getResolved(), a_path.getResolved(), false);
}

}  // namespace base::log
