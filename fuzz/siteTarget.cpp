// Feeds arbitrary bytes to the Veltrin site reader and the translation into a
// scheduling request. The input is split at lines "----" into sections; the
// k-th section replaces the k-th file of the fixture site (all other files
// stay), so every input is a whole site of which some exports are mutated.
// Errors are expected; crashes, reads outside buffers, hangs and unbounded
// memory are not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>

#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"

#include "fuzzSupport.h"

namespace {

namespace fs = boost::filesystem;

// A site in a directory of its own: the configuration file and the fixture's
// exports (names and contents), flattened into one input directory.
class Site {
public:
    Site() : m_root(fs::temp_directory_path() / fs::unique_path("fuzz-site-%%%%-%%%%-%%%%")) {
        fs::create_directories(m_root / "input");
        fs::create_directories(m_root / "output");
        for (fs::recursive_directory_iterator entry(fs::path(FUZZ_SITE_DIR) / "input"), end; entry != end; ++entry) {
            if (fs::is_regular_file(entry->status())) {
                std::ifstream file(entry->path().string(), std::ios::binary);
                m_files.emplace_back(entry->path().filename().string(),
                                     std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
            }
        }
        std::sort(m_files.begin(), m_files.end());
        std::ofstream((m_root / "site.cfg").string())
            << "INPUT_DATA_PATH=" << (m_root / "input").string() << "\nOUTPUT_DATA_PATH=" << (m_root / "output").string()
            << "\nORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\n";
    }

    fs::path configuration() const { return m_root / "site.cfg"; }

    void write(std::vector<std::string> const& a_sections) const {
        for (std::size_t k = 0; k < m_files.size(); ++k) {
            std::ofstream((m_root / "input" / m_files[k].first).string(), std::ios::binary | std::ios::trunc)
                << (k < a_sections.size() ? a_sections[k] : m_files[k].second);
        }
    }

private:
    fs::path m_root;
    std::vector<std::pair<std::string, std::string>> m_files;
};

std::vector<std::string> split(std::string const& a_text) {
    std::string const separator = "\n----\n";
    std::vector<std::string> sections;
    std::size_t begin = 0;
    for (std::size_t end; (end = a_text.find(separator, begin)) != std::string::npos; begin = end + separator.size()) {
        sections.push_back(a_text.substr(begin, end + 1 - begin));
    }
    sections.push_back(a_text.substr(begin));
    return sections;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* a_data, std::size_t a_size) {
    fuzz::quietLogging();
    static Site const site;
    site.write(split(std::string(reinterpret_cast<char const*>(a_data), a_size)));
    try {
        zqVeltrinAdapter::Transformation transformation;
        transformation.setRequest(zqVeltrinAdapter::read(site.configuration()));
    } catch (std::exception const&) {
    }
    return 0;
}
