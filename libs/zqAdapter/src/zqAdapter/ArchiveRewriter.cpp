/*
 * Reformats XML text while it is being streamed, writing an indented line for each leaf and for
 * each start and end tag of a parent. Text written to m_stream collects in the buffer; sync moves
 * it to m_pending, and rewrite takes the complete tags and texts from there. A start tag is held
 * back in m_open until a child or its end tag shows which form it needs. Once the text is
 * complete, finish must be called: it handles the rest and raises the failure kept until then.
 */
#include "zqAdapter/ArchiveRewriter.h"

#include <cstring>
#include <string_view>

#include "base/core/Exception.h"
#include "base/core/raise.h"

namespace zqAdapter {

namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 16;

bool isSpace(char a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n'; }

// Appends the text as the property-tree writer writes what the reader makes of
// it. Archive texts are escaped already, as that writer escapes them (and a
// carriage return as base::XmlEscapingStream escapes it, see
// base::XmlOutputArchive), so only texts of blanks need work.
void appendEscaped(std::string& a_line, char const* a_begin, char const* a_end) {
    std::string_view const text(a_begin, static_cast<std::size_t>(a_end - a_begin));
    // Three blanks become "&#32;" and two blanks. An empty text, or one holding any other
    // character, goes through unchanged.
    if (!text.empty() && text.find_first_not_of(' ') == std::string_view::npos) {
        a_line.append("&#32;").append(text.substr(1));
    } else {
        a_line.append(text);
    }
}

}  // namespace

ArchiveRewriter::ArchiveRewriter(std::ostream& a_target, int a_indent)
    : m_target(a_target), m_indent(a_indent), m_buffer(BUFFER_SIZE), m_stream(this) {
    // The put area points into m_buffer, which must not be resized afterwards.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

// Called when the buffer is full. A successful sync empties it, so there is room for a_c; an
// end-of-file argument only asks for the sync.
int ArchiveRewriter::overflow(int a_c) {
    if (sync() != 0) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(a_c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(a_c);
        pbump(1);
    }
    return traits_type::not_eof(a_c);
}

// Errors are kept for finish(): the stream would swallow an exception.
int ArchiveRewriter::sync() {
    // After a failure nothing more is taken in: the error return makes the stream go bad, and the
    // first message is kept.
    if (!m_failure.empty() || !m_target) {
        return -1;
    }
    // Checked before the text joins m_pending, so that rewrite never sees a NUL.
    if (std::memchr(pbase(), '\0', static_cast<std::size_t>(pptr() - pbase())) != nullptr) {
        m_failure = "a text of the scheduling request holds a NUL character";
        return -1;
    }
    m_pending.append(pbase(), pptr());
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    rewrite();
    return m_target ? 0 : -1;
}

void ArchiveRewriter::finish() {
    m_stream.flush();
    // Rest that is not blank is an unfinished tag or a text with no tag after it; a line end after
    // the root is accepted. An earlier failure keeps its message, as it may be what cut the text
    // short.
    if (m_failure.empty() && (m_depth > 0 || m_pending.find_first_not_of(" \t\r\n") != std::string::npos)) {
        m_failure = "the archive text ends inside an element";
    }
    raiseFailure();
}

void ArchiveRewriter::raiseFailure() const {
    if (!m_failure.empty()) {
        base::raise<base::Exception>(m_failure);
    }
}

// Handles whole pieces only: a tag needs its '>' and a text the '<' that follows it. What is
// incomplete stays in m_pending for the next sync, so a buffer may end anywhere: of "<a>12" the
// tag is handled and "12" waits.
void ArchiveRewriter::rewrite() {
    char const* const data = m_pending.data();
    char const* const end = data + m_pending.size();
    char const* position = data;
    while (position < end) {
        auto const length = static_cast<std::size_t>(end - position);
        if (*position == '<') {
            // The first '>' ends the tag, so one inside an attribute value must come escaped.
            // Finding it first also makes position[1] readable.
            auto const* const close = static_cast<char const*>(std::memchr(position, '>', length));
            if (close == nullptr) {
                break;
            }
            if (position[1] == '/') {
                endTag();
            } else if (position[1] != '?' && position[1] != '!') {
                startTag(position + 1, close);
            }
            position = close + 1;
        } else {
            auto const* const open = static_cast<char const*>(std::memchr(position, '<', length));
            if (open == nullptr) {
                break;
            }
            // The text of a leaf; text between elements is dropped.
            if (m_depth > 0 && !m_open[m_depth - 1].startWritten) {
                m_open[m_depth - 1].text.append(position, open);
            }
            position = open;
        }
    }
    m_pending.erase(0, static_cast<std::size_t>(position - data));
}

void ArchiveRewriter::startTag(char const* a_begin, char const* a_end) {
    bool const empty = a_end > a_begin && a_end[-1] == '/';
    char const* const last = empty ? a_end - 1 : a_end;
    char const* position = a_begin;
    while (position < last && !isSpace(*position)) {
        ++position;
    }
    // A first child shows that the parent is no leaf, so its start tag goes out now, before
    // m_depth moves on.
    if (m_depth > 0 && !m_open[m_depth - 1].startWritten) {
        writeStartTag(m_depth - 1);
    }
    // Elements are reused, so that their texts keep their room.
    if (m_depth == m_open.size()) {
        m_open.emplace_back();
    }
    Element& element = m_open[m_depth++];
    element.name.assign(a_begin, position);
    element.attributes.clear();
    element.text.clear();
    element.startWritten = false;
    // Copies each attribute with one blank before it and double quotes around it, so x = '1'
    // becomes x="1". A name without a quoted value after it ends the loop and is left out.
    while (true) {
        while (position < last && isSpace(*position)) {
            ++position;
        }
        char const* const nameBegin = position;
        while (position < last && *position != '=' && !isSpace(*position)) {
            ++position;
        }
        if (position == nameBegin) {
            break;
        }
        char const* const nameEnd = position;
        while (position < last && *position != '"' && *position != '\'') {
            ++position;
        }
        if (position == last) {
            break;
        }
        char const quote = *position++;
        char const* const valueBegin = position;
        while (position < last && *position != quote) {
            ++position;
        }
        element.attributes.append(1, ' ').append(nameBegin, nameEnd).append("=\"");
        appendEscaped(element.attributes, valueBegin, position);
        element.attributes.append(1, '"');
        if (position < last) {
            ++position;
        }
    }
    if (empty) {
        // From here on <a/> is treated like <a></a>.
        endTag();
    }
}

void ArchiveRewriter::writeStartTag(std::size_t a_depth) {
    Element& element = m_open[a_depth];
    startLine(a_depth);
    m_line.append(1, '<').append(element.name).append(element.attributes).append(">\n");
    writeLine();
    element.startWritten = true;
    // Drops the text collected before the first child, as only leaves keep theirs.
    element.text.clear();
}

// Closes the innermost open element without comparing names, so the input must be properly nested.
// An end tag with nothing open is ignored.
void ArchiveRewriter::endTag() {
    if (m_depth == 0) {
        return;
    }
    Element const& element = m_open[m_depth - 1];
    startLine(m_depth - 1);
    // A parent gets its end tag on a line of its own. A leaf becomes one line: <a>1</a> with text,
    // <a></a> with neither text nor attributes, and <a x="1"/> with attributes only.
    if (element.startWritten) {
        m_line.append("</").append(element.name).append(">\n");
    } else {
        m_line.append(1, '<').append(element.name).append(element.attributes);
        if (!element.text.empty()) {
            m_line.append(1, '>');
            appendEscaped(m_line, element.text.data(), element.text.data() + element.text.size());
            m_line.append("</").append(element.name).append(">\n");
        } else if (element.attributes.empty()) {
            m_line.append("></").append(element.name).append(">\n");
        } else {
            m_line.append("/>\n");
        }
    }
    writeLine();
    --m_depth;
}

void ArchiveRewriter::startLine(std::size_t a_depth) {
    // Replaces the previous line: an indent of 1 at depth 2 gives 12 blanks.
    m_line.assign((static_cast<std::size_t>(m_indent) + a_depth) * 4, ' ');
}

// A failed write shows in the state of m_target, which sync tests after rewrite.
void ArchiveRewriter::writeLine() { m_target.write(m_line.data(), static_cast<std::streamsize>(m_line.size())); }

}  // namespace zqAdapter
