#pragma once

#include <string>
#include <type_traits>

#include <boost/archive/basic_xml_iarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include "scheduler/model/indices.h"

namespace scheduler {

namespace detail {
// The index named by the stored text: an unsigned decimal or "INVALID_INDEX"
// (surrounding blanks ignored); any other text raises scheduler::Exception
// naming the element and showing the text as a refused number is shown (see
// base::NumberRefused).
unsigned parseStoredIndex(std::string const& a_text, const char* a_elementName);
}  // namespace detail

// Stores an index as an unsigned element, or as the text "INVALID_INDEX".
// Reading accepts both forms; it is defined for XML archives only, as the
// binary form is written for comparison and never read.
template <class Archive>
void serializeIndex(Archive& a_archive, const char* a_name, unsigned& a_index) {
    if constexpr (Archive::is_saving::value) {
        if (a_index != INVALID_INDEX) {
            a_archive << boost::serialization::make_nvp(a_name, a_index);
        } else {
            std::string const text("INVALID_INDEX");
            a_archive << boost::serialization::make_nvp(a_name, text);
        }
    } else {
        static_assert(std::is_base_of<boost::archive::basic_xml_iarchive<Archive>, Archive>::value,
                      "indices are read from XML archives only");
        std::string text;
        a_archive >> boost::serialization::make_nvp(a_name, text);
        a_index = detail::parseStoredIndex(text, a_name);
    }
}

}  // namespace scheduler
