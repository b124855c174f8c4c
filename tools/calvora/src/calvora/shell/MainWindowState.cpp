// The main window's state file: settings, dialog directories and layout.

#include <algorithm>
#include <exception>
#include <string>

#include <QByteArray>
#include <QScreen>
#include <QStyle>
#include <QString>
#include <boost/filesystem/operations.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include "base/archive/persistence.h"
#include "base/text/filename.h"
#include "calvora/Logging.h"
#include "calvora/refusals.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/shell/runWhilePainting.h"
#include "ui_MainWindow.h"

// QString as its UTF-8 text, so the stored bytes do not depend on the locale.
// QByteArray in Base64.
namespace boost::serialization {

template <typename Archive>
void save(Archive& a_archive, QString const& a_string, unsigned int /*version*/) {
    std::string const text = a_string.toStdString();
    a_archive& make_nvp("QString", text);
}

template <typename Archive>
void load(Archive& a_archive, QString& a_string, unsigned int /*version*/) {
    std::string text;
    a_archive& make_nvp("QString", text);
    a_string = QString::fromStdString(text);
}

template <typename Archive>
void save(Archive& a_archive, QByteArray const& a_bytes, unsigned int /*version*/) {
    std::string const text = a_bytes.toBase64().toStdString();
    a_archive& make_nvp("QByteArray", text);
}

template <typename Archive>
void load(Archive& a_archive, QByteArray& a_bytes, unsigned int /*version*/) {
    std::string text;
    a_archive& make_nvp("QByteArray", text);
    a_bytes = QByteArray::fromBase64(QByteArray::fromStdString(text));
}

}  // namespace boost::serialization

BOOST_SERIALIZATION_SPLIT_FREE(QString)
BOOST_SERIALIZATION_SPLIT_FREE(QByteArray)
BOOST_CLASS_VERSION(QString, 0)
BOOST_CLASS_VERSION(QByteArray, 0)
BOOST_CLASS_VERSION(calvora::MainWindow, 0)

namespace calvora {

namespace {

// Wide enough for the longest captions and values of the Explorer and the Configuration.
int const DEFAULT_TREE_DOCK_WIDTH = 460;

// The stored form of the configuration model, read whole before it is taken.
struct ConfigurationState {
    generator::RandomRequestGeneratorConfiguration generator;
    drawer::VisualizationConfiguration visualization;
    zqAdapter::Parameters zqAdapterParameters;
    BehaviourSwitches behaviour;

    template <typename Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        a_archive& make_nvp("generator", generator);
        a_archive& make_nvp("visualization", visualization);
        a_archive& make_nvp("zqAdapterParameters", zqAdapterParameters);
        a_archive& make_nvp("behaviour", behaviour);
    }

    static ConfigurationState of(ConfigurationModel const& a_model) {
        ConfigurationState state;
        state.generator = a_model.m_generatorConfiguration;
        state.visualization = a_model.m_visualizationConfiguration;
        state.zqAdapterParameters = a_model.m_zqAdapterParameters;
        state.behaviour = a_model.m_behaviourConfiguration;
        return state;
    }

    void applyTo(ConfigurationModel& a_model) const {
        a_model.m_generatorConfiguration = generator;
        a_model.m_visualizationConfiguration = visualization;
        a_model.m_zqAdapterParameters = zqAdapterParameters;
        BehaviourConfiguration& target = a_model.m_behaviourConfiguration;
        static_cast<BehaviourSwitches&>(target) = behaviour;
        target.update();
        a_model.requestEmitDataChanged();
        emit a_model.visualizationConfigurationChanged();
    }
};

// The stored form of the parameters model. Since version 1 it keeps whether
// the parameter set was changed since it was last saved or opened; a file of
// version 0 gives an unchanged one.
struct ParametersState {
    scheduler::Parameters parameters;
    QString directory;
    bool changed = false;

    template <typename Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        using boost::serialization::make_nvp;
        a_archive& make_nvp("parameters", parameters);
        a_archive& make_nvp("directory", directory);
        if (a_version >= 1) {
            a_archive& make_nvp("changed", changed);
        }
    }
};

// The state file as it is read, on a thread of its own, in the layout the
// window saves (MainWindow::serialize). The window takes the parts read whole
// (nmbParts, in the order of the file), so that a file that breaks off keeps
// what came before intact. The configuration starts from the model's: what
// its stored form leaves out (the generator's horizon range) keeps the
// model's value.
struct StoredState {
    ConfigurationState configuration;
    ParametersState parameters;
    QString requestDialogDirectory;
    QString testcaseDialogDirectory;
    QString xmlDialogDirectory;
    QByteArray geometry;
    QByteArray state;
    int nmbParts = 0;

    static std::string persistence_getRootName() { return MainWindow::persistence_getRootName(); }

    template <typename Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        static_assert(Archive::is_loading::value, "the window saves its state itself");
        using boost::serialization::make_nvp;
        a_archive& make_nvp("configurationModel", configuration);
        ++nmbParts;
        a_archive& make_nvp("parametersModel", parameters);
        ++nmbParts;
        a_archive& make_nvp("requestDialogDirectory", requestDialogDirectory);
        ++nmbParts;
        a_archive& make_nvp("testcaseDialogDirectory", testcaseDialogDirectory);
        ++nmbParts;
        a_archive& make_nvp("xmlDialogDirectory", xmlDialogDirectory);
        ++nmbParts;
        a_archive& make_nvp("geometry", geometry);
        a_archive& make_nvp("state", state);
        ++nmbParts;
    }
};

}  // namespace

}  // namespace calvora

BOOST_CLASS_VERSION(calvora::ConfigurationState, 0)
BOOST_CLASS_VERSION(calvora::ParametersState, 1)
// As the window's (BOOST_CLASS_VERSION(calvora::MainWindow, ...) above).
BOOST_CLASS_VERSION(calvora::StoredState, 0)

namespace calvora {

// Saves the state; it is read as a StoredState.
template <typename Archive>
void MainWindow::serialize(Archive& a_archive, unsigned int /*version*/) {
    static_assert(Archive::is_saving::value, "the state is read as a StoredState");
    using boost::serialization::make_nvp;
    ConfigurationState const configuration = ConfigurationState::of(m_configurationModel);
    ParametersState const parameters{m_parametersModel.m_parameters, m_parametersModel.m_directory,
                                     m_parametersModel.isChanged()};
    QByteArray const geometry = saveGeometry();
    QByteArray const state = saveState(0);
    a_archive& make_nvp("configurationModel", configuration);
    a_archive& make_nvp("parametersModel", parameters);
    a_archive& make_nvp("requestDialogDirectory", m_fileActions.getRequestDialogDirectory());
    a_archive& make_nvp("testcaseDialogDirectory", m_fileActions.getTestcaseDialogDirectory());
    a_archive& make_nvp("xmlDialogDirectory", m_fileActions.getXmlDialogDirectory());
    a_archive& make_nvp("geometry", geometry);
    a_archive& make_nvp("state", state);
}

void MainWindow::saveCalvoraState(std::wstring const& a_fileName) const {
    base::persistence::saveToFile(a_fileName, *this);
}

void MainWindow::restoreCalvoraState(std::wstring const& a_fileName) {
    std::string const name = base::filename::toFsString(a_fileName);
    boost::system::error_code error;
    bool const exists = boost::filesystem::exists(boost::filesystem::path(name), error);
    if (!exists) {
        BASE_LOG(calvora::getLogger(), debug) << "File " << name << " does not exist.";
        applyDefaultLayout();
    } else {
        // Read while the window goes on painting: a large file takes a while.
        // A file that cannot be read is told once, in the warning with its
        // reason; an internal error keeps its record with the stack trace.
        StoredState stored;
        stored.configuration = ConfigurationState::of(m_configurationModel);
        std::exception_ptr failure;
        try {
            runWhilePainting([&stored, &a_fileName]() { base::persistence::loadFromFile(a_fileName, stored); });
        } catch (...) {
            failure = std::current_exception();
        }
        // The parts read whole, in the order of the file.
        if (stored.nmbParts > 0) {
            stored.configuration.applyTo(m_configurationModel);
        }
        if (stored.nmbParts > 1) {
            m_parametersModel.m_parameters = stored.parameters.parameters;
            m_parametersModel.m_directory = stored.parameters.directory;
            m_parametersModel.setChanged(stored.parameters.changed);
            m_parametersModel.requestEmitDataChanged();
        }
        if (stored.nmbParts > 2) {
            m_fileActions.setRequestDialogDirectory(stored.requestDialogDirectory);
        }
        if (stored.nmbParts > 3) {
            m_fileActions.setTestcaseDialogDirectory(stored.testcaseDialogDirectory);
        }
        if (stored.nmbParts > 4) {
            m_fileActions.setXmlDialogDirectory(stored.xmlDialogDirectory);
        }
        if (stored.nmbParts > 5) {
            restoreGeometry(stored.geometry);
            restoreState(stored.state, 0);
        }
        if (!failure) {
            BASE_LOG(calvora::getLogger(), trace) << "Successfully loaded " << name << ".";
        } else {
            try {
                std::rethrow_exception(failure);
            } catch (std::exception const& exception) {
                logInternalError(exception);
                BASE_LOG(calvora::getLogger(), warning) << "Loading " << name << " failed: " << exception.what();
            } catch (...) {
                BASE_LOG(calvora::getLogger(), warning) << "Loading " << name << " failed.";
            }
            applyDefaultLayout();
        }
    }
    m_ui->graphicsView->fitScene();
    m_ui->progressInfoView->fitScene();
}

void MainWindow::applyDefaultLayout() {
    // Most of the screen, and room in the left docks for captions and values.
    if (QScreen const* const screen = this->screen()) {
        QRect const available = screen->availableGeometry();
        QSize const size = (available.size() * 0.8).expandedTo(QSize(800, 600)).boundedTo(available.size());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
    }
    m_ui->dockParameters->close();
    m_ui->dockObjectiveFunction->close();
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    tabifyDockWidget(m_ui->dockConfiguration, m_ui->dockExplorer);
    tabifyDockWidget(m_ui->dockLogViewer, m_ui->dockProgressInfo);
    m_ui->dockExplorer->raise();
    m_ui->dockProgressInfo->raise();
    resizeDocks({m_ui->dockExplorer}, {std::max(DEFAULT_TREE_DOCK_WIDTH, width() / 3)}, Qt::Horizontal);
}

}  // namespace calvora
