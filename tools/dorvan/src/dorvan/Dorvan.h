#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <unordered_set>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "dorvan/FailureList.h"
#include "dorvan/OutputNames.h"
#include "scheduler/model/Request.h"

namespace dorvan {

class Arguments;

// The batch runner's driver: walks the input tree, optionally crosses every
// request with every parameter set, schedules each request under the time
// limit and lays out the results in an output tree that mirrors the input.
// A file or request that fails is reported, naming it, and the run goes on.
class Dorvan {
public:
    // Receives a request's output path (relative to the output directory),
    // the text that names its input file and the request in messages, and the
    // request.
    using RequestCallback =
        std::function<void(boost::filesystem::path const&, std::string const&, scheduler::Request)>;

    // The most worker threads a request may ask for; more are capped, with a warning.
    static constexpr unsigned maxNmbThreads = 256;

    // The arguments must outlive the object.
    explicit Dorvan(Arguments const& a_arguments);

    // Does the whole work. Returns 0 when every file and request succeeded;
    // otherwise prints the failed ones with their reasons on std::cerr and
    // returns 1; after SIGINT or SIGTERM returns 128 plus the signal's number.
    // A run that did nothing fails: no parameter set, no input file that a
    // reader takes, a file that gives no request, a request without a stored
    // result. Files of the input that no reader takes are counted and named
    // in one line on std::cerr, without failing the run.
    int run();

    // Runs every request of the input tree under the parameter set in the
    // file; warns and returns when the entry is not a parameter file.
    void run(boost::filesystem::path const& a_parameterFile);

    void forEachRequest(RequestCallback const& a_callback);
    void forEachRequestInFile(boost::filesystem::path const& a_root, boost::filesystem::path const& a_file,
                              RequestCallback const& a_callback);

    // The part of the path below the root, both resolved as the system does
    // (base::RunFiles::resolve).
    static boost::filesystem::path getPathSuffix(boost::filesystem::path const& a_root,
                                                 boost::filesystem::path const& a_path);
    static std::uint32_t generateRandomSeed();

    // Stores, schedules and reports one request; a_subject names it in
    // messages. Failed result writes are recorded; other failures throw.
    void runRequest(boost::filesystem::path const& a_outputPath, scheduler::Request const& a_request,
                    std::string const& a_subject);

    dorvan::FailureList const& getFailures() const { return m_failures; }

    // The most files that no reader takes named in the end-of-run line; the rest are counted.
    static constexpr std::size_t MAX_NMB_NAMED_FILES = 10;

private:
    void runWithParameters(boost::filesystem::path const& a_outputPrefix, scheduler::Parameters const* a_parameters,
                           boost::filesystem::path const& a_parameterFile);
    // Records the failure for the summary, which is its report on standard
    // error, and writes it as a report record for the other sinks
    // (base::log::writeReportRecord).
    void fail(std::string const& a_subject, std::string const& a_reason);
    // True for a regular file (links followed); otherwise records the entry as
    // skipped with a warning and returns false.
    bool isReadable(boost::filesystem::path const& a_entry);

    // Why the input walks found no file to read, for the run's failure.
    std::string describeMissingInput() const;
    // The line that counts and names the files of the input that no reader takes.
    void printNotTaken(std::ostream& a_stream) const;

    // What the walks of the input met, over all parameter sets.
    struct InputWalks {
        bool m_walked = false;
        bool m_isDirectory = false;
        boost::filesystem::path m_missingDirectory;  // the prefix's directory, when it is none
        std::size_t m_nmbTakenFiles = 0;
        // An entry was skipped or could not be read, or a directory could not be
        // listed: failures of their own.
        bool m_failed = false;
        std::vector<std::string> m_notTaken;  // in the order first met
        std::unordered_set<std::string> m_notTakenNames;
    };

    Arguments const& m_arguments;
    InputWalks m_input;
    unsigned m_nmbParameterFiles = 0;
    OutputNames m_outputNames;
    dorvan::FailureList m_failures;
    // What the last request run stored: what a stop reports.
    enum class Stored { nothing, anEarlierSchedule, itsBestSchedule };
    Stored m_stoppedRequestStored = Stored::nothing;
};

}  // namespace dorvan
