#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

namespace base {

// The names of log files made from a pattern, as a text file sink of log.ini
// reads FileName and TargetFileName: in the last part of the path "%N" (or
// "%<width>N", zero-filled) is a counter, "%%" a percent sign, and the other
// placeholders are those of Boost.DateTime's time facet (%Y, %m, %d, %H, %M,
// %S, ...), filled with the local time. The folder is made absolute once,
// from the working directory at construction.
class LogFileNamePattern {
public:
    explicit LogFileNamePattern(boost::filesystem::path const& a_pattern);

    // The folder of the files (absolute).
    boost::filesystem::path const& getFolder() const { return m_folder; }
    // The last part of the pattern, placeholders included.
    boost::filesystem::path const& getFileNamePattern() const { return m_fileNamePattern; }

    // The path of the file with that counter, at the current local time.
    boost::filesystem::path makeName(unsigned a_counter) const;

private:
    boost::filesystem::path m_folder;
    boost::filesystem::path m_fileNamePattern;
    // The last part around the first counter placeholder, each for the time facet.
    std::string m_beforeCounter;
    std::string m_afterCounter;
    bool m_hasCounter = false;
    unsigned m_counterWidth = 0;
};

}  // namespace base
