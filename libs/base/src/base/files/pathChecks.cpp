/*
 * Checks a path's status and throws FilesystemException, with the path decoded to wide characters,
 * when it is not as required. statusOf follows links and returns a missing path as a file type, so
 * absence ends in the check's own message, while other query failures leave statusOf as
 * base::Exception.
 */
#include "base/files/pathChecks.h"

#include <cstdint>
#include <string>

#include <boost/filesystem/operations.hpp>

#include "base/files/FilesystemException.h"
#include "base/files/fileAccess.h"

namespace base {

namespace {

// The path's characters, decoded from the UTF-8 of its native form (a byte
// that is no part of a valid sequence counts as one character of its own),
// independent of the process locale.
std::wstring toWide(boost::filesystem::path const& a_path) {
    std::string const& bytes = a_path.native();
    std::wstring result;
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto const lead = static_cast<unsigned char>(bytes[i]);
        // The high bits of the lead byte give the length of the sequence; a stray continuation
        // byte such as 0x80 matches no pattern and gets 0.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        // Each continuation byte adds six bits. For the bytes C3 A9, 0xC3 & 0x1F is 3, and (3 <<
        // 6) | 0x29 is 0xE9.
        std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // Checked before the loop, so that a sequence cut off by the end of the path is not read
        // past it.
        bool valid = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            auto const next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid) {
            result.push_back(static_cast<wchar_t>(code));
            i += length;
        } else {
            result.push_back(L'\uFFFD');
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
        }
    }
    return result;
}

[[noreturn]] void fail(boost::filesystem::path const& a_path, std::string const& a_reason) {
    throw FilesystemException(toWide(a_path), a_reason);
}

}  // namespace

void assertExists(boost::filesystem::path const& a_path) {
    if (!boost::filesystem::exists(statusOf(a_path))) {
        fail(a_path, "does not exist.");
    }
}

void assertExistsNot(boost::filesystem::path const& a_path) {
    if (boost::filesystem::exists(statusOf(a_path))) {
        fail(a_path, "already exists.");
    }
}

void assertIsDirectory(boost::filesystem::path const& a_path) {
    if (!boost::filesystem::is_directory(statusOf(a_path))) {
        fail(a_path, "is not a directory.");
    }
}

void assertDirectoryIsEmpty(boost::filesystem::path const& a_path) {
    // Tested before listing, because listDirectory would raise base::Exception for a file or a
    // missing path.
    if (!boost::filesystem::is_directory(statusOf(a_path))) {
        fail(a_path, "is not a directory.");
    }
    // One entry decides the question, so a large directory is not listed whole.
    if (!listDirectory(a_path, 1).empty()) {
        fail(a_path, "is not an empty directory.");
    }
}

}  // namespace base
