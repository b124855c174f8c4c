#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include <boost/archive/xml_oarchive.hpp>

namespace base {

// The XML output archive of the archive library, which writes a carriage
// return in a text as "&#13;" (as base::XmlEscapingStream does for other
// writers): written raw, a conforming reader would return a line feed in its
// place. Everything else is the library's xml_oarchive, so a document without
// carriage returns keeps its bytes.
class XmlOutputArchive : public boost::archive::xml_oarchive_impl<XmlOutputArchive> {
public:
    explicit XmlOutputArchive(std::ostream& a_stream, unsigned int a_flags = 0);
    ~XmlOutputArchive() override;

    using boost::archive::xml_oarchive_impl<XmlOutputArchive>::save;
    // Called by the archive for every text and for the values of the header's
    // attributes (in place of the library's own members, which escape
    // & < > " ' alone, through an iterator that does pointer arithmetic on
    // null pointers).
    void save(std::string const& a_text);
    void save(char const* a_text);

private:
    void writeEscaped(std::string_view a_text);

    bool m_header;  // the header is written, and the closing tag
};

}  // namespace base

BOOST_SERIALIZATION_REGISTER_ARCHIVE(base::XmlOutputArchive)
