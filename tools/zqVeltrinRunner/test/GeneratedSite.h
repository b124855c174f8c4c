#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include "base/archive/persistence.h"
#include "base/xml/xmlDocumentCheck.h"
#include "scheduler/model/Request.h"
#include "RunnerFixture.h"
#include "testSupport/SiteCopy.h"
#include "veltrinGenerator/SiteGenerator.h"

namespace zqVeltrinRunnerTest {

namespace fs = boost::filesystem;

// A generated site of 60 lots in a fresh working directory, solved until the
// engine ends, its records (info and above) in run.log.
class GeneratedSite {
public:
    GeneratedSite() {
        veltrinGenerator::SiteGenerator::Settings settings = veltrinGenerator::SiteGenerator::withLots(60);
        settings.nmbTools = 20;
        settings.nmbMasks = 30;
        veltrinGenerator::SiteGenerator::generate(m_site.root(), settings);
        testSupport::SiteCopy::write(
            "site.cfg", "SOLVING_DURATION_IN_SECONDS=" + std::to_string(UNREACHED_SOLVING_SECONDS) + "\n", true);
        testSupport::SiteCopy::write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.File]\n"
                                                "Destination=TextFile\nFileName=\"run.log\"\nAutoFlush=true\n");
    }

    // The file's name in the records: its path in quotes.
    std::string quoted(std::string const& a_file) const {
        std::ostringstream text;
        text << (m_site.root() / "input" / a_file);
        return text.str();
    }

private:
    testSupport::SiteCopy const m_site{fs::path(), "site-data-"};
};

// How a run of the program on the site ended: its exit code and what it wrote
// to the error stream.
struct SiteRun {
    int exitCode = -1;
    std::string err;
};

// Runs the program on the site in the working directory, standard input and
// output on /dev/null.
inline SiteRun runOnSite() {
    std::string const command =
        std::string("'") + ZQVELTRINRUNNER_EXECUTABLE + "' -i site.cfg </dev/null >/dev/null 2>run.err";
    int const status = std::system(command.c_str());
    SiteRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = testSupport::SiteCopy::read("run.err");
    return run;
}

// Both documents as a program loading them reads them: the request through
// the archive, the solution through the document check (which refuses
// characters XML cannot hold) and the XML parser.
inline void expectDocumentsLoad() {
    scheduler::Request stored;
    EXPECT_NO_THROW(base::persistence::loadFromFile(L"output/CalvoraRequest.request.xml", stored));
    std::string const solution = testSupport::SiteCopy::read("output/Solution.xml");
    ASSERT_FALSE(solution.empty());
    EXPECT_EQ("", base::xml::findDocumentFault(solution));
    std::istringstream document(solution);
    boost::property_tree::ptree tree;
    EXPECT_NO_THROW(boost::property_tree::read_xml(document, tree));
}

}  // namespace zqVeltrinRunnerTest
