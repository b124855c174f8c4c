/*
 * Takes the last part of a log file name pattern apart and keeps it in three forms: segments to
 * make names from, a regular expression to recognise a name and read its counter, and steps for an
 * automaton that tells whether two patterns can meet in one name. The constructor builds all three
 * in one pass over the parts that split returns, so a change to a placeholder has to be made in
 * each form alike. After construction the methods only read these members. The static findFault
 * and fixedName go through the same split without building a pattern.
 */
#include "base/log/LogFileNamePattern.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/operations.hpp>

#include "base/core/stringtools.h"
#include "base/files/RunFiles.h"

namespace base {

namespace {

// A file name has at most 255 bytes: a wider counter could never be used.
constexpr unsigned MAX_COUNTER_WIDTH = 255;

// The date and time placeholders taken, each with what it makes as a regular
// expression. The others are refused: some make folders ("%D" is
// "%m/%d/%y"), some nothing at all (the time zone of a local time).
char const* timePlaceholderText(char a_placeholder) {
    // None of these texts may hold a group: readCounter takes group 1 of the whole expression as
    // the counter. They are wider than the real values, so "%m" also accepts "99".
    switch (a_placeholder) {
        case 'Y': case 'y': case 'm': case 'd': case 'j': case 'H': case 'I': case 'M': case 'S': case 'f':
        case 'u': case 'w': case 'U': case 'W':
            return "[0-9]+";
        case 'e':
            return "[ 0-9]+";  // the day, padded with a blank
        case 'a': case 'A': case 'b': case 'B': case 'p':
            return "[A-Za-z]+";
        case 'T':
            return "[0-9]+:[0-9]+:[0-9]+";
        case 'R':
            return "[0-9]+:[0-9]+";
        default:
            // split takes the null pointer as the sign of an unknown placeholder and refuses it,
            // which is why the constructor can append the result unchecked.
            return nullptr;
    }
}

// One placeholder or literal character of the last part of a pattern.
struct Part {
    // Offsets into the last part, not the whole path. In "a%05N" the counter has begin 1, end 5
    // and width 5.
    std::size_t begin = 0;
    std::size_t end = 0;      // one past the part
    char placeholder = '\0';  // '\0' for a literal character, '%' for "%%"
    // Stays 0 for a plain "%N"; leading zeros add nothing, so "%05N" and "%5N" are the same.
    unsigned width = 0;       // of a counter
};

// Splits the last part of a pattern; raises std::invalid_argument with the
// fault (the width of a counter too wide is named with the whole pattern).
std::vector<Part> split(std::string const& a_name, boost::filesystem::path const& a_pattern) {
    std::vector<Part> parts;
    bool counterSeen = false;
    for (std::size_t position = 0; position < a_name.size();) {
        Part part;
        part.begin = position;
        if (a_name[position] != '%') {
            part.end = position + 1;
            parts.push_back(part);
            position = part.end;
            continue;
        }
        if (position + 1 == a_name.size()) {
            throw std::invalid_argument("a lone % at the end (\"%%\" is a percent sign)");
        }
        std::size_t end = position + 1;
        while (end < a_name.size() && std::isdigit(static_cast<unsigned char>(a_name[end])) != 0) {
            part.width = part.width * 10 + static_cast<unsigned>(a_name[end] - '0');
            // Checked after each digit, so the sum never passes 2559 and cannot overflow however
            // many digits follow. The exception type differs from the other faults because
            // findFault and splitOrRaise treat this one apart.
            if (part.width > MAX_COUNTER_WIDTH) {
                throw std::length_error("the counter of '" + a_pattern.string() + "' is wider than " +
                                        std::to_string(MAX_COUNTER_WIDTH) + " digits");
            }
            ++end;
        }
        // When the digits run to the end of the name, the length asked for is one too many and
        // substr cuts it, so "%5" is reported as "%5".
        std::string const text = a_name.substr(position, end + 1 - position);
        if (end == a_name.size()) {
            throw std::invalid_argument("unknown placeholder " + text);
        }
        char const placeholder = a_name[end];
        bool const hasWidth = end > position + 1;
        if (placeholder == 'N') {
            if (counterSeen) {
                throw std::invalid_argument("more than one counter " + text);
            }
            // Only the counter may have a width: "%5Y" and "%5%" are refused as unknown, like a
            // letter that timePlaceholderText does not list.
            counterSeen = true;
        } else if (hasWidth || (placeholder != '%' && timePlaceholderText(placeholder) == nullptr)) {
            throw std::invalid_argument("unknown placeholder " + text);
        }
        part.placeholder = placeholder;
        part.end = end + 1;
        parts.push_back(part);
        position = part.end;
    }
    return parts;
}

std::vector<Part> splitOrRaise(std::string const& a_name, boost::filesystem::path const& a_pattern) {
    try {
        return split(a_name, a_pattern);
    } catch (std::length_error const& e) {
        // This text already names the pattern, whereas the faults below get it put in front.
        // Callers of the constructor see std::invalid_argument for both.
        throw std::invalid_argument(e.what());
    } catch (std::invalid_argument const& e) {
        throw std::invalid_argument("'" + a_pattern.string() + "': " + e.what());
    }
}

// One date or time placeholder ("%Y") filled in. The time facet is given
// no other text: it replaces some placeholders ("%T", "%f", "%s") in its
// format before it reads "%%", so that "%%T" would make a time too.
std::string formatTime(std::string const& a_format, boost::posix_time::ptime const& a_time) {
    std::ostringstream stream;
    // The locale owns the facet and deletes it with its last copy. The classic locale keeps month
    // and day names in plain letters, as the "[A-Za-z]+" of the regular expression and the steps
    // expect.
    stream.imbue(std::locale(std::locale::classic(), new boost::posix_time::time_facet(a_format.c_str())));
    stream << a_time;
    return stream.str();
}

using Step = LogFileNamePattern::Step;

Step characterStep(char a_character) {
    Step step;
    // Without the cast a char above 127 could be negative, turn into a huge index and make set
    // throw.
    step.characters.set(static_cast<unsigned char>(a_character));
    return step;
}

// One or more of the characters in the ranges ("09", "AZ", ...) and the
// single characters.
Step runStep(std::initializer_list<char const*> a_ranges, char const* a_singles = "") {
    Step step;
    for (char const* const range : a_ranges) {
        for (int c = static_cast<unsigned char>(range[0]); c <= static_cast<unsigned char>(range[1]); ++c) {
            step.characters.set(static_cast<std::size_t>(c));
        }
    }
    for (char const* c = a_singles; *c != '\0'; ++c) {
        step.characters.set(static_cast<unsigned char>(*c));
    }
    step.repeats = true;
    return step;
}

// The steps of a date and time placeholder, as timePlaceholderText.
void appendTimeSteps(char a_placeholder, std::vector<Step>& a_steps) {
    // Digits are also the default below, so this function relies on split having refused unknown
    // placeholders.
    Step const digits = runStep({"09"});
    switch (a_placeholder) {
        case 'e':
            a_steps.push_back(runStep({"09"}, " "));
            break;
        case 'a': case 'A': case 'b': case 'B': case 'p':
            a_steps.push_back(runStep({"AZ", "az"}));
            break;
        case 'T':
            a_steps.insert(a_steps.end(), {digits, characterStep(':'), digits, characterStep(':'), digits});
            break;
        case 'R':
            a_steps.insert(a_steps.end(), {digits, characterStep(':'), digits});
            break;
        default:
            a_steps.push_back(digits);
            break;
    }
}

// The names a sequence of steps makes as a finite automaton: state k has
// read k steps; a step that repeats loops on the state after it. With
// a_withTakenCounter, ".<digits>" may follow the name.
class NameAutomaton {
public:
    NameAutomaton(std::vector<Step> const& a_steps, bool a_withTakenCounter) {
        // One state more than steps: the last is reached when the whole name is read. For "a%N"
        // the edges are 0 to 1 on "a", 1 to 2 on a digit and 2 to 2 on a digit, so at least one
        // digit is needed.
        m_edges.resize(a_steps.size() + 1);
        for (std::size_t k = 0; k < a_steps.size(); ++k) {
            m_edges[k].push_back({a_steps[k].characters, k + 1});
            if (a_steps[k].repeats) {
                m_edges[k + 1].push_back({a_steps[k].characters, k + 1});
            }
        }
        m_accepting.assign(m_edges.size(), false);
        m_accepting.back() = true;
        if (a_withTakenCounter) {
            // Taken before states are added. State end + 1 has read the dot and does not accept;
            // end + 2 has read at least one digit, loops and accepts. The old end still accepts,
            // so the name without the counter remains valid.
            std::size_t const end = m_edges.size() - 1;
            Step const digits = runStep({"09"});
            m_edges[end].push_back({characterStep('.').characters, end + 1});
            m_edges.push_back({{digits.characters, end + 2}});
            m_edges.push_back({{digits.characters, end + 2}});
            m_accepting.push_back(false);
            m_accepting.push_back(true);
        }
    }

    // Any name beginning with the text.
    static NameAutomaton beginningWith(std::string const& a_prefix) {
        std::vector<Step> steps;
        for (char const c : a_prefix) {
            steps.push_back(characterStep(c));
        }
        NameAutomaton automaton(steps, false);
        std::bitset<256> any;
        any.set();
        // The loop on the accepting state lets any characters follow, none included; an empty
        // prefix therefore fits every name.
        automaton.m_edges.back().push_back({any, automaton.m_edges.size() - 1});
        return automaton;
    }

    // Whether a name is made by both: a search over the pairs of states.
    bool sharesANameWith(NameAutomaton const& a_other) const {
        // A pair is numbered mine * width + other, which is unique because other stays below
        // width.
        std::size_t const width = a_other.m_edges.size();
        std::vector<bool> seen(m_edges.size() * width, false);
        std::vector<std::pair<std::size_t, std::size_t>> open{{0, 0}};
        seen[0] = true;
        while (!open.empty()) {
            // A copy, not a reference: the element goes with pop_back, and emplace_back below may
            // move the storage.
            auto const [mine, other] = open.back();
            open.pop_back();
            if (m_accepting[mine] && a_other.m_accepting[other]) {
                return true;
            }
            for (Edge const& edge : m_edges[mine]) {
                for (Edge const& otherEdge : a_other.m_edges[other]) {
                    std::size_t const pair = edge.target * width + otherEdge.target;
                    // Both automata step together when one character suits both edges. For "a%N"
                    // and "a1%N" the pairs run (0,0), (1,1), (2,2), (2,3), and the last accepts in
                    // both: "a11" is such a name. Marking a pair when it is pushed bounds the
                    // search, loops included.
                    if (!seen[pair] && (edge.characters & otherEdge.characters).any()) {
                        seen[pair] = true;
                        open.emplace_back(edge.target, otherEdge.target);
                    }
                }
            }
        }
        return false;
    }

private:
    struct Edge {
        std::bitset<256> characters;
        std::size_t target;
    };
    std::vector<std::vector<Edge>> m_edges;
    std::vector<bool> m_accepting;
};

std::string escapeForRegex(char a_character) {
    // Keeps literal text literal: unescaped, the dot of "a.log" would also match "axlog".
    return std::strchr("\\^$.|?*+()[]{}", a_character) != nullptr ? std::string("\\") + a_character
                                                                   : std::string(1, a_character);
}

}  // namespace

LogFileNamePattern::LogFileNamePattern(boost::filesystem::path const& a_pattern)
    : LogFileNamePattern(a_pattern, RunFiles::systemForm(a_pattern)) {}

LogFileNamePattern::LogFileNamePattern(boost::filesystem::path const& a_pattern,
                                       boost::filesystem::path const& a_systemForm)
    : m_folder(a_systemForm.has_parent_path() ? boost::filesystem::absolute(a_systemForm.parent_path())
                                              : boost::filesystem::current_path()),
      m_fileNamePattern(a_systemForm.filename()) {
    std::string const name = m_fileNamePattern.string();
    std::string names;
    // Joins neighbouring literals into one segment and starts another after a placeholder:
    // "a%%b%Y" becomes "a%b" and "%Y". The percent sign lands in literal text, which makeName
    // never passes to the time facet.
    auto const appendLiteral = [this](char a_character) {
        if (m_segments.empty() || m_segments.back().placeholder != '\0') {
            m_segments.emplace_back();
        }
        m_segments.back().text += a_character;
    };
    for (Part const& part : splitOrRaise(name, a_pattern)) {
        if (part.placeholder == '\0') {
            names += escapeForRegex(name[part.begin]);
            m_steps.push_back(characterStep(name[part.begin]));
            appendLiteral(name[part.begin]);
        } else if (part.placeholder == '%') {
            names += "%";
            m_steps.push_back(characterStep('%'));
            appendLiteral('%');
        } else if (part.placeholder == 'N') {
            m_hasCounter = true;
            m_counterWidth = part.width;
            m_segments.push_back({std::string(), 'N'});
            // The width is a minimum, as in makeName: with "%5N" the counter 123456 keeps six
            // digits and still has to match.
            names += "([0-9]{" + std::to_string(std::max(part.width, 1u)) + ",})";
            Step const digits = runStep({"09"});
            Step digit = digits;
            digit.repeats = false;
            // All but the last digit are single steps and the last one repeats, so "%3N" needs
            // three digits or more. The max keeps the unsigned subtraction from wrapping when no
            // width is given.
            m_steps.insert(m_steps.end(), std::max(part.width, 1u) - 1, digit);
            m_steps.push_back(digits);
        } else {
            names += timePlaceholderText(part.placeholder);
            appendTimeSteps(part.placeholder, m_steps);
            m_segments.push_back({std::string("%") + part.placeholder, part.placeholder});
        }
        m_hasPlaceholders = m_hasPlaceholders || (part.placeholder != '\0' && part.placeholder != '%');
    }
    // Compiling a std::regex fills the shared std::ctype<char>::narrow cache of
    // the locale; sinks judge names on their own threads, so one compiles at a time.
    static std::mutex compiling;
    std::lock_guard<std::mutex> const lock(compiling);
    m_names = std::regex(names, std::regex::ECMAScript | std::regex::optimize);
}

// An empty text also comes back for a counter wider than MAX_COUNTER_WIDTH; the constructor raises
// that one.
std::string LogFileNamePattern::findFault(boost::filesystem::path const& a_pattern) {
    try {
        split(a_pattern.filename().string(), a_pattern);
    } catch (std::invalid_argument const& e) {
        return e.what();
    } catch (std::length_error const&) {
        // Raised when the sink is made.
    }
    return {};
}

boost::optional<boost::filesystem::path> LogFileNamePattern::fixedName(boost::filesystem::path const& a_name) {
    std::string const lastPart = a_name.filename().string();
    if (lastPart.find('%') == std::string::npos) {
        return a_name;
    }
    std::string made;
    try {
        for (Part const& part : split(lastPart, a_name)) {
            if (part.placeholder != '\0' && part.placeholder != '%') {
                return boost::none;
            }
            // For "%%" begin is the first of the two signs, so exactly one is added: "pT%%T.log"
            // gives "pT%T.log".
            made += lastPart[part.begin];
        }
    } catch (std::exception const&) {
        return boost::none;
    }
    return a_name.has_parent_path() ? a_name.parent_path() / made : boost::filesystem::path(made);
}

LogFileNamePattern LogFileNamePattern::ofFile(boost::filesystem::path const& a_file) {
    std::string const name = a_file.filename().string();
    std::string pattern;
    // Doubling each percent sign undoes what split reads: a file "50%Y.log" becomes the pattern
    // "50%%Y.log", which has no placeholder and makes only that name.
    for (char const c : name) {
        pattern += c;
        if (c == '%') {
            pattern += '%';
        }
    }
    return LogFileNamePattern(a_file.has_parent_path() ? a_file.parent_path() / pattern
                                                       : boost::filesystem::path(pattern));
}

boost::filesystem::path LogFileNamePattern::makeName(unsigned a_counter) const {
    // Read once per name, so that a date and a time in it belong to the same moment even across
    // midnight.
    boost::posix_time::ptime const now = boost::posix_time::microsec_clock::local_time();
    std::string name;
    for (Segment const& segment : m_segments) {
        if (segment.placeholder == '\0') {
            name += segment.text;
        } else if (segment.placeholder == 'N') {
            std::string const counter = std::to_string(a_counter);
            // Pads and never cuts: with width 5, 7 becomes "00007" and 123456 stays whole. The
            // test also keeps the subtraction from wrapping.
            if (counter.size() < m_counterWidth) {
                name.append(m_counterWidth - counter.size(), '0');
            }
            name += counter;
        } else {
            name += formatTime(segment.text, now);
        }
    }
    return m_folder / name;
}

bool LogFileNamePattern::matches(std::string const& a_fileName) const {
    // The whole name has to match, so "a%N.log" does not take "a1.log.00001".
    return std::regex_match(a_fileName, m_names);
}

bool LogFileNamePattern::sharesANameWith(LogFileNamePattern const& a_other, bool a_withTakenCounter) const {
    // A taken name's counter is added to one name at a time.
    NameAutomaton const mine(m_steps, false);
    NameAutomaton const other(a_other.m_steps, false);
    // Compares last parts only, never the folders. The plain comparison comes first; the counter
    // is then tried on each side in turn, which finds that "a.log" can meet "a.log.00001"
    // whichever of the two is this pattern.
    return mine.sharesANameWith(other) ||
           (a_withTakenCounter && (NameAutomaton(m_steps, true).sharesANameWith(other) ||
                                   mine.sharesANameWith(NameAutomaton(a_other.m_steps, true))));
}

bool LogFileNamePattern::makesANameBeginningWith(std::string const& a_prefix) const {
    // For "run%N.log" the text "run1" is possible and "rum" is not, as only a digit can follow
    // "run".
    return NameAutomaton(m_steps, false).sharesANameWith(NameAutomaton::beginningWith(a_prefix));
}

boost::optional<unsigned> LogFileNamePattern::readCounter(std::string const& a_fileName) const {
    std::smatch match;
    // Without a counter the expression has no group 1 to read, so that case ends before the match.
    if (!m_hasCounter || !std::regex_match(a_fileName, match, m_names)) {
        return boost::none;
    }
    // The expression sets no upper limit on the digits, so a matching name can still hold a number
    // too large for unsigned.
    std::optional<std::uint64_t> const counter =
        stringtools::readDecimal(match[1].str(), std::numeric_limits<unsigned>::max());
    if (!counter) {
        return boost::none;
    }
    return static_cast<unsigned>(*counter);
}

}  // namespace base
