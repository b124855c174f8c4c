/*
 * Streams the configuration's enumeration values as their names. Each operator holds a table of
 * names and passes it to writeName, which uses the enumerator's number as the index. The tables
 * therefore have to follow the numbering in the header: a new enumerator needs its name at the
 * matching position.
 */
#include "drawer/VisualizationConfiguration.h"

#include <cstddef>
#include <ostream>

namespace drawer {

namespace {

// N is deduced from the table, so the range check follows the table's length without a separate
// count.
template <std::size_t N, typename Enumeration>
std::ostream& writeName(std::ostream& a_stream, Enumeration a_value, const char* const (&a_names)[N]) {
    int const value = static_cast<int>(a_value);
    // Loaded configurations can hold any number. A Mode of 3 meets a table of three names, whose
    // last index is 2, so nothing is written. Testing for negative values first keeps the cast to
    // size_t from changing the value.
    if (value >= 0 && static_cast<std::size_t>(value) < N) {
        a_stream << a_names[value];
    }
    return a_stream;
}

}  // namespace

std::ostream& operator<<(std::ostream& a_stream, VisualizationConfiguration::Mode a_value) {
    static const char* const names[] = {"Resources", "Jobs", "JobsAndTargets"};
    return writeName(a_stream, a_value, names);
}

std::ostream& operator<<(std::ostream& a_stream, VisualizationConfiguration::ColorCriterion a_value) {
    // Position is what counts: Lateness is number 6 and so must stay the seventh name.
    static const char* const names[] = {"Job",
                                        "Resource",
                                        "Weight",
                                        "Rank",
                                        "BatchFamily",
                                        "SetupFamily",
                                        "Lateness",
                                        "WeightedTardiness",
                                        "TimeLagViolationCost",
                                        "TimeLagViolationSeverity",
                                        "TimeLagViolationExceedance",
                                        "Score",
                                        "TargetIndex",
                                        "TargetVolume"};
    return writeName(a_stream, a_value, names);
}

std::ostream& operator<<(std::ostream& a_stream, VisualizationConfiguration::SortingCriterion a_value) {
    // These are the enumerator names, independent of the element name under which the criterion is
    // stored.
    static const char* const names[] = {"Index",
                                        "Identifier",
                                        "Weight",
                                        "InitiationDate",
                                        "ReleaseDate",
                                        "DueDate",
                                        "StartDate",
                                        "EndDate",
                                        "TimeLagViolationCost",
                                        "TimeLagViolationSeverity",
                                        "TimeLagViolationExceedance",
                                        "NmbOperations"};
    return writeName(a_stream, a_value, names);
}

std::ostream& operator<<(std::ostream& a_stream, VisualizationConfiguration::OperationHeight a_value) {
    static const char* const names[] = {"Uniform", "NmbItems"};
    return writeName(a_stream, a_value, names);
}

}  // namespace drawer
