#pragma once

#include <bitset>
#include <regex>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>

namespace base {

// The names of log files made from a pattern, as a text file sink of log.ini
// reads FileName and TargetFileName: in the last part of the path "%N" (or
// "%<width>N", zero-filled) is a counter, "%%" a percent sign, and the date
// and time placeholders of Boost.DateTime's time facet that make no folder
// (%Y, %y, %m, %d, %e, %j, %H, %I, %M, %S, %f, %p, %a, %A, %b, %B, %u, %w, %U,
// %W, %T, %R) are filled with the local time. A name is a pattern exactly
// when a placeholder is left once each "%%" is taken as a percent sign
// ("pT%%T.log" is the fixed name "pT%T.log"); every reading of a name here
// takes it apart alike. The folder is made absolute once, from the working
// directory at construction; a leading "//" is the root, as the system reads
// it.
class LogFileNamePattern {
public:
    // Raises std::invalid_argument when the pattern cannot be used (see
    // findFault).
    explicit LogFileNamePattern(boost::filesystem::path const& a_pattern);

    // Why the pattern cannot be used ("unknown placeholder %Q", "more than
    // one counter %N", "a lone % at the end"), or an empty text.
    static std::string findFault(boost::filesystem::path const& a_pattern);
    // The file a name without placeholders names: the name as given, each
    // "%%" of its last part made "%"; none for a pattern (and for a name
    // that cannot be used).
    static boost::optional<boost::filesystem::path> fixedName(boost::filesystem::path const& a_name);
    // The pattern that makes exactly that file, whatever its name holds.
    static LogFileNamePattern ofFile(boost::filesystem::path const& a_file);

    // The folder of the files (absolute).
    boost::filesystem::path const& getFolder() const { return m_folder; }
    // The last part of the pattern, placeholders included.
    boost::filesystem::path const& getFileNamePattern() const { return m_fileNamePattern; }
    // Whether it makes names that change (a counter, a date); "%%" does not.
    bool hasPlaceholders() const { return m_hasPlaceholders; }
    bool hasCounter() const { return m_hasCounter; }

    // The path of the file with that counter, at the current local time.
    boost::filesystem::path makeName(unsigned a_counter) const;

    // Whether the pattern can make that file name (the last part of a path),
    // at some time and counter.
    bool matches(std::string const& a_fileName) const;
    // The counter in a file name the pattern makes; none for another name, a
    // pattern without a counter or a counter beyond the unsigned range.
    boost::optional<unsigned> readCounter(std::string const& a_fileName) const;

    // Whether this pattern and the other can make one file name (the last
    // part of a path), at some times and counters; with a_withTakenCounter,
    // also when one of them gets the counter of a taken name
    // ("<name>.00001").
    bool sharesANameWith(LogFileNamePattern const& a_other, bool a_withTakenCounter) const;
    // Whether the pattern can make a file name that begins with the text.
    bool makesANameBeginningWith(std::string const& a_prefix) const;

    // One character of the names made, or a run of one or more of them.
    struct Step {
        std::bitset<256> characters;
        bool repeats = false;
    };

private:
    // The pattern as given (for the texts of refusals) and in its system form
    // (RunFiles::systemForm), which is taken apart.
    LogFileNamePattern(boost::filesystem::path const& a_pattern, boost::filesystem::path const& a_systemForm);

    boost::filesystem::path m_folder;
    boost::filesystem::path m_fileNamePattern;
    // The last part, literal text and placeholders one after the other.
    struct Segment {
        std::string text;          // literal text ("%%" made "%"), or the placeholder as the time facet reads it
        char placeholder = '\0';  // '\0' for literal text, 'N' for the counter, else a date or time
    };
    std::vector<Segment> m_segments;
    bool m_hasCounter = false;
    bool m_hasPlaceholders = false;
    unsigned m_counterWidth = 0;
    std::regex m_names;  // every name the pattern makes, the counter its only group
    std::vector<Step> m_steps;  // the same names, step by step
};

}  // namespace base
