// Response sequences of single-threaded runs with iteration budgets, compared
// with fingerprints recorded from an earlier state of the engine: a change in
// how the engine computes must not change what it computes.
//
// Each response gives one line: its type, every indicator (doubles exactly, in
// hexadecimal), the counters and a hash of the schedule (operation intervals,
// critical flags, time-lag measures, setup intervals, target satisfactions).
// Per case the file holds a hash over the lines of all responses and the
// lines themselves except those of the many Updated responses.
//
// To record the fingerprints anew, run the test with the environment variable
// SCHEDULER_RECORD_FINGERPRINTS set to the file to write, and review the diff.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../construction/RandomRequests.h"
#include "../model/RequestFixtures.h"
#include "../move/NeighbourhoodRequests.h"
#include "../search/JobShopFixture.h"
#include "RecordingCallbacks.h"
#include "scheduler/schedule.h"

namespace scheduler {
namespace {

// The path is derived from the location of this source file, not from the working directory, so
// the source tree must be present when the test runs. For "/x/solver/FingerprintTest.cpp" it is
// "/x/solver/data/fingerprints.txt".
std::string fingerprintPath() {
    std::string const source(__FILE__);
    return source.substr(0, source.find_last_of('/')) + "/data/fingerprints.txt";
}

// A 64-bit FNV-1a hash. It depends on the order in which values are added, and any change to its
// steps invalidates all recorded fingerprints.
class Hash {
public:
    void add(std::uint64_t a_value) {
        // Shifting takes the lowest byte first whatever the byte order of the machine: 0x0102
        // feeds 02, then 01, then six zero bytes. The unsigned product wraps modulo 2 to the power
        // of 64, which is well defined.
        for (int byte = 0; byte < 8; ++byte) {
            m_value = (m_value ^ ((a_value >> (8 * byte)) & 0xffu)) * 0x100000001b3ull;
        }
    }
    // The bit pattern is hashed rather than a rounded value, so a difference in the last bit
    // counts, and so does the sign of a zero.
    void add(double a_value) {
        std::uint64_t bits = 0;
        static_assert(sizeof(bits) == sizeof(a_value));
        std::memcpy(&bits, &a_value, sizeof(bits));
        add(bits);
    }
    void add(base::Interval const& a_interval) {
        // Widening to a signed 64-bit value first fixes how negative seconds are represented; the
        // last cast selects the integer overload.
        add(static_cast<std::uint64_t>(static_cast<std::int64_t>(a_interval.getBegin().getSeconds())));
        add(static_cast<std::uint64_t>(static_cast<std::int64_t>(a_interval.getEnd().getSeconds())));
    }
    std::uint64_t get() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ull;
};

std::string fingerprint(Response const& a_response) {
    std::ostringstream line;
    Indicators const& i = a_response.m_indicators;
    Statistics const& s = a_response.m_statistics;
    // The makespan is written before hexfloat is set. The manipulator stays in force for the
    // doubles behind it, until defaultfloat ends it, and loses no digits, so no difference is
    // hidden by rounding. The order of the fields is part of the recorded format.
    line << static_cast<int>(a_response.m_type) << " | " << i.m_makespan.getSeconds() << std::hexfloat << ' '
         << i.m_weightedWaitingRatio << ' ' << i.m_totalWeightedCompletionTime << ' ' << i.m_totalWeightedTardiness
         << ' ' << i.m_maximumLateness << ' ' << i.m_nmbTimeLagViolations << ' ' << i.m_timeLagViolationSeverity << ' '
         << i.m_timeLagViolationExceedance << ' ' << i.m_totalScore << ' ' << i.m_overallTargetSatisfaction
         << std::defaultfloat << " | " << s.m_nmbImprovements << ' ' << s.m_nmbEvaluatedMoves << ' '
         << s.m_nmbImprovingMoves << ' ' << s.m_nmbMonotonicMoves << ' ' << s.m_nmbDeterioratingMoves << ' '
         << s.m_nmbConstructedSolutions << ' ' << s.m_completedComputation << " | ";
    Hash hash;
    for (ScheduledJob const& job : a_response.m_jobs) {
        // The number of operations separates the jobs. Without it, an operation moving from the
        // end of one job to the start of the next could leave the hashed sequence unchanged.
        hash.add(std::uint64_t{job.m_operations.size()});
        for (ScheduledOperation const& operation : job.m_operations) {
            // The braces give the argument the exact type of the integer overload; a plain
            // unsigned value would convert equally well to the double overload and be ambiguous.
            hash.add(std::uint64_t{operation.m_originalIndex});
            hash.add(operation.m_processingInterval);
            hash.add(std::uint64_t{operation.m_isCritical});
            hash.add(operation.m_timeLagViolationSeverity);
            hash.add(operation.m_timeLagViolationExceedance);
        }
    }
    for (ScheduledSetupInterval const& setup : a_response.m_setupIntervals) {
        hash.add(std::uint64_t{setup.m_resourceIndex});
        hash.add(setup.m_interval);
        hash.add(std::uint64_t{setup.m_precedingFamilyIndex});
        hash.add(std::uint64_t{setup.m_succeedingFamilyIndex});
    }
    for (TargetSatisfaction const& target : a_response.m_targetSatisfactions) {
        hash.add(target.m_scheduledVolume);
        hash.add(target.m_completionRate);
    }
    // A 64-bit value has at most 16 hexadecimal digits, so the padding gives every hash the same
    // width. The width applies to the next output only and is therefore set directly before the
    // hash.
    line << std::hex << std::setw(16) << std::setfill('0') << hash.get();
    return line.str();
}

// The requests: each exercises a part of the model.
std::vector<std::pair<std::string, Request>> requests() {
    // The order and the names matter: results are compared with the recorded file line by line, so
    // adding, removing or moving a request calls for a new recording.
    std::vector<std::pair<std::string, Request>> result;
    result.emplace_back("jobShop", test::randomJobShop(8, 4, 3));
    for (unsigned seed : {2u, 3u, 11u}) {
        // Alternative branches, acquisitions; seed 3 has batch families.
        Request r = test::randomNeighbourhoodRequest(seed, 6);
        result.emplace_back("neighbourhood" + std::to_string(seed), r);
    }
    for (unsigned seed : {4u, 9u}) {
        // Setup families, availability dates, unavailability periods, due dates.
        Request r = test::randomRequest(seed);
        // Gives tardiness an impact, so that the due dates influence what the searches prefer.
        r.m_objectiveFunction.m_totalWeightedTardiness = CriterionImpact(1, 1.0);
        result.emplace_back("setups" + std::to_string(seed), r);
    }
    {
        // Maximum time lags rated over latest start dates, due dates.
        Request r = test::randomJobShop(6, 3, 5);
        for (unsigned j = 0; j < r.m_scenario.m_jobs.size(); ++j) {
            // Separators without resources at both ends of the route bound the lag.
            Job& job = r.m_scenario.m_jobs[j];
            // A route of n operations becomes n + 2, with a default operation in front and another
            // behind.
            std::vector<Operation> operations{Operation()};
            operations.insert(operations.end(), job.m_operations.begin(), job.m_operations.end());
            operations.emplace_back();
            // The copied operations still carry successor indices from before the shift: the old
            // first one, now at index 1, would point to 1, itself. The loop links each operation
            // to the next, so three operations give 0-1-2-3-4; the last one keeps no successor.
            for (unsigned k = 0; k + 1 < operations.size(); ++k) {
                operations[k].m_successorOperations = {k + 1};
            }
            job.m_operations = operations;
            // The due dates are staggered by 20: 150 for the first job, 170 for the second.
            job.m_dueDate = base::PointInTime(150 + 20 * static_cast<int>(j));
            MaximumTimeLag lag;
            // The lag spans the whole route, from the front separator to the one at the end.
            lag.m_startOperationIndex = 0;
            lag.m_endOperationIndex = static_cast<unsigned>(operations.size() - 1);
            lag.m_maximumDuration = base::Duration(120);
            lag.m_ultimateDuration = base::Duration(250);
            job.m_maximumTimeLags.push_back(lag);
        }
        r.m_parameters.m_startDatePolicy = Parameters::StartDatePolicy::Latest;
        r.m_objectiveFunction.m_timeLagViolationSeverity = CriterionImpact(0, 1.0);
        r.m_objectiveFunction.m_makespan = CriterionImpact(1, 1.0);
        r.m_objectiveFunction.m_maximumLateness = CriterionImpact(1, 0.5);
        result.emplace_back("timeLags", r);
    }
    {
        // Batches, setups, unavailability, time lags, targets, scores, acquisitions.
        Request r = schedulerTest::makeRichRequest();
        result.emplace_back("rich", r);
    }
    return result;
}

// A named change to the parameters. The name becomes part of the case name, and the function is
// applied after the common settings, which it may override.
struct Search {
    std::string m_name;
    std::function<void(Parameters&)> m_set;
};

// The three hill climbing variants leave simulated annealing as they find it and rely on the
// caller having switched it off.
std::vector<Search> searches() {
    using Strategy = HillClimbingParameters::Strategy;
    return {
        {"bestImprovement",
         [](Parameters& p) {
             p.m_performHillClimbing = true;
             p.m_hillClimbingParameters.m_strategy = Strategy::BestImprovement;
         }},
        {"firstImprovement",
         [](Parameters& p) {
             p.m_performHillClimbing = true;
             p.m_hillClimbingParameters.m_strategy = Strategy::FirstImprovement;
         }},
        {"lateAcceptance",
         [](Parameters& p) {
             p.m_performHillClimbing = true;
             // Late acceptance has no strategy value of its own here: it is the stochastic
             // strategy with a history of length 3.
             p.m_hillClimbingParameters.m_strategy = Strategy::Stochastic;
             p.m_hillClimbingParameters.m_historyLength = 3;
             p.m_hillClimbingParameters.m_relativeIterationLimit = 40;
         }},
        {"annealing",
         [](Parameters& p) {
             // Hill climbing is switched off here because the common settings do not touch it.
             p.m_performHillClimbing = false;
             p.m_performSimulatedAnnealing = true;
             p.m_simulatedAnnealingParameters.m_initialTemperatureNmbSamples = 20;
             p.m_simulatedAnnealingParameters.m_coolingFactor = 0.95;
             p.m_simulatedAnnealingParameters.m_maxNmbOfNonimprovingMoves = 150;
         }},
    };
}

// Runs each request with both construction methods and all four searches: 8 requests, 2 methods
// and 4 searches give 64 cases. Each adds a header line followed by its listed responses.
std::vector<std::string> computeFingerprints() {
    // All types are wanted, so that the sequence hash also covers the kinds of response that are
    // not listed.
    std::set<ResponseType> const allTypes = {ResponseType::Incomplete, ResponseType::Initial,
                                             ResponseType::Updated,    ResponseType::Intermediate,
                                             ResponseType::Improved,   ResponseType::Final};
    std::vector<std::string> lines;
    for (auto const& [name, request] : requests()) {
        for (auto method : {ConstructionHeuristicParameters::Method::ListScheduling,
                            ConstructionHeuristicParameters::Method::GreedyJobInsertions}) {
            for (Search const& search : searches()) {
                // A fresh copy per case, so that the settings of one search do not leak into the
                // next.
                Request r = request;
                Parameters& p = r.m_parameters;
                // A single thread and a fixed seed keep the order of the responses and the random
                // choices the same from run to run.
                p.m_maxNmbThreads = 1;
                p.m_nmbInitialSolutions = 2;
                p.m_randomSeed = 7;
                p.m_constructionHeuristicParameters.m_method = method;
                // Must come before the setter of the search, which turns annealing on again for
                // the annealing case.
                p.m_performSimulatedAnnealing = false;
                search.m_set(p);
                std::string const caseName =
                    name + (method == ConstructionHeuristicParameters::Method::ListScheduling ? " list " : " greedy ") +
                    search.m_name;
                test::RecordingCallbacks callbacks(allTypes);
                schedule(r, callbacks);
                // Every response enters the hash of the sequence; all but the
                // frequent Updated ones are listed as well.
                std::vector<Response> const responses = callbacks.getResponses();
                Hash sequence;
                std::vector<std::string> listed;
                for (Response const& response : responses) {
                    std::string const line = fingerprint(response);
                    for (char const c : line) {
                        // The cast to unsigned char keeps the hash independent of whether char is
                        // signed on the platform.
                        sequence.add(std::uint64_t{static_cast<unsigned char>(c)});
                    }
                    if (response.m_type != ResponseType::Updated) {
                        listed.push_back(line);
                    }
                }
                std::ostringstream header;
                // The number of responses is written before the stream switches to hexadecimal, so
                // it reads as decimal. The leading "# " marks a header for the comparison;
                // fingerprint lines start with the number of the response type instead.
                header << "# " << caseName << ": " << responses.size() << " responses, sequence " << std::hex
                       << std::setw(16) << std::setfill('0') << sequence.get();
                lines.push_back(header.str());
                lines.insert(lines.end(), listed.begin(), listed.end());
            }
        }
    }
    return lines;
}

// Guards the value of the comparison: if a change to the shared request generators removed a
// feature, the fingerprints would no longer cover it. The features are looked for over all
// requests together, not in each one.
TEST(Fingerprint, RequestsExerciseEveryFeature) {
    bool batches = false;
    bool alternatives = false;
    bool setups = false;
    bool unavailability = false;
    bool lags = false;
    bool targets = false;
    for (auto const& [name, request] : requests()) {
        Scenario const& s = request.m_scenario;
        batches = batches || !s.m_batchFamilies.empty();
        setups = setups || !s.m_setupFamilies.empty();
        targets = targets || !s.m_targetDemand.m_targets.empty();
        for (Resource const& resource : s.m_resources) {
            unavailability = unavailability || !resource.m_unavailabilityPeriods.empty();
        }
        for (Job const& job : s.m_jobs) {
            lags = lags || !job.m_maximumTimeLags.empty();
            for (Operation const& operation : job.m_operations) {
                // More than one successor means that the route branches.
                alternatives = alternatives || operation.m_successorOperations.size() > 1;
            }
        }
    }
    EXPECT_TRUE(batches && alternatives && setups && unavailability && lags && targets);
}

// Setting the environment variable adds the writing of a file but does not skip the comparison,
// which then runs against the file beside the sources.
TEST(Fingerprint, ResponsesEqualTheRecordedOnes) {
    std::vector<std::string> const lines = computeFingerprints();
    if (char const* const recordPath = std::getenv("SCHEDULER_RECORD_FINGERPRINTS")) {
        // The stream is closed at the end of this block, before the recorded file is opened, so
        // both may be the same file.
        std::ofstream out(recordPath);
        for (std::string const& line : lines) {
            out << line << '\n';
        }
        ASSERT_TRUE(out.good()) << recordPath;
    }
    std::ifstream in(fingerprintPath());
    ASSERT_TRUE(in.good()) << fingerprintPath();
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);) {
        recorded.push_back(line);
    }
    // Checked first so that the loop can index both lists. A missing or additional line is
    // reported here as a difference in size, without a case name.
    ASSERT_EQ(recorded.size(), lines.size());
    std::string caseName;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Searching backwards from position 0 can match only at the beginning, so this tests for
        // the header prefix.
        if (recorded[k].rfind("# ", 0) == 0) {
            caseName = recorded[k];
        }
        // Stops at the first difference. The header holds the hash of its whole case, so a changed
        // response normally shows up there already, even if it is an Updated one that is not
        // listed. Line numbers count from 1, as in an editor.
        ASSERT_EQ(recorded[k], lines[k]) << caseName << ", line " << k + 1;
    }
}

}  // namespace
}  // namespace scheduler
