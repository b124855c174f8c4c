/*
 * Shared checks and messages for the readers of instance files: limits on counts, guarded line
 * access, and warnings or exceptions that name the line concerned. Tokens and ignored text quoted
 * in messages pass through shownToken, so a message stays short and storable whatever the input
 * holds. findTextLeft yields an UnreadText that either warnIgnored overload words through
 * describeIgnored, one logging at once and the other counting. The functions keep no state of
 * their own: the position lives in the caller's LineParser and the counts in its CountedWarning.
 */
#include "importer/readerSupport.h"

#include <stdexcept>

#include "base/core/DeferredExceptionLog.h"
#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/text/storableText.h"
#include "base/time/Duration.h"
#include "importer/Logging.h"
#include "importer/scenarioUtilities.h"

namespace importer {

bool hasDoubleExtension(boost::filesystem::path const& a_path, char const* a_innerExtension,
                        char const* a_outerExtension) {
    // Both extensions are passed with their dot, because extension() returns it too.
    return a_path.extension().string() == a_outerExtension && a_path.stem().extension().string() == a_innerExtension;
}

void assertReadable(std::istream& a_stream) {
    if (a_stream.fail()) {
        base::raise<LineParser::Exception>(0, "The input cannot be read");
    }
}

void assertWithinLimit(LineParser const& a_parser, std::uint64_t a_count, std::string const& a_countName) {
    // A count of exactly MAX_ELEMENTS passes. Only the number is compared, so the call has to come
    // before the elements are created.
    if (a_count > MAX_ELEMENTS) {
        a_parser.throwException(
            base::stringtools::concat(a_countName, " ", a_count, " exceeds the limit of ", MAX_ELEMENTS));
    }
}

void assertWithinLimit(std::string const& a_fileName, std::uint64_t a_count, std::string const& a_description) {
    if (a_count > MAX_ELEMENTS) {
        base::raise<base::Exception>(
            base::stringtools::concat(a_fileName, ": ", a_description, ", more than the limit of ", MAX_ELEMENTS));
    }
}

std::string toStorableText(std::string const& a_text, base::CountedWarning& a_warning, unsigned a_line) {
    if (base::isStorableText(a_text)) {
        return a_text;
    }
    std::string text = base::toStorableText(a_text);
    countWarning(a_warning, a_line, [&] {
        return "bytes that are not UTF-8 or characters XML cannot hold are replaced by U+FFFD in '" + shownToken(text) +
               "'";
    });
    return text;
}

namespace {

// "<what> ignored: '<text>'" with the number it follows, if any.
std::string describeIgnored(std::string const& a_what, UnreadText const& a_text) {
    // For empty or blank text the search gives npos, and the length 0 then makes an empty quote.
    std::string::size_type const end = a_text.text.find_last_not_of(" \t\n\v\f\r");
    std::string const text = a_text.text.substr(0, end == std::string::npos ? 0 : end + 1);
    return a_what + " ignored: '" + shownToken(text) + "'" +
           (a_text.numberBefore.empty() ? std::string()
                                        : " (the number " + a_text.numberBefore + " before it is kept)");
}

}  // namespace

void warnIgnored(std::string const& a_fileName, std::string const& a_what, UnreadText const& a_text) {
    BASE_LOG(getLogger(), warning) << a_fileName << ", line " << a_text.line << ": " << describeIgnored(a_what, a_text);
}

void warnIgnored(base::CountedWarning& a_warning, std::string const& a_what, UnreadText const& a_text) {
    countWarning(a_warning, a_text.line, [&] { return describeIgnored(a_what, a_text); });
}

void raiseNegativeDuration(std::int64_t a_value, unsigned a_line, std::string const& a_what) {
    // The detail is appended before the decision to log, so the logged and the thrown text are the
    // same.
    base::Duration::OverflowException exception(a_value);
    exception.appendToText(inLine(a_line, a_what + " is negative, expected 0 seconds or more"));
    if (!base::DeferredExceptionLog::defers(exception)) {
        // A failure to log is swallowed, so that the caller still gets the duration exception.
        try {
            base::logException(exception);
        } catch (...) {
        }
    }
    throw exception;
}

std::string shownToken(std::string const& a_token) {
    std::size_t const maxSize = 64;
    if (a_token.size() <= maxSize) {
        return base::toStorableText(a_token);
    }
    // Cut before a UTF-8 continuation byte never splits a character in two.
    std::size_t end = maxSize;
    // a_token[end] is the first byte dropped. With a two-byte character at indices 63 and 64, end
    // moves from 64 to 63 and the whole character is left out. Replacement follows the cut, so the
    // result can exceed 64 bytes: U+FFFD takes three.
    while (end > 0 && (static_cast<unsigned char>(a_token[end]) & 0xC0) == 0x80) {
        --end;
    }
    return base::toStorableText(a_token.substr(0, end)) + "...";
}

std::string inLine(unsigned a_line, std::string const& a_detail) {
    return base::stringtools::concat(" (line ", a_line, a_detail.empty() ? "" : ": ", a_detail, ")");
}

scheduler::ObjectiveFunction readObjective(std::string const& a_text, unsigned a_line) {
    try {
        // Unwinding destroys this guard before the handler runs, so defers below can only concern
        // a guard further out. The message is thus completed before it is logged.
        base::DeferredExceptionLog const deferred;
        return getObjectiveFunctionFromString(a_text);
    } catch (base::Exception& exception) {
        exception.appendToText(inLine(a_line, base::stringtools::concat("objective \"", shownToken(a_text),
                                                                        "\", expected the criteria m, makespan, twt, "
                                                                        "twc, tvs or tve joined by '-'")));
        if (!base::DeferredExceptionLog::defers(exception)) {
            base::logException(exception);
        }
        // A bare throw passes on the same object, with its dynamic type and the appended text.
        throw;
    }
}

boost::optional<UnreadText> findTextLeft(LineParser& a_parser) {
    while (a_parser) {
        std::string line = a_parser.getLine();
        std::string::size_type const begin = line.find_first_not_of(" \t\n\v\f\r");
        // Trailing blanks stay in the text, and describeIgnored strips them: "  x 1 " is returned
        // as "x 1 ".
        if (begin != std::string::npos) {
            return UnreadText{a_parser.getLineNumber(), line.substr(begin), std::string()};
        }
    }
    return boost::none;
}

std::string takeLine(LineParser& a_parser, std::string const& a_message) {
    // Asked before getLine, because taking the last line can leave the parser at its end although
    // that line is good.
    bool const available = static_cast<bool>(a_parser);
    std::string line = a_parser.getLine();
    if (!available) {
        a_parser.throwException(a_message);
    }
    return line;
}

}  // namespace importer
