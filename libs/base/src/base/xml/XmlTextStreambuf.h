#pragma once

#include <streambuf>
#include <string_view>

namespace base {

// The text kept of a document read before (see XmlCuts) as a stream, for the
// archive that reads it. The runs cut from it are not given again: they lie
// between the archive's values (a value of the archive is never cut: see
// xml::MAX_TEXT_LENGTH). Its position (seekoff from the current one) is the
// offset of the text kept that is read next.
class XmlTextStreambuf : public std::streambuf {
public:
    // The text must outlive this.
    explicit XmlTextStreambuf(std::string_view a_text);

protected:
    pos_type seekoff(off_type a_offset, std::ios_base::seekdir a_direction, std::ios_base::openmode a_mode) override;
};

}  // namespace base
