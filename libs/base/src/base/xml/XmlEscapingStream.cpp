/*
 * Escapes a document as it is written, holding no more of it than one buffer. Characters gather in
 * the space of Buffer; when that is full or synced, pass() runs them through a small state machine
 * and writes them to the target. The place, the open quote and the count of end marks are members,
 * so a construct split between two buffers is followed as if it were whole. Unchanged characters
 * go out in runs, found with a table of the bytes that matter at each place.
 */
#include "base/xml/XmlEscapingStream.h"

#include <array>
#include <streambuf>
#include <vector>

namespace base {

namespace {

// Where in the document the next character lies.
enum class Place : unsigned char {
    Text,
    Markup,           // after '<'
    Declaration,      // after "<!": a comment, a CDATA section or the document type
    CommentOpening,   // after "<!-"
    Comment,
    Cdata,
    DocumentType,
    Instruction,      // after "<?"
    Tag,              // in a start or end tag, outside quotes
    Value,            // in a quoted attribute value
    // Counts the places for the size of the table and so must stay last; no character lies here.
    NmbPlaces
};

constexpr std::size_t NMB_PLACES = static_cast<std::size_t>(Place::NmbPlaces);

// The characters that end a run of unchanged characters at a place; nullptr:
// every character.
char const* stopsAt(Place a_place) {
    switch (a_place) {
        case Place::Text: return "<\r";
        case Place::Comment: return "->";
        case Place::Cdata: return "]>";
        case Place::DocumentType: return ">";
        case Place::Instruction: return "?>";
        case Place::Tag: return "\"'>";
        // Both quotes stop here, since the table does not know which one opened the value; pass()
        // compares with m_quote.
        case Place::Value: return "\"'\t\n\r";
        default: return nullptr;
    }
}

// Per place and byte: whether the byte ends a run.
using Stops = std::array<std::array<bool, 256>, NMB_PLACES>;

Stops makeStops() {
    Stops stops{};
    for (std::size_t place = 0; place < NMB_PLACES; ++place) {
        char const* const characters = stopsAt(static_cast<Place>(place));
        // Right after '<', "<!" and "<!-" the very next character decides, so none may be skipped
        // there.
        if (characters == nullptr) {
            stops[place].fill(true);
        }
        for (char const* c = characters; c != nullptr && *c != '\0'; ++c) {
            stops[place][static_cast<unsigned char>(*c)] = true;
        }
    }
    return stops;
}

Stops const g_stops = makeStops();

char const* reference(char a_c) {
    switch (a_c) {
        case '\t': return "&#9;";
        case '\n': return "&#10;";
        default: return "&#13;";
    }
}

}  // namespace

class XmlEscapingStream::Buffer : public std::streambuf {
public:
    explicit Buffer(std::ostream& a_target) : m_target(a_target), m_space(1 << 16) {
        setp(m_space.data(), m_space.data() + m_space.size());
    }

protected:
    // Passes the full buffer on first, which makes room for the character that did not fit. With
    // eof as the character nothing is stored, and not_eof() still reports success.
    int_type overflow(int_type a_c) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(a_c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(a_c);
            pbump(1);
        }
        return traits_type::not_eof(a_c);
    }

    // Starts the buffer anew even when the target has failed, so its characters are not tried
    // again; the caller learns of the failure by -1. The target itself is not flushed.
    int sync() override {
        pass(pbase(), pptr());
        setp(m_space.data(), m_space.data() + m_space.size());
        return m_target ? 0 : -1;
    }

private:
    void write(char const* a_begin, char const* a_end) {
        if (a_end > a_begin) {
            m_target.write(a_begin, a_end - a_begin);
        }
    }

    // Writes the characters to the target, escaped where their place asks.
    void pass(char const* a_begin, char const* a_end) {
        char const* run = a_begin;  // the first character not yet written
        char const* position = a_begin;
        while (position < a_end) {
            auto const& stops = g_stops[static_cast<std::size_t>(m_place)];
            char const* const skipped = position;
            while (position < a_end && !stops[static_cast<unsigned char>(*position)]) {
                ++position;
            }
            // Marks count only when they directly follow each other: in "- ->" the blank sets the
            // count back, so the comment goes on.
            if (position > skipped) {
                m_matched = 0;
            }
            if (position == a_end) {
                break;
            }
            char const c = *position++;
            switch (m_place) {
                case Place::Text:
                    if (c == '<') {
                        m_place = Place::Markup;
                    } else {  // '\r'
                        // For "a\rb" this writes "a", then the reference, and the next run starts
                        // at "b".
                        write(run, position - 1);
                        m_target << reference(c);
                        run = position;
                    }
                    break;
                case Place::Markup:
                    if (c == '!') {
                        m_place = Place::Declaration;
                    } else if (c == '?') {
                        m_place = Place::Instruction;
                        m_matched = 0;
                    } else {
                        m_place = Place::Tag;
                        --position;  // a name, or the '/' of an end tag
                    }
                    break;
                case Place::Declaration:
                    m_place = c == '-' ? Place::CommentOpening : c == '[' ? Place::Cdata : Place::DocumentType;
                    m_matched = 0;
                    break;
                case Place::CommentOpening: m_place = c == '-' ? Place::Comment : Place::DocumentType; break;
                case Place::Comment: endOn('-', c, 2); break;
                case Place::Cdata: endOn(']', c, 2); break;
                case Place::Instruction: endOn('?', c, 1); break;
                case Place::DocumentType: m_place = Place::Text; break;
                case Place::Tag:
                    if (c == '>') {
                        m_place = Place::Text;
                    } else {
                        m_place = Place::Value;
                        m_quote = c;
                    }
                    break;
                case Place::Value:
                    // Only the quote that opened the value ends it: the apostrophe in "it's"
                    // leaves the place at Value.
                    if (c == m_quote) {
                        m_place = Place::Tag;
                    } else if (c == '\t' || c == '\n' || c == '\r') {
                        write(run, position - 1);
                        m_target << reference(c);
                        run = position;
                    }
                    break;
                case Place::NmbPlaces: break;
            }
        }
        // The rest of the run must go out now, since the buffer is reused after this call; only
        // the state is carried over.
        write(run, a_end);
    }

    // In a construct that ends with a_count times a_mark and '>' (or '?>').
    void endOn(char a_mark, char a_c, unsigned a_count) {
        if (a_c == a_mark) {
            // May exceed a_count: at the '>' of "--->" it is 3, which still ends a comment.
            ++m_matched;
        } else if (m_matched >= a_count) {  // '>'
            m_place = Place::Text;
        } else {
            m_matched = 0;
        }
    }

    std::ostream& m_target;
    std::vector<char> m_space;
    Place m_place = Place::Text;
    char m_quote = '"';
    unsigned m_matched = 0;  // of the marks that end a comment, CDATA section or instruction
};

XmlEscapingStream::XmlEscapingStream(std::ostream& a_target)
    : std::ostream(nullptr), m_buffer(std::make_unique<Buffer>(a_target)) {
    // The base is built before m_buffer, so it starts without a buffer and in a failed state;
    // rdbuf() attaches the buffer and clears that state.
    rdbuf(m_buffer.get());
}

// Hands on the last characters while the buffer still exists, so the target must outlive this
// stream.
XmlEscapingStream::~XmlEscapingStream() { m_buffer->pubsync(); }

}  // namespace base
