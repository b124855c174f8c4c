#include "base/log/LogFileDoor.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/log/LogFileNamePattern.h"
#include "base/log/LogSinkFiles.h"

namespace base::log {

namespace {

namespace fs = boost::filesystem;

bool isSinkEntry(RunFiles::Entry const& a_entry) { return a_entry.name.rfind(LogSinkFiles::ENTRY_PREFIX, 0) == 0; }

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

// A path as the system resolves it at that moment (RunFiles::resolve), with
// its device and inode where it exists: the first look of a comparison,
// cheap enough for every name a sink opens, which rules out the entries that
// cannot relate to the path (relate is none for them) so that only the
// others are compared in full. A path prefix is resolved but for its last
// part, as RunFiles takes it.
struct Sight {
    explicit Sight(fs::path const& a_path, bool a_isPrefix = false) {
        fs::path const path = RunFiles::systemForm(a_path);
        resolved = a_isPrefix && path.has_relative_path() && !path.filename_is_dot() && !path.filename_is_dot_dot()
                       ? RunFiles::resolve(path.has_parent_path() ? path.parent_path() : ".") / path.filename()
                       : RunFiles::resolve(path);
        struct stat status {};
        exists = ::stat(resolved.c_str(), &status) == 0;
        isDirectory = exists && S_ISDIR(status.st_mode);
        device = status.st_dev;
        inode = status.st_ino;
    }

    bool isTheFileOf(Sight const& a_other) const {
        return exists && a_other.exists && device == a_other.device && inode == a_other.inode;
    }

    fs::path resolved;
    bool exists = false;
    bool isDirectory = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// Whether the path is the other one or lies below it, part by part, or, for
// a path prefix, begins with its text.
bool beginsWith(fs::path const& a_path, fs::path const& a_other, bool a_asText) {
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

// The entry as seen from a comparison: as RunFiles takes it (a prefix for
// its text) and whole (a prefix as a path).
struct EntrySight {
    explicit EntrySight(RunFiles::Entry const& a_entry)
        : place(a_entry.path, a_entry.isPrefix), whole(a_entry.isPrefix ? Sight(a_entry.path) : place) {}
    Sight place;
    Sight whole;
};

// Whether relate can find the path related to the entry: it is the entry or
// one file with it, lies in it (in an output folder that is no relation),
// holds it (a_mayHold), or is a file while the entry is a folder the run
// reads (a link or a hard link there).
bool mayRelate(Sight const& a_path, RunFiles::Entry const& a_entry, EntrySight const& a_sight, bool a_mayHold) {
    if (a_path.isTheFileOf(a_sight.place) || a_path.isTheFileOf(a_sight.whole) ||
        a_path.resolved == a_sight.whole.resolved ||
        (a_entry.isDirectory && !a_entry.isOutput && a_path.exists && !a_path.isDirectory)) {
        return true;
    }
    if (!(a_entry.isDirectory && a_entry.isOutput) &&
        beginsWith(a_path.resolved, a_sight.place.resolved, a_entry.isPrefix)) {
        return true;
    }
    return a_mayHold && beginsWith(a_sight.whole.resolved, a_path.resolved, false);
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

}  // namespace

void LogFileDoor::addSink(std::string const& a_sinkName, LogSinkFiles const& a_keys) {
    std::string const name = LogSinkFiles::entryName(a_sinkName);
    auto const add = [this, &name](std::string const& a_value) {
        boost::optional<fs::path> const fixed = LogFileNamePattern::fixedName(a_value);
        if (!fixed && LogFileNamePattern::findFault(a_value).empty()) {
            m_patterns.push_back(m_files.getEntries().size());
        }
        m_files.addOutput(name, fixed.value_or(fs::path(a_value)));
    };
    add(a_keys.fileName);
    if (a_keys.targetFileName) {
        add(*a_keys.targetFileName);
    }
    if (a_keys.target) {
        m_files.addOutputDirectory(name, *a_keys.target);
    }
}

bool LogFileDoor::isSinkPattern(std::size_t a_entry) const {
    return std::find(m_patterns.begin(), m_patterns.end(), a_entry) != m_patterns.end();
}

// Why the files a key lets a sink write, rename into or delete include a
// file of the run or of another sink, or no refusal. a_fixed: the name the
// key writes when it has no placeholders (none for a pattern and for
// Target); a_folder: the folder in which the key's files are made (Target:
// the folder itself, which the collector creates); a_names: the names made
// there, compared with the run's files in that folder, those the run names
// and those there now; a_ownEntry: the entries of the sink itself, left out.
// A refusal of the folder, or of names a pattern there makes, holds for
// every name in the folder.
FileRefusal LogFileDoor::findKeyConflict(std::string const& a_key, std::string const& a_value,
                                         boost::optional<fs::path> const& a_fixed, fs::path const& a_folder,
                                         LogFileNamePattern const& a_names, bool a_withTakenCounter,
                                         std::string const& a_ownEntry) const {
    std::vector<RunFiles::Entry> const& entries = m_files.getEntries();
    RunFiles::Entry const folder{"folder", a_folder, false, false};
    boost::optional<Sight> const fixedSight = a_fixed ? boost::make_optional(Sight(*a_fixed)) : boost::none;
    Sight const folderSight(a_folder);
    auto const isTheFolder = [&folder, &folderSight](fs::path const& a_path) {
        fs::path const path = RunFiles::systemForm(a_path);
        fs::path const parent = path.has_parent_path() ? path.parent_path() : ".";
        Sight const parentSight(parent);
        return (parentSight.resolved == folderSight.resolved || parentSight.isTheFileOf(folderSight)) &&
               relate(parent, folder, false) == Relation::file;
    };
    auto const makesTheNameOf = [&](RunFiles::Entry const& a_entry) {
        return a_key + " '" + a_value + "' makes a name that " + a_entry.name + " makes too ('" +
               a_entry.path.string() + "')";
    };
    for (std::size_t k = 0; k < entries.size(); ++k) {
        RunFiles::Entry const& entry = entries[k];
        if (!a_ownEntry.empty() && entry.name == a_ownEntry) {
            continue;
        }
        bool const isPattern = isSinkPattern(k);
        EntrySight const entrySight(entry);
        if (a_fixed && mayRelate(*fixedSight, entry, entrySight, true)) {
            Relation relation = relate(*a_fixed, entry, true);
            // A pattern stands for the names it makes (compared below), not
            // for a file named as its text.
            if (isPattern && (relation == Relation::file || relation == Relation::belowFile)) {
                relation = Relation::none;
            }
            if (relation != Relation::none) {
                return {describeConflict(a_key, a_value, *a_fixed, entry, relation),
                        relation == Relation::inInputFolder || relation == Relation::belowFile};
            }
        }
        // The folder is made where the run needs a file, or lies in a folder
        // the run reads. (A folder the run writes into may take log files.)
        bool const mayBeInTheWay =
            !(entry.isDirectory && entry.isOutput) && mayRelate(folderSight, entry, entrySight, false);
        switch (Relation const relation = mayBeInTheWay ? relate(a_folder, entry, false) : Relation::none) {
            case Relation::file:
            case Relation::belowFile:
            case Relation::inInputFolder:
                return {describeConflict(a_key, a_value, a_folder, entry, relation), true};
            case Relation::folder:
                if (!entry.isOutput) {
                    return {describeConflict(a_key, a_value, a_folder, entry, Relation::inInputFolder), true};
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
            if (isPattern) {
                if (a_names.sharesANameWith(LogFileNamePattern(entry.path), true)) {
                    return {makesTheNameOf(entry), true};
                }
            } else if (isNameOf(a_names, path.filename().string(), a_withTakenCounter)) {
                // A pattern that makes the fixed name of a sink before it reads
                // as the other way round does.
                return {a_names.hasPlaceholders() && isSinkEntry(entry)
                            ? makesTheNameOf(entry)
                            : describeConflict(a_key, a_value, entry.path, entry, Relation::file),
                        false};
            }
        }
        // A name made beside an input path prefix that begins with it: the
        // run reads that file.
        if (entry.isPrefix && !entry.isOutput && path.has_relative_path() && !path.filename_is_dot() &&
            !path.filename_is_dot_dot() && isTheFolder(path) &&
            a_names.makesANameBeginningWith(path.filename().string())) {
            return {describeConflict(a_key, a_value, a_value, entry, Relation::inInputFolder), true};
        }
    }
    // The files there now whose names it makes: a fixed name's own file was
    // compared above.
    if (!a_names.hasPlaceholders() && !a_withTakenCounter) {
        return {};
    }
    for (fs::path const& file : regularFilesIn(a_folder)) {
        if (isNameOf(a_names, file.filename().string(), a_withTakenCounter)) {
            for (RunFiles::Entry const& entry : entries) {
                if (Relation const relation = relate(file, entry, false);
                    relation == Relation::file || relation == Relation::folder ||
                    relation == Relation::fileOfInputFolder) {
                    return {describeConflict(a_key, a_value, file, entry, relation), false};
                }
            }
        }
    }
    return {};
}

std::string LogFileDoor::findConflict(LogSinkFiles const& a_keys) const {
    try {
        LogFileNamePattern const fileNames(a_keys.fileName);
        FileRefusal refusal =
            findKeyConflict("FileName", a_keys.fileName, LogFileNamePattern::fixedName(a_keys.fileName),
                            fileNames.getFolder(), fileNames, false, std::string());
        boost::optional<LogFileNamePattern> targetFileNames;
        if (a_keys.targetFileName && refusal.reason.empty()) {
            targetFileNames.emplace(*a_keys.targetFileName);
            refusal = findKeyConflict("TargetFileName", *a_keys.targetFileName,
                                      LogFileNamePattern::fixedName(*a_keys.targetFileName),
                                      targetFileNames->getFolder(), *targetFileNames, true, std::string());
        }
        if (a_keys.target && refusal.reason.empty()) {
            // The collector moves the rotated files there under the last part
            // of their name.
            refusal = findKeyConflict("Target", *a_keys.target, boost::none, fs::path(*a_keys.target),
                                      targetFileNames ? *targetFileNames : fileNames, true, std::string());
        }
        return refusal.reason;
    } catch (std::exception const&) {
        return {};  // a pattern that cannot be used: refused when the sink is made
    }
}

FileRefusal LogFileDoor::check(std::string const& a_sinkName, char const* a_key, fs::path const& a_file) const {
    try {
        LogFileNamePattern const names = LogFileNamePattern::ofFile(a_file);
        return findKeyConflict(a_key, a_file.string(), a_file, names.getFolder(), names, false,
                               LogSinkFiles::entryName(a_sinkName));
    } catch (std::exception const& e) {
        return {"'" + a_file.string() + "' cannot be compared with the files of the run: " + e.what(), true};
    }
}

FileDoor LogFileDoor::of(std::shared_ptr<LogFileDoor const> const& a_door, std::string const& a_sinkName) {
    return [a_door, a_sinkName](char const* a_key, fs::path const& a_file) {
        return a_door->check(a_sinkName, a_key, a_file);
    };
}

}  // namespace base::log
