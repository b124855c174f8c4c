#pragma once

#include <memory>

#include "calvora/tree/BehaviourConfiguration.h"
#include "calvora/tree/MasterModelBase.h"
#include "drawer/VisualizationConfiguration.h"
#include "generator/RandomRequestGeneratorConfiguration.h"
#include "zqAdapter/Parameters.h"

namespace scheduler {
class Request;
}

namespace calvora {

// The Configuration dock's model: the generator settings, the chart settings,
// the ZQ import parameters and the behaviour switches, with their defaults,
// each as one section of the tree. The rows refer to the records in place,
// so the model is never copied or moved.
class ConfigurationModel : public MasterModelBase {
    Q_OBJECT
public:
    ConfigurationModel();
    ~ConfigurationModel() override;
    ConfigurationModel(ConfigurationModel const&) = delete;
    ConfigurationModel& operator=(ConfigurationModel const&) = delete;

    // A random request from the generator settings; raises the generator's
    // std::runtime_error for settings it refuses (checkGeneratorCounts and
    // checkGeneratorRanges first).
    scheduler::Request generate() const;

    // Raises std::runtime_error naming the first row whose maximum is smaller
    // than its minimum, of the ranges the generator checks:
    // "RandomRequestGenerator / nmbJobs: Maximum must not be smaller than minimum."
    static void checkGeneratorRanges(generator::RandomRequestGeneratorConfiguration const& a_configuration);

    // The generator draws counts up to 2147483647, the rows take up to
    // 4294967295: raises std::runtime_error naming the row, the end and its
    // value for the first count past that.
    static void checkGeneratorCounts(generator::RandomRequestGeneratorConfiguration const& a_configuration);

    // Builds the "RandomRequestGenerator" section.
    void addGeneratorItem();

    generator::RandomRequestGeneratorConfiguration m_generatorConfiguration;
    drawer::VisualizationConfiguration m_visualizationConfiguration;
    zqAdapter::Parameters m_zqAdapterParameters;
    BehaviourConfiguration m_behaviourConfiguration;

    std::shared_ptr<MasterModelItem> m_visualizationItem;
    std::shared_ptr<MasterModelItem> m_zqAdapterParametersItem;
    std::shared_ptr<MasterModelItem> m_behaviourItem;

signals:
    // A chart setting was edited.
    void visualizationConfigurationChanged() const;

public slots:
    // Tells the chart about an edited chart setting and applies an edited behaviour switch.
    void checkForVisualizationUpdate(QModelIndex const& a_topLeft, QModelIndex const& a_bottomRight);
};

}  // namespace calvora
