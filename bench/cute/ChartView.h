#pragma once

// A chart scene whose x axis counts seconds from an origin, and a decorable
// view with the decorators the workbench puts on its Gantt chart: horizon,
// row labels, timeline, zoom and pan. Shared by the demonstration programs.

#include <algorithm>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTimer>

#include "base/files/TemporaryFile.h"
#include "base/progress/Progress.h"
#include "base/run/Interruption.h"
#include "base/run/runReportingErrors.h"
#include "cute/DecorableView.h"
#include "cute/GraphicsScene.h"
#include "cute/HorizonDecorator.h"
#include "cute/PannableDecorator.h"
#include "cute/RowLabelDecorator.h"
#include "cute/savePng.h"
#include "cute/ScalableDecorator.h"
#include "cute/TimelineDecorator.h"

namespace demo {

// Scene x 0 is the epoch second a_origin, the chart's earliest point in time.
class ChartScene : public cute::GraphicsScene {
public:
    ChartScene(QRectF a_bounds, int a_origin)
        : GraphicsScene(a_bounds.x(), a_bounds.y(), a_bounds.width(), a_bounds.height()),
          m_bounds(a_bounds),
          m_origin(a_origin) {}

    QRectF getBoundingRect() const override { return m_bounds; }
    // The default minimum less the origin, which passes the int range for epoch seconds.
    int getMinimumGraduation() const override {
        return static_cast<int>(std::max<long long>(std::numeric_limits<int>::min(),
                                                    static_cast<long long>(GraphicsScene::getMinimumGraduation()) -
                                                        m_origin));
    }
    int getOffset() const override { return m_origin; }

private:
    QRectF m_bounds;
    int m_origin;
};

struct ChartView {
    std::unique_ptr<cute::DecorableView> m_view;
    cute::HorizonDecorator* m_horizon = nullptr;
    cute::RowLabelDecorator* m_rowLabels = nullptr;
    cute::TimelineDecorator* m_timeline = nullptr;
    cute::ScalableDecorator* m_zoom = nullptr;
};

// A view of the scene with the workbench's decorators in its order; the
// horizon [a_horizonBegin, a_horizonEnd] is in scene x coordinates.
inline ChartView makeChartView(cute::GraphicsScene& a_scene, double a_horizonBegin, double a_horizonEnd,
                               std::vector<cute::RowLabelDecorator::Label>&& a_labels) {
    ChartView chart;
    chart.m_view = std::make_unique<cute::DecorableView>();
    cute::DecorableView& view = *chart.m_view;
    view.setRenderHint(QPainter::Antialiasing, false);
    chart.m_horizon = &view.addDecorator<cute::HorizonDecorator>();
    chart.m_horizon->setHorizon(a_horizonBegin, a_horizonEnd);
    chart.m_rowLabels = &view.addDecorator<cute::RowLabelDecorator>();
    chart.m_timeline = &view.addDecorator<cute::TimelineDecorator>();
    chart.m_zoom = &view.addDecorator<cute::ScalableDecorator>();
    view.addDecorator<cute::PannableDecorator>();
    chart.m_rowLabels->setLabels(std::move(a_labels));
    view.setScene(&a_scene);
    return chart;
}

// Without a display, Qt's offscreen platform unless one is chosen already.
inline void chooseOffscreenPlatform(bool a_show) {
    if (!a_show && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// Writes the picture as PNG in full or not at all (cute::savePng). Reports
// "Cannot save '<output>': <reason>" on failure (base::reportFailure).
inline bool savePng(QImage const& a_image, std::string const& a_output) {
    try {
        cute::savePng(a_image, a_output);
        base::Interruption::noteResultSaved();
        return true;
    } catch (std::exception const& exception) {
        base::reportFailure(exception.what());
        return false;
    }
}

// Shows the view at the size, fitted, and writes it as PNG of that size once
// painted: the whole window with a_show (grabbed after half a second on a real
// display), else the viewport painted offscreen, without frame and scroll
// bars. Returns the program's exit code: 128 plus the signal's number when
// SIGINT or SIGTERM asked to stop meanwhile (the picture is written all the
// same; before this, a signal ends the program at once).
inline int writePng(QApplication& a_application, cute::DecorableView& a_view, int a_width, int a_height,
                    std::string const& a_title, std::string const& a_output, bool a_show) {
    base::Interruption::Stoppable const stoppable;
    if (!a_show) {
        // The picture is the viewport: without a frame and scroll bars it has
        // the whole size.
        a_view.setFrameShape(QFrame::NoFrame);
        a_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        a_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    a_view.resize(a_width, a_height);
    a_view.setWindowTitle(QString::fromStdString(a_title));
    a_view.show();
    a_view.fitScene();

    int result = 0;
    QTimer::singleShot(a_show ? 500 : 0, [&]() {
        base::Progress::Activity const activity("drawing '" + a_output + "'");
        QImage const image = (a_show ? a_view.grab() : a_view.viewport()->grab()).toImage();
        if (!savePng(image, a_output)) {
            result = 1;
        }
        a_application.quit();
    });
    a_application.exec();
    int const signal = base::Interruption::getSignal();
    return signal != 0 ? base::Interruption::getExitCode(signal) : result;
}

}  // namespace demo
