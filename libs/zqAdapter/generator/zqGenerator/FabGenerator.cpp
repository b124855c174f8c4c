/*
 * Writes the XML list files of an invented fab, from its route and tools to its lots and the tools
 * each lot can run on. generate checks the settings, opens the lists, fills them and commits them
 * together as its last step. Lists that refer to a step's alternative tools take the names from
 * toolOfStep, which keeps the files consistent with each other. One random generator, started from
 * the seed, supplies the varying values, so the order of the draws is part of the result. files
 * uses the same name table and constraint test as generate.
 */
#include "zqGenerator/FabGenerator.h"

#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/files/TemporaryFile.h"
#include "base/files/fileAccess.h"
#include "base/xml/XmlEscapingStream.h"

namespace zqGenerator {

namespace {

// The order is the cycle of the steps: kindOfStep casts a remainder of 0 to 3 straight to this
// type.
enum class Kind { SingleWafer, Chamber, Tube, WetBench };

// Steps count from 1: step 1 is SingleWafer, step 4 is WetBench and step 5 is SingleWafer again.
Kind kindOfStep(unsigned a_step) { return static_cast<Kind>((a_step - 1) % 4); }

std::string stepID(unsigned a_step) { return "S" + std::to_string(a_step); }

// The two tools that can process a step (for tubes: the two boats).
std::string toolOfStep(unsigned a_step, unsigned a_alternative) {
    // Alternative 0 is A and any other value is B, so step 3 with alternative 1 gives BT3B.
    std::string const suffix = a_alternative == 0 ? "A" : "B";
    switch (kindOfStep(a_step)) {
        case Kind::SingleWafer: return "SW" + std::to_string(a_step) + suffix;
        case Kind::Chamber: return "BC" + std::to_string(a_step) + suffix;
        case Kind::Tube: return "BT" + std::to_string(a_step) + suffix;
        case Kind::WetBench: return "WB" + std::to_string(a_step) + suffix;
    }
    return std::string();
}

// "2017-03-01T00:00:00" plus the seconds, in UTC.
std::string dateTime(unsigned a_seconds) {
    // 90000 seconds give day 2 and a rest of 3600, so "2017-03-02T01:00:00". The month is fixed,
    // so the argument must stay below 31 days; generate passes less than one day.
    unsigned const day = 1 + a_seconds / 86400;
    unsigned const rest = a_seconds % 86400;
    char text[32];
    std::snprintf(text, sizeof text, "2017-03-%02uT%02u:%02u:%02u", day, rest / 3600, rest % 3600 / 60, rest % 60);
    return text;
}

// One list file, written to a new file beside its target (base::TemporaryFile).
class ListFile {
public:
    // The stream is built on the stream of m_file, so m_file has to be declared before m_stream:
    // members are initialized in the order of their declaration.
    ListFile(boost::filesystem::path const& a_path, char const* a_list)
        : m_file(a_path), m_stream(m_file.getStream()), m_list(a_list) {
        m_stream << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" << m_list << ">\n";
    }
    // Starts a record line.
    std::ostream& record() { return m_stream << "    "; }
    // Ends the list; the file is then ready to be put in place.
    base::TemporaryFile& finish() {
        // Writes the closing tag on each call, so it must run once per list and after the last
        // record. The flush hands on what the stream still holds before the file is committed.
        m_stream << "</" << m_list << ">\n";
        m_stream.flush();
        return m_file;
    }

private:
    base::TemporaryFile m_file;
    base::XmlEscapingStream m_stream;
    std::string m_list;
};

// The directory's list files, all made before any is written, so that a file
// in the place of one that is no regular file is refused before anything is
// written, and put in place only once all are complete.
class ListFiles {
public:
    ListFile& add(boost::filesystem::path const& a_path, char const* a_list) {
        m_files.push_back(std::make_unique<ListFile>(a_path, a_list));
        return *m_files.back();
    }
    // Finishes all lists before committing the first, and may be called only once since finish
    // adds the closing tags.
    void commit() {
        std::vector<base::TemporaryFile*> finished;
        for (auto const& file : m_files) {
            finished.push_back(&file->finish());
        }
        base::TemporaryFile::commitAll(finished);
    }

private:
    // Held by pointer, so that the references add has returned stay valid when the vector grows.
    std::vector<std::unique_ptr<ListFile>> m_files;
};

// The list files of a fab, in the order they are written: the file's name
// and its list's root. The time constraints' list is written only for a
// fab with a constraint.
struct List {
    char const* name;
    char const* root;
};

// These values index LISTS, and files loops from the first to the last of them. A new list needs
// its entry at the same position in both, and the loop's bounds must still enclose it.
enum ListIndex { ROUTES, TOOLS, CHANGEOVERS, TRANSPORTS, QTIMES, LOTS, PROCESSABILITIES, LOTS_UNDER_CONSTRAINT };

List const LISTS[] = {{"routes.xml", "XmlInputRoutesList"},
                      {"tools.xml", "XmlInputToolsList"},
                      {"changeovers.xml", "XmlInputChangeoverTimesList"},
                      {"transportTimes.xml", "XmlInputTransportTimesList"},
                      {"qtimes.xml", "XmlInputQTimesList"},
                      {"lots.xml", "XmlInputLotsList"},
                      {"processabilities.xml", "XmlInputProcessabilitiesList"},
                      {"lotsUnderTimeConstraint.xml", "XmlInputLotsUnderTimeConstraintList"}};

// A maximum time constraint spans the first three steps.
bool isConstrained(FabGenerator::Settings const& a_settings) { return a_settings.nmbSteps >= 3; }

}  // namespace

// Returns the paths in the order of ListIndex without checking the settings or touching the disk.
// Two steps give seven paths, three steps give eight, as qtimes.xml joins them.
std::vector<boost::filesystem::path> FabGenerator::files(boost::filesystem::path const& a_directory,
                                                         Settings const& a_settings) {
    std::vector<boost::filesystem::path> files;
    for (int index = ROUTES; index <= LOTS_UNDER_CONSTRAINT; ++index) {
        if (index != QTIMES || isConstrained(a_settings)) {
            files.push_back(a_directory / LISTS[index].name);
        }
    }
    return files;
}

void FabGenerator::generate(boost::filesystem::path const& a_directory, Settings const& a_settings) {
    if (a_directory.empty()) {
        // It would write into the working directory.
        throw std::invalid_argument("A generated fab needs a directory; the path is empty.");
    }
    // Without a step, the range drawn for a later first step would be 1 to 0, which the
    // distribution does not allow.
    if (a_settings.nmbSteps == 0) {
        throw std::invalid_argument("A generated fab needs at least one route step.");
    }
    // The product has a limit of its own: 100000 lots of 11 steps pass the first two tests, but
    // their 1100000 lot steps are refused.
    if (a_settings.nmbLots > Settings::maxNmbLots || a_settings.nmbSteps > Settings::maxNmbSteps ||
        std::uint64_t{a_settings.nmbLots} * a_settings.nmbSteps > Settings::maxNmbLotSteps) {
        throw std::invalid_argument("A generated fab has at most " + std::to_string(Settings::maxNmbLots) +
                                    " lots, " + std::to_string(Settings::maxNmbSteps) + " route steps and " +
                                    std::to_string(Settings::maxNmbLotSteps) + " lot steps (lots times steps), not " +
                                    std::to_string(a_settings.nmbLots) + " lots of " +
                                    std::to_string(a_settings.nmbSteps) + " steps.");
    }
    base::createDirectories(a_directory);
    // Each draw moves this generator on, so adding, removing or reordering a call of uniform
    // changes the values of all later draws for the same seed.
    std::mt19937 random(a_settings.seed);
    // Both bounds are included, and a_min must not exceed a_max.
    auto const uniform = [&random](unsigned a_min, unsigned a_max) {
        return std::uniform_int_distribution<unsigned>(a_min, a_max)(random);
    };
    unsigned const steps = a_settings.nmbSteps;
    bool const constrained = isConstrained(a_settings);

    ListFiles files;
    auto const add = [&files, &a_directory](ListIndex a_index) -> ListFile& {
        return files.add(a_directory / LISTS[a_index].name, LISTS[a_index].root);
    };
    ListFile& routes = add(ROUTES);
    ListFile& tools = add(TOOLS);
    ListFile& changeovers = add(CHANGEOVERS);
    ListFile& transports = add(TRANSPORTS);
    // Null for a route without the constraint, so qtimes.xml is neither opened nor committed then,
    // in line with files.
    ListFile* const constraints = constrained ? &add(QTIMES) : nullptr;
    ListFile& lots = add(LOTS);
    ListFile& processabilities = add(PROCESSABILITIES);
    ListFile& lotsUnder = add(LOTS_UNDER_CONSTRAINT);

    // Links each step to the next, which gives steps - 1 records and none for a route of one step.
    for (unsigned s = 1; s < steps; ++s) {
        routes.record() << "<XmlInputRoute RouteStepID=\"" << stepID(s) << "\" NextRouteStepID=\"" << stepID(s + 1)
                        << "\"/>\n";
    }
    {
        // Writes one tool record. An empty parent leaves the ParentToolID attribute out, and
        // a_extra goes in as it stands, so it must be empty or begin with a blank.
        auto const tool = [&tools](std::string const& a_id, std::string const& a_parent, char const* a_type,
                                   char const* a_model, std::string const& a_hardware, std::string const& a_extra) {
            std::ostream& out = tools.record();
            out << "<XmlInputTool ToolID=\"" << a_id << "\"";
            if (!a_parent.empty()) {
                out << " ParentToolID=\"" << a_parent << "\"";
            }
            out << " Type=\"" << a_type << "\" EqptProcessTimeModel=\"" << a_model
                           << "\" ChangeoverTimeHardwareTypeID=\"" << a_hardware << "\"" << a_extra << "/>\n";
        };
        std::string const batchTimes = " BatchLoadingTime=\"PT5M\" BatchUnloadingTime=\"PT2M\"";
        for (unsigned s = 1; s <= steps; ++s) {
            std::string const n = std::to_string(s);
            switch (kindOfStep(s)) {
                case Kind::SingleWafer:
                    for (unsigned a = 0; a < 2; ++a) {
                        // All single-wafer tools share the hardware type HSW, the one the
                        // changeover records below refer to. The other kinds get a type per step,
                        // such as HBC2.
                        tool(toolOfStep(s, a), "", "parent", "singlewaferserial", "HSW", "");
                    }
                    break;
                case Kind::Chamber:
                    for (unsigned a = 0; a < 2; ++a) {
                        tool(toolOfStep(s, a), "", "parent", "batchsinglechamber", "HBC" + n,
                             " BatchCarriersMax=\"4\"" + batchTimes);
                    }
                    break;
                case Kind::Tube:
                    // Step 3 gives the furnace F3, under it the tube TU3 and the robot R3, and
                    // under the tube the boats BT3A and BT3B. Parents are written before their
                    // children. Lots refer to the boats, since those are the names toolOfStep
                    // returns.
                    tool("F" + n, "", "parent", "batchonetube", "HF" + n, batchTimes);
                    tool("TU" + n, "F" + n, "tube", "batchonetube", "HF" + n, batchTimes);
                    tool("R" + n, "F" + n, "robot", "batchonetube", "HF" + n, batchTimes);
                    for (unsigned a = 0; a < 2; ++a) {
                        tool(toolOfStep(s, a), "TU" + n, "boat", "batchonetube", "HF" + n,
                             " BatchCarriersMax=\"6\" BoatCoolingTime=\"PT15M\"" + batchTimes);
                    }
                    break;
                case Kind::WetBench:
                    for (unsigned a = 0; a < 2; ++a) {
                        tool(toolOfStep(s, a), "", "parent", "wetbench", "HWB" + n,
                             " BatchCarriersMax=\"2\" BatchLoadingTime=\"PT1M\" BatchUnloadingTime=\"PT1M\"");
                    }
                    break;
            }
        }
    }
    // Covers the six ordered pairs of different groups g1 to g3, the same groups the single-wafer
    // processabilities draw from; widening one range needs the other widened too. The time depends
    // on the sum: g1 to g2 takes 15 minutes, g2 to g3 takes 25, and the way back takes as long.
    for (unsigned from = 1; from <= 3; ++from) {
        for (unsigned to = 1; to <= 3; ++to) {
            if (from != to) {
                changeovers.record() << "<XmlInputChangeoverTime ChangeoverTimeHardwareTypeID=\"HSW\" "
                                        "FromChangeoverTimeRecipeGroupID=\"g"
                                     << from << "\" ToChangeoverTimeRecipeGroupID=\"g" << to
                                     << "\" ChangeoverTime=\"PT" << 5 * (from + to) << "M\"/>\n";
            }
        }
    }
    // Only the A tools of neighbouring steps get a time, in the direction of the route; pairs with
    // a B tool have no record.
    for (unsigned s = 1; s < steps; ++s) {
        transports.record() << "<XmlInputTransportTime FromToolID=\"" << toolOfStep(s, 0) << "\" ToToolID=\""
                            << toolOfStep(s + 1, 0) << "\" TransportTime=\"PT2M\"/>\n";
    }
    if (constraints != nullptr) {
        constraints->record() << "<XmlInputQTime QTimeID=\"Q1\" StartRouteStepID=\"S1\" EndRouteStepID=\"S3\" "
                                 "StartBeforeProcessing=\"false\" EndAfterProcessing=\"true\" "
                                 "ConstraintMaxDuration=\"PT12H\" ConstraintViolationCost=\"2\"/>\n";
    }

    // Eight hours after the base time, so 08:00:00. Step starts are drawn from the seconds before
    // it, which keeps them earlier than the report.
    unsigned const reportRun = 8 * 3600;
    for (unsigned i = 0; i < a_settings.nmbLots; ++i) {
        std::string const lotID = "L" + std::to_string(i + 1);
        // Every fifth lot starts somewhere in the first half of the route, rounded up: steps 1 to
        // 3 of 5. A route of one step leaves the range 1 to 1. The other lots make no draw here.
        unsigned const firstStep = i % 5 == 4 ? uniform(1, (steps + 1) / 2) : 1;
        unsigned const wafers = uniform(1, 25);
        unsigned const stepStart = uniform(0, 8 * 3600 - 1);
        char const* status = "Wait";
        std::string extra;
        // Of 20 lots in a row, two are running, one is frozen, one is on hold and 16 wait. The
        // remainders 1, 2, 3 and 11 never meet i % 5 == 4, so the lots that do not wait all stand
        // at step 1.
        switch (i % 20) {
            case 1:
            case 11:
                status = "Running";
                // A running lot occupies the A tool, with processing begun up to ten minutes after
                // the step's start.
                extra = " ToolID=\"" + toolOfStep(firstStep, 0) + "\" ProcessStartDateTime=\"" +
                        dateTime(stepStart + uniform(0, 600)) + "\"";
                break;
            case 2:
                status = "Frozen";
                // A frozen lot is bound to the B tool and carries a rank, but has no process
                // start.
                extra = " ToolID=\"" + toolOfStep(firstStep, 1) + "\" Rank=\"" + std::to_string(uniform(1, 5)) + "\"";
                break;
            case 3: status = "Hold"; break;
            default: break;
        }
        lots.record() << "<XmlInputLot LotID=\"" << lotID << "\" RouteStepID=\"" << stepID(firstStep)
                      << "\" ContainerID=\"C" << i + 1 << "\" WafersCount=\"" << wafers << "\" Priority=\""
                      << uniform(1, 5) << "\" Status=\"" << status << "\" StepStartDateTime=\"" << dateTime(stepStart)
                      << "\"" << extra << " ReportRunDateTime=\"" << dateTime(reportRun) << "\"/>\n";
        // A lot whose first step is 2 or 3 has passed S1 but not yet S3, so it is already under
        // the constraint. Lots at step 1 have no record here.
        if (constrained && firstStep > 1 && firstStep <= 3) {
            lotsUnder.record() << "<XmlInputLotUnderTimeConstraint LotID=\"" << lotID
                               << "\" GenericTimeConstraintID=\"Q1\" StartRouteStepID=\"S1\" EndRouteStepID=\"S3\" "
                                  "ConstraintStartDateTime=\""
                               << dateTime(stepStart > 3600 ? stepStart - 3600 : 0) << "\"/>\n";
        }
        // A lot gets records only for its current and later steps, one for each of the two tools:
        // from step 3 of 5 that makes six.
        for (unsigned s = firstStep; s <= steps; ++s) {
            for (unsigned a = 0; a < 2; ++a) {
                std::ostream& record = processabilities.record();
                record << "<XmlInputProcessability LotID=\"" << lotID << "\" RouteStepID=\"" << stepID(s)
                       << "\" ToolID=\"" << toolOfStep(s, a) << "\" ComponentsSet=\"all\"";
                switch (kindOfStep(s)) {
                    case Kind::SingleWafer:
                        // Drawn anew for each record, so the same lot may have another group and
                        // other times on the B tool than on the A tool. CTime is at least 120
                        // seconds and thus above the longest PTime of 90.
                        record << " FamilyKey=\"\" ChangeoverTimeRecipeGroupID=\"g" << uniform(1, 3)
                               << "\" PTime=\"PT" << uniform(20, 90) << "S\" CTime=\"PT" << uniform(2, 6)
                               << "M\" BatchProcessingTime=\"PT0S\" BatchWafersMin=\"1\" BatchWafersMax=\"0\""
                                  " InitialBathTime=\"PT0S\"";
                        break;
                    case Kind::Chamber:
                        // The batch kinds make no draws. Their family key depends on the step
                        // alone, so all lots at a step share it, and the limit of 50 wafers leaves
                        // room for two lots of the largest size, 25.
                        record << " FamilyKey=\"F" << s << "\" ChangeoverTimeRecipeGroupID=\"b\" PTime=\"PT0S\""
                               << " CTime=\"PT0S\" BatchProcessingTime=\"PT1H\" BatchWafersMin=\"1\""
                                  " BatchWafersMax=\"50\" InitialBathTime=\"PT0S\"";
                        break;
                    case Kind::Tube:
                        record << " FamilyKey=\"F" << s << "\" ChangeoverTimeRecipeGroupID=\"t\" PTime=\"PT0S\""
                               << " CTime=\"PT0S\" BatchProcessingTime=\"PT2H\" BatchWafersMin=\"1\""
                                  " BatchWafersMax=\"50\" InitialBathTime=\"PT0S\"";
                        break;
                    case Kind::WetBench:
                        // The one kind with an initial bath time other than zero.
                        record << " FamilyKey=\"F" << s << "\" ChangeoverTimeRecipeGroupID=\"w\" PTime=\"PT0S\""
                               << " CTime=\"PT0S\" BatchProcessingTime=\"PT1H\" BatchWafersMin=\"1\""
                                  " BatchWafersMax=\"50\" InitialBathTime=\"PT20M\"";
                        break;
                }
                record << " ReportRunDateTime=\"" << dateTime(reportRun) << "\"/>\n";
            }
        }
    }
    // An exception anywhere above skips this call, so no list is put in place by a run that failed
    // halfway.
    files.commit();
}

}  // namespace zqGenerator
