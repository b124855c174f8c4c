// Draws a stored request and a response computed for it as a Gantt chart
// under the workbench's chart decorators, fitted into a window, and writes it
// as PNG:
//   gantt_png <request> <response> <out.png> [--mode M] [--show]
// M is Resources (default), Jobs or JobsAndTargets. With --show the chart is
// shown as a real window (a display is needed); otherwise it is painted
// offscreen.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>
#include <QString>

#include "ChartView.h"
#include "base/archive/persistence.h"
#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "base/files/RunFiles.h"
#include "base/files/TemporaryFile.h"
#include "base/log/Logging.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/checkRunFiles.h"
#include "base/run/runReportingErrors.h"
#include "cute/PointInTimeIndicator.h"
#include "drawer/VisualizationConfiguration.h"
#include "drawer/draw.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace {

using Mode = drawer::VisualizationConfiguration::Mode;
using Style = cute::PointInTimeIndicator::Style;

// Turns a stored request and response into a picture in stages, each relying on the checks before
// it. run reads the arguments, checks the file names, loads and validates the request, and lets
// findMisfit compare the response with it before drawer::draw uses both. SceneBuilder then
// converts the rows, bars and dates of the drawing into scene items, and demo::writePng produces
// the picture from the view around that scene. Failures travel as exceptions whose messages name
// the argument or file concerned, up to the wrapper in main.
constexpr char const* USAGE = "usage: gantt_png <request> <response> <out.png> [--mode Resources|Jobs|JobsAndTargets] [--show]";

std::optional<Mode> parseMode(std::string const& a_text) {
    // Compares with the text the stream operator gives each mode, so no second list of names is
    // kept here. The match is exact: a difference in case alone yields no mode.
    for (Mode const mode : {Mode::Resources, Mode::Jobs, Mode::JobsAndTargets}) {
        std::ostringstream name;
        name << mode;
        if (name.str() == a_text) {
            return mode;
        }
    }
    return std::nullopt;
}

// The first rule of the response's consistency with the request that it
// breaks, named by the element of the response; none when it fits. The rules
// that a file edited by hand breaks most often are named here; the others come
// from the response's own validity check (assertions, switched on for the call
// only), without their source text.
std::optional<std::string> findMisfit(scheduler::Response const& a_response, scheduler::Request const& a_request) {
    std::ostringstream text;
    // Must come first: the loop below uses the positions of the response's jobs as indices into
    // the request's jobs.
    if (a_response.m_jobs.size() != a_request.m_scenario.m_jobs.size()) {
        text << "Response/jobs holds " << a_response.m_jobs.size() << " jobs, the request has "
             << a_request.m_scenario.m_jobs.size();
        return text.str();
    }
    base::PointInTime const start = a_request.m_scenario.m_schedulingHorizon.getBegin();
    // Starting at the horizon's begin gives a response without operations a bound for its makespan
    // as well.
    base::PointInTime latestEnd = start;
    for (std::size_t j = 0; j < a_response.m_jobs.size(); ++j) {
        std::vector<scheduler::ScheduledOperation> const& operations = a_response.m_jobs[j].m_operations;
        std::size_t const nmbOperations = a_request.m_scenario.m_jobs[j].m_operations.size();
        for (std::size_t k = 0; k < operations.size(); ++k) {
            scheduler::ScheduledOperation const& operation = operations[k];
            // Valid indices run from 0 to nmbOperations - 1: with 3 operations, index 2 passes and
            // 3 is refused. The message counts the position of job and operation from 1 but gives
            // the stored index as it is.
            if (operation.m_originalIndex >= nmbOperations) {
                text << "operation " << k + 1 << " of job " << j + 1 << " (Response/jobs) is operation "
                     << operation.m_originalIndex << " of a job with " << nmbOperations << " operations";
                return text.str();
            }
            base::Interval const& interval = operation.m_processingInterval;
            // A start exactly at the begin of the horizon is accepted.
            if (interval.getBegin() < start) {
                text << "operation " << k + 1 << " of job " << j + 1 << " (Response/jobs) starts at "
                     << interval.getBegin() << ", before the scheduling horizon starts at " << start;
                return text.str();
            }
            latestEnd = std::max(latestEnd, interval.getEnd());
        }
    }
    base::PointInTime const makespan = a_response.m_indicators.m_makespan;
    // A makespan equal to the latest end passes: with the last operation ending at 500, 500 is
    // accepted and 499 refused. Incomplete responses are exempt from this rule.
    if (a_response.m_type != scheduler::ResponseType::Incomplete && makespan < latestEnd) {
        text << "its makespan (Response/indicators/makespan) " << makespan << " lies before "
             << (latestEnd == start ? "the start of the scheduling horizon " : "the end of its last operation ")
             << latestEnd;
        return text.str();
    }
    base::AssertionFailedException::connect();
    base::AssertionChecker::enable();
    std::optional<std::string> misfit;
    try {
        a_response.assertValid(a_request);
    } catch (base::AssertionFailedException const&) {
        misfit = "it is no valid schedule of the request (operations, resources or indicators)";
    }
    // Undoes the two calls above in reverse order, after a passed check and after a failed
    // assertion alike.
    base::AssertionChecker::disable();
    base::AssertionFailedException::disconnect();
    return misfit;
}

// Loads the document; the message of a failure names the file.
template <typename T>
void load(std::string const& a_fileName, T& a_object) {
    try {
        // QString::fromStdString reads the name as UTF-8 on its way to a wide string.
        base::persistence::loadFromFile(QString::fromStdString(a_fileName).toStdWString(), a_object);
    } catch (std::exception const& exception) {
        std::string const message = exception.what();
        // A message that already holds the file name is passed on with its original exception
        // type; any other is wrapped so that the name is not lost.
        if (message.find(a_fileName) != std::string::npos) {
            throw;
        }
        throw std::runtime_error("Cannot load '" + a_fileName + "': " + message);
    }
}

// The chart's items in scene coordinates: x in seconds from the chart's
// earliest point in time, y in the drawing's chart units.
class SceneBuilder {
public:
    // Finds the range of colour values that getBrush spreads its hues over. Negative values mean
    // no colour and are left out. The first value found sets both ends; otherwise the initial 0
    // would stretch a range of 5 to 9 into 0 to 9. The drawing is kept by reference and must
    // outlive the builder.
    SceneBuilder(drawer::Response const& a_drawing, bool a_showMaximumTimeLags)
        : m_drawing(a_drawing), m_showMaximumTimeLags(a_showMaximumTimeLags) {
        bool any = false;
        for (drawer::Row const& row : m_drawing.m_rows) {
            for (drawer::Interval const& bar : row.m_intervals) {
                if (bar.m_color >= 0) {
                    m_smallestColor = any ? std::min(m_smallestColor, bar.m_color) : bar.m_color;
                    m_largestColor = any ? std::max(m_largestColor, bar.m_color) : bar.m_color;
                    any = true;
                }
            }
        }
    }

    // Works in two passes: the first finds the horizontal extent of all finite dates, the second
    // creates the items. They can't be merged, because an open bar in the first row may have to
    // reach a date found only in the last one. The labels are appended in row order, with the same
    // top and bottom as the rows.
    std::unique_ptr<demo::ChartScene> build(std::vector<cute::RowLabelDecorator::Label>& a_labels) {
        // Bars open to the right end at the latest finite point in time drawn.
        for (drawer::Row const& row : m_drawing.m_rows) {
            for (drawer::Interval const& bar : row.m_intervals) {
                extend(bar.m_begin);
                extend(bar.m_end);
            }
            extend(row.m_initiationDate);
            extend(row.m_releaseDate);
            if (row.m_dueDate) {
                extend(*row.m_dueDate);
            }
            // Time lags that are not shown must not widen the picture either.
            if (m_showMaximumTimeLags) {
                for (drawer::MaximumTimeLag const& lag : row.m_maximumTimeLags) {
                    for (base::PointInTime const date : {lag.m_anchor, lag.m_maximum, lag.m_ultimate, lag.m_endOperationStart}) {
                        extend(date);
                    }
                }
            }
        }
        for (drawer::Row const& row : m_drawing.m_rows) {
            addRow(row);
            a_labels.push_back({row.m_label, row.m_top, row.m_top + row.m_height});
        }
        // Both edges start at 0, the earliest point in time, so the bounds include it. With the
        // earliest at 1000 s and the latest date at 1600 s, x runs from 0 to 600.
        QRectF const bounds(m_left, 0, m_right - m_left, m_drawing.m_totalHeight);
        auto scene = std::make_unique<demo::ChartScene>(bounds, m_drawing.m_earliest.getSeconds());
        for (QGraphicsItem* const item : m_items) {
            // QGraphicsScene::addItem takes ownership of the item.
            scene->addItem(item);
        }
        // The scene deletes the items from now on; without this the destructor would delete them a
        // second time.
        m_items.clear();
        return scene;
    }

    // Frees items that never reached a scene, as when an exception ends build while rows are being
    // added. After a completed build the list is empty.
    ~SceneBuilder() {
        for (QGraphicsItem* const item : m_items) {
            delete item;
        }
    }

    double toX(base::PointInTime a_date) const {
        // The cast comes before the subtraction, so the difference is computed in 64 bits. An
        // infinite date has no useful position here, which is why extend and addIndicator test for
        // it before they call this.
        return static_cast<double>(static_cast<std::int64_t>(a_date.getSeconds()) - m_drawing.m_earliest.getSeconds());
    }

private:
    void extend(base::PointInTime a_date) {
        if (!a_date.isInfinite()) {
            m_left = std::min(m_left, toX(a_date));
            m_right = std::max(m_right, toX(a_date));
        }
    }

    void addRow(drawer::Row const& a_row) {
        for (drawer::Interval const& bar : a_row.m_intervals) {
            double const begin = toX(bar.m_begin);
            // m_right is final by now: with m_right at 600, an open bar that begins at 450 becomes
            // 150 wide.
            double const end = bar.m_end.isInfinite() ? m_right : toX(bar.m_end);
            // The width is held at zero or above, since a rectangle with negative width would not
            // be a proper bar.
            auto* const item = new QGraphicsRectItem(begin, bar.m_top, std::max(0.0, end - begin), bar.m_height);
            item->setBrush(getBrush(bar));
            QPen pen(Qt::black);
            // A cosmetic pen keeps its width in pixels under scaling. Seconds and chart units are
            // scaled differently to fit the window, which would otherwise distort the outlines.
            pen.setCosmetic(true);
            item->setPen(pen);
            m_items.push_back(item);
        }
        // All date marks of a row sit at half its height: top 10 and height 4 give 12.
        double const middle = a_row.m_top + 0.5 * a_row.m_height;
        addIndicator(Style::PointingRight, QColor(0, 0, 200), a_row.m_initiationDate, middle);
        addIndicator(Style::PointingRight, QColor(0, 160, 0), a_row.m_releaseDate, middle);
        if (a_row.m_dueDate) {
            addIndicator(Style::PointingLeft, QColor(200, 0, 0), *a_row.m_dueDate, middle);
        }
        if (m_showMaximumTimeLags) {
            QColor const lagColor(160, 0, 160);
            for (drawer::MaximumTimeLag const& lag : a_row.m_maximumTimeLags) {
                // The shape tells whether the lag is anchored at an operation (arrow down) or not
                // (wedge).
                addIndicator(lag.m_anchoredAtOperation ? Style::PointingDown : Style::WedgeRight, lagColor, lag.m_anchor,
                             middle);
                addIndicator(Style::WedgeLeft, lagColor, lag.m_maximum, middle);
                addIndicator(Style::WedgeLeft, lagColor, lag.m_ultimate, middle);
                addIndicator(Style::PointingDown, lagColor, lag.m_endOperationStart, middle);
            }
        }
    }

    void addIndicator(Style a_style, QColor const& a_color, base::PointInTime a_date, double a_y) {
        // Callers pass dates unchecked; an infinite one simply gets no mark.
        if (a_date.isInfinite()) {
            return;
        }
        auto* const indicator = new cute::PointInTimeIndicator(a_style, a_color);
        indicator->setPos(toX(a_date), a_y);
        // Bars keep the default z value 0, so the marks lie on top of them whatever the order of
        // insertion.
        indicator->setZValue(1);
        m_items.push_back(indicator);
    }

    // Operation bars take a hue from red to violet along the range of colour
    // values; bars without a colour value are grey.
    QBrush getBrush(drawer::Interval const& a_bar) const {
        // The first matching case wins: an unavailability or a setup keeps its own look even if it
        // carries a colour value.
        if (a_bar.m_unavailability) {
            return QBrush(QColor(90, 90, 90), Qt::BDiagPattern);
        }
        if (a_bar.m_setup) {
            return QBrush(QColor(255, 225, 130));
        }
        if (a_bar.m_color < 0) {
            return QBrush(QColor(210, 210, 210));
        }
        double const range = m_largestColor - m_smallestColor;
        // With a single colour value the range is 0, and the share is set to 0 instead of dividing
        // by it. For values from 2 to 6, a bar with 3 has the share 0.25 and the hue 70. The hue
        // stops at 280 because 360 would be red again.
        double const share = range > 0 ? (a_bar.m_color - m_smallestColor) / range : 0.0;
        return QBrush(QColor::fromHsv(static_cast<int>(share * 280), 120, 230));
    }

    drawer::Response const& m_drawing;
    bool m_showMaximumTimeLags;
    // Both stay 0 when no bar has a colour value; getBrush then returns grey before it uses them.
    double m_smallestColor = 0;
    double m_largestColor = 0;
    double m_left = 0;
    double m_right = 0;
    // Owned by the builder until build hands them to the scene.
    std::vector<QGraphicsItem*> m_items;
};

int run(int argc, char** argv) {
    base::log::setup(L"log.ini");
    std::vector<std::string> files;
    drawer::VisualizationConfiguration configuration;
    bool show = false;
    for (int i = 1; i < argc; ++i) {
        std::string const argument = argv[i];
        if (argument == "--mode") {
            // No mode results from a missing value as well as from an unknown one; the message
            // below tells the two apart by testing i + 1 < argc again.
            std::optional<Mode> const mode = i + 1 < argc ? parseMode(argv[i + 1]) : std::nullopt;
            if (!mode) {
                throw std::invalid_argument((i + 1 < argc ? "Unknown mode " + std::string(argv[i + 1])
                                                          : std::string("Missing value of --mode")) +
                                            "; " + USAGE);
            }
            configuration.m_mode = *mode;
            // Skips the value, which would otherwise be taken for a file name in the next round.
            ++i;
        } else if (argument == "--show") {
            show = true;
        } else if (files.size() < 3 && !argument.empty() && argument[0] != '-') {
            // Files are told apart by their order alone, and options may stand between them. A
            // fourth name falls through to the error below.
            files.push_back(argument);
        } else {
            throw std::invalid_argument("Unknown argument " + argument + "; " + USAGE);
        }
    }
    if (files.size() != 3) {
        throw std::invalid_argument(USAGE);
    }
    std::string const& requestFile = files[0];
    std::string const& responseFile = files[1];
    std::string const& output = files[2];

    // No output over an input, before anything is read.
    base::RunFiles runFiles;
    runFiles.addInput("argument 1 (request)", requestFile);
    runFiles.addInput("argument 2 (response)", responseFile);
    runFiles.addOutput("argument 3 (picture)", output);
    base::checkRunFiles(runFiles);
    base::TemporaryFile::checkTarget(output);
    scheduler::Request request;
    scheduler::Response response;
    drawer::Response drawing;
    load(requestFile, request);
    try {
        // The request is validated before the response is loaded, because findMisfit measures the
        // response against it.
        request.m_scenario.assertValid();
    } catch (std::exception const& exception) {
        throw std::runtime_error("Invalid request in '" + requestFile + "': " + exception.what());
    }
    load(responseFile, response);
    // Has to precede the drawing, which combines the response with the request's scenario.
    if (std::optional<std::string> const misfit = findMisfit(response, request)) {
        throw std::runtime_error("'" + responseFile + "' does not fit '" + requestFile + "': " + *misfit + ".");
    }
    try {
        drawing = drawer::draw({&request.m_scenario, &response, &configuration});
    } catch (std::exception const& exception) {
        throw std::runtime_error("Cannot draw '" + responseFile + "' for '" + requestFile + "': " + exception.what());
    }

    // Comes before the QApplication, whose constructor loads the platform plugin.
    demo::chooseOffscreenPlatform(show);
    QApplication application(argc, argv);
    std::vector<cute::RowLabelDecorator::Label> labels;
    // Stays in use after build: its toX places the horizon in the same coordinates as the bars.
    SceneBuilder builder(drawing, configuration.m_showMaximumTimeLags);
    std::unique_ptr<demo::ChartScene> const scene = builder.build(labels);
    base::Interval const& horizon = request.m_scenario.m_schedulingHorizon;
    // The view is declared after the scene and the application, so it is destroyed before them.
    demo::ChartView chart = demo::makeChartView(*scene, builder.toX(horizon.getBegin()), builder.toX(horizon.getEnd()),
                                                std::move(labels));
    return demo::writePng(application, *chart.m_view, 1200, 600, "gantt_png", output, show);
}

}  // namespace

int main(int argc, char** argv) {
    base::StandardOutput::prepare();
    // A signal leaves no temporary file; a write past the file-size limit fails with a message.
    base::Interruption::installHandlers();
    // run prints none of its failures but throws them, so it has to be called through this
    // wrapper.
    return base::runReportingErrors([argc, argv] { return run(argc, argv); });
}
