#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/xml/XmlNameSet.h"
#include "base/xml/XmlScanText.h"
#include "base/xml/XmlTextRun.h"

namespace base {

class XmlInput;

// Reads an XML document held in memory token by token, without building a
// tree, and refuses what is not well-formed XML 1.0 at the first fault: names
// that are no XML names, attributes without white space before them, an '='
// or a quoted value, a repeated attribute, '<' in an attribute value, '&' that
// begins no reference, references to entities other than the five predefined
// ones (entities declared in a document type are not read), character
// references that are malformed or name no character (U+0, surrogates, beyond
// U+10FFFF), "]]>" in text, "--" inside a comment, unclosed comments, CDATA
// sections and processing instructions, the XML declaration anywhere but at
// the start or malformed, other targets spelled "xml", text or CDATA outside
// the root element, a document type after the root element or given twice, a
// closing tag that does not close the element opened last, a NUL byte,
// elements nested deeper than base::xml::MAX_NESTING_DEPTH, and in comments,
// processing instructions and the document type bytes that are not UTF-8 and
// characters XML cannot hold. The prolog is read by base::XmlProlog. A
// repeated attribute is found in time linear in the number of attributes.
//
// Left to the caller: the characters of texts, CDATA sections and attribute
// values (see xml::findUnstorable), and a second root element, which comes as a
// start token at depth 1 after the first root element has closed.
//
// A byte-order mark is skipped; texts come raw (see xml::decodeText) and
// CDATA sections as they stand; comments are tokens of their own. Lines are
// counted by their line feeds, as xmllint counts them.
//
// Faults are found in the order of the document: the first byte that breaks
// it is the one refused, whatever follows. Read from a stream (XmlInput), the
// document is taken a block at a time as the scan goes on, so a document is
// refused when its fault has been read, not after the whole input; a text may
// then come in several tokens, cut where no reference, character or "]]>" is
// split, and the comments and processing instructions have their characters
// checked as far as they are read. Long runs that no reader needs are not held
// (XmlInput::cut, the threshold CUT_LENGTH): comments and processing
// instructions, whose token then holds only their last part, blanks outside
// the root element, and the blanks of texts, which are left out of the text
// tokens. Read again from the text kept, with its cuts, the scan gives the
// blanks of texts in place, as text tokens.
//
// A reader may set Rules: what it can take is judged as each name and value is
// read, so that a document is refused at the first byte past it.
class XmlScanner {
public:
    struct Attribute {
        std::string_view name;
        std::string_view value;  // raw: see appendValue()
        bool needsDecoding;      // the raw value holds a reference, a tab or a line end

        // The value as a conforming parser gives it (see xml::decodeAttribute).
        void appendValue(std::string& a_value) const;
    };

    struct Token {
        enum class Kind { startElement, endElement, text, cdata, comment, end };
        Kind kind = Kind::end;
        std::string_view name;   // of a start or end tag
        std::string_view text;   // of a text, CDATA section or comment
        char const* position = nullptr;  // where the token begins
    };

    // Called with the line, the column (in bytes, from 1) and the reason of a
    // fault; raises the caller's error. getFaultOffset() tells where it is.
    using Failure = std::function<void(std::size_t a_line, std::size_t a_column, std::string const& a_reason)>;

    // What becomes of the attributes of a start tag (see Rules). Each is
    // checked all the same, and a repeated one refused.
    enum class AttributeUse {
        keep,   // all are given by getAttributes
        judge,  // each is told to Rules::attribute, which says whether it is kept
        drop,   // none is kept
    };

    // What a reader can take, judged as the scan reads each name and value.
    struct Rules {
        // Who reads the document, for messages ("the archive").
        char const* reader = "the reader";
        // The longest name of an element or attribute and the longest raw
        // value of an attribute, in bytes: a longer one is refused at its first
        // byte past the length.
        std::size_t maxNameLength = SIZE_MAX;
        std::size_t maxValueLength = SIZE_MAX;
        // The longest text, in bytes: of a run of texts and CDATA sections
        // (between two pieces of other markup) counted from its first byte
        // other than a blank, refused at its first byte past the length; and
        // of the text of an element that holds no element, blanks included,
        // refused at its closing tag. Long runs of blanks are passed over
        // all the same (see CUT_LENGTH). CDATA sections are then read a block
        // at a time, as comments are.
        std::size_t maxTextLength = SIZE_MAX;
        // The texts and CDATA sections of the elements at this depth or
        // above (1: the root element's own), which the reader passes over:
        // they are not bounded by maxTextLength, and read from a stream, a
        // long one comes in pieces, a block at a time, that are not held
        // (each cut from the text kept when the next token is asked for).
        // 0: none.
        std::size_t passedTextDepth = 0;
        // Told of each element as soon as its name is read, with its depth
        // (the root element: 1) and where its name begins: what becomes of
        // its attributes; raises, through fail() or otherwise, where the
        // reader cannot take the element. None: each attribute is judged when
        // `attribute` is given, else kept.
        std::function<AttributeUse(std::string_view a_element, std::size_t a_depth, char const* a_position)>
            element;
        // Told of each attribute that is judged as soon as its name is read,
        // with the name and depth of its element: whether the reader keeps it
        // (getAttributes); raises where the reader cannot take it.
        std::function<bool(std::string_view a_element, std::size_t a_depth, std::string_view a_name,
                           char const* a_position)>
            attribute;
    };

    // Runs of comments, processing instructions and blanks longer than this
    // are not held while a document is read from a stream (see XmlCuts).
    static constexpr std::size_t CUT_LENGTH = std::size_t(64) << 10;

    // The document held in memory, with the runs cut from it when it is the
    // text kept of a document read before (a_cuts, which must outlive this).
    XmlScanner(std::string_view a_document, Failure a_failure, XmlCuts const* a_cuts = nullptr);
    // The document read from the input as the scan needs it. Positions into
    // it (tokens, getAttributes) hold until the next call of next(); the
    // caller keeps places across calls as offsets (getOffset). An input that
    // may hand back (XmlInput) ends the document before the XML declaration
    // of a following document, which it hands back to its stream.
    XmlScanner(XmlInput& a_input, Failure a_failure);

    // Takes the text as what follows a root element: no XML declaration,
    // document type or further root element may come.
    void continueAfterRootElement();
    // The reader's rules, from the next token on.
    void setRules(Rules a_rules) { m_rules = std::move(a_rules); }

    // The next token; Kind::end once the document is read. An empty element
    // gives a start and an end token.
    Token const& next();
    // The attributes of the last start tag, in document order.
    std::vector<Attribute> const& getAttributes() const { return m_attributes; }
    // The number of elements open after the last token (an end token counts its
    // element as closed).
    std::size_t getDepth() const { return m_open.size(); }
    // True once the first root element has closed.
    bool isAfterRootElement() const { return m_afterRoot; }

    // The line of a position of the document, counting on from the last
    // position asked for when it lies after it.
    std::size_t getLine(char const* a_position) { return m_text.getLine(a_position); }
    // The column (in bytes, from 1) of the position on its line; counts as
    // getLine does.
    std::size_t getColumn(char const* a_position) { return m_text.getColumn(a_position); }

    // Raises the fault at the position through the failure handler.
    [[noreturn]] void fail(char const* a_position, std::string const& a_reason);
    // The offset of the last fault raised in the text (kept, see XmlCuts).
    std::size_t getFaultOffset() const { return m_faultOffset; }
    // Where the run of text began whose length the last fault refused
    // (Rules::maxTextLength): its first text or CDATA section; SIZE_MAX when
    // the fault was another.
    std::size_t getLongTextOffset() const { return m_longTextOffset; }

    // The offset of a position in the document, and the position of an
    // offset (in the part read so far).
    std::size_t getOffset(char const* a_position) const {
        return static_cast<std::size_t>(a_position - m_text.begin());
    }
    char const* getPosition(std::size_t a_offset) const { return m_text.begin() + a_offset; }

private:
    friend class XmlProlog;

    struct OpenElement {
        std::string_view name;
        char const* position;
    };

    // Raises the fault at the position, its reason made of the parts; out of
    // the way of the loops that may call it.
    [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void failWith(char const* a_position, std::string_view a_first,
                                                                std::string_view a_second = {},
                                                                std::string_view a_third = {},
                                                                std::string_view a_fourth = {},
                                                                std::string_view a_fifth = {});

    // Thrown where the scan reaches the end of the bytes read while more
    // may follow: next() reads more and scans the token again.
    struct Incomplete {};

    // Sets the scan at the start of the document, after a byte-order mark.
    void skipByteOrderMark();
    // Reads more of the input, at least as many bytes as lie from a_from to
    // the end, and moves every position along when the bytes moved.
    void readMore(char const* a_from);
    // Called where the scan reaches the end of the bytes it may look at:
    // fails at a NUL byte there; throws Incomplete while more may be read;
    // returns at the end of the document.
    void endReached();
    // True when the prefix begins at the position; reaches the end of the
    // bytes (endReached) when they hold only its beginning.
    bool startsWith(char const* a_position, std::string_view a_prefix);
    // The token from the position on; next() scans it again after Incomplete.
    [[gnu::always_inline]] inline Token const& scanToken();
    // A text token of the blanks cut from the text kept at the position.
    Token const& giveCutBlanks();
    // Where the next cut whose blanks are given again stands (none: nullptr).
    void findCutToGive(std::size_t a_from);
    // Leaves a long run of what the scan passes over (a comment, a processing
    // instruction) out of the text, when it is read from a stream.
    void passOver(char const* a_begin, char const* a_end);
    // The text at the position, of an element whose texts are passed over
    // (Rules::passedTextDepth), up to the next markup or as far as it is read.
    Token const& passedText();
    // The CDATA section's content from the position (after "<![CDATA[" or
    // the piece given before), of an element whose texts are passed over: up
    // to its end, or as far as it is read.
    Token const& passedCdata(char const* a_sectionStart);
    // Gives the passed piece up to a_end as the token; read from a stream,
    // cuts it when the next token is asked for if it is long or goes on past
    // the bytes read (a_goesOn), so that no run of pieces is held.
    Token const& givePassed(Token::Kind a_kind, char const* a_end, bool a_goesOn);
    // Refuses the run of text (Rules::maxTextLength) where the piece from
    // a_begin to a_end takes it past the length; a_runBegin: where the run
    // begins when the piece begins it.
    void checkTextLength(char const* a_begin, char const* a_end, XmlTextRun::Piece a_piece, char const* a_runBegin) {
        if (m_rules.maxTextLength != SIZE_MAX) {
            if (char const* const past = m_textRun.findPast(a_begin, a_end, a_piece, m_rules.maxTextLength)) {
                failLongText(past, m_textRun.getOffset(getOffset(a_runBegin)));
            }
        }
    }
    // Counts the piece into the run, once it is taken.
    void addText(char const* a_runBegin, char const* a_begin, std::size_t a_length, XmlTextRun::Piece a_piece) {
        if (m_rules.maxTextLength != SIZE_MAX) {
            m_textRun.add(getOffset(a_runBegin), a_begin, a_length, a_piece);
        }
    }
    // Ends the run of text at other markup; a_closingTag: at the closing tag
    // of an element, which refuses the element's text when it is too long.
    void endText(char const* a_closingTag = nullptr, bool a_followsStartTag = false) {
        if (a_closingTag != nullptr && m_textRun.isContent() && m_textRun.getLength() > m_rules.maxTextLength) {
            failLongText(a_closingTag, m_textRun.getOffset(0));
        }
        m_textRun.end(a_followsStartTag);
    }
    [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void failLongText(char const* a_position, std::size_t a_runOffset);
    // Refuses the name at a_begin when it is longer than the rules take.
    void checkNameLength(char const* a_begin, char const* a_end, char const* a_what) {
        if (static_cast<std::size_t>(a_end - a_begin) > m_rules.maxNameLength) {
            failNameLength(a_begin, a_what);
        }
    }
    [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void failNameLength(char const* a_begin, char const* a_what);
    // Fails when the attribute was given before in the start tag, of which
    // a_nmb attributes were read before it: while they are few, their names
    // are in m_few, and one bit per name (a_seen), chosen by its length and
    // ends, lets only a name whose bit is set already be compared with them;
    // beyond, the names are looked up (m_names).
    void checkRepeated(std::string_view a_element, std::string_view a_attribute, char const* a_end,
                       std::size_t a_nmb, std::uint64_t& a_seen) {
        if (a_nmb < FEW_ATTRIBUTES) {
            std::uint64_t const bit =
                std::uint64_t(1) << ((a_attribute.size() * 7 + static_cast<unsigned char>(a_attribute.front()) * 3 +
                                      static_cast<unsigned char>(a_attribute.back())) &
                                     63);
            if ((a_seen & bit) != 0) {
                if (a_end == m_text.end()) {
                    endReached();  // the name may go on
                }
                for (std::size_t i = 0; i < a_nmb; ++i) {
                    if (m_few[i] == a_attribute) {
                        failRepeated(a_element, a_attribute);
                    }
                }
            }
            a_seen |= bit;
            m_few[a_nmb] = a_attribute;
            return;
        }
        if (a_end == m_text.end()) {
            endReached();
        }
        if (a_nmb == FEW_ATTRIBUTES) {
            for (std::string_view const earlier : m_few) {
                m_names.insert(earlier);
            }
        }
        if (!m_names.insert(a_attribute)) {
            failRepeated(a_element, a_attribute);
        }
    }
    [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void failRepeated(std::string_view a_element,
                                                                    std::string_view a_attribute);

    // Start tags with up to this many attributes find a repeated one by
    // comparing the names.
    static constexpr std::size_t FEW_ATTRIBUTES = 16;

    void startTag();
    void endTag();
    void instruction();
    void comment(char const* a_start);
    // The raw name at the position, up to a byte of the class a_ends (see
    // base/xmlNames.h); fails unless it is an XML name (a_what: "element",
    // "attribute", ...).
    std::string_view name(unsigned char a_ends, char const* a_what);
    // Past the terminator, or fails with the reason.
    void skipPast(std::string_view a_terminator, char const* a_start, char const* a_what);
    // Fails at the first byte that is not UTF-8 or character XML cannot hold;
    // a_cut: the text may go on, so a character cut at its end is left out.
    void checkCharacters(std::string_view a_raw, char const* a_what, bool a_cut = false);
    bool skipWhiteSpace();
    void requireWhiteSpace(char const* a_what);
    // Fails at the first malformed reference of the raw text.
    void checkReferences(std::string_view a_raw);
    std::string describeOpen();

    XmlScanText m_text;
    Failure m_failure;
    Rules m_rules;
    std::size_t m_faultOffset = 0;
    char const* m_position;
    char const* m_start;      // after a byte-order mark
    std::vector<OpenElement> m_open;
    std::vector<Attribute> m_attributes;
    std::array<std::string_view, FEW_ATTRIBUTES> m_few;  // the start tag's first attributes
    XmlNameSet m_names;  // of the start tag's attributes, when they are many
    Token m_token;
    // The blanks of the text kept given again: the cut, its run of one blank
    // and how much of it was given.
    char const* m_cutToGive = nullptr;
    std::size_t m_givenCut = 0;
    std::size_t m_givenRun = 0;
    std::uint64_t m_givenOfRun = 0;
    std::string m_givenBlanks;
    XmlTextRun m_textRun;  // being read (Rules::maxTextLength)
    std::size_t m_longTextOffset = SIZE_MAX;
    bool m_pendingEnd = false;
    // A passed piece given last, cut when the next token is asked for.
    char const* m_passedBegin = nullptr;
    char const* m_passedEnd = nullptr;
    // Where the CDATA section begins whose content is given in pieces.
    char const* m_passedCdata = nullptr;
    bool m_rootSeen = false;
    bool m_afterRoot = false;
    bool m_documentTypeSeen = false;
};

}  // namespace base
