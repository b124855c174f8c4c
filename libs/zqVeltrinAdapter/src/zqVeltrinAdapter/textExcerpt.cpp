#include "zqVeltrinAdapter/textExcerpt.h"

#include "base/text/storableText.h"

namespace zqVeltrinAdapter {

std::string excerpt(std::string const& a_text) {
    if (a_text.size() <= LONGEST_QUOTED_TEXT) {
        return base::toStorableText(a_text);
    }
    // Not within a character: back from its continuation bytes to its lead.
    std::size_t cut = LONGEST_QUOTED_TEXT;
    for (int back = 0; back < 3 && (static_cast<unsigned char>(a_text[cut]) & 0xC0) == 0x80; ++back) {
        --cut;
    }
    return base::toStorableText(a_text.substr(0, cut)) + "... (" + std::to_string(a_text.size()) + " bytes)";
}

}  // namespace zqVeltrinAdapter
