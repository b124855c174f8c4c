/*
 * Splits a start tag or XML declaration into its attributes in one forward pass, and gives the
 * header checks two small helpers for the result. No text is copied: name, value and written form
 * are views into the caller's tag, so its characters must outlive the vector, and an attribute's
 * offset can be worked out from its pointer. Malformed input raises nothing; the list ends before
 * it.
 */
#include "base/archive/archiveAttributes.h"

#include "base/core/stringtools.h"
#include "base/xml/xmlNames.h"

namespace base::persistence::detail {

std::vector<TagAttribute> tagAttributes(std::string_view a_tag) {
    std::vector<TagAttribute> attributes;
    std::size_t position = a_tag.rfind('<', 0) == 0 ? 1 : 0;
    if (position < a_tag.size() && a_tag[position] == '?') {
        ++position;
    }
    while (position < a_tag.size() && !xml::endsElementName(a_tag[position])) {
        ++position;
    }
    auto const skipSpaces = [&]() {
        while (position < a_tag.size() && xml::isSpace(a_tag[position])) {
            ++position;
        }
    };
    while (true) {
        skipSpaces();
        std::size_t const nameBegin = position;
        while (position < a_tag.size() && !xml::isSpace(a_tag[position]) && a_tag[position] != '=' &&
               a_tag[position] != '>' && a_tag[position] != '/' && a_tag[position] != '?') {
            ++position;
        }
        TagAttribute attribute;
        attribute.name = a_tag.substr(nameBegin, position - nameBegin);
        skipSpaces();
        // At the end of the tag the name comes out empty, since '>', '/' and '?' all stop it.
        if (attribute.name.empty() || position >= a_tag.size() || a_tag[position] != '=') {
            return attributes;
        }
        ++position;
        skipSpaces();
        // An unquoted value ends the list: from b="1" c=2 only b is returned.
        if (position >= a_tag.size() || (a_tag[position] != '"' && a_tag[position] != '\'')) {
            return attributes;
        }
        attribute.quote = a_tag[position++];
        std::size_t const valueEnd = a_tag.find(attribute.quote, position);
        if (valueEnd == std::string_view::npos) {
            return attributes;
        }
        attribute.value = a_tag.substr(position, valueEnd - position);
        attribute.written = a_tag.substr(nameBegin, valueEnd + 1 - nameBegin);
        attributes.push_back(attribute);
        position = valueEnd + 1;
    }
}

std::string shownAttribute(TagAttribute const& a_attribute) { return xml::shown(a_attribute.written); }

bool isWholeNumberUpTo(std::string_view a_value, unsigned long long a_most) {
    return stringtools::readDecimal(a_value, a_most).has_value();
}

}  // namespace base::persistence::detail
