/*
 * Builds the error messages of loading a document and makes the checks that lead to them. A
 * per-thread pointer to the name of the file being loaded supplies the prefix of the messages, so
 * code deep in a load need not be handed the name. The functions that open and read a file take
 * its path instead and do not depend on that pointer.
 */
#include "base/persistence.h"

#include <cstring>

#include "base/Exception.h"
#include "base/filename.h"
#include "base/stringtools.h"
#include "base/xmlPrescan.h"

namespace base::persistence::detail {

namespace {

// Borrowed, not owned; null while no file name is set on this thread, which gives the general
// prefix.
thread_local std::string const* t_loadingFile = nullptr;

std::string systemError(int a_errno) { return std::strerror(a_errno); }

}  // namespace

void raiseLoadError(std::string const& a_reason) { raise<Exception>(loadErrorPrefix() + a_reason); }

std::string loadErrorPrefix() {
    return t_loadingFile == nullptr ? std::string("Cannot load document: ") : "Cannot load '" + *t_loadingFile + "': ";
}

// Keeps the pointer, not a copy, so the string must outlive its use here. Handing back the
// previous pointer lets a caller restore it afterwards, also when one load runs inside another.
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
    // Equal and older versions pass: with 19 known, a stored 19 or 17 is accepted and 20 is
    // refused.
    if (stored > known) {
        raiseLoadError(
            stringtools::concat("archive library version ", stored, " is newer than the supported version ", known));
    }
}

// Returns quietly unless both signs agree: the archive reported a stream error and no character is
// left. The caller then still has the original exception to deal with. sgetc only peeks, so no
// input is consumed.
void checkEndOfInput(boost::archive::archive_exception const& a_exception, std::istream& a_stream) {
    if (a_exception.code == boost::archive::archive_exception::input_stream_error &&
        std::char_traits<char>::eq_int_type(a_stream.rdbuf()->sgetc(), std::char_traits<char>::eof())) {
        raiseLoadError("unexpected end of the document");
    }
}

std::string fileNameText(std::wstring const& a_path) { return filename::toFsString(a_path); }

void openForReading(std::wstring const& a_path, FileInputBuffer& a_file) {
    std::string reason;
    if (!a_file.open(filename::toFsString(a_path), reason)) {
        raise<Exception>(stringtools::concat("Cannot load '", fileNameText(a_path), "': ", reason));
    }
}

void checkRead(std::wstring const& a_path, FileInputBuffer const& a_file) {
    if (a_file.getReadError() != 0) {
        raise<Exception>(
            stringtools::concat("Cannot load '", fileNameText(a_path), "': ", systemError(a_file.getReadError())));
    }
}

void raiseWithPrefix(std::string const& a_prefix, std::exception const& a_cause) {
    raise<Exception>(a_prefix + a_cause.what());
}

}  // namespace base::persistence::detail
