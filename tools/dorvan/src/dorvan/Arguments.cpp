#include "dorvan/Arguments.h"

#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <boost/program_options.hpp>

#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "base/files/RunFiles.h"
#include "base/files/pathChecks.h"
#include "base/run/checkRunFiles.h"
#include "base/text/commandLineNumbers.h"
#include "dorvan/Logging.h"
#include "dorvan/resultFolders.h"

namespace dorvan {

namespace po = boost::program_options;

namespace {

po::options_description makeDescription() {
    po::options_description description("Allowed options");
    description.add_options()                                                                    //
        ("in,i", po::value<std::string>(), "input directory")                                    //
        ("out,o", po::value<std::string>()->default_value("./out", "'./out'"), "output directory")  //
        ("parameters,p", po::value<std::string>()->default_value("", "''"), "parameters directory")  //
        ("assertions,a", "enable assertions")                                                    //
        ("storeInitialResponse,r", "store initial response")                                     //
        ("storeRequest,s", "store the request xml file")                                         //
        ("onlySummaries,y", "store only summaries instead of full responses")                    //
        ("maxTime,m", po::value<std::string>()->default_value("3000"),
         "maximum computation time per test case [ms]")  //
        ("updatePeriod,u", po::value<std::string>()->default_value("4294967295"),
         "update period to store results [ms]")                                     //
        ("generateRandomSeeds,g", "generate random seeds for each request")       //
        ("version,v", "print version and exit")                                   //
        ("license,l", "show license information and exit");
    return description;
}

// The option's value as an unsigned 32-bit count of milliseconds, read as
// every program reads counts (base::commandLine): decimal digits only, so
// that "-1" is refused where the option library would take it as 4294967295.
// A bad value is refused in one line, without the usage.
std::uint32_t readMilliseconds(po::variables_map const& a_values, char const* a_name) {
    return static_cast<std::uint32_t>(
        base::commandLine::readCount(std::string("--") + a_name, a_values[a_name].as<std::string>(), 0, UINT32_MAX));
}

}  // namespace

void Arguments::checkRunFiles() const {
    base::RunFiles files;
    // The input walk leaves the output directory out; a path prefix stands
    // for the files whose paths begin with it.
    boost::system::error_code error;
    if (boost::filesystem::is_directory(m_in, error)) {
        files.addInputDirectory("--in", m_in, true);
    } else {
        files.addInputPrefix("--in", m_in, true);
    }
    if (!m_parameters.empty()) {
        if (boost::filesystem::is_directory(m_parameters, error)) {
            files.addInputDirectory("--parameters", m_parameters);
        } else {
            files.addInput("--parameters", m_parameters);
        }
    }
    files.addOutputDirectory("--out", m_out);
    // The folders it makes there hold results only: no log file takes their names.
    for (boost::filesystem::path const& folder : firstResultFolders(m_in, m_parameters, m_out)) {
        files.addMadeDirectory("--out", folder);
    }
    base::checkRunFiles(files);
}

Arguments::Arguments(int a_argc, char const* const a_argv[]) {
    po::options_description const description = makeDescription();
    po::variables_map values;
    std::uint32_t maxTime = 0;
    std::uint32_t updatePeriod = 0;
    try {
        po::store(po::parse_command_line(a_argc, a_argv, description), values);
        po::notify(values);
        maxTime = readMilliseconds(values, "maxTime");
        updatePeriod = readMilliseconds(values, "updatePeriod");
        if (values.count("version")) {
            m_version = true;
            return;
        }
        if (values.count("license")) {
            m_license = true;
            return;
        }
        if (!values.count("in")) {
            throw po::error("the option '--in' is required but missing");
        }
    } catch (po::error const&) {
        std::cerr << "Dorvan\n"
                  << "Version: " << dorvan::versionText() << "\n\n"
                  << description << std::endl;
        throw;
    }

    // Paths keep the bytes of the command line: they are the file system's own names.
    m_in = values["in"].as<std::string>();
    m_out = values["out"].as<std::string>();
    m_parameters = values["parameters"].as<std::string>();
    base::assertExists(m_out);
    base::assertIsDirectory(m_out);
    // Locked before the emptiness check, so of two runs started at once on an
    // empty directory the second one refuses instead of both running.
    m_outLock = base::OutputDirectoryLock(m_out);
    base::assertDirectoryIsEmpty(m_out);
    base::OutputDirectoryLock::assertWritable(m_out);
    if (!m_parameters.empty()) {
        base::assertExists(m_parameters);
    }
    checkRunFiles();
    m_maxTime = std::chrono::milliseconds(maxTime);
    m_updatePeriod = std::chrono::milliseconds(updatePeriod);
    m_storeRequest = values.count("storeRequest") != 0;
    m_storeInitialResponse = values.count("storeInitialResponse") != 0;
    m_onlySummaries = values.count("onlySummaries") != 0;
    m_generateRandomSeeds = values.count("generateRandomSeeds") != 0;

    if (values.count("assertions")) {
        BASE_LOG(dorvan::getLogger(), info) << "Assertions are enabled";
        base::AssertionChecker::enable();
        base::AssertionFailedException::connect();
    } else {
        BASE_LOG(dorvan::getLogger(), debug) << "Assertions are disabled";
        base::AssertionChecker::disable();
        base::AssertionFailedException::disconnect();
    }
}

}  // namespace dorvan
