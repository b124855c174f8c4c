#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "testSupport/instrumentedBuild.h"

// Documents of gigabytes whose fault lies at their start, for the tests of
// every XML reader: a reader refuses one at its fault, having read hardly
// more than that, not after reading the whole file into memory. The files
// take no room on disk: after their head they hold only NUL bytes, as a hole.
namespace testSupport::sparseDocuments {

// The size of each such file: 3 GiB.
constexpr std::uint64_t SIZE = std::uint64_t(3) << 30;

// Reads from this offset on fail (FileFailures, with readLimitRule) beyond
// the head: a reader that reads the file on past its fault reports a failed
// read instead of the fault.
constexpr std::uint64_t READ_LIMIT = std::uint64_t(1) << 20;

// Writes the head, then makes the file a_size bytes long with a hole.
void write(boost::filesystem::path const& a_path, std::string const& a_head, std::uint64_t a_size = SIZE);

// The long runs of the large hostile inputs: an attribute value or a comment
// of 1 GiB, 300 MB of blanks; a quarter as long in a build under a sanitizer,
// whose code runs many times slower.
constexpr std::uint64_t LONG_RUN = (std::uint64_t(1) << 30) / (INSTRUMENTED_BUILD ? 4 : 1);
constexpr std::uint64_t BLANK_RUN = std::uint64_t(300'000'000) / (INSTRUMENTED_BUILD ? 4 : 1);

// Writes the head, a hole of a_run bytes and the tail after it: with the rule
// of fillRule(a_head.size(), a_run), the hole reads as a run of one byte.
void writeWithRun(boost::filesystem::path const& a_path, std::string const& a_head, std::uint64_t a_run,
                  std::string const& a_tail);

// The file-call shim's FILE_CALL_FILL rule by which the reads of the file (a
// path or a part of one) give a_byte in place of the NUL bytes from a_from
// up to a_to.
std::string fillRule(std::string const& a_file, char a_byte, std::uint64_t a_from, std::uint64_t a_to);

// The FileFailures rule that fails the reads of the file (a path or a part
// of one) from READ_LIMIT bytes after the head's a_headSize on.
std::string readLimitRule(std::string const& a_file, std::size_t a_headSize = 0);

// A first byte that no XML document may begin with, and the reason that the
// readers refuse it for at line 1, column 1.
struct BadStart {
    char const* name;
    std::string head;
    char const* reason;
};

inline void PrintTo(BadStart const& a_start, std::ostream* a_stream) { *a_stream << a_start.name; }

inline std::vector<BadStart> const& badStarts() {
    static std::vector<BadStart> const all = {
        {"Nul", std::string(1, '\0'), "the document holds a NUL byte"},
        {"InvalidUtf8Lead", "\xFF", "text outside the root element"},
        {"TextBeforeTheRoot", "x", "text outside the root element"},
    };
    return all;
}

// The cases of each reader with each bad start: Case is {reader, start}.
template <class Case, class Reader>
std::vector<Case> withEveryBadStart(std::vector<Reader> const& a_readers) {
    std::vector<Case> all;
    for (Reader const& reader : a_readers) {
        for (BadStart const& start : badStarts()) {
            all.push_back({reader, start});
        }
    }
    return all;
}

}  // namespace testSupport::sparseDocuments
