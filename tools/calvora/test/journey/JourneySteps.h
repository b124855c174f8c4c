#pragma once
// Steps and checks that several journeys share.

#include <regex>
#include <string>
#include <vector>

#include <QModelIndex>
#include <QString>

#include "calvora/shell/MainWindow.h"
#include "scheduler/model/Request.h"

class QAbstractItemModel;
class QTreeView;

namespace calvora::test {

inline QString const TA01 = QStringLiteral(TA01_FILE);
inline std::regex const FINISHED("Schedule computation took [0-9]+ ms\\.");

QTreeView& explorerView(MainWindow& a_window);

// A row of the current request in the Explorer.
QModelIndex requestValue(MainWindow& a_window, std::vector<std::string> const& a_path);

// Sets a check box of a tree as a click on it does.
bool setChecked(QAbstractItemModel& a_model, QModelIndex const& a_value, bool a_checked);

int countResponses(MainWindow& a_window);

// Imports ta01 through File / Import Request; the chooser must hold the answer.
void importTa01(MainWindow& a_window);

// The shown run ended after showing responses: the finish message, the
// slider on the last of them, which is the Final one.
void expectFinishedRun(MainWindow& a_window);

// The Gantt chart is fitted to what it draws: every bar is in the view.
void expectChartShowsItsBars(MainWindow& a_window);

scheduler::Request loadRequest(QString const& a_path);

}  // namespace calvora::test
