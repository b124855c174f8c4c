#include "base/LogSinkFiles.h"

#include <exception>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/LogFileNamePattern.h"

namespace base::log {

namespace {

enum class Relation { none, file, folder, inInputFolder };

// How a path relates to a file or folder of a run: it is that file or
// folder, or lies in that input folder (at any depth).
Relation relate(boost::filesystem::path const& a_path, RunFiles::Entry const& a_entry) {
    RunFiles same;
    same.addInput(a_entry.name, a_entry.path);
    if (!same.findName(a_path).empty()) {
        return a_entry.isDirectory ? Relation::folder : Relation::file;
    }
    if (a_entry.isDirectory && !a_entry.isOutput) {
        RunFiles folder;
        folder.add(a_entry);
        if (!folder.findName(a_path).empty()) {
            return Relation::inInputFolder;
        }
    }
    return Relation::none;
}

// "<key> '<value>'" and what a_path (the value itself, a file it names or a
// folder) has to do with the entry (or that it is the settings file).
std::string describeConflict(std::string const& a_key, std::string const& a_value,
                             boost::filesystem::path const& a_path, RunFiles::Entry const& a_entry,
                             Relation a_relation) {
    std::string text = a_key + " '" + a_value + "'";
    if (a_path.string() != a_value) {
        text += ": '" + a_path.string() + "'";
    }
    if (a_entry.name == LogSinkFiles::SETTINGS_FILE && !a_entry.isOutput && !a_entry.isDirectory) {
        return text + " is the logging settings file";
    }
    switch (a_relation) {
        case Relation::file:
            return text + " is " + (a_entry.isOutput ? "written" : "read") + " by the run (" + a_entry.name + ")";
        case Relation::folder:
            return text + " is a folder of the run (" + a_entry.name + ")";
        default:
            return text + " lies in a folder the run reads (" + a_entry.name + " '" + a_entry.path.string() + "')";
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
std::vector<boost::filesystem::path> regularFilesIn(boost::filesystem::path const& a_folder) {
    std::vector<boost::filesystem::path> files;
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator entry(a_folder, error), end; !error && entry != end;
         entry.increment(error)) {
        boost::system::error_code ignored;
        if (boost::filesystem::is_regular_file(entry->path(), ignored)) {
            files.push_back(entry->path());
        }
    }
    return files;
}

// Why the files a key lets a sink write, rename into or delete include a
// file of the run, or an empty text: a_fixed, a name without placeholders;
// else the files in a_folder that the pattern names, those there now and
// those the run names, and the folder itself in an input folder.
std::string findKeyConflict(std::string const& a_key, std::string const& a_value,
                         boost::optional<boost::filesystem::path> const& a_fixed,
                         boost::filesystem::path const& a_folder, LogFileNamePattern const& a_names,
                         bool a_withTakenCounter, RunFiles const& a_runFiles) {
    std::vector<RunFiles::Entry> const& entries = a_runFiles.getEntries();
    for (RunFiles::Entry const& entry : entries) {
        if (a_fixed) {
            if (Relation const relation = relate(*a_fixed, entry); relation != Relation::none) {
                return describeConflict(a_key, a_value, *a_fixed, entry, relation);
            }
        }
        if (Relation const relation = relate(a_folder, entry);
            relation == Relation::inInputFolder || (relation == Relation::folder && !entry.isOutput)) {
            return describeConflict(a_key, a_value, a_folder, entry, Relation::inInputFolder);
        }
        if (!entry.isDirectory && isNameOf(a_names, entry.path.filename().string(), a_withTakenCounter)) {
            boost::filesystem::path const parent = entry.path.has_parent_path() ? entry.path.parent_path() : ".";
            if (relate(parent, RunFiles::Entry{"folder", a_folder, false, false}) != Relation::none) {
                return describeConflict(a_key, a_value, entry.path, entry, Relation::file);
            }
        }
    }
    for (boost::filesystem::path const& file : regularFilesIn(a_folder)) {
        if (isNameOf(a_names, file.filename().string(), a_withTakenCounter)) {
            for (RunFiles::Entry const& entry : entries) {
                if (Relation const relation = relate(file, entry); relation != Relation::none) {
                    return describeConflict(a_key, a_value, file, entry, relation);
                }
            }
        }
    }
    return {};
}

}  // namespace

// Why a text file sink may not be kept with the files of the run (or the
// settings file), or an empty text: its FileName or TargetFileName, or the
// files of its Target folder it may rotate into or delete, is one of them
// or lies in an input folder. The keys have been checked as names.
std::string LogSinkFiles::findConflict(RunFiles const& a_runFiles) const {
    try {
        LogFileNamePattern const fileNames(fileName);
        // A name without placeholders as given, or with "%%" as made.
        auto const fixed = [](LogFileNamePattern const& a_pattern,
                              std::string const& a_value) -> boost::optional<boost::filesystem::path> {
            if (a_pattern.hasPlaceholders()) {
                return boost::none;
            }
            boost::filesystem::path const name(a_value);
            return name.filename().string().find('%') == std::string::npos ? name : a_pattern.makeName(0);
        };
        std::string reason = findKeyConflict("FileName", fileName, fixed(fileNames, fileName),
                                             fileNames.getFolder(), fileNames, false, a_runFiles);
        boost::optional<LogFileNamePattern> targetFileNames;
        if (targetFileName && reason.empty()) {
            targetFileNames.emplace(*targetFileName);
            reason = findKeyConflict("TargetFileName", *targetFileName, fixed(*targetFileNames, *targetFileName),
                                     targetFileNames->getFolder(), *targetFileNames, true, a_runFiles);
        }
        if (target && reason.empty()) {
            // The collector moves the rotated files there under the last part
            // of their name.
            reason = findKeyConflict("Target", *target, boost::none, boost::filesystem::path(*target),
                                     targetFileNames ? *targetFileNames : fileNames, true, a_runFiles);
        }
        return reason;
    } catch (std::exception const&) {
        return {};  // a pattern that cannot be used: refused when the sink is made
    }
}

}  // namespace base::log
