#pragma once
// Finding rows of the workbench's item models by their captions, for the tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QModelIndex>
#include <QVariant>

namespace calvora::test {

// The text of a cell as a view shows it, the display role's value.
inline std::string textOf(QModelIndex const& a_index) {
    return a_index.data(Qt::DisplayRole).toString().toStdString();
}

// The row reached from a_start by captions (column 0 texts), "#<n>" standing
// for child row n; fails the test and gives the invalid index when a step has no row.
// Pending children on the way are fetched.
inline QModelIndex rowAt(QAbstractItemModel const& a_model, QModelIndex const& a_start,
                         std::vector<std::string> const& a_path) {
    QModelIndex current = a_start;
    for (std::string const& step : a_path) {
        // Rows built on demand are built as a view builds them when it expands the row.
        if (a_model.canFetchMore(current)) {
            const_cast<QAbstractItemModel&>(a_model).fetchMore(current);
        }
        QModelIndex next;
        if (step.size() > 1 && step[0] == '#') {
            next = a_model.index(std::stoi(step.substr(1)), 0, current);
        } else {
            for (int row = 0; row < a_model.rowCount(current); ++row) {
                QModelIndex const candidate = a_model.index(row, 0, current);
                if (textOf(candidate) == step) {
                    next = candidate;
                    break;
                }
            }
        }
        if (!next.isValid()) {
            ADD_FAILURE() << "no row " << step;
            return QModelIndex();
        }
        current = next;
    }
    return current;
}

}  // namespace calvora::test
