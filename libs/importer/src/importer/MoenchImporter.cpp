/*
 * Turns a list of jobs, one per line, into a single request for parallel batch machines. The file
 * name is checked before the stream is touched, because its number decides the machine count and
 * the batch capacity. Each line then yields one job, while families are numbered in the order in
 * which they first appear. The batch families are created only after the last line, when the
 * number of families is known. Operations refer to them beforehand by family * machines + machine
 * position, so the loop over the lines and the naming loop at the end must keep the same layout.
 */
#include "importer/MoenchImporter.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <string_view>
#include <stdexcept>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/text/NumberRefused.h"
#include "base/text/strictNumbers.h"
#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "importer/CSVParser.h"
#include "importer/LineParser.h"
#include "importer/Logging.h"
#include "importer/readerSupport.h"
#include "importer/textFile.h"
#include "scheduler/model/ObjectiveFunction.h"

namespace importer {

namespace {

using base::stringtools::concat;

// Prefix and suffix have 10 and 4 characters; their sum is the 14 that getRequests() compares the
// name's length with, so a change here needs a change there.
std::string const FILE_NAME_PREFIX = "test_data_";
std::string const FILE_NAME_SUFFIX = ".txt";
// The least number of columns in a line. The values used stand in columns 0 to 5; column 6 may be
// absent.
unsigned const NMB_FIELDS = 6;

// The bounds apply before the cast's truncation toward zero, which is why they lie one beyond the
// 32-bit range: 2147483647.5 still becomes 2147483647. NaN fails both comparisons and so does not
// fit.
bool fitsSeconds(double a_value) {
    double const scaled = a_value * 1000.0 + 0.5;
    return scaled > -2147483649.0 && scaled < 2147483648.0;
}

// The leading decimal digits of the text as a number, saturated; 0 without any.
unsigned getInstanceNumber(std::string const& a_text) {
    // Before each step the number is at most 4294967295, so ten times it plus a digit cannot
    // overflow 64 bits. "30" gives 30, "12b" gives 12.
    std::uint64_t number = 0;
    for (char const character : a_text) {
        if (!std::isdigit(static_cast<unsigned char>(character))) {
            break;
        }
        number = std::min<std::uint64_t>(number * 10 + static_cast<unsigned>(character - '0'),
                                         std::numeric_limits<unsigned>::max());
    }
    return static_cast<unsigned>(number);
}

// Blanks around the number are skipped; the rest of the field is read by the
// strict rule of every number (base::numbers). Anything else raises.
double readNumber(CSVParser const& a_parser, unsigned a_line, unsigned a_field, char const* a_name) {
    std::string const field = a_parser.get(a_field);
    char const* const blanks = " \t\n\v\f\r";
    std::string::size_type const begin = field.find_first_not_of(blanks);
    // A field of blanks alone becomes an empty view, since substr() from npos would raise
    // std::out_of_range. The view points into the local copy of the field, which therefore has to
    // stay alive until the number is read.
    std::string_view const number =
        begin == std::string::npos
            ? std::string_view()
            : std::string_view(field).substr(begin, field.find_last_not_of(blanks) + 1 - begin);
    try {
        return base::numbers::readFraction(number, std::numeric_limits<double>::lowest(),
                                           std::numeric_limits<double>::max());
    } catch (base::NumberRefused const&) {
        base::raise<LineParser::Exception>(
            a_line, concat("Field ", a_field, " (", a_name, ") is not a number: \"", shownToken(field), "\""));
    }
}

std::int32_t readSeconds(CSVParser const& a_parser, unsigned a_line, unsigned a_field, char const* a_name) {
    double const value = readNumber(a_parser, a_line, a_field, a_name);
    // Tested ahead of round(), whose own std::out_of_range would name neither the line nor the
    // field.
    if (!fitsSeconds(value)) {
        base::raise<LineParser::Exception>(
            a_line, concat("Field ", a_field, " (", a_name, ") does not fit whole seconds: ", value));
    }
    return MoenchImporter::round(value);
}

}  // namespace

std::string MoenchImporter::getFileFilter() const { return "*.txt"; }

bool MoenchImporter::canRead(boost::filesystem::path const& a_path) const {
    if (a_path.extension().string() != ".txt") {
        return false;
    }
    boost::optional<std::string> const firstLine = readFirstLine(a_path);
    // Six separators mean seven columns, 0 to 6. Only the first line is looked at; getRequests()
    // itself is content with six columns per line. A first line that cannot be had counts as not
    // readable.
    return firstLine && std::count(firstLine->begin(), firstLine->end(), ';') == 6;
}

std::vector<scheduler::Request> MoenchImporter::getRequests(std::istream& a_stream, std::string const& a_fileName) {
    // Ensures at least one character between prefix and suffix, and keeps the unsigned
    // subtractions below from wrapping. The prefix is compared at position 0, so the name has to
    // come without a directory.
    if (a_fileName.size() <= 14) {
        throw std::logic_error("Unexcpected filename");
    }
    if (a_fileName.compare(0, FILE_NAME_PREFIX.size(), FILE_NAME_PREFIX) != 0) {
        throw std::logic_error("Filename is expected to start with 'test_data_'");
    }
    if (a_fileName.compare(a_fileName.size() - FILE_NAME_SUFFIX.size(), FILE_NAME_SUFFIX.size(), FILE_NAME_SUFFIX) !=
        0) {
        throw std::logic_error("Filename is expected to end with '.txt'");
    }
    std::size_t const nmbNumberCharacters = a_fileName.size() - FILE_NAME_PREFIX.size() - FILE_NAME_SUFFIX.size();
    // "test_data_30.txt" has 16 - 10 - 4 = 2 characters in the middle and gives 30. A middle part
    // that does not start with a digit gives 0 and thus the first block.
    unsigned const instanceNumber = getInstanceNumber(a_fileName.substr(FILE_NAME_PREFIX.size(), nmbNumberCharacters));
    // Instance numbers in blocks of 27: 3 machines, then 4, then 5, each first with
    // batch capacity 4, then 8; everything from 135 on has 5 machines and capacity 8.
    unsigned const block = std::min(instanceNumber / 27, 5U);
    // Instance 60 is in block 60 / 27 = 2, which gives 3 + 1 = 4 machines and capacity 4; instance
    // 30 is in block 1, with 3 machines and capacity 8.
    unsigned const nmbMachines = 3 + block / 2;
    unsigned const batchCapacity = block % 2 == 0 ? 4 : 8;
    assertReadable(a_stream);

    scheduler::Request request;
    request.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction();
    request.m_objectiveFunction.m_totalWeightedTardiness = scheduler::CriterionImpact(0, 1.0);
    request.m_parameters.m_simulatedAnnealingParameters.m_coolingFactor = 0.99999;
    scheduler::Scenario& scenario = request.m_scenario;
    // Machines count from 1 here and in the loops below, because operation 0 of each job is its
    // start; the resource index is the number less one.
    for (unsigned machine = 1; machine <= nmbMachines; ++machine) {
        scenario.m_resources.emplace_back();
        scenario.m_resources.back().m_identifier = concat("Resource ", machine);
    }

    // Keyed by the name as it stands in the file, so two names that look alike once made storable
    // remain separate families.
    std::map<std::string, unsigned> families;
    std::vector<std::string> familyNames;  // as stored, by family number
    std::map<unsigned, std::pair<base::Duration, unsigned>> familyTimes;  // processing time and line of its first job
    CSVParser parser(a_stream, ';');
    unsigned lineNumber = 0;
    base::CountedWarning replacedInFamilies(getLogger(), a_fileName, "family names made storable");
    base::CountedWarning replacedInJobs(getLogger(), a_fileName, "job names made storable");
    base::CountedWarning furtherFieldsIgnored(getLogger(), a_fileName, "text after field 6 ignored");
    while (parser) {
        parser.getLine();
        ++lineNumber;
        if (parser.getNmbColumns() < NMB_FIELDS) {
            base::raise<LineParser::Exception>(lineNumber, concat("Expected at least ", NMB_FIELDS,
                                                                  " fields separated by ';', found ",
                                                                  parser.getNmbColumns()));
        }
        // The size is taken before the insertion, so new families get 0, 1, 2 and so on; a known
        // name keeps its number and inserts nothing.
        auto const [entry, isNew] = families.emplace(parser.get(0), static_cast<unsigned>(families.size()));
        if (isNew) {
            familyNames.push_back(toStorableText(parser.get(0), replacedInFamilies, lineNumber));
        }
        unsigned const family = entry->second;

        scheduler::Job job;
        std::int32_t const processingSeconds = readSeconds(parser, lineNumber, 4, "processing time");
        if (processingSeconds < 0) {
            raiseNegativeDuration(processingSeconds, lineNumber,
                                  concat("field 4 (processing time) \"", shownToken(parser.get(4)),
                                         "\" scaled by 1000"));
        }
        base::Duration const processingDuration(processingSeconds);
        // The jobs of a family are batched together, which the model allows
        // only for operations of one processing time.
        auto const [first, isFirst] = familyTimes.emplace(family, std::make_pair(processingDuration, lineNumber));
        // Compared after rounding: 1.5 and 1.5004 both give 1500 and go together. The message
        // divides by 1000 to show the expected time in the file's unit.
        if (!isFirst && first->second.first != processingDuration) {
            base::raise<LineParser::Exception>(
                lineNumber, concat("Field 4 (processing time) is ", shownToken(parser.get(4)),
                                   ", expected the processing time ",
                                   static_cast<double>(first->second.first.getSeconds()) / 1000.0,
                                   " of the family's job in line ", first->second.second));
        }
        job.m_identifier = toStorableText("Job " + parser.get(1), replacedInJobs, lineNumber);
        job.m_releaseDate = base::PointInTime(readSeconds(parser, lineNumber, 5, "ready time"));
        // The job is initiated at its ready time, which the model wants not negative.
        if (job.m_releaseDate < base::PointInTime(0)) {
            base::raise<LineParser::Exception>(lineNumber,
                                               concat("Field 5 (ready time) is negative: ", shownToken(parser.get(5))));
        }
        job.m_dueDate = base::PointInTime(readSeconds(parser, lineNumber, 2, "due date"));
        // The weight is no time, so it is neither scaled by 1000 nor rounded.
        job.m_weight = readNumber(parser, lineNumber, 3, "weight");
        job.m_initiationDate = job.m_releaseDate;
        // Field 6 is the format's last and is not read; fields after it are
        // not the format's.
        std::vector<std::string> furtherFields;
        for (unsigned field = NMB_FIELDS + 1; field < parser.getNmbColumns(); ++field) {
            furtherFields.push_back(parser.get(field));
        }
        std::string const further = base::stringtools::join(furtherFields, ";");
        // Separators and blanks alone are no text: a line that merely ends in several ';' gives no
        // warning.
        if (further.find_first_not_of(" \t\v\f;") != std::string::npos) {
            warnIgnored(furtherFieldsIgnored, "Text after field 6", UnreadText{lineNumber, further, std::string()});
        }

        // An empty start operation, one alternative per machine, an empty end.
        job.m_operations.resize(nmbMachines + 2);
        // With 3 machines, operation 0 leads to 1, 2 and 3, and each of these leads to 4, which
        // has no successor.
        for (unsigned machine = 1; machine <= nmbMachines; ++machine) {
            job.m_operations.front().m_successorOperations.push_back(machine);
            scheduler::Operation& operation = job.m_operations[machine];
            operation.m_processingDuration = processingDuration;
            operation.m_resources.emplace_back(machine - 1, false);
            // Family 2 on the first of 3 machines gets 2 * 3 + 0 = 6. The entry with this index
            // does not exist until all lines are read.
            operation.m_batchFamilyIndex = family * nmbMachines + (machine - 1);
            operation.m_successorOperations.push_back(nmbMachines + 1);
        }
        scenario.m_jobs.push_back(std::move(job));
    }
    replacedInFamilies.tell();
    replacedInJobs.tell();
    furtherFieldsIgnored.tell();
    if (scenario.m_jobs.empty()) {
        base::raise<LineParser::Exception>(1, "Expected a job line, found an empty input");
    }

    // One entry per pair of family and machine, which covers every index given to an operation
    // above.
    scenario.m_batchFamilies.resize(nmbMachines * families.size());
    for (scheduler::BatchFamily& batchFamily : scenario.m_batchFamilies) {
        batchFamily.m_maxNmbItemsPerBatch = batchCapacity;
    }
    for (unsigned family = 0; family < familyNames.size(); ++family) {
        for (unsigned machine = 1; machine <= nmbMachines; ++machine) {
            // The same formula as for the operations; with another one the names would belong to
            // the wrong entries.
            scenario.m_batchFamilies[family * nmbMachines + (machine - 1)].m_identifier =
                concat("Family ", familyNames[family], " (Resource ", machine, ")");
        }
    }

    // Moved in by push_back(), as a braced list would copy the whole request.
    std::vector<scheduler::Request> requests;
    requests.push_back(std::move(request));
    return requests;
}

std::int32_t MoenchImporter::round(double a_value) {
    // The test has to precede the cast, because converting a double outside the target's range is
    // undefined. 0.0007 becomes 0.7 + 0.5 = 1.2 and is cut to 1.
    if (!fitsSeconds(a_value)) {
        throw std::out_of_range(concat("Value ", a_value, " does not fit whole seconds"));
    }
    return static_cast<std::int32_t>(a_value * 1000.0 + 0.5);
}

}  // namespace importer
