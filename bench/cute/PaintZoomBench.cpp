// Repaint and wheel-step times of a large chart (50,000 bars, 10,000 date
// indicators) fitted and fully zoomed out, with the ruler values per frame
// and the process's peak memory.

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRectF>
#include <QWheelEvent>

#include "DemoChart.h"

namespace {

constexpr int ORIGIN = 1700000000;

demo::Chart& getChart() {
    // 100 rows of 500 bars, a release and a due date on every tenth bar. Never
    // destroyed: widgets destroyed after the application object crash the
    // program at its end, and the application object ends with main.
    static demo::Chart* const chart = [] {
        auto* const result = new demo::Chart(demo::makeChart(100, 500, 10, ORIGIN));
        result->m_view->resize(1600, 900);
        result->m_view->show();
        return result;
    }();
    return *chart;
}

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int rulerValuesPerFrame(demo::Chart& a_chart) {
    cute::DecorableView& view = *a_chart.m_view;
    QRectF const pixels(view.viewport()->rect());
    QRectF const exposed = view.mapToScene(view.viewport()->rect()).boundingRect();
    return static_cast<int>(a_chart.m_timeline->getScaleValues(exposed, pixels).size());
}

void fitted(demo::Chart& a_chart) { a_chart.m_view->fitScene(); }

void zoomedOut(demo::Chart& a_chart) {
    a_chart.m_zoom->scaleX(cute::ScalableDecorator::MIN_SCALE_X);
    a_chart.m_zoom->scaleY(cute::ScalableDecorator::MIN_SCALE_Y);
    a_chart.m_view->notifyAboutChangedScale();
}

void wheel(cute::DecorableView& a_view, int a_delta) {
    QPointF const position(a_view.viewport()->width() / 2.0, a_view.viewport()->height() / 2.0);
    QWheelEvent event(position, a_view.viewport()->mapToGlobal(position.toPoint()), QPoint(), QPoint(0, a_delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(a_view.viewport(), &event);
}

void report(benchmark::State& a_state, demo::Chart& a_chart) {
    a_state.counters["rulerValues"] = rulerValuesPerFrame(a_chart);
    a_state.counters["bars"] = a_chart.m_nmbBars;
    a_state.counters["indicators"] = a_chart.m_nmbIndicators;
    a_state.counters["peakMiB"] = peakMemoryMiB();
}

template <void (*Setup)(demo::Chart&)>
void BM_Repaint(benchmark::State& a_state) {
    demo::Chart& chart = getChart();
    Setup(chart);
    for (auto _ : a_state) {
        QPixmap const frame = chart.m_view->viewport()->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
    report(a_state, chart);
}

// One wheel step and the repaint it causes; steps alternate in and out.
template <void (*Setup)(demo::Chart&)>
void BM_WheelStep(benchmark::State& a_state) {
    demo::Chart& chart = getChart();
    Setup(chart);
    int delta = 120;
    for (auto _ : a_state) {
        wheel(*chart.m_view, delta);
        delta = -delta;
        QPixmap const frame = chart.m_view->viewport()->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
    report(a_state, chart);
}

BENCHMARK_TEMPLATE(BM_Repaint, fitted)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Repaint, zoomedOut)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_WheelStep, fitted)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_WheelStep, zoomedOut)->Unit(benchmark::kMillisecond);

}  // namespace
