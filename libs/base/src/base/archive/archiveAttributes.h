#pragma once

#include <string>
#include <string_view>
#include <vector>

// The attributes of the archive's header and start tags, for the messages
// that say what the archive library cannot read in them: it reads values in
// double quotes only, no references in them, and its numbers as digits alone
// within their range.
namespace base::persistence::detail {

struct TagAttribute {
    std::string_view name;
    std::string_view value;    // as written between the quotes
    char quote = '"';
    std::string_view written;  // name="value" as written, a view of the tag
};

// The attributes of the start tag or XML declaration at the start of the
// text ("<name" or "<?xml", up to its end), as far as they are well-formed.
std::vector<TagAttribute> tagAttributes(std::string_view a_tag);

// The attribute as messages show it: name="value", cut after 60 characters.
std::string shownAttribute(TagAttribute const& a_attribute);

// True when the value is digits alone whose number is at most a_most.
bool isWholeNumberUpTo(std::string_view a_value, unsigned long long a_most);

}  // namespace base::persistence::detail
