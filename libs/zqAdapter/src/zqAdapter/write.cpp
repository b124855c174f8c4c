#include "zqAdapter/write.h"

#include "zqAdapter/ReplacingFile.h"

namespace zqAdapter {

void write(Response const& a_response, boost::filesystem::path const& a_file) {
    ReplacingFile file(a_file);
    try {
        a_response.writeXml(file.stream());
    } catch (...) {
        file.checkWrites();  // a failed write is the cause
        throw;
    }
    file.commit();
}

}  // namespace zqAdapter
