/*
 * Walks an XML document token by token and returns its first fault as text with line and column.
 * Faults come from two sources, the scanner's callback and the checks made here on its tokens;
 * both throw the local exception, which ends the walk at once and becomes the returned string.
 * Reaching the end token gives the empty string.
 */
#include "base/xml/xmlDocumentCheck.h"

#include <stdexcept>

#include "base/core/stringtools.h"
#include "base/xml/XmlScanner.h"
#include "base/xml/xmlNames.h"
#include "base/xml/xmlReferences.h"

namespace base::xml {

namespace {

// A type of its own, so that the catch below turns only document faults into a result; other
// exceptions reach the caller.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

std::string findDocumentFault(std::string_view a_document) {
    XmlScanner scanner(a_document, [](std::size_t a_line, std::size_t a_column, std::string const& a_reason) {
        throw Fault(stringtools::concat("line ", a_line, ", column ", a_column, ": ", a_reason));
    });
    // Takes views into the document itself, not decoded copies: the scanner derives line and
    // column from the address of the bad byte.
    auto const check = [&scanner](std::string_view a_raw, bool a_references) {
        std::size_t const offset = findUnstorable(a_raw, a_references);
        if (offset != std::string_view::npos) {
            char const* const at = a_raw.data() + offset;
            throw Fault(stringtools::concat("line ", scanner.getLine(at), ", column ", scanner.getColumn(at),
                                            ": the document holds ", describeUnstorable(a_raw, offset)));
        }
    };
    try {
        while (true) {
            XmlScanner::Token const& token = scanner.next();
            switch (token.kind) {
                case XmlScanner::Token::Kind::startElement:
                    if (scanner.getDepth() == 1 && scanner.isAfterRootElement()) {
                        throw Fault(stringtools::concat("line ", scanner.getLine(token.position), ", column ",
                                                        scanner.getColumn(token.position),
                                                        ": a second root element <", shown(token.name), ">"));
                    }
                    for (XmlScanner::Attribute const& attribute : scanner.getAttributes()) {
                        check(attribute.value, true);
                    }
                    break;
                case XmlScanner::Token::Kind::text: check(token.text, true); break;
                // In a CDATA section "&#1;" is five plain characters, so references are not looked
                // for.
                case XmlScanner::Token::Kind::cdata: check(token.text, false); break;
                case XmlScanner::Token::Kind::end: return {};
                default: break;
            }
        }
    } catch (Fault const& fault) {
        return fault.what();
    }
}

}  // namespace base::xml
