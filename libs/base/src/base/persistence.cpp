#include "base/persistence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include "base/Exception.h"
#include "base/filename.h"
#include "base/stringtools.h"

namespace base::persistence::detail {

namespace {

// Longest tag taken from a document for the checks; the archive's own tags are
// far shorter, and a longer one is reported as what it is.
constexpr std::size_t MAX_TAG_LENGTH = 4096;

bool isSpace(char a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n'; }

// Skips white space and takes everything up to and including the next '>'.
// Returns the taken text (white space included), so that it can be handed
// back whole.
std::string takeTag(std::istream& a_stream, std::string& a_tag) {
    std::string taken;
    std::streambuf& buffer = *a_stream.rdbuf();
    int c = buffer.sgetc();
    while (c != std::char_traits<char>::eof() && isSpace(static_cast<char>(c))) {
        taken.push_back(static_cast<char>(buffer.sbumpc()));
        c = buffer.sgetc();
    }
    std::size_t const tagBegin = taken.size();
    while (c != std::char_traits<char>::eof() && taken.size() - tagBegin < MAX_TAG_LENGTH) {
        taken.push_back(static_cast<char>(buffer.sbumpc()));
        if (taken.back() == '>') {
            break;
        }
        c = buffer.sgetc();
    }
    a_tag = taken.substr(tagBegin);
    return taken;
}

// The element name of a start or end tag ("<Name ...>" or "</Name>").
std::string tagName(std::string const& a_tag, std::size_t a_nameBegin) {
    std::size_t end = a_nameBegin;
    while (end < a_tag.size() && !isSpace(a_tag[end]) && a_tag[end] != '>' && a_tag[end] != '/') {
        ++end;
    }
    return a_tag.substr(a_nameBegin, end - a_nameBegin);
}

// The value of the named attribute of a start tag, if it has one.
bool attributeValue(std::string const& a_tag, std::string const& a_name, std::string& a_value) {
    std::size_t position = 1 + tagName(a_tag, 1).size();
    while (position < a_tag.size()) {
        while (position < a_tag.size() && isSpace(a_tag[position])) {
            ++position;
        }
        std::size_t const nameBegin = position;
        while (position < a_tag.size() && !isSpace(a_tag[position]) && a_tag[position] != '=' &&
               a_tag[position] != '>' && a_tag[position] != '/') {
            ++position;
        }
        std::string const name = a_tag.substr(nameBegin, position - nameBegin);
        while (position < a_tag.size() && isSpace(a_tag[position])) {
            ++position;
        }
        if (name.empty() || position >= a_tag.size() || a_tag[position] != '=') {
            return false;
        }
        ++position;
        while (position < a_tag.size() && isSpace(a_tag[position])) {
            ++position;
        }
        if (position >= a_tag.size() || (a_tag[position] != '"' && a_tag[position] != '\'')) {
            return false;
        }
        char const quote = a_tag[position++];
        std::size_t const valueEnd = a_tag.find(quote, position);
        if (valueEnd == std::string::npos) {
            return false;
        }
        if (name == a_name) {
            a_value = a_tag.substr(position, valueEnd - position);
            return true;
        }
        position = valueEnd + 1;
    }
    return false;
}

std::string shortened(std::string const& a_text) {
    constexpr std::size_t shown = 60;
    return a_text.size() <= shown ? a_text : a_text.substr(0, shown) + "...";
}

thread_local std::string const* t_loadingFile = nullptr;

[[noreturn]] void raiseLoadError(std::string const& a_reason) { raise<Exception>(loadErrorPrefix() + a_reason); }

std::string systemError(int a_errno) { return std::strerror(a_errno); }

[[noreturn]] void raiseSaveError(std::wstring const& a_path, std::string const& a_reason) {
    raise<Exception>(stringtools::concat("Cannot save '", fileNameText(a_path), "': ", a_reason));
}

}  // namespace

std::string loadErrorPrefix() {
    return t_loadingFile == nullptr ? std::string("Cannot load document: ") : "Cannot load '" + *t_loadingFile + "': ";
}

std::string const* setLoadingFile(std::string const* a_fileName) {
    std::string const* const previous = t_loadingFile;
    t_loadingFile = a_fileName;
    return previous;
}

void raiseUnsupportedClassVersion(std::string const& a_prefix, std::string const& a_className,
                                  unsigned int a_storedVersion, unsigned int a_knownVersion) {
    raise<Exception>(stringtools::concat(a_prefix, "class version ", a_storedVersion, " of ", a_className,
                                         " is newer than the supported version ", a_knownVersion));
}

void checkLibraryVersion(boost::serialization::library_version_type a_version) {
    auto const stored = static_cast<unsigned int>(a_version);
    auto const known = static_cast<unsigned int>(boost::archive::BOOST_ARCHIVE_VERSION());
    if (stored > known) {
        raiseLoadError(
            stringtools::concat("archive library version ", stored, " is newer than the supported version ", known));
    }
}

long readRootElement(std::istream& a_stream, PushbackStreambuf& a_buffer, std::string const& a_rootName) {
    std::string tag;
    std::string const taken = takeTag(a_stream, tag);
    a_buffer.pushBack(taken);
    if (tag.size() < 2 || tag[0] != '<' || tag[1] == '/') {
        raiseLoadError(
            stringtools::concat("expected the root element '", a_rootName, "', found '", shortened(tag), "'"));
    }
    std::string const name = tagName(tag, 1);
    if (name != a_rootName) {
        raiseLoadError(stringtools::concat("the root element is '", name, "', expected '", a_rootName, "'"));
    }
    std::string version;
    if (!attributeValue(tag, "version", version)) {
        return -1;
    }
    // A malformed number is left to the archive, which reports it.
    char* end = nullptr;
    errno = 0;
    unsigned long const value = std::strtoul(version.c_str(), &end, 10);
    if (version.empty() || *end != '\0' || errno != 0 || version[0] == '-' || value > 0xFFFFFFFFul) {
        return -1;
    }
    return static_cast<long>(value);
}

void checkDocumentEnd(std::istream& a_stream, PushbackStreambuf& a_buffer) {
    std::string tag;
    std::string const taken = takeTag(a_stream, tag);
    a_buffer.pushBack(taken);
    bool closes =
        tag.size() > 3 && tag.compare(0, 2, "</") == 0 && tag.back() == '>' && tagName(tag, 2) == "boost_serialization";
    if (closes) {
        for (std::size_t i = 2 + std::strlen("boost_serialization"); i + 1 < tag.size(); ++i) {
            closes = closes && isSpace(tag[i]);
        }
    }
    if (!closes) {
        raiseLoadError(tag.empty() ? std::string("the document ends before '</boost_serialization>'")
                                   : "expected '</boost_serialization>', found '" + shortened(tag) + "'");
    }
}

void checkEndOfInput(boost::archive::archive_exception const& a_exception, std::istream& a_stream) {
    if (a_exception.code == boost::archive::archive_exception::input_stream_error &&
        std::char_traits<char>::eq_int_type(a_stream.rdbuf()->sgetc(), std::char_traits<char>::eof())) {
        raiseLoadError("unexpected end of the document");
    }
}

std::string fileNameText(std::wstring const& a_path) { return filename::toFsString(a_path); }

void openForReading(std::wstring const& a_path, boost::filesystem::ifstream& a_file) {
    boost::filesystem::path const path(filename::toFsString(a_path));
    boost::system::error_code ignored;
    errno = 0;
    if (boost::filesystem::is_directory(path, ignored)) {
        errno = EISDIR;  // it would open, but not read
    } else {
        a_file.open(path, std::ios::in | std::ios::binary);
    }
    if (!a_file.is_open()) {
        int const error = errno;
        raise<Exception>(stringtools::concat("Cannot load '", fileNameText(a_path), "': ",
                                             error != 0 ? systemError(error) : std::string("cannot open the file")));
    }
}

void replaceFile(std::wstring const& a_path, std::string const& a_contents) {
    boost::filesystem::path const target(filename::toFsString(a_path));
    boost::filesystem::path directory = target.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    if (target.filename().empty() || target.filename_is_dot() || target.filename_is_dot_dot()) {
        raiseSaveError(a_path, "the path names no file");
    }

    // A new file of our own beside the target: created exclusively, with the
    // permissions a new file gets, or those of the file it replaces.
    boost::filesystem::path temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = directory /
                    (target.filename().string() + "." + boost::filesystem::unique_path("%%%%%%%%").string() + ".tmp");
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        raiseSaveError(a_path, "cannot create a file in '" + directory.string() + "': " + systemError(errno));
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // Best effort: the document is written all the same.
        [[maybe_unused]] int const ignored = ::fchmod(descriptor, existing.st_mode & 07777);
    }

    auto fail = [&](std::string const& a_reason) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        ::unlink(temporary.c_str());
        raiseSaveError(a_path, a_reason);
    };

    char const* data = a_contents.data();
    std::size_t remaining = a_contents.size();
    while (remaining > 0) {
        ssize_t const written = ::write(descriptor, data, remaining);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(systemError(errno));
        }
        data += written;
        remaining -= static_cast<std::size_t>(written);
    }
    // Some file systems report write errors only when the file is closed.
    int const closed = ::close(descriptor);
    descriptor = -1;
    if (closed != 0) {
        fail(systemError(errno));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        fail(systemError(errno));
    }
}

void raiseWithPrefix(std::string const& a_prefix, std::exception const& a_cause) {
    raise<Exception>(a_prefix + a_cause.what());
}

}  // namespace base::persistence::detail
