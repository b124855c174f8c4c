#pragma once

#include "importer/Interface.h"

namespace importer {

// Reads job shops with minimum and maximum time lags between consecutive
// operations ("*.jstl"). A minimum lag becomes the duration of a separator
// between the two operations, a maximum lag a maximum time lag between the
// separators around them.
class JSTLImporter : public Interface {
public:
    std::string getFileFilter() const override;
    bool canRead(boost::filesystem::path const& a_path) const override;
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;
};

}  // namespace importer
