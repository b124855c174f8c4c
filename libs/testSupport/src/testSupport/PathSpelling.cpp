/*
 * Lists other spellings of a relative path, each as a function that builds one from the path it is
 * given. The spellings through links need makeSpellingLinks() to have run in the same working
 * directory, as the links are relative names there. The working directory is read when a spelling
 * is built, not when the list is.
 */
#include "testSupport/PathSpelling.h"

#include <utility>

#include <boost/filesystem/operations.hpp>

namespace testSupport {

namespace {

namespace fs = boost::filesystem;

char const* const SLASH_LINK = "slash-link";
char const* const TOP_LINK = "top-link";

std::string here() { return fs::current_path().string(); }

// The top folder of the working directory ("/tmp") and the rest ("x/y").
std::pair<std::string, std::string> splitAtTop() {
    std::string const path = here();
    // The search starts at 1 to pass the leading slash: "/tmp/x/y" gives "/tmp" and "x/y", while
    // "/tmp" gives itself and an empty rest.
    std::size_t const end = path.find('/', 1);
    return end == std::string::npos ? std::make_pair(path, std::string())
                                    : std::make_pair(path.substr(0, end), path.substr(end + 1));
}

}  // namespace

// a_folder must exist directly in the working directory, or the ".." spelling leads elsewhere.
std::vector<PathSpelling> pathSpellings(std::string const& a_folder) {
    return {
        {"//", false, [](std::string const& a_path) { return "/" + here() + "/" + a_path; }},
        {"///", false, [](std::string const& a_path) { return "//" + here() + "/" + a_path; }},
        {"/./", false, [](std::string const& a_path) { return here() + "/./" + a_path; }},
        {"// inside", false,
         [](std::string const& a_path) {
             // Doubles the last slash: "a/b/c" is joined from "a/b", "/" and "/c" to "a/b//c".
             std::size_t const last = a_path.rfind('/');
             return last == std::string::npos ? here() + "//" + a_path
                                              : a_path.substr(0, last) + "/" + a_path.substr(last);
         }},
        {"trailing /", true, [](std::string const& a_path) { return a_path + "/"; }},
        {"..", false, [a_folder](std::string const& a_path) { return a_folder + "/../" + a_path; }},
        {"link to //dir", false, [](std::string const& a_path) { return std::string(SLASH_LINK) + "/" + a_path; }},
        {"link to //top", false,
         [](std::string const& a_path) {
             // In /tmp/x/y the link stands for //tmp, so "a" becomes "top-link/x/y/a".
             std::string const rest = splitAtTop().second;
             return std::string(TOP_LINK) + "/" + (rest.empty() ? "" : rest + "/") + a_path;
         }},
    };
}

void makeSpellingLinks() {
    // The path already starts with a slash, so the link's target starts with two. create_symlink
    // throws if the name is taken, so this runs once per folder.
    fs::create_symlink("/" + here(), SLASH_LINK);
    fs::create_symlink("/" + splitAtTop().first, TOP_LINK);
}

}  // namespace testSupport
