#include "dorvan/Dorvan.h"

#include <chrono>
#include <iostream>
#include <sstream>
#include <utility>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include "base/AssertionChecker.h"
#include "base/Exception.h"
#include "base/LicenseReference.h"
#include "base/persistence.h"
#include "base/raise.h"
#include "base/stringtools.h"
#include "dorvan/Arguments.h"
#include "dorvan/Logging.h"
#include "dorvan/StoringCallbacks.h"
#include "dorvan/newFile.h"
#include "importer/Collection.h"
#include "scheduler/schedule.h"

namespace fs = boost::filesystem;

namespace {

bool isParameterFile(fs::path const& a_path) {
    return a_path.extension() == ".xml" && a_path.stem().extension() == ".parameters";
}

scheduler::Parameters loadParameters(fs::path const& a_file) {
    scheduler::Parameters parameters;
    fs::ifstream file(a_file, std::ios::binary);
    if (!file) {
        base::raise<base::Exception>(base::stringtools::concat("Cannot open ", a_file));
    }
    try {
        base::persistence::loadFromStream(file, parameters);
    } catch (std::exception const& exception) {
        base::raise<base::Exception>(base::stringtools::concat("Cannot load ", a_file, ": ", exception.what()));
    }
    return parameters;
}

// Walks the tree in pre-order without descending into links to directories
// or into the output directory, whose results must not be read as input.
template <typename Visitor>
void walk(fs::path const& a_root, fs::path const& a_skippedDirectory, Visitor&& a_visitor) {
    for (fs::recursive_directory_iterator it(a_root), end; it != end; ++it) {
        fs::path const& path = it->path();
        if (!a_skippedDirectory.empty() && it->symlink_status().type() == fs::directory_file &&
            fs::equivalent(path, a_skippedDirectory)) {
            it.disable_recursion_pending();
            continue;
        }
        a_visitor(path);
    }
}

}  // namespace

Dorvan::Dorvan(Arguments const& a_arguments) : m_arguments(a_arguments) {}

int Dorvan::run() {
    if (m_arguments.m_version) {
        std::cout << dorvan::versionText();
        return 0;
    }
    if (m_arguments.m_license) {
        std::cout << base::LicenseReference::getInstance() << std::endl;
        return 0;
    }
    if (m_arguments.m_parameters.empty()) {
        runWithParameters(fs::path(), nullptr);
    } else if (fs::is_directory(m_arguments.m_parameters)) {
        walk(m_arguments.m_parameters, fs::path(), [this](fs::path const& a_entry) { run(a_entry); });
    } else if (fs::is_regular_file(m_arguments.m_parameters)) {
        run(m_arguments.m_parameters);
    }
    if (!m_failedFiles.empty()) {
        std::ostringstream names;
        for (fs::path const& file : m_failedFiles) {
            names << "\n  " << file;
        }
        base::raise<base::Exception>(base::stringtools::concat(m_failedFiles.size(),
                                                               " result file(s) could not be written:", names.str()));
    }
    return 0;
}

void Dorvan::run(fs::path const& a_parameterFile) {
    if (!isParameterFile(a_parameterFile)) {
        BASE_LOG(dorvan::getLogger(), warning) << "Ignored non-parameter file " << a_parameterFile;
        return;
    }
    fs::path const directory = fs::is_directory(m_arguments.m_parameters)
                                   ? getPathSuffix(m_arguments.m_parameters, a_parameterFile.parent_path())
                                   : fs::path();
    std::string const setName = OutputNames::toPathElement(a_parameterFile.stem().stem().string());
    scheduler::Parameters const parameters = loadParameters(a_parameterFile);
    runWithParameters(directory / setName, &parameters);
}

void Dorvan::runWithParameters(fs::path const& a_outputPrefix, scheduler::Parameters const* a_parameters) {
    forEachRequest([&](fs::path const& a_outputPath, scheduler::Request a_request) {
        if (a_parameters) {
            a_request.m_parameters = *a_parameters;
        }
        if (m_arguments.m_generateRandomSeeds) {
            a_request.m_parameters.m_randomSeed = generateRandomSeed();
        }
        runRequest(a_outputPrefix / a_outputPath, a_request);
    });
}

void Dorvan::forEachRequest(RequestCallback const& a_callback) const {
    fs::path const& in = m_arguments.m_in;
    bool const isDirectory = fs::is_directory(in);
    fs::path root = isDirectory ? in : in.parent_path();
    std::string prefix = in.string();
    if (root.empty()) {
        // A file name without directory: the walk of "." yields "./name".
        root = ".";
        prefix = "./" + prefix;
    }
    unsigned nmbFiles = 0;
    walk(root, m_arguments.m_out, [&](fs::path const& a_entry) {
        if (fs::is_regular_file(a_entry) && (isDirectory || a_entry.string().compare(0, prefix.size(), prefix) == 0)) {
            ++nmbFiles;
            forEachRequestInFile(root, a_entry, a_callback);
        }
    });
    if (nmbFiles == 0) {
        BASE_LOG(dorvan::getLogger(), warning) << "No input file matches " << in;
    }
}

void Dorvan::forEachRequestInFile(fs::path const& a_root, fs::path const& a_file,
                                  RequestCallback const& a_callback) const {
    fs::path const directory = getPathSuffix(a_root, a_file.parent_path());
    std::string const stem = a_file.stem().string();
    std::vector<scheduler::Request> requests = importer::Collection::instance().getRequests(a_file);
    for (std::size_t k = 0; k < requests.size(); ++k) {
        scheduler::Request& request = requests[k];
        std::string name = stem;
        if (!request.m_identifier.empty()) {
            name += "-" + request.m_identifier;
        } else if (requests.size() > 1) {
            name += "-" + std::to_string(k + 1);
        }
        a_callback(directory / OutputNames::toPathElement(name), std::move(request));
    }
}

fs::path Dorvan::getPathSuffix(fs::path const& a_root, fs::path const& a_path) {
    fs::path const root = fs::canonical(a_root);
    fs::path const path = fs::canonical(a_path);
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

std::uint32_t Dorvan::generateRandomSeed() {
    static std::uint32_t counter = 0;
    counter += 10007;
    auto const now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(now.count()) + counter;
}

void Dorvan::runRequest(fs::path const& a_outputPath, scheduler::Request const& a_request) {
    OutputNames::assertStaysInside(a_outputPath);
    fs::path const outputPath = m_outputNames.claim(a_outputPath);
    if (outputPath != a_outputPath) {
        BASE_LOG(dorvan::getLogger(), warning)
            << "Output name " << a_outputPath << " is used already; writing to " << outputPath << " instead";
    }
    fs::path const resultsDirectory = m_arguments.m_out / outputPath.parent_path();
    if (!fs::is_directory(resultsDirectory)) {
        fs::create_directories(resultsDirectory);
    }
    fs::path const requestFileName = OutputNames::getRequestFileName(outputPath);
    if (m_arguments.m_storeRequest) {
        std::ostringstream document;
        base::persistence::saveToStream(a_request, document);
        dorvan::writeNewFile(
            resultsDirectory,
            [&](unsigned a_number) {
                return a_number == 1 ? requestFileName.string()
                                     : requestFileName.stem().stem().string() + "-" + std::to_string(a_number) +
                                           ".request.xml";
            },
            document.str());
    }
    fs::path const resultsBase = fs::canonical(m_arguments.m_out) / outputPath;
    BASE_LOG(dorvan::getLogger(), info) << "Evaluate " << resultsBase.string();

    StoringCallbacks callbacks(a_request, resultsBase, m_arguments);
    scheduler::Response const response = scheduler::schedule(a_request, callbacks);
    BASE_LOG(dorvan::getLogger(), info) << requestFileName << ": Evaluated "
                                        << response.m_statistics.m_nmbEvaluatedMoves << " moves in "
                                        << m_arguments.m_maxTime.count() << "ms.";
    callbacks.waitForWrites();
    std::vector<fs::path> const& failed = callbacks.getFailedFiles();
    m_failedFiles.insert(m_failedFiles.end(), failed.begin(), failed.end());
    if (callbacks.getNmbWrittenFiles() == 0 && failed.empty()) {
        BASE_LOG(dorvan::getLogger(), warning)
            << "No result was written for " << resultsBase
            << ": no construction completed within " << m_arguments.m_maxTime.count() << " ms";
    }
}
