#include "zqVeltrinRunner/ZqVeltrinRunner.h"

#include <atomic>
#include <chrono>
#include <future>
#include <iostream>
#include <string>
#include <thread>

#include <boost/program_options.hpp>

#include "base/core/DeferredExceptionLog.h"
#include "base/core/stringtools.h"
#include "base/files/OutputDirectoryLock.h"
#include "base/files/RunFiles.h"
#include "base/files/TemporaryFile.h"
#include "base/files/pathChecks.h"
#include "base/log/Logging.h"
#include "base/progress/Progress.h"
#include "base/run/Interruption.h"
#include "base/run/LicenseReference.h"
#include "base/run/checkRunFiles.h"
#include "base/run/keyboard.h"
#include "base/text/filename.h"
#include "zqVeltrinAdapter/InputConfiguration.h"
#include "zqVeltrinAdapter/Response.h"
#include "zqVeltrinAdapter/siteFiles.h"
#include "zqVeltrinRunner/InteractiveCallbacks.h"
#include "zqVeltrinRunner/Logging.h"
#include "zqVeltrinRunner/scheduleReporting.h"

namespace zqVeltrinRunner {

namespace po = boost::program_options;

namespace {

void writeMenu() {
    std::string const rule(80, '-');
    std::cout << rule << "\n"
              << "Wait for computation to complete or press a key:\n"
              << "  (s) Save and continue.\n"
              << "  (x) Save and exit.\n"
              << rule << "\n"
              << std::endl;
}

// Stops the computation and waits for its task when the console loop is left,
// also by an exception (a failing save), so the engine never runs on alone.
class ComputationGuard {
public:
    ComputationGuard(InteractiveCallbacks& a_callbacks, std::future<void>& a_task)
        : m_callbacks(a_callbacks), m_task(a_task) {}
    ~ComputationGuard() {
        m_callbacks.stop();
        if (m_task.valid()) {
            m_task.wait();
        }
    }
    ComputationGuard(ComputationGuard const&) = delete;
    ComputationGuard& operator=(ComputationGuard const&) = delete;

private:
    InteractiveCallbacks& m_callbacks;
    std::future<void>& m_task;
};

}  // namespace

int ZqVeltrinRunner::run(int a_argc, char const* const a_argv[]) {
    base::log::setup(L"log.ini");
    int exitCode = 0;
    try {
        // Not logged where they are raised: reported once, below.
        base::DeferredExceptionLog const deferred(&base::DeferredExceptionLog::takes<std::exception>);
        parseArguments(a_argc, a_argv);
        if (m_license) {
            std::cout << base::LicenseReference::getInstance() << std::endl;
            return 0;
        }
        exitCode = compute();
    } catch (std::exception const& exception) {
        m_failures.report(exception.what());
        exitCode = 1;
    }
    if (int const signal = base::Interruption::getSignal()) {
        return base::Interruption::getExitCode(signal);
    }
    return exitCode;
}

void ZqVeltrinRunner::parseArguments(int a_argc, char const* const a_argv[]) {
    po::options_description description("Allowed options");
    description.add_options()                                           //
        ("in,i", po::value<std::string>(), "configuration file")        //
        ("license,l", "show license information");
    po::variables_map values;
    try {
        po::store(po::parse_command_line(a_argc, a_argv, description), values);
        po::notify(values);
        if (values.count("license")) {
            m_license = true;
            return;
        }
        if (!values.count("in")) {
            throw po::error("the option '--in' is required but missing");
        }
    } catch (po::error const&) {
        std::cerr << "zqVeltrinRunner\n"
                  << "Version: " << zqVeltrinRunner::versionText() << "\n\n"
                  << description << std::endl;
        throw;
    }
    m_runRequest.m_path = values["in"].as<std::string>();
    base::assertExists(m_runRequest.m_path);
}

int ZqVeltrinRunner::compute() {
    // One run per output directory, refused before any data is read.
    m_runRequest.m_configuration = zqVeltrinAdapter::InputConfiguration(m_runRequest.m_path);
    // No file it writes is one it reads.
    base::RunFiles runFiles;
    zqVeltrinAdapter::addSiteFiles(runFiles, "--in", m_runRequest.m_path, *m_runRequest.m_configuration, true);
    base::checkRunFiles(runFiles);
    boost::filesystem::path const output = m_runRequest.m_configuration->m_outputDataPath;
    base::OutputDirectoryLock const lock(output);
    // An output file that is a device, a FIFO or a socket is refused before any data is read.
    base::TemporaryFile::checkTarget(output / zqVeltrinAdapter::Response::REQUEST_FILE_NAME);
    base::TemporaryFile::checkTarget(output / zqVeltrinAdapter::Response::SOLUTION_FILE_NAME);
    InteractiveCallbacks callbacks(m_runRequest, [this](std::string const& a_text) { m_failures.report(a_text); });
    // Read: from here on a first signal acts as 'x'; before, it ends the program at once.
    base::Interruption::Stoppable const stoppable;
    writeMenu();
    BASE_LOG(zqVeltrinRunner::getLogger(), info) << "Starting scheduler";
    std::atomic<ComputationEnd> end{ComputationEnd::Completed};
    std::string const source = base::stringtools::concat(m_runRequest.m_path);
    std::future<void> task = std::async(std::launch::async, [this, &callbacks, &end, &source] {
        base::Progress::Activity const activity("scheduling '" + m_runRequest.m_path.string() + "'");
        end.store(scheduleReporting([&callbacks] { return callbacks.getSchedulerRequest(); }, callbacks,
                                    [&callbacks] { callbacks.stop(); }, source, m_failures));
    });
    // A failing save ends the computation; the final save tries once more and
    // is reported only when it fails otherwise.
    bool saveFailed = false;
    auto const save = [this, &callbacks, &saveFailed] {
        try {
            callbacks.save();
        } catch (std::exception const& exception) {
            saveFailed = true;
            callbacks.stop();
            m_failures.report(exception.what());
        }
    };
    {
        ComputationGuard const guard(callbacks, task);
        while (callbacks.shouldContinueComputation()) {
            if (base::Interruption::isRequested()) {
                // SIGINT and SIGTERM act as the 'x' key.
                callbacks.stop();
                continue;
            }
            if (base::keyboard::wasKeyPressed()) {
                char const key = base::keyboard::getCharacter();
                if (key == 's') {
                    save();
                } else if (key == 'x') {
                    callbacks.stop();
                }
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        save();
        if (!saveFailed && callbacks.hasWritten()) {
            base::Interruption::noteResultSaved();
        }
    }
    if (saveFailed || callbacks.hasFailedToSave()) {
        return 1;
    }
    if (end.load() == ComputationEnd::Refused) {
        return 1;  // bad site data, as a refusal of the adapter
    }
    if (!callbacks.hasWritten()) {
        // The files in the output directory, if any, are an earlier run's.
        BASE_LOG(zqVeltrinRunner::getLogger(), warning) << "No solution was found; nothing has been saved.";
        return NOTHING_SAVED;
    }
    return end.load() == ComputationEnd::Failed ? 1 : 0;
}

}  // namespace zqVeltrinRunner
