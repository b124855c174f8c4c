#pragma once

#include <istream>

#include <boost/archive/xml_iarchive.hpp>

namespace base {

// The XML input archive of the archive library with a closing-tag check that
// stays inside its strings: the library's own check reads beyond the expected
// element name when the closing tag in the document is longer than that name.
// Everything else is the library's xml_iarchive.
class XmlInputArchive : public boost::archive::xml_iarchive_impl<XmlInputArchive> {
public:
    explicit XmlInputArchive(std::istream& a_stream, unsigned int a_flags = 0);
    ~XmlInputArchive() override;

    // Called by the archive around every named element (in place of the
    // library's own members of the same names).
    void load_start(char const* a_name);
    void load_end(char const* a_name);

private:
    unsigned int m_depth = 0;
};

}  // namespace base

BOOST_SERIALIZATION_REGISTER_ARCHIVE(base::XmlInputArchive)
