#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <type_traits>

#include <boost/archive/detail/basic_iserializer.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include "base/xml/XmlCuts.h"

namespace base {

// The XML input archive of the archive library, stricter where the library
// trusts its document and naming the place of every refusal:
// - each element must have the name the stored class reads next (the library
//   checks closing tags only, and its check reads beyond the expected name
//   when the closing tag in the document is longer than that name);
// - numbers must be whole texts of their type's range (the library's stream
//   reading takes "-1" as the largest unsigned number and text after a
//   number as the next tag's problem); references in them are read; a real
//   too small in magnitude for its type is read as its nearest value;
// - a class version newer than the program's is refused (the library reads
//   it with the layout the program knows);
// - a refusal raises base::Exception as persistence's load errors do:
//   "<prefix>line L, column C: expected ..., found ...".
// Everything else is the library's xml_iarchive.
class XmlInputArchive : public boost::archive::xml_iarchive_impl<XmlInputArchive> {
public:
    // The document the archive reads and how far the reader has come in it,
    // for the places of refusals; it outlives the archive, and keeps where
    // the last element read begins.
    struct Document {
        std::string_view text;
        std::function<std::size_t()> offset;  // of the reader in the text
        std::size_t lastElement = std::string_view::npos;
        bool headerRead = false;  // the archive's header
        XmlCuts const* cuts = nullptr;  // the runs cut from the text
        std::size_t refusedAt = std::string_view::npos;  // the offset of the archive's refusal
        // Where the text begins that the text kept ends in, cut at the fault
        // of its length (persistence::detail::TakenDocument); npos: none.
        std::size_t longTextOffset = std::string_view::npos;

        // "line L, column C" (in bytes, from 1) of the offset in the text, as
        // in the document before its cuts.
        std::string placeOf(std::size_t a_offset) const;
        // What the text holds at the offset, for "found ...": "<name>",
        // "</name>", "a comment", "the text 'abc'", "the end of the document".
        std::string describe(std::size_t a_offset) const;
        // The offset past white space from the reader's.
        std::size_t nextMarkup() const;
    };

    // Without a document, refusals name no place.
    explicit XmlInputArchive(std::istream& a_stream, unsigned int a_flags = 0, Document* a_document = nullptr);
    ~XmlInputArchive() override;

    // Called by the archive around every named element (in place of the
    // library's own members of the same names).
    void load_start(char const* a_name);
    void load_end(char const* a_name);

    // Called by the archive for every primitive value; numbers are read here,
    // everything else by the library.
    template <typename T>
    void load(T& a_value) {
        if constexpr (std::is_arithmetic_v<T>) {
            loadNumber(a_value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            loadText(a_value);
        } else {
            boost::archive::xml_iarchive_impl<XmlInputArchive>::load(a_value);
        }
    }
    void load(boost::serialization::collection_size_type& a_count);
    void load(boost::serialization::item_version_type& a_version);

    // Called by the archive for every object stored by value (in place of
    // the library's member of the same name): refuses a class version newer
    // than the one this program knows, which the library would read with the
    // layout it knows.
    void load_object(void* a_object, boost::archive::detail::basic_iserializer const& a_serializer);

private:
    template <typename T>
    void loadNumber(T& a_value);
    // The library's reading of a text; a text that runs to the end of the
    // text kept, cut inside it at the fault of its length, is read as far as
    // it is kept, so that what the stored class refuses in it comes first.
    void loadText(std::string& a_text);

    // Reads the start or end tag at the offset; false when the text there is
    // no such tag.
    bool parseTag(std::size_t a_offset, bool a_isStartTag);
    // Takes the text up to the next tag, references read; a_offset: where it
    // begins past white space.
    std::string takeText(std::size_t& a_offset);
    // Raises the refusal at the offset.
    [[noreturn]] void refuse(std::size_t a_offset, std::string const& a_reason) const;
    [[noreturn]] void refuseNumber(std::size_t a_offset, std::string const& a_expected,
                                   std::string const& a_text) const;

    Document* m_document;
    unsigned int m_depth = 0;
    char const* m_element = "";  // the element whose value is read
};

}  // namespace base

BOOST_SERIALIZATION_REGISTER_ARCHIVE(base::XmlInputArchive)
