/*
 * Tells a_files which paths a run reads and, only when a_saves holds, which it writes, each under
 * an option or configuration key.
 */
#include "zqVeltrinRunner/siteFiles.h"

#include <string>

#include "zqVeltrinAdapter/Response.h"

namespace zqVeltrinRunner {

void addSiteFiles(base::RunFiles& a_files, char const* a_option, boost::filesystem::path const& a_configurationFile,
                  zqVeltrinAdapter::InputConfiguration const& a_configuration, bool a_saves) {
    a_files.addInput(a_option, a_configurationFile);
    a_files.addInputDirectory("INPUT_DATA_PATH", a_configuration.m_inputDataPath);
    // The parameters file is optional: with an empty path no entry is made for it.
    if (!a_configuration.m_schedulerParametersPath.empty()) {
        a_files.addInput("SCHEDULER_PARAMETERS_PATH", a_configuration.m_schedulerParametersPath);
    }
    if (a_saves) {
        boost::filesystem::path const& output = a_configuration.m_outputDataPath;
        a_files.addOutputDirectory("OUTPUT_DATA_PATH", output, true);
        // Both files come from one key, so the name in brackets tells their entries apart.
        for (char const* const name :
             {zqVeltrinAdapter::Response::REQUEST_FILE_NAME, zqVeltrinAdapter::Response::SOLUTION_FILE_NAME}) {
            a_files.addOutput(std::string("OUTPUT_DATA_PATH (") + name + ")", output / name);
        }
    }
}

}  // namespace zqVeltrinRunner
