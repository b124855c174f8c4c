/*
 * Turns fields of the current CSV line into words and identifiers, and reports where a field's
 * text differs from the value taken from it. The readers fetch a field, deal with a blank one
 * first, then pass the text through storable, which replaces what a document could not hold. The
 * check functions change nothing; they compare the raw text with a value already read. Warnings go
 * through warnAboutField, which takes the column from the parser's last access, so a check must
 * run before another field is fetched.
 */
#include "zqVeltrinAdapter/columnReading.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/text/storableText.h"
#include "base/text/utf8Lead.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/rowLocation.h"
#include "zqVeltrinAdapter/textExcerpt.h"

namespace zqVeltrinAdapter::columns {

namespace {

// Digits with at most one decimal point: a duration that reads as it stands.
bool isPlainDecimal(std::string const& a_text) {
    // At least one digit is needed: "5." and ".5" pass, while the empty text, "." and anything
    // with a sign, blank or exponent do not.
    bool digits = false;
    bool point = false;
    for (char const character : a_text) {
        if (character >= '0' && character <= '9') {
            digits = true;
        } else if (character == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// What a warning about a field says apart from the value it names: its text
// up to ": " or " read as ", without a comma before.
std::string faultOf(std::string const& a_text) {
    // A marker that is absent gives npos, the largest value, and so leaves the minimum alone.
    // "Text after the duration ignored, read as 90 seconds" is cut before " read as " and loses
    // its comma, leaving "Text after the duration ignored".
    std::string::size_type end = a_text.size();
    for (char const* const valueStart : {": ", " read as "}) {
        end = std::min(end, a_text.find(valueStart));
    }
    while (end > 0 && (a_text[end - 1] == ',' || a_text[end - 1] == ' ')) {
        --end;
    }
    return a_text.substr(0, end);
}

}  // namespace

std::string describeUnstorable(std::string const& a_text) {
    std::vector<std::string> replaced;
    auto const note = [&replaced](char const* a_format, unsigned long a_value) {
        // Room for the longer of the two forms, "byte 0xFF" or "U+" with the hexadecimal code
        // point, and the terminating null.
        char name[16];
        std::snprintf(name, sizeof name, a_format, a_value);
        if (std::find(replaced.begin(), replaced.end(), name) == replaced.end()) {
            replaced.emplace_back(name);
        }
    };
    for (std::size_t position = 0; position < a_text.size();) {
        unsigned long codePoint = 0;
        std::size_t const length = base::decodeUtf8(a_text, position, codePoint);
        // Length 0 marks a byte that starts no well-formed sequence. Stepping over that single
        // byte keeps the loop moving and lets decoding resume at the next one.
        if (length == 0) {
            note("byte 0x%02lX", static_cast<unsigned char>(a_text[position]));
            ++position;
            continue;
        }
        if (!base::isXmlChar(codePoint)) {
            note("U+%04lX", codePoint);
        }
        position += length;
    }
    return base::stringtools::join(replaced, ", ");
}

void warnAboutField(CSVParser const& a_parser, std::string const& a_text) {
    // The kind leaves out the value read, so that lines with the same fault in the same column are
    // counted together.
    std::string const kind = "column \"" + excerpt(a_parser.getColumnName(a_parser.getLastColumn().value_or(0))) +
                             "\": " + faultOf(a_text);
    // The full text is passed as a callable, so it need not be built for a warning that is merely
    // counted.
    a_parser.noteWarning(kind, [&] { return a_text + rowLocation::ofCurrentField(a_parser.getFile(), a_parser); });
}

std::string storable(CSVParser const& a_parser, std::string a_text) {
    if (base::isStorableText(a_text)) {
        return a_text;
    }
    // The description must come from the original text, as the replaced one no longer shows what
    // was wrong.
    warnAboutField(a_parser, "Bytes that are not UTF-8 or characters XML cannot hold replaced by U+FFFD: " +
                                 describeUnstorable(a_text));
    return base::toStorableText(a_text);
}

void checkSingleWord(CSVParser const& a_parser, std::string const& a_field, std::string::size_type a_wordEnd,
                     std::string const& a_word) {
    if (!isBlankFrom(a_field, a_wordEnd)) {
        warnAboutField(a_parser, "Text after the first word ignored, read as \"" + excerpt(a_word) + '"');
    }
}

std::string readWord(CSVParser const& a_parser, std::string const& a_name, char const* a_ifEmpty) {
    std::string const field = a_parser.get(a_name);
    if (isBlankFrom(field, 0)) {
        a_parser.noteEmpty(field, a_ifEmpty);
        return std::string();
    }
    std::string::size_type wordEnd = 0;
    // wordEnd is a position in the raw field. The stored word can be longer, since one bad byte
    // becomes the three bytes of U+FFFD, so its length must not be used to find the rest.
    std::string word = storable(a_parser, readFirstWord(field, &wordEnd));
    checkSingleWord(a_parser, field, wordEnd, word);
    return word;
}

std::string readKeyWord(CSVParser const& a_parser, std::string const& a_name) {
    std::string const field = a_parser.get(a_name);
    // Refused here because readWord would note the blank field and return an empty key.
    if (isBlankFrom(field, 0)) {
        base::raise<Exception>(field.empty() ? "Identifier expected, found an empty field"
                                             : "Identifier expected, found a blank field");
    }
    return readWord(a_parser, a_name);
}

std::string readIdentifier(CSVParser const& a_parser, std::string const& a_name, char const* a_ifEmpty) {
    std::string const field = a_parser.get(a_name);
    if (isBlankFrom(field, 0)) {
        a_parser.noteEmpty(field, a_ifEmpty);
        return field;
    }
    // front() and back() are valid since a field that is not blank has at least one character.
    if (isBlank(field.front()) || isBlank(field.back())) {
        warnAboutField(a_parser, "Blanks at the start or end of the identifier kept as part of it");
    }
    return storable(a_parser, field);
}

// The value is used for the message alone. "90 s" warns about the text after 90, whereas " 90 ",
// "-5" and "1e3" draw no warning, as nothing but blanks follows their number.
void checkDurationText(CSVParser const& a_parser, std::string const& a_field, Duration a_value) {
    if (isPlainDecimal(a_field) || isBlankFrom(a_field, 0)) {
        return;
    }
    std::string::size_type end = 0;
    if (!readLeadingDecimal(a_field, &end)) {
        warnAboutField(a_parser, "Duration without a number read as 0 seconds");
    } else if (!isBlankFrom(a_field, end)) {
        warnAboutField(a_parser, "Text after the duration ignored, read as " +
                                     std::to_string(a_value.get().getSeconds()) + " seconds");
    }
}

void checkDateTimeText(CSVParser const& a_parser, std::string const& a_field, DateTime a_value) {
    if (isPlainDateTime(a_field)) {
        return;
    }
    // Shows the value as the translator writes it, so the reader can compare it with the raw
    // field.
    warnAboutField(a_parser,
                   describeIrregularDateTime(a_field) + ", read as " + *DateTime::Translator().put_value(a_value));
}

}  // namespace zqVeltrinAdapter::columns
