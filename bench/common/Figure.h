#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "scheduler/model/Response.h"

namespace bench {

// What a bench program prints in a field whose figure would measure something
// that does not exist: a schedule of a run stopped before its first
// construction completed, the best schedule at a checkpoint before it, the
// time to a best schedule never found. Its readers take it as no figure.
constexpr char const* NO_FIGURE = "-";

// One field of a bench program's output: what a_write puts on the stream, or
// NO_FIGURE when what it measures does not exist. For one output expression:
// a_write may refer to what the expression holds.
template <typename Write>
class Figure {
public:
    Figure(bool a_exists, Write a_write) : m_exists(a_exists), m_write(std::move(a_write)) {}

    friend std::ostream& operator<<(std::ostream& a_stream, Figure const& a_figure) {
        if (a_figure.m_exists) {
            a_figure.m_write(a_stream);
        } else {
            a_stream << NO_FIGURE;
        }
        return a_stream;
    }

private:
    bool m_exists;
    Write m_write;
};

// The figure a_write prints, where a_exists; NO_FIGURE otherwise.
template <typename Write>
Figure<Write> figureIf(bool a_exists, Write a_write) {
    return Figure<Write>(a_exists, std::move(a_write));
}

// A figure of the response's schedule: NO_FIGURE unless the response holds one
// (scheduler::Response::holdsSchedule), so that an Incomplete or Invalid
// response's indicators are never printed as a result.
template <typename Write>
Figure<Write> scheduleFigure(scheduler::Response const& a_response, Write a_write) {
    return figureIf(a_response.holdsSchedule(), std::move(a_write));
}

// The value, or NO_FIGURE without one.
template <typename T>
auto figureOf(std::optional<T> const& a_value) {
    return figureIf(a_value.has_value(), [&a_value](std::ostream& a_stream) { a_stream << *a_value; });
}

}  // namespace bench
