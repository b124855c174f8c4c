#pragma once

#include <set>
#include <string>

#include <boost/filesystem/path.hpp>

namespace dorvan {

// Output paths of one run. Names built from file contents (request
// identifiers) become single safe path elements, and every output path is
// handed out once, so no two requests of a run write to the same files.
class OutputNames {
public:
    // Longest path element built from file contents, in bytes; leaves room
    // for the time stamp, a counter and the extension within a file name.
    static constexpr std::size_t maxElementLength = 150;

    // One path element for the text: separators and control characters become
    // "_", "." and ".." become "_" and "__", the empty text "_", and the text
    // is cut to maxElementLength bytes (not inside a UTF-8 sequence).
    static std::string toPathElement(std::string const& a_text);

    // Throws base::Exception unless the path is relative and made of plain
    // elements only (no root, no "." or ".."), so it stays below the
    // directory it is joined to.
    static void assertStaysInside(boost::filesystem::path const& a_outputPath);

    // The request file's name for an output path: its last element without a
    // trailing ".request", followed by ".request.xml".
    static boost::filesystem::path getRequestFileName(boost::filesystem::path const& a_outputPath);

    // The output path itself when neither it nor its request file was handed
    // out before, otherwise the first free variant with "-2", "-3", ...
    // appended to its last element. The returned path counts as handed out.
    boost::filesystem::path claim(boost::filesystem::path const& a_outputPath);

private:
    std::set<std::string> m_claimed;
};

}  // namespace dorvan
