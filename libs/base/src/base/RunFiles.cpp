#include "base/RunFiles.h"

#include "base/Logging.h"

namespace base {

void RunFiles::addInput(std::string const& a_name, boost::filesystem::path const& a_path) {
    m_entries.push_back({a_name, a_path, false, false});
}

void RunFiles::addInputDirectory(std::string const& a_name, boost::filesystem::path const& a_path) {
    m_entries.push_back({a_name, a_path, true, false});
}

void RunFiles::addOutput(std::string const& a_name, boost::filesystem::path const& a_path) {
    m_entries.push_back({a_name, a_path, false, true});
}

void RunFiles::addOutputDirectory(std::string const& a_name, boost::filesystem::path const& a_path) {
    m_entries.push_back({a_name, a_path, true, true});
}

void RunFiles::check() const { log::checkFiles(*this); }

std::string RunFiles::findName(boost::filesystem::path const&) const { return {}; }

}  // namespace base
