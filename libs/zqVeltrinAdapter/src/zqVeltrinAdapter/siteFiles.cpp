/*
 * Resolves the paths of a site's configuration against a base directory and lists them with the
 * run's files, the outputs only for a run that saves.
 */
#include "zqVeltrinAdapter/siteFiles.h"

#include "zqVeltrinAdapter/Response.h"

namespace zqVeltrinAdapter {

namespace fs = boost::filesystem;

void addSiteFiles(base::RunFiles& a_files, std::string const& a_name, fs::path const& a_configurationFile,
                  InputConfiguration const& a_configuration, bool a_saves, fs::path const& a_base) {
    // A relative path stays as it is when no base is given; with base /run, input becomes
    // /run/input.
    auto const placed = [&a_base](fs::path const& a_path) {
        return a_base.empty() || a_path.is_absolute() ? a_path : a_base / a_path;
    };
    a_files.addInput(a_name, a_configurationFile);
    a_files.addInputDirectory("INPUT_DATA_PATH", placed(a_configuration.m_inputDataPath));
    // An empty path means that no parameters file is set; placed would make a path of the base
    // directory out of it.
    if (!a_configuration.m_schedulerParametersPath.empty()) {
        a_files.addInput("SCHEDULER_PARAMETERS_PATH", placed(a_configuration.m_schedulerParametersPath));
    }
    if (a_saves) {
        fs::path const output = placed(a_configuration.m_outputDataPath);
        a_files.addOutputDirectory("OUTPUT_DATA_PATH", output, true);
        for (char const* const name : {Response::REQUEST_FILE_NAME, Response::SOLUTION_FILE_NAME}) {
            a_files.addOutput(std::string("OUTPUT_DATA_PATH (") + name + ")", output / name);
        }
    }
}

}  // namespace zqVeltrinAdapter
