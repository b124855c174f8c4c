#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace base {

// The outside libraries and resources the programs are built on, each with
// its licence text, in a fixed order.
class LicenseReference {
public:
    struct License {
        std::string name;  // one line: the library, its licence, its web address
        std::string text;  // the licence text, ending with a line break
    };
    using const_iterator = std::vector<License>::const_iterator;

    static LicenseReference const& getInstance();

    const_iterator begin() const;
    const_iterator end() const;

private:
    LicenseReference();
    void addLicenses();

    std::vector<License> m_licenses;
};

LicenseReference::const_iterator begin(LicenseReference const& a_licenses);
LicenseReference::const_iterator end(LicenseReference const& a_licenses);

// The name line, an empty line, the text and a line break.
std::ostream& operator<<(std::ostream& a_stream, LicenseReference::License const& a_license);
// The whole notice: the list of names, then each entry with its text, entries
// separated by a line of 80 hyphens.
std::ostream& operator<<(std::ostream& a_stream, LicenseReference const& a_licenses);

}  // namespace base
