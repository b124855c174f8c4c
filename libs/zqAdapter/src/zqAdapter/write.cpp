/*
 * Streams the XML into a temporary file and commits as the very last step, so that an exception
 * from writeXml never reaches the commit.
 */
#include "zqAdapter/write.h"

#include "base/files/TemporaryFile.h"
#include "base/progress/Progress.h"

namespace zqAdapter {

void write(Response const& a_response, boost::filesystem::path const& a_file) {
    base::Progress::Activity const activity("writing the response to '" + a_file.string() + "'");
    base::TemporaryFile file(a_file);
    try {
        a_response.writeXml(file.getStream());
    } catch (...) {
        file.checkWrites();  // a failed write is the cause
        throw;
    }
    file.commit();
}

}  // namespace zqAdapter
