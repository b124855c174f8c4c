#include "base/LogSinkFiles.h"

#include <exception>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/LogFileNamePattern.h"

namespace base::log {

namespace {

namespace fs = boost::filesystem;

char const SINK_ENTRY_PREFIX[] = "sink [Sinks.";

bool isSinkEntry(RunFiles::Entry const& a_entry) { return a_entry.name.rfind(SINK_ENTRY_PREFIX, 0) == 0; }

bool isSettingsFile(RunFiles::Entry const& a_entry) {
    return a_entry.name == LogSinkFiles::SETTINGS_FILE && !a_entry.isOutput && !a_entry.isDirectory;
}

enum class Relation { none, file, folder, inInputFolder, fileOfInputFolder, belowFile, holds };

// How a path relates to a file or folder of a run, as base::RunFiles
// compares paths: it is that file or folder, lies in that input folder (at
// any depth), is a file the run reads through that input folder (a hard link
// of one, say), lies below that file (a path the run takes for a file, which
// therefore has nothing below it) or, with a_mayHold, holds it.
Relation relate(fs::path const& a_path, RunFiles::Entry const& a_entry, bool a_mayHold) {
    RunFiles same;
    same.addInput(a_entry.name, a_entry.path);
    if (!same.findName(a_path).empty()) {
        return a_entry.isDirectory ? Relation::folder : Relation::file;
    }
    RunFiles::Entry around = a_entry;
    around.isDirectory = true;
    RunFiles below;
    below.add(around);
    if (!below.findName(a_path).empty()) {
        if (!a_entry.isDirectory) {
            return Relation::belowFile;
        }
        if (!a_entry.isOutput) {
            return Relation::inInputFolder;
        }
    }
    if (a_entry.isDirectory && !a_entry.isOutput && RunFiles::holdsFile(a_entry, a_path)) {
        return Relation::fileOfInputFolder;
    }
    if (a_mayHold) {
        RunFiles holder;
        holder.addInputDirectory(a_entry.name, a_path);
        if (!holder.findName(a_entry.path).empty()) {
            return Relation::holds;
        }
    }
    return Relation::none;
}

// "<key> '<value>'" and what a_path (the value itself, a file it names or a
// folder) has to do with the entry: a file or folder of the run, the
// settings file, or a file or folder of a sink before it.
std::string describeConflict(std::string const& a_key, std::string const& a_value, fs::path const& a_path,
                             RunFiles::Entry const& a_entry, Relation a_relation) {
    std::string text = a_key + " '" + a_value + "'";
    if (a_path.string() != a_value) {
        text += ": '" + a_path.string() + "'";
    }
    bool const isSink = isSinkEntry(a_entry);
    // Who reads or writes the entry, and the entry with its path.
    std::string const doer = isSink ? a_entry.name : std::string("the run");
    std::string const verb = a_entry.isOutput ? " writes" : " reads";
    std::string const reference =
        (isSink ? std::string() : a_entry.name + " ") + "'" + a_entry.path.string() + "'";
    switch (a_relation) {
        case Relation::file:
            if (isSettingsFile(a_entry)) {
                return text + " is the logging settings file";
            }
            if (isSink) {
                return a_key == "Target" ? text + " is written by " + a_entry.name + " already"
                                         : "Cannot save '" + a_value + "': the file is written by " + a_entry.name +
                                               " already";
            }
            return text + " is " + (a_entry.isOutput ? "written" : "read") + " by the run (" + a_entry.name + ")";
        case Relation::folder:
            return isSink ? text + " is the Target folder of " + a_entry.name
                          : text + " is a folder of the run (" + a_entry.name + ")";
        case Relation::inInputFolder:
            return text + " lies in a folder the run reads (" + a_entry.name + " '" + a_entry.path.string() + "')";
        case Relation::fileOfInputFolder:
            return text + " is a file the run reads in " + a_entry.name + " '" + a_entry.path.string() + "'";
        case Relation::belowFile:
            if (isSettingsFile(a_entry)) {
                return text + " lies below the logging settings file";
            }
            return text + " lies below a file " + doer + verb + " (" + reference + ")";
        default:
            return text + " holds a " + (a_entry.isDirectory ? "folder " : "file ") + doer + verb + " (" +
                   reference + ")";
    }
}

// Whether the path names a sink's file by a pattern: only a sink's names
// are patterns, the run's are the file system's own names.
bool isSinkPattern(RunFiles::Entry const& a_entry) {
    if (!isSinkEntry(a_entry) || a_entry.isDirectory) {
        return false;
    }
    try {
        return LogFileNamePattern(a_entry.path).hasPlaceholders();
    } catch (std::exception const&) {
        return false;
    }
}

// Whether the name is one that the pattern makes, also with the counter a
// rotated file's name gets when the name is taken ("<name>.00001").
bool isNameOf(LogFileNamePattern const& a_pattern, std::string const& a_name, bool a_withTakenCounter) {
    if (a_pattern.matches(a_name)) {
        return true;
    }
    std::size_t const dot = a_name.rfind('.');
    return a_withTakenCounter && dot != std::string::npos && dot + 1 < a_name.size() &&
           a_name.find_first_not_of("0123456789", dot + 1) == std::string::npos &&
           a_pattern.matches(a_name.substr(0, dot));
}

// The regular files in the folder (links followed), none when it is no folder.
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

// The file a name without placeholders writes: as given, or with "%%" as
// made; none for a pattern.
boost::optional<fs::path> fixedName(LogFileNamePattern const& a_pattern, std::string const& a_value) {
    if (a_pattern.hasPlaceholders()) {
        return boost::none;
    }
    fs::path const name(a_value);
    return name.filename().string().find('%') == std::string::npos ? name : a_pattern.makeName(0);
}

// Why the files a key lets a sink write, rename into or delete include a
// file of the run, or an empty text. a_fixed: the name the key writes when
// it has no placeholders (none for a pattern and for Target); a_folder: the
// folder in which the key's files are made (Target: the folder itself, which
// the collector creates); a_names: the names made there, compared with the
// run's files in that folder, those the run names and those there now.
std::string findKeyConflict(std::string const& a_key, std::string const& a_value,
                            boost::optional<fs::path> const& a_fixed, fs::path const& a_folder,
                            LogFileNamePattern const& a_names, bool a_withTakenCounter, RunFiles const& a_runFiles) {
    std::vector<RunFiles::Entry> const& entries = a_runFiles.getEntries();
    RunFiles::Entry const folder{"folder", a_folder, false, false};
    auto const isTheFolder = [&folder](fs::path const& a_path) {
        fs::path const path = RunFiles::systemForm(a_path);
        return relate(path.has_parent_path() ? path.parent_path() : ".", folder, false) == Relation::file;
    };
    for (RunFiles::Entry const& entry : entries) {
        if (a_fixed) {
            if (Relation const relation = relate(*a_fixed, entry, true); relation != Relation::none) {
                return describeConflict(a_key, a_value, *a_fixed, entry, relation);
            }
        }
        // The folder is made where the run needs a file, or lies in a folder
        // the run reads. (A folder the run writes into may take log files.)
        switch (Relation const relation = relate(a_folder, entry, false)) {
            case Relation::file:
            case Relation::belowFile:
            case Relation::inInputFolder:
                return describeConflict(a_key, a_value, a_folder, entry, relation);
            case Relation::folder:
                if (!entry.isOutput) {
                    return describeConflict(a_key, a_value, a_folder, entry, Relation::inInputFolder);
                }
                break;
            default:
                break;
        }
        // A name made in the folder that is a file of the run there, or a
        // name that a sink before it makes there too (a pattern of its own
        // compared with this one, whichever has placeholders).
        fs::path const path = RunFiles::systemForm(entry.path);
        if (!entry.isDirectory && isTheFolder(path)) {
            if (isSinkPattern(entry)) {
                if (a_names.sharesANameWith(LogFileNamePattern(entry.path), true)) {
                    return a_key + " '" + a_value + "' makes a name that " + entry.name + " makes too ('" +
                           entry.path.string() + "')";
                }
            } else if (isNameOf(a_names, path.filename().string(), a_withTakenCounter)) {
                // A pattern that makes the fixed name of a sink before it reads
                // as the other way round does.
                return a_names.hasPlaceholders() && isSinkEntry(entry)
                           ? a_key + " '" + a_value + "' makes a name that " + entry.name + " makes too ('" +
                                 entry.path.string() + "')"
                           : describeConflict(a_key, a_value, entry.path, entry, Relation::file);
            }
        }
        // A name made beside an input path prefix that begins with it: the
        // run reads that file.
        if (entry.isPrefix && !entry.isOutput && path.has_relative_path() && !path.filename_is_dot() &&
            !path.filename_is_dot_dot() && isTheFolder(path) &&
            a_names.makesANameBeginningWith(path.filename().string())) {
            return describeConflict(a_key, a_value, a_value, entry, Relation::inInputFolder);
        }
    }
    for (fs::path const& file : regularFilesIn(a_folder)) {
        if (isNameOf(a_names, file.filename().string(), a_withTakenCounter)) {
            for (RunFiles::Entry const& entry : entries) {
                if (Relation const relation = relate(file, entry, false);
                    relation == Relation::file || relation == Relation::folder ||
                    relation == Relation::fileOfInputFolder) {
                    return describeConflict(a_key, a_value, file, entry, relation);
                }
            }
        }
    }
    return {};
}

}  // namespace

std::string LogSinkFiles::entryName(std::string const& a_sinkName) { return SINK_ENTRY_PREFIX + a_sinkName + "]"; }

void LogSinkFiles::addTo(RunFiles& a_files, std::string const& a_sinkName) const {
    std::string const name = entryName(a_sinkName);
    auto const add = [&a_files, &name](std::string const& a_value) {
        try {
            a_files.addOutput(name, fixedName(LogFileNamePattern(a_value), a_value).value_or(a_value));
        } catch (std::exception const&) {
            a_files.addOutput(name, a_value);  // a pattern that cannot be used: its sink is never made
        }
    };
    add(fileName);
    if (targetFileName) {
        add(*targetFileName);
    }
    if (target) {
        a_files.addOutputDirectory(name, *target);
    }
}

std::string LogSinkFiles::findConflict(RunFiles const& a_runFiles) const {
    try {
        LogFileNamePattern const fileNames(fileName);
        std::string reason = findKeyConflict("FileName", fileName, fixedName(fileNames, fileName),
                                             fileNames.getFolder(), fileNames, false, a_runFiles);
        boost::optional<LogFileNamePattern> targetFileNames;
        if (targetFileName && reason.empty()) {
            targetFileNames.emplace(*targetFileName);
            reason = findKeyConflict("TargetFileName", *targetFileName, fixedName(*targetFileNames, *targetFileName),
                                     targetFileNames->getFolder(), *targetFileNames, true, a_runFiles);
        }
        if (target && reason.empty()) {
            // The collector moves the rotated files there under the last part
            // of their name.
            reason = findKeyConflict("Target", *target, boost::none, fs::path(*target),
                                     targetFileNames ? *targetFileNames : fileNames, true, a_runFiles);
        }
        return reason;
    } catch (std::exception const&) {
        return {};  // a pattern that cannot be used: refused when the sink is made
    }
}

}  // namespace base::log
