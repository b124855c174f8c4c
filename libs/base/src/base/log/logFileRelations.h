#pragma once

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "base/files/FilePlace.h"
#include "base/files/RunFiles.h"

namespace base {

class LogFileNamePattern;

namespace log {

// How the names a log sink touches relate to the files of a run, as
// base::RunFiles compares paths (base::FilePlace): the comparisons behind
// LogFileDoor's judgement of a name.

bool isSinkEntry(RunFiles::Entry const& a_entry);
bool isSettingsFile(RunFiles::Entry const& a_entry);

enum class Relation { none, file, folder, inInputFolder, inMadeFolder, fileOfInputFolder, belowFile, holds };

// An entry of the run resolved once for a comparison: as RunFiles takes it
// (a prefix for its text) and whole (a prefix as a path).
struct EntrySight {
    explicit EntrySight(RunFiles::Entry const& a_entry)
        : place(a_entry.path, a_entry.isPrefix), whole(a_entry.isPrefix ? FilePlace(a_entry.path) : place) {}
    FilePlace place;
    FilePlace whole;
};

// How a path relates to a file or folder of a run: it is that file or
// folder, lies in that input folder or folder the run makes (at any depth),
// is a file the run reads
// through that input folder (a hard link of one, say), lies below that file
// (a path the run takes for a file, which therefore has nothing below it)
// or, with a_mayHold, holds it.
Relation relate(FilePlace const& a_path, RunFiles::Entry const& a_entry, EntrySight const& a_sight, bool a_mayHold);

// Whether relate can find the path related to the entry: the cheap first
// look, which rules out the entries that cannot relate to the path so that
// only the others are compared in full.
bool mayRelate(FilePlace const& a_path, RunFiles::Entry const& a_entry, EntrySight const& a_sight, bool a_mayHold);

// "<key> '<value>'" and what a_path (the value itself, a file it names or a
// folder) has to do with the entry: a file or folder of the run, the
// settings file, or a file or folder of a sink before it.
std::string describeConflict(std::string const& a_key, std::string const& a_value,
                             boost::filesystem::path const& a_path, RunFiles::Entry const& a_entry,
                             Relation a_relation);

// Whether the name is one that the pattern makes, also with the counter a
// rotated file's name gets when the name is taken ("<name>.00001").
bool isNameOf(LogFileNamePattern const& a_pattern, std::string const& a_name, bool a_withTakenCounter);

// The regular files in the folder (links followed), none when it is no folder.
std::vector<boost::filesystem::path> regularFilesIn(boost::filesystem::path const& a_folder);

}  // namespace log
}  // namespace base
