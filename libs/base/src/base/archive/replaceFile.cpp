#include "base/archive/persistence.h"

#include <boost/filesystem/path.hpp>

#include "base/core/DeferredExceptionLog.h"
#include "base/core/Exception.h"
#include "base/core/stringtools.h"
#include "base/progress/Progress.h"
#include "base/text/filename.h"

namespace base::persistence {

namespace detail {

void writeTo(TemporaryFile& a_file, std::function<void(std::ostream&)> const& a_write) {
    Progress::Activity const activity("writing '" + a_file.getTarget().string() + "'");
    try {
        // The archive's failure is told once, as the failure to save the file.
        DeferredExceptionLog const deferred(&DeferredExceptionLog::takes<boost::archive::archive_exception>);
        a_write(a_file.getStream());
    } catch (boost::archive::archive_exception const& exception) {
        a_file.checkWrites();  // a failed write is the cause
        raise<Exception>(stringtools::concat("Cannot save '", a_file.getTarget().string(), "': ", exception.what()));
    }
}

}  // namespace detail

void replaceFile(std::wstring const& a_path, std::function<void(std::ostream&)> const& a_write) {
    // Named from the open of the new file to its rename.
    Progress::Activity const activity("writing '" + filename::toStdString(a_path) + "'");
    TemporaryFile file{boost::filesystem::path(filename::toFsString(a_path))};
    detail::writeTo(file, a_write);
    file.commit();
}

void replaceFile(std::wstring const& a_path, std::string const& a_contents) {
    replaceFile(a_path, [&a_contents](std::ostream& a_stream) {
        a_stream.write(a_contents.data(), static_cast<std::streamsize>(a_contents.size()));
    });
}

}  // namespace base::persistence
