#include "base/log/LogFileDoor.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <boost/log/core/core.hpp>

#include "base/core/Exception.h"
#include "base/files/FilePlace.h"
#include "base/files/TemporaryFile.h"
#include "base/files/regularFile.h"
#include "base/log/LogFileNamePattern.h"
#include "base/log/LogSinkFiles.h"
#include "base/log/ScopedDescriptor.h"
#include "base/log/logFileOperations.h"
#include "base/log/logFileRelations.h"

namespace base::log {

namespace {

namespace fs = boost::filesystem;

// The largest counter added to a rotated file's name that is taken.
constexpr unsigned MAX_NAME_COUNTER = 99999;

fs::path folderOf(fs::path const& a_path) { return a_path.has_parent_path() ? a_path.parent_path() : fs::path("."); }

// "<name>.00001" for the counter 1.
fs::path withTakenCounter(fs::path a_name, unsigned a_counter) {
    if (a_counter > 0) {
        std::string const digits = std::to_string(a_counter);
        a_name += "." + std::string(5 - std::min<std::size_t>(digits.size(), 5), '0') + digits;
    }
    return a_name;
}

// The status of the entry of the folder, a link not followed.
bool statusAt(int a_folder, std::string const& a_name, struct stat& a_status) {
    return ::fstatat(a_folder, a_name.c_str(), &a_status, AT_SYMLINK_NOFOLLOW) == 0;
}

// Deletes the entry of the folder when a_isTheFile says that it is the file
// meant: it is moved aside under a name of its own first and seen there, so
// that an entry put in its place meanwhile is put back, never deleted. Where
// it cannot be moved aside (a file system without renames that replace
// nothing, a name too long), it is deleted where it was seen.
bool removeEntry(int a_folder, std::string const& a_name, std::function<bool(struct stat const&)> const& a_isTheFile) {
    struct stat status {};
    if (!statusAt(a_folder, a_name, status) || !a_isTheFile(status)) {
        return false;
    }
    FileIdentity const identity = FileIdentity::of(status);
    std::string const aside = "." + a_name + ".deleted";
    if (::renameat2(a_folder, a_name.c_str(), a_folder, aside.c_str(), RENAME_NOREPLACE) != 0) {
        return ::unlinkat(a_folder, a_name.c_str(), 0) == 0;
    }
    if (statusAt(a_folder, aside, status) && FileIdentity::of(status) == identity) {
        return ::unlinkat(a_folder, aside.c_str(), 0) == 0;
    }
    ::renameat2(a_folder, aside.c_str(), a_folder, a_name.c_str(), RENAME_NOREPLACE);
    return false;
}

// Why a_entry ("a file", "a folder") cannot be created in the folder (the
// working directory for an empty path), or an empty text when it can be.
std::string checkFolder(fs::path const& a_folder, char const* a_entry) {
    fs::path const folder = a_folder.empty() ? fs::path(".") : a_folder;
    struct stat status {};
    int const error = ::stat(folder.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (error == 0) {
        return {};
    }
    return std::string("cannot create ") + a_entry + " in '" + folder.string() + "': " + std::strerror(error);
}

// Why a text file sink cannot write under the file name (FileName or
// TargetFileName), or an empty text: a fixed name is checked as every output
// file is (a regular file or a link to one, or absent in a folder that
// exists), a pattern, whose names come as the program runs, by its folder.
std::string checkLogFileName(fs::path const& a_name) {
    std::string const prefix = "Cannot save '" + a_name.string() + "': ";
    std::string const lastPart = a_name.filename().string();
    if (lastPart.empty() || lastPart == "." || lastPart == "..") {
        return prefix + "the path names no file";
    }
    if (boost::optional<fs::path> const fixed = LogFileNamePattern::fixedName(a_name)) {
        // The check raises its text as an exception, which would also be
        // logged: the logging core is not set up yet.
        auto const core = boost::log::core::get();
        bool const enabled = core->set_logging_enabled(false);
        try {
            TemporaryFile::checkTarget(*fixed);
        } catch (Exception const& e) {
            core->set_logging_enabled(enabled);
            return e.what();
        }
        core->set_logging_enabled(enabled);
    }
    std::string const folderReason = checkFolder(a_name.parent_path(), "a file");
    return folderReason.empty() ? folderReason : prefix + folderReason;
}

// Why the folder for rotated files (Target) cannot be used, or an empty text:
// a folder or a link to one, or absent in a folder that exists (the
// collector creates it).
std::string checkLogTarget(fs::path const& a_target) {
    std::string const prefix = "Target '" + a_target.string() + "': ";
    struct stat status {};
    if (::stat(a_target.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode) ? std::string() : prefix + std::strerror(ENOTDIR);
    }
    int const error = errno;
    struct stat linkStatus {};
    if (error != ENOENT || ::lstat(a_target.c_str(), &linkStatus) == 0) {
        return prefix + std::strerror(error);  // a link to nothing, a link loop, no rights
    }
    std::string const folderReason = checkFolder(a_target.parent_path(), "a folder");
    return folderReason.empty() ? folderReason : prefix + folderReason;
}

}  // namespace

std::string LogFileDoor::judgeNames(LogSinkFiles const& a_keys, bool a_hasFileName) {
    std::vector<std::pair<char const*, std::string>> names;
    if (a_hasFileName) {
        names.emplace_back("FileName", a_keys.fileName);
    }
    if (a_keys.targetFileName) {
        names.emplace_back("TargetFileName", *a_keys.targetFileName);
    }
    for (auto const& [key, name] : names) {
        if (std::string const fault = LogFileNamePattern::findFault(name); !fault.empty()) {
            return std::string(key) + " '" + name + "': " + fault;
        }
    }
    for (auto const& name : names) {
        if (std::string const reason = checkLogFileName(name.second); !reason.empty()) {
            return reason;
        }
    }
    return a_keys.target ? checkLogTarget(*a_keys.target) : std::string();
}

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
// A refusal of the folder holds for every name in it (wholeFolder), any
// other for the name alone.
FileRefusal LogFileDoor::findKeyConflict(std::string const& a_key, std::string const& a_value,
                                         boost::optional<fs::path> const& a_fixed, fs::path const& a_folder,
                                         LogFileNamePattern const& a_names, bool a_withTakenCounter,
                                         std::string const& a_ownEntry) const {
    std::vector<RunFiles::Entry> const& entries = m_files.getEntries();
    // Each path resolved once for the whole comparison.
    boost::optional<FilePlace> const fixedPlace =
        a_fixed ? boost::make_optional(FilePlace(*a_fixed)) : boost::none;
    FilePlace const folderPlace(a_folder);
    std::vector<EntrySight> sights;
    sights.reserve(entries.size());
    for (RunFiles::Entry const& entry : entries) {
        sights.emplace_back(entry);
    }
    auto const isTheFolder = [&folderPlace](fs::path const& a_path) {
        fs::path const path = RunFiles::systemForm(a_path);
        return FilePlace(path.has_parent_path() ? path.parent_path() : ".").isFile(folderPlace);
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
        EntrySight const& entrySight = sights[k];
        // The folder is made where the run needs a file, or lies in a folder
        // the run reads or makes. (A folder the run writes into but does not
        // make may take log files.)
        bool const takesLogFiles = entry.isDirectory && entry.isOutput && !entry.isMade;
        Relation folderRelation = !takesLogFiles && mayRelate(folderPlace, entry, entrySight, false)
                                      ? relate(folderPlace, entry, entrySight, false)
                                      : Relation::none;
        if (folderRelation == Relation::folder && (!entry.isOutput || entry.isMade)) {
            folderRelation = entry.isMade ? Relation::inMadeFolder : Relation::inInputFolder;
        } else if (folderRelation != Relation::file && folderRelation != Relation::belowFile &&
                   folderRelation != Relation::inInputFolder && folderRelation != Relation::inMadeFolder) {
            folderRelation = Relation::none;
        }
        if (a_fixed && mayRelate(*fixedPlace, entry, entrySight, true)) {
            Relation relation = relate(*fixedPlace, entry, entrySight, true);
            // A pattern stands for the names it makes (compared below), not
            // for a file named as its text.
            if (isPattern && (relation == Relation::file || relation == Relation::belowFile)) {
                relation = Relation::none;
            }
            if (relation != Relation::none) {
                // Every name in the folder only when the folder itself is
                // refused: a link to a file the run reads refuses its name.
                return {describeConflict(a_key, a_value, *a_fixed, entry, relation),
                        folderRelation != Relation::none};
            }
        }
        if (folderRelation != Relation::none) {
            return {describeConflict(a_key, a_value, a_folder, entry, folderRelation), true};
        }
        // A name made in the folder that is a file of the run there or a
        // folder the run makes there, or a name that a sink before it makes
        // there too (a pattern of its own compared with this one, whichever
        // has placeholders).
        fs::path const path = RunFiles::systemForm(entry.path);
        if ((!entry.isDirectory || entry.isMade) && isTheFolder(path)) {
            if (isPattern) {
                if (a_names.sharesANameWith(LogFileNamePattern(entry.path), true)) {
                    return {makesTheNameOf(entry), false};
                }
            } else if (isNameOf(a_names, path.filename().string(), a_withTakenCounter)) {
                // A pattern that makes the fixed name of a sink before it reads
                // as the other way round does.
                return {a_names.hasPlaceholders() && isSinkEntry(entry)
                            ? makesTheNameOf(entry)
                            : describeConflict(a_key, a_value, entry.path, entry,
                                               entry.isMade ? Relation::folder : Relation::file),
                        false};
            }
        }
        // A name made beside an input path prefix that begins with it: the
        // run reads that file.
        if (entry.isPrefix && !entry.isOutput && path.has_relative_path() && !path.filename_is_dot() &&
            !path.filename_is_dot_dot() && isTheFolder(path) &&
            a_names.makesANameBeginningWith(path.filename().string())) {
            return {describeConflict(a_key, a_value, a_value, entry, Relation::inInputFolder), false};
        }
    }
    // The files there now whose names it makes, where the sink would have to
    // take such a name (a date or a time without a counter): a fixed name's
    // own file was compared above, and a counter, or the counter of a
    // rotated file's taken name, goes past a name the door refuses.
    if (!a_names.hasPlaceholders() || a_names.hasCounter() || a_withTakenCounter) {
        return {};
    }
    for (fs::path const& file : regularFilesIn(a_folder)) {
        if (isNameOf(a_names, file.filename().string(), a_withTakenCounter)) {
            FilePlace const place(file);
            for (std::size_t k = 0; k < entries.size(); ++k) {
                RunFiles::Entry const& entry = entries[k];
                if (Relation const relation = relate(place, entry, sights[k], false);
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

FileRefusal LogFileDoor::judge(std::string const& a_sinkName, char const* a_key, fs::path const& a_file) const {
    try {
        LogFileNamePattern const names = LogFileNamePattern::ofFile(a_file);
        return findKeyConflict(a_key, a_file.string(), a_file, names.getFolder(), names, false,
                               LogSinkFiles::entryName(a_sinkName));
    } catch (std::exception const& e) {
        return {"'" + a_file.string() + "' cannot be compared with the files of the run: " + e.what(), true};
    }
}


int LogFileDoor::openFolder(std::string const& a_sinkName, char const* a_key, fs::path const& a_file, bool a_make,
                            FileRefusal& a_refusal) const {
    fs::path const path = RunFiles::systemForm(a_file);
    fs::path const folder = folderOf(path);
    int descriptor = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT && a_make) {
        // As for the logging library's sinks, a folder removed meanwhile is
        // made again.
        descriptor = makeFolder(a_sinkName, a_key, folder, path.filename(), a_refusal);
        if (descriptor < 0 && !a_refusal.reason.empty()) {
            return -1;
        }
    }
    if (descriptor < 0) {
        // The Target folder is named as the folder that cannot be used.
        raiseCannotSave(std::strcmp(a_key, "Target") == 0 ? folder : a_file, std::strerror(errno));
    }
    ScopedDescriptor opened(descriptor);
    // The name was judged where its path led then; the folder opened is
    // where the system has it now. Where that is not the path as written (a
    // link on the way, or a folder put in its place since), the name is
    // judged again in the folder opened.
    fs::path const there = pathOfOpenFolder(descriptor);
    boost::system::error_code error;
    fs::path const written = fs::absolute(folder, fs::current_path(error)).lexically_normal();
    if (there.empty() || there != written) {
        fs::path const resolved = there.empty() ? RunFiles::resolve(folder) : there;
        struct stat opened {};
        struct stat named {};
        if (there.empty() && (::fstat(descriptor, &opened) != 0 || ::stat(resolved.c_str(), &named) != 0 ||
                              FileIdentity::of(opened) != FileIdentity::of(named))) {
            a_refusal = {"Cannot save '" + a_file.string() + "': its folder changed while it was opened", false};
            return -1;
        }
        a_refusal = judge(a_sinkName, a_key, resolved / path.filename());
        if (!a_refusal.reason.empty()) {
            return -1;
        }
    }
    return opened.release();
}

int LogFileDoor::makeFolder(std::string const& a_sinkName, char const* a_key, fs::path const& a_folder,
                            fs::path const& a_rest, FileRefusal& a_refusal) const {
    fs::path const name = a_folder.filename();
    if (!a_folder.has_relative_path() || name == "." || name == "..") {
        errno = ENOENT;
        return -1;
    }
    fs::path const above = folderOf(a_folder);
    int aboveDescriptor = ::open(above.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (aboveDescriptor < 0 && errno == ENOENT) {
        aboveDescriptor = makeFolder(a_sinkName, a_key, above, name / a_rest, a_refusal);
    }
    if (aboveDescriptor < 0) {
        return -1;
    }
    ScopedDescriptor const parent(aboveDescriptor);
    // Judged where the folder above is now, which is where the folder is
    // made: a link put on the way leads the judgement there too.
    fs::path const there = pathOfOpenFolder(parent.get());
    fs::path const file = a_folder / a_rest;
    a_refusal = there.empty() ? FileRefusal{"Cannot save '" + file.string() + "': the folder '" + above.string() +
                                                "' cannot be seen", true}
                              : judge(a_sinkName, a_key, there / name / a_rest);
    if (!a_refusal.reason.empty()) {
        return -1;
    }
    if (::mkdirat(parent.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
        return -1;
    }
    // What has the name now (made here or meanwhile) is opened only when it
    // is a folder, never through a link.
    int const made = ::openat(parent.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (made < 0 && (errno == ENOTDIR || errno == ELOOP)) {
        a_refusal = {"Cannot save '" + file.string() + "': '" + a_folder.string() +
                         "' is no folder (a link or a file was put there meanwhile)",
                     true};
    }
    return made;
}

FileRefusal LogFileDoor::judgeOpened(std::string const& a_sinkName, char const* a_key, fs::path const& a_file,
                                     FileIdentity const& a_identity) const {
    std::string const own = LogSinkFiles::entryName(a_sinkName);
    std::vector<RunFiles::Entry> const& entries = m_files.getEntries();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        RunFiles::Entry const& entry = entries[k];
        if (entry.name == own) {
            continue;
        }
        if (!entry.isDirectory) {
            FilePlace const place(entry.path);
            if (!isSinkPattern(k) && place.exists() &&
                FileIdentity{place.getDevice(), place.getInode()} == a_identity) {
                return {describeConflict(a_key, a_file.string(), a_file, entry, Relation::file), false};
            }
        } else if (!entry.isOutput && RunFiles::holdsFile(entry, a_identity.device, a_identity.inode)) {
            return {describeConflict(a_key, a_file.string(), a_file, entry, Relation::fileOfInputFolder), false};
        }
    }
    return {};
}

LogFileDoor::Opened LogFileDoor::open(std::string const& a_sinkName, fs::path const& a_file, OpenMode a_mode,
                                      FileIdentity const* a_own) const {
    char const* const key = "FileName";
    Opened result;
    if (result.refusal = judge(a_sinkName, key, a_file); !result.refusal.reason.empty()) {
        return result;
    }
    // A link at the name of a file that is there is followed here, and what
    // it leads to judged too, so that the file it leads to is opened; the
    // open itself follows none. A new file takes the name itself.
    bool const create = a_mode == OpenMode::create;
    fs::path const named = RunFiles::systemForm(a_file);
    fs::path const target = create ? named : RunFiles::resolve(named);
    boost::system::error_code error;
    if (!create && target != fs::absolute(named, fs::current_path(error)).lexically_normal() &&
        (result.refusal = judge(a_sinkName, key, target), !result.refusal.reason.empty())) {
        return result;
    }
    ScopedDescriptor const folder(openFolder(a_sinkName, key, target, true, result.refusal));
    if (folder.get() < 0) {
        return result;
    }
    std::string const name = target.filename().string();
    auto const cannotSave = [&a_file](std::string const& a_reason) {
        return FileRefusal{"Cannot save '" + a_file.string() + "': " + a_reason, false};
    };
    struct stat status {};
    // What is no regular file is not even opened (a device).
    if (!create && statusAt(folder.get(), name, status) && !S_ISREG(status.st_mode)) {
        result.refusal = cannotSave(S_ISLNK(status.st_mode) ? std::string("a link was put at its name meanwhile")
                                                             : describeEntry(status.st_mode));
        return result;
    }
    int const flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (a_mode == OpenMode::empty ? 0 : O_APPEND);
    int descriptor = ::openat(folder.get(), name.c_str(), flags | O_CREAT | O_EXCL, 0666);
    result.created = descriptor >= 0;
    // The file there: the one found fit at the check, or the sink's own,
    // which it continues when it is still that file.
    bool const own = create && a_own != nullptr && statusAt(folder.get(), name, status) &&
                     S_ISREG(status.st_mode) && FileIdentity::of(status) == *a_own;
    if (descriptor < 0 && errno == EEXIST && (!create || own)) {
        descriptor = ::openat(folder.get(), name.c_str(), flags);
    }
    if (descriptor < 0) {
        int const error = errno;
        if (error == EEXIST || (own && (error == ENOENT || error == ELOOP))) {
            result.taken = true;
            result.refusal = cannotSave(std::strerror(error));
        } else if (error == ELOOP || error == ENXIO || error == ENOENT) {
            // A link or a FIFO put at the name, or the file gone, since it
            // was seen.
            result.refusal = cannotSave(error == ENXIO ? describeEntry(S_IFIFO) : std::strerror(error));
        } else {
            raiseCannotSave(a_file, std::strerror(error));
        }
        return result;
    }
    ScopedDescriptor opened(descriptor);
    if (::fstat(descriptor, &status) != 0) {
        raiseCannotSave(a_file, std::strerror(errno));
    }
    FileIdentity const identity = FileIdentity::of(status);
    if (!S_ISREG(status.st_mode)) {
        result.refusal = cannotSave(describeEntry(status.st_mode));
        result.taken = create;
        return result;
    }
    if (result.created ? false
        : own          ? identity != *a_own
                       : !(result.refusal = judgeOpened(a_sinkName, key, a_file, identity)).reason.empty()) {
        result.taken = create;
        return result;
    }
    // Judged: from now on written, and emptied where asked.
    int const fileFlags = ::fcntl(descriptor, F_GETFL);
    if (fileFlags < 0 || ::fcntl(descriptor, F_SETFL, fileFlags & ~O_NONBLOCK) != 0 ||
        (a_mode == OpenMode::empty && !result.created && ::ftruncate(descriptor, 0) != 0)) {
        raiseCannotSave(a_file, std::strerror(errno));
    }
    result.identity = identity;
    result.size = result.created || a_mode == OpenMode::empty ? 0 : static_cast<std::uintmax_t>(status.st_size);
    result.descriptor = opened.release();
    return result;
}

LogFileDoor::Copy LogFileDoor::copyAcross(int a_fromFolder, std::string const& a_fromName,
                                          FileIdentity const& a_identity, int a_toFolder, fs::path const& a_to,
                                          FileIdentity& a_copy) const {
    ScopedDescriptor const from(
        ::openat(a_fromFolder, a_fromName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (from.get() < 0 || ::fstat(from.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        FileIdentity::of(status) != a_identity) {
        return Copy::notTheFile;
    }
    std::string const toName = a_to.filename().string();
    ScopedDescriptor copy(
        ::openat(a_toFolder, toName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (copy.get() < 0) {
        if (errno == EEXIST) {
            return Copy::taken;
        }
        raiseCannotSave(a_to, std::strerror(errno));
    }
    struct stat copied {};
    int error = ::fstat(copy.get(), &copied) != 0 ? errno : 0;
    char buffer[65536];
    while (error == 0) {
        ssize_t const nmbRead = readSome(from.get(), buffer, sizeof buffer);
        if (nmbRead <= 0) {
            error = nmbRead < 0 ? errno : 0;
            break;
        }
        error = writeAll(copy.get(), buffer, static_cast<std::size_t>(nmbRead));
    }
    if (::close(copy.release()) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        FileIdentity const copyIdentity = FileIdentity::of(copied);
        removeEntry(a_toFolder, toName, [&copyIdentity](struct stat const& a_status) {
            return FileIdentity::of(a_status) == copyIdentity;
        });
        raiseCannotSave(a_to, std::strerror(error));
    }
    removeEntry(a_fromFolder, a_fromName,
                [&a_identity](struct stat const& a_status) { return FileIdentity::of(a_status) == a_identity; });
    a_copy = FileIdentity::of(copied);
    return Copy::copied;
}

boost::optional<fs::path> LogFileDoor::rename(std::string const& a_sinkName, char const* a_key, fs::path const& a_from,
                                              FileIdentity const& a_identity, fs::path const& a_to,
                                              FileIdentity* a_movedAs) const {
    FileIdentity movedAs = a_identity;
    fs::path const from = RunFiles::systemForm(a_from);
    std::string const fromName = from.filename().string();
    ScopedDescriptor const source(::open(folderOf(from).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status {};
    if (source.get() < 0 || !statusAt(source.get(), fromName, status) || !S_ISREG(status.st_mode) ||
        FileIdentity::of(status) != a_identity) {
        return boost::none;
    }
    bool const isTargetFileName = std::strcmp(a_key, "TargetFileName") == 0;
    for (unsigned counter = 0; counter <= MAX_NAME_COUNTER; ++counter) {
        fs::path const to = withTakenCounter(a_to, counter);
        FileRefusal refusal = judge(a_sinkName, a_key, to);
        ScopedDescriptor folder;
        if (refusal.reason.empty()) {
            folder = ScopedDescriptor(openFolder(a_sinkName, a_key, to, true, refusal));
        }
        if (!refusal.reason.empty()) {
            if (refusal.wholeFolder) {
                raiseCannotSave(to, refusal.reason);
            }
            continue;
        }
        std::string const toName = to.filename().string();
        // A FIFO, a device or a folder at a rotated file's new name stays as
        // it is, and so does the file.
        if (isTargetFileName && counter == 0 && ::fstatat(folder.get(), toName.c_str(), &status, 0) == 0 &&
            !S_ISREG(status.st_mode)) {
            raiseCannotSave(to, describeEntry(status.st_mode));
        }
        if (::renameat2(source.get(), fromName.c_str(), folder.get(), toName.c_str(), RENAME_NOREPLACE) == 0) {
            // The entry moved is the one seen: one put at its name since goes
            // back.
            if (statusAt(folder.get(), toName, status) && FileIdentity::of(status) == a_identity) {
                if (a_movedAs != nullptr) {
                    *a_movedAs = a_identity;
                }
                return to;
            }
            ::renameat2(folder.get(), toName.c_str(), source.get(), fromName.c_str(), RENAME_NOREPLACE);
            return boost::none;
        }
        int const error = errno;
        if (error == EXDEV) {
            Copy const copy = copyAcross(source.get(), fromName, a_identity, folder.get(), to, movedAs);
            if (copy == Copy::notTheFile) {
                return boost::none;
            }
            if (copy == Copy::copied) {
                if (a_movedAs != nullptr) {
                    *a_movedAs = movedAs;
                }
                return to;
            }
        } else if (error == EINVAL || error == ENOSYS) {
            raiseCannotSave(to, "the file system cannot rename a file without replacing another one, so '" +
                                    a_from.string() + "' stays under its name");
        } else if (error == ENOENT) {
            return boost::none;
        } else if (error != EEXIST) {
            raiseCannotSave(to, std::strerror(error));
        }
    }
    raiseCannotSave(a_to, "every name up to '" + a_to.string() + "." + std::to_string(MAX_NAME_COUNTER) +
                              "' is taken");
}

bool LogFileDoor::remove(std::string const& a_sinkName, fs::path const& a_file, struct stat const& a_stored) const {
    FileRefusal refusal;
    try {
        ScopedDescriptor const folder(openFolder(a_sinkName, "Target", a_file, false, refusal));
        return folder.get() >= 0 &&
               removeEntry(folder.get(), a_file.filename().string(), [&a_stored](struct stat const& a_status) {
                   return S_ISREG(a_status.st_mode) && a_status.st_dev == a_stored.st_dev &&
                          a_status.st_ino == a_stored.st_ino && a_status.st_size == a_stored.st_size &&
                          a_status.st_ctim.tv_sec == a_stored.st_ctim.tv_sec &&
                          a_status.st_ctim.tv_nsec == a_stored.st_ctim.tv_nsec;
               });
    } catch (std::exception const&) {
        return false;  // the folder is gone or cannot be opened: nothing of it is deleted
    }
}

bool LogFileDoor::isStill(fs::path const& a_file, FileIdentity const& a_identity, struct stat* a_status) {
    struct stat status {};
    bool const is = ::lstat(a_file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                    FileIdentity::of(status) == a_identity;
    if (is && a_status != nullptr) {
        *a_status = status;
    }
    return is;
}

}  // namespace base::log
