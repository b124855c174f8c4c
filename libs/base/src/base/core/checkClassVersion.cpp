/*
 * Builds the errors for documents that cannot be loaded, with the file name taken from a pointer
 * kept per thread, so loads on different threads do not mix up their names.
 */
#include "base/core/checkClassVersion.h"

#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"

namespace base::persistence::detail {

namespace {
thread_local std::string const* t_loadingFile = nullptr;
}  // namespace

std::string const* setLoadingFile(std::string const* a_fileName) {
    std::string const* const previous = t_loadingFile;
    // Only the pointer is kept, so the string must outlive its use here; passing the returned
    // value back afterwards restores the outer file of a nested load.
    t_loadingFile = a_fileName;
    return previous;
}

std::string loadErrorPrefix() {
    return t_loadingFile == nullptr ? std::string("Cannot load document: ") : "Cannot load '" + *t_loadingFile + "': ";
}

void raiseUnsupportedClassVersion(std::string const& a_prefix, std::string const& a_className,
                                  unsigned int a_storedVersion, unsigned int a_knownVersion) {
    raise<Exception>(stringtools::concat(a_prefix, "class version ", a_storedVersion, " of ", a_className,
                                         " is newer than the supported version ", a_knownVersion));
}

}  // namespace base::persistence::detail
