#include "base/archive/PushbackStreambuf.h"

namespace base {

PushbackStreambuf::PushbackStreambuf(std::streambuf& a_source) : m_source(a_source) {}

void PushbackStreambuf::pushBack(std::string const& a_text) {
    m_pending = a_text + std::string(gptr(), egptr());
    if (m_pending.empty()) {
        setg(nullptr, nullptr, nullptr);
    } else {
        setg(m_pending.data(), m_pending.data(), m_pending.data() + m_pending.size());
    }
}

PushbackStreambuf::int_type PushbackStreambuf::underflow() {
    // The pending text has been read up; go on with the source itself.
    setg(nullptr, nullptr, nullptr);
    m_pending.clear();
    return m_source.sgetc();
}

PushbackStreambuf::int_type PushbackStreambuf::uflow() {
    setg(nullptr, nullptr, nullptr);
    m_pending.clear();
    return m_source.sbumpc();
}

PushbackStreambuf::int_type PushbackStreambuf::pbackfail(int_type a_c) {
    if (traits_type::eq_int_type(a_c, traits_type::eof())) {
        return traits_type::eof();  // which character that was is not kept
    }
    pushBack(std::string(1, traits_type::to_char_type(a_c)));
    return a_c;
}

}  // namespace base
