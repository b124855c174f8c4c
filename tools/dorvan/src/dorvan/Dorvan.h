#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "dorvan/OutputNames.h"
#include "scheduler/model/Request.h"

class Arguments;

// The batch runner's driver: walks the input tree, optionally crosses every
// request with every parameter set, schedules each request under the time
// limit and lays out the results in an output tree that mirrors the input.
class Dorvan {
public:
    // Receives a request's output path (relative to the output directory) and the request.
    using RequestCallback = std::function<void(boost::filesystem::path const&, scheduler::Request)>;

    // The arguments must outlive the object.
    explicit Dorvan(Arguments const& a_arguments);

    // Does the whole work; returns 0. Throws base::Exception naming the files
    // when result files could not be written (after all requests ran).
    int run();

    // Runs every request of the input tree under the parameter set in the
    // file; warns and returns when the entry is not a parameter file.
    void run(boost::filesystem::path const& a_parameterFile);

    void forEachRequest(RequestCallback const& a_callback) const;
    void forEachRequestInFile(boost::filesystem::path const& a_root, boost::filesystem::path const& a_file,
                              RequestCallback const& a_callback) const;

    // The part of the path below the root; both must exist.
    static boost::filesystem::path getPathSuffix(boost::filesystem::path const& a_root,
                                                 boost::filesystem::path const& a_path);
    static std::uint32_t generateRandomSeed();

    // Stores, schedules and reports one request.
    void runRequest(boost::filesystem::path const& a_outputPath, scheduler::Request const& a_request);

private:
    void runWithParameters(boost::filesystem::path const& a_outputPrefix, scheduler::Parameters const* a_parameters);

    Arguments const& m_arguments;
    OutputNames m_outputNames;
    std::vector<boost::filesystem::path> m_failedFiles;
};
