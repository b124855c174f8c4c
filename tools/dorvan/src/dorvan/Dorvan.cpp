/*
 * Combines parameter sets with the requests found under the input path and stores the schedules
 * computed for them. Control nests: run() goes through the parameter files, the input is walked
 * again for each set that loads, the files that a reader takes yield requests, and a callback
 * applies the parameters and computes. A failure of one directory, file or request is collected in
 * m_failures while the batch goes on; the list is printed at the end and decides between exit
 * codes 0 and 1. What the walks learn about the input gathers in m_input, and m_outputNames keeps
 * result names apart across the whole run.
 */
#include "dorvan/Dorvan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>

#include "base/archive/persistence.h"
#include "base/core/AssertionChecker.h"
#include "base/core/DeferredExceptionLog.h"
#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/files/RunFiles.h"
#include "base/run/LicenseReference.h"
#include "dorvan/Arguments.h"
#include "base/files/fileAccess.h"
#include "base/files/regularFile.h"
#include "base/progress/Progress.h"
#include "base/run/Interruption.h"
#include "dorvan/Logging.h"
#include "dorvan/StoringCallbacks.h"
#include "dorvan/newFile.h"
#include "importer/Collection.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/schedule.h"

namespace dorvan {

namespace fs = boost::filesystem;

namespace {

// For a base::DeferredExceptionLog under which no exception raised on the
// thread is logged where it arises: its catcher logs each failure once, with
// its subject.
constexpr base::DeferredExceptionLog::Takes ALL_EXCEPTIONS = &base::DeferredExceptionLog::takes<std::exception>;

// "b.parameters.xml" passes: its extension is ".xml", and its stem "b.parameters" has the
// extension ".parameters". A plain "parameters.xml" does not, as its stem has no extension. The
// comparison is case-sensitive.
bool isParameterFile(fs::path const& a_path) {
    return a_path.extension() == ".xml" && a_path.stem().extension() == ".parameters";
}

// A refusal names the place in the file; the caller names the file and logs it.
scheduler::Parameters loadParameters(fs::path const& a_file) {
    scheduler::Parameters parameters;
    base::readRegularFile(a_file, [&parameters](std::istream& a_document) {
        base::persistence::loadFromStream(a_document, parameters);
    });
    return parameters;
}

// Every directory may hold what a walk looks for.
bool anyDirectory(fs::path const&) { return true; }

// Walks the tree in pre-order, in directory-listing order, handing every
// entry with its own (link) status to the visitor. Does not descend into
// links to directories, nor into the skipped directory, whose entries are not
// visited either, nor into a directory for which a_descends is false (it is
// still visited). A directory that cannot be listed goes to a_onError with
// the reason, and the walk goes on; an interruption ends it.
template <typename Visitor, typename OnError, typename Descends = bool (*)(fs::path const&)>
void walk(fs::path const& a_root, fs::path const& a_skippedDirectory, Visitor&& a_visitor, OnError&& a_onError,
          Descends&& a_descends = anyDirectory) {
    std::string reason;
    bool const listed = base::visitDirectory(
        a_root,
        [&](fs::path const& a_entry) {
            // Polled before each entry, so a stop that came while the previous entry was computed
            // ends this listing. The outer levels of the recursion end in the same way at their
            // own next entry.
            if (base::Interruption::isRequested()) {
                return false;
            }
            boost::system::error_code error;
            // The status of the link itself, so a link to a directory takes the else branch: it is
            // visited but not entered, and links that form a loop cannot trap the walk. An entry
            // whose status cannot be read goes there too, and the visitor has to examine it.
            fs::file_status const linkStatus = fs::symlink_status(a_entry, error);
            if (linkStatus.type() == fs::directory_file) {
                boost::system::error_code ignored;
                // Compares the directories themselves, not their spelling, so "./out" and an
                // absolute path to it match. If the output directory lies in the input tree, this
                // keeps files stored for one parameter set from being read as input for the next.
                if (!a_skippedDirectory.empty() && fs::equivalent(a_entry, a_skippedDirectory, ignored)) {
                    return true;
                }
                a_visitor(a_entry, linkStatus);
                if (a_descends(a_entry)) {
                    walk(a_entry, a_skippedDirectory, a_visitor, a_onError, a_descends);
                }
            } else {
                a_visitor(a_entry, linkStatus);
            }
            return true;
        },
        reason);
    // Reports this directory alone. The caller one level up continues with its next entry, so an
    // unlistable subdirectory costs just its own contents.
    if (!listed) {
        a_onError(a_root, reason);
    }
}

}  // namespace

// Arguments cannot be copied, so it is held by reference and must outlive this object; main
// declares it first for that reason.
Dorvan::Dorvan(Arguments const& a_arguments) : m_arguments(a_arguments) {}

// Returns 0 if no failure was recorded, 1 if there was one, and the signal's exit code after an
// interruption, whether or not there were failures as well.
int Dorvan::run() {
    // For --version and --license the Arguments constructor returns early and leaves the paths
    // empty, so both must be answered before a path is used.
    if (m_arguments.m_version) {
        std::cout << dorvan::versionText();
        return 0;
    }
    if (m_arguments.m_license) {
        std::cout << base::LicenseReference::getInstance() << std::endl;
        return 0;
    }
    fs::path const& parameters = m_arguments.m_parameters;
    // Without parameter sets the requests keep the parameters they were read with, and the empty
    // prefix puts the results directly under the output directory.
    if (parameters.empty()) {
        runWithParameters(fs::path(), nullptr, fs::path());
    } else if (fs::is_directory(parameters)) {
        // The link status is not needed here: run(a_entry) judges an entry by its name first and
        // then by the file the path leads to.
        walk(
            parameters, fs::path(), [this](fs::path const& a_entry, fs::file_status) { run(a_entry); },
            [this](fs::path const& a_directory, std::string const& a_reason) {
                fail(base::stringtools::concat(a_directory), "Cannot list the directory: " + a_reason);
            });
        // The counter rises on a matching name, before the file is examined or loaded. A directory
        // whose sets are all broken therefore reports their own failures and not this one as well.
        if (m_nmbParameterFiles == 0 && !base::Interruption::isRequested()) {
            fail(base::stringtools::concat(parameters),
                 "No parameter set: no file in the directory is named *.parameters.xml");
        }
    } else if (!fs::is_regular_file(parameters)) {
        fail(base::stringtools::concat(parameters), "Skipped: not a directory nor a regular file");
    } else if (!isParameterFile(parameters)) {
        fail(base::stringtools::concat(parameters),
             "Not a parameter set: the name does not end in \".parameters.xml\"");
    } else {
        run(parameters);
    }
    // Decided once after the walks, not once per parameter set. m_walked is false if no parameter
    // set could be loaded, and then nothing is known about the input. m_failed means that a more
    // precise failure is listed already, and after an interruption the walk may have ended before
    // it reached a file.
    if (m_input.m_walked && m_input.m_nmbTakenFiles == 0 && !m_input.m_failed &&
        !base::Interruption::isRequested()) {
        fail(base::stringtools::concat(m_arguments.m_in), describeMissingInput());
    }

    // Files without a reader are mentioned but are not failures: by themselves they leave the exit
    // code at 0 as long as another file was taken.
    printNotTaken(std::cerr);
    if (!m_failures.empty()) {
        m_failures.print(std::cerr);
    }
    // Looked at after the failures are printed, so an interrupted run still lists what went wrong
    // before the stop.
    int const signal = base::Interruption::getSignal();
    if (signal != 0) {
        BASE_LOG(dorvan::getLogger(), warning) << "Stopped by " << base::Interruption::getSignalName(signal);
        std::string const what = m_arguments.m_onlySummaries ? "the summary of " : "";
        // runRequest sets this value once the search has returned and its writes have ended, which
        // a stopped search reaches too.
        std::string const stored =
            m_stoppedRequestStored == Stored::nothing ? "had no complete schedule to store"
            : m_stoppedRequestStored == Stored::itsBestSchedule
                ? "stored " + what + "its best schedule so far"
                : "stored " + what + "an earlier schedule only, as the store of its best one failed";
        std::cerr << "Stopped by " << base::Interruption::getSignalName(signal) << ": the request in progress "
                  << stored << "; later requests were not run." << std::endl;
        return base::Interruption::getExitCode(signal);
    }
    std::cerr.flush();
    return m_failures.empty() ? 0 : 1;
}

// Handles one entry of the parameters walk, or the single file given. The set is loaded once and
// then applied to the whole input; a set that cannot be loaded costs its own runs and no others.
void Dorvan::run(fs::path const& a_parameterFile) {
    if (!isParameterFile(a_parameterFile)) {
        BASE_LOG(dorvan::getLogger(), warning) << "Ignored non-parameter file " << a_parameterFile;
        return;
    }
    ++m_nmbParameterFiles;
    if (!isReadable(a_parameterFile)) {
        return;
    }
    // With the parameters directory "p", the file "p/a/b.parameters.xml" gives the directory "a",
    // so sets of the same name in different subdirectories keep separate results. A single
    // parameter file has no such directory.
    fs::path const directory = fs::is_directory(m_arguments.m_parameters)
                                   ? getPathSuffix(m_arguments.m_parameters, a_parameterFile.parent_path())
                                   : fs::path();
    // Two stems are needed: the first turns "b.parameters.xml" into "b.parameters", the second
    // into "b".
    std::string const setName = OutputNames::toPathElement(a_parameterFile.stem().stem().string());
    scheduler::Parameters parameters;
    try {
        base::DeferredExceptionLog const deferred(ALL_EXCEPTIONS);
        parameters = loadParameters(a_parameterFile);
    } catch (std::exception const& exception) {
        fail(base::stringtools::concat(a_parameterFile), exception.what());
        return;
    }
    // Outside the try block, so that an exception from the runs is not reported as a failure to
    // load the parameter file.
    runWithParameters(directory / setName, &parameters, a_parameterFile);
}

// A null a_parameters means that there is no parameter set. The input is read anew on each call
// and the callback owns its copy of the request, so changes made for one set do not reach the
// next.
void Dorvan::runWithParameters(fs::path const& a_outputPrefix, scheduler::Parameters const* a_parameters,
                               fs::path const& a_parameterFile) {
    forEachRequest([&](fs::path const& a_outputPath, std::string const& a_subject, scheduler::Request a_request) {
        std::string const subject =
            a_parameters ? base::stringtools::concat(a_subject, " with parameters ", a_parameterFile) : a_subject;
        // The try block lies inside the callback, so a failing request is recorded and the walk
        // goes on to the next one.
        try {
            if (a_parameters) {
                // Replaces the parameters as a whole; nothing read with the request is merged in.
                // The seed and the thread cap must follow, or this assignment would overwrite
                // them. Since both are applied before runRequest, a stored request file shows the
                // values the computation really used.
                a_request.m_parameters = *a_parameters;
            }
            if (m_arguments.m_generateRandomSeeds) {
                a_request.m_parameters.m_randomSeed = generateRandomSeed();
            }
            if (a_request.m_parameters.m_maxNmbThreads > maxNmbThreads) {
                BASE_LOG(dorvan::getLogger(), warning)
                    << subject << ": maxNmbThreads " << a_request.m_parameters.m_maxNmbThreads << " is capped at "
                    << maxNmbThreads;
                a_request.m_parameters.m_maxNmbThreads = maxNmbThreads;
            }
            // A request the engine refuses is logged once, below; the engine's
            // other failures keep their records.
            base::DeferredExceptionLog const deferred(
                &base::DeferredExceptionLog::takes<scheduler::InvalidRequestException>);
            runRequest(a_outputPrefix / a_outputPath, a_request, subject);
        } catch (std::exception const& exception) {
            fail(subject, exception.what());
        }
    });
}

// Works in two modes. A directory is walked entirely; other text is a path prefix, and its parent
// directory is walked for files that begin with it. "in/ab" thus matches "in/ab1.txt" and also the
// files below "in/abc".
void Dorvan::forEachRequest(RequestCallback const& a_callback) {
    // As a prefix, the text as the system reads it.
    fs::path const in = base::RunFiles::systemForm(m_arguments.m_in);
    boost::system::error_code ignored;  // an input that cannot be examined is reported by the walk
    bool const isDirectory = fs::is_directory(in, ignored);
    fs::path root = isDirectory ? in : in.parent_path();
    std::string prefix = in.string();
    if (root.empty()) {
        // A file name without directory: the walk of "." yields "./name".
        root = ".";
        prefix = "./" + prefix;
    }
    auto const beginsWithPrefix = [&prefix](std::string const& a_path) {
        // A path shorter than the prefix compares unequal, so no length check is needed.
        return a_path.compare(0, prefix.size(), prefix) == 0;
    };
    // Set before the early return below, so that a missing root directory is still reported at the
    // end of the run.
    m_input.m_walked = true;
    m_input.m_isDirectory = isDirectory;
    if (!isDirectory && !fs::is_directory(root, ignored)) {
        // Nothing to walk: the run's failure names the input.
        m_input.m_missingDirectory = root;
        return;
    }
    walk(
        root, m_arguments.m_out,
        [&](fs::path const& a_entry, fs::file_status a_linkStatus) {
            if (a_linkStatus.type() == fs::directory_file || (!isDirectory && !beginsWithPrefix(a_entry.string()))) {
                return;
            }
            boost::system::error_code error;
            // This check follows links, unlike a_linkStatus. If it fails with an error the entry
            // falls through to isReadable, which records the reason.
            if (fs::is_directory(a_entry, error)) {
                return;  // a link to a directory: not followed
            }
            if (!isReadable(a_entry)) {
                // isReadable has recorded the failure; the flag keeps run() from adding that there
                // is no input.
                m_input.m_failed = true;
                return;
            }
            forEachRequestInFile(root, a_entry, a_callback);
        },
        [&](fs::path const& a_directory, std::string const& a_reason) {
            m_input.m_failed = true;
            fail(base::stringtools::concat(a_directory), "Cannot list the directory: " + a_reason);
        },
        // Below a prefix only directories whose paths begin with it, or that
        // lie on the way to it, can hold a match.
        [&](fs::path const& a_directory) {
            // For the prefix "in/ab" the directory "in/abc" is entered and "in/b" is not. The
            // separator appended below makes the second comparison end at a whole path element, so
            // "in/a" does not count as lying on the way to "in/ab/c".
            std::string const path = a_directory.string();
            return isDirectory || beginsWithPrefix(path) ||
                   prefix.compare(0, path.size() + 1, path + fs::path::preferred_separator) == 0;
        });
}

// Reads the requests of one file and hands them on with an output path and a subject for messages.
// The callback runs after the try block, so failures of a computation are not taken for failures
// to read the file, and the engine's log records are not held back by the deferral here.
void Dorvan::forEachRequestInFile(fs::path const& a_root, fs::path const& a_file, RequestCallback const& a_callback) {
    importer::Collection& collection = importer::Collection::instance();
    std::string const fileSubject = base::stringtools::concat(a_file);
    std::vector<scheduler::Request> requests;
    fs::path directory;
    try {
        base::DeferredExceptionLog const deferred(ALL_EXCEPTIONS);
        // A file whose first line cannot be read is a failed input, not one
        // that no reader takes.
        if (!collection.takes(a_file)) {
            // The input is walked once per parameter set, so the same file can come here
            // repeatedly. The set lets its name into the list once, while the vector keeps the
            // order in which the files were found.
            if (m_input.m_notTakenNames.insert(fileSubject).second) {
                m_input.m_notTaken.push_back(fileSubject);
            }
            return;
        }
        // Counted before the file is read: a file that a reader takes but cannot parse is a failed
        // input, not a missing one.
        ++m_input.m_nmbTakenFiles;
        directory = getPathSuffix(a_root, a_file.parent_path());
        requests = collection.getRequests(a_file);
    } catch (std::exception const& exception) {
        m_input.m_failed = true;
        fail(fileSubject, exception.what());
        return;
    }
    if (requests.empty()) {
        fail(fileSubject, "No request: the reader found no instance in the file");
        return;
    }
    std::string const stem = a_file.stem().string();
    // A signal stops just the computation in progress, so the loop has to check before it starts
    // the next request of the same file.
    for (std::size_t k = 0; k < requests.size() && !base::Interruption::isRequested(); ++k) {
        scheduler::Request& request = requests[k];
        std::string name = stem;
        std::string subject = fileSubject;
        // For "case.xml", a request identified as "7" is named "case-7". Without identifiers, a
        // single request is named "case" and three are named "case-1" to "case-3". The number is
        // the position in the file, counted over identified requests too. Equal names are told
        // apart later, when runRequest claims them.
        if (!request.m_identifier.empty()) {
            name += "-" + request.m_identifier;
            subject += " request \"" + request.m_identifier + "\"";
        } else if (requests.size() > 1) {
            name += "-" + std::to_string(k + 1);
            subject += " request " + std::to_string(k + 1);
        }
        // The name and the subject are complete by now, so the request can be moved out; its slot
        // is not read again.
        a_callback(directory / OutputNames::toPathElement(name), subject, std::move(request));
    }
}

// Returns the part of a_path below a_root: "in" and "in/a/b" give "a/b", and equal paths give an
// empty one. Both are resolved first, so that they can be compared element by element. The caller
// must pass a path at or below the root, which the assertion checks.
fs::path Dorvan::getPathSuffix(fs::path const& a_root, fs::path const& a_path) {
    fs::path const root = base::RunFiles::resolve(a_root);
    fs::path const path = base::RunFiles::resolve(a_path);
    fs::path suffix;
    auto baseIt = root.begin();
    for (auto it = path.begin(); it != path.end(); ++it) {
        if (baseIt != root.end()) {
            BASE_ASSERT(*baseIt == *it);
            ++baseIt;
        } else {
            suffix /= *it;
        }
    }
    return suffix;
}

// The counter separates calls that read the same clock value: the first adds 10007, the second
// 20014. It is static and unsynchronized, so the calls must come from one thread at a time.
std::uint32_t Dorvan::generateRandomSeed() {
    static std::uint32_t counter = 0;
    counter += 10007;
    auto const now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // The cast keeps the low 32 bits of the time, and the unsigned sum wraps around on overflow,
    // so any 32-bit value can result.
    return static_cast<std::uint32_t>(now.count()) + counter;
}

// Claims an output name, stores the request if asked to, computes, and then accounts for the
// results written. Exceptions go to the callback in runWithParameters, which records them; failed
// writes of results are added to the failures here.
void Dorvan::runRequest(fs::path const& a_outputPath, scheduler::Request const& a_request,
                        std::string const& a_subject) {
    // An optional, so that the deferral can end before the function does. Up to the reset, an
    // exception is logged just by the catcher, with its subject. The caller's narrower deferral
    // for refused requests stays in force during the search.
    std::optional<base::DeferredExceptionLog> deferred(std::in_place, ALL_EXCEPTIONS);
    // Must come before the name is claimed and directories are made, so that a path leading out of
    // the output directory creates nothing.
    OutputNames::assertStaysInside(a_outputPath);
    fs::path const outputPath = m_outputNames.claim(a_outputPath);
    if (outputPath != a_outputPath) {
        BASE_LOG(dorvan::getLogger(), warning)
            << "Output name " << a_outputPath << " is used already; writing to " << outputPath << " instead";
    }
    fs::path const resultsDirectory = m_arguments.m_out / outputPath.parent_path();
    base::createDirectories(resultsDirectory);
    fs::path const requestFileName = OutputNames::getRequestFileName(outputPath);
    if (m_arguments.m_storeRequest) {
        std::ostringstream document;
        // Serialized in memory first, so a request that cannot be saved fails before a file is
        // created.
        base::persistence::saveToStream(a_request, document);
        dorvan::writeNewFile(
            resultsDirectory,
            [&](unsigned a_number) {
                // The first try uses the plain name. For "case.request.xml" the two stems leave
                // "case", so number 2 gives "case-2.request.xml".
                return a_number == 1 ? requestFileName.string()
                                     : requestFileName.stem().stem().string() + "-" + std::to_string(a_number) +
                                           ".request.xml";
            },
            document.str());
    }
    fs::path const resultsBase = base::RunFiles::resolve(m_arguments.m_out) / outputPath;
    BASE_LOG(dorvan::getLogger(), info) << "Evaluate " << resultsBase.string();

    deferred.reset();  // the engine's own failures keep their records

    // A first signal stops this computation, whose results are still stored;
    // anywhere else it ends the program at once.
    base::Interruption::Stoppable const stoppable;
    StoringCallbacks callbacks(a_request, resultsBase, m_arguments);
    // The lambda is called on the spot: it ends the progress activity as soon as the search
    // returns, before the wait for writes, and lets the response be const.
    scheduler::Response const response = [&] {
        base::Progress::Activity const activity("scheduling " + a_subject);
        return scheduler::schedule(a_request, callbacks);
    }();
    // The time the search ran, from its start to the final response: a run
    // that ends or is stopped before the limit took less.
    BASE_LOG(dorvan::getLogger(), info) << requestFileName << ": Evaluated "
                                        << response.m_statistics.m_nmbEvaluatedMoves << " moves in "
                                        << std::llround(response.m_statistics.m_elapsedSeconds * 1000.0) << "ms.";
    // The queries below count finished writes, so they must not be asked while writes are still
    // under way.
    callbacks.waitForWrites();
    m_stoppedRequestStored = callbacks.hasStoredTheLatest()       ? Stored::itsBestSchedule
                             : callbacks.getNmbWrittenFiles() > 0 ? Stored::anEarlierSchedule
                                                                  : Stored::nothing;
    // Logged by the callbacks already.
    for (StoringCallbacks::FailedWrite const& failed : callbacks.getFailedWrites()) {
        m_failures.add(a_subject, "Results not written: " + failed.m_reason);
    }
    // A failed write is in the failure list already, so this covers the case in which there was
    // nothing to write. After an interruption it is not counted as a failure, since the exit code
    // comes from the signal.
    if (callbacks.getNmbWrittenFiles() == 0 && callbacks.getFailedWrites().empty()) {
        if (base::Interruption::isRequested()) {
            // The stop's own message tells it.
            BASE_LOG(dorvan::getLogger(), warning) << "No result was written for " << resultsBase
                                                   << ": no construction completed before the run was stopped";
        } else {
            fail(a_subject, "No result written: no construction completed within " +
                                std::to_string(m_arguments.m_maxTime.count()) + " ms");
        }
    }
}

std::string Dorvan::describeMissingInput() const {
    if (!m_input.m_missingDirectory.empty()) {
        boost::system::error_code error;
        // Examines the entry itself, so a link whose target is gone exists here and is reported as
        // not being a directory.
        bool const exists = fs::exists(fs::symlink_status(m_input.m_missingDirectory, error));
        return base::stringtools::concat("No input file: ", m_input.m_missingDirectory,
                                         exists ? " is not a directory" : " does not exist");
    }
    if (!m_input.m_notTaken.empty()) {
        return "No input file: no reader takes any of the " + std::to_string(m_input.m_notTaken.size()) +
               " file(s) found";
    }
    return m_input.m_isDirectory ? "No input file: the directory holds no file"
                                 : "No input file: no file's path begins with this text";
}

void Dorvan::printNotTaken(std::ostream& a_stream) const {
    std::vector<std::string> const& names = m_input.m_notTaken;
    if (names.empty()) {
        return;
    }
    std::ostringstream line;
    line << names.size() << " file(s) not read, as no reader takes them: ";
    // The rest is given as a number: if the limit were 3, five names would give three of them and
    // " and 2 more".
    std::size_t const nmbNamed = std::min(names.size(), MAX_NMB_NAMED_FILES);
    for (std::size_t k = 0; k < nmbNamed; ++k) {
        line << (k == 0 ? "" : ", ") << names[k];
    }
    if (nmbNamed < names.size()) {
        line << " and " << names.size() - nmbNamed << " more";
    }
    BASE_LOG(dorvan::getLogger(), info) << line.str();
    a_stream << line.str() << '\n';
}

// Logs the failure and adds it to the list printed at the end. One call is enough to turn an
// uninterrupted run's exit code into 1.
void Dorvan::fail(std::string const& a_subject, std::string const& a_reason) {
    // On standard error the list at the end is the report.
    base::log::writeReportRecord(dorvan::getLogger(), a_subject + ": " + a_reason);
    m_failures.add(a_subject, a_reason);
}

// Follows links, so a link to a regular file is accepted. On false the failure is already
// recorded, and callers must not report it again. The file is not opened here: missing read
// permission shows when its content is read.
bool Dorvan::isReadable(fs::path const& a_entry) {
    boost::system::error_code error;
    fs::file_status const status = fs::status(a_entry, error);
    std::string reason;
    if (error) {
        reason = error.message();
    } else if (status.type() != fs::regular_file) {
        reason = base::describeFileType(status.type());
    } else {
        return true;
    }
    BASE_LOG(dorvan::getLogger(), warning) << "Skipped " << a_entry << ": " << reason;
    m_failures.add(base::stringtools::concat(a_entry), "Skipped: " + reason);
    return false;
}

}  // namespace dorvan
