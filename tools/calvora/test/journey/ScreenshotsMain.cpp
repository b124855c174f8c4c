// calvora_screenshots DIR: whole-screen PNGs of the workbench's main states,
// for review (scripts/calvora-screenshots.sh runs it under a virtual X
// server): the start, an imported request, a finished run with dates, the
// same fitted and in raw seconds, the open File menu, the about box, the
// licence window, the whole Configuration, a large generated schedule
// fitted and zoomed in, the question about a changed request, the box that
// tells that the state file cannot be written and the boxes that refuse a
// count typed past its field's range, a probability past 1 and a date past
// the last point in time. The workbench runs in a temporary directory with
// ta01.
#include <exception>
#include <iostream>
#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QGraphicsView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <QtTest/QtTest>

#include "JourneySupport.h"
#include "base/run/Interruption.h"
#include "cute/savePng.h"
#include "calvora/CalvoraApp.h"
#include "calvora/shell/LicenseWindow.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/tree/ConfigurationModel.h"

using calvora::CalvoraApp;
using calvora::LicenseWindow;
using calvora::MainWindow;
using calvora::MasterModel;

namespace {

using namespace calvora::test;

// Lets the window system draw, then writes the whole screen, whole or not at
// all (cute::savePng: an entry that is no regular file is refused).
bool shoot(QDir const& a_directory, char const* a_name) {
    QTest::qWait(400);
    QPixmap const screen = QGuiApplication::primaryScreen()->grabWindow(0);
    std::string const file = a_directory.filePath(QString::fromLatin1(a_name)).toLocal8Bit().toStdString();
    if (screen.isNull()) {
        std::cerr << "Cannot take " << file << '\n';
        return false;
    }
    try {
        cute::savePng(screen.toImage(), file);
    } catch (std::exception const& exception) {
        std::cerr << exception.what() << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A signal leaves no partial picture; a picture past the file-size limit fails with a message.
    base::Interruption::installHandlers();
    if (argc != 2) {
        std::cerr << "usage: calvora_screenshots DIR\n";
        return 1;
    }
    QDir const output(QString::fromLocal8Bit(argv[1]));
    if (!output.exists()) {
        std::cerr << argv[1] << " is not a directory\n";
        return 1;
    }
    CalvoraApp application(argc, argv);
    bool ok = true;
    // The box at close that tells that the state file cannot be written,
    // shot from inside its own event loop once the window has gone.
    bool stateBoxShot = false;
    QTimer stateBox;
    stateBox.setInterval(50);
    QObject::connect(&stateBox, &QTimer::timeout, [&] {
        auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->windowTitle() != QLatin1String("Settings not saved")) {
            return;
        }
        stateBox.stop();
        stateBoxShot = shoot(output, "13-settings-not-saved.png");
        box->done(QMessageBox::Ok);
    });
    JourneyDirectory directory;
    directory.chooser().answers = {directory.copy(QStringLiteral(TA01_FILE), QStringLiteral("ta01.txt"))};
    int const result = runWorkbench([&](MainWindow& a_window) {
        // The window at the size and layout of a first start.
        ok = shoot(output, "01-start.png") && ok;

        action(a_window, "actionImportRequest")->trigger();
        auto* const explorer = a_window.findChild<QTreeView*>(QStringLiteral("treeViewExplorer"));
        MasterModel& model = a_window.getMasterModel();
        explorer->expand(rowAt(model, model.getRequestModelIndex(), {"Scenario"}));
        explorer->expand(rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"}));
        explorer->expand(rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#0"}));
        ok = shoot(output, "02-request.png") && ok;

        action(a_window, "actionCalculate")->trigger();
        if (!waitForIdle(a_window)) {
            std::cerr << "The run does not end.\n";
            ok = false;
            return;
        }
        action(a_window, "actionShowSeconds")->trigger();  // ta01 starts in raw seconds
        ok = shoot(output, "03-finished-run.png") && ok;
        // Fitted (F10) and back in raw seconds (T).
        action(a_window, "actionFitScene")->trigger();
        action(a_window, "actionShowSeconds")->trigger();
        ok = shoot(output, "04-raw-seconds.png") && ok;

        auto* const fileMenu = a_window.findChild<QMenu*>(QStringLiteral("menuFile"));
        a_window.menuBar()->setActiveAction(fileMenu->menuAction());
        ok = shoot(output, "05-menu.png") && ok;
        fileMenu->close();

        // The about box waits in its own event loop; the shot is taken from there.
        QTimer::singleShot(0, [&] {
            waitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
            ok = shoot(output, "06-modal-box.png") && ok;
            if (auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->done(QMessageBox::Ok);
            }
        });
        action(a_window, "actionCalvora")->trigger();

        action(a_window, "actionShowLicenses")->trigger();
        ok = shoot(output, "07-licences.png") && ok;
        if (auto* const licences = a_window.findChild<LicenseWindow*>()) {
            licences->close();
        }

        // Every value of the Configuration, scrolled to its end.
        auto* const configuration = a_window.findChild<QDockWidget*>(QStringLiteral("dockConfiguration"));
        configuration->raise();
        auto* const configurationView = a_window.findChild<QTreeView*>(QStringLiteral("treeViewConfiguration"));
        configurationView->expandAll();
        ok = shoot(output, "08-configuration.png") && ok;
        configurationView->scrollToBottom();
        ok = shoot(output, "09-configuration-end.png") && ok;

        // A text typed into a field that cannot take it: refused in a box that
        // names the field, its range and the text, the field keeping its
        // value. Shot from inside the box's own event loop, whenever it comes.
        auto const shootRefusal = [&](QTreeView& a_view, QModelIndex const& a_cell, QString const& a_text,
                                      char const* a_name) {
            bool shot = false;
            QTimer box;
            box.setInterval(50);
            QObject::connect(&box, &QTimer::timeout, [&] {
                auto* const shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (shown == nullptr) {
                    return;
                }
                box.stop();
                shot = shoot(output, a_name);
                shown->done(QMessageBox::Ok);
            });
            box.start();
            typeInto(a_view, a_cell, a_text);
            waitUntil([&] { return !box.isActive(); });
            box.stop();
            ok = shot && ok;
        };
        calvora::ConfigurationModel& settings = a_window.getConfigurationModel();
        shootRefusal(*configurationView,
                     rowAt(settings, QModelIndex(), {"RandomRequestGenerator", "nmbJobs", "max"}).siblingAtColumn(1),
                     QStringLiteral("99999999999"), "14-value-refused.png");
        QModelIndex const probability =
            rowAt(settings, QModelIndex(), {"RandomRequestGenerator", "batchingProbability"}).siblingAtColumn(1);
        configurationView->scrollTo(probability);
        shootRefusal(*configurationView, probability, QStringLiteral("1e1"), "15-probability-refused.png");
        // A date after the last point in time, typed in the Explorer with dates shown.
        action(a_window, "actionShowSeconds")->trigger();
        a_window.findChild<QDockWidget*>(QStringLiteral("dockExplorer"))->raise();
        shootRefusal(*explorer,
                     rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#0", "releaseDate"})
                         .siblingAtColumn(1),
                     QStringLiteral("2040-06-15 12:00:00"), "16-date-refused.png");
        action(a_window, "actionShowSeconds")->trigger();

        // A large schedule: 2,000 generated jobs, list scheduled once, fitted
        // and then zoomed in.
        generator::RandomRequestGeneratorConfiguration& generator =
            a_window.getConfigurationModel().m_generatorConfiguration;
        generator.m_nmbJobs = {2000, 2000};
        generator.m_parameters.m_constructionHeuristicParameters.m_method =
            scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
        generator.m_parameters.m_nmbInitialSolutions = 1;
        generator.m_parameters.m_performHillClimbing = false;
        generator.m_parameters.m_performSimulatedAnnealing = false;
        action(a_window, "actionCreateRandom")->trigger();
        // generated on a thread of its own, then scheduled
        if (!waitUntil([&a_window] { return a_window.isComputationRunning(); }, 600000) ||
            !waitForIdle(a_window, 600000)) {
            std::cerr << "The large run does not end.\n";
            ok = false;
            return;
        }
        action(a_window, "actionFitScene")->trigger();
        ok = shoot(output, "10-large-fitted.png") && ok;
        // Wheel steps at the middle of the chart, as the user zooms in.
        auto* const chart = a_window.findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
        QPointF const middle(chart->viewport()->width() / 2.0, chart->viewport()->height() / 2.0);
        for (int step = 0; step < 10; ++step) {
            QWheelEvent wheel(middle, chart->viewport()->mapToGlobal(middle.toPoint()), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(chart->viewport(), &wheel);
        }
        chart->centerOn(a_window.getMainScene().getBoundingRect().center());
        ok = shoot(output, "11-large-zoomed.png") && ok;

        // A job deleted: Exit asks about the changed request, answered Discard.
        model.removeRows(0, 1, rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"}));
        QTimer::singleShot(0, [&] {
            waitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
            ok = shoot(output, "12-changed-request.png") && ok;
            if (auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->button(QMessageBox::Discard)->click();
            }
        });
        // A directory in the state file's place: the workbench tells it at close and gives 1.
        ok = QDir().mkdir(QStringLiteral("calvora.state.xml")) && ok;
        stateBox.start();
        action(a_window, "actionExit")->trigger();
    });
    return result == 1 && stateBoxShot && ok ? 0 : 1;
}
