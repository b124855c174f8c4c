/*
 * Passes the rules on through the environment, and detects the shim by looking up a symbol among
 * the loaded objects.
 */
#include "testSupport/FileFailures.h"

#include <dlfcn.h>

namespace testSupport {

FileFailures::FileFailures(std::string const& a_rules) : m_rules("FILE_CALL_FAIL", a_rules.c_str()) {}

bool FileFailures::failHere() { return ::dlsym(RTLD_DEFAULT, "fileCallShimIsLoaded") != nullptr; }

}  // namespace testSupport
