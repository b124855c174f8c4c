/*
 * Turns a text instance of jobs with family-dependent setup times into one scheduling request that
 * targets the makespan. A cheap check of extension and first line decides whether a file
 * qualifies; the parse then pulls tokens strictly in file order through a single reader: counts,
 * jobs, initial setup times, setup matrix. Machine numbers are shifted to zero-based indexes,
 * while family numbers keep their value because index 0 is reserved for the initial state.
 */
#include "importer/BruckerThieleImporter.h"

#include <algorithm>

#include "base/core/stringtools.h"
#include "importer/TokenReader.h"
#include "importer/readerSupport.h"
#include "importer/scenarioUtilities.h"
#include "importer/textFile.h"

namespace importer {

std::string BruckerThieleImporter::getFileFilter() const { return "*.dat"; }

bool BruckerThieleImporter::canRead(boost::filesystem::path const& a_path) const {
    if (a_path.extension().string() != ".dat") {
        return false;
    }
    boost::optional<std::string> const firstLine = readFirstLine(a_path);
    // Exactly two spaces stand for three counts with single separators: "5 10 3" passes, but a
    // trailing blank or tabs between the numbers make the file unrecognized. A missing first line
    // also yields false.
    return firstLine && std::count(firstLine->begin(), firstLine->end(), ' ') == 2;
}

std::vector<scheduler::Request> BruckerThieleImporter::getRequests(std::istream& a_stream,
                                                                   std::string const& a_fileName) {
    using base::stringtools::concat;
    assertReadable(a_stream);

    scheduler::Request request;
    request.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction();
    request.m_objectiveFunction.m_makespan = scheduler::CriterionImpact(0, 1.0);
    scheduler::Scenario& scenario = request.m_scenario;

    TokenReader reader(a_stream);
    char const* const expectedHeader = "Expected the number of machines, jobs and setup families";
    unsigned const nmbMachines = reader.readUnsigned(expectedHeader);
    // This count sizes a list directly, so it has to be checked before the resize.
    assertWithinLimit(reader.getParser(), nmbMachines, "Number of machines");
    scenario.m_resources.resize(nmbMachines);
    for (scheduler::Resource& resource : scenario.m_resources) {
        // No operation can carry family 0, since the range check below starts at 1, so the first
        // operation on a machine takes its setup from the initial times.
        resource.m_initialSetupFamilyIndex = 0u;
    }
    unsigned const nmbJobs = reader.readUnsigned(expectedHeader);
    unsigned const nmbFamilies = reader.readUnsigned(expectedHeader);

    // Jobs and operations are appended as they are read, so corrupt counts cannot
    // make the lists grow beyond the file.
    for (unsigned jobNumber = 1; jobNumber <= nmbJobs; ++jobNumber) {
        std::string const expectedJob = concat("Expected the operations of job ", jobNumber);
        scheduler::Job job;
        unsigned const nmbOperations = reader.readUnsigned(expectedJob);
        for (unsigned operationIndex = 0; operationIndex < nmbOperations; ++operationIndex) {
            scheduler::Operation operation;
            operation.m_processingDuration = reader.readDuration(expectedJob);
            unsigned const machine = reader.readUnsigned(expectedJob);
            // The lower bound also protects the unsigned subtraction below, where machine 0 would
            // wrap around.
            if (machine < 1 || machine > nmbMachines) {
                reader.throwException(concat("Machine number ", machine, " is out of range 1 to ", nmbMachines));
            }
            unsigned const family = reader.readUnsigned(expectedJob);
            if (family < 1 || family > nmbFamilies) {
                reader.throwException(concat("Setup family ", family, " is out of range 1 to ", nmbFamilies));
            }
            operation.m_resources.emplace_back(machine - 1, false);
            operation.m_resources.back().m_setupFamilyIndex = family;
            // The operations of a job form a chain in file order: with three of them, 0 leads to
            // 1, 1 leads to 2, and 2 has no successor.
            if (operationIndex + 1 < nmbOperations) {
                operation.m_successorOperations.push_back(operationIndex + 1);
            }
            job.m_operations.push_back(std::move(operation));
        }
        scenario.m_jobs.push_back(std::move(job));
    }

    // The setup times are read before anything is built from them, so a family
    // count larger than the file ends in a read error. Family 0 is the initial
    // state of every machine; family f has one constraint per preceding family
    // 0 to nmbFamilies.
    std::vector<base::Duration> initialSetups;
    for (unsigned family = 1; family <= nmbFamilies; ++family) {
        initialSetups.push_back(reader.readDuration(concat("Expected the initial setup time of family ", family)));
    }
    std::vector<base::Duration> setups;
    // The matrix is stored flat, one row per preceding family.
    for (unsigned preceding = 1; preceding <= nmbFamilies; ++preceding) {
        for (unsigned family = 1; family <= nmbFamilies; ++family) {
            setups.push_back(reader.readDuration(
                concat("Expected the setup time from family ", preceding, " to family ", family)));
        }
    }
    // Nothing after the matrix is read.
    if (boost::optional<UnreadText> const unread = reader.unreadText()) {
        // Surplus text only causes a warning; the import carries on.
        warnIgnored(a_fileName, "Text after the end of the instance", *unread);
    }
    std::vector<scheduler::SetupFamily>& families = scenario.m_setupFamilies;
    // Widening before the addition keeps the largest unsigned count from wrapping to 0 where
    // size_t is wider. Entry 0 gets no constraints here.
    families.resize(std::size_t{nmbFamilies} + 1);
    for (unsigned family = 1; family <= nmbFamilies; ++family) {
        std::vector<scheduler::SetupConstraint>& constraints = families[family].m_setupConstraints;
        constraints.reserve(std::size_t{nmbFamilies} + 1);
        constraints.emplace_back(0, initialSetups[family - 1]);
        for (unsigned preceding = 1; preceding <= nmbFamilies; ++preceding) {
            // Rows become columns here, because constraints belong to the family being set up.
            // With 3 families, preceding 2 and family 3 give (2 - 1) * 3 + (3 - 1) = 5, the sixth
            // value read.
            constraints.emplace_back(preceding, setups[std::size_t{preceding - 1} * nmbFamilies + (family - 1)]);
        }
    }

    setDefaultIdentifiers(scenario, "Job", "Resource", 1);
    // Validation comes before the move below, after which the scenario reference must no longer be
    // used.
    request.assertValid();

    std::vector<scheduler::Request> requests;
    requests.push_back(std::move(request));
    return requests;
}

}  // namespace importer
