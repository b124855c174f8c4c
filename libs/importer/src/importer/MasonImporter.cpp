/*
 * Turns a text of "set" and "param" statements into one scheduling request. readStatements takes
 * the statements in a fixed order from a LineParser into a Statements value, lowers 1-based
 * numbers to 0-based ones and checks what can be checked within the reading.
 * numberBatchingMachines and the add functions then work on that value and make the checks that
 * need several statements together. numberBatchingMachines has to run before addJobs and
 * addBatchFamilies, which share its numbering, and addSetupTimes comes after addJobs because it
 * lengthens the operations made there.
 */
#include "importer/MasonImporter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <boost/optional/optional.hpp>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/time/PointInTime.h"
#include "importer/LineValues.h"
#include "importer/Logging.h"
#include "importer/OperationAppender.h"
#include "importer/readerSupport.h"
#include "importer/textFile.h"
#include "scheduler/model/ObjectiveFunction.h"

namespace importer {

namespace {

using base::stringtools::concat;

// The lines of the statements whose values are checked after reading.
constexpr unsigned LINE_D = 2;
constexpr unsigned LINE_R = 3;
constexpr unsigned LINE_W = 4;
constexpr unsigned LINE_V = 5;
constexpr unsigned LINE_P = 8;
constexpr unsigned LINE_O = 9;
constexpr unsigned LINE_B_MAX = 13;
constexpr unsigned LINE_RECIPE_NUMBER = 15;
constexpr unsigned LINE_NUM_RECIPE = 16;
constexpr unsigned LINE_DELTA = 17;
// Each value is the statement's place in the order in which readStatements takes them: N is 1, d
// 2, r 3, w 4, V 5, O 6, job 7, p 8, o 9, and so on up to m_k as 22. Adding, removing or moving a
// statement there means adjusting these constants too, or errors found after reading name the
// wrong line.
constexpr unsigned LINE_M_K = 22;

// For checks made after reading, when the parser has moved on and its current line is no longer
// that of the statement concerned.
[[noreturn]] void raiseInLine(unsigned a_line, std::string const& a_message) {
    base::raise<LineParser::Exception>(a_line, a_message);
}

// The text from the first character at or after a_position that is not blank.
std::string textFrom(std::string const& a_text, std::string::size_type a_position) {
    // A position past the end and a remainder of blanks both give npos. It must not reach substr,
    // which throws for a start beyond the end.
    std::string::size_type const begin = a_text.find_first_not_of(" \t\n\v\f\r", a_position);
    return begin == std::string::npos ? std::string() : a_text.substr(begin);
}

// Nothing, or a ';' that closes a statement or the setup table.
bool isClosing(std::string const& a_rest) {
    // ";" and ";  " are closing, "; 5" is not. A leading blank makes the answer false, so callers
    // strip it with textFrom first.
    return a_rest.empty() || (a_rest.front() == ';' && textFrom(a_rest, 1).empty());
}

// One row of the setup table: its largest duration. The row's label and values
// are read up to the first text that is not a whole number; a negative one is
// refused with its line. What the row's reading leaves (a label that is no
// number, missing values, text after them) is warned about.
// The warnings about the rows of the setup table, each told once for the table.
struct SetupRowWarnings {
    explicit SetupRowWarnings(std::string const& a_fileName)
        : noLabel(getLogger(), a_fileName, "setup rows without a number as label"),
          missingValues(getLogger(), a_fileName, "setup rows with missing values"),
          textInRow(getLogger(), a_fileName, "text in setup rows ignored") {}

    // Belongs after the last row, because each readSetupRow call may still add to the counts.
    void tell() {
        noLabel.tell();
        missingValues.tell();
        textInRow.tell();
    }

    base::CountedWarning noLabel;
    base::CountedWarning missingValues;
    base::CountedWarning textInRow;
};

// With four columns, "3 0 10 25 5" reads 3 as the label and returns 25. The label must fit a
// duration like the values do, but its number is not used. Numbers beyond a_nmbColumns are not
// read as values and count as leftover text.
base::Duration readSetupRow(LineParser& a_parser, SetupRowWarnings& a_warnings, std::size_t a_row,
                            std::size_t a_nmbColumns) {
    std::string const line = a_parser.getLine();
    unsigned const lineNumber = a_parser.getLineNumber();
    std::string::size_type position = 0;
    std::string::size_type valueBegin = 0;
    // Reads the next number and moves position along the line. No number gives boost::none, a
    // negative one raises, and one too large for 64 bits or for Duration's Rep leaves the switch
    // and reaches the throw below it.
    auto const readDuration = [&](char const* a_what) -> boost::optional<base::Duration> {
        std::int64_t seconds = 0;
        std::string digits;
        // Taken before scanInteger moves position, so that valueBegin can later mark where the
        // text of the last accepted number starts.
        std::string::size_type const begin = line.find_first_not_of(" \t\n\v\f\r", position);
        switch (scanInteger(line, position, seconds, &digits)) {
            case IntegerScan::None:
                return boost::none;
            case IntegerScan::TooLarge:
                break;
            case IntegerScan::Read:
                if (seconds < 0) {
                    raiseNegativeDuration(seconds, lineNumber, a_what);
                }
                if (seconds <= std::numeric_limits<base::Duration::Rep>::max()) {
                    valueBegin = begin;
                    return base::Duration(static_cast<base::Duration::Rep>(seconds));
                }
                break;
        }
        a_parser.throwException(concat("Value ", shownToken(digits), " of row ", a_row,
                                       " of the setup table is out of range"));
    };
    base::Duration maximum;
    if (!readDuration("a row label of the setup table")) {
        countWarning(a_warnings.noLabel, lineNumber, [&] {
            return concat("row ", a_row, " of the setup table has no number as its label, read as zeros: '",
                          shownToken(textFrom(line, 0)), "'");
        });
        return maximum;
    }
    std::size_t column = 0;
    // Starts at the end of the label, so that the label counts as the number before the leftover
    // text when no value follows it.
    std::string::size_type valueEnd = position;
    for (; column < a_nmbColumns; ++column) {
        boost::optional<base::Duration> const value = readDuration("a setup time");
        if (!value) {
            break;
        }
        valueEnd = position;
        maximum = std::max(maximum, *value);
    }
    std::string const rest = textFrom(line, position);
    // A short row that ends properly is reported as missing values; a row with other text left is
    // reported for that text, even if it is short as well; a full row that ends properly gives no
    // warning. "2 5 7" with four columns holds 2 of 4 values and keeps 7 as its maximum, since
    // missing zeros cannot raise it.
    if (column < a_nmbColumns && (rest.empty() || isClosing(rest))) {
        countWarning(a_warnings.missingValues, lineNumber, [&] {
            return concat("row ", a_row, " of the setup table holds ", column, " of ", a_nmbColumns,
                          " values, the missing ones read as 0");
        });
    } else if (!isClosing(rest)) {
        // The number is passed on only if the leftover text starts exactly where that number
        // ended, with no blank between them, so that the warning can show both parts of what was
        // one word in the file.
        bool const followsValue = valueEnd == position && line.find_first_of(" \t\n\v\f\r", position) != position;
        std::string const numberBefore =
            followsValue ? line.substr(valueBegin, valueEnd - valueBegin) : std::string();
        warnIgnored(a_warnings.textInRow, concat("Text in row ", a_row, " of the setup table"),
                    UnreadText{lineNumber, rest, numberBefore});
    }
    return maximum;
}

// The statement's line, empty once the input has ended.
std::string takeStatementLine(LineParser& a_parser) {
    // The state is read before getLine, which may change it. Clearing the line once the input has
    // ended makes expect find an empty keyword and raise.
    bool const available = static_cast<bool>(a_parser);
    std::string line = a_parser.getLine();
    if (!available) {
        line.clear();
    }
    return line;
}

// An indexed list whose indices must lie within 1 to a_bound.
std::vector<int> getIndexed(LineParser& a_parser, std::string const& a_name, std::uint64_t a_bound,
                            char const* a_boundName) {
    // The bound is checked before removeExplicitIndices, whose result is as long as the highest
    // index. In a list of odd length the last index has no value but is checked too.
    std::vector<int> const values = MasonImporter::expectAndGet(a_parser, a_name);
    for (std::size_t i = 0; i < values.size(); i += 2) {
        if (values[i] < 1 || static_cast<std::uint64_t>(values[i]) > a_bound) {
            a_parser.throwException(concat("Index ", values[i], " of ", a_name, " is outside 1 to ", a_bound, " (",
                                           a_boundName, ")"));
        }
    }
    return MasonImporter::removeExplicitIndices(values);
}

// An indexed list over recipes or tool groups, which the file does not count:
// indices must be 1 or more and within the reader's limit.
std::vector<int> getIndexed(LineParser& a_parser, std::string const& a_name) {
    std::vector<int> const values = MasonImporter::expectAndGet(a_parser, a_name);
    for (std::size_t i = 0; i < values.size(); i += 2) {
        if (values[i] < 1) {
            a_parser.throwException(concat("Index ", values[i], " of ", a_name, " is below 1"));
        }
        // With no count in the file to compare against, this keeps a single huge index from making
        // removeExplicitIndices allocate a vector of that length.
        assertWithinLimit(a_parser, static_cast<std::uint64_t>(values[i]), "Index of " + a_name);
    }
    return MasonImporter::removeExplicitIndices(values);
}

// The values of the statement the parser took last, as durations.
std::vector<base::Duration> toDurations(LineParser const& a_parser, std::vector<int> const& a_values,
                                        char const* a_name) {
    std::vector<base::Duration> durations;
    durations.reserve(a_values.size());
    for (int const value : a_values) {
        // The line number is asked for here in the body, after a getIndexed call in the caller's
        // argument list has moved the parser to the statement. Gaps in the list were filled with 0
        // and pass as zero durations.
        if (value < 0) {
            raiseNegativeDuration(value, a_parser.getLineNumber(), concat("a value of ", a_name));
        }
        durations.emplace_back(value);
    }
    return durations;
}

// Bounds-checked lookup in one statement's values by a position that comes from another statement.
// a_position is 0-based, while a_number is the 1-based number shown in the message. The reference
// points into a_values and is valid only as long as that vector is.
template <typename T>
T const& valueAt(std::vector<T> const& a_values, std::int64_t a_position, unsigned a_line, char const* a_name,
                 char const* a_what, std::int64_t a_number) {
    if (a_position < 0 || static_cast<std::uint64_t>(a_position) >= a_values.size()) {
        raiseInLine(a_line, concat(a_name, " has no value for ", a_what, " ", a_number));
    }
    return a_values[static_cast<std::size_t>(a_position)];
}

// The values of the statements that make the scenario.
struct Statements {
    std::vector<int> jobNumbers;  // 0-based, in file order
    std::vector<int> dueDates;
    std::vector<int> releaseDates;
    std::vector<int> weights;
    std::vector<int> jobEnds;  // 0-based position of each job's last operation
    std::uint64_t nmbOperations = 0;
    std::vector<base::Duration> processingDurations;
    std::vector<int> toolGroups;  // 0-based, per operation
    std::vector<int> maxBatchSizes;  // per recipe
    std::set<int> batchingOperations;  // 0-based
    std::vector<int> recipes;  // 0-based, per operation
    int nmbRecipes = 0;
    std::vector<base::Duration> batchDurations;  // per recipe
    std::vector<int> nmbMachines;  // per tool group
    std::vector<base::Duration> setupRowMaxima;
};

// The 24 statements and the setup table, checked as far as they can be alone.
Statements readStatements(LineParser& a_parser, std::string const& a_fileName) {
    Statements statements;
    statements.jobNumbers = MasonImporter::reduceAllByOne(MasonImporter::expectAndGet(a_parser, "N"));
    std::uint64_t const nmbJobs = statements.jobNumbers.size();
    // n numbers that lie within 1 to n without a repeat are a permutation of 1 to n. addJobs
    // relies on this, since it fills one entry of m_jobs per number and would otherwise leave some
    // untouched. "2 1 3" passes, while "1 1 3" and "1 2 4" are refused.
    std::vector<bool> listed(statements.jobNumbers.size(), false);
    for (int const job : statements.jobNumbers) {
        if (job < 0 || static_cast<std::uint64_t>(job) >= nmbJobs) {
            a_parser.throwException(concat("Job number ", std::int64_t{job} + 1, " is outside 1 to ", nmbJobs));
        }
        if (listed[static_cast<std::size_t>(job)]) {
            a_parser.throwException(concat("Job number ", job + 1, " is listed twice"));
        }
        listed[static_cast<std::size_t>(job)] = true;
    }
    statements.dueDates = getIndexed(a_parser, "d", nmbJobs, "the number of jobs");
    statements.releaseDates = getIndexed(a_parser, "r", nmbJobs, "the number of jobs");
    statements.weights = getIndexed(a_parser, "w", nmbJobs, "the number of jobs");
    statements.jobEnds = MasonImporter::reduceAllByOne(getIndexed(a_parser, "V", nmbJobs, "the number of jobs"));
    // Only the count of O's values is kept; it bounds the indices of p, o and recipe_number and
    // the members of S.
    std::uint64_t const nmbOperations = MasonImporter::expectAndGet(a_parser, "O").size();
    statements.nmbOperations = nmbOperations;
    MasonImporter::expectAndSkip(a_parser, "job");
    statements.processingDurations =
        toDurations(a_parser, getIndexed(a_parser, "p", nmbOperations, "the number of operations"), "p");
    statements.toolGroups =
        MasonImporter::reduceAllByOne(getIndexed(a_parser, "o", nmbOperations, "the number of operations"));
    MasonImporter::expectAndSkip(a_parser, "G");
    MasonImporter::expectAndSkip(a_parser, "A");
    MasonImporter::expectAndSkip(a_parser, "b_min");
    statements.maxBatchSizes = getIndexed(a_parser, "b_max");
    // reduceAllByOne returns its vector by value, so the list lives through the whole loop
    // although its argument is a temporary. Numbers repeated in S collapse in the set.
    for (int const operation : MasonImporter::reduceAllByOne(MasonImporter::expectAndGet(a_parser, "S"))) {
        if (operation < 0 || static_cast<std::uint64_t>(operation) >= nmbOperations) {
            a_parser.throwException(concat("Operation number ", std::int64_t{operation} + 1,
                                           " of S is outside 1 to ", nmbOperations));
        }
        statements.batchingOperations.insert(operation);
    }
    statements.recipes = MasonImporter::reduceAllByOne(
        getIndexed(a_parser, "recipe_number", nmbOperations, "the number of operations"));
    std::vector<int> const nmbRecipes = MasonImporter::expectAndGet(a_parser, "num_recipe");
    // front() below needs at least one value.
    if (nmbRecipes.empty()) {
        a_parser.throwException("num_recipe has no value");
    }
    statements.nmbRecipes = nmbRecipes.front();
    if (nmbRecipes.size() > 1) {
        BASE_LOG(getLogger(), warning) << a_fileName << ", line " << a_parser.getLineNumber()
                                       << ": num_recipe holds " << nmbRecipes.size()
                                       << " values, the first one is read: " << nmbRecipes.front();
    }
    statements.batchDurations = toDurations(a_parser, getIndexed(a_parser, "delta"), "delta");
    MasonImporter::expectAndSkip(a_parser, "recipe_toolgroup");
    MasonImporter::expectAndSkip(a_parser, "BN");
    MasonImporter::expectAndSkip(a_parser, "BN_recipe");
    MasonImporter::expectAndSkip(a_parser, "BN_Rsub");
    statements.nmbMachines = getIndexed(a_parser, "m_k");
    std::uint64_t totalNmbMachines = 0;
    for (std::size_t group = 0; group < statements.nmbMachines.size(); ++group) {
        // Refused here because machinesOf and numberBatchingMachines cast the counts to unsigned,
        // where -1 would become a huge number.
        if (statements.nmbMachines[group] < 0) {
            a_parser.throwException(
                concat("m_k of tool group ", group + 1, " is negative: ", statements.nmbMachines[group]));
        }
        totalNmbMachines += static_cast<std::uint64_t>(statements.nmbMachines[group]);
    }
    assertWithinLimit(a_parser, totalNmbMachines, "Number of machines");
    MasonImporter::expectAndSkip(a_parser, "batch_flag");
    statements.setupRowMaxima = MasonImporter::getSetupRowMaxima(a_parser, a_fileName);
    return statements;
}

// The number of machines of the operation's tool group.
unsigned machinesOf(Statements const& a_statements, std::int64_t a_group, std::int64_t a_operation) {
    // The group is -1 if o has a gap or a 0 for this operation: removeExplicitIndices fills gaps
    // with 0 and reduceAllByOne lowers them. It is caught here to name the line of o, because
    // valueAt would name that of m_k.
    if (a_group < 0) {
        raiseInLine(LINE_O, concat("Tool group ", a_group + 1, " of operation ", a_operation + 1, " is below 1"));
    }
    return static_cast<unsigned>(
        valueAt(a_statements.nmbMachines, a_group, LINE_M_K, "m_k", "tool group", a_group + 1));
}

// The machines of the batching tool groups, by which batch families are
// numbered: by machine, then by recipe.
struct BatchingMachines {
    std::map<int, unsigned> machinesBefore;  // B(g): machines of the batching groups before g
    std::uint64_t nmbMachines = 0;
};

// Numbers the machines of the tool groups that operations in S use, in ascending group order and
// without holes. If groups 0 and 2 are batching and have 2 and 3 machines, machinesBefore is {0:
// 0, 2: 2} and nmbMachines is 5; the machines of group 1 are not counted.
BatchingMachines numberBatchingMachines(Statements const& a_statements, std::string const& a_fileName) {
    std::set<int> batchingGroups;
    for (int const operation : a_statements.batchingOperations) {
        int const group =
            valueAt(a_statements.toolGroups, operation, LINE_O, "o", "operation", std::int64_t{operation} + 1);
        // Called for its check alone: it raises unless the group has an entry in m_k, which the
        // unchecked access in the next loop depends on.
        machinesOf(a_statements, group, operation);
        batchingGroups.insert(group);
    }
    BatchingMachines batching;
    for (int const group : batchingGroups) {
        batching.machinesBefore[group] = static_cast<unsigned>(batching.nmbMachines);
        batching.nmbMachines += static_cast<unsigned>(a_statements.nmbMachines[static_cast<std::size_t>(group)]);
    }
    // Without batching operations these checks are skipped: nmbMachines is then 0,
    // addBatchFamilies adds nothing and addJobs looks up no recipe.
    if (!batchingGroups.empty()) {
        std::vector<int> const& maxBatchSizes = a_statements.maxBatchSizes;
        // Both numbers must agree because addJobs multiplies by num_recipe to find a family, while
        // addBatchFamilies creates one family per value of b_max. A difference would make
        // operations point at the wrong families.
        if (a_statements.nmbRecipes < 0 || static_cast<std::size_t>(a_statements.nmbRecipes) != maxBatchSizes.size()) {
            raiseInLine(LINE_NUM_RECIPE, concat("num_recipe is ", a_statements.nmbRecipes, " but b_max has ",
                                                maxBatchSizes.size(), " values"));
        }
        // One batch family per batching machine and recipe, all created later.
        assertWithinLimit(a_fileName, batching.nmbMachines * maxBatchSizes.size(),
                          concat(batching.nmbMachines, " batching machines and ", maxBatchSizes.size(),
                                 " recipes need ", batching.nmbMachines * maxBatchSizes.size(), " batch families"));
        for (std::size_t recipe = 0; recipe < maxBatchSizes.size(); ++recipe) {
            // A negative value would wrap around in the unsigned casts of addBatchFamilies. A gap
            // in b_max was filled with 0 and is refused by the next check.
            if (maxBatchSizes[recipe] < 0) {
                raiseInLine(LINE_B_MAX,
                            concat("b_max of recipe ", recipe + 1, " is negative: ", maxBatchSizes[recipe]));
            }
            // The model refuses a batch family that takes no job.
            if (maxBatchSizes[recipe] == 0) {
                raiseInLine(LINE_B_MAX, concat("b_max of recipe ", recipe + 1, " is 0, expected 1 or more"));
            }
        }
    }
    return batching;
}

// The machines of every tool group; returns the index of each group's first.
std::vector<unsigned> addResources(std::vector<int> const& a_nmbMachines, scheduler::Scenario& a_scenario) {
    // Machine counts of 2, 0 and 3 give 0, 2, 2 for an empty scenario, with resources 0 to 4
    // created. addJobs adds the machine's place in its group to this index, so the resources of a
    // group must stay adjacent.
    std::vector<unsigned> firstResources;
    for (std::size_t group = 0; group < a_nmbMachines.size(); ++group) {
        firstResources.push_back(static_cast<unsigned>(a_scenario.m_resources.size()));
        for (int machine = 1; machine <= a_nmbMachines[group]; ++machine) {
            scheduler::Resource resource;
            resource.m_initialSetupFamilyIndex = 0;
            resource.m_identifier = concat("ToolGroup ", group + 1, " Machine ", machine);
            a_scenario.m_resources.push_back(std::move(resource));
        }
    }
    return firstResources;
}

// The dates and weight of each job and its steps, each step one
// single-operation chain per machine of its tool group.
void addJobs(Statements const& a_statements, BatchingMachines const& a_batching,
             std::vector<unsigned> const& a_firstResources, std::string const& a_fileName,
             scheduler::Scenario& a_scenario) {
    int const nmbRecipes = a_statements.nmbRecipes;
    // 0-based and running on across all jobs. Starting at 1 passes over operation number 1, and
    // the inner loop stops before each job's last operation, so neither becomes a step. If the
    // first two jobs in N have V of 5 and 9, they get operations 2 to 4 and 6 to 8. Since the jobs
    // follow the order of N, V has to grow in that order.
    std::int64_t position = 1;
    std::uint64_t nmbAlternatives = 0;
    for (int const job : a_statements.jobNumbers) {
        std::size_t const jobIndex = static_cast<std::size_t>(job);
        std::int64_t const jobNumber = std::int64_t{job} + 1;
        scheduler::Job& schedulerJob = a_scenario.m_jobs[jobIndex];
        // A list that ends before this job raises in valueAt, whereas a gap inside the list was
        // filled with 0 and is taken as that value.
        schedulerJob.m_weight = valueAt(a_statements.weights, job, LINE_W, "w", "job", jobNumber);
        schedulerJob.m_releaseDate =
            base::PointInTime(valueAt(a_statements.releaseDates, job, LINE_R, "r", "job", jobNumber));
        // The job is initiated at its release date, which the model wants not negative.
        if (schedulerJob.m_releaseDate < base::PointInTime(0)) {
            raiseInLine(LINE_R, concat("r of job ", jobNumber, " is negative: ",
                                       schedulerJob.m_releaseDate.getSeconds()));
        }
        schedulerJob.m_initiationDate = schedulerJob.m_releaseDate;
        int const jobEnd = valueAt(a_statements.jobEnds, job, LINE_V, "V", "job", jobNumber);
        // A smaller V would reach back into operations already passed. Equality is accepted and
        // gives a job without steps: for the first job that is V = 2. A gap in V shows up here as
        // 0.
        if (jobEnd < position) {
            raiseInLine(LINE_V, concat("V of job ", jobNumber, " is ", std::int64_t{jobEnd} + 1, ", expected at least ",
                                       position + 1));
        }
        OperationAppender appender(schedulerJob.m_operations);
        appender.separate();
        for (; position < jobEnd; ++position) {
            std::int64_t const operationNumber = position + 1;
            int const group = valueAt(a_statements.toolGroups, position, LINE_O, "o", "operation", operationNumber);
            unsigned const nmbGroupMachines = machinesOf(a_statements, group, position);
            bool const batching = a_statements.batchingOperations.count(static_cast<int>(position)) != 0;
            scheduler::Operation operation;
            unsigned recipe = 0;  // of a batching operation
            if (batching) {
                // A batching operation takes its duration from delta of its recipe, and p is not
                // consulted for it. The range check has to precede the cast to unsigned, because a
                // gap in recipe_number arrives here as -1.
                int const recipeIndex = valueAt(a_statements.recipes, position, LINE_RECIPE_NUMBER, "recipe_number",
                                                "operation", operationNumber);
                if (recipeIndex < 0 || recipeIndex >= nmbRecipes) {
                    raiseInLine(LINE_RECIPE_NUMBER, concat("Recipe ", std::int64_t{recipeIndex} + 1, " of operation ",
                                                           operationNumber, " is outside 1 to ", nmbRecipes));
                }
                recipe = static_cast<unsigned>(recipeIndex);
                operation.m_processingDuration = valueAt(a_statements.batchDurations, recipeIndex, LINE_DELTA, "delta",
                                                         "recipe", std::int64_t{recipeIndex} + 1);
            } else {
                operation.m_processingDuration =
                    valueAt(a_statements.processingDurations, position, LINE_P, "p", "operation", operationNumber);
            }
            // The count runs on over all jobs and is checked before the copies of this operation
            // are made, so the limit holds for the whole scenario and not just for one job.
            nmbAlternatives += nmbGroupMachines;
            assertWithinLimit(a_fileName, nmbAlternatives,
                              concat("The operations up to number ", operationNumber, " have ", nmbAlternatives,
                                     " alternative machines"));
            unsigned const firstResource = a_firstResources[static_cast<std::size_t>(group)];
            for (unsigned machine = 0; machine < nmbGroupMachines; ++machine) {
                scheduler::Operation machineOperation = operation;
                scheduler::ResourceDemand demand(firstResource + machine, false);
                if (batching) {
                    // Must match the order in which addBatchFamilies creates the families. With 2
                    // machines before the group, machine 1 in it, 4 recipes and recipe 3, the
                    // index is (2 + 1) * 4 + 3 = 15. The at() finds its key because
                    // numberBatchingMachines entered the group of each operation in S.
                    machineOperation.m_batchFamilyIndex =
                        (a_batching.machinesBefore.at(group) + machine) * static_cast<unsigned>(nmbRecipes) + recipe;
                } else {
                    // The number is at least 2 here and so cannot meet family 0. It is at most the
                    // number of operations, because the lookup in o succeeded and o's indices are
                    // bounded by that number, so it stays within the families addSetupTimes
                    // creates.
                    demand.m_setupFamilyIndex = static_cast<unsigned>(operationNumber);
                }
                machineOperation.m_resources.push_back(demand);
                // Comes before each append so that every machine's copy starts a chain of its own;
                // the separate() after the loop ends the step.
                appender.initializeMovableComponent();
                appender.append(std::move(machineOperation));
            }
            appender.separate();
        }
        schedulerJob.m_dueDate = base::PointInTime(valueAt(a_statements.dueDates, job, LINE_D, "d", "job", jobNumber));
        // Passes over the operation at jobEnd, so the next job starts right behind it.
        position = std::int64_t{jobEnd} + 1;
    }
}

// One batch family per batching machine and recipe.
void addBatchFamilies(std::uint64_t a_nmbBatchingMachines, std::vector<int> const& a_maxBatchSizes,
                      scheduler::Scenario& a_scenario) {
    // Machines form the outer loop and recipes the inner one, as the index computed in addJobs
    // expects: with 4 recipes, families 0 to 3 belong to the first machine and 4 to 7 to the
    // second. Swapping the loops would mix them up without any error.
    for (std::uint64_t machine = 0; machine < a_nmbBatchingMachines; ++machine) {
        for (int const maxBatchSize : a_maxBatchSizes) {
            scheduler::BatchFamily batchFamily;
            batchFamily.m_maxNmbJobsPerBatch = static_cast<unsigned>(maxBatchSize);
            batchFamily.m_maxNmbItemsPerBatch = static_cast<unsigned>(maxBatchSize);
            a_scenario.m_batchFamilies.push_back(std::move(batchFamily));
        }
    }
}

// Setup family 0 is the machines' initial state, family s belongs to
// operation number s; none has constraints. Every non-batching operation is
// lengthened by the largest setup time of its row.
void addSetupTimes(std::uint64_t a_nmbOperations, std::vector<base::Duration> const& a_setupRowMaxima,
                   scheduler::Scenario& a_scenario) {
    a_scenario.m_setupFamilies.resize(a_nmbOperations + 1);
    BASE_LOG(getLogger(), info) << "Patching processing durations to include setup times.";
    for (scheduler::Job& job : a_scenario.m_jobs) {
        for (scheduler::Operation& operation : job.m_operations) {
            // Batching operations carry no setup family and keep their duration. The test for
            // emptiness must come first, since front() of an empty vector is undefined.
            if (operation.m_resources.empty() || !operation.m_resources.front().m_setupFamilyIndex) {
                continue;
            }
            unsigned const setupFamily = *operation.m_resources.front().m_setupFamilyIndex;
            // Row s is stored at index s - 1. Operation 7 with 40 seconds and a row maximum of 25
            // ends up with 65, on each of its machines, as all copies carry the same family.
            // Operations beyond the last row are left as they are. A second run over the same
            // scenario would add the times again.
            if (setupFamily >= 1 && setupFamily <= a_setupRowMaxima.size()) {
                operation.m_processingDuration += a_setupRowMaxima[setupFamily - 1];
            }
        }
    }
}

}  // namespace

std::string MasonImporter::getFileFilter() const { return "*.dat"; }

bool MasonImporter::canRead(boost::filesystem::path const& a_path) const {
    // The comparison is case-sensitive, so ".DAT" is refused, and the file's first line is not
    // read in that case.
    if (a_path.extension().string() != ".dat") {
        return false;
    }
    boost::optional<std::string> const firstLine = readFirstLine(a_path);
    // The prefix has exactly 9 characters, and a shorter line compares as unequal. This is
    // stricter than expect, which tolerates other spacing around the name.
    return firstLine && firstLine->compare(0, 9, "set N := ") == 0;
}

std::vector<scheduler::Request> MasonImporter::getRequests(std::istream& a_stream, std::string const& a_fileName) {
    assertReadable(a_stream);

    scheduler::Request request;
    request.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction();
    request.m_objectiveFunction.m_totalWeightedTardiness = scheduler::CriterionImpact(0, 1.0);
    scheduler::Scenario& scenario = request.m_scenario;

    LineParser parser(a_stream);
    Statements const statements = readStatements(parser, a_fileName);
    // Sized before addJobs, which writes to the entry of each job number instead of appending.
    scenario.m_jobs.resize(statements.jobNumbers.size());
    BatchingMachines const batching = numberBatchingMachines(statements, a_fileName);
    std::vector<unsigned> const firstResources = addResources(statements.nmbMachines, scenario);
    addJobs(statements, batching, firstResources, a_fileName, scenario);
    addBatchFamilies(batching.nmbMachines, statements.maxBatchSizes, scenario);
    addSetupTimes(statements.nmbOperations, statements.setupRowMaxima, scenario);

    for (std::size_t jobIndex = 0; jobIndex < scenario.m_jobs.size(); ++jobIndex) {
        // Entries are ordered by job number whatever the order of N, so the name carries the
        // number used in the file.
        scenario.m_jobs[jobIndex].m_identifier = concat("Job ", jobIndex + 1);
    }
    std::vector<scheduler::Request> requests;
    requests.push_back(std::move(request));
    return requests;
}

// Accepts "set NAME :=" or "param NAME :=" and leaves the stream right behind the '=', where
// expectAndGet goes on. Blanks in the name and between ':' and '=' are dropped, so "param d : ="
// passes for d.
void MasonImporter::expect(LineParser const& a_parser, std::istream& a_line, std::string const& a_name) {
    std::string keyword;
    a_line >> keyword;
    if (keyword != "set" && keyword != "param") {
        a_parser.throwException("Unknown beginning of line: " + shownToken(keyword));
    }
    std::string name;
    char character = 0;
    while (true) {
        if (!a_line.get(character)) {
            a_parser.throwException("Unexpected end of stream.");
        }
        if (character == ':') {
            break;
        }
        // std::isspace is undefined for negative values other than EOF, which a plain char can
        // hold for non-ASCII text, hence the cast.
        if (!std::isspace(static_cast<unsigned char>(character))) {
            name.push_back(character);
        }
    }
    if (name != a_name) {
        a_parser.throwException("Unexpected name " + shownToken(name) + ", expected: " + a_name);
    }
    // At the end of the line the colon is what was found.
    char assignment = ':';
    if (a_line >> character) {
        assignment = character;
    }
    if (assignment != '=') {
        a_parser.throwException("Expected assignment (=), found: " + shownToken(std::string(1, assignment)));
    }
}

void MasonImporter::expectAndSkip(LineParser& a_parser, std::string const& a_name) {
    // The line is taken even though its values are not looked at; otherwise the next statement
    // would be compared with this one's name.
    std::istringstream line(takeStatementLine(a_parser));
    expect(a_parser, line, a_name);
}

std::vector<int> MasonImporter::expectAndGet(LineParser& a_parser, std::string const& a_name) {
    std::istringstream line(takeStatementLine(a_parser));
    expect(a_parser, line, a_name);
    std::string const text{std::istreambuf_iterator<char>(line), std::istreambuf_iterator<char>()};
    std::vector<int> values;
    std::string::size_type position = 0;
    std::int64_t value = 0;
    std::string digits;
    // "3 5 ;" gives {3, 5}, and a statement without values gives an empty vector, which is no
    // error here. The scan works in 64 bits, so numbers outside int are caught before the cast.
    for (IntegerScan scan = scanInteger(text, position, value, &digits); scan != IntegerScan::None;
         scan = scanInteger(text, position, value, &digits)) {
        if (scan == IntegerScan::TooLarge || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max()) {
            a_parser.throwException(concat("Value ", shownToken(digits), " of ", a_name, " is out of range"));
        }
        values.push_back(static_cast<int>(value));
    }
    // The list ends at the end of the line or at a closing ';'.
    std::string const rest = textFrom(text, position);
    if (!isClosing(rest)) {
        a_parser.throwException("Unexpected text after the values of " + a_name + ": '" + shownToken(rest) + "'");
    }
    return values;
}

// Turns index and value pairs into a vector whose element i - 1 belongs to index i: {1, 5, 3, 7}
// becomes {5, 0, 7}. For a repeated index the last value wins. Indices below 1 are refused since
// they would wrap around when used as a position.
std::vector<int> MasonImporter::removeExplicitIndices(std::vector<int> const& a_indexedValues) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < a_indexedValues.size(); i += 2) {
        if (a_indexedValues[i] < 1) {
            throw std::out_of_range(concat("Index ", a_indexedValues[i], " is below 1"));
        }
        length = std::max(length, static_cast<std::size_t>(a_indexedValues[i]));
    }
    std::vector<int> dense(length, 0);
    // The condition i + 1 < size leaves out a last index without a value; its entry exists but
    // stays 0.
    for (std::size_t i = 0; i + 1 < a_indexedValues.size(); i += 2) {
        dense[static_cast<std::size_t>(a_indexedValues[i]) - 1] = a_indexedValues[i + 1];
    }
    return dense;
}

std::vector<int> MasonImporter::reduceAllByOne(std::vector<int>&& a_numbers) {
    for (int& number : a_numbers) {
        // Lowering the smallest int would overflow, which is undefined. Left as it is, it is still
        // negative and fails the same range checks.
        if (number != std::numeric_limits<int>::min()) {
            --number;
        }
    }
    // The parameter is a named rvalue reference; std::move hands its storage to the returned
    // vector instead of relying on the language version to avoid a copy.
    return std::move(a_numbers);
}

std::vector<base::Duration> MasonImporter::getSetupRowMaxima(LineParser& a_parser, std::string const& a_fileName) {
    std::istringstream head(takeStatementLine(a_parser));
    std::string word;
    head >> word;
    if (word != "param") {
        a_parser.throwException("Expected param, found " + shownToken(word));
    }
    word.clear();
    head >> word;
    // The colon must be attached to the word: "setup :" is refused.
    if (word != "setup:") {
        a_parser.throwException("Expected setup:, found " + shownToken(word));
    }
    std::string const labels{std::istreambuf_iterator<char>(head), std::istreambuf_iterator<char>()};
    // Only the number of labels matters, not their values. It sets both the rows and the columns:
    // "param setup: 1 2 3 :=" asks for three rows of three values.
    std::size_t nmbLabels = 0;
    std::string::size_type position = 0;
    std::int64_t label = 0;
    std::string digits;
    for (IntegerScan scan = scanInteger(labels, position, label, &digits); scan != IntegerScan::None;
         scan = scanInteger(labels, position, label, &digits)) {
        if (scan == IntegerScan::TooLarge) {
            a_parser.throwException(concat("Column label ", shownToken(digits), " of the setup table is out of range"));
        }
        ++nmbLabels;
    }
    // The labels end at ":=" (or the line's end); other text ends them too.
    std::string const afterLabels = textFrom(labels, position);
    if (!afterLabels.empty() && afterLabels.compare(0, 2, ":=") != 0) {
        bool const followsLabel = nmbLabels > 0 && labels.find_first_of(" \t\n\v\f\r", position) != position;
        warnIgnored(a_fileName, "Text after the column labels of the setup table",
                    UnreadText{a_parser.getLineNumber(), afterLabels,
                               followsLabel ? digits : std::string()});
    }

    // Row k belongs to operation number k whatever its label; a row whose label
    // cannot be read counts as zeros, missing values as 0.
    std::vector<base::Duration> maxima;
    SetupRowWarnings warnings(a_fileName);
    for (std::size_t row = 0; row < nmbLabels; ++row) {
        if (!a_parser) {
            a_parser.getLine();
            a_parser.throwException(concat("Expected row ", row + 1, " of ", nmbLabels, " of the setup table"));
        }
        maxima.push_back(readSetupRow(a_parser, warnings, row + 1, nmbLabels));
    }
    warnings.tell();

    // Nothing after the table is read but its closing ';'.
    while (a_parser) {
        std::string const line = a_parser.getLine();
        if (!isClosing(textFrom(line, 0))) {
            warnIgnored(a_fileName, "Text after the setup table",
                        UnreadText{a_parser.getLineNumber(), textFrom(line, 0), std::string()});
            break;
        }
    }
    return maxima;
}

}  // namespace importer
