/*
 * Tells whether a date-time text has the plain form and, if not, words what is irregular about it.
 * One position moves through the text and each part must match where the last one ended. Only a
 * text that fails this scan has its fields taken by iso8601PointFields, and what follows those
 * fields then goes through the same scan behind a sample date-time.
 */
#include "base/time/dateTimeText.h"

#include "base/time/format.h"

namespace base::format {

namespace {

bool isDigit(char a_character) { return a_character >= '0' && a_character <= '9'; }

bool isBlank(char a_character) {
    return a_character == ' ' || a_character == '\t' || a_character == '\n' || a_character == '\v' ||
           a_character == '\f' || a_character == '\r';
}

bool isBlankFrom(std::string const& a_text, std::string::size_type a_position) {
    for (; a_position < a_text.size(); ++a_position) {
        if (!isBlank(a_text[a_position])) {
            return false;
        }
    }
    return true;
}

std::string::size_type skipDigits(std::string const& a_text, std::string::size_type a_position) {
    while (a_position < a_text.size() && isDigit(a_text[a_position])) {
        ++a_position;
    }
    return a_position;
}

}  // namespace

bool isPlainDateTime(std::string const& a_text) {
    std::string::size_type position = 0;
    while (position < a_text.size() && isBlank(a_text[position])) {
        ++position;
    }
    // Digits and the separators after them: "dddd-dd-dd?dd:dd".
    auto const digits = [&](std::string::size_type a_count) {
        std::string::size_type const end = position + a_count;
        // Surplus digits pass here and fail at the next check: in "20200-08" the '-' expected
        // after four digits meets '0'.
        if (end > a_text.size() || skipDigits(a_text, position) < end) {
            return false;
        }
        position = end;
        return true;
    };
    auto const character = [&](char a_character) {
        if (position < a_text.size() && a_text[position] == a_character) {
            ++position;
            return true;
        }
        return false;
    };
    if (!(digits(4) && character('-') && digits(2) && character('-') && digits(2) &&
          (character('T') || character(' ')) && digits(2) && character(':') && digits(2))) {
        return false;
    }
    if (character(':')) {
        // The colon is already taken, so "07:00:" fails rather than counting as a time without
        // seconds.
        if (!digits(2)) {
            return false;
        }
        if (character('.')) {
            position = skipDigits(a_text, position);
        }
    }
    if (character('Z')) {
        return isBlankFrom(a_text, position);
    }
    if (position < a_text.size() && (a_text[position] == '+' || a_text[position] == '-')) {
        ++position;
        // Not even blanks may follow, because readOffset looks for the offset in the last six
        // characters of the text.
        return digits(2) && character(':') && digits(2) && position == a_text.size();
    }
    return isBlankFrom(a_text, position);
}

std::string describeIrregularDateTime(std::string const& a_text) {
    std::string const otherForm = "Date-time not of the form YYYY-MM-DDThh:mm:ss";
    if (isPlainDateTime(a_text)) {
        return std::string();
    }
    auto const fields = iso8601PointFields(a_text);
    if (!fields) {
        return otherForm;
    }
    std::string form;
    if (fields->oneDigitMonth) {
        form = "Date-time with a one-digit month";
    } else if (!fields->plainForm || fields->nmbFields < 5) {
        form = otherForm;
    }
    // What follows the fields, taken as it would be after a plain date-time.
    if (isPlainDateTime("1970-01-01T00:00:00" + a_text.substr(fields->end))) {
        // The form is still empty for "2020-08-17T07:00:", which has five plain fields and nothing
        // after them, but a colon without its seconds.
        return form.empty() ? otherForm : form;
    }
    // "2020-8-17T07:00:00 x" gets both parts: the one-digit month, and " x", which is not plain
    // after the sample either.
    return form.empty() ? "Text after the date-time ignored" : form + ", text after it ignored";
}

}  // namespace base::format
