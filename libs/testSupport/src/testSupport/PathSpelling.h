#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testSupport {

// A way to write a path of the working directory that the system reads as
// that path, for tests of the checks that compare paths.
struct PathSpelling {
    std::string name;
    // Only a folder can be written so (a trailing "/").
    bool forFoldersOnly = false;
    // The spelling of a path relative to the working directory (at the time
    // of the call).
    std::function<std::string(std::string const& a_relative)> spell;
};

// The absolute path after "//" and after "///", with "/./" inside, with its
// last "/" doubled (or "//" after the working directory), with a trailing
// "/", with a ".." step out of a_folder (a folder of the
// working directory), through a link to the working directory written with a
// leading "//" and through a link to its top folder written so ("//tmp"):
// the links are those makeSpellingLinks makes.
std::vector<PathSpelling> pathSpellings(std::string const& a_folder);

// Makes the links of pathSpellings in the working directory.
void makeSpellingLinks();

}  // namespace testSupport
