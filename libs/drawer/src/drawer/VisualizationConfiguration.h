#pragma once

#include <iosfwd>
#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

namespace drawer {

// The user's Gantt chart settings: what a row stands for, how rows are sorted
// and filtered, and which quantity becomes a bar's colour value.
class VisualizationConfiguration {
public:
    // The values are stored as numbers: never renumber.
    enum class Mode { Resources = 0, Jobs = 1, JobsAndTargets = 2 };
    enum class ColorCriterion {
        Job = 0,
        Resource = 1,
        Weight = 2,
        Rank = 3,
        BatchFamily = 4,
        SetupFamily = 5,
        Lateness = 6,
        WeightedTardiness = 7,
        TimeLagViolationCost = 8,
        TimeLagViolationSeverity = 9,
        TimeLagViolationExceedance = 10,
        Score = 11,
        TargetIndex = 12,
        TargetVolume = 13
    };
    enum class SortingCriterion {
        Index = 0,
        Identifier = 1,
        Weight = 2,
        InitiationDate = 3,
        ReleaseDate = 4,
        DueDate = 5,
        StartDate = 6,
        EndDate = 7,
        TimeLagViolationCost = 8,
        TimeLagViolationSeverity = 9,
        TimeLagViolationExceedance = 10,
        NmbOperations = 11
    };
    enum class OperationHeight { Uniform = 0, NmbItems = 1 };

    Mode m_mode = Mode::Resources;
    ColorCriterion m_colorCriterion = ColorCriterion::Job;
    SortingCriterion m_sortingCriterion = SortingCriterion::Index;
    OperationHeight m_operationHeight = OperationHeight::Uniform;
    bool m_highlightCriticalOperations = false;  // read by the chart scene only
    bool m_showMaximumTimeLags = true;
    bool m_showUnreferencedResources = false;
    // Rows whose label does not contain this text (ignoring case) are left out.
    std::string m_identifierFilter;

    // The element order differs from the field order, and the sorting
    // criterion keeps its old element name "sortByStartTime". Loading takes
    // the stored numbers as they are.
    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        serializeAsInt(a_archive, "mode", m_mode);
        serializeAsInt(a_archive, "colorCriterion", m_colorCriterion);
        serializeAsInt(a_archive, "operationHeight", m_operationHeight);
        serializeAsInt(a_archive, "sortByStartTime", m_sortingCriterion);
        a_archive& make_nvp("highlightCriticalOperations", m_highlightCriticalOperations);
        a_archive& make_nvp("showMaximumTimeLags", m_showMaximumTimeLags);
        a_archive& make_nvp("showUnreferencedResources", m_showUnreferencedResources);
        a_archive& make_nvp("identifierFilter", m_identifierFilter);
    }

private:
    template <class Archive, typename Enumeration>
    static void serializeAsInt(Archive& a_archive, const char* a_name, Enumeration& a_value) {
        int stored = static_cast<int>(a_value);
        a_archive& boost::serialization::make_nvp(a_name, stored);
        a_value = static_cast<Enumeration>(stored);
    }
};

// The enumerator's name; nothing for a value outside the enumeration.
std::ostream& operator<<(std::ostream& a_stream, VisualizationConfiguration::Mode a_value);
std::ostream& operator<<(std::ostream& a_stream, VisualizationConfiguration::ColorCriterion a_value);
std::ostream& operator<<(std::ostream& a_stream, VisualizationConfiguration::SortingCriterion a_value);
std::ostream& operator<<(std::ostream& a_stream, VisualizationConfiguration::OperationHeight a_value);

}  // namespace drawer

BOOST_CLASS_VERSION(drawer::VisualizationConfiguration, 0)
