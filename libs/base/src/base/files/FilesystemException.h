#pragma once

#include <string>

#include "base/core/Exception.h"

namespace base {

// A path that is not in the state a run needs. Its text is the path (made
// narrow, "?" for characters without a narrow form), a blank and the reason.
class FilesystemException : public Exception {
public:
    FilesystemException(std::wstring const& a_path, std::string const& a_reason);
};

}  // namespace base
